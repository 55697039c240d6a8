// Opening the print preview on a long document and turning its pages, against Qt's own
// QPrintPreviewWidget on the same document (drawn through its paintRequested signal).
// 10,000 pages of 60 lines x 4 items and a box each, Windows mode, on an A4 printer at
// 600 dpi. Ours renders the pages the operator visits, and those next to the one shown
// while the operator reads it, and keeps them compressed in a cache bounded by its bytes;
// meanwhile it also holds the page shown and its neighbours ready as images of the page
// area (bounded too), so that a turn to one of them copies pixels. The peer lays every page
// out before it shows the first, so its turns only draw a page it holds. Every turn follows the same untimed pause on
// both sides, as an operator reads. Ours then visits every page, to show that the memory grows by no more than the
// cache's bound and a little for the window.
#include "BenchReport.h"

#include "engine/QmPrint.h"
#include "platform/graphics/TQtCanvas.h"
#include "platform/print/TPrinter.h"
#include "preview/QmPrintV.h"
#include "preview/TPageCache_p.h"
#include "preview/TReadyPages_p.h"
#include "support/TFakePrinterDevice.h"

#include <QApplication>
#include <QDialog>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int Pages = 10000;
constexpr int LinesPerPage = 60;
constexpr int ItemsPerLine = 4;
constexpr int Turns = 40;
constexpr double AllowedGrowthMB = 20;  // beyond the cache's bound, for the window itself
constexpr std::size_t SmallBound = 8u * 1024u * 1024u;

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double HeapMB()
{
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
}

// The operator reading the page shown before turning on: the window's idle time, untimed.
// Each side gets the same pause; ours renders the pages next to the one shown meanwhile.
void Read()
{
    const auto start = Clock::now();
    while (Since(start) < 0.1)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
}

void WriteDocument(TQmPrinter& printer)
{
    printer.StartDoc();
    for (int page = 1; page <= Pages; ++page) {
        if (page > 1)
            printer.NewPage();
        printer.Box(1, 1, 78, LinesPerPage + 2, ltSingle);
        for (int line = 2; line <= LinesPerPage + 1; ++line)
            for (int item = 0; item < ItemsPerLine; ++item)
                printer.WriteStd(static_cast<std::uint8_t>(3 + item * 19), static_cast<std::uint8_t>(line),
                    "P" + std::to_string(page) + " L" + std::to_string(line) + " I" + std::to_string(item));
    }
}

struct Figures {
    double open = 0, fresh = 0, cached = 0;
    double bytesPerPage = 0, growthMB = 0, cacheMB = 0, boundMB = 0, walk = 0;
    std::size_t cachedPages = 0;
    double smallGrowthMB = 0, smallCacheMB = 0;
    std::size_t smallCachedPages = 0;
    std::size_t readyImages = 0;
    double readyMB = 0, readyBoundMB = 0;
};

