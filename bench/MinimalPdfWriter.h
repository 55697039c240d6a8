/*
 * Builds a whole PDF in one string and writes it to disk in a single call at the end. Each object
 * starts through BeginObject, which records its byte offset, and the cross-reference table is
 * printed from those offsets. References name objects by number before they exist, so the order of
 * BeginObject calls in Run must match the numbers written into the text. Each page's lines become
 * drawing operators in Content, which Deflate packs into that page's stream.
 */
#pragma once

// The least a PDF writer must do to print pages of monospaced text: the base-14 Courier
// face, which a viewer supplies, one show-text command per line, an optional box as one
// path, and each page's content deflated. What the Windows-mode bench holds up as the
// limit of writing such a document.

#include <zlib.h>

#include <cstdio>
#include <string>
#include <vector>

namespace bench {

struct TextPage {
    // One byte is one character, read in WinAnsiEncoding; an empty string still takes up a line.
    std::vector<std::string> lines;
    bool box = false;
};

struct PdfLayout {
    double width = 595.28, height = 841.89;  // A4 in points
    // Also serves as the right margin of the box; `top` is measured down from the upper edge,
    // while PDF's y axis runs upward.
    double left = 36, top = 36;
    double fontSize = 10, leading = 12;
};

class MinimalPdfWriter {
public:
    // Writes `pages` to `path`; false when the file cannot be written or a page not deflated.
    static bool Write(const std::string& path, const std::vector<TextPage>& pages, const PdfLayout& layout = {})
    {
        MinimalPdfWriter w;
        return w.Run(path, pages, layout);
    }

private:
    std::string FOut;
    std::vector<std::size_t> FOffsets;  // of objects 1..n

    int BeginObject()
    {
        // The offset is taken before the header is appended, because the cross-reference entry
        // must point at the object number itself. The new size of the list is the id, so ids start
        // at 1.
        FOffsets.push_back(FOut.size());
        const int id = static_cast<int>(FOffsets.size());
        FOut += std::to_string(id) + " 0 obj\n";
        return id;
    }

    static void AppendString(std::string& to, const std::string& text)
    {
        to += '(';
        for (char c : text) {
            // A bare parenthesis or backslash could end or alter the PDF string, so `a(b` is
            // written as `(a\(b)`.
            if (c == '(' || c == ')' || c == '\\')
                to += '\\';
            to += c;
        }
        to += ')';
    }

    static std::string Number(double v)
    {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.2f", v);
        return buffer;
    }

    static bool Deflate(const std::string& data, std::string& out)
    {
        // compressBound gives the worst-case size, so the buffer cannot be too small. compress2
        // then lowers `length` to the bytes used, and the resize drops the rest.
        uLongf length = compressBound(static_cast<uLong>(data.size()));
        out.assign(length, '\0');
        if (compress2(reinterpret_cast<Bytef*>(out.data()), &length, reinterpret_cast<const Bytef*>(data.data()),
                static_cast<uLong>(data.size()), Z_DEFAULT_COMPRESSION)
            != Z_OK)
            return false;
        out.resize(length);
        return true;
    }

    std::string Content(const TextPage& page, const PdfLayout& layout) const
    {
        std::string c;
        const double firstBaseline = layout.height - layout.top - layout.fontSize;
        if (page.box) {
            // One leading below the last baseline: with the defaults the first baseline is 841.89
            // - 36 - 10 = 795.89, so 60 lines put the bottom at 795.89 - 720 = 75.89.
            const double bottom = firstBaseline - layout.leading * static_cast<double>(page.lines.size());
            const double right = layout.width - layout.left;
            // The box reaches 2 points beyond the text margin on both sides, hence the 4 added to
            // the width.
            c += Number(layout.left - 2) + ' ' + Number(bottom) + ' ' + Number(right - layout.left + 4) + ' '
                + Number(layout.height - layout.top - bottom) + " re S\n";
        }
        // TL sets the distance each T* moves down, so only the first line needs a position.
        c += "BT /F1 " + Number(layout.fontSize) + " Tf " + Number(layout.leading) + " TL " + Number(layout.left) + ' '
            + Number(firstBaseline) + " Td\n";
        for (const std::string& line : page.lines) {
            AppendString(c, line);
            c += " Tj T*\n";
        }
        c += "ET\n";
        return c;
    }

    bool Run(const std::string& path, const std::vector<TextPage>& pages, const PdfLayout& layout)
    {
        FOut = "%PDF-1.4\n";
        // 1 catalog, 2 page tree, 3 font; then a page and its content for every page.
        BeginObject();
        FOut += "<< /Type /Catalog /Pages 2 0 R >>\nendobj\n";
        BeginObject();
        FOut += "<< /Type /Pages /Count " + std::to_string(pages.size()) + " /Kids [";
        // Page i is object 4 + 2i and its content 5 + 2i; the third page is 8, with content 9.
        // Adding an object before the pages means changing the 4.
        for (std::size_t i = 0; i < pages.size(); ++i)
            FOut += ' ' + std::to_string(4 + 2 * i) + " 0 R";
        FOut += " ] >>\nendobj\n";
        BeginObject();
        FOut += "<< /Type /Font /Subtype /Type1 /BaseFont /Courier /Encoding /WinAnsiEncoding >>\nendobj\n";
        for (std::size_t i = 0; i < pages.size(); ++i) {
            const int page = BeginObject();
            FOut += "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + Number(layout.width) + ' ' + Number(layout.height)
                + "] /Resources << /Font << /F1 3 0 R >> >> /Contents " + std::to_string(page + 1)
                + " 0 R >>\nendobj\n";
            std::string stream;
            // A failure here leaves before the file is opened, so an existing file at `path` is
            // untouched.
            if (!Deflate(Content(pages[i], layout), stream))
                return false;
            BeginObject();
            FOut += "<< /Length " + std::to_string(stream.size()) + " /Filter /FlateDecode >>\nstream\n";
            FOut += stream;
            FOut += "\nendstream\nendobj\n";
        }
        const std::size_t xref = FOut.size();
        // The count includes entry 0, the head of the free list, which BeginObject does not
        // record.
        FOut += "xref\n0 " + std::to_string(FOffsets.size() + 1) + "\n0000000000 65535 f \n";
        char entry[32];
        for (std::size_t offset : FOffsets) {
            // Readers find entries by multiplication, so each must be exactly 20 bytes; the space
            // before the newline makes up the length.
            std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
            FOut += entry;
        }
        FOut += "trailer\n<< /Size " + std::to_string(FOffsets.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
            + std::to_string(xref) + "\n%%EOF\n";
        FILE* file = std::fopen(path.c_str(), "wb");
        if (!file)
            return false;
        const bool written = std::fwrite(FOut.data(), 1, FOut.size(), file) == FOut.size();
        // fclose comes first so that the file is closed even after a short write, and its result
        // counts because buffered bytes may fail only then.
        return std::fclose(file) == 0 && written;
    }
};

}  // namespace bench
