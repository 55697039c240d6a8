/*
 * Turns property values into inspector text and back, with one editor class per group of property
 * kinds. GetValue formats the first component's value; SetValue parses the whole text before it
 * hands a value to SetPropValue, which writes it to every component and then notifies the designer
 * once. Text that does not parse therefore throws before anything is written. The kind decides
 * which type the TPropValue holds, and CreateKindPropertyEditor pairs each kind with the editor
 * that reads that type.
 */
#include "design/TPropertyEditor.h"

#include "design/TFormDesigner.h"
#include "platform/core/Exceptions.h"
#include "platform/text/Utf8.h"

#include <charconv>
#include <cmath>
#include <optional>

namespace {

// Reads a decimal integer that must fill the whole text apart from surrounding blanks: " +42 "
// gives 42, while "12a" gives nothing because parsing stops at the 'a'. A number too large for 64
// bits also gives nothing.
std::optional<std::int64_t> ParseInteger(std::string_view text)
{
    text = Trim(text);
    // from_chars takes a minus sign but no plus sign, so the plus is removed first.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Finds the position of a name, ignoring letter case and blanks around the text. The position is
// the enumeration's value or the set's bit number, so the order of `names` matters.
std::optional<std::size_t> Ordinal(const std::vector<std::string>& names, std::string_view text)
{
    for (std::size_t i = 0; i < names.size(); ++i)
        if (SameText(names[i], Trim(text)))
            return i;
    return std::nullopt;
}

}  // namespace

std::string PropertyTypeName(const TPropInfo& Prop)
{
    if (!Prop.typeName.empty())
        return Prop.typeName;
    switch (Prop.kind) {
    case TPropKind::Integer: return "Integer";
    case TPropKind::Float: return "Double";
    case TPropKind::Bool: return "Boolean";
    case TPropKind::String: return "String";
    case TPropKind::Enum: return "Enumeration";
    case TPropKind::Set: return "Set";
    case TPropKind::Reference: return "TComponent";
    case TPropKind::Event: return "Method";
    }
    // Reached only when `kind` holds none of the listed values.
    return {};
}

TPropertyEditor::TPropertyEditor(TFormDesigner* Designer, std::vector<TComponent*> Components, const TPropInfo& Prop)
    : FDesigner(Designer),
      FComponents(std::move(Components)),
      FProp(Prop)
{
    // Tests the member, since the parameter has been moved from. GetPropValue relies on this check
    // when it calls front(). FProp is a reference, so the property's table entry must outlive the
    // editor.
    if (FComponents.empty())
        throw EInvalidOperation("A property editor needs a component to edit");
}

TPropertyEditor::~TPropertyEditor() = default;

void TPropertyEditor::Edit() {}

TPropertyAttributes TPropertyEditor::GetAttributes() const
{
    TPropertyAttributes attributes = paMultiSelect;
    if (FProp.IsReadOnly())
        attributes = attributes | paReadOnly;
    return attributes;
}

std::string TPropertyEditor::GetValue() const
{
    return {};
}

// Discards the text. TMethodProperty inherits this, which leaves an event's binding as it was.
void TPropertyEditor::SetValue(const std::string&) {}

void TPropertyEditor::GetValues(const std::function<void(const std::string&)>&) const {}

TPropValue TPropertyEditor::GetPropValue() const
{
    return FProp.get(*FComponents.front());
}

void TPropertyEditor::SetPropValue(const TPropValue& Value)
{
    // Checked before the loop, so a read-only property throws with no component touched and no
    // notice sent.
    if (!FProp.set)
        throw EInvalidOperation("Property " + FProp.name + " is read-only");
    for (TComponent* component : FComponents)
        FProp.set(*component, Value);
    Modified();
}

void TPropertyEditor::Modified()
{
    if (FDesigner)
        FDesigner->Modified();
}

std::string TStringProperty::GetValue() const
{
    return std::get<std::string>(GetPropValue());
}

void TStringProperty::SetValue(const std::string& Value)
{
    SetPropValue(Value);
}

std::string TIntegerProperty::GetValue() const
{
    return std::to_string(std::get<std::int64_t>(GetPropValue()));
}

void TIntegerProperty::SetValue(const std::string& Value)
{
    const auto number = ParseInteger(Value);
    if (!number)
        throw EConvertError("'" + Value + "' is not a valid integer value");
    SetPropValue(*number);
}

std::string TFloatProperty::GetValue() const
{
    // to_chars writes the shortest text that reads back as the same double, 0.1 as "0.1", whatever
    // the locale. That takes at most 24 characters, so 32 are enough.
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, std::get<double>(GetPropValue()));
    return ec == std::errc() ? std::string(buffer, end) : std::string();
}

