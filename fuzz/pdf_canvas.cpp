// The PDF canvas: texts of any Unicode (astral characters, combining marks, right-to-left
// and control characters, bytes that are not UTF-8, empty and 100,000-character items) in
// every font style, with rules, boxes and fills over several pages; the document always
// finishes. With QMPRINT_FUZZ_KEEP naming a folder, each PDF is kept there, for a PDF
// reader to check afterwards.

#include "FuzzSupport.h"

#include "platform/graphics/TCanvas.h"
#include "platform/pdf/PdfDocument_p.h"
#include "platform/text/Utf8.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPageLayout>
#include <QPageSize>

#include <string>

namespace {

int Kept = 0;

// A code point from one of the ranges that trouble text layout.
char32_t NextChar(FuzzedDataProvider& in)
{
    switch (in.ConsumeIntegralInRange<int>(0, 9)) {
    case 0: return in.ConsumeIntegralInRange<char32_t>(0x20, 0x7E);
    case 1: return in.ConsumeIntegralInRange<char32_t>(0x00, 0x1F);      // controls
    case 2: return in.ConsumeIntegralInRange<char32_t>(0x7F, 0xFF);      // C1, Latin-1
    case 3: return in.ConsumeIntegralInRange<char32_t>(0x0300, 0x036F);  // combining
    case 4: return in.ConsumeIntegralInRange<char32_t>(0x0590, 0x06FF);  // Hebrew, Arabic
    case 5: return in.PickValueInArray({U'\u200E', U'\u200F', U'\u202E', U'\u2066', U'\uFEFF', U'\uFFFD'});  // marks
    case 6: return in.ConsumeIntegralInRange<char32_t>(0x1F300, 0x1FAFF);                                    // emoji
    case 7: return in.ConsumeIntegralInRange<char32_t>(0x10000, 0x10FFFF);                                   // astral
    case 8: return in.ConsumeIntegralInRange<char32_t>(0x2500, 0x259F);  // box drawing
    default: return in.ConsumeIntegralInRange<char32_t>(0x0100, 0xFFFD);
    }
}

std::string NextText(FuzzedDataProvider& in)
{
    std::string text;
    const int kind = in.ConsumeIntegralInRange<int>(0, 9);
    if (kind == 0)
        return text;
    if (kind == 1)
        return in.ConsumeRandomLengthString(40);  // any bytes, UTF-8 or not
    const int count = in.ConsumeIntegralInRange<int>(1, 40);
    for (int i = 0; i < count; ++i) {
        char32_t c = NextChar(in);
        if (c >= 0xD800 && c <= 0xDFFF)
            c = 0xFFFD;
        AppendUtf8(text, c);
    }
    if (kind == 2) {
        // An item of 100,000 characters.
        std::string unit = text;
        while (text.size() < 100000)
            text += unit;
    }
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::StartApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider in(data, size);
    QBuffer output;
    output.open(QIODevice::WriteOnly);
    const QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF());
    const int resolution = in.PickValueInArray({72, 96, 300, 600});
    TPdfDocument document(output, layout, resolution, NextText(in), QPoint(in.ConsumeIntegralInRange(0, 100), 0));
    const char* const faces[] = {
        "Courier New", "Liberation Mono", "Liberation Sans", "Liberation Serif", "No Such Face"};
    for (int n = 0; n < 40 && in.remaining_bytes() > 0; ++n) {
        TCanvas& canvas = document.Canvas();
        const auto coordinate = [&] { return in.ConsumeIntegralInRange<int>(-2000, 20000); };
        const TRect rect{coordinate(), coordinate(), coordinate(), coordinate()};
        switch (in.ConsumeIntegralInRange<int>(0, 7)) {
        case 0: {
            TCanvasFont font;
            font.Name = in.PickValueInArray(faces);
            font.Size = in.ConsumeIntegralInRange<int>(1, 400);
            font.Bold = in.ConsumeBool();
            font.Italic = in.ConsumeBool();
            font.Underline = in.ConsumeBool();
            font.FixedPitch = in.ConsumeBool();
            canvas.SetFont(font);
            break;
        }
        case 1: canvas.SetBrushColor(TColor(in.ConsumeIntegral<std::uint32_t>() & 0xFFFFFF)); break;
        case 2:
            canvas.SetPen(
                TPen{in.ConsumeBool() ? psDot : psSolid, TColor(in.ConsumeIntegral<std::uint32_t>() & 0xFFFFFF)});
            break;
        case 3: canvas.FillRect(rect); break;
        case 4: canvas.Rectangle(rect); break;
        case 5: canvas.Line(TPoint{rect.Left, rect.Top}, TPoint{rect.Right, rect.Bottom}); break;
        case 6: document.NewPage(); break;
        default: canvas.StretchText(rect, NextText(in)); break;
        }
    }
    fuzz::Check(document.Finish(), "the PDF does not finish");
    output.close();
    const QByteArray& pdf = output.buffer();
    fuzz::Check(pdf.startsWith("%PDF-") && pdf.trimmed().endsWith("%%EOF"), "the output is not a whole PDF file");
    const QByteArray keep = qgetenv("QMPRINT_FUZZ_KEEP");
    if (!keep.isEmpty()) {
        QFile file(QDir(QString::fromUtf8(keep)).filePath(QString("page-%1.pdf").arg(++Kept)));
        if (file.open(QIODevice::WriteOnly))
            file.write(pdf);
    }
    return 0;
}
