#pragma once

// Reads a Fast-mode byte stream as a character printer of one of the 13 models would: it
// knows each model's command language (ESC/P, the IBM printer languages, PCL, the daisy-wheel
// commands) itself, moves a print head in columns (compressed characters are six tenths of
// a column, double-wide ones two), and names every byte or sequence it does not understand
// with its offset. It never calls the encoder, so tests use it as an independent reading of
// what was sent, and users see a job without wasting paper.

#include "engine/QmPrintTypes.h"
#include "platform/core/Export.h"
#include "platform/text/CodePage.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

QMPRINT_PUBLIC_BEGIN

// What one column of a line holds: the code-page byte struck there and the attributes it
// was struck with. Eight bytes a column, so that a page of dense text stays small.
struct TEmulatedCell {
    std::uint8_t Byte = 0;  ///< the byte as sent, in the page's code page; 0: nothing printed here
    TFastFont Font;         ///< the attributes in force when it was struck
    std::int32_t X = 0;     ///< where the head stood, in tenths of a column from the left edge

    /// The head position in columns (compressed characters are 0.6 of one, double-wide 2).
    double Column() const { return X / 10.0; }
};

struct TEmulatedPage {
    int PageLength = 0;                             // the lines the printer was told (0: never told)
    std::string EndedBy;                            // "form feed", "page length", "new page length", "end of data"
    TCodePage CodePage = TCodePage::CP437;          // how the cells' bytes read
    std::vector<std::vector<TEmulatedCell>> Lines;  // Lines[0] is line 1, cell 0 column 1

    int LineCount() const { return static_cast<int>(Lines.size()); }
    // The printed characters of a line (1-based) as UTF-8, blanks between, none at the end.
    std::string Text(int line) const;
    // The character at column `col` of `line` (both 1-based), 0 where nothing was printed.
    char32_t CharAt(int line, int col) const;
    // The attributes of the character at column `col` of `line` (both 1-based).
    TFastFont FontAt(int line, int col) const;
    bool Blank() const;
};

struct TEmulatorIssue {
    std::size_t Offset = 0;
    std::string Bytes;        // decimal, as control sequences are written: "27 90"
    std::string Description;  // "unknown sequence ESC Z"
};

struct TEmulation {
    std::vector<TEmulatedPage> Pages;
    std::vector<TEmulatorIssue> Issues;
    // Set when reading stopped on data that no printer's page holds (a line of more than
    // 64 KB, a page of more than 10,000 lines): what came before it is in Pages.
    std::string Error;
};

class TFastEmulator {
public:
    explicit TFastEmulator(TPrinterModel model, TCodePage codePage = TCodePage::CP437);

    TEmulation Run(std::string_view bytes) const;

    // Pages as text: a header per page, each line numbered, a line of attribute runs under
    // a line that has any, and the sequences not understood at the end.
    // `firstPage` numbers the first of the pages (1 unless they continue a stream).
    static std::string FormatText(const TEmulation& emulation, std::size_t firstPage = 1);
    static std::string FormatHtml(const TEmulation& emulation, const std::string& title);
    // FormatHtml in pieces, for a stream: the start, the pages as they come, the end.
    static std::string HtmlStart(const std::string& title);
    static std::string HtmlPages(const TEmulation& emulation, std::size_t firstPage = 1);
    static std::string HtmlEnd();

    // A model by its identifier ("Epson_FX") or display name ("EPSON FX/LX/LQ"), letter
    // case ignored.
    static std::optional<TPrinterModel> ModelByName(const std::string& name);

private:
    TPrinterModel FModel;
    TCodePage FCodePage;
};

// The emulator for a stream of any length: it is given the bytes piece by piece and hands
// over each page as soon as it ends, holding no more than the page begun and a few KB.
class TFastEmulatorStream {
public:
    explicit TFastEmulatorStream(TPrinterModel model, TCodePage codePage = TCodePage::CP437);
    ~TFastEmulatorStream();
    TFastEmulatorStream(const TFastEmulatorStream&) = delete;
    TFastEmulatorStream& operator=(const TFastEmulatorStream&) = delete;

    // Reads more of the stream, appending to `out` the pages it ends and the sequences it
    // does not understand (offsets count from the stream's start). False, with out.Error
    // set, once the stream is refused; it then reads nothing more.
    bool Feed(std::string_view bytes, TEmulation& out);
    // The end of the stream: the page begun, if any, ends ("end of data").
    bool Finish(TEmulation& out);
    // Pages ended so far.
    std::size_t PagesRead() const;

private:
    bool Read(std::string_view bytes, bool last, TEmulation& out);
    struct Private;
    std::unique_ptr<Private> d;
};

// The emulator for a stream of any length that is only to be read as text: it writes what
// FormatText shows of each page as soon as the page ends, and the sequences not understood
// after the pages of the same piece, as a TFastEmulatorStream fed the same pieces and
// formatted piece by piece would. A line of plain print goes from the bytes to the text
// without cells, so that a long job reads at close to the speed of a copy.
class TFastEmulatorTextStream {
public:
    explicit TFastEmulatorTextStream(TPrinterModel model, TCodePage codePage = TCodePage::CP437);
    ~TFastEmulatorTextStream();
    TFastEmulatorTextStream(const TFastEmulatorTextStream&) = delete;
    TFastEmulatorTextStream& operator=(const TFastEmulatorTextStream&) = delete;

    // Reads more of the stream, appending to `text` the pages it ends (numbered from the
    // stream's first) and then the sequences it does not understand. False once the stream
    // is refused (Error()); it then reads nothing more.
    bool Feed(std::string_view bytes, std::string& text);
    // The end of the stream, after its last `bytes`: the page begun, if any, ends ("end of
    // data"), and the sequences of those bytes not understood follow it.
    bool Finish(std::string_view bytes, std::string& text);
    bool Finish(std::string& text) { return Finish({}, text); }
    // Pages ended so far.
    std::size_t PagesRead() const;
    // Why the stream was refused; empty while it is read.
    const std::string& Error() const;

private:
    bool Read(std::string_view bytes, bool last, std::string& text);
    struct Private;
    std::unique_ptr<Private> d;
};

QMPRINT_PUBLIC_END
