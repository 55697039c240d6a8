#include "fast/TFastPageStream.h"

#include "engine/TFastPageWriter_p.h"
#include "platform/core/Exceptions.h"
#include "platform/text/Utf8.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr char Blank = ' ';
// Ends double width: ESC W 0.
const std::string DoubleWideOff("\x1b\x57\x00", 3);
constexpr unsigned char HorizSingle = 196, HorizDouble = 205, VertSingle = 179, VertDouble = 186;

// Which neighbours carry a stroke towards the rule being drawn.
struct TJoinSets {
    std::array<bool, 256> singleRight{}, singleLeft{}, doubleRight{}, doubleLeft{};
    constexpr TJoinSets()
    {
        for (int c : {192, 193, 194, 195, 196, 197, 199, 208, 210, 211, 214, 215, 218})
            singleRight[c] = true;
        for (int c : {180, 182, 183, 189, 191, 193, 194, 196, 197, 208, 210, 215, 217})
            singleLeft[c] = true;
        for (int c : {198, 200, 201, 202, 203, 204, 205, 206, 207, 209, 212, 213, 216})
            doubleRight[c] = true;
        for (int c : {181, 184, 185, 187, 188, 190, 202, 203, 205, 206, 207, 209, 216})
            doubleLeft[c] = true;
    }
};
constexpr TJoinSets Joins;

enum TEnd { endTop, endBottom, endMiddle };
enum TJoin { joinBoth, joinLeft, joinRight, joinNeither };

// [end][horizontal is double][join][vertical is double]
constexpr unsigned char Junction[3][2][4][2] = {
    {{{194, 210}, {191, 183}, {218, 214}, {194, 210}}, {{209, 203}, {184, 187}, {213, 201}, {209, 203}}},
    {{{193, 208}, {217, 189}, {192, 211}, {193, 208}}, {{207, 202}, {190, 188}, {212, 200}, {207, 202}}},
    {{{197, 215}, {180, 182}, {195, 199}, {197, 215}}, {{216, 206}, {181, 185}, {198, 204}, {216, 206}}},
};

// Inlined, as it runs for every item and rule and mostly finds the buffer long enough.
[[gnu::always_inline]] inline void PadTo(std::string& buffer, std::size_t n)
{
    if (buffer.size() < n)
        buffer.append(n - buffer.size(), Blank);
}

// IsAscii for the short texts most items are, without a call.
[[gnu::always_inline]] inline bool AsciiText(std::string_view text)
{
    if (text.size() < 8 || text.size() > 16)
        return IsAscii(text);
    std::uint64_t first, last;
    std::memcpy(&first, text.data(), 8);
    std::memcpy(&last, text.data() + text.size() - 8, 8);
    return ((first | last) & 0x8080808080808080) == 0;
}

unsigned char At(const std::string& buffer, std::size_t position)  // 1-based; blank past the end
{
    return position >= 1 && position <= buffer.size() ? static_cast<unsigned char>(buffer[position - 1]) : Blank;
}

}  // namespace

std::string ParseControlSequence(std::string_view text)
{
    std::string bytes;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        unsigned value = 0;
        std::size_t start = i;
        while (i < text.size() && text[i] != ' ') {
            if (text[i] < '0' || text[i] > '9' || i - start >= 4)
                throw EConvertError("'" + std::string(text) + "' is not a valid control sequence");
            value = value * 10 + static_cast<unsigned>(text[i] - '0');
            ++i;
        }
        if (value > 255)
            throw EConvertError("'" + std::string(text) + "' is not a valid control sequence");
        bytes.push_back(static_cast<char>(value));
    }
    return bytes;
}

TFastPageStream::TFastPageStream(const TFastFormat& format)
    : FFormat(format),
      FTextCodePage(format.Transliterate ? format.CodePage : TCodePage::CP1252),
      FInit(ParseControlSequence(format.Sequences.Init)),
      FSetup(ParseControlSequence(format.Sequences.Setup)),
      FPageLength(ParseControlSequence(format.Sequences.PageLength)),
      FNormal(ParseControlSequence(format.Sequences.Normal)),
      FBold(ParseControlSequence(format.Sequences.Bold)),
      FItalic(ParseControlSequence(format.Sequences.Italic)),
      FDoubleWide(ParseControlSequence(format.Sequences.DoubleWide)),
      FCompressOn(ParseControlSequence(format.Sequences.CompressOn)),
      FCompressOff(ParseControlSequence(format.Sequences.CompressOff)),
      FUnderlineOn(ParseControlSequence(format.Sequences.UnderlineOn)),
      FUnderlineOff(ParseControlSequence(format.Sequences.UnderlineOff)),
      FKeepsAscii(CodePageKeepsAscii(FTextCodePage))
{
    FLine.reserve(256);
    FEncoded.reserve(256);
}

