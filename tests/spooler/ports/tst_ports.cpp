// Port names, status mappings and real ports on files, a pty and an absent CUPS server.
#include "spooler/TCupsPort_p.h"
#include "spooler/TDevicePort_p.h"
#include "spooler/TPortName_p.h"
#include "spooler/TPortStatus_p.h"
#include "spooler/TPrintPort_p.h"

#include "platform/core/Exceptions.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

namespace {

// Table of names against the kind, device path and check flag that ResolvePortName gives. An LPT
// number is one above the index of its device, in either letter case, so LPT12 gives /dev/lp11.
// LPT0 would need index -1 and is Invalid, as are a missing number, a letter or a trailing colon.
TEST(PortName, ResolvesEveryKindOfName)
{
    struct Case {
        const char* name;
        TPortKind kind;
        const char* path;
        bool checked;
    };
    // PRN and LPT1 share /dev/lp0, yet PRN comes back as Device and unchecked while LPT1 is
    // Parallel and checked. A device path is sorted by its own form, so /dev/lp2 is Parallel like
    // LPT3, and other text such as out.prn is taken as a file.
    const Case cases[] = {
        {"LPT1", TPortKind::Parallel, "/dev/lp0", true},
        {"lpt3", TPortKind::Parallel, "/dev/lp2", true},
        {"LPT12", TPortKind::Parallel, "/dev/lp11", true},
        {"LPT", TPortKind::Invalid, "", false},
        {"LPTX", TPortKind::Invalid, "", false},
        {"LPT1:", TPortKind::Invalid, "", false},
        {"LPT0", TPortKind::Invalid, "", false},
        {"PRN", TPortKind::Device, "/dev/lp0", false},
        {"prn", TPortKind::Device, "/dev/lp0", false},
        {"/dev/usb/lp1", TPortKind::UsbPrinter, "/dev/usb/lp1", true},
        {"/dev/lp2", TPortKind::Parallel, "/dev/lp2", true},
        {"/tmp/out.prn", TPortKind::File, "/tmp/out.prn", false},
        {"out.prn", TPortKind::File, "out.prn", false},
        {"", TPortKind::Invalid, "", false},
        {"cups:", TPortKind::Invalid, "", false},
        {"cups:a/b", TPortKind::Invalid, "", false},
    };
    for (const Case& c : cases) {
        const TPortAddress a = ResolvePortName(c.name);
        EXPECT_EQ(a.Kind, c.kind) << c.name;
        EXPECT_EQ(a.Path, c.path) << c.name;
        EXPECT_EQ(a.Checked(), c.checked) << c.name;
        // Error must be filled for an Invalid name and empty for a usable one, so either field
        // tells a caller that the name was refused.
        EXPECT_EQ(a.Error.empty(), c.kind != TPortKind::Invalid) << c.name;
    }
    // A queue name is returned in Queue, not in Path, which is why it does not fit the table
    // above.
    const TPortAddress queue = ResolvePortName("cups:Office_Raw");
    EXPECT_EQ(queue.Kind, TPortKind::Cups);
    EXPECT_EQ(queue.Queue, "Office_Raw");
    EXPECT_TRUE(queue.Checked());
}

// Each expected port byte equals (raw & 0xF8) ^ 0x48: the three low bits are dropped and two bits
// are inverted. For example 0xDF masks to 0xD8 and becomes 0x90, and 0x70 becomes 0x38.
TEST(PortStatus, ParallelStatusThroughThePortByte)
{
    // raw LPGETSTATUS register -> port byte -> state
    struct Case {
        int raw;
        int portByte;
        TStatus status;
    };
    const Case cases[] = {
        {0xD8, 0x90, TStatus::OnLine},
        {0xDF, 0x90, TStatus::OnLine},  // unused low bits
        {0x50, 0x18, TStatus::OffLine},
        {0x70, 0x38, TStatus::PaperOut},
        {0x68, 0x20, TStatus::TurnedOff},
        {0x58, 0x10, TStatus::Unknown},  // busy
        {0x00, 0x48, TStatus::Unknown},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PortByteFromParallelStatus(c.raw), c.portByte) << c.raw;
        // The second mapping is fed the byte from the table, not the result of the first call, so
        // a mistake in one function does not show up as a failure of the other.
        EXPECT_EQ(StatusFromPortByte(static_cast<std::uint8_t>(c.portByte)), c.status) << c.raw;
    }
}

