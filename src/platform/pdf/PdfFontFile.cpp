/*
 * Finds the file behind a Qt font through fontconfig, reads its glyphs with FreeType and embeds
 * the used ones in a PDF under one-byte codes. FindFace fills a TFaceFile, from which a TFontFile
 * loads the bytes it keeps for its whole life, as FreeType and the table lookups read straight
 * from them. While pages are made, Glyph turns characters into glyph numbers and records their
 * use, Width and Ink cache measures, and Code gives a glyph its slot and byte. Write belongs after
 * all of these: it makes one PDF font for each slot, all sharing one descriptor and font file,
 * from what was recorded until then.
 */
#include "platform/pdf/PdfFontFile_p.h"

#include <QFontInfo>

#include <fontconfig/fontconfig.h>
#include FT_ADVANCES_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>

namespace qmprint::detail::pdf {

namespace {

// The one FreeType library of the process, started on the first call. It stays null when starting
// failed, which the constructor of TFontFile tests, and it is not closed here, so faces can be
// released at any time.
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
    // Font files are big-endian. Going through unsigned char keeps a byte such as 0xF0 from being
    // sign-extended over the bytes before it.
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

}  // namespace

// Asks fontconfig for the file that best fits the font. With `missing` not zero the character
// joins the request, but a best match may still lack it. False means no file was named; the index
// and emboldening in `face` may have changed even then.
bool FindFace(const QFont& font, TFaceFile& face, char32_t missing)
{
    // QFontInfo names the family Qt settled on, which can differ from the one the font asks for;
    // the match has to start from what Qt draws.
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
        // The pattern holds on to the set itself, so this gives up only our own reference.
        FcCharSetDestroy(characters);
    }
    // Fontconfig expects both substitutions before a match: first the user's and system's rules,
    // then defaults for what is still unset.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match)
        return false;
    // The string belongs to `match`, so it is copied into face.Path before the pattern is
    // destroyed.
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

// Loads the face. On any failure FFace stays null and the tables for each glyph stay empty.
TFontFile::TFontFile(const TFaceFile& face, int number) : Id(number), FEmbolden(face.Embolden)
{
    const int index = face.Index;
    if (!FreeType())
        return;
    std::ifstream in(face.Path, std::ios::binary);
    FData.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // FreeType does not copy the memory it is given: FData must neither change nor go away while
    // FFace is open.
    if (FData.empty()
        || FT_New_Memory_Face(FreeType(), reinterpret_cast<const FT_Byte*>(FData.data()),
               static_cast<FT_Long>(FData.size()), index, &FFace)
            != 0) {
        FFace = nullptr;
        return;
    }
    // Faces without scalable outlines can report 0 here, and the widths and boxes are divided by
    // this number.
    FUnitsPerEm = FFace->units_per_EM > 0 ? FFace->units_per_EM : 1000;
    // An sfnt file can hold other outlines than TrueType ones, so the glyf table decides. The
    // answer chooses the kind of PDF font and whether the file can be cut down.
    FTrueType = FT_IS_SFNT(FFace) && FindTable("glyf", index) != nullptr;
    FIndex = index;
    FUsed.assign(static_cast<std::size_t>(FFace->num_glyphs), false);
    FUnicode.assign(static_cast<std::size_t>(FFace->num_glyphs), 0);
    FCodes.assign(static_cast<std::size_t>(FFace->num_glyphs), NoCode);
    // No advance read yet: Width takes a negative number as its sign to ask FreeType.
    FWidths.assign(static_cast<std::size_t>(FFace->num_glyphs), -1.0);
    FInks.resize(static_cast<std::size_t>(FFace->num_glyphs));
}

TFontFile::~TFontFile()
{
    if (FFace)
        FT_Done_Face(FFace);
}

// Each character is looked up once, in a plain array below LatinEnd and a map above it. The first
// lookup also marks the glyph as used, which is what brings it into the subset. A character the
// face lacks gives glyph 0.
std::uint16_t TFontFile::Glyph(char32_t c)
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

// The advance in thousandths of the em, rounded to three decimals: 1139 units of a 2048 em are
// 556.15234..., kept as 556.152. Text placed by this number agrees with the width table, since
// Write takes its widths from here too. If FreeType fails, the advance stays 0.
double TFontFile::Width(std::uint16_t glyph)
{
    double& width = FWidths[glyph];
    if (width < 0) {
        FT_Fixed advance = 0;
        FT_Get_Advance(FFace, glyph, FT_LOAD_NO_SCALE, &advance);
        width = std::round(static_cast<double>(advance) * 1000.0 / FUnitsPerEm * 1000.0) / 1000.0;
    }
    return width;
}

// The box of the glyph's outline in thousandths of the em, from its origin on the baseline, loaded
// once.
const TFontFile::TInk& TFontFile::Ink(std::uint16_t glyph)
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
    // These metrics lie in the face's one glyph slot, which the next load overwrites, so they are
    // turned into our own box at once. Unscaled loading leaves them in font units.
    const FT_Glyph_Metrics& m = FFace->glyph->metrics;
    if (m.width > 0 && m.height > 0) {
        const float scale = 1000.0F / static_cast<float>(FUnitsPerEm);
        // The bottom is the top less the height: a top of 500 and a height of 700 give -200, below
        // the baseline. The assignment replaces the whole struct, so Known has to be set again.
        ink = {static_cast<float>(m.horiBearingX) * scale, static_cast<float>(m.horiBearingY - m.height) * scale,
            static_cast<float>(m.horiBearingX + m.width) * scale, static_cast<float>(m.horiBearingY) * scale, true};
    }
    return ink;
}

