#include "platform/data/TDataSet.h"

#include "platform/core/Exceptions.h"
#include "platform/data/Cursor_p.h"
#include "platform/data/Filter_p.h"
#include "platform/data/TFieldClasses.h"
#include "platform/text/Utf8.h"

#include <atomic>

namespace {

// Generations are unique in the process, so that a bookmark of another opening (or of
// another dataset) never passes for one of this opening.
std::uint64_t NextGeneration()
{
    static std::atomic<std::uint64_t> counter{0};
    return ++counter;
}

}  // namespace

const TClassInfo& TDataSet::StaticClass()
{
    static const TClassInfo info = TClassBuilder<TDataSet>("TDataSet", &TComponent::StaticClass()).Build();
    return info;
}

TDataSet::TDataSet(TComponent* AOwner) : TComponent(AOwner) {}

TDataSet::~TDataSet()
{
    Close();
    for (TField* field : FDeclaredFields)
        field->FDataSet = nullptr;
}

std::vector<TComponent*> TDataSet::GetChildComponents() const
{
    return {FDeclaredFields.begin(), FDeclaredFields.end()};
}

void TDataSet::AddDeclaredField(TField* field)
{
    FDeclaredFields.push_back(field);
}

void TDataSet::RemoveDeclaredField(TField* field)
{
    std::erase(FDeclaredFields, field);
    // A field destroyed while the dataset is open leaves the fields it shows.
    if (std::erase(FFieldList, field) != 0)
        for (std::size_t i = 0; i < FFieldList.size(); ++i)
            FFieldList[i]->FFieldNo = static_cast<int>(i);
}

std::string TDataSet::DisplayName() const
{
    return Name().empty() ? ClassName() : Name();
}

void TDataSet::CheckActive(const char* operation) const
{
    if (!FActive)
        throw EDatabaseError(DisplayName() + ": cannot " + operation + " on a closed dataset");
}

void TDataSet::CheckInactive(const char* property) const
{
    if (FActive)
        throw EDatabaseError(DisplayName() + ": cannot change " + property + " while the dataset is open");
}

void TDataSet::SetActive(bool value)
{
    if (IsLoading()) {
        FStreamedActive = value;
        return;
    }
    if (value)
        Open();
    else
        Close();
}

void TDataSet::Loaded()
{
    TComponent::Loaded();
    if (FStreamedActive) {
        FStreamedActive = false;
        Open();
    }
}

std::unique_ptr<qmprint::detail::TFilter> TDataSet::ParseFilter(const std::vector<TFieldDef>& defs) const
{
    if (!FFiltered)
        return nullptr;
    bool blank = true;
    for (char c : FFilter)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            blank = false;
    if (blank)
        return nullptr;
    std::vector<qmprint::detail::TFilterField> fields;
    fields.reserve(defs.size());
    for (const TFieldDef& d : defs)
        fields.push_back({d.Name, d.Type});
    try {
        return qmprint::detail::TFilter::Parse(FFilter, fields);
    } catch (const EDatabaseError& e) {
        throw EDatabaseError(DisplayName() + ": " + e.what());
    }
}

template <class F>
auto TDataSet::Read(F&& read) -> decltype(read())
{
    try {
        return read();
    } catch (const std::exception& e) {
        // The connection's errors name the database; the host asks the dataset.
        const std::string name = DisplayName();
        FLastError = e.what();
        if (FLastError.compare(0, name.size() + 1, name + ":") != 0)
            FLastError = name + ": " + FLastError;
        throw;
    }
}

void TDataSet::Open()
{
    if (FActive)
        return;
    Reopen();
}

void TDataSet::Reopen()
{
    // Everything that can fail happens before the dataset changes: a failure leaves it
    // as it was (closed, or open on its previous rows).
    std::vector<TFieldDef> defs;
    std::unique_ptr<qmprint::detail::TCursor> cursor = Read([&] { return OpenCursor(defs); });
    std::unique_ptr<qmprint::detail::TFilter> filter = FiltersInSource() ? nullptr : ParseFilter(defs);

    BuildFields(defs);
    FCursor = std::move(cursor);
    FMemoryFilter = std::move(filter);
    FActive = true;
    FGeneration = NextGeneration();
    FRecordCount.reset();
    ClearRecord();
    try {
        Advance();
    } catch (...) {
        Close();
        throw;
    }
}

void TDataSet::ClearRecord()
{
    FRecord = nullptr;
    FPosition = -1;
    FRecNo = 0;
    FEof = false;
    FBof = true;
}

void TDataSet::Close()
{
    if (!FActive)
        return;
    FCursor.reset();
    FMemoryFilter.reset();
    FActive = false;
    FRecordCount.reset();
    ClearRecord();
    FEof = true;
}

