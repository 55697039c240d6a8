// The spooler worker with real files and FIFOs as ports, played port states and scripted
// operator answers. The main thread waits the way a host must: running the worker's
// main-thread calls and the application's events meanwhile.
#include "spooler/TPortStatus_p.h"
#include "spooler/TPrintJob_p.h"
#include "spooler/TPrintThread_p.h"
#include "spooler/TQmPrintTray.h"
#include "spooler/TSpoolerGlobals_p.h"

#include "engine/QmPrint.h"
#include "platform/components/TForm.h"
#include "platform/ui/Synchronize.h"
#include "platform/ui/TScriptedAnswerer.h"
#include "support/SmallDisk.h"
#include "support/TempDir.h"

#include <QCoreApplication>
#include <QFile>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>

namespace {

void Pump()
{
    CheckSynchronize(2);
    QCoreApplication::processEvents();
}

// The order in which the page marks "<Pn>" appear in a stream.
std::string PageMarks(const std::string& bytes)
{
    std::string marks;
    for (std::size_t at = bytes.find("<P"); at != std::string::npos; at = bytes.find("<P", at + 1))
        marks += bytes.substr(at + 2, bytes.find('>', at) - at - 2) + " ";
    return marks;
}

class TPlayedStatus : public TPortStatusSource {
public:
    explicit TPlayedStatus(std::initializer_list<TStatus> states) : states_(states) {}
    TStatus Query(const TPortAddress& port) override
    {
        std::lock_guard lock(mutex_);
        ++polls_;
        ports_.push_back(port.Path);
        if (states_.empty())
            return TStatus::OnLine;
        const TStatus s = states_.front();
        states_.pop_front();
        return s;
    }
    int Polls() const
    {
        std::lock_guard lock(mutex_);
        return polls_;
    }

private:
    mutable std::mutex mutex_;
    std::deque<TStatus> states_;
    std::vector<std::string> ports_;
    int polls_ = 0;
};

// A FIFO whose reader the test plays, with a pipe too small for one page, so the worker
// waits in a page until the test reads.
class TFifoReader {
public:
    explicit TFifoReader(const std::string& path) : path_(path)
    {
        mkfifo(path.c_str(), 0600);
        fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
        fcntl(fd_, F_SETPIPE_SZ, 4096);
    }
    ~TFifoReader() { Close(); }
    void Close()
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }
    // Reads until at least `count` bytes came in total, pumping the main thread meanwhile.
    void ReadAtLeast(std::size_t count)
    {
        while (data_.size() < count)
            if (!ReadSome())
                Pump();
    }
    // Reads until the writer has closed the FIFO after writing something: the end of one
    // page, since the port reopens the FIFO for every page.
    void ReadToEnd()
    {
        while (true) {
            char buf[4096];
            const ssize_t n = ::read(fd_, buf, sizeof buf);
            if (n > 0) {
                data_.append(buf, static_cast<std::size_t>(n));
                writerSeen_ = true;
            } else if (n == 0 && writerSeen_) {
                return;
            } else {
                Pump();
            }
        }
    }
    // Reads what comes until nothing has come for a while (the worker holds).
    void ReadUntilQuiet()
    {
        int quiet = 0;
        while (quiet < 100) {
            if (ReadSome())
                quiet = 0;
            else {
                ++quiet;
                Pump();
            }
        }
    }
    const std::string& Data() const { return data_; }
    long Pages() const { return std::count(data_.begin(), data_.end(), '\f'); }
    // Reads what has come; false when nothing had.
    bool ReadSome()
    {
        char buf[1024];
        const ssize_t n = ::read(fd_, buf, sizeof buf);
        if (n > 0) {
            data_.append(buf, static_cast<std::size_t>(n));
            writerSeen_ = true;
            return true;
        }
        return false;
    }

private:
    std::string path_;
    int fd_ = -1;
    std::string data_;
    bool writerSeen_ = false;
};

class PrintThread : public ::testing::Test {
protected:
    PrintThread()
    {
        TSpoolerGlobals::SetTiming({1, 1, 5000});
        TSpoolerGlobals::SetJobObserver([this](const TPrintJobResult& r) {
            std::lock_guard lock(resultsMutex);
            results.push_back(r);
        });
    }
    ~PrintThread() override
    {
        TSpoolerGlobals::SetJobObserver(nullptr);
        TSpoolerGlobals::SetTiming({});
        SetPortStatusSource(nullptr);
        TSpoolerGlobals::ResetFlags();
    }

    // A document of `pages` pages, each marked "<Pn>", with `lines` lines of 100 characters.
    void Document(TQmPrinter& printer, int pages, int lines = 1)
    {
        printer.SetLinesPerPage(66);
        printer.SetPageSize(pzLetter);
        printer.StartDoc();
        for (int p = 1; p <= pages; ++p) {
            if (p > 1)
                printer.NewPage();
            printer.Write(1, 1, "<P" + std::to_string(p) + ">", {});
            for (int l = 2; l <= lines; ++l)
                printer.Write(1, static_cast<std::uint8_t>(l), std::string(100, 'a' + l % 26), {});
        }
    }

    std::vector<TPrintJobResult> Results()
    {
        std::lock_guard lock(resultsMutex);
        return results;
    }

    TempDir dir;
    std::shared_ptr<TScriptedAnswerer> answerer = std::make_shared<TScriptedAnswerer>();
    TScopedAnswerer scoped{answerer};
    TComponent owner{nullptr};
    std::mutex resultsMutex;
    std::vector<TPrintJobResult> results;
};

// The trays shown for the printers of `owner`: each printer's own, and any left among the
// owner's components.
int CountTrays(const TComponent& owner)
{
    int n = 0;
    for (TComponent* c : owner.ComponentList()) {
        n += c->ClassName() == "TQmPrintTray";
        if (auto* printer = dynamic_cast<TQmPrinter*>(c))
            n += printer->PrintTray() != nullptr;
    }
    return n;
}