namespace {

// Bytes a string must escape, never given out, so that a text is its glyphs' bytes alone.
bool Escaped(int byte)
{
    // A bare carriage return in a PDF string is read as a line feed, so it counts here beside the
    // brackets and the backslash.
    return byte == '\r' || byte == '(' || byte == ')' || byte == '\\';
}

// The order bytes are given to glyphs of characters that do not name their own: those no
// printable character names first, so that the characters that come later still find
// theirs free.
const std::array<std::uint8_t, 256>& GivingOrder()
{
    // 31 control bytes and the 129 from 0x7F up come first, then 92 printable ones: 252 in all.
    // The last four entries are left at zero and must not be given out, which Givable sees to.
    static const std::array<std::uint8_t, 256> order = [] {
        std::array<std::uint8_t, 256> made{};
        std::size_t at = 0;
        for (int byte = 0; byte < 256; ++byte)
            if ((byte < 0x20 || byte > 0x7E) && !Escaped(byte))
                made[at++] = static_cast<std::uint8_t>(byte);
        for (int byte = 0x20; byte <= 0x7E; ++byte)
            if (!Escaped(byte))
                made[at++] = static_cast<std::uint8_t>(byte);
        return made;
    }();
    return order;
}

constexpr std::size_t Givable = 252;  // every byte but the four escaped

}  // namespace

// Gives the glyph its slot and byte, the same on every later call. A slot is one PDF font of up to
// 252 codes, so a face with more glyphs in use spreads over several. Only the first call for a
// glyph looks at `c`.
TFontFile::TCode TFontFile::Code(std::uint16_t glyph, char32_t c)
{
    std::uint16_t& code = FCodes[glyph];
    if (code == NoCode) {
        // A printable ASCII character is its own byte where that is free: the page's text
        // then shares its bytes with the numbers and operators around it, which deflates
        // smaller.
        std::size_t slot = FSlots.size();
        int byte = -1;
        if (c >= 0x20 && c <= 0x7E && !Escaped(static_cast<int>(c))) {
            if (FSlots.empty())
                FSlots.emplace_back();
            // Takes the first slot where the character's own byte is free. When it is taken in all
            // of them, `slot` ends at the number of slots and the glyph gets a byte from the
            // giving order below.
            for (slot = 0; slot < FSlots.size() && FSlots[slot].Taken[c]; ++slot) {}
        }
        if (slot < FSlots.size()) {
            byte = static_cast<int>(c);
        } else {
            // Passes over bytes that printable characters have already taken for themselves;
            // without this a byte could stand for two glyphs.
            while (!FSlots.empty() && FSlots.back().Next < Givable
                && FSlots.back().Taken[GivingOrder()[FSlots.back().Next]])
                ++FSlots.back().Next;
            if (FSlots.empty() || FSlots.back().Next == Givable)
                FSlots.emplace_back();
            slot = FSlots.size() - 1;
            byte = GivingOrder()[FSlots.back().Next++];
        }
        // Taken only now, because adding a slot above may move the others in memory.
        TSlot& taken = FSlots[slot];
        taken.Glyphs[static_cast<std::size_t>(byte)] = glyph;
        taken.Taken[static_cast<std::size_t>(byte)] = true;
        // The slot goes in the high byte and the code in the low one: byte 0x41 in slot 1 is kept
        // as 0x0141.
        code = static_cast<std::uint16_t>((slot << 8) | static_cast<std::size_t>(byte));
    }
    return {code >> 8, static_cast<char>(code & 0xFF)};
}

