#include "platform/print/PdfCanvas_p.h"

#include "platform/graphics/TMetafile.h"
#include "platform/graphics/TQtCanvas.h"
#include "platform/text/Utf8.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QIODevice>
#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_TRUETYPE_TABLES_H
#include <zlib.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <unordered_map>
#include <vector>

namespace {

// --- Output --------------------------------------------------------------------------------

// Numbers as a PDF content stream wants them: at most three decimals, no trailing zeros.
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

// The value a number is written as.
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

// A colour operator: grey when it is one, which is most of a page's colours.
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

// A text string of the document information: UTF-16 with its byte order mark, in hex.
std::string TextString(const std::string& text)
{
    static const char* hex = "0123456789ABCDEF";
    std::string out = "<FEFF";
    for (char16_t unit : QString::fromStdString(text).toStdU16String())
        for (int shift : {12, 8, 4, 0})
            out += hex[(unit >> shift) & 0xF];
    return out + '>';
}

// Objects written one after the other, with their offsets kept for the cross-reference.
class TPdfWriter {
public:
    explicit TPdfWriter(QIODevice& output) : FOutput(output) { FBuffer = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n"; }

    int Reserve()
    {
        FOffsets.push_back(0);
        return static_cast<int>(FOffsets.size());
    }
    void Object(int number, std::string_view body)
    {
        FOffsets[static_cast<std::size_t>(number - 1)] = FWritten + FBuffer.size();
        FBuffer += std::to_string(number);
        FBuffer += " 0 obj\n";
        FBuffer += body;
        FBuffer += "\nendobj\n";
        Flush(false);
    }
    // A stream, compressed; `dictionary` holds the entries besides its length and filter.
    void Stream(int number, std::string_view dictionary, std::string_view data)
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
    void Finish(int root, int info)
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
    bool Failed() const { return FFailed; }
    const std::string& Error() const { return FError; }

private:
    void Flush(bool all)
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

    QIODevice& FOutput;
    std::string FBuffer;
    std::size_t FWritten = 0;
    std::vector<std::size_t> FOffsets;
    bool FFailed = false;
    std::string FError;
};

// --- Faces ---------------------------------------------------------------------------------

FT_Library FreeType()
{
    static FT_Library library = [] {
        FT_Library made = nullptr;
        return FT_Init_FreeType(&made) == 0 ? made : nullptr;
    }();
    return library;
}

std::uint32_t Read32(const char* p)
{
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return (std::uint32_t(u[0]) << 24) | (std::uint32_t(u[1]) << 16) | (std::uint32_t(u[2]) << 8) | u[3];
}
std::uint16_t Read16(const char* p)
{
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return static_cast<std::uint16_t>((u[0] << 8) | u[1]);
}
void Put32(std::string& out, std::uint32_t v)
{
    for (int shift : {24, 16, 8, 0})
        out += static_cast<char>((v >> shift) & 0xFF);
}
void Put16(std::string& out, std::uint16_t v)
{
    out += static_cast<char>(v >> 8);
    out += static_cast<char>(v & 0xFF);
}

// Where a face is: its file and its number in the file.
struct TFaceFile {
    std::string Path;
    int Index = 0;
    bool Embolden = false;  // a bold the family has no face for, made from the regular one
    friend bool operator<(const TFaceFile& a, const TFaceFile& b)
    {
        return std::tie(a.Path, a.Index, a.Embolden) < std::tie(b.Path, b.Index, b.Embolden);
    }
};

// The face fontconfig gives for the Qt font: the one Qt itself draws that font with; with
// `missing`, the one it takes that character from when the font's own face lacks it.
bool FindFace(const QFont& font, TFaceFile& face, char32_t missing = 0)
{
    const QFontInfo info(font);
    FcPattern* pattern = FcPatternCreate();
    const QByteArray family = info.family().toUtf8();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.constData()));
    FcPatternAddInteger(pattern, FC_WEIGHT, font.bold() ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, font.italic() ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    if (font.fixedPitch())
        FcPatternAddInteger(pattern, FC_SPACING, FC_MONO);
    if (missing != 0) {
        FcCharSet* characters = FcCharSetCreate();
        FcCharSetAddChar(characters, missing);
        FcPatternAddCharSet(pattern, FC_CHARSET, characters);
        FcCharSetDestroy(characters);
    }
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match)
        return false;
    FcChar8* path = nullptr;
    FcBool bold = FcFalse;
    const bool found = FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch;
    if (found)
        face.Path = reinterpret_cast<const char*>(path);
    if (FcPatternGetInteger(match, FC_INDEX, 0, &face.Index) != FcResultMatch)
        face.Index = 0;
    face.Embolden = FcPatternGetBool(match, FC_EMBOLDEN, 0, &bold) == FcResultMatch && bold;
    FcPatternDestroy(match);
    return found;
}

// A face file and the glyphs a document used of it.
class TFontFile {
public:
    // `number` names its fonts in the pages: /F<number>_<slot>; it is the file's Id.
    TFontFile(const TFaceFile& face, int number) : Id(number), FEmbolden(face.Embolden)
    {
        const int index = face.Index;
        if (!FreeType())
            return;
        std::ifstream in(face.Path, std::ios::binary);
        FData.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (FData.empty()
            || FT_New_Memory_Face(FreeType(), reinterpret_cast<const FT_Byte*>(FData.data()),
                   static_cast<FT_Long>(FData.size()), index, &FFace)
                != 0) {
            FFace = nullptr;
            return;
        }
        FUnitsPerEm = FFace->units_per_EM > 0 ? FFace->units_per_EM : 1000;
        FTrueType = FT_IS_SFNT(FFace) && FindTable("glyf", index) != nullptr;
        FIndex = index;
        FUsed.assign(static_cast<std::size_t>(FFace->num_glyphs), false);
        FUnicode.assign(static_cast<std::size_t>(FFace->num_glyphs), 0);
        FCodes.assign(static_cast<std::size_t>(FFace->num_glyphs), NoCode);
        FWidths.assign(static_cast<std::size_t>(FFace->num_glyphs), -1.0);
        FInks.resize(static_cast<std::size_t>(FFace->num_glyphs));
    }
    ~TFontFile()
    {
        if (FFace)
            FT_Done_Face(FFace);
    }
    TFontFile(const TFontFile&) = delete;
    TFontFile& operator=(const TFontFile&) = delete;

    bool IsValid() const { return FFace != nullptr; }
    // False for a face of other outlines, embedded whole as OpenType (from PDF 1.6 on).
    bool IsTrueType() const { return FTrueType; }
    const int Id;

    // The glyph of `c`, 0 for one the face lacks; marked as used.
    std::uint16_t Glyph(char32_t c)
    {
        std::uint16_t* slot = nullptr;
        if (c < LatinEnd) {
            slot = &FLatin[c];
        } else {
            auto found = FOthers.find(c);
            if (found == FOthers.end())
                found = FOthers.emplace(c, NotLookedUp).first;
            slot = &found->second;
        }
        if (*slot == NotLookedUp) {
            *slot = static_cast<std::uint16_t>(FT_Get_Char_Index(FFace, c));
            Use(*slot, c);
        }
        return *slot;
    }

