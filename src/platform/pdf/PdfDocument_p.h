#pragma once

// The PDF the printers write: each text item is one run of glyphs of its face (of which
// the glyphs used are embedded), the items of a line one show-text with the gaps between
// them as kerning numbers, the lines moved to by the leading; rules and boxes are paths,
// the rules of a page one path; pictures are played through a paint engine that writes
// their paths and images. There are no object or cross-reference streams, which the PDF
// interpreters of older printers do not read.
// Qt's own PDF engine places every glyph on its own, which makes pages several times
// larger and slower to write than the text they hold. White filled where the page holds
// nothing yet is left out (the sheet is white), so that the white a text is written on
// costs nothing unless it hides something.
//
// Coordinates are device pixels at the document's resolution, measured from `origin` on
// the sheet (the top-left corner of the printable area of a printer with margins).

#include "platform/graphics/TCanvas.h"

#include <QPageLayout>
#include <QPoint>

#include <memory>
#include <string>

class QIODevice;

class TPdfDocument {
public:
    // Starts a document of one page on `output`, which must stay open until Finish.
    TPdfDocument(
        QIODevice& output, const QPageLayout& layout, int resolution, const std::string& title, QPoint origin = {});
    ~TPdfDocument();
    TPdfDocument(const TPdfDocument&) = delete;
    TPdfDocument& operator=(const TPdfDocument&) = delete;

    // The current page's canvas; it stays the same object from page to page.
    TCanvas& Canvas();
    void NewPage();
    // Writes the rest of the file; false when the surface or the output failed.
    bool Finish();
    // Why writing to the output failed (the device's own text); empty while it has not.
    std::string Error() const;

    // What the canvases of the document share (PdfDocumentState_p.h).
    struct TState;

private:
    std::unique_ptr<TState> FState;
};
