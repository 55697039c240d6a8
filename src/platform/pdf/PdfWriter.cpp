#include "platform/pdf/PdfWriter_p.h"

#include <QIODevice>
#include <QString>

#include <zlib.h>

#include <charconv>
#include <cmath>
#include <cstdio>

namespace qmprint::detail::pdf {

void AppendNumber(std::string& out, double value)
{
    if (std::abs(value) < 0.0005)
        value = 0;
    char buffer[32];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 3);
    if (error != std::errc())
        end = buffer + std::snprintf(buffer, sizeof buffer, "%.3f", value);
    char* last = end;
    while (last > buffer && last[-1] == '0')
        --last;
    if (last > buffer && last[-1] == '.')
        --last;
    out.append(buffer, last);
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

std::string Compress(std::string_view data)
{
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    std::string out(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
            static_cast<uLong>(data.size()), Z_DEFAULT_COMPRESSION)
        != Z_OK)
        return {};
    out.resize(size);
    return out;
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

void TPdfWriter::Stream(int number, std::string_view dictionary, std::string_view data)
{
    const std::string packed = Compress(data);
    std::string body = "<<";
    body += dictionary;
    body += "/Filter/FlateDecode/Length ";
    body += std::to_string(packed.size());
    body += ">>\nstream\n";
    body += packed;
    body += "\nendstream";
    Object(number, body);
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
