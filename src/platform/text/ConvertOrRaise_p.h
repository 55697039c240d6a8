#pragma once

// The one "try or raise" of the StrTo family: each StrTo... is its TryStrTo... that raises
// EConvertError, naming the text and what it is not, when the text does not convert.

#include "platform/core/Exceptions.h"

#include <string>
#include <string_view>

namespace qmprint::detail {

// The value `tryConvert(value)` reads; raises "'<text>' is not a valid <what>" when it
// returns false.
template <class T, class TryConvert>
T ConvertOrRaise(std::string_view text, const char* what, TryConvert tryConvert)
{
    T value{};
    if (!tryConvert(value))
        throw EConvertError("'" + std::string(text) + "' is not a valid " + what);
    return value;
}

}  // namespace qmprint::detail
