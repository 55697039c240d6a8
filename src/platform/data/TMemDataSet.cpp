/*
 * Holds a dataset's field definitions and records in memory and serves them through a cursor.
 * Definitions come first, since AppendRecord converts each value by the definition at the same
 * position. OpenCursor then hands out the definitions with a cursor that reads the dataset's own
 * rows, so both sides share one store.
 */
#include "platform/data/TMemDataSet.h"

#include "platform/core/Exceptions.h"
#include "platform/data/Cursor_p.h"
#include "platform/data/FieldValue_p.h"
#include "platform/text/Utf8.h"

#include <QString>

const TClassInfo& TMemDataSet::StaticClass()
{
    static const TClassInfo info = TClassBuilder<TMemDataSet>("TMemDataSet", &TDataSet::StaticClass())
                                       .String("Filter", &TMemDataSet::Filter, &TMemDataSet::SetFilter)
                                       .Bool("Filtered", &TMemDataSet::Filtered, &TMemDataSet::SetFiltered, false)
                                       .Bool("Active", &TMemDataSet::Active, &TMemDataSet::SetActive, false)
                                       .Build();
    return info;
}

namespace {
const bool registered = (RegisterClass(TMemDataSet::StaticClass()), true);

class TMemoryCursor : public qmprint::detail::TCursor {
public:
    // Keeps a reference, not a copy, so the rows must outlive the cursor.
    explicit TMemoryCursor(const std::deque<std::vector<QVariant>>& rows) : FRows(rows) {}

    const QVariant* Fetch(const QVariant*) override
    {
        // The size is read anew on each call, so a walk that ended after 3 rows goes on with the
        // fourth once it is appended. An index stays good when the deque grows; an iterator would
        // not.
        if (FNext >= FRows.size())
            return nullptr;
        return FRows[FNext++].data();
    }
    void Restart() override { FNext = 0; }
    std::int64_t Count(const std::function<bool(const QVariant*)>& accept) override
    {
        // Counts from the first row and leaves FNext alone, so counting does not move the walk.
        if (!accept)
            return static_cast<std::int64_t>(FRows.size());
        std::int64_t n = 0;
        for (const auto& row : FRows)
            if (accept(row.data()))
                ++n;
        return n;
    }

private:
    const std::deque<std::vector<QVariant>>& FRows;
    std::size_t FNext = 0;
};
}  // namespace

TMemDataSet::TMemDataSet(TComponent* AOwner) : TDataSet(AOwner) {}

void TMemDataSet::AddField(const std::string& name, TFieldType type, int size)
{
    // Adding a column can move a row's values in memory, and Fetch hands out pointers to them, so
    // the dataset must be closed.
    CheckInactive("the fields");
    if (name.find_first_not_of(' ') == std::string::npos)
        throw EDatabaseError(DisplayName() + ": a field needs a name");
    for (const TFieldDef& d : FDefs)
        if (SameText(d.Name, name))
            throw EDatabaseError(DisplayName() + ": field '" + name + "' is defined twice");
    if (type == ftUnknown)
        throw EDatabaseError(DisplayName() + ": field '" + name + "' needs a data type");
    // A size given for a type other than ftString is dropped: ftFloat with size 10 is stored with
    // 0.
    FDefs.push_back({name, type, type == ftString ? size : 0});
    // Rows stored before keep their shape: the new field is null in them.
    for (auto& row : FRows)
        row.emplace_back();
}

void TMemDataSet::ClearFields()
{
    CheckInactive("the fields");
    // The records go with the definitions, as their values have a meaning only by position in
    // FDefs.
    FDefs.clear();
    FRows.clear();
}

void TMemDataSet::AppendRecord(const std::vector<QVariant>& values)
{
    if (values.size() != FDefs.size())
        throw EDatabaseError(DisplayName() + ": AppendRecord got " + std::to_string(values.size()) + " values for "
            + std::to_string(FDefs.size()) + " fields");
    // Converted into a separate row first, so a value that fails halfway leaves the stored records
    // untouched.
    std::vector<QVariant> row(values.size());
    for (std::size_t i = 0; i < values.size(); ++i)
        if (!qmprint::detail::NormaliseValue(values[i], FDefs[i].Type, row[i]))
            throw EConvertError(DisplayName() + ": '" + values[i].toString().toStdString() + "' cannot be stored in "
                + std::string(FieldTypeName(FDefs[i].Type)) + " field '" + FDefs[i].Name + "'");
    FRows.push_back(std::move(row));
    InvalidateRecordCount();
}

void TMemDataSet::ClearRecords()
{
    CheckInactive("the records (ClearRecords)");
    FRows.clear();
}

std::unique_ptr<qmprint::detail::TCursor> TMemDataSet::OpenCursor(std::vector<TFieldDef>& defs)
{
    if (FDefs.empty())
        throw EDatabaseError(DisplayName() + ": no fields are defined");
    defs = FDefs;
    return std::make_unique<TMemoryCursor>(FRows);
}