int TFastPageStream::LineCount(const TPage& page) const
{
    // Up to and including Lines: reports fill a page down to exactly that line.
    const int last = page.LastLine;
    return last < FFormat.Lines ? last : (FFormat.Lines > 0 ? FFormat.Lines : 0);
}

void TFastPageStream::ChangeAttributes(TFastFont font, std::string& out)
{
    out += FNormal;
    // Double width (ESC W 1) stays on until ESC W 0 or a reset on every model that knows
    // it; the other sequences leave it alone, so without this the rest of the page after a
    // double-wide item would print double wide.
    if (FCurrent.Contains(TFontType::DobleWide) && !font.Contains(TFontType::DobleWide) && !FDoubleWide.empty())
        out += DoubleWideOff;
    if (font.Contains(TFontType::Bold))
        out += FBold;
    if (font.Contains(TFontType::Italic))
        out += FItalic;
    if (font.Contains(TFontType::DobleWide))
        out += FDoubleWide;
    else if (font.Contains(TFontType::Compress))
        out += FCompressOn;
    else
        out += FCompressOff;
    out += font.Contains(TFontType::Underline) ? FUnderlineOn : FUnderlineOff;
    FCurrent = font;
}

void TFastPageStream::PageStart(const TPage& page, std::string& out)
{
    FPage = &page;
    FSearch = 0;
    FLinesSent = 0;
    // A horizontal rule changes its own line and the next; a vertical one the line it starts
    // on (a junction or a corner may end it there), the line it ends on and the next.
    FRulesChange.reset();
    FRulesLine = -1;
    for (const THorizLine& h : page.HorizLines) {
        FRulesChange.set(h.Line);
        FRulesChange.set(h.Line + 1u);
    }
    for (const TVertLine& v : page.VertLines) {
        FRulesChange.set(v.LineFrom);
        FRulesChange.set(v.LineTo);
        FRulesChange.set(v.LineTo + 1u);
    }
    out += FInit;
    out += FSetup;
    out += FPageLength;
    out.push_back(static_cast<char>(FastPageLengthLines(FFormat.PageSize, FFormat.PageLength)));
    ChangeAttributes(FFormat.FastFont, out);
}

void TFastPageStream::PageEnd(std::string& out)
{
    if (FFormat.PageSize == pzContinuous && FFormat.PageLength == 0) {
        for (int i = 0; i < FFormat.PageContinuousJump; ++i)
            out += "\r\n";
    } else {
        // Lines that fill the forms exactly have brought the head to the next top of form
        // already: a form feed there would eject an empty sheet.
        const int length = FastPageLengthLines(FFormat.PageSize, FFormat.PageLength);
        if (FLinesSent == 0 || FLinesSent % length != 0)
            out.push_back('\f');
    }
    FPage = nullptr;
}

void TFastPageStream::BuildRuleLine(const TPage& page, int line, std::string& buffer)
{
    buffer.clear();
    for (const THorizLine& h : page.HorizLines) {
        if (h.Line != line)
            continue;
        PadTo(buffer, h.ColTo);
        const char stroke = static_cast<char>(h.LineType == ltDouble ? HorizDouble : HorizSingle);
        // Column 0 lies off the page: the rule starts at the first column.
        for (int col = h.ColFrom < 1 ? 1 : h.ColFrom; col <= h.ColTo; ++col)
            buffer[static_cast<std::size_t>(col - 1)] = stroke;
    }
    for (const TVertLine& v : page.VertLines) {
        if (line < v.LineFrom || line > v.LineTo || v.Col < 1)
            continue;
        PadTo(buffer, v.Col);
        const std::size_t col = v.Col;
        const unsigned char c = At(buffer, col);
        const bool vertDouble = v.LineType == ltDouble;
        unsigned char drawn;
        if (c == HorizSingle || c == HorizDouble) {
            const bool horizDouble = c == HorizDouble;
            const unsigned char left = col > 1 ? At(buffer, col - 1) : 0;
            const unsigned char right = col < buffer.size() ? At(buffer, col + 1) : 0;
            const bool joinsLeft = left && (horizDouble ? Joins.doubleRight[left] : Joins.singleRight[left]);
            const bool joinsRight = right && (horizDouble ? Joins.doubleLeft[right] : Joins.singleLeft[right]);
            const TEnd end = line == v.LineFrom ? endTop : line == v.LineTo ? endBottom : endMiddle;
            const TJoin join = joinsLeft && joinsRight ? joinBoth
                : joinsLeft                            ? joinLeft
                : joinsRight                           ? joinRight
                                                       : joinNeither;
            drawn = Junction[end][horizDouble][join][vertDouble];
        } else {
            drawn = vertDouble ? VertDouble : VertSingle;
        }
        buffer[col - 1] = static_cast<char>(drawn);
    }
}

