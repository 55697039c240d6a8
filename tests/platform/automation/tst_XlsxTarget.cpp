/*
 * Drives the built-in spreadsheet application through its automation calls and checks what happens
 * to the one target file it writes, on success and when the write is refused, runs out of space or
 * is killed. A test points the global options at a path, builds a workbook in memory, then makes
 * it visible, which is the step that writes the file. The outcome is then read from the error
 * raised, the lists the callbacks fill, the captured standard error, and the bytes, mode and
 * neighbours of the target. The options are shared by the whole process, so they must be set
 * before the workbook is shown and are put back when the scope ends.
 */
#include "platform/automation/AutomationServers.h"
#include "platform/automation/ExcelApplication.h"
#include "support/TempDir.h"
#include "support/XlsxReader.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QProcess>

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <iostream>
#include <random>
#include <sys/mount.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// Points the built-in spreadsheet application at one target file for the test's life and
// keeps what it reports.
class TargetFile {
public:
    // FSaved copies the global options before the body changes them, and the destructor puts that
    // copy back. The two callbacks hold `this`, so the object must outlive each write and can't be
    // copied.
    explicit TargetFile(std::string path) : FSaved(ExcelApplicationOptions())
    {
        TExcelApplicationOptions& options = ExcelApplicationOptions();
        options.Target = std::move(path);
        options.OpenFiles = false;
        options.OnFileWritten = [this](const std::string& written) { Written.push_back(written); };
        options.OnWriteFailed = [this](const std::string& failed, const std::string& message) {
            // Path and message are joined into one string, so a test can compare a failure with a
            // single expected text.
            Failures.push_back(failed + " | " + message);
        };
    }
    ~TargetFile() { ExcelApplicationOptions() = FSaved; }
    TargetFile(const TargetFile&) = delete;
    TargetFile& operator=(const TargetFile&) = delete;

    std::vector<std::string> Written;
    std::vector<std::string> Failures;

private:
    TExcelApplicationOptions FSaved;
};

// A workbook whose first cell holds `text`, and `rows` more rows of texts that do not
// compress, so that its file is larger than a small disk.
TVariant Workbook(const std::string& text, int rows = 0)
{
    TVariant excel = CreateOleObject("Excel.Application");
    excel.Get("Workbooks").Call("Add");
    TVariant sheet = excel.Get("Worksheets", 1);
    sheet.Get("Cells", 1, 1).Set("Value", text);
    // The fixed seed gives the same letters on each run, so the size of the file doesn't vary
    // between runs.
    std::mt19937 random(7);
    // Noise starts below the text in row 1: with rows = 3000 it fills rows 2 to 3001, 200 letters
    // each, 600,000 in all. With rows = 0 the loop doesn't run.
    for (int row = 2; row <= rows + 1; ++row) {
        std::string noise(200, ' ');
        for (char& c : noise)
            c = static_cast<char>('a' + random() % 26);
        sheet.Get("Cells", row, 1).Set("Value", noise);
    }
    return excel;
}

// The message of the error that showing the workbook raises, and what the standard error
// got meanwhile.
struct TShown {
    std::string Error;
    std::string StandardError;
};

