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
    // Leads nowhere.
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

// The records of a table, a query or memory, walked one at a time (see the top of this file).
class TDataSet : public TComponent {
    QM_COMPONENT(TDataSet)

public:
    // Owned by AOwner, which destroys it; without an owner the caller does.
    explicit TDataSet(TComponent* AOwner);
    ~TDataSet() override;

    // Whether the dataset is open; setting it opens or closes it.
    bool Active() const { return FActive; }
    void SetActive(bool value);
    // Opens the dataset on its first record; raises EDatabaseError saying why it cannot.
    void Open();
    // Closes it; its fields stay, without a record.
    void Close();

    // To the first record (the source is read again from its start).
    void First();
    // To the next record; after the last one Eof() is true.
    void Next();
    // Past the last record, or before the first one. Named so because EOF is a macro of the C library.
    bool Eof() const { return FEof; }
    bool Bof() const { return FBof; }
    bool IsEmpty() const { return FActive && FRecord == nullptr; }
    // Number of the current record in the walk, from 1; 0 when there is none.
    std::int64_t RecNo() const { return FRecord ? FRecNo : 0; }
    // Records the walk yields (after the filter). Counted once per opening, by the
    // source when it can (SELECT COUNT(*)), else by a walk of its own.
    std::int64_t RecordCount();

    // The current record's place (empty without a current record).
    TBookmark GetBookmark() const;
    // Back to the bookmarked record. When the order or the filter changed since the
    // bookmark was taken, the record is looked up by its key (rowid or primary key), or,
    // for a source without one (a view, a query), by the values of all its fields, at its
    // old place first; raises EDatabaseError when it is no longer in the dataset.
    void GotoBookmark(const TBookmark& bookmark);
    // Empties the bookmark.
    void FreeBookmark(TBookmark& bookmark);

    // Counted: every DisableControls needs its EnableControls.
    void DisableControls() { ++FDisableCount; }
    // Undoes one DisableControls.
    void EnableControls()
    {
        if (FDisableCount > 0)
            --FDisableCount;
    }
    // Whether more DisableControls than EnableControls were called.
    bool ControlsDisabled() const { return FDisableCount > 0; }

    // The declared fields (TField::SetDataSet), in their order; empty: the dataset makes
    // a field of every column of its data at Open.
    const std::vector<TField*>& DeclaredFields() const { return FDeclaredFields; }
    // A form file writes the declared fields inside the dataset.
    std::vector<TComponent*> GetChildComponents() const override;

    // The fields, from 0: the declared ones, or one per column of the data once the dataset
    // has been opened (those last until it is destroyed).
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
    // A field as the source describes it.
    struct TFieldDef {
        std::string Name;             // the column's name
        TFieldType Type = ftUnknown;  // its type
        int Size = 0;                 // a string column's declared length (0: none)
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
    // Raises EDatabaseError when the dataset is closed: `operation` needs it open.
    void CheckActive(const char* operation) const;
    // After the source gained or lost rows (a memory dataset's AppendRecord).
    void InvalidateRecordCount() { FRecordCount.reset(); }
    // Raises EDatabaseError when the dataset is open: `property` can change only while closed.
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
