#include "fast/TFastEmulator.h"

#include "engine/TPrinterModels_p.h"

#include "platform/text/Utf8.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

namespace {

constexpr std::uint8_t ESC = 27;

std::string Decimal(std::string_view bytes)
{
    std::string out;
    for (unsigned char b : bytes) {
        if (!out.empty())
            out += ' ';
        out += std::to_string(b);
    }
    return out;
}

std::string Shown(unsigned char b)
{
    // A space counts as unprintable here, so it shows as "<32>" and stays visible in a message.
    if (b > 32 && b < 127)
        return std::string(1, static_cast<char>(b));
    return "<" + std::to_string(b) + ">";
}

// The UTF-8 of every byte of a code page, worked out once: the text of a page is then
// copied out a table entry a column, with no decoding per character.
struct TUtf8Table {
    struct Entry {
        std::uint8_t Length = 0;
        char Bytes[4] = {};
    };
    std::array<Entry, 256> Of;

    explicit TUtf8Table(TCodePage codePage)
    {
        for (int b = 0; b < 256; ++b) {
            std::string utf8;
            const auto byte = static_cast<unsigned char>(b);
            AppendUtf8(utf8, b == 0 ? U' ' : byte < 128 ? char32_t(byte) : DecodeCharFromCodePage(byte, codePage));
            Of[static_cast<std::size_t>(b)].Length = static_cast<std::uint8_t>(utf8.size());
            utf8.copy(Of[static_cast<std::size_t>(b)].Bytes, utf8.size());
        }
    }

    void Append(std::string& out, std::uint8_t byte) const
    {
        const Entry& e = Of[byte];
        out.append(e.Bytes, e.Length);
    }

    // Writes the UTF-8 of `byte` at `to`, which has room for four bytes; returns the end.
    char* Put(char* to, std::uint8_t byte) const
    {
        const Entry& e = Of[byte];
        std::memcpy(to, e.Bytes, 4);
        return to + e.Length;
    }
};

const TUtf8Table& Utf8TableOf(TCodePage codePage)
{
    static const TUtf8Table cp437(TCodePage::CP437);
    static const TUtf8Table cp850(TCodePage::CP850);
    static const TUtf8Table cp1252(TCodePage::CP1252);
    switch (codePage) {
    case TCodePage::CP850: return cp850;
    case TCodePage::CP1252: return cp1252;
    case TCodePage::CP437: break;
    }
    return cp437;
}

void AppendNumber(std::string& out, std::size_t n)
{
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    out.append(digits, end);
}

// A switch that takes 0/1 or the digits '0'/'1'.
std::optional<bool> OnOff(unsigned char n)
{
    if (n == 0 || n == '0')
        return false;
    if (n == 1 || n == '1')
        return true;
    // Another argument makes the caller treat the whole sequence as unknown.
    return std::nullopt;
}

// Bytes of a word that stop a run of printable ones: a control byte (below 32) or DEL.
constexpr std::uint64_t Ones = 0x0101010101010101ull;
constexpr std::uint64_t Highs = 0x8080808080808080ull;

bool StopsRun(std::uint64_t word)
{
    const std::uint64_t below32 = (word - 32 * Ones) & ~word & Highs;
    const std::uint64_t del = word ^ (127 * Ones);
    return (below32 | ((del - Ones) & ~del & Highs)) != 0;
}

std::string FontName(TFastFont font)
{
    // The order must match the values of TFontType, which index this table. The names also serve
    // as CSS classes in HtmlStart, so a change here needs one there.
    static const char* const names[] = {"bold", "italic", "underline", "compressed", "double-wide"};
    std::string out;
    for (int t = 0; t < 5; ++t)
        if (font.Contains(static_cast<TFontType>(t)))
            out += (out.empty() ? "" : "+") + std::string(names[t]);
    return out;
}

std::string PageHeader(const TEmulatedPage& page, std::size_t index)
{
    // The index counts from 0, the printed number from 1.
    std::string h = "page " + std::to_string(index + 1) + ": ";
    h += page.PageLength > 0 ? "page length " + std::to_string(page.PageLength) + " lines" : "no page length";
    return h + ", ended by " + page.EndedBy;
}

// The printed characters of `cells` as UTF-8, blanks between, none at the end.
void AppendText(std::string& out, const std::vector<TEmulatedCell>& cells, const TUtf8Table& table)
{
    std::size_t last = cells.size();
    while (last > 0 && cells[last - 1].Byte == 0)
        --last;
    // A piece of a line at a time goes through a buffer with room for the longest UTF-8 of
    // each column, so that a line is copied out without a call per character.
    constexpr std::size_t Piece = 256;
    char buffer[4 * Piece];
    for (std::size_t from = 0; from < last; from += Piece) {
        const std::size_t to = std::min(last, from + Piece);
        char* end = buffer;
        for (std::size_t c = from; c < to; ++c)
            end = table.Put(end, cells[c].Byte);
        out.append(buffer, static_cast<std::size_t>(end - buffer));
    }
}

void WorkOutLineNumber(std::string& out, std::size_t line)
{
    if (line < 100)
        out.append(line < 10 ? 2 : 1, ' ');
    AppendNumber(out, line);
    out += " |";
}

// The number of a line in the text view, right-aligned in three columns, and its bar.
void AppendLineNumber(std::string& out, std::size_t line)
{
    // Those of any page of paper are worked out once: every line of a job needs one.
    struct TNumbers {
        std::array<std::array<char, 8>, 1000> Of{};
        TNumbers()
        {
            std::string text;
            for (std::size_t n = 1; n < Of.size(); ++n) {
                text.clear();
                WorkOutLineNumber(text, n);
                text.copy(Of[n].data(), text.size());
            }
        }
    };
    static const TNumbers numbers;
    if (line > 0 && line < numbers.Of.size()) {
        out.append(numbers.Of[line].data(), 5);  // "  1 |" to "999 |"
        return;
    }
    WorkOutLineNumber(out, line);
}

// The attribute runs of a line by column, on a line of their own under it; nothing for a
// line in plain print.
void AppendAttributeRuns(std::string& out, const std::vector<TEmulatedCell>& cells)
{
    bool runs = false;
    for (std::size_t c = 0; c < cells.size();) {
        if (!cells[c].Byte || cells[c].Font.Empty()) {
            ++c;
            continue;
        }
        std::size_t end = c;
        while (end + 1 < cells.size()
            && (cells[end + 1].Font == cells[c].Font
                || (!cells[end + 1].Byte && end + 2 < cells.size() && cells[end + 2].Byte
                    && cells[end + 2].Font == cells[c].Font)))
            ++end;
        out += runs ? " [" : "    ^ [";
        runs = true;
        AppendNumber(out, c + 1);
        out += '-';
        AppendNumber(out, end + 1);
        out += ' ';
        out += FontName(cells[c].Font);
        out += ']';
        c = end + 1;
    }
    if (runs)
        out += '\n';
}

void AppendIssues(std::string& out, const std::vector<TEmulatorIssue>& issues)
{
    for (const TEmulatorIssue& issue : issues)
        out += "? offset " + std::to_string(issue.Offset) + ": " + issue.Bytes + " (" + issue.Description + ")\n";
}

class TRun {
public:
    // With `text` set, the run writes each page it ends to it as FormatText would and keeps
    // no cells of its own but those of a line that needs them.
    TRun(TPrinterLanguage language, TCodePage codePage, std::string* text = nullptr)
        : FLanguage(language),
          FCodePage(codePage),
          FText(text),
          FTable(Utf8TableOf(codePage))
    {
        FPage.CodePage = codePage;
        if (FText)
            StartRow();
    }