TEST_F(PrintThread, CopiesAreCollatedAndAFileKeepsTheWholeJob)
{
    auto* printer = new TQmPrinter(&owner);
    Document(*printer, 3);
    printer->SetCopies(2);
    printer->SetFastPuerto(dir.File("out.prn"));
    std::ofstream(dir.File("out.prn")) << "old content";
    printer->PrintAll();
    EXPECT_TRUE(printer->Printing());
    EXPECT_EQ(CountTrays(owner), 1);
    printer->WaitForPrinting();

    const std::string out = ReadFile(dir.File("out.prn"));
    EXPECT_EQ(PageMarks(out), "1 2 3 1 2 3 ");
    EXPECT_EQ(out.find("old content"), std::string::npos);
    EXPECT_EQ(std::count(out.begin(), out.end(), '\f'), 6);
    // The end of the worker removed its tray.
    EXPECT_FALSE(printer->Printing());
    EXPECT_EQ(CountTrays(owner), 0);
    ASSERT_EQ(Results().size(), 1u);
    EXPECT_EQ(Results()[0].PagesSent, 6);
}

TEST_F(PrintThread, PrintPageQueuesOnePageUnderItsOwnTitle)
{
    auto* printer = new TQmPrinter(&owner);
    Document(*printer, 3);
    printer->SetTitle("Sales");
    printer->SetFastPuerto(dir.File("page.prn"));
    EXPECT_TRUE(printer->PrintPage(3));
    EXPECT_FALSE(printer->PrintPage(4));
    printer->WaitForPrinting();
    EXPECT_EQ(PageMarks(ReadFile(dir.File("page.prn"))), "3 ");
    ASSERT_EQ(Results().size(), 1u);
    EXPECT_EQ(Results()[0].Title, "SalesPage 3");
}

TEST_F(PrintThread, CancellingTheFirstOfTwoJobsEndsItsPageAndPrintsTheSecond)
{
    TFifoReader fifo(dir.File("fifo"));
    auto* printer = new TQmPrinter(&owner);
    Document(*printer, 3, 60);
    printer->SetFastPuerto(dir.File("fifo"));
    printer->PrintAll();
    Document(*printer, 1);
    printer->SetFastPuerto(dir.File("second.prn"));
    printer->PrintAll();
    EXPECT_EQ(CountTrays(owner), 1);  // one worker, one icon

    fifo.ReadAtLeast(1000);  // the worker is inside page 1
    printer->CancelPrinting();
    fifo.ReadToEnd();
    printer->WaitForPrinting();

    const std::string first = fifo.Data();
    EXPECT_EQ(PageMarks(first), "1 ");
    EXPECT_EQ(std::count(first.begin(), first.end(), '\f'), 1);
    EXPECT_EQ(first.back(), '\f');  // the cancelled page still ended
    EXPECT_EQ(PageMarks(ReadFile(dir.File("second.prn"))), "1 ");
}

// The page a cancel cuts short still ends, and counts as sent; the job does not count as
// printed, though that page was its last.
TEST_F(PrintThread, ACancelOnTheLastPageLeavesTheJobCancelledNotPrinted)
{
    TFifoReader fifo(dir.File("fifo"));
    auto* printer = new TQmPrinter(&owner);
    Document(*printer, 1, 60);
    printer->SetFastPuerto(dir.File("fifo"));
    printer->PrintAll();
    fifo.ReadAtLeast(1000);  // the worker is inside the page
    printer->CancelPrinting();
    fifo.ReadToEnd();
    printer->WaitForPrinting();

    EXPECT_EQ(fifo.Data().back(), '\f');
    ASSERT_EQ(Results().size(), 1u);
    EXPECT_EQ(Results()[0].PagesSent, 1);
    EXPECT_TRUE(Results()[0].Cancelled);
    EXPECT_FALSE(Results()[0].Completed());
}

// A long print as several jobs: each continuing job adds its pages to what the one before
// left on the port, so a file holds the bytes of one job; after a job that stopped, the
// rest of the print is not printed.
TEST_F(PrintThread, ContinuedJobsPrintAsOneAndStopWithTheJobBefore)
{
    auto pages = [](TQmPrinter& printer, int from, int to) {
        printer.StartDoc();
        for (int p = from; p <= to; ++p) {
            if (p > from)
                printer.NewPage();
            printer.Write(1, 1, "<P" + std::to_string(p) + ">", {});
            printer.Write(3, 2, "text", TFastFont{TFontType::Bold});
        }
    };
    auto* whole = new TQmPrinter(&owner);
    whole->SetFastPuerto(dir.File("whole.prn"));
    pages(*whole, 1, 5);
    whole->PrintAll();
    whole->WaitForPrinting();

    auto* parts = new TQmPrinter(&owner);
    parts->SetFastPuerto(dir.File("parts.prn"));
    std::ofstream(dir.File("parts.prn")) << "old content";
    pages(*parts, 1, 2);
    parts->PrintAll();
    pages(*parts, 3, 4);
    parts->PrintAllContinued();
    parts->WaitForPrinting();  // the next part may also find the worker gone
    pages(*parts, 5, 5);
    parts->PrintAllContinued();
    parts->WaitForPrinting();
    EXPECT_EQ(ReadFile(dir.File("parts.prn")), ReadFile(dir.File("whole.prn")));
    ASSERT_EQ(Results().size(), 4u);
    EXPECT_EQ(Results()[2].PagesSent, 2);
    EXPECT_TRUE(Results()[3].Completed());

    TFifoReader fifo(dir.File("fifo"));
    Document(*parts, 3, 60);
    parts->SetFastPuerto(dir.File("fifo"));
    parts->PrintAll();
    Document(*parts, 1);
    parts->SetFastPuerto(dir.File("rest.prn"));
    parts->PrintAllContinued();
    fifo.ReadAtLeast(1000);
    parts->CancelPrinting();
    fifo.ReadToEnd();
    parts->WaitForPrinting();
    ASSERT_EQ(Results().size(), 6u);
    EXPECT_TRUE(Results()[4].Cancelled);
    EXPECT_TRUE(Results()[5].Cancelled);
    EXPECT_EQ(Results()[5].PagesSent, 0);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(dir.File("rest.prn"))));
}

