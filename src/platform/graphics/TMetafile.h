#pragma once

// A picture recorded as drawing commands (a QPicture) with the width and height it declares
// for itself, in picture units. Copies are deep: a page keeps its own copy of every picture.
//
// Draw on one through TMetafileCanvas (or a QPainter on Picture()); show it with Draw or
// StretchDraw. Save and Load give its serialised form, which the preview keeps in its cache.

#include "platform/core/Export.h"

#include <QByteArray>
#include <QPicture>

#include <string>

QMPRINT_PUBLIC_BEGIN

class QImage;
class QPainter;
class QPointF;
class QRectF;

class TMetafile {
public:
    TMetafile() = default;
    // An empty picture of the declared size.
    TMetafile(int width, int height) : FWidth(width), FHeight(height) {}

    // The declared size, in picture units.
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    void SetWidth(int value) { FWidth = value; }
    void SetHeight(int value) { FHeight = value; }
    void SetSize(int width, int height)
    {
        FWidth = width;
        FHeight = height;
    }

    // QPicture shares its data between copies and records into it without detaching, so
    // the mutable picture is made this metafile's own first: painting on it never changes
    // a copy taken earlier (the one a page keeps, the one a printer recorded).
    QPicture& Picture()
    {
        FPicture.detach();
        return FPicture;
    }
    // The recorded commands.
    const QPicture& Picture() const { return FPicture; }
    // Nothing recorded.
    bool IsEmpty() const { return FPicture.isNull(); }
    // Drops what was recorded; the declared size stays.
    void Clear() { FPicture = QPicture(); }

    // Plays the picture unscaled with its origin at `at`.
    void Draw(QPainter& painter, const QPointF& at) const;
    // Plays the picture scaled from its declared size onto `target`. A picture without a
    // declared size is scaled from the bounds of what it holds; an empty one draws nothing.
    void StretchDraw(QPainter& painter, const QRectF& target) const;

    // The serialised form: the declared size and the recorded commands. Load raises
    // EReadError for data that is not such a form, and leaves the picture as it was.
    QByteArray Save() const;
    // Reads the serialised form back.
    void Load(const QByteArray& data);
    // The same form in a file; raise EWriteError / EReadError naming the file.
    void SaveToFile(const std::string& path) const;
    // Reads the file back.
    void LoadFromFile(const std::string& path);

    // A picture holding `image` at its top-left corner, one picture unit per image pixel.
    static TMetafile FromImage(const QImage& image);
    // The same from an image file in any format Qt reads (PNG, JPEG, BMP ...); raises
    // EReadError when the file cannot be read as an image.
    static TMetafile FromImageFile(const std::string& path);

private:
    QPicture FPicture;
    int FWidth = 0;
    int FHeight = 0;
};

QMPRINT_PUBLIC_END
