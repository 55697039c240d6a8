// Windows mode: measuring the platform printer, page pictures on the character grid, and
// printing them one picture per page.
#include "engine/QmPrint.h"

#include "platform/core/Exceptions.h"
#include "platform/graphics/TCanvas.h"
#include "platform/graphics/TMetafileCanvas.h"
#include "platform/print/TPdfPrinterDevice.h"
#include "platform/print/TPrinter.h"
#include "platform/text/Utf8.h"
#include "platform/ui/Dialogs.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// The page picture's grid: 640 units across whatever the column count, 12 units a line.
constexpr double GridWidth = 640.0;
constexpr double LineH = 12.0;

// Rounds to the nearest integer, halves to the even neighbour.
int Round(double value)
{
    double whole = std::floor(value);
    const double fraction = value - whole;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0.0))
        whole += 1.0;
    return static_cast<int>(whole);
}

int Trunc(double value)
{
    return static_cast<int>(std::trunc(value));
}

// The wait window of a preview render: Cancel stops the render at its next item. The
// preview runs modally, and a modal window takes every click meant for a top-level window
// that is not its own: so the wait window belongs to the window that is modal now.
class TRenderWaitWindow {
public:
    explicit TRenderWaitWindow(TQmPrinter& printer)
        : FWindow(new QWidget(QApplication::activeModalWidget(),
                              Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint))
    {
        FWindow->setObjectName(QStringLiteral("FrmWait"));
        FWindow->setWindowTitle(QStringLiteral("Generating preview..."));
        FWindow->setFixedSize(160, 100);
        auto* layout = new QVBoxLayout(FWindow.data());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        auto* panel = new QLabel(QStringLiteral("Please wait..."), FWindow.data());
        panel->setObjectName(QStringLiteral("PnlWait"));
        panel->setAlignment(Qt::AlignCenter);
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Raised);
        layout->addWidget(panel, 1);
        auto* cancel = new QPushButton(QStringLiteral("&Cancel"), FWindow.data());
        cancel->setObjectName(QStringLiteral("BtnCancelar"));
        layout->addWidget(cancel);
        QObject::connect(cancel, &QPushButton::clicked, [&printer] { printer.BtnCancelarClick(nullptr); });
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            FWindow->move(screen->availableGeometry().center() - FWindow->rect().center());
        FWindow->show();
        FWindow->repaint();
    }

    ~TRenderWaitWindow() { delete FWindow; }
    TRenderWaitWindow(const TRenderWaitWindow&) = delete;
    TRenderWaitWindow& operator=(const TRenderWaitWindow&) = delete;

private:
    // Gone already when its owner window went away during the render.
    QPointer<QWidget> FWindow;
};

// The page's picture stretched over `page` of the printer's current page. The printer's
// canvas draws the picture's text and lines straight onto the paper when it can, which
// saves recording every page and playing it back.
void PrintPagePicture(TQmPrinter& printer, int pageNo, const TRect& page)
{
    Printer().Canvas().StretchPaint(page,
                                    [&](TCanvas& canvas) { printer.BuildPage(pageNo, canvas, true, pmWindows, false); });
}

} // namespace

void TQmPrinter::MeasurePrinter()
{
    TPrinter& printer = Printer();
    if (printer.Count() == 0)
        return;
    FOrientation = printer.Orientation();
    FPhysicalWidth = printer.GetDeviceCaps(PHYSICALWIDTH);
    FPhysicalHeight = printer.GetDeviceCaps(PHYSICALHEIGHT);
    const int dpiX = printer.GetDeviceCaps(LOGPIXELSX);
    const int dpiY = printer.GetDeviceCaps(LOGPIXELSY);
    // A driver that reports no resolution leaves the page unmeasured rather than infinite.
    FPageWidthInches = dpiX > 0 ? static_cast<double>(FPhysicalWidth) / dpiX : 0.0;
    FPageHeightInches = dpiY > 0 ? static_cast<double>(FPhysicalHeight) / dpiY : 0.0;
    FLinesPerPage = static_cast<std::uint8_t>(Trunc(FPageHeightInches * 6.0) - 4);
    std::string device, driver, port;
    printer.GetPrinter(device, driver, port);
    FDeviceName = device;
    FPortName = port;
}

