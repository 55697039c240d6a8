/*
 * Reads one column of a dataset's current record and turns the raw QVariant into typed values and
 * text. A read goes from the dataset's FRecord at FIndex, through a null test, to the conversion
 * helpers, and ends in ConvertFailed when the value does not fit. Nothing is cached, so the same
 * field gives new values as the dataset moves. AsString gives plain text and falls back to the
 * stored form, while DisplayText applies the display settings and raises instead. Declared fields
 * also enter and leave their dataset's list here, which is possible only while the datasets
 * involved are closed.
 */
#include "platform/data/TField.h"

#include "platform/core/Exceptions.h"
#include "platform/data/FieldValue_p.h"
#include "platform/data/TDataSet.h"
#include "platform/text/FormatDateTime.h"
#include "platform/text/FormatDateTime_p.h"
#include "platform/text/FormatFloat.h"
#include "platform/text/NumberText.h"
#include "platform/text/NumberText_p.h"

#include <cmath>

const TClassInfo& TField::StaticClass()
{
    // Each StoredIf belongs to the property before it. DisplayWidth and Alignment are written only
    // when set explicitly, since their getters otherwise derive a value from the data type;
    // Currency is written only when it differs from what the type implies, so true on an
    // ftCurrency field is left out.
    static const TClassInfo info = TClassBuilder<TField>("TField", &TComponent::StaticClass())
                                       .String("FieldName", &TField::FieldName, &TField::SetFieldName)
                                       .String(
                                           "DisplayLabel", [](const TField& f) { return f.FDisplayLabel; },
                                           &TField::SetDisplayLabel)
                                       .Integer("DisplayWidth", &TField::DisplayWidth, &TField::SetDisplayWidth,
                                           std::nullopt)
                                       .StoredIf([](const TField& f) { return f.FDisplayWidth.has_value(); })
                                       .String("DisplayFormat", &TField::DisplayFormat, &TField::SetDisplayFormat)
                                       .Bool("Currency", &TField::Currency, &TField::SetCurrency, std::nullopt)
                                       .StoredIf(
                                           [](const TField& f) { return f.FCurrency != (f.FDataType == ftCurrency); })
                                       .Enum<TAlignment>("Alignment", {"taLeftJustify", "taRightJustify", "taCenter"},
                                           &TField::Alignment, &TField::SetAlignment, std::nullopt)
                                       .StoredIf([](const TField& f) { return f.FAlignment.has_value(); })
                                       .Bool("Visible", &TField::Visible, &TField::SetVisible, true)
                                       .Bool("Required", &TField::Required, &TField::SetRequired, false)
                                       .Build();
    return info;
}

// FDeclared marks a field that registers itself with its dataset; SetDataSet and the destructor go
// by it.
TField::TField(TComponent* AOwner) : TComponent(AOwner), FDeclared(true) {}

TField::TField(TComponent* AOwner, TFieldType type) : TComponent(AOwner), FDataType(type), FDeclared(true)
{
    // Starts at the type's own default, the same one the stored test for Currency compares with.
    FCurrency = type == ftCurrency;
}

// A declared field takes itself off the dataset's list, which holds plain pointers and would
// otherwise keep a dangling one. A field the dataset made is not on that list.
TField::~TField()
{
    if (FDeclared && FDataSet)
        FDataSet->RemoveDeclaredField(this);
}

void TField::SetFieldName(const std::string& value)
{
    // Setting the same name again passes even on an open dataset. A real change must wait until it
    // is closed, because declared fields are matched to columns by the Open.
    if (value == FFieldName)
        return;
    if (FDataSet && FDataSet->Active())
        throw EDatabaseError(FDataSet->DisplayName() + ": cannot change FieldName while the dataset is open");
    FFieldName = value;
}

// Moves a declared field between datasets, or out of one with null. Both the old and the new
// dataset must be closed, and all checks come before the first change: moving from a closed
// dataset to an open one raises and leaves the field where it was.
void TField::SetDataSet(TDataSet* value)
{
    if (value == FDataSet)
        return;
    if (!FDeclared)
        throw EInvalidOperation("Field '" + FFieldName + "' belongs to the dataset that made it");
    for (const TDataSet* d : {FDataSet, value})
        if (d && d->Active())
            throw EDatabaseError(d->DisplayName() + ": cannot change its fields while the dataset is open");
    if (FDataSet)
        FDataSet->RemoveDeclaredField(this);
    FDataSet = value;
    if (value)
        value->AddDeclaredField(this);
}

