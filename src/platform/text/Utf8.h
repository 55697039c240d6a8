#pragma once

// UTF-8 texts counted in characters (code points), as columns are counted on a page. A
// byte that does not start a well-formed sequence (a stray continuation byte, an
// overlong or truncated sequence, a surrogate) is one character of its own, everywhere
// alike, so that counting, cutting and padding always agree. The functions that return a
// std::string_view return a part of their argument and allocate nothing.

#include "platform/core/Export.h"

#include <cstddef>
#include <string>
#include <string_view>

QMPRINT_PUBLIC_BEGIN

// The code point at `position`, which then moves past it; U+FFFD for an ill-formed byte
// (moving one byte). `position` must be below text.size().
char32_t ReadUtf8(std::string_view text, std::size_t& position);

std::size_t CharCount(std::string_view text);
// The byte offset of character `index` (text.size() when the text is shorter).
std::size_t CharOffset(std::string_view text, std::size_t index);

std::string_view CharLeft(std::string_view text, std::size_t count);
// `count` characters from character `start` (0 first); fewer at the end of the text.
std::string_view CharMid(std::string_view text, std::size_t start, std::size_t count);
std::string_view CharRight(std::string_view text, std::size_t count);
// Cuts a text in place to at most `count` characters.
void TruncateChars(std::string& text, std::size_t count);

// To `width` characters with `fill` after (PadRight) or before (PadLeft) the text, or
// around it with the odd one after (CenterIn). A text that is already wider is returned
// whole: nothing is cut.
std::string PadRight(std::string_view text, std::size_t width, char32_t fill = U' ');
std::string PadLeft(std::string_view text, std::size_t width, char32_t fill = U' ');
std::string CenterIn(std::string_view text, std::size_t width, char32_t fill = U' ');

std::u32string DecodeUtf8(std::string_view text);
std::string EncodeUtf8(char32_t codePoint);
std::string EncodeUtf8(std::u32string_view codePoints);
// A code point above U+10FFFF or a surrogate is written as U+FFFD.
void AppendUtf8(std::string& out, char32_t codePoint);

// Unicode case mapping; ASCII text takes a fast path.
std::string UpperCase(std::string_view text);
std::string LowerCase(std::string_view text);
bool SameText(std::string_view a, std::string_view b);

// Scans that read eight or sixteen bytes at a time, for texts of any length.
// Whether every byte is below 0x80.
bool IsAscii(std::string_view text);
// Whether the bytes are well-formed UTF-8 throughout (a U+FFFD written in them is).
bool IsValidUtf8(std::string_view bytes);
// The length of the run of printable ASCII (a blank to '~') at the start of `text`.
std::size_t PrintableAsciiRun(std::string_view text);

// Without the blanks and control characters (bytes up to 32) at the ends.
std::string_view Trim(std::string_view text);
std::string_view TrimLeft(std::string_view text);
std::string_view TrimRight(std::string_view text);

QMPRINT_PUBLIC_END