// The names in a folder, sorted.
std::vector<std::string> FolderNames(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Pages `from` to `to` of a long print, each marked "<Pn>", with `lines` lines of 100
// characters.
void Part(TQmPrinter& printer, int from, int to, int lines = 1)
{
    printer.SetLinesPerPage(66);
    printer.SetPageSize(pzLetter);
    printer.StartDoc();
    for (int p = from; p <= to; ++p) {
        if (p > from)
            printer.NewPage();
        printer.Write(1, 1, "<P" + std::to_string(p) + ">", {});
        for (int l = 2; l <= lines; ++l)
            printer.Write(1, static_cast<std::uint8_t>(l), std::string(100, 'a' + l % 26), {});
    }
}

// A print of several parts goes into one file, which takes the target's place after the
// last part only: until then the old file stays, a target removed meanwhile loses nothing,
// and a print whose last part never comes leaves the old file as it was.
TEST_F(PrintThread, APrintOfSeveralPartsReplacesItsTargetOnceAfterTheLastPart)
{
    auto* whole = new TQmPrinter(&owner);
    whole->SetFastPuerto(dir.File("whole.prn"));
    Part(*whole, 1, 5);
    whole->PrintAll();
    whole->WaitForPrinting();

    const std::string target = dir.File("out/parts.prn");
    WriteFile(target, "old content");
    auto* parts = new TQmPrinter(&owner);
    parts->SetFastPuerto(target);
    Part(*parts, 1, 2);
    parts->PrintAllPart(TPrintPart::First);
    parts->WaitForPrinting();  // each part may find the worker gone
    EXPECT_EQ(ReadFile(target), "old content");
    EXPECT_EQ(FolderNames(dir.File("out")), std::vector<std::string>{"parts.prn"});
    Part(*parts, 3, 4);
    parts->PrintAllPart(TPrintPart::Middle);
    parts->WaitForPrinting();
    EXPECT_EQ(ReadFile(target), "old content");
    std::filesystem::remove(target);
    Part(*parts, 5, 5);
    parts->PrintAllPart(TPrintPart::Last);
    parts->WaitForPrinting();
    EXPECT_EQ(ReadFile(target), ReadFile(dir.File("whole.prn")));
    ASSERT_EQ(Results().size(), 4u);
    for (const TPrintJobResult& r : Results())
        EXPECT_TRUE(r.Completed()) << r.Title;

    // A print whose rest never comes: a new print begins, or the printer goes.
    WriteFile(target, "old content");
    Part(*parts, 1, 2);
    parts->PrintAllPart(TPrintPart::First);
    parts->SetFastPuerto(dir.File("other.prn"));
    parts->PrintAllPart(TPrintPart::Whole);
    parts->WaitForPrinting();
    EXPECT_EQ(ReadFile(target), "old content");
    EXPECT_EQ(PageMarks(ReadFile(dir.File("other.prn"))), "1 2 ");
    parts->SetFastPuerto(target);
    parts->PrintAllPart(TPrintPart::First);
    parts->PrintAllPart(TPrintPart::Middle);
    delete parts;
    EXPECT_EQ(ReadFile(target), "old content");
    EXPECT_EQ(FolderNames(dir.File("out")), std::vector<std::string>{"parts.prn"});
}

// One worker and one tray last a print in parts: a pause or a cancel pressed while the next
// part is laid out holds or stops that part, rather than being lost with a worker started anew.
TEST_F(PrintThread, APauseOrCancelBetweenTwoPartsOfAPrintReachesTheNextPart)
{
    TSpoolerGlobals::SetTiming({1, 1, 5000, 60000});  // the next part is late, not missing
    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "cancel" : "pause");
        const std::string target = dir.File(cancel ? "cancelled.prn" : "paused.prn");
        WriteFile(target, "old content");
        auto* printer = new TQmPrinter(&owner);
        printer->SetTitle("Sales");
        printer->SetFastPuerto(target);
        const std::size_t before = Results().size();
        Part(*printer, 1, 2);
        printer->PrintAllPart(TPrintPart::First);
        while (printer->JobResults().empty())
            Pump();
        // Past the end of the first part, whose worker clears the cancel it saw.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        TQmPrintTray* tray = printer->PrintTray();
        ASSERT_NE(tray, nullptr);
        if (cancel)
            tray->CancelClick();
        else
            tray->PauseClick();
        Part(*printer, 3, 4);
        printer->PrintAllPart(TPrintPart::Last);
        for (int i = 0; i < 30; ++i)
            Pump();
        if (!cancel) {
            EXPECT_EQ(printer->PrintTray(), tray);
            EXPECT_EQ(Results().size(), before + 1);  // the second part holds
            EXPECT_EQ(tray->Tip(), "Paused: Sales");
            tray->PauseClick();
        }
        printer->WaitForPrinting();
        ASSERT_EQ(Results().size(), before + 2);
        EXPECT_EQ(Results().back().Cancelled, cancel);
        EXPECT_EQ(Results().back().PagesSent, cancel ? 0 : 2);
        // A cancelled print keeps the pages it sent, in place of the old file.
        EXPECT_EQ(PageMarks(ReadFile(target)), cancel ? "1 2 " : "1 2 3 4 ");
        delete printer;
    }
}

// A disk that fills in the middle of a long print fails the print with the reason and keeps
// the old file; the parts after it print nothing.
TEST_F(PrintThread, ADiskThatFillsInTheMiddleOfAPrintKeepsTheOldFile)
{
    const SmallDisk disk(64);
    if (!disk.Mounted())
        GTEST_SKIP() << disk.Problem();
    const std::string target = disk.File("out.prn");
    const std::string old(1000, 'o');
    WriteFile(target, old);
    auto* printer = new TQmPrinter(&owner);
    printer->SetFastPuerto(target);
    Part(*printer, 1, 10, 20);  // some 20 kB: the first part fits
    printer->PrintAllPart(TPrintPart::First);
    Part(*printer, 11, 40, 20);  // the second does not
    printer->PrintAllPart(TPrintPart::Middle);
    Part(*printer, 41, 41);
    printer->PrintAllPart(TPrintPart::Last);
    printer->WaitForPrinting();

    EXPECT_TRUE(ReadFile(target) == old);
    EXPECT_EQ(FolderNames(disk.Path()), std::vector<std::string>{"out.prn"});
    const std::vector<TPrintJobResult>& r = printer->JobResults();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_TRUE(r[0].Completed());
    EXPECT_TRUE(r[1].Failed);
    EXPECT_NE(r[1].Error.find("No space left on device"), std::string::npos) << r[1].Error;
    EXPECT_NE(r[1].Error.find(target), std::string::npos) << r[1].Error;
    EXPECT_EQ(r[2].PagesSent, 0);
    EXPECT_FALSE(r[2].Completed());
    // The operator is told once, with the reason.
    ASSERT_EQ(answerer->Requests().size(), 1u);
    EXPECT_EQ(answerer->Requests()[0].Request.Text, r[1].Error);

    // A print of one part alike; the space comes back once the print has failed.
    Part(*printer, 1, 40, 20);
    printer->PrintAll();
    printer->WaitForPrinting();
    EXPECT_TRUE(ReadFile(target) == old);
    ASSERT_EQ(printer->JobResults().size(), 4u);
    EXPECT_NE(printer->JobResults()[3].Error.find("No space left on device"), std::string::npos);
    Part(*printer, 1, 2);
    printer->PrintAll();
    printer->WaitForPrinting();
    EXPECT_EQ(PageMarks(ReadFile(target)), "1 2 ");
}

