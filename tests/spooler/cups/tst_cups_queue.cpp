// Fast jobs through a real CUPS server: a private cupsd, started in a scratch folder on a
// Unix socket only, with a queue whose device is a file. Where the server cannot run the
// tests are skipped with the reason.
#include "fast/TFastEmulator.h"
#include "spooler/TCupsPort_p.h"
#include "spooler/TPortStatus_p.h"
#include "spooler/TPrintJob_p.h"
#include "spooler/TPrintThread_p.h"
#include "spooler/TSpoolerGlobals_p.h"

#include "engine/QmPrint.h"
#include "platform/core/Exceptions.h"
#include "platform/print/TCupsPrinterDevice.h"
#include "platform/print/TPdfPrinterDevice.h"
#include "platform/print/TPrinter.h"
#include "platform/ui/TScriptedAnswerer.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinterInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <cups/cups.h>

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>

namespace {

// A queue made without a driver runs no filter, and a single-document job to a file device
// then never reaches the file; so the queue's driver names gziptoany, which hands
// uncompressed data on untouched, for the raw documents the port sends and for the PDF of
// a Windows-mode document.
const char* const kPassThroughPpd = R"ppd(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "QMFILE.PPD"
*Manufacturer: "QmPrint"
*Product: "(QmPrint file)"
*ModelName: "QmPrint file"
*ShortNickName: "QmPrint file"
*NickName: "QmPrint file"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: False
*DefaultColorSpace: Gray
*FileSystem: False
*Throughput: "1"
*cupsFilter: "application/vnd.cups-raw 0 gziptoany"
*OpenUI *PageSize: PickOne
*DefaultPageSize: Letter
*PageSize Letter: ""
*CloseUI: *PageSize
*DefaultImageableArea: Letter
*ImageableArea Letter: "0 0 612 792"
*DefaultPaperDimension: Letter
*PaperDimension Letter: "612 792"
)ppd";

// A cupsd of our own for the life of the object, administered over IPP on its socket.
class PrivateCupsd {
public:
    // Nothing is thrown when a step fails: the constructor leaves a sentence in FProblem and
    // returns, and the fixture skips its tests with that sentence. FProblem stays empty only when
    // the server has answered a connection.
    PrivateCupsd()
    {
        const QString cupsd = QStringLiteral("/usr/sbin/cupsd");
        if (!QFileInfo(cupsd).isExecutable()) {
            FProblem = "no CUPS server is installed (" + cupsd.toStdString() + ")";
            return;
        }
        if (!QFileInfo::exists(QStringLiteral("/usr/lib/cups/filter/gziptoany"))) {
            FProblem = "the CUPS filter gziptoany is not installed";
            return;
        }
        if (!FDir.isValid()) {
            FProblem = "no scratch folder";
            return;
        }
        // cupsd will not run its filters as root: they run as lp, which must reach the spool.
        QFile::setPermissions(FDir.path(),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
                | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther);
        std::string user, groupName;
        // Run as root, the filters get the lp account. Run by anyone else, cupsd cannot change
        // user, so the tests' own user and group names go into cups-files.conf. They are copied
        // into strings because getpwuid and getgrgid return storage that later calls may
        // overwrite.
        if (geteuid() == 0) {
            if (!getpwnam("lp") || !getgrnam("lp")) {
                FProblem = "running as root and there is no lp user and group for the CUPS filters";
                return;
            }
            user = groupName = "lp";
        } else {
            const passwd* pw = getpwuid(geteuid());
            const struct group* gr = pw ? getgrgid(pw->pw_gid) : nullptr;
            if (!pw || !gr) {
                FProblem = "the user or group running the tests has no name";
                return;
            }
            user = pw->pw_name;
            groupName = gr->gr_name;
        }
        const std::string root = FDir.path().toStdString();
        // The folders that cups-files.conf names below, made before the server looks for them.
        for (const char* sub : {"spool", "cache", "state", "tmp", "log"})
            QDir().mkpath(FDir.filePath(QString::fromLatin1(sub)));
        Socket = root + "/cups.sock";
        // The socket is the one Listen line, so no network port is opened. The policy asks for no
        // authentication, which lets the tests add and pause queues without a password. The stream
        // is a temporary: the file is flushed and closed at the end of the statement, before cupsd
        // starts.
        std::ofstream(root + "/cupsd.conf") << "Listen " << Socket << "\n"
                                            << "Browsing No\nWebInterface No\nLogLevel warn\nDefaultAuthType None\n"
                                            << "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n"
                                            << "</Policy>\n<Location />\n  Order allow,deny\n  Allow all\n"
                                            << "</Location>\n";
        // FileDevice Yes is what lets a queue have a file: device; cupsd refuses such queues by
        // default. All paths stay under the scratch folder, so an installed CUPS keeps its own
        // spool, state and logs.
        std::ofstream(root + "/cups-files.conf")
            << "ServerRoot " << root << "\nRequestRoot " << root << "/spool\nTempDir " << root << "/tmp\n"
            << "CacheDir " << root << "/cache\nStateDir " << root << "/state\nErrorLog " << root
            << "/log/error_log\nAccessLog " << root << "/log/access_log\nPageLog " << root << "/log/page_log\n"
            << "FileDevice Yes\nUser " << user << "\nGroup " << groupName << "\nSystemGroup "
            << (geteuid() == 0 ? "root" : groupName) << "\n";
        std::ofstream(root + "/file.ppd") << kPassThroughPpd;
        // The same printer taking PDF documents as they come, as a PDF printer does.
        std::ofstream(root + "/pdf.ppd") << kPassThroughPpd << "*cupsFilter: \"application/pdf 0 gziptoany\"\n";

        // Standard error joins standard output, so the readAll in the failure text below picks up
        // both.
        FProcess.setProcessChannelMode(QProcess::MergedChannels);
        // With -f cupsd stays in the foreground. Otherwise it would detach, and the destructor
        // would have no process to stop.
        FProcess.start(cupsd, {"-f", "-c", FDir.filePath("cupsd.conf"), "-s", FDir.filePath("cups-files.conf")});
        if (!FProcess.waitForStarted(10000)) {
            FProblem = "cupsd did not start: " + FProcess.errorString().toStdString();
            return;
        }
        // A started process is not yet a listening one. Up to 200 tries with 50 ms between them
        // give it some 10 seconds; the first connection that works is closed at once, as it only
        // proves that the server answers.
        for (int i = 0; i < 200; ++i) {
            if (FProcess.state() != QProcess::Running) {
                FProblem = "cupsd ended: " + QString::fromLocal8Bit(FProcess.readAll()).trimmed().toStdString() + " "
                    + ReadFile(root + "/log/error_log");
                return;
            }
            if (http_t* http = Connect()) {
                httpClose(http);
                return;
            }
            QThread::msleep(50);
        }
        FProblem = "cupsd did not answer on " + Socket + ": " + ReadFile(root + "/log/error_log");
    }
    ~PrivateCupsd()
    {
        // A polite stop first, so that cupsd can end its own children, then a kill after 10
        // seconds. The last wait also follows a normal end, where it has nothing left to wait for.
        // When the constructor gave up before starting cupsd there is no process and this is
        // passed over.
        if (FProcess.state() != QProcess::NotRunning) {
            FProcess.terminate();
            if (!FProcess.waitForFinished(10000))
                FProcess.kill();
            FProcess.waitForFinished(5000);
        }
    }

