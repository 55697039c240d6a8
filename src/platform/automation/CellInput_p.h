#pragma once

// How the built-in spreadsheet server reads a text written to a cell's "Value".

#include "platform/automation/Workbook_p.h"
#include "platform/text/FormatSettings.h"

#include <string>
#include <string_view>

struct TCellInput {
    TCellKind Kind = TCellKind::Empty;
    // The number, the date and time (days since 1899-12-30), or 1/0 for TRUE/FALSE.
    double Number = 0;
    // The text of a text cell (without a leading apostrophe).
    std::string_view Text;
};

TCellInput ReadCellInput(std::string_view text, const TFormatSettings& settings);

// Makes a text from outside fit for the file: every byte that starts no well-formed UTF-8
// sequence, and every character the file cannot hold (NUL, U+FFFE, U+FFFF), becomes U+FFFD,
// one for one, so the text keeps its length in characters. Returns whether it changed.
bool RepairCellText(std::string& text);
