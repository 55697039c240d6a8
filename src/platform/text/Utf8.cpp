/*
 * Reads, writes, measures and cuts UTF-8 text in code points. Decoding, counting and cutting rest
 * on ReadUtf8, which steps over a malformed byte as one replacement character, so they agree on
 * positions even in damaged text. AppendUtf8 is its counterpart for encoding and padding. The
 * functions returning a string_view return a part of the caller's text, which has to outlive the
 * result. The ASCII scans work on blocks of bytes and finish the rest separately.
 */
#include "platform/text/Utf8.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

constexpr char32_t Replacement = 0xFFFD;

bool IsContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// Eight bytes at a time: whether any of them is outside printable ASCII (below a blank,
// DEL, or above).
bool AnyNotPrintable(std::uint64_t eight)
{
    constexpr std::uint64_t ones = 0x0101010101010101, highs = 0x8080808080808080;
    // Subtracting 0x20 sets the high bit of a byte below a blank, and adding 1 turns 0x7F into
    // 0x80. A borrow or carry may mark the neighbouring byte too, but only when a real hit caused
    // it, so the yes or no is right while the position is not.
    const std::uint64_t below = (eight - ones * 0x20) & ~eight;
    const std::uint64_t above = (eight + ones * (0x7F - 0x7E)) | eight;
    return ((below | above) & highs) != 0;
}

void AppendFill(std::string& out, char32_t fill, std::size_t count)
{
    if (fill < 0x80) {
        out.append(count, static_cast<char>(fill));
        return;
    }
    std::string one;
    // Encoded once and then repeated; a fill that is no valid code point becomes the replacement
    // character here.
    AppendUtf8(one, fill);
    for (std::size_t i = 0; i < count; ++i)
        out += one;
}

}  // namespace

// `position` must be inside the text, as the first byte is read without a test. It always moves
// forward, by the whole sequence or by one byte on an error, so loops over it end.
char32_t ReadUtf8(std::string_view text, std::size_t& position)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    const unsigned char lead = bytes[position];
    if (lead < 0x80) {
        ++position;
        return lead;
    }
    std::size_t length = 0;
    char32_t codePoint = 0;
    char32_t least = 0;
    // 0xC0 and 0xC1 could only start overlong forms of ASCII and fall through to the error, as do
    // continuation bytes and those above 0xF4.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1F;
        least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0F;
        least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07;
        least = 0x10000;
    } else {
        ++position;
        return Replacement;
    }
    if (size - position < length) {
        ++position;
        return Replacement;
    }
    for (std::size_t k = 1; k < length; ++k) {
        const unsigned char byte = bytes[position + k];
        if (!IsContinuation(byte)) {
            ++position;
            return Replacement;
        }
        // Each continuation byte adds six bits: E2 82 AC gives 2, then 0x82, then 0x20AC, the euro
        // sign.
        codePoint = (codePoint << 6) | (byte & 0x3F);
    }
    // Refuses overlong forms (E0 80 80 would give 0), surrogates and values past the last code
    // point.
    if (codePoint < least || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
        ++position;
        return Replacement;
    }
    position += length;
    return codePoint;
}

std::size_t CharCount(std::string_view text)
{
    // ASCII eight bytes at a time, one character a byte: the texts of a report's cells
    // are mostly that.
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, text.data() + i, sizeof word);
        // A high bit marks a non-ASCII byte somewhere in the word. The word is then counted again
        // below, from its first byte.
        if (word & 0x8080808080808080ULL)
            break;
    }
    std::size_t count = i;
    for (; i < text.size(); ++count) {
        if (static_cast<unsigned char>(text[i]) < 0x80)
            ++i;
        else
            ReadUtf8(text, i);
    }
    return count;
}

// An index past the end gives the size of the text, so the cutting functions can pass any count to
// substr.
std::size_t CharOffset(std::string_view text, std::size_t index)
{
    std::size_t i = 0;
    for (; index > 0 && i < text.size(); --index) {
        if (static_cast<unsigned char>(text[i]) < 0x80)
            ++i;
        else
            ReadUtf8(text, i);
    }
    return i;
}

std::string_view CharLeft(std::string_view text, std::size_t count)
{
    return text.substr(0, CharOffset(text, count));
}

std::string_view CharMid(std::string_view text, std::size_t start, std::size_t count)
{
    const std::string_view rest = text.substr(CharOffset(text, start));
    return CharLeft(rest, count);
}

std::string_view CharRight(std::string_view text, std::size_t count)
{
    const std::size_t total = CharCount(text);
    // Tested first because `total - count` is unsigned and would wrap for a larger count.
    return count >= total ? text : text.substr(CharOffset(text, total - count));
}

void TruncateChars(std::string& text, std::size_t count)
{
    // The offset is never beyond the size, so this only shortens and never cuts through a valid
    // sequence.
    text.resize(CharOffset(text, count));
}

// `width` counts code points, not bytes. A text already that wide comes back whole.
std::string PadRight(std::string_view text, std::size_t width, char32_t fill)
{
    std::string out(text);
    const std::size_t count = CharCount(text);
    if (count < width)
        AppendFill(out, fill, width - count);
    return out;
}

