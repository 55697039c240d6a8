#include "fast/TFastEmulator.h"

#include "engine/TPrinterModels_p.h"

#include "platform/text/Utf8.h"

#include <cmath>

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
    if (b > 32 && b < 127)
        return std::string(1, static_cast<char>(b));
    return "<" + std::to_string(b) + ">";
}

// A switch that takes 0/1 or the digits '0'/'1'.
std::optional<bool> OnOff(unsigned char n)
{
    if (n == 0 || n == '0')
        return false;
    if (n == 1 || n == '1')
        return true;
    return std::nullopt;
}

class TRun {
public:
    TRun(TPrinterLanguage language, TCodePage codePage) : FLanguage(language), FCodePage(codePage) {}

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
            Print(b);
            ++i;
        }
        if (last && FError.empty() && !FPage.Lines.empty())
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

private:
    void Fail(std::size_t offset, const std::string& what)
    {
        FError = "page " + std::to_string(FPagesEnded + 1) + ", line " + std::to_string(FLine) + " (offset "
            + std::to_string(FBase + offset) + "): " + what + "; the data is not a page that a printer would end";
    }

    double Width() const
    {
        if (FFont.Contains(TFontType::DobleWide))
            return 2.0;
        return FFont.Contains(TFontType::Compress) ? 0.6 : 1.0;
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
        FOut->Issues.push_back({FBase + offset, Decimal(FBytes.substr(offset, count)), std::move(what)});
    }

    std::vector<TEmulatedCell>& CurrentLine()
    {
        if (FPage.Lines.size() < static_cast<std::size_t>(FLine))
            FPage.Lines.resize(static_cast<std::size_t>(FLine));
        return FPage.Lines[static_cast<std::size_t>(FLine - 1)];
    }

    void EndPage(const char* why)
    {
        FPage.EndedBy = why;
        const int length = FPage.PageLength;
        FOut->Pages.push_back(std::move(FPage));
        ++FPagesEnded;
        FPage = TEmulatedPage{};
        FPage.PageLength = length;
        FLine = 1;
        FLineBytes = 0;
    }

    void LineFeed()
    {
        CurrentLine();
        FLineBytes = 0;
        if (FLine >= MaxPageLines) {
            FError = "page " + std::to_string(FPagesEnded + 1) + ": more than " + std::to_string(MaxPageLines)
                + " lines without a page end; the data is not a page that a " + "printer would end";
            return;
        }
        ++FLine;
        if (FPage.PageLength > 0 && FLine > FPage.PageLength)
            EndPage("page length");
    }

    void PageLength(int lines)
    {
        // The printer takes the current line as the top of a form of that length.
        if (!FPage.Lines.empty())
            EndPage("new page length");
        FPage.PageLength = lines;
    }

    void Print(unsigned char b)
    {
        if (b != ' ') {
            const char32_t c = b < 128 ? char32_t(b) : DecodeCharFromCodePage(b, FCodePage);
            std::vector<TEmulatedCell>& cells = CurrentLine();
            auto col = static_cast<std::size_t>(std::floor(FX + 1e-9));
            // Narrow characters that share a column are shown side by side; a character
            // struck at the very same place overprints.
            while (col < cells.size() && cells[col].Char != 0 && std::fabs(cells[col].X - FX) > 1e-6)
                ++col;
            if (cells.size() <= col)
                cells.resize(col + 1);
            cells[col] = TEmulatedCell{c, FFont, FX};
        }
        FX += Width();
    }

    void Control(std::size_t offset, unsigned char b)
    {
        switch (b) {
        case 8: FX = FX - Width() < 0 ? 0 : FX - Width(); return;
        case 10: LineFeed(); return;
        case 13: FX = 0; return;
        case 12:
            // A page printer ejects no sheet that holds nothing yet.
            if (FLanguage == TPrinterLanguage::Pcl && FPage.Lines.empty())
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
        const unsigned char p = At(i + 1);
        std::size_t k = i + 2;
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
            if (!(term >= 64 && term <= 94) && !(term >= 96 && term <= 126))
                return 0;
            const unsigned char final = term >= 96 ? static_cast<unsigned char>(term - 32) : term;
            const double v = value.empty() ? 0.0 : std::atof(value.c_str());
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
            case 'H': Set(TFontType::Compress, v >= 15); return true;  // pitch in characters per inch
            default: return false;
            }
        }
        if (p == '&' && g == 'd') {
            if (command == 'D') {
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
    TEmulation* FOut = nullptr;
    std::string_view FBytes;
    std::size_t FBase = 0;
    std::size_t FLineBytes = 0;
    std::string FError;
    std::size_t FPagesEnded = 0;
    TEmulatedPage FPage;
    TFastFont FFont;
    int FLine = 1;
    double FX = 0;
};

std::string FontName(TFastFont font)
{
    static const char* const names[] = {"bold", "italic", "underline", "compressed", "double-wide"};
    std::string out;
    for (int t = 0; t < 5; ++t)
        if (font.Contains(static_cast<TFontType>(t)))
            out += (out.empty() ? "" : "+") + std::string(names[t]);
    return out;
}

std::string PageHeader(const TEmulatedPage& page, std::size_t index)
{
    std::string h = "page " + std::to_string(index + 1) + ": ";
    h += page.PageLength > 0 ? "page length " + std::to_string(page.PageLength) + " lines" : "no page length";
    return h + ", ended by " + page.EndedBy;
}

void EscapeHtml(std::string& out, char32_t c)
{
    switch (c) {
    case U'&': out += "&amp;"; return;
    case U'<': out += "&lt;"; return;
    case U'>': out += "&gt;"; return;
    default: AppendUtf8(out, c);
    }
}

}  // namespace

