// Choosing a named printer: what a TQmPrinter takes over, what leaves it alone, the
// back-link between printer and list, and a stored PrinterActive coming back.
#include "engine/QmPrint.h"
#include "printers/PrinterActiveValues.h"
#include "printers/TQmPrinters.h"
#include "support/TempDir.h"

#include "../FakeInstalledPrinters.h"

#include <gtest/gtest.h>

namespace {

// Links TQmPrinter components to a TQmPrinters list and checks what passes from an entry to the
// printer when it is selected by name or by index. A test starts from a fresh fixture with entries
// A and B and two fake devices, and a selection has nothing to act on until SetPrinters has made
// the link. Selecting copies the entry's settings into the printer and may also move the
// platform's current device, so both sides are read. Other tests depend on call order: which
// object is destroyed first, or whether name, link and Loaded arrive in the sequence a form would
// use.
std::unique_ptr<TQmPrn> Entry(const std::string& name, const std::string& model, const std::string& win,
    const std::string& port, int top, int bottom, TPrinterMode mode)
{
    return std::make_unique<TQmPrn>(TQmPrn{name, model, win, port, top, bottom, mode});
}

class ActivePrinterTest : public ::testing::Test {
protected:
    ActivePrinterTest()
    {
        list_->AddPrinter(Entry("A", "HP LASERJET", "Front desk", "LPT2", 12, 24, pmFast));
        // The Windows name differs from the installed "Back Office" only in case, so finding the
        // device proves that the lookup ignores case.
        list_->AddPrinter(Entry("B", "EPSON STYLUS", "back office", "/dev/usb/lp0", 36, 48, pmWindows));
        installed_.Select("Front desk");
    }

