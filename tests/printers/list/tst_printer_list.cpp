// The printer list and its store: what is read back, what is kept, and what a damaged
// store costs (nothing held in memory).
#include "platform/core/Exceptions.h"
#include "platform/store/TRegistry.h"
#include "platform/ui/TScriptedAnswerer.h"
#include "printers/TQmPrinters.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fstream>
#include <sstream>

namespace {

// Drives TQmPrinters against a store file and checks both ends: the text on disk and the entries
// in memory. Constructing a list loads it from the default key at once, so a test prepares
// registry_ before building a list it wants filled, and afterwards when the exception from Load
// has to reach the test. Entry builds comparable records, Names reduces a list to its order, and a
// second list built after a Save shows that the data came from the file.
// ExpectEmptyListAndTheError covers how the constructor itself handles a store it cannot read.
const std::string DefaultKey = "SOFTWARE\\Quorvane\\Printers";

std::unique_ptr<TQmPrn> Entry(const std::string& name, int top = 0, TPrinterMode mode = pmFast)
{
    auto p = std::make_unique<TQmPrn>();
    p->Name = name;
    p->FastModel = "EPSON FX/LX/LQ";
    p->WinModel = "Office Laser";
    p->FastPort = "LPT1";
    p->MarginTop = top;
    // One more than the top margin, so swapped margins would show: Entry("A", 24) stores 24 and
    // 25.
    p->MarginBottom = top + 1;
    p->Mode = mode;
    return p;
}

std::vector<std::string> Names(const TQmPrinters& list)
{
    std::vector<std::string> out;
    // GetPrinter returns null past the end, so the count must bound this loop before Name is read
    // through the pointer.
    for (int i = 0; i < list.GetPrinterCount(); ++i)
        out.push_back(list.GetPrinter(i)->Name);
    return out;
}

class PrinterListTest : public ::testing::Test {
protected:
    // A list created on a store it cannot read starts empty, and the operator is shown why.
    void ExpectEmptyListAndTheError(const std::string& reason, bool damagedText)
    {
        // Installed before the list is built, because the constructor both loads the store and
        // reports the failure.
        auto answerer = std::make_shared<TScriptedAnswerer>();
        TScopedAnswerer scope(answerer);
        const std::string before = ReadFile(registry_);
        TQmPrinters list(nullptr);
        EXPECT_EQ(list.GetPrinterCount(), 0);
        const auto requests = answerer->Requests();
        // A failed ASSERT returns from this helper but not from the test that called it; here it
        // keeps requests[0] from being read out of an empty vector.
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].Request.Type, mtError);
        EXPECT_NE(requests[0].Request.Text.find(reason), std::string::npos) << requests[0].Request.Text;
        EXPECT_NE(requests[0].Request.Text.find(registry_), std::string::npos) << "names the file";
        EXPECT_EQ(ReadFile(registry_), before) << "nothing was written";
        // Usable in memory; saving a new list keeps a damaged file's bytes beside it.
        const std::string aside = registry_
            + (QFile::exists(QString::fromStdString(registry_ + ".damaged")) ? ".damaged-2" : ".damaged");
        // The aside name has to be settled before Save runs: once Save has created ".damaged", the
        // same test would pick ".damaged-2" and look at the wrong file.
        list.AddPrinter(Entry("New"));
        EXPECT_EQ(list.PrinterByName("New")->Name, "New");
        if (damagedText) {
            list.Save();
            EXPECT_EQ(ReadFile(aside), before) << "the damaged bytes are kept";
            // A fresh list knows nothing of the one above, so finding "New" here means the save
            // replaced the damaged text with a readable store.
            TQmPrinters reread(nullptr);
            EXPECT_EQ(Names(reread), std::vector<std::string>{"New"});
        }
    }

    // Members are built in declaration order, so temp_ exists by the time registry_ asks for the
    // file name; keep them in this order.
    TempDir temp_;
    std::string registry_ = TRegistry::CurrentUserFileName();
};