// Redirects descriptor 2 itself rather than a C++ stream, so text that a C library prints is
// caught too. The capture stays in `scratch` as stderr.txt, which is why listings of that folder
// include it, and each call truncates it first.
TShown Show(TVariant& excel, const std::string& scratch)
{
    TShown shown;
    std::fflush(stderr);
    const int saved = ::dup(2);
    const std::string capture = scratch + "/stderr.txt";
    const int fd = ::open(capture.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ::dup2(fd, 2);
    ::close(fd);
    try {
        excel.Set("Visible", true);
    } catch (const EOleError& error) {
        shown.Error = error.Message();
    }
    // Anything still buffered must reach the capture file before descriptor 2 goes back to its
    // former place.
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    shown.StandardError = ReadFile(capture);
    return shown;
}

// Hidden and System entries are included so that a leftover dot file or a dangling link would show
// up. QDir sorts by name by default, so callers can compare with a fixed list.
std::vector<std::string> Names(const std::string& folder)
{
    std::vector<std::string> names;
    for (const QString& name : QDir(QString::fromStdString(folder))
                                   .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        names.push_back(name.toStdString());
    return names;
}

mode_t ModeOf(const std::string& path)
{
    // lstat describes a link itself and not what it points to, which the S_ISLNK check relies on.
    // The result also holds the file type bits, so callers mask it with 07777 to compare
    // permissions.
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return st.st_mode;
}

// A small file system of its own, where the process may mount one (as root).
class SmallDisk {
public:
    SmallDisk(const std::string& folder, const char* options) : FFolder(folder)
    {
        QDir().mkpath(QString::fromStdString(folder));
        // A refused mount leaves an ordinary folder behind, so callers must ask Mounted() before
        // relying on the size limit.
        FMounted = ::mount("tmpfs", folder.c_str(), "tmpfs", 0, options) == 0;
    }
    ~SmallDisk()
    {
        // MNT_DETACH lets the unmount succeed even while something still has a file open there.
        // Tests declare the disk after their TempDir, so it is unmounted before that folder's
        // object is destroyed.
        if (FMounted)
            ::umount2(FFolder.c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    bool Mounted() const { return FMounted; }
    bool ReadOnly() { return ::mount(nullptr, FFolder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0; }

private:
    std::string FFolder;
    bool FMounted = false;
};

}  // namespace

TEST(XlsxTarget, TheTargetIsReplacedWholeKeepingItsLinkAndPermissions)
{
    TempDir dir;
    const std::string real = dir.File("real.xlsx");
    const std::string link = dir.File("link.xlsx");
    WriteFile(real, "old");
    ::chmod(real.c_str(), 0640);
    // The link's text is relative, so it resolves within the link's own folder.
    ASSERT_EQ(::symlink("real.xlsx", link.c_str()), 0);
    {
        TargetFile target(link);
        TVariant excel = Workbook("new");
        const TShown shown = Show(excel, dir.Path());
        EXPECT_EQ(shown.Error, "");
        // The path reported is the one that was asked for, the link, not the file behind it.
        EXPECT_EQ(target.Written, std::vector<std::string>{link});
    }
    EXPECT_TRUE(S_ISLNK(ModeOf(link)));
    EXPECT_EQ(ModeOf(real) & 07777, 0640u);
    EXPECT_EQ(ReadXlsx(link).at(0).At(1, 1).Value, "new");
    // Nothing beside them: no scratch folder, no temporary file.
    EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"link.xlsx", "real.xlsx", "stderr.txt"}));

    // A new file gets what the creation mask allows.
    const mode_t mask = ::umask(027);
    {
        TargetFile target(dir.File("fresh.xlsx"));
        TVariant excel = Workbook("fresh");
        EXPECT_EQ(Show(excel, dir.Path()).Error, "");
    }
    ::umask(mask);
    // 0666 less the mask 027 leaves 0640.
    EXPECT_EQ(ModeOf(dir.File("fresh.xlsx")) & 07777, 0640u);
}

TEST(XlsxTarget, AReadOnlyTargetIsRefusedUnlessThePrivilegeAllowsAndThenStaysReadOnly)
{
    TempDir dir;
    const std::string path = dir.File("locked.xlsx");
    WriteFile(path, "old");
    ::chmod(path.c_str(), 0444);
    TargetFile target(path);
    TVariant excel = Workbook("new");
    const TShown shown = Show(excel, dir.Path());
    // A privileged process passes this check despite mode 0444, so the expected outcome depends on
    // who runs the test. The mode must be unchanged in both cases.
    if (::access(path.c_str(), W_OK) != 0) {
        EXPECT_EQ(shown.Error, "'Visible': cannot write \"" + path + "\": Permission denied");
        EXPECT_EQ(ReadFile(path), "old");
        EXPECT_EQ(target.Failures, std::vector<std::string>{path + " | " + shown.Error});
    } else {
        EXPECT_EQ(shown.Error, "");
        EXPECT_EQ(ReadXlsx(path).at(0).At(1, 1).Value, "new");
    }
    EXPECT_EQ(ModeOf(path) & 07777, 0444u);
}

TEST(XlsxTarget, AFullDeviceGivesItsReasonAndTheLibraryPrintsNothing)
{
    TempDir dir;
    // Linux's /dev/full opens normally but answers each write with "no space left", so the failure
    // comes from writing and not from opening.
    TargetFile target("/dev/full");
    TVariant excel = Workbook("lost");
    const TShown shown = Show(excel, dir.Path());
    EXPECT_EQ(shown.Error, "'Visible': cannot write \"/dev/full\": No space left on device");
    EXPECT_EQ(shown.StandardError, "");
    EXPECT_TRUE(target.Written.empty());
    EXPECT_EQ(target.Failures.size(), 1u);
}

TEST(XlsxTarget, APipeTakesTheFileAsItComesAndOneWithoutAReaderIsRefusedAtOnce)
{
    TempDir dir;
    const std::string pipe = dir.File("pipe");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    TargetFile target(pipe);
    TVariant excel = Workbook("through the pipe");
    // This is the text of ENXIO, which a non-blocking open for writing gives when a pipe has no
    // reader. A blocking open would hang here instead.
    EXPECT_EQ(Show(excel, dir.Path()).Error, "'Visible': cannot write \"" + pipe + "\": No such device or address");

    // A reader that keeps what comes.
    const std::string kept = dir.File("kept.xlsx");
    QProcess reader;
    // The paths travel as $0 and $1, so the shell never parses them as part of its script.
    reader.start(QStringLiteral("/bin/sh"),
        {QStringLiteral("-c"), QStringLiteral("cat \"$0\" > \"$1\""), QString::fromStdString(pipe),
            QString::fromStdString(kept)});
    ASSERT_TRUE(reader.waitForStarted());
    std::string error;
    // The shell may have started without having opened the pipe yet, so refused writes are
    // retried, with pauses of up to 2 seconds in total. The first success must end the loop,
    // because cat finishes once the writer closes the pipe.
    for (int attempt = 0; attempt < 100; ++attempt) {
        excel.Get("Worksheets", 1).Get("Cells", 2, 1).Set("Value", attempt);
        error = Show(excel, dir.Path()).Error;
        if (error.empty())
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));  // the reader is not there yet
    }
    EXPECT_EQ(error, "");
    ASSERT_TRUE(reader.waitForFinished());
    EXPECT_EQ(ReadXlsx(kept).at(0).At(1, 1).Value, "through the pipe");
}

