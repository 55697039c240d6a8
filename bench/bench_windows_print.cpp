// Windows mode to PDF: 1,000 pages of 60 lines x 4 items and a box each, printed through
// the built-in PDF printer, against enscript and ps2pdf turning the same text into a PDF,
// and against a minimal PDF writer (base-14 Courier, one show-text per line, deflated
// pages: the limit of the work). Each time is the median of three runs, the sides taking
// turns; the bytes a page of each PDF go beside. Also the median time of one BuildPage of
// such a page for the screen.
#include "BenchProcess.h"
#include "BenchReport.h"
#include "MinimalPdfWriter.h"

#include "engine/QmPrint.h"
#include "platform/print/TPdfPrinterDevice.h"
#include "platform/print/TPrinter.h"

#include <QApplication>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Builds the same 1,000 pages three ways in one loop, as a printer document, a text file with form
// feeds and a vector of text pages, so that the three sides render the same content. One page is
// then timed for the screen, and the PDF writers take turns over the finished data. Page counts
// are checked before the comparisons are reported, so a side that dropped pages ends the run with
// status 1 instead of giving a time.
constexpr int Pages = 1000;
constexpr int LinesPerPage = 60;
// Counted from 1. An item's text is 18 characters, so the columns 20 apart leave two blanks
// between items, and the last item ends at column 78 of 80.
constexpr int Columns[] = {1, 21, 41, 61};
// Odd, like Repeats, so that the median is a measured value with as many on each side: index 25 of
// 51.
constexpr int Renders = 51;
constexpr int Repeats = 3;

