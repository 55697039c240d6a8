#pragma once

// The preview's cache of shown pages: each page picture it has rendered, serialised and
// kept as one zlib stream at the fastest level, so that coming back to a page costs an
// inflate and a load instead of a render. Entries stay until Clear.

#include "platform/graphics/TMetafile.h"

#include <QByteArray>

#include <cstddef>
#include <vector>

namespace detail {

class TPageCache {
public:
    bool Contains(std::size_t page) const { return IndexOf(page) >= 0; }

    // Loads the cached picture of `page` into `metafile`; false when the page is not cached.
    // A stream that does not inflate to a picture raises EReadError with the text
    // "Error Decompressing Buffer (Len = <compressed length>):\r\n<reason>"; the entry is
    // dropped first, so the next visit renders the page again.
    bool Load(std::size_t page, TMetafile& metafile);
    // Compresses `metafile` and appends it as the entry of `page` (replacing one held).
    void Store(std::size_t page, const TMetafile& metafile);
    void Clear();

    std::size_t Count() const { return FPageNumbers.size(); }
    // Pages held, in the order they were first stored.
    const std::vector<std::size_t>& PageNumbers() const { return FPageNumbers; }
    std::size_t CompressedBytes() const;
    // The stored stream of `page`, null when not cached; lets tests damage an entry.
    QByteArray* StreamOf(std::size_t page);

private:
    int IndexOf(std::size_t page) const;
    void Remove(int index);

    std::vector<std::size_t> FPageNumbers;
    std::vector<QByteArray> FPageStreams;  // item i belongs to FPageNumbers item i
};

} // namespace detail
