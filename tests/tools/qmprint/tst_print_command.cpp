// `qmprint print` in Fast mode, run as the built program: text files through the spooler
// to file ports and devices, read back with the emulator.
#include "fast/TFastEmulator.h"

#include "support/SmallDisk.h"
#include "support/TempDir.h"

#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <regex>
#include <sstream>
#include <vector>

namespace {

const QString kQmprint = QStringLiteral(QMPRINT_BINARY_DIR "/tools/qmprint/qmprint");

struct TRun {
    int Exit = -1;
    std::string Out, Err;
};

// `plainShell`: as from a shell on a server, with no display and no Qt platform named.
// `input` goes to the tool's standard input, a pipe.
TRun Qmprint(QStringList arguments, bool plainShell = false, const std::string& input = {})
{
    QProcess p;
    if (plainShell) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QString::fromLatin1(name));
        p.setProcessEnvironment(environment);
    }
    p.start(kQmprint, QStringList{"print"} + arguments);
    p.write(input.data(), static_cast<qint64>(input.size()));
    p.closeWriteChannel();
    TRun run;
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit)
        return run;
    run.Exit = p.exitCode();
    run.Out = p.readAllStandardOutput().toStdString();
    run.Err = p.readAllStandardError().toStdString();
    return run;
}

class PrintCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!QFileInfo(kQmprint).isExecutable())
            GTEST_SKIP() << "the qmprint tool is not built (" << kQmprint.toStdString() << ")";
    }
    QString Text(const std::string& name, const std::string& content)
    {
        std::ofstream(dir.File(name), std::ios::binary) << content;
        return QString::fromStdString(dir.File(name));
    }
    TempDir dir;
};

TEST_F(PrintCommand, FormFeedsAndThePageLengthSplitPagesAndCopiesFollowInOrder)
{
    std::string text = "Año 2024\nsecond line\n\fPage two\tTab\n";
    for (int i = 1; i <= 12; ++i)
        text += "row " + std::to_string(i) + "\n";
    text += "\n\f";  // nothing follows: no empty sheet
    const std::string out = dir.File("out.prn");
    const TRun run = Qmprint({Text("report.txt", text), "--port", QString::fromStdString(out), "--model", "HP_Laserjet",
        "--page-length", "10", "--lines", "10", "--copies", "2"});
    ASSERT_EQ(run.Exit, 0) << run.Err;
    EXPECT_EQ(run.Out, "Sent 6 page(s) to " + out + " as HP LASERJET\n");

    const TEmulation e = TFastEmulator(HP_Laserjet).Run(ReadFile(out));
    EXPECT_TRUE(e.Issues.empty()) << TFastEmulator::FormatText(e);
    ASSERT_EQ(e.Pages.size(), 6u) << TFastEmulator::FormatText(e);
    for (int copy = 0; copy < 2; ++copy) {
        const TEmulatedPage* p = &e.Pages[static_cast<std::size_t>(copy * 3)];
        EXPECT_EQ(p[0].Text(1), "Año 2024");
        EXPECT_EQ(p[0].Text(2), "second line");
        EXPECT_EQ(p[1].Text(1), "Page two        Tab");
        EXPECT_EQ(p[1].Text(2), "row 1");
        EXPECT_EQ(p[1].Text(10), "row 9");
        EXPECT_EQ(p[2].Text(1), "row 10");
        EXPECT_EQ(p[2].Text(3), "row 12");
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(p[i].PageLength, 10);
        EXPECT_EQ(p[0].EndedBy, "form feed");
    }
}

// A long text prints as several jobs of a bounded number of pages; the port gets the bytes
// of one job: the text's parts, each short enough for one job, printed one after another.
TEST_F(PrintCommand, ALongTextPrintsAsItsPartsOneAfterAnother)
{
    // Pages of one line, of more lines than a page holds (they run onto the next) and
    // empty ones (form feeds in a row), around every place a job may end.
    auto pages = [](int from, int to) {
        std::string text;
        for (int p = from; p <= to; ++p) {
            if (p > from)
                text += "\f";
            if (p % 997 == 0 || p % 1000 == 999)
                continue;
            text += "page " + std::to_string(p) + "\n";
            for (int line = 0; line < (p % 7 == 0 ? 24 : p % 3); ++line)
                text += "line " + std::to_string(line) + " of page " + std::to_string(p) + "\n";
        }
        return text;
    };
    const std::vector<std::pair<int, int>> parts = {{1, 1500}, {1501, 3000}, {3001, 4700}};
    std::string whole, expected;
    int sent = 0;
    for (const auto& [from, to] : parts) {
        const std::string part = pages(from, to);
        whole += (whole.empty() ? "" : "\f") + part;
        const std::string out = dir.File("part.prn");
        const TRun run = Qmprint(
            {Text("part.txt", part), "--port", QString::fromStdString(out), "--page-size", "Letter", "--lines", "20"});
        ASSERT_EQ(run.Exit, 0) << run.Err;
        sent += std::stoi(run.Out.substr(std::string("Sent ").size()));
        expected += ReadFile(out);
    }
    const std::string out = dir.File("whole.prn");
    std::ofstream(out) << "old content";
    const TRun run = Qmprint(
        {Text("whole.txt", whole), "--port", QString::fromStdString(out), "--page-size", "Letter", "--lines", "20"});
    ASSERT_EQ(run.Exit, 0) << run.Err;
    EXPECT_GT(sent, 4000);
    EXPECT_EQ(run.Out, "Sent " + std::to_string(sent) + " page(s) to " + out + " as EPSON FX/LX/LQ\n");
    const std::string printed = ReadFile(out);
    EXPECT_EQ(printed.size(), expected.size());
    EXPECT_TRUE(printed == expected);  // megabytes: not shown when they differ

    // Copies follow one another whole: a file is read again for each, a pipe's text is held.
    const QString file = Text("whole.txt", whole);
    for (const bool pipe : {false, true}) {
        const TRun copies = Qmprint({pipe ? QString("-") : file, "--port", QString::fromStdString(out), "--page-size",
                                        "Letter", "--lines", "20", "--copies", "2"},
            false, pipe ? whole : std::string());
        ASSERT_EQ(copies.Exit, 0) << copies.Err;
        EXPECT_EQ(copies.Out, "Sent " + std::to_string(2 * sent) + " page(s) to " + out + " as EPSON FX/LX/LQ\n");
        EXPECT_TRUE(ReadFile(out) == expected + expected) << (pipe ? "pipe" : "file");
    }
}

