#pragma once

// A picture recorded as drawing commands (a QPicture) with the width and height it declares
// for itself, in picture units. Copies are deep: a page keeps its own copy of every picture.

#include <QPicture>

class TMetafile {
public:
    TMetafile() = default;
    TMetafile(int width, int height) : FWidth(width), FHeight(height) {}

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    void SetWidth(int value) { FWidth = value; }
    void SetHeight(int value) { FHeight = value; }
    void SetSize(int width, int height)
    {
        FWidth = width;
        FHeight = height;
    }

    QPicture& Picture() { return FPicture; }
    const QPicture& Picture() const { return FPicture; }
    bool IsEmpty() const { return FPicture.isNull(); }
    void Clear() { FPicture = QPicture(); }

private:
    QPicture FPicture;
    int FWidth = 0;
    int FHeight = 0;
};
