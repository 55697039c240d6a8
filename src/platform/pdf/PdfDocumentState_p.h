#pragma once

// What the canvases, the picture engine and the document share while a document is
// written: the objects written so far, the state the page's content is in, and the faces,
// glyphs and images used.

#include "platform/graphics/TCanvas.h"
#include "platform/pdf/PdfDocument_p.h"
#include "platform/pdf/PdfFontFile_p.h"
#include "platform/pdf/PdfPageMarks_p.h"
#include "platform/pdf/PdfWriter_p.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QString>
#include <QTransform>

#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace qmprint::detail::pdf {

class TPictureEngine;
using TState = TPdfDocument::TState;

// A character as a face draws it: the face file and glyph, the glyph's code in the
// pages, its advance and its ink, looked up once for all the character's uses.
struct TCharGlyph {
    TFontFile* File = nullptr;
    std::uint16_t Glyph = 0;
    int Font = 0;  // the file and slot, as TState::TextFont names them
    char Byte = 0;
    double Width = 0;  // thousandths of the em, as the width table writes it
    TFontFile::TInk Ink;
};

// A canvas font: Qt's metrics, so that a text box fills its rectangle as it does in the
// preview, and the face file's glyphs and widths.
struct TFace {
    TCanvasFont Key;
    QFont Font;
    TFontFile* File = nullptr;
    double PixelSize = 1;
    double Height = 0;
    double Ascent = 0;
    double UnderlinePos = 0;
    double LineWidth = 0;
    // The characters drawn so far, the first 128 by their number.
    std::array<TCharGlyph, 128> Ascii{};
    std::unordered_map<char32_t, TCharGlyph> Others;
};

// A canvas's mapping to device pixels: scale, then offset.
struct TMapping {
    double Sx = 1, Sy = 1, Dx = 0, Dy = 0;
    double X(double x) const { return x * Sx + Dx; }
    friend bool operator==(const TMapping&, const TMapping&) = default;
    double Y(double y) const { return y * Sy + Dy; }
    QTransform Transform() const { return QTransform(Sx, 0, 0, Sy, Dx, Dy); }
};

// A run of glyphs as it is laid out: its advance and the box its outlines lie in, in
// thousandths of the em from the run's origin.
struct TRun {
    double Advance = 0;
    double Left = HUGE_VAL, Bottom = HUGE_VAL, Right = -HUGE_VAL, Top = -HUGE_VAL;
    void Add(TFontFile& file, std::uint16_t glyph)
    {
        const TFontFile::TInk& box = file.Ink(glyph);
        if (box.Left < box.Right) {
            Left = std::min(Left, Advance + box.Left);
            Bottom = std::min(Bottom, double(box.Bottom));
            Right = std::max(Right, Advance + box.Right);
            Top = std::max(Top, double(box.Top));
        }
        Advance += file.Width(glyph);
    }
    // Where the run leaves ink from `x`, `y` (its baseline's origin) at `size` points and a
    // horizontal scale of `scale` per cent.
    TArea InkAt(double x, double y, double size, double scale) const
    {
        if (!(Left < Right))
            return {};
        const double sx = size / 1000.0 * scale / 100.0, sy = size / 1000.0;
        return {x + Left * sx, y + Bottom * sy, x + Right * sx, y + Top * sy};
    }
};

}  // namespace qmprint::detail::pdf

struct TPdfDocument::TState {
    // The document's parts, by their short names.
    using TFontFile = qmprint::detail::pdf::TFontFile;
    using TFaceFile = qmprint::detail::pdf::TFaceFile;
    using TFace = qmprint::detail::pdf::TFace;
    using TCharGlyph = qmprint::detail::pdf::TCharGlyph;
    using TMarks = qmprint::detail::pdf::TMarks;
    using TPdfWriter = qmprint::detail::pdf::TPdfWriter;
    using TPictureEngine = qmprint::detail::pdf::TPictureEngine;

    explicit TState(QIODevice& output) : Out(output) {}

    TPdfWriter Out;
    int Catalog = 0, Pages = 0, Info = 0, Resources = 0;
    double PageWidth = 0, PageHeight = 0;
    std::string PageStart;  // the state every page's content starts in
    std::vector<int> PageObjects;
    std::string Content;

