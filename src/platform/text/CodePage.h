#pragma once

// Printer text in a single-byte code page. CP437 and CP850 are the ones of dot-matrix
// printers and carry the box-drawing characters (U+2500 block); CP1252 is the Western
// Windows page. Each character becomes one byte; a character the code page lacks becomes its
// best fit (BestFitChars) or '?', and an ill-formed UTF-8 byte '?', so the output never holds
// a broken sequence. The
// tables are built once per code page on first use (thread-safe); after that each
// character is a table look-up.

#include "platform/core/Export.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

QMPRINT_PUBLIC_BEGIN

enum class TCodePage { CP437, CP850, CP1252 };

// A typographic character and the plain one that stands for it in a code page without it:
// dashes as '-', curly quotes as straight ones, '…' as '.', and so on. Same for every
// code page; one character each, so columns stay where they were written.
struct TBestFit {
    char32_t Char;
    char Substitute;
};
const std::vector<TBestFit>& BestFitChars();

// The name the code page has for iconv ("CP437").
const char* CodePageName(TCodePage codePage);

std::string EncodeToCodePage(std::string_view utf8, TCodePage codePage);
// Appends to `out`, so that a caller on a hot path can reuse its buffer.
void AppendEncodedToCodePage(std::string& out, std::string_view utf8, TCodePage codePage);
char EncodeCharToCodePage(char32_t codePoint, TCodePage codePage);
// True when every ASCII byte encodes as itself, so that ASCII text goes out as it stands.
bool CodePageKeepsAscii(TCodePage codePage);
// True when the code page has the character.
bool CodePageHasChar(char32_t codePoint, TCodePage codePage);

// Bytes the code page leaves undefined read as U+FFFD.
std::u32string DecodeFromCodePage(std::string_view bytes, TCodePage codePage);
char32_t DecodeCharFromCodePage(unsigned char byte, TCodePage codePage);

QMPRINT_PUBLIC_END
