// A table report over the sample sales database, side by side with what a shell user would
// do instead, in one run:
//   1. Execute of a 100,000-record TQmReport (the Sales view ordered and grouped by
//      country, four columns, the amount summed) to Fast bytes in a file, spooler included,
//      against `sqlite3 -column` of the same query piped through `pr -l 66` into a file:
//      over the table with every column of the view as its fields, and over the table with
//      its four printed fields declared, as the designer and the sample form make them;
//   2. the page store the same report's Generate holds, per record;
//   3. the report's grid build for the same records against filling a QStandardItemModel
//      with the same cell texts from the same table walk, and against the least a model can
//      do: a QAbstractTableModel over one vector of the same cell texts;
//   4. the peak memory of a fresh process that runs the same report of 1,000,000 records
//      (QMPRINT_BENCH_PEAK_RECORDS changes it) to Fast bytes in a file, and exports it to an
//      .xlsx file: the bound holds whatever the number of records.
// Each time is the median of three runs.
//
//   bench_reports [records]      (default 100000)
//   bench_reports --peak-lines                         (the peak memory lines alone)
//   bench_reports --peak fast|xlsx DATABASE OUTPUT     (one run, for its peak memory)

#include "BenchProcess.h"
#include "BenchReport.h"

#include "engine/QmPrint.h"
#include "platform/automation/ExcelApplication.h"
#include "platform/data/TDatabase.h"
#include "platform/data/TField.h"
#include "platform/data/TFieldClasses.h"
#include "platform/data/TTable.h"
#include "platform/text/FormatFloat.h"
#include "platform/text/FormatSettings.h"
#include "preview/QmPrintG.h"
#include "reports/QmPrintReports.h"
#include "support/SalesDatabase.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QFileInfo>
#include <QProcess>
#include <QStandardItemModel>
#include <QTemporaryDir>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

double Seconds(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The median of `runs` timings.
double Best(int runs, const std::function<void()>& work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i)
        times.push_back(Seconds(work));
    return bench::Median(times);
}

// The least a grid model can be: the cell texts in one vector, row by row, and the row
// number of each row computed when asked.
class TMinimalModel : public QAbstractTableModel {
public:
    explicit TMinimalModel(int columns) : columns_(columns) {}

    void Append(QString text) { cells_.push_back(std::move(text)); }
    void Finish()
    {
        beginResetModel();
        rows_ = static_cast<int>(cells_.size()) / columns_;
        endResetModel();
    }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : rows_; }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : columns_ + 1; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        if (index.column() == 0)
            return QString::number(index.row() + 1);
        return cells_[static_cast<std::size_t>(index.row() * columns_ + index.column() - 1)];
    }

private:
    int columns_;
    int rows_ = 0;
    std::vector<QString> cells_;
};

std::size_t HeapInUse()
{
    return mallinfo2().uordblks;
}

struct TSalesReport {
    TComponent form{nullptr};
    TDatabase* db = new TDatabase(&form);
    TTable* table = new TTable(&form);
    TQmPrinter* printer = new TQmPrinter(&form);
    TQmReport* report = new TQmReport(&form);

