// The configuration windows driven as an operator would: real widgets on the offscreen
// platform, found by object name, with the messages answered by a script.
#include "engine/QmPrint.h"
#include "platform/ui/TScriptedAnswerer.h"
#include "printers/TQmPrinters.h"
#include "support/ModalScript.h"
#include "support/TempDir.h"

#include "../FakeInstalledPrinters.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Opens the configuration windows through TQmPrinters and operates them by script: a test queues
// steps with On, then calls Config or ConfigPrinter and checks the outcome when that returns.
// Steps run in order, so the list window needs one step before an entry window opens over it and
// another after that closes. Messages take no step; the scripted answerer replies to them and
// records them for Messages. Outcomes are read from the widgets, from list_ and from a fresh list
// that loads what was stored. Find reports a missing widget as a test failure and still returns
// null, which Click checks before pressing.
template <class T>
T* Find(QWidget* window, const char* name)
{
    T* widget = window->findChild<T*>(QString::fromUtf8(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

// A click that opens a window returns only after that window has closed, so the steps below make
// it their last statement and leave the new window to the next step.
void Click(QWidget* window, const char* name)
{
    if (auto* button = Find<QPushButton>(window, name))
        button->click();
}

// Gives the rows in display order as UTF-8, so they compare directly with entry names that hold
// accented letters.
std::vector<std::string> Items(QListWidget* list)
{
    std::vector<std::string> out;
    for (int i = 0; i < list->count(); ++i)
        out.push_back(list->item(i)->text().toStdString());
    return out;
}

// Keeps the list's index order, so a comparison also catches entries that have moved.
std::vector<std::string> Names(const TQmPrinters& list)
{
    std::vector<std::string> out;
    for (int i = 0; i < list.GetPrinterCount(); ++i)
        out.push_back(list.GetPrinter(i)->Name);
    return out;
}

// The script matches object names, not titles: the entry window keeps this name whether its title
// speaks of adding or of editing.
const QString ListWindow = QStringLiteral("FormPrinters");
const QString EntryWindow = QStringLiteral("FormPrinter");

// Holds a linked printer and list, two installed devices and the scripted replies. Members are
// destroyed in reverse order, so script_ goes first and the components go while the answerer and
// the fake devices are still in place.
class ConfigDialogsTest : public ::testing::Test {
protected:
    ConfigDialogsTest()
    {
        // This entry names an installed device and the next one does not, which gives the entry
        // window both cases to show.
        list_->AddPrinter(
            std::make_unique<TQmPrn>(TQmPrn{"Laser", "HP LASERJET", "Front desk", "LPT2", 12, 24, pmWindows}));
        list_->AddPrinter(std::make_unique<TQmPrn>(TQmPrn{"Matrix", "EPSON FX/LX/LQ", "Gone", "LPT1", 0, 0, pmFast}));
        // Config opens its window only for a linked list, so the link is part of the setup.
        printer_->SetPrinters(list_);
    }
    // Runs after each test, so an unexpected window fails the test that opened it even if its own
    // checks passed.
    ~ConfigDialogsTest() override { EXPECT_EQ(script_.Unexpected(), 0) << "a window no step waited for"; }

    // What is stored now, as a fresh list reads it.
    std::vector<std::string> StoredNames() const { return Names(TQmPrinters(nullptr)); }

    // Drops the rest of each record and keeps the requests in the order they were shown, so tests
    // can index them.
    std::vector<TDialogRequest> Messages() const
    {
        std::vector<TDialogRequest> out;
        for (const auto& record : answerer_->Requests())
            out.push_back(record.Request);
        return out;
    }

    TempDir temp_;
    ScopedInstalledPrinters installed_{{"Front desk", "Back office"}};
    // Shared with scope_, while the fixture keeps its own pointer to push replies and read the
    // requests.
    std::shared_ptr<TScriptedAnswerer> answerer_ = std::make_shared<TScriptedAnswerer>();
    TScopedAnswerer scope_{answerer_};
    TComponent owner_{nullptr};
    TQmPrinters* list_ = new TQmPrinters(&owner_);
    TQmPrinter* printer_ = new TQmPrinter(&owner_);
    TModalScript script_;
};

TEST_F(ConfigDialogsTest, WithoutALinkedPrinterOnlyTheLinkMessageShows)
{
    printer_->SetPrinters(nullptr);
    // The link is checked before any window opens, so the script needs no step here.
    list_->Config();
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].Text, "You must link the QmPrinters component with a QmPrinter component.");
    EXPECT_EQ(Messages()[0].Type, mtError);
    EXPECT_EQ(Messages()[0].Buttons, (TMsgDlgButtons{mbOK}));
    EXPECT_TRUE(script_.Seen().empty());
    EXPECT_TRUE(StoredNames().empty()) << "nothing is saved either";
}

TEST_F(ConfigDialogsTest, TheListWindowShowsTheEntriesAndClosingSaves)
{
    script_.On(ListWindow, [](QWidget* w) {
        EXPECT_EQ(w->windowTitle(), "Printers configuration");
        EXPECT_EQ(w->size(), QSize(440, 360));
        EXPECT_EQ(Items(Find<QListWidget>(w, "EntryList")), (std::vector<std::string>{"Laser", "Matrix"}));
        const std::pair<const char*, const char*> buttons[] = {
            {"BtnAdd", "&Add"}, {"BtnEdit", "&Properties"}, {"BtnDel", "&Delete"}, {"BtnClose", "&Close"}};
        // The buttons sit side by side at a pitch of 80: left edges 5, 85, 165 and 245.
        int left = 5;
        for (const auto& [name, text] : buttons) {
            QPushButton* button = Find<QPushButton>(w, name);
            EXPECT_EQ(button->text(), text);
            EXPECT_EQ(button->geometry().topLeft(), QPoint(left, 5)) << name;
            left += 80;
        }
        Click(w, "BtnClose");
    });
    list_->Config();
    EXPECT_TRUE(script_.Done());
    // Adding entries in the fixture stores nothing, so these names can only come from closing the
    // window.
    EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Laser", "Matrix"}));
}

TEST_F(ConfigDialogsTest, AddingShowsANewEntryAndAppendsWhatWasTyped)
{
    // The list window stays open beneath the entry window, so the same window is matched again by
    // the third step.
    script_.On(ListWindow, [](QWidget* w) { Click(w, "BtnAdd"); });
    script_.On(EntryWindow, [](QWidget* w) {
        EXPECT_EQ(w->windowTitle(), "Adding a new printer");
        EXPECT_EQ(w->height(), 283);
        EXPECT_EQ(Find<QLineEdit>(w, "EdName")->text(), "NEW PRINTER NAME");
        EXPECT_EQ(w->focusWidget(), Find<QLineEdit>(w, "EdName"));
        auto* win = Find<QComboBox>(w, "CbWinModel");
        EXPECT_EQ(win->count(), 2);
        // The current system printer is preselected, which is the first installed device.
        EXPECT_EQ(win->currentText(), "Front desk");
        auto* fast = Find<QComboBox>(w, "CbFastModel");
        EXPECT_EQ(fast->count(), PrinterModelCount);
        EXPECT_EQ(fast->currentText(), "CANNON F-60");
        EXPECT_TRUE(win->isEditable() && fast->isEditable());
        EXPECT_EQ(Find<QLineEdit>(w, "EdFastPort")->text(), "LPT1");
        EXPECT_EQ(Find<QLineEdit>(w, "EdMarginTop")->text(), "0");
        EXPECT_EQ(Find<QLineEdit>(w, "EdMarginBottom")->text(), "0");
        EXPECT_TRUE(Find<QRadioButton>(w, "RbFast")->isChecked());
        EXPECT_EQ(Find<QGroupBox>(w, "RgMode")->title(), "Default Mode");
        EXPECT_EQ(Find<QLabel>(w, "LblWinModel")->text(), "Model (Windows):");

        Find<QLineEdit>(w, "EdName")->setText(QStringLiteral("Año office"));
        // Both model boxes accept free text, so a name that is not among the installed printers
        // must reach the entry unchanged.
        win->setEditText(QStringLiteral("Typed freely"));
        fast->setCurrentIndex(fast->findText(QStringLiteral("NEC 3500")));
        Find<QLineEdit>(w, "EdFastPort")->setText(QStringLiteral("/dev/lp1"));
        // Text that is not wholly a number counts as 0, so "12a" does not become 12; the spaces
        // around the 7 below are ignored.
        Find<QLineEdit>(w, "EdMarginTop")->setText(QStringLiteral("12a"));
        Find<QLineEdit>(w, "EdMarginBottom")->setText(QStringLiteral(" 7 "));
        Find<QRadioButton>(w, "RbWindows")->setChecked(true);
        Click(w, "BtnOk");
    });
    script_.On(ListWindow, [](QWidget* w) {
        EXPECT_EQ(
            Items(Find<QListWidget>(w, "EntryList")), (std::vector<std::string>{"Laser", "Matrix", "Año office"}));
        Click(w, "BtnClose");
    });
    list_->Config();
    EXPECT_TRUE(script_.Done());
    ASSERT_EQ(list_->GetPrinterCount(), 3);
    // The fast model comes before the Windows model in TQmPrn.
    EXPECT_EQ(*list_->GetPrinter(2), (TQmPrn{"Año office", "NEC 3500", "Typed freely", "/dev/lp1", 0, 7, pmWindows}));
    // A fresh list reads the stored entries, which shows that the typed text, accent included,
    // survives saving and loading.
    TQmPrinters stored(nullptr);
    ASSERT_EQ(stored.GetPrinterCount(), 3);
    EXPECT_EQ(*stored.GetPrinter(2), *list_->GetPrinter(2));
}

TEST_F(ConfigDialogsTest, AddingANameThatDiffersOnlyInCaseIsRefusedAndCancelAddsNothing)
{
    script_.On(ListWindow, [](QWidget* w) { Click(w, "BtnAdd"); });
    script_.On(EntryWindow, [](QWidget* w) {
        // Adding compares names without case, so "laser" collides with "Laser". The refusal also
        // closes the entry window, which is why the next step waits for the list window.
        Find<QLineEdit>(w, "EdName")->setText(QStringLiteral("laser"));
        Click(w, "BtnOk");
    });
    script_.On(ListWindow, [](QWidget* w) { Click(w, "BtnAdd"); });
    script_.On(EntryWindow, [](QWidget* w) {
        Find<QLineEdit>(w, "EdName")->setText(QStringLiteral("Fresh"));
        // A valid, unused name, so only Cancel can be the reason nothing is added.
        Click(w, "BtnCancel");
    });
    script_.On(ListWindow, [](QWidget* w) {
        EXPECT_EQ(Items(Find<QListWidget>(w, "EntryList")), (std::vector<std::string>{"Laser", "Matrix"}));
        Click(w, "BtnClose");
    });
    list_->Config();
    EXPECT_TRUE(script_.Done());
    // One message in all: the refused name gives it, while Cancel is silent.
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].Text, "You couldn't have two printers with the same name.");
    EXPECT_EQ(Names(*list_), (std::vector<std::string>{"Laser", "Matrix"}));
}

