#pragma once

// A dataset walks records one at a time: Open, First, Next until Eof, with its fields
// reading the current record. Rows are read forward from their source and only the
// current one is held, so that walking a table of any size takes the same memory;
// going back (First, GotoBookmark) starts the source again.
//
// The fields are made at Open from the columns of the data, unless fields are declared
// (TField::SetDataSet, or nested in the dataset in a form file): then the dataset shows
// those only, and a declared field the data lacks fails the Open. Filters and orders still
// see every column.
//
// After Next has passed the last record Eof() is true and the fields still show the last
// record. A failed Open leaves the dataset closed and ready to be opened again.
// Operations that need an open dataset raise EDatabaseError on a closed one.

#include "platform/components/TComponent.h"
#include "platform/core/Export.h"
#include "platform/data/TField.h"

#include <QVariant>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

QMPRINT_PUBLIC_BEGIN

namespace qmprint::detail {
class TCursor;
class TFilter;
struct TFilterField;
}  // namespace qmprint::detail

// A place in a dataset, taken by GetBookmark. An empty bookmark (from an empty dataset,
// or after FreeBookmark) leads nowhere: GotoBookmark ignores it.
struct TBookmark {
    bool IsEmpty() const { return !FValid; }

private:
    friend class TDataSet;
    bool FValid = false;
    std::int64_t FPosition = -1;  // row of the source, from 0, before filtering in memory
    std::int64_t FRecNo = 0;
    std::uint64_t FGeneration = 0;
    std::vector<QVariant> FKey;     // the record's key, when its source has one
    std::vector<QVariant> FValues;  // else the values of all its fields
};

class TDataSet : public TComponent {
    QM_COMPONENT(TDataSet)

public:
    explicit TDataSet(TComponent* AOwner);
    ~TDataSet() override;

    bool Active() const { return FActive; }
    void SetActive(bool value);
    void Open();
    void Close();

    void First();
    void Next();
    // Named so because EOF is a macro of the C library.
    bool Eof() const { return FEof; }
    bool Bof() const { return FBof; }
    bool IsEmpty() const { return FActive && FRecord == nullptr; }
    // Number of the current record in the walk, from 1; 0 when there is none.
    std::int64_t RecNo() const { return FRecord ? FRecNo : 0; }
    // Records the walk yields (after the filter). Counted once per opening, by the
    // source when it can (SELECT COUNT(*)), else by a walk of its own.
    std::int64_t RecordCount();

    TBookmark GetBookmark() const;
    // Back to the bookmarked record. When the order or the filter changed since the
    // bookmark was taken, the record is looked up by its key (rowid or primary key), or,
    // for a source without one (a view, a query), by the values of all its fields, at its
    // old place first; raises EDatabaseError when it is no longer in the dataset.
    void GotoBookmark(const TBookmark& bookmark);
    void FreeBookmark(TBookmark& bookmark);

    // Counted: every DisableControls needs its EnableControls.
    void DisableControls() { ++FDisableCount; }
    void EnableControls()
    {
        if (FDisableCount > 0)
            --FDisableCount;
    }
    bool ControlsDisabled() const { return FDisableCount > 0; }

    // The declared fields (TField::SetDataSet), in their order; empty: the dataset makes
    // a field of every column of its data at Open.
    const std::vector<TField*>& DeclaredFields() const { return FDeclaredFields; }
    // A form file writes the declared fields inside the dataset.
    std::vector<TComponent*> GetChildComponents() const override;

    int FieldCount() const { return static_cast<int>(FFieldList.size()); }
    TField* Fields(int index) const;
    const std::vector<TField*>& FieldList() const { return FFieldList; }
    // Letter case ignored; null when there is none.
    TField* FindField(std::string_view name) const;
    // Raises EDatabaseError "Field 'X' not found in Table1" when there is none.
    TField* FieldByName(std::string_view name) const;

    // The filter language of the dataset (see Filter_p.h for the grammar): comparisons,
    // and / or / not, parentheses, 'strings', numbers, trailing * for a prefix, is null.
    // Setting Filter or Filtered on an open dataset applies it at once and goes to the
    // first record; a filter that does not parse raises EDatabaseError with the position
    // and the problem and leaves the old filter in force. Chains of and / or may be of any
    // length; parentheses and not nest at most 200 deep; the text must be UTF-8.
    const std::string& Filter() const { return FFilter; }
    void SetFilter(const std::string& value);
    bool Filtered() const { return FFiltered; }
    void SetFiltered(bool value);

    // Why the latest failed read of the source failed (the text of the EDatabaseError it
    // raised, after the dataset's name when the text does not start with it), kept until
    // ClearLastError; empty while none has. A caller that swallows the
    // error, as a report does, can still tell a walk that stopped short from one that
    // reached the end.
    const std::string& LastError() const { return FLastError; }
    void ClearLastError() { FLastError.clear(); }

    void Loaded() override;

protected:
    struct TFieldDef {
        std::string Name;
        TFieldType Type = ftUnknown;
        int Size = 0;
    };

    // Describes the fields and returns the cursor over the rows, ready to fetch the first
    // one; the first `defs.size()` values of a row are the fields'. Raises on failure.
    virtual std::unique_ptr<qmprint::detail::TCursor> OpenCursor(std::vector<TFieldDef>& defs) = 0;
    // Whether OpenCursor applies Filter itself (a table, in its SQL); otherwise the
    // dataset filters rows in memory.
    virtual bool FiltersInSource() const { return false; }
    // Parses Filter against `fields`, or null when no filter is in force.
    std::unique_ptr<qmprint::detail::TFilter> ParseFilter(const std::vector<TFieldDef>& defs) const;

    // Opens again with the current settings (order, filter) and goes to the first record.
    void Reopen();
    void CheckActive(const char* operation) const;
    // After the source gained or lost rows (a memory dataset's AppendRecord).
    void InvalidateRecordCount() { FRecordCount.reset(); }
    void CheckInactive(const char* property) const;
    // "Table1", or the class name for a dataset without a name.
    std::string DisplayName() const;
    // Active as read from a form file, applied in Loaded.
    bool FStreamedActive = false;

private:
    friend class TField;
    bool Advance();
    void ClearRecord();
    void BuildFields(const std::vector<TFieldDef>& defs);
    void BindDeclaredFields(const std::vector<TFieldDef>& defs);
    void AddDeclaredField(TField* field);
    void RemoveDeclaredField(TField* field);
    bool KeyMatches(const TBookmark& bookmark) const;
    // Runs a read of the source, keeping its error's text in LastError.
    template <class F>
    auto Read(F&& read) -> decltype(read());

    std::unique_ptr<qmprint::detail::TCursor> FCursor;
    std::unique_ptr<qmprint::detail::TFilter> FMemoryFilter;
    std::vector<std::unique_ptr<TField>> FFields;
    std::vector<TField*> FDeclaredFields;
    std::vector<TField*> FFieldList;
    std::size_t FRowWidth = 0;  // the columns of a row that hold the data's fields
    const QVariant* FRecord = nullptr;
    std::int64_t FPosition = -1;
    std::int64_t FRecNo = 0;
    std::optional<std::int64_t> FRecordCount;
    std::uint64_t FGeneration = 0;
    bool FActive = false;
    bool FEof = true;
    bool FBof = true;
    int FDisableCount = 0;
    std::string FFilter;
    bool FFiltered = false;
    std::string FLastError;
};

QMPRINT_PUBLIC_END
