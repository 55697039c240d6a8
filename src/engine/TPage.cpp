#include "engine/TPage.h"

void TPage::AddItem(std::uint8_t col, std::uint8_t line, TFastFont font, std::string text)
{
    auto at = Items.end();
    while (at != Items.begin()) {
        const TWrite& before = *(at - 1);
        if (before.Line < line || (before.Line == line && before.Col <= col))
            break;
        --at;
    }
    // Written in reading order, an item goes on the end.
    if (at == Items.end())
        Items.push_back(TWrite{col, line, font, std::move(text)});
    else
        Items.insert(at, TWrite{col, line, font, std::move(text)});
    if (line > LastLine)
        LastLine = line;
}

TPage TPage::CopyWithoutPictures() const
{
    TPage copy;
    copy.Items = Items;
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