    // Reads `bytes`, which start at `base` in the stream, into `out` and returns how many it
    // took. Unless they are the `last` ones, the final Lookahead bytes wait for what follows,
    // so that no sequence is cut at the end of a piece. Stops for good on a page that never
    // ends (Error()).
    std::size_t Feed(std::string_view bytes, std::size_t base, bool last, TEmulation& out)
    {
        FOut = &out;
        FBytes = bytes;
        FBase = base;
        const std::size_t limit = last ? bytes.size() : (bytes.size() > Lookahead ? bytes.size() - Lookahead : 0);
        std::size_t i = 0;
        while (i < limit && FError.empty()) {
            if (Printable(static_cast<unsigned char>(bytes[i]))) {
                i = PrintRun(i, limit);
                continue;
            }
            if (++FLineBytes > MaxLineBytes) {
                Fail(i, "more than " + std::to_string(MaxLineBytes / 1024) + " KB without a line end");
                break;
            }
            const auto b = static_cast<unsigned char>(bytes[i]);
            if (b == ESC) {
                const std::size_t used = Escape(i);
                if (used == 0) {
                    const std::size_t n = i + 1 < bytes.size() ? 2 : 1;
                    Issue(i, n,
                        n == 2 ? "unknown sequence ESC " + Shown(static_cast<unsigned char>(bytes[i + 1]))
                               : "ESC at the end of the data");
                    i += n;
                } else {
                    i += used;
                }
                continue;
            }
            if (b < 32 || b == 127) {
                Control(i, b);
                ++i;
                continue;
            }
            ++i;
        }
        if (last && FError.empty() && PageHasLines())
            EndPage("end of data");
        return i;
    }

    const std::string& Error() const { return FError; }
    std::size_t PagesEnded() const { return FPagesEnded; }

