// The Fast spooler writing a 10,000-page document (60 lines of 4 items and one box per
// page) to a file port, against pr paginating the same text into a file; and the memory of
// the job's page copies against the document's own.
#include "engine/QmPrint.h"
#include "spooler/TPrintJob.h"
#include "spooler/TPrintThread.h"

#include <QApplication>
#include <QTemporaryDir>

#include <malloc.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <new>
#include <string>

namespace {

std::atomic<long long> liveBytes{0};

long long Live()
{
    return liveBytes.load();
}

double Seconds(std::chrono::steady_clock::time_point from)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

constexpr int Pages = 10000;
constexpr int LinesOfItems = 60;
const int Cols[4] = {3, 22, 41, 60};

std::string ItemText(int page, int line, int item)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "P%05d L%02d I%d", page, line, item);
    return buf;
}

} // namespace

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

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const std::string ours = dir.filePath("ours.prn").toStdString();
    const std::string text = dir.filePath("text.txt").toStdString();
    const std::string peer = dir.filePath("peer.txt").toStdString();

    TQmPrinter printer(nullptr);
    printer.SetPageSize(pzLetter);
    printer.SetLinesPerPage(62);
    printer.SetFastPuerto(ours);

    const long long before = Live();
    printer.StartDoc();
    for (int p = 0; p < Pages; ++p) {
        if (p > 0)
            printer.NewPage();
        for (int l = 0; l < LinesOfItems; ++l)
            for (int i = 0; i < 4; ++i)
                printer.Write(static_cast<std::uint8_t>(Cols[i]), static_cast<std::uint8_t>(l + 2), ItemText(p, l, i),
                              {});
        printer.Box(1, 1, 80, 62, ltSingle);
    }
    const long long document = Live() - before;
    {
        const long long start = Live();
        auto job = TPrintJob::FromPrinter(printer, "bench", 0, printer.PageCount());
        const long long copy = Live() - start;
        std::printf("bench_fast_stream_memory: ratio %.2f (job %.1f MB, document %.1f MB)\n",
                    double(copy) / double(document), copy / 1e6, document / 1e6);
    }

    // The peer's input: the same page text, one line per printed line.
    {
        std::ofstream out(text, std::ios::binary);
        std::string line;
        for (int p = 0; p < Pages; ++p) {
            for (int l = 1; l <= 62; ++l) {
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

    auto start = std::chrono::steady_clock::now();
    printer.PrintAll();
    TPrintThread::WaitForPrinting(printer);
    const double oursSeconds = Seconds(start);

    const std::string command = "pr -l 66 '" + text + "' > '" + peer + "'";
    start = std::chrono::steady_clock::now();
    const int rc = std::system(command.c_str());
    const double peerSeconds = Seconds(start);
    if (rc != 0) {
        std::fprintf(stderr, "bench_fast_stream: pr failed\n");
        return 1;
    }
    std::ifstream check(ours, std::ios::binary | std::ios::ate);
    std::fprintf(stderr, "ours wrote %lld bytes\n", static_cast<long long>(check.tellg()));
    std::printf("bench_fast_stream: ratio %.2f (ours %.3f s, peer %.3f s)\n", oursSeconds / peerSeconds, oursSeconds,
                peerSeconds);
    return 0;
}