TEST_F(PrinterListTest, DefaultsAndAMissingKeyGiveAnEmptyList)
{
    TQmPrinters list(nullptr);
    EXPECT_EQ(list.SaveMode(), smRegistry);
    EXPECT_EQ(list.SaveTo(), DefaultKey);
    EXPECT_EQ(list.GetPrinterCount(), 0);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(registry_))) << "reading creates nothing";
}

TEST_F(PrinterListTest, ACountOfZeroGivesAnEmptyList)
{
    // The count decides what is read: with PrnCount=0 the leftover Printer_0_Name must not turn
    // into an entry.
    WriteFile(registry_, "[SOFTWARE\\Quorvane\\Printers]\nPrnCount=0\nPrinter_0_Name=\"stale\"\n");
    TQmPrinters list(nullptr);
    EXPECT_EQ(list.GetPrinterCount(), 0);
}

TEST_F(PrinterListTest, EveryFieldComesBackAndTheLayoutIsTheRegistrys)
{
    {
        TQmPrinters list(nullptr);
        // Outer spaces and a non-ASCII letter check that quoting and UTF-8 bring a name back
        // unchanged.
        list.AddPrinter(Entry("  Año laser  ", 24, pmWindows));
        list.AddPrinter(Entry("Dot matrix"));
        list.Save();
    }
    const std::string text = ReadFile(registry_);
    // One search over adjoining lines fixes the order of the values as well as their text:
    // pmWindows is written as 1, and a top margin of 24 gives a bottom margin of 25.
    EXPECT_NE(text.find("[SOFTWARE\\Quorvane\\Printers]\nPrnCount=2\nPrinter_0_Name=\"  Año laser  \"\n"
                        "Printer_0_FastModel=\"EPSON FX/LX/LQ\"\nPrinter_0_WinModel=\"Office Laser\"\n"
                        "Printer_0_FastPort=\"LPT1\"\nPrinter_0_MarginTop=24\nPrinter_0_MarginBottom=25\n"
                        "Printer_0_Mode=1\nPrinter_1_Name=\"Dot matrix\"\n"),
        std::string::npos)
        << text;
    TQmPrinters list(nullptr);
    ASSERT_EQ(list.GetPrinterCount(), 2);
    EXPECT_EQ(*list.GetPrinter(0), *Entry("  Año laser  ", 24, pmWindows));
    EXPECT_EQ(*list.GetPrinter(1), *Entry("Dot matrix"));
}

TEST_F(PrinterListTest, SavingTwoOverFourLeavesTheStaleValuesAndLoadsTwo)
{
    TQmPrinters list(nullptr);
    for (const char* name : {"A", "B", "C", "D"})
        list.AddPrinter(Entry(name));
    list.Save();
    // Clear empties the list in memory; the four entries written by the first Save are still in
    // the file when the next one runs.
    list.Clear();
    list.AddPrinter(Entry("X"));
    list.AddPrinter(Entry("Y"));
    list.Save();
    const std::string text = ReadFile(registry_);
    // The second Save rewrites entries 0 and 1 and the count, leaving Printer_2 and Printer_3
    // behind. They do no harm because Load stops at PrnCount=2.
    EXPECT_NE(text.find("Printer_2_Name=\"C\""), std::string::npos);
    EXPECT_NE(text.find("Printer_3_Mode=0"), std::string::npos);
    list.Load();
    EXPECT_EQ(Names(list), (std::vector<std::string>{"X", "Y"}));
}