void TDataSet::BuildFields(const std::vector<TFieldDef>& defs)
{
    if (!FDeclaredFields.empty()) {
        BindDeclaredFields(defs);
        return;
    }
    FRowWidth = defs.size();
    // A field that is still there keeps its object, and with it the display settings the
    // host gave it and the references reports hold to it.
    std::vector<std::unique_ptr<TField>> next;
    next.reserve(defs.size());
    for (std::size_t i = 0; i < defs.size(); ++i) {
        const TFieldDef& def = defs[i];
        std::unique_ptr<TField> field;
        for (auto& old : FFields)
            if (old && SameText(old->FFieldName, def.Name) && old->FDataType == def.Type && old->FSize == def.Size) {
                field = std::move(old);
                break;
            }
        if (!field) {
            field = CreateField(def.Type);
            field->FDeclared = false;
        }
        field->FDataSet = this;
        field->FFieldName = def.Name;
        field->FDataType = def.Type;
        field->FSize = def.Size;
        field->FIndex = static_cast<int>(i);
        field->FFieldNo = static_cast<int>(i);
        next.push_back(std::move(field));
    }
    FFieldList.clear();
    for (auto& f : next)
        FFieldList.push_back(f.get());
    std::swap(FFields, next);
    // `next` now holds the fields that are gone; destroying them tells their users.
}

namespace {

// Whether a column of the data can be read as a field declared of `declared` type: the
// kinds agree (numbers, texts, moments, booleans, bytes). A column whose type the data
// does not tell (an expression of a query) is read as declared.
bool TypesAgree(TFieldType declared, TFieldType actual)
{
    if (declared == actual || actual == ftUnknown)
        return true;
    if (IsNumericType(declared))
        return IsNumericType(actual);
    if (IsDateTimeType(declared))
        return IsDateTimeType(actual);
    switch (declared) {
    case ftString:
    case ftMemo: return actual == ftString || actual == ftMemo;
    case ftBoolean: return IsIntegerType(actual);
    case ftBlob: return actual == ftString || actual == ftMemo;
    default: return false;
    }
}

}  // namespace

void TDataSet::BindDeclaredFields(const std::vector<TFieldDef>& defs)
{
    // Every declared field is checked before any changes: a failed Open leaves them as
    // they were.
    std::vector<std::size_t> columns;
    columns.reserve(FDeclaredFields.size());
    for (const TField* field : FDeclaredFields) {
        std::size_t column = 0;
        while (column < defs.size() && !SameText(defs[column].Name, field->FFieldName))
            ++column;
        const std::string named = field->Name().empty() ? std::string() : " (" + field->Name() + ")";
        if (column == defs.size())
            throw EDatabaseError("Field '" + field->FFieldName + "'" + named + " not found in " + DisplayName());
        if (&field->ClassInfo() != &TField::StaticClass() && !TypesAgree(field->FDataType, defs[column].Type))
            throw EDatabaseError(DisplayName() + ": field '" + field->FFieldName + "'" + named + " is declared "
                + std::string(FieldTypeName(field->FDataType)) + " but holds "
                + std::string(FieldTypeName(defs[column].Type)));
        columns.push_back(column);
    }
    FRowWidth = defs.size();
    FFieldList.clear();
    for (std::size_t i = 0; i < FDeclaredFields.size(); ++i) {
        TField* field = FDeclaredFields[i];
        field->FIndex = static_cast<int>(columns[i]);
        field->FFieldNo = static_cast<int>(i);
        field->FSize = defs[columns[i]].Size;
        // A plain TField takes the type its column holds.
        if (&field->ClassInfo() == &TField::StaticClass() && field->FDataType != defs[columns[i]].Type) {
            field->FDataType = defs[columns[i]].Type;
            field->FCurrency = field->FDataType == ftCurrency;
        }
        FFieldList.push_back(field);
    }
    // The fields made at an earlier opening are gone; destroying them tells their users.
    FFields.clear();
}

bool TDataSet::Advance()
{
    for (;;) {
        const QVariant* row = Read([&] { return FCursor->Fetch(FRecord); });
        if (!row) {
            FEof = true;
            return false;
        }
        ++FPosition;
        if (!FMemoryFilter || FMemoryFilter->Accept(row)) {
            FRecord = row;
            ++FRecNo;
            FEof = false;
            return true;
        }
    }
}

void TDataSet::First()
{
    CheckActive("go to the first record");
    // On the first record already (or in an empty dataset) the source need not start
    // again: a report that opens a table and goes to its first record reads it once.
    if ((FRecord && FRecNo == 1) || (!FRecord && FEof)) {
        FEof = !FRecord;
        FBof = true;
        return;
    }
    Read([&] { FCursor->Restart(); });
    ClearRecord();
    Advance();
}

void TDataSet::Next()
{
    CheckActive("go to the next record");
    if (FEof)
        return;
    FBof = false;
    Advance();
}

