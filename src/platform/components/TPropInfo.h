#pragma once

// Published properties: each component class describes its streamed properties in a table
// (name, kind, default, stored rule, getter, setter). Form files are read and written
// through these tables only, so a class that declares a property gets streaming for free.

#include "platform/core/Export.h"

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

QMPRINT_PUBLIC_BEGIN

class TComponent;
class TClassInfo;

enum class TPropKind { Integer, Float, Bool, String, Enum, Set, Reference, Event };

// The value of a property as the table sees it: enumerations as their ordinal, sets as bits,
// events as the method name they are bound by.
using TPropValue = std::variant<std::monostate, std::int64_t, double, bool, std::string, TComponent*>;

// Handlers that form files may name, registered by the host: name -> std::function<Sig>.
class TMethodTable {
public:
    // Registers `handler` under `name`, replacing one of that name.
    template <class Signature>
    void Add(const std::string& name, std::function<Signature> handler)
    {
        FMethods[name] = std::move(handler);
    }
    // The handler registered as `name` (a std::function in a std::any), or null.
    const std::any* Find(const std::string& name) const
    {
        auto it = FMethods.find(name);
        return it == FMethods.end() ? nullptr : &it->second;
    }

private:
    std::map<std::string, std::any> FMethods;
};

// One published property of a class: its name, kind and how it is read and written.
struct TPropInfo {
    std::string name;                     // as form files write it
    TPropKind kind = TPropKind::Integer;  // the kind of its value
    // The type the form designer knows the property by when that is not the kind's own
    // (an entry of a class type that holds no data); empty otherwise.
    std::string typeName;
    // An entry that holds nothing (Placeholder): any value a form file gives it is read and
    // dropped.
    bool placeholder = false;
    // Identifiers of an enumeration's values, or of a set's elements (bit n = element n).
    std::vector<std::string> names;
    // Reads the value of a component.
    std::function<TPropValue(const TComponent&)> get;
    // Null for read-only properties, which are listed but never streamed.
    std::function<void(TComponent&, const TPropValue&)> set;
    // Events: binds a handler found in the host's method table (null handler clears).
    std::function<void(TComponent&, const std::string& method, const std::any* handler)> bindEvent;
    // Events: whether a handler from the method table has the event's type (binds nothing),
    // and a copy of the current binding that puts it back when called (a failed read undone).
    std::function<bool(const std::any& handler)> acceptsHandler;
    std::function<std::function<void(TComponent&)>(const TComponent&)> saveBinding;
    // References: whether a component may be assigned (the class the property expects).
    std::function<bool(const TComponent*)> accepts;
    // Strings that a form file may also give as a reference to a component (a field's
    // name, or the declared field itself): the component it refers to, and its assignment.
    std::function<TComponent*(const TComponent&)> getReference;
    std::function<void(TComponent&, TComponent*)> setReference;
    // Equal to this, the value is left out of form files; none means always stored.
    std::optional<TPropValue> defaultValue;
    // Whether a component's value is written at all (null: always); see IsStored.
    std::function<bool(const TComponent&)> stored;

    // Listed but never streamed: neither a setter nor an event binder.
    bool IsReadOnly() const { return !set && !bindEvent; }
    // Whether form files write the property of `c`: its stored rule allows it and the value
    // differs from the default.
    bool IsStored(const TComponent& c) const;
};

// A component class as form files know it: its name, its parent class, its published
// properties and how to create one.
class TClassInfo {
public:
    // Creates a component owned by `owner`.
    using Factory = std::function<TComponent*(TComponent* owner)>;

    // A class called `className` derived from `parent` (null for TComponent itself).
    TClassInfo(std::string className, const TClassInfo* parent) : FClassName(std::move(className)), FParent(parent) {}

    // The class's name, and its parent class's information (null for TComponent).
    const std::string& ClassName() const { return FClassName; }
    const TClassInfo* Parent() const { return FParent; }
    // Own properties in declaration order; AllProperties() adds the ancestors' first.
    const std::vector<TPropInfo>& OwnProperties() const { return FProperties; }
    std::vector<const TPropInfo*> AllProperties() const;
    // Case-insensitive, as property names are in form files.
    const TPropInfo* FindProperty(std::string_view name) const;
    // Whether the class is `other` (or the class called `className`) or derives from it.
    bool InheritsFrom(const TClassInfo& other) const;
    bool InheritsFrom(std::string_view className) const;
    // Null for abstract classes; creates a component owned by `owner`.
    const Factory& Create() const { return FFactory; }

private:
    template <class T>
    friend class TClassBuilder;
    std::string FClassName;
    const TClassInfo* FParent;
    std::vector<TPropInfo> FProperties;
    Factory FFactory;
};

