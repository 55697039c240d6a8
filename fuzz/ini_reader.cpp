// The settings store's INI reader: any file either parses or raises EReadError, and a
// parsed document serialises to a text that parses to the same text again.

#include "FuzzSupport.h"

#include "platform/core/Exceptions.h"
#include "platform/store/IniDocument_p.h"

#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string written;
    try {
        written = qmprint::detail::TIniDocument::Parse(bytes, "fuzz.ini").Serialise();
    } catch (const EReadError&) {
        return 0;
    }
    std::string again;
    try {
        again = qmprint::detail::TIniDocument::Parse(written, "fuzz.ini").Serialise();
    } catch (const EReadError& e) {
        fuzz::Fail(std::string("a serialised store does not parse: ") + e.what() + "\n" + written);
    }
    fuzz::Check(again == written, "a serialised store reads back differently:\n" + written + "\n---\n" + again);
    return 0;
}
