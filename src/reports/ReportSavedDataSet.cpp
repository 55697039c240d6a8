#include "reports/ReportSavedDataSet_p.h"

#include "platform/core/Exceptions.h"
#include "platform/data/TDataSet.h"
#include "platform/data/TTable.h"

namespace qmprint::detail {

void TSavedTable::Prepare(TTable& table, const std::string& index, const std::string& filter, bool first)
{
    FTable = &table;
    FWasActive = table.Active();
    if (FWasActive)
        FBookmark = table.GetBookmark();
    if (!index.empty()) {
        FIndexByFieldNames = !table.IndexFieldNames().empty();
        FIndex = FIndexByFieldNames ? table.IndexFieldNames() : table.IndexName();
        FIndexChanged = true;
        table.SetIndexFieldNames(index);
    }
    FFilter = table.Filter();
    FFiltered = table.Filtered();
    FFilterChanged = true;
    if (!filter.empty()) {
        table.SetFilter(filter);
        table.SetFiltered(true);
    }
    // A closed table is opened once, with the run's order and filter already in place.
    if (!FWasActive)
        table.Open();
    if (first) {
        table.First();
    } else if (FWasActive && (!index.empty() || !filter.empty()) && !FBookmark.IsEmpty()) {
        // The order or the filter reopened the table at its first record: a run asked to
        // start from the current record starts there again, or, when the filter hides it,
        // at the first record the filter lets through (where the reopening left the table).
        try {
            table.GotoBookmark(FBookmark);
        } catch (const EDatabaseError&) {
            table.First();
        }
    }
}

void TSavedTable::Restore(bool quietly)
{
    TTable* table = FTable;
    if (!table)
        return;
    FTable = nullptr;
    bool failed = false;
    auto attempt = [quietly, &failed](auto&& step) {
        try {
            step();
        } catch (...) {
            failed = true;
            if (!quietly)
                throw;
        }
    };
    // A table that was closed is closed first, so that putting its settings back does not
    // read it again.
    if (!FWasActive)
        attempt([&] { table->Close(); });
    auto putBack = [&] {
        if (FFilterChanged) {
            attempt([&] {
                if (table->Filtered() != FFiltered || table->Filter() != FFilter) {
                    table->SetFiltered(false);
                    table->SetFilter(FFilter);
                    table->SetFiltered(FFiltered);
                }
            });
        }
        if (FIndexChanged) {
            attempt([&] {
                if (FIndexByFieldNames)
                    table->SetIndexFieldNames(FIndex);
                else if (!FIndex.empty())
                    table->SetIndexName(FIndex);
                else
                    table->SetIndexFieldNames(std::string());
            });
        }
    };
    putBack();
    // A table whose rows can no longer be read (its file damaged, or locked by another
    // process) keeps the settings of the run when reopening them fails. It is closed and
    // given its own settings back: a closed table is true to what can be read, the run's
    // filter and order left on it are not.
    if (failed && quietly && table->Active()) {
        attempt([&] { table->Close(); });
        putBack();
    }
    if (FWasActive && table->Active() && !FBookmark.IsEmpty())
        attempt([&] { table->GotoBookmark(FBookmark); });
    table->FreeBookmark(FBookmark);
}

void TSavedDataSet::Prepare(TDataSet& dataSet)
{
    FDataSet = &dataSet;
    FOpened = !dataSet.Active();
    if (FOpened) {
        dataSet.Open();
        return;
    }
    FBookmark = dataSet.GetBookmark();
    dataSet.First();
}

void TSavedDataSet::Restore(bool quietly)
{
    TDataSet* dataSet = FDataSet;
    if (!dataSet)
        return;
    FDataSet = nullptr;
    try {
        if (FOpened)
            dataSet->Close();
        else if (!FBookmark.IsEmpty())
            dataSet->GotoBookmark(FBookmark);
    } catch (...) {
        if (!quietly)
            throw;
    }
    dataSet->FreeBookmark(FBookmark);
}

}  // namespace qmprint::detail