    // The graphics state the content stream is in.
    bool InText = false;
    // Text is set by its font's size and a horizontal scale, which outlast the text
    // objects, and placed by moving the text line, which starts at 0, 0 in each. The
    // items of a line are one show-text array, the gaps between them its kerning numbers,
    // and the lines follow one another by the leading when they are evenly spaced.
    int TextFont = -1;
    double TextSize = 0, TextScale = 100, LineX = 0, LineY = 0, LastTx = 0, LastTy = 0;
    bool InArray = false, InString = false;
    // Opens the show-text array and a string in it where they are not open yet.
    void OpenString(std::string& c)
    {
        if (!InArray) {
            c += '[';
            InArray = true;
        }
        if (!InString) {
            c += '(';
            InString = true;
        }
    }
    double PenX = 0;                // where the reader puts the next glyph on the line
    double Leading = std::nan("");  // as the reader has it; not a number when not known
    double LastKern = 0;
    std::string LastKernText = "0";
    static constexpr double Near = 0.02;  // points a text may be off its place
    // Lines of one pen and mapping are one path, stroked when something else is drawn.
    bool InPath = false;
    qmprint::detail::pdf::TMapping PathMapping;

    // The move of the text line from `from` to `to`: the one before when that lands near
    // enough (a page's lines repeat, and so do the moves between them), else the move
    // itself to a thousandth of a point, which its repetitions stray from slowly.
    double Move(double from, double to, double& last) const;
    QColor Fill = Qt::black, Stroke = Qt::black;
    bool Dotted = false;
    TMarks Marks;

    std::vector<std::unique_ptr<TFontFile>> Files;
    std::map<TFaceFile, TFontFile*> FileAt;
    // The faces characters come from that the face of a font lacks, by face and character.
    std::map<std::pair<const TFontFile*, char32_t>, TFontFile*> Fallbacks;
    std::unordered_map<QString, TFontFile*> PictureFonts;
    std::vector<std::unique_ptr<TFace>> Faces;
    // The images written, by a hash of their pixels: a picture on every page is played
    // afresh each time, and its image is written once.
    std::unordered_multimap<std::size_t, std::pair<QImage, int>> Images;
    std::vector<int> ImageObjects;
    std::unique_ptr<TCanvas> Canvas;
    TPictureEngine* Engine = nullptr;
    std::unique_ptr<QPaintEngine> EngineOwner;
    std::unique_ptr<QPaintDevice> PictureDevice;

    TFace& Face(const TCanvasFont& font);

    TFontFile* File(const TFaceFile& where);

    // The face and glyph `c` is drawn with in `face`: its own, else the face fontconfig
    // finds for it, as Qt draws it; else the face's own glyph for a missing character.
    using TGlyph = std::pair<TFontFile*, std::uint16_t>;
    TGlyph Glyph(TFontFile* file, const QFont& font, char32_t c);

    // The face of a font a picture draws text in; null when none can be read.
    TFontFile* FileFor(const QFont& font);

    // Shows `glyphs` from the current text position: one show-text, or one for each run of
    // glyphs in one font (one slot of a face, or a face characters come from).
    void Show(const std::vector<TGlyph>& glyphs, double size);

    // Shows `glyphs` at `size` points and `scale` per cent with the baseline's origin at
    // `x`, `y`: after the text before it on the same line, or on a line of its own. Gives
    // the x the reader starts the glyphs at; `advance` is theirs, in thousandths of the em.
    // `bytes` are their codes when they all are of the first glyph's font, else empty.
    double ShowAt(double x, double y, double size, double scale, const std::vector<const TCharGlyph*>& glyphs,
        double advance, std::string_view bytes = {});
    // The font of `glyph` at `size` points, set when it is not the font in use.
    void SelectFont(const TCharGlyph& glyph, double size);
    // The glyph of `c` in `face`, looked up on its first use.
    const TCharGlyph& CharGlyph(TFace& face, char32_t c);

    // Ends the show-text array being written, the text object and the path.
    void EndText();
    void EndShow();
    void EndPath();
    void SetFill(const QColor& color) { SetColor(Fill, color, false); }
    void SetStroke(const QColor& color) { SetColor(Stroke, color, true); }
    void SetColor(QColor& current, const QColor& color, bool stroke);
    // Text state a q ... Q has changed is put back by the Q, to what is no longer known here.
    void ForgetText();
    void StartPage();
    void EndPage();
};