    // A glyph's advance in thousandths of the em, as the width table writes it.
    double Width(std::uint16_t glyph)
    {
        double& width = FWidths[glyph];
        if (width < 0) {
            FT_Fixed advance = 0;
            FT_Get_Advance(FFace, glyph, FT_LOAD_NO_SCALE, &advance);
            width = std::round(static_cast<double>(advance) * 1000.0 / FUnitsPerEm * 1000.0) / 1000.0;
        }
        return width;
    }

    // The box a glyph's outline lies in, in thousandths of the em from its origin (y up);
    // empty (Left > Right) for a glyph that marks nothing, as a space.
    struct TInk {
        float Left = 1, Bottom = 1, Right = 0, Top = 0;
        bool Known = false;
    };
    const TInk& Ink(std::uint16_t glyph)
    {
        TInk& ink = FInks[glyph];
        if (ink.Known)
            return ink;
        ink.Known = true;  // and empty, unless it has an outline
        if (FT_Load_Glyph(FFace, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) {
            // Unknown: as if it filled its em and more, so that nothing is left out for it.
            ink = {-1000, -1000, 2000, 2000, true};
            return ink;
        }
        const FT_Glyph_Metrics& m = FFace->glyph->metrics;
        if (m.width > 0 && m.height > 0) {
            const float scale = 1000.0F / static_cast<float>(FUnitsPerEm);
            ink = {static_cast<float>(m.horiBearingX) * scale, static_cast<float>(m.horiBearingY - m.height) * scale,
                static_cast<float>(m.horiBearingX + m.width) * scale, static_cast<float>(m.horiBearingY) * scale, true};
        }
        return ink;
    }

    // A glyph's code: texts name glyphs by one byte, so the face is written as one font
    // for every 256 glyphs used (its slots), all of them sharing the one embedded face.
    struct TCode {
        int Slot;
        char Byte;
    };
    TCode Code(std::uint16_t glyph)
    {
        std::uint16_t& code = FCodes[glyph];
        if (code == NoCode) {
            if (FSlots.empty() || FSlots.back().size() == 256)
                FSlots.emplace_back();
            // The bytes a string must escape are left unused (glyph 0 holds their places),
            // so that a text is its glyphs' bytes alone.
            const auto escaped = [](std::size_t byte) {
                return byte == '\r' || byte == '(' || byte == ')' || byte == '\\';
            };
            while (escaped(FSlots.back().size()))
                FSlots.back().push_back(0);
            code = static_cast<std::uint16_t>(((FSlots.size() - 1) << 8) | FSlots.back().size());
            FSlots.back().push_back(glyph);
        }
        return {code >> 8, static_cast<char>(code & 0xFF)};
    }

    // The fonts of the face's slots, named /F<number>_<slot> in `resources`; `oneByte` is
    // the encoding they share.
    void Write(TPdfWriter& out, int oneByte, std::string& resources)
    {
        const int number = Id;
        const std::string name = SubsetTag(number) + PostScriptName();
        const int descriptorObject = out.Reserve();
        const int fileObject = out.Reserve();
        for (std::size_t slot = 0; slot < FSlots.size(); ++slot) {
            const std::vector<std::uint16_t>& glyphs = FSlots[slot];
            const int type0 = out.Reserve(), cidFont = out.Reserve(), toUnicode = out.Reserve();
            const int glyphMap = FTrueType ? out.Reserve() : 0;
            resources += "/F" + std::to_string(number) + '_' + std::to_string(slot) + ' ' + std::to_string(type0)
                + " 0 R";
            out.Object(type0,
                "<</Type/Font/Subtype/Type0/BaseFont/" + name + "/Encoding " + std::to_string(oneByte)
                    + " 0 R/DescendantFonts[" + std::to_string(cidFont) + " 0 R]/ToUnicode " + std::to_string(toUnicode)
                    + " 0 R>>");
            std::string widths = "0[";
            std::string map;
            for (std::uint16_t glyph : glyphs) {
                AppendNumber(widths, Width(glyph));
                widths += ' ';
                Put16(map, glyph);
            }
            widths += ']';
            out.Object(cidFont,
                std::string("<</Type/Font/Subtype/") + (FTrueType ? "CIDFontType2" : "CIDFontType0") + "/BaseFont/"
                    + name + "/CIDSystemInfo<</Registry(Adobe)/Ordering(Identity)/Supplement 0>>/FontDescriptor "
                    + std::to_string(descriptorObject) + " 0 R/W[" + widths + "]"
                    + (FTrueType ? "/CIDToGIDMap " + std::to_string(glyphMap) + " 0 R" : std::string()) + ">>");
            out.Stream(toUnicode, {}, ToUnicode(glyphs));
            if (FTrueType)
                out.Stream(glyphMap, {}, map);
        }
        const double scale = 1000.0 / FUnitsPerEm;
        const TT_Postscript* post = static_cast<TT_Postscript*>(FT_Get_Sfnt_Table(FFace, FT_SFNT_POST));
        const TT_OS2* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(FFace, FT_SFNT_OS2));
        const double italicAngle = post ? static_cast<double>(post->italicAngle) / 65536.0 : 0.0;
        int flags = 4;  // symbolic: the glyphs are named by number
        if (FT_IS_FIXED_WIDTH(FFace))
            flags |= 1;
        if (FFace->style_flags & FT_STYLE_FLAG_ITALIC)
            flags |= 64;
        std::string descriptor = "<</Type/FontDescriptor/FontName/" + name + "/Flags " + std::to_string(flags)
            + "/FontBBox[";
        AppendNumbers(descriptor,
            {FFace->bbox.xMin * scale, FFace->bbox.yMin * scale, FFace->bbox.xMax * scale, FFace->bbox.yMax * scale});
        descriptor += "]/ItalicAngle " + Number(italicAngle) + "/Ascent " + Number(FFace->ascender * scale)
            + "/Descent " + Number(FFace->descender * scale) + "/CapHeight "
            + Number((os2 && os2->sCapHeight ? os2->sCapHeight : FFace->ascender) * scale) + "/StemV "
            + std::to_string(FEmbolden || (FFace->style_flags & FT_STYLE_FLAG_BOLD) ? 120 : 80)
            + (FTrueType ? "/FontFile2 " : "/FontFile3 ") + std::to_string(fileObject) + " 0 R>>";
        out.Object(descriptorObject, descriptor);
        if (FTrueType)
            out.Stream(fileObject, {}, Subset());
        else
            out.Stream(fileObject, "/Subtype/OpenType", std::string_view(FData.data(), FData.size()));
    }

