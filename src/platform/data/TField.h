#pragma once

// One column of a dataset, read on the dataset's current record. Fields are created by
// the dataset when it opens (from the table's schema, the query's result columns or the
// memory dataset's definitions) and belong to it; a field keeps its display settings
// across Close and Open as long as the dataset's structure keeps a field of that name and
// type. Components that point at a field are told (Notification with opRemove) when it
// goes away.
//
// A dataset may instead have declared fields: components of the host's form (TFloatField,
// TStringField, ... in TFieldClasses.h) given to the dataset with SetDataSet, or nested in
// the dataset in a form file. Their class gives their type and their owner destroys them.
// A dataset with declared fields shows those only, in their order, and fails to open when
// one of them is not in its data.
//
// Without a current record (closed dataset, empty dataset) a field reads as null.

#include "platform/components/TComponent.h"
#include "platform/core/Export.h"
#include "platform/data/TFieldType.h"
#include "platform/text/DateTime.h"

#include <QVariant>

#include <cstdint>
#include <optional>
#include <string>

QMPRINT_PUBLIC_BEGIN

class TDataSet;

class TField : public TComponent {
    QM_COMPONENT(TField)

public:
    // A field of no type of its own: declared in a dataset, it reads its column as the
    // data's type. Owned by AOwner, which destroys it; without an owner the caller does.
    explicit TField(TComponent* AOwner = nullptr);
    ~TField() override;

    // The column's name in the source. A declared field's can be set, which raises
    // EDatabaseError while its dataset is open.
    const std::string& FieldName() const { return FFieldName; }
    void SetFieldName(const std::string& value);
    // The field's type.
    TFieldType DataType() const { return FDataType; }
    // Declared length of a string field (VARCHAR(n)), 0 when unbounded; 0 for other types.
    int Size() const { return FSize; }
    // Position among the dataset's fields, from 0.
    int Index() const { return FFieldNo; }
    TDataSet* DataSet() const { return FDataSet; }
    // Declares the field in `value` (appended to its declared fields), taking it out of the
    // dataset it was declared in; null takes it out only. Raises EDatabaseError while
    // either dataset is open, and EInvalidOperation for a field the dataset made itself.
    void SetDataSet(TDataSet* value);
    // Whether the field is declared (a component of the host's) rather than made by its
    // dataset at Open.
    bool Declared() const { return FDeclared; }
    // Nested in a dataset in a form file: declared in it.
    void SetParentComponent(TComponent* parent) override;
    TComponent* GetParentComponent() const override;

    // What kind of number the field holds, if any.
    bool IsIntegerKind() const { return IsIntegerType(FDataType); }
    bool IsFloatKind() const { return IsFloatType(FDataType); }
    bool IsNumeric() const { return IsNumericType(FDataType); }

    // The field name while no label is set.
    std::string DisplayLabel() const { return FDisplayLabel.empty() ? FFieldName : FDisplayLabel; }
    void SetDisplayLabel(const std::string& value) { FDisplayLabel = value; }
    // Characters a column needs for the field; by default the string size (20 for an
    // unbounded string) or a width that suits the type.
    int DisplayWidth() const;
    void SetDisplayWidth(int value) { FDisplayWidth = value; }
    // FormatFloat pattern for numeric fields, FormatDateTime pattern for date and time
    // fields; empty gives the default text of the type.
    const std::string& DisplayFormat() const { return FDisplayFormat; }
    void SetDisplayFormat(const std::string& value) { FDisplayFormat = value; }
    // Float fields shown as money (currency symbol and decimals of the locale); True by
    // default for currency fields, False for float fields; ignored by other types.
    bool Currency() const { return FCurrency; }
    void SetCurrency(bool value) { FCurrency = value; }
    // Right for numeric fields, left for the others, unless set.
    TAlignment Alignment() const;
    void SetAlignment(TAlignment value) { FAlignment = value; }
    // Kept with the form for the host's own grids and designers; the reports show a
    // column's field whatever it says. Default True.
    bool Visible() const { return FVisible; }
    void SetVisible(bool value) { FVisible = value; }
    // Whether the field must hold a value; kept with the form for the host, as nothing
    // here writes records. Default False.
    bool Required() const { return FRequired; }
    void SetRequired(bool value) { FRequired = value; }

    // The current record holds no value in the field (or there is no current record).
    bool IsNull() const;
    // The value as a variant: QString for string and memo fields, qlonglong for integer
    // kinds, double for float and currency, bool, QDate, QTime, QDateTime, QByteArray for
    // blobs; an invalid QVariant for null.
    QVariant Value() const;
    // The text of the value without DisplayFormat: numbers as FloatToStr / IntToStr (a
    // currency with its decimals, no symbol), dates by the locale's formats, booleans
    // "True" / "False", the whole text of a memo, the bytes of a blob; "" for null.
    std::string AsString() const;
    // 0 for null. Raise EConvertError for a value of another kind that is not a number.
    double AsFloat() const;
    // Float values are rounded half away from zero. 0 for null.
    std::int64_t AsInteger() const;
    bool AsBoolean() const;
    // Days since 1899-12-30 (see TDateTime); 0 for null.
    TDateTime AsDateTime() const;
    // The text a report prints, through DisplayFormat and Currency with the locale of
    // FormatSettings(); "" for null. Memo and blob fields show "(Memo)" / "(Blob)", in
    // capitals when they hold data; use AsString for a memo's text.
    std::string DisplayText() const;
    // DisplayText into `out`, whose buffer it reuses: for a walk that reads the texts of
    // many records.
    void DisplayText(std::string& out) const;

    // The value as the driver or the memory dataset gave it (no copy).
    const QVariant& RawValue() const;

protected:
    // A declared field of `type`, for the field classes.
    TField(TComponent* AOwner, TFieldType type);

private:
    friend class TDataSet;
    [[noreturn]] void ConvertFailed(const char* target) const;

    TDataSet* FDataSet = nullptr;
    std::string FFieldName;
    TFieldType FDataType = ftUnknown;
    int FSize = 0;
    int FIndex = 0;  // the column of the dataset's rows the field reads
    int FFieldNo = 0;
    bool FDeclared = false;
    bool FVisible = true;
    bool FRequired = false;
    std::string FDisplayLabel;
    std::optional<int> FDisplayWidth;
    std::string FDisplayFormat;
    bool FCurrency = false;
    std::optional<TAlignment> FAlignment;
};

QMPRINT_PUBLIC_END
