/*
 * Runs the dialog that edits a columnar report's general settings, columns and groups. Edit copies
 * the column and group records into the window, calls FormShow to fill the controls and runs the
 * dialog. Work on the lists changes those copies, which reach the report after an accepted close,
 * while BtnOkClick writes the General page straight into the report. FEditMode is 0 while
 * browsing, 1 while adding and 2 while editing a record, and EnterMode and LeaveMode set the
 * controls to match. Row i of a list must stand for record i of FColumns or FGroups.
 */
#include "columnar/TColumnEditor.h"

#include "platform/core/Exceptions.h"
#include "platform/data/TDataSet.h"
#include "platform/data/TField.h"
#include "platform/text/NumberText.h"
#include "platform/text/Utf8.h"
#include "platform/ui/Dialogs.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cstdio>

// The colour box is filled in this order, so its item index is also an index into these names and
// into EditorColors.
const std::vector<std::string>& EditorColorNames()
{
    static const std::vector<std::string> names = {"clBlack", "clMaroon", "clGreen", "clOlive", "clNavy", "clPurple",
        "clTeal", "clGray", "clSilver", "clRed", "clLime", "clYellow", "clBlue", "clFuchsia", "clAqua", "clWhite"};
    return names;
}

namespace {

// Must keep the order and length of EditorColorNames, because the loops and ShowColor take their
// bounds from the names and then index this table. Index 9, for example, is clRed in both.
constexpr TColor EditorColors[] = {clBlack, clMaroon, clGreen, clOlive, clNavy, clPurple, clTeal, clGray, clSilver,
    clRed, clLime, clYellow, clBlue, clFuchsia, clAqua, clWhite};

// Q and S convert through UTF-8 in both directions, so accented titles come back from the controls
// unchanged.
QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

std::string S(const QString& text)
{
    return text.toStdString();
}

// A number box: a text that is not a whole number counts as 0, kept in a byte.
std::uint8_t ByteOf(const QLineEdit* edit)
{
    // A number that does not fit wraps round modulo 256: 300 is kept as 44.
    return static_cast<std::uint8_t>(StrToIntDef(S(edit->text()), 0));
}

QString Decimal(int value)
{
    return QString::number(value);
}

// Returns the widget it was given, with its own type, so that creating, naming and storing a
// control fit in one expression.
template <class T>
T* Named(T* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QLineEdit* Edit(QWidget* parent, const char* name)
{
    return Named(new QLineEdit(parent), name);
}

QPushButton* Button(QWidget* parent, const char* name, const char* caption)
{
    return Named(new QPushButton(QString::fromLatin1(caption), parent), name);
}

// The buttons under a list, in rows of three.
QGridLayout* ButtonRows(std::initializer_list<QPushButton*> buttons)
{
    // Created without a parent; the caller's addLayout takes ownership of it.
    auto* rows = new QGridLayout();
    int at = 0;
    for (QPushButton* button : buttons) {
        // Fills row by row: the fifth button has `at` 4 and goes to row 1, column 1.
        rows->addWidget(button, at / 3, at % 3);
        ++at;
    }
    return rows;
}

QCheckBox* Check(QWidget* parent, const char* name, const char* caption)
{
    return Named(new QCheckBox(QString::fromLatin1(caption), parent), name);
}

// A radio group: a box of exclusive items whose checked id is the item index.
QGroupBox* RadioGroup(
    QWidget* parent, const char* name, const char* caption, const QStringList& items, QButtonGroup*& buttons)
{
    auto* box = Named(new QGroupBox(QString::fromLatin1(caption), parent), name);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(6, 2, 6, 2);
    layout->setSpacing(0);
    // The box owns the button group, so the pointer handed back through `buttons` is valid as long
    // as the box lives.
    buttons = new QButtonGroup(box);
    for (int i = 0; i < items.size(); ++i) {
        auto* radio = new QRadioButton(items[i], box);
        // The id is the item's index, so checkedId gives the index back, or -1 when nothing is
        // checked.
        buttons->addButton(radio, i);
        layout->addWidget(radio);
    }
    return box;
}

// Checks item `index`, or none for an index outside the items.
void SetItemIndex(QButtonGroup* buttons, int index)
{
    if (QAbstractButton* button = buttons->button(index)) {
        button->setChecked(true);
        return;
    }
    // An exclusive group does not let its checked button be unchecked, so the rule is lifted while
    // all are cleared. Afterwards checkedId is -1.
    buttons->setExclusive(false);
    for (QAbstractButton* button : buttons->buttons())
        button->setChecked(false);
    buttons->setExclusive(true);
}

QLabel* Label(QWidget* parent, const char* caption)
{
    return new QLabel(QString::fromLatin1(caption), parent);
}

// Decides which fields pass their DisplayFormat on to a new column or group; integer fields start
// with an empty format.
bool IsFloatField(const TField& field)
{
    return field.DataType() == ftFloat || field.DataType() == ftCurrency;
}

// A field shown as money: a currency field, or a float field with the Currency flag.
bool IsMoneyField(const TField& field)
{
    return field.DataType() == ftCurrency || (field.DataType() == ftFloat && field.Currency());
}

int AlignIndexOf(std::uint8_t align)
{
    // The record's codes and the items differ in order: code 1 (right) is item 2 and code 2
    // (centre) is item 1.
    return align == 1 ? 2 : align == 2 ? 1 : 0;  // items "Left", "Center", "Right"
}

std::uint8_t AlignOfIndex(int index)
{
    // The inverse of AlignIndexOf. With no item checked the index is -1, which gives code 0, left.
    return index == 2 ? 1 : index == 1 ? 2 : 0;
}

// The default colour of a new group: clAqua for the first, clFuchsia for the second and so
// on down the list, and from the 15th on round the list again from its end.
int DefaultColorIndex(std::size_t groups)
{
    const int count = static_cast<int>(EditorColorNames().size());
    // The second `+ count` keeps the index positive, since % keeps the sign of a negative number.
    // No groups gives 14 (clAqua), 14 groups give 0 (clBlack), and 15 groups give -1, which
    // becomes 15 (clWhite).
    return ((14 - static_cast<int>(groups)) % count + count) % count;
}

std::vector<TComponent*> OwnerComponents(const TQmColumnarReport& report)
{
    // A report without an owner offers no other components, so the dataset and printer boxes then
    // hold just the report's own.
    return report.Owner() ? report.Owner()->ComponentList() : std::vector<TComponent*>();
}

}  // namespace

std::string ColorToEditorName(TColor Color)
{
    for (std::size_t i = 0; i < EditorColorNames().size(); ++i)
        if (EditorColors[i] == Color)
            return EditorColorNames()[i];
    // Room enough for "$", eight hex digits and the closing zero, 10 characters in all. A colour
    // 0x123456 outside the table becomes "$00123456".
    char text[16];
    std::snprintf(text, sizeof text, "$%08X", static_cast<unsigned>(Color));
    return text;
}

TColor EditorNameToColor(const std::string& Name)
{
    for (std::size_t i = 0; i < EditorColorNames().size(); ++i)
        if (SameText(EditorColorNames()[i], Name))
            return EditorColors[i];
    // Marks a name that is not in the list. The "$" form made by ColorToEditorName is not read
    // back, so it ends here too.
    return -1;
}

const std::vector<std::string>& EditorPageSizeNames()
{
    // Sizes are matched with PageSizeNames by text, not by position, so the order here is free but
    // the spelling must agree with those names less their first two characters. cmbPageSizeChange
    // also compares with "Continuous".
    static const std::vector<std::string> names = {"Default", "Continuous", "Legal", "Letter", "A4", "Executive",
        "10x14", "11x17", "A3", "A4small", "A5", "B4", "B5", "Env9", "Env10", "Env11", "Env12", "Env14", "EnvB4",
        "EnvB5", "EnvB6", "EnvC3", "EnvC4", "EnvC5", "EnvC6", "EnvC65", "EnvDl", "EnvItaly", "EnvMonarch",
        "EnvPersonal", "FanfoldLgl", "FanfoldStd", "FanfoldUS", "Folio", "Ledger", "LetterSmall", "Note", "Quarto",
        "Statement", "Tabloid"};
    return names;
}

namespace {

std::string PageSizeName(TPageSize size)
{
    const std::vector<std::string>& names = PageSizeNames();
    const std::size_t index = size;
    // Drops a two-character prefix, so every name in PageSizeNames needs at least two characters,
    // or substr throws. A size beyond the table gives an empty name.
    return index < names.size() ? names[index].substr(2) : std::string();
}

TPageSize PageSizeOfName(const std::string& name)
{
    const std::vector<std::string>& names = PageSizeNames();
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i].substr(2) == name)
            return static_cast<TPageSize>(i);
    // Also the result for an empty text, as when no size is chosen in the box. The comparison is
    // case-sensitive.
    return pzDefault;
}

}  // namespace