TEST(XlsxTarget, AFullDiskKeepsTheOldFileAndLeavesNothingElse)
{
    TempDir dir;
    const std::string folder = dir.File("disk");
    SmallDisk disk(folder, "size=256k");
    if (!disk.Mounted())
        GTEST_SKIP() << "no file system of our own can be mounted here";
    const std::string path = folder + "/sales.xlsx";
    {
        TargetFile target(path);
        TVariant small = Workbook("old");
        ASSERT_EQ(Show(small, dir.Path()).Error, "");
    }
    // The old bytes are kept so that the comparison after the failed write covers the whole file,
    // not just its first cell.
    const std::string old = ReadFile(path);
    TargetFile target(path);
    // Some 400 KB of texts that do not compress.
    TVariant big = Workbook("new", 3000);
    const TShown shown = Show(big, dir.Path());
    EXPECT_EQ(shown.Error, "'Visible': cannot write \"" + path + "\": No space left on device");
    EXPECT_EQ(shown.StandardError, "");
    EXPECT_EQ(target.Failures, std::vector<std::string>{path + " | " + shown.Error});
    EXPECT_EQ(ReadFile(path), old);
    EXPECT_EQ(ReadXlsx(path).at(0).At(1, 1).Value, "old");
    EXPECT_EQ(Names(folder), std::vector<std::string>{"sales.xlsx"});
}

TEST(XlsxTarget, AFullTemporaryFolderIsToldAndKeepsTheOldFile)
{
    TempDir dir;
    const std::string temporary = dir.File("temporary");
    // Only the temporary folder is small. The target lies outside it, so the error must come from
    // the scratch data.
    SmallDisk disk(temporary, "size=64k");
    if (!disk.Mounted())
        GTEST_SKIP() << "no file system of our own can be mounted here";
    const std::string path = dir.File("sales.xlsx");
    WriteFile(path, "old");
    TargetFile target(path);
    TVariant big = Workbook("new", 3000);
    const QByteArray saved = qgetenv("TMPDIR");
    qputenv("TMPDIR", QByteArray::fromStdString(temporary));
    const TShown shown = Show(big, dir.Path());
    qputenv("TMPDIR", saved);
    // qgetenv returns a null array for a variable that wasn't set, as distinct from an empty one.
    // In that case TMPDIR must be removed again, not left empty.
    if (saved.isNull())
        qunsetenv("TMPDIR");
    EXPECT_EQ(shown.Error,
        "'Visible': cannot write \"" + path
            + "\": the rows cannot be kept in a temporary file: No space left on device");
    EXPECT_EQ(shown.StandardError, "");
    EXPECT_EQ(ReadFile(path), "old");
}

