#include "engine/TPagePainter.h"

#include "engine/PageGeometry.h"
#include "engine/TPage.h"
#include "platform/graphics/TCanvas.h"
#include "platform/text/Utf8.h"
#include "platform/ui/Dialogs.h"

#include <algorithm>

// Rules that name line 0 lie above the first line of the grid: an end at line 0 is drawn
// from line 1, a rule wholly on line 0 is not drawn, and so is text on line 0. Column 0 is
// the grid's left-edge cell and is drawn. Rules are cut at LinesPerPage and at the
// characters per line at both ends, so that one lying wholly past them is not drawn at all.
void PaintPage(std::shared_ptr<const TPage> held, const TPageFormat& format, TCanvas& Canvas,
    const std::function<bool()>& cancelled)
{
    const bool screen = format.Screen;
    // Pending events run while the items and rules are drawn, and a handler among them may
    // write to this document or clear it. The hold keeps the page as it is: the store
    // copies a page someone else holds before writing to it, and lets it go whole.
    const TPage& page = *held;

    const int cpl = CharactersPerLine(format.FastFont);
    const double colW = PageGridWidth / cpl;
    const int lp = SixthsOfInch(format.PageHeightInches) - 2;
    const int mx = screen ? format.BorderX : 0;
    const int my = screen ? format.BorderY : 0;
    const int gridWidth = RoundHalfEven(cpl * colW);
    const int gridHeight = std::max(0, RoundHalfEven(lp * PageLineHeight));
    const int width = gridWidth + 2 * mx;
    const int height = gridHeight + 2 * my;
    const int marginTop = format.MarginTop;
    const int marginBottom = format.MarginBottom;
    // Everything below line 0 of the grid moves down by the top margin, and on screen also
    // by the paper's unprintable border.
    const double shiftY = marginTop + my;
    const int linesPerPage = format.LinesPerPage;
    const TFastFont base = format.FastFont;

    Canvas.SetBrushColor(clWhite);
    Canvas.SetExtent(width, height);
    TCanvasFont font;
    font.Name = format.FontName;
    font.Size = 18;
    font.FixedPitch = true;
    Canvas.SetFont(font);
    Canvas.FillRect({0, 0, width - 1, height - 1});
    if (screen) {
        Canvas.SetPen({psDot, clSilver});
        if (mx > 2 && my > 2)
            Canvas.Rectangle(
                {mx - 2, my - 2 + marginTop, RoundHalfEven(cpl * colW + mx) + 2, gridHeight - marginBottom});
        else
            Canvas.Rectangle({mx, my + marginTop, RoundHalfEven(cpl * colW + mx), gridHeight - marginBottom});
        Canvas.SetPen({psSolid, clBlack});
    }
    const auto stopped = [&] { return cancelled && cancelled(); };
    // The events run after the first item and then every few milliseconds; every item
    // asks `cancelled` first, so a Cancel they bring stops the drawing at the next item.
    TEventPacer events;

    if (format.Mode == pmWindows) {
        for (const TMetafileItem& item : page.Metafiles) {
            if (stopped())
                break;
            if (!item.Picture)
                continue;
            const int x = RoundHalfEven(colW * item.X) + mx;
            const int y = screen ? RoundHalfEven(PageLineHeight * item.Y + my + marginTop) + 1
                                 : RoundHalfEven(PageLineHeight * item.Y + marginTop);
            Canvas.Draw({x, y}, *item.Picture);
        }
    }

    std::string text;  // the canvas takes a string: one buffer for every item
    for (const TWrite& item : page.Items) {
        if (stopped())
            break;
        if (item.Line > linesPerPage || item.Line == 0)
            continue;
        const auto length = static_cast<double>(CharCount(item.Text));
        const double left = item.Col * colW + mx;
        int right;
        if (item.Font.Contains(TFontType::DobleWide) && !base.Contains(TFontType::DobleWide))
            right = RoundHalfEven(width * length / 42.0 + left);
        else if (item.Font.Contains(TFontType::Compress) && !base.Contains(TFontType::Compress))
            right = RoundHalfEven(width * length / 140.0 + left);
        else
            right = RoundHalfEven((item.Col + length) * colW + mx);
        const TRect rect{RoundHalfEven(left), RoundHalfEven((item.Line - 1) * PageLineHeight + shiftY) - 1, right,
            RoundHalfEven(item.Line * PageLineHeight + shiftY) + 1};
        font.Bold = item.Font.Contains(TFontType::Bold);
        font.Italic = item.Font.Contains(TFontType::Italic);
        font.Underline = item.Font.Contains(TFontType::Underline);
        Canvas.SetFont(font);
        // The text is written on white, so that it hides a picture under it and a later
        // item at the same place (blanks over text) replaces what was there. The white
        // covers the text's own line: its box reaches a unit into the lines above and
        // below, and white there would cut off the descenders of the line above.
        if (rect.Width() > 0)
            Canvas.FillRect({rect.Left, rect.Top + 1, rect.Right, rect.Bottom - 1});
        text.assign(item.Text);
        Canvas.StretchText(rect, text);
        events.ProcessMessages();
    }

    const auto lineMiddle = [&](int line) {
        return RoundHalfEven((line - 1) * PageLineHeight + shiftY + PageLineHeight * 0.5);
    };
    const auto columnMiddle = [&](int col, double nudge) {
        return RoundHalfEven(col * colW + colW * 0.5 + nudge) + mx;
    };

    for (const TVertLine& rule : page.VertLines) {
        if (stopped())
            break;
        int from = rule.LineFrom;
        int to = rule.LineTo;
        if (rule.Col > cpl || linesPerPage == 0 || (from == 0 && to == 0) || (from > linesPerPage && to > linesPerPage))
            continue;
        from = std::clamp(from, 1, linesPerPage);
        to = std::clamp(to, 1, linesPerPage);
        const int y1 = lineMiddle(from);
        const int y2 = lineMiddle(to);
        if (rule.LineType == ltDouble) {
            Canvas.Line({columnMiddle(rule.Col, -1.0), y1}, {columnMiddle(rule.Col, -1.0), y2});
            Canvas.Line({columnMiddle(rule.Col, 1.0), y1}, {columnMiddle(rule.Col, 1.0), y2});
        } else {
            Canvas.Line({columnMiddle(rule.Col, 0.0), y1}, {columnMiddle(rule.Col, 0.0), y2});
        }
        events.ProcessMessages();
    }

    for (const THorizLine& rule : page.HorizLines) {
        if (stopped())
            break;
        if (rule.Line > linesPerPage || rule.Line == 0 || (rule.ColFrom > cpl && rule.ColTo > cpl))
            continue;
        const int y = lineMiddle(rule.Line);
        const int x1 = columnMiddle(std::min<int>(rule.ColFrom, cpl), 0.0);
        const int x2 = columnMiddle(std::min<int>(rule.ColTo, cpl), 0.0);
        if (rule.LineType == ltDouble) {
            Canvas.Line({x1, y - 1}, {x2, y - 1});
            Canvas.Line({x1, y + 1}, {x2, y + 1});
        } else {
            Canvas.Line({x1, y}, {x2, y});
        }
        events.ProcessMessages();
    }
}