TEST_F(ConfigDialogsTest, EditingFillsTheEntryAndComparesNamesWithCase)
{
    script_.On(ListWindow, [](QWidget* w) {
        // Gives a message instead of a window, so the step can carry on and select a row.
        Click(w, "BtnEdit");  // nothing selected yet
        Find<QListWidget>(w, "EntryList")->setCurrentRow(1);
        Click(w, "BtnEdit");
    });
    script_.On(EntryWindow, [](QWidget* w) {
        EXPECT_EQ(w->windowTitle(), "Editing a printer");
        EXPECT_EQ(Find<QLineEdit>(w, "EdName")->text(), "Matrix");
        EXPECT_EQ(Find<QComboBox>(w, "CbWinModel")->currentText(), "") << "its printer is no longer installed";
        EXPECT_EQ(Find<QComboBox>(w, "CbFastModel")->currentText(), "EPSON FX/LX/LQ");
        // Exactly the name of the other entry, so the edit is refused and the entry stays
        // "Matrix".
        Find<QLineEdit>(w, "EdName")->setText(QStringLiteral("Laser"));
        Click(w, "BtnOk");
    });
    // Row 1 is still selected after the refusal, so no new selection is needed.
    script_.On(ListWindow, [](QWidget* w) { Click(w, "BtnEdit"); });
    script_.On(EntryWindow, [](QWidget* w) {
        // Accepted here although adding refuses it: editing compares names with case, so "laser"
        // and "Laser" may stand side by side.
        Find<QLineEdit>(w, "EdName")->setText(QStringLiteral("laser"));
        Click(w, "BtnOk");
    });
    script_.On(ListWindow, [](QWidget* w) {
        EXPECT_EQ(Items(Find<QListWidget>(w, "EntryList")), (std::vector<std::string>{"Laser", "laser"}));
        Find<QListWidget>(w, "EntryList")->setCurrentRow(0);
        Click(w, "BtnEdit");
    });
    script_.On(EntryWindow, [](QWidget* w) {
        EXPECT_EQ(Find<QComboBox>(w, "CbWinModel")->currentText(), "Front desk");
        EXPECT_EQ(Find<QLineEdit>(w, "EdMarginTop")->text(), "12");
        EXPECT_TRUE(Find<QRadioButton>(w, "RbWindows")->isChecked());
        // The entry being edited is left out of the duplicate check; otherwise confirming without
        // a change would be refused.
        Click(w, "BtnOk");  // its own name again
    });
    script_.On(ListWindow, [](QWidget* w) { Click(w, "BtnClose"); });
    list_->Config();
    EXPECT_TRUE(script_.Done());

    const auto messages = Messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].Text, "You must select first the printer in the list.");
    EXPECT_EQ(messages[0].Type, mtError);
    EXPECT_EQ(messages[1].Text, "You couldn't have two printers with the same name.");
    EXPECT_EQ(Names(*list_), (std::vector<std::string>{"Laser", "laser"}));
    EXPECT_EQ(list_->GetPrinter(1)->WinModel, "") << "confirming the empty field stores it";
    // Opening and confirming without edits must bring every field back as it was, margins and mode
    // included.
    EXPECT_EQ(*list_->GetPrinter(0), (TQmPrn{"Laser", "HP LASERJET", "Front desk", "LPT2", 12, 24, pmWindows}));
    EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Laser", "laser"}));
}