void TFastPageStream::Line(int line, std::string& out)
{
    const TPage& page = *FPage;
    const TFastFont base = FFormat.FastFont;
    if (line == FRulesLine + 1 && line >= 1 && line <= 256 && !FRulesChange.test(static_cast<std::size_t>(line))) {
        FLine.resize(FRulesWidth);  // the items of the line before may have padded it
    } else {
        BuildRuleLine(page, line, FLine);
        FRulesWidth = FLine.size();
    }
    FRulesLine = line;
    ++FLinesSent;

    if (page.Items.empty()) {
        MakeCurrent(base, out);
        out += FLine;
        out += "\r\n";
        return;
    }

    int position = 1;  // the printer's column
    bool anyItem = false;
    for (std::size_t i = FSearch; i < page.Items.size() && page.Items[i].Line <= line; ++i) {
        const TWrite& item = page.Items[i];
        if (item.Line != line)
            continue;
        anyItem = true;
        FSearch = i;
        // ASCII, most of what is printed, is its own encoding: it goes out from the page.
        std::string_view encoded = item.Text;
        if (!FKeepsAscii || !AsciiText(encoded)) {
            FEncoded.clear();
            AppendEncodedToCodePage(FEncoded, item.Text, FTextCodePage);
            encoded = FEncoded;
        }
        // One character is one byte, so the encoded length is the width in columns. The
        // position and the counts below take it at full width; only the padding of the line
        // buffer wraps as the page's byte columns do. An item that runs past column 255 thus
        // leaves P beyond the buffer, and the buffer is not sent a second time.
        const std::size_t length = encoded.size();
        const bool doubleWide = item.Font.Contains(TFontType::DobleWide) && !base.Contains(TFontType::DobleWide);
        const std::size_t columns = doubleWide ? 2 * length : length;
        PadTo(FLine, static_cast<std::uint8_t>(item.Col + columns));
        if (position < item.Col) {
            // The stretch before the item in one piece: its rules in the base attributes,
            // which the first of them (if any) puts back; past the buffer, blanks.
            const auto from = static_cast<std::size_t>(position);
            const std::size_t to = item.Col;
            const std::size_t inBuffer = std::min(to, FLine.size() + 1);
            if (from < inBuffer) {
                const std::string_view stretch(FLine.data() + from - 1, inBuffer - from);
                // In the base attributes already, the rules need no switch back.
                const std::size_t rule = FCurrent == base ? std::string_view::npos : stretch.find_first_not_of(Blank);
                if (rule == std::string_view::npos) {
                    out += stretch;
                } else {
                    out += stretch.substr(0, rule);
                    MakeCurrent(base, out);
                    out += stretch.substr(rule);
                }
            }
            if (inBuffer < to)
                out.append(to - std::max(from, inBuffer), Blank);
            position = item.Col;
        }
        MakeCurrent(item.Font, out);
        out += encoded;
        if (doubleWide) {
            // Each character took two columns. Double width ends with the text, so that the
            // blanks and rules after it go out at normal width and the next item starts at
            // its own column; with Compress as well the printer printed double wide, so the
            // compressed step back does not apply.
            ChangeAttributes(TFastFont(FCurrent).Exclude(TFontType::DobleWide).Exclude(TFontType::Compress), out);
            position += static_cast<int>(columns);
        } else if (FCurrent.Contains(TFontType::Compress) && !base.Contains(TFontType::Compress)) {
            // Compressed text covers six tenths of its columns: step back over it, and move
            // on in normal pitch to where the next column starts.
            out.append(length, '\b');
            const int target = position + static_cast<int>(length * 6 / 10);
            ChangeAttributes(TFastFont(FCurrent).Exclude(TFontType::Compress), out);
            while (position <= target) {
                out.push_back(Blank);
                ++position;
            }
        } else {
            position += static_cast<int>(length);
        }
    }

    MakeCurrent(base, out);
    if (anyItem) {
        if (static_cast<std::size_t>(position) <= FLine.size())
            out.append(FLine, static_cast<std::size_t>(position) - 1);
    } else {
        out += FLine;
    }
    out += "\r\n";
}

void TFastPageStream::WritePage(const TPage& page, std::string& out)
{
    PageStart(page, out);
    const int lines = LineCount(page);
    for (int line = 1; line <= lines; ++line)
        Line(line, out);
    PageEnd(out);
}

namespace {

// The spooler's view of the stream.
class TStreamPageWriter final : public TFastPageWriter {
public:
    explicit TStreamPageWriter(const TFastFormat& format) : FStream(format) {}

    int LineCount(const TPage& page) const override { return FStream.LineCount(page); }
    void PageStart(const TPage& page, std::string& out) override { FStream.PageStart(page, out); }
    void Line(int line, std::string& out) override { FStream.Line(line, out); }
    void PageEnd(std::string& out) override { FStream.PageEnd(out); }

private:
    TFastPageStream FStream;
};

}  // namespace

std::unique_ptr<TFastPageWriter> CreateFastPageWriter(const TFastFormat& format)
{
    return std::make_unique<TStreamPageWriter>(format);
}
