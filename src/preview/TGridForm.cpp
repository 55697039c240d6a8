#include "preview/TGridForm.h"

#include "preview/GridCellLayout_p.h"
#include "preview/OutputNotice_p.h"

#include "engine/QmPrint.h"
#include "platform/ui/Dialogs.h"

#include <QDialog>
#include <QEventLoop>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>
#include <vector>

// The window's buttons and what the reports and the adapter write into it.
struct TGridForm::Impl {
    QWidget* BtnPanel = nullptr;
    QPushButton* btnImprimir = nullptr;
    QPushButton* BtnPreview = nullptr;
    QPushButton* BtnExcel = nullptr;
    QPushButton* BtnCancelar = nullptr;
    QLabel* Status = nullptr;  // where an export went, when no application opened it
    // The printer whose document Prn.All prints and Preview shows; never owned.
    TQmPrinter* FPrinter = nullptr;
    // Alignment code of grid column i at index i: 1 right, 0 centred, any other value left.
    // Columns without a code keep the grid's own drawing.
    std::vector<int> FAlignments;
    // Rows with a background colour of their own; the colour is at the same index of
    // FRowColors, one entry per row.
    std::vector<int> FColoredRows;
    std::vector<TColor> FRowColors;
};

// The dialog that is the form's window: it tells the form when it is shown and lets the
// Escape key press Cancel, as the form's Cancel button is its cancel button.
class TGridForm::GridWindow : public QDialog {
public:
    explicit GridWindow(TGridForm* form) : FForm(form) {}

protected:
    void showEvent(QShowEvent* event) override
    {
        QDialog::showEvent(event);
        if (!event->spontaneous())
            FForm->FormShow();
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
            FForm->d->BtnCancelar->animateClick();
            return;
        }
        QDialog::keyPressEvent(event);
    }

private:
    TGridForm* FForm;
};

namespace {

// What the application does with an error raised by a handler: tell the operator.
template <class F>
void RunHandler(F&& f)
{
    // Keeps an exception from leaving a slot and crossing Qt's event loop. Only types derived from
    // std::exception are caught.
    try {
        f();
    } catch (const std::exception& e) {
        MessageDlg(e.what(), mtError, {mbOK});
    }
}

QPushButton* MakeButton(QWidget* parent, const char* name, int left)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    // The panel has no layout, so positions are absolute: the callers' lefts are 78 apart, which
    // leaves 3 pixels between buttons 75 wide.
    button->setGeometry(left, 8, 75, 25);
    // Enter in the grid must not press a button: the window has no default button.
    button->setAutoDefault(false);
    return button;
}

}  // namespace

const TClassInfo& TGridForm::StaticClass()
{
    // Built on first use, so the registration below works whatever the order of static
    // initialisation.
    static const TClassInfo info = TClassBuilder<TGridForm>("TGridForm", &TForm::StaticClass()).Build();
    return info;
}

namespace {
// The comma expression registers the class during static initialisation and yields a value for the
// constant to hold.
const bool registered = (RegisterClass(TGridForm::StaticClass()), true);
}

TGridForm::TGridForm(TComponent* AOwner) : TForm(AOwner, new GridWindow(this)), d(std::make_unique<Impl>())
{
    QDialog* dialog = Dialog();
    dialog->setObjectName(QStringLiteral("GridForm"));
    dialog->setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
        | Qt::WindowCloseButtonHint);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    dialog->setFont(font);
    dialog->resize(640, 480);

    Title = new QLabel(dialog);
    Title->setObjectName(QStringLiteral("Title"));
    Title->setFixedHeight(20);
    Title->setAlignment(Qt::AlignCenter);
    Title->setTextFormat(Qt::PlainText);  // report titles are data, never markup
    QFont titleFont = font;
    titleFont.setBold(true);
    titleFont.setPixelSize(16);
    Title->setFont(titleFont);
    QPalette titlePalette = Title->palette();
    titlePalette.setColor(QPalette::WindowText, titlePalette.color(QPalette::Active, QPalette::Highlight));
    Title->setPalette(titlePalette);

    Grid = new TStringGrid(dialog);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->SetDefaultColWidth(80);
    Grid->SetDefaultRowHeight(18);
    Grid->SetColWidths(0, 27);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->SetCurrentCell(Grid->FixedCols(), Grid->FixedRows());
    Grid->OnDrawCell = [this](QPainter& painter, int col, int row, const QRect& rect, TGridDrawState state) {
        GridDrawCell(painter, col, row, rect, state);
    };

    d->BtnPanel = new QWidget(dialog);
    d->BtnPanel->setObjectName(QStringLiteral("BtnPanel"));
    d->BtnPanel->setFixedHeight(41);
    d->btnImprimir = MakeButton(d->BtnPanel, "btnImprimir", 12);
    d->BtnPreview = MakeButton(d->BtnPanel, "BtnPreview", 90);
    d->BtnExcel = MakeButton(d->BtnPanel, "BtnExcel", 168);
    d->BtnCancelar = MakeButton(d->BtnPanel, "BtnCancelar", 246);
    d->Status = new QLabel(d->BtnPanel);
    d->Status->setObjectName(QStringLiteral("LStatus"));
    d->Status->setTextFormat(Qt::PlainText);
    d->Status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* panelRow = new QHBoxLayout(d->BtnPanel);
    panelRow->setContentsMargins(330, 0, 8, 0);
    panelRow->addWidget(d->Status, 1);
    QObject::connect(d->btnImprimir, &QPushButton::clicked, dialog, [this] { btnImprimirClick(); });
    QObject::connect(d->BtnPreview, &QPushButton::clicked, dialog, [this] { BtnPreviewClick(); });
    QObject::connect(d->BtnExcel, &QPushButton::clicked, dialog, [this] { BtnExcelClick(); });
    QObject::connect(d->BtnCancelar, &QPushButton::clicked, dialog, [this] { BtnCancelarClick(); });

    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Title);
    layout->addWidget(Grid, 1);
    layout->addWidget(d->BtnPanel);

    FormCreate();
}

