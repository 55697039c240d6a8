#pragma once

// The page model every renderer reads: text items at character positions, rules, and
// placed pictures. Positions are bytes counted from 1; 0 and values past the page are kept
// as written, and each renderer clips them to its own grid, never writing outside it:
// - line 0 lies above the first line: nothing on it is printed or drawn, and a vertical
//   rule reaching up to it starts at line 1;
// - column 0 lies left of the first column of a printed line, so the byte stream prints
//   text and starts a horizontal rule named there at column 1 and leaves out a vertical
//   rule on it; the page picture has a cell there (its left margin cell) and draws it;
// - lines past the page's line count and columns past its characters per line are cut.

#include "engine/QmPrintTypes.h"
#include "platform/core/Export.h"
#include "platform/graphics/TMetafile.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

QMPRINT_PUBLIC_BEGIN

struct TWrite {
    std::uint8_t Col = 0;   // from 1
    std::uint8_t Line = 0;  // from 1
    TFastFont Font;         // its attributes
    std::string Text;       // UTF-8; one character is one column
};

// A vertical rule of a page.
struct TVertLine {
    std::uint8_t Col = 0;           // its column
    std::uint8_t LineFrom = 0;      // its first line
    std::uint8_t LineTo = 0;        // its last line
    TLineType LineType = ltSingle;  // single or double
};

// A horizontal rule of a page.
struct THorizLine {
    std::uint8_t ColFrom = 0;       // its first column
    std::uint8_t ColTo = 0;         // its last column
    std::uint8_t Line = 0;          // its line
    TLineType LineType = ltSingle;  // single or double
};

// A picture placed on a page (Windows mode and the preview draw it; Fast mode has none).
struct TMetafileItem {
    float X = 0;                         // in columns, fractions allowed
    float Y = 0;                         // in lines, fractions allowed
    std::unique_ptr<TMetafile> Picture;  // the page's own copy
};

// One page of a document: its text items, rules and pictures.
struct TPage {
    std::vector<TWrite> Items;             // by line, then column, then order of writing
    std::vector<TVertLine> VertLines;      // in order of drawing
    std::vector<THorizLine> HorizLines;    // in order of drawing
    std::uint8_t LastLine = 0;             // highest line used by a text item or a rule
    std::vector<TMetafileItem> Metafiles;  // in order of placing

    // Inserts after every item at or before (Line, Col). The search runs from the end, so
    // writing in reading order, as documents and reports do, costs O(1) per item.
    void AddItem(std::uint8_t col, std::uint8_t line, TFastFont font, std::string text);
    // A copy of the text and rules, without pictures (what a Fast job needs).
    TPage CopyWithoutPictures() const;
    // A copy of everything, each picture copied too.
    TPage Copy() const;
};

QMPRINT_PUBLIC_END