std::string PadLeft(std::string_view text, std::size_t width, char32_t fill)
{
    std::string out;
    const std::size_t count = CharCount(text);
    if (count < width)
        AppendFill(out, fill, width - count);
    out += text;
    return out;
}

std::string CenterIn(std::string_view text, std::size_t width, char32_t fill)
{
    const std::size_t count = CharCount(text);
    if (count >= width)
        return std::string(text);
    // An odd remainder goes to the right: three characters in a width of 6 get one fill before and
    // two after.
    const std::size_t before = (width - count) / 2;
    std::string out;
    AppendFill(out, fill, before);
    out += text;
    AppendFill(out, fill, width - count - before);
    return out;
}

std::u32string DecodeUtf8(std::string_view text)
{
    std::u32string out;
    // There are never more code points than bytes, so this is enough room.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();)
        out.push_back(ReadUtf8(text, i));
    return out;
}

void AppendUtf8(std::string& out, char32_t c)
{
    // Surrogates and values out of range are replaced, so the output is valid UTF-8 whatever comes
    // in.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        c = Replacement;
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

std::string EncodeUtf8(char32_t codePoint)
{
    std::string out;
    AppendUtf8(out, codePoint);
    return out;
}

std::string EncodeUtf8(std::u32string_view codePoints)
{
    std::string out;
    // Only a lower bound, exact for ASCII; other characters make the string grow.
    out.reserve(codePoints.size());
    for (const char32_t c : codePoints)
        AppendUtf8(out, c);
    return out;
}

std::string_view TrimLeft(std::string_view text)
{
    // Control characters go as well. The cast keeps bytes from 0x80 up out of the comparison as
    // negative values.
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ')
        text.remove_prefix(1);
    return text;
}

std::string_view TrimRight(std::string_view text)
{
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ')
        text.remove_suffix(1);
    return text;
}

std::string_view Trim(std::string_view text)
{
    return TrimRight(TrimLeft(text));
}

std::size_t PrintableAsciiRun(std::string_view text)
{
    std::size_t n = 0;
#ifdef __SSE2__
    // Sixteen bytes at a time where the processor has it: as signed bytes, printable ASCII
    // is above 0x1F and below 0x7F, and every byte from 0x80 up is negative.
    const __m128i belowBlank = _mm_set1_epi8(0x1F), del = _mm_set1_epi8(0x7F);
    for (; n + 16 <= text.size(); n += 16) {
        const __m128i sixteen = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + n));
        const __m128i printable = _mm_and_si128(_mm_cmpgt_epi8(sixteen, belowBlank), _mm_cmplt_epi8(sixteen, del));
        const auto mask = static_cast<unsigned>(_mm_movemask_epi8(printable));
        // The lowest clear bit of the mask is the first byte that is not printable. A clear bit
        // exists here, so the count of trailing zeros is defined.
        if (mask != 0xFFFF)
            return n + static_cast<std::size_t>(__builtin_ctz(~mask));
    }
#endif
    for (std::uint64_t eight; n + 8 <= text.size(); n += 8) {
        std::memcpy(&eight, text.data() + n, 8);
        // Says only that the word has such a byte; the loop below finds where.
        if (AnyNotPrintable(eight))
            break;
    }
    while (n < text.size() && text[n] >= 0x20 && text[n] < 0x7F)
        ++n;
    return n;
}

bool IsAscii(std::string_view text)
{
    const std::size_t size = text.size();
    const char* const bytes = text.data();
    if (size < 8) {
        unsigned char any = 0;
        for (std::size_t i = 0; i < size; ++i)
            any |= static_cast<unsigned char>(bytes[i]);
        // The bytes are combined with OR, so one high bit anywhere shows. An empty text counts as
        // ASCII.
        return any < 0x80;
    }
#ifdef __SSE2__
    if (size >= 16) {
        // The high bits of all the sixteen-byte pieces, the last reaching back over the one
        // before, looked at once.
        __m128i any = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + size - 16));
        for (std::size_t n = 0; n + 16 <= size; n += 16)
            any = _mm_or_si128(any, _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + n)));
        return _mm_movemask_epi8(any) == 0;
    }
#endif
    // Words of eight, the last one reaching back over the one before: no byte-wise tail.
    constexpr std::uint64_t highs = 0x8080808080808080;
    std::uint64_t eight;
    for (std::size_t n = 0; n + 8 <= size; n += 8) {
        std::memcpy(&eight, bytes + n, 8);
        if (eight & highs)
            return false;
    }
    // Cannot reach before the start, as shorter texts have returned already. For 13 bytes the
    // words start at 0 and 5.
    std::memcpy(&eight, bytes + size - 8, 8);
    return (eight & highs) == 0;
}

bool IsValidUtf8(std::string_view bytes)
{
    for (std::size_t i = 0; i < bytes.size();) {
        if (static_cast<unsigned char>(bytes[i]) < 0x80) {
            ++i;
            continue;
        }
        const std::size_t start = i;
        // A replacement character may really be in the text. It then spans its own three bytes,
        // whereas an error moves on by a single byte, so comparing the bytes read tells them
        // apart.
        if (ReadUtf8(bytes, i) == U'\uFFFD' && bytes.substr(start, i - start) != "\uFFFD")
            return false;
    }
    return true;
}