// A cancel that comes while the worker holds before a page, or just after the page's reset,
// ends no page: no blank sheet comes out, and none is counted as sent.
TEST_F(PrintThread, ACancelBetweenPagesEjectsNoBlankSheet)
{
    auto* printer = new TQmPrinter(&owner);
    Document(*printer, 3);
    printer->SetFastPuerto(dir.File("out.prn"));
    std::atomic<bool> held{false};
    printer->SetPageSentObserver([&held](const TPrintJobResult& soFar, int) {
        if (soFar.PagesSent == 1) {
            TSpoolerGlobals::SetPausedFlag(true);
            held.store(true);
        }
    });
    printer->PrintAll();
    while (!held.load())
        Pump();
    // The worker goes on to page 2 and holds there.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    printer->CancelPrinting();
    printer->RestorePrinting();
    printer->WaitForPrinting();

    const std::string out = ReadFile(dir.File("out.prn"));
    EXPECT_EQ(PageMarks(out), "1 ");
    EXPECT_EQ(std::count(out.begin(), out.end(), '\f'), 1);
    ASSERT_EQ(printer->JobResults().size(), 1u);
    EXPECT_TRUE(printer->JobResults()[0].Cancelled);
    EXPECT_EQ(printer->JobResults()[0].PagesSent, 1);
}

// The job holds the document's pages: writing to one after queueing, or ending the document
// while it prints, leaves what the job prints as it was queued.
TEST_F(PrintThread, AQueuedJobPrintsThePagesAsTheyWereWhenQueued)
{
    auto* printer = new TQmPrinter(&owner);
    Document(*printer, 2, 60);  // a page fills the FIFO: the worker waits inside page 1
    TFifoReader fifo(dir.File("fifo"));
    printer->SetFastPuerto(dir.File("fifo"));
    printer->PrintAll();
    fifo.ReadAtLeast(1);

    printer->Write(1, 1, "LATE", {});
    printer->HorizLine(1, 10, 61, ltSingle);
    EXPECT_EQ(printer->Page(1).Items.size(), 61u);  // the document has its write
    EXPECT_EQ(printer->Page(1).LastLine, 61);
    printer->EndDoc();
    printer->StartDoc();
    printer->Write(1, 1, "NEWDOC", {});

    while (printer->Printing()) {
        if (!fifo.ReadSome())
            Pump();
    }
    fifo.ReadUntilQuiet();
    ASSERT_EQ(Results().size(), 1u);
    EXPECT_TRUE(Results()[0].Completed());
    EXPECT_EQ(fifo.Data().find("LATE"), std::string::npos);

    auto* untouched = new TQmPrinter(&owner);
    Document(*untouched, 2, 60);
    untouched->SetFastPuerto(dir.File("untouched.prn"));
    untouched->PrintAll();
    untouched->WaitForPrinting();
    EXPECT_EQ(fifo.Data(), ReadFile(dir.File("untouched.prn")));
}

// A job takes the printer's settings when it is queued: changing the model, the font, the
// paper or the text conversion while it prints leaves its bytes as they were queued.
TEST_F(PrintThread, SettingsChangedAfterQueueingLeaveTheJobAsQueued)
{
    const auto prepare = [this](TQmPrinter& printer, const std::string& port) {
        Document(printer, 2, 60);
        printer.SetModel(HP_Laserjet);
        printer.SetPageSize(pzA4);
        printer.SetCopies(2);
        printer.SetFastPuerto(port);
    };
    auto* printer = new TQmPrinter(&owner);
    prepare(*printer, dir.File("fifo"));
    TFifoReader fifo(dir.File("fifo"));
    printer->PrintAll();
    fifo.ReadAtLeast(1);

    printer->SetModel(Epson_FX);
    printer->SetFastFont({TFontType::Bold});
    printer->SetPageSize(pzLetter);
    printer->SetPageLength(40);
    printer->SetLinesPerPage(20);
    printer->SetCopies(1);
    printer->SetTransliterate(false);
    printer->SetPageContinuousJump(0);
    printer->SetFastPuerto(dir.File("other.prn"));

    while (printer->Printing()) {
        if (!fifo.ReadSome())
            Pump();
    }
    fifo.ReadUntilQuiet();
    ASSERT_EQ(Results().size(), 1u);
    EXPECT_TRUE(Results()[0].Completed());
    EXPECT_EQ(Results()[0].Copies, 2);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(dir.File("other.prn"))));

    auto* untouched = new TQmPrinter(&owner);
    prepare(*untouched, dir.File("untouched.prn"));
    untouched->PrintAll();
    untouched->WaitForPrinting();
    EXPECT_EQ(fifo.Data(), ReadFile(dir.File("untouched.prn")));
}

TEST_F(PrintThread, CancelAllReleasesEveryJobAndTheNextPrintWorks)
{
    TFifoReader fifo(dir.File("fifo"));
    auto* printer = new TQmPrinter(&owner);
    Document(*printer, 2, 60);
    printer->SetFastPuerto(dir.File("fifo"));
    printer->PrintAll();
    printer->SetFastPuerto(dir.File("never.prn"));
    printer->PrintAll();
    printer->PrintAll();
    fifo.ReadAtLeast(1000);
    printer->CancelAllPrinting();
    fifo.ReadToEnd();
    printer->WaitForPrinting();
    EXPECT_EQ(PageMarks(fifo.Data()), "1 ");
    EXPECT_FALSE(QFile::exists(QString::fromStdString(dir.File("never.prn"))));
    EXPECT_EQ(Results().size(), 3u);

    printer->SetFastPuerto(dir.File("after.prn"));
    printer->PrintAll();  // a new worker clears the flags
    printer->WaitForPrinting();
    EXPECT_EQ(PageMarks(ReadFile(dir.File("after.prn"))), "1 2 ");
}