std::int64_t TDataSet::RecordCount()
{
    CheckActive("count the records");
    if (!FRecordCount) {
        if (FMemoryFilter) {
            const qmprint::detail::TFilter* filter = FMemoryFilter.get();
            FRecordCount = Read(
                [&] { return FCursor->Count([filter](const QVariant* row) { return filter->Accept(row); }); });
        } else {
            FRecordCount = Read([&] { return FCursor->Count({}); });
        }
    }
    return *FRecordCount;
}

namespace {

// NULL is a value of its own here: it equals only NULL, not an empty text or zero.
bool SameValue(const QVariant& a, const QVariant& b)
{
    return a.isNull() == b.isNull() && (a.isNull() || a == b);
}

}  // namespace

TBookmark TDataSet::GetBookmark() const
{
    TBookmark b;
    if (!FActive || !FRecord)
        return b;
    b.FValid = true;
    b.FPosition = FPosition;
    b.FRecNo = FRecNo;
    b.FGeneration = FGeneration;
    bool keyed = !FCursor->KeyColumns.empty();
    for (int column : FCursor->KeyColumns)
        keyed &= !FRecord[column].isNull();
    if (keyed) {
        for (int column : FCursor->KeyColumns)
            b.FKey.push_back(FRecord[column]);
    } else {
        // Without a key that tells rows apart the record is known by all its values.
        b.FValues.assign(FRecord, FRecord + FRowWidth);
    }
    return b;
}

bool TDataSet::KeyMatches(const TBookmark& bookmark) const
{
    if (!FRecord)
        return false;
    if (!bookmark.FKey.empty()) {
        const std::vector<int>& columns = FCursor->KeyColumns;
        if (bookmark.FKey.size() != columns.size())
            return false;
        for (std::size_t i = 0; i < columns.size(); ++i)
            if (!SameValue(FRecord[columns[i]], bookmark.FKey[i]))
                return false;
        return true;
    }
    if (bookmark.FValues.size() != FRowWidth)
        return false;
    for (std::size_t i = 0; i < bookmark.FValues.size(); ++i)
        if (!SameValue(FRecord[i], bookmark.FValues[i]))
            return false;
    return true;
}

void TDataSet::GotoBookmark(const TBookmark& bookmark)
{
    if (bookmark.IsEmpty())
        return;
    CheckActive("go to a bookmark");
    // The record is looked for at its old place first: in the same opening it is there,
    // and a record known only by its values is there after an order was put back, even
    // when other records hold the same values. The key or the values confirm it.
    if (bookmark.FGeneration == FGeneration || bookmark.FKey.empty()) {
        if (!FRecord || FPosition > bookmark.FPosition) {
            Read([&] { FCursor->Restart(); });
            ClearRecord();
        }
        while (FPosition < bookmark.FPosition && Advance()) {}
        if (FRecord && FPosition == bookmark.FPosition && KeyMatches(bookmark)) {
            FEof = false;
            FBof = FRecNo == 1;
            return;
        }
    }
    Read([&] { FCursor->Restart(); });
    ClearRecord();
    while (Advance())
        if (KeyMatches(bookmark)) {
            FBof = FRecNo == 1;
            return;
        }
    Read([&] { FCursor->Restart(); });
    ClearRecord();
    Advance();
    throw EDatabaseError(DisplayName() + ": the bookmarked record is no longer in the dataset");
}

void TDataSet::FreeBookmark(TBookmark& bookmark)
{
    bookmark = TBookmark();
}

TField* TDataSet::Fields(int index) const
{
    if (index < 0 || index >= FieldCount())
        throw EDatabaseError(DisplayName() + ": field index " + std::to_string(index) + " out of range (0.."
            + std::to_string(FieldCount() - 1) + ")");
    return FFieldList[static_cast<std::size_t>(index)];
}

TField* TDataSet::FindField(std::string_view name) const
{
    for (TField* f : FFieldList)
        if (SameText(f->FieldName(), name))
            return f;
    return nullptr;
}

TField* TDataSet::FieldByName(std::string_view name) const
{
    if (TField* f = FindField(name))
        return f;
    std::string message = "Field '" + std::string(name) + "' not found in " + DisplayName();
    if (FFieldList.empty() && !FActive)
        message += " (the dataset has not been opened)";
    throw EDatabaseError(message);
}

void TDataSet::SetFilter(const std::string& value)
{
    if (value == FFilter)
        return;
    std::string old = FFilter;
    FFilter = value;
    if (FActive && FFiltered) {
        try {
            Reopen();
        } catch (...) {
            FFilter = old;
            throw;
        }
    }
}

void TDataSet::SetFiltered(bool value)
{
    if (value == FFiltered)
        return;
    FFiltered = value;
    if (FActive) {
        try {
            Reopen();
        } catch (...) {
            FFiltered = !value;
            throw;
        }
    }
}
