#pragma once

// What a Fast-mode job fixes for the byte stream of every one of its pages. Declared with
// the engine so that the spooler, which sends the pages, and the byte stream, which makes
// them, meet here and neither has to see the other.

#include "engine/QmPrintTypes.h"
#include "platform/core/Export.h"
#include "platform/text/CodePage.h"

#include <cstdint>

QMPRINT_PUBLIC_BEGIN

// The settings of one job's page bytes.
struct TFastFormat {
    TPageSize PageSize = pzLegal;
    std::uint8_t PageLength = 0;  // only pzContinuous uses it (0: 84 lines and empty lines at the end)
    TFastFont FastFont;           // the base attributes of every page
    int Lines = 0;                // the last line of a page that may be printed
    // Set: item texts go out in CodePage (CP437 unless CP850 is chosen). Not set: in the
    // host's 8-bit code page, CP1252. Either way one character is one byte.
    bool Transliterate = true;
    TCodePage CodePage = TCodePage::CP437;
    TControlSequences Sequences;
    std::uint8_t PageContinuousJump = 5;  // empty lines that end a page on continuous paper
};

QMPRINT_PUBLIC_END
