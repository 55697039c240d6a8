// The designer's live preview of the sample sales report: how long after a property change
// (a column's width typed into the inspector) the preview shows the rebuilt pages, the
// wait before the rebuild included. The peer is what a developer does without the live
// preview: save the form and run `qmprint run FILE --output preview` from the shell, timed
// from the start of the program to its exit (the preview window closed at once).
#include "BenchReport.h"
#include "DesignerSetup.h"
#include "DesignerWindow.h"
#include "LivePreview.h"
#include "PropertyInspector.h"

#include "design/TPropertyEditor.h"
#include "platform/components/FormFile.h"
#include "reports/TQmReportColumn.h"
#include "support/SalesDatabase.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int Changes = 30;
constexpr double TargetMs = 100;

}  // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InstallDesignerPackages();
    QTemporaryDir dir;
    const std::string form = dir.filePath("sales-report.qmf").toStdString();
    GenerateSalesDatabase(dir.filePath("sales.db").toStdString());
    QFile::copy(QStringLiteral(QMPRINT_SOURCE_DIR "/examples/sales-report.qmf"), QString::fromStdString(form));

    TDesignerWindow window;
    window.resize(1400, 900);
    window.show();
    if (!window.OpenForm(form))
        return 1;
    TLivePreview& preview = window.LivePreview();
    preview.Rebuild();
    if (!preview.Error().empty()) {
        std::printf("designer_preview: the sample report does not run: %s\n", preview.Error().c_str());
        return 1;
    }

    window.Select(window.Root()->FindComponent("ColCustomer"));
    std::vector<double> latencies, rebuilds;
    for (int i = 0; i < Changes; ++i) {
        TPropertyEditor* width = window.Inspector().Editor("Ancho");
        QEventLoop loop;
        QObject::connect(&preview, &TLivePreview::Rebuilt, &loop, &QEventLoop::quit);
        QElapsedTimer clock;
        clock.start();
        width->SetValue(std::to_string(12 + i % 10));
        loop.exec();
        latencies.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
        rebuilds.push_back(preview.LastRebuildMs());
    }

    // The peer: the saved form run by the tool, as a developer would check a change.
    SaveComponentToFile(form, *window.Root());
    const QString tool = QStringLiteral(QMPRINT_TOOL);
    std::vector<double> runs;
    for (int i = 0; i < 5; ++i) {
        QProcess p;
        QElapsedTimer clock;
        clock.start();
        p.start(tool,
            {"run", QString::fromStdString(form), "--output", "preview", "--screenshot", dir.filePath("peer.png")});
        p.waitForFinished(60000);
        runs.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
    }

    const double ours = bench::Median(latencies), worst = *std::max_element(latencies.begin(), latencies.end());
    const double peer = bench::Median(runs);
    std::printf("ours: %d changes of a column's width, from the change to the rebuilt pages: median %.1f ms (%d ms "
                "of it the wait before the rebuild, the run itself %.1f ms), worst %.1f ms\n",
        Changes, ours, TLivePreview::DelayMs, bench::Median(rebuilds), worst);
    bench::Figure("designer_preview_median", ours, "ms");
    bench::Bound("designer_preview_rebuild", worst, "ms",
        "the worst wait from a property change to the rebuilt preview", bench::AtMost(TargetMs));
    bench::Ratio(
        "designer_preview", ours, peer, "ms", "saving and running qmprint run --output preview", bench::AtMost(1));
    return 0;
}
