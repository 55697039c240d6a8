// The Fast spooler printing a 10,000-page document (60 lines of 4 items and one box per
// page), from building the document to the last byte on a file port, against pr
// paginating the same text into as many pages (`pr -t -l 66`), and against cat copying
// our own output (the limit: the bytes alone). Then `qmprint print` of that text against
// the same two, with its peak memory; and the memory of the job's page copies against the
// document's own. At 100,000 pages the tool is timed against cat of its own output too,
// and its memory against its bound. Each timing is the median of three runs, the sides
// taking turns.
#include "BenchProcess.h"
#include "BenchReport.h"

#include "engine/QmPrint.h"
#include "engine/TSpoolerInterface_p.h"
#include "spooler/TPrintJob_p.h"
#include "spooler/TPrintThread_p.h"

#include <QApplication>
#include <QTemporaryDir>

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <new>
#include <string>
#include <vector>

namespace {

std::atomic<long long> liveBytes{0};

long long Live()
{
    return liveBytes.load();
}

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point from)
{
    return std::chrono::duration<double>(Clock::now() - from).count();
}

using bench::Median;

constexpr int Pages = 10000;
constexpr int LinesOfItems = 60;
constexpr int LinesPerPage = 62;
constexpr int PaperLines = 66;  // Letter at 6 lines an inch
constexpr int Repeats = 3;
const int Cols[4] = {3, 22, 41, 60};

// "P%05d L%02d I%d", written by hand: the host's own formatting is not the library's work,
// and snprintf alone took about half of the timed part.
std::string ItemText(int page, int line, int item)
{
    char buf[13] = {'P', '0', '0', '0', '0', '0', ' ', 'L', '0', '0', ' ', 'I', '0'};
    for (int at = 5; at >= 1; --at, page /= 10)
        buf[at] = static_cast<char>('0' + page % 10);
    buf[8] = static_cast<char>('0' + line / 10 % 10);
    buf[9] = static_cast<char>('0' + line % 10);
    buf[12] = static_cast<char>('0' + item % 10);
    return std::string(buf, sizeof buf);
}

void WriteDocument(TQmPrinter& printer)
{
    printer.StartDoc();
    for (int p = 0; p < Pages; ++p) {
        if (p > 0)
            printer.NewPage();
        for (int l = 0; l < LinesOfItems; ++l)
            for (int i = 0; i < 4; ++i)
                printer.Write(
                    static_cast<std::uint8_t>(Cols[i]), static_cast<std::uint8_t>(l + 2), ItemText(p, l, i), {});
        printer.Box(1, 1, 80, LinesPerPage, ltSingle);
    }
}

// The same page text, one line per printed line, each page filled to the paper's 66 lines
// so that pr, which counts lines and not form feeds, makes one page of each.
void WriteText(const std::string& path, int pages = Pages)
{
    std::ofstream out(path, std::ios::binary);
    std::string line;
    for (int p = 0; p < pages; ++p) {
        for (int l = 1; l <= PaperLines; ++l) {
            if (l > LinesPerPage) {
                out << '\n';
                continue;
            }
            line.assign(80, ' ');
            if (l >= 2 && l <= LinesOfItems + 1)
                for (int i = 0; i < 4; ++i) {
                    const std::string t = ItemText(p, l - 2, i);
                    line.replace(static_cast<std::size_t>(Cols[i] - 1), t.size(), t);
                }
            line[0] = line[79] = '|';
            out << line << '\n';
        }
    }
}

long long FileSize(const std::string& path)
{
    std::ifstream f(path, std::ios::binary | std::ios::ate);
    return f ? static_cast<long long>(f.tellg()) : -1;
}

long long LineCount(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    long long lines = 0;
    char buffer[1 << 16];
    while (f.read(buffer, sizeof buffer) || f.gcount() > 0)
        lines += std::count(buffer, buffer + f.gcount(), '\n');
    return lines;
}

std::string Quoted(const std::string& s)
{
    return "'" + s + "'";
}

}  // namespace

void* operator new(std::size_t size)
{
    void* p = std::malloc(size ? size : 1);
    if (!p)
        throw std::bad_alloc();
    liveBytes += static_cast<long long>(malloc_usable_size(p));
    return p;
}
void operator delete(void* p) noexcept
{
    if (p) {
        liveBytes -= static_cast<long long>(malloc_usable_size(p));
        std::free(p);
    }
}
void operator delete(void* p, std::size_t) noexcept
{
    operator delete(p);
}

