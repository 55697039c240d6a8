/*
 * Builds the window for one named printer and converts between its controls and a TQmPrn. The
 * constructor creates the controls and shows the values of a new entry; for an existing one the
 * caller then calls Fill, which overwrites them. Once exec returns Accepted, the caller reads the
 * result with Entry. The window never touches the caller's entry, so Cancel needs no undo, and
 * checking for duplicate names is left to the caller.
 */
#include "printers/TQmPrnForm_p.h"

#include "platform/text/NumberText.h"
#include "platform/text/Utf8.h"

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace qmprint::detail {

namespace {

constexpr int FormWidth = 310;
constexpr int FormHeight = 283;
constexpr int TopPanelHeight = 35;

QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}

void FillCombo(QComboBox* combo, const std::vector<std::string>& items)
{
    for (const std::string& item : items)
        combo->addItem(Q(item));
    // Index -1 means no selection, which is what an empty list must show.
    combo->setCurrentIndex(items.empty() ? -1 : 0);
}

// Selects the first item equal to the text apart from letter case. A stored "laser 1" thus selects
// an offered "Laser 1", and Entry later returns the offered spelling.
void SelectIgnoringCase(QComboBox* combo, const std::string& text)
{
    for (int i = 0; i < combo->count(); ++i) {
        if (SameText(combo->itemText(i).toStdString(), text)) {
            combo->setCurrentIndex(i);
            return;
        }
    }
    // Clears the edit text along with the selection, because Entry reads that text. If the
    // operator enters nothing, the accepted entry has an empty text for this field.
    combo->setCurrentIndex(-1);
    combo->setEditText(QString());
}

}  // namespace

int MarginFromText(const std::string& text)
{
    return StrToIntDef(text, 0);
}

