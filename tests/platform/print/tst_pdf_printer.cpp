// The built-in PDF printer: real PDF files named from the document title, never written
// over, nothing left by a failed or aborted document; and a Windows-mode document printed
// through it, read back with the poppler tools where they are installed.
#include "support/TempDir.h"

#include "engine/QmPrint.h"
#include "platform/core/Exceptions.h"
#include "platform/graphics/TMetafile.h"
#include "platform/graphics/TMetafileCanvas.h"
#include "platform/pdf/PdfWriter_p.h"
#include "platform/print/PagePixels_p.h"
#include "platform/print/TPdfPrinterDevice.h"
#include "platform/print/TPrinter.h"
#include "preview/PaperSizeText_p.h"
#include "support/TFakePrinterDevice.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>

#include <sys/resource.h>

namespace {

QByteArray ReadFile(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList FilesIn(const std::string& folder)
{
    return QDir(QString::fromStdString(folder)).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

bool HasTool(const char* name)
{
    return !QStandardPaths::findExecutable(QString::fromLatin1(name)).isEmpty();
}

QString RunTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The page count by the PDF's own page objects, for machines without pdfinfo.
int CountPages(const QByteArray& pdf)
{
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![a-zA-Z])"));
    return static_cast<int>(QString::fromLatin1(pdf).count(page));
}

// A platform printer holding only a PDF printer writing into a scratch folder.
class PdfPrinter : public ::testing::Test {
protected:
    TempDir dir;
    std::string folder = dir.File("out");
    TPrinterScope scope{std::make_unique<TPrinter>()};
    TPdfPrinterDevice& pdf = static_cast<TPdfPrinterDevice&>(
        scope.Get().AddDevice(std::make_unique<TPdfPrinterDevice>(folder)));

    void SetUp() override { pdf.SetPaper(QPageSize(QPageSize::A4)); }

    // A document of `pages` pages drawn straight on the printer.
    std::string PrintPlain(const std::string& title, int pages = 1)
    {
        TPrinter& printer = scope.Get();
        printer.SetTitle(title);
        printer.BeginDoc();
        for (int i = 0; i < pages; ++i) {
            if (i > 0)
                printer.NewPage();
            printer.Canvas().Line({100, 100}, {2000, 100});
        }
        printer.EndDoc();
        return pdf.LastOutputFile();
    }
};

TEST_F(PdfPrinter, WritesARealPdfNamedFromTheTitle)
{
    const std::string file = PrintPlain("Sales (Page Nº 3)", 2);
    EXPECT_EQ(file, folder + "/Sales (Page Nº 3).pdf");
    const QByteArray data = ReadFile(file);
    EXPECT_TRUE(data.startsWith("%PDF-"));
    EXPECT_EQ(CountPages(data), 2);
    EXPECT_EQ(FilesIn(folder), QStringList{"Sales (Page Nº 3).pdf"});
    if (HasTool("pdfinfo")) {
        EXPECT_TRUE(
            RunTool("pdfinfo", {QString::fromStdString(file)}).contains(QString::fromUtf8("Sales (Page Nº 3)")));
    }
}

TEST_F(PdfPrinter, NeverWritesOverAnEarlierFile)
{
    QDir().mkpath(QString::fromStdString(folder));
    QFile earlier(QString::fromStdString(folder + "/Sales.pdf"));
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("keep me");
    earlier.close();

    EXPECT_EQ(PrintPlain("Sales"), folder + "/Sales (2).pdf");
    EXPECT_EQ(PrintPlain("Sales"), folder + "/Sales (3).pdf");
    EXPECT_EQ(ReadFile(folder + "/Sales.pdf"), "keep me");
    EXPECT_TRUE(ReadFile(folder + "/Sales (2).pdf").startsWith("%PDF-"));
}

TEST_F(PdfPrinter, AnAbortedDocumentLeavesNothingBehind)
{
    TPrinter& printer = scope.Get();
    printer.SetTitle("Half done");
    printer.BeginDoc();
    printer.Canvas().Line({0, 0}, {10, 10});
    EXPECT_EQ(FilesIn(folder), QStringList{"Half done.pdf"});  // the name is taken at once
    printer.Abort();
    EXPECT_TRUE(FilesIn(folder).isEmpty());
    EXPECT_EQ(pdf.LastOutputFile(), "");
}

TEST_F(PdfPrinter, AFolderThatCannotBeMadeFailsAtTheStart)
{
    QFile blocker(QString::fromStdString(dir.File("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    pdf.SetOutputFolder(dir.File("blocker") + "/sub");
    EXPECT_THROW(scope.Get().BeginDoc(), EPrinterError);
    EXPECT_FALSE(scope.Get().Printing());
    // A named file that cannot be written names itself in the error.
    const std::string named = dir.File("missing") + "/chosen.pdf";
    pdf.SetNextOutputFile(named);
    try {
        scope.Get().BeginDoc();
        ADD_FAILURE() << "no error";
    } catch (const EPrinterError& e) {
        EXPECT_NE(std::string(e.what()).find("Cannot write the PDF file " + named + ": "), std::string::npos)
            << e.what();
    }
    EXPECT_FALSE(scope.Get().Printing());
}

TEST_F(PdfPrinter, ANamedOutputFileIsWrittenOnceThenTitlesNameTheFilesAgain)
{
    const std::string named = dir.File("chosen.pdf");
    QFile old(QString::fromStdString(named));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    pdf.SetNextOutputFile(named);
    EXPECT_EQ(PrintPlain("Report"), named);
    EXPECT_TRUE(ReadFile(named).startsWith("%PDF-"));
    EXPECT_EQ(PrintPlain("Report"), folder + "/Report.pdf");
}

// Files of this process cannot grow past `bytes` while it lives: writes past it fail with
// the system's "File too large", as they fail on a full disk, without needing one.
class TFileSizeLimit {
public:
    explicit TFileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &FSaved);
        FSignal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = FSaved;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~TFileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &FSaved);
        std::signal(SIGXFSZ, FSignal);
    }
    TFileSizeLimit(const TFileSizeLimit&) = delete;
    TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

private:
    rlimit FSaved{};
    void (*FSignal)(int) = SIG_DFL;
};

// A document that cannot be written whole names the system's reason and keeps the file it
// was to replace: a short one whose bytes all wait in the file's buffer until the end, and
// one long enough to be written out while it is drawn.
TEST_F(PdfPrinter, AFileThatCannotBeWrittenWholeKeepsTheOldOneAndSaysWhy)
{
    for (const int pages : {1, 2000}) {
        SCOPED_TRACE(pages);
        const std::string named = dir.File("chosen.pdf");
        WriteFile(named, "old");
        pdf.SetNextOutputFile(named);
        TPrinter& printer = scope.Get();
        printer.SetTitle("Too large");
        printer.BeginDoc();
        for (int i = 0; i < pages; ++i) {
            if (i > 0)
                printer.NewPage();
            printer.Canvas().Line({100, 100 + i % 50}, {2000, 100});
        }
        std::string error;
        {
            const TFileSizeLimit limit(100);
            try {
                printer.EndDoc();
            } catch (const EPrinterError& e) {
                error = e.what();
            }
        }
        EXPECT_EQ(error, "Cannot write the PDF file " + named + ": " + std::strerror(EFBIG));
        EXPECT_EQ(ReadFile(named), "old");
        EXPECT_EQ(FilesIn(dir.Path()), QStringList{"chosen.pdf"});
        EXPECT_FALSE(printer.Printing());
    }
}

TEST(PdfFileNames, ComeFromTheTitleWithoutLeavingTheFolder)
{
    const std::pair<std::string, std::string> cases[] = {
        {"Sales (Page Nº 3)", "Sales (Page Nº 3)"},
        {"a/b\\c", "a_b_c"},
        {"../../etc/passwd", "_.._etc_passwd"},
        {"  .hidden. ", "hidden"},
        {"tab\there\nnewline", "tab_here_newline"},
        {"", "Document"},
        {" . ", "Document"},
    };
    for (const auto& [title, name] : cases)
        EXPECT_EQ(TPdfPrinterDevice::FileNameForTitle(title), name) << title;

    std::string longTitle;
    for (int i = 0; i < 300; ++i)
        longTitle += "é";
    const std::string cut = TPdfPrinterDevice::FileNameForTitle(longTitle);
    EXPECT_LE(cut.size(), 200u);
    EXPECT_EQ(cut, std::string(longTitle, 0, 200));  // whole two-byte characters
}

TEST_F(PdfPrinter, MeasuresA4AsADriverDoes)
{
    // 210 by 297 mm at 600 dpi, not the whole points of the PDF page (4958 by 7017), printable
    // a quarter inch (150 pixels) inside each edge.
    TPrinterMetrics m = pdf.Metrics();
    EXPECT_EQ(m.PhysicalWidth, 4961);
    EXPECT_EQ(m.PhysicalHeight, 7016);
    EXPECT_EQ(m.PageWidth, 4961 - 300);
    EXPECT_EQ(m.PageHeight, 7016 - 300);
    EXPECT_EQ(m.OffsetX, 150);
    EXPECT_EQ(m.OffsetY, 150);
    // So the preview names the sheet, in either orientation.
    {
        TQmPrinter printer(nullptr);
        EXPECT_EQ(qmprint::detail::PaperSizeText(printer.PageWidthInches(), printer.PageHeightInches()),
            "A4 (8,27\" x 11,68\")");
    }
    pdf.SetOrientation(poLandscape);
    m = pdf.Metrics();
    EXPECT_EQ(m.PhysicalWidth, 7016);
    EXPECT_EQ(m.PageHeight, 4961 - 300);
    EXPECT_EQ(m.OffsetX, 150);
    TQmPrinter printer(nullptr);
    EXPECT_EQ(
        qmprint::detail::PaperSizeText(printer.PageWidthInches(), printer.PageHeightInches()), "A4 (8,27\" x 11,68\")");
}

// What a driver queue reports: the sheet from its millimetres, the printable area inside
// margins that turn with the page.
TEST(PagePixels, SheetAndPrintableAreaFromMillimetres)
{
    struct Case {
        QPageSize::PageSizeId paper;
        QPageLayout::Orientation orientation;
        QMarginsF margins;  // millimetres
        int resolution;
        QSize sheet;
        QRect printable;
    } const cases[] = {
        {QPageSize::A4, QPageLayout::Portrait, {}, 600, {4961, 7016}, {0, 0, 4961, 7016}},
        {QPageSize::A4, QPageLayout::Landscape, {}, 600, {7016, 4961}, {0, 0, 7016, 4961}},
        {QPageSize::Letter, QPageLayout::Portrait, {6.35, 6.35, 6.35, 12.7}, 600, {5100, 6600}, {150, 150, 4800, 6150}},
        {QPageSize::A4, QPageLayout::Landscape, {10, 5, 10, 5}, 300, {3508, 2480}, {118, 59, 3272, 2362}},
    };
    for (const Case& c : cases) {
        const QPageLayout layout(QPageSize(c.paper), c.orientation, c.margins, QPageLayout::Millimeter);
        const TPagePixels pixels = PagePixels(layout, c.resolution);
        EXPECT_EQ(pixels.Paper, c.sheet) << c.paper << " " << c.orientation;
        EXPECT_EQ(pixels.Printable, c.printable) << c.paper << " " << c.orientation;
    }
}

class PaperSizeVariable : public ::testing::Test {
protected:
    std::optional<std::string> saved;
    void SetUp() override
    {
        if (const char* value = std::getenv("PAPERSIZE"))
            saved = value;
    }
    void TearDown() override
    {
        if (saved)
            setenv("PAPERSIZE", saved->c_str(), 1);
        else
            unsetenv("PAPERSIZE");
    }
};

TEST_F(PaperSizeVariable, GivesTheUsersDefaultPaper)
{
    setenv("PAPERSIZE", "letter", 1);
    EXPECT_EQ(TPdfPrinterDevice::UserDefaultPaper().id(), QPageSize::Letter);
    TPdfPrinterDevice letter("/tmp");
    const TPrinterMetrics m = letter.Metrics();
    EXPECT_EQ(m.DpiX, 600);
    EXPECT_EQ(m.PhysicalWidth, 5100);
    EXPECT_EQ(m.PhysicalHeight, 6600);
    EXPECT_EQ(m.OffsetX, 150);
    EXPECT_EQ(m.PageWidth, 4800);
    letter.SetOrientation(poLandscape);
    EXPECT_EQ(letter.Metrics().PhysicalWidth, 6600);

    setenv("PAPERSIZE", "A4", 1);
    EXPECT_EQ(TPdfPrinterDevice::UserDefaultPaper().id(), QPageSize::A4);
}

// --- A Windows-mode document through the PDF printer -------------------------------------

// The host names the file; the PDF printer takes over from the current one and measures its
// own page; the copies are in the file, collated; the print after it is named from its title.
TEST(PdfFileOfTheHost, TakesTheNextPrintWithEveryCopy)
{
    TempDir dir;
    TPrinterScope scope{std::make_unique<TPrinter>()};
    scope.Get().AddDevice(std::make_unique<TFakePrinterDevice>("Office", TFakePrinterDevice::A4At600()));
    auto& pdf = static_cast<TPdfPrinterDevice&>(
        scope.Get().AddDevice(std::make_unique<TPdfPrinterDevice>(dir.File("documents"))));
    pdf.SetPaper(QPageSize(QPageSize::Letter));
    TQmPrinter printer(nullptr);
    printer.SetMode(pmWindows);
    printer.SetTitle("Invoice");
    ASSERT_EQ(scope.Get().Current().Name(), "Office");

    const std::string chosen = dir.File("invoice.pdf");
    printer.SetPdfFile(chosen);
    EXPECT_EQ(scope.Get().Current().Name(), TPdfPrinterDevice::DefaultName);
    EXPECT_EQ(printer.LinesPerPage(), 11 * 6 - 4);  // Letter, no longer the A4 of Office
    printer.StartDoc();
    printer.Write(1, 1, "one", {});
    printer.NewPage();
    printer.Write(1, 1, "two", {});
    printer.SetCopies(3);
    printer.PrintAll();
    EXPECT_EQ(printer.LastPdfFile(), chosen);
    EXPECT_EQ(CountPages(ReadFile(chosen)), 6);
    if (HasTool("pdftotext")) {
        const QString text = RunTool("pdftotext", {QString::fromStdString(chosen), "-"}).simplified();
        EXPECT_EQ(text, QStringLiteral("one two one two one two"));
    }

    printer.SetCopies(1);
    printer.PrintAll();
    EXPECT_EQ(printer.LastPdfFile(), dir.File("documents") + "/Invoice.pdf");
    EXPECT_EQ(CountPages(ReadFile(chosen)), 6);
}

struct Word {
    int page;
    double xMin, yMin, xMax, yMax;
    QString text;
};

std::vector<Word> WordsOf(const std::string& pdfFile, double& pageWidth, double& pageHeight)
{
    const QString html = RunTool("pdftotext", {"-bbox", QString::fromStdString(pdfFile), "-"});
    static const QRegularExpression pageTag(QStringLiteral("<page width=\"([0-9.]+)\" height=\"([0-9.]+)\">"));
    static const QRegularExpression wordTag(QStringLiteral(
        "<word xMin=\"([-0-9.]+)\" yMin=\"([-0-9.]+)\" xMax=\"([-0-9.]+)\" yMax=\"([-0-9.]+)\">([^<]*)</word>"));
    std::vector<Word> words;
    int page = 0;
    for (const QString& line : html.split('\n')) {
        if (auto m = pageTag.match(line); m.hasMatch()) {
            ++page;
            pageWidth = m.captured(1).toDouble();
            pageHeight = m.captured(2).toDouble();
        } else if (auto w = wordTag.match(line); w.hasMatch()) {
            words.push_back({page, w.captured(1).toDouble(), w.captured(2).toDouble(), w.captured(3).toDouble(),
                w.captured(4).toDouble(), w.captured(5)});
        }
    }
    return words;
}

TEST_F(PdfPrinter, AThreePageDocumentPutsItsTextOnItsLines)
{
    TQmPrinter printer(nullptr);  // measures the PDF printer: A4 at 600 dpi
    printer.SetMode(pmWindows);
    ASSERT_EQ(printer.LinesPerPage(), 66);
    printer.SetTitle("Quarterly");
    printer.StartDoc();
    struct Item {
        int col, line;
        const char* text;
    };
    const Item items[] = {{5, 1, "Alpha"}, {30, 3, "Beta"}, {10, 40, "Gamma"}, {60, 66, "Omega"}};
    for (int page = 1; page <= 3; ++page) {
        if (page > 1)
            printer.NewPage();
        for (const Item& item : items)
            printer.Write(static_cast<std::uint8_t>(item.col), static_cast<std::uint8_t>(item.line),
                std::string(item.text) + std::to_string(page), {});
        printer.Box(1, 5, 50, 20, ltDouble);
    }
    printer.PrintAll();

    const std::string file = folder + "/Quarterly.pdf";
    const QByteArray data = ReadFile(file);
    ASSERT_TRUE(data.startsWith("%PDF-"));
    EXPECT_EQ(CountPages(data), 3);
    if (!HasTool("pdftotext"))
        GTEST_SKIP() << "pdftotext is not installed; the text positions are not checked";

    double pageWidth = 0, pageHeight = 0;
    const std::vector<Word> words = WordsOf(file, pageWidth, pageHeight);
    ASSERT_EQ(words.size(), 12u);
    // Picture units to points: 640 across, 68 lines of 12 down, stretched over the printable
    // area a quarter inch (18 points) inside the sheet; nothing is cut at the paper's edge.
    const double margin = 18.0;
    const double sx = (pageWidth - 2 * margin) / 640.0;
    const double sy = (pageHeight - 2 * margin) / (68 * 12.0);
    for (Word word : words) {
        EXPECT_GT(word.xMin, margin - 1.0) << word.text.toStdString();
        EXPECT_GT(word.yMin, margin - 1.0) << word.text.toStdString();
        EXPECT_LT(word.xMax, pageWidth - margin + 1.0) << word.text.toStdString();
        EXPECT_LT(word.yMax, pageHeight - margin + 1.0) << word.text.toStdString();
        word.xMin -= margin;
        word.xMax -= margin;
        word.yMin -= margin;
        word.yMax -= margin;
        const Item* item = nullptr;
        for (const Item& candidate : items)
            if (word.text == QString::fromLatin1(candidate.text) + QString::number(word.page))
                item = &candidate;
        ASSERT_NE(item, nullptr) << word.text.toStdString() << " on page " << word.page;
        // The text box fills its cell: from half a unit above line l to half a unit below.
        EXPECT_NEAR(word.xMin / sx, item->col * 640.0 / 81.0, 1.0) << word.text.toStdString();
        EXPECT_NEAR(word.yMin / sy, (item->line - 1) * 12.0 - 1.0, 1.5) << word.text.toStdString();
        EXPECT_NEAR(word.yMax / sy, item->line * 12.0 + 1.0, 1.5) << word.text.toStdString();
        const auto length = static_cast<double>(word.text.size());
        EXPECT_NEAR((word.xMax - word.xMin) / sx, length * 640.0 / 81.0, 1.5) << word.text.toStdString();
    }
}

TEST_F(PdfPrinter, TextOverAPictureIsWrittenOnWhite)
{
    TQmPrinter printer(nullptr);
    printer.SetMode(pmWindows);
    printer.SetTitle("Stamped");
    printer.StartDoc();
    TMetafile black(400, 100);
    {
        QPainter painter(&black.Picture());
        painter.fillRect(0, 0, 400, 100, Qt::black);
    }
    printer.DrawMetafile(black, 0.0f, 0.0f);
    printer.Write(10, 5, "XXXXXXXX", {});
    printer.PrintAll();
    if (!HasTool("pdftoppm"))
        GTEST_SKIP() << "pdftoppm is not installed; the page is not looked at";

    const QString prefix = QString::fromStdString(dir.File("stamped"));
    RunTool("pdftoppm", {"-png", "-r", "100", "-singlefile", QString::fromStdString(folder + "/Stamped.pdf"), prefix});
    const QImage page(prefix + ".png");
    ASSERT_FALSE(page.isNull());
    // Picture units to pixels: 640 across, 68 lines of 12 down, over the printable area a
    // quarter inch (25 pixels at 100 dpi) inside the sheet.
    const double margin = 25.0;
    const double sx = (page.width() - 2 * margin) / 640.0;
    const double sy = (page.height() - 2 * margin) / (68 * 12.0);
    const auto darkAndLight = [&](double left, double top, double right, double bottom) {
        int dark = 0, light = 0;
        for (int y = static_cast<int>(margin + top * sy); y < static_cast<int>(margin + bottom * sy); ++y)
            for (int x = static_cast<int>(margin + left * sx); x < static_cast<int>(margin + right * sx); ++x) {
                const int gray = qGray(page.pixel(x, y));
                dark += gray < 64;
                light += gray > 192;
            }
        return std::pair{dark, light};
    };
    // The text's cell, from column 10 to 18 of line 5, a unit in from its edges.
    const auto [glyphs, around] = darkAndLight(10 * 640.0 / 81 + 1, 48 + 1, 18 * 640.0 / 81 - 1, 61 - 1);
    EXPECT_GT(glyphs, 0);
    EXPECT_GT(around, glyphs) << "white around the glyphs, over the black picture";
    EXPECT_EQ(darkAndLight(150, 48, 200, 60).second, 0) << "the picture beside the text";
}

// The page descriptions of a PDF file, in page order, uncompressed: the streams that place
// text (fonts and images are streams too).
QStringList PageContents(const QByteArray& pdf)
{
    QStringList pages;
    for (qsizetype at = pdf.indexOf("stream\n"); at >= 0; at = pdf.indexOf("stream\n", at)) {
        at += 7;
        const qsizetype end = pdf.indexOf("\nendstream", at);
        if (end < 0)
            break;
        // qUncompress wants the size first; it grows its buffer when the guess is short.
        QByteArray packed(4, '\0');
        const auto guess = static_cast<quint32>(16 * (end - at) + 64);
        for (int i = 0; i < 4; ++i)
            packed[i] = static_cast<char>(guess >> (24 - 8 * i));
        packed += pdf.mid(at, end - at);
        const QString content = QString::fromLatin1(qUncompress(packed));
        if (content.contains(QLatin1String("]TJ")))
            pages << content;
        at = end + 10;  // past "\nendstream"
    }
    return pages;
}

// White fills of the page: the fill colour set to white, then a rectangle filled.
qsizetype WhiteFills(const QString& content)
{
    static const QRegularExpression white(QStringLiteral("(?<![0-9.])1 g\n[-0-9. ]+re f\n"));
    return content.count(white);
}

// The white a text is written on only goes where something was drawn before it: not on
// lines of text that touch (descenders reaching the next line included), nor beside the
// item before on the same line, nor on the white sheet beside a picture; still over a
// picture and over an earlier text.
TEST_F(PdfPrinter, TextIsWrittenOnWhiteOnlyWhereItHidesSomething)
{
    TQmPrinter printer(nullptr);
    printer.SetMode(pmWindows);
    printer.SetTitle("Grounds");
    printer.StartDoc();
    for (std::uint8_t line = 1; line <= 20; ++line) {
        printer.Write(1, line, "Typography gjpqy", {});
        printer.Write(17, line, "|right after|", {});
        printer.Write(40, line, "bold gjpqy", {TFontType::Bold});
    }
    printer.NewPage();
    // A picture of an image: its marks come from the image, not from a path.
    TMetafile photo(400, 100);
    {
        QImage image(40, 10, QImage::Format_RGB32);
        image.fill(Qt::darkGray);
        QPainter(&photo.Picture()).drawImage(QRectF(0, 0, 400, 100), image);
    }
    printer.DrawMetafile(photo, 0.0f, 0.0f);
    printer.Write(10, 5, "over the picture", {});
    printer.Write(10, 30, "beside it", {});
    printer.NewPage();
    printer.Write(10, 5, "XXXXXXXX", {});
    printer.Write(10, 5, "        ", {});
    printer.Write(10, 7, "alone", {});
    printer.PrintAll();

    const QStringList pages = PageContents(ReadFile(folder + "/Grounds.pdf"));
    ASSERT_EQ(pages.size(), 3);
    EXPECT_EQ(WhiteFills(pages[0]), 0) << pages[0].toStdString();
    // One text object for the whole page: nothing comes between its items.
    EXPECT_EQ(pages[0].count(QLatin1String("BT")), 1);
    EXPECT_EQ(WhiteFills(pages[1]), 1) << "under the text over the picture only";
    EXPECT_EQ(WhiteFills(pages[2]), 1) << "under the blanks over the text only";
}

// Numbers as the page descriptions hold them: to a thousandth, rounded half away from
// zero, without trailing zeros, a negative zero as 0.
TEST(PdfNumbers, AreWrittenToThousandthsWithoutTrailingZeros)
{
    const std::pair<double, const char*> cases[] = {{0, "0"}, {-0.0004, "0"}, {0.0005, "0.001"}, {12.206, "12.206"},
        {-11.852, "-11.852"}, {94.1, "94.1"}, {-0.05, "-0.05"}, {600.0977, "600.098"}, {1217, "1217"},
        {-14777.0, "-14777"}, {999.9996, "1000"}, {1234567.891, "1234567.891"}};
    for (const auto& [value, text] : cases) {
        std::string written = "x";
        qmprint::detail::pdf::AppendNumber(written, value);
        EXPECT_EQ(written, std::string("x") + text) << value;
    }
}

// The items of a line are one show-text, the gaps between them its kerning numbers; evenly
// spaced lines follow one another by the leading; ASCII text is its own bytes; the rules of
// a box are one path. The words still read back where the grid puts them.
TEST_F(PdfPrinter, ALinesItemsAreOneShowTextAndABoxOnePath)
{
    TQmPrinter printer(nullptr);
    printer.SetMode(pmWindows);
    printer.SetTitle("Lines");
    printer.StartDoc();
    const int columns[] = {1, 30, 60};
    constexpr int Lines = 12;
    for (int line = 1; line <= Lines; ++line)
        for (int col : columns)
            printer.Write(static_cast<std::uint8_t>(col), static_cast<std::uint8_t>(line + 2),
                QString::asprintf("L%02dC%02d", line, col).toStdString(), {});
    printer.Box(1, 2, 70, Lines + 3, ltSingle);
    // A line of items of other lengths, so of other horizontal scales, and one in bold.
    printer.Write(1, Lines + 5, "x", {});
    printer.Write(30, Lines + 5, "yyyyyyyyyyyy", {});
    printer.Write(60, Lines + 5, "zz", {TFontType::Bold});
    printer.PrintAll();

    const std::string file = folder + "/Lines.pdf";
    const QStringList pages = PageContents(ReadFile(file));
    ASSERT_EQ(pages.size(), 1);
    const QString& content = pages[0];
    EXPECT_EQ(content.count(QLatin1String("]TJ")), Lines + 3) << content.toStdString();
    EXPECT_GE(content.count(QLatin1String("T*")), Lines - 3) << content.toStdString();
    EXPECT_FALSE(content.contains(QLatin1String(" Td"))) << content.toStdString();
    EXPECT_TRUE(content.contains(QLatin1String("(L07C30)"))) << content.toStdString();
    EXPECT_EQ(content.count(QLatin1String("S Q")), 1) << content.toStdString();
    if (!HasTool("pdftotext"))
        GTEST_SKIP() << "pdftotext is not installed; the text positions are not checked";

    double pageWidth = 0, pageHeight = 0;
    const std::vector<Word> words = WordsOf(file, pageWidth, pageHeight);
    ASSERT_EQ(words.size(), static_cast<std::size_t>(3 * Lines + 3));
    // Each word starts where its cell does, to the two hundredths of a point a text may be
    // off its place: the kerning numbers count the horizontal scale and the advances of
    // the text before them.
    // The printable area in whole pixels at 600 dpi: A4 less a quarter inch each side
    // (the reader rounds the sheet's own points).
    const auto pixels = [](double points) { return std::round((points - 2 * 18.0) / 72.0 * 600.0) * 72.0 / 600.0; };
    const double sx = pixels(595.2756) / 640.0, sy = pixels(841.8898) / 68.0;
    const auto cellLeft = [&](int col) { return 18.0 + std::nearbyint(col * 640.0 / 81.0) * sx; };
    const std::map<QString, int> last = {{"x", 1}, {"yyyyyyyyyyyy", 30}, {"zz", 60}};
    for (const Word& word : words) {
        if (last.count(word.text)) {
            EXPECT_NEAR(word.xMin, cellLeft(last.at(word.text)), 0.025) << word.text.toStdString();
            EXPECT_NEAR(word.yMin, words.front().yMin + (Lines + 2) * sy, 0.025) << word.text.toStdString();
            continue;
        }
        const int line = word.text.mid(1, 2).toInt(), col = word.text.mid(4, 2).toInt();
        EXPECT_NEAR(word.xMin, cellLeft(col), 0.025) << word.text.toStdString();
        EXPECT_NEAR(word.yMin, words.front().yMin + (line - 1) * sy, 0.025) << word.text.toStdString();
    }
}

// Text in every style with the characters a PDF string must escape, and a picture holding
// an image and text of its own, drawn on two pages: the text (the picture's too) reads back
// as written, each face is embedded as a subset, and the picture's image is in the file once.
TEST_F(PdfPrinter, TextOfEveryStyleAndPicturesReadBackAsDrawn)
{
    TMetafile picture(200, 100);
    {
        TMetafileCanvas canvas(picture);
        canvas.SetExtent(200, 100);
        QImage image(20, 10, QImage::Format_ARGB32);
        image.fill(QColor(200, 30, 30, 128));
        canvas.Painter().drawImage(QPointF(0, 0), image);
        canvas.StretchText({10, 60, 130, 80}, "Pictured");
        canvas.Line({0, 90}, {200, 90});
    }
    TPrinter& printer = scope.Get();
    printer.SetTitle("Styles");
    printer.BeginDoc();
    const char* lines[] = {"Plain (a) \\ b)", "Bold Año ñ", "Italic \xC3\xA9t\xC3\xA9", "Underlined \xCE\xA9"};
    for (int page = 0; page < 2; ++page) {
        if (page > 0)
            printer.NewPage();
        TCanvas& canvas = printer.Canvas();
        for (int i = 0; i < 4; ++i) {
            TCanvasFont font;
            font.Bold = i == 1;
            font.Italic = i == 2;
            font.Underline = i == 3;
            canvas.SetFont(font);
            canvas.StretchText(
                {600, 600 + 300 * i, 600 + 150 * static_cast<int>(QString::fromUtf8(lines[i]).size()), 800 + 300 * i},
                lines[i]);
        }
        canvas.StretchDraw({600, 2400, 2600, 3400}, picture);
    }
    printer.EndDoc();
    const std::string file = pdf.LastOutputFile();
    const QByteArray data = ReadFile(file);
    EXPECT_EQ(CountPages(data), 2);
    EXPECT_EQ(data.count("/Subtype/Image"), 2) << "the picture's colours and their mask, once";
    if (!HasTool("pdftotext") || !HasTool("pdffonts"))
        GTEST_SKIP() << "the poppler tools are not installed; the text is not read back";

    const QString text = RunTool("pdftotext", {"-f", "1", "-l", "1", QString::fromStdString(file), "-"});
    QStringList read;
    for (const QString& line : text.split('\n'))
        if (!line.simplified().isEmpty())
            read << line.simplified();
    QStringList expected;
    for (const char* line : lines)
        expected << QString::fromUtf8(line);
    expected << QStringLiteral("Pictured");
    EXPECT_EQ(read, expected);
    const QString fonts = RunTool("pdffonts", {QString::fromStdString(file)});
    // Regular, bold and italic (the underline is drawn, not a face of its own).
    static const QRegularExpression subset(QStringLiteral("[A-Z]{6}\\+\\S+\\s+CID TrueType\\s+\\S+\\s+yes yes yes"));
    EXPECT_EQ(fonts.count(subset), 3) << fonts.toStdString();
}

// A text names each glyph by one byte, 256 to a font: a face of which a document uses
// more glyphs than that is written as several fonts, and its text still reads back.
TEST_F(PdfPrinter, MoreGlyphsOfAFaceThanOneByteNamesReadBack)
{
    QStringList lines;
    QString line;
    for (char32_t c = 0x21; c < 0x180; ++c) {
        if (c >= 0x7F && c <= 0xA0)
            continue;
        if (c == 0xAD)  // the soft hyphen, which readers leave out
            continue;
        line += QString::fromUcs4(&c, 1);
        if (line.size() == 64) {
            lines << line;
            line.clear();
        }
    }
    lines << line;
    TPrinter& printer = scope.Get();
    printer.SetTitle("Glyphs");
    printer.BeginDoc();
    for (int i = 0; i < lines.size(); ++i)
        printer.Canvas().StretchText({300, 300 + 300 * i, 300 + 64 * 60, 500 + 300 * i}, lines[i].toStdString());
    printer.EndDoc();
    if (!HasTool("pdftotext"))
        GTEST_SKIP() << "pdftotext is not installed; the text is not read back";
    QStringList read;
    for (const QString& text : RunTool("pdftotext", {QString::fromStdString(pdf.LastOutputFile()), "-"}).split('\n'))
        if (!text.simplified().isEmpty())
            read << text.simplified();
    EXPECT_EQ(read, lines);
}

// A character the font's face lacks comes, as on the screen, from a face that has it.
TEST_F(PdfPrinter, ACharacterTheFaceLacksComesFromAFaceThatHasIt)
{
    if (!HasTool("pdftotext") || !HasTool("pdffonts") || !HasTool("fc-list"))
        GTEST_SKIP() << "the poppler tools or fontconfig's are not installed";
    if (RunTool("fc-list", {":charset=2603", "family"}).trimmed().isEmpty())
        GTEST_SKIP() << "no face of this machine has a snowman";
    TPrinter& printer = scope.Get();
    printer.SetTitle("Snow");
    printer.BeginDoc();
    printer.Canvas().StretchText({300, 300, 300 + 6 * 60, 500}, "Snow \xE2\x98\x83");
    printer.EndDoc();
    const QString file = QString::fromStdString(pdf.LastOutputFile());
    EXPECT_EQ(RunTool("pdftotext", {file, "-"}).simplified(), QString::fromUtf8("Snow \xE2\x98\x83"));
    static const QRegularExpression subset(QStringLiteral("[A-Z]{6}\\+\\S+\\s+CID TrueType"));
    EXPECT_EQ(RunTool("pdffonts", {file}).count(subset), 2);
}

}  // namespace