std::string TEmulatedPage::Text(int line) const
{
    std::string out;
    if (line < 1 || line > LineCount())
        return out;
    for (const TEmulatedCell& cell : Lines[static_cast<std::size_t>(line - 1)])
        AppendUtf8(out, cell.Char ? cell.Char : U' ');
    out.erase(out.find_last_not_of(' ') + 1);
    return out;
}

TFastFont TEmulatedPage::FontAt(int line, int col) const
{
    if (line < 1 || line > LineCount() || col < 1)
        return {};
    const auto& cells = Lines[static_cast<std::size_t>(line - 1)];
    return static_cast<std::size_t>(col) <= cells.size() ? cells[static_cast<std::size_t>(col - 1)].Font : TFastFont();
}

bool TEmulatedPage::Blank() const
{
    for (const auto& line : Lines)
        for (const TEmulatedCell& cell : line)
            if (cell.Char)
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

struct TFastEmulatorStream::Private {
    Private(TPrinterModel model, TCodePage codePage) : Run(PrinterModelRow(model).Language, codePage) {}
    TRun Run;
    std::string Pending;     // bytes read but not yet taken
    std::size_t Offset = 0;  // of Pending's first byte in the stream
};

TFastEmulatorStream::TFastEmulatorStream(TPrinterModel model, TCodePage codePage)
    : d(std::make_unique<Private>(model, codePage))
{
}

TFastEmulatorStream::~TFastEmulatorStream() = default;

bool TFastEmulatorStream::Read(std::string_view bytes, bool last, TEmulation& out)
{
    if (!d->Run.Error().empty()) {
        out.Error = d->Run.Error();
        return false;
    }
    d->Pending.append(bytes);
    const std::size_t taken = d->Run.Feed(d->Pending, d->Offset, last, out);
    d->Pending.erase(0, taken);
    d->Offset += taken;
    out.Error = d->Run.Error();
    return out.Error.empty();
}

bool TFastEmulatorStream::Feed(std::string_view bytes, TEmulation& out)
{
    return Read(bytes, false, out);
}

bool TFastEmulatorStream::Finish(TEmulation& out)
{
    return Read({}, true, out);
}

std::size_t TFastEmulatorStream::PagesRead() const
{
    return d->Run.PagesEnded();
}

std::optional<TPrinterModel> TFastEmulator::ModelByName(const std::string& name)
{
    for (const TPrinterModelRow& row : PrinterModelRows())
        if (SameText(name, row.Identifier) || SameText(name, row.DisplayName))
            return row.Model;
    return std::nullopt;
}

std::string TFastEmulator::FormatText(const TEmulation& emulation, std::size_t firstPage)
{
    std::string out;
    for (std::size_t p = 0; p < emulation.Pages.size(); ++p) {
        const TEmulatedPage& page = emulation.Pages[p];
        out += "--- " + PageHeader(page, firstPage - 1 + p) + " ---\n";
        for (int line = 1; line <= page.LineCount(); ++line) {
            std::string number = std::to_string(line);
            out += std::string(number.size() < 3 ? 3 - number.size() : 0, ' ') + number + " |" + page.Text(line) + "\n";
            // The attribute runs of the line, by column.
            const auto& cells = page.Lines[static_cast<std::size_t>(line - 1)];
            std::string runs;
            for (std::size_t c = 0; c < cells.size();) {
                if (!cells[c].Char || cells[c].Font.Empty()) {
                    ++c;
                    continue;
                }
                std::size_t end = c;
                while (end + 1 < cells.size()
                    && (cells[end + 1].Font == cells[c].Font
                        || (!cells[end + 1].Char && end + 2 < cells.size() && cells[end + 2].Char
                            && cells[end + 2].Font == cells[c].Font)))
                    ++end;
                runs += " [" + std::to_string(c + 1) + "-" + std::to_string(end + 1) + " " + FontName(cells[c].Font)
                    + "]";
                c = end + 1;
            }
            if (!runs.empty())
                out += "    ^" + runs + "\n";
        }
    }
    for (const TEmulatorIssue& issue : emulation.Issues)
        out += "? offset " + std::to_string(issue.Offset) + ": " + issue.Bytes + " (" + issue.Description + ")\n";
    return out;
}

std::string TFastEmulator::FormatHtml(const TEmulation& emulation, const std::string& title)
{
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
        out += "<h2>" + PageHeader(page, firstPage - 1 + p) + "</h2>\n<pre>";
        for (const auto& cells : page.Lines) {
            TFastFont open;
            bool inSpan = false;
            std::size_t last = cells.size();
            while (last > 0 && !cells[last - 1].Char)
                --last;
            for (std::size_t c = 0; c < last; ++c) {
                const TFastFont font = cells[c].Char ? cells[c].Font : TFastFont();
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
                EscapeHtml(out, cells[c].Char ? cells[c].Char : U' ');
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
