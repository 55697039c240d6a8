#pragma once

// A dataset over rows the host supplies: define the fields, append records, open and
// walk it like a table. Records may be appended while it is open; they join the end of
// the walk. Filter works as on a table, evaluated in memory.

#include "platform/core/Export.h"
#include "platform/data/TDataSet.h"

#include <QVariant>

#include <deque>
#include <string>
#include <vector>

QMPRINT_PUBLIC_BEGIN

class TMemDataSet : public TDataSet {
    QM_COMPONENT(TMemDataSet)

public:
    // Owned by AOwner, which destroys it; without an owner the caller does.
    explicit TMemDataSet(TComponent* AOwner);

    // Only while closed. Raises EDatabaseError for an empty or repeated name (letter case
    // ignored). `size` is a string field's length (0 = unbounded).
    void AddField(const std::string& name, TFieldType type, int size = 0);
    // Removes the defined fields (only while closed), and tells how many there are.
    void ClearFields();
    int FieldDefCount() const { return static_cast<int>(FDefs.size()); }

    // One value per defined field, in their order; an invalid QVariant is null. Values are
    // converted to the field's type (see TField::Value): texts of numbers and ISO dates
    // are read, a TDateTime (double) is taken as a moment. Raises EConvertError naming
    // the field when a value does not convert, and adds nothing then.
    void AppendRecord(const std::vector<QVariant>& values);
    // Removes the records, and tells how many are held (without the filter).
    void ClearRecords();
    std::int64_t StoredRecordCount() const { return static_cast<std::int64_t>(FRows.size()); }

protected:
    std::unique_ptr<qmprint::detail::TCursor> OpenCursor(std::vector<TFieldDef>& defs) override;

private:
    std::vector<TFieldDef> FDefs;
    // A deque keeps the rows in place as others are appended: the open dataset points at
    // its current row.
    std::deque<std::vector<QVariant>> FRows;
};

QMPRINT_PUBLIC_END