    const std::string& Problem() const { return FProblem; }
    std::string File(const std::string& name) const
    {
        return FDir.filePath(QString::fromStdString(name)).toStdString();
    }

    // Adds an enabled queue printing into `deviceFile`; returns the server's complaint. The
    // queue takes raw documents, and PDF ones too when `pdf` is set.
    std::string AddFileQueue(const std::string& queue, const std::string& deviceFile, bool pdf = false)
    {
        // This operation creates the queue, or changes it if the name exists, so a test that wants
        // a fresh queue needs a name of its own within the suite.
        ipp_t* request = ippNewRequest(IPP_OP_CUPS_ADD_MODIFY_PRINTER);
        AddPrinterUri(request, queue);
        ippAddString(request, IPP_TAG_PRINTER, IPP_TAG_URI, "device-uri", nullptr, ("file://" + deviceFile).c_str());
        // CUPS makes a new queue stopped and rejecting. This line and the next turn both off;
        // without them a job would be refused or would wait.
        ippAddBoolean(request, IPP_TAG_PRINTER, "printer-is-accepting-jobs", 1);
        ippAddInteger(request, IPP_TAG_PRINTER, IPP_TAG_ENUM, "printer-state", IPP_PSTATE_IDLE);
        // The PPD travels as the file attached to the request, and it decides which document
        // formats the queue takes.
        return Do(request, File(pdf ? "pdf.ppd" : "file.ppd"));
    }
    // `reason` is what an administrator gives with cupsdisable -r or cupsreject -r.
    std::string Administer(ipp_op_t operation, const std::string& queue, const std::string& reason = {})
    {
        // Serves the operations that need no more than the queue's URI: pause, resume, accept,
        // reject and set default. Returns an empty string on success, as AddFileQueue does.
        ipp_t* request = ippNewRequest(operation);
        AddPrinterUri(request, queue);
        if (!reason.empty())
            ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_TEXT, "printer-state-message", nullptr, reason.c_str());
        return Do(request, {});
    }
    // The jobs of a queue the server has completed.
    int CompletedJobs(const std::string& queue)
    {
        ipp_t* request = ippNewRequest(IPP_OP_GET_JOBS);
        AddPrinterUri(request, queue);
        // In IPP "completed" takes in every job that has ended, cancelled and aborted ones too.
        // JobStates tells them apart.
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "completed");
        http_t* http = Connect();
        // -1 keeps a server that cannot be reached apart from a queue with no ended jobs, which
        // gives 0.
        if (!http)
            return -1;
        // The CUPS call frees the request, whatever the outcome; the response belongs to the
        // caller and is deleted below.
        ipp_t* response = cupsDoRequest(http, request, "/");
        int jobs = 0;
        // Each job in the response carries one job-id, so counting the attributes counts the jobs.
        // Without a response the loop does not start.
        for (ipp_attribute_t* a = response ? ippFindAttribute(response, "job-id", IPP_TAG_INTEGER) : nullptr; a;
             a = ippFindNextAttribute(response, "job-id", IPP_TAG_INTEGER))
            ++jobs;
        ippDelete(response);
        httpClose(http);
        return jobs;
    }

    // The server marks a job completed a moment after its backend has written the file, so a
    // test that has seen the pages waits for the count rather than reading it once.
    int CompletedJobsAfterWaiting(const std::string& queue, int expected)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        int jobs = CompletedJobs(queue);
        // Ends as soon as the count reaches the expected one, or after 30 seconds with whatever
        // was read last. The caller compares the result, so a timeout shows up as a wrong number,
        // and so does a job too many. A passing -1 is simply asked again.
        while (jobs < expected && std::chrono::steady_clock::now() < until) {
            QThread::msleep(20);
            jobs = CompletedJobs(queue);
        }
        return jobs;
    }

    // The state of every job of a queue, oldest first (IPP job-state: 7 cancelled, 9 completed).
    std::vector<int> JobStates(const std::string& queue)
    {
        ipp_t* request = ippNewRequest(IPP_OP_GET_JOBS);
        AddPrinterUri(request, queue);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "all");
        // The job state has to be asked for by name: without requested attributes Get-Jobs returns
        // little more than the job's id and URI.
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "job-state");
        std::vector<int> states;
        http_t* http = Connect();
        if (!http)
            return states;
        ipp_t* response = cupsDoRequest(http, request, "/");
        for (ipp_attribute_t* a = response ? ippFindAttribute(response, "job-state", IPP_TAG_ENUM) : nullptr; a;
             a = ippFindNextAttribute(response, "job-state", IPP_TAG_ENUM))
            states.push_back(ippGetInteger(a, 0));
        ippDelete(response);
        httpClose(http);
        return states;
    }

    // The socket's path, which also serves as the CUPS_SERVER value for the worker threads and for
    // the qmprint program. Set before cupsd starts, and empty if the constructor gave up earlier.
    std::string Socket;