// These readings carry selected (0x10), no error (0x08) and paper out (0x20), but not 0x80. The
// parallel mapping takes a clear 0x80 as busy, as raw 0x58 shows, so a ready USB printer reading
// 0x18 needs its own function.
TEST(PortStatus, UsbPrinterStatusHasNoBusyBit)
{
    EXPECT_EQ(StatusFromUsbPrinterStatus(0x18), TStatus::OnLine);
    EXPECT_EQ(StatusFromUsbPrinterStatus(0x38), TStatus::PaperOut);
    EXPECT_EQ(StatusFromUsbPrinterStatus(0x08), TStatus::OffLine);  // not selected
    EXPECT_EQ(StatusFromUsbPrinterStatus(0x10), TStatus::Unknown);  // error
}

TEST(PortStatus, CupsQueueStates)
{
    struct Case {
        const char* name;
        TCupsQueueState queue;
        TStatus status;
    };
    // The second value is the IPP printer state: 3 idle, 4 processing, 5 stopped. The rows fix the
    // precedence: a queue that is not found is Unknown even when idle, and a media or shutdown
    // reason outranks the plain OffLine of a stopped queue. A severity ending such as -error,
    // -warning or -report does not stop a match, but a longer word like offlineish does.
    const Case cases[] = {
        {"idle", {true, 3, true, {}, {}}, TStatus::OnLine},
        {"processing", {true, 4, true, {}, {}}, TStatus::OnLine},
        {"not found", {false, 3, true, {}, {}}, TStatus::Unknown},
        {"stopped", {true, 5, true, {"paused"}, {}}, TStatus::OffLine},
        {"not accepting", {true, 3, false, {}, {}}, TStatus::OffLine},
        {"offline report", {true, 4, true, {"offline-report"}, {}}, TStatus::OffLine},
        {"media empty", {true, 5, true, {"media-empty-error"}, {}}, TStatus::PaperOut},
        {"media needed", {true, 4, true, {"media-needed-warning"}, {}}, TStatus::PaperOut},
        {"shut down", {true, 5, true, {"shutdown"}, {}}, TStatus::TurnedOff},
        {"a reason like another", {true, 3, true, {"offlineish"}, {}}, TStatus::OnLine},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StatusFromCupsQueue(c.queue), c.status) << c.name;
}