bool TQmPrinter::SelectPlatformPrinter(const std::string& Name)
{
    TPrinter& printer = Printer();
    const int index = printer.IndexOf(Name);
    if (index < 0 || printer.Printing())
        return false;
    printer.SetPrinterIndex(index);
    return true;
}

void TQmPrinter::BuildPage(int PageNo, TMetafile& Metafile, bool ForPrinter, TPrinterMode PageMode, bool ShowProgress)
{
    TMetafileCanvas canvas(Metafile);
    BuildPage(PageNo, canvas, ForPrinter, PageMode, ShowProgress);
}

// Rules that name line 0 lie above the first line of the grid: an end at line 0 is drawn
// from line 1, a rule wholly on line 0 is not drawn, and so is text on line 0. Column 0 is
// the grid's left-edge cell and is drawn. Rules are cut at FLinesPerPage and at CPL at
// both ends, so that one lying wholly past them is not drawn at all.
void TQmPrinter::BuildPage(int PageNo, TCanvas& Canvas, bool ForPrinter, TPrinterMode PageMode, bool ShowProgress)
{
    if (PageNo < 1 || static_cast<std::size_t>(PageNo) > FPages.size())
        throw EPrinterError("The page " + std::to_string(PageNo) + " does not exist; the document has "
                            + std::to_string(FPages.size()) + " page(s).");
    const bool screen = !ForPrinter;
    std::unique_ptr<TRenderWaitWindow> wait;
    if (screen && ShowProgress) {
        wait = std::make_unique<TRenderWaitWindow>(*this);
        FCancelled = false;
    }
    const TPage& stored = *FPages[static_cast<std::size_t>(PageNo - 1)];
    // Pending events run after every item and rule, and a handler among them may write to
    // this document or clear it: the text and rules are drawn from a copy of the page. The
    // pictures come first, before any event has run.
    const TPage page = stored.CopyWithoutPictures();

    const int cpl = FFastFont.Contains(TFontType::DobleWide) ? 42 : FFastFont.Contains(TFontType::Compress) ? 136 : 81;
    const double colW = GridWidth / cpl;
    const int lp = Trunc(FPageHeightInches * 6.0) - 2;
    int mx = 0;
    int my = 0;
    if (screen) {
        // The unprintable border of the paper at 80 picture units per inch.
        const TPrinter& printer = Printer();
        const int dpiX = printer.GetDeviceCaps(LOGPIXELSX);
        const int dpiY = printer.GetDeviceCaps(LOGPIXELSY);
        if (dpiX > 0)
            mx = Round(static_cast<double>(printer.GetDeviceCaps(PHYSICALOFFSETX)) / dpiX * 80.0);
        if (dpiY > 0)
            my = Round(static_cast<double>(printer.GetDeviceCaps(PHYSICALOFFSETY)) / dpiY * 80.0);
    }
    const int gridWidth = Round(cpl * colW);
    const int gridHeight = std::max(0, Round(lp * LineH));
    const int width = gridWidth + 2 * mx;
    const int height = gridHeight + 2 * my;
    // Everything below line 0 of the grid moves down by the top margin, and on screen also
    // by the paper's unprintable border.
    const double shiftY = FWinMarginTop + my;
    const int linesPerPage = FLinesPerPage;

    Canvas.SetBrushColor(clWhite);
    Canvas.SetExtent(width, height);
    TCanvasFont font;
    font.Name = FWinFont;
    font.Size = 18;
    font.FixedPitch = true;
    Canvas.SetFont(font);
    Canvas.FillRect({0, 0, width - 1, height - 1});
    if (screen) {
        Canvas.SetPen({psDot, clSilver});
        if (mx > 2 && my > 2)
            Canvas.Rectangle({mx - 2, my - 2 + FWinMarginTop, Round(cpl * colW + mx) + 2, gridHeight - FWinMarginBottom});
        else
            Canvas.Rectangle({mx, my + FWinMarginTop, Round(cpl * colW + mx), gridHeight - FWinMarginBottom});
        Canvas.SetPen({psSolid, clBlack});
    }
    // Only the preview can be cancelled; printing always draws the whole page.
    const auto stopped = [&] { return screen && FCancelled; };

    if (PageMode == pmWindows) {
        for (const TMetafileItem& item : stored.Metafiles) {
            if (stopped())
                break;
            if (!item.Picture)
                continue;
            const int x = Round(colW * item.X) + mx;
            const int y = screen ? Round(LineH * item.Y + my + FWinMarginTop) + 1 : Round(LineH * item.Y + FWinMarginTop);
            Canvas.Draw({x, y}, *item.Picture);
        }
    }

    for (const TWrite& item : page.Items) {
        if (stopped())
            break;
        if (item.Line > linesPerPage || item.Line == 0)
            continue;
        const auto length = static_cast<double>(CharCount(item.Text));
        const double left = item.Col * colW + mx;
        int right;
        if (item.Font.Contains(TFontType::DobleWide) && !FFastFont.Contains(TFontType::DobleWide))
            right = Round(width * length / 42.0 + left);
        else if (item.Font.Contains(TFontType::Compress) && !FFastFont.Contains(TFontType::Compress))
            right = Round(width * length / 140.0 + left);
        else
            right = Round((item.Col + length) * colW + mx);
        const TRect rect{Round(left), Round((item.Line - 1) * LineH + shiftY) - 1, right,
                         Round(item.Line * LineH + shiftY) + 1};
        font.Bold = item.Font.Contains(TFontType::Bold);
        font.Italic = item.Font.Contains(TFontType::Italic);
        font.Underline = item.Font.Contains(TFontType::Underline);
        Canvas.SetFont(font);
        // The text is written on white, so that it hides a picture under it and a later
        // item at the same place (blanks over text) replaces what was there. The white
        // covers the text's own line: its box reaches a unit into the lines above and
        // below, and white there would cut off the descenders of the line above.
        if (rect.Width() > 0)
            Canvas.FillRect({rect.Left, rect.Top + 1, rect.Right, rect.Bottom - 1});
        Canvas.StretchText(rect, item.Text);
        ProcessMessages();
    }

    const auto lineMiddle = [&](int line) { return Round((line - 1) * LineH + shiftY + LineH * 0.5); };
    const auto columnMiddle = [&](int col, double nudge) { return Round(col * colW + colW * 0.5 + nudge) + mx; };

    for (const TVertLine& rule : page.VertLines) {
        if (stopped())
            break;
        int from = rule.LineFrom;
        int to = rule.LineTo;
        if (rule.Col > cpl || linesPerPage == 0 || (from == 0 && to == 0) || (from > linesPerPage && to > linesPerPage))
            continue;
        from = std::clamp(from, 1, linesPerPage);
        to = std::clamp(to, 1, linesPerPage);
        const int y1 = lineMiddle(from);
        const int y2 = lineMiddle(to);
        if (rule.LineType == ltDouble) {
            Canvas.Line({columnMiddle(rule.Col, -1.0), y1}, {columnMiddle(rule.Col, -1.0), y2});
            Canvas.Line({columnMiddle(rule.Col, 1.0), y1}, {columnMiddle(rule.Col, 1.0), y2});
        } else {
            Canvas.Line({columnMiddle(rule.Col, 0.0), y1}, {columnMiddle(rule.Col, 0.0), y2});
        }
        ProcessMessages();
    }

    for (const THorizLine& rule : page.HorizLines) {
        if (stopped())
            break;
        if (rule.Line > linesPerPage || rule.Line == 0 || (rule.ColFrom > cpl && rule.ColTo > cpl))
            continue;
        const int y = lineMiddle(rule.Line);
        const int x1 = columnMiddle(std::min<int>(rule.ColFrom, cpl), 0.0);
        const int x2 = columnMiddle(std::min<int>(rule.ColTo, cpl), 0.0);
        if (rule.LineType == ltDouble) {
            Canvas.Line({x1, y - 1}, {x2, y - 1});
            Canvas.Line({x1, y + 1}, {x2, y + 1});
        } else {
            Canvas.Line({x1, y}, {x2, y});
        }
        ProcessMessages();
    }
}