    // Longer than any sequence the models send, so that one never falls between two pieces.
    static constexpr std::size_t Lookahead = 4096;
    // A line of a page holds a few hundred bytes, a page a few hundred lines: a stream that
    // goes on far longer is no printer's page, and is refused rather than held in memory.
    static constexpr std::size_t MaxLineBytes = 64 * 1024;
    static constexpr int MaxPageLines = 10000;
    // Room for a line of wide paper at once, so that a line grows without copies.
    static constexpr std::size_t LineCapacity = 160;

private:
    void Fail(std::size_t offset, const std::string& what)
    {
        // Once FError is set, Feed reads nothing more. FBase turns the offset within the piece
        // into one within the stream.
        FError = "page " + std::to_string(FPagesEnded + 1) + ", line " + std::to_string(FLine) + " (offset "
            + std::to_string(FBase + offset) + "): " + what + "; the data is not a page that a printer would end";
    }

    // The head's step in tenths of a column: whole numbers keep every position exact, so
    // that characters struck at one place are known to overprint.
    int Width() const
    {
        if (FFont.Contains(TFontType::DobleWide))
            return 20;
        return FFont.Contains(TFontType::Compress) ? 6 : 10;
    }

    void Set(TFontType type, bool on)
    {
        if (on)
            FFont.Include(type);
        else
            FFont.Exclude(type);
    }

    void Issue(std::size_t offset, std::size_t count, std::string what)
    {
        // The offset passed in counts from the start of the current piece; the bytes are listed in
        // decimal, such as "27 120".
        FOut->Issues.push_back({FBase + offset, Decimal(FBytes.substr(offset, count)), std::move(what)});
    }

    std::vector<TEmulatedCell>& CurrentLine()
    {
        if (FText) {
            if (!FRowCells)
                RowToCells();
            return FCells;
        }
        if (FPage.Lines.size() < static_cast<std::size_t>(FLine))
            FPage.Lines.resize(static_cast<std::size_t>(FLine));
        return FPage.Lines[static_cast<std::size_t>(FLine - 1)];
    }

    bool PageHasLines() const
    {
        // Every line feed of the page made its line; the line begun counts once printed on.
        return FText ? FLine > 1 || RowStruck() : !FPage.Lines.empty();
    }

    void EndPage(const char* why)
    {
        FPage.EndedBy = why;
        const int length = FPage.PageLength;
        if (FText) {
            if (RowStruck())
                EndRow();
            else
                FPageText.resize(FLineStart);
            *FText += "--- ";
            *FText += PageHeader(FPage, FPagesEnded);
            *FText += " ---\n";
            *FText += FPageText;
            FPageText.clear();
        } else {
            FOut->Pages.push_back(std::move(FPage));
        }
        ++FPagesEnded;
        FPage = TEmulatedPage{};
        FPage.PageLength = length;
        FPage.CodePage = FCodePage;
        FLine = 1;
        FLineBytes = 0;
        if (FText)
            StartRow();
    }

    void LineFeed()
    {
        if (FText)
            EndRow();
        else
            CurrentLine();
        FLineBytes = 0;
        if (FLine >= MaxPageLines) {
            FError = "page " + std::to_string(FPagesEnded + 1) + ": more than " + std::to_string(MaxPageLines)
                + " lines without a page end; the data is not a page that a " + "printer would end";
            return;
        }
        ++FLine;
        if (FText)
            StartRow();
        if (FPage.PageLength > 0 && FLine > FPage.PageLength)
            EndPage("page length");
    }

    // The text run's line begun: its number is written at once and its characters follow
    // it as the bytes came, while they are plain print laid one after another from where
    // the last one ended. The first that is not (an attribute, the head moved back or
    // within a column) turns the line into cells.
    void StartRow()
    {
        FLineStart = FPageText.size();
        AppendLineNumber(FPageText, static_cast<std::size_t>(FLine));
        FRowStart = FPageText.size();
        FRowCells = false;
        FRowStruck = false;
        FRowHigh = false;
    }

    bool RowStruck() const { return FRowCells ? !FCells.empty() : FRowStruck; }

    void RowToCells()
    {
        FCells.clear();
        for (std::size_t i = FRowStart; i < FPageText.size(); ++i) {
            const auto b = static_cast<unsigned char>(FPageText[i]);
            if (b == ' ')
                continue;
            const std::size_t col = i - FRowStart;
            FCells.resize(col);
            FCells.push_back(TEmulatedCell{b, TFastFont(), static_cast<std::int32_t>(10 * col)});
        }
        FPageText.resize(FRowStart);
        FRowCells = true;
    }

