#pragma once

// The preview's cache of shown pages: each page picture it has rendered, serialised and
// kept as one zlib stream at the fastest level, so that coming back to a page costs an
// inflate and a load instead of a render. The cache holds at most MaxBytes() of streams;
// when a new page does not fit, the pages shown longest ago make room.

#include "platform/graphics/TMetafile.h"

#include <QByteArray>

#include <cstddef>
#include <list>
#include <unordered_map>
#include <vector>

namespace qmprint::detail {

// Whether reading a page counts as a visit, which keeps it longer.
enum class TMarkUsed { Yes, No };

class TPageCache {
public:
    // 64 MB of streams hold some 38,000 pages of dense text: far more than an operator
    // turns through, and still a small part of a desktop's memory.
    static constexpr std::size_t DefaultMaxBytes = 64u * 1024u * 1024u;

    bool Contains(std::size_t page) const { return FIndex.count(page) != 0; }

    // Loads the cached picture of `page` into `metafile` and, unless `mark` says No, marks it
    // the most recently used; false when the page is not cached. A stream that does not
    // inflate to a picture raises EReadError with the text
    // "Error Decompressing Buffer (Len = <compressed length>):\r\n<reason>"; the entry is
    // dropped first, so the next visit renders the page again.
    bool Load(std::size_t page, TMetafile& metafile, TMarkUsed mark = TMarkUsed::Yes);
    // Marks `page` the most recently used, as a visit does; false when it is not cached.
    bool MarkUsed(std::size_t page);
    // Compresses `metafile` and keeps it as the most recently used entry of `page`
    // (replacing one held), dropping the least recently used entries while the streams
    // exceed MaxBytes(). A stream larger than MaxBytes() on its own is not kept.
    void Store(std::size_t page, const TMetafile& metafile);
    // Keeps `metafile` for `page` only if its stream fits beside those held without dropping
    // any, as the least recently used entry (the first to go when room is needed): a page
    // rendered ahead of a visit never costs the place of one the operator has seen. True
    // when kept (or already held).
    bool StoreIfRoom(std::size_t page, const TMetafile& metafile);
    void Clear();

    // The most bytes of compressed streams held at once.
    std::size_t MaxBytes() const { return FMaxBytes; }
    // Changes the bound, dropping the least recently used entries that no longer fit.
    void SetMaxBytes(std::size_t bytes);

    std::size_t Count() const { return FEntries.size(); }
    // Pages held, from the least to the most recently used.
    std::vector<std::size_t> PageNumbers() const;
    // The bytes of the streams held, the figure MaxBytes() bounds.
    std::size_t CompressedBytes() const { return FBytes; }
    // The stored stream of `page`, null when not cached; lets tests damage an entry.
    QByteArray* StreamOf(std::size_t page);

private:
    struct Entry {
        std::size_t page;
        QByteArray stream;
        std::size_t bytes;  // counted when stored: a stream damaged through StreamOf keeps the sum right
    };
    using Entries = std::list<Entry>;

    void Remove(Entries::iterator entry);
    void Trim();

    Entries FEntries;  // least recently used first
    std::unordered_map<std::size_t, Entries::iterator> FIndex;
    std::size_t FBytes = 0;
    std::size_t FMaxBytes = DefaultMaxBytes;
};

}  // namespace qmprint::detail