TEST_F(PrintThread, OnePauseFlagHoldsTwoPrintersAtALineEndAndResumingFinishesBoth)
{
    TFifoReader fifoA(dir.File("a")), fifoB(dir.File("b"));
    auto* a = new TQmPrinter(&owner);
    auto* b = new TQmPrinter(&owner);
    Document(*a, 2, 60);
    Document(*b, 2, 60);
    a->SetFastPuerto(dir.File("a"));
    b->SetFastPuerto(dir.File("b"));
    a->PrintAll();
    b->PrintAll();
    EXPECT_EQ(CountTrays(owner), 2);
    fifoA.ReadAtLeast(1000);
    fifoB.ReadAtLeast(1000);

    a->PausePrinting();
    fifoA.ReadUntilQuiet();
    fifoB.ReadUntilQuiet();
    for (const TFifoReader* f : {&fifoA, &fifoB}) {
        EXPECT_EQ(f->Data().substr(f->Data().size() - 2), "\r\n");
        EXPECT_EQ(std::count(f->Data().begin(), f->Data().end(), '\f'), 0);
    }

    b->RestorePrinting();
    // Both read in turn until each job's last page has ended: the port closes the FIFO
    // between pages, and a printer whose reader waits for the other's job fills its pipe.
    while (fifoA.Pages() < 2 || fifoB.Pages() < 2) {
        const bool fromA = fifoA.ReadSome();
        const bool fromB = fifoB.ReadSome();
        if (!fromA && !fromB)
            Pump();
    }
    a->WaitForPrinting();
    b->WaitForPrinting();
    for (const TFifoReader* f : {&fifoA, &fifoB})
        EXPECT_EQ(PageMarks(f->Data()), "1 2 ");
    EXPECT_EQ(CountTrays(owner), 0);
}

TEST_F(PrintThread, PauseFromTheTrayBeforeTheWorkersTipArrivesKeepsThePausedTip)
{
    auto* printer = new TQmPrinter(&owner);
    Document(*printer, 2, 60);
    printer->SetTitle("Sales");
    printer->SetFastPuerto(dir.File("out.prn"));
    printer->PrintAll();
    TQmPrintTray* tray = printer->PrintTray();
    ASSERT_NE(tray, nullptr);
    // Without serving the main thread: the worker takes its job and waits there with its tip.
    while (TSpoolerGlobals::CurrentJobName() != "Sales")
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    tray->PauseClick();
    for (int i = 0; i < 20; ++i)
        Pump();
    EXPECT_EQ(tray->Tip(), "Paused: Sales");
    EXPECT_TRUE(TSpoolerGlobals::PausedFlag());
    tray->PauseClick();
    printer->WaitForPrinting();
    EXPECT_EQ(PageMarks(ReadFile(dir.File("out.prn"))), "1 2 ");
}

TEST_F(PrintThread, PortCheckPollsSixTimesThenAsksAndCancelFailsThePage)
{
    auto played = std::make_shared<TPlayedStatus>(std::initializer_list<TStatus>{TStatus::OffLine, TStatus::OffLine,
        TStatus::OffLine, TStatus::OffLine, TStatus::OffLine, TStatus::OffLine, TStatus::PaperOut, TStatus::PaperOut,
        TStatus::PaperOut, TStatus::PaperOut, TStatus::PaperOut, TStatus::PaperOut});
    SetPortStatusSource(played);
    answerer->Push(mrRetry);
    answerer->Push(mrCancel);
    auto* printer = new TQmPrinter(&owner);
    Document(*printer, 2);
    printer->SetFastPuerto("LPT1");
    printer->PrintAll();
    printer->WaitForPrinting();

    EXPECT_EQ(played->Polls(), 12);
    const auto asked = answerer->Requests();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].Request.Text, "The printer is off line. Solve the problem and retry.\n\nPort: LPT1 (/dev/lp0)");
    EXPECT_EQ(
        asked[1].Request.Text, "The printer is out of paper. Solve the problem and retry.\n\nPort: LPT1 (/dev/lp0)");
    EXPECT_EQ(asked[0].Request.Caption, "Error");
    EXPECT_EQ(asked[0].Request.ButtonOrder(), (std::vector<TMsgDlgBtn>{mbRetry, mbCancel}));
    EXPECT_EQ(asked[0].Request.Type, mtError);
    ASSERT_EQ(Results().size(), 1u);
    EXPECT_EQ(Results()[0].PagesSent, 0);
    EXPECT_EQ(Results()[0].PagesFailed, 1);  // and page 2 was never tried
    // The operator who cancelled is not told again; the host still learns of the failure.
    ASSERT_EQ(printer->JobResults().size(), 1u);
    EXPECT_TRUE(printer->JobResults()[0].Failed);
    EXPECT_EQ(printer->JobResults()[0].Error, asked[1].Request.Text);
}

TEST_F(PrintThread, ProblemThatClearsWithinSixPollsAsksNothing)
{
    auto played = std::make_shared<TPlayedStatus>(
        std::initializer_list<TStatus>{TStatus::TurnedOff, TStatus::Unknown, TStatus::OnLine});
    SetPortStatusSource(played);
    auto* printer = new TQmPrinter(&owner);
    Document(*printer, 1);
    printer->SetFastPuerto("LPT9");  // /dev/lp8: there is none here, so the page then fails to open
    printer->PrintAll();
    printer->WaitForPrinting();
    EXPECT_EQ(played->Polls(), 3);
    // No question about the port's state; only the report of the page that then failed.
    ASSERT_EQ(answerer->Requests().size(), 1u);
    EXPECT_EQ(answerer->Requests()[0].Request.Type, mtError);
    EXPECT_NE(answerer->Requests()[0].Request.Text.find("/dev/lp8"), std::string::npos);
    ASSERT_EQ(Results().size(), 1u);
    EXPECT_EQ(Results()[0].PagesFailed, 1);
    EXPECT_NE(Results()[0].Error.find("/dev/lp8"), std::string::npos) << Results()[0].Error;
}

