// Windows mode to PDF: 1,000 pages of 60 lines x 4 items and a box each, printed through
// the built-in PDF printer, against paps turning the same text into PostScript in the same
// run (paps's own PDF step is left out: its PostScript is the peer's finished output).
// Also the median time of one BuildPage of such a page for the screen.
#include "engine/QmPrint.h"
#include "platform/print/TPdfPrinterDevice.h"
#include "platform/print/TPrinter.h"

#include <QApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int Pages = 1000;
constexpr int LinesPerPage = 60;
constexpr int Columns[] = {1, 21, 41, 61};
constexpr int Renders = 51;

template <class F>
double Seconds(F&& f)
{
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::string ItemText(int page, int line, int item)
{
    char text[32];
    std::snprintf(text, sizeof text, "P%04d L%02d I%d %05d", page, line, item, (page * 7 + line * 13 + item) % 100000);
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;

    auto platform = std::make_unique<TPrinter>();
    auto& pdf = static_cast<TPdfPrinterDevice&>(
        platform->AddDevice(std::make_unique<TPdfPrinterDevice>(dir.filePath("pdf").toStdString())));
    pdf.SetPaper(QPageSize(QPageSize::A4));
    TPrinterScope scope(std::move(platform));

    TQmPrinter printer(nullptr);
    printer.SetMode(pmWindows);
    printer.SetTitle("Bench");
    printer.StartDoc();
    std::ofstream text(dir.filePath("bench.txt").toStdString());
    for (int page = 1; page <= Pages; ++page) {
        if (page > 1) {
            printer.NewPage();
            text << '\f';
        }
        printer.Box(1, 1, 80, LinesPerPage + 1, ltSingle);
        for (int line = 1; line <= LinesPerPage; ++line) {
            std::string row(80, ' ');
            for (int item = 0; item < 4; ++item) {
                const std::string t = ItemText(page, line, item);
                printer.Write(static_cast<std::uint8_t>(Columns[item]), static_cast<std::uint8_t>(line), t, {});
                row.replace(static_cast<std::size_t>(Columns[item] - 1), t.size(), t);
            }
            text << row << '\n';
        }
    }
    text.close();

    std::vector<double> renders;
    for (int i = 0; i < Renders; ++i) {
        TMetafile picture;
        renders.push_back(Seconds([&] { printer.BuildPage(1, picture, false, pmWindows, false); }));
    }
    std::nth_element(renders.begin(), renders.begin() + Renders / 2, renders.end());
    std::printf("BuildPage for the screen, one page of 240 items and a box: median %.3f ms over %d renders\n",
                renders[Renders / 2] * 1e3, Renders);

    const double ours = Seconds([&] { printer.PrintAll(); });
    std::printf("QmPrint, %d pages to PDF through the built-in PDF printer: %.2f s (%s)\n", Pages, ours,
                pdf.LastOutputFile().c_str());

    const QString paps = QStandardPaths::findExecutable(QStringLiteral("paps"));
    if (paps.isEmpty()) {
        std::printf("paps is not installed: no comparison (scripts/install-deps installs it)\n");
        return 0;
    }
    bool ran = false;
    const double peer = Seconds([&] {
        QProcess process;
        process.setStandardOutputFile(dir.filePath("bench.ps"));
        process.start(paps, {QStringLiteral("--font=Monospace 10"), dir.filePath("bench.txt")});
        ran = process.waitForFinished(600000) && process.exitCode() == 0;
    });
    if (!ran) {
        std::printf("paps failed: no comparison\n");
        return 1;
    }
    std::printf("paps, the same %d pages of text to PostScript: %.2f s\n", Pages, peer);
    std::printf("target: at most 1.00\n");
    std::printf("windows_print: ratio %.2f (ours %.3f s, peer %.3f s), BuildPage median %.3f ms\n", ours / peer, ours,
                peer, renders[Renders / 2] * 1e3);
    return 0;
}
