#include "engine/TPage.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// The block a page takes when its text outgrows the room it has: a few lines of items. Pages
// are mostly reserved at the size of the one before, so this is what a page takes beyond
// that; a larger step would lie mostly unused on every page a little longer than the last.
constexpr std::size_t StepBlock = 1024;

}  // namespace

void TPage::ReserveText(std::size_t bytes)
{
    if (FBlockSize - FBlockUsed >= bytes)
        return;
    FTextBlocks.push_back(std::make_unique_for_overwrite<char[]>(bytes));
    FBlockSize = bytes;
    FBlockUsed = 0;
}

inline std::string_view TPage::KeepText(std::string_view text)
{
    if (text.empty())
        return {};
    if (FBlockSize - FBlockUsed < text.size())
        ReserveText(std::max(text.size(), StepBlock));
    char* at = FTextBlocks.back().get() + FBlockUsed;
    const std::size_t size = text.size();
    if (size >= 8 && size <= 16) {
        // Most items are a word or a number: two overlapping words, without a call.
        std::uint64_t first, last;
        std::memcpy(&first, text.data(), 8);
        std::memcpy(&last, text.data() + size - 8, 8);
        std::memcpy(at, &first, 8);
        std::memcpy(at + size - 8, &last, 8);
    } else {
        std::memcpy(at, text.data(), size);
    }
    FBlockUsed += text.size();
    FTextBytes += text.size();
    return {at, text.size()};
}

void TPage::AddItem(std::uint8_t col, std::uint8_t line, TFastFont font, std::string_view text)
{
    // Written in reading order, an item goes on the end.
    if (Items.empty() || Items.back().Line < line || (Items.back().Line == line && Items.back().Col <= col)) {
        const std::string_view kept = KeepText(text);
        // Set field by field in its place: an item built aside in bytes and copied in whole
        // would be read back before its bytes have reached memory.
        TWrite& item = Items.emplace_back();
        item.Col = col;
        item.Line = line;
        item.Font = font;
        item.Text = kept;
        if (line > LastLine)
            LastLine = line;
        return;
    }
    auto at = Items.end() - 1;
    while (at != Items.begin()) {
        const TWrite& before = *(at - 1);
        if (before.Line < line || (before.Line == line && before.Col <= col))
            break;
        --at;
    }
    const std::string_view kept = KeepText(text);
    Items.insert(at, TWrite{col, line, font, kept});
    if (line > LastLine)
        LastLine = line;
}

TPage TPage::CopyWithoutPictures() const
{
    TPage copy;
    copy.ReserveText(FTextBytes);
    copy.Items.reserve(Items.size());
    for (const TWrite& item : Items)
        copy.Items.push_back({item.Col, item.Line, item.Font, copy.KeepText(item.Text)});
    copy.VertLines = VertLines;
    copy.HorizLines = HorizLines;
    copy.LastLine = LastLine;
    return copy;
}

TPage TPage::Copy() const
{
    TPage copy = CopyWithoutPictures();
    copy.Metafiles.reserve(Metafiles.size());
    for (const TMetafileItem& item : Metafiles)
        copy.Metafiles.push_back({item.X, item.Y, item.Picture ? std::make_unique<TMetafile>(*item.Picture) : nullptr});
    return copy;
}