// Writes the fonts and appends a resource entry for each slot, such as /F3_0 for the first slot of
// face 3. `oneByte` is the object number of the encoding they share. The subset tag and file are
// made from the glyphs marked so far, so a glyph used later would be left out.
void TFontFile::Write(TPdfWriter& out, int oneByte, std::string& resources)
{
    const int number = Id;
    const std::string name = SubsetTag(number) + PostScriptName();
    const int descriptorObject = out.Reserve();
    const int fileObject = out.Reserve();
    for (std::size_t slot = 0; slot < FSlots.size(); ++slot) {
        const TSlot& glyphs = FSlots[slot];
        // The objects name one another, so their numbers are reserved before any is written.
        const int type0 = out.Reserve(), cidFont = out.Reserve(), toUnicode = out.Reserve();
        const int glyphMap = FTrueType ? out.Reserve() : 0;
        resources += "/F" + std::to_string(number) + '_' + std::to_string(slot) + ' ' + std::to_string(type0) + " 0 R";
        out.Object(type0,
            "<</Type/Font/Subtype/Type0/BaseFont/" + name + "/Encoding " + std::to_string(oneByte)
                + " 0 R/DescendantFonts[" + std::to_string(cidFont) + " 0 R]/ToUnicode " + std::to_string(toUnicode)
                + " 0 R>>");
        // The widths of each run of bytes in use; the map names a glyph for every byte.
        std::string widths;
        // Neighbouring bytes in use share one bracket: bytes 32, 65 and 66 with widths 278, 667
        // and 667 give 32[278]65[667 667].
        std::string map;
        for (std::size_t byte = 0; byte < 256; ++byte) {
            if (glyphs.Taken[byte]) {
                if (byte == 0 || !glyphs.Taken[byte - 1])
                    widths += std::to_string(byte) + '[';
                AppendNumber(widths, Width(glyphs.Glyphs[byte]));
                widths += byte == 255 || !glyphs.Taken[byte + 1] ? "]" : " ";
            }
            // Two bytes for each code, high byte first, so that the glyph of code n lies at 2n:
            // glyph 300 is 01 2C. Unused codes need their entry too, or the later ones would
            // shift.
            Put16(map, glyphs.Glyphs[byte]);
        }
        out.Object(cidFont,
            std::string("<</Type/Font/Subtype/") + (FTrueType ? "CIDFontType2" : "CIDFontType0") + "/BaseFont/" + name
                + "/CIDSystemInfo<</Registry(Adobe)/Ordering(Identity)/Supplement 0>>/FontDescriptor "
                + std::to_string(descriptorObject) + " 0 R/W[" + widths + "]"
                + (FTrueType ? "/CIDToGIDMap " + std::to_string(glyphMap) + " 0 R" : std::string()) + ">>");
        out.Stream(toUnicode, {}, ToUnicode(glyphs));
        if (FTrueType)
            out.Stream(glyphMap, {}, map);
    }
    const double scale = 1000.0 / FUnitsPerEm;
    const TT_Postscript* post = static_cast<TT_Postscript*>(FT_Get_Sfnt_Table(FFace, FT_SFNT_POST));
    const TT_OS2* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(FFace, FT_SFNT_OS2));
    // The angle is a 16.16 fixed-point number: -786432 is -12 degrees. Either table may be absent,
    // hence the tests for null here and for CapHeight, which falls back to the ascender.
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
    descriptor += "]/ItalicAngle " + Number(italicAngle) + "/Ascent " + Number(FFace->ascender * scale) + "/Descent "
        + Number(FFace->descender * scale) + "/CapHeight "
        + Number((os2 && os2->sCapHeight ? os2->sCapHeight : FFace->ascender) * scale) + "/StemV "
        + std::to_string(FEmbolden || (FFace->style_flags & FT_STYLE_FLAG_BOLD) ? 120 : 80)
        + (FTrueType ? "/FontFile2 " : "/FontFile3 ") + std::to_string(fileObject) + " 0 R>>";
    out.Object(descriptorObject, descriptor);
    // Only TrueType outlines are cut down to the glyphs used; other faces are embedded as the
    // whole file.
    if (FTrueType)
        out.Stream(fileObject, {}, Subset());
    else
        out.Stream(fileObject, "/Subtype/OpenType", std::string_view(FData.data(), FData.size()));
}

