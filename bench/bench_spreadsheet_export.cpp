// A sheet of 100,000 rows of 5 cells (an integer, a name, a date, an amount with two
// decimals, a country) exported through TQmExcel into an .xlsx file, as a report export
// does it (a late-bound call sequence per cell, pending events let run before every cell,
// a number format per amount cell, fitted columns, the file written when shown), against
// openpyxl of the system Python writing the same cells in write-only mode, with the same
// number format and column widths, and against the limit: a C program writing the same
// cells with libxlsxwriter in constant-memory mode. The peers are timed inside their
// programs (the interpreter's start and imports are shown apart). Each figure is the median
// of three runs, the sides taking turns.
//
//   bench_spreadsheet_export [rows]      (default 100000)

#include "BenchProcess.h"
#include "BenchReport.h"

#include "excel/TQmExcel.h"
#include "platform/automation/ExcelApplication.h"
#include "platform/text/DateTime.h"
#include "platform/text/FormatSettings.h"

#include <QApplication>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Both sides pick a country with i % 7, so the length of this list, its order and the copy in
// PeerScript must change together with that 7.
const char* const Countries[] = {"Argentina", "Brasil", "Chile", "España", "México", "Uruguay", "Perú"};

double Seconds(std::chrono::steady_clock::time_point from)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

// Reads the high-water mark of this process's resident memory in kB. It covers every round run so
// far, but not the Python child, which is a separate process. The + 6 steps over "VmHWM:", and
// strtol skips the blanks and stops at the unit. Gives 0 when the line is absent.
long PeakResidentKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return 0;
}

// The values of row i, the same on both sides.
int Code(int i)
{
    // PeerScript repeats the formulas of these four functions in Python, so a change here needs
    // the same change there.
    return 1000 + i;
}
std::string Name(int i)
{
    return "Customer " + std::to_string(i);
}
TDateTime Day(int i)
{
    // A TDateTime counts in days, so adding an integer moves the date. Row 3649 falls on
    // 2029-12-28 and row 3650 is back at 2020-01-01.
    return EncodeDate(2020, 1, 1) + i % 3650;
}
double Amount(int i)
{
    // Whole hundredths, hence at most two decimals: i = 1 gives 1.37, and i = 7300 gives 1000100,
    // which wraps to 100 and so 1.00.
    return static_cast<double>((i * 137) % 1000000) / 100.0;
}

// The clock starts after the imports and takes in building the data. The widths need a pass of
// their own over the data because write-only mode must have them before the first row is appended.
// The elapsed seconds are the only thing printed, since Peer parses the whole output as one
// number.
const char* const PeerScript = R"(
import sys, time, datetime, openpyxl
from openpyxl.cell import WriteOnlyCell
rows, path = int(sys.argv[1]), sys.argv[2]
countries = ['Argentina', 'Brasil', 'Chile', 'España', 'México', 'Uruguay', 'Perú']
start = time.perf_counter()
book = openpyxl.Workbook(write_only=True)
sheet = book.create_sheet('Sheet1')
first = datetime.datetime(2020, 1, 1)
data = [(1000 + i, 'Customer %d' % i, first + datetime.timedelta(days=i % 3650), ((i * 137) % 1000000) / 100.0,
         countries[i % 7]) for i in range(rows)]
titles = ['Code', 'Name', 'Date', 'Amount', 'Country']
widths = [len(t) for t in titles]
for code, name, day, amount, country in data:
    widths[0] = max(widths[0], len(str(code)))
    widths[1] = max(widths[1], len(name))
    widths[3] = max(widths[3], len('%.2f' % amount))
    widths[4] = max(widths[4], len(country))
widths[2] = max(widths[2], 10)
for letter, width in zip('ABCDE', widths):
    sheet.column_dimensions[letter].width = width + 1
sheet.append(titles)
for code, name, day, amount, country in data:
    money = WriteOnlyCell(sheet, value=amount)
    money.number_format = '0.00'
    sheet.append([code, name, day, money, country])
book.save(path)
print(time.perf_counter() - start)
)";

// A run left at its defaults means failure: main takes seconds <= 0 as no result.
struct TRun {
    double seconds = 0;
    double wall = 0;
    qint64 bytes = 0;
};

TRun Ours(int rows, const QString& folder)
{
    std::string written;
    TExcelApplicationOptions& options = ExcelApplicationOptions();
    options.Folder = folder.toStdString();
    options.OpenFiles = false;
    // The export reports the file's path only through this callback; the size and the removal
    // below depend on it.
    options.OnFileWritten = [&](const std::string& path) { written = path; };

    const auto start = std::chrono::steady_clock::now();
    {
        // The inner scope destroys the exporter before the clock is read, so its teardown counts
        // in the time.
        TQmExcel excel(nullptr);
        if (!excel.Connect())
            return {};
        excel.StartExport();
        const char* titles[] = {"Code", "Name", "Date", "Amount", "Country"};
        for (int column = 1; column <= 5; ++column)
            excel.SetStr(column, 1, titles[column - 1]);
        for (int i = 0; i < rows; ++i) {
            // Row 1 holds the titles, so i = 0 goes to row 2 and the last record to rows + 1, the
            // figure passed to FmtNum.
            const int row = i + 2;
            excel.SetInt(1, row, Code(i));
            excel.SetStr(2, row, Name(i));
            excel.SetDate(3, row, Day(i));
            excel.SetFloat(4, row, Amount(i));
            excel.SetStr(5, row, Countries[i % 7]);
        }
        excel.FmtNum(4, 2, rows + 1);
        excel.ColWidth(1, 5, 0);
        excel.EndExport();
    }
    TRun run;
    run.seconds = Seconds(start);
    // No interpreter has to start on this side, so both times are equal.
    run.wall = run.seconds;
    run.bytes = QFileInfo(QString::fromStdString(written)).size();
    QFile::remove(QString::fromStdString(written));
    return run;
}

