/*
 * Turns the column and group lists of a columnar report into bytes and back. The writers append
 * the tag and then each record field by field, while the readers check the tag and then build
 * records until the bytes run out. Both readers go through one TValueReader, whose position is the
 * only state, so the order of its calls decides which byte lands in which field. Nothing in the
 * bytes marks a field, hence a writer and its reader must change together.
 */
#include "columnar/ColumnarDefinitions_p.h"

#include "platform/text/CodePage.h"
#include "platform/text/Utf8.h"

#include <algorithm>
#include <string_view>

namespace qmprint::detail {

namespace {

constexpr std::string_view Tag = "001";

void PutText(std::vector<std::uint8_t>& out, std::string_view text)
{
    const std::string_view kept = CharLeft(text, ColumnarTextLimit);
    // 40 characters of UTF-8 take at most 160 bytes: the length always fits its byte.
    out.push_back(static_cast<std::uint8_t>(kept.size()));
    out.insert(out.end(), kept.begin(), kept.end());
}

void PutBool(std::vector<std::uint8_t>& out, bool value)
{
    out.push_back(value ? 1 : 0);
}

// Every Get leaves its target as it was (empty, as a new record has it) once the value has
// ended, so that a record cut short keeps its missing fields empty.
class TValueReader {
public:
    // Holds a view of the bytes, not a copy: they must outlive the reader.
    explicit TValueReader(std::span<const std::uint8_t> value) : FValue(value) {}

    bool AtEnd() const { return FAt >= FValue.size(); }

    void Byte(std::uint8_t& out)
    {
        if (!AtEnd())
            out = FValue[FAt++];
    }
    void Bool(bool& out)
    {
        if (!AtEnd())
            out = FValue[FAt++] != 0;
    }
    void Text(std::string& out)
    {
        if (AtEnd())
            return;
        const std::size_t declared = FValue[FAt++];
        // A length byte may promise more than is left: with 200 declared and 5 bytes remaining,
        // the text takes those 5 and the reader stands at the end.
        const std::size_t length = std::min(declared, FValue.size() - FAt);
        const std::string_view bytes(reinterpret_cast<const char*>(FValue.data() + FAt), length);
        FAt += length;
        // A lone byte E9 is not UTF-8, so it is decoded as Windows-1252 and kept as the two bytes
        // C3 A9.
        out = IsUtf8(bytes) ? std::string(bytes) : EncodeUtf8(DecodeFromCodePage(bytes, TCodePage::CP1252));
        // Cut only after FAt has passed the whole item, so the next field starts in the right
        // place.
        TruncateChars(out, ColumnarTextLimit);
    }
    // A colour cut short is no colour: the few bytes left are consumed and dropped.
    void Color(TColor& out)
    {
        // The subtraction cannot wrap, because no method moves FAt past the size.
        if (FValue.size() - FAt < 4) {
            FAt = FValue.size();
            return;
        }
        std::uint32_t bits = 0;
        // Lowest byte first: 01 02 03 00 gives 0x00030201.
        for (int k = 0; k < 4; ++k)
            bits |= static_cast<std::uint32_t>(FValue[FAt++]) << (8 * k);
        out = static_cast<TColor>(bits);
    }

private:
    static bool IsUtf8(std::string_view bytes)
    {
        std::size_t at = 0;
        while (at < bytes.size()) {
            const std::size_t start = at;
            // U+FFFD stands for a malformed sequence, but a text may also hold that character
            // itself, as EF BF BD; only the former makes the text not UTF-8.
            if (ReadUtf8(bytes, at) == U'\uFFFD' && bytes.substr(start, at - start) != "\xEF\xBF\xBD")
                return false;
        }
        return true;
    }

    std::span<const std::uint8_t> FValue;
    std::size_t FAt = 0;
};

// Whether the value starts with the tag this format writes; the reader then stands after it.
bool ReadTag(TValueReader& reader)
{
    std::string tag;
    reader.Text(tag);
    return tag == Tag;
}

}  // namespace

void WriteColumnarColumns(const TQmColumnarReportColumns& columns, std::vector<std::uint8_t>& out)
{
    PutText(out, Tag);
    for (const TQmColumnarReportColumn& column : columns) {
        out.push_back(column.Align);
        PutText(out, column.Title);
        out.push_back(column.Width);
        PutBool(out, column.Sum);
        PutText(out, column.FieldName);
        PutText(out, column.NumberFormat);
        PutBool(out, column.ShowOnGrid);
    }
}

void ReadColumnarColumns(std::span<const std::uint8_t> value, TQmColumnarReportColumns& columns)
{
    TValueReader reader(value);
    if (!ReadTag(reader))
        return;
    // Each turn takes at least the Align byte, so the loop ends on any input. One stray byte at
    // the end still makes a column, with just its Align set.
    while (!reader.AtEnd()) {
        TQmColumnarReportColumn column;
        reader.Byte(column.Align);
        reader.Text(column.Title);
        reader.Byte(column.Width);
        reader.Bool(column.Sum);
        reader.Text(column.FieldName);
        reader.Text(column.NumberFormat);
        reader.Bool(column.ShowOnGrid);
        columns.push_back(std::move(column));
    }
}

void WriteColumnarGroups(const TQmColumnarReportGroups& groups, std::vector<std::uint8_t>& out)
{
    PutText(out, Tag);
    for (const TQmColumnarReportGroup& group : groups) {
        PutText(out, group.Name);
        PutText(out, group.Title);
        PutText(out, group.FieldName);
        PutBool(out, group.Sum);
        PutText(out, group.NumberFormat);
        PutBool(out, group.JumpPage);
        const auto bits = static_cast<std::uint32_t>(group.Color);
        for (int k = 0; k < 4; ++k)
            out.push_back(static_cast<std::uint8_t>(bits >> (8 * k)));
    }
}

void ReadColumnarGroups(std::span<const std::uint8_t> value, TQmColumnarReportGroups& groups)
{
    TValueReader reader(value);
    if (!ReadTag(reader))
        return;
    // The length byte of Name is consumed on each turn, which guarantees the loop's end.
    while (!reader.AtEnd()) {
        TQmColumnarReportGroup group;
        reader.Text(group.Name);
        reader.Text(group.Title);
        reader.Text(group.FieldName);
        reader.Bool(group.Sum);
        reader.Text(group.NumberFormat);
        reader.Bool(group.JumpPage);
        reader.Color(group.Color);
        groups.push_back(std::move(group));
    }
}

}  // namespace qmprint::detail