    // Ends the line begun with its text (and its attribute runs) as FormatText shows it.
    void EndRow()
    {
        if (FRowCells) {
            AppendText(FPageText, FCells, FTable);
            FPageText += '\n';
            AppendAttributeRuns(FPageText, FCells);
            FCells.clear();
            return;
        }
        std::size_t end = FPageText.size();
        while (end > FRowStart && FPageText[end - 1] == ' ')
            --end;
        FPageText.resize(end);
        if (FRowHigh) {
            FHighRow.assign(FPageText, FRowStart, std::string::npos);
            FPageText.resize(FRowStart);
            for (const char b : FHighRow)
                FTable.Append(FPageText, static_cast<std::uint8_t>(b));
        }
        FPageText += '\n';
    }

    void PageLength(int lines)
    {
        // The printer takes the current line as the top of a form of that length.
        if (PageHasLines())
            EndPage("new page length");
        FPage.PageLength = lines;
    }

    static bool Printable(unsigned char b) { return b >= 32 && b != 127; }

    // Prints the bytes from `i` up to the first that is not printable (or `limit`), all in
    // the same attributes, and returns where it stopped. Most of a stream is such runs.
    std::size_t PrintRun(std::size_t i, std::size_t limit)
    {
        const char* bytes = FBytes.data();
        std::size_t end = i;
        // A word at a time up to the word that ends the run, noting on the way whether the
        // run has a byte of 128 or more and one that is not a blank, which the text needs.
        std::uint64_t high = 0;
        std::uint64_t struck = 0;
        for (std::uint64_t word = 0; end + 8 <= limit; end += 8) {
            std::memcpy(&word, bytes + end, 8);
            if (StopsRun(word))
                break;
            high |= word;
            struck |= word ^ (' ' * Ones);
        }
        for (; end < limit && Printable(static_cast<unsigned char>(bytes[end])); ++end) {
            high |= static_cast<unsigned char>(bytes[end]);
            struck |= static_cast<unsigned char>(bytes[end]) ^ ' ';
        }
        const bool tooLong = end - i > MaxLineBytes - FLineBytes;
        if (tooLong) {
            end = i + (MaxLineBytes - FLineBytes);
            high = struck = 0;
            for (std::size_t k = i; k < end; ++k) {
                high |= static_cast<unsigned char>(bytes[k]);
                struck |= static_cast<unsigned char>(bytes[k]) ^ ' ';
            }
        }
        FLineBytes += end - i;
        if (FText && !FRowCells) {
            const std::size_t columns = FPageText.size() - FRowStart;
            if (FFont.Empty() && FX % 10 == 0 && static_cast<std::size_t>(FX / 10) >= columns) {
                FPageText.append(static_cast<std::size_t>(FX / 10) - columns, ' ');
                FPageText.append(bytes + i, end - i);
                FX += static_cast<std::int32_t>(10 * (end - i));
                FRowHigh = FRowHigh || (high & Highs) != 0;
                FRowStruck = FRowStruck || struck != 0;
                if (tooLong) {
                    ++FLineBytes;
                    Fail(end, "more than " + std::to_string(MaxLineBytes / 1024) + " KB without a line end");
                }
                return end;
            }
            RowToCells();
        }
        std::vector<TEmulatedCell>* cells = nullptr;
        // The head and the attributes in locals: the cells written between would otherwise
        // make the compiler read them back from the object for every byte.
        const int width = Width();
        const TFastFont font = FFont;
        std::int32_t x = FX;
        for (; i < end; ++i) {
            const auto b = static_cast<unsigned char>(bytes[i]);
            if (b != ' ') {
                if (!cells)
                    cells = &CurrentLine();
                Strike(*cells, b, font, x);
            }
            x += width;
        }
        FX = x;
        if (tooLong) {
            ++FLineBytes;
            Fail(i, "more than " + std::to_string(MaxLineBytes / 1024) + " KB without a line end");
        }
        return i;
    }

    static void Strike(std::vector<TEmulatedCell>& cells, unsigned char b, TFastFont font, std::int32_t x)
    {
        auto col = static_cast<std::size_t>(x / 10);
        const std::size_t size = cells.size();
        // Narrow characters that share a column are shown side by side; a character struck
        // at the very same place overprints.
        while (col < size && cells[col].Byte != 0 && cells[col].X != x)
            ++col;
        if (col < size) {
            cells[col] = TEmulatedCell{b, font, x};
            return;
        }
        if (cells.capacity() == 0)
            cells.reserve(LineCapacity);
        if (col > size)
            cells.resize(col);
        cells.push_back(TEmulatedCell{b, font, x});
    }