    // The encoding of every slot: one byte a glyph, the byte its number in the slot.
    static std::string OneByteEncoding()
    {
        return "/CIDInit/ProcSet findresource begin 12 dict begin begincmap/CIDSystemInfo<</Registry(Adobe)"
               "/Ordering(Identity)/Supplement 0>>def/CMapName/QmPrint-OneByte def/CMapType 1 def\n"
               "1 begincodespacerange<00><FF>endcodespacerange\n1 begincidrange<00><FF>0 endcidrange\n"
               "endcmap CMapName currentdict/CMap defineresource pop end end\n";
    }

private:
    static constexpr char32_t LatinEnd = 0x250;
    static constexpr std::uint16_t NotLookedUp = 0xFFFF;

    void Use(std::uint16_t glyph, char32_t c)
    {
        if (glyph >= FUsed.size())
            return;
        if (!FUsed[glyph] || FUnicode[glyph] == 0)
            FUnicode[glyph] = c;
        FUsed[glyph] = true;
    }

    std::string PostScriptName() const
    {
        std::string name;
        if (const char* ps = FT_Get_Postscript_Name(FFace))
            for (const char* p = ps; *p; ++p)
                if (*p > ' ' && *p < 0x7F && !std::strchr("()<>[]{}/%#", *p))
                    name += *p;
        return name.empty() ? "Font" : name;
    }

    // Six capitals that name the subset, different for each font of the document.
    std::string SubsetTag(int number) const
    {
        std::uint32_t hash = 2166136261u + static_cast<std::uint32_t>(number);
        for (std::size_t glyph = 0; glyph < FUsed.size(); ++glyph)
            if (FUsed[glyph])
                hash = (hash ^ static_cast<std::uint32_t>(glyph)) * 16777619u;
        std::string tag;
        for (int i = 0; i < 6; ++i, hash /= 26)
            tag += static_cast<char>('A' + hash % 26);
        return tag + '+';
    }

    // The table directory of the face (inside a collection, of its member).
    const char* FindTable(const char* tag, int index, std::uint32_t* length = nullptr) const
    {
        if (FData.size() < 12)
            return nullptr;
        std::size_t directory = 0;
        if (std::memcmp(FData.data(), "ttcf", 4) == 0) {
            if (FData.size() < 12u + 4u * static_cast<std::size_t>(index + 1))
                return nullptr;
            directory = Read32(FData.data() + 12 + 4 * index);
        }
        if (directory + 12 > FData.size())
            return nullptr;
        const int tables = Read16(FData.data() + directory + 4);
        for (int i = 0; i < tables; ++i) {
            const std::size_t record = directory + 12 + 16 * static_cast<std::size_t>(i);
            if (record + 16 > FData.size())
                return nullptr;
            if (std::memcmp(FData.data() + record, tag, 4) == 0) {
                const std::uint32_t offset = Read32(FData.data() + record + 8);
                const std::uint32_t size = Read32(FData.data() + record + 12);
                if (static_cast<std::size_t>(offset) + size > FData.size())
                    return nullptr;
                if (length)
                    *length = size;
                return FData.data() + offset;
            }
        }
        return nullptr;
    }

    // The face with the outlines of the glyphs the document used (and of the parts they
    // are made of); every other glyph keeps its number and is left empty.
    std::string Subset()
    {
        std::uint32_t locaSize = 0, glyfSize = 0, headSize = 0;
        const char* loca = FindTable("loca", FIndex, &locaSize);
        const char* glyf = FindTable("glyf", FIndex, &glyfSize);
        const char* head = FindTable("head", FIndex, &headSize);
        if (!loca || !glyf || !head || headSize < 54)
            return std::string(FData.data(), FData.size());
        const bool longOffsets = Read16(head + 50) != 0;
        const std::size_t glyphs = FUsed.size();
        auto offset = [&](std::size_t glyph) -> std::uint32_t {
            if (longOffsets)
                return 4 * (glyph + 1) <= locaSize ? Read32(loca + 4 * glyph) : 0;
            return 2 * (glyph + 1) <= locaSize ? 2u * Read16(loca + 2 * glyph) : 0;
        };
        std::vector<bool> keep = FUsed;
        keep[0] = true;
        // Composite glyphs name their parts: keep those too, and theirs.
        std::vector<std::size_t> pending;
        for (std::size_t glyph = 0; glyph < glyphs; ++glyph)
            if (keep[glyph])
                pending.push_back(glyph);
        while (!pending.empty()) {
            const std::size_t glyph = pending.back();
            pending.pop_back();
            const std::uint32_t begin = offset(glyph), end = offset(glyph + 1);
            if (end <= begin + 10 || end > glyfSize || static_cast<std::int16_t>(Read16(glyf + begin)) >= 0)
                continue;
            std::uint32_t p = begin + 10;
            for (;;) {
                if (p + 4 > end)
                    break;
                const std::uint16_t flags = Read16(glyf + p);
                const std::uint16_t part = Read16(glyf + p + 2);
                if (part < glyphs && !keep[part]) {
                    keep[part] = true;
                    pending.push_back(part);
                }
                p += 4 + ((flags & 0x1) ? 4 : 2);
                if (flags & 0x8)
                    p += 2;
                else if (flags & 0x40)
                    p += 4;
                else if (flags & 0x80)
                    p += 8;
                if (!(flags & 0x20))
                    break;
            }
        }
        std::string newGlyf, newLoca;
        for (std::size_t glyph = 0; glyph < glyphs; ++glyph) {
            Put32(newLoca, static_cast<std::uint32_t>(newGlyf.size()));
            const std::uint32_t begin = offset(glyph), end = offset(glyph + 1);
            if (keep[glyph] && end > begin && end <= glyfSize) {
                newGlyf.append(glyf + begin, end - begin);
                while (newGlyf.size() % 4)
                    newGlyf += '\0';
            }
        }
        Put32(newLoca, static_cast<std::uint32_t>(newGlyf.size()));
        std::string newHead(head, headSize);
        newHead[8] = newHead[9] = newHead[10] = newHead[11] = '\0';  // checksum adjustment
        newHead[50] = '\0';
        newHead[51] = '\1';  // long offsets
        // What a reader needs of a face to draw its glyphs by number.
        std::vector<std::pair<std::string, std::string>> tables;
        for (const char* tag : {"cvt ", "fpgm", "glyf", "head", "hhea", "hmtx", "loca", "maxp", "prep"}) {
            if (std::strcmp(tag, "glyf") == 0)
                tables.emplace_back(tag, newGlyf);
            else if (std::strcmp(tag, "loca") == 0)
                tables.emplace_back(tag, newLoca);
            else if (std::strcmp(tag, "head") == 0)
                tables.emplace_back(tag, newHead);
            else if (std::uint32_t size = 0; const char* data = FindTable(tag, FIndex, &size))
                tables.emplace_back(tag, std::string(data, size));
        }
        const auto count = static_cast<std::uint16_t>(tables.size());
        std::uint16_t power = 1, log = 0;
        while (power * 2 <= count) {
            power = static_cast<std::uint16_t>(power * 2);
            ++log;
        }
        std::string font;
        Put32(font, 0x00010000);
        Put16(font, count);
        Put16(font, static_cast<std::uint16_t>(power * 16));
        Put16(font, log);
        Put16(font, static_cast<std::uint16_t>(count * 16 - power * 16));
        std::uint32_t at = 12 + 16u * count;
        for (const auto& [tag, data] : tables) {
            std::uint32_t sum = 0;
            for (std::size_t i = 0; i < data.size(); i += 4) {
                char word[4] = {0, 0, 0, 0};
                std::memcpy(word, data.data() + i, std::min<std::size_t>(4, data.size() - i));
                sum += Read32(word);
            }
            font += tag;
            Put32(font, sum);
            Put32(font, at);
            Put32(font, static_cast<std::uint32_t>(data.size()));
            at += static_cast<std::uint32_t>((data.size() + 3) & ~std::size_t(3));
        }
        for (const auto& table : tables) {
            font += table.second;
            while (font.size() % 4)
                font += '\0';
        }
        return font;
    }

