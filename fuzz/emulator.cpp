// The emulator's reading of a Fast-mode byte stream, for every model and code page: the
// whole stream read at once and the same bytes fed in pieces of any size must give the same
// pages, the same sequences not understood and the same error; the text stream fed the same
// pieces must show what the pieces' pages formatted one by one show.
//
// Input: a byte choosing the model, one the code page, two the piece sizes; then the stream.

#include "FuzzSupport.h"

#include "fast/TFastEmulator.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace {

std::string Describe(const TEmulation& emulation)
{
    std::string out = TFastEmulator::FormatText(emulation);
    for (const TEmulatedPage& page : emulation.Pages)
        out += "|" + std::to_string(page.PageLength) + " " + page.EndedBy;
    return out + "|error: " + emulation.Error;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 4)
        return 0;
    const auto model = static_cast<TPrinterModel>(data[0] % PrinterModelCount);
    const auto codePage = static_cast<TCodePage>(data[1] % 3);
    const std::size_t piece = 1 + (static_cast<std::size_t>(data[2]) << 8 | data[3]) % 4096;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 4, size - 4);

    const TEmulation whole = TFastEmulator(model, codePage).Run(bytes);

    TEmulation pieces;
    TFastEmulatorStream stream(model, codePage);
    TFastEmulatorTextStream textStream(model, codePage);
    std::string formatted, shown;
    bool going = true;
    for (std::size_t at = 0; going && at < bytes.size(); at += piece) {
        const std::string_view bytesOfPiece = bytes.substr(at, std::min(piece, bytes.size() - at));
        const bool last = at + piece >= bytes.size();
        const std::size_t first = stream.PagesRead() + 1;
        TEmulation ofPiece;
        going = stream.Feed(bytesOfPiece, ofPiece) && (!last || stream.Finish(ofPiece));
        formatted += TFastEmulator::FormatText(ofPiece, first);
        const bool textGoing = last ? textStream.Finish(bytesOfPiece, shown) : textStream.Feed(bytesOfPiece, shown);
        fuzz::Check(textGoing == going, "the text stream stops at another piece than the cells");
        pieces.Pages.insert(pieces.Pages.end(), std::make_move_iterator(ofPiece.Pages.begin()),
            std::make_move_iterator(ofPiece.Pages.end()));
        pieces.Issues.insert(pieces.Issues.end(), ofPiece.Issues.begin(), ofPiece.Issues.end());
        pieces.Error = ofPiece.Error;
    }
    if (bytes.empty())
        going = stream.Finish(pieces) && textStream.Finish(shown);

    const std::string a = Describe(whole);
    const std::string b = Describe(pieces);
    fuzz::Check(a == b, "read whole and in pieces of " + std::to_string(piece) + " differ:\n" + a + "\n---\n" + b);
    fuzz::Check(stream.PagesRead() == pieces.Pages.size() || !pieces.Error.empty(), "PagesRead miscounts");
    fuzz::Check(shown == formatted,
        "the text stream in pieces of " + std::to_string(piece) + " shows other text:\n" + shown + "\n---\n"
            + formatted);
    fuzz::Check(textStream.Error() == pieces.Error, "the text stream stops with another error");
    fuzz::Check(textStream.PagesRead() == stream.PagesRead(), "the text stream counts other pages");
    return 0;
}