    void Control(std::size_t offset, unsigned char b)
    {
        switch (b) {
        case 8: FX = FX - Width() < 0 ? 0 : FX - Width(); return;
        case 10: LineFeed(); return;
        case 13: FX = 0; return;
        case 12:
            // A page printer ejects no sheet that holds nothing yet.
            if (FLanguage == TPrinterLanguage::Pcl && !PageHasLines())
                return;
            EndPage("form feed");
            FX = 0;
            return;
        case 15:
            if (FLanguage != TPrinterLanguage::Pcl && FLanguage != TPrinterLanguage::Diablo) {
                Set(TFontType::Compress, true);
                return;
            }
            break;
        case 18:
            if (FLanguage != TPrinterLanguage::Pcl && FLanguage != TPrinterLanguage::Diablo) {
                Set(TFontType::Compress, false);
                return;
            }
            break;
        default: break;
        }
        Issue(offset, 1, "unknown control byte " + std::to_string(b));
    }

    // Does no range check; callers compare the index with FBytes.size() first.
    unsigned char At(std::size_t i) const { return static_cast<unsigned char>(FBytes[i]); }

    // The bytes an escape sequence at `i` takes, 0 when it is not one this language knows.
    std::size_t Escape(std::size_t i)
    {
        if (i + 1 >= FBytes.size())
            return 0;
        const unsigned char c = At(i + 1);
        const bool hasArg = i + 2 < FBytes.size();
        const unsigned char n = hasArg ? At(i + 2) : 0;

        // Double width and the form length: every model's table uses them.
        if (c == 'W' && hasArg) {
            if (auto on = OnOff(n)) {
                Set(TFontType::DobleWide, *on);
                return 3;
            }
            return 0;
        }
        if (c == 'C' && hasArg) {
            if (n == 0)  // ESC C 0 m: the length in inches
                return i + 3 < FBytes.size() ? 4 : 0;
            PageLength(n);
            return 3;
        }

        switch (FLanguage) {
        case TPrinterLanguage::EscP:
        case TPrinterLanguage::Mp20:
            switch (c) {
            case '@': FFont = TFastFont(); return 2;
            case 'E': Set(TFontType::Bold, true); return 2;
            case 'F': Set(TFontType::Bold, false); return 2;
            case '4': Set(TFontType::Italic, true); return 2;
            case '5': Set(TFontType::Italic, false); return 2;
            case 15: Set(TFontType::Compress, true); return 2;
            case '-': return Underline(hasArg, n);
            case 'M':
                if (FLanguage == TPrinterLanguage::Mp20) {  // normal characters
                    Set(TFontType::Bold, false);
                    Set(TFontType::Italic, false);
                    Set(TFontType::DobleWide, false);
                    return 2;
                }
                return 0;
            default: return 0;
            }
        case TPrinterLanguage::Ibm:
            switch (c) {
            case 'E':
            case 'G': Set(TFontType::Bold, true); return 2;  // emphasized / double strike
            case 'F':
            case 'H': Set(TFontType::Bold, false); return 2;
            case '6':
            case '7': return 2;  // character set 2 / 1: the same letters, no other look
            case '-': return Underline(hasArg, n);
            default: return 0;
            }
        case TPrinterLanguage::Thinkjet:
            switch (c) {
            case 'E': Set(TFontType::Bold, true); return 2;
            case 'F': Set(TFontType::Bold, false); return 2;
            case '-': return Underline(hasArg, n);
            default: return 0;
            }
        case TPrinterLanguage::CanonBj:
            switch (c) {
            case 'E': Set(TFontType::Bold, true); return 2;
            case 'F': Set(TFontType::Bold, false); return 2;
            case '6':  // italic n, in this family's own command set
                if (auto on = hasArg ? OnOff(n) : std::nullopt) {
                    Set(TFontType::Italic, *on);
                    return 3;
                }
                return 0;
            case '-': return Underline(hasArg, n);
            default: return 0;
            }
        case TPrinterLanguage::Nec3500:
            switch (c) {
            case 'G': Set(TFontType::Bold, true); return 2;
            case 'H': Set(TFontType::Bold, false); return 2;
            case '-': Set(TFontType::Underline, true); return 2;
            case '\'': Set(TFontType::Underline, false); return 2;
            default: return 0;
            }
        case TPrinterLanguage::Diablo:
            switch (c) {
            case 'O': Set(TFontType::Bold, true); return 2;
            case '&': Set(TFontType::Bold, false); return 2;
            case 'E': Set(TFontType::Underline, true); return 2;
            case 'R': Set(TFontType::Underline, false); return 2;
            case 31:  // horizontal motion index: (n - 1) / 120 inch per character
                if (!hasArg)
                    return 0;
                Set(TFontType::Compress, n >= 2 && n - 1 < 10);
                return 3;
            default: return 0;
            }
        case TPrinterLanguage::Pcl:
            if (c == 'E') {
                FFont = TFastFont();
                return 2;
            }
            if (c >= 33 && c <= 47)
                return Pcl(i);
            return 0;
        }
        return 0;
    }

    std::size_t Underline(bool hasArg, unsigned char n)
    {
        if (auto on = hasArg ? OnOff(n) : std::nullopt) {
            Set(TFontType::Underline, *on);
            return 3;
        }
        return 0;
    }