TQmPrnForm::TQmPrnForm(QWidget* parent, const std::string& caption, const std::vector<std::string>& winPrinters,
    const std::vector<std::string>& fastModels)
    : QDialog(parent,
        Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
            | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FormPrinter"));
    setWindowTitle(Q(caption));
    setFixedSize(FormWidth, FormHeight);

    auto* top = new QFrame(this);
    top->setObjectName(QStringLiteral("PanelTop"));
    top->setFrameShape(QFrame::StyledPanel);
    top->setGeometry(0, 0, FormWidth, TopPanelHeight);
    auto* ok = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("OK"), top);
    ok->setObjectName(QStringLiteral("BtnOk"));
    ok->setGeometry(5, 5, 75, 25);
    // Enter in a text field accepts the window through this button.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* cancel = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), QStringLiteral("Cancel"), top);
    cancel->setObjectName(QStringLiteral("BtnCancel"));
    cancel->setGeometry(85, 5, 75, 25);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* body = new QFrame(this);
    body->setObjectName(QStringLiteral("PanelFields"));
    body->setGeometry(0, TopPanelHeight, FormWidth, FormHeight - TopPanelHeight);

    // A label is 13 high and a field 21, so each label starts 4 below its field's top to be
    // centred on it: the name field is at 6 and its label at 10. Rows follow 25 apart.
    auto label = [body](const char* objectName, const char* text, int labelTop) {
        auto* l = new QLabel(QString::fromUtf8(text), body);
        l->setObjectName(QString::fromUtf8(objectName));
        l->setGeometry(5, labelTop, 95, 13);
        return l;
    };
    auto place = [](QWidget* field, const char* objectName, int fieldTop) {
        field->setObjectName(QString::fromUtf8(objectName));
        field->setGeometry(100, fieldTop, 200, 21);
    };

    // The assignment inside the argument creates the control and stores it in its member. The
    // members have no initial value, so each must be set here before Fill or Entry uses it.
    label("LblName", "Name:", 10)->setBuddy(EdName = new QLineEdit(body));
    place(EdName, "EdName", 6);
    label("LblWinModel", "Model (Windows):", 35)->setBuddy(CbWinModel = new QComboBox(body));
    place(CbWinModel, "CbWinModel", 31);
    label("LblFastModel", "Model (Fast):", 60)->setBuddy(CbFastModel = new QComboBox(body));
    place(CbFastModel, "CbFastModel", 56);
    label("LblFastPort", "Port (Fast):", 85)->setBuddy(EdFastPort = new QLineEdit(body));
    place(EdFastPort, "EdFastPort", 81);
    label("LblMarginTop", "Top Margin:", 110)->setBuddy(EdMarginTop = new QLineEdit(body));
    place(EdMarginTop, "EdMarginTop", 106);
    label("LblMarginBottom", "Bottom Margin:", 135)->setBuddy(EdMarginBottom = new QLineEdit(body));
    place(EdMarginBottom, "EdMarginBottom", 131);

    // Editable, so that a printer or model not offered can be typed; setEditText in
    // SelectIgnoringCase also needs this. NoInsert keeps Enter from adding the typed text to the
    // offered items.
    for (QComboBox* combo : {CbWinModel, CbFastModel}) {
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
    }
    FillCombo(CbWinModel, winPrinters);
    FillCombo(CbFastModel, fastModels);

    auto* mode = new QGroupBox(QStringLiteral("Default Mode"), body);
    mode->setObjectName(QStringLiteral("RgMode"));
    mode->setGeometry(5, 156, 295, 60);
    auto* modeLayout = new QVBoxLayout(mode);
    modeLayout->setContentsMargins(8, 2, 8, 2);
    modeLayout->setSpacing(0);
    // Radio buttons under the same parent exclude each other, so checking one clears the other and
    // Entry needs to test only RbWindows.
    RbFast = new QRadioButton(QStringLiteral("Fast"), mode);
    RbFast->setObjectName(QStringLiteral("RbFast"));
    RbWindows = new QRadioButton(QStringLiteral("Windows"), mode);
    RbWindows->setObjectName(QStringLiteral("RbWindows"));
    modeLayout->addWidget(RbFast);
    modeLayout->addWidget(RbWindows);

    // The values of a new entry; Fill replaces them all when an existing one is edited.
    EdName->setText(QStringLiteral("NEW PRINTER NAME"));
    EdFastPort->setText(QStringLiteral("LPT1"));
    EdMarginTop->setText(QStringLiteral("0"));
    EdMarginBottom->setText(QStringLiteral("0"));
    RbFast->setChecked(true);

    setTabOrder(EdName, CbWinModel);
    EdName->setFocus();

    // Centres on the screen that shows the parent, not on the parent itself; without a parent the
    // primary screen is used.
    if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(FormWidth / 2, FormHeight / 2));
}

// Sets every control, so nothing of the constructor's values remains. Any mode other than
// pmWindows shows as Fast.
void TQmPrnForm::Fill(const TQmPrn& entry)
{
    EdName->setText(Q(entry.Name));
    SelectIgnoringCase(CbWinModel, entry.WinModel);
    SelectIgnoringCase(CbFastModel, entry.FastModel);
    EdFastPort->setText(Q(entry.FastPort));
    // Written as plain decimal digits, which MarginFromText reads back as the same number.
    EdMarginTop->setText(QString::number(entry.MarginTop));
    EdMarginBottom->setText(QString::number(entry.MarginBottom));
    (entry.Mode == pmWindows ? RbWindows : RbFast)->setChecked(true);
    EdName->setFocus();
}

// Builds a new record on each call and changes no control. A combo box gives its edit text,
// whether picked or typed.
TQmPrn TQmPrnForm::Entry() const
{
    TQmPrn entry;
    entry.Name = EdName->text().toStdString();
    entry.WinModel = CbWinModel->currentText().toStdString();
    entry.FastModel = CbFastModel->currentText().toStdString();
    entry.FastPort = EdFastPort->text().toStdString();
    entry.MarginTop = MarginFromText(EdMarginTop->text().toStdString());
    entry.MarginBottom = MarginFromText(EdMarginBottom->text().toStdString());
    entry.Mode = RbWindows->isChecked() ? pmWindows : pmFast;
    return entry;
}

std::string TQmPrnForm::NameText() const
{
    return EdName->text().toStdString();
}

}  // namespace qmprint::detail
