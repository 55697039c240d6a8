// The dataset filter language on the three datasets that evaluate it: a table and a query
// (run as SQL with bound values) and a memory dataset holding the same rows (evaluated in
// memory). Each filter must give the same rows on all three, or the same error.

#include "FuzzSupport.h"

#include "platform/core/Exceptions.h"
#include "platform/data/TDatabase.h"
#include "platform/data/TField.h"
#include "platform/data/TMemDataSet.h"
#include "platform/data/TQuery.h"
#include "platform/data/TTable.h"
#include "platform/text/FormatSettings.h"
#include "support/SalesDatabase.h"

#include <QDir>
#include <QTemporaryDir>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

struct TDatasets {
    QTemporaryDir folder;
    std::unique_ptr<TDatabase> db;
    std::unique_ptr<TTable> table;
    std::unique_ptr<TQuery> query;
    std::unique_ptr<TMemDataSet> memory;
};

TDatasets* Sets = nullptr;

// The rows a filter gives, or the error it raises ("E: <message>").
std::string Outcome(TDataSet& ds, const std::string& filter)
{
    std::string out;
    try {
        ds.Close();
        ds.SetFiltered(false);
        ds.SetFilter(filter);
        ds.SetFiltered(true);
        ds.Open();
        for (ds.First(); !ds.Eof(); ds.Next())
            out += std::to_string(ds.FieldByName("CustomerId")->AsInteger()) + " ";
    } catch (const EDatabaseError& e) {
        out = std::string("E: ") + e.what();
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::StartApplication();
    SetFormatSettings(TFormatSettings::Invariant());
    Sets = new TDatasets;
    const std::string path = QDir(Sets->folder.path()).filePath("sales.db").toStdString();
    GenerateSalesDatabase(path);
    Sets->db = std::make_unique<TDatabase>(nullptr);
    Sets->db->SetName("SalesDb");
    Sets->db->SetDatabaseName(path);
    // One name for all three, so that their errors read alike.
    Sets->table = std::make_unique<TTable>(nullptr);
    Sets->table->SetName("Customers");
    Sets->table->SetDatabase(Sets->db.get());
    Sets->table->SetTableName("Customers");
    Sets->query = std::make_unique<TQuery>(nullptr);
    Sets->query->SetName("Customers");
    Sets->query->SetDatabase(Sets->db.get());
    Sets->query->SetSQL("SELECT * FROM Customers ORDER BY CustomerId");
    Sets->memory = std::make_unique<TMemDataSet>(nullptr);
    Sets->memory->SetName("Customers");
    TTable& table = *Sets->table;
    table.Open();
    for (TField* f : table.FieldList())
        Sets->memory->AddField(f->FieldName(), f->DataType(), f->Size());
    for (table.First(); !table.Eof(); table.Next()) {
        std::vector<QVariant> row;
        for (TField* f : table.FieldList())
            row.push_back(f->Value());
        Sets->memory->AppendRecord(row);
    }
    table.Close();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string filter(reinterpret_cast<const char*>(data), size);
    const std::string table = Outcome(*Sets->table, filter);
    const std::string query = Outcome(*Sets->query, filter);
    const std::string memory = Outcome(*Sets->memory, filter);
    fuzz::Check(table == query && table == memory,
        "the datasets disagree on the filter [" + filter + "]:\n  table:  " + table + "\n  query:  " + query
            + "\n  memory: " + memory);
    return 0;
}