    // ESC p g value term [value term ...]: a parameterised PCL command, its groups combined
    // while the terminators are lower case.
    std::size_t Pcl(std::size_t i)
    {
        // For ESC (s1b16.67H the loop runs twice: value 1 with 'b' sets bold and, being lower
        // case, goes on; value 16.67 with 'H' sets compressed and ends it. The result is 11, the
        // length from ESC to 'H'.
        const unsigned char p = At(i + 1);
        std::size_t k = i + 2;
        // A command without a group character is not handled here and counts as unknown.
        if (k >= FBytes.size() || At(k) < 96 || At(k) > 126)
            return 0;
        const unsigned char g = At(k++);
        while (true) {
            const std::size_t valueStart = k;
            while (k < FBytes.size() && (std::isdigit(At(k)) || At(k) == '.' || At(k) == '+' || At(k) == '-'))
                ++k;
            if (k >= FBytes.size())
                return 0;
            const std::string value(FBytes.substr(valueStart, k - valueStart));
            const unsigned char term = At(k++);
            // Codes 64 to 94 end the sequence, 96 to 126 let another value follow, and anything
            // else is no terminator.
            if (!(term >= 64 && term <= 94) && !(term >= 96 && term <= 126))
                return 0;
            // Folded to upper case so that PclCommand needs one spelling for both the continuing
            // and the ending form.
            const unsigned char final = term >= 96 ? static_cast<unsigned char>(term - 32) : term;
            // A missing value counts as 0, so "(sB" switches bold off.
            const double v = value.empty() ? 0.0 : std::atof(value.c_str());
            // An unknown command is reported from ESC up to its own terminator, and reading goes
            // on with the next one in the same sequence.
            if (!PclCommand(p, g, final, v))
                Issue(i, k - i, std::string("unknown PCL command ESC ") + char(p) + char(g) + value + char(term));
            if (term >= 64 && term <= 94)
                return k - i;
        }
    }

    bool PclCommand(unsigned char p, unsigned char g, unsigned char command, double v)
    {
        if (p == '(' && g == 's') {
            switch (command) {
            case 'B': Set(TFontType::Bold, v > 0); return true;        // stroke weight
            case 'S': Set(TFontType::Italic, v == 1); return true;     // style
            // A pitch of 16.67 is compressed, while 10 and 12 are normal.
            case 'H': Set(TFontType::Compress, v >= 15); return true;  // pitch in characters per inch
            default: return false;
            }
        }
        if (p == '&' && g == 'd') {
            if (command == 'D') {
                // The value is ignored: each form of this command switches underlining on.
                Set(TFontType::Underline, true);
                return true;
            }
            if (command == '@') {
                Set(TFontType::Underline, false);
                return true;
            }
        }
        return false;
    }

    TPrinterLanguage FLanguage;
    TCodePage FCodePage;
    std::string* FText;  // where a text run writes the pages it ends
    const TUtf8Table& FTable;
    std::string FPageText;       // the text run's page begun, with its line begun at the end
    std::size_t FLineStart = 0;  // where that line's number begins
    std::size_t FRowStart = 0;   // where its characters begin
    bool FRowCells = false;      // it is held in FCells instead
    bool FRowStruck = false;     // it has a character that is not a blank
    bool FRowHigh = false;       // it has a byte of 128 or more, whose UTF-8 is not itself
    std::vector<TEmulatedCell> FCells;
    std::string FHighRow;
    TEmulation* FOut = nullptr;
    std::string_view FBytes;
    std::size_t FBase = 0;
    std::size_t FLineBytes = 0;
    std::string FError;
    std::size_t FPagesEnded = 0;
    TEmulatedPage FPage;
    TFastFont FFont;
    int FLine = 1;
    std::int32_t FX = 0;  // the head, in tenths of a column
};

void EscapeHtml(std::string& out, char32_t c)
{
    switch (c) {
    case U'&': out += "&amp;"; return;
    case U'<': out += "&lt;"; return;
    case U'>': out += "&gt;"; return;
    default: AppendUtf8(out, c);
    }
}

void EscapeHtml(std::string& out, const TUtf8Table& table, std::uint8_t byte)
{
    switch (byte) {
    case '&': out += "&amp;"; return;
    case '<': out += "&lt;"; return;
    case '>': out += "&gt;"; return;
    default: table.Append(out, byte);
    }
}

}  // namespace

std::string TEmulatedPage::Text(int line) const
{
    std::string out;
    if (line < 1 || line > LineCount())
        return out;
    AppendText(out, Lines[static_cast<std::size_t>(line - 1)], Utf8TableOf(CodePage));
    return out;
}