TEST_F(ConfigDialogsTest, DeletingAsksAndClosingTheWindowAnyWaySaves)
{
    // Replies are used in the order the messages appear: OK for the error, then No and Yes for the
    // two questions.
    answerer_->Push(mrOk);
    answerer_->Push(mrNo);
    answerer_->Push(mrYes);
    script_.On(ListWindow, [](QWidget* w) {
        Click(w, "BtnDel");  // nothing selected
        auto* entries = Find<QListWidget>(w, "EntryList");
        entries->setCurrentRow(0);
        // Row 0 stays selected after No, so the next click asks about the same entry again.
        Click(w, "BtnDel");  // No
        EXPECT_EQ(entries->count(), 2);
        Click(w, "BtnDel");  // Yes
        EXPECT_EQ(Items(entries), std::vector<std::string>{"Matrix"});
        // Saving must not depend on the Close button's own handler, so the window is closed
        // without it.
        w->close();  // the title bar's close, not the Close button
    });
    list_->Config();
    EXPECT_TRUE(script_.Done());

    const auto messages = Messages();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0].Text, "You must select first a valid printer.");
    EXPECT_EQ(messages[0].Type, mtError);
    EXPECT_EQ(messages[1].Text, "Are you sure you want to delete this printer: Laser");
    EXPECT_EQ(messages[1].Type, mtConfirmation);
    EXPECT_EQ(messages[1].Buttons, (TMsgDlgButtons{mbYes, mbNo}));
    EXPECT_EQ(Names(*list_), std::vector<std::string>{"Matrix"});
    EXPECT_EQ(StoredNames(), std::vector<std::string>{"Matrix"});
}

