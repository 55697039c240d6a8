/*
 * Turns drawing into the operators of a page's content stream and keeps the fonts and glyphs a
 * document uses. Its fields mirror what a reader of the stream would hold at that point (font,
 * size, scale, leading, pen position, colours, open text or path), so that only changes are
 * written. Whatever writes to Content must therefore first end the constructs its operators cannot
 * stand in, and keep the mirror true.
 */
#include "platform/pdf/PdfDocumentState_p.h"

#include "platform/graphics/TQtCanvas.h"

#include <QFontMetricsF>

using namespace qmprint::detail::pdf;

// Repeats the last step when it lands near enough to `to`, else takes the rounded difference as
// the new one: from 700 with a last step of -12, 688 gives -12 again and 690 gives -10. The caller
// adds the step returned, not the exact distance, so rounding does not build up.
double TPdfDocument::TState::Move(double from, double to, double& last) const
{
    if (std::abs(from + last - to) > Near)
        last = Rounded(to - from);
    return last;
}

// Each face is held by its own pointer, so the reference stays good as Faces grows; canvases keep
// it. File stays null when no font file is found, and text in such a face is not drawn.
TFace& TPdfDocument::TState::Face(const TCanvasFont& font)
{
    for (const auto& face : Faces)
        if (face->Key == font)
            return *face;
    auto face = std::make_unique<TFace>();
    face->Key = font;
    const QFont qfont = TQtCanvas::ToQFont(font);
    face->Font = qfont;
    const QFontMetricsF metrics(qfont);
    face->PixelSize = qfont.pixelSize();
    face->Height = metrics.height();
    face->Ascent = metrics.ascent();
    face->UnderlinePos = metrics.underlinePos();
    face->LineWidth = metrics.lineWidth();
    if (TFaceFile where; FindFace(qfont, where))
        face->File = File(where);
    return *Faces.emplace_back(std::move(face));
}

TFontFile* TPdfDocument::TState::File(const TFaceFile& where)
{
    auto found = FileAt.find(where);
    if (found == FileAt.end()) {
        // Only valid files are kept, so ids run from 1 without gaps. A file that failed is
        // remembered as null and not opened again.
        auto file = std::make_unique<TFontFile>(where, static_cast<int>(Files.size()) + 1);
        TFontFile* made = file->IsValid() ? file.get() : nullptr;
        if (made)
            Files.push_back(std::move(file));
        found = FileAt.emplace(where, made).first;
    }
    return found->second;
}

TPdfDocument::TState::TGlyph TPdfDocument::TState::Glyph(TFontFile* file, const QFont& font, char32_t c)
{
    // Control characters take whatever the face gives, even glyph 0, without a search for another
    // face.
    if (const std::uint16_t glyph = file->Glyph(c); glyph != 0 || c < 0x20)
        return {file, glyph};
    auto found = Fallbacks.find({file, c});
    if (found == Fallbacks.end()) {
        TFontFile* other = nullptr;
        if (TFaceFile where; FindFace(font, where, c))
            other = File(where);
        if (other && other->Glyph(c) == 0)
            other = nullptr;
        found = Fallbacks.emplace(std::make_pair(file, c), other).first;
    }
    // The file itself with glyph 0, its missing-character glyph, is the answer when no other face
    // has the character.
    if (found->second)
        return {found->second, found->second->Glyph(c)};
    return {file, 0};
}

TFontFile* TPdfDocument::TState::FileFor(const QFont& font)
{
    const QString key = font.key();
    auto found = PictureFonts.find(key);
    if (found == PictureFonts.end()) {
        TFontFile* file = nullptr;
        if (TFaceFile where; FindFace(font, where))
            file = File(where);
        found = PictureFonts.emplace(key, file).first;
    }
    return found->second;
}

// Writes the glyphs as strings, starting a new one where the font or size changes. The caller
// opens the text object, sets the position and passes at least one glyph, as the closing bracket
// is written regardless.
void TPdfDocument::TState::Show(const std::vector<TGlyph>& glyphs, double size)
{
    std::string& c = Content;
    bool open = false;
    for (const auto& [file, glyph] : glyphs) {
        const TFontFile::TCode code = file->Code(glyph);
        // File id and slot in one number: id 2 with slot 3 is 515, the font named /F2_3.
        const int font = (file->Id << 8) | code.Slot;
        if (font != TextFont || size != TextSize) {
            if (open)
                c += ")Tj";
            c += "/F" + std::to_string(file->Id) + '_' + std::to_string(code.Slot) + ' ';
            AppendNumber(c, size);
            c += " Tf";
            TextFont = font;
            TextSize = size;
            open = false;
        }
        if (!open) {
            c += '(';
            open = true;
        }
        // Code() never gives out a byte a string must escape.
        c += code.Byte;
    }
    c += ")Tj\n";
}

// Looks a character up once per face; a null File marks an entry not yet filled. StretchText holds
// pointers to these entries while it adds more, so they must not move. The face needs a File.
const TCharGlyph& TPdfDocument::TState::CharGlyph(TFace& face, char32_t c)
{
    TCharGlyph* known = nullptr;
    if (c < face.Ascii.size()) {
        known = &face.Ascii[c];
    } else {
        auto found = face.Others.find(c);
        if (found == face.Others.end())
            found = face.Others.emplace(c, TCharGlyph{}).first;
        known = &found->second;
    }
    if (!known->File) {
        const auto [file, glyph] = Glyph(face.File, face.Font, c);
        const TFontFile::TCode code = file->Code(glyph, c);
        *known = {file, glyph, (file->Id << 8) | code.Slot, code.Byte, file->Width(glyph), file->Ink(glyph)};
    }
    return *known;
}