char32_t TEmulatedPage::CharAt(int line, int col) const
{
    if (line < 1 || line > LineCount() || col < 1)
        return 0;
    const auto& cells = Lines[static_cast<std::size_t>(line - 1)];
    if (static_cast<std::size_t>(col) > cells.size())
        return 0;
    const std::uint8_t b = cells[static_cast<std::size_t>(col - 1)].Byte;
    return b == 0 ? 0 : b < 128 ? char32_t(b) : DecodeCharFromCodePage(b, CodePage);
}

TFastFont TEmulatedPage::FontAt(int line, int col) const
{
    // Line and column count from 1; a place outside the page or past the end of its line has the
    // empty font.
    if (line < 1 || line > LineCount() || col < 1)
        return {};
    const auto& cells = Lines[static_cast<std::size_t>(line - 1)];
    return static_cast<std::size_t>(col) <= cells.size() ? cells[static_cast<std::size_t>(col - 1)].Font : TFastFont();
}

bool TEmulatedPage::Blank() const
{
    for (const auto& line : Lines)
        for (const TEmulatedCell& cell : line)
            if (cell.Byte)
                return false;
    return true;
}

TFastEmulator::TFastEmulator(TPrinterModel model, TCodePage codePage) : FModel(model), FCodePage(codePage) {}

TEmulation TFastEmulator::Run(std::string_view bytes) const
{
    TEmulation out;
    TRun run(PrinterModelRow(FModel).Language, FCodePage);
    run.Feed(bytes, 0, true, out);
    out.Error = run.Error();
    return out;
}

namespace {

// The bytes of a stream read but not yet taken by its run, and where they are in the stream.
struct TPending {
    std::string Bytes;
    std::size_t Offset = 0;  // of Bytes' first byte

    // Gives `run` the stream's next `bytes`. Only what it leaves at the end of a piece is
    // copied: a few KB of the new bytes join those left, so that the run reads past them,
    // and it then reads the rest where they lie.
    void Read(TRun& run, std::string_view bytes, bool last, TEmulation& out)
    {
        std::string_view rest = bytes;
        if (!Bytes.empty()) {
            const std::size_t left = Bytes.size();
            const std::size_t head = std::min(rest.size(), 2 * TRun::Lookahead);
            Bytes.append(rest.substr(0, head));
            rest.remove_prefix(head);
            const std::size_t taken = run.Feed(Bytes, Offset, last && rest.empty(), out);
            Offset += taken;
            if (rest.empty() || taken < left || !run.Error().empty()) {
                Bytes.erase(0, taken);
                Bytes.append(rest);
                return;
            }
            rest = bytes.substr(taken - left);
            Bytes.clear();
        }
        const std::size_t taken = run.Feed(rest, Offset, last, out);
        Offset += taken;
        Bytes.assign(rest.substr(taken));
    }
};

}  // namespace

struct TFastEmulatorStream::Private {
    Private(TPrinterModel model, TCodePage codePage) : Run(PrinterModelRow(model).Language, codePage) {}
    TRun Run;
    TPending Pending;
};

TFastEmulatorStream::TFastEmulatorStream(TPrinterModel model, TCodePage codePage)
    : d(std::make_unique<Private>(model, codePage))
{
}

// Defined here because unique_ptr needs the complete Private to delete it.
TFastEmulatorStream::~TFastEmulatorStream() = default;

bool TFastEmulatorStream::Read(std::string_view bytes, bool last, TEmulation& out)
{
    if (!d->Run.Error().empty()) {
        out.Error = d->Run.Error();
        return false;
    }
    d->Pending.Read(d->Run, bytes, last, out);
    out.Error = d->Run.Error();
    return out.Error.empty();
}

bool TFastEmulatorStream::Feed(std::string_view bytes, TEmulation& out)
{
    // Results are appended to `out`, which may lag behind the input: the last 4096 bytes stay in
    // Pending until more data or Finish arrives.
    return Read(bytes, false, out);
}

bool TFastEmulatorStream::Finish(TEmulation& out)
{
    // An empty last piece lifts the holdback, so the rest of Pending is read and an unfinished
    // page is issued.
    return Read({}, true, out);
}

std::size_t TFastEmulatorStream::PagesRead() const
{
    return d->Run.PagesEnded();
}

struct TFastEmulatorTextStream::Private {
    Private(TPrinterModel model, TCodePage codePage) : Run(PrinterModelRow(model).Language, codePage, &Text) {}
    std::string Text;  // what the run wrote in the current call; the caller's string is its own
    TRun Run;
    TEmulation Issues;  // the sequences not understood in the current call
    TPending Pending;
};

TFastEmulatorTextStream::TFastEmulatorTextStream(TPrinterModel model, TCodePage codePage)
    : d(std::make_unique<Private>(model, codePage))
{
}

TFastEmulatorTextStream::~TFastEmulatorTextStream() = default;