private:
    http_t* Connect() const
    {
        // CUPS takes a host that begins with a slash as a Unix socket, which makes the port 0
        // irrelevant. The connection blocks, and the attempt is given up after 5000 ms with a null
        // result.
        return httpConnect2(Socket.c_str(), 0, nullptr, AF_UNSPEC, HTTP_ENCRYPTION_NEVER, 1, 5000, nullptr);
    }
    static void AddPrinterUri(ipp_t* request, const std::string& queue)
    {
        char uri[1024];
        // Assembling the URI this way encodes characters in the queue's name that a URI cannot
        // hold. Port 0 leaves the port out; the server finds the queue by the path /printers/ and
        // its name.
        httpAssembleURIf(
            HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/printers/%s", queue.c_str());
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    }
    std::string Do(ipp_t* request, const std::string& file)
    {
        http_t* http = Connect();
        if (!http) {
            // The request is freed here because cupsDoFileRequest, which would have done it, is
            // not reached. So Do ends the request's life on both paths and callers must not touch
            // it again.
            ippDelete(request);
            return "cannot connect";
        }
        // An empty file name becomes null, which sends the request with nothing attached.
        ipp_t* response = cupsDoFileRequest(http, request, "/admin/", file.empty() ? nullptr : file.c_str());
        std::string complaint;
        // IPP status codes up to this one are successes, some with attributes ignored or
        // substituted. Only those above it, or no response at all, give a complaint; an empty
        // string means it worked.
        if (!response || ippGetStatusCode(response) > IPP_STATUS_OK_CONFLICTING)
            complaint = cupsLastErrorString();
        ippDelete(response);
        httpClose(http);
        return complaint;
    }

    // The short template leaves room for the socket: 24 characters plus /cups.sock make 34, and a
    // Unix socket address holds only about a hundred. Declared before FProcess, the folder is
    // destroyed after it, when the server has stopped using it.
    QTemporaryDir FDir{QStringLiteral("/tmp/qmprint-cups-XXXXXX")};
    QProcess FProcess;
    std::string FProblem;
};

// Exit stays -1, with both texts empty, when the program did not start, crashed or ran past its
// time.
struct TRunResult {
    int Exit = -1;
    std::string Out, Err;
};