    std::string ToUnicode(const std::vector<std::uint16_t>& glyphs) const
    {
        std::string map = "/CIDInit/ProcSet findresource begin 12 dict begin begincmap/CIDSystemInfo<</Registry(Adobe)"
                          "/Ordering(UCS)/Supplement 0>>def/CMapName/Adobe-Identity-UCS def/CMapType 2 def\n"
                          "1 begincodespacerange<00><FF>endcodespacerange\n";
        std::vector<std::pair<std::size_t, char32_t>> entries;
        for (std::size_t code = 0; code < glyphs.size(); ++code)
            if (const char32_t c = FUnicode[glyphs[code]]; c != 0)
                entries.emplace_back(code, c);
        char line[40];
        for (std::size_t i = 0; i < entries.size(); i += 100) {
            const std::size_t n = std::min<std::size_t>(100, entries.size() - i);
            map += std::to_string(n) + " beginbfchar\n";
            for (std::size_t j = i; j < i + n; ++j) {
                const char32_t c = entries[j].second;
                if (c < 0x10000) {
                    std::snprintf(line, sizeof line, "<%02zX><%04X>\n", entries[j].first, static_cast<unsigned>(c));
                } else {
                    const char32_t v = c - 0x10000;
                    std::snprintf(line, sizeof line, "<%02zX><%04X%04X>\n", entries[j].first,
                        static_cast<unsigned>(0xD800 + (v >> 10)), static_cast<unsigned>(0xDC00 + (v & 0x3FF)));
                }
                map += line;
            }
            map += "endbfchar\n";
        }
        return map + "endcmap CMapName currentdict/CMap defineresource pop end end\n";
    }

    FT_Face FFace = nullptr;
    std::vector<char> FData;
    int FIndex = 0;
    bool FTrueType = false;
    bool FEmbolden = false;
    int FUnitsPerEm = 1000;
    std::vector<bool> FUsed;
    std::vector<char32_t> FUnicode;
    static constexpr std::uint16_t NoCode = 0xFFFF;
    std::vector<std::uint16_t> FCodes;               // by glyph: slot and byte
    std::vector<std::vector<std::uint16_t>> FSlots;  // the glyphs by slot and byte
    std::vector<double> FWidths;
    std::vector<TInk> FInks;  // by glyph, as they are asked for
    std::array<std::uint16_t, LatinEnd> FLatin = [] {
        std::array<std::uint16_t, LatinEnd> latin;
        latin.fill(NotLookedUp);
        return latin;
    }();
    std::unordered_map<char32_t, std::uint16_t> FOthers;
};

// A canvas font: Qt's metrics, so that a text box fills its rectangle as it does in the
// preview, and the face file's glyphs and widths.
struct TFace {
    TCanvasFont Key;
    QFont Font;
    TFontFile* File = nullptr;
    double PixelSize = 1;
    double Height = 0;
    double Ascent = 0;
    double UnderlinePos = 0;
    double LineWidth = 0;
};

QColor ToQColor(TColor color)
{
    return ColorToQColor(color, QPalette());
}

// A canvas's mapping to device pixels: scale, then offset.
struct TMapping {
    double Sx = 1, Sy = 1, Dx = 0, Dy = 0;
    double X(double x) const { return x * Sx + Dx; }
    double Y(double y) const { return y * Sy + Dy; }
    QTransform Transform() const { return QTransform(Sx, 0, 0, Sy, Dx, Dy); }
};

// An area of the page in points, the y axis up.
struct TArea {
    double Left = 0, Bottom = 0, Right = 0, Top = 0;
    bool IsEmpty() const { return !(Left < Right && Bottom < Top); }
    // Rectangles that only touch do not overlap.
    bool Overlaps(const TArea& other) const
    {
        return Left < other.Right && other.Left < Right && Bottom < other.Top && other.Bottom < Top;
    }
    static TArea Of(const QRectF& r) { return {r.left(), r.top(), r.right(), r.bottom()}; }
    static TArea Around(double x0, double y0, double x1, double y1)
    {
        return {std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
    }
};

// A run of glyphs as it is laid out: its advance and the box its outlines lie in, in
// thousandths of the em from the run's origin.
struct TRun {
    double Advance = 0;
    double Left = HUGE_VAL, Bottom = HUGE_VAL, Right = -HUGE_VAL, Top = -HUGE_VAL;
    void Add(TFontFile& file, std::uint16_t glyph)
    {
        const TFontFile::TInk& box = file.Ink(glyph);
        if (box.Left < box.Right) {
            Left = std::min(Left, Advance + box.Left);
            Bottom = std::min(Bottom, double(box.Bottom));
            Right = std::max(Right, Advance + box.Right);
            Top = std::max(Top, double(box.Top));
        }
        Advance += file.Width(glyph);
    }
    // Where the run leaves ink from `x`, `y` (its baseline's origin) at `size` points and a
    // horizontal scale of `scale` per cent.
    TArea InkAt(double x, double y, double size, double scale) const
    {
        if (!(Left < Right))
            return {};
        const double sx = size / 1000.0 * scale / 100.0, sy = size / 1000.0;
        return {x + Left * sx, y + Bottom * sy, x + Right * sx, y + Top * sy};
    }
};

// What has been drawn on the current page, by the areas that hold it: the sheet is white
// elsewhere, so white laid there would change nothing. The areas are kept in bands of the
// page's height, each in every band it reaches, so that a look-up meets only the marks of
// the few bands the area it asks about crosses.
class TMarks {
public:
    void Clear(double pageHeight)
    {
        FBands.resize(static_cast<std::size_t>(std::max(1.0, std::ceil(pageHeight / BandHeight))));
        for (auto& band : FBands)
            band.clear();
    }
    void Add(const TArea& area)
    {
        if (area.IsEmpty())
            return;
        const auto [first, last] = Bands(area);
        for (std::size_t band = first; band <= last; ++band)
            FBands[band].push_back(area);
    }
    bool Overlap(const TArea& area) const
    {
        if (area.IsEmpty())
            return false;
        const auto [first, last] = Bands(area);
        for (std::size_t band = first; band <= last; ++band)
            for (const TArea& mark : FBands[band])
                if (mark.Overlaps(area))
                    return true;
        return false;
    }

private:
    // About a line of text at the usual sizes.
    static constexpr double BandHeight = 12;
    std::pair<std::size_t, std::size_t> Bands(const TArea& area) const
    {
        const auto band = [&](double y) {
            const double at = std::floor(y / BandHeight);
            return static_cast<std::size_t>(std::clamp(at, 0.0, static_cast<double>(FBands.size() - 1)));
        };
        return {band(area.Bottom), band(area.Top)};
    }
    std::vector<std::vector<TArea>> FBands{1};
};

class TPictureEngine;

}  // namespace