void TField::SetParentComponent(TComponent* parent)
{
    // A null parent fails this cast and passes the test below as well, so it changes nothing; so
    // does the owner, and the field keeps the dataset it has.
    if (auto* dataSet = dynamic_cast<TDataSet*>(parent)) {
        SetDataSet(dataSet);
        return;
    }
    // The root's own components sit in the root; anything else is no place for a field.
    if (parent && parent != Owner())
        throw EInvalidOperation("A field belongs in a dataset, not in " + parent->ClassName());
}

// Only a declared field names its dataset as parent; one made by the dataset reports none.
TComponent* TField::GetParentComponent() const
{
    return FDeclared ? FDataSet : nullptr;
}

// An explicit width wins; otherwise the type decides. A string column declared with 35 characters
// gives 35, and one without a length (size 0) gives 20. The 5 for booleans is the length of
// "False".
int TField::DisplayWidth() const
{
    if (FDisplayWidth)
        return *FDisplayWidth;
    switch (FDataType) {
    case ftString: return FSize > 0 ? FSize : 20;
    case ftSmallint: return 6;
    case ftWord: return 5;
    case ftInteger:
    case ftAutoInc: return 11;
    case ftLargeint: return 15;
    case ftFloat:
    case ftCurrency: return 10;
    case ftBoolean: return 5;
    case ftDate:
    case ftTime: return 10;
    case ftDateTime: return 18;
    default: return 10;
    }
}

TAlignment TField::Alignment() const
{
    if (FAlignment)
        return *FAlignment;
    return IsNumeric() ? taRightJustify : taLeftJustify;
}

namespace {
// What a field off a record reads; at namespace scope so that the read guards no static.
const QVariant NoValue;
}  // namespace

// Returns a reference into the row the dataset holds, good only until the dataset moves or closes.
// FIndex counts columns from 0, so 2 reads the third value. A field without a dataset, or whose
// dataset has no current record, reads NoValue.
const QVariant& TField::RawValue() const
{
    const QVariant* record = FDataSet ? FDataSet->FRecord : nullptr;
    return record ? record[FIndex] : NoValue;
}

bool TField::IsNull() const
{
    // RawValue's read, inline: a report asks this of every cell.
    const QVariant* record = FDataSet ? FDataSet->FRecord : nullptr;
    return !record || qmprint::detail::IsNullValue(record[FIndex]);
}

// Does not return: it throws in every case, and the accessors rely on this, as AsDateTime does by
// ending with the call. The value shown is cut to 40 bytes plus "..." to keep a long text out of
// the message, and the dataset's name goes before the field's when it has one.
void TField::ConvertFailed(const char* target) const
{
    std::string shown = qmprint::detail::ValueToUtf8(RawValue());
    if (shown.size() > 40)
        shown = shown.substr(0, 40) + "...";
    std::string where = FDataSet && !FDataSet->Name().empty() ? FDataSet->Name() + "." + FFieldName : FFieldName;
    throw EConvertError("Field '" + where + "' (" + std::string(FieldTypeName(FDataType)) + "): '" + shown
        + "' cannot be read as " + target);
}

// Gives the value in the form of the field's type rather than the driver's. A null of any driver
// type comes back as an invalid QVariant, so callers have one kind of null to test.
QVariant TField::Value() const
{
    const QVariant& raw = RawValue();
    if (qmprint::detail::IsNullValue(raw))
        return QVariant();
    QVariant out;
    if (!qmprint::detail::NormaliseValue(raw, FDataType, out))
        ConvertFailed(FieldTypeName(FDataType).data());
    return out;
}