Figures RunOurs(TQmPrinter& printer)
{
    Figures r;
    const auto start = Clock::now();
    auto previous = TPrintPreview::SetShowModalHook([&](TPrintPreview& form) {
        r.open = Since(start);
        const double heapAtOpen = HeapMB();
        QDialog* dialog = form.Dialog();
        QWidget* shower = dialog->findChild<QWidget*>("Shower");
        dialog->findChild<QPushButton*>("BtnAnchoH")->click();
        shower->repaint();
        QPushButton* next = dialog->findChild<QPushButton*>("BtnPagSigH");
        QPushButton* prior = dialog->findChild<QPushButton*>("BtnPagAntH");
        std::vector<double> fresh, cached;
        for (int i = 0; i < Turns; ++i) {
            Read();
            const auto t = Clock::now();
            next->click();
            shower->repaint();
            fresh.push_back(Since(t));
        }
        for (int i = 0; i < Turns; ++i) {
            Read();
            const auto t = Clock::now();
            prior->click();
            shower->repaint();
            cached.push_back(Since(t));
        }
        r.fresh = Median(fresh);
        r.cached = Median(cached);
        const qmprint::detail::TReadyPages& ready = qmprint::detail::ReadyPagesOf(form);
        r.readyImages = ready.ImageCount();
        r.readyMB = double(ready.ImageBytes()) / (1024.0 * 1024.0);
        r.readyBoundMB = double(ready.MaxImageBytes()) / (1024.0 * 1024.0);
        r.bytesPerPage = double(form.CachedBytes()) / double(form.CachedPageCount());

        // Every page through the path a page turn takes to the cache, without drawing each
        // on the screen (that would take ten times as long and hold nothing more).
        const auto walk = Clock::now();
        TMetafile picture;
        for (int page = 1; page <= Pages; ++page)
            form.GetHoja(page, picture, false);
        r.walk = Since(walk);
        r.growthMB = HeapMB() - heapAtOpen;
        r.cacheMB = double(form.CachedBytes()) / (1024.0 * 1024.0);
        r.cachedPages = form.CachedPageCount();
        qmprint::detail::TPageCache& cache = qmprint::detail::PageCacheOf(form);
        r.boundMB = double(cache.MaxBytes()) / (1024.0 * 1024.0);
        // A smaller bound gives back what it no longer holds.
        cache.SetMaxBytes(SmallBound);
        r.smallGrowthMB = HeapMB() - heapAtOpen;
        r.smallCacheMB = double(form.CachedBytes()) / (1024.0 * 1024.0);
        r.smallCachedPages = form.CachedPageCount();
        return QDialog::Rejected;
    });
    {
        TPrintPreview form(nullptr);
        form.SetPrinter(&printer);
        form.ShowModal();
    }
    TPrintPreview::SetShowModalHook(previous);
    return r;
}

