#pragma once

// The text form of the store: an INI file of keys ("[SOFTWARE\Quorvane\Printers]") holding
// typed values. Strings are written quoted with backslash escapes, so that blanks at the
// ends and line breaks survive; integers are written bare in decimal. A bare value that is
// not a 32-bit decimal integer (a hand edit) reads as a string. Key and value names are
// matched without regard to letter case, as registry names are; the first spelling stays.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qmprint::detail {

struct TIniValue {
    enum class Kind { String, Integer };
    Kind kind = Kind::String;
    std::string text;         // the string, or the integer's decimal text
    std::int32_t number = 0;  // the integer
};

class TIniKey {
public:
    explicit TIniKey(std::string name) : FName(std::move(name)) {}

    const std::string& Name() const { return FName; }
    const TIniValue* Find(std::string_view valueName) const;
    void Set(const std::string& valueName, TIniValue value);
    std::size_t Count() const { return FValues.size(); }

private:
    friend class TIniDocument;
    std::string FName;
    std::vector<std::pair<std::string, TIniValue>> FValues;  // file order
    std::map<std::string, std::size_t, std::less<>> FIndex;  // lower-case name -> position
};

class TIniDocument {
public:
    // Raises EReadError naming `fileName`, the line and the column of the first fault.
    static TIniDocument Parse(std::string_view bytes, const std::string& fileName);
    std::string Serialise() const;

    // `path` must be normalised (NormaliseKeyPath).
    TIniKey* Find(std::string_view path);
    const TIniKey* Find(std::string_view path) const;
    TIniKey& FindOrAdd(const std::string& path);

private:
    std::vector<std::unique_ptr<TIniKey>> FKeys;
    std::map<std::string, TIniKey*, std::less<>> FIndex;
};

// "\SOFTWARE\\Quorvane\" -> "SOFTWARE\Quorvane": separators are backslashes (a slash counts
// as one too), empty parts are dropped. Raises EInvalidOperation for control characters.
std::string NormaliseKeyPath(std::string_view path);
// Raises EInvalidOperation for a name that the file could not give back unchanged.
void CheckValueName(std::string_view name);

// Whole text is a decimal 32-bit integer, optionally signed.
bool ParseInt32(std::string_view text, std::int32_t& value);

}  // namespace qmprint::detail