TEST(XlsxTarget, AFolderThatCannotBeWrittenKeepsTheOldFile)
{
    TempDir dir;
    const std::string folder = dir.File("closed");
    SmallDisk disk(folder, "size=1m");
    const std::string path = folder + "/sales.xlsx";
    // The old file has to be in place before the folder is closed to writing.
    WriteFile(path, "old");
    // The privileged may write anywhere a folder's mode forbids; a read-only file system stops
    // them too.
    ::chmod(folder.c_str(), 0555);
    // The read-only remount is tried only when the mode bits don't stop this process, hence the
    // two error texts accepted below.
    if (::access(folder.c_str(), W_OK) == 0 && !(disk.Mounted() && disk.ReadOnly()))
        GTEST_SKIP() << "no folder here refuses this process";
    TargetFile target(path);
    TVariant excel = Workbook("new");
    const TShown shown = Show(excel, dir.Path());
    EXPECT_TRUE(shown.Error == "'Visible': cannot write \"" + path + "\": Permission denied"
        || shown.Error == "'Visible': cannot write \"" + path + "\": Read-only file system")
        << shown.Error;
    EXPECT_EQ(shown.StandardError, "");
    EXPECT_EQ(ReadFile(path), "old");
    EXPECT_EQ(Names(folder), std::vector<std::string>{"sales.xlsx"});
    ::chmod(folder.c_str(), 0755);
}

// Run as a child process by the next test: writes its target over and over until killed.
TEST(XlsxTargetChildProcess, WritesUntilKilled)
{
    const char* path = std::getenv("QMPRINT_XLSX_CHILD_TARGET");
    if (!path)
        GTEST_SKIP() << "only run as the child of AKilledWriterLeavesTheOldFileOrTheNewOneAndNothingElse";
    TargetFile target(path);
    // 20,000 rows of 200 letters make each write long enough for a kill to land inside it.
    TVariant excel = Workbook("new", 20000);
    for (int round = 0;; ++round) {
        excel.Get("Worksheets", 1).Get("Cells", 1, 2).Set("Value", round);
        // Printed just before the first write, and flushed by endl because the parent waits for
        // this word on a pipe.
        if (round == 0)
            std::cout << "writing" << std::endl;
        excel.Set("Visible", true);
    }
}

TEST(XlsxTarget, AKilledWriterLeavesTheOldFileOrTheNewOneAndNothingElse)
{
    TempDir dir;
    const std::string path = dir.File("sales.xlsx");
    {
        TargetFile target(path);
        TVariant excel = Workbook("old");
        ASSERT_EQ(Show(excel, dir.Path()).Error, "");
    }
    // Once one round has replaced the file, later rounds start from "new", so either text is
    // accepted each time.
    for (int delay : {30, 170, 420}) {
        SCOPED_TRACE(testing::Message() << "killed " << delay << " ms into the writes");
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QMPRINT_XLSX_CHILD_TARGET"), QString::fromStdString(path));
        child.setProcessEnvironment(env);
        // The test program starts itself again with a filter that selects only the child test; the
        // variable set above tells that test to run and where to write.
        child.start(
            QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=XlsxTargetChildProcess.*")});
        while (!child.readAllStandardOutput().contains("writing") && child.state() != QProcess::NotRunning)
            child.waitForReadyRead(100);
        ASSERT_EQ(child.state(), QProcess::Running) << "the child did not start writing";
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        // On Unix this sends SIGKILL, so no destructor or cleanup code runs in the child.
        child.kill();
        child.waitForFinished();
        EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"sales.xlsx", "stderr.txt"}));
        // Reading the workbook back also shows that it is complete, since a half-written file
        // would not parse.
        const auto sheets = ReadXlsx(path);
        ASSERT_EQ(sheets.size(), 1u);
        const std::string first = sheets[0].At(1, 1).Value;
        EXPECT_TRUE(first == "old" || first == "new") << first;
    }
}
