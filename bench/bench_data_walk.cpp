// Walking a SQLite table through the dataset layer (First, Next to Eof, the DisplayText of
// every field) against the sqlite3 C API stepping the same query and formatting the same
// values with the same formatting functions, so that the ratio is the cost of the layer.
// Also the memory the walk adds: a forward walk must not keep the rows it has passed.
//
//   bench_data_walk [rows]      (default 1000000; the table has 6 columns)

#include "BenchReport.h"

#include "platform/data/TDatabase.h"
#include "platform/data/TTable.h"
#include "platform/text/DateTime.h"
#include "platform/text/FormatDateTime.h"
#include "platform/text/FormatSettings.h"
#include "platform/text/NumberText.h"
#include "support/SalesDatabase.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <dlfcn.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Resident memory in kB, from the kernel's own count.
long ResidentKb()
{
    // Scans the status text line by line for the VmRSS entry; its label is six characters long, so
    // parsing starts at offset 6, where strtol skips the padding and stops at the unit. Without
    // such a line the result is 0.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return 0;
}

// What one walk yields. The character total makes each side use the text it formats, and lets main
// check that both produced the same amount.
struct Result {
    double seconds = 0;
    long growthKb = 0;
    std::size_t characters = 0;
    long rows = 0;
};

// Runs one side under the clock. The walk fills in rows and characters itself and calls the
// sampler it is handed whenever it wants memory looked at; growth is the highest sample less the
// reading taken before the walk. Opening and closing the database happen inside the walk, so they
// count towards its time.
template <class Walk>
Result Measure(Walk walk)
{
    Result r;
    const long before = ResidentKb();
    long peak = before;
    const auto start = std::chrono::steady_clock::now();
    walk(r, [&] { peak = std::max(peak, ResidentKb()); });
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Resident memory can also shrink during a walk, but peak starts at the first reading, so
    // growth is never below 0.
    r.growthKb = std::max(0L, peak - before);
    return r;
}

Result WalkDataset(const std::string& path)
{
    return Measure([&](Result& r, auto sample) {
        // Declared before the table so that it is destroyed after it; both go at the end of the
        // lambda, within the timed part.
        TDatabase db(nullptr);
        db.SetDatabaseName(path);
        TTable table(nullptr);
        table.SetDatabase(&db);
        table.SetTableName("Invoices");
        table.Open();
        // One reference serves the whole walk, with the same field objects giving the text of
        // whichever row is current.
        const std::vector<TField*>& fields = table.FieldList();
        for (table.First(); !table.Eof(); table.Next()) {
            for (TField* f : fields)
                r.characters += f->DisplayText().size();
            // True when the low 16 bits of the count are zero, so at rows 65536, 131072 and so on:
            // 15 times in a million rows. Sampling reads a file under /proc inside the timed loop,
            // so it has to stay rare.
            if ((++r.rows & 0xFFFF) == 0)
                sample();
        }
        // Covers the rows since the last sample, and is the only sample for a table of fewer than
        // 65536 rows. It runs while the table is still open, so what the table holds is counted.
        sample();
    });
}

// The sqlite3 library the Qt driver uses, reached without linking it to the benchmark.
struct Sqlite {
    // decltype does not evaluate its operand, so these members take their exact signatures from
    // the header without creating a reference the linker must resolve.
    decltype(&sqlite3_open_v2) open_v2 = nullptr;
    decltype(&sqlite3_prepare_v2) prepare_v2 = nullptr;
    decltype(&sqlite3_step) step = nullptr;
    decltype(&sqlite3_column_type) column_type = nullptr;
    decltype(&sqlite3_column_int64) column_int64 = nullptr;
    decltype(&sqlite3_column_double) column_double = nullptr;
    decltype(&sqlite3_column_text) column_text = nullptr;
    decltype(&sqlite3_column_bytes) column_bytes = nullptr;
    decltype(&sqlite3_finalize) finalize = nullptr;
    decltype(&sqlite3_close) close = nullptr;

    // Fills the pointers by name and stops at the first one missing; the others then stay null, so
    // the struct is usable only after true. The library is never closed, which keeps the pointers
    // valid until exit.
    bool Load()
    {
        void* lib = dlopen("libsqlite3.so.0", RTLD_NOW);
        if (!lib)
            return false;
        auto get = [lib](auto& fn, const char* name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, name));
            return fn != nullptr;
        };
        return get(open_v2, "sqlite3_open_v2") && get(prepare_v2, "sqlite3_prepare_v2") && get(step, "sqlite3_step")
            && get(column_type, "sqlite3_column_type") && get(column_int64, "sqlite3_column_int64")
            && get(column_double, "sqlite3_column_double") && get(column_text, "sqlite3_column_text")
            && get(column_bytes, "sqlite3_column_bytes") && get(finalize, "sqlite3_finalize")
            && get(close, "sqlite3_close");
    }
};