struct TPdfDocument::TState {
    explicit TState(QIODevice& output) : Out(output) {}

    TPdfWriter Out;
    int Catalog = 0, Pages = 0, Info = 0, Resources = 0;
    double PageWidth = 0, PageHeight = 0;
    std::string PageStart;  // the state every page's content starts in
    std::vector<int> PageObjects;
    std::string Content;

    // The graphics state the content stream is in.
    bool InText = false;
    // Text is set by its font's size and a horizontal scale, which outlast the text
    // objects, and placed by moving the text line, which starts at 0, 0 in each.
    int TextFont = -1;
    double TextSize = 0, TextScale = 100, LineX = 0, LineY = 0, LastTx = 0, LastTy = 0;
    static constexpr double Near = 0.02;  // points a text may be off its place

    // The move of the text line from `from` to `to`: the one before when that lands near
    // enough (a page's columns and lines repeat, and so do the moves between them), else
    // one of hundredths of a point.
    double Move(double from, double to, double& last) const
    {
        if (std::abs(from + last - to) > Near)
            last = std::round((to - from) * 100.0) / 100.0;
        return last;
    }
    QColor Fill = Qt::black, Stroke = Qt::black;
    bool Dotted = false;
    TMarks Marks;

    std::vector<std::unique_ptr<TFontFile>> Files;
    std::map<TFaceFile, TFontFile*> FileAt;
    // The faces characters come from that the face of a font lacks, by face and character.
    std::map<std::pair<const TFontFile*, char32_t>, TFontFile*> Fallbacks;
    std::unordered_map<QString, TFontFile*> PictureFonts;
    std::vector<std::unique_ptr<TFace>> Faces;
    // The images written, by a hash of their pixels: a picture on every page is played
    // afresh each time, and its image is written once.
    std::unordered_multimap<std::size_t, std::pair<QImage, int>> Images;
    std::vector<int> ImageObjects;
    std::unique_ptr<TCanvas> Canvas;
    TPictureEngine* Engine = nullptr;
    std::unique_ptr<QPaintEngine> EngineOwner;
    std::unique_ptr<QPaintDevice> PictureDevice;

    TFace& Face(const TCanvasFont& font)
    {
        for (const auto& face : Faces)
            if (face->Key == font)
                return *face;
        auto face = std::make_unique<TFace>();
        face->Key = font;
        const QFont qfont = TQtCanvas::ToQFont(font);
        face->Font = qfont;
        const QFontMetricsF metrics(qfont);
        face->PixelSize = qfont.pixelSize();
        face->Height = metrics.height();
        face->Ascent = metrics.ascent();
        face->UnderlinePos = metrics.underlinePos();
        face->LineWidth = metrics.lineWidth();
        if (TFaceFile where; FindFace(qfont, where))
            face->File = File(where);
        return *Faces.emplace_back(std::move(face));
    }

    TFontFile* File(const TFaceFile& where)
    {
        auto found = FileAt.find(where);
        if (found == FileAt.end()) {
            auto file = std::make_unique<TFontFile>(where, static_cast<int>(Files.size()) + 1);
            TFontFile* made = file->IsValid() ? file.get() : nullptr;
            if (made)
                Files.push_back(std::move(file));
            found = FileAt.emplace(where, made).first;
        }
        return found->second;
    }

    // The face and glyph `c` is drawn with in `face`: its own, else the face fontconfig
    // finds for it, as Qt draws it; else the face's own glyph for a missing character.
    using TGlyph = std::pair<TFontFile*, std::uint16_t>;
    TGlyph Glyph(TFontFile* file, const QFont& font, char32_t c)
    {
        if (const std::uint16_t glyph = file->Glyph(c); glyph != 0 || c < 0x20)
            return {file, glyph};
        auto found = Fallbacks.find({file, c});
        if (found == Fallbacks.end()) {
            TFontFile* other = nullptr;
            if (TFaceFile where; FindFace(font, where, c))
                other = File(where);
            if (other && other->Glyph(c) == 0)
                other = nullptr;
            found = Fallbacks.emplace(std::make_pair(file, c), other).first;
        }
        if (found->second)
            return {found->second, found->second->Glyph(c)};
        return {file, 0};
    }

    // The face of a font a picture draws text in; null when none can be read.
    TFontFile* FileFor(const QFont& font)
    {
        const QString key = font.key();
        auto found = PictureFonts.find(key);
        if (found == PictureFonts.end()) {
            TFontFile* file = nullptr;
            if (TFaceFile where; FindFace(font, where))
                file = File(where);
            found = PictureFonts.emplace(key, file).first;
        }
        return found->second;
    }

    // Shows `glyphs` from the current text position: one show-text, or one for each run of
    // glyphs in one font (one slot of a face, or a face characters come from).
    void Show(const std::vector<TGlyph>& glyphs, double size)
    {
        std::string& c = Content;
        bool open = false;
        for (const auto& [file, glyph] : glyphs) {
            const TFontFile::TCode code = file->Code(glyph);
            const int font = (file->Id << 8) | code.Slot;
            if (font != TextFont || size != TextSize) {
                if (open)
                    c += ")Tj";
                c += "/F" + std::to_string(file->Id) + '_' + std::to_string(code.Slot) + ' ';
                AppendNumber(c, size);
                c += " Tf";
                TextFont = font;
                TextSize = size;
                open = false;
            }
            if (!open) {
                c += '(';
                open = true;
            }
            // Code() never gives out a byte a string must escape.
            c += code.Byte;
        }
        c += ")Tj\n";
    }

    void EndText()
    {
        if (InText) {
            Content += "ET\n";
            InText = false;
        }
    }
    void SetFill(const QColor& color) { SetColor(Fill, color, false); }
    void SetStroke(const QColor& color) { SetColor(Stroke, color, true); }
    void SetColor(QColor& current, const QColor& color, bool stroke)
    {
        if (color.rgb() == current.rgb())
            return;
        current = color;
        AppendColor(Content, color, stroke);
    }
    // Text state a q ... Q has changed is put back by the Q, to what is no longer known here.
    void ForgetText()
    {
        TextFont = -1;
        TextSize = 0;
        TextScale = -1;
    }
    void StartPage()
    {
        Content = PageStart;
        InText = false;
        TextFont = -1;
        TextSize = 0;
        TextScale = 100;
        Fill = Stroke = Qt::black;
        Dotted = false;
        Marks.Clear(PageHeight);
    }
    void EndPage()
    {
        EndText();
        const int contents = Out.Reserve();
        const int page = Out.Reserve();
        Out.Stream(contents, {}, Content);
        // The sheet and the resources are the document's, given once in the page tree.
        Out.Object(page,
            "<</Type/Page/Parent " + std::to_string(Pages) + " 0 R/Contents " + std::to_string(contents) + " 0 R>>");
        PageObjects.push_back(page);
    }
};