TEST_F(PrinterListTest, AnyStoredModeButZeroLoadsAsWindows)
{
    // Margins and modes are spelled out because a missing number fails the load, whereas the names
    // can be left out. Modes 7 and -1 sit on both sides of the known values, and both become
    // pmWindows.
    WriteFile(registry_,
        "[SOFTWARE\\Quorvane\\Printers]\nPrnCount=3\n"
        "Printer_0_MarginTop=0\nPrinter_0_MarginBottom=0\nPrinter_0_Mode=7\n"
        "Printer_1_MarginTop=0\nPrinter_1_MarginBottom=0\nPrinter_1_Mode=0\n"
        "Printer_2_MarginTop=0\nPrinter_2_MarginBottom=0\nPrinter_2_Mode=-1\n");
    TQmPrinters list(nullptr);
    ASSERT_EQ(list.GetPrinterCount(), 3);
    EXPECT_EQ(list.GetPrinter(0)->Mode, pmWindows);
    EXPECT_EQ(list.GetPrinter(1)->Mode, pmFast);
    EXPECT_EQ(list.GetPrinter(2)->Mode, pmWindows);
    EXPECT_EQ(list.GetPrinter(0)->Name, "") << "a missing string reads as empty";
}

TEST_F(PrinterListTest, AMissingOrNonIntegerNumberStopsTheLoadAfterTheEntriesBeforeIt)
{
    // Entry 0 is complete and entry 1 breaks off before its bottom margin, so the failure falls
    // between two entries of a store whose text is otherwise well formed.
    const std::string head = "[SOFTWARE\\Quorvane\\Printers]\nPrnCount=3\n"
                             "Printer_0_Name=\"A\"\nPrinter_0_MarginTop=0\nPrinter_0_MarginBottom=0\nPrinter_0_Mode=0\n"
                             "Printer_1_Name=\"B\"\nPrinter_1_MarginTop=0\n";
    for (const std::string& tail : {std::string(), std::string("Printer_1_MarginBottom=abc\n")}) {
        // Built while no file exists, so the constructor has nothing to report and the later Load
        // is the call that fails. The remove at the end of the loop restores this state for the
        // second tail.
        TQmPrinters list(nullptr);
        WriteFile(registry_, head + tail);
        EXPECT_THROW(list.Load(), EReadError);
        // Load adds entries as it completes them: A was finished before Printer_1_MarginBottom
        // failed, and the half-read B is not added.
        EXPECT_EQ(Names(list), std::vector<std::string>{"A"});
        // Unlike a direct Load, the constructor drops A too and ends with no entries. False skips
        // the check for a copy kept aside, since this text can be parsed and just lacks a usable
        // number.
        ExpectEmptyListAndTheError("Printer_1_MarginBottom", false);
        // The quotes make the count a string, which is refused as a number even though its text is
        // 2.
        WriteFile(registry_, "[SOFTWARE\\Quorvane\\Printers]\nPrnCount=\"2\"\n");
        EXPECT_THROW(list.Load(), EReadError);
        std::remove(registry_.c_str());
    }
}

TEST_F(PrinterListTest, ADamagedOrUnreadableStoreLosesNothingHeldInMemory)
{
    TQmPrinters list(nullptr);
    list.AddPrinter(Entry("Laser"));
    list.AddPrinter(Entry("Matrix"));
    const std::string damaged = "[SOFTWARE\\Quorvane\\Printers]\nPrnCount=1\nPrinter_0_Name=\"Laser\n";
    WriteFile(registry_, damaged);
    try {
        // A plain try block is used instead of EXPECT_THROW because the text of the exception is
        // examined too.
        list.Load();
        ADD_FAILURE() << "a damaged store must not load";
    } catch (const EReadError& e) {
        EXPECT_NE(std::string(e.what()).find("line 3"), std::string::npos) << e.what();
    }
    // Text that cannot be parsed is rejected before the old entries are cleared, in contrast to a
    // missing number, which replaces them with the entries read so far.
    EXPECT_EQ(Names(list), (std::vector<std::string>{"Laser", "Matrix"}));
    EXPECT_EQ(ReadFile(registry_), damaged) << "a damaged file is not written over by a load";
    // Saving the list is the user's answer to it: the damaged bytes stay beside the new file.
    list.Save();
    EXPECT_EQ(ReadFile(registry_ + ".damaged"), damaged);
    {
        TQmPrinters reread(nullptr);
        EXPECT_EQ(Names(reread), (std::vector<std::string>{"Laser", "Matrix"}));
    }
    // The ".damaged" file from the save above is still there, so the helper expects this second
    // set of bytes in ".damaged-2" and the first copy stays as it was.
    WriteFile(registry_, damaged);
    ExpectEmptyListAndTheError("line 3", true);

    // The file has to go first, since a folder cannot be created under a name that a file holds.
    std::remove(registry_.c_str());
    QDir().mkpath(QString::fromStdString(registry_));  // a folder cannot be read as the file
    EXPECT_THROW(list.Load(), EReadError);
    EXPECT_THROW(list.Save(), EReadError);
    // Deleting also saves, and that save fails here. The entry must return to its old place, as
    // the next check compares the order too.
    EXPECT_THROW(list.DelPrinter(0), EReadError);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"Laser", "Matrix"})) << "a failed delete keeps the entry";
}