// The peak memory a process started by this bench is counted with includes the bench's own
// high water (Linux carries it over at exec), and the bench has held whole documents by
// then. So the tool is started by a fresh copy of this program, run as
// `bench_fast_stream --peak COMMAND`, which holds almost nothing and prints
// "SECONDS PEAK_MB" of the command.
int MeasurePeak(const char* command)
{
    const bench::ProcessRun run = bench::RunProcess(command);
    std::printf("%.6f %.3f\n", run.seconds, run.peakMB);
    return run.ok ? 0 : 1;
}

// `command` run through MeasurePeak.
bench::ProcessRun RunMeasured(const std::string& command, const std::string& scratch)
{
    const std::string self = QCoreApplication::applicationFilePath().toStdString();
    const std::string result = scratch + "/peak.txt";
    bench::ProcessRun run = bench::RunProcess(
        "exec " + Quoted(self) + " --peak " + Quoted(command) + " > " + Quoted(result));
    std::ifstream in(result);
    double seconds = 0, peak = 0;
    if (!(in >> seconds >> peak))
        run.ok = false;
    run.seconds = seconds;
    run.peakMB = peak;
    return run;
}

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "--peak")
        return MeasurePeak(argv[2]);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const std::string ours = dir.filePath("ours.prn").toStdString();
    const std::string copy = dir.filePath("copy.prn").toStdString();
    const std::string text = dir.filePath("text.txt").toStdString();
    const std::string peer = dir.filePath("peer.txt").toStdString();
    WriteText(text);

    TQmPrinter printer(nullptr);
    printer.SetPageSize(pzLetter);
    printer.SetLinesPerPage(LinesPerPage);
    printer.SetFastPuerto(ours);

    {
        const long long before = Live();
        WriteDocument(printer);
        const long long document = Live() - before;
        const long long start = Live();
        auto job = TPrintJob::FromSettings(FastJobSettingsOf(printer, "bench", 0, printer.PageCount()));
        const long long jobBytes = Live() - start;
        bench::Ratio("fast_stream_memory", double(jobBytes) / 1e6, double(document) / 1e6, "MB",
            "the document's own memory (the job's page copies)", bench::AtMost(0.05));
    }

    const std::string prCommand = "exec pr -t -l " + std::to_string(PaperLines) + " " + Quoted(text) + " > "
        + Quoted(peer);
    const std::string catCommand = "exec cat " + Quoted(ours) + " > " + Quoted(copy);
    std::vector<double> oursRuns, prRuns, catRuns;
    for (int run = 0; run < Repeats; ++run) {
        printer.EndDoc();  // freeing the last run's document is not this run's work
        const auto start = Clock::now();
        WriteDocument(printer);
        printer.PrintAll();
        printer.WaitForPrinting();
        oursRuns.push_back(Since(start));
        const bench::ProcessRun pr = bench::RunProcess(prCommand);
        const bench::ProcessRun cat = bench::RunProcess(catCommand);
        if (!pr.ok || !cat.ok) {
            std::fprintf(stderr, "bench_fast_stream: %s failed\n", pr.ok ? "cat" : "pr");
            return 1;
        }
        prRuns.push_back(pr.seconds);
        catRuns.push_back(cat.seconds);
    }
    const long long prPages = LineCount(peer) / PaperLines;
    std::printf("ours wrote %lld bytes, %d pages; pr -t -l %d wrote %lld bytes, %lld pages\n", FileSize(ours), Pages,
        PaperLines, FileSize(peer), prPages);
    if (prPages != Pages) {
        std::fprintf(stderr, "bench_fast_stream: pr made %lld pages, not %d\n", prPages, Pages);
        return 1;
    }
    const double oursTime = Median(oursRuns), prTime = Median(prRuns), catTime = Median(catRuns);
    bench::Ratio("fast_stream", oursTime, prTime, "s", "pr -t -l 66", bench::AtMost(0.5));
    bench::Ratio("fast_stream_limit", oursTime, catTime, "s", "cat of our output", bench::AtMost(5));