// Base of the tests that need a live queue. One server is shared by the whole suite, so each test
// uses queue and file names of its own to keep its jobs and output apart. Jobs are sent by worker
// threads, whose results come back through the observer.
class CupsQueue : public ::testing::Test {
protected:
    // Runs once per test suite. CupsWindowsMode inherits it and so gets a second server, started
    // after the first suite has deleted its own.
    static void SetUpTestSuite() { server = new PrivateCupsd; }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }

    void SetUp() override
    {
        // Skipping here leaves out the test body but not TearDown, which must therefore cope with
        // a SetUp that went no further than this.
        if (!server->Problem().empty())
            GTEST_SKIP() << "no private CUPS server: " << server->Problem();
        // Workers read the server from the environment; this thread forgets what it knew.
        setenv("CUPS_SERVER", server->Socket.c_str(), 1);
        cupsSetServer(nullptr);
        TSpoolerGlobals::SetTiming({1, 1, 10000});
        // The lock pairs with the one in Results(): a job's result may arrive from its worker
        // while the test's thread reads the list.
        TSpoolerGlobals::SetJobObserver([this](const TPrintJobResult& r) {
            std::lock_guard lock(resultsMutex);
            results.push_back(r);
        });
    }
    void TearDown() override
    {
        // The observer holds this fixture's address, so it is taken away before the list and mutex
        // it writes to are destroyed.
        TSpoolerGlobals::SetJobObserver(nullptr);
        TSpoolerGlobals::SetTiming({});
        TSpoolerGlobals::ResetFlags();
        unsetenv("CUPS_SERVER");
        cupsSetServer(nullptr);
    }

    std::vector<TPrintJobResult> Results()
    {
        // Hands out a copy made under the lock, so the caller can go on reading it while another
        // result arrives.
        std::lock_guard lock(resultsMutex);
        return results;
    }

    // Waits, bounded, until `path` holds `feeds` form feeds, and returns what it holds.
    static std::string WaitForPages(const std::string& path, long feeds)
    {
        std::string out;
        // A form feed ends each page, so the number of feeds is the number of finished pages.
        // After 30 seconds the text read so far is returned as it is, and the caller's own checks
        // show what it lacks.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < until) {
            out = ReadFile(path);
            if (std::count(out.begin(), out.end(), '\f') >= feeds)
                break;
            QThread::msleep(50);
        }
        return out;
    }

    static PrivateCupsd* server;
    // Passed as owner to the printers that the tests make with new and do not delete themselves.
    TComponent owner{nullptr};
    std::shared_ptr<TScriptedAnswerer> answerer = std::make_shared<TScriptedAnswerer>();
    TScopedAnswerer scoped{answerer};
    std::mutex resultsMutex;
    std::vector<TPrintJobResult> results;
};

PrivateCupsd* CupsQueue::server = nullptr;

TEST_F(CupsQueue, TwoPageJobReachesTheQueuesFileAsOneCupsJob)
{
    const std::string device = server->File("office.prn");
    ASSERT_EQ(server->AddFileQueue("Office_Raw", device), "");

    auto* printer = new TQmPrinter(&owner);
    printer->SetMode(pmFast);
    printer->SetTitle("Two pages");
    printer->SetFastPuerto("cups:Office_Raw");
    printer->StartDoc();
    printer->Write(1, 1, "First page", {});
    printer->Write(10, 3, "Año", {});
    printer->NewPage();
    printer->Write(1, 1, "Second page", {});
    // The results may be read only after WaitForPrinting. It covers the program's side of the job,
    // not the server's, so the device file is waited for separately.
    printer->PrintAll();
    printer->WaitForPrinting();
    ASSERT_EQ(Results().size(), 1u);
    EXPECT_EQ(Results()[0].PagesSent, 2) << Results()[0].Error;
    EXPECT_EQ(Results()[0].Error, "");

    const std::string out = WaitForPages(device, 2);
    const TEmulation e = TFastEmulator(printer->FastPrinter()).Run(out);
    ASSERT_EQ(e.Pages.size(), 2u) << TFastEmulator::FormatText(e);
    EXPECT_EQ(e.Pages[0].Text(1), "First page");
    // Written at column 10, the word follows nine blanks. Its ñ has to survive the trip into the
    // printer's character set and back through the emulator.
    EXPECT_EQ(e.Pages[0].Text(3), "         Año");
    EXPECT_EQ(e.Pages[0].EndedBy, "form feed");
    EXPECT_EQ(e.Pages[1].Text(1), "Second page");
    EXPECT_TRUE(e.Issues.empty()) << TFastEmulator::FormatText(e);
    // Both pages must come in a single job: one job per page would make this 2.
    EXPECT_EQ(server->CompletedJobsAfterWaiting("Office_Raw", 1), 1);
}