TGridForm::~TGridForm()
{
    FormDestroy();
    // The pointer is fetched before the components are destroyed. Deleting the dialog comes last
    // and takes the title, grid and button panel with it, as they are its children.
    QDialog* dialog = Dialog();
    DestroyComponents();
    delete dialog;
}

QDialog* TGridForm::Dialog() const
{
    // The cast relies on the constructor handing the base class a GridWindow, which is a QDialog.
    return static_cast<QDialog*>(Window());
}

int TGridForm::ShowModal()
{
    QDialog* dialog = Dialog();
    // Clears the result of an earlier run, as the dialog can be shown more than once.
    dialog->setResult(0);
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->setWindowState(dialog->windowState() | Qt::WindowMaximized);
    // Our own loop rather than QDialog::exec: exec ends as soon as the window is hidden,
    // and Preview hides it while the page preview runs, yet must find it open again when
    // that preview fails.
    QEventLoop loop;
    // Only the finished signal ends the loop, so every way of closing the form has to make the
    // dialog emit it; hiding alone does not.
    QObject::connect(dialog, &QDialog::finished, &loop, &QEventLoop::quit);
    dialog->show();
    loop.exec(QEventLoop::DialogExec);
    return dialog->result();
}

void TGridForm::SetPrinter(TQmPrinter* printer)
{
    d->FPrinter = printer;
    d->BtnExcel->setEnabled(d->FPrinter && d->FPrinter->ExportProc());
}

void TGridForm::FormCreate()
{
    d->FAlignments.clear();
    d->FColoredRows.clear();
    d->FRowColors.clear();
}

void TGridForm::FormDestroy()
{
    d->FAlignments.clear();
    d->FColoredRows.clear();
    d->FRowColors.clear();
}

void TGridForm::FormShow()
{
    SetCaption("Grid preview");
    d->btnImprimir->setText(QStringLiteral("Prn.&All"));
    d->BtnPreview->setText(QStringLiteral("&Preview"));
    d->BtnExcel->setText(QStringLiteral("To &Excel"));
    d->BtnCancelar->setText(QStringLiteral("&Cancel"));
    d->BtnExcel->setEnabled(d->FPrinter && d->FPrinter->ExportProc());
}

QRect TGridForm::CellTextRect(int ACol, int ARow) const
{
    const QRect cell = Grid->CellRect(ACol, ARow);
    const QFontMetrics metrics(Grid->font());
    const int width = metrics.horizontalAdvance(QString::fromStdString(Grid->Cells(ACol, ARow)));
    const int left = qmprint::detail::GridCellHasOwnDrawing(d->FAlignments, ACol, ARow)
        ? qmprint::detail::GridAlignedTextLeft(
            d->FAlignments[static_cast<std::size_t>(ACol)], cell.left(), cell.width(), width)
        : qmprint::detail::GridDefaultTextLeft(cell.left());
    return {left, qmprint::detail::GridTextTop(cell.top()), width, metrics.height()};
}

