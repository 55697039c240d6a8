#pragma once

// Late-bound automation: a TVariant holds an empty value, Null, a Boolean, an integer, a
// number, a text or an automation object, and calls members of the object it holds by name
// (letter case ignored), as automation clients do:
//
//   TVariant app = CreateOleObject("Excel.Application");
//   app.Get("Workbooks").Call("Add");
//   app.Get("Worksheets", 1).Get("Cells", 2, 1).Set("Value", "10");
//
// Every failure of a late-bound call raises EOleError naming the member.

#include "platform/core/Exceptions.h"
#include "platform/core/Export.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <variant>

QMPRINT_PUBLIC_BEGIN

class TAutomationObject;
using TAutomationObjectPtr = std::shared_ptr<TAutomationObject>;

// A late-bound call that failed: a member the object does not have, arguments it refuses, a
// variant without an object, or a server that cannot be reached. Member() is the name of
// the member called, empty when the failure is not about one.
class EOleError : public qmprint::Exception {
public:
    // A failure described by `message`, of the member called `member`.
    EOleError(const std::string& message, std::string member = {})
        : qmprint::Exception(message),
          FMember(std::move(member))
    {
    }
    // The member called; empty when the failure is not about one.
    const std::string& Member() const { return FMember; }

private:
    std::string FMember;
};

// A value of a late-bound call: empty, Null, a Boolean, a number, a text or an object.
class TVariant {
public:
    // What a variant holds; the order is that of the held alternatives.
    enum TVarType { varEmpty, varNull, varBoolean, varInteger, varDouble, varString, varDispatch };

    // The empty value; each other constructor holds its argument (a null object: empty).
    TVariant() = default;
    TVariant(bool value) : FValue(value) {}
    TVariant(int value) : FValue(std::int64_t{value}) {}
    TVariant(std::int64_t value) : FValue(value) {}
    TVariant(double value) : FValue(value) {}
    TVariant(const char* value) : FValue(std::string(value)) {}
    TVariant(std::string_view value) : FValue(std::string(value)) {}
    TVariant(std::string value) : FValue(std::move(value)) {}
    TVariant(TAutomationObjectPtr object);

    // The Null value, which is not the empty one: a released object reference.
    static TVariant Null();

    // The kind of value held, and tests of it.
    TVarType VarType() const { return static_cast<TVarType>(FValue.index()); }
    bool IsEmpty() const { return VarType() == varEmpty; }
    bool IsNull() const { return VarType() == varNull; }
    bool IsObject() const { return VarType() == varDispatch; }

    // Conversions as automation does them: numbers and Booleans convert into each other,
    // texts are read as numbers (with a point) or "True"/"False". A value that does not
    // convert raises EOleError "Type mismatch" naming `member`, the member it was meant for.
    bool AsBoolean(std::string_view member = {}) const;
    // The value as a whole number (a double is rounded to the nearest one).
    std::int64_t AsInteger(std::string_view member = {}) const;
    // The value as a double.
    double AsDouble(std::string_view member = {}) const;
    // Numbers in their shortest form with a point; empty and Null give "".
    std::string AsString() const;
    // The held object; raises EOleError "Variant does not reference an automation object".
    const TAutomationObjectPtr& AsObject(std::string_view member = {}) const;

    // Property read, with or without arguments.
    template <class... Args>
    TVariant Get(std::string_view member, const Args&... args) const
    {
        const TVariant list[] = {TVariant(), TVariant(args)...};
        return GetProperty(member, std::span<const TVariant>(list + 1, sizeof...(Args)));
    }
    // Property write without arguments.
    void Set(std::string_view member, const TVariant& value) const;
    // Method call.
    template <class... Args>
    TVariant Call(std::string_view member, const Args&... args) const
    {
        const TVariant list[] = {TVariant(), TVariant(args)...};
        return CallMethod(member, std::span<const TVariant>(list + 1, sizeof...(Args)));
    }

    // The same with the arguments in a list, as a caller that builds them at run time has them.
    TVariant GetProperty(std::string_view member, std::span<const TVariant> args) const;
    // Property write with its arguments.
    void SetProperty(std::string_view member, std::span<const TVariant> args, const TVariant& value) const;
    // Method call with its arguments.
    TVariant CallMethod(std::string_view member, std::span<const TVariant> args) const;

private:
    struct TNull {};
    std::variant<std::monostate, TNull, bool, std::int64_t, double, std::string, TAutomationObjectPtr> FValue;
};

// An object of an automation server. Members are found by name with letter case ignored;
// an override raises EOleError (see the helpers below) for members and arguments it
// does not take.
class TAutomationObject {
public:
    virtual ~TAutomationObject() = default;

    // Property read, property write and method call by member name; the base raises
    // EOleError for every member.
    virtual TVariant GetProperty(std::string_view member, std::span<const TVariant> args);
    // Property write by member name.
    virtual void SetProperty(std::string_view member, std::span<const TVariant> args, const TVariant& value);
    // Method call by member name.
    virtual TVariant CallMethod(std::string_view member, std::span<const TVariant> args);

protected:
    // Whether two member names are the same, letter case ignored.
    static bool SameName(std::string_view a, std::string_view b);
    // Raise EOleError naming the member.
    [[noreturn]] static void UnknownMember(std::string_view member);
    // Raises EOleError: the member takes another number of arguments.
    [[noreturn]] static void BadArgumentCount(std::string_view member);
    // Raises EOleError: the member refuses the value, for the reason `why`.
    [[noreturn]] static void ValueRefused(std::string_view member, std::string_view why);
    // Raises BadArgumentCount unless there are `count` arguments.
    static void ExpectArguments(std::string_view member, std::span<const TVariant> args, std::size_t count);
};

QMPRINT_PUBLIC_END