TEST_F(PrintThread, FilePortsAndPrnSkipTheCheckAndLptWithoutNumberFailsEveryPage)
{
    auto played = std::make_shared<TPlayedStatus>(std::initializer_list<TStatus>{});
    SetPortStatusSource(played);
    auto* printer = new TQmPrinter(&owner);
    Document(*printer, 2);
    printer->SetFastPuerto(dir.File("file.prn"));
    printer->PrintAll();
    printer->SetFastPuerto("LPTX");
    printer->PrintAll();
    printer->PrintAll();
    printer->WaitForPrinting();
    EXPECT_EQ(played->Polls(), 0);
    // Each job that failed is reported once, naming the port.
    ASSERT_EQ(answerer->Requests().size(), 2u);
    for (const auto& asked : answerer->Requests())
        EXPECT_NE(asked.Request.Text.find("LPTX"), std::string::npos) << asked.Request.Text;
    const auto r = Results();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].PagesSent, 2);
    for (int i : {1, 2}) {
        EXPECT_EQ(r[i].PagesSent, 0);
        EXPECT_EQ(r[i].PagesFailed, 1);
        EXPECT_NE(r[i].Error.find("LPTX"), std::string::npos);
    }
}

TEST_F(PrintThread, PortFailingInMidPageFailsThePageAndTheNextJobPrints)
{
    TFifoReader fifo(dir.File("fifo"));
    auto* printer = new TQmPrinter(&owner);
    Document(*printer, 2, 60);
    printer->SetFastPuerto(dir.File("fifo"));
    printer->PrintAll();
    Document(*printer, 1);
    printer->SetFastPuerto(dir.File("next.prn"));
    printer->PrintAll();
    fifo.ReadAtLeast(1000);
    fifo.Close();  // the printer goes away in the middle of page 1
    printer->WaitForPrinting();

    const auto r = Results();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].PagesSent, 0);
    EXPECT_EQ(r[0].PagesFailed, 1);
    EXPECT_NE(r[0].Error.find("Broken pipe"), std::string::npos) << r[0].Error;
    EXPECT_EQ(PageMarks(ReadFile(dir.File("next.prn"))), "1 ");
}