double TField::AsFloat() const
{
    const QVariant* record = FDataSet ? FDataSet->FRecord : nullptr;
    const QVariant& raw = record ? record[FIndex] : NoValue;
    if (qmprint::detail::IsNullValue(raw))
        return 0;
    // An amount as the driver gave it: the report's totals read it for every record.
    if ((FDataType == ftFloat || FDataType == ftCurrency) && qmprint::detail::ValueTypeId(raw) == QMetaType::Double)
        return *static_cast<const double*>(raw.constData());
    // Dates go through AsDateTime, so a date stored as text still gives its TDateTime number.
    if (IsDateTimeType(FDataType))
        return AsDateTime();
    double d = 0;
    // Booleans and blobs are refused by type before any conversion is tried, even where the stored
    // value would convert.
    if (FDataType == ftBoolean || FDataType == ftBlob || !qmprint::detail::ValueToFloat(raw, d))
        ConvertFailed("a floating point value");
    return d;
}

// Null and no record give 0, so a caller that must tell them from a stored 0 asks IsNull. Date
// types are refused here, although AsFloat accepts them.
std::int64_t TField::AsInteger() const
{
    const QVariant& raw = RawValue();
    if (qmprint::detail::IsNullValue(raw))
        return 0;
    std::int64_t i = 0;
    if (FDataType == ftBoolean || FDataType == ftBlob || IsDateTimeType(FDataType)
        || !qmprint::detail::ValueToInteger(raw, i))
        ConvertFailed("an integer value");
    return i;
}

// Numbers and texts are left to ValueToBoolean; blobs and dates are refused by type. Null reads as
// false.
bool TField::AsBoolean() const
{
    const QVariant& raw = RawValue();
    if (qmprint::detail::IsNullValue(raw))
        return false;
    bool b = false;
    if (FDataType == ftBlob || IsDateTimeType(FDataType) || !qmprint::detail::ValueToBoolean(raw, b))
        ConvertFailed("a boolean value");
    return b;
}

// Date and text types are parsed as a date. A numeric field is taken as the TDateTime number
// itself, so 1.5 comes back as 1.5. The two ways do not back each other up: a text that is no date
// raises.
TDateTime TField::AsDateTime() const
{
    const QVariant& raw = RawValue();
    if (qmprint::detail::IsNullValue(raw))
        return 0;
    TDateTime t = 0;
    if (IsDateTimeType(FDataType) || FDataType == ftString || FDataType == ftMemo) {
        if (qmprint::detail::ValueToDateTime(raw, t))
            return t;
    } else if (IsNumericType(FDataType) && qmprint::detail::ValueToFloat(raw, t)) {
        return t;
    }
    ConvertFailed("a date and time");
}

// Ignores DisplayFormat, and null gives an empty string. The trial conversion decides first
// whether the typed accessors below can read the value: "abc" in an integer column fails it and is
// returned as "abc" instead of raising.
std::string TField::AsString() const
{
    const QVariant& raw = RawValue();
    if (qmprint::detail::IsNullValue(raw))
        return std::string();
    const TFormatSettings& settings = FormatSettings();
    // A value stored in a form its type does not read (SQLite keeps any text in any
    // column) is shown as it is stored; the typed accessors raise for it.
    if (FDataType != ftString && FDataType != ftMemo && FDataType != ftBlob) {
        QVariant normalised;
        if (!qmprint::detail::NormaliseValue(raw, FDataType, normalised))
            return qmprint::detail::ValueToUtf8(raw);
    }
    switch (FDataType) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint: return IntToStr(AsInteger());
    case ftFloat:
    case ftCurrency:
        // Fixed notation here, where DisplayText uses ffCurrency: with CurrencyDecimals at 2 an
        // amount of 3.5 reads 3.50.
        if (FCurrency)
            return FloatToStrF(AsFloat(), ffFixed, 15, settings.CurrencyDecimals, settings);
        return FloatToStr(AsFloat(), settings);
    case ftBoolean: return AsBoolean() ? "True" : "False";
    case ftDate: return DateToStr(AsDateTime(), settings);
    case ftTime: return TimeToStr(AsDateTime(), settings);
    case ftDateTime: return DateTimeToStr(AsDateTime(), settings);
    default: return qmprint::detail::ValueToUtf8(raw);
    }
}

std::string TField::DisplayText() const
{
    std::string out;
    DisplayText(out);
    return out;
}