TEST_F(CupsQueue, AWindowsModeDocumentReachesTheQueueAsOnePdf)
{
    const std::string device = server->File("office.pdf");
    ASSERT_EQ(server->AddFileQueue("Office_Pdf", device, true), "");
    const QPrinterInfo info = QPrinterInfo::printerInfo(QStringLiteral("Office_Pdf"));
    if (info.isNull())
        GTEST_SKIP() << "Qt does not list the private server's queue";
    TCupsPrinterDevice queue(info);
    const TPrinterMetrics m = queue.Metrics();
    // Parentheses delimit strings in PDF, so the ones in this title and in the page text must be
    // escaped for the document to remain readable.
    queue.BeginDoc("Cups (PDF)", 1);
    for (int page = 1; page <= 2; ++page) {
        if (page > 1)
            queue.NewPage();
        queue.Canvas().StretchText({m.DpiX, m.DpiY, m.DpiX * 3, m.DpiY + 100}, "Page (" + std::to_string(page) + ")");
        queue.Canvas().Line({m.DpiX, m.DpiY * 2}, {m.DpiX * 4, m.DpiY * 2});
    }
    queue.EndDoc();

    std::string out;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // %%EOF closes a PDF, so it tells that the file has been written to its end rather than merely
    // begun.
    while (out.find("%%EOF") == std::string::npos && std::chrono::steady_clock::now() < until) {
        QThread::msleep(50);
        out = ReadFile(device);
    }
    ASSERT_EQ(out.rfind("%PDF-", 0), 0u) << out.substr(0, 200);
    EXPECT_EQ(server->CompletedJobsAfterWaiting("Office_Pdf", 1), 1);
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QString::fromStdString(device), QStringLiteral("-")});
    // The wait also fails when the program could not be started. By now the signature and the job
    // count have been checked; only the reading back of the text is left out.
    if (!text.waitForFinished(30000))
        GTEST_SKIP() << "pdftotext is not installed; the pages are not read back";
    // The stretched text reads back with its blank widened; the words are what count.
    const QString pages = QString::fromUtf8(text.readAllStandardOutput()).simplified();
    EXPECT_EQ(pages, QStringLiteral("Page (1) Page (2)"));
}

TEST_F(CupsQueue, PortCheckReadsTheQueueStateFromTheServer)
{
    ASSERT_EQ(server->AddFileQueue("Checked", server->File("checked.prn")), "");
    const TPortAddress queue = ResolvePortName("cups:Checked");
    EXPECT_EQ(PortStatusSource()->Query(queue), TStatus::OnLine);
    // A queue that does not exist is Unknown, not OffLine: the server could not tell its state,
    // whereas OffLine is a state it did tell.
    EXPECT_EQ(PortStatusSource()->Query(ResolvePortName("cups:Nowhere")), TStatus::Unknown);
    // A queue the server does not know is told with the server's reason.
    const TPortCheck nowhere = PortStatusSource()->Check(ResolvePortName("cups:Nowhere"));
    EXPECT_EQ(nowhere.Reason.rfind("Cannot ask the state of the port 'cups:Nowhere' (the CUPS queue Nowhere): ", 0), 0u)
        << nowhere.Reason;
    // The prefix is checked above and must be followed by something. The server's own wording is
    // left open, as it is not ours to fix.
    EXPECT_GT(nowhere.Reason.size(),
        std::string("Cannot ask the state of the port 'cups:Nowhere' (the CUPS queue Nowhere): ").size());

    ASSERT_EQ(server->Administer(IPP_OP_PAUSE_PRINTER, "Checked"), "");
    const TCupsQueueState stopped = qmprint::detail::QueryCupsQueue("Checked");
    EXPECT_TRUE(stopped.Found);
    EXPECT_EQ(stopped.State, IPP_PSTATE_STOPPED);
    EXPECT_EQ(PortStatusSource()->Query(queue), TStatus::OffLine);

    // Resumed first, so that the refusal of jobs is the only obstacle left: a queue that is
    // running but rejects jobs must count as off line too.
    ASSERT_EQ(server->Administer(IPP_OP_RESUME_PRINTER, "Checked"), "");
    ASSERT_EQ(server->Administer(IPP_OP_CUPS_REJECT_JOBS, "Checked"), "");
    EXPECT_EQ(PortStatusSource()->Query(queue), TStatus::OffLine);
    ASSERT_EQ(server->Administer(IPP_OP_CUPS_ACCEPT_JOBS, "Checked"), "");
    EXPECT_EQ(PortStatusSource()->Query(queue), TStatus::OnLine);
}

