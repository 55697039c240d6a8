// The compressed cache of shown pages: what goes in comes back whole, the stream is a
// zlib stream of the serialised picture at the fastest level, a damaged entry is
// reported in the system's format and dropped, and the least recently used pages make
// room when the streams would pass the bound.
#include "preview/TPageCache_p.h"

#include "platform/core/Exceptions.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace {

using qmprint::detail::TPageCache;

TMetafile TextPage(const QString& text, int width = 680, int height = 880)
{
    TMetafile m(width, height);
    QPainter p(&m.Picture());
    p.fillRect(0, 0, width, height, Qt::white);
    for (int line = 0; line < 60; ++line)
        p.drawText(20, 20 + line * 12, text + QString::number(line));
    p.drawRect(10, 10, width - 20, height - 20);
    p.end();
    return m;
}

QImage Render(const TMetafile& m)
{
    QImage image(m.Width(), m.Height(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.drawPicture(0, 0, m.Picture());
    return image;
}

// Qt's inflate takes a zlib stream behind the length it inflates to, big-endian.
QByteArray Inflate(const QByteArray& stream, qsizetype length)
{
    QByteArray framed(4, '\0');
    for (int i = 0; i < 4; ++i)
        framed[i] = static_cast<char>((length >> (24 - 8 * i)) & 0xFF);
    return qUncompress(framed + stream);
}

}  // namespace

TEST(PageCache, ReturnsThePictureStoredWithItsSize)
{
    TPageCache cache;
    const TMetafile page = TextPage("Line ");
    cache.Store(3, page);

    TMetafile loaded;
    ASSERT_TRUE(cache.Load(3, loaded));
    EXPECT_EQ(loaded.Width(), 680);
    EXPECT_EQ(loaded.Height(), 880);
    EXPECT_EQ(Render(loaded), Render(page));
    // A second load reads the same entry again.
    TMetafile again;
    ASSERT_TRUE(cache.Load(3, again));
    EXPECT_EQ(Render(again), Render(page));
    EXPECT_FALSE(cache.Load(4, again));
}

TEST(PageCache, KeepsOneZlibStreamAtTheFastestLevelPerPageInFirstShownOrder)
{
    TPageCache cache;
    const TMetafile page = TextPage("Item ");
    cache.Store(2, page);
    cache.Store(1, TextPage("Other "));
    cache.Store(300, TextPage("Far "));
    EXPECT_EQ(cache.PageNumbers(), (std::vector<std::size_t>{2, 1, 300}));

    const QByteArray stream = *cache.StreamOf(2);
    // RFC 1950 header: deflate, 32K window; FLEVEL 0 marks the fastest compression.
    ASSERT_GE(stream.size(), 2);
    EXPECT_EQ(static_cast<unsigned char>(stream[0]), 0x78);
    EXPECT_EQ((static_cast<unsigned char>(stream[1]) >> 6), 0);
    EXPECT_EQ(Inflate(stream, page.Save().size()), page.Save());
    EXPECT_LT(stream.size(), page.Save().size());

    cache.Clear();
    EXPECT_EQ(cache.Count(), 0u);
    EXPECT_EQ(cache.CompressedBytes(), 0u);
}

TEST(PageCache, DamagedStreamRaisesTheDecompressErrorAndIsDropped)
{
    struct Case {
        const char* name;
        void (*damage)(QByteArray&);
    };
    const Case cases[] = {
        {"bad header", [](QByteArray& s) { s[0] = 0; }},
        {"cut short", [](QByteArray& s) { s.truncate(s.size() / 2); }},
        {"flipped data",
            [](QByteArray& s) {
                s[s.size() / 2] = static_cast<char>(~s[s.size() / 2]);
                s[s.size() / 2 + 1] = 0x55;
            }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TPageCache cache;
        cache.Store(1, TextPage("Row "));
        cache.Store(2, TextPage("Keep "));
        c.damage(*cache.StreamOf(1));
        const std::string prefix = "Error Decompressing Buffer (Len = " + std::to_string(cache.StreamOf(1)->size())
            + "):\r\n";
        TMetafile loaded;
        try {
            cache.Load(1, loaded);
            ADD_FAILURE() << "no error";
        } catch (const EReadError& e) {
            const std::string message = e.what();
            EXPECT_EQ(message.substr(0, prefix.size()), prefix);
            EXPECT_GT(message.size(), prefix.size()) << "the reason follows the line break";
        }
        EXPECT_FALSE(cache.Contains(1));
        EXPECT_TRUE(cache.Contains(2));
        EXPECT_TRUE(cache.Load(2, loaded));
    }
}

TEST(PageCache, DropsTheLeastRecentlyUsedPagesToStayWithinItsBytes)
{
    TPageCache cache;
    EXPECT_EQ(cache.MaxBytes(), 64u * 1024u * 1024u);
    // The same picture makes streams of one size, so the bound counts whole pages.
    const TMetafile page = TextPage("Same ");
    cache.Store(1, page);
    const std::size_t one = cache.CompressedBytes();
    ASSERT_GT(one, 0u);
    cache.SetMaxBytes(3 * one);
    cache.Store(2, page);
    cache.Store(3, page);

    TMetafile loaded;
    ASSERT_TRUE(cache.Load(1, loaded));  // page 1 becomes the most recently used
    cache.Store(4, page);
    EXPECT_EQ(cache.PageNumbers(), (std::vector<std::size_t>{3, 1, 4}));
    EXPECT_FALSE(cache.Contains(2));
    EXPECT_FALSE(cache.Load(2, loaded));
    EXPECT_EQ(cache.CompressedBytes(), 3 * one);

    cache.Store(3, page);  // storing a held page again replaces it and makes it the newest
    EXPECT_EQ(cache.PageNumbers(), (std::vector<std::size_t>{1, 4, 3}));
    EXPECT_EQ(cache.CompressedBytes(), 3 * one);

    cache.SetMaxBytes(2 * one - 1);
    EXPECT_EQ(cache.PageNumbers(), (std::vector<std::size_t>{3}));
    EXPECT_EQ(cache.CompressedBytes(), one);
    ASSERT_TRUE(cache.Load(3, loaded));
    EXPECT_EQ(Render(loaded), Render(page));

    // A page larger than the whole bound is not kept, and pushes out nothing.
    cache.SetMaxBytes(one);
    cache.Store(5, TextPage("A longer line that compresses to more bytes "));
    EXPECT_EQ(cache.PageNumbers(), (std::vector<std::size_t>{3}));
    EXPECT_FALSE(cache.Contains(5));
}

TEST(PageCache, APageReadAheadTakesOnlyFreeRoomAndIsTheFirstToGo)
{
    TPageCache cache;
    const TMetafile page = TextPage("Same ");
    cache.Store(1, page);
    const std::size_t one = cache.CompressedBytes();
    cache.SetMaxBytes(3 * one);
    cache.Store(2, page);

    EXPECT_TRUE(cache.StoreIfRoom(3, page));
    EXPECT_EQ(cache.PageNumbers(), (std::vector<std::size_t>{3, 1, 2}));
    EXPECT_TRUE(cache.StoreIfRoom(2, page)) << "a page held stays as it is";
    EXPECT_EQ(cache.PageNumbers(), (std::vector<std::size_t>{3, 1, 2}));
    EXPECT_FALSE(cache.StoreIfRoom(4, page)) << "the cache is full: nothing is pushed out";
    EXPECT_EQ(cache.PageNumbers(), (std::vector<std::size_t>{3, 1, 2}));
    EXPECT_EQ(cache.CompressedBytes(), 3 * one);

    cache.Store(5, page);  // a page shown makes room, the one read ahead going first
    EXPECT_EQ(cache.PageNumbers(), (std::vector<std::size_t>{1, 2, 5}));
    TMetafile loaded;
    cache.StoreIfRoom(6, page);
    EXPECT_FALSE(cache.Contains(6));
    cache.SetMaxBytes(4 * one);
    ASSERT_TRUE(cache.StoreIfRoom(6, page));
    // Reading a page to have it ready is no visit: it stays the first to go.
    ASSERT_TRUE(cache.Load(6, loaded, qmprint::detail::TMarkUsed::No));
    EXPECT_EQ(Render(loaded), Render(page));
    EXPECT_EQ(cache.PageNumbers(), (std::vector<std::size_t>{6, 1, 2, 5}));
    // A turn to it, from where it was held ready, is.
    EXPECT_TRUE(cache.MarkUsed(6));
    EXPECT_EQ(cache.PageNumbers(), (std::vector<std::size_t>{1, 2, 5, 6}));
    EXPECT_FALSE(cache.MarkUsed(4));
}