TEST_F(ConfigDialogsTest, ConfigPrinterEditsOneEntryInMemoryOnly)
{
    // With two entries, 2 is the first index past the end. It and -1 each give the selection
    // message and open no window.
    list_->ConfigPrinter(2);
    list_->ConfigPrinter(-1);
    script_.On(EntryWindow, [](QWidget* w) {
        EXPECT_EQ(w->windowTitle(), "Editing a printer");
        EXPECT_EQ(Find<QLineEdit>(w, "EdName")->text(), "Matrix");
        // Duplicates are refused here as in the list window, and the entry keeps its name, so the
        // next call still edits "Matrix".
        Find<QLineEdit>(w, "EdName")->setText(QStringLiteral("Laser"));
        Click(w, "BtnOk");
    });
    list_->ConfigPrinter(1);
    script_.On(EntryWindow, [](QWidget* w) {
        Find<QLineEdit>(w, "EdMarginBottom")->setText(QStringLiteral("30"));
        // Differs from "Laser" only in case, which editing allows, so the new margin is stored
        // along with the name.
        Find<QLineEdit>(w, "EdName")->setText(QStringLiteral("LASER"));
        Click(w, "BtnOk");
    });
    // Changes the entry in list_ but does not save, unlike Config, which saves when its window
    // closes.
    list_->ConfigPrinter(1);
    EXPECT_TRUE(script_.Done());

    const auto messages = Messages();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0].Text, "You must select first the printer in the list.");
    EXPECT_EQ(messages[1].Text, "You must select first the printer in the list.");
    EXPECT_EQ(messages[2].Text, "You couldn't have two printers with the same name.");
    EXPECT_EQ(list_->GetPrinter(1)->Name, "LASER");
    EXPECT_EQ(list_->GetPrinter(1)->MarginBottom, 30);
    EXPECT_TRUE(StoredNames().empty()) << "nothing is saved";
}

TEST_F(ConfigDialogsTest, WithoutALinkTheEntryWindowOffersNoFastModels)
{
    printer_->SetPrinters(nullptr);
    script_.On(EntryWindow, [](QWidget* w) {
        // The fast models are offered only while a printer is linked, so the box is empty even
        // though the entry has a model.
        EXPECT_EQ(Find<QComboBox>(w, "CbFastModel")->count(), 0);
        EXPECT_EQ(Find<QComboBox>(w, "CbFastModel")->currentText(), "");
        // Leaves through Cancel, so the empty model box is not written back over the entry's "HP
        // LASERJET".
        Click(w, "BtnCancel");
    });
    list_->ConfigPrinter(0);
    EXPECT_TRUE(script_.Done());
    EXPECT_EQ(list_->GetPrinter(0)->FastModel, "HP LASERJET") << "Cancel changes nothing";
}

}  // namespace