TEST_F(CupsQueue, TheAdministratorsReasonFollowsTheOperatorsSentence)
{
    ASSERT_EQ(server->AddFileQueue("Jammed", server->File("jammed.prn")), "");
    ASSERT_EQ(server->Administer(IPP_OP_PAUSE_PRINTER, "Jammed", "paper jam"), "");
    const TCupsQueueState stopped = qmprint::detail::QueryCupsQueue("Jammed");
    EXPECT_EQ(stopped.Message, "paper jam");
    const TPortCheck check = PortStatusSource()->Check(ResolvePortName("cups:Jammed"));
    EXPECT_EQ(check.Status, TStatus::OffLine);
    // State carries what the queue says about itself. Reason stays empty because the server could
    // be asked; it is filled in the case of the unknown queue above.
    EXPECT_EQ(check.State, "The queue says: paper jam (paused)");
    EXPECT_EQ(check.Reason, "");

    // The answer is queued before printing starts, as nobody is there to press a button when the
    // worker asks.
    answerer->Push(mrCancel);
    auto* printer = new TQmPrinter(&owner);
    printer->SetMode(pmFast);
    printer->SetFastPuerto("cups:Jammed");
    printer->StartDoc();
    printer->Write(1, 1, "Never", {});
    printer->PrintAll();
    printer->WaitForPrinting();
    ASSERT_EQ(answerer->Requests().size(), 1u);
    EXPECT_EQ(answerer->Requests()[0].Request.Text,
        "The printer is off line. Solve the problem and retry.\n\nThe queue says: paper jam (paused)\n\n"
        "Port: cups:Jammed (the CUPS queue Jammed)");

    // A queue that is ready again says nothing more, though the server keeps the old message.
    ASSERT_EQ(server->Administer(IPP_OP_RESUME_PRINTER, "Jammed"), "");
    EXPECT_EQ(PortStatusSource()->Check(ResolvePortName("cups:Jammed")).State, "");
}

TEST_F(CupsQueue, StoppedQueueAsksTheOperatorAndCancelLeavesTheServerWithoutAJob)
{
    const std::string device = server->File("stopped.prn");
    ASSERT_EQ(server->AddFileQueue("Stopped", device), "");
    ASSERT_EQ(server->Administer(IPP_OP_PAUSE_PRINTER, "Stopped"), "");
    answerer->Push(mrCancel);

    auto* printer = new TQmPrinter(&owner);
    printer->SetMode(pmFast);
    printer->SetFastPuerto("cups:Stopped");
    printer->StartDoc();
    printer->Write(1, 1, "Never", {});
    printer->PrintAll();
    printer->WaitForPrinting();

    ASSERT_EQ(answerer->Requests().size(), 1u);
    // The queue was paused without a reason, so the text falls back on the server's own word,
    // Paused.
    EXPECT_EQ(answerer->Requests()[0].Request.Text,
        "The printer is off line. Solve the problem and retry.\n\nThe queue says: Paused\n\n"
        "Port: cups:Stopped (the CUPS queue Stopped)");
    ASSERT_EQ(Results().size(), 1u);
    // The page the operator gave up on counts as failed, not as sent, and the device file was
    // never even created.
    EXPECT_EQ(Results()[0].PagesSent, 0);
    EXPECT_EQ(Results()[0].PagesFailed, 1);
    EXPECT_EQ(server->CompletedJobs("Stopped"), 0);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(device)));
}

// --- Windows mode: pages drawn into a PDF document, submitted and followed ---------------

// The built qmprint program, run against the private server.
TRunResult RunQmprint(const std::string& socket, const QStringList& arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The program is a process of its own and finds the private server through its environment;
    // the offscreen platform lets it run without a display.
    environment.insert(QStringLiteral("CUPS_SERVER"), QString::fromStdString(socket));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(QMPRINT_BINARY_DIR "/tools/qmprint/qmprint"), QStringList{"print"} + arguments);
    TRunResult run;
    // Covers a failed start, a run of over 60 seconds and a crash alike: all return the untouched
    // result with Exit -1.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.Exit = process.exitCode();
    run.Out = process.readAllStandardOutput().toStdString();
    run.Err = process.readAllStandardError().toStdString();
    return run;
}

// Adds a printer in Windows mode to the shared server. UseQueue leaves a document open with one
// page written; the test then calls PrintAll and looks at the error count, the exception or the
// device.
class CupsWindowsMode : public CupsQueue {
protected:
    // A Windows-mode printer whose platform printer is the queue `name` alone.
    void UseQueue(const std::string& name)
    {
        const QPrinterInfo info = QPrinterInfo::printerInfo(QString::fromStdString(name));
        ASSERT_FALSE(info.isNull()) << "Qt does not see the queue " << name;
        auto platform = std::make_unique<TPrinter>();
        // The platform printer owns the device. This pointer only looks at it, for the job's id
        // and state, and is good as long as scope lives.
        device = static_cast<TCupsPrinterDevice*>(&platform->AddDevice(std::make_unique<TCupsPrinterDevice>(info)));
        scope = std::make_unique<TPrinterScope>(std::move(platform));
        printer = std::make_unique<TQmPrinter>(nullptr);
        printer->SetMode(pmWindows);
        printer->SetTitle("Windows mode");
        // Counts the calls rather than noting that one came, so a failure reported twice would be
        // seen.
        printer->OnPrinterError = [this](TComponent* sender) {
            ++errors;
            EXPECT_EQ(sender, printer.get());
        };
        printer->StartDoc();
        printer->Write(1, 1, "Through the print server", {});
    }
    void TearDown() override
    {
        // The order matters: the printer goes before the scope that holds the device it prints on,
        // and both before the base class takes the server out of the environment.
        printer.reset();
        scope.reset();
        CupsQueue::TearDown();
    }