int TQmPrinter::GetPrintingWidth() const
{
    return Printer().PageWidth();
}

int TQmPrinter::GetPrintingHeight() const
{
    return Printer().PageHeight();
}

void TQmPrinter::PrintAllWindows()
{
    // Without a page there is nothing to print, and an empty document would still cost the
    // operator a blank sheet or an empty file.
    if (FPages.empty())
        return;
    TPrinter& printer = Printer();
    printer.SetTitle(FTitle);
    printer.SetCopies(FCopies);
    printer.BeginDoc();
    try {
        const TRect page{0, 0, printer.PageWidth(), printer.PageHeight()};
        // Collated, as a printer makes its copies.
        const int copies = printer.DrawnCopies();
        for (int copy = 0; copy < copies; ++copy)
            for (std::size_t i = 0; i < FPages.size(); ++i) {
                if (copy > 0 || i > 0)
                    printer.NewPage();
                PrintPagePicture(*this, static_cast<int>(i + 1), page);
            }
        printer.EndDoc();
    } catch (...) {
        // Half a document must not reach the paper.
        printer.Abort();
        RaisePrinterError();
        throw;
    }
}

void TQmPrinter::RaisePrinterError()
{
    if (!OnPrinterError)
        return;
    // The failure itself is what the caller must learn; a failing handler must not hide it.
    try {
        OnPrinterError(this);
    } catch (...) {
    }
}