TColumnEditor::TColumnEditor(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ColumnEditor"));
    setWindowTitle(QStringLiteral("QmColumnarReport Editor"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    Pages = Named(new QTabWidget(this), "Pages");
    TabGeneral = Named(new QWidget(Pages), "TabGeneral");
    TabColumns = Named(new QWidget(Pages), "TabColumns");
    TabGroups = Named(new QWidget(Pages), "TabGroups");
    BuildGeneral(TabGeneral);
    BuildColumns(TabColumns);
    BuildGroups(TabGroups);
    Pages->addTab(TabGeneral, QStringLiteral("General"));
    Pages->addTab(TabColumns, QStringLiteral("Columns"));
    Pages->addTab(TabGroups, QStringLiteral("Groups"));
    layout->addWidget(Pages, 1);

    ButtonPanel = Named(new QWidget(this), "ButtonPanel");
    auto* buttons = new QHBoxLayout(ButtonPanel);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addStretch(1);
    BtnOk = Button(ButtonPanel, "BtnOk", "&Ok");
    // Enter then presses Ok, except while a record is being edited, when EnterMode has disabled
    // the button.
    BtnOk->setDefault(true);
    BtnCancel = Button(ButtonPanel, "BtnCancel", "&Cancel");
    buttons->addWidget(BtnOk);
    buttons->addWidget(BtnCancel);
    layout->addWidget(ButtonPanel);
    resize(498, 281);

    // The window closes when BtnOkClick returns true; a name the report refuses keeps it open with
    // everything typed still in place.
    connect(BtnOk, &QPushButton::clicked, this, [this] {
        if (BtnOkClick())
            accept();
    });
    // QDialog::reject is virtual, so this reaches the override below and obeys its edit-mode
    // check.
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    FormCreate();
}

TColumnEditor::~TColumnEditor()
{
    // Gives back a dataset that this window opened, whichever way the dialog ended.
    FormDestroy();
}

// Shows an error from the dataset to the user instead of letting it leave a Qt slot, where an
// exception must not pass into the event loop. What the handler did before the error stays done.
void TColumnEditor::Guarded(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const std::exception& e) {
        MessageDlg(e.what(), mtError, {mbOK});
    }
}

// Runs `change` once for each new field name, whether it is picked from the list or typed. The box
// must already be editable, since lineEdit() is null otherwise, and `seen` is captured by
// reference, so it must live as long as the window.
void TColumnEditor::ConnectFieldBox(QComboBox* box, std::string& seen, void (TColumnEditor::*change)())
{
    // The activated signal comes from the user's choice and not from code, so filling the box does
    // not run the handler.
    connect(box, &QComboBox::activated, this, [this, box, &seen, change] {
        // Noted before the handler runs, so the editingFinished that follows when the box loses
        // focus finds the same name and does nothing.
        seen = S(box->currentText());
        Guarded([this, change] { (this->*change)(); });
    });
    connect(box->lineEdit(), &QLineEdit::editingFinished, this, [this, box, &seen, change] {
        const std::string name = S(box->currentText());
        // editingFinished also fires when the user merely leaves the box, so an unchanged name is
        // ignored, as is anything outside an edit.
        if (FEditMode == 0 || name == seen)
            return;
        // Set before the call, so that the focus change caused by an error box does not run the
        // handler a second time for the same name.
        seen = name;
        Guarded([this, change] { (this->*change)(); });
    });
}

void TColumnEditor::BuildGeneral(QWidget* page)
{
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(2);
    txtName = Edit(page, "txtName");
    txtTitle = Edit(page, "txtTitle");
    txtTitleLine = Edit(page, "txtTitleLine");
    txtSubTitle = Edit(page, "txtSubTitle");
    txtSubTitleLine = Edit(page, "txtSubTitleLine");
    txtFootPage = Edit(page, "txtFootPage");
    txtFootPageLine = Edit(page, "txtFootPageLine");
    cmbDataset = Named(new QComboBox(page), "cmbDataset");
    cmbPrinter = Named(new QComboBox(page), "cmbPrinter");
    txtColumnSeparation = Edit(page, "txtColumnSeparation");
    txtLeftMargin = Edit(page, "txtLeftMargin");
    cmbPageSize = Named(new QComboBox(page), "cmbPageSize");
    for (const std::string& name : EditorPageSizeNames())
        cmbPageSize->addItem(Q(name));
    txtPageLength = Edit(page, "txtPageLength");

    int row = 0;
    // Adds one caption and edit pair and moves `row` on. Without a line box the two right-hand
    // cells stay empty.
    auto line = [&](const char* caption, QWidget* edit, QWidget* lineEdit) {
        grid->addWidget(Label(page, caption), row, 0);
        grid->addWidget(edit, row, 1);
        if (lineEdit) {
            grid->addWidget(Label(page, "Line:"), row, 2);
            grid->addWidget(lineEdit, row, 3);
        }
        ++row;
    };
    line("Name:", txtName, nullptr);
    line("Title:", txtTitle, txtTitleLine);
    line("Subtitle:", txtSubTitle, txtSubTitleLine);
    line("Foot page:", txtFootPage, txtFootPageLine);
    line("Dataset:", cmbDataset, nullptr);
    line("Printer:", cmbPrinter, nullptr);
    grid->addWidget(Label(page, "Cols separation:"), row, 0);
    grid->addWidget(txtColumnSeparation, row, 1);
    grid->addWidget(Label(page, "Left margin:"), row, 2);
    grid->addWidget(txtLeftMargin, row, 3);
    ++row;
    grid->addWidget(Label(page, "Page size:"), row, 0);
    grid->addWidget(cmbPageSize, row, 1);
    grid->addWidget(Label(page, "Page length:"), row, 2);
    grid->addWidget(txtPageLength, row, 3);
    ++row;

    grpFont = Named(new QGroupBox(QStringLiteral(" Font "), page), "grpFont");
    auto* font = new QHBoxLayout(grpFont);
    // The item order is a contract: FormShow and BtnOkClick use 0 for normal, 1 for Compress and 2
    // for DobleWide.
    grpFontWidth = RadioGroup(grpFont, "grpFontWidth", " Width ",
        {QStringLiteral("Normal"), QStringLiteral("Compresed"), QStringLiteral("Double")}, FontWidthItems);
    font->addWidget(grpFontWidth);
    auto* styles = new QVBoxLayout();
    FontBold = Check(grpFont, "FontBold", "Bold");
    FontItalic = Check(grpFont, "FontItalic", "Italic");
    FontUnderline = Check(grpFont, "FontUnderline", "Underline");
    styles->addWidget(FontBold);
    styles->addWidget(FontItalic);
    styles->addWidget(FontUnderline);
    font->addLayout(styles);
    // The tables in FormShow and BtnOkClick translate these positions, and those of the mode group
    // below, into the report's values. A new or moved item has to be changed in both tables.
    grpPreview = RadioGroup(page, "grpPreview", " Preview ",
        {QStringLiteral("Printer default"), QStringLiteral("No preview"), QStringLiteral("Print preview"),
            QStringLiteral("Grid preview")},
        PreviewItems);
    grpMode = RadioGroup(page, "grpMode", " Mode ",
        {QStringLiteral("Printer default"), QStringLiteral("Fast"), QStringLiteral("Windows")}, ModeItems);
    auto* right = new QVBoxLayout();
    PutDateTime = Check(page, "PutDateTime", "Print date and time");
    PutPageNumber = Check(page, "PutPageNumber", "Print page numbers");
    right->addWidget(PutDateTime);
    right->addWidget(PutPageNumber);
    right->addStretch(1);
    auto* boxes = new QHBoxLayout();
    boxes->addWidget(grpFont);
    boxes->addWidget(grpPreview);
    boxes->addWidget(grpMode);
    boxes->addLayout(right);
    grid->addLayout(boxes, row, 0, 1, 4);

    // Uses activated, so that FormShow can fill and preselect the box without switching the
    // dataset.
    connect(cmbDataset, &QComboBox::activated, this, [this] { Guarded([this] { cmbDatasetChange(); }); });
    // Connected after the box is filled, because the first addItem already changes the current
    // index and the handler needs txtPageLength, which does not exist at that point.
    connect(cmbPageSize, &QComboBox::currentIndexChanged, this, [this] { cmbPageSizeChange(); });
}

void TColumnEditor::BuildColumns(QWidget* page)
{
    auto* layout = new QHBoxLayout(page);
    layout->setContentsMargins(4, 4, 4, 4);
    Columns = Named(new QGroupBox(QStringLiteral(" Columns "), page), "Columns");
    auto* list = new QVBoxLayout(Columns);
    ColumnList = Named(new QListWidget(Columns), "ColumnList");
    list->addWidget(ColumnList, 1);
    BtnAddColumn = Button(Columns, "BtnAddColumn", "&Add");
    BtnDelColumn = Button(Columns, "BtnDelColumn", "&Del");
    BtnEditColumn = Button(Columns, "BtnEditColumn", "&Edit");
    BtnUpColumn = Button(Columns, "BtnUpColumn", "&Up");
    BtnDownColumn = Button(Columns, "BtnDownColumn", "&Dn");
    BtnAddAllColumns = Button(Columns, "BtnAddAllColumns", "A&ll");
    list->addLayout(
        ButtonRows({BtnAddColumn, BtnDelColumn, BtnEditColumn, BtnUpColumn, BtnDownColumn, BtnAddAllColumns}));
    layout->addWidget(Columns, 1);

    SelectedColumn = Named(new QGroupBox(QStringLiteral(" Selected column "), page), "SelectedColumn");
    auto* grid = new QGridLayout(SelectedColumn);
    TitleColumn = Edit(SelectedColumn, "TitleColumn");
    FieldNameColumn = Named(new QComboBox(SelectedColumn), "FieldNameColumn");
    // Lets the user type a field name the dataset does not list, and creates the line edit that
    // ConnectFieldBox connects to.
    FieldNameColumn->setEditable(true);
    // Keeps typed names out of the drop-down list, which holds the dataset's fields.
    FieldNameColumn->setInsertPolicy(QComboBox::NoInsert);
    NumberFormatColumn = Edit(SelectedColumn, "NumberFormatColumn");
    Width = Edit(SelectedColumn, "Width");
    SumColumn = Check(SelectedColumn, "SumColumn", "This column must be sumed");
    ShowOnGrid = Check(SelectedColumn, "ShowOnGrid", "Show this column in the grid preview");
    Align = RadioGroup(SelectedColumn, "Align", " Alignment ",
        {QStringLiteral("Left"), QStringLiteral("Center"), QStringLiteral("Right")}, AlignItems);
    BOkColumn = Button(SelectedColumn, "BOkColumn", "&Ok");
    BCancelColumn = Button(SelectedColumn, "BCancelColumn", "&Cancel");
    grid->addWidget(Label(SelectedColumn, "Title:"), 0, 0);
    grid->addWidget(TitleColumn, 0, 1, 1, 2);
    grid->addWidget(Label(SelectedColumn, "Field:"), 1, 0);
    grid->addWidget(FieldNameColumn, 1, 1, 1, 2);
    grid->addWidget(Label(SelectedColumn, "Format:"), 2, 0);
    grid->addWidget(NumberFormatColumn, 2, 1);
    grid->addWidget(Label(SelectedColumn, "Width:"), 3, 0);
    grid->addWidget(Width, 3, 1);
    grid->addWidget(Align, 2, 2, 3, 1);
    grid->addWidget(SumColumn, 5, 0, 1, 3);
    grid->addWidget(ShowOnGrid, 6, 0, 1, 3);
    grid->addWidget(BOkColumn, 7, 1);
    grid->addWidget(BCancelColumn, 7, 2);
    layout->addWidget(SelectedColumn, 1);
    // The fields start locked and show the selected column; EnterMode unlocks them for adding or
    // editing.
    SelectedColumn->setEnabled(false);
    BOkColumn->setEnabled(false);
    BCancelColumn->setEnabled(false);

    connect(ColumnList, &QListWidget::itemClicked, this, [this] { ColumnListClick(); });
    // Covers moves by keyboard and by code as well as clicks. While a record is being edited the
    // refresh is skipped, since it would overwrite what the user has typed.
    connect(ColumnList, &QListWidget::currentRowChanged, this, [this] {
        if (FEditMode == 0)
            UpdateSelectedColumn();
    });
    connect(ColumnList, &QListWidget::itemDoubleClicked, this, [this] { ColumnListDblClick(); });
    connect(BtnAddColumn, &QPushButton::clicked, this, [this] { BtnAddColumnClick(); });
    connect(BtnDelColumn, &QPushButton::clicked, this, [this] { BtnDelColumnClick(); });
    connect(BtnEditColumn, &QPushButton::clicked, this, [this] { BtnEditColumnClick(); });
    connect(BtnUpColumn, &QPushButton::clicked, this, [this] { BtnUpColumnClick(); });
    connect(BtnDownColumn, &QPushButton::clicked, this, [this] { BtnDownColumnClick(); });
    // Guarded because it reads the dataset's fields.
    connect(BtnAddAllColumns, &QPushButton::clicked, this, [this] { Guarded([this] { BtnAddAllColumnsClick(); }); });
    ConnectFieldBox(FieldNameColumn, FColumnFieldSeen, &TColumnEditor::FieldNameColumnChange);
    connect(BOkColumn, &QPushButton::clicked, this, [this] { BOkColumnClick(); });
    connect(BCancelColumn, &QPushButton::clicked, this, [this] { BCancelColumnClick(); });
}

void TColumnEditor::BuildGroups(QWidget* page)
{
    auto* layout = new QHBoxLayout(page);
    layout->setContentsMargins(4, 4, 4, 4);
    Groups = Named(new QGroupBox(QStringLiteral(" Groups "), page), "Groups");
    auto* list = new QVBoxLayout(Groups);
    GroupList = Named(new QListWidget(Groups), "GroupList");
    list->addWidget(GroupList, 1);
    BtnAddGroup = Button(Groups, "BtnAddGroup", "&Add");
    BtnDelGroup = Button(Groups, "BtnDelGroup", "&Del");
    BtnEditGroup = Button(Groups, "BtnEditGroup", "&Edit");
    BtnUpGroup = Button(Groups, "BtnUpGroup", "&Up");
    BtnDownGroup = Button(Groups, "BtnDownGroup", "&Dn");
    list->addLayout(ButtonRows({BtnAddGroup, BtnDelGroup, BtnEditGroup, BtnUpGroup, BtnDownGroup}));
    layout->addWidget(Groups, 1);

    SelectedGroup = Named(new QGroupBox(QStringLiteral(" Selected group "), page), "SelectedGroup");
    auto* grid = new QGridLayout(SelectedGroup);
    NameGroup = Edit(SelectedGroup, "NameGroup");
    TitleGroup = Edit(SelectedGroup, "TitleGroup");
    FieldNameGroup = Named(new QComboBox(SelectedGroup), "FieldNameGroup");
    FieldNameGroup->setEditable(true);
    FieldNameGroup->setInsertPolicy(QComboBox::NoInsert);
    NumberFormatGroup = Edit(SelectedGroup, "NumberFormatGroup");
    cmbColor = Named(new QComboBox(SelectedGroup), "cmbColor");
    for (const std::string& name : EditorColorNames())
        cmbColor->addItem(Q(name));
    // The first addItem selected clBlack; this returns the box to no choice until a group is
    // shown.
    cmbColor->setCurrentIndex(-1);
    pnlColor = Named(new QFrame(SelectedGroup), "pnlColor");
    pnlColor->setFrameShape(QFrame::Panel);
    pnlColor->setMinimumSize(24, 16);
    // Makes the frame paint its palette's Window colour, which is what ShowColor changes.
    pnlColor->setAutoFillBackground(true);
    SumGroup = Check(SelectedGroup, "SumGroup", "This group must be sumed");
    JumpPage = Check(SelectedGroup, "JumpPage", "Jump to a new page when a new group starts");
    BOkGroup = Button(SelectedGroup, "BOkGroup", "&Ok");
    BCancelGroup = Button(SelectedGroup, "BCancelGroup", "&Cancel");
    grid->addWidget(Label(SelectedGroup, "Name:"), 0, 0);
    grid->addWidget(NameGroup, 0, 1, 1, 2);
    grid->addWidget(Label(SelectedGroup, "Title:"), 1, 0);
    grid->addWidget(TitleGroup, 1, 1, 1, 2);
    grid->addWidget(Label(SelectedGroup, "Field:"), 2, 0);
    grid->addWidget(FieldNameGroup, 2, 1, 1, 2);
    grid->addWidget(Label(SelectedGroup, "Format:"), 3, 0);
    grid->addWidget(NumberFormatGroup, 3, 1, 1, 2);
    grid->addWidget(Label(SelectedGroup, "Color:"), 4, 0);
    grid->addWidget(cmbColor, 4, 1);
    grid->addWidget(pnlColor, 4, 2);
    grid->addWidget(SumGroup, 5, 0, 1, 3);
    grid->addWidget(JumpPage, 6, 0, 1, 3);
    grid->addWidget(BOkGroup, 7, 1);
    grid->addWidget(BCancelGroup, 7, 2);
    layout->addWidget(SelectedGroup, 1);
    SelectedGroup->setEnabled(false);
    BOkGroup->setEnabled(false);
    BCancelGroup->setEnabled(false);

    connect(GroupList, &QListWidget::itemClicked, this, [this] { GroupListClick(); });
    connect(GroupList, &QListWidget::currentRowChanged, this, [this] {
        if (FEditMode == 0)
            UpdateSelectedGroup();
    });
    connect(GroupList, &QListWidget::itemDoubleClicked, this, [this] { BtnEditGroupClick(); });
    connect(BtnAddGroup, &QPushButton::clicked, this, [this] { BtnAddGroupClick(); });
    connect(BtnDelGroup, &QPushButton::clicked, this, [this] { BtnDelGroupClick(); });
    connect(BtnEditGroup, &QPushButton::clicked, this, [this] { BtnEditGroupClick(); });
    connect(BtnUpGroup, &QPushButton::clicked, this, [this] { BtnUpGroupClick(); });
    connect(BtnDownGroup, &QPushButton::clicked, this, [this] { BtnDownGroupClick(); });
    ConnectFieldBox(FieldNameGroup, FGroupFieldSeen, &TColumnEditor::FieldNameGroupChange);
    // Fires for the user's choice alone, so code that sets the colour box calls ShowColor itself.
    connect(cmbColor, &QComboBox::activated, this, [this] { cmbColorChange(); });
    connect(BOkGroup, &QPushButton::clicked, this, [this] { BOkGroupClick(); });
    connect(BCancelGroup, &QPushButton::clicked, this, [this] { BCancelGroupClick(); });
}

// Puts the window in browsing mode with empty lists. Edit fills FColumns and FGroups after
// construction, so this must not run again later.
void TColumnEditor::FormCreate()
{
    FEditMode = 0;
    FColumns.clear();
    FGroups.clear();
    FAllowPageChange = true;
}

void TColumnEditor::FillFieldLists()
{
    // Emptied before the dataset is tested, so that without a dataset no field names of an earlier
    // one remain.
    FieldNameColumn->clear();
    FieldNameGroup->clear();
    if (!FDataset)
        return;
    // A closed dataset is opened to read its fields. One that was already open belongs to its user
    // and is not closed by this window.
    FDatasetWasOpen = FDataset->Active();
    if (!FDatasetWasOpen) {
        FDataset->Open();
        // Set after Open has returned: if Open throws, the flag stays false and nothing is closed
        // later on its account.
        FDatasetOpened = true;
    }
    for (const TField* field : FDataset->FieldList()) {
        FieldNameColumn->addItem(Q(field->FieldName()));
        FieldNameGroup->addItem(Q(field->FieldName()));
    }
}

void TColumnEditor::FormShow()
{
    // If the dataset cannot be opened, the user sees the error and the rest of the window is still
    // filled.
    Guarded([this] { FillFieldLists(); });
    ColumnList->clear();
    for (const TQmColumnarReportColumn& column : FColumns)
        ColumnList->addItem(Q(column.Title));
    if (ColumnList->count() > 0)
        ColumnList->setCurrentRow(0);
    // An empty list fires no row change, so this call is what blanks the fields and sets the
    // buttons in that case.
    UpdateSelectedColumn();
    GroupList->clear();
    for (const TQmColumnarReportGroup& group : FGroups)
        GroupList->addItem(Q(group.Name));
    if (GroupList->count() > 0)
        GroupList->setCurrentRow(0);
    UpdateSelectedGroup();
    if (!FReport)
        return;
    const TQmColumnarReport& report = *FReport;

    txtName->setText(Q(report.Name()));
    txtTitle->setText(Q(report.Title()));
    txtTitleLine->setText(Decimal(report.TitleLine()));
    txtSubTitle->setText(Q(report.SubTitle()));
    txtSubTitleLine->setText(Decimal(report.SubTitleLine()));
    txtFootPage->setText(Q(report.FootPage()));
    txtFootPageLine->setText(Decimal(report.FootPageLine()));
    txtColumnSeparation->setText(Decimal(report.ColumnSeparation()));
    txtLeftMargin->setText(Decimal(report.LeftMargin()));
    txtPageLength->setText(Decimal(report.PageLength()));

    // The report's own dataset and printer first, then the others of its form, once each.
    cmbDataset->clear();
    cmbPrinter->clear();
    if (report.Dataset()) {
        cmbDataset->addItem(Q(report.Dataset()->Name()));
        cmbDataset->setCurrentIndex(0);
    }
    if (report.Printer()) {
        cmbPrinter->addItem(Q(report.Printer()->Name()));
        cmbPrinter->setCurrentIndex(0);
    }
    for (TComponent* component : OwnerComponents(report)) {
        const QString name = Q(component->Name());
        // The report's own dataset is in the box already, and the name test keeps it from
        // appearing twice.
        if (dynamic_cast<TDataSet*>(component) && cmbDataset->findText(name) < 0)
            cmbDataset->addItem(name);
        else if (dynamic_cast<TQmPrinter*>(component) && cmbPrinter->findText(name) < 0)
            cmbPrinter->addItem(name);
    }
    // Adding the first item to an empty box selects it. Undone here, or Ok would give the report a
    // dataset that nobody chose.
    if (!report.Dataset())
        cmbDataset->setCurrentIndex(-1);
    if (!report.Printer())
        cmbPrinter->setCurrentIndex(-1);

    const TFastFont font = report.DefaultFont();
    FontBold->setChecked(font.Contains(TFontType::Bold));
    FontItalic->setChecked(font.Contains(TFontType::Italic));
    FontUnderline->setChecked(font.Contains(TFontType::Underline));
    // Compress is tested first, so a font with both widths shows as compressed.
    SetItemIndex(FontWidthItems, font.Contains(TFontType::Compress) ? 1 : font.Contains(TFontType::DobleWide) ? 2 : 0);
    const int previews[] = {3, 2, 1, 0};  // pGrid, pYes, pNo, pDefault as the items list them
    // The table is indexed by the report's value and gives the item. A value above pDefault is
    // read as pDefault, which keeps the index inside the table.
    SetItemIndex(PreviewItems, previews[report.Preview() <= pDefault ? report.Preview() : pDefault]);
    const int modes[] = {1, 2, 0};  // rmFast, rmWindows, rmDefault
    SetItemIndex(ModeItems, modes[report.PrintMode() <= rmDefault ? report.PrintMode() : rmDefault]);
    PutDateTime->setChecked(report.PutDateTime());
    PutPageNumber->setChecked(report.PutPageNumbers());
    // A size whose name is not in the box gives index -1 and shows as no choice.
    cmbPageSize->setCurrentIndex(cmbPageSize->findText(Q(PageSizeName(report.PageSize()))));
    // Set directly as well, because the box sends no signal when its index does not change.
    txtPageLength->setEnabled(report.PageSize() == pzContinuous);
}

void TColumnEditor::FormDestroy()
{
    // This runs from the destructor, where an escaping exception would end the program, so an
    // error from Close is dropped.
    try {
        // Closes the dataset if this window opened it and nobody has closed it since.
        if (FDataset && FDatasetOpened && FDataset->Active())
            FDataset->Close();
    } catch (...) {
    }
    FDatasetOpened = false;
    FColumns.clear();
    FGroups.clear();
}

bool TColumnEditor::BtnOkClick()
{
    if (!FReport)
        return true;
    TQmColumnarReport& report = *FReport;
    // The name comes first because it can be refused: if SetName throws, no other setting has been
    // written yet and the user can correct it.
    try {
        report.SetName(S(txtName->text()));
    } catch (const std::exception& e) {
        MessageDlg(e.what(), mtError, {mbOK});
        return false;
    }
    report.SetTitle(S(txtTitle->text()));
    report.SetTitleLine(ByteOf(txtTitleLine));
    report.SetSubTitle(S(txtSubTitle->text()));
    report.SetSubTitleLine(ByteOf(txtSubTitleLine));
    report.SetFootPage(S(txtFootPage->text()));
    report.SetFootPageLine(ByteOf(txtFootPageLine));
    // Built from an empty set, so a style the user unchecked disappears from the report.
    TFastFont font;
    if (FontBold->isChecked())
        font.Include(TFontType::Bold);
    if (FontItalic->isChecked())
        font.Include(TFontType::Italic);
    if (FontUnderline->isChecked())
        font.Include(TFontType::Underline);
    if (FontWidthItems->checkedId() == 1)
        font.Include(TFontType::Compress);
    else if (FontWidthItems->checkedId() == 2)
        font.Include(TFontType::DobleWide);
    report.SetDefaultFont(font);
    const TQmPreviewType previews[] = {pDefault, pNo, pYes, pGrid};
    // With no item checked the id is -1 and the report keeps its preview setting; the mode below
    // follows the same rule.
    if (const int item = PreviewItems->checkedId(); item >= 0 && item < 4)
        report.SetPreview(previews[item]);
    const TQmPrinterMode modes[] = {rmDefault, rmFast, rmWindows};
    if (const int item = ModeItems->checkedId(); item >= 0 && item < 3)
        report.SetPrintMode(modes[item]);
    report.SetPutDateTime(PutDateTime->isChecked());
    report.SetPutPageNumbers(PutPageNumber->isChecked());
    report.SetColumnSeparation(ByteOf(txtColumnSeparation));
    report.SetLeftMargin(ByteOf(txtLeftMargin));
    report.SetPageLength(ByteOf(txtPageLength));
    report.SetPageSize(PageSizeOfName(S(cmbPageSize->currentText())));
    TComponent* owner = report.Owner();
    // An empty box or an unchanged name leaves the printer alone. Otherwise the name is looked up
    // in the report's owner, and a component that is missing or not a printer sets the printer to
    // null. The dataset below is handled alike.
    if (const std::string name = S(cmbPrinter->currentText());
        !name.empty() && (!report.Printer() || report.Printer()->Name() != name))
        report.SetPrinter(owner ? dynamic_cast<TQmPrinter*>(owner->FindComponent(name)) : nullptr);
    if (const std::string name = S(cmbDataset->currentText());
        !name.empty() && (!report.Dataset() || report.Dataset()->Name() != name))
        report.SetDataset(owner ? dynamic_cast<TDataSet*>(owner->FindComponent(name)) : nullptr);
    return true;
}

void TColumnEditor::reject()
{
    // Escape and the window's close button arrive here too. They are ignored during an edit, so a
    // half-entered record has to be ended with its own Ok or Cancel first.
    if (FEditMode != 0)
        return;
    QDialog::reject();
}

void TColumnEditor::cmbDatasetChange()
{
    if (!FReport || !FReport->Owner())
        return;
    // The cast gives null both for a name not found and for a component of another type, and the
    // current dataset then stays.
    auto* chosen = dynamic_cast<TDataSet*>(FReport->Owner()->FindComponent(S(cmbDataset->currentText())));
    if (!chosen || chosen == FDataset)
        return;
    // The dataset being left is closed if this window opened it; otherwise it stays open.
    if (FDataset && FDatasetOpened && FDataset->Active())
        FDataset->Close();
    // Reset before FillFieldLists, which sets it again if the newly chosen dataset has to be
    // opened.
    FDatasetOpened = false;
    BtnAddAllColumns->setEnabled(true);
    // Changes the window's source of fields; the report itself gets the dataset in BtnOkClick.
    FDataset = chosen;
    FillFieldLists();
}

void TColumnEditor::cmbPageSizeChange()
{
    txtPageLength->setEnabled(cmbPageSize->currentText() == QLatin1String("Continuous"));
}

// Locks everything except the fields of one record. The lists, their buttons, the tabs and the
// window's Ok and Cancel are all disabled, so the selected row cannot change under the edit and
// the BOk handlers can still use it to find the record.
void TColumnEditor::EnterMode(TBox box, int mode)
{
    const bool column = box == TBox::Column;
    (column ? Columns : Groups)->setEnabled(false);
    QGroupBox* selected = column ? SelectedColumn : SelectedGroup;
    selected->setEnabled(true);
    (column ? BOkColumn : BOkGroup)->setEnabled(true);
    (column ? BCancelColumn : BCancelGroup)->setEnabled(true);
    ButtonPanel->setEnabled(false);
    BtnOk->setEnabled(false);
    BtnCancel->setEnabled(false);
    for (QPushButton* button : {BtnAddColumn, BtnDelColumn, BtnEditColumn, BtnUpColumn, BtnDownColumn, BtnAddAllColumns,
             BtnAddGroup, BtnDelGroup, BtnEditGroup, BtnUpGroup, BtnDownGroup})
        button->setEnabled(false);
    FAllowPageChange = false;
    Pages->tabBar()->setEnabled(false);
    Pages->tabBar()->setFocusPolicy(Qt::NoFocus);
    // From here on a row change no longer refreshes the fields, until LeaveMode sets the mode back
    // to 0.
    FEditMode = mode;
    (column ? TitleColumn : NameGroup)->setFocus();
}

// Undoes EnterMode and ends with both refreshes, which reload the fields from the records. That
// reload is how Cancel discards what was typed, and it also sets the list buttons to suit the
// selected row.
void TColumnEditor::LeaveMode(TBox box)
{
    const bool column = box == TBox::Column;
    (column ? SelectedColumn : SelectedGroup)->setEnabled(false);
    (column ? BOkColumn : BOkGroup)->setEnabled(false);
    (column ? BCancelColumn : BCancelGroup)->setEnabled(false);
    ButtonPanel->setEnabled(true);
    (column ? Columns : Groups)->setEnabled(true);
    BtnOk->setEnabled(true);
    BtnCancel->setEnabled(true);
    FAllowPageChange = true;
    Pages->tabBar()->setEnabled(true);
    Pages->tabBar()->setFocusPolicy(Qt::TabFocus);
    FEditMode = 0;
    // The other list's buttons come back as its selection allows.
    UpdateSelectedColumn();
    UpdateSelectedGroup();
}

void TColumnEditor::BtnAddColumnClick()
{
    // The fields still hold the selected column at this point, so they are cleared after the mode
    // is set, when row changes can no longer refill them.
    EnterMode(TBox::Column, 1);
    TitleColumn->clear();
    FieldNameColumn->setCurrentIndex(-1);
    // Clears typed text as well: if the index is already -1, setting it again changes nothing.
    FieldNameColumn->setEditText(QString());
    NumberFormatColumn->clear();
    Width->clear();
    SumColumn->setChecked(false);
    ShowOnGrid->setChecked(true);
    SetItemIndex(AlignItems, 0);
    // An empty name counts as seen, so leaving the field box empty does not look up a field.
    FColumnFieldSeen.clear();
}

void TColumnEditor::BtnEditColumnClick()
{
    if (ColumnList->currentRow() < 0) {
        MessageDlg("You must select the column before selecting Edit.", mtInformation, {mbOK});
        return;
    }
    EnterMode(TBox::Column, 2);
    // The present name counts as seen, so passing through the box without a change leaves the
    // title, format and width as they are.
    FColumnFieldSeen = S(FieldNameColumn->currentText());
}

void TColumnEditor::BOkColumnClick()
{
    TQmColumnarReportColumn column;
    column.Title = S(TitleColumn->text());
    column.FieldName = S(FieldNameColumn->currentText());
    column.NumberFormat = S(NumberFormatColumn->text());
    column.Width = ByteOf(Width);
    column.Sum = SumColumn->isChecked();
    column.ShowOnGrid = ShowOnGrid->isChecked();
    column.Align = AlignOfIndex(AlignItems->checkedId());
    const int row = ColumnList->currentRow();
    if (FEditMode == 1) {
        // The record and its row are both appended at the end, which keeps their indexes equal.
        FColumns.push_back(std::move(column));
        ColumnList->addItem(Q(FColumns.back().Title));
        // FEditMode is still 1 here, so the row change does not refresh; LeaveMode does it once at
        // the end.
        ColumnList->setCurrentRow(ColumnList->count() - 1);
    } else if (row >= 0 && static_cast<std::size_t>(row) < FColumns.size()) {
        // The record is replaced whole, so values that the form does not show, such as Total and
        // Position, are not carried over.
        FColumns[static_cast<std::size_t>(row)] = std::move(column);
        ColumnList->item(row)->setText(Q(FColumns[static_cast<std::size_t>(row)].Title));
    }
    LeaveMode(TBox::Column);
}

void TColumnEditor::BCancelColumnClick()
{
    // Nothing has been stored during the edit, so leaving the mode is enough.
    LeaveMode(TBox::Column);
}

void TColumnEditor::UpdateSelectedColumn()
{
    const int row = ColumnList->currentRow();
    const int count = ColumnList->count();
    // Keeps the box from sending signals of its own while code sets its index and text.
    const QSignalBlocker blocker(FieldNameColumn);
    // The last test covers a row that has no record, so that FColumns is not read beyond its end.
    if (count == 0 || row < 0 || static_cast<std::size_t>(row) >= FColumns.size()) {
        TitleColumn->clear();
        FieldNameColumn->setCurrentIndex(-1);
        FieldNameColumn->setEditText(QString());
        NumberFormatColumn->clear();
        Width->clear();
        SumColumn->setChecked(false);
        ShowOnGrid->setChecked(false);
        // An index outside the items leaves all three alignments unchecked.
        SetItemIndex(AlignItems, -1);
        BtnAddColumn->setEnabled(true);
        for (QPushButton* button : {BtnDelColumn, BtnEditColumn, BtnUpColumn, BtnDownColumn})
            button->setEnabled(false);
    } else {
        const TQmColumnarReportColumn& column = FColumns[static_cast<std::size_t>(row)];
        TitleColumn->setText(Q(column.Title));
        // Sets the text instead of picking an item, so a field name that the dataset lacks is
        // still shown and kept.
        FieldNameColumn->setEditText(Q(column.FieldName));
        NumberFormatColumn->setText(Q(column.NumberFormat));
        Width->setText(Decimal(column.Width));
        SumColumn->setChecked(column.Sum);
        ShowOnGrid->setChecked(column.ShowOnGrid);
        SetItemIndex(AlignItems, AlignIndexOf(column.Align));
        // Remembers the title as loaded. FieldNameColumnChange compares with it to tell whether
        // the user has typed a title of their own.
        FColumnTitleKey = UpperCase(column.Title);
        BtnAddColumn->setEnabled(true);
        BtnDelColumn->setEnabled(true);
        BtnEditColumn->setEnabled(true);
        // Of three columns, the first can move down only, the last up only and the middle one both
        // ways; a single column cannot move.
        BtnUpColumn->setEnabled(count > 1 && row > 0);
        BtnDownColumn->setEnabled(count > 1 && row < count - 1);
    }
    // Adding all fields needs a dataset but no selected row, so it is decided outside both
    // branches.
    BtnAddAllColumns->setEnabled(FDataset != nullptr);
}

namespace {

// The editing lists' up, down and delete buttons, one rule for columns and groups: the
// record moves or goes with its row, and `noun` names it in the operator's messages.
template <class TRecords>
bool MoveRow(QListWidget* list, TRecords& records, int step, const std::string& noun)
{
    const int row = list->currentRow();
    if (row < 0) {
        MessageDlg("You must select the " + noun + " first to move it.", mtInformation, {mbOK});
        return false;
    }
    // In a list of three, row 2 with step +1 gives 3, which is not below the count, so the user is
    // told it is the last one.
    if (row + step < 0 || row + step >= list->count()) {
        MessageDlg(
            "The selected " + noun + (step < 0 ? " is the first one." : " is the last one."), mtInformation, {mbOK});
        return false;
    }
    // Records are swapped before the rows, because the row signals of the next two calls may
    // refresh the fields from the records by index.
    std::swap(records[static_cast<std::size_t>(row)], records[static_cast<std::size_t>(row + step)]);
    // takeItem runs first and shortens the list, and the target index suits the shortened list:
    // taking A from A, B, C and inserting it at 1 gives B, A, C.
    list->insertItem(row + step, list->takeItem(row));
    list->setCurrentRow(row + step);
    return true;
}

template <class TRecords>
bool DeleteRow(QListWidget* list, TRecords& records, const std::string& noun)
{
    const int row = list->currentRow();
    if (row < 0) {
        MessageDlg("You must select the " + noun + " before selecting Del.", mtInformation, {mbOK});
        return false;
    }
    // Copied now for the question; the item itself is deleted further down.
    const std::string text = S(list->item(row)->text());
    if (MessageDlg("Are you sure you want to delete the " + noun + " " + text + "?", mtConfirmation, {mbYes, mbNo})
        != mrYes)
        return false;
    records.erase(records.begin() + row);
    // Holds back the row signals while the rows change, so the callers refresh the fields
    // themselves after a true result.
    const QSignalBlocker blocker(list);
    // takeItem hands the item over to the caller, so it has to be deleted here.
    delete list->takeItem(row);
    // The row that moves up takes the selection. After deleting the last of three rows, 2 is not
    // below the new count 2, so row 1 is selected; an emptied list gets -1.
    list->setCurrentRow(row < list->count() ? row : list->count() - 1);
    return true;
}

}  // namespace

void TColumnEditor::BtnUpColumnClick()
{
    if (MoveRow(ColumnList, FColumns, -1, "column"))
        UpdateSelectedColumn();
}

void TColumnEditor::BtnDownColumnClick()
{
    if (MoveRow(ColumnList, FColumns, +1, "column"))
        UpdateSelectedColumn();
}

void TColumnEditor::BtnDelColumnClick()
{
    if (DeleteRow(ColumnList, FColumns, "column"))
        UpdateSelectedColumn();
}

void TColumnEditor::FieldNameColumnChange()
{
    if (!FDataset)
        return;
    // Stops when the user has typed another title. With "Amount" loaded the key is "AMOUNT":
    // "amount" still counts as untouched, while "Paid" keeps the title and every other setting.
    if (!TitleColumn->text().isEmpty() && UpperCase(S(TitleColumn->text())) != FColumnTitleKey)
        return;
    const TField& field = *FDataset->FieldByName(S(FieldNameColumn->currentText()));
    TitleColumn->setText(Q(field.DisplayLabel()));
    // The key follows the new title, so choosing yet another field replaces it again.
    FColumnTitleKey = UpperCase(field.DisplayLabel());
    NumberFormatColumn->setText(IsFloatField(field) ? Q(field.DisplayFormat()) : QString());
    Width->setText(Decimal(field.DisplayWidth()));
    // Money fields start out summed; other numbers are left for the user to mark.
    SumColumn->setChecked(IsMoneyField(field));
    SetItemIndex(AlignItems, AlignIndexOf(static_cast<std::uint8_t>(field.Alignment())));
}

void TColumnEditor::BtnAddAllColumnsClick()
{
    if (!FDataset)
        return;
    for (const TField* field : FDataset->FieldList()) {
        const QString label = Q(field->DisplayLabel());
        // Fields are recognised by their label, not by their field name, so a second press adds
        // nothing for labels already in the list, and two fields sharing a label give one column.
        if (ColumnList->findItems(label, Qt::MatchExactly).isEmpty()) {
            TQmColumnarReportColumn column;
            column.Title = field->DisplayLabel();
            column.FieldName = field->FieldName();
            column.NumberFormat = IsFloatField(*field) ? field->DisplayFormat() : std::string();
            column.Width = static_cast<std::uint8_t>(field->DisplayWidth());
            column.Sum = IsMoneyField(*field);
            column.ShowOnGrid = true;
            column.Align = static_cast<std::uint8_t>(field->Alignment());
            // The record is stored before its row is added, so the new row has its record as soon
            // as it is selected.
            FColumns.push_back(std::move(column));
            ColumnList->addItem(label);
        }
        ColumnList->setCurrentRow(ColumnList->count() - 1);
        UpdateSelectedColumn();
    }
}

void TColumnEditor::ShowColor(int index)
{
    QPalette palette = pnlColor->palette();
    if (index >= 0 && index < static_cast<int>(EditorColorNames().size())) {
        const TColor color = EditorColors[index];
        // The colour keeps red in its lowest byte, then green, then blue: 0x0000FF gives
        // QColor(255, 0, 0).
        palette.setColor(QPalette::Window, QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF));
    } else {
        // Without a listed colour the panel takes the dialog's own background. The `this->` is
        // needed because the local variable hides palette().
        palette.setColor(QPalette::Window, this->palette().color(QPalette::Window));
    }
    pnlColor->setPalette(palette);
}

