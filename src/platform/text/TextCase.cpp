// Letter case beyond ASCII, from Qt's Unicode tables; the rest of the UTF-8 helpers
// (Utf8.cpp) need nothing but the C++ library.
#include "platform/text/Utf8.h"

#include <QString>

// ASCII is changed in place byte by byte without a detour through UTF-16. Other text goes through
// Qt whole, where the length may change: "ß" becomes "SS".
std::string UpperCase(std::string_view text)
{
    if (IsAscii(text)) {
        std::string out(text);
        for (char& c : out)
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
        return out;
    }
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toUpper().toStdString();
}

std::string LowerCase(std::string_view text)
{
    // The same split as in UpperCase; the ASCII way depends on no locale.
    if (IsAscii(text)) {
        std::string out(text);
        for (char& c : out)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        return out;
    }
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toLower().toStdString();
}

bool SameText(std::string_view a, std::string_view b)
{
    // Both texts must be ASCII for the size test to hold. Beyond ASCII the two cases of a letter
    // can differ in length: U+023A takes two bytes, its lower case U+2C65 three.
    if (IsAscii(a) && IsAscii(b)) {
        if (a.size() != b.size())
            return false;
        for (std::size_t i = 0; i < a.size(); ++i) {
            char x = a[i], y = b[i];
            if (x >= 'A' && x <= 'Z')
                x = static_cast<char>(x - 'A' + 'a');
            if (y >= 'A' && y <= 'Z')
                y = static_cast<char>(y - 'A' + 'a');
            if (x != y)
                return false;
        }
        return true;
    }
    return QString::fromUtf8(a.data(), static_cast<qsizetype>(a.size()))
               .compare(QString::fromUtf8(b.data(), static_cast<qsizetype>(b.size())), Qt::CaseInsensitive)
        == 0;
}