#ifdef QMPRINT_TOOL
    // The tool prints the text the peer paginates, 66 lines to a page as pr makes them (a
    // Letter page would otherwise hold the 62 lines of its usable area).
    const std::string toolOut = dir.filePath("tool.prn").toStdString();
    const std::string toolCommand = std::string("exec ") + Quoted(QMPRINT_TOOL) + " print " + Quoted(text)
        + " --page-size Letter --lines 66 --port " + Quoted(toolOut) + " > /dev/null";
    const std::string toolCatCommand = "exec cat " + Quoted(toolOut) + " > " + Quoted(copy);
    std::vector<double> toolRuns, toolPrRuns, toolCatRuns;
    double toolPeakMB = 0;
    for (int run = 0; run < Repeats; ++run) {
        const bench::ProcessRun tool = RunMeasured(toolCommand, dir.path().toStdString());
        const bench::ProcessRun pr = bench::RunProcess(prCommand);
        const bench::ProcessRun cat = bench::RunProcess(toolCatCommand);
        if (!tool.ok || !pr.ok || !cat.ok) {
            std::fprintf(stderr, "bench_fast_stream: %s failed\n", !tool.ok ? "qmprint print" : !pr.ok ? "pr" : "cat");
            return 1;
        }
        toolRuns.push_back(tool.seconds);
        toolPrRuns.push_back(pr.seconds);
        toolCatRuns.push_back(cat.seconds);
        toolPeakMB = std::max(toolPeakMB, tool.peakMB);
    }
    const double toolTime = Median(toolRuns), toolPr = Median(toolPrRuns), toolCat = Median(toolCatRuns);
    std::printf("qmprint print wrote %lld bytes; peak memory %.1f MB, %.1f KB a page\n", FileSize(toolOut), toolPeakMB,
        toolPeakMB * 1024.0 / Pages);
    bench::Figure("qmprint_print_peak", toolPeakMB, "MB");
    bench::Ratio("qmprint_print", toolTime, toolPr, "s", "pr -t -l 66", bench::AtMost(0.5));
    bench::Ratio("qmprint_print_limit", toolTime, toolCat, "s", "cat of its output", bench::AtMost(3));

    // The tool's memory on texts far larger than the window of pages it holds, against the
    // bound it must stay under. At 100,000 pages the port is a file that cat then copies (the
    // limit of the work); the 200 MB text goes to /dev/null, so that nothing but the tool is
    // timed.
    const double memoryLimitMB = 100;
    const long long bytesPerPage = FileSize(text) / Pages;
    struct TLargeText {
        const char* name;
        const char* what;
        int pages;
        bool toFile;
    };
    const TLargeText large[] = {
        {"100k", "100,000 pages", 100000, true},
        {"200mb", "a 200 MB text", int((200'000'000 + bytesPerPage - 1) / bytesPerPage), false},
    };
    const std::string bigText = dir.filePath("big.txt").toStdString();
    const std::string bigOut = dir.filePath("big.prn").toStdString();
    for (const TLargeText& t : large) {
        WriteText(bigText, t.pages);
        const std::string port = t.toFile ? Quoted(bigOut) : std::string("/dev/null");
        const std::string command = std::string("exec ") + Quoted(QMPRINT_TOOL) + " print " + Quoted(bigText)
            + " --page-size Letter --lines 66 --port " + port + " > /dev/null";
        const std::string catBig = "exec cat " + Quoted(bigOut) + " > " + Quoted(copy);
        std::vector<double> seconds, peaks, cats;
        for (int run = 0; run < Repeats; ++run) {
            const bench::ProcessRun tool = RunMeasured(command, dir.path().toStdString());
            if (!tool.ok) {
                std::fprintf(stderr, "bench_fast_stream: qmprint print of %s failed\n", t.what);
                return 1;
            }
            seconds.push_back(tool.seconds);
            peaks.push_back(tool.peakMB);
            if (t.toFile) {
                const bench::ProcessRun cat = bench::RunProcess(catBig);
                if (!cat.ok) {
                    std::fprintf(stderr, "bench_fast_stream: cat of %s failed\n", t.what);
                    return 1;
                }
                cats.push_back(cat.seconds);
            }
        }
        char what[160];
        std::snprintf(what, sizeof what, "peak memory of qmprint print for %s (%d pages, %.0f MB of text, %.3f s)",
            t.what, t.pages, double(FileSize(bigText)) / 1e6, Median(seconds));
        bench::Bound(
            std::string("qmprint_print_memory_") + t.name, Median(peaks), "MB", what, bench::AtMost(memoryLimitMB));
        if (t.toFile)
            bench::Ratio(std::string("qmprint_print_limit_") + t.name, Median(seconds), Median(cats), "s",
                "cat of its output", bench::AtMost(3));
        std::remove(bigOut.c_str());
        std::remove(copy.c_str());
    }
    std::remove(bigText.c_str());
#endif
    return 0;
}