TEST_F(PrinterListTest, PrinterByNameIsExactAndTakesTheFirst)
{
    TQmPrinters list(nullptr);
    // The top margins 1, 2 and 3 serve as labels that tell which of the like-named entries was
    // found.
    list.AddPrinter(Entry("Laser", 1));
    list.AddPrinter(Entry("laser", 2));
    list.AddPrinter(Entry("Laser", 3));
    EXPECT_EQ(list.PrinterByName("Laser")->MarginTop, 1);
    EXPECT_EQ(list.PrinterByName("laser")->MarginTop, 2);
    EXPECT_EQ(list.PrinterByName("LASER"), nullptr);
    EXPECT_EQ(list.PrinterByName("Laser "), nullptr);
}

TEST_F(PrinterListTest, IndexesBeyondTheListGiveNothingNegativeOnesAreErrors)
{
    TQmPrinters list(nullptr);
    list.AddPrinter(Entry("A"));
    // Index 1 is the first one past a list of one entry.
    EXPECT_EQ(list.GetPrinter(1), nullptr);
    EXPECT_THROW(list.GetPrinter(-1), EInvalidOperation);
    EXPECT_THROW(list.DelPrinter(-1), EInvalidOperation);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(registry_))) << "a refused delete saves nothing";
}

TEST_F(PrinterListTest, DelPrinterHandsTheEntryBackAndSavesEvenAtTheCount)
{
    TQmPrinters list(nullptr);
    list.AddPrinter(Entry("A"));
    list.AddPrinter(Entry("B"));
    // Index 2 equals the count, so there is nothing to take out and null comes back. The call
    // still saves, and as no Save came before it, the file read below can come from nothing else.
    EXPECT_EQ(list.DelPrinter(2), nullptr);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(Names(TQmPrinters(nullptr)), (std::vector<std::string>{"A", "B"})) << "saved though nothing went";

    // The list gives up ownership, so the entry stays alive in taken after it has left both the
    // list and the file.
    const std::unique_ptr<TQmPrn> taken = list.DelPrinter(0);
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->Name, "A");
    EXPECT_EQ(Names(TQmPrinters(nullptr)), std::vector<std::string>{"B"});
}

TEST_F(PrinterListTest, NoSaveReadsAndWritesNothing)
{
    TQmPrinters stored(nullptr);
    stored.AddPrinter(Entry("A"));
    stored.Save();
    const std::string before = ReadFile(registry_);

    TQmPrinters list(nullptr);
    // Shows that the default mode did load the entry, so the count of 0 after the next Load is the
    // work of smNoSave.
    ASSERT_EQ(list.GetPrinterCount(), 1);
    list.SetSaveMode(smNoSave);
    list.Load();
    EXPECT_EQ(list.GetPrinterCount(), 0);
    list.AddPrinter(Entry("B"));
    list.Save();
    // In a saving mode an index past the end would still write the store; here the file must keep
    // its bytes.
    list.DelPrinter(5);
    EXPECT_EQ(ReadFile(registry_), before);
}