void TColumnEditor::cmbColorChange()
{
    ShowColor(cmbColor->currentIndex());
}

void TColumnEditor::BtnAddGroupClick()
{
    EnterMode(TBox::Group, 1);
    NameGroup->clear();
    TitleGroup->clear();
    FieldNameGroup->setCurrentIndex(-1);
    FieldNameGroup->setEditText(QString());
    NumberFormatGroup->clear();
    // Chosen by the number of existing groups: with two groups in the list the index is 12,
    // clBlue.
    cmbColor->setCurrentIndex(DefaultColorIndex(FGroups.size()));
    // Setting the index from code does not send activated, so the sample is painted here.
    ShowColor(cmbColor->currentIndex());
    SumGroup->setChecked(true);
    JumpPage->setChecked(false);
    FGroupFieldSeen.clear();
}

void TColumnEditor::BtnEditGroupClick()
{
    if (GroupList->currentRow() < 0) {
        MessageDlg("You must select the group before selecting Edit.", mtInformation, {mbOK});
        return;
    }
    EnterMode(TBox::Group, 2);
    // As for columns: the name already there must not count as a new choice when the box loses
    // focus.
    FGroupFieldSeen = S(FieldNameGroup->currentText());
}

void TColumnEditor::BOkGroupClick()
{
    TQmColumnarReportGroup group;
    group.Name = S(NameGroup->text());
    group.Title = S(TitleGroup->text());
    group.FieldName = S(FieldNameGroup->currentText());
    group.NumberFormat = S(NumberFormatGroup->text());
    group.Sum = SumGroup->isChecked();
    group.JumpPage = JumpPage->isChecked();
    group.Color = EditorNameToColor(S(cmbColor->currentText()));
    const int row = GroupList->currentRow();
    if (FEditMode == 1) {
        // Appended to the records and to the list alike, so the new group has the same index in
        // both.
        FGroups.push_back(std::move(group));
        GroupList->addItem(Q(FGroups.back().Name));
        GroupList->setCurrentRow(GroupList->count() - 1);
    } else if (row >= 0 && static_cast<std::size_t>(row) < FGroups.size()) {
        // The colour of a group whose colour has no name in the list stays as it was.
        if (cmbColor->currentIndex() < 0)
            group.Color = FGroups[static_cast<std::size_t>(row)].Color;
        FGroups[static_cast<std::size_t>(row)] = std::move(group);
        GroupList->item(row)->setText(Q(FGroups[static_cast<std::size_t>(row)].Name));
    }
    // Runs after the record is stored, so the refresh at its end shows the new values.
    LeaveMode(TBox::Group);
}

