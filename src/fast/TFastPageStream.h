#pragma once

// The bytes of one Fast-mode page: the model's page start, every line with its rules in the
// printer's box-drawing characters and its text items with their attribute changes, and the
// page end. Pure byte arithmetic on a page copy: no port, no thread, no window, so that the
// spooler, the emulator's tests and the benchmarks drive the same code.
//
// The stream appends to a caller's buffer and keeps its own line buffer, so sending a page
// allocates nothing once the buffers have grown to the widest line.

#include "engine/PageGeometry.h"
#include "engine/QmPrintTypes.h"
#include "engine/TFastFormat.h"
#include "engine/TPage.h"
#include "platform/core/Export.h"
#include "platform/text/CodePage.h"

#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>

QMPRINT_PUBLIC_BEGIN

// "27 40 115" -> the bytes 27, 40, 115. Pieces are decimal numbers 0 to 255 separated by
// blanks (leading zeros allowed); anything else raises EConvertError.
std::string ParseControlSequence(std::string_view text);

class TFastPageStream {
public:
    // Raises EConvertError when a control sequence of the format is not well formed.
    explicit TFastPageStream(const TFastFormat& format);

    const TFastFormat& Format() const { return FFormat; }

    // The lines a page sends: 1 to this number, never past the format's Lines.
    int LineCount(const TPage& page) const;

    // Starts `page`: init, setup, page length and the base attributes.
    void PageStart(const TPage& page, std::string& out);
    // Line `line` (1-based) of the page begun last, with its line end.
    void Line(int line, std::string& out);
    // Form feed, or the empty lines of continuous paper. No form feed follows lines that
    // fill the announced page length exactly: the head stands at the next top of form.
    void PageEnd(std::string& out);

    // The whole page in one buffer, as a port would receive it without pause or cancel.
    void WritePage(const TPage& page, std::string& out);

    // The line buffer of `line`: blanks and box-drawing bytes (code page 437) from the
    // page's rules, 1-based column n at index n - 1.
    static void BuildRuleLine(const TPage& page, int line, std::string& buffer);

private:
    void ChangeAttributes(TFastFont font, std::string& out);
    void MakeCurrent(TFastFont font, std::string& out)
    {
        if (!(FCurrent == font))
            ChangeAttributes(font, out);
    }

    TFastFormat FFormat;
    TCodePage FTextCodePage;
    // The sequences as bytes, parsed once per job.
    std::string FInit, FSetup, FPageLength, FNormal, FBold, FItalic, FDoubleWide, FCompressOn, FCompressOff,
        FUnderlineOn, FUnderlineOff;
    bool FKeepsAscii = false;  // ASCII item texts need no encoding

    const TPage* FPage = nullptr;
    TFastFont FCurrent;
    std::size_t FSearch = 0;
    int FLinesSent = 0;  // line ends sent since the page start
    std::string FLine;   // the rules of the line being sent
    // Most lines of a page draw the rules of the line above them: lines where what the
    // rules draw may change are marked when the page starts, and between them the rules
    // are kept, FLine cut back to their width.
    std::bitset<257> FRulesChange;
    int FRulesLine = -1;  // the line FLine holds the rules of
    std::size_t FRulesWidth = 0;
    std::string FEncoded;  // the item text being sent, in the printer's code page
};

QMPRINT_PUBLIC_END
