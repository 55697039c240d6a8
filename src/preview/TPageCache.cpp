/*
 * Keeps page pictures as zlib streams in a list ordered by use, with a hash index from page number
 * to list node and a running byte total. Storing serialises and deflates a picture, then links it
 * at the back as newest or at the front as first to go; loading inflates it and hands the bytes to
 * the metafile. List, index and total must change together, which is why single entries leave only
 * through Remove. Eviction takes entries from the front until the total is within the bound.
 */
#include "preview/TPageCache_p.h"

#include "platform/core/Exceptions.h"

#include <zlib.h>

#include <algorithm>
#include <iterator>
#include <string>

namespace qmprint::detail {

namespace {

[[noreturn]] void RaiseDecompress(std::size_t compressedLength, const std::string& reason)
{
    throw EReadError("Error Decompressing Buffer (Len = " + std::to_string(compressedLength) + "):\r\n" + reason);
}

QByteArray Deflate(const QByteArray& data)
{
    // One deflate call with Z_FINISH is enough because deflateBound sizes the output for the worst
    // case; any result but Z_STREAM_END is therefore an error.
    z_stream zs{};
    if (deflateInit(&zs, Z_BEST_SPEED) != Z_OK)
        throw EWriteError("Error Compressing Buffer: " + std::string(zs.msg ? zs.msg : "deflateInit failed"));
    QByteArray out;
    out.resize(static_cast<qsizetype>(deflateBound(&zs, static_cast<uLong>(data.size()))));
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    zs.avail_in = static_cast<uInt>(data.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    const int rc = deflate(&zs, Z_FINISH);
    const std::size_t written = zs.total_out;
    deflateEnd(&zs);
    if (rc != Z_STREAM_END)
        throw EWriteError("Error Compressing Buffer: " + std::string(zError(rc)));
    out.resize(static_cast<qsizetype>(written));
    // The buffer was sized for the worst case, several times the stream; a cached entry
    // must hold only its own bytes.
    out.squeeze();
    return out;
}

QByteArray Inflate(const QByteArray& compressed)
{
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK)
        RaiseDecompress(static_cast<std::size_t>(compressed.size()), zs.msg ? zs.msg : "inflateInit failed");
    // Pictures of text pages shrink to about a third; start there and grow as needed.
    QByteArray out;
    // A 100-byte stream starts with 300 bytes of output, then 600, then 1200. The floor of 64
    // keeps an empty input from starting at 0, which doubling could never enlarge.
    out.resize(std::max<qsizetype>(compressed.size() * 3, 64));
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
    zs.avail_in = static_cast<uInt>(compressed.size());
    int rc = Z_OK;
    while (true) {
        // Resizing may move the buffer, so the write position is worked out anew from total_out on
        // each pass.
        zs.next_out = reinterpret_cast<Bytef*>(out.data()) + zs.total_out;
        zs.avail_out = static_cast<uInt>(out.size() - static_cast<qsizetype>(zs.total_out));
        rc = inflate(&zs, Z_NO_FLUSH);
        if (rc == Z_STREAM_END)
            break;
        if (rc == Z_OK && zs.avail_out == 0) {
            out.resize(out.size() * 2);
            continue;
        }
        // Z_OK with output room left means the input ran out before the stream ended.
        const std::string reason = zs.msg ? zs.msg
                                          : (rc == Z_OK || rc == Z_BUF_ERROR ? "unexpected end of stream" : zError(rc));
        // The zlib state has to be released by hand before the throw, as z_stream has no
        // destructor.
        inflateEnd(&zs);
        RaiseDecompress(static_cast<std::size_t>(compressed.size()), reason);
    }
    out.resize(static_cast<qsizetype>(zs.total_out));
    inflateEnd(&zs);
    return out;
}

}  // namespace

// The index entry goes first because its key is read from the list node, which the last line
// destroys; `entry` is invalid afterwards.
void TPageCache::Remove(Entries::iterator entry)
{
    FBytes -= entry->bytes;
    FIndex.erase(entry->page);
    FEntries.erase(entry);
}

void TPageCache::Trim()
{
    // Ends at the latest with an empty list, when the total is back to 0.
    while (FBytes > FMaxBytes)
        Remove(FEntries.begin());
}

bool TPageCache::MarkUsed(std::size_t page)
{
    const auto found = FIndex.find(page);
    if (found == FIndex.end())
        return false;
    // splice relinks the node without copying it, so the iterator held in FIndex stays valid and
    // needs no update.
    FEntries.splice(FEntries.end(), FEntries, found->second);
    return true;
}

bool TPageCache::Load(std::size_t page, TMetafile& metafile, TMarkUsed mark)
{
    const auto found = FIndex.find(page);
    if (found == FIndex.end())
        return false;
    const Entries::iterator entry = found->second;
    if (mark == TMarkUsed::Yes)
        FEntries.splice(FEntries.end(), FEntries, entry);
    const QByteArray stream = entry->stream;  // shared, not copied
    try {
        const QByteArray bytes = Inflate(stream);
        try {
            metafile.Load(bytes);
        } catch (const EReadError& e) {
            // Gives a stream that inflates but does not load the same message form as one that
            // fails to inflate; the outer handler then drops the entry in both cases.
            RaiseDecompress(static_cast<std::size_t>(stream.size()), e.what());
        }
    } catch (...) {
        // A damaged entry must not fail every later visit too.
        Remove(entry);
        throw;
    }
    return true;
}

void TPageCache::Store(std::size_t page, const TMetafile& metafile)
{
    QByteArray stream = Deflate(metafile.Save());
    // Done before the size check, so a new picture too large to keep still removes the outdated
    // one.
    if (const auto found = FIndex.find(page); found != FIndex.end())
        Remove(found->second);
    if (static_cast<std::size_t>(stream.size()) > FMaxBytes)
        return;
    // Read before the stream is moved from in the push below.
    const std::size_t bytes = static_cast<std::size_t>(stream.size());
    FBytes += bytes;
    FEntries.push_back({page, std::move(stream), bytes});
    FIndex.emplace(page, std::prev(FEntries.end()));
    // Never drops the new entry, which is last in line and fits on its own: with a bound of 100,
    // entries of 60 and 30 and a new 50 make 140, and dropping the 60 leaves 80.
    Trim();
}

bool TPageCache::StoreIfRoom(std::size_t page, const TMetafile& metafile)
{
    // A page already held keeps its old stream and its place in the order; `metafile` is not
    // compared with it.
    if (Contains(page))
        return true;
    QByteArray stream = Deflate(metafile.Save());
    const std::size_t bytes = static_cast<std::size_t>(stream.size());
    // Compares with the room left, so the unsigned sum cannot overflow: with a bound of 100 and 70
    // held, a stream of 40 exceeds 30 and is refused.
    if (bytes > FMaxBytes - std::min(FBytes, FMaxBytes))
        return false;
    FBytes += bytes;
    FEntries.push_front({page, std::move(stream), bytes});
    FIndex.emplace(page, FEntries.begin());
    return true;
}

void TPageCache::Clear()
{
    FIndex.clear();
    FEntries.clear();
    FBytes = 0;
}

void TPageCache::SetMaxBytes(std::size_t bytes)
{
    FMaxBytes = bytes;
    Trim();
}

std::vector<std::size_t> TPageCache::PageNumbers() const
{
    std::vector<std::size_t> pages;
    pages.reserve(FEntries.size());
    for (const Entry& e : FEntries)
        pages.push_back(e.page);
    return pages;
}

// The pointer leads into the list node: it survives reordering but not the entry's removal, so a
// later Store may invalidate it.
QByteArray* TPageCache::StreamOf(std::size_t page)
{
    const auto found = FIndex.find(page);
    return found == FIndex.end() ? nullptr : &found->second->stream;
}

}  // namespace qmprint::detail