// `count` pages of one line each ("page N " and dashes, `width` bytes with the line end),
// for --lines 1.
std::string OneLinePages(int from, int count, std::size_t width = 20)
{
    std::string text;
    for (int p = from; p < from + count; ++p) {
        std::string line = "page " + std::to_string(p) + " ";
        line.resize(width - 1, '-');
        text += line + "\n";
    }
    return text;
}

std::vector<std::string> FolderNames(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A text of more pages than one job holds, read from a pipe, meets a fault after its first
// job has printed: the file port keeps its old content until the whole print is in, so a
// killed print or a full disk leaves it as it was and a target removed meanwhile gets all.
TEST_F(PrintCommand, ALongPrintReplacesItsTargetOnlyOnceItIsWhole)
{
    enum class Fault { Killed, TargetRemoved, DiskFull };
    for (const Fault fault : {Fault::Killed, Fault::TargetRemoved, Fault::DiskFull}) {
        std::optional<SmallDisk> disk;
        std::string folder = dir.Path();
        if (fault == Fault::DiskFull) {
            disk.emplace(96);  // the first job's pages fit, the whole print does not
            if (!disk->Mounted()) {
                std::cerr << "full disk not tried: " << disk->Problem() << "\n";
                continue;
            }
            folder = disk->Path();
        }
        const std::string out = folder + "/out.prn";
        const std::string old = "old content\n";
        WriteFile(out, old);
        QProcess p;
        p.start(kQmprint, {"print", "-", "--lines", "1", "--port", QString::fromStdString(out)});
        ASSERT_TRUE(p.waitForStarted());
        const std::string first = OneLinePages(1, 2500);
        p.write(first.data(), static_cast<qint64>(first.size()));
        p.waitForBytesWritten(10000);
        ::usleep(800000);  // the first job of 2,000 pages has printed
        EXPECT_TRUE(ReadFile(out) == old) << "the old file stays while the print goes on";
        if (fault == Fault::Killed) {
            ::kill(static_cast<pid_t>(p.processId()), SIGKILL);
            p.waitForFinished(10000);
            EXPECT_TRUE(ReadFile(out) == old);
            EXPECT_EQ(FolderNames(folder), std::vector<std::string>{"out.prn"});
            continue;
        }
        if (fault == Fault::TargetRemoved)
            std::filesystem::remove(out);
        const std::string rest = OneLinePages(2501, 2500);
        p.write(rest.data(), static_cast<qint64>(rest.size()));
        p.closeWriteChannel();
        ASSERT_TRUE(p.waitForFinished(60000));
        const std::string err = p.readAllStandardError().toStdString();
        const std::string printed = ReadFile(out);
        if (fault == Fault::TargetRemoved) {
            EXPECT_EQ(p.exitCode(), 0) << err;
            EXPECT_EQ(std::count(printed.begin(), printed.end(), '\f'), 5000);
            EXPECT_NE(printed.find("page 1 "), std::string::npos);
            EXPECT_NE(printed.find("page 5000 "), std::string::npos);
        } else {
            EXPECT_EQ(p.exitCode(), 1) << err;
            EXPECT_NE(err.find("qmprint print: printing to '" + out + "' failed after "), std::string::npos) << err;
            EXPECT_NE(err.find("No space left on device"), std::string::npos) << err;
            EXPECT_TRUE(printed == old);
        }
        EXPECT_EQ(FolderNames(folder), std::vector<std::string>{"out.prn"});
    }
}

// Whether process `pid` holds a file open in `folder`, waiting up to `seconds` for it; false
// once the process has ended.
bool WaitUntilWritingIn(qint64 pid, const std::string& folder, int seconds)
{
    const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < until) {
        std::error_code error;
        for (const auto& fd : std::filesystem::directory_iterator(fds, error)) {
            std::error_code unreadable;
            if (std::filesystem::read_symlink(fd.path(), unreadable).string().rfind(folder + "/", 0) == 0)
                return true;
        }
        if (error)
            return false;
        ::usleep(1000);
    }
    return false;
}