namespace {

using TState = TPdfDocument::TState;

// Plays pictures into the content: their paths, images and text (as outlines).
class TPictureEngine : public QPaintEngine {
public:
    explicit TPictureEngine(TState& state)
        : QPaintEngine(PrimitiveTransform | PatternTransform | PixmapTransform | PainterPaths | AlphaBlend
            | Antialiasing | PaintOutsidePaintEvent),
          FState(state)
    {
    }
    TMapping Base;  // painter units to device pixels
    int Resolution = 600;

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    Type type() const override { return User; }

    void drawPath(const QPainterPath& path) override { Paint(path, true); }
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override
    {
        QPainterPath path;
        path.setFillRule(mode == WindingMode ? Qt::WindingFill : Qt::OddEvenFill);
        path.addPolygon(QPolygonF(QList<QPointF>(points, points + count)));
        if (mode != PolylineMode)
            path.closeSubpath();
        Paint(path, mode != PolylineMode);
    }
    // Text stays text, in the face Qt draws it with, at the advances of that face.
    void drawTextItem(const QPointF& p, const QTextItem& item) override
    {
        const QFont font = item.font();
        TFontFile* file = FState.FileFor(font);
        const QString text = item.text();
        if (!file || text.isEmpty()) {
            QPaintEngine::drawTextItem(p, item);
            return;
        }
        std::vector<TState::TGlyph> glyphs;
        TRun run;
        for (char32_t c : text.toUcs4()) {
            glyphs.push_back(FState.Glyph(file, font, c));
            run.Add(*glyphs.back().first, glyphs.back().second);
        }
        const double width = run.Advance;
        const double size = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * Resolution / 72.0;
        const QTransform t = painter()->transform() * Base.Transform();
        const QTransform m = QTransform(size, 0, 0, -size, p.x(), p.y()) * t;
        const QColor color = painter()->pen().color();
        FState.EndText();
        std::string& c = FState.Content;
        Begin(t);
        AppendColor(c, color, false);
        c += "100 Tz BT ";
        AppendNumbers(c, {m.m11(), m.m12(), m.m21(), m.m22(), m.dx(), m.dy()});
        c += "Tm";
        FState.Show(glyphs, 1);
        c += "ET\n";
        FState.Marks.Add(Mapped(m, run.InkAt(0, 0, 1, 100)));
        if (font.underline()) {
            // Qt's own rule under the text: at the face's position, as thick as its pen.
            const QFontMetricsF metrics(font, FState.PictureDevice.get());
            const QTransform u = QTransform(1, 0, 0, 1, p.x(), p.y()) * t;
            c += "q ";
            AppendNumbers(c, {u.m11(), u.m12(), u.m21(), u.m22(), u.dx(), u.dy()});
            c += "cm ";
            const QRectF rule(0, metrics.underlinePos() - metrics.lineWidth() / 2, width * size / 1000.0,
                std::max(metrics.lineWidth(), 1.0));
            AppendNumbers(c, {rule.x(), rule.y(), rule.width(), rule.height()});
            c += "re f Q\n";
            FState.Marks.Add(TArea::Of(u.mapRect(rule)));
        }
        c += "Q\n";
        FState.ForgetText();
    }

    void drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF& sr) override
    {
        drawImage(r, pm.toImage(), sr, Qt::AutoColor);
    }
    void drawImage(const QRectF& r, const QImage& source, const QRectF& sr, Qt::ImageConversionFlags) override
    {
        if (source.isNull() || sr.isEmpty() || r.isEmpty())
            return;
        const bool whole = sr == QRectF(source.rect());
        const QImage image = whole ? source : source.copy(sr.toAlignedRect());
        const int resource = ImageResource(image);
        FState.EndText();
        const QTransform unit = QTransform(r.width(), 0, 0, -r.height(), r.x(), r.y() + r.height())
            * painter()->transform() * Base.Transform();
        std::string& c = FState.Content;
        Begin(painter()->transform() * Base.Transform());
        AppendNumbers(c, {unit.m11(), unit.m12(), unit.m21(), unit.m22(), unit.dx(), unit.dy()});
        c += "cm/Im" + std::to_string(resource) + " Do Q\n";
        FState.Marks.Add(TArea::Of(unit.mapRect(QRectF(0, 0, 1, 1))));
    }

private:
    // Saves the graphics state and clips to the painter's clip, which is in the painter's
    // units mapped by `t`.
    void Begin(const QTransform& t)
    {
        FState.Content += "q\n";
        if (painter()->hasClipping()) {
            const QPainterPath clip = painter()->clipPath();
            AddPath(clip, t);
            FState.Content += clip.fillRule() == Qt::WindingFill ? "W n\n" : "W* n\n";
        }
    }

    int ImageResource(const QImage& image)
    {
        const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
        const std::size_t key = qHash(
                                    QByteArrayView(reinterpret_cast<const char*>(rgba.constBits()), rgba.sizeInBytes()))
            ^ (static_cast<std::size_t>(rgba.width()) << 20) ^ static_cast<std::size_t>(rgba.height());
        for (auto [at, end] = FState.Images.equal_range(key); at != end; ++at)
            if (at->second.first == rgba)
                return at->second.second;
        std::string rgb, alpha;
        rgb.reserve(static_cast<std::size_t>(rgba.width() * rgba.height() * 3));
        bool opaque = true;
        for (int y = 0; y < rgba.height(); ++y) {
            const uchar* p = rgba.constScanLine(y);
            for (int x = 0; x < rgba.width(); ++x, p += 4) {
                rgb.append(reinterpret_cast<const char*>(p), 3);
                alpha += static_cast<char>(p[3]);
                opaque = opaque && p[3] == 255;
            }
        }
        const std::string size = "/Width " + std::to_string(rgba.width()) + "/Height " + std::to_string(rgba.height())
            + "/BitsPerComponent 8";
        int mask = 0;
        if (!opaque) {
            mask = FState.Out.Reserve();
            FState.Out.Stream(mask, "/Type/XObject/Subtype/Image" + size + "/ColorSpace/DeviceGray", alpha);
        }
        const int object = FState.Out.Reserve();
        FState.Out.Stream(object,
            "/Type/XObject/Subtype/Image" + size + "/ColorSpace/DeviceRGB"
                + (mask ? "/SMask " + std::to_string(mask) + " 0 R" : std::string()),
            rgb);
        FState.ImageObjects.push_back(object);
        const int resource = static_cast<int>(FState.ImageObjects.size());
        FState.Images.emplace(key, std::make_pair(rgba, resource));
        return resource;
    }