// Writes into the caller's string, so one buffer can serve many cells. Each path replaces its
// whole content, and a value that cannot be converted raises before `out` is touched. Unlike
// AsString, it does not fall back to the stored form.
void TField::DisplayText(std::string& out) const
{
    // RawValue's read, inline: this runs for every field of every record a report prints.
    const QVariant* record = FDataSet ? FDataSet->FRecord : nullptr;
    const QVariant& raw = record ? record[FIndex] : NoValue;
    // Texts first, the usual kind, which need no settings.
    if (FDataType == ftString) {
        if (qmprint::detail::IsNullValue(raw))
            out.clear();
        else
            qmprint::detail::AssignUtf8(raw, out);
        return;
    }
    // Must come before the general null test, since a null memo still shows a placeholder:
    // capitals mean there is content, "(Memo)" and "(Blob)" mean empty or null.
    if (FDataType == ftMemo || FDataType == ftBlob) {
        bool hasData = false;
        if (!qmprint::detail::IsNullValue(raw)) {
            // Testing the two usual storage types directly avoids converting a large value to text
            // just to learn whether it is empty.
            if (qmprint::detail::ValueTypeId(raw) == QMetaType::QString)
                hasData = !static_cast<const QString*>(raw.constData())->isEmpty();
            else if (qmprint::detail::ValueTypeId(raw) == QMetaType::QByteArray)
                hasData = !static_cast<const QByteArray*>(raw.constData())->isEmpty();
            else
                hasData = !qmprint::detail::ValueToUtf8(raw).empty();
        }
        if (FDataType == ftMemo)
            out = hasData ? "(MEMO)" : "(Memo)";
        else
            out = hasData ? "(BLOB)" : "(Blob)";
        return;
    }
    if (qmprint::detail::IsNullValue(raw)) {
        out.clear();
        return;
    }
    const TFormatSettings& settings = FormatSettings();
    // The value read as AsInteger, AsFloat and AsDateTime read it for these types, from
    // `raw` at hand, and its text made in `out`: this runs for every field of every record
    // a report prints.
    switch (FDataType) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint: {
        std::int64_t i = 0;
        // Reads the driver's 64-bit integer in place; other storage types take the general
        // conversion.
        if (qmprint::detail::ValueTypeId(raw) == QMetaType::LongLong)
            i = *static_cast<const qlonglong*>(raw.constData());
        else if (!qmprint::detail::ValueToInteger(raw, i))
            ConvertFailed("an integer value");
        if (FDisplayFormat.empty())
            out = IntToStr(i);
        else
            out = FormatFloat(FDisplayFormat, static_cast<double>(i), settings);
        return;
    }
    case ftFloat:
    case ftCurrency: {
        double d = 0;
        if (qmprint::detail::ValueTypeId(raw) == QMetaType::Double)
            d = *static_cast<const double*>(raw.constData());
        else if (!qmprint::detail::ValueToFloat(raw, d))
            ConvertFailed("a floating point value");
        // DisplayFormat wins over Currency, and Currency over the plain number text. With a format
        // set, the currency decimals are not consulted.
        if (!FDisplayFormat.empty())
            out = FormatFloat(FDisplayFormat, d, settings);
        else if (FCurrency)
            qmprint::detail::AssignFloatToStrF(out, d, ffCurrency, 15, settings.CurrencyDecimals, settings);
        else
            out = FloatToStr(d, settings);
        return;
    }
    case ftDate:
    case ftTime:
    case ftDateTime: {
        TDateTime t = 0;
        if (!qmprint::detail::ValueToDateTime(raw, t))
            ConvertFailed("a date and time");
        // DisplayFormat wins here too; without it the type picks date, time or both.
        if (!FDisplayFormat.empty())
            out = FormatDateTime(FDisplayFormat, t, settings);
        else if (FDataType == ftDate)
            qmprint::detail::AssignDateToStr(out, t, settings);
        else if (FDataType == ftTime)
            out = TimeToStr(t, settings);
        else
            out = DateTimeToStr(t, settings);
        return;
    }
    // Booleans take no DisplayFormat; the words are fixed and match AsString.
    case ftBoolean: out = AsBoolean() ? "True" : "False"; return;
    default: qmprint::detail::AssignUtf8(raw, out); return;
    }
}

namespace {
// The comma expression runs RegisterClass while statics are initialised; the constant exists only
// to give that call a place.
const bool registered = (RegisterClass(TField::StaticClass()), true);
}