void TColumnEditor::BCancelGroupClick()
{
    LeaveMode(TBox::Group);
}

void TColumnEditor::UpdateSelectedGroup()
{
    const int row = GroupList->currentRow();
    const int count = GroupList->count();
    const QSignalBlocker blocker(FieldNameGroup);
    // The same guard as for columns: without a record for the row, the fields are blanked and only
    // Add stays enabled.
    if (count == 0 || row < 0 || static_cast<std::size_t>(row) >= FGroups.size()) {
        NameGroup->clear();
        TitleGroup->clear();
        FieldNameGroup->setCurrentIndex(-1);
        FieldNameGroup->setEditText(QString());
        NumberFormatGroup->clear();
        SumGroup->setChecked(false);
        JumpPage->setChecked(false);
        BtnAddGroup->setEnabled(true);
        for (QPushButton* button : {BtnDelGroup, BtnEditGroup, BtnUpGroup, BtnDownGroup})
            button->setEnabled(false);
        return;
    }
    const TQmColumnarReportGroup& group = FGroups[static_cast<std::size_t>(row)];
    NameGroup->setText(Q(group.Name));
    TitleGroup->setText(Q(group.Title));
    FieldNameGroup->setEditText(Q(group.FieldName));
    NumberFormatGroup->setText(Q(group.NumberFormat));
    SumGroup->setChecked(group.Sum);
    JumpPage->setChecked(group.JumpPage);
    // A colour outside the list becomes a "$" name that findText does not find, so the box shows
    // no choice. BOkGroupClick takes that as the sign to keep the record's colour.
    cmbColor->setCurrentIndex(cmbColor->findText(Q(ColorToEditorName(group.Color))));
    ShowColor(cmbColor->currentIndex());
    // The group's name, not its title, is what FieldNameGroupChange compares and replaces.
    FGroupNameKey = UpperCase(group.Name);
    BtnAddGroup->setEnabled(true);
    BtnDelGroup->setEnabled(true);
    BtnEditGroup->setEnabled(true);
    BtnUpGroup->setEnabled(count > 1 && row > 0);
    BtnDownGroup->setEnabled(count > 1 && row < count - 1);
}

