// A columnar report over the sample sales database, side by side with what a shell user
// would do instead, in one run: Execute of a 100,000-record TQmColumnarReport (a table on
// the Sales view, four of its columns, the amount summed; a columnar report prints no
// groups) to Fast bytes in a file, spooler included, against `sqlite3 -column` of the same
// query piped through `pr -l 66` into a file. Target: at most 1.0 times the peer. The report
// runs as on a desktop, its progress window showing with the bar of the records walked
// (which costs a count of the records first), and again as a console host runs it, without
// the window. The same report over a query of the same SELECT instead of a table shows the
// query's read path. Times are medians of five runs. The peak memory of each side comes from
// a fresh process doing the same work once.
//
//   bench_columnar [records]      (default 100000)

#include "BenchProcess.h"
#include "BenchReport.h"

#include "columnar/QmPrintColumnarReport.h"
#include "engine/QmPrint.h"
#include "platform/data/TDatabase.h"
#include "platform/data/TField.h"
#include "platform/data/TQuery.h"
#include "platform/data/TTable.h"
#include "platform/text/FormatSettings.h"
#include "reports/TQmBaseReport.h"
#include "support/SalesDatabase.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

const char* const Query = "select Country, Customer, InvoiceDate, Amount from Sales";

double Seconds(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The median of `runs` timings.
double Median(int runs, const std::function<void()>& work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i)
        times.push_back(Seconds(work));
    return bench::Median(times);
}

TQmColumnarReportColumn Column(const char* field, int width, bool sum)
{
    TQmColumnarReportColumn c;
    c.Title = field;
    c.FieldName = field;
    c.Width = static_cast<std::uint8_t>(width);
    c.Align = sum ? 1 : 0;
    c.Sum = sum;
    c.ShowOnGrid = true;
    return c;
}

struct TSalesColumnar {
    TComponent form{nullptr};
    TDatabase* db = new TDatabase(&form);
    TTable* table = new TTable(&form);
    TQuery* query = new TQuery(&form);
    TQmPrinter* printer = new TQmPrinter(&form);
    TQmColumnarReport* report = new TQmColumnarReport(&form);

    // Over the Sales view as a table, or as the query of the peer's SELECT.
    TSalesColumnar(const std::string& path, const std::string& port, bool overQuery = false)
    {
        db->SetDatabaseName(path);
        table->SetDatabase(db);
        table->SetTableName("Sales");
        query->SetDatabase(db);
        query->SetSQL(Query);
        printer->SetFastPuerto(port);
        printer->SetMode(pmFast);
        printer->SetPageSize(pzContinuous);
        printer->SetPageLength(66);
        printer->SetLinesPerPage(66);
        report->SetPrinter(printer);
        report->SetDataset(overQuery ? static_cast<TDataSet*>(query) : table);
        report->SetTitle("Sales");
        report->SetPreview(pNo);
        report->SetPrintMode(rmFast);
        report->SetColumns({Column("Country", 16, false), Column("Customer", 22, false),
            Column("InvoiceDate", 10, false), Column("Amount", 14, true)});
    }
    void Run()
    {
        report->Execute();
        printer->WaitForPrinting();
    }
};

// The work of one side done once in this process, for its peak memory.
int Child(const std::string& path, const std::string& port)
{
    SetFormatSettings(TFormatSettings::Invariant());
    TSalesColumnar sales(path, port);
    sales.Run();
    return QFileInfo(QString::fromStdString(port)).size() > 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    if (argc == 4 && std::strcmp(argv[1], "--child") == 0)
        return Child(argv[2], argv[3]);

    const long records = argc > 1 ? std::atol(argv[1]) : 100000;
    SetFormatSettings(TFormatSettings::Invariant());
    QTemporaryDir dir;
    const std::string path = dir.filePath("sales.db").toStdString();
    GenerateSalesDatabase(path, records);
    const std::string ours = dir.filePath("columnar.prn").toStdString();
    const std::string theirs = dir.filePath("sqlite.txt").toStdString();

    TSalesColumnar sales(path, ours);
    const double report = Median(5, [&] { sales.Run(); });
    const std::string peerCommand = "sqlite3 -column '" + path + "' '" + std::string(Query) + "' | pr -l 66 > '"
        + theirs + "'";
    const double peer = Median(5, [&] { bench::RunProcess(peerCommand); });
    const qint64 ourBytes = QFileInfo(QString::fromStdString(ours)).size();
    const qint64 peerBytes = QFileInfo(QString::fromStdString(theirs)).size();

    const std::string self = QCoreApplication::applicationFilePath().toStdString();
    const bench::ProcessRun ourRun = bench::RunProcess(
        "exec '" + self + "' --child '" + path + "' '" + dir.filePath("child.prn").toStdString() + "'");
    const bench::ProcessRun peerRun = bench::RunProcess(peerCommand);

    // Where the time goes: the dataset's walk alone, and the pages without the spooler.
    const double walk = Median(5, [&] {
        TTable& table = *sales.table;
        table.Open();
        std::size_t characters = 0;
        for (; !table.Eof(); table.Next())
            for (const TField* field : table.FieldList())
                characters += field->DisplayText().size();
        table.Close();
        if (characters == 0)
            std::printf("no data\n");
    });
    const double generate = Median(5, [&] {
        sales.report->Generate();
        sales.printer->EndDoc();
    });

    std::printf("columnar report to Fast file   %ld records: %.3f s (%lld bytes)   sqlite3 -column | pr -l 66: "
                "%.3f s (%lld bytes)\n",
        records, report, static_cast<long long>(ourBytes), peer, static_cast<long long>(peerBytes));
    bench::Ratio("columnar_report", report, peer, "s", "sqlite3 -column | pr -l 66", bench::AtMost(1.0));
    std::printf("  of which            the dataset walk %.3f s, Generate with EndDoc %.3f s, the spooler %.3f s\n",
        walk, generate, report - generate);

    // The same report over a query of the peer's own SELECT.
    const std::string queryPort = dir.filePath("columnar-query.prn").toStdString();
    TSalesColumnar overQuery(path, queryPort, true);
    const double queried = Median(5, [&] { overQuery.Run(); });
    if (QFileInfo(QString::fromStdString(queryPort)).size() != ourBytes)
        std::printf("  the query-backed report printed %lld bytes, not %lld\n",
            static_cast<long long>(QFileInfo(QString::fromStdString(queryPort)).size()),
            static_cast<long long>(ourBytes));
    bench::Ratio("columnar_report_query", queried, peer, "s", "sqlite3 -column | pr -l 66", bench::AtMost(1.0));

    // As a console host runs it (qmprint run): no progress window, so no record count for its
    // bar either.
    SetShowReportProgress(false);
    const double console = Median(5, [&] { sales.Run(); });
    SetShowReportProgress(true);
    bench::Ratio("columnar_report_console", console, peer, "s",
        "sqlite3 -column | pr -l 66, without the progress window", bench::AtMost(1.0));
    std::printf("columnar_report peak memory: ours %.1f MB (a fresh process, Qt included%s), peer %.1f MB\n",
        ourRun.peakMB, ourRun.ok ? "" : ", FAILED", peerRun.peakMB);
    bench::Figure("columnar_report_memory", ourRun.peakMB, "MB");
    bench::Figure("columnar_report_memory_peer", peerRun.peakMB, "MB");
    return 0;
}
