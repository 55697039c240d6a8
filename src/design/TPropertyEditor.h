#pragma once

// Property editors: how the property inspector shows and changes one published property of
// the selected components. An editor is made for a property of one or more components (all
// of which have it); it gives the row's text, says which controls the row offers (its
// attributes), lists the values of a drop-down, and opens a dialog for the ellipsis button.
// The editors of the property kinds are here; the registry (TDesignRegistry.h) picks the
// editor registered for a property's type, class and name, or the one of its kind.

#include "platform/components/TComponent.h"
#include "platform/core/Export.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

QMPRINT_PUBLIC_BEGIN

class TFormDesigner;

enum TPropertyAttribute : unsigned {
    paValueList = 1u << 0,      // the row offers a drop-down of GetValues
    paSubProperties = 1u << 1,  // the row opens into one row per element (sets)
    paDialog = 1u << 2,         // the row has an ellipsis button that calls Edit
    paMultiSelect = 1u << 3,    // the row stays when several components are selected
    paSortList = 1u << 4,       // the drop-down is sorted by the inspector
    paReadOnly = 1u << 5,       // the value cannot be typed
};

// A set of TPropertyAttribute.
class TPropertyAttributes {
public:
    // The empty set, and the set of one attribute.
    constexpr TPropertyAttributes() = default;
    constexpr TPropertyAttributes(TPropertyAttribute a) : FBits(a) {}
    // Whether the set holds `a`.
    constexpr bool Contains(TPropertyAttribute a) const { return (FBits & a) != 0; }
    // The set as bits of TPropertyAttribute.
    constexpr unsigned Bits() const { return FBits; }
    friend constexpr TPropertyAttributes operator|(TPropertyAttributes a, TPropertyAttributes b)
    {
        TPropertyAttributes r;
        r.FBits = a.FBits | b.FBits;
        return r;
    }
    friend constexpr bool operator==(TPropertyAttributes, TPropertyAttributes) = default;

private:
    unsigned FBits = 0;
};

constexpr TPropertyAttributes operator|(TPropertyAttribute a, TPropertyAttribute b)
{
    return TPropertyAttributes(a) | TPropertyAttributes(b);
}

// The type a property is registered by: its table's typeName when it has one, else the
// name of its kind ("Integer", "Double", "Boolean", "String", "Enumeration", "Set",
// "TComponent", "Method").
std::string PropertyTypeName(const TPropInfo& Prop);

// Edits one property of the selected components in the designer's inspector: its text,
// its values to choose from, and a dialog of its own where it has one.
class TPropertyEditor {
public:
    // `Components` are the selected components that have the property (at least one);
    // `Designer` may be null (no form designer is told of changes then).
    TPropertyEditor(TFormDesigner* Designer, std::vector<TComponent*> Components, const TPropInfo& Prop);
    virtual ~TPropertyEditor();
    TPropertyEditor(const TPropertyEditor&) = delete;
    TPropertyEditor& operator=(const TPropertyEditor&) = delete;

    // The ellipsis button of a paDialog row; nothing by default.
    virtual void Edit();
    // The controls the row offers; paMultiSelect by default.
    virtual TPropertyAttributes GetAttributes() const;
    // The row's text: the first component's value.
    virtual std::string GetValue() const;
    // Sets every edited component's property from the text and tells the designer; a text
    // that is no value of the property raises EConvertError and changes nothing.
    virtual void SetValue(const std::string& Value);
    // Calls Proc once per value of the drop-down, in order; none by default.
    virtual void GetValues(const std::function<void(const std::string&)>& Proc) const;

    // The property's name as the inspector shows it.
    const std::string& GetName() const { return FProp.name; }
    // The property's table entry.
    const TPropInfo& PropInfo() const { return FProp; }
    // The form designer told of changes; may be null.
    TFormDesigner* Designer() const { return FDesigner; }
    // The components edited, the first one being the one whose value the row shows.
    int ComponentCount() const { return static_cast<int>(FComponents.size()); }
    TComponent* GetComponent(int Index) const { return FComponents.at(static_cast<std::size_t>(Index)); }

protected:
    // The first component's value, and the value set on all components (then Modified).
    TPropValue GetPropValue() const;
    void SetPropValue(const TPropValue& Value);
    // Tells the designer that the form changed.
    void Modified();

private:
    TFormDesigner* FDesigner;
    std::vector<TComponent*> FComponents;
    const TPropInfo& FProp;
};

// A text property: typed freely.
class TStringProperty : public TPropertyEditor {
public:
    using TPropertyEditor::TPropertyEditor;
    // The text as it stands; any text is taken.
    std::string GetValue() const override;
    void SetValue(const std::string& Value) override;
};

// A whole number in decimal.
class TIntegerProperty : public TPropertyEditor {
public:
    using TPropertyEditor::TPropertyEditor;
    std::string GetValue() const override;
    void SetValue(const std::string& Value) override;
};

// A floating-point number, with a point as decimal separator.
class TFloatProperty : public TPropertyEditor {
public:
    using TPropertyEditor::TPropertyEditor;
    std::string GetValue() const override;
    void SetValue(const std::string& Value) override;
};

// An enumeration (and a Boolean: False, True): one of its identifiers from a list.
class TEnumProperty : public TPropertyEditor {
public:
    using TPropertyEditor::TPropertyEditor;
    TPropertyAttributes GetAttributes() const override;
    std::string GetValue() const override;
    void SetValue(const std::string& Value) override;
    void GetValues(const std::function<void(const std::string&)>& Proc) const override;
};

// A set: "[Bold, Compress]", and one check per element.
class TSetProperty : public TPropertyEditor {
public:
    using TPropertyEditor::TPropertyEditor;
    TPropertyAttributes GetAttributes() const override;
    std::string GetValue() const override;
    void SetValue(const std::string& Value) override;
    // The elements in order, whether the first component's set holds element `Index`, and
    // adding or removing it on every component.
    const std::vector<std::string>& Elements() const { return PropInfo().names; }
    bool HasElement(int Index) const;
    void SetElement(int Index, bool Included);
};

// A reference to another component of the form, chosen by name among those of the class
// the property expects (empty for none).
class TComponentProperty : public TPropertyEditor {
public:
    using TPropertyEditor::TPropertyEditor;
    TPropertyAttributes GetAttributes() const override;
    std::string GetValue() const override;
    void SetValue(const std::string& Value) override;
    void GetValues(const std::function<void(const std::string&)>& Proc) const override;
};

// An event: the name of the host's method bound to it. The designer writes no code, so the
// binding is shown and kept, not changed.
class TMethodProperty : public TPropertyEditor {
public:
    using TPropertyEditor::TPropertyEditor;
    TPropertyAttributes GetAttributes() const override;
    std::string GetValue() const override;
};

// The editor of a property's kind, for a property that has no registered editor.
std::unique_ptr<TPropertyEditor> CreateKindPropertyEditor(
    TFormDesigner* Designer, std::vector<TComponent*> Components, const TPropInfo& Prop);

QMPRINT_PUBLIC_END