    TempDir temp_;
    // Declared before the components, so the fake devices exist when these are constructed and are
    // still there when owner_ is destroyed.
    ScopedInstalledPrinters installed_{{"Front desk", "Back Office"}};
    TComponent owner_{nullptr};
    // Owned by owner_, not by the fixture; a test that takes the list off its owner has to free it
    // itself.
    TQmPrinters* list_ = new TQmPrinters(&owner_);
    TQmPrinter* printer_ = new TQmPrinter(&owner_);
};

TEST_F(ActivePrinterTest, WithoutAListNothingIsActiveAndNothingChanges)
{
    printer_->SetPrinterActive("A");
    printer_->SetPrinterIndex(0);
    EXPECT_EQ(printer_->GetPrinterActive(), "");
    EXPECT_EQ(printer_->FastPrinter(), Epson_FX);
    EXPECT_EQ(printer_->FastPort(), "LPT1");
    EXPECT_TRUE(PrinterActiveValues(*printer_).empty());

    // An empty list must behave like no list: the link succeeds, but no name can match.
    TQmPrinters empty(nullptr);
    empty.SetSaveMode(smNoSave);
    empty.Load();
    printer_->SetPrinters(&empty);
    printer_->SetPrinterActive("A");
    EXPECT_EQ(printer_->GetPrinterActive(), "");
    printer_->SetPrinters(nullptr);
}

TEST_F(ActivePrinterTest, SelectingByNameTakesOverTheWholeEntry)
{
    printer_->SetPrinters(list_);
    EXPECT_EQ(printer_->GetPrinterActive(), "A") << "linking reports the first entry";
    EXPECT_EQ(printer_->FastPrinter(), Epson_FX) << "but takes nothing over";

    // B is the second entry, so index 1, margins 36 and 48 and Windows mode all differ from A's
    // values and show that B was read.
    printer_->SetPrinterActive("B");
    EXPECT_EQ(printer_->GetPrinterActive(), "B");
    EXPECT_EQ(printer_->PrinterIndex(), 1);
    EXPECT_EQ(printer_->FastPrinter(), Epson_Stylus);
    EXPECT_EQ(printer_->FastPort(), "/dev/usb/lp0");
    EXPECT_EQ(printer_->WinMarginTop(), 36);
    EXPECT_EQ(printer_->WinMarginBottom(), 48);
    EXPECT_EQ(printer_->Mode(), pmWindows);
    EXPECT_EQ(installed_.Current(), "Back Office") << "the system printer is found ignoring case";
    EXPECT_EQ(printer_->DeviceName(), "Back Office");
    EXPECT_EQ(PrinterActiveValues(*printer_), (std::vector<std::string>{"A", "B"}));
}

TEST_F(ActivePrinterTest, UnknownNamesAndIndexesKeepTheSelection)
{
    printer_->SetPrinters(list_);
    printer_->SetPrinterActive("B");
    // "b" shows that entry names are compared with case, unlike the names of system printers.
    for (const char* name : {"b", "C", ""})
        printer_->SetPrinterActive(name);
    // Two entries make 0 and 1 the valid indexes, so -1 and 2 test both edges.
    for (int index : {-1, 2, 100})
        printer_->SetPrinterIndex(index);
    EXPECT_EQ(printer_->GetPrinterActive(), "B");
    EXPECT_EQ(printer_->PrinterIndex(), 1);
    EXPECT_EQ(printer_->FastPrinter(), Epson_Stylus);
}

TEST_F(ActivePrinterTest, AnUnknownSystemPrinterLeavesTheCurrentOneButTheRestIsTakenOver)
{
    list_->GetPrinter(0)->WinModel = "Gone";
    printer_->SetPrinters(list_);
    // Moves away from the first device, so that falling back to it would be noticed.
    installed_.Select("Back Office");
    printer_->SetPrinterIndex(0);
    EXPECT_EQ(installed_.Current(), "Back Office");
    EXPECT_EQ(printer_->DeviceName(), "Back Office");
    EXPECT_EQ(printer_->FastPrinter(), HP_Laserjet);
    EXPECT_EQ(printer_->WinMarginTop(), 12);
    EXPECT_EQ(printer_->Mode(), pmFast);
}

TEST_F(ActivePrinterTest, LaterEditsOfTheEntryWaitForTheNextSelection)
{
    printer_->SetPrinters(list_);
    printer_->SetPrinterIndex(1);
    // Selection copies values, so the printer keeps 36 after this edit. Selecting B again is not
    // skipped as unchanged: it copies the entry afresh and brings in 99.
    list_->GetPrinter(1)->MarginTop = 99;
    EXPECT_EQ(printer_->WinMarginTop(), 36);
    printer_->SetPrinterActive("B");
    EXPECT_EQ(printer_->WinMarginTop(), 99);
}

TEST_F(ActivePrinterTest, TheBackLinkFollowsTheLastPrinterThatLinked)
{
    auto* second = new TQmPrinter(&owner_);
    printer_->SetPrinters(list_);
    EXPECT_EQ(list_->LinkedPrinter(), printer_);
    second->SetPrinters(list_);
    EXPECT_EQ(list_->LinkedPrinter(), second);
    // The list is already this printer's list, yet the call must still do its work, because it
    // moves the back-link.
    printer_->SetPrinters(list_);
    EXPECT_EQ(list_->LinkedPrinter(), printer_) << "linking again moves it back";

    printer_->SetPrinters(nullptr);
    EXPECT_EQ(list_->LinkedPrinter(), second) << "a printer still linked keeps the list configurable";
    // printer_ is unlinked by now, so second's destructor must remove the last link the list
    // holds.
    delete second;
    EXPECT_EQ(list_->LinkedPrinter(), nullptr);
    EXPECT_TRUE(list_->LinkedPrinters().empty());
}

TEST_F(ActivePrinterTest, EveryLinkedPrinterForgetsADestroyedList)
{
    TComponent elsewhere(nullptr);  // another owner: no sibling notification helps
    auto* first = new TQmPrinter(&elsewhere);
    auto* second = new TQmPrinter(&elsewhere);
    first->SetPrinters(list_);
    second->SetPrinters(list_);
    // Both printers must be cleared, not just the one LinkedPrinter would report.
    delete list_;
    EXPECT_EQ(first->Printers(), nullptr);
    EXPECT_EQ(second->Printers(), nullptr);
    EXPECT_EQ(first->GetPrinterActive(), "");
}

TEST_F(ActivePrinterTest, AListTakenOffItsOwnerOutlivesThePrinterSafely)
{
    printer_->SetPrinters(list_);
    owner_.RemoveComponent(list_);  // the sibling printer drops its link without telling the list
    EXPECT_EQ(printer_->Printers(), nullptr);
    EXPECT_EQ(list_->LinkedPrinter(), nullptr);
    delete printer_;
    std::unique_ptr<TQmPrinters> kept(list_);
    EXPECT_TRUE(kept->LinkedPrinters().empty());
    kept.reset();  // must not touch the freed printer
}

TEST_F(ActivePrinterTest, APrinterActiveReadFromAFormIsAppliedOnceTheLinkIsMade)
{
    // Declaration order: the name arrives first, the reference is fixed up afterwards.
    printer_->SetLoading(true);
    printer_->SetPrinterActive("B");
    printer_->SetPrinters(list_);
    EXPECT_EQ(printer_->FastPrinter(), Epson_FX);
    printer_->Loaded();
    EXPECT_EQ(printer_->GetPrinterActive(), "B");
    EXPECT_EQ(printer_->FastPrinter(), Epson_Stylus);
    EXPECT_EQ(printer_->WinMarginTop(), 36);
}

TEST_F(ActivePrinterTest, AStoredNameWaitsForAListReadLaterFromTheSameForm)
{
    // The list of the form's own key, with entry "B" where the default key has none.
    TQmPrinters formList(nullptr);
    formList.SetSaveTo("SOFTWARE\\Host\\Printers");
    formList.AddPrinter(Entry("Z", "HP DESKJET", "", "LPT3", 0, 0, pmFast));
    // Port and margins differ from the fixture's B, so LPT4 below can only come from this list.
    formList.AddPrinter(Entry("B", "NEC 3500", "", "LPT4", 5, 6, pmFast));
    formList.Save();

    auto* list = new TQmPrinters(&owner_);
    EXPECT_EQ(list->GetPrinterCount(), 0);
    // Both components are loading, so setting the key does not read the list yet and the name
    // stays pending.
    list->SetLoading(true);
    printer_->SetLoading(true);
    list->SetSaveTo("SOFTWARE\\Host\\Printers");
    printer_->SetPrinterActive("B");
    printer_->SetPrinters(list);
    printer_->Loaded();  // created first, so told first: the list is not read yet
    EXPECT_EQ(printer_->FastPrinter(), Epson_FX);
    // Reading the entries also makes the linked printer retry its pending name, which now finds B
    // at index 1.
    list->Loaded();
    EXPECT_EQ(printer_->PrinterIndex(), 1);
    EXPECT_EQ(printer_->FastPrinter(), NEC_3500);
    EXPECT_EQ(printer_->FastPort(), "LPT4");
}

TEST_F(ActivePrinterTest, OutsideLoadingTheNameActsAtOnceAndIsNotKept)
{
    printer_->SetPrinterActive("B");  // no list yet: nothing, and nothing pending
    printer_->SetPrinters(list_);
    // Has no pending name to apply, so the printer stays on the first entry's index with its
    // default model.
    printer_->Loaded();
    EXPECT_EQ(printer_->FastPrinter(), Epson_FX);
    EXPECT_EQ(printer_->PrinterIndex(), 0);
}

}  // namespace
