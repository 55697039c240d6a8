// The columnar report editor driven as a developer would: real widgets on the offscreen
// platform, found by object name, clicked and typed at through the window system, with the
// messages answered by a script.
#include "columnar/ColumnarFixture.h"
#include "columnar/QmPrintColumnarReportComponentEditor.h"

#include "platform/data/TField.h"
#include "platform/ui/TScriptedAnswerer.h"
#include "support/ModalScript.h"

#include <gmock/gmock.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <functional>
#include <string>
#include <vector>

using testing::ElementsAre;

namespace {

const QString EditorWindow = QStringLiteral("ColumnEditor");

// ASSERT macros need a void function, so a missing widget is only recorded as a failure and null
// still comes back; Click, Enabled and IsChecked test for that.
template <class T>
T* Find(QWidget* window, const char* name)
{
    T* widget = window->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

// A click in the middle of the control, handed to its window as the platform would.
void Click(QWidget* window, const char* name)
{
    QWidget* widget = Find<QWidget>(window, name);
    if (!widget)
        return;
    // The event goes to the top-level QWindow, so the point must be in that window's coordinates.
    // Qt then picks the widget under it, which means the control has to be on the tab page being
    // shown.
    QTest::mouseClick(widget->window()->windowHandle(), Qt::LeftButton, Qt::NoModifier,
        widget->mapTo(widget->window(), widget->rect().center()));
}

void DoubleClickRow(QWidget* window, const char* list, int row)
{
    auto* widget = Find<QListWidget>(window, list);
    // visualItemRect is relative to the viewport, not to the list with its frame, so the mapping
    // starts at the viewport. Nothing scrolls here: the row must already be in view.
    const QPoint at = widget->viewport()->mapTo(widget->window(), widget->visualItemRect(widget->item(row)).center());
    QTest::mouseDClick(widget->window()->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
}

void ClickRow(QWidget* window, const char* list, int row)
{
    auto* widget = Find<QListWidget>(window, list);
    const QPoint at = widget->viewport()->mapTo(widget->window(), widget->visualItemRect(widget->item(row)).center());
    QTest::mouseClick(widget->window()->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
}

// Replaces the text of an edit box by typing: a click to focus it, select all, the keys.
void Type(QWidget* window, const char* name, const std::string& text)
{
    QWidget* widget = Find<QWidget>(window, name);
    // The keys have to reach the inner edit box of a drop-down, and lineEdit() is null unless the
    // combo is editable, so only editable ones can be typed into.
    if (auto* combo = qobject_cast<QComboBox*>(widget))
        widget = combo->lineEdit();
    QWindow* handle = widget->window()->windowHandle();
    QTest::mouseClick(handle, Qt::LeftButton, Qt::NoModifier, widget->mapTo(widget->window(), QPoint(4, 4)));
    QTest::keyClick(handle, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(handle, Qt::Key_Delete);
    // Each char is sent as a key of its own, so the text must be plain ASCII; a multi-byte UTF-8
    // character would arrive as separate wrong keys.
    for (char c : text)
        QTest::keyClick(handle, c);
    // Tab takes the focus out of the box, so whatever the editor does when an entry is finished
    // has run before the next step of the test.
    QTest::keyClick(handle, Qt::Key_Tab);
}

// Picks the entry `text` of a drop-down with the arrow keys, as the keyboard does.
void Choose(QWidget* window, const char* name, const std::string& text)
{
    auto* combo = Find<QComboBox>(window, name);
    const int target = combo->findText(QString::fromStdString(text));
    // A failed ASSERT leaves only this helper; the calling test goes on with the old choice.
    // Without the check a target of -1 would send the second loop towards an index the Up key
    // cannot reach.
    ASSERT_GE(target, 0) << name << ": " << text;
    combo->setFocus();
    QWindow* handle = combo->window()->windowHandle();
    // The index moves one entry per key, so the entries in between are selected too: going from
    // Code to Amount in the sales fields passes Name, and the combo signals that change as well.
    while (combo->currentIndex() < target)
        QTest::keyClick(handle, Qt::Key_Down);
    while (combo->currentIndex() > target)
        QTest::keyClick(handle, Qt::Key_Up);
}

void ChooseItem(QWidget* window, const char* group, const char* item)
{
    auto* box = Find<QGroupBox>(window, group);
    for (QRadioButton* radio : box->findChildren<QRadioButton*>())
        if (radio->text() == QString::fromLatin1(item)) {
            // The point is near the left end, where the indicator is, so the click hits it however
            // wide the radio button is laid out.
            QTest::mouseClick(radio->window()->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                radio->mapTo(radio->window(), QPoint(6, radio->height() / 2)));
            return;
        }
    ADD_FAILURE() << group << " has no " << item;
}

// Returns an empty string when no button of the group is checked, which the delete test uses to
// see that Align was cleared.
std::string Checked(QWidget* window, const char* group)
{
    for (QRadioButton* radio : Find<QGroupBox>(window, group)->findChildren<QRadioButton*>())
        if (radio->isChecked())
            return radio->text().toStdString();
    return "";
}

std::vector<std::string> ListItems(QWidget* window, const char* name)
{
    // Both types are tried with findChild because Find would record a failure for the type that
    // does not match. A name that is neither a list nor a combo gives an empty vector and no
    // failure.
    std::vector<std::string> out;
    if (auto* list = window->findChild<QListWidget*>(QString::fromLatin1(name)))
        for (int i = 0; i < list->count(); ++i)
            out.push_back(list->item(i)->text().toStdString());
    else if (auto* combo = window->findChild<QComboBox*>(QString::fromLatin1(name)))
        for (int i = 0; i < combo->count(); ++i)
            out.push_back(combo->itemText(i).toStdString());
    return out;
}

// For a drop-down this is the text now shown, typed or chosen; a widget that is neither an edit
// box nor a drop-down gives an empty string.
std::string Text(QWidget* window, const char* name)
{
    QWidget* widget = Find<QWidget>(window, name);
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        return edit->text().toStdString();
    if (auto* combo = qobject_cast<QComboBox*>(widget))
        return combo->currentText().toStdString();
    return "";
}

// Qt also reports a widget as disabled while one of its parents is, so false can come from the
// enclosing box and not from the control itself.
bool Enabled(QWidget* window, const char* name)
{
    QWidget* widget = Find<QWidget>(window, name);
    return widget && widget->isEnabled();
}

bool IsChecked(QWidget* window, const char* name)
{
    auto* box = Find<QCheckBox>(window, name);
    return box && box->isChecked();
}

// Adds two closed queries, a second printer and scripted message answers to the base form. A test
// sets up report_, pushes the answers in the order the questions will come, calls Run, and then
// checks what reached the report.
class ColumnEditor : public ColumnarFixture {
protected:
    void SetUp() override
    {
        // Must come first: it creates db_, which MakeQuery writes to, and the form's first
        // printer.
        ColumnarFixture::SetUp();
        // The field types matter to the defaults tested below: Amount is the money field that gets
        // a sum, Share a number that does not, and Code's length of 6 becomes its column width.
        sales_ = MakeQuery(
            "Sales", "Code VARCHAR(6), Name VARCHAR(20), Amount CURRENCY, Share FLOAT", {"'A1', 'Ann', 10.5, 0.25"});
        other_ = MakeQuery("Other", "Country VARCHAR(30), Qty INTEGER", {"'Spain', 3"});
        auto* second = new TQmPrinter(&form_);
        second->SetName("Printer2");
    }
    // The destructor body runs after TearDown and while script_ still exists, so it also counts
    // windows that appeared late in the test.
    ~ColumnEditor() override { EXPECT_EQ(script_.Unexpected(), 0) << "a window no step waited for"; }

    // Opens the editor on the report and runs `steps` in it; `ok` closes it with its OK,
    // otherwise with its Cancel.
    void Run(const std::function<void(QWidget*)>& steps, bool ok = true)
    {
        // The step is registered before Edit is called, because the window opens and closes inside
        // that call and Done() is checked as soon as it returns.
        script_.On(EditorWindow, [steps, ok](QWidget* w) {
            // A failed ASSERT inside steps returns only from steps, so the closing click still
            // follows and the window is not left open.
            steps(w);
            // Both buttons are disabled while a column or group is being edited, so steps must end
            // an edit with its own Ok or Cancel before it returns.
            Click(w, ok ? "BtnOk" : "BtnCancel");
        });
        // The callback counts how often the editor reports a change: the tests expect 1 after OK
        // and 0 after Cancel.
        TQmColumnarReportComponentEditor(*report_, [this] { ++modified_; }).Edit();
        EXPECT_TRUE(script_.Done());
    }

    // Lists the texts of all requests so far, in order, so it can be called inside the steps as
    // well as after Run.
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> out;
        for (const auto& record : answerer_->Requests())
            out.push_back(record.Request.Text);
        return out;
    }

    std::vector<std::string> ColumnTitles() const
    {
        std::vector<std::string> out;
        for (const TQmColumnarReportColumn& column : report_->Columns())
            out.push_back(column.Title);
        return out;
    }

    // Declared before scope_, which is initialised from it; members are built in the order of
    // declaration.
    std::shared_ptr<TScriptedAnswerer> answerer_ = std::make_shared<TScriptedAnswerer>();
    TScopedAnswerer scope_{answerer_};
    TModalScript script_;
    TQuery* sales_ = nullptr;
    TQuery* other_ = nullptr;
    int modified_ = 0;
};

}  // namespace

TEST_F(ColumnEditor, WindowHasItsTabsAndControls)
{
    Run(
        [](QWidget* w) {
            EXPECT_EQ(w->windowTitle(), "QmColumnarReport Editor");
            auto* pages = Find<QTabWidget>(w, "Pages");
            // ASSERT, since the tab texts below make sense only with three pages; the return
            // leaves this lambda, and Run then cancels the window.
            ASSERT_EQ(pages->count(), 3);
            EXPECT_EQ(pages->tabText(0), "General");
            EXPECT_EQ(pages->tabText(1), "Columns");
            EXPECT_EQ(pages->tabText(2), "Groups");
            for (const char* name : {"TabGeneral", "TabColumns", "TabGroups", "txtName", "txtTitle", "txtTitleLine",
                     "txtSubTitle", "txtSubTitleLine", "txtFootPage", "txtFootPageLine", "cmbDataset", "cmbPrinter",
                     "grpFont", "grpFontWidth", "FontBold", "FontItalic", "FontUnderline", "grpPreview", "grpMode",
                     "PutDateTime", "PutPageNumber", "txtColumnSeparation", "txtLeftMargin", "cmbPageSize",
                     "txtPageLength", "Columns", "ColumnList", "SelectedColumn", "TitleColumn", "FieldNameColumn",
                     "NumberFormatColumn", "Width", "SumColumn", "ShowOnGrid", "Align", "Groups", "GroupList",
                     "SelectedGroup", "NameGroup", "TitleGroup", "FieldNameGroup", "NumberFormatGroup", "cmbColor",
                     "pnlColor", "SumGroup", "JumpPage"})
                EXPECT_NE(w->findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
            // Captions such as "&Ok" and "&Add" occur on several buttons, so each is looked up by
            // object name. The ampersand marks the shortcut letter and is part of text().
            const std::pair<const char*, const char*> buttons[] = {{"BtnOk", "&Ok"}, {"BtnCancel", "&Cancel"},
                {"BtnAddColumn", "&Add"}, {"BtnDelColumn", "&Del"}, {"BtnEditColumn", "&Edit"}, {"BtnUpColumn", "&Up"},
                {"BtnDownColumn", "&Dn"}, {"BtnAddAllColumns", "A&ll"}, {"BOkColumn", "&Ok"},
                {"BCancelColumn", "&Cancel"}, {"BtnAddGroup", "&Add"}, {"BtnDelGroup", "&Del"},
                {"BtnEditGroup", "&Edit"}, {"BtnUpGroup", "&Up"}, {"BtnDownGroup", "&Dn"}, {"BOkGroup", "&Ok"},
                {"BCancelGroup", "&Cancel"}};
            for (const auto& [name, caption] : buttons)
                EXPECT_EQ(Find<QPushButton>(w, name)->text(), caption) << name;
            EXPECT_EQ(ListItems(w, "cmbColor").size(), 16u);
            // The size check above only records a failure, so at() is used here: on a shorter list
            // it throws where [] would read past the end.
            EXPECT_EQ(ListItems(w, "cmbColor").at(14), "clAqua");
            EXPECT_EQ(ListItems(w, "cmbPageSize").size(), 40u);
            EXPECT_EQ(ListItems(w, "cmbPageSize").at(3), "Letter");
            EXPECT_FALSE(Enabled(w, "SelectedColumn"));
            EXPECT_FALSE(Enabled(w, "SelectedGroup"));
            // A new report as the General tab shows it.
            EXPECT_EQ(Text(w, "txtName"), "Report");
            EXPECT_EQ(Text(w, "txtTitleLine"), "3");
            EXPECT_EQ(Text(w, "txtFootPageLine"), "2");
            EXPECT_EQ(Checked(w, "grpFontWidth"), "Normal");
            EXPECT_EQ(Checked(w, "grpPreview"), "Printer default");
            EXPECT_EQ(Checked(w, "grpMode"), "Printer default");
            EXPECT_EQ(Text(w, "cmbPageSize"), "Default");
            // The page length can be edited only with the page size Continuous, and a new report
            // starts with Default.
            EXPECT_FALSE(Enabled(w, "txtPageLength"));
            EXPECT_EQ(Text(w, "cmbPrinter"), "Printer");
            EXPECT_THAT(ListItems(w, "cmbPrinter"), ElementsAre("Printer", "Printer2"));
        },
        false);
    // Opening the window and cancelling it must not count as a change to the report.
    EXPECT_EQ(modified_, 0);
}

TEST_F(ColumnEditor, WithoutADatasetChoosingOneOffersItsFieldsButChangesTheReportOnlyOnOk)
{
    Run([this](QWidget* w) {
        EXPECT_TRUE(ListItems(w, "FieldNameColumn").empty());
        EXPECT_FALSE(Enabled(w, "BtnAddAllColumns"));
        EXPECT_EQ(Text(w, "cmbDataset"), "");
        EXPECT_THAT(ListItems(w, "cmbDataset"), ElementsAre("SalesQuery", "OtherQuery"));
        // The choice lives in the window until OK: the query is opened at once so that its fields
        // can be listed, yet report_->Dataset() is still null a few lines down.
        Choose(w, "cmbDataset", "OtherQuery");
        EXPECT_THAT(ListItems(w, "FieldNameColumn"), ElementsAre("Country", "Qty"));
        EXPECT_THAT(ListItems(w, "FieldNameGroup"), ElementsAre("Country", "Qty"));
        EXPECT_TRUE(other_->Active());
        EXPECT_EQ(report_->Dataset(), nullptr);
        Find<QTabWidget>(w, "Pages")->setCurrentIndex(1);
        EXPECT_TRUE(Enabled(w, "BtnAddAllColumns"));
        Choose(w, "cmbDataset", "SalesQuery");
        EXPECT_FALSE(other_->Active()) << "the editor closes what it opened";
        EXPECT_THAT(ListItems(w, "FieldNameColumn"), ElementsAre("Code", "Name", "Amount", "Share"));
    });
    // Only the last choice is written back, and both queries end closed as they began, because the
    // editor had opened them itself.
    EXPECT_EQ(report_->Dataset(), sales_);
    EXPECT_FALSE(sales_->Active()) << "closed again with the window";
    EXPECT_EQ(modified_, 1);
}

TEST_F(ColumnEditor, AllTwiceAddsEachFieldOnce)
{
    report_->SetDataset(sales_);
    // Opened by the test and not by the editor, which therefore has to leave it open; the last
    // check of this test relies on that.
    sales_->Open();
    sales_->FieldByName("Share")->SetDisplayFormat("0.000");
    Run([](QWidget* w) {
        Find<QTabWidget>(w, "Pages")->setCurrentIndex(1);
        Click(w, "BtnAddAllColumns");
        // The second click finds a column for every field and adds nothing, so the list holds four
        // entries and not eight. The selection is on the last one, row 3.
        Click(w, "BtnAddAllColumns");
        EXPECT_THAT(ListItems(w, "ColumnList"), ElementsAre("Code", "Name", "Amount", "Share"));
        EXPECT_EQ(Find<QListWidget>(w, "ColumnList")->currentRow(), 3);
        EXPECT_EQ(Text(w, "TitleColumn"), "Share");
    });
    ASSERT_EQ(report_->Columns().size(), 4u);
    const TQmColumnarReportColumn& amount = report_->Columns()[2];
    EXPECT_EQ(amount.FieldName, "Amount");
    EXPECT_TRUE(amount.Sum) << "a money field";
    // Alignment is stored as a number and shown as a radio button: 0 is Left, 1 is Right and 2 is
    // Center.
    EXPECT_EQ(amount.Align, 1);
    EXPECT_TRUE(amount.ShowOnGrid);
    EXPECT_EQ(amount.Width, sales_->FieldByName("Amount")->DisplayWidth());
    EXPECT_EQ(report_->Columns()[3].NumberFormat, "0.000");
    // Share is numeric too, but the sum is preset for the money field only; its number format
    // comes from the field's display format set above.
    EXPECT_FALSE(report_->Columns()[3].Sum);
    EXPECT_EQ(report_->Columns()[0].Align, 0);
    EXPECT_TRUE(sales_->Active()) << "the dataset was open before";
}

TEST_F(ColumnEditor, TypedTitleKeepsTheBoxesWhenTheFieldChanges)
{
    report_->SetDataset(sales_);
    Run([](QWidget* w) {
        Find<QTabWidget>(w, "Pages")->setCurrentIndex(1);
        Click(w, "BtnAddColumn");
        EXPECT_TRUE(IsChecked(w, "ShowOnGrid"));
        EXPECT_EQ(Checked(w, "Align"), "Left");
        // A title still the field's label follows the next field chosen.
        Choose(w, "FieldNameColumn", "Amount");
        EXPECT_EQ(Text(w, "TitleColumn"), "Amount");
        EXPECT_EQ(Checked(w, "Align"), "Right");
        EXPECT_TRUE(IsChecked(w, "SumColumn"));
        Choose(w, "FieldNameColumn", "Code");
        EXPECT_EQ(Text(w, "TitleColumn"), "Code");
        EXPECT_EQ(Checked(w, "Align"), "Left");
        EXPECT_FALSE(IsChecked(w, "SumColumn"));
        // The width follows the field as well: Code is declared VARCHAR(6).
        EXPECT_EQ(Text(w, "Width"), "6");
        // A typed title protects them all.
        Type(w, "TitleColumn", "Total due");
        Type(w, "Width", "12");
        Choose(w, "FieldNameColumn", "Amount");
        EXPECT_EQ(Text(w, "TitleColumn"), "Total due");
        EXPECT_EQ(Text(w, "Width"), "12");
        EXPECT_EQ(Checked(w, "Align"), "Left");
        Click(w, "BOkColumn");
        EXPECT_THAT(ListItems(w, "ColumnList"), ElementsAre("Total due"));
    });
    ASSERT_EQ(report_->Columns().size(), 1u);
    EXPECT_EQ(report_->Columns()[0].FieldName, "Amount");
    EXPECT_EQ(report_->Columns()[0].Width, 12);
    EXPECT_FALSE(report_->Columns()[0].Sum);
}

TEST_F(ColumnEditor, TypedFieldNamesFillTheBoxesOrAreToldWhenMissing)
{
    report_->SetDataset(sales_);
    // Answers the one message this test expects, the one about the unknown field name.
    answerer_->Push(mrOk);
    Run(
        [](QWidget* w) {
            Find<QTabWidget>(w, "Pages")->setCurrentIndex(1);
            Click(w, "BtnAddColumn");
            // The Tab at the end of Type finishes the entry, and only then is the name looked up;
            // an unknown one leaves the title empty.
            Type(w, "FieldNameColumn", "Nope");
            EXPECT_EQ(Text(w, "TitleColumn"), "");
            // A name typed in full fills the boxes as one chosen from the list does.
            Type(w, "FieldNameColumn", "Amount");
            EXPECT_EQ(Text(w, "TitleColumn"), "Amount");
            EXPECT_TRUE(IsChecked(w, "SumColumn"));
            Click(w, "BCancelColumn");
        },
        false);
    // One message in all also shows that neither the half-typed names on the way nor the complete
    // "Amount" were reported. ASSERT guards the index used on the next line.
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_THAT(Messages()[0], testing::HasSubstr("Nope"));
}

TEST_F(ColumnEditor, DeletingSelectsTheSamePlaceOrTheLast)
{
    report_->SetColumns({Column("One", "", 5), Column("Two", "", 5), Column("Three", "", 5)});
    // The answers are used in the order of the questions: Yes deletes Three, No keeps Two, then
    // Yes deletes One and Yes deletes Two.
    answerer_->Push(mrYes);
    answerer_->Push(mrNo);
    answerer_->Push(mrYes);
    answerer_->Push(mrYes);
    answerer_->Push(mrYes);
    Run([this](QWidget* w) {
        Find<QTabWidget>(w, "Pages")->setCurrentIndex(1);
        ClickRow(w, "ColumnList", 2);
        EXPECT_FALSE(Enabled(w, "BtnDownColumn"));
        EXPECT_TRUE(Enabled(w, "BtnUpColumn"));
        Click(w, "BtnDelColumn");
        EXPECT_THAT(ListItems(w, "ColumnList"), ElementsAre("One", "Two"));
        // Row 2 was deleted and only rows 0 and 1 remain, so the selection falls back to the last,
        // row 1. Deleting row 0 further down keeps row 0, which by then holds Two.
        EXPECT_EQ(Find<QListWidget>(w, "ColumnList")->currentRow(), 1);
        EXPECT_EQ(Text(w, "TitleColumn"), "Two");
        Click(w, "BtnDelColumn");  // answered No
        EXPECT_THAT(ListItems(w, "ColumnList"), ElementsAre("One", "Two"));
        ClickRow(w, "ColumnList", 0);
        Click(w, "BtnDelColumn");
        EXPECT_THAT(ListItems(w, "ColumnList"), ElementsAre("Two"));
        EXPECT_EQ(Find<QListWidget>(w, "ColumnList")->currentRow(), 0);
        // A single row is both the first and the last, so it can move neither way.
        EXPECT_FALSE(Enabled(w, "BtnUpColumn"));
        EXPECT_FALSE(Enabled(w, "BtnDownColumn"));
        Click(w, "BtnDelColumn");
        EXPECT_TRUE(ListItems(w, "ColumnList").empty());
        EXPECT_TRUE(Enabled(w, "BtnAddColumn"));
        for (const char* name : {"BtnDelColumn", "BtnEditColumn", "BtnUpColumn", "BtnDownColumn"})
            EXPECT_FALSE(Enabled(w, name)) << name;
        // With no column left to show, the boxes are emptied and no Align button stays checked,
        // which Checked returns as an empty string.
        EXPECT_EQ(Text(w, "TitleColumn"), "");
        EXPECT_EQ(Checked(w, "Align"), "");
        EXPECT_THAT(Messages(),
            ElementsAre("Are you sure you want to delete the column Three?",
                "Are you sure you want to delete the column Two?", "Are you sure you want to delete the column One?",
                "Are you sure you want to delete the column Two?"));
    });
    EXPECT_TRUE(report_->Columns().empty());
}

TEST_F(ColumnEditor, MovingColumnsAndItsMessages)
{
    report_->SetColumns({Column("One", "", 5), Column("Two", "", 5), Column("Three", "", 5)});
    Run([this](QWidget* w) {
        Find<QTabWidget>(w, "Pages")->setCurrentIndex(1);
        auto* list = Find<QListWidget>(w, "ColumnList");
        EXPECT_EQ(list->currentRow(), 0);
        EXPECT_FALSE(Enabled(w, "BtnUpColumn"));
        ClickRow(w, "ColumnList", 1);
        Click(w, "BtnUpColumn");
        EXPECT_THAT(ListItems(w, "ColumnList"), ElementsAre("Two", "One", "Three"));
        EXPECT_EQ(list->currentRow(), 0);
        EXPECT_FALSE(Enabled(w, "BtnUpColumn"));
        EXPECT_TRUE(Enabled(w, "BtnDownColumn"));
        // The selection travels with the moved column, so two clicks take Two from row 0 to row 2:
        // Two One Three, One Two Three, One Three Two.
        Click(w, "BtnDownColumn");
        Click(w, "BtnDownColumn");
        EXPECT_THAT(ListItems(w, "ColumnList"), ElementsAre("One", "Three", "Two"));
        EXPECT_FALSE(Enabled(w, "BtnDownColumn"));
        // The handlers say why they cannot move, also when called with the button unavailable.
        auto* editor = static_cast<TColumnEditor*>(w);
        editor->BtnDownColumnClick();
        list->setCurrentRow(0);
        editor->BtnUpColumnClick();
        // Row -1 means no selection in a QListWidget; each handler has to test for it before it
        // uses the row as an index.
        list->setCurrentRow(-1);
        editor->BtnUpColumnClick();
        editor->BtnEditColumnClick();
        editor->BtnDelColumnClick();
        EXPECT_THAT(Messages(),
            ElementsAre("The selected column is the last one.", "The selected column is the first one.",
                "You must select the column first to move it.", "You must select the column before selecting Edit.",
                "You must select the column before selecting Del."));
        for (const auto& record : answerer_->Requests()) {
            EXPECT_EQ(record.Request.Type, mtInformation);
            EXPECT_EQ(record.Request.Buttons, (TMsgDlgButtons{mbOK}));
        }
    });
    EXPECT_THAT(ColumnTitles(), ElementsAre("One", "Three", "Two"));
}

TEST_F(ColumnEditor, WhileEditingTheTabsAndTheWindowButtonsAreLocked)
{
    report_->SetColumns({Column("One", "", 5, 2, true)});
    Run([](QWidget* w) {
        auto* pages = Find<QTabWidget>(w, "Pages");
        pages->setCurrentIndex(1);
        // A double click on a row starts editing it, as the Edit button does, and puts the focus
        // on the title.
        DoubleClickRow(w, "ColumnList", 0);
        EXPECT_TRUE(Enabled(w, "SelectedColumn"));
        EXPECT_FALSE(Enabled(w, "Columns"));
        EXPECT_FALSE(Enabled(w, "BtnOk"));
        EXPECT_FALSE(Enabled(w, "BtnCancel"));
        EXPECT_EQ(w->focusWidget(), Find<QWidget>(w, "TitleColumn"));
        EXPECT_EQ(Checked(w, "Align"), "Center");
        bool allow = true;
        static_cast<TColumnEditor*>(w)->PagesChanging(allow);
        EXPECT_FALSE(allow);
        // The same refusal tried with a real click on the first tab, mapped from the tab bar to
        // the window. The identical click at the end of this test does switch the page, which
        // proves that the point is on the tab.
        QTest::mouseClick(pages->tabBar()->window()->windowHandle(), Qt::LeftButton, Qt::NoModifier,
            pages->tabBar()->mapTo(w, pages->tabBar()->tabRect(0).center()));
        EXPECT_EQ(pages->currentIndex(), 1);
        // Escape does not close the window either.
        QTest::keyClick(w->windowHandle(), Qt::Key_Escape);
        EXPECT_TRUE(w->isVisible());
        Type(w, "TitleColumn", "Changed");
        Click(w, "BCancelColumn");
        // Cancel shows the stored values again.
        EXPECT_EQ(Text(w, "TitleColumn"), "One");
        // Leaving the edit, even by its Cancel, unlocks the window again, so the OK click made by
        // Run can close it.
        EXPECT_TRUE(Enabled(w, "BtnOk"));
        EXPECT_FALSE(Enabled(w, "SelectedColumn"));
        QTest::mouseClick(pages->tabBar()->window()->windowHandle(), Qt::LeftButton, Qt::NoModifier,
            pages->tabBar()->mapTo(w, pages->tabBar()->tabRect(0).center()));
        EXPECT_EQ(pages->currentIndex(), 0);
    });
    EXPECT_THAT(ColumnTitles(), ElementsAre("One"));
}

TEST_F(ColumnEditor, CancelDiscardsEveryChange)
{
    // The report starts with one column and one group, so deletions and additions in the window
    // would both show if they leaked into it.
    report_->SetColumns({Column("One", "", 5)});
    TQmColumnarReportGroup group;
    group.Name = "G1";
    report_->SetGroups({group});
    // Confirms the deletion of column One, the only question asked here.
    answerer_->Push(mrYes);
    Run(
        [](QWidget* w) {
            Type(w, "txtTitle", "Changed");
            auto* pages = Find<QTabWidget>(w, "Pages");
            pages->setCurrentIndex(1);
            Click(w, "BtnDelColumn");
            Click(w, "BtnAddColumn");
            Type(w, "TitleColumn", "New");
            Click(w, "BOkColumn");
            pages->setCurrentIndex(2);
            Click(w, "BtnAddGroup");
            Type(w, "NameGroup", "G2");
            Click(w, "BOkGroup");
            // Proves that the changes were really made in the window, so that the checks after Run
            // test the discarding and not steps that did nothing.
            EXPECT_THAT(ListItems(w, "GroupList"), ElementsAre("G1", "G2"));
        },
        false);
    EXPECT_THAT(ColumnTitles(), ElementsAre("One"));
    ASSERT_EQ(report_->Groups().size(), 1u);
    EXPECT_EQ(report_->Title(), "");
    EXPECT_EQ(modified_, 0);
}

TEST_F(ColumnEditor, GeneralTabIsWrittenBackOnOk)
{
    // Set to a value other than the 70 typed below, so the last checks can tell a written length
    // from an untouched one.
    report_->SetPageLength(10);
    Run([](QWidget* w) {
        // The name is free on the form, because MakeQuery names its query SalesQuery and not
        // Sales; RefusedNameKeepsTheWindowOpen tries one that is taken.
        Type(w, "txtName", "Sales");
        Type(w, "txtTitle", "Sales of the year");
        Type(w, "txtTitleLine", "5");
        Type(w, "txtSubTitle", "All");
        Type(w, "txtSubTitleLine", "x7");
        Type(w, "txtFootPage", "Footer");
        Type(w, "txtFootPageLine", "300");
        Type(w, "txtColumnSeparation", "2");
        Type(w, "txtLeftMargin", "0");
        // ChooseItem compares the whole caption, so the text here must match the radio button
        // letter for letter.
        ChooseItem(w, "grpFontWidth", "Compresed");
        Click(w, "FontBold");
        Click(w, "FontUnderline");
        ChooseItem(w, "grpPreview", "Grid preview");
        ChooseItem(w, "grpMode", "Windows");
        // A click toggles the box, which is on in a new report, so the date is off afterwards,
        // while the page number, not clicked, stays on.
        Click(w, "PutDateTime");
        Choose(w, "cmbPrinter", "Printer2");
        // Continuous is chosen only to unlock the length box; moving on to A4 locks it again but
        // keeps the 70 in it.
        Choose(w, "cmbPageSize", "Continuous");
        EXPECT_TRUE(Enabled(w, "txtPageLength"));
        Type(w, "txtPageLength", "70");
        Choose(w, "cmbPageSize", "A4");
        EXPECT_FALSE(Enabled(w, "txtPageLength"));
    });
    EXPECT_EQ(report_->Name(), "Sales");
    EXPECT_EQ(report_->Title(), "Sales of the year");
    EXPECT_EQ(report_->TitleLine(), 5);
    EXPECT_EQ(report_->SubTitle(), "All");
    EXPECT_EQ(report_->SubTitleLine(), 0) << "not a whole number";
    EXPECT_EQ(report_->FootPage(), "Footer");
    // A byte holds 0 to 255, so 300 wraps round to 300 - 256 = 44.
    EXPECT_EQ(report_->FootPageLine(), 44) << "300 kept in a byte";
    EXPECT_EQ(report_->ColumnSeparation(), 2);
    EXPECT_EQ(report_->LeftMargin(), 0);
    EXPECT_EQ(report_->DefaultFont(), (TFastFont{TFontType::Bold, TFontType::Underline, TFontType::Compress}));
    EXPECT_EQ(report_->Preview(), pGrid);
    EXPECT_EQ(report_->PrintMode(), rmWindows);
    EXPECT_FALSE(report_->PutDateTime());
    EXPECT_TRUE(report_->PutPageNumbers());
    EXPECT_EQ(report_->Printer(), form_.FindComponent("Printer2"));
    EXPECT_EQ(report_->PageSize(), pzA4);
    EXPECT_EQ(report_->PageLength(), 70) << "written back even where the box is unavailable";
    EXPECT_EQ(modified_, 1);
}

TEST_F(ColumnEditor, RefusedNameKeepsTheWindowOpen)
{
    answerer_->Push(mrOk);
    Run(
        [this](QWidget* w) {
            // The base fixture's printer on the same form already has this name, so the report
            // cannot take it.
            Type(w, "txtName", "Printer");
            // This OK must fail and leave the window open; the Cancel click that Run makes
            // afterwards is the one that closes it.
            Click(w, "BtnOk");
            EXPECT_TRUE(w->isVisible());
            EXPECT_EQ(Messages().size(), 1u);
        },
        false);
    EXPECT_EQ(report_->Name(), "Report");
}

TEST_F(ColumnEditor, GroupsTakeTheirDefaultsAndColours)
{
    report_->SetDataset(other_);
    Run([](QWidget* w) {
        Find<QTabWidget>(w, "Pages")->setCurrentIndex(2);
        Click(w, "BtnAddGroup");
        EXPECT_EQ(Text(w, "cmbColor"), "clAqua");
        EXPECT_TRUE(IsChecked(w, "SumGroup"));
        EXPECT_FALSE(IsChecked(w, "JumpPage"));
        // The panel shows the chosen colour as its background: clAqua is full green and blue
        // without red.
        EXPECT_EQ(Find<QWidget>(w, "pnlColor")->palette().color(QPalette::Window), QColor(0, 255, 255));
        Choose(w, "FieldNameGroup", "Country");
        // As with a column title, the group's name follows the field until one is typed; "By
        // quantity" below is typed first and so survives the choice of Qty.
        EXPECT_EQ(Text(w, "NameGroup"), "Country");
        Type(w, "TitleGroup", "Country");
        Click(w, "BOkGroup");
        Click(w, "BtnAddGroup");
        EXPECT_EQ(Text(w, "cmbColor"), "clFuchsia");
        Choose(w, "cmbColor", "clLime");
        EXPECT_EQ(Find<QWidget>(w, "pnlColor")->palette().color(QPalette::Window), QColor(0, 255, 0));
        Type(w, "NameGroup", "By quantity");
        Choose(w, "FieldNameGroup", "Qty");
        EXPECT_EQ(Text(w, "NameGroup"), "By quantity") << "a typed name keeps it";
        Click(w, "BOkGroup");
        EXPECT_THAT(ListItems(w, "GroupList"), ElementsAre("Country", "By quantity"));
        ClickRow(w, "GroupList", 0);
        // Selecting the first group again shows its own stored colour, not the clLime last picked
        // for the second.
        EXPECT_EQ(Text(w, "cmbColor"), "clAqua");
    });
    ASSERT_EQ(report_->Groups().size(), 2u);
    EXPECT_EQ(report_->Groups()[0].Color, clAqua);
    EXPECT_EQ(report_->Groups()[0].FieldName, "Country");
    EXPECT_TRUE(report_->Groups()[0].Sum);
    EXPECT_EQ(report_->Groups()[1].Color, clLime);
    EXPECT_EQ(report_->Groups()[1].FieldName, "Qty");
}

TEST_F(ColumnEditor, FifteenthGroupAndBeyondGetAColourRoundTheList)
{
    // With 14 groups in place the next ones added are the 15th, 16th and 17th. There are 16
    // colours, so the 17th gets clAqua again, the colour of the first group in the test above.
    TQmColumnarReportGroups groups(14);
    for (std::size_t k = 0; k < groups.size(); ++k)
        groups[k].Name = "G" + std::to_string(k + 1);
    report_->SetGroups(groups);
    Run([](QWidget* w) {
        Find<QTabWidget>(w, "Pages")->setCurrentIndex(2);
        Click(w, "BtnAddGroup");
        EXPECT_EQ(Text(w, "cmbColor"), "clBlack");
        Click(w, "BOkGroup");
        Click(w, "BtnAddGroup");
        EXPECT_EQ(Text(w, "cmbColor"), "clWhite");
        Click(w, "BOkGroup");
        Click(w, "BtnAddGroup");
        EXPECT_EQ(Text(w, "cmbColor"), "clAqua");
        Click(w, "BOkGroup");
    });
    ASSERT_EQ(report_->Groups().size(), 17u);
    EXPECT_EQ(report_->Groups()[14].Color, clBlack);
    EXPECT_EQ(report_->Groups()[15].Color, clWhite);
    EXPECT_EQ(report_->Groups()[16].Color, clAqua);
}

TEST_F(ColumnEditor, GroupMessages)
{
    TQmColumnarReportGroup a, b;
    a.Name = "A";
    b.Name = "B";
    report_->SetGroups({a, b});
    // The first two answers go to the messages about the first and the last group, so that the Yes
    // is left for the question about deleting B.
    answerer_->Push(mrOk);
    answerer_->Push(mrOk);
    answerer_->Push(mrYes);
    Run([this](QWidget* w) {
        Find<QTabWidget>(w, "Pages")->setCurrentIndex(2);
        auto* editor = static_cast<TColumnEditor*>(w);
        // Works on row 0, which is selected when the window opens, hence the message about the
        // first group.
        editor->BtnUpGroupClick();
        Find<QListWidget>(w, "GroupList")->setCurrentRow(1);
        editor->BtnDownGroupClick();
        Click(w, "BtnDelGroup");
        Find<QListWidget>(w, "GroupList")->setCurrentRow(-1);
        editor->BtnUpGroupClick();
        editor->BtnEditGroupClick();
        editor->BtnDelGroupClick();
        EXPECT_THAT(Messages(),
            ElementsAre("The selected group is the first one.", "The selected group is the last one.",
                "Are you sure you want to delete the group B?", "You must select the group first to move it.",
                "You must select the group before selecting Edit.", "You must select the group before selecting Del."));
    });
    ASSERT_EQ(report_->Groups().size(), 1u);
    EXPECT_EQ(report_->Groups()[0].Name, "A");
}

TEST(EditorNames, ColoursAndPageSizes)
{
    EXPECT_EQ(ColorToEditorName(clAqua), "clAqua");
    // A colour without a name is written as a dollar sign and eight hexadecimal digits, padded
    // with zeros on the left.
    EXPECT_EQ(ColorToEditorName(0x123456), "$00123456");
    EXPECT_EQ(EditorNameToColor("clFuchsia"), clFuchsia);
    // The name must carry its cl prefix; anything unknown gives -1.
    EXPECT_EQ(EditorNameToColor("Purple"), -1);
    EXPECT_EQ(EditorPageSizeNames().size(), PageSizeNames().size());
    // The editor shows the names without their two-letter prefix, so pzA4 is looked up as A4. The
    // equal sizes checked above rule out extra entries on either side as long as the names are
    // distinct.
    for (const std::string& name : PageSizeNames())
        EXPECT_NE(std::find(EditorPageSizeNames().begin(), EditorPageSizeNames().end(), name.substr(2)),
            EditorPageSizeNames().end())
            << name;
}
