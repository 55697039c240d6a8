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
#include <string_view>
#include <vector>

QMPRINT_PUBLIC_BEGIN

struct TWrite {
    std::uint8_t Col = 0;   // from 1
    std::uint8_t Line = 0;  // from 1
    TFastFont Font;         // its attributes
    // UTF-8; one character is one column. The bytes belong to the page that holds the item
    // and live as long as it does.
    std::string_view Text;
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

    // Inserts after every item at or before (Line, Col), with a copy of `text` kept by the
    // page. The search runs from the end, so writing in reading order, as documents and
    // reports do, costs O(1) per item.
    void AddItem(std::uint8_t col, std::uint8_t line, TFastFont font, std::string_view text);
    // Makes room for `bytes` of item text in one piece, so that a page written with about
    // as much text as the one before it allocates its text once.
    void ReserveText(std::size_t bytes);
    // The bytes of item text the page holds.
    std::size_t TextBytes() const { return FTextBytes; }
    // A copy of the text and rules, without pictures (what a Fast job needs).
    TPage CopyWithoutPictures() const;
    // A copy of everything, each picture copied too.
    TPage Copy() const;

private:
    std::string_view KeepText(std::string_view text);

    // The item texts, packed into a few blocks: a line of text is not an allocation of its
    // own, and a page goes with a handful of frees, whichever thread lets it go last.
    std::vector<std::unique_ptr<char[]>> FTextBlocks;
    std::size_t FBlockSize = 0;
    std::size_t FBlockUsed = 0;
    std::size_t FTextBytes = 0;
};

QMPRINT_PUBLIC_END
