#pragma once

// The datasets a report run walks, saved before the run changes them and put back after it.

#include "platform/data/TDataSet.h"

#include <string>

class TTable;

namespace qmprint::detail {

// The table's settings a run imposes and puts back.
class TSavedTable {
public:
    // Opens the table when closed, bookmarks it, imposes `index` and `filter` (when not
    // empty) and goes to the first record when `first`; otherwise it stays on (or returns
    // to) the record it was on, or the first one the filter lets through.
    void Prepare(TTable& table, const std::string& index, const std::string& filter, bool first);
    // Puts back what Prepare changed: order and filter first, so that the return to the
    // bookmark is not undone by the reopening they cause, then the record; a table that was
    // closed is closed again. Once only; `quietly` swallows failures (a run that failed
    // already).
    void Restore(bool quietly);

private:
    TTable* FTable = nullptr;
    bool FWasActive = false;
    TBookmark FBookmark;
    bool FIndexChanged = false;
    bool FIndexByFieldNames = false;
    std::string FIndex;
    std::string FFilter;
    bool FFiltered = false;
    bool FFilterChanged = false;
};

// A dataset walked from its first record by a query report, then closed again or put back
// on the record it was on.
class TSavedDataSet {
public:
    void Prepare(TDataSet& dataSet);
    void Restore(bool quietly);

private:
    TDataSet* FDataSet = nullptr;
    bool FOpened = false;
    TBookmark FBookmark;
};

}  // namespace qmprint::detail