// A PDF that cannot be finished, on a full disk or because the print is killed while it is
// written, leaves the old file as it was and nothing beside it.
TEST_F(PrintCommand, APdfThatCannotBeFinishedKeepsTheOldFile)
{
    const QString text = Text("long.txt", OneLinePages(1, 100000));
    {
        const SmallDisk disk(64);
        if (disk.Mounted()) {
            const std::string out = disk.File("out.pdf");
            WriteFile(out, "old content");
            const TRun run = Qmprint({text, "--lines", "60", "--pdf", QString::fromStdString(out)}, true);
            EXPECT_EQ(run.Exit, 1) << run.Err;
            EXPECT_NE(run.Err.find("Cannot write the PDF file " + out + ": No space left on device"), std::string::npos)
                << run.Err;
            EXPECT_EQ(run.Out, "");
            EXPECT_EQ(ReadFile(out), "old content");
            EXPECT_EQ(FolderNames(disk.Path()), std::vector<std::string>{"out.pdf"});
        } else {
            std::cerr << "full disk not tried: " << disk.Problem() << "\n";
        }
    }
    const std::string folder = dir.File("pdf");
    const std::string out = folder + "/out.pdf";
    WriteFile(out, "old content");
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.start(kQmprint, {"print", text, "--lines", "1", "--pdf", QString::fromStdString(out)});
    ASSERT_TRUE(p.waitForStarted());
    const bool writing = WaitUntilWritingIn(p.processId(), folder, 60);
    ::kill(static_cast<pid_t>(p.processId()), SIGKILL);
    p.waitForFinished(10000);
    ASSERT_TRUE(writing) << "the print ended before it could be killed while writing";
    EXPECT_EQ(ReadFile(out), "old content");
    EXPECT_EQ(FolderNames(folder), std::vector<std::string>{"out.pdf"});
}

// Copies of a file read it once for each: one that grows or shrinks while it prints gives
// copies of what was read each time, and the print is whole.
TEST_F(PrintCommand, CopiesOfAFileThatChangesWhileItPrintsAreAllSent)
{
    const struct {
        const char* name;
        int pagesAfter;  // of the file when the second copy reads its end
    } cases[] = {{"grows", 3010}, {"shrinks", 2900}};
    for (const auto& c : cases) {
        const std::string text = dir.File("long.txt");
        WriteFile(text, OneLinePages(1, 3000, 400));
        // A port that takes a few bytes at a time, read by the test: the print waits for it
        // while the second copy is still being read. The tool reads at most two jobs of 500
        // pages ahead of the port, so once 2,400 pages have arrived the first copy has been
        // read, and the second has not come near its end.
        const std::string fifo = dir.File(std::string("port-") + c.name);
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        const int fd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
        ASSERT_GE(fd, 0);
        ::fcntl(fd, F_SETPIPE_SZ, 4096);
        QProcess p;
        p.start(kQmprint,
            {"print", QString::fromStdString(text), "--lines", "1", "--copies", "2", "--port",
                QString::fromStdString(fifo)});
        ASSERT_TRUE(p.waitForStarted());
        std::string bytes;
        char buffer[65536];
        while (std::count(bytes.begin(), bytes.end(), '\f') < 2400 && p.state() != QProcess::NotRunning) {
            pollfd ready{fd, POLLIN, 0};
            if (::poll(&ready, 1, 50) > 0) {
                const ssize_t n = ::read(fd, buffer, 4096);
                if (n > 0)
                    bytes.append(buffer, static_cast<std::size_t>(n));
            }
        }
        if (c.pagesAfter > 3000) {
            std::ofstream(text, std::ios::app) << OneLinePages(3001, c.pagesAfter - 3000, 400);
        } else {
            std::filesystem::resize_file(text, static_cast<std::uintmax_t>(c.pagesAfter) * 400);
        }
        ::fcntl(fd, F_SETPIPE_SZ, 1 << 20);  // the rest flows freely
        for (bool ended = false;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n > 0)
                bytes.append(buffer, static_cast<std::size_t>(n));
            else if (ended)
                break;  // and all it wrote is read
            else
                ended = p.state() == QProcess::NotRunning || p.waitForFinished(5);
        }
        ::close(fd);
        const std::string err = p.readAllStandardError().toStdString();
        EXPECT_EQ(p.exitCode(), 0) << c.name << ": " << err;
        EXPECT_EQ(p.readAllStandardOutput().toStdString(),
            "Sent " + std::to_string(3000 + c.pagesAfter) + " page(s) to " + fifo + " as EPSON FX/LX/LQ\n")
            << c.name;
        EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\f'), 3000 + c.pagesAfter) << c.name;
    }
}

