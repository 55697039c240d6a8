#pragma once

// The field classes a form file declares a dataset's fields with (object SalesAmount:
// TFloatField), one per field type; a dataset also makes its own fields of these classes
// at Open when none are declared. Each class fixes its field's DataType; the settings are
// TField's.

#include "platform/core/Export.h"
#include "platform/data/TField.h"

#include <memory>

QMPRINT_PUBLIC_BEGIN

#define QM_FIELD_CLASS(Class, Parent, Type)                                                                            \
    class Class : public Parent {                                                                                      \
        QM_COMPONENT(Class)                                                                                            \
    public:                                                                                                            \
        /* A declared field owned by AOwner, of the class's type. */                                                   \
        explicit Class(TComponent* AOwner) : Parent(AOwner, Type) {}                                                   \
                                                                                                                       \
    protected:                                                                                                         \
        Class(TComponent* AOwner, TFieldType type) : Parent(AOwner, type) {}                                           \
    };

// Texts of a bounded or unbounded length.
QM_FIELD_CLASS(TStringField, TField, ftString)
// Whole numbers: 32-bit, 16-bit, unsigned 16-bit, an automatic key, 64-bit.
QM_FIELD_CLASS(TIntegerField, TField, ftInteger)
QM_FIELD_CLASS(TSmallintField, TIntegerField, ftSmallint)
QM_FIELD_CLASS(TWordField, TIntegerField, ftWord)
QM_FIELD_CLASS(TAutoIncField, TIntegerField, ftAutoInc)
QM_FIELD_CLASS(TLargeintField, TField, ftLargeint)
// Floating point; a currency field shows money by default (Currency True).
QM_FIELD_CLASS(TFloatField, TField, ftFloat)
QM_FIELD_CLASS(TCurrencyField, TFloatField, ftCurrency)
QM_FIELD_CLASS(TBooleanField, TField, ftBoolean)
// Moments: date and time, date only, time only.
QM_FIELD_CLASS(TDateTimeField, TField, ftDateTime)
QM_FIELD_CLASS(TDateField, TDateTimeField, ftDate)
QM_FIELD_CLASS(TTimeField, TDateTimeField, ftTime)
// Bytes, and long texts.
QM_FIELD_CLASS(TBlobField, TField, ftBlob)
QM_FIELD_CLASS(TMemoField, TBlobField, ftMemo)

#undef QM_FIELD_CLASS

// A field of the class that suits `type`, owned by `owner`; a plain TField for ftUnknown.
std::unique_ptr<TField> CreateField(TFieldType type, TComponent* owner = nullptr);

QMPRINT_PUBLIC_END