// Maps each byte from 00 to FF to the CID of the same number. The W array and glyph map in Write
// are therefore indexed by the byte itself.
std::string TFontFile::OneByteEncoding()
{
    return "/CIDInit/ProcSet findresource begin 12 dict begin begincmap/CIDSystemInfo<</Registry(Adobe)"
           "/Ordering(Identity)/Supplement 0>>def/CMapName/QmPrint-OneByte def/CMapType 1 def\n"
           "1 begincodespacerange<00><FF>endcodespacerange\n1 begincidrange<00><FF>0 endcidrange\n"
           "endcmap CMapName currentdict/CMap defineresource pop end end\n";
}

// Remembers the first character a glyph was used for, which is what copied text gives back. Where
// two characters share a glyph, the second does not replace the first; a glyph first used with no
// character, 0, takes the next one.
void TFontFile::Use(std::uint16_t glyph, char32_t c)
{
    if (glyph >= FUsed.size())
        return;
    if (!FUsed[glyph] || FUnicode[glyph] == 0)
        FUnicode[glyph] = c;
    FUsed[glyph] = true;
}

// Keeps only printable ASCII that can stand in a PDF name unescaped: "A(B) C" becomes "ABC". When
// nothing is left the name is "Font", as an empty one would leave just the tag.
std::string TFontFile::PostScriptName() const
{
    std::string name;
    if (const char* ps = FT_Get_Postscript_Name(FFace))
        for (const char* p = ps; *p; ++p)
            if (*p > ' ' && *p < 0x7F && !std::strchr("()<>[]{}/%#", *p))
                name += *p;
    return name.empty() ? "Font" : name;
}

// Six capitals and a plus sign, the form PDF asks for before a subset's name. They depend on the
// face's number and the glyphs used, so different subsets are unlikely to share a name.
std::string TFontFile::SubsetTag(int number) const
{
    std::uint32_t hash = 2166136261u + static_cast<std::uint32_t>(number);
    for (std::size_t glyph = 0; glyph < FUsed.size(); ++glyph)
        if (FUsed[glyph])
            hash = (hash ^ static_cast<std::uint32_t>(glyph)) * 16777619u;
    std::string tag;
    // The hash's digits in base 26, lowest first: 27 would give BBAAAA.
    for (int i = 0; i < 6; ++i, hash /= 26)
        tag += static_cast<char>('A' + hash % 26);
    return tag + '+';
}