// A long text from a pipe prints while the rest of it is still coming: the first part's
// pages reach the port before the writer has sent the next.
TEST_F(PrintCommand, APipedTextPrintsItsFirstPartBeforeTheRestArrives)
{
    const std::string fifo = dir.File("port");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Held open for writing as well, so that the reads see no end between the jobs.
    const int fd = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    QProcess p;
    p.start(kQmprint, {"print", "-", "--lines", "1", "--port", QString::fromStdString(fifo)});
    ASSERT_TRUE(p.waitForStarted());
    // The jobs of the first 2,000 pages are queued once page 2,001 has begun; the pipe is
    // left open.
    const std::string first = OneLinePages(1, 2001);
    p.write(first.data(), static_cast<qint64>(first.size()));
    while (p.bytesToWrite() > 0)
        ASSERT_TRUE(p.waitForBytesWritten(10000));
    std::string bytes;
    char buffer[65536];
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    auto feeds = [&] { return std::count(bytes.begin(), bytes.end(), '\f'); };
    while (feeds() < 2000 && std::chrono::steady_clock::now() < deadline) {
        pollfd ready{fd, POLLIN, 0};
        if (::poll(&ready, 1, 50) > 0) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n > 0)
                bytes.append(buffer, static_cast<std::size_t>(n));
        }
    }
    EXPECT_EQ(feeds(), 2000) << "pages that reached the port while the text was still coming";
    EXPECT_EQ(p.state(), QProcess::Running);

    const std::string rest = OneLinePages(2002, 10);
    p.write(rest.data(), static_cast<qint64>(rest.size()));
    p.closeWriteChannel();
    for (bool ended = false;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0)
            bytes.append(buffer, static_cast<std::size_t>(n));
        else if (ended)
            break;
        else
            ended = p.state() == QProcess::NotRunning || p.waitForFinished(5);
    }
    ::close(fd);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_EQ(p.readAllStandardOutput().toStdString(), "Sent 2011 page(s) to " + fifo + " as EPSON FX/LX/LQ\n");
    const TEmulation e = TFastEmulator(Epson_FX).Run(bytes);
    ASSERT_EQ(e.Pages.size(), 2011u);
    for (const int page : {1, 2000, 2001, 2011})
        EXPECT_EQ(
            e.Pages[static_cast<std::size_t>(page - 1)].Text(1).rfind("page " + std::to_string(page) + " ", 0), 0u)
            << page;
}

TEST_F(PrintCommand, DefaultsAreThoseOfANewPrinter)
{
    std::string text;
    for (int i = 1; i <= 150; ++i)
        text += "line " + std::to_string(i) + "\n";
    const std::string out = dir.File("plain.prn");
    const TRun run = Qmprint({Text("long.txt", text), "--port", QString::fromStdString(out)}, true);
    ASSERT_EQ(run.Exit, 0) << run.Err;
    EXPECT_NE(run.Out.find("as EPSON FX/LX/LQ"), std::string::npos) << run.Out;
    EXPECT_EQ(run.Err, "");  // Fast printing needs no display, and does not miss one

    // Legal paper, split at the page's usable lines: every page but the last is full.
    const TEmulation e = TFastEmulator(Epson_FX).Run(ReadFile(out));
    ASSERT_GE(e.Pages.size(), 2u) << TFastEmulator::FormatText(e);
    const int perPage = e.Pages[0].LineCount();
    EXPECT_EQ(perPage, 80);
    int next = 1;
    for (const TEmulatedPage& page : e.Pages) {
        EXPECT_EQ(page.PageLength, 84);
        if (&page != &e.Pages.back()) {
            EXPECT_EQ(page.LineCount(), perPage);
        }
        for (int l = 1; l <= page.LineCount(); ++l)
            EXPECT_EQ(page.Text(l), "line " + std::to_string(next++));
    }
    EXPECT_EQ(next, 151);
}

TEST_F(PrintCommand, PdfNamedByTheUserHoldsEveryCopyAndTheToolSaysWhere)
{
    const std::string pdf = dir.File("notes.pdf");
    const TRun run = Qmprint(
        {Text("notes.txt", "one\n\ftwo\n"), "--pdf", QString::fromStdString(pdf), "--copies", "3"});
    ASSERT_EQ(run.Exit, 0) << run.Err;
    EXPECT_EQ(run.Out, "Printed 2 page(s) x 3 copies on Print to PDF: " + pdf + "\n");
    const std::string bytes = ReadFile(pdf);
    ASSERT_EQ(bytes.substr(0, 5), "%PDF-");
    // Page objects, not the page tree ("/Type /Pages").
    const std::regex page(R"(/Type\s*/Page(?![A-Za-z]))");
    const auto pages = std::distance(std::sregex_iterator(bytes.begin(), bytes.end(), page), std::sregex_iterator());
    EXPECT_EQ(pages, 6);
}