// A printer that goes away in the middle of a job: a FIFO whose reader leaves between two
// pages (the next page finds nobody to read it within the write time-out), a device that
// disappears (a terminal whose other end closes, as a printer unplugged). The
// job fails with a reason that names the port, and the next job prints.
TEST_F(PrintThread, APrinterThatGoesAwayMidJobFailsItWithAClearReason)
{
    TSpoolerGlobals::SetTiming({1, 1, 300});
    struct Case {
        const char* name;
        std::string reason;
    };
    const Case cases[] = {
        {"FIFO reader leaves between pages", "No such device or address; no program read from it for 0.30 s"},
        // The system's reason varies: its node is gone, or taken by another terminal.
        {"device disappears between pages", "Cannot open the port"},
    };
    for (const Case& c : cases) {
        const bool fifo = std::string(c.name).rfind("FIFO", 0) == 0;
        std::optional<TFifoReader> reader;
        int master = -1;
        std::string port;
        if (fifo) {
            port = dir.File("fifo");
            reader.emplace(port);
        } else {
            master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
            ASSERT_GE(master, 0);
            ASSERT_EQ(::grantpt(master), 0);
            ASSERT_EQ(::unlockpt(master), 0);
            port = ::ptsname(master);
        }
        auto* printer = new TQmPrinter(&owner);
        // The worker waits after page 1 until the printer has gone.
        std::atomic<bool> gone{false};
        std::atomic<bool> held{false};
        printer->SetPageSentObserver([&gone, &held, port](const TPrintJobResult& soFar, int) {
            while (soFar.Port == port && soFar.PagesSent == 1 && !gone.load()) {
                held.store(true);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
        Document(*printer, 3, 60);
        printer->SetFastPuerto(port);
        printer->PrintAll();
        Document(*printer, 1);
        printer->SetFastPuerto(dir.File("next.prn"));
        printer->PrintAll();
        if (fifo) {
            reader->ReadToEnd();  // page 1, then the reader goes
            reader->Close();
        } else {
            // Page 1 is read whole, and the terminal goes only once the worker holds after
            // it: a busy machine must not close it while page 1 is still being written.
            char buffer[1024];
            while (!held.load()) {
                if (::read(master, buffer, sizeof buffer) <= 0)
                    Pump();
            }
            ::close(master);
        }
        gone.store(true);
        printer->WaitForPrinting();
        const std::vector<TPrintJobResult>& r = printer->JobResults();
        ASSERT_EQ(r.size(), 2u) << c.name;
        EXPECT_TRUE(r[0].Failed) << c.name;
        EXPECT_EQ(r[0].PagesSent, 1) << c.name;
        EXPECT_NE(r[0].Error.find("'" + port + "'"), std::string::npos) << r[0].Error;
        EXPECT_NE(r[0].Error.find(c.reason), std::string::npos) << r[0].Error;
        EXPECT_TRUE(r[1].Completed()) << c.name;
        EXPECT_EQ(PageMarks(ReadFile(dir.File("next.prn"))), "1 ") << c.name;
        if (fifo) {
            EXPECT_EQ(PageMarks(reader->Data()), "1 ");
        }
        delete printer;
        answerer->Clear();
    }
}

// Many printers printing at once while other threads pause, resume and cancel at random:
// every job ends once, printed whole or cancelled, and its file holds exactly the pages it
// says it sent, each once and each ended once.
TEST_F(PrintThread, PauseAndCancelStormsFromOtherThreadsLoseNoJobAndPrintNoneTwice)
{
    constexpr int Printers = 6;
    constexpr int JobsEach = 8;
    std::vector<TQmPrinter*> printers;
    for (int i = 0; i < Printers; ++i) {
        auto* printer = new TQmPrinter(&owner);
        Document(*printer, 4, 20);
        printers.push_back(printer);
    }
    auto name = [](int i, int k) { return "p" + std::to_string(i) + "-j" + std::to_string(k); };
    std::atomic<bool> calm{false};
    auto storm = [&](unsigned seed, bool cancels) {
        while (!calm.load()) {
            seed = seed * 1103515245u + 12345u;
            const unsigned roll = (seed >> 16) % 100;
            if (cancels && roll < 4)
                printers[roll % Printers]->CancelPrinting();
            else if (roll < 50)
                printers[roll % Printers]->PausePrinting();
            else
                printers[roll % Printers]->RestorePrinting();
            std::this_thread::sleep_for(std::chrono::microseconds(200 + roll * 10));
        }
    };
    std::thread pauser(storm, 7u, false);
    std::thread canceller(storm, 11u, true);
    for (int k = 0; k < JobsEach; ++k)
        for (int i = 0; i < Printers; ++i) {
            printers[static_cast<std::size_t>(i)]->SetTitle(name(i, k));
            printers[static_cast<std::size_t>(i)]->SetFastPuerto(dir.File(name(i, k) + ".prn"));
            printers[static_cast<std::size_t>(i)]->PrintAll();
            Pump();
        }
    const auto stormsEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(600);
    while (std::any_of(printers.begin(), printers.end(), [](TQmPrinter* p) { return p->Printing(); })) {
        if (std::chrono::steady_clock::now() > stormsEnd && !calm.exchange(true)) {
            pauser.join();
            canceller.join();
            TSpoolerGlobals::SetPausedFlag(false);
        }
        Pump();
    }
    if (!calm.exchange(true)) {
        pauser.join();
        canceller.join();
    }

    std::map<std::string, int> ended;
    int printed = 0, cancelled = 0;
    for (const TPrintJobResult& r : Results()) {
        ++ended[r.Title];
        EXPECT_FALSE(r.Failed) << r.Title << ": " << r.Error;
        const std::string out = ReadFile(dir.File(r.Title + ".prn"));
        std::string marks;
        for (int p = 1; p <= r.PagesSent; ++p)
            marks += std::to_string(p) + " ";
        EXPECT_EQ(PageMarks(out), marks) << r.Title;
        EXPECT_EQ(std::count(out.begin(), out.end(), '\f'), r.PagesSent) << r.Title;
        EXPECT_TRUE(r.Completed() || r.Cancelled) << r.Title;
        ++(r.Completed() ? printed : cancelled);
    }
    for (int i = 0; i < Printers; ++i)
        for (int k = 0; k < JobsEach; ++k)
            EXPECT_EQ(ended[name(i, k)], 1) << name(i, k);
    EXPECT_EQ(printed + cancelled, Printers * JobsEach);
    EXPECT_GT(printed, 0);
    EXPECT_EQ(CountTrays(owner), 0);
}

TEST_F(PrintThread, PortThatTakesNoMoreBytesFailsAfterTheWriteTimeOut)
{
    TSpoolerGlobals::SetTiming({1, 1, 200});
    TFifoReader fifo(dir.File("fifo"));  // opened, but never read
    auto* printer = new TQmPrinter(&owner);
    Document(*printer, 1, 60);
    printer->SetFastPuerto(dir.File("fifo"));
    printer->PrintAll();
    printer->WaitForPrinting();
    ASSERT_EQ(Results().size(), 1u);
    EXPECT_EQ(Results()[0].PagesFailed, 1);
    EXPECT_NE(Results()[0].Error.find("took no data"), std::string::npos) << Results()[0].Error;
}

TEST_F(PrintThread, JobsQueuedWhileWorkersEndArePrintedExactlyOnce)
{
    auto* printer = new TQmPrinter(&owner);
    Document(*printer, 1);
    constexpr int Jobs = 300;
    for (int i = 0; i < Jobs; ++i) {
        printer->SetTitle("job" + std::to_string(i));
        printer->SetFastPuerto(dir.File("job" + std::to_string(i) + ".prn"));
        printer->PrintAll();
        // Give the worker every chance to find its queue empty just as the next job comes.
        for (int k = 0; k < i % 4; ++k)
            Pump();
        if (i % 7 == 0)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    printer->WaitForPrinting();

    std::map<std::string, int> seen;
    for (const TPrintJobResult& r : Results())
        ++seen[r.Title];
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(Jobs));
    for (int i = 0; i < Jobs; ++i) {
        EXPECT_EQ(seen["job" + std::to_string(i)], 1) << i;
        EXPECT_EQ(PageMarks(ReadFile(dir.File("job" + std::to_string(i) + ".prn"))), "1 ") << i;
    }
    EXPECT_EQ(CountTrays(owner), 0);
}

TEST_F(PrintThread, JobsQueuedJustBeforeThePrinterGoesArePrintedFully)
{
    auto* printer = new TQmPrinter(&owner);
    Document(*printer, 3);
    printer->SetCopies(2);
    printer->SetFastPuerto(dir.File("first.prn"));
    printer->PrintAll();
    printer->SetFastPuerto(dir.File("second.prn"));
    printer->PrintAll();
    delete printer;  // as a host that prints and leaves main
    EXPECT_EQ(PageMarks(ReadFile(dir.File("first.prn"))), "1 2 3 1 2 3 ");
    EXPECT_EQ(PageMarks(ReadFile(dir.File("second.prn"))), "1 2 3 1 2 3 ");
    EXPECT_EQ(CountTrays(owner), 0);
}

TEST_F(PrintThread, WaitForPrintingReturnsAfterTheLastJobWithTheResultOfEach)
{
    TQmPrinter printer(&owner);
    Document(printer, 3);
    printer.SetTitle("Sales");
    printer.SetCopies(2);
    printer.SetFastPuerto(dir.File("sales.prn"));
    printer.PrintAll();
    printer.SetCopies(1);
    printer.PrintPage(2);
    printer.WaitForPrinting();

    EXPECT_FALSE(printer.Printing());
    EXPECT_EQ(PageMarks(ReadFile(dir.File("sales.prn"))), "2 ");  // the second job's file
    const std::vector<TPrintJobResult>& r = printer.JobResults();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].Title, "Sales");
    EXPECT_EQ(r[0].Port, dir.File("sales.prn"));
    EXPECT_EQ(r[0].Pages, 3);
    EXPECT_EQ(r[0].Copies, 2);
    EXPECT_EQ(r[0].PagesSent, 6);
    EXPECT_EQ(r[0].CopiesSent(), 2);
    EXPECT_TRUE(r[0].Completed());
    EXPECT_EQ(r[0].Error, "");
    EXPECT_EQ(r[1].Title, "SalesPage 2");
    EXPECT_EQ(r[1].PagesSent, 1);
    EXPECT_TRUE(r[1].Completed());
    EXPECT_TRUE(answerer->Requests().empty());
    printer.ClearJobResults();
    EXPECT_TRUE(printer.JobResults().empty());
}

// A port that fails is told to the operator with the port and the system's reason, raises
// OnPrinterError once on the main thread, leaves the reason in the job's result, and the
// next job prints.
TEST_F(PrintThread, PortFailuresReachTheOperatorAndTheHost)
{
    struct Case {
        const char* name;
        std::string port;
        std::string reason;
        bool fifo;  // a FIFO whose reader reads a little and goes away
        int sent = 0;
        // Done on the worker's thread after the job's first page: its folder goes away, so
        // every page goes out and yet the file cannot take its place at the end.
        std::string folderRemovedMidJob;
    };
    const Case cases[] = {
        {"folder that does not exist", dir.File("missing/out.prn"), "No such file or directory", false, 0, ""},
        {"reader that goes away", dir.File("fifo"), "Broken pipe", true, 0, ""},
        {"device that is full", "/dev/full", "No space left on device", false, 0, ""},
        {"folder removed before the job ends", dir.File("gone/out.prn"), "No such file or directory", false, 2,
            dir.File("gone")},
    };
    const std::thread::id mainThread = std::this_thread::get_id();
    for (const Case& c : cases) {
        answerer->Clear();
        std::optional<TFifoReader> fifo;
        if (c.fifo)
            fifo.emplace(c.port);
        auto* printer = new TQmPrinter(&owner);
        int errors = 0;
        printer->OnPrinterError = [&](TComponent* sender) {
            ++errors;
            EXPECT_EQ(sender, printer) << c.name;
            EXPECT_EQ(std::this_thread::get_id(), mainThread) << c.name;
        };
        if (!c.folderRemovedMidJob.empty()) {
            WriteFile(c.port, "previous job");
            printer->SetPageSentObserver([&c](const TPrintJobResult& soFar, int) {
                if (soFar.Port == c.port && soFar.PagesSent == 1)
                    std::filesystem::remove_all(c.folderRemovedMidJob);
            });
        }
        Document(*printer, 2, 60);
        printer->SetFastPuerto(c.port);
        printer->PrintAll();
        Document(*printer, 1);
        printer->SetFastPuerto(dir.File("next.prn"));
        printer->PrintAll();
        if (fifo) {
            fifo->ReadAtLeast(1000);
            fifo->Close();
        }
        printer->WaitForPrinting();

        EXPECT_EQ(errors, 1) << c.name;
        ASSERT_EQ(answerer->Requests().size(), 1u) << c.name;
        const TDialogRequest told = answerer->Requests()[0].Request;
        EXPECT_EQ(told.Type, mtError) << c.name;
        EXPECT_NE(told.Text.find("'" + c.port + "'"), std::string::npos) << told.Text;
        EXPECT_NE(told.Text.find(c.reason), std::string::npos) << told.Text;
        const std::vector<TPrintJobResult>& r = printer->JobResults();
        ASSERT_EQ(r.size(), 2u) << c.name;
        EXPECT_TRUE(r[0].Failed) << c.name;
        EXPECT_FALSE(r[0].Cancelled) << c.name;
        EXPECT_EQ(r[0].PagesSent, c.sent) << c.name;
        EXPECT_EQ(r[0].Error, told.Text) << c.name;
        EXPECT_TRUE(r[1].Completed()) << c.name;
        EXPECT_EQ(PageMarks(ReadFile(dir.File("next.prn"))), "1 ") << c.name;
        delete printer;
    }
}

TEST_F(PrintThread, DestroyingThePrinterAfterTheOperatorChoseToAbortStopsAfterTheCurrentPage)
{
    // A reader that stays for the whole test, so that no page fails for want of one. It
    // holds a small pipe and reads nothing until the operator has answered, so the worker is
    // still inside the first job when the abort lands however fast this machine is.
    mkfifo(dir.File("fifo").c_str(), 0600);
    std::string received;
    std::atomic<bool> done{false};
    std::atomic<bool> answered{false};
    std::atomic<bool> opened{false};
    std::thread reader([&] {
        const int fd = ::open(dir.File("fifo").c_str(), O_RDONLY | O_NONBLOCK);
        fcntl(fd, F_SETPIPE_SZ, 4096);
        opened.store(true);
        while (!answered.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        char buf[4096];
        while (true) {
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n > 0)
                received.append(buf, static_cast<std::size_t>(n));
            else if (done.load())
                break;
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ::close(fd);
    });
    while (!opened.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    TForm form(nullptr);
    auto* printer = new TQmPrinter(&form);
    Document(*printer, 50, 60);
    printer->SetFastPuerto(dir.File("fifo"));
    printer->PrintAll();
    printer->PrintAll();
    for (int i = 0; i < 5; ++i)
        Pump();
    answerer->Push(mrYes);  // "Do you want to abort the printings?"
    const bool closes = form.CloseQuery();
    answered.store(true);
    ASSERT_TRUE(closes);
    delete printer;
    done.store(true);
    reader.join();
    EXPECT_EQ(CountTrays(form), 0);
    ASSERT_FALSE(received.empty());
    // Every page begun was ended, and the worker did not go on through both jobs.
    EXPECT_EQ(received.back(), '\f');
    const auto pages = std::count(received.begin(), received.end(), '\f');
    EXPECT_LT(pages, 100);
    std::size_t marks = 0;
    for (std::size_t at = received.find("<P"); at != std::string::npos; at = received.find("<P", at + 1))
        ++marks;
    EXPECT_EQ(marks, static_cast<std::size_t>(pages));
    // The question was asked, and nothing of the cancel is reported as a failure.
    ASSERT_EQ(answerer->Requests().size(), 1u);
    EXPECT_EQ(
        answerer->Requests()[0].Request.Text, "There are still job printings. Do you want to abort the printings?");
}

}  // namespace