Result WalkCApi(const Sqlite& api, const std::string& path)
{
    return Measure([&](Result& r, auto sample) {
        const TFormatSettings& settings = FormatSettings();
        sqlite3* db = nullptr;
        if (api.open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            std::abort();
        sqlite3_stmt* stmt = nullptr;
        // The statement the table component runs.
        const char* sql = "SELECT \"InvoiceId\", \"CustomerId\", \"InvoiceDate\", \"Amount\", \"Quantity\", \"Notes\", "
                          "rowid FROM \"Invoices\" ORDER BY rowid";
        if (api.prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK)
            std::abort();
        // NULL has to be tested first: column_int64 gives 0 for it, which would add a "0" to the
        // total instead of an empty text.
        auto integer = [&](int column) {
            return api.column_type(stmt, column) == SQLITE_NULL ? std::string()
                                                                : IntToStr(api.column_int64(stmt, column));
        };
        while (api.step(stmt) == SQLITE_ROW) {
            r.characters += integer(0).size();
            r.characters += integer(1).size();
            const char* date = reinterpret_cast<const char*>(api.column_text(stmt, 2));
            if (date) {
                auto digits = [date](int from, int count) {
                    int v = 0;
                    for (int i = from; i < from + count; ++i)
                        v = v * 10 + (date[i] - '0');
                    return v;
                };
                // Picks the parts by position, stepping over the separators at 4 and 7:
                // "2024-03-15" gives 2024, 3 and 15. A NULL date adds nothing.
                r.characters += DateToStr(EncodeDate(digits(0, 4), digits(5, 2), digits(8, 2)), settings).size();
            }
            if (api.column_type(stmt, 3) != SQLITE_NULL)
                r.characters += FloatToStrF(
                    api.column_double(stmt, 3), ffCurrency, 15, settings.CurrencyDecimals, settings)
                                    .size();
            r.characters += integer(4).size();
            const bool memo = api.column_type(stmt, 5) != SQLITE_NULL && api.column_bytes(stmt, 5) > 0;
            // Both texts have six characters, so each row adds 6 here whatever the column holds.
            r.characters += std::string(memo ? "(MEMO)" : "(Memo)").size();
            if ((++r.rows & 0xFFFF) == 0)
                sample();
        }
        sample();
        api.finalize(stmt);
        api.close(db);
    });
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const long rows = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 1000000;
    // Set before any walk, since the C API side formats with these global settings.
    SetFormatSettings(TFormatSettings::Invariant());

    Sqlite api;
    if (!api.Load()) {
        std::printf("bench_data_walk: libsqlite3.so.0 not found, peer cannot run\n");
        return 1;
    }
    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("sales.db")).toStdString();
    const auto generating = std::chrono::steady_clock::now();
    GenerateSalesDatabase(path, rows);
    std::printf("generated %ld invoices in %.2f s\n", rows,
        std::chrono::duration<double>(std::chrono::steady_clock::now() - generating).count());

    // A warming pass of each side for the page cache, then three runs each, alternating;
    // the medians count.
    WalkDataset(path);
    WalkCApi(api, path);
    Result ours, peer;
    std::vector<double> oursRuns, peerRuns;
    for (int round = 0; round < 3; ++round) {
        ours = WalkDataset(path);
        peer = WalkCApi(api, path);
        oursRuns.push_back(ours.seconds);
        peerRuns.push_back(peer.seconds);
    }
    // Only the seconds become medians; rows, characters and memory growth remain those of the last
    // round.
    ours.seconds = bench::Median(oursRuns);
    peer.seconds = bench::Median(peerRuns);
    if (ours.characters != peer.characters || ours.rows != peer.rows)
        std::printf("WARNING: the two sides produced different texts (%zu vs %zu characters)\n", ours.characters,
            peer.characters);
    std::printf("%-28s %10s %12s %14s\n", "walk of Invoices", "rows", "seconds", "memory growth");
    std::printf("%-28s %10ld %12.3f %11.1f MB\n", "TTable (QSQLITE connection)", ours.rows, ours.seconds,
        ours.growthKb / 1024.0);
    std::printf("%-28s %10ld %12.3f %11.1f MB\n", "sqlite3 C API", peer.rows, peer.seconds, peer.growthKb / 1024.0);
    // With 1.05 s against 1.00 s the ratio is 1.05 and the target is met. A missed target shows in
    // the printed line and the record, not in the exit status.
    bench::Ratio("data_walk", ours.seconds, peer.seconds, "s", "the sqlite3 C API", bench::AtMost(1.1));
    bench::Bound("data_walk_memory", ours.growthKb / 1024.0, "MB", "memory growth of the walk", bench::AtMost(64));
    return 0;
}
