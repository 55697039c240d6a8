// Writing a long document into the page store and ending it, against appending the same
// items to a std::vector of structs reserved for all of them and freeing it: the cost of
// keeping items ordered and split into pages. 2,000,000 text items, 60 lines x 4 items a
// page, 8 to 15 characters each. A cold run meets a fresh heap in a process of its own
// (the median of three is reported); the warm figure is the median of three runs in one
// process, the two sides taking turns.
#include "BenchReport.h"

#include "engine/QmPrint.h"

#include <QApplication>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int Items = 2'000'000;
constexpr int LinesPerPage = 60;
constexpr int ItemsPerLine = 4;
constexpr int WarmRuns = 3;
constexpr int ColdRuns = 3;  // each a process of its own; the median is reported

struct PlainItem {
    std::uint8_t col, line, font;
    std::string text;
};

// One run of one side: the whole time, the part spent ending (freeing) the document, and
// the heap it held per item just before the end.
struct Run {
    double seconds = 0, endSeconds = 0, bytesPerItem = 0;
};

std::size_t HeapInUse()
{
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

std::vector<std::string> Texts()
{
    std::mt19937 random(2026);
    std::vector<std::string> texts(4096);
    for (auto& t : texts) {
        const int length = 8 + static_cast<int>(random() % 8);
        for (int i = 0; i < length; ++i)
            t.push_back(static_cast<char>('A' + random() % 26));
    }
    return texts;
}

Run Ours(const std::vector<std::string>& texts)
{
    Run r;
    TQmPrinter printer(nullptr);
    const std::size_t before = HeapInUse();
    const auto start = Clock::now();
    printer.StartDoc();
    int line = 1, onLine = 0;
    for (int i = 0; i < Items; ++i) {
        printer.Write(static_cast<std::uint8_t>(1 + onLine * 20), static_cast<std::uint8_t>(line),
            texts[static_cast<std::size_t>(i) & 4095], {});
        if (++onLine == ItemsPerLine) {
            onLine = 0;
            if (++line > LinesPerPage && i + 1 < Items) {
                line = 1;
                printer.NewPage();
            }
        }
    }
    r.bytesPerItem = double(HeapInUse() - before) / Items;
    const auto end = Clock::now();
    printer.EndDoc();
    r.endSeconds = Since(end);
    r.seconds = Since(start);
    return r;
}

Run Peer(const std::vector<std::string>& texts)
{
    Run r;
    const std::size_t before = HeapInUse();
    const auto start = Clock::now();
    {
        std::vector<PlainItem> items;
        items.reserve(Items);
        int line = 1, onLine = 0;
        for (int i = 0; i < Items; ++i) {
            items.push_back({static_cast<std::uint8_t>(1 + onLine * 20), static_cast<std::uint8_t>(line), 0,
                texts[static_cast<std::size_t>(i) & 4095]});
            if (++onLine == ItemsPerLine) {
                onLine = 0;
                if (++line > LinesPerPage)
                    line = 1;
            }
        }
        r.bytesPerItem = double(HeapInUse() - before) / Items;
        const auto end = Clock::now();
        std::vector<PlainItem>().swap(items);
        r.endSeconds = Since(end);
    }
    r.seconds = Since(start);
    return r;
}

// Runs one side in a process of its own, so that it meets the heap a program starts with.
bool Cold(const std::string& self, const char* side, Run& r)
{
    const std::string command = "'" + self + "' --cold " + side;
    FILE* child = popen(command.c_str(), "r");
    if (!child)
        return false;
    const int read = std::fscanf(child, "%lf %lf %lf", &r.seconds, &r.endSeconds, &r.bytesPerItem);
    return pclose(child) == 0 && read == 3;
}

Run Median(std::vector<Run> runs)
{
    std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.seconds < b.seconds; });
    return runs[runs.size() / 2];
}

void Print(const char* name, const Run& ours, const Run& peer)
{
    std::printf("%s: end of document ours %.3f s, peer %.3f s\n", name, ours.endSeconds, peer.endSeconds);
    bench::Ratio(name, ours.seconds, peer.seconds, "s", "a reserved vector", bench::AtMost(3));
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const std::vector<std::string> texts = Texts();

    if (argc == 3 && std::strcmp(argv[1], "--cold") == 0) {
        const Run r = std::strcmp(argv[2], "ours") == 0 ? Ours(texts) : Peer(texts);
        std::printf("%.9f %.9f %.3f\n", r.seconds, r.endSeconds, r.bytesPerItem);
        return 0;
    }

    const std::string self = QCoreApplication::applicationFilePath().toStdString();
    std::vector<Run> coldOursRuns(ColdRuns), coldPeerRuns(ColdRuns);
    for (int run = 0; run < ColdRuns; ++run)
        if (!Cold(self, "ours", coldOursRuns[run]) || !Cold(self, "peer", coldPeerRuns[run])) {
            std::fprintf(stderr, "bench_page_store: a cold run failed\n");
            return 1;
        }
    const Run coldOurs = Median(coldOursRuns), coldPeer = Median(coldPeerRuns);

    std::vector<Run> warmOursRuns, warmPeerRuns;
    for (int run = 0; run < WarmRuns; ++run) {
        warmOursRuns.push_back(Ours(texts));
        warmPeerRuns.push_back(Peer(texts));
    }
    const Run warmOurs = Median(warmOursRuns), warmPeer = Median(warmPeerRuns);

    bench::Bound("page_store_heap", warmOurs.bytesPerItem, "bytes",
        "of heap an item (the reserved vector " + std::to_string(int(warmPeer.bytesPerItem)) + ")", bench::AtMost(64));
    Print("page_store_cold", coldOurs, coldPeer);
    Print("page_store_warm", warmOurs, warmPeer);
    return 0;
}