    std::unique_ptr<TPrinterScope> scope;
    TCupsPrinterDevice* device = nullptr;
    std::unique_ptr<TQmPrinter> printer;
    int errors = 0;
};

TEST_F(CupsWindowsMode, AJobTheQueueRefusesFailsWithTheServersReason)
{
    // A queue with a driver for raw documents only: it has no way to print a PDF.
    ASSERT_EQ(server->AddFileQueue("Raw_Only", server->File("raw-only.prn")), "");
    UseQueue("Raw_Only");
    try {
        // The failure must reach the host twice over: as an exception naming the queue and the IPP
        // status, and as exactly one OnPrinterError call.
        printer->PrintAll();
        ADD_FAILURE() << "the refused job was reported as printed";
    } catch (const EPrinterError& e) {
        EXPECT_NE(std::string(e.what()).find("Raw_Only"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("document-format-not-supported"), std::string::npos) << e.what();
    }
    EXPECT_EQ(errors, 1);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(server->File("raw-only.prn"))));

    std::ofstream(server->File("note.txt")) << "one line\n";
    const TRunResult run = RunQmprint(server->Socket,
        {QString::fromStdString(server->File("note.txt")), "--mode", "windows", "--printer", "Raw_Only"});
    // The same refusal through the command line tool: exit code 1, nothing on standard output, the
    // server's reason on standard error.
    EXPECT_EQ(run.Exit, 1) << run.Out << run.Err;
    EXPECT_EQ(run.Out, "");
    EXPECT_NE(run.Err.find("document-format-not-supported"), std::string::npos) << run.Err;
}

TEST_F(CupsWindowsMode, AJobTheQueueTakesIsFollowedUntilTheServerHasIt)
{
    const std::string file = server->File("pdf-office.prn");
    ASSERT_EQ(server->AddFileQueue("Pdf_Office", file, true), "");
    UseQueue("Pdf_Office");
    printer->PrintAll();
    EXPECT_EQ(errors, 0);
    EXPECT_GT(device->LastJobId(), 0);
    // PrintAll returns once the server has the job, and by then a small job may or may not be
    // finished, so either state is right.
    EXPECT_TRUE(device->LastJobState() == "processing" || device->LastJobState() == "completed")
        << device->LastJobState();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Five bytes are enough, the length of the signature compared below.
    while (ReadFile(file).size() < 5 && std::chrono::steady_clock::now() < until)
        QThread::msleep(50);
    EXPECT_EQ(ReadFile(file).substr(0, 5), "%PDF-");

    std::ofstream(server->File("note.txt")) << "one line\n";
    const TRunResult run = RunQmprint(server->Socket,
        {QString::fromStdString(server->File("note.txt")), "--mode", "windows", "--printer", "Pdf_Office"});
    EXPECT_EQ(run.Exit, 0) << run.Err;
    EXPECT_EQ(run.Out.rfind("Printed 1 page(s) on Pdf_Office: CUPS job ", 0), 0u) << run.Out;
}

TEST_F(CupsWindowsMode, TheServersDefaultQueueIsTheDefaultPrinter)
{
    ASSERT_EQ(server->AddFileQueue("Front_Desk", server->File("front-desk.prn"), true), "");
    ASSERT_EQ(server->Administer(IPP_OP_CUPS_SET_DEFAULT, "Front_Desk"), "");
    // Only the server's choice counts here, not one of the user's environment.
    unsetenv("LPDEST");
    // Removed from this process, the variables are also absent from the environment that
    // RunQmprint copies for the tool.
    unsetenv("PRINTER");
    const auto platform = TPrinter::CreateSystemPrinter();
    EXPECT_EQ(platform->Current().Name(), "Front_Desk");
    // The PDF device comes last in the list, behind the queues of the server.
    EXPECT_EQ(platform->Device(platform->Count() - 1).Name(), TPdfPrinterDevice::DefaultName);

    // And the tool prints there when no printer is named, saying so.
    std::ofstream(server->File("note.txt")) << "one line\n";
    const TRunResult run = RunQmprint(
        server->Socket, {QString::fromStdString(server->File("note.txt")), "--mode", "windows"});
    EXPECT_EQ(run.Exit, 0) << run.Err;
    EXPECT_EQ(run.Out.rfind("Printed 1 page(s) on Front_Desk: CUPS job ", 0), 0u) << run.Out;
}