// The C program, timed inside it, with the peak memory it reads of itself.
TRun CPeer(int rows, const QString& path, double& peakMB)
{
    TRun run;
#ifdef XLSXWRITER_PEER
    const std::string output = path.toStdString() + ".seconds";
    const bench::ProcessRun process = bench::RunProcess(std::string("exec '") + XLSXWRITER_PEER + "' "
        + std::to_string(rows) + " '" + path.toStdString() + "' > '" + output + "'");
    std::ifstream in(output);
    long peakKb = 0;
    if (!process.ok || !(in >> run.seconds >> peakKb))
        return {};
    run.wall = process.seconds;
    peakMB = double(peakKb) / 1024.0;
    run.bytes = QFileInfo(path).size();
    QFile::remove(path);
    QFile::remove(QString::fromStdString(output));
#else
    (void)rows;
    (void)path;
    (void)peakMB;
#endif
    return run;
}

TRun Peer(int rows, const QString& path)
{
    const auto start = std::chrono::steady_clock::now();
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
        {QStringLiteral("-c"), QString::fromUtf8(PeerScript), QString::number(rows), path});
    TRun run;
    // Waits up to ten minutes. A failed start, a timeout or a Python error such as a missing
    // openpyxl all return the zero run.
    if (!python.waitForFinished(600000) || python.exitCode() != 0) {
        std::fprintf(stderr, "%s", python.readAllStandardError().constData());
        return run;
    }
    run.wall = Seconds(start);
    // Text that is not a number converts to 0, which main also treats as a failure.
    run.seconds = python.readAllStandardOutput().trimmed().toDouble();
    run.bytes = QFileInfo(path).size();
    QFile::remove(path);
    return run;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int rows = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100000;
    SetFormatSettings(TFormatSettings::Invariant());
    QTemporaryDir dir;

    TRun ours;
    TRun peer;
    TRun limit;
    double limitPeakMB = 0;
    std::vector<double> oursRuns, peerRuns, limitRuns;
    for (int round = 0; round < 3; ++round) {
        ours = Ours(rows, dir.path());
        peer = Peer(rows, dir.filePath(QStringLiteral("peer.xlsx")));
        limit = CPeer(rows, dir.filePath(QStringLiteral("limit.xlsx")), limitPeakMB);
        if (ours.seconds <= 0 || peer.seconds <= 0 || limit.seconds <= 0) {
            std::printf("spreadsheet_export: a side failed, no comparison\n");
            return 1;
        }
        oursRuns.push_back(ours.seconds);
        peerRuns.push_back(peer.seconds);
        limitRuns.push_back(limit.seconds);
    }
    ours.seconds = bench::Median(oursRuns);
    peer.seconds = bench::Median(peerRuns);
    limit.seconds = bench::Median(limitRuns);
    const double oursPeakMB = PeakResidentKb() / 1024.0;
    const std::string title = std::to_string(rows) + " rows x 5 cells into .xlsx";
    std::printf("%-44s %10s %12s %10s\n", title.c_str(), "seconds", "with start", "file");
    std::printf("%-44s %10.3f %12.3f %7.1f MB\n", "TQmExcel, built-in spreadsheet application", ours.seconds, ours.wall,
        ours.bytes / 1e6);
    std::printf(
        "%-44s %10.3f %12.3f %7.1f MB\n", "openpyxl, write-only mode", peer.seconds, peer.wall, peer.bytes / 1e6);
    std::printf("%-44s %10.3f %12.3f %7.1f MB\n", "C program, libxlsxwriter constant memory", limit.seconds, limit.wall,
        limit.bytes / 1e6);
    std::printf(
        "peak memory: ours %.1f MB (the whole bench process), the C program %.1f MB\n", oursPeakMB, limitPeakMB);
    bench::Figure("spreadsheet_export_peak", oursPeakMB, "MB");
    bench::Figure("spreadsheet_export_limit_peak", limitPeakMB, "MB");
    bench::Ratio("spreadsheet_export", ours.seconds, peer.seconds, "s", "openpyxl write-only", bench::AtMost(0.5));
    bench::Ratio("spreadsheet_export_limit", ours.seconds, limit.seconds, "s",
        "a C program with libxlsxwriter (constant memory)", bench::AtMost(1.5));
    return 0;
}