    // `declared`: the table shows the four printed fields alone, declared on it.
    explicit TSalesReport(const std::string& path, const std::string& port, bool declared = false)
    {
        db->SetDatabaseName(path);
        table->SetDatabase(db);
        table->SetTableName("Sales");
        if (declared) {
            auto declare = [&](TField* field, const char* name) {
                field->SetFieldName(name);
                field->SetDataSet(table);
            };
            declare(new TStringField(&form), "Country");
            declare(new TStringField(&form), "Customer");
            declare(new TDateField(&form), "InvoiceDate");
            declare(new TCurrencyField(&form), "Amount");
        }
        table->Open();
        printer->SetFastPuerto(port);
        printer->SetMode(pmFast);
        printer->SetPageSize(pzContinuous);
        printer->SetPageLength(66);
        printer->SetLinesPerPage(66);
        report->SetPrinter(printer);
        report->SetTabla(table);
        report->SetTablaIndice("Country");
        report->SetTitulo("Sales by country");
        report->SetPreview(pNo);
        report->SetModoImpresion(rmFast);
        auto column = [&](const char* field, int width, bool sum) {
            auto* c = new TQmReportColumn(&form);
            c->SetReporte(report);
            c->SetField(table->FieldByName(field));
            c->SetAncho(static_cast<std::uint8_t>(width));
            c->SetSumaColumna(sum);
        };
        column("Country", 16, false);
        column("Customer", 22, false);
        column("InvoiceDate", 10, false);
        column("Amount", 14, true);
        auto* group = new TQmReportGroup(&form);
        group->SetReporte(report);
        group->SetCampoClaveDeAgrupacion(table->FieldByName("Country"));
        group->SetTitulo("Country");
        group->SetTotaliza(true);
        group->SetSaltaDeHoja(false);
        table->Close();
    }
};

// The peak resident memory of this process, in kilobytes. Read here rather than from the
// parent's wait: the kernel folds the resident size of the process that started a program
// into the program's own maximum, and the bench is large by the time it starts one.
long PeakResidentKb()
{
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
        return 0;
    char line[256];
    long kb = 0;
    while (std::fgets(line, sizeof line, status))
        if (std::strncmp(line, "VmHWM:", 6) == 0)
            kb = std::strtol(line + 6, nullptr, 10);
    std::fclose(status);
    return kb;
}

// The other side of the peak memory lines: one run of the report into `output`, alone in
// its process, which writes its peak into `output`.peak. Exit 0 when the output was written.
int PeakRun(const std::string& kind, const std::string& database, const std::string& output)
{
    bool done = false;
    {
        TSalesReport sales(database, output);
        if (kind == "fast") {
            sales.report->Execute();
            sales.printer->WaitForPrinting();
            const std::vector<TPrintJobResult>& parts = sales.printer->JobResults();
            done = !parts.empty()
                && std::all_of(parts.begin(), parts.end(), [](const auto& p) { return p.Completed(); });
        } else {
            TExcelApplicationOptions& options = ExcelApplicationOptions();
            options.Target = output;
            options.OpenFiles = false;
            options.OnFileWritten = [&](const std::string&) { done = true; };
            sales.report->ExportToExcel();
        }
    }
    if (std::FILE* peak = std::fopen((output + ".peak").c_str(), "w")) {
        std::fprintf(peak, "%ld\n", PeakResidentKb());
        std::fclose(peak);
    }
    return done ? 0 : 1;
}