// The server's own port check, with the queue stopped on the server just before query
// number `at`: as if the operator switched the printer off while the job runs.
class StoppedBeforeQuery : public TPortStatusSource {
public:
    // Wraps another status source and passes each query on to it. `stop` runs once, at query
    // number `at` counted from 1, and before the query is forwarded, so that very query already
    // sees the stopped queue.
    StoppedBeforeQuery(std::shared_ptr<TPortStatusSource> server, int at, std::function<void()> stop)
        : FServer(std::move(server)),
          FAt(at),
          FStop(std::move(stop))
    {
    }
    TStatus Query(const TPortAddress& port) override
    {
        if (++FQueries == FAt)
            FStop();
        return FServer->Query(port);
    }

private:
    std::shared_ptr<TPortStatusSource> FServer;
    int FAt;
    std::function<void()> FStop;
    int FQueries = 0;
};

TEST_F(CupsQueue, ACancelledJobPrintsThePagesItEndedAndOneWithoutAPageIsCancelled)
{
    // With two checks a page, queries 1 and 2 belong to page 1 and query 3 comes before page 2.
    // Stopping at 3 finds page 1 ended, so the job is kept and prints it; stopping at 2 finds page
    // 1 begun but not ended, so the whole job is cancelled.
    struct Case {
        const char* name;
        int stopAtQuery;  // two checks a page: before it, and after its start was sent
        int pagesSent;
        int jobState;
        const char* printed;  // line 1 of each page the device got
    } const cases[] = {
        {"cancel asked before page 2", 3, 1, IPP_JSTATE_COMPLETED, "Page one"},
        {"cancel asked after page 1 began", 2, 0, IPP_JSTATE_CANCELED, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The query number in the name gives each case its own queue and file: Cancelled_3, then
        // Cancelled_2.
        const std::string queue = std::string("Cancelled_") + std::to_string(c.stopAtQuery);
        const std::string device = server->File(queue + ".prn");
        ASSERT_EQ(server->AddFileQueue(queue, device), "");
        answerer->Push(mrCancel);
        // The lambda refers to this iteration's queue name, so the previous source has to be put
        // back before the iteration ends.
        const auto previous = SetPortStatusSource(std::make_shared<StoppedBeforeQuery>(
            PortStatusSource(), c.stopAtQuery, [&] { server->Administer(IPP_OP_PAUSE_PRINTER, queue); }));

        auto* printer = new TQmPrinter(&owner);
        printer->SetMode(pmFast);
        printer->SetFastPuerto("cups:" + queue);
        printer->StartDoc();
        printer->Write(1, 1, "Page one", {});
        printer->NewPage();
        printer->Write(1, 1, "Page two", {});
        printer->PrintAll();
        printer->WaitForPrinting();
        SetPortStatusSource(previous);
        // A paused queue holds its jobs. Resuming it lets the kept job of the first case print.
        ASSERT_EQ(server->Administer(IPP_OP_RESUME_PRINTER, queue), "");

        ASSERT_EQ(answerer->Requests().size(), 1u);
        // No line with the queue's words here, unlike in the tests above: the wrapper supplies the
        // status through Query alone.
        EXPECT_EQ(answerer->Requests()[0].Request.Text,
            "The printer is off line. Solve the problem and retry.\n\nPort: cups:" + queue + " (the CUPS queue " + queue
                + ")");
        // The fixture serves both cases, so the requests, and below the results, are emptied for
        // the next case to find exactly one of each.
        answerer->Clear();
        ASSERT_EQ(Results().size(), 1u);
        EXPECT_EQ(Results()[0].PagesSent, c.pagesSent);
        // One in both cases: the page at which the operator cancelled. In the second case that is
        // page 1, and page 2, never begun, is not counted.
        EXPECT_EQ(Results()[0].PagesFailed, 1);
        {
            // The block releases the lock before the long wait below.
            std::lock_guard lock(resultsMutex);
            results.clear();
        }
        std::vector<int> states;
        for (int i = 0; i < 600; ++i) {
            states = server->JobStates(queue);
            // IPP numbers the states so that pending, held and processing come below stopped, and
            // cancelled, aborted and completed above it. The loop asks up to 600 times, 50 ms
            // apart, about 30 seconds.
            if (states.size() == 1 && states[0] >= IPP_JSTATE_STOPPED)
                break;
            QThread::msleep(50);
        }
        // Comparing with a list of one also proves that the cancelled run left a single job on the
        // server.
        EXPECT_EQ(states, std::vector<int>{c.jobState});
        if (c.printed) {
            // One form feed is awaited, and the single page found shows that nothing of page 2 was
            // sent along.
            const TEmulation e = TFastEmulator(printer->FastPrinter()).Run(WaitForPages(device, 1));
            ASSERT_EQ(e.Pages.size(), 1u) << TFastEmulator::FormatText(e);
            EXPECT_EQ(e.Pages[0].Text(1), c.printed);
            EXPECT_EQ(e.Pages[0].EndedBy, "form feed");
        } else {
            EXPECT_FALSE(QFile::exists(QString::fromStdString(device)));
        }
    }
}

}  // namespace