void TGridForm::GridDrawCell(QPainter& painter, int ACol, int ARow, const QRect& Rect, TGridDrawState State)
{
    if (!qmprint::detail::GridCellHasOwnDrawing(d->FAlignments, ACol, ARow))
        return;
    const QString text = QString::fromStdString(Grid->Cells(ACol, ARow));
    const int width = painter.fontMetrics().horizontalAdvance(text);
    const int left = qmprint::detail::GridAlignedTextLeft(
        d->FAlignments[static_cast<std::size_t>(ACol)], Rect.left(), Rect.width(), width);
    const int top = qmprint::detail::GridTextTop(Rect.top());

    const auto cellState = State.Fixed ? qmprint::detail::GridCellState::Fixed
        : State.Selected               ? qmprint::detail::GridCellState::Selected
                                       : qmprint::detail::GridCellState::Normal;
    const int listed = qmprint::detail::GridColoredRowIndex(d->FColoredRows, ARow);
    QColor background;
    switch (qmprint::detail::GridOwnBackground(cellState, listed >= 0)) {
    case qmprint::detail::GridBackground::Fixed: background = Grid->FixedColor(); break;
    case qmprint::detail::GridBackground::Selection: background = Grid->SelectionColor(); break;
    case qmprint::detail::GridBackground::RowColor:
        background = ColorToQColor(
            qmprint::detail::GridRowColor(d->FColoredRows, d->FRowColors, ARow), Grid->palette());
        break;
    case qmprint::detail::GridBackground::White: background = ColorToQColor(clWhite, Grid->palette()); break;
    }
    painter.fillRect(Rect, background);
    // The whole text, whatever its length; the painter's clip keeps it inside the cell.
    painter.drawText(QRect(left, top, std::max(width, 1), Rect.bottom() + 1 - top),
        Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip, text);
}

void TGridForm::btnImprimirClick()
{
    if (!d->FPrinter)
        return;
    RunHandler([this] {
        // Lay the pages out first, as Preview does: a grid reached from a report's grid
        // output has no pages yet, and printing would silently print nothing.
        if (const TQmProcedure generate = d->FPrinter->GenerateProc())
            generate();
        const qmprint::detail::TOutputNotice notice(d->FPrinter);
        d->FPrinter->PrintAll();
        // The PDF printer opens nothing: the operator would not know where the pages went.
        if (const std::string where = notice.Pdf(); !where.empty())
            ShowMessage(where);
    });
}

void TGridForm::BtnPreviewClick()
{
    if (!d->FPrinter)
        return;
    RunHandler([this] {
        if (const TQmProcedure generate = d->FPrinter->GenerateProc())
            generate();
        Dialog()->hide();
        try {
            d->FPrinter->PreviewReal();
        } catch (...) {
            Dialog()->show();
            throw;
        }
        CloseWindow();
    });
}

void TGridForm::BtnExcelClick()
{
    if (!d->FPrinter)
        return;
    RunHandler([this] {
        if (const TQmProcedure exportProc = d->FPrinter->ExportProc()) {
            const qmprint::detail::TOutputNotice notice(d->FPrinter);
            exportProc();
            d->Status->setText(QString::fromStdString(notice.Spreadsheet()));
        }
    });
}

void TGridForm::BtnCancelarClick()
{
    CloseWindow();
}

void TGridForm::CloseWindow()
{
    // A hidden dialog needs its own route: QDialog's close event rejects only a visible dialog, so
    // close() would emit no finished signal and ShowModal would go on waiting. done() emits it in
    // either state, once CloseQuery has agreed.
    QDialog* dialog = Dialog();
    if (dialog->isVisible())
        dialog->close();
    else if (CloseQuery())
        dialog->done(QDialog::Rejected);
}

void TGridForm::SetColAlignment(int ACol, int Code)
{
    if (ACol < 0)
        return;
    const auto index = static_cast<std::size_t>(ACol);
    if (index >= d->FAlignments.size())
        d->FAlignments.resize(index + 1, -1);
    d->FAlignments[index] = Code;
}

int TGridForm::ColAlignment(int ACol) const
{
    if (ACol < 0 || static_cast<std::size_t>(ACol) >= d->FAlignments.size())
        return -2;
    return d->FAlignments[static_cast<std::size_t>(ACol)];
}

TColor TGridForm::RowColor(int Row) const
{
    return qmprint::detail::GridRowColor(d->FColoredRows, d->FRowColors, Row);
}

void TGridForm::SetRowColor(int Row, TColor Color)
{
    const int index = qmprint::detail::GridColoredRowIndex(d->FColoredRows, Row);
    if (index < 0) {
        d->FColoredRows.push_back(Row);
        d->FRowColors.push_back(Color);
    } else {
        d->FRowColors[static_cast<std::size_t>(index)] = Color;
    }
    Grid->viewport()->update();
}