// A PDF onto a full file system: a tmpfs of a few blocks, where the system lets this test
// mount one, filled but for the old file it must keep.
TEST_F(PrintCommand, PdfOnAFullDiskKeepsTheOldFileAndSaysWhy)
{
    const std::string disk = dir.File("disk");
    ASSERT_EQ(mkdir(disk.c_str(), 0700), 0);
    if (mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "cannot mount a small tmpfs here: " << std::strerror(errno);
    const std::string pdf = disk + "/notes.pdf";
    WriteFile(pdf, "old");
    {
        std::ofstream fill(disk + "/fill", std::ios::binary);
        const std::string block(4096, 'x');
        while (fill.write(block.data(), static_cast<std::streamsize>(block.size())))
            ;
    }
    const TRun run = Qmprint({Text("notes.txt", "one\n\ftwo\n"), "--pdf", QString::fromStdString(pdf)});
    const std::string kept = ReadFile(pdf);
    umount(disk.c_str());
    EXPECT_EQ(run.Exit, 1);
    EXPECT_EQ(run.Out, "");
    EXPECT_NE(run.Err.find("Cannot write the PDF file " + pdf + ": No space left on device"), std::string::npos)
        << run.Err;
    EXPECT_EQ(kept, "old");
}

TEST_F(PrintCommand, TransliterationChoosesTheCodePage)
{
    struct Case {
        QStringList options;
        char enye;  // ñ in the code page sent
    };
    const Case cases[] = {{{}, '\xA4'}, {{"--no-transliterate"}, '\xF1'}};
    for (const Case& c : cases) {
        const std::string out = dir.File("cp.prn");
        const TRun run = Qmprint(
            QStringList{Text("cp.txt", "Año ┌─┐\n"), "--port", QString::fromStdString(out)} + c.options);
        ASSERT_EQ(run.Exit, 0) << run.Err;
        const std::string bytes = ReadFile(out);
        EXPECT_NE(bytes.find(std::string("A") + c.enye + "o "), std::string::npos) << c.options.join(' ').toStdString();
        EXPECT_EQ(bytes.find("\xC3"), std::string::npos);  // never UTF-8
    }
}

TEST_F(PrintCommand, ControlCharactersOfTheTextReachThePrinterOnlyWithRaw)
{
    // ESC C 1 would set a page of one line; ESC @, SI, BEL, DEL and a C1 code follow.
    const std::string text = std::string("A\x1B"
                                         "C\x01"
                                         "B\x1B@\x0F\x07")
        + "Z\x7F\xC2\x9BY\tT\r\nnext\n";
    const std::string out = dir.File("ctl.prn");
    ASSERT_EQ(Qmprint({Text("ctl.txt", text), "--port", QString::fromStdString(out)}).Exit, 0);
    const TEmulation e = TFastEmulator(Epson_FX).Run(ReadFile(out));
    ASSERT_EQ(e.Pages.size(), 1u) << TFastEmulator::FormatText(e);
    EXPECT_EQ(e.Pages[0].Text(1), "A?C?B?@??Z??Y   T");
    EXPECT_EQ(e.Pages[0].Text(2), "next");
    EXPECT_EQ(e.Pages[0].PageLength, 84);
    EXPECT_EQ(ReadFile(out).find("\x1B"
                                 "C\x01"),
        std::string::npos);

    ASSERT_EQ(Qmprint({Text("ctl.txt", text), "--port", QString::fromStdString(out), "--raw"}).Exit, 0);
    EXPECT_NE(ReadFile(out).find("A\x1B"
                                 "C\x01"
                                 "B\x1B@\x0F\x07"),
        std::string::npos);
}

// What looks like binary data at its start is not printed as pages of noise: a NUL byte,
// or more control bytes than others, in the first block; --raw sends it all the same.
TEST_F(PrintCommand, BinaryInputIsRefusedUnlessRaw)
{
    std::string noise(4000, '\0');
    std::uint32_t seed = 12345;
    for (char& c : noise)
        c = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 16);
    struct Case {
        const char* name;
        std::string bytes;
        bool binary;
    };
    const Case cases[] = {
        {"random bytes", noise, true},
        {"a NUL after a line of text", "a line of text\n" + std::string(1, '\0') + "more\n", true},
        {"mostly escapes", std::string(30, '\x1B') + "ab\n", true},
        {"text with a few escapes",
            "plain text \x1B"
            "E bold \x1B"
            "F and more plain text\n",
            false},
        {"tabs, form feeds and CR LF", "a\tb\r\n\f\tc\r\n", false},
    };
    const std::string out = dir.File("bin.prn");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = Text("bin.txt", c.bytes);
        TRun run = Qmprint({file, "--port", QString::fromStdString(out)});
        if (c.binary) {
            EXPECT_EQ(run.Exit, 1);
            EXPECT_EQ(run.Err,
                "qmprint print: '" + file.toStdString() + "' looks like binary data; use --raw to send it as it is\n");
            run = Qmprint({"-", "--port", QString::fromStdString(out)}, false, c.bytes);
            EXPECT_EQ(run.Exit, 1);
            EXPECT_EQ(
                run.Err, "qmprint print: the standard input looks like binary data; use --raw to send it as it is\n");
            run = Qmprint({file, "--port", QString::fromStdString(out), "--raw"});
        }
        EXPECT_EQ(run.Exit, 0) << run.Err;
    }
}

TEST_F(PrintCommand, FailingPortGivesAnErrorAndANonZeroExit)
{
    struct Case {
        std::string port;
        std::string reason;
    };
    const Case cases[] = {
        {dir.File("missing-folder/out.prn"), "No such file or directory"},
        {"/dev/full", "No space left on device"},
        {"LPTX", "LPTX"},
        // No /dev/lp8: the port check finds no printer, and without a terminal the question
        // is answered Cancel unseen; the result line tells the operator's sentence and why.
        {"LPT9",
            "The printer has an unknown problem. Solve the problem and retry. "
            "Cannot open the port 'LPT9' (/dev/lp8): No such file or directory\n"},
    };
    for (const Case& c : cases) {
        const TRun run = Qmprint({Text("one.txt", "one page\n"), "--port", QString::fromStdString(c.port)});
        EXPECT_EQ(run.Exit, 1) << c.port;
        EXPECT_NE(run.Err.find("qmprint print: printing to '" + c.port + "' failed after 0 of 1 page(s): "),
            std::string::npos)
            << run.Err;
        EXPECT_NE(run.Err.find(c.reason), std::string::npos) << run.Err;
        // Told once, in one line.
        EXPECT_EQ(std::count(run.Err.begin(), run.Err.end(), '\n'), 1) << run.Err;
        EXPECT_EQ(run.Out, "");
    }
}