TEST(PortStatus, CupsQueueReasons)
{
    struct Case {
        const char* name;
        TCupsQueueState queue;
        const char* reason;
    };
    // A reason is given just for a queue that was found and is stopped or rejecting jobs. The
    // message comes first with the state reasons in brackets; when the two differ only in letter
    // case, as with Paused and paused, the text appears once. With neither present the result is
    // empty, not a bare prefix.
    const Case cases[] = {
        {"ready queue keeps an old message to itself", {true, 3, true, {}, "paper jam"}, ""},
        {"unknown queue", {false, 5, true, {"paused"}, "paper jam"}, ""},
        {"stopped with a message", {true, 5, true, {"paused"}, "paper jam"}, "The queue says: paper jam (paused)"},
        {"stopped without one", {true, 5, true, {"paused"}, ""}, "The queue says: paused"},
        {"the server's own word for it", {true, 5, true, {"paused"}, "Paused"}, "The queue says: Paused"},
        {"rejecting, nothing said", {true, 3, false, {}, ""}, ""},
        {"rejecting with a message", {true, 3, false, {}, "moved to room 4"}, "The queue says: moved to room 4"},
        {"paper out", {true, 5, true, {"media-empty-error", "paused"}, ""},
            "The queue says: media-empty-error, paused"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CupsQueueReason(c.queue), c.reason) << c.name;
}

TEST(PortStatus, Messages)
{
    // OnLine yields an empty string, so there is nothing to show for a ready printer.
    EXPECT_EQ(StatusMessage(TStatus::OnLine), "");
    EXPECT_EQ(StatusMessage(TStatus::OffLine), "The printer is off line. Solve the problem and retry.");
    EXPECT_EQ(StatusMessage(TStatus::PaperOut), "The printer is out of paper. Solve the problem and retry.");
    EXPECT_EQ(StatusMessage(TStatus::TurnedOff), "The printer is turned off. Solve the problem and retry.");
    EXPECT_EQ(StatusMessage(TStatus::Unknown), "The printer has an unknown problem. Solve the problem and retry.");
}

TEST(PortStatus, AbsentOrNonPrinterDeviceIsAnUnknownProblem)
{
    TempDir dir;
    std::ofstream(dir.File("plain")) << "x";
    TPortAddress absent = ResolvePortName("/dev/lp97");
    EXPECT_EQ(QueryDeviceStatus(absent), TStatus::Unknown);
    TPortAddress file = ResolvePortName(dir.File("plain"));
    // The name resolves to a plain file, so the kind is overridden to send it down the device
    // query. The open then succeeds and the status ioctl is what fails, a different path from the
    // absent device above.
    file.Kind = TPortKind::Parallel;
    EXPECT_EQ(QueryDeviceStatus(file), TStatus::Unknown);

    // The check says why, naming the port and the device.
    TPortCheck check = CheckDeviceStatus(ResolvePortName("LPT1"));
    // A machine with a real parallel port has /dev/lp0 and may report another state, so the exact
    // text is checked only where the node is absent.
    if (!std::filesystem::exists("/dev/lp0")) {
        EXPECT_EQ(check.Status, TStatus::Unknown);
        EXPECT_EQ(check.Reason, "Cannot open the port 'LPT1' (/dev/lp0): No such file or directory");
    }
    check = CheckDeviceStatus(file);
    EXPECT_EQ(check.Status, TStatus::Unknown);
    // Port name and path are the same here, so the text gives the name once, without the bracketed
    // device seen for LPT1.
    EXPECT_EQ(
        check.Reason, "Cannot ask the state of the port '" + dir.File("plain") + "': Inappropriate ioctl for device");
}

TEST(FilePort, FirstPageOfAJobReplacesAndLaterPagesAppend)
{
    TempDir dir;
    const std::string path = dir.File("out.prn");
    std::ofstream(path) << "previous job";
    const TPortAddress address = ResolvePortName(path);
    {
        auto port = CreatePrintPort(address, "job");
        port->OpenPage(true);
        port->Write("page 1\f");
        port->ClosePage();
        // The flag false marks a later page of the same job, which must add to page 1 and not
        // replace it.
        port->OpenPage(false);
        port->Write("page 2\f");
        port->ClosePage();
        port->EndJob(true);
    }
    EXPECT_EQ(ReadFile(path), "page 1\fpage 2\f");
    // A new job starts over with OpenPage(true), so the two pages of the first job must vanish.
    // This port is still alive when the file is read, which shows that EndJob itself puts the
    // content in place.
    auto next = CreatePrintPort(address, "next");
    next->OpenPage(true);
    next->Write("again");
    next->ClosePage();
    next->EndJob(true);
    EXPECT_EQ(ReadFile(path), "again");
}

// The names in a folder, to see that a job leaves nothing of its own behind.
std::vector<std::string> FolderNames(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // Directory iteration has no defined order, and callers compare the whole list.
    std::sort(names.begin(), names.end());
    return names;
}

// Runs the same two pages to four different ends. EndJob(false) alone is a cancel and keeps the
// pages sent; Abandon before it makes the job a failure and keeps the old content; with no EndJob
// at all, the destructor must discard the job.
TEST(FilePort, TheOldFileStaysUntilTheJobEndsAndAFailedOrKilledJobKeepsIt)
{
    enum class End { Finished, Cancelled, Failed, Killed };
    const struct {
        End end;
        const char* content;
    } cases[] = {
        {End::Finished, "page 1\fpage 2\f"},
        {End::Cancelled, "page 1\fpage 2\f"},  // the pages sent stay
        {End::Failed, "previous job"},
        {End::Killed, "previous job"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        const std::string path = dir.File("out.prn");
        std::ofstream(path) << "previous job";
        ::chmod(path.c_str(), 0640);
        // The job is addressed through a link, so replacing the link itself instead of the file
        // behind it would be caught below.
        std::filesystem::create_symlink(path, dir.File("link.prn"));
        {
            auto port = CreatePrintPort(ResolvePortName(dir.File("link.prn")), "job");
            for (const char* page : {"page 1\f", "page 2\f"}) {
                port->OpenPage(std::string(page) == "page 1\f");
                port->Write(page);
                port->ClosePage();
            }
            EXPECT_EQ(ReadFile(path), "previous job") << "the file is replaced at the job's end only";
            if (c.end == End::Failed)
                port->Abandon();
            // For Killed the port just leaves its scope, so cleanup rests on the destructor alone.
            if (c.end != End::Killed)
                port->EndJob(c.end == End::Finished);
        }
        EXPECT_EQ(ReadFile(path), c.content) << static_cast<int>(c.end);
        EXPECT_TRUE(std::filesystem::is_symlink(dir.File("link.prn"))) << "the link still names the file";
        // An exact list, so a leftover job file under whatever name fails the test.
        EXPECT_EQ(FolderNames(dir.Path()), (std::vector<std::string>{"link.prn", "out.prn"}));
        struct stat st {};
        ::stat(path.c_str(), &st);
        // The content is replaced at the job's end, so the mode 0640 set above has to be carried
        // over to the new content.
        EXPECT_EQ(st.st_mode & 0777, 0640u) << "the file keeps its permissions";
    }
}

TEST(FilePort, AWriteThatFailsForWantOfSpaceKeepsTheOldFileByteForByte)
{
    TempDir dir;
    const std::string path = dir.File("out.prn");
    std::string old(5000, 'o');
    // An embedded zero byte would expose content being handled as a C string.
    old[17] = '\0';
    WriteFile(path, old);
    // A file size limit fails writes as a full disk does (EFBIG instead of ENOSPC).
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    // Only the soft limit is lowered. The hard limit stays as it was, so an unprivileged process
    // can raise the soft one again afterwards.
    rlimit small = saved;
    small.rlim_cur = 64 * 1024;
    // By default SIGXFSZ ends the process; ignored, it lets the write return EFBIG.
    auto* previous = ::signal(SIGXFSZ, SIG_IGN);
    ::setrlimit(RLIMIT_FSIZE, &small);
    std::string error;
    {
        auto port = CreatePrintPort(ResolvePortName(path), "job");
        try {
            // The limit is 65536 bytes. Three pages of 20000 make 60000 and fit, while the fourth
            // would reach 80000 and crosses it, so the failure comes after part of the job has
            // been accepted.
            for (int page = 0; page < 10; ++page) {
                port->OpenPage(page == 0);
                port->Write(std::string(20000, 'x'));
                port->ClosePage();
            }
        } catch (const EPrinterError& e) {
            error = e.what();
            // Without Abandon the EndJob(false) below would count as a cancel and put the partial
            // pages in place of the old file.
            port->Abandon();
        }
        port->EndJob(false);
    }
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, previous);
    EXPECT_NE(error.find("Cannot write to the port"), std::string::npos) << error;
    EXPECT_EQ(ReadFile(path), old);
    EXPECT_EQ(FolderNames(dir.Path()), std::vector<std::string>{"out.prn"});
}

// The target name is removed after page 1, or did not exist before the job. In both cases EndJob
// must create it with all three pages, page 1 included, so pages cannot depend on the target still
// being there.
TEST(FilePort, ANameRemovedOrNewDuringTheJobGetsTheWholeJob)
{
    TempDir dir;
    for (const bool existed : {true, false}) {
        const std::string path = dir.File(existed ? "old.prn" : "new.prn");
        if (existed)
            std::ofstream(path) << "previous job";
        auto port = CreatePrintPort(ResolvePortName(path), "job");
        for (int page = 1; page <= 3; ++page) {
            port->OpenPage(page == 1);
            port->Write("page " + std::to_string(page) + "\f");
            port->ClosePage();
            if (page == 1)
                std::remove(path.c_str());
        }
        port->EndJob(true);
        EXPECT_EQ(ReadFile(path), "page 1\fpage 2\fpage 3\f") << existed;
    }
    EXPECT_EQ(FolderNames(dir.Path()), (std::vector<std::string>{"new.prn", "old.prn"}));
}

// A job that leaves its page behind in the port and then meets `fault` before the port ends
// it: the job's end raises the reason, the old file stays as it was and nothing of the job is
// left in the folder, whether its file began with a name or without.
struct TEndOfJob {
    std::string error;
    bool raised = false;
};

// The fault runs between the two pages, so page 2 is still opened and written after it. Only
// EndJob is inside the try: an exception from an earlier call escapes and fails the test. The port
// is destroyed on return, so callers inspect the folder after its cleanup.
TEndOfJob EndAJobAfter(const std::string& path, const std::function<void()>& fault)
{
    TEndOfJob end;
    auto port = CreatePrintPort(ResolvePortName(path), "job");
    for (const char* page : {"page 1\f", "page 2\f"}) {
        port->OpenPage(std::string(page) == "page 1\f");
        port->Write(page);
        port->ClosePage();
        if (std::string(page) == "page 1\f")
            fault();
    }
    try {
        port->EndJob(true);
    } catch (const EPrinterError& e) {
        end.raised = true;
        end.error = e.what();
    }
    return end;
}

// Named job files stand for folders that cannot make unnamed ones; the default comes back.
struct TNamedJobFiles {
    // The switch is static and outlives a single port, so this object must exist before the port
    // is created and until the job has ended.
    explicit TNamedJobFiles(bool named) { qmprint::detail::TDevicePort::SetUnnamedJobFiles(!named); }
    ~TNamedJobFiles() { qmprint::detail::TDevicePort::SetUnnamedJobFiles(true); }
};

TEST(FilePort, AJobWhoseFileCannotTakeTheTargetsPlaceFailsAndKeepsTheOldFile)
{
    struct Case {
        const char* name;
        const char* reason;
        bool removesFolder;
        std::function<void(const std::string& folder, const std::string& path)> fault;
    };
    const Case cases[] = {
        {"folder removed", "No such file or directory", true,
            [](const std::string& folder, const std::string&) { std::filesystem::remove_all(folder); }},
        {"target turned into a folder", "Is a directory", false,
            [](const std::string&, const std::string& path) {
                // The file gives way to a folder of the same name, which a file cannot be renamed
                // over. The entry inside it shows later that the folder was left untouched.
                std::filesystem::remove(path);
                std::filesystem::create_directory(path);
                WriteFile(path + "/inside", "previous job");
            }},
    };
    // Both forms of job file must fail alike, with the same message and nothing left over.
    for (const bool named : {false, true}) {
        const TNamedJobFiles form(named);
        for (const Case& c : cases) {
            const std::string what = std::string(c.name) + (named ? ", named job file" : "");
            TempDir dir;
            const std::string folder = dir.File("out");
            const std::string path = folder + "/out.prn";
            WriteFile(path, "previous job");
            const TEndOfJob end = EndAJobAfter(path, [&] { c.fault(folder, path); });
            // Stops here if nothing was raised, since the error text would be empty and the checks
            // below would only add noise.
            ASSERT_TRUE(end.raised) << what;
            EXPECT_NE(
                end.error.find("Cannot save the job to the port '" + path + "' (" + path + "): "), std::string::npos)
                << end.error;
            EXPECT_NE(end.error.find(c.reason), std::string::npos) << end.error;
            if (c.removesFolder) {
                // The job must not recreate the folder in order to save itself.
                EXPECT_FALSE(std::filesystem::exists(folder)) << what;
            } else {
                EXPECT_EQ(FolderNames(folder), std::vector<std::string>{"out.prn"}) << what;
                EXPECT_EQ(ReadFile(path + "/inside"), "previous job") << what;
            }
        }
    }
}

// Makes `folder` refuse new names, to root too (which permissions do not stop) through the
// immutable flag; false where this machine lets neither stop a write.
bool LockFolder(const std::string& folder, bool lock)
{
    if (::geteuid() != 0)
        return ::chmod(folder.c_str(), lock ? 0555 : 0755) == 0;
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    int flags = 0;
    bool done = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    // Flags are read, changed in one bit and written back, so other attributes of the folder
    // survive.
    flags = lock ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    // The short circuit matters: if reading the flags failed, flags started from zero, and writing
    // them would clear attributes the folder had.
    done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    if (fd >= 0)
        ::close(fd);
    return done;
}

TEST(FilePort, AFolderMadeReadOnlyDuringTheJobFailsItsEndAndKeepsTheOldFile)
{
    for (const bool named : {false, true}) {
        const TNamedJobFiles form(named);
        TempDir dir;
        const std::string folder = dir.File("out");
        const std::string path = folder + "/out.prn";
        WriteFile(path, "previous job");
        bool locked = false;
        const TEndOfJob end = EndAJobAfter(path, [&] {
            locked = LockFolder(folder, true);
            // A lock that reports success may still not stop writes, so a probe file is tried. If
            // it can be created it is removed again and the folder counts as unlocked, which leads
            // to the skip below.
            if (locked && std::ofstream(folder + "/probe").good()) {
                std::filesystem::remove(folder + "/probe");
                locked = false;
            }
        });
        // The names are taken while the folder is still locked, showing what the job itself left
        // there.
        const std::vector<std::string> names = FolderNames(folder);
        // Unlocking comes before the skip and the assertions, since these can leave the function
        // and TempDir could not delete a locked folder.
        LockFolder(folder, false);
        if (!locked)
            GTEST_SKIP() << "this machine lets the test write in a folder it made read-only";
        ASSERT_TRUE(end.raised) << named;
        EXPECT_NE(end.error.find("Cannot save the job to the port '" + path + "'"), std::string::npos) << end.error;
        // The immutable flag used for root gives EPERM, while missing write permission gives
        // EACCES, hence two texts.
        EXPECT_NE(end.error.find(::geteuid() == 0 ? "Operation not permitted" : "Permission denied"), std::string::npos)
            << end.error;
        EXPECT_EQ(ReadFile(path), "previous job") << named;
        if (!named) {
            // An unnamed job file has no entry in the folder, so nothing is left even though the
            // folder refuses changes.
            EXPECT_EQ(names, std::vector<std::string>{"out.prn"});
            continue;
        }
        // A named job file the folder no longer lets go of is told, and holds the whole job.
        ASSERT_EQ(names.size(), 2u);
        // The list holds the target and one other name; the other one is the job file.
        const std::string left = folder + "/" + (names[0] == "out.prn" ? names[1] : names[0]);
        EXPECT_NE(end.error.find("what the job sent is in '" + left + "'"), std::string::npos) << end.error;
        EXPECT_EQ(ReadFile(left), "page 1\fpage 2\f");
    }
}

TEST(FilePort, PrinterDevicesAreNeverCreated)
{
    TempDir dir;
    TPortAddress device = ResolvePortName(dir.File("lp0"));
    // The port can be created for a missing device; the error has to come from OpenPage, and
    // opening must not make a plain file under that name.
    device.Kind = TPortKind::Device;  // as PRN names /dev/lp0
    auto port = CreatePrintPort(device, "job");
    try {
        port->OpenPage(true);
        FAIL() << "opened";
    } catch (const EPrinterError& e) {
        EXPECT_NE(std::string(e.what()).find(dir.File("lp0")), std::string::npos) << e.what();
    }
    EXPECT_FALSE(std::ifstream(dir.File("lp0")).good());
    // An Invalid address is refused earlier, when the port is created.
    EXPECT_THROW(CreatePrintPort(ResolvePortName("LPTX"), "job"), EPrinterError);
}

TEST(DevicePort, WritesToATerminalDevice)
{
    // O_NOCTTY keeps the terminal from becoming the controlling one of the test process. The other
    // side can be opened only after grantpt and unlockpt.
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const std::string slave = ptsname(master);
    auto port = CreatePrintPort(ResolvePortName(slave), "job");
    port->OpenPage(true);
    // The text has no newline, which terminal output processing could turn into a carriage return
    // and newline.
    port->Write("ABC");
    port->ClosePage();
    char buf[16] = {};
    ssize_t n = 0;
    // Retries up to 100 times until some bytes arrive, so a read that fails or returns nothing is
    // not final.
    for (int i = 0; i < 100 && n <= 0; ++i)
        n = ::read(master, buf, sizeof buf);
    // A negative count cast to size_t would become a huge length, so a failed read is turned into
    // an empty string.
    EXPECT_EQ(std::string(buf, static_cast<std::size_t>(n > 0 ? n : 0)), "ABC");
    ::close(master);
}

TEST(CupsPort, FailsCleanlyWhenNoServerAnswers)
{
    TempDir dir;
    // The server is pointed at a socket path that does not exist in the fresh folder, so the
    // result does not depend on a CUPS server running on the machine.
    setenv("CUPS_SERVER", dir.File("no-cupsd.sock").c_str(), 1);
    // Creating the port does not need the server: it stands outside the try, and the error is
    // expected from OpenPage.
    auto port = CreatePrintPort(ResolvePortName("cups:Office"), "job");
    try {
        port->OpenPage(true);
        FAIL() << "a job was created";
    } catch (const EPrinterError& e) {
        EXPECT_NE(std::string(e.what()).find("Cannot reach the CUPS server"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("Office"), std::string::npos);
    }
    // Ending a job whose first page never opened must not throw.
    port->EndJob(false);
    // The direct query reports an unreachable server as a queue not found, and the status source
    // turns the same condition into Unknown.
    EXPECT_FALSE(qmprint::detail::QueryCupsQueue("Office").Found);
    EXPECT_EQ(PortStatusSource()->Query(ResolvePortName("cups:Office")), TStatus::Unknown);
    // The variable belongs to the whole process and would redirect later CUPS calls.
    unsetenv("CUPS_SERVER");
}

}  // namespace