template <class F>
double Seconds(F&& f)
{
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Takes a copy, so sorting leaves the caller's order alone. The list must not be empty; an even
// count would give the upper of the two middle values.
double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

std::string ItemText(int page, int line, int item)
{
    char text[32];
    std::snprintf(text, sizeof text, "P%04d L%02d I%d %05d", page, line, item, (page * 7 + line * 13 + item) % 100000);
    return text;
}

// Keeps blanks and shell characters literal for sh. The text must hold no single quote, which
// would end the quoting.
std::string Quoted(const std::string& s)
{
    return "'" + s + "'";
}

// Opening at the end makes the read position the size; a file that does not open gives -1.
long long FileSize(const std::string& path)
{
    std::ifstream f(path, std::ios::binary | std::ios::ate);
    return f ? static_cast<long long>(f.tellg()) : -1;
}

// The page count pdfinfo reads from a PDF, -1 when it cannot read one.
int PdfPages(const std::string& path)
{
    FILE* info = popen(("pdfinfo " + Quoted(path) + " 2>/dev/null").c_str(), "r");
    if (!info)
        return -1;
    int pages = -1;
    char line[512];
    // A line that does not match leaves the count as it was, so no output at all, as when pdfinfo
    // is not installed, ends as -1.
    while (std::fgets(line, sizeof line, info))
        std::sscanf(line, "Pages: %d", &pages);
    pclose(info);
    return pages;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;

    auto platform = std::make_unique<TPrinter>();
    // The reference is kept for LastOutputFile at the end. Moving the unique_ptr into the scope
    // below hands over the TPrinter without relocating it.
    auto& pdf = static_cast<TPdfPrinterDevice&>(
        platform->AddDevice(std::make_unique<TPdfPrinterDevice>(dir.filePath("pdf").toStdString())));
    pdf.SetPaper(QPageSize(QPageSize::A4));
    TPrinterScope scope(std::move(platform));

    TQmPrinter printer(nullptr);
    printer.SetMode(pmWindows);
    printer.SetTitle("Bench");
    printer.StartDoc();
    const std::string textFile = dir.filePath("bench.txt").toStdString();
    std::ofstream text(textFile);
    std::vector<bench::TextPage> textPages(Pages);
    for (int page = 1; page <= Pages; ++page) {
        // StartDoc has opened page 1, so breaks go only between pages: 999 form feeds, and no
        // blank page after the last.
        if (page > 1) {
            printer.NewPage();
            text << '\f';
        }
        printer.Box(1, 1, 80, LinesPerPage + 1, ltSingle);
        bench::TextPage& textPage = textPages[static_cast<std::size_t>(page - 1)];
        textPage.box = true;
        for (int line = 1; line <= LinesPerPage; ++line) {
            std::string row(80, ' ');
            for (int item = 0; item < 4; ++item) {
                const std::string t = ItemText(page, line, item);
                printer.Write(static_cast<std::uint8_t>(Columns[item]), static_cast<std::uint8_t>(line), t, {});
                // Replaces as many blanks as the text is long, so the row stays 80 wide; the -1
                // turns a column into a string index.
                row.replace(static_cast<std::size_t>(Columns[item] - 1), t.size(), t);
            }
            text << row << '\n';
            // The text file got the padded row; the minimal writer gets it without its trailing
            // blanks.
            row.erase(row.find_last_not_of(' ') + 1);
            textPage.lines.push_back(row);
        }
    }
    // Flushes the text to disk before enscript reads it.
    text.close();

    std::vector<double> renders;
    for (int i = 0; i < Renders; ++i) {
        // A new picture for each render, made outside the timed call.
        TMetafile picture;
        renders.push_back(Seconds([&] { printer.BuildPage(1, picture, false, pmWindows, false); }));
    }
    // Puts only the middle value in its place, which is all that is read afterwards.
    std::nth_element(renders.begin(), renders.begin() + Renders / 2, renders.end());
    std::printf("BuildPage for the screen, one page of 240 items and a box: median %.3f ms over %d renders\n",
        renders[Renders / 2] * 1e3, Renders);
    bench::Figure("build_page_screen", renders[Renders / 2] * 1e3, "ms");

    const bool havePeer = !QStandardPaths::findExecutable(QStringLiteral("enscript")).isEmpty()
        && !QStandardPaths::findExecutable(QStringLiteral("ps2pdf")).isEmpty();
    if (!havePeer)
        std::printf(
            "enscript or ps2pdf is not installed: no comparison with them (scripts/install-deps installs them)\n");
    const std::string peerPs = dir.filePath("peer.ps").toStdString();
    const std::string peerPdf = dir.filePath("peer.pdf").toStdString();
    const std::string minimalPdf = dir.filePath("minimal.pdf").toStdString();
    // Courier 10 on A4 without enscript's header: the 60 lines and 80 columns of a page fit.
    const std::string peerCommand = "enscript -q -B --media=A4 -f Courier10 -o " + Quoted(peerPs) + " "
        + Quoted(textFile) + " && exec ps2pdf " + Quoted(peerPs) + " " + Quoted(peerPdf);

    std::vector<double> ours, peer, minimal;
    for (int run = 0; run < Repeats; ++run) {
        ours.push_back(Seconds([&] { printer.PrintAll(); }));
        bool written = false;
        minimal.push_back(Seconds([&] { written = bench::MinimalPdfWriter::Write(minimalPdf, textPages); }));
        if (!written) {
            std::fprintf(stderr, "bench_windows_print: the minimal writer could not write %s\n", minimalPdf.c_str());
            return 1;
        }
        if (havePeer) {
            // The peer's time is the one RunProcess reports, not one taken with Seconds here.
            const bench::ProcessRun r = bench::RunProcess(peerCommand);
            if (!r.ok) {
                std::fprintf(stderr, "bench_windows_print: enscript or ps2pdf failed\n");
                return 1;
            }
            peer.push_back(r.seconds);
        }
    }

    const std::string oursPdf = pdf.LastOutputFile();
    // The first pair spells out its type so that the braced ones after it can convert to it. The
    // two fixed paths are rewritten each run, so the last run's files are measured.
    for (const auto& [name, path] :
        {std::pair{"ours", oursPdf}, {"minimal writer", minimalPdf}, {"enscript+ps2pdf", peerPdf}}) {
        // Without the peer its PDF was never made, and its count of -1 would end the run.
        if (!havePeer && path == peerPdf)
            continue;
        const int pages = PdfPages(path);
        std::printf("%s: %d pages, %.2f KB a page\n", name, pages, double(FileSize(path)) / 1024.0 / Pages);
        if (pages != Pages) {
            std::fprintf(stderr, "bench_windows_print: %s made %d pages, not %d\n", name, pages, Pages);
            return 1;
        }
    }
    if (havePeer)
        bench::Ratio("windows_print", Median(ours), Median(peer), "s", "enscript + ps2pdf", bench::AtMost(1.0));
    bench::Ratio("windows_print_limit", Median(ours), Median(minimal), "s", "a minimal PDF writer", bench::AtMost(5));
    // 1.2 KB a page allows 1,228,800 bytes for the whole file.
    bench::Bound("windows_print_size", double(FileSize(oursPdf)) / 1024.0 / Pages, "KB", "a page of our PDF",
        bench::AtMost(1.2));
    return 0;
}
