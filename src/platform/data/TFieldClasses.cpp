/*
 * Gives each typed field class its run-time class description and makes fields from a TFieldType.
 * A description is built on first use and refers to its parent's, and a static initializer
 * registers the whole set. CreateField turns a data type into an object of the matching class.
 */
#include "platform/data/TFieldClasses.h"

// The static inside the function is built on the first call and asks for the parent's description
// first. TSmallintField therefore pulls in TIntegerField and then TField, whatever order the lines
// below stand in.
#define QM_FIELD_CLASS_INFO(Class, Parent)                                                                             \
    const TClassInfo& Class::StaticClass()                                                                             \
    {                                                                                                                  \
        static const TClassInfo info = TClassBuilder<Class>(#Class, &Parent::StaticClass()).Build();                   \
        return info;                                                                                                   \
    }

QM_FIELD_CLASS_INFO(TStringField, TField)
QM_FIELD_CLASS_INFO(TIntegerField, TField)
QM_FIELD_CLASS_INFO(TSmallintField, TIntegerField)
QM_FIELD_CLASS_INFO(TWordField, TIntegerField)
QM_FIELD_CLASS_INFO(TAutoIncField, TIntegerField)
QM_FIELD_CLASS_INFO(TLargeintField, TField)
QM_FIELD_CLASS_INFO(TFloatField, TField)
QM_FIELD_CLASS_INFO(TCurrencyField, TFloatField)
QM_FIELD_CLASS_INFO(TBooleanField, TField)
QM_FIELD_CLASS_INFO(TDateTimeField, TField)
QM_FIELD_CLASS_INFO(TDateField, TDateTimeField)
QM_FIELD_CLASS_INFO(TTimeField, TDateTimeField)
QM_FIELD_CLASS_INFO(TBlobField, TField)
QM_FIELD_CLASS_INFO(TMemoField, TBlobField)

#undef QM_FIELD_CLASS_INFO

namespace {

// Runs during static initialization; the constant exists to give the loop an initializer to run
// in. Only the classes listed here are registered by it, so a new field class needs its own entry.
const bool registered = [] {
    for (const TClassInfo* info : {&TStringField::StaticClass(), &TIntegerField::StaticClass(),
             &TSmallintField::StaticClass(), &TWordField::StaticClass(), &TAutoIncField::StaticClass(),
             &TLargeintField::StaticClass(), &TFloatField::StaticClass(), &TCurrencyField::StaticClass(),
             &TBooleanField::StaticClass(), &TDateTimeField::StaticClass(), &TDateField::StaticClass(),
             &TTimeField::StaticClass(), &TBlobField::StaticClass(), &TMemoField::StaticClass()})
        RegisterClass(*info);
    return true;
}();

}  // namespace

// The class chosen fixes the type: TWordField hands ftWord up through TIntegerField's protected
// constructor to TField, so the field reports ftWord and not ftInteger.
std::unique_ptr<TField> CreateField(TFieldType type, TComponent* owner)
{
    switch (type) {
    case ftString: return std::make_unique<TStringField>(owner);
    case ftSmallint: return std::make_unique<TSmallintField>(owner);
    case ftInteger: return std::make_unique<TIntegerField>(owner);
    case ftWord: return std::make_unique<TWordField>(owner);
    case ftBoolean: return std::make_unique<TBooleanField>(owner);
    case ftFloat: return std::make_unique<TFloatField>(owner);
    case ftCurrency: return std::make_unique<TCurrencyField>(owner);
    case ftDate: return std::make_unique<TDateField>(owner);
    case ftTime: return std::make_unique<TTimeField>(owner);
    case ftDateTime: return std::make_unique<TDateTimeField>(owner);
    case ftBlob: return std::make_unique<TBlobField>(owner);
    case ftMemo: return std::make_unique<TMemoField>(owner);
    case ftAutoInc: return std::make_unique<TAutoIncField>(owner);
    case ftLargeint: return std::make_unique<TLargeintField>(owner);
    // Leaves the switch for the untyped field made below.
    case ftUnknown: break;
    }
    return std::make_unique<TField>(owner);
}
