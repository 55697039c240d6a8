// Writing a long document into the page store, against appending the same items to a plain
// std::vector of structs: the cost of keeping items ordered and split into pages.
// 2,000,000 text items, 60 lines x 4 items a page, 8 to 15 characters each.
#include "engine/QmPrint.h"

#include <QApplication>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int Items = 2'000'000;
constexpr int LinesPerPage = 60;
constexpr int ItemsPerLine = 4;
constexpr int Runs = 5;

struct PlainItem {
    std::uint8_t col, line, font;
    std::string text;
};

std::size_t HeapInUse()
{
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

template <class F>
double Seconds(F&& f)
{
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);

    std::mt19937 random(2026);
    std::vector<std::string> texts(4096);
    for (auto& t : texts) {
        const int length = 8 + static_cast<int>(random() % 8);
        for (int i = 0; i < length; ++i)
            t.push_back(static_cast<char>('A' + random() % 26));
    }

    double ours = 1e9, peer = 1e9;
    double oursBytes = 0, peerBytes = 0;
    for (int run = 0; run < Runs; ++run) {
        {
            TQmPrinter printer(nullptr);
            const std::size_t before = HeapInUse();
            ours = std::min(ours, Seconds([&] {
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
            }));
            oursBytes = double(HeapInUse() - before) / Items;
        }
        {
            std::vector<PlainItem> items;
            const std::size_t before = HeapInUse();
            peer = std::min(peer, Seconds([&] {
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
            }));
            peerBytes = double(HeapInUse() - before) / Items;
        }
    }

    const double ratio = ours / peer;
    const bool met = ratio <= 3.0 && oursBytes <= 64.0;
    std::printf("heap per item: ours %.1f bytes, peer %.1f bytes (target: at most 64)\n", oursBytes, peerBytes);
    std::printf("target: at most 3x the vector's time and 64 bytes an item: %s\n", met ? "met" : "MISSED");
    std::printf("page_store: ratio %.2f (ours %.3f s, peer %.3f s), heap %.1f bytes/item\n", ratio, ours, peer,
                oursBytes);
    return met ? 0 : 1;
}
