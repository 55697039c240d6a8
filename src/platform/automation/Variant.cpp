/*
 * Converts the value a variant holds into the type a caller asks for and passes member calls on to
 * the object it holds. Each conversion switches on the kind held, and what does not convert leaves
 * the switch and ends in TypeMismatch. Member calls go through AsObject, which raises when no
 * object is held, and then to the virtual methods of TAutomationObject. The base versions of those
 * refuse every member, so a server object overrides just the kinds of access it supports. The
 * protected helpers give the errors of such overrides one common wording.
 */
#include "platform/automation/Variant.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <strings.h>

namespace {

// Being noreturn, it can end the conversions below without a return after it.
[[noreturn]] void TypeMismatch(std::string_view member)
{
    std::string message = "Type mismatch";
    if (!member.empty())
        message += " for '" + std::string(member) + "'";
    throw EOleError(message, std::string(member));
}

// Reads the whole text or fails: "12abc" is refused because end must reach last, and a blank text
// because nothing is left to read. from_chars ignores the locale, so the decimal sign is a point,
// and it takes neither leading spaces nor "+", which is why both are removed first.
bool ParseNumber(const std::string& text, double& value)
{
    const char* first = text.data();
    const char* last = first + text.size();
    while (first != last && *first == ' ')
        ++first;
    while (last != first && last[-1] == ' ')
        --last;
    if (first != last && *first == '+')
        ++first;
    auto [end, error] = std::from_chars(first, last, value);
    return error == std::errc() && end == last && first != last;
}

}  // namespace

TVariant::TVariant(TAutomationObjectPtr object)
{
    // A null pointer leaves the variant empty rather than making it a dispatch variant with no
    // object, which the member calls would then dereference.
    if (object)
        FValue = std::move(object);
}

TVariant TVariant::Null()
{
    TVariant value;
    value.FValue = TNull{};
    return value;
}

bool TVariant::AsBoolean(std::string_view member) const
{
    switch (VarType()) {
    case varEmpty: return false;
    case varBoolean: return std::get<bool>(FValue);
    case varInteger: return std::get<std::int64_t>(FValue) != 0;
    case varDouble: return std::get<double>(FValue) != 0;
    case varString: {
        const std::string& text = std::get<std::string>(FValue);
        // The words are tried before the number, so "TRUE" converts, "0" gives false and "-1"
        // gives true. Other texts are a type mismatch.
        if (strcasecmp(text.c_str(), "true") == 0)
            return true;
        if (strcasecmp(text.c_str(), "false") == 0)
            return false;
        double number = 0;
        if (ParseNumber(text, number))
            return number != 0;
        break;
    }
    default: break;
    }
    TypeMismatch(member);
}

std::int64_t TVariant::AsInteger(std::string_view member) const
{
    switch (VarType()) {
    case varEmpty: return 0;
    // Automation's True is -1.
    case varBoolean: return std::get<bool>(FValue) ? -1 : 0;
    case varInteger: return std::get<std::int64_t>(FValue);
    case varDouble:
    case varString: {
        // Texts take the same way as doubles, so "2.5" and 2.5 agree, while integers beyond 2^53
        // written as text lose their last digits.
        const double number = AsDouble(member);
        // In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives
        // 4.
        const double rounded = std::nearbyint(number);
        // The bounds lie just inside the 64-bit range, about 9.22e18, because casting a double
        // outside it is undefined. NaN fails both comparisons and so becomes a type mismatch.
        if (rounded >= -9.2e18 && rounded <= 9.2e18)
            return static_cast<std::int64_t>(rounded);
        break;
    }
    default: break;
    }
    TypeMismatch(member);
}

double TVariant::AsDouble(std::string_view member) const
{
    switch (VarType()) {
    case varEmpty: return 0;
    case varBoolean: return std::get<bool>(FValue) ? -1 : 0;
    case varInteger: return static_cast<double>(std::get<std::int64_t>(FValue));
    case varDouble: return std::get<double>(FValue);
    case varString: {
        double number = 0;
        // from_chars accepts "inf" and "nan", so the finite test is what refuses them as texts. A
        // double already held is returned as it is.
        if (ParseNumber(std::get<std::string>(FValue), number) && std::isfinite(number))
            return number;
        break;
    }
    default: break;
    }
    TypeMismatch(member);
}

// Takes no member name because no kind is refused: an object, like empty and Null, gives "". The
// double 10.0 comes out as "10", without a point.
std::string TVariant::AsString() const
{
    switch (VarType()) {
    case varBoolean: return std::get<bool>(FValue) ? "True" : "False";
    case varInteger: return std::to_string(std::get<std::int64_t>(FValue));
    case varDouble: {
        char buffer[64];
        auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, std::get<double>(FValue));
        return error == std::errc() ? std::string(buffer, end) : std::string();
    }
    case varString: return std::get<std::string>(FValue);
    default: return {};
    }
}

// The reference points into this variant, so it holds only until the variant is assigned to or
// destroyed.
const TAutomationObjectPtr& TVariant::AsObject(std::string_view member) const
{
    if (!IsObject()) {
        std::string message = "Variant does not reference an automation object";
        if (!member.empty())
            message += " (calling '" + std::string(member) + "')";
        throw EOleError(message, std::string(member));
    }
    return std::get<TAutomationObjectPtr>(FValue);
}

// Const because the object changes, not the variant: every copy of the variant shares the same
// object.
void TVariant::Set(std::string_view member, const TVariant& value) const
{
    SetProperty(member, {}, value);
}

TVariant TVariant::GetProperty(std::string_view member, std::span<const TVariant> args) const
{
    return AsObject(member)->GetProperty(member, args);
}

void TVariant::SetProperty(std::string_view member, std::span<const TVariant> args, const TVariant& value) const
{
    AsObject(member)->SetProperty(member, args, value);
}

TVariant TVariant::CallMethod(std::string_view member, std::span<const TVariant> args) const
{
    return AsObject(member)->CallMethod(member, args);
}

// Overrides can end with a call of this base version for names they do not know, which gives the
// standard error.
TVariant TAutomationObject::GetProperty(std::string_view member, std::span<const TVariant>)
{
    UnknownMember(member);
}

void TAutomationObject::SetProperty(std::string_view member, std::span<const TVariant>, const TVariant&)
{
    UnknownMember(member);
}

TVariant TAutomationObject::CallMethod(std::string_view member, std::span<const TVariant>)
{
    UnknownMember(member);
}

bool TAutomationObject::SameName(std::string_view a, std::string_view b)
{
    // Equal sizes are required first, both so that a prefix does not match and so that strncasecmp
    // stays inside both views, which need not end in NUL.
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

void TAutomationObject::UnknownMember(std::string_view member)
{
    throw EOleError("Member '" + std::string(member) + "' not supported by automation object", std::string(member));
}

void TAutomationObject::BadArgumentCount(std::string_view member)
{
    throw EOleError("Invalid number of parameters for '" + std::string(member) + "'", std::string(member));
}

void TAutomationObject::ValueRefused(std::string_view member, std::string_view why)
{
    throw EOleError("'" + std::string(member) + "': " + std::string(why), std::string(member));
}

// Meant to be called before an override indexes args, since a span does not check its bounds.
void TAutomationObject::ExpectArguments(std::string_view member, std::span<const TVariant> args, std::size_t count)
{
    if (args.size() != count)
        BadArgumentCount(member);
}