// Points at a table inside FData, or gives null when it is absent or runs past the end of the
// data. `length` is set only on success.
const char* TFontFile::FindTable(const char* tag, int index, std::uint32_t* length) const
{
    if (FData.size() < 12)
        return nullptr;
    std::size_t directory = 0;
    if (std::memcmp(FData.data(), "ttcf", 4) == 0) {
        if (FData.size() < 12u + 4u * static_cast<std::size_t>(index + 1))
            return nullptr;
        // A collection starts with a list of offsets, one for each face, to the table directories.
        // A single font has its directory at 0.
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
            // A record is tag, checksum, offset and length, four bytes each. The offset counts
            // from the start of the file, in a collection too, so the directory's place is not
            // added.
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

// Builds a TrueType file with the outlines of the used glyphs and the parts they are made of.
// Glyph numbers stay as they were and dropped glyphs become empty, so hmtx, maxp and the part
// numbers inside composites can be copied unchanged. Without the needed tables the file is
// returned whole.
std::string TFontFile::Subset()
{
    std::uint32_t locaSize = 0, glyfSize = 0, headSize = 0;
    const char* loca = FindTable("loca", FIndex, &locaSize);
    const char* glyf = FindTable("glyf", FIndex, &glyfSize);
    const char* head = FindTable("head", FIndex, &headSize);
    if (!loca || !glyf || !head || headSize < 54)
        return std::string(FData.data(), FData.size());
    const bool longOffsets = Read16(head + 50) != 0;
    const std::size_t glyphs = FUsed.size();
    // Where a glyph starts in glyf; its end is the start of the next. Short offsets are stored
    // halved, so 150 means byte 300. A number past the table gives 0, which makes the glyph read
    // as empty.
    auto offset = [&](std::size_t glyph) -> std::uint32_t {
        if (longOffsets)
            return 4 * (glyph + 1) <= locaSize ? Read32(loca + 4 * glyph) : 0;
        return 2 * (glyph + 1) <= locaSize ? 2u * Read16(loca + 2 * glyph) : 0;
    };
    std::vector<bool> keep = FUsed;
    // Glyph 0 is the one shown for a missing character, and a font has to have it.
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
        // A negative contour count marks a composite, whose parts follow the ten-byte header.
        // Simple, empty and out-of-range glyphs have nothing to follow.
        if (end <= begin + 10 || end > glyfSize || static_cast<std::int16_t>(Read16(glyf + begin)) >= 0)
            continue;
        std::uint32_t p = begin + 10;
        for (;;) {
            if (p + 4 > end)
                break;
            const std::uint16_t flags = Read16(glyf + p);
            const std::uint16_t part = Read16(glyf + p + 2);
            // A glyph is queued only when it is first kept, so parts that name each other cannot
            // keep the loop going.
            if (part < glyphs && !keep[part]) {
                keep[part] = true;
                pending.push_back(part);
            }
            // Steps over flags and part number, then two offsets of one or two bytes each, then an
            // optional scale of 2, 4 or 8 bytes. Flags 0x29 mean 4 + 4 + 2 = 10 bytes with another
            // part after them.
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
        // Written before the outline is added, for dropped glyphs too. If glyph 0 has 50 bytes,
        // glyph 1 is dropped and glyph 2 has 30, the offsets are 0, 52, 52 and, with the closing
        // one below, 84.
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
    // The new loca has four-byte offsets whatever the file had, and head must say so, or a reader
    // would take them for short ones.
    newHead[50] = '\0';
    newHead[51] = '\1';  // long offsets
    // What a reader needs of a face to draw its glyphs by number.
    std::vector<std::pair<std::string, std::string>> tables;
    // The table directory has to be sorted by tag, so a tag added here must keep the order. Tables
    // the face lacks, such as the hinting ones, are skipped.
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
    // The header holds search figures built on the largest power of two within the count: 9 tables
    // give 8 and 3, written as 128, 3 and 16.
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
    // The first table follows the header and the 16-byte records: 156 with nine tables.
    std::uint32_t at = 12 + 16u * count;
    for (const auto& [tag, data] : tables) {
        std::uint32_t sum = 0;
        // A checksum adds the table up as big-endian words, a short last one filled out with
        // zeros.
        for (std::size_t i = 0; i < data.size(); i += 4) {
            char word[4] = {0, 0, 0, 0};
            std::memcpy(word, data.data() + i, std::min<std::size_t>(4, data.size() - i));
            sum += Read32(word);
        }
        font += tag;
        Put32(font, sum);
        Put32(font, at);
        Put32(font, static_cast<std::uint32_t>(data.size()));
        // Must round up as the padding below does, or the records would point beside their tables:
        // 54 bytes take up 56. The header and records are a multiple of four themselves, so each
        // table starts on one.
        at += static_cast<std::uint32_t>((data.size() + 3) & ~std::size_t(3));
    }
    for (const auto& table : tables) {
        font += table.second;
        while (font.size() % 4)
            font += '\0';
    }
    return font;
}

// The map from a slot's bytes back to characters, for searching and copying text. Bytes whose
// glyph has no known character are left out.
std::string TFontFile::ToUnicode(const TSlot& glyphs) const
{
    std::string map = "/CIDInit/ProcSet findresource begin 12 dict begin begincmap/CIDSystemInfo<</Registry(Adobe)"
                      "/Ordering(UCS)/Supplement 0>>def/CMapName/Adobe-Identity-UCS def/CMapType 2 def\n"
                      "1 begincodespacerange<00><FF>endcodespacerange\n";
    std::vector<std::pair<std::size_t, char32_t>> entries;
    for (std::size_t code = 0; code < 256; ++code)
        if (const char32_t c = FUnicode[glyphs.Glyphs[code]]; glyphs.Taken[code] && c != 0)
            entries.emplace_back(code, c);
    char line[40];
    // A CMap block may hold at most 100 entries, so a full slot of 252 is split into 100, 100 and
    // 52.
    for (std::size_t i = 0; i < entries.size(); i += 100) {
        const std::size_t n = std::min<std::size_t>(100, entries.size() - i);
        map += std::to_string(n) + " beginbfchar\n";
        for (std::size_t j = i; j < i + n; ++j) {
            const char32_t c = entries[j].second;
            if (c < 0x10000) {
                std::snprintf(line, sizeof line, "<%02zX><%04X>\n", entries[j].first, static_cast<unsigned>(c));
            } else {
                // Characters above U+FFFF are written as a UTF-16 surrogate pair: U+1F600 leaves
                // 0xF600, which gives D83D and DE00.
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

}  // namespace qmprint::detail::pdf
