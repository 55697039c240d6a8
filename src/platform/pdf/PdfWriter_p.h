#pragma once

// The bytes of a PDF file: numbers and strings as the format writes them, and its objects
// one after the other with the cross-reference that finds them.

#include <QColor>

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QIODevice;

namespace qmprint::detail::pdf {

// Numbers as a PDF content stream wants them: at most three decimals, no trailing zeros.
void AppendNumber(std::string& out, double value);

// The value a number is written as.
double Rounded(double value);

// AppendNumber's text on its own.
std::string Number(double value);

// Each number followed by a space, as the operands of an operator.
void AppendNumbers(std::string& out, std::initializer_list<double> values);

// A colour operator: grey when it is one, which is most of a page's colours.
void AppendColor(std::string& out, const QColor& color, bool stroke);

// A text string of the document information: UTF-16 with its byte order mark, in hex.
std::string TextString(const std::string& text);

// What a stream holds, for how hard zlib looks for repetitions in it.
enum class TStreamKind { Page, Data };

// Objects written one after the other, with their offsets kept for the cross-reference.
class TPdfWriter {
public:
    explicit TPdfWriter(QIODevice& output);
    ~TPdfWriter();
    TPdfWriter(const TPdfWriter&) = delete;
    TPdfWriter& operator=(const TPdfWriter&) = delete;

    // A new object's number, for objects that name it before it is written.
    int Reserve();
    // Writes the reserved object `number` with `body` between its obj and endobj.
    void Object(int number, std::string_view body);
    // A stream, compressed; `dictionary` holds the entries besides its length and filter.
    // A stream zlib fails on fails the document.
    void Stream(int number, std::string_view dictionary, std::string_view data, TStreamKind kind = TStreamKind::Data);
    // The cross-reference and the trailer, and everything still buffered.
    void Finish(int root, int info);
    // Whether a write to the output failed, and the output's reason for it.
    bool Failed() const { return FFailed; }
    const std::string& Error() const { return FError; }

private:
    void Flush(bool all);

    struct TDeflater;
    std::unique_ptr<TDeflater> FDeflater;
    std::string FPacked;

    QIODevice& FOutput;
    std::string FBuffer;
    std::size_t FWritten = 0;
    std::vector<std::size_t> FOffsets;
    bool FFailed = false;
    std::string FError;
};

}  // namespace qmprint::detail::pdf