TEST_F(PrintCommand, BadOptionsAreRefusedBeforeAnythingPrints)
{
    struct Case {
        QStringList options;
        std::string message;
        int exit = 2;       // a usage error; 1 when the FILE or the output cannot be used
        QString file = {};  // the text file unless given
    };
    const QString folder = QString::fromStdString(dir.Path());
    const QString port = QString::fromStdString(dir.File("x.prn"));
    const Case cases[] = {
        {{"--port", port}, "'" + dir.Path() + "' is a folder; give a file", 1, folder},
        {{"--port", port}, "cannot read '" + dir.File("none.txt") + "': No such file or directory", 1,
            QString::fromStdString(dir.File("none.txt"))},
        {{"--pdf", QString::fromStdString(dir.File("no-folder/x.pdf"))},
            "cannot write '" + dir.File("no-folder/x.pdf") + "': there is no folder", 1},
        {{"--page-size", "Huge"}, "there is no page size called 'Huge'"},
        {{"--model", "Daisy"}, "there is no Fast model called 'Daisy'"},
        {{"--page-size", "Letter", "--page-length", "40"}, "--page-length is for --page-size Continuous"},
        {{"--page-length", "0"}, "--page-length needs a number of lines from 1 to 255"},
        {{"--port", "x.prn", "--pdf", "x.pdf"}, "--printer and --pdf are for Windows mode, --port"},
        {{"--mode", "windows", "--model", "Epson_FX"}, "are for Fast mode"},
        {{"--mode", "fast", "--printer", "Epson_FX"}, "(the Fast model is --model)"},
        {{"--mode=fast", "--pdf=x.pdf"}, "(the Fast model is --model)"},
        {{"--encoding", "ebcdic"}, "--encoding needs utf-8, latin1 or cp1252, not 'ebcdic'"},
        {{"--page-size", "Letter", "--lines=67"}, "--lines needs a number from 1 to 66 (the lines of Letter paper)"},
        {{"--mode", "windows", "--lines", "67"}, "--lines needs a number from 1 to 66 (the lines of a page of "},
        {{"--no-transliterate=yes"}, "--no-transliterate takes no value"},
        {{"--port="}, "--port needs a port, device or file name, not ''"},
        {{"--colour=red"}, "unknown option '--colour'"},
    };
    const QString file = Text("t.txt", "text\n");
    for (const Case& c : cases) {
        const TRun run = Qmprint(QStringList{c.file.isEmpty() ? file : c.file} + c.options);
        EXPECT_EQ(run.Exit, c.exit) << c.message;
        EXPECT_NE(run.Err.find(c.message), std::string::npos) << run.Err;
        EXPECT_EQ(run.Out, "") << c.message;
    }
    EXPECT_FALSE(QFileInfo::exists(port));
}

TEST_F(PrintCommand, LetterPagesFillTheirFormsAndEjectNoBlankSheet)
{
    std::string text;
    for (int i = 1; i <= 130; ++i)
        text += "line " + std::to_string(i) + "\n";
    struct Case {
        QStringList options;
        std::vector<int> lines;  // per page
        std::vector<std::string> endedBy;
    };
    const Case cases[] = {
        // Four lines fewer than the 66 of Letter, whatever sheet the system printer holds.
        {{"--page-size=Letter"}, {62, 62, 6}, {"form feed", "form feed", "form feed"}},
        // A full form: the last line feed reaches the next one, and no form feed follows.
        {{"--page-size", "Letter", "--lines=66"}, {66, 64}, {"page length", "form feed"}},
    };
    for (const Case& c : cases) {
        const std::string out = dir.File("letter.prn");
        const TRun run = Qmprint(
            QStringList{Text("letter.txt", text), "--port=" + QString::fromStdString(out)} + c.options);
        ASSERT_EQ(run.Exit, 0) << run.Err;
        const TEmulation e = TFastEmulator(Epson_FX).Run(ReadFile(out));
        ASSERT_EQ(e.Pages.size(), c.lines.size()) << TFastEmulator::FormatText(e);
        int next = 1;
        for (std::size_t p = 0; p < e.Pages.size(); ++p) {
            EXPECT_EQ(e.Pages[p].PageLength, 66);
            EXPECT_EQ(e.Pages[p].LineCount(), c.lines[p]) << p;
            EXPECT_EQ(e.Pages[p].EndedBy, c.endedBy[p]) << p;
            for (int l = 1; l <= e.Pages[p].LineCount(); ++l)
                EXPECT_EQ(e.Pages[p].Text(l), "line " + std::to_string(next++));
        }
    }
}

TEST_F(PrintCommand, InputEncodingsAndBestFitCharacters)
{
    struct Case {
        std::string bytes;
        QStringList options;
        std::string printed;  // read back in code page 437
    };
    const Case cases[] = {
        {"A\xF1o caf\xE9\n", {}, "Año café"},  // not UTF-8: read as CP1252
        {"A\xF1o\n", {"--encoding", "latin1"}, "Año"},
        {"\x93quoted\x94 \x96 \x80\n", {"--encoding=cp1252"}, "\"quoted\" - ?"},
        {"A\xF1o\n", {"--encoding", "utf-8"}, "A?o"},  // told UTF-8: the bad byte is a '?'
        // CP437 has a no-break space of its own.
        {"“Año” — ‘1’ – 2 − 3 „x‚ … © ® • |\u00A0|\n", {}, "\"Año\" - '1' - 2 - 3 \"x' . c r * |\u00A0|"},
    };
    for (const Case& c : cases) {
        const std::string out = dir.File("enc.prn");
        const TRun run = Qmprint(
            QStringList{Text("enc.txt", c.bytes), "--port", QString::fromStdString(out)} + c.options);
        ASSERT_EQ(run.Exit, 0) << run.Err;
        const TEmulation e = TFastEmulator(Epson_FX).Run(ReadFile(out));
        ASSERT_EQ(e.Pages.size(), 1u);
        EXPECT_EQ(e.Pages[0].Text(1), c.printed) << c.options.join(' ').toStdString();
    }
}

