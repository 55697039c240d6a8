/*
 * Each drawing call appends one operation through Add, which stamps it with the pen, brush and
 * font set at that moment; the call then fills in its own geometry, text or picture, so later
 * state changes leave recorded operations alone.
 */
#include "platform/graphics/TRecordingCanvas.h"

void TRecordingCanvas::SetExtent(int width, int height)
{
    FWidth = width;
    FHeight = height;
}

TCanvasOp& TRecordingCanvas::Add(TCanvasOpKind kind)
{
    // This reference points into FOps, and the next Add may move the elements, so callers finish
    // filling it before recording again.
    TCanvasOp& op = FOps.emplace_back();
    op.Kind = kind;
    op.Pen = FPen;
    op.Brush = FBrush;
    op.Font = FFont;
    return op;
}

void TRecordingCanvas::FillRect(const TRect& rect)
{
    Add(TCanvasOpKind::FillRect).Rect = rect;
}

void TRecordingCanvas::Rectangle(const TRect& rect)
{
    Add(TCanvasOpKind::Rectangle).Rect = rect;
}

void TRecordingCanvas::Line(TPoint from, TPoint to)
{
    TCanvasOp& op = Add(TCanvasOpKind::Line);
    op.From = from;
    op.To = to;
}

void TRecordingCanvas::StretchText(const TRect& rect, const std::string& text)
{
    TCanvasOp& op = Add(TCanvasOpKind::Text);
    op.Rect = rect;
    op.Text = text;
}

void TRecordingCanvas::Draw(TPoint at, const TMetafile& picture)
{
    TCanvasOp& op = Add(TCanvasOpKind::Draw);
    op.From = at;
    op.Picture = std::make_shared<const TMetafile>(picture);
}

void TRecordingCanvas::StretchDraw(const TRect& rect, const TMetafile& picture)
{
    TCanvasOp& op = Add(TCanvasOpKind::StretchDraw);
    op.Rect = rect;
    op.Picture = std::make_shared<const TMetafile>(picture);
}

std::vector<TCanvasOp> TRecordingCanvas::Ops(TCanvasOpKind kind) const
{
    std::vector<TCanvasOp> out;
    for (const TCanvasOp& op : FOps)
        if (op.Kind == kind)
            out.push_back(op);
    return out;
}

void TRecordingCanvas::Clear()
{
    // Pen, brush and font survive, so operations recorded next still carry them.
    FOps.clear();
    FWidth = FHeight = 0;
}