void TColumnEditor::BtnUpGroupClick()
{
    if (MoveRow(GroupList, FGroups, -1, "group"))
        UpdateSelectedGroup();
}

void TColumnEditor::BtnDownGroupClick()
{
    if (MoveRow(GroupList, FGroups, +1, "group"))
        UpdateSelectedGroup();
}

void TColumnEditor::BtnDelGroupClick()
{
    if (DeleteRow(GroupList, FGroups, "group"))
        UpdateSelectedGroup();
}

void TColumnEditor::FieldNameGroupChange()
{
    if (!FDataset)
        return;
    // A name the user typed stops the whole change, so the number format is kept too.
    if (!NameGroup->text().isEmpty() && UpperCase(S(NameGroup->text())) != FGroupNameKey)
        return;
    const TField& field = *FDataset->FieldByName(S(FieldNameGroup->currentText()));
    // Fills the name and leaves Title alone, which the user enters separately.
    NameGroup->setText(Q(field.DisplayLabel()));
    FGroupNameKey = UpperCase(field.DisplayLabel());
    NumberFormatGroup->setText(IsFloatField(field) ? Q(field.DisplayFormat()) : QString());
}

void TQmColumnarReportComponentEditor::Edit()
{
    TColumnEditor window;
    window.FDataset = FComponent.Dataset();
    window.FReport = &FComponent;
    // Copies, so that a cancelled dialog leaves the report's columns and groups as they were.
    window.FColumns = FComponent.Columns();
    window.FGroups = FComponent.Groups();
    // Must come after the four assignments above, since it reads them, and before exec, so that
    // the window opens filled.
    window.FormShow();
    if (window.exec() != QDialog::Accepted)
        return;
    // Called before the lists go back, although BtnOkClick has already written the General page by
    // now.
    if (FModified)
        FModified();
    FComponent.SetColumns(std::move(window.FColumns));
    FComponent.SetGroups(std::move(window.FGroups));
    // A vector that was moved from has unspecified contents; clearing leaves the window with known
    // empty lists.
    window.FColumns.clear();
    window.FGroups.clear();
}