bool TQmPrinter::PrintPageWindows(int PageNo)
{
    TPrinter& printer = Printer();
    try {
        // A page that does not exist fails before any document is begun.
        if (PageNo < 1 || static_cast<std::size_t>(PageNo) > FPages.size())
            return false;
        printer.SetTitle(FTitle + " (" + "Page Nº" + " " + std::to_string(PageNo) + ")");
        printer.SetCopies(FCopies);
        printer.BeginDoc();
    } catch (const std::exception&) {
        return false;
    }
    try {
        const int copies = printer.DrawnCopies();
        for (int copy = 0; copy < copies; ++copy) {
            if (copy > 0)
                printer.NewPage();
            PrintPagePicture(*this, PageNo, {0, 0, printer.PageWidth(), printer.PageHeight()});
        }
        printer.EndDoc();
    } catch (const std::exception&) {
        printer.Abort();
        RaisePrinterError();
    }
    return true;
}

void TQmPrinter::SetPdfFile(const std::string& FileName)
{
    TPrinter& printer = Printer();
    for (int i = 0; i < printer.Count(); ++i) {
        auto* pdf = dynamic_cast<TPdfPrinterDevice*>(&printer.Device(i));
        if (!pdf)
            continue;
        if (printer.PrinterIndex() != i)
            printer.SetPrinterIndex(i);
        MeasurePrinter();
        pdf->SetNextOutputFile(FileName);
        return;
    }
    throw EPrinterError("There is no PDF printer installed.");
}

std::string TQmPrinter::LastPdfFile() const
{
    const TPrinter& printer = Printer();
    for (int i = 0; i < printer.Count(); ++i)
        if (const auto* pdf = dynamic_cast<const TPdfPrinterDevice*>(&printer.Device(i)))
            return pdf->LastOutputFile();
    return {};
}

void TQmPrinter::BtnCancelarClick(TComponent*)
{
    FCancelled = true;
}
