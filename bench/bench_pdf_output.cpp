// Windows mode to PDF against the limit: 1,000 pages of 60 lines x 4 items and a box each,
// printed through the built-in PDF printer, against a minimal PDF writer putting the same
// text and the same box on the same pages (base-14 Courier, one show-text per line, the box
// as one rectangle, zlib-compressed pages). Both sides start from the text already in
// memory and end with the file written; the time and the bytes a page are reported side by
// side. The peer leans on a font every reader has: it embeds none, where ours embeds the
// subset of its face it uses (about 7 KB once, 7 bytes a page here) and a title, which
// count against us.
#include "BenchReport.h"

#include "engine/QmPrint.h"
#include "platform/print/TPdfPrinterDevice.h"
#include "platform/print/TPrinter.h"

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFileInfo>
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
constexpr int Runs = 3;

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

// The peer: an A4 PDF of one text line per show-text in base-14 Courier and the box
// around them as one rectangle, each page's content compressed, with the cross-reference
// table a reader needs.
bool WriteMinimalPdf(const std::string& path, const std::vector<std::vector<std::string>>& pages)
{
    std::ofstream out(path, std::ios::binary);
    std::string pdf = "%PDF-1.4\n";
    std::size_t written = 0;
    std::vector<std::size_t> offsets;
    auto object = [&](const std::string& body) {
        offsets.push_back(written + pdf.size());
        pdf += std::to_string(offsets.size()) + " 0 obj\n" + body + "\nendobj\n";
        if (pdf.size() > (1u << 16)) {
            out << pdf;
            written += pdf.size();
            pdf.clear();
        }
    };
    const int count = static_cast<int>(pages.size());
    // 1 catalog, 2 page tree, 3 font, then a page and its content for each page.
    object("<< /Type /Catalog /Pages 2 0 R >>");
    std::string kids;
    for (int i = 0; i < count; ++i)
        kids += std::to_string(4 + 2 * i) + " 0 R ";
    object("<< /Type /Pages /Count " + std::to_string(count) + " /Kids [" + kids + "] >>");
    object("<< /Type /Font /Subtype /Type1 /BaseFont /Courier /Encoding /WinAnsiEncoding >>");
    std::string content;
    for (int i = 0; i < count; ++i) {
        content = "BT /F1 10 Tf 12 TL 36 800 Td\n";
        for (const std::string& line : pages[static_cast<std::size_t>(i)]) {
            content += '(';
            for (char c : line) {
                if (c == '(' || c == ')' || c == '\\')
                    content += '\\';
                content += c;
            }
            content += ")'\n";
        }
        content += "ET\n34 70 484 742 re S\n";
        // zlib's own stream, after the four bytes of length qCompress puts in front of it.
        const QByteArray packed = qCompress(
            QByteArray::fromRawData(content.data(), static_cast<qsizetype>(content.size())));
        if (packed.size() <= 4)
            return false;
        const auto size = static_cast<std::size_t>(packed.size() - 4);
        object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 3 0 R >> >> "
               "/Contents "
            + std::to_string(5 + 2 * i) + " 0 R >>");
        object("<< /Length " + std::to_string(size) + " /Filter /FlateDecode >>\nstream\n"
            + std::string(packed.constData() + 4, size) + "\nendstream");
    }
    const std::size_t xref = written + pdf.size();
    char entry[32];
    pdf += "xref\n0 " + std::to_string(offsets.size() + 1) + "\n0000000000 65535 f \n";
    for (std::size_t offset : offsets) {
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
        pdf += entry;
    }
    pdf += "trailer\n<< /Size " + std::to_string(offsets.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
        + std::to_string(xref) + "\n%%EOF\n";
    out << pdf;
    return static_cast<bool>(out.flush());
}

double Median(std::vector<double> values)
{
    std::nth_element(values.begin(), values.begin() + static_cast<long>(values.size() / 2), values.end());
    return values[values.size() / 2];
}

double KilobytesAPage(const QString& path)
{
    return static_cast<double>(QFileInfo(path).size()) / 1024.0 / Pages;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir scratch;
    // QMPRINT_BENCH_KEEP names a folder that keeps both files, to look at or render.
    const QString keep = qEnvironmentVariable("QMPRINT_BENCH_KEEP");
    const QDir dir(keep.isEmpty() ? scratch.path() : keep);

    auto platform = std::make_unique<TPrinter>();
    auto& pdf = static_cast<TPdfPrinterDevice&>(
        platform->AddDevice(std::make_unique<TPdfPrinterDevice>(dir.filePath("pdf").toStdString())));
    pdf.SetPaper(QPageSize(QPageSize::A4));
    TPrinterScope scope(std::move(platform));

    TQmPrinter printer(nullptr);
    printer.SetMode(pmWindows);
    printer.SetTitle("Bench");
    printer.StartDoc();
    std::vector<std::vector<std::string>> text(Pages);
    for (int page = 1; page <= Pages; ++page) {
        if (page > 1)
            printer.NewPage();
        printer.Box(1, 1, 80, LinesPerPage + 1, ltSingle);
        for (int line = 1; line <= LinesPerPage; ++line) {
            std::string row(80, ' ');
            for (int item = 0; item < 4; ++item) {
                const std::string t = ItemText(page, line, item);
                printer.Write(static_cast<std::uint8_t>(Columns[item]), static_cast<std::uint8_t>(line), t, {});
                row.replace(static_cast<std::size_t>(Columns[item] - 1), t.size(), t);
            }
            text[static_cast<std::size_t>(page - 1)].push_back(row.substr(0, row.find_last_not_of(' ') + 1));
        }
    }

    // Paired runs, ours then the peer's, so that both meet the same machine load.
    const QString peerFile = dir.filePath("minimal.pdf");
    std::vector<double> ours, peer, ratios;
    for (int run = 0; run < Runs; ++run) {
        pdf.SetNextOutputFile(dir.filePath("ours.pdf").toStdString());
        ours.push_back(Seconds([&] { printer.PrintAll(); }));
        bool written = false;
        peer.push_back(Seconds([&] { written = WriteMinimalPdf(peerFile.toStdString(), text); }));
        if (!written) {
            std::printf("the minimal writer failed: no comparison\n");
            return 1;
        }
        ratios.push_back(ours.back() / peer.back());
    }
    const double oursKb = KilobytesAPage(dir.filePath("ours.pdf"));
    const double peerKb = KilobytesAPage(peerFile);
    std::printf("QmPrint, %d pages to PDF through the built-in PDF printer: median %.3f s, %.2f KB a page\n", Pages,
        Median(ours), oursKb);
    std::printf("minimal PDF writer, the same text and box in base-14 Courier: median %.3f s, %.2f KB a page\n",
        Median(peer), peerKb);
    bench::Ratio("pdf_output", Median(ours), Median(peer), "s", "the minimal PDF writer", bench::AtMost(1.5));
    bench::Ratio("pdf_output_size", oursKb, peerKb, "KB a page", "the minimal PDF writer", bench::AtMost(1.0));
    return 0;
}