// The peak memory lines: the report of `records` records to Fast bytes and to .xlsx, each
// in a fresh process.
void PeakLines(const char* self, const QTemporaryDir& dir)
{
    const char* asked = std::getenv("QMPRINT_BENCH_PEAK_RECORDS");
    const long records = asked ? std::atol(asked) : 1000000;
    const std::string path = dir.filePath("peak.db").toStdString();
    GenerateSalesDatabase(path, records);
    struct TKind {
        const char* kind;
        const char* output;
        const char* name;
        const char* what;
    };
    const TKind kinds[] = {
        {"fast", "peak.prn", "report_memory_fast", "to Fast bytes in a file"},
        {"xlsx", "peak.xlsx", "report_memory_xlsx", "exported to .xlsx"},
    };
    for (const TKind& k : kinds) {
        const std::string output = dir.filePath(QString::fromLatin1(k.output)).toStdString();
        const bench::ProcessRun run = bench::RunProcess(
            "exec '" + std::string(self) + "' --peak " + k.kind + " '" + path + "' '" + output + "'");
        const qint64 bytes = QFileInfo(QString::fromStdString(output)).size();
        double peakMB = 0;
        if (std::FILE* peak = std::fopen((output + ".peak").c_str(), "r")) {
            long kb = 0;
            if (std::fscanf(peak, "%ld", &kb) == 1)
                peakMB = static_cast<double>(kb) / 1024.0;
            std::fclose(peak);
        }
        std::printf("peak memory           %ld records %s: %.1f MB in %.2f s (%lld bytes%s)\n", records, k.what, peakMB,
            run.seconds, static_cast<long long>(bytes), run.ok ? "" : ", FAILED");
        bench::Bound(k.name, run.ok && peakMB > 0 ? peakMB : INFINITY, "MB",
            "peak of a fresh process, " + std::to_string(records) + " records " + k.what
                + " (the bound holds whatever the size)",
            bench::AtMost(100));
        QFile::remove(QString::fromStdString(output));
        QFile::remove(QString::fromStdString(output + ".peak"));
    }
    QFile::remove(QString::fromStdString(path));
}

}  // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    if (argc == 5 && std::string(argv[1]) == "--peak") {
        SetFormatSettings(TFormatSettings::Invariant());
        return PeakRun(argv[2], argv[3], argv[4]);
    }
    if (argc == 2 && std::string(argv[1]) == "--peak-lines") {
        QTemporaryDir scratch;
        PeakLines(argv[0], scratch);
        return 0;
    }
    const long records = argc > 1 ? std::atol(argv[1]) : 100000;
    SetFormatSettings(TFormatSettings::Invariant());
    QTemporaryDir dir;
    const std::string path = dir.filePath("sales.db").toStdString();
    GenerateSalesDatabase(path, records);
    const std::string ours = dir.filePath("report.prn").toStdString();
    const std::string theirs = dir.filePath("sqlite.txt").toStdString();

    TSalesReport sales(path, ours);
    // 1. Execute to Fast bytes in a file, against sqlite3 -column | pr -l 66.
    const double report = Best(3, [&] {
        sales.report->Execute();
        sales.printer->WaitForPrinting();
    });
    const QString command = QStringLiteral(
        "sqlite3 -column '%1' 'select Country, Customer, InvoiceDate, Amount from Sales order by "
        "Country' | pr -l 66 > '%2'")
                                .arg(QString::fromStdString(path), QString::fromStdString(theirs));
    const double peer = Best(3, [&] { QProcess::execute(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command}); });
    const qint64 ourBytes = QFileInfo(QString::fromStdString(ours)).size();
    const qint64 peerBytes = QFileInfo(QString::fromStdString(theirs)).size();
    std::printf("report to Fast file   %ld records: %.3f s (%lld bytes)   sqlite3 -column | pr -l 66: %.3f s "
                "(%lld bytes)\n",
        records, report, static_cast<long long>(ourBytes), peer, static_cast<long long>(peerBytes));
    bench::Ratio("report_fast", report, peer, "s", "sqlite3 -column | pr -l 66", bench::AtMost(0.7));
    {
        const std::string declaredOut = dir.filePath("declared.prn").toStdString();
        TSalesReport declared(path, declaredOut, true);
        const double time = Best(3, [&] {
            declared.report->Execute();
            declared.printer->WaitForPrinting();
        });
        const qint64 bytes = QFileInfo(QString::fromStdString(declaredOut)).size();
        std::printf("  the same report over the table with its four printed fields declared: %.3f s (%lld bytes%s)\n",
            time, static_cast<long long>(bytes), bytes == ourBytes ? ", the same" : ", NOT the same");
        bench::Ratio("report_fast_declared", time, peer, "s", "sqlite3 -column | pr -l 66", bench::AtMost(0.7));
    }

    // Where the time goes: the table walk alone, and the pages without the spooler.
    const double walk = Best(3, [&] {
        TTable& table = *sales.table;
        table.SetIndexFieldNames("Country");
        table.Open();
        std::size_t characters = 0;
        for (; !table.Eof(); table.Next())
            for (const TQmReportColumn* c : sales.report->Columns())
                characters += c->DataField()->DisplayText().size();
        table.Close();
        table.SetIndexFieldNames(std::string());
        if (characters == 0)
            std::printf("no data\n");
    });
    const double generate = Best(3, [&] {
        sales.report->Generate();
        sales.printer->EndDoc();
    });
    std::printf("  of which            the table walk %.3f s, Generate with EndDoc %.3f s, the spooler %.3f s\n", walk,
        generate, report - generate);

    // 2. What the page store holds per record after Generate.
    const std::size_t before = HeapInUse();
    sales.report->Generate();
    const std::size_t after = HeapInUse();
    const std::size_t pages = sales.printer->PageCount();
    sales.printer->EndDoc();
    std::printf("page store            %zu pages, %.1f bytes per record (heap in use after Generate)\n", pages,
        static_cast<double>(after - before) / static_cast<double>(records));
    bench::Figure(
        "report_bytes_per_record", static_cast<double>(after - before) / static_cast<double>(records), "bytes");
    bench::Bound("report_memory", static_cast<double>(after - before) / 1e6, "MB",
        "of heap after Generate of " + std::to_string(records) + " records (the bound holds whatever the size)",
        bench::AtMost(100));

    // 3. The grid build against a QStandardItemModel filled from the same walk.
    std::vector<double> grids;
    int gridRows = 0;
    for (int run = 0; run < 3; ++run) {
        TGridForm form(nullptr);
        TQmPrintGrid adapter(&form);
        grids.push_back(Seconds([&] { sales.report->BuildGrid(adapter); }));
        gridRows = adapter.GetRowCount();
    }
    const double grid = bench::Median(grids);
    std::vector<double> models;
    for (int run = 0; run < 3; ++run) {
        QStandardItemModel items;
        models.push_back(Seconds([&] {
            TTable& table = *sales.table;
            table.SetIndexFieldNames("Country");
            table.Open();
            items.setColumnCount(5);
            const std::vector<TQmReportColumn*>& columns = sales.report->Columns();
            int row = 0;
            for (; !table.Eof(); table.Next()) {
                ++row;
                items.setItem(row, 0, new QStandardItem(QString::number(row)));
                for (std::size_t k = 0; k < columns.size(); ++k) {
                    const TField& field = *columns[k]->DataField();
                    const std::string text = field.DataType() == ftCurrency ? FormatFloat("0.00", field.AsFloat())
                                                                            : field.DisplayText();
                    items.setItem(row, static_cast<int>(k) + 1, new QStandardItem(QString::fromStdString(text)));
                }
            }
            table.Close();
            table.SetIndexFieldNames(std::string());
        }));
    }
    const double model = bench::Median(models);
    std::vector<double> minimals;
    for (int run = 0; run < 3; ++run) {
        TMinimalModel minimal(static_cast<int>(sales.report->Columns().size()));
        minimals.push_back(Seconds([&] {
            TTable& table = *sales.table;
            table.SetIndexFieldNames("Country");
            table.Open();
            const std::vector<TQmReportColumn*>& columns = sales.report->Columns();
            for (; !table.Eof(); table.Next())
                for (const TQmReportColumn* column : columns) {
                    const TField& field = *column->DataField();
                    const std::string text = field.DataType() == ftCurrency ? FormatFloat("0.00", field.AsFloat())
                                                                            : field.DisplayText();
                    minimal.Append(QString::fromStdString(text));
                }
            minimal.Finish();
            table.Close();
            table.SetIndexFieldNames(std::string());
        }));
    }
    const double minimal = bench::Median(minimals);
    std::printf("grid build            %d rows: %.3f s   QStandardItemModel from the same walk: %.3f s   "
                "minimal QAbstractTableModel: %.3f s\n",
        gridRows, grid, model, minimal);
    bench::Ratio("grid_build", grid, model, "s", "QStandardItemModel from the same walk", bench::AtMost(0.5));
    bench::Ratio(
        "grid_build_limit", grid, minimal, "s", "a minimal QAbstractTableModel from the same walk", bench::AtMost(1.5));

    // 4. Peak memory of the report of a million records, printed and exported.
    PeakLines(argv[0], dir);
    return 0;
}
