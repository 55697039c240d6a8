// Opening the print preview on a long document and turning its pages, against Qt's own
// QPrintPreviewWidget opening the same document (drawn through its paintRequested signal)
// and turning to page 100. 200 pages of 60 lines x 4 items and a box each, Windows mode,
// on an A4 printer at 600 dpi. Ours renders only the pages the operator visits and keeps
// them compressed; the peer lays every page out before it shows the first.
#include "engine/QmPrint.h"
#include "platform/graphics/TQtCanvas.h"
#include "platform/print/TFakePrinterDevice.h"
#include "platform/print/TPrinter.h"
#include "preview/QmPrintV.h"

#include <QApplication>
#include <QDialog>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int Pages = 200;
constexpr int LinesPerPage = 60;
constexpr int ItemsPerLine = 4;
constexpr int Turns = 40;
constexpr int Runs = 3;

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

struct OurRun {
    double open = 0, fresh = 0, cached = 0, bytesPerPage = 0;
};

OurRun RunOurs(TQmPrinter& printer)
{
    OurRun r;
    const auto start = Clock::now();
    auto previous = TPrintPreview::SetShowModalHook([&](TPrintPreview& form) {
        r.open = Since(start);
        QDialog* dialog = form.Dialog();
        QWidget* shower = dialog->findChild<QWidget*>("Shower");
        dialog->findChild<QPushButton*>("BtnAnchoH")->click();
        shower->repaint();
        QPushButton* next = dialog->findChild<QPushButton*>("BtnPagSigH");
        QPushButton* prior = dialog->findChild<QPushButton*>("BtnPagAntH");
        std::vector<double> fresh, cached;
        for (int i = 0; i < Turns; ++i) {
            const auto t = Clock::now();
            next->click();
            shower->repaint();
            fresh.push_back(Since(t));
        }
        for (int i = 0; i < Turns; ++i) {
            const auto t = Clock::now();
            prior->click();
            shower->repaint();
            cached.push_back(Since(t));
        }
        r.fresh = Median(fresh);
        r.cached = Median(cached);
        r.bytesPerPage = double(form.CachedBytes()) / double(form.CachedPageCount());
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
double RunPeer(TQmPrinter& printer, double& turn)
{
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
    const double open = Since(start);
    const auto t = Clock::now();
    preview.setCurrentPage(100);
    QApplication::processEvents();
    turn = Since(t);
    return open;
}

} // namespace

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

    OurRun ours{1e9, 1e9, 1e9, 0};
    double peer = 1e9, peerTurn = 0;
    for (int run = 0; run < Runs; ++run) {
        const OurRun r = RunOurs(printer);
        ours.open = std::min(ours.open, r.open);
        ours.fresh = std::min(ours.fresh, r.fresh);
        ours.cached = std::min(ours.cached, r.cached);
        ours.bytesPerPage = r.bytesPerPage;
        double turn = 0;
        const double open = RunPeer(printer, turn);
        if (open < peer) {
            peer = open;
            peerTurn = turn;
        }
    }

    const double ratio = peer / ours.open;
    const bool met = ours.fresh <= 0.030 && ours.cached <= 0.010 && ours.bytesPerPage <= 16 * 1024 && ratio >= 5;
    std::printf("ours: open on page 1 %.1f ms; page turn at Width: new page %.1f ms, cached page %.1f ms (median of %d)\n",
                ours.open * 1e3, ours.fresh * 1e3, ours.cached * 1e3, Turns);
    std::printf("peer: QPrintPreviewWidget open %.1f ms, turn to page 100 %.1f ms\n", peer * 1e3, peerTurn * 1e3);
    std::printf("target: new page <= 30 ms, cached <= 10 ms, <= 16 KB a cached page, open >= 5x sooner: %s\n",
                met ? "met" : "MISSED");
    std::printf("preview: ratio %.1f (ours %.3f s, peer %.3f s), cache %.1f KB/page\n", ratio, ours.open, peer,
                ours.bytesPerPage / 1024.0);
    return met ? 0 : 1;
}