// Builds the property table of a class T derived from TComponent:
//   static const TClassInfo info = TClassBuilder<TQmPrinter>("TQmPrinter", &TComponent::StaticClass())
//       .Integer("PageContinuousJump", &TQmPrinter::PageContinuousJump, &TQmPrinter::SetPageContinuousJump, 5)
//       .Build();
// Getters and setters are anything std::invoke can call on the object: member functions or
// lambdas. A default of std::nullopt means the property is always stored.
template <class T>
class TClassBuilder {
public:
    // Starts the table of T, called `className`, derived from `parent`.
    TClassBuilder(std::string className, const TClassInfo* parent) : FInfo(std::move(className), parent)
    {
        if constexpr (std::is_constructible_v<T, TComponent*> && !std::is_abstract_v<T>)
            FInfo.FFactory = [](TComponent* owner) -> TComponent* { return new T(owner); };
    }

    // A property of that kind read by `get` and written by `set` (null: read-only), with its
    // default `def`.
    template <class G, class S>
    TClassBuilder& Integer(std::string name, G get, S set, std::optional<std::int64_t> def = 0)
    {
        return Add(
            std::move(name), TPropKind::Integer, {}, get, set,
            [](auto v) { return TPropValue(static_cast<std::int64_t>(v)); },
            [](const TPropValue& v) { return std::get<std::int64_t>(v); }, Wrap(def));
    }
    // The same for a floating-point property.
    template <class G, class S>
    TClassBuilder& Float(std::string name, G get, S set, std::optional<double> def = 0.0)
    {
        return Add(
            std::move(name), TPropKind::Float, {}, get, set, [](auto v) { return TPropValue(static_cast<double>(v)); },
            [](const TPropValue& v) { return std::get<double>(v); }, Wrap(def));
    }
    // The same for a Boolean property.
    template <class G, class S>
    TClassBuilder& Bool(std::string name, G get, S set, std::optional<bool> def = false)
    {
        return Add(
            std::move(name), TPropKind::Bool, {}, get, set, [](bool v) { return TPropValue(v); },
            [](const TPropValue& v) { return std::get<bool>(v); }, Wrap(def));
    }
    // The same for a string property.
    template <class G, class S>
    TClassBuilder& String(std::string name, G get, S set, std::optional<std::string> def = std::string())
    {
        return Add(
            std::move(name), TPropKind::String, {}, get, set, [](const std::string& v) { return TPropValue(v); },
            [](const TPropValue& v) -> const std::string& { return std::get<std::string>(v); }, Wrap(def));
    }
    // E is an enumeration (or integer) whose ordinals index `names`.
    template <class E, class G, class S>
    TClassBuilder& Enum(std::string name, std::vector<std::string> names, G get, S set, std::optional<E> def)
    {
        std::optional<std::int64_t> d;
        if (def)
            d = static_cast<std::int64_t>(*def);
        return Add(
            std::move(name), TPropKind::Enum, std::move(names), get, set,
            [](auto v) { return TPropValue(static_cast<std::int64_t>(v)); },
            [](const TPropValue& v) { return static_cast<E>(std::get<std::int64_t>(v)); }, Wrap(d));
    }
    // The getter returns and the setter takes a value convertible to and from its bits.
    template <class V, class G, class S>
    TClassBuilder& Set(
        std::string name, std::vector<std::string> elements, G get, S set, std::optional<std::int64_t> def = 0)
    {
        return Add(
            std::move(name), TPropKind::Set, std::move(elements), get, set,
            [](const auto& v) { return TPropValue(static_cast<std::int64_t>(ToBits(v))); },
            [](const TPropValue& v) { return FromBits<V>(std::get<std::int64_t>(v)); }, Wrap(def));
    }
    // A reference to another component of class R (or derived); never owned.
    template <class R, class G, class S>
    TClassBuilder& Reference(std::string name, G get, S set)
    {
        Add(
            std::move(name), TPropKind::Reference, {}, get, set,
            [](const R* v) { return TPropValue(static_cast<TComponent*>(const_cast<R*>(v))); },
            [](const TPropValue& v) {
                return std::get<TComponent*>(v) ? dynamic_cast<R*>(std::get<TComponent*>(v)) : nullptr;
            },
            TPropValue(static_cast<TComponent*>(nullptr)));
        FInfo.FProperties.back().accepts = [](const TComponent* c) { return !c || dynamic_cast<const R*>(c); };
        return *this;
    }
    // An entry of the class type `typeName` that holds no data, shown by the form designer
    // through the editor registered for that type: it reads as an empty string, takes and
    // drops any value a form file gives it, and is never written.
    TClassBuilder& Placeholder(std::string name, std::string typeName)
    {
        TPropInfo p;
        p.name = std::move(name);
        p.kind = TPropKind::String;
        p.typeName = std::move(typeName);
        p.placeholder = true;
        p.get = [](const TComponent&) { return TPropValue(std::string()); };
        p.set = [](TComponent&, const TPropValue&) {};
        p.defaultValue = TPropValue(std::string());
        p.stored = [](const TComponent&) { return false; };
        FInfo.FProperties.push_back(std::move(p));
        return *this;
    }
    // An event member of type TEvent<Sig>.
    template <class E>
    TClassBuilder& Event(std::string name, E T::*member)
    {
        TPropInfo p;
        p.name = std::move(name);
        p.kind = TPropKind::Event;
        p.get = [member](const TComponent& c) {
            return TPropValue(
                static_cast<const T&>(c).*member ? (static_cast<const T&>(c).*member).MethodName() : std::string());
        };
        p.bindEvent = [member, pname = p.name](TComponent& c, const std::string& method, const std::any* handler) {
            auto& ev = static_cast<T&>(c).*member;
            if (!handler) {
                ev.Reset();
                return;
            }
            const auto* typed = std::any_cast<typename E::Handler>(handler);
            if (!typed)
                throw std::invalid_argument("method " + method + " does not match the type of event " + pname);
            ev.Assign(*typed, method);
        };
        p.acceptsHandler = [](const std::any& handler) {
            return std::any_cast<typename E::Handler>(&handler) != nullptr;
        };
        p.saveBinding = [member](const TComponent& c) -> std::function<void(TComponent&)> {
            return [member, saved = static_cast<const T&>(c).*member](
                       TComponent& target) { static_cast<T&>(target).*member = saved; };
        };
        p.defaultValue = TPropValue(std::string());
        FInfo.FProperties.push_back(std::move(p));
        return *this;
    }
    // The string property added last also takes a reference to a component of class R:
    // `get` returns the component (or null), `set` assigns one.
    template <class R, class G, class S>
    TClassBuilder& OrReference(G get, S set)
    {
        TPropInfo& p = FInfo.FProperties.back();
        p.getReference = [get](const TComponent& c) -> TComponent* {
            return const_cast<R*>(static_cast<const R*>(std::invoke(get, static_cast<const T&>(c))));
        };
        p.setReference = [set](TComponent& c, TComponent* target) {
            std::invoke(set, static_cast<T&>(c), dynamic_cast<R*>(target));
        };
        p.accepts = [](const TComponent* c) { return !c || dynamic_cast<const R*>(c); };
        return *this;
    }
    // Stored rule for the property added last.
    TClassBuilder& StoredIf(std::function<bool(const T&)> rule)
    {
        FInfo.FProperties.back().stored = [rule](const TComponent& c) { return rule(static_cast<const T&>(c)); };
        return *this;
    }