TEST_F(PrinterListTest, FileModeKeepsTheListInTheNamedFile)
{
    const std::string file = temp_.File("data/printers.ini");
    {
        TQmPrinters list(nullptr);
        list.SetSaveMode(smFile);
        list.SetSaveTo(file);
        list.AddPrinter(Entry("Beside the data", 12, pmWindows));
        list.Save();
    }
    EXPECT_FALSE(QFile::exists(QString::fromStdString(registry_)));
    // Searching backwards from position 0 can match at the start alone, so this is a "begins with"
    // test. In a file the section is plain [Printers], not the registry key.
    EXPECT_EQ(ReadFile(file).rfind("[Printers]\nPrnCount=1\n", 0), 0u) << ReadFile(file);
    TQmPrinters list(nullptr);
    // The constructor looked at the default key, which was not written; the named file is read
    // when Load is called after the mode and name are set.
    EXPECT_EQ(list.GetPrinterCount(), 0);
    list.SetSaveMode(smFile);
    list.SetSaveTo(file);
    list.Load();
    ASSERT_EQ(list.GetPrinterCount(), 1);
    EXPECT_EQ(*list.GetPrinter(0), *Entry("Beside the data", 12, pmWindows));

    list.SetSaveTo("");
    EXPECT_THROW(list.Save(), EInvalidOperation);
}

TEST_F(PrinterListTest, LoadedReadsTheKeyTheFormChoseAndSwallowsItsErrors)
{
    {
        // Both keys live in the same registry file, so the second save must also leave the first
        // key's section in place.
        TQmPrinters other(nullptr);
        other.SetSaveTo("SOFTWARE\\Host\\Printers");
        other.AddPrinter(Entry("Host printer"));
        other.Save();
        TQmPrinters defaults(nullptr);
        defaults.AddPrinter(Entry("Default printer"));
        defaults.Save();
    }
    TQmPrinters list(nullptr);
    EXPECT_EQ(Names(list), std::vector<std::string>{"Default printer"}) << "the constructor reads the default key";
    // Stands in for a form being streamed: SaveTo changes while the list is loading, then Loaded
    // clears the flag and reads the chosen key.
    list.SetLoading(true);
    list.SetSaveTo("SOFTWARE\\Host\\Printers");
    list.Loaded();
    EXPECT_FALSE(list.IsLoading());
    EXPECT_EQ(Names(list), std::vector<std::string>{"Host printer"});

    list.SetSaveTo("SOFTWARE\\Missing");
    WriteFile(registry_, "garbage");
    // Load throws on a damaged store, but Loaded lets no exception out and leaves the list empty,
    // without the host entry it held before.
    EXPECT_NO_THROW(list.Loaded());
    EXPECT_EQ(list.GetPrinterCount(), 0);
}

TEST_F(PrinterListTest, TheFormDesignerReadsOnlyInTheConstructor)
{
    TQmPrinters stored(nullptr);
    stored.AddPrinter(Entry("A"));
    stored.Save();
    TQmPrinters list(nullptr);
    // With the designing flag set, Loaded does not read again. Had it done so, the absent
    // "Elsewhere" key would have emptied the list, so A remaining shows that the store was left
    // alone.
    list.SetDesigning(true);
    list.SetSaveTo("SOFTWARE\\Elsewhere");
    list.Loaded();
    EXPECT_EQ(Names(list), std::vector<std::string>{"A"});
}

TEST_F(PrinterListTest, PropertiesStreamWithTheirDefaults)
{
    const TClassInfo& info = TQmPrinters::StaticClass();
    TQmPrinters list(nullptr);
    const TPropInfo* mode = info.FindProperty("SaveMode");
    const TPropInfo* saveTo = info.FindProperty("SaveTo");
    // Stops the test before either pointer is used if a property was not found.
    ASSERT_TRUE(mode && saveTo);
    EXPECT_TRUE(mode->IsStored(list)) << "SaveMode is always written";
    EXPECT_FALSE(saveTo->IsStored(list));
    EXPECT_EQ(mode->names, (std::vector<std::string>{"smNoSave", "smFile", "smRegistry"}));
    EXPECT_NE(FindClass("TQmPrinters"), nullptr);
}

}  // namespace
