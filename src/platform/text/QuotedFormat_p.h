#pragma once

// The one scanner of format texts for FormatFloat and FormatDateTime: text in '...' or
// "..." is literal, so the patterns are looked for only outside it.

#include <cstddef>
#include <string_view>

namespace qmprint::detail {

// Calls `visit(i)` for every position of `format` outside quoted text (the quote marks
// themselves are skipped too). A visit that returns true ends the walk, and its position
// is returned; npos when no visit did.
template <class Visit>
std::size_t FindUnquoted(std::string_view format, Visit visit)
{
    char quote = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (visit(i)) {
            return i;
        }
    }
    return std::string_view::npos;
}

}  // namespace qmprint::detail