// Lines of plain ASCII go to the page as they are, whatever ends them: CR LF, nothing at the
// end of the text, or a read that stops inside a line longer than a read from a pipe, or
// across the end of a file's first block, from a file and from a pipe.
TEST_F(PrintCommand, PlainLinesReadAlikeWhateverEndsThem)
{
    std::string longLine;
    while (longLine.size() < 60000)
        longLine += "0123456789abcdefghij" + std::to_string(longLine.size()) + " ";
    longLine += "end";
    std::vector<std::string> lines;
    std::string text;
    for (int i = 0; i < 3000; ++i) {  // about 250 KB
        lines.push_back("line " + std::to_string(i) + ":" + std::string(static_cast<std::size_t>(i % 90), '='));
        text += lines.back() + (i % 3 == 0 ? "\r\n" : "\n");
    }
    for (const std::string& line : {std::string("first"), std::string(), longLine, std::string("after   a tab")})
        lines.push_back(line);
    text += "first\r\n\r\n" + longLine + "\nafter\ta tab\r\n";
    lines.push_back("last");
    text += "last";
    const QString file = Text("plain.txt", text);
    for (const bool pipe : {false, true}) {
        const std::string out = dir.File("plain.prn");
        const TRun run = Qmprint({pipe ? QString("-") : file, "--lines", "80", "--port", QString::fromStdString(out)},
            false, pipe ? text : std::string());
        ASSERT_EQ(run.Exit, 0) << run.Err;
        const TEmulation e = TFastEmulator(Epson_FX).Run(ReadFile(out));
        ASSERT_EQ(e.Pages.size(), (lines.size() + 79) / 80) << (pipe ? "pipe" : "file");
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const TEmulatedPage& page = e.Pages[i / 80];
            const int l = static_cast<int>(i % 80) + 1;
            ASSERT_TRUE(page.Text(l) == lines[i])
                << (pipe ? "pipe" : "file") << ", line " << i << ": " << page.Text(l).substr(0, 80);
        }
    }
}

// A text far longer than a read, of two- and three-byte characters so that reads end inside
// them, from a file and from a pipe; its last line has no line feed. A byte that is not
// UTF-8 at the very end makes the whole text CP1252, the lines read before it as well.
TEST_F(PrintCommand, LongTextsReadAlikeFromAFileAndAPipeWhereverTheirEncodingShows)
{
    std::string utf8;
    for (int i = 0; i < 4000; ++i) {
        for (int c = 0; c < 100; ++c)
            utf8 += i % 2 ? "\u2500" : "\u00F1";
        utf8 += i % 3 ? "\n" : "\fx\n";  // a form feed in mid-line starts the page at the x
    }
    utf8 += "end";
    struct Case {
        std::string tail;
        std::string odd, even, last;  // the lines as read back in code page 437
    };
    std::string boxes, enyes, boxesAsCp1252, enyesAsCp1252;
    for (int c = 0; c < 100; ++c) {
        boxes += "\u2500";
        enyes += "\u00F1";
        boxesAsCp1252 += "\u00E2\"?";  // E2 94 80: a circumflex a, a right quote's look-alike, no euro
        enyesAsCp1252 += "?\u00B1";    // C3 B1: no A with a tilde, a plus-minus
    }
    const Case cases[] = {
        {"", boxes, enyes, "end"},
        {" caf\xE9", boxesAsCp1252, enyesAsCp1252, "end caf\u00E9"},
    };
    for (const Case& c : cases) {
        for (const bool pipe : {false, true}) {
            const std::string out = dir.File("long.prn");
            const QStringList options{"--port", QString::fromStdString(out), "--lines", "50"};
            const TRun run = pipe ? Qmprint(QStringList{"-"} + options, false, utf8 + c.tail)
                                  : Qmprint(QStringList{Text("long.txt", utf8 + c.tail)} + options);
            ASSERT_EQ(run.Exit, 0) << run.Err;
            const TEmulation e = TFastEmulator(Epson_FX).Run(ReadFile(out));
            // Each form feed starts a page, the x on its first line and two lines more.
            std::vector<std::string> lines;
            for (const TEmulatedPage& page : e.Pages)
                for (int l = 1; l <= page.LineCount(); ++l)
                    lines.push_back(page.Text(l));
            ASSERT_EQ(lines.size(), 4000u + 1334u + 1u) << (pipe ? "pipe" : "file");
            std::size_t at = 0;
            for (int i = 0; i < 4000; ++i) {
                ASSERT_EQ(lines[at++], i % 2 ? c.odd : c.even) << "line " << i << (pipe ? " from a pipe" : "");
                if (i % 3 == 0) {
                    ASSERT_EQ(lines[at++], "x") << "line " << i;
                }
            }
            EXPECT_EQ(lines[at], c.last);
        }
    }
}

