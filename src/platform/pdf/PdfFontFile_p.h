#pragma once

// The face files a document's text is drawn with, found as Qt finds them, and of each the
// glyphs the document used, written into the file as a subset of the face.

#include "platform/pdf/PdfWriter_p.h"

#include <QFont>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>
#include <bitset>
#include <cstdint>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace qmprint::detail::pdf {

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
bool FindFace(const QFont& font, TFaceFile& face, char32_t missing = 0);

// A face file and the glyphs a document used of it.
class TFontFile {
public:
    // `number` names its fonts in the pages: /F<number>_<slot>; it is the file's Id.
    TFontFile(const TFaceFile& face, int number);
    ~TFontFile();
    TFontFile(const TFontFile&) = delete;
    TFontFile& operator=(const TFontFile&) = delete;

    bool IsValid() const { return FFace != nullptr; }
    // False for a face of other outlines, embedded whole as OpenType (from PDF 1.6 on).
    bool IsTrueType() const { return FTrueType; }
    const int Id;

    // The glyph of `c`, 0 for one the face lacks; marked as used.
    std::uint16_t Glyph(char32_t c);

    // A glyph's advance in thousandths of the em, as the width table writes it.
    double Width(std::uint16_t glyph);

    // The box a glyph's outline lies in, in thousandths of the em from its origin (y up);
    // empty (Left > Right) for a glyph that marks nothing, as a space.
    struct TInk {
        float Left = 1, Bottom = 1, Right = 0, Top = 0;
        bool Known = false;
    };
    const TInk& Ink(std::uint16_t glyph);

    // A glyph's code: texts name glyphs by one byte, so the face is written as one font
    // for every 252 glyphs used (its slots), all of them sharing the one embedded face.
    // The glyph of a printable ASCII character `c` gets that character's byte while the
    // byte is free in one of the slots.
    struct TCode {
        int Slot;
        char Byte;
    };
    TCode Code(std::uint16_t glyph, char32_t c = 0);

    // The fonts of the face's slots, named /F<number>_<slot> in `resources`; `oneByte` is
    // the encoding they share.
    void Write(TPdfWriter& out, int oneByte, std::string& resources);

    // The encoding of every slot: one byte a glyph, the byte its number in the slot.
    static std::string OneByteEncoding();

private:
    static constexpr char32_t LatinEnd = 0x250;
    static constexpr std::uint16_t NotLookedUp = 0xFFFF;

    void Use(std::uint16_t glyph, char32_t c);

    std::string PostScriptName() const;

    // Six capitals that name the subset, different for each font of the document.
    std::string SubsetTag(int number) const;

    // The table directory of the face (inside a collection, of its member).
    const char* FindTable(const char* tag, int index, std::uint32_t* length = nullptr) const;

    // The face with the outlines of the glyphs the document used (and of the parts they
    // are made of); every other glyph keeps its number and is left empty.
    std::string Subset();

    struct TSlot;
    std::string ToUnicode(const TSlot& glyphs) const;

    FT_Face FFace = nullptr;
    std::vector<char> FData;
    int FIndex = 0;
    bool FTrueType = false;
    bool FEmbolden = false;
    int FUnitsPerEm = 1000;
    std::vector<bool> FUsed;
    std::vector<char32_t> FUnicode;
    static constexpr std::uint16_t NoCode = 0xFFFF;
    std::vector<std::uint16_t> FCodes;  // by glyph: slot and byte
    // The glyphs of a slot by byte; bytes not taken name glyph 0.
    struct TSlot {
        std::array<std::uint16_t, 256> Glyphs{};
        std::bitset<256> Taken;
        std::size_t Next = 0;  // where in the giving order the next free byte may be
    };
    std::vector<TSlot> FSlots;
    std::vector<double> FWidths;
    std::vector<TInk> FInks;  // by glyph, as they are asked for
    std::array<std::uint16_t, LatinEnd> FLatin = [] {
        std::array<std::uint16_t, LatinEnd> latin;
        latin.fill(NotLookedUp);
        return latin;
    }();
    std::unordered_map<char32_t, std::uint16_t> FOthers;
};

}  // namespace qmprint::detail::pdf