    // The finished table.
    TClassInfo Build() { return std::move(FInfo); }

private:
    static std::optional<TPropValue> Wrap(const std::optional<std::int64_t>& v)
    {
        return v ? std::optional<TPropValue>(*v) : std::nullopt;
    }
    static std::optional<TPropValue> Wrap(const std::optional<double>& v)
    {
        return v ? std::optional<TPropValue>(*v) : std::nullopt;
    }
    static std::optional<TPropValue> Wrap(const std::optional<bool>& v)
    {
        return v ? std::optional<TPropValue>(*v) : std::nullopt;
    }
    static std::optional<TPropValue> Wrap(const std::optional<std::string>& v)
    {
        return v ? std::optional<TPropValue>(*v) : std::nullopt;
    }
    static std::optional<TPropValue> Wrap(TPropValue v) { return v; }

    template <class V>
    static auto ToBits(const V& v)
    {
        if constexpr (requires { v.Bits(); })
            return v.Bits();
        else
            return static_cast<std::int64_t>(v);
    }
    template <class V>
    static V FromBits(std::int64_t bits)
    {
        if constexpr (requires { V::FromBits(bits); })
            return V::FromBits(bits);
        else
            return static_cast<V>(bits);
    }

    template <class G, class S, class ToValue, class FromValue>
    TClassBuilder& Add(std::string name, TPropKind kind, std::vector<std::string> names, G get, S set, ToValue to,
        FromValue from, std::optional<TPropValue> def)
    {
        TPropInfo p;
        p.name = std::move(name);
        p.kind = kind;
        p.names = std::move(names);
        p.get = [get, to](const TComponent& c) { return to(std::invoke(get, static_cast<const T&>(c))); };
        if constexpr (!std::is_same_v<S, std::nullptr_t>)
            p.set = [set, from](TComponent& c, const TPropValue& v) { std::invoke(set, static_cast<T&>(c), from(v)); };
        p.defaultValue = std::move(def);
        FInfo.FProperties.push_back(std::move(p));
        return *this;
    }

    TClassInfo FInfo;
};

QMPRINT_PUBLIC_END