    void AddPath(const QPainterPath& path, const QTransform& t)
    {
        std::string& c = FState.Content;
        for (int i = 0; i < path.elementCount(); ++i) {
            const QPainterPath::Element& e = path.elementAt(i);
            const QPointF p = t.map(QPointF(e.x, e.y));
            switch (e.type) {
            case QPainterPath::MoveToElement:
                AppendNumbers(c, {p.x(), p.y()});
                c += "m\n";
                break;
            case QPainterPath::LineToElement:
                AppendNumbers(c, {p.x(), p.y()});
                c += "l\n";
                break;
            case QPainterPath::CurveToElement: {
                const QPointF c2 = t.map(QPointF(path.elementAt(i + 1).x, path.elementAt(i + 1).y));
                const QPointF end = t.map(QPointF(path.elementAt(i + 2).x, path.elementAt(i + 2).y));
                AppendNumbers(c, {p.x(), p.y(), c2.x(), c2.y(), end.x(), end.y()});
                c += "c\n";
                i += 2;
                break;
            }
            case QPainterPath::CurveToDataElement: break;
            }
        }
    }

    static TArea Mapped(const QTransform& t, const TArea& area)
    {
        if (area.IsEmpty())
            return area;
        return TArea::Of(t.mapRect(QRectF(area.Left, area.Bottom, area.Right - area.Left, area.Top - area.Bottom)));
    }
    // A pen's width in points.
    double LineWidth(const QPen& pen, const QTransform& t) const
    {
        const double scale = std::sqrt(std::abs(t.determinant()));
        return pen.isCosmetic() ? std::max(pen.widthF(), 1.0) * 72.0 / Resolution : pen.widthF() * scale;
    }

    void Paint(const QPainterPath& path, bool fill)
    {
        const QBrush brush = painter()->brush();
        const QPen pen = painter()->pen();
        const bool filling = fill && brush.style() != Qt::NoBrush;
        const bool stroking = pen.style() != Qt::NoPen;
        if (!filling && !stroking)
            return;
        FState.EndText();
        std::string& c = FState.Content;
        const QTransform t = painter()->transform() * Base.Transform();
        Begin(t);
        AppendColor(c, brush.color(), false);
        AppendColor(c, pen.color(), true);
        if (stroking) {
            const double width = LineWidth(pen, t);
            AppendNumber(c, width);
            c += " w ";
            c += pen.capStyle() == Qt::FlatCap ? "0 J " : pen.capStyle() == Qt::RoundCap ? "1 J " : "2 J ";
            c += pen.joinStyle() == Qt::MiterJoin ? "0 j" : pen.joinStyle() == Qt::RoundJoin ? "1 j" : "2 j";
            // The page's own dash may be in force.
            c += " [";
            if (pen.style() != Qt::SolidLine)
                for (qreal d : pen.dashPattern()) {
                    AppendNumber(c, d * width);
                    c += ' ';
                }
            c += "] 0 d";
            c += '\n';
        }
        AddPath(path, t);
        // A stroke reaches past its path by half its width, a mitred corner by up to five
        // times it (the PDF's own limit of ten).
        const double reach = stroking ? LineWidth(pen, t) * (pen.joinStyle() == Qt::MiterJoin ? 5 : 1) : 0;
        FState.Marks.Add(TArea::Of(t.mapRect(path.controlPointRect()).adjusted(-reach, -reach, reach, reach)));
        const bool evenOdd = path.fillRule() == Qt::OddEvenFill;
        c += filling && stroking ? (evenOdd ? "B*" : "B") : filling ? (evenOdd ? "f*" : "f") : "S";
        c += "\nQ\n";
    }

    TState& FState;
};

// The paint device pictures are played on: the document's resolution, in its pixels.
class TPictureDevice : public QPaintDevice {
public:
    TPictureDevice(TPictureEngine& engine, int resolution, QSize size)
        : FEngine(engine),
          FResolution(resolution),
          FSize(size)
    {
    }
    QPaintEngine* paintEngine() const override { return &FEngine; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth: return FSize.width();
        case PdmHeight: return FSize.height();
        case PdmWidthMM: return FSize.width() * 254 / (10 * FResolution);
        case PdmHeightMM: return FSize.height() * 254 / (10 * FResolution);
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return FResolution;
        case PdmDepth: return 32;
        case PdmNumColors: return 0x7FFFFFFF;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
        }
        return QPaintDevice::metric(metric);
    }

private:
    TPictureEngine& FEngine;
    int FResolution;
    QSize FSize;
};

class TPdfCanvas : public TCanvas {
public:
    TPdfCanvas(TState& state, const TMapping& base) : FState(state), FOuter(base), FBase(base) { Start(); }
    // A canvas mapping the extent it is given onto `target` of the canvas mapped by `outer`.
    TPdfCanvas(TState& state, const TMapping& outer, const TRect& target)
        : FState(state),
          FOuter(outer),
          FBase(outer),
          FFitting(true),
          FTarget(target)
    {
        Start();
    }

    void SetExtent(int width, int height) override
    {
        if (!FFitting)
            return;
        FHasExtent = width > 0 && height > 0;
        if (!FHasExtent)
            return;
        const double sx = static_cast<double>(FTarget.Width()) / width;
        const double sy = static_cast<double>(FTarget.Height()) / height;
        FBase = {FOuter.Sx * sx, FOuter.Sy * sy, FOuter.X(FTarget.Left), FOuter.Y(FTarget.Top)};
    }
    void SetBrushColor(TColor color) override { FBrush = ToQColor(color); }
    void SetPen(TPen pen) override
    {
        FPen = pen;
        FPenColor = ToQColor(pen.Color);
    }
    void SetFont(const TCanvasFont& font) override
    {
        if (!FFace || !(FFace->Key == font))
            FFace = &FState.Face(font);
    }
    TPen Pen() const override { return FPen; }

    void FillRect(const TRect& rect) override
    {
        if (Hidden() || rect.Width() <= 0 || rect.Height() <= 0)
            return;
        // White changes nothing where the sheet is still white: the white a text is
        // written on is left out unless it hides something drawn before it.
        const TArea area = Area(rect.Left, rect.Top, rect.Right, rect.Bottom);
        if (FBrush.rgba() == 0xFFFFFFFF) {
            if (!FState.Marks.Overlap(area))
                return;
        } else {
            FState.Marks.Add(area);
        }
        FState.EndText();
        FState.SetFill(FBrush);
        Box(rect.Left, rect.Top, rect.Width(), rect.Height());
        FState.Content += "f\n";
    }

