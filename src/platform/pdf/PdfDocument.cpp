/*
 * Sets up a PDF, hands out the canvas its pages are drawn on and writes the objects those pages
 * share. The constructor reserves the numbers of these objects, so that a page written as it ends
 * can already refer to a page tree that is written last. Drawing gathers in the state's Content;
 * NewPage() writes it out and starts afresh, and Finish(), called once after all drawing, closes
 * the last page and writes what remains.
 */
#include "platform/pdf/PdfDocument_p.h"

#include "platform/pdf/PdfCanvas_p.h"
#include "platform/pdf/PdfDocumentState_p.h"
#include "platform/pdf/PdfPictureEngine_p.h"

#include <QSize>

#include <algorithm>

using namespace qmprint::detail::pdf;

TPdfDocument::TPdfDocument(
    QIODevice& output, const QPageLayout& layout, int resolution, const std::string& title, QPoint origin)
    : FState(std::make_unique<TState>(output))
{
    TState& s = *FState;
    const QSizeF points = layout.fullRectPoints().size();
    s.PageWidth = points.width();
    s.PageHeight = points.height();
    s.Catalog = s.Out.Reserve();
    s.Pages = s.Out.Reserve();
    s.Info = s.Out.Reserve();
    s.Resources = s.Out.Reserve();
    // Points per device pixel: at a resolution of 600, k is 0.12 and a sheet 600 points wide is
    // 5000 pixels across.
    const double k = 72.0 / resolution;
    s.PageStart.clear();
    s.PageStart = "2 J 2 j\n";
    s.Out.Object(s.Info, "<</Title" + TextString(title) + "/Creator(QmPrint)/Producer(QmPrint)>>");
    auto engine = std::make_unique<TPictureEngine>(s);
    s.Engine = engine.get();
    s.PictureDevice = std::make_unique<TPictureDevice>(
        *engine, resolution, QSize(qRound(s.PageWidth / k), qRound(s.PageHeight / k)));
    engine->Resolution = resolution;
    s.EngineOwner = std::move(engine);
    // Device pixels from `origin` down the sheet to points up from its bottom left corner.
    s.Canvas = std::make_unique<TPdfCanvas>(s, TMapping{k, -k, k * origin.x(), s.PageHeight - k * origin.y()});
    // The first page is open from here on, so a document nothing is drawn on still has one page.
    s.StartPage();
}

TPdfDocument::~TPdfDocument() = default;

TCanvas& TPdfDocument::Canvas()
{
    return *FState->Canvas;
}

void TPdfDocument::NewPage()
{
    FState->EndPage();
    FState->StartPage();
}

bool TPdfDocument::Finish()
{
    TState& s = *FState;
    s.EndPage();
    std::string resources = "<</ProcSet[/PDF/Text/ImageB/ImageC]/Font<<";
    // The font files give out codes while pages are drawn, so they are written only after the last
    // page has ended. All of them share one encoding object.
    if (!s.Files.empty()) {
        const int oneByte = s.Out.Reserve();
        s.Out.Stream(oneByte,
            "/Type/CMap/CMapName/QmPrint-OneByte/CIDSystemInfo<</Registry(Adobe)/Ordering(Identity)"
            "/Supplement 0>>",
            TFontFile::OneByteEncoding());
        for (const auto& file : s.Files)
            file->Write(s.Out, oneByte, resources);
    }
    resources += ">>/XObject<<";
    for (std::size_t i = 0; i < s.ImageObjects.size(); ++i)
        resources += "/Im" + std::to_string(i + 1) + ' ' + std::to_string(s.ImageObjects[i]) + " 0 R";
    resources += ">>>>";
    s.Out.Object(s.Resources, resources);
    std::string kids;
    for (int page : s.PageObjects)
        kids += std::to_string(page) + " 0 R ";
    // AppendNumbers leaves a space after each number and AppendNumber does not.
    std::string sheet = "/MediaBox[0 0 ";
    AppendNumbers(sheet, {s.PageWidth});
    AppendNumber(sheet, s.PageHeight);
    s.Out.Object(s.Pages,
        "<</Type/Pages/Count " + std::to_string(s.PageObjects.size()) + "/Kids[" + kids + "]" + sheet + "]/Resources "
            + std::to_string(s.Resources) + " 0 R>>");
    const bool openType = std::any_of(
        s.Files.begin(), s.Files.end(), [](const auto& file) { return !file->IsTrueType(); });
    s.Out.Object(s.Catalog,
        "<</Type/Catalog/Pages " + std::to_string(s.Pages) + " 0 R" + (openType ? "/Version/1.6" : "") + ">>");
    s.Out.Finish(s.Catalog, s.Info);
    return !s.Out.Failed();
}

std::string TPdfDocument::Error() const
{
    return FState->Out.Error();
}