TEST_F(PrintCommand, EmptyInputPrintsNothingAndSaysSo)
{
    const std::string out = dir.File("empty.prn");
    struct Case {
        QString file;
        std::string said;
    };
    const Case cases[] = {
        {Text("empty.txt", ""), "'" + dir.File("empty.txt") + "' holds no text"},
        {Text("blank.txt", "\n  \n\f\t\n"), "'" + dir.File("blank.txt") + "' holds no text"},
        {"-", "the standard input holds no text"},
    };
    for (const Case& c : cases) {
        const TRun run = Qmprint({c.file, "--port", QString::fromStdString(out)});
        EXPECT_EQ(run.Exit, 0) << run.Err;
        EXPECT_EQ(run.Err, "qmprint print: nothing to print: " + c.said + "\n");
        EXPECT_EQ(run.Out, "");
        EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(out)));
    }
}

// The tool with its error stream on a terminal of its own.
std::string ErrorsOnATerminal(const QStringList& arguments, int* exit)
{
    int master = -1, slave = -1;
    if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0)
        return "no terminal: " + std::string(std::strerror(errno));
    std::vector<std::string> strings{kQmprint.toStdString(), "print"};
    for (const QString& a : arguments)
        strings.push_back(a.toStdString());
    std::vector<char*> argv;
    for (std::string& a : strings)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(slave, STDERR_FILENO);
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, STDIN_FILENO);
        ::dup2(null, STDOUT_FILENO);
        ::close(master);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(slave);
    std::string seen;
    char buffer[4096];
    for (ssize_t n; (n = ::read(master, buffer, sizeof buffer)) > 0;)  // EIO once the child has gone
        seen.append(buffer, static_cast<std::size_t>(n));
    ::close(master);
    int status = 0;
    ::waitpid(child, &status, 0);
    *exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return seen;
}

TEST_F(PrintCommand, ShowsProgressOnATerminalOnly)
{
    // Fewer pages than a job holds: the count is known from the first.
    std::string text;
    for (int i = 1; i <= 450; ++i)
        text += "page " + std::to_string(i) + "\n";
    const QString file = Text("many.txt", text);
    const QString out = QString::fromStdString(dir.File("many.prn"));
    int exit = -1;
    const std::string terminal = ErrorsOnATerminal({file, "--lines", "1", "--port", out}, &exit);
    EXPECT_EQ(exit, 0) << terminal;
    EXPECT_NE(terminal.find("\rpage 1 of 450"), std::string::npos) << terminal;
    // The last page is always shown, and the line is cleared for what follows.
    EXPECT_NE(terminal.find("\rpage 450 of 450\r\x1b[K"), std::string::npos) << terminal;

    const TRun piped = Qmprint({file, "--lines", "1", "--port", out});
    EXPECT_EQ(piped.Exit, 0);
    EXPECT_EQ(piped.Err, "");
}

// Stopped while the port is busy, the job leaves whole pages only: the one being sent is
// finished and ended, no other begins, and the tool exits 130.
TEST_F(PrintCommand, InterruptStopsAfterTheCurrentPage)
{
    std::string text;
    for (int i = 1; i <= 200 * 62; ++i)
        text += "line " + std::to_string(i) + " " + std::string(60, '-') + "\n";
    const QString file = Text("long.txt", text);
    for (const int signal : {SIGINT, SIGTERM}) {
        const std::string fifo = dir.File("port" + std::to_string(signal));
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        // Held open for writing as well, so that the reads see no end between the pages.
        const int fd = ::open(fifo.c_str(), O_RDWR);
        ASSERT_GE(fd, 0);
        QProcess p;
        p.start(kQmprint, {"print", file, "--page-size", "Letter", "--port", QString::fromStdString(fifo)});
        ASSERT_TRUE(p.waitForStarted());
        std::string bytes;
        char buffer[4096];
        while (bytes.size() < 20000) {  // the job is under way, the port full
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            ASSERT_GT(n, 0);
            bytes.append(buffer, static_cast<std::size_t>(n));
        }
        ::kill(static_cast<pid_t>(p.processId()), signal);
        ::usleep(300000);  // a slow printer: the port takes nothing while the tool stops the job
        while (true) {
            pollfd ready{fd, POLLIN, 0};
            if (::poll(&ready, 1, 50) > 0) {
                const ssize_t n = ::read(fd, buffer, sizeof buffer);
                if (n > 0)
                    bytes.append(buffer, static_cast<std::size_t>(n));
            } else if (p.state() == QProcess::NotRunning || p.waitForFinished(10)) {
                break;
            }
        }
        ::close(fd);
        ASSERT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 130);
        const std::string err = p.readAllStandardError().toStdString();
        EXPECT_NE(err.find("qmprint print: interrupted: "), std::string::npos) << err;

        const TEmulation e = TFastEmulator(Epson_FX).Run(bytes);
        ASSERT_GE(e.Pages.size(), 1u);
        EXPECT_LT(e.Pages.size(), 200u) << err;
        EXPECT_NE(err.find(": " + std::to_string(e.Pages.size()) + " of 200 page(s) sent"), std::string::npos) << err;
        int next = 1;
        for (const TEmulatedPage& page : e.Pages) {
            EXPECT_EQ(page.EndedBy, "form feed");
            ASSERT_EQ(page.LineCount(), 62);
            for (int l = 1; l <= 62; ++l)
                EXPECT_EQ(page.Text(l).substr(0, page.Text(l).find(' ', 5)), "line " + std::to_string(next++));
        }
    }
}

}  // namespace