void TFloatProperty::SetValue(const std::string& Value)
{
    const std::string_view text = Trim(Value);
    double number = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
    // from_chars also reads "inf" and "nan", which isfinite turns away. "1,5" fails because
    // parsing stops at the comma.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(number))
        throw EConvertError("'" + Value + "' is not a valid floating point value");
    SetPropValue(number);
}

TPropertyAttributes TEnumProperty::GetAttributes() const
{
    return TPropertyEditor::GetAttributes() | paValueList;
}

std::string TEnumProperty::GetValue() const
{
    const TPropValue value = GetPropValue();
    // A Boolean's value holds a bool, so it has to be handled before the std::get for an integer
    // below, which would throw on it.
    if (PropInfo().kind == TPropKind::Bool)
        return std::get<bool>(value) ? "True" : "False";
    const std::int64_t ordinal = std::get<std::int64_t>(value);
    const auto& names = PropInfo().names;
    // An ordinal outside the names is shown as its number: with three names, 7 gives "7".
    return ordinal >= 0 && static_cast<std::size_t>(ordinal) < names.size() ? names[static_cast<std::size_t>(ordinal)]
                                                                            : std::to_string(ordinal);
}

void TEnumProperty::SetValue(const std::string& Value)
{
    if (PropInfo().kind == TPropKind::Bool) {
        if (SameText(Trim(Value), "True"))
            SetPropValue(true);
        else if (SameText(Trim(Value), "False"))
            SetPropValue(false);
        else
            throw EConvertError("Invalid property value: " + Value);
        return;
    }
    const auto ordinal = Ordinal(PropInfo().names, Value);
    if (!ordinal)
        throw EConvertError("Invalid property value: " + Value);
    SetPropValue(static_cast<std::int64_t>(*ordinal));
}

void TEnumProperty::GetValues(const std::function<void(const std::string&)>& Proc) const
{
    if (PropInfo().kind == TPropKind::Bool) {
        Proc("False");
        Proc("True");
        return;
    }
    for (const std::string& name : PropInfo().names)
        Proc(name);
}

TPropertyAttributes TSetProperty::GetAttributes() const
{
    return TPropertyEditor::GetAttributes() | paSubProperties;
}

// Bit i stands for element i: with elements A, B, C the value 5 (binary 101) gives "[A,C]". The
// loop stops at 64 because shifting a 64-bit value that far is undefined.
std::string TSetProperty::GetValue() const
{
    const auto bits = static_cast<std::uint64_t>(std::get<std::int64_t>(GetPropValue()));
    std::string text;
    for (std::size_t i = 0; i < Elements().size() && i < 64; ++i)
        if (bits & (std::uint64_t(1) << i))
            text += (text.empty() ? "" : ",") + Elements()[i];
    return "[" + text + "]";
}

void TSetProperty::SetValue(const std::string& Value)
{
    std::string_view text = Trim(Value);
    if (text.size() < 2 || text.front() != '[' || text.back() != ']')
        throw EConvertError("Invalid property value: " + Value);
    text = text.substr(1, text.size() - 2);
    std::uint64_t bits = 0;
    // Takes one element per turn: for "[A, C]" with elements A, B, C, bit 0 and then bit 2 are
    // set, giving 5. Blanks between the brackets end the loop at once, so "[]" is the empty set.
    // An unknown name throws while the components are still unchanged.
    while (!Trim(text).empty()) {
        const std::size_t comma = text.find(',');
        const std::string_view element = text.substr(0, comma);
        const auto ordinal = Ordinal(Elements(), element);
        if (!ordinal || *ordinal >= 64)
            throw EConvertError("Invalid property value: " + Value);
        bits |= std::uint64_t(1) << *ordinal;
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    }
    SetPropValue(static_cast<std::int64_t>(bits));
}