// Qt's preview lays every page out through paintRequested before it shows page 1.
Figures RunPeer(TQmPrinter& printer)
{
    Figures r;
    const double heapBefore = HeapMB();
    const auto start = Clock::now();
    QPrinter device(QPrinter::HighResolution);
    device.setOutputFormat(QPrinter::PdfFormat);
    device.setPageSize(QPageSize(QPageSize::A4));
    QPrintPreviewWidget preview(&device);
    // The page grid's size in picture units, as the printer variant draws it.
    TMetafile first;
    printer.BuildPage(1, first, true, pmWindows, false);
    QObject::connect(&preview, &QPrintPreviewWidget::paintRequested, [&](QPrinter* target) {
        // BuildPage lets pending window events run after every item; the widget must not
        // repaint from the half-recorded pages meanwhile (it would read past their end).
        preview.setUpdatesEnabled(false);
        QPainter painter(target);
        const QRectF area(QPointF(0, 0), target->pageLayout().paintRectPixels(target->resolution()).size());
        painter.scale(area.width() / first.Width(), area.height() / first.Height());
        TQtCanvas canvas(painter);
        for (int page = 1; page <= Pages; ++page) {
            if (page > 1)
                target->newPage();
            printer.BuildPage(page, canvas, true, pmWindows, false);
        }
        painter.end();
        preview.setUpdatesEnabled(true);
    });
    preview.resize(1100, 860);
    preview.fitToWidth();
    preview.show();
    preview.updatePreview();
    QApplication::processEvents();
    r.open = Since(start);
    r.growthMB = HeapMB() - heapBefore;
    // Its turns go to pages it has not shown yet, then back over them, each drawn at once
    // as ours are.
    std::vector<double> fresh, cached;
    for (int i = 0; i < Turns; ++i) {
        Read();
        const auto t = Clock::now();
        preview.setCurrentPage(100 + i);
        QApplication::processEvents();
        preview.repaint();
        fresh.push_back(Since(t));
    }
    for (int i = Turns - 2; i >= 0; --i) {
        Read();
        const auto t = Clock::now();
        preview.setCurrentPage(100 + i);
        QApplication::processEvents();
        preview.repaint();
        cached.push_back(Since(t));
    }
    r.fresh = Median(fresh);
    r.cached = Median(cached);
    return r;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    auto platform = std::make_unique<TPrinter>();
    platform->AddDevice(std::make_unique<TFakePrinterDevice>("Bench A4", TFakePrinterDevice::A4At600()));
    TPrinterScope scope(std::move(platform));

    TQmPrinter printer(nullptr);
    printer.SetMode(pmWindows);
    printer.SetFastFont({});
    WriteDocument(printer);

    const Figures ours = RunOurs(printer);
    const Figures peer = RunPeer(printer);

    const double allowedMB = ours.boundMB + AllowedGrowthMB;
    std::printf(
        "ours: open on page 1 %.1f ms; page turn at Width: new page %.1f ms, cached page %.1f ms (median of %d); "
        "%.1f KB a cached page\n",
        ours.open * 1e3, ours.fresh * 1e3, ours.cached * 1e3, Turns, ours.bytesPerPage / 1024.0);
    std::printf("ours: held ready after the turns: %zu images of the page area in %.1f MB (bound %.0f MB)\n",
        ours.readyImages, ours.readyMB, ours.readyBoundMB);
    std::printf("ours: on through all %d pages in %.1f s; the heap grew %.1f MB, the cache holds %zu pages in %.1f MB "
                "(bound %.0f MB)\n",
        Pages, ours.walk, ours.growthMB, ours.cachedPages, ours.cacheMB, ours.boundMB);
    std::printf("ours: with the bound cut to %.0f MB the cache holds %zu pages in %.1f MB, the heap %.1f MB over the "
                "open window\n",
        double(SmallBound) / (1024.0 * 1024.0), ours.smallCachedPages, ours.smallCacheMB, ours.smallGrowthMB);
    std::printf("peer: QPrintPreviewWidget open %.1f ms, holding %.1f MB; turn to a page not shown yet %.2f ms, "
                "back to one shown %.2f ms (median of %d)\n",
        peer.open * 1e3, peer.growthMB, peer.fresh * 1e3, peer.cached * 1e3, Turns);
    // Ours lays out a page when it is shown; the peer lays out every page before it shows
    // the first.
    bench::Ratio("preview_open", ours.open * 1e3, peer.open * 1e3, "ms",
        "QPrintPreviewWidget (lazy layout against eager layout of every page)", bench::AtMost(0.2));
    bench::Ratio("preview_turn_new", ours.fresh * 1e3, peer.fresh * 1e3, "ms",
        "QPrintPreviewWidget turning to a page not shown yet", bench::AtMost(1.0));
    bench::Ratio("preview_turn_cached", ours.cached * 1e3, peer.cached * 1e3, "ms",
        "QPrintPreviewWidget turning back to a page shown", bench::AtMost(1.0));
    bench::Bound("preview_turn_new_time", ours.fresh * 1e3, "ms", "a turn to a page not shown yet", bench::AtMost(30));
    bench::Bound("preview_turn_cached_time", ours.cached * 1e3, "ms", "a turn to a cached page", bench::AtMost(10));
    bench::Bound("preview_cached_page", ours.bytesPerPage / 1024.0, "KB", "a cached page", bench::AtMost(16));
    bench::Bound("preview_memory", ours.growthMB, "MB",
        "the heap grew over all pages (the cache's bound and the window with its ready images)",
        bench::AtMost(allowedMB));
    bench::Bound("preview_memory_small_bound", ours.smallGrowthMB, "MB",
        "the heap over the open window with the bound cut",
        bench::AtMost(double(SmallBound) / (1024.0 * 1024.0) + AllowedGrowthMB));
    bench::Ratio("preview_memory_peer", ours.growthMB, peer.growthMB, "MB", "QPrintPreviewWidget holding every page",
        bench::AtMost(1.0));
    return 0;
}