bool TFastEmulatorTextStream::Read(std::string_view bytes, bool last, std::string& text)
{
    if (!d->Run.Error().empty())
        return false;
    d->Text.swap(text);
    d->Pending.Read(d->Run, bytes, last, d->Issues);
    d->Text.swap(text);
    AppendIssues(text, d->Issues.Issues);
    d->Issues.Issues.clear();
    return d->Run.Error().empty();
}

bool TFastEmulatorTextStream::Feed(std::string_view bytes, std::string& text)
{
    return Read(bytes, false, text);
}

bool TFastEmulatorTextStream::Finish(std::string_view bytes, std::string& text)
{
    return Read(bytes, true, text);
}

std::size_t TFastEmulatorTextStream::PagesRead() const
{
    return d->Run.PagesEnded();
}

const std::string& TFastEmulatorTextStream::Error() const
{
    return d->Run.Error();
}

namespace {

// The models' names are ASCII, and so is the letter case a name is matched in: the emulator
// is built without the Unicode tables of the library's SameText.
bool SameAsciiText(std::string_view a, std::string_view b)
{
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

}  // namespace

std::optional<TPrinterModel> TFastEmulator::ModelByName(const std::string& name)
{
    for (const TPrinterModelRow& row : PrinterModelRows())
        if (SameAsciiText(name, row.Identifier) || SameAsciiText(name, row.DisplayName))
            return row.Model;
    return std::nullopt;
}

std::string TFastEmulator::FormatText(const TEmulation& emulation, std::size_t firstPage)
{
    std::string out;
    for (std::size_t p = 0; p < emulation.Pages.size(); ++p) {
        const TEmulatedPage& page = emulation.Pages[p];
        const TUtf8Table& table = Utf8TableOf(page.CodePage);
        out += "--- " + PageHeader(page, firstPage - 1 + p) + " ---\n";
        for (std::size_t line = 1; line <= page.Lines.size(); ++line) {
            AppendLineNumber(out, line);
            const auto& cells = page.Lines[line - 1];
            AppendText(out, cells, table);
            out += '\n';
            AppendAttributeRuns(out, cells);
        }
    }
    AppendIssues(out, emulation.Issues);
    return out;
}

std::string TFastEmulator::FormatHtml(const TEmulation& emulation, const std::string& title)
{
    // The three parts are separate so that pages can be written piece by piece between one start
    // and one end.
    return HtmlStart(title) + HtmlPages(emulation) + HtmlEnd();
}

std::string TFastEmulator::HtmlEnd()
{
    return "</body></html>\n";
}

std::string TFastEmulator::HtmlStart(const std::string& title)
{
    std::string out = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>";
    for (char32_t c : DecodeUtf8(title))
        EscapeHtml(out, c);
    out += "</title>\n<style>pre{border:1px solid #999;padding:4px;font-family:monospace}"
           ".bold{font-weight:bold}.italic{font-style:italic}.underline{text-decoration:underline}"
           ".compressed{font-size:60%}.double-wide{letter-spacing:0.6em}"
           ".unknown{color:#a00}</style></head><body>\n";
    return out;
}

std::string TFastEmulator::HtmlPages(const TEmulation& emulation, std::size_t firstPage)
{
    std::string out;
    for (std::size_t p = 0; p < emulation.Pages.size(); ++p) {
        const TEmulatedPage& page = emulation.Pages[p];
        const TUtf8Table& table = Utf8TableOf(page.CodePage);
        out += "<h2>" + PageHeader(page, firstPage - 1 + p) + "</h2>\n<pre>";
        for (const auto& cells : page.Lines) {
            TFastFont open;
            bool inSpan = false;
            std::size_t last = cells.size();
            while (last > 0 && !cells[last - 1].Byte)
                --last;
            for (std::size_t c = 0; c < last; ++c) {
                const TFastFont font = cells[c].Byte ? cells[c].Font : TFastFont();
                if (!inSpan || !(font == open)) {
                    if (inSpan)
                        out += "</span>";
                    inSpan = !font.Empty();
                    open = font;
                    if (inSpan) {
                        std::string classes = FontName(font);
                        for (char& ch : classes)
                            if (ch == '+')
                                ch = ' ';
                        out += "<span class=\"" + classes + "\">";
                    }
                }
                EscapeHtml(out, table, cells[c].Byte);
            }
            if (inSpan)
                out += "</span>";
            out += "\n";
        }
        out += "</pre>\n";
    }
    if (!emulation.Issues.empty()) {
        out += "<ul class=\"unknown\">\n";
        for (const TEmulatorIssue& issue : emulation.Issues)
            out += "<li>offset " + std::to_string(issue.Offset) + ": " + issue.Bytes + " (" + issue.Description
                + ")</li>\n";
        out += "</ul>\n";
    }
    return out;
}
