#include "platform/pdf/PdfWriter_p.h"

#include <QIODevice>
#include <QString>

#include <zlib.h>

#include <cmath>
#include <cstdio>

namespace qmprint::detail::pdf {

void AppendNumber(std::string& out, double value)
{
    // Thousandths in an integer: the general double formatting costs more than the rest
    // of a text item, and every item writes a few numbers.
    const double thousandths = std::round(value * 1000.0);
    if (!(std::abs(thousandths) < 1e15)) {
        char buffer[48];
        out.append(buffer, static_cast<std::size_t>(std::snprintf(buffer, sizeof buffer, "%.3f", value)));
        return;
    }
    auto n = static_cast<long long>(thousandths);
    if (n == 0) {
        out += '0';
        return;
    }
    char buffer[24];
    char* end = buffer + sizeof buffer;
    char* p = end;
    const bool negative = n < 0;
    auto u = static_cast<unsigned long long>(negative ? -n : n);
    unsigned fraction = static_cast<unsigned>(u % 1000);
    u /= 1000;
    if (fraction != 0) {
        int digits = 3;
        while (fraction % 10 == 0) {
            fraction /= 10;
            --digits;
        }
        for (int i = 0; i < digits; ++i, fraction /= 10)
            *--p = static_cast<char>('0' + fraction % 10);
        *--p = '.';
    }
    do {
        *--p = static_cast<char>('0' + u % 10);
        u /= 10;
    } while (u != 0);
    if (negative)
        *--p = '-';
    out.append(p, end);
}

double Rounded(double value)
{
    return std::round(value * 1000.0) / 1000.0;
}

std::string Number(double value)
{
    std::string out;
    AppendNumber(out, value);
    return out;
}

void AppendNumbers(std::string& out, std::initializer_list<double> values)
{
    for (double value : values) {
        AppendNumber(out, value);
        out += ' ';
    }
}

void AppendColor(std::string& out, const QColor& color, bool stroke)
{
    if (color.red() == color.green() && color.green() == color.blue()) {
        AppendNumber(out, color.redF());
        out += stroke ? " G\n" : " g\n";
    } else {
        AppendNumbers(out, {color.redF(), color.greenF(), color.blueF()});
        out += stroke ? "RG\n" : "rg\n";
    }
}

std::string TextString(const std::string& text)
{
    static const char* hex = "0123456789ABCDEF";
    std::string out = "<FEFF";
    for (char16_t unit : QString::fromStdString(text).toStdU16String())
        for (int shift : {12, 8, 4, 0})
            out += hex[(unit >> shift) & 0xF];
    return out + '>';
}

int TPdfWriter::Reserve()
{
    FOffsets.push_back(0);
    return static_cast<int>(FOffsets.size());
}

void TPdfWriter::Object(int number, std::string_view body)
{
    FOffsets[static_cast<std::size_t>(number - 1)] = FWritten + FBuffer.size();
    FBuffer += std::to_string(number);
    FBuffer += " 0 obj\n";
    FBuffer += body;
    FBuffer += "\nendobj\n";
    Flush(false);
}

// One deflate state for all of a document's streams: setting one up costs more than
// deflating a page of text.
struct TPdfWriter::TDeflater {
    z_stream Z{};
    bool Ready = false;
    TDeflater() { Ready = deflateInit(&Z, Z_DEFAULT_COMPRESSION) == Z_OK; }
    ~TDeflater()
    {
        if (Ready)
            deflateEnd(&Z);
    }
    // Appends `data` deflated to `out`; false when zlib fails.
    bool Deflate(std::string_view data, std::string& out, TStreamKind kind)
    {
        if (!Ready || deflateReset(&Z) != Z_OK)
            return false;
        // A page's lines repeat the line before with a few characters changed: the match
        // found first, nearest, is as long as any and cheaper to name than a farther one,
        // so a chain of two makes pages smaller than the default level's search of 128,
        // in two thirds of its time (measured on report pages: 1249 bytes against 1298).
        // Fonts and images are searched as zlib's default level searches them.
        const bool page = kind == TStreamKind::Page;
        if (deflateTune(&Z, page ? 32 : 8, page ? 128 : 16, page ? 258 : 128, page ? 2 : 128) != Z_OK)
            return false;
        const std::size_t start = out.size();
        const uLong bound = deflateBound(&Z, static_cast<uLong>(data.size()));
        out.resize(start + bound);
        Z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
        Z.avail_in = static_cast<uInt>(data.size());
        Z.next_out = reinterpret_cast<Bytef*>(out.data() + start);
        Z.avail_out = static_cast<uInt>(bound);
        const int result = deflate(&Z, Z_FINISH);
        out.resize(start + (bound - Z.avail_out));
        return result == Z_STREAM_END;
    }
};

TPdfWriter::TPdfWriter(QIODevice& output) : FOutput(output)
{
    FBuffer = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
}

TPdfWriter::~TPdfWriter() = default;

void TPdfWriter::Stream(int number, std::string_view dictionary, std::string_view data, TStreamKind kind)
{
    if (!FDeflater)
        FDeflater = std::make_unique<TDeflater>();
    FPacked.clear();
    if (!FDeflater->Deflate(data, FPacked, kind) && !FFailed) {
        // A stream written empty would be a page without its text in a file said to be whole.
        FFailed = true;
        FError = "zlib could not compress the document";
    }
    FOffsets[static_cast<std::size_t>(number - 1)] = FWritten + FBuffer.size();
    FBuffer += std::to_string(number);
    FBuffer += " 0 obj\n<<";
    FBuffer += dictionary;
    FBuffer += "/Filter/FlateDecode/Length ";
    FBuffer += std::to_string(FPacked.size());
    FBuffer += ">>\nstream\n";
    FBuffer += FPacked;
    FBuffer += "\nendstream\nendobj\n";
    Flush(false);
}

void TPdfWriter::Finish(int root, int info)
{
    const std::size_t xref = FWritten + FBuffer.size();
    FBuffer += "xref\n0 " + std::to_string(FOffsets.size() + 1) + "\n0000000000 65535 f \n";
    char entry[24];
    for (std::size_t offset : FOffsets) {
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
        FBuffer += entry;
    }
    FBuffer += "trailer\n<</Size " + std::to_string(FOffsets.size() + 1) + "/Root " + std::to_string(root)
        + " 0 R/Info " + std::to_string(info) + " 0 R>>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    Flush(true);
}

void TPdfWriter::Flush(bool all)
{
    if (!all && FBuffer.size() < (1u << 16))
        return;
    // A short write is followed by one for the rest, which fails with the system's
    // reason when the first stopped at a full disk.
    for (std::size_t done = 0; !FFailed && done < FBuffer.size();) {
        const qint64 written = FOutput.write(FBuffer.data() + done, static_cast<qint64>(FBuffer.size() - done));
        if (written <= 0) {
            FFailed = true;
            // Taken now: the device's text is gone by the time it is closed.
            FError = FOutput.errorString().toStdString();
        } else {
            done += static_cast<std::size_t>(written);
        }
    }
    FWritten += FBuffer.size();
    FBuffer.clear();
}

}  // namespace qmprint::detail::pdf