void TPdfDocument::TState::SelectFont(const TCharGlyph& glyph, double size)
{
    if (glyph.Font == TextFont && size == TextSize)
        return;
    EndShow();
    std::string& c = Content;
    c += "/F";
    c += std::to_string(glyph.File->Id);
    c += '_';
    c += std::to_string(glyph.Font & 0xFF);
    c += ' ';
    AppendNumber(c, size);
    c += " Tf ";
    TextFont = glyph.Font;
    TextSize = size;
}

// Shows a run at x, y and returns the x it really starts at, which may differ slightly through
// rounding. An array left open by the text before is carried on when font, scale and line are the
// same. `bytes` is given only when the whole run has one font.
double TPdfDocument::TState::ShowAt(double x, double y, double size, double scale,
    const std::vector<const TCharGlyph*>& glyphs, double advance, std::string_view bytes)
{
    std::string& c = Content;
    if (glyphs.empty())
        return PenX;
    if (scale != TextScale) {
        EndShow();
        AppendNumber(c, scale);
        c += " Tz\n";
        TextScale = scale;
    }
    if (!InText) {
        c += "BT\n";
        InText = true;
        LineX = LineY = PenX = 0;
        // A line that starts a text object is moved to from 0, 0, not by the leading.
        LastTx = LastTy = 0;
    }
    // Text space units a kerning number of one moves the pen back by.
    const double unit = size * scale / 100000.0;
    SelectFont(*glyphs.front(), size);
    if (std::abs(y - LineY) > Near) {
        // A line of its own: by the leading when it is the same step as the last.
        EndShow();
        const double tx = Move(LineX, x, LastTx);
        const double ty = Move(LineY, y, LastTy);
        if (tx == 0 && ty == -Leading) {
            c += "T*";
        } else {
            AppendNumbers(c, {tx, ty});
            c += "TD";
            Leading = -ty;
        }
        LineX += tx;
        LineY += ty;
        PenX = LineX;
    }
    if (std::abs(PenX - x) > Near) {
        // The gap from the text before on the line, in thousandths of the em: the one
        // before again when that lands near enough, else a whole number of them when that
        // does.
        double kern = LastKern;
        if (std::abs(PenX - kern * unit - x) > Near) {
            // With size 10 and scale 100 a unit is 0.01 points, so a pen at 100 and text at 105
            // give a kern of -500; negative numbers move forward.
            kern = std::round((PenX - x) / unit);
            if (std::abs(PenX - kern * unit - x) > Near)
                kern = Rounded((PenX - x) / unit);
            LastKern = kern;
            LastKernText.clear();
            AppendNumber(LastKernText, kern);
        }
        if (!InArray) {
            c += '[';
            InArray = true;
        }
        if (InString) {
            c += ')';
            InString = false;
        }
        c += LastKernText;
        PenX -= kern * unit;
    }
    const double start = PenX;
    if (!bytes.empty()) {
        OpenString(c);
        c += bytes;
        PenX = start + advance * unit;
        return start;
    }
    // The glyphs by runs of one font, each run its bytes in one string.
    for (auto at = glyphs.begin(); at != glyphs.end();) {
        SelectFont(**at, size);
        OpenString(c);
        const int font = (*at)->Font;
        auto end = at;
        while (end != glyphs.end() && (*end)->Font == font)
            ++end;
        std::size_t used = c.size();
        c.resize(used + static_cast<std::size_t>(end - at));
        // Code() never gives out a byte a string must escape.
        for (; at != end; ++at)
            c[used++] = (*at)->Byte;
    }
    PenX = start + advance * unit;
    return start;
}

void TPdfDocument::TState::EndShow()
{
    if (InString) {
        Content += ')';
        InString = false;
    }
    if (InArray) {
        Content += "]TJ\n";
        InArray = false;
    }
}

// The Q matches the q StrokeStart() wrote, and takes back its canvas transform.
void TPdfDocument::TState::EndPath()
{
    if (InPath) {
        Content += "S Q\n";
        InPath = false;
    }
}

void TPdfDocument::TState::EndText()
{
    EndShow();
    if (InText) {
        Content += "ET\n";
        InText = false;
    }
    EndPath();
}

// Only the array and the path are ended, since a colour may change inside a text object. The path
// goes first because its Q would undo a colour set before it.
void TPdfDocument::TState::SetColor(QColor& current, const QColor& color, bool stroke)
{
    if (color.rgb() == current.rgb())
        return;
    EndShow();
    EndPath();
    current = color;
    AppendColor(Content, color, stroke);
}

// For use after a picture, when the recorded values no longer match the page's. These are values
// no text can ask for, and NaN equals nothing, so font, scale and leading are all written again.
void TPdfDocument::TState::ForgetText()
{
    TextFont = -1;
    TextSize = 0;
    TextScale = -1;
    Leading = std::nan("");
}

void TPdfDocument::TState::StartPage()
{
    Content = PageStart;
    InText = InArray = InString = InPath = false;
    TextFont = -1;
    TextSize = 0;
    // Unlike in ForgetText(), these are the defaults a PDF page starts with, so text at a scale of
    // 100 needs no Tz.
    TextScale = 100;
    Leading = 0;
    Fill = Stroke = Qt::black;
    Dotted = false;
    Marks.Clear(PageHeight);
}

void TPdfDocument::TState::EndPage()
{
    // Balances any open BT or q before the stream is written.
    EndText();
    const int contents = Out.Reserve();
    const int page = Out.Reserve();
    Out.Stream(contents, {}, Content, qmprint::detail::pdf::TStreamKind::Page);
    // The sheet and the resources are the document's, given once in the page tree.
    Out.Object(
        page, "<</Type/Page/Parent " + std::to_string(Pages) + " 0 R/Contents " + std::to_string(contents) + " 0 R>>");
    PageObjects.push_back(page);
}
