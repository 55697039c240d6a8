// The preview's page cache loader: a cached stream, however damaged, either loads as a
// picture the preview can play or raises EReadError, and a damaged entry is dropped.
//
// Input: a byte choosing what the rest is (odd: the zlib stream as the cache holds it;
// even: the serialised picture, which the target compresses as the cache would).

#include "FuzzSupport.h"

#include "platform/core/Exceptions.h"
#include "platform/graphics/TMetafile.h"
#include "preview/TPageCache_p.h"

#include <QImage>
#include <QPainter>

#include <zlib.h>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::StartApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    QByteArray rest(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size - 1));
    if (data[0] % 2 == 0) {
        QByteArray stream(static_cast<qsizetype>(compressBound(static_cast<uLong>(rest.size()))), '\0');
        uLongf length = static_cast<uLongf>(stream.size());
        compress2(reinterpret_cast<Bytef*>(stream.data()), &length, reinterpret_cast<const Bytef*>(rest.constData()),
            static_cast<uLong>(rest.size()), Z_BEST_SPEED);
        stream.resize(static_cast<qsizetype>(length));
        rest = stream;
    }
    qmprint::detail::TPageCache cache;
    cache.Store(1, TMetafile(10, 10));
    *cache.StreamOf(1) = rest;
    TMetafile loaded;
    try {
        fuzz::Check(cache.Load(1, loaded), "a cached page is not found");
    } catch (const EReadError&) {
        fuzz::Check(!cache.Contains(1), "a damaged entry stays in the cache");
        return 0;
    }
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    loaded.StretchDraw(painter, QRectF(0, 0, 64, 64));
    return 0;
}
