// `qmprint emulate` reading the Fast bytes `qmprint print` made of a text of 1,000, 10,000
// and 100,000 pages (80 columns, 66 lines a page), writing its text view to a file, against
// cat copying that view (the limit: the bytes it writes alone; they are more than it reads,
// as each line gains its number). Each time is the median of three runs, the sides taking
// turns.
#include "BenchProcess.h"
#include "BenchReport.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int PaperLines = 66;
constexpr int Repeats = 3;

std::string Quoted(const std::string& s)
{
    return "'" + s + "'";
}

long long FileSize(const std::string& path)
{
    std::ifstream f(path, std::ios::binary | std::ios::ate);
    return f ? static_cast<long long>(f.tellg()) : -1;
}

// Pages of four items a line in a ruled frame, as a listing looks.
void WriteText(const std::string& path, int pages)
{
    std::ofstream out(path, std::ios::binary);
    std::string line;
    char item[32];
    for (int p = 0; p < pages; ++p)
        for (int l = 1; l <= PaperLines; ++l) {
            line.assign(80, ' ');
            line[0] = line[79] = '|';
            if (l >= 2 && l <= 61)
                for (int i = 0; i < 4; ++i) {
                    const int n = std::snprintf(item, sizeof item, "P%05d L%02d I%d", p, l, i);
                    line.replace(static_cast<std::size_t>(2 + 19 * i), static_cast<std::size_t>(n), item);
                }
            out << line << '\n';
        }
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
#ifndef QMPRINT_TOOL
    std::printf("bench_emulate: built without the qmprint tool, nothing to measure\n");
    return 0;
#else
    QTemporaryDir dir;
    const std::string text = dir.filePath("text.txt").toStdString();
    const std::string stream = dir.filePath("stream.prn").toStdString();
    const std::string view = dir.filePath("view.txt").toStdString();
    const std::string copy = dir.filePath("copy.txt").toStdString();
    const std::string tool = QMPRINT_TOOL;
    // What the tool costs before it reads a byte (loading the library and Qt): one line read,
    // against cat of one line; the small jobs' ratios are mostly this.
    double startup = 0;
    {
        const std::string one = dir.filePath("one.prn").toStdString();
        std::ofstream(one, std::ios::binary) << "one line\r\n\f";
        std::vector<double> ours, peer;
        for (int run = 0; run < 11; ++run) {
            const bench::ProcessRun a = bench::RunProcess(
                "exec " + Quoted(tool) + " emulate " + Quoted(one) + " > " + Quoted(view));
            const bench::ProcessRun b = bench::RunProcess("exec cat " + Quoted(view) + " > " + Quoted(copy));
            if (!a.ok || !b.ok) {
                std::fprintf(stderr, "bench_emulate: the one-line run failed\n");
                return 1;
            }
            ours.push_back(a.seconds);
            peer.push_back(b.seconds);
        }
        startup = bench::Median(ours);
        std::printf("emulate_startup: %.1f ms to start and show one line (cat of it: %.1f ms)\n", startup * 1e3,
            bench::Median(peer) * 1e3);
        bench::Figure("emulate_startup", startup, "s");
    }
    for (const int pages : {1000, 10000, 100000}) {
        WriteText(text, pages);
        if (!bench::RunProcess("exec " + Quoted(tool) + " print " + Quoted(text)
                + " --mode fast --page-size Letter --lines 66 --port " + Quoted(stream) + " > /dev/null")
                 .ok) {
            std::fprintf(stderr, "bench_emulate: qmprint print of %d pages failed\n", pages);
            return 1;
        }
        std::remove(text.c_str());
        const std::string emulate = "exec " + Quoted(tool) + " emulate " + Quoted(stream) + " > " + Quoted(view);
        const std::string cat = "exec cat " + Quoted(view) + " > " + Quoted(copy);
        std::vector<double> ours, peer;
        double peakMB = 0;
        for (int run = 0; run < Repeats; ++run) {
            const bench::ProcessRun a = bench::RunProcess(emulate);
            const bench::ProcessRun b = bench::RunProcess(cat);
            if (!a.ok || !b.ok) {
                std::fprintf(stderr, "bench_emulate: %s of %d pages failed\n", a.ok ? "cat" : "qmprint emulate", pages);
                return 1;
            }
            ours.push_back(a.seconds);
            peer.push_back(b.seconds);
            peakMB = std::max(peakMB, a.peakMB);
        }
        const std::string name = "emulate_" + std::to_string(pages / 1000) + "k";
        std::printf("%s: read %.1f MB, wrote %.1f MB; peak memory %.1f MB\n", name.c_str(), FileSize(stream) / 1e6,
            FileSize(view) / 1e6, peakMB);
        bench::Figure(name + "_peak", peakMB, "MB");
        bench::Ratio(name, bench::Median(ours), bench::Median(peer), "s", "cat of its output", bench::AtMost(3));
        std::printf("%s: start-up is %.0f%% of its time\n", name.c_str(), 100 * startup / bench::Median(ours));
        std::remove(view.c_str());
        std::remove(copy.c_str());
        std::remove(stream.c_str());
    }
    return 0;
#endif
}