    void Rectangle(const TRect& rect) override
    {
        if (Hidden() || rect.Width() <= 0 || rect.Height() <= 0)
            return;
        // The outline reaches half a unit either side of the units it is drawn on; a white
        // inside leaves no mark.
        if (FBrush.rgba() == 0xFFFFFFFF) {
            FState.Marks.Add(Area(rect.Left - 1, rect.Top - 1, rect.Left + 1, rect.Bottom + 1));
            FState.Marks.Add(Area(rect.Right - 2, rect.Top - 1, rect.Right, rect.Bottom + 1));
            FState.Marks.Add(Area(rect.Left - 1, rect.Top - 1, rect.Right + 1, rect.Top + 1));
            FState.Marks.Add(Area(rect.Left - 1, rect.Bottom - 2, rect.Right + 1, rect.Bottom));
        } else {
            FState.Marks.Add(Area(rect.Left - 1, rect.Top - 1, rect.Right + 1, rect.Bottom + 1));
        }
        FState.EndText();
        FState.SetFill(FBrush);
        StrokeStart();
        // A one-unit pen drawn on the integer grid covers the units from Left to Right - 1.
        AppendNumbers(FState.Content, {double(rect.Left), double(rect.Top), rect.Width() - 1.0, rect.Height() - 1.0});
        FState.Content += "re B Q\n";
    }

    void Line(TPoint from, TPoint to) override
    {
        if (Hidden())
            return;
        // A pen of one unit with square ends.
        FState.Marks.Add(Area(std::min(from.X, to.X) - 1, std::min(from.Y, to.Y) - 1, std::max(from.X, to.X) + 1,
            std::max(from.Y, to.Y) + 1));
        FState.EndText();
        StrokeStart();
        AppendNumbers(FState.Content, {double(from.X), double(from.Y)});
        FState.Content += "m ";
        AppendNumbers(FState.Content, {double(to.X), double(to.Y)});
        FState.Content += "l S Q\n";
    }

    void StretchText(const TRect& rect, const std::string& text) override
    {
        if (Hidden() || text.empty() || rect.Width() <= 0 || rect.Height() <= 0 || !FFace || !FFace->File)
            return;
        TFace& face = *FFace;
        FGlyphs.clear();
        TRun run;
        for (std::size_t position = 0; position < text.size();) {
            const auto glyph = FState.Glyph(face.File, face.Font, ReadUtf8(text, position));
            FGlyphs.push_back(glyph);
            run.Add(*glyph.first, glyph.second);
        }
        const double width = run.Advance;  // in thousandths of the em
        if (width <= 0 || face.Height <= 0)
            return;
        // The text's own box (its advance by the face's height) stretched onto the
        // rectangle (in points, the y axis up): the font's size, its horizontal
        // scale and the baseline's origin. Every number is taken as written, so that the
        // moves from one item to the next add up to where the reader puts them.
        const double sy = -FBase.Sy * rect.Height() / face.Height;
        const double size = Rounded(face.PixelSize * sy);
        if (size <= 0)
            return;
        const double scale = Rounded(FBase.Sx * rect.Width() * 1000.0 / width / size * 100.0);
        const double x = FBase.X(rect.Left);
        const double y = FBase.Y(rect.Top) - face.Ascent * sy;
        std::string& c = FState.Content;
        FState.SetFill(FPenColor);
        if (scale != FState.TextScale) {
            AppendNumber(c, scale);
            c += " Tz\n";
            FState.TextScale = scale;
        }
        if (!FState.InText) {
            c += "BT\n";
            FState.InText = true;
            FState.LineX = FState.LineY = 0;
        }
        const double tx = FState.Move(FState.LineX, x, FState.LastTx);
        const double ty = FState.Move(FState.LineY, y, FState.LastTy);
        AppendNumbers(c, {tx, ty});
        c += "Td";
        FState.LineX += tx;
        FState.LineY += ty;
        FState.Show(FGlyphs, size);
        FState.Marks.Add(run.InkAt(FState.LineX, FState.LineY, size, scale));
        if (face.Key.Underline) {
            const double thickness = std::max(face.LineWidth, 1.0) * sy;
            const double under = y - face.UnderlinePos * sy - thickness / 2;
            FState.EndText();
            AppendNumbers(c, {x, under, FBase.Sx * rect.Width(), thickness});
            c += "re f\n";
            FState.Marks.Add(TArea::Around(x, under, x + FBase.Sx * rect.Width(), under + thickness));
        }
    }

    void Draw(TPoint at, const TMetafile& picture) override
    {
        if (Hidden())
            return;
        Play([&](QPainter& painter) { picture.Draw(painter, QPointF(at.X, at.Y)); });
    }
    void StretchDraw(const TRect& rect, const TMetafile& picture) override
    {
        if (Hidden())
            return;
        Play([&](QPainter& painter) {
            picture.StretchDraw(painter, QRectF(rect.Left, rect.Top, rect.Width(), rect.Height()));
        });
    }
    void StretchPaint(const TRect& rect, const std::function<void(TCanvas&)>& paint) override
    {
        if (Hidden() || rect.Width() <= 0 || rect.Height() <= 0)
            return;
        TPdfCanvas stretched(FState, FBase, rect);
        paint(stretched);
    }

private:
    void Start()
    {
        SetPen({});
        SetBrushColor(clWhite);
        SetFont({});
    }
    bool Hidden() const { return FFitting && !FHasExtent; }
    TArea Area(double left, double top, double right, double bottom) const
    {
        return TArea::Around(FBase.X(left), FBase.Y(top), FBase.X(right), FBase.Y(bottom));
    }

    void Box(double left, double top, double width, double height)
    {
        AppendNumbers(FState.Content, {FBase.X(left), FBase.Y(top), width * FBase.Sx, height * FBase.Sy});
        FState.Content += "re ";
    }
    // The platform's pen of one canvas unit, square-ended, drawn in canvas units (so that
    // a stretched canvas's lines are as thick as its units).
    void StrokeStart()
    {
        std::string& c = FState.Content;
        FState.SetStroke(FPenColor);
        if ((FPen.Style == psDot) != FState.Dotted) {
            FState.Dotted = FPen.Style == psDot;
            c += FState.Dotted ? "0 J [1 2] 0 d\n" : "2 J [] 0 d\n";
        }
        c += "q ";
        AppendNumbers(c, {FBase.Sx, 0, 0, FBase.Sy, FBase.Dx, FBase.Dy});
        c += "cm ";
    }
    template <class F>
    void Play(F&& play)
    {
        FState.EndText();
        FState.Engine->Base = FBase;
        // The picture sets its colours on its own, and they are not known here after it.
        FState.Content += "q\n";
        QPainter painter;
        if (painter.begin(FState.PictureDevice.get())) {
            play(painter);
            painter.end();
        }
        FState.EndText();
        FState.Content += "Q\n";
        FState.ForgetText();
    }

    TState& FState;
    TMapping FOuter;
    TMapping FBase;
    bool FFitting = false;
    TRect FTarget;
    bool FHasExtent = false;
    TPen FPen;
    QColor FPenColor = Qt::black;
    QColor FBrush = Qt::white;
    TFace* FFace = nullptr;
    std::vector<TState::TGlyph> FGlyphs;
};

}  // namespace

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