bool TSetProperty::HasElement(int Index) const
{
    if (Index < 0 || Index >= 64)
        return false;
    return (static_cast<std::uint64_t>(std::get<std::int64_t>(GetPropValue())) >> Index) & 1u;
}

void TSetProperty::SetElement(int Index, bool Included)
{
    if (Index < 0 || static_cast<std::size_t>(Index) >= Elements().size() || Index >= 64)
        throw EInvalidOperation("Set element index out of bounds (" + std::to_string(Index) + ")");
    const std::uint64_t bit = std::uint64_t(1) << Index;
    // Each component's own set is read and only this bit changed, so other differences between the
    // components survive: adding element 1 to the sets 1 and 4 gives 3 and 6. SetPropValue would
    // make them all equal.
    for (int i = 0; i < ComponentCount(); ++i) {
        auto bits = static_cast<std::uint64_t>(std::get<std::int64_t>(PropInfo().get(*GetComponent(i))));
        bits = Included ? bits | bit : bits & ~bit;
        PropInfo().set(*GetComponent(i), static_cast<std::int64_t>(bits));
    }
    Modified();
}

TPropertyAttributes TComponentProperty::GetAttributes() const
{
    // GetValues lists components in the root's order, so sorting is left to the inspector.
    return TPropertyEditor::GetAttributes() | paValueList | paSortList;
}

std::string TComponentProperty::GetValue() const
{
    const TComponent* target = std::get<TComponent*>(GetPropValue());
    return target ? target->Name() : std::string();
}

void TComponentProperty::SetValue(const std::string& Value)
{
    const std::string_view name = Trim(Value);
    if (name.empty()) {
        // The cast makes the value hold a TComponent*, the type GetValue takes out of it.
        SetPropValue(static_cast<TComponent*>(nullptr));
        return;
    }
    // Without a designer, names are looked up in the first component's owner. With no owner
    // either, any name but a blank one is refused.
    TComponent* root = Designer() ? Designer()->Root() : GetComponent(0)->Owner();
    TComponent* target = root ? root->FindComponent(name) : nullptr;
    if (!target || (PropInfo().accepts && !PropInfo().accepts(target)))
        throw EConvertError("Invalid property value: " + Value);
    SetPropValue(target);
}

void TComponentProperty::GetValues(const std::function<void(const std::string&)>& Proc) const
{
    TComponent* root = Designer() ? Designer()->Root() : GetComponent(0)->Owner();
    if (!root)
        return;
    // Uses the same root and the same `accepts` test as SetValue. Unnamed components are left out,
    // since a reference is chosen by name and blank text means none.
    for (TComponent* c : root->ComponentList())
        if (!c->Name().empty() && (!PropInfo().accepts || PropInfo().accepts(c)))
            Proc(c->Name());
}

TPropertyAttributes TMethodProperty::GetAttributes() const
{
    return TPropertyEditor::GetAttributes() | paReadOnly;
}

std::string TMethodProperty::GetValue() const
{
    return std::get<std::string>(GetPropValue());
}

std::unique_ptr<TPropertyEditor> CreateKindPropertyEditor(
    TFormDesigner* Designer, std::vector<TComponent*> Components, const TPropInfo& Prop)
{
    switch (Prop.kind) {
    case TPropKind::Integer: return std::make_unique<TIntegerProperty>(Designer, std::move(Components), Prop);
    case TPropKind::Float: return std::make_unique<TFloatProperty>(Designer, std::move(Components), Prop);
    case TPropKind::Bool:
    case TPropKind::Enum: return std::make_unique<TEnumProperty>(Designer, std::move(Components), Prop);
    case TPropKind::String: return std::make_unique<TStringProperty>(Designer, std::move(Components), Prop);
    case TPropKind::Set: return std::make_unique<TSetProperty>(Designer, std::move(Components), Prop);
    case TPropKind::Reference: return std::make_unique<TComponentProperty>(Designer, std::move(Components), Prop);
    case TPropKind::Event: return std::make_unique<TMethodProperty>(Designer, std::move(Components), Prop);
    }
    // A kind not listed above gets the base editor, which shows an empty text and ignores what is
    // typed.
    return std::make_unique<TPropertyEditor>(Designer, std::move(Components), Prop);
}
