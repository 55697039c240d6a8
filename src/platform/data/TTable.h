#pragma once

// A table (or view) of a TDatabase, with its fields from the table's schema.
//
// Filter runs in the database: it is parsed against the table's columns and becomes a
// WHERE condition whose values are bound parameters (a filter nested deeper or holding more
// values than the database's parser takes is applied to the rows as they are read). IndexFieldNames ("Name;City",
// letter case ignored) or IndexName (an index of the table) give the order; the two
// exclude each other, setting one clears the other. Names are checked against the
// table's columns and indexes and quoted. Changing any of these on an open table applies
// them at once and goes to the first record; a value that is refused raises
// EDatabaseError and leaves the table as it was.

#include "platform/core/Export.h"
#include "platform/data/TDBDataSet.h"

QMPRINT_PUBLIC_BEGIN

class TTable : public TDBDataSet {
    QM_COMPONENT(TTable)

public:
    // Owned by AOwner, which destroys it; without an owner the caller does.
    explicit TTable(TComponent* AOwner);

    // The table or view read; set only while closed.
    const std::string& TableName() const { return FTableName; }
    void SetTableName(const std::string& value);
    // The order of the walk: field names ("Name;City") or an index of the table (see above).
    const std::string& IndexFieldNames() const { return FIndexFieldNames; }
    void SetIndexFieldNames(const std::string& value);
    const std::string& IndexName() const { return FIndexName; }
    void SetIndexName(const std::string& value);

protected:
    std::unique_ptr<qmprint::detail::TCursor> OpenCursor(std::vector<TFieldDef>& defs) override;
    bool FiltersInSource() const override { return !FFilterInMemory; }

private:
    void ApplyOrder(std::string& field, const std::string& value, std::string& other);

    std::string FTableName;
    std::string FIndexFieldNames;
    std::string FIndexName;
    bool FFilterInMemory = false;  // the last opening's filter was too big for SQL
};

QMPRINT_PUBLIC_END
