#include "platform/graphics/TMetafile.h"

#include "platform/core/Exceptions.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QSaveFile>

namespace {

constexpr quint32 Magic = 0x514D4D46;  // "QMMF"
constexpr quint32 FormatVersion = 1;

}  // namespace

namespace {

// QPicture plays itself scaled by the target's resolution over its own (a picture made at
// 96 dpi comes out 6.25 times larger on a 600-dpi printer). Picture units are to map to
// the painter's units one to one, so that scale is taken back out first.
void PlayInPainterUnits(QPainter& painter, const QPicture& picture)
{
    // Every picture has the same resolution; asking a full one would checksum all of its
    // commands, so an empty one answers.
    const QPicture empty;
    const QPaintDevice* device = painter.device();
    painter.save();
    if (device && device->logicalDpiX() > 0 && device->logicalDpiY() > 0)
        painter.scale(static_cast<qreal>(empty.logicalDpiX()) / device->logicalDpiX(),
            static_cast<qreal>(empty.logicalDpiY()) / device->logicalDpiY());
    painter.drawPicture(QPointF(0, 0), picture);
    painter.restore();
}

}  // namespace

void TMetafile::Draw(QPainter& painter, const QPointF& at) const
{
    if (FPicture.isNull())
        return;
    painter.save();
    painter.translate(at);
    PlayInPainterUnits(painter, FPicture);
    painter.restore();
}

void TMetafile::StretchDraw(QPainter& painter, const QRectF& target) const
{
    if (FPicture.isNull() || target.isEmpty())
        return;
    QRectF source(0, 0, FWidth, FHeight);
    if (FWidth <= 0 || FHeight <= 0)
        source = FPicture.boundingRect();
    if (source.width() <= 0 || source.height() <= 0)
        return;
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(target.width() / source.width(), target.height() / source.height());
    painter.translate(-source.topLeft());
    PlayInPainterUnits(painter, FPicture);
    painter.restore();
}

QByteArray TMetafile::Save() const
{
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    QByteArray commands;
    if (!FPicture.isNull())
        commands = QByteArray(FPicture.data(), static_cast<qsizetype>(FPicture.size()));
    out << Magic << FormatVersion << qint32(FWidth) << qint32(FHeight) << commands;
    return data;
}

void TMetafile::Load(const QByteArray& data)
{
    QDataStream in(data);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 magic = 0;
    quint32 version = 0;
    qint32 width = 0;
    qint32 height = 0;
    QByteArray commands;
    in >> magic >> version >> width >> height >> commands;
    if (in.status() != QDataStream::Ok || magic != Magic || version != FormatVersion)
        throw EReadError("The data is not a saved picture.");
    QPicture picture;
    if (!commands.isEmpty()) {
        QBuffer buffer(&commands);
        buffer.open(QIODevice::ReadOnly);
        if (!picture.load(&buffer))
            throw EReadError("The saved picture is damaged.");
    }
    FPicture = picture;
    FWidth = width;
    FHeight = height;
}

void TMetafile::SaveToFile(const std::string& path) const
{
    // Written aside and renamed at the end, so a failure never leaves half a file in place.
    QSaveFile file(QString::fromStdString(path));
    const QByteArray data = Save();
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
        throw EWriteError("Cannot write the picture file " + path + ": " + file.errorString().toStdString());
}

void TMetafile::LoadFromFile(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        throw EReadError("Cannot read the picture file " + path + ": " + file.errorString().toStdString());
    try {
        Load(file.readAll());
    } catch (const EReadError& e) {
        throw EReadError(path + ": " + e.what());
    }
}

TMetafile TMetafile::FromImage(const QImage& image)
{
    TMetafile metafile(image.width(), image.height());
    QPainter painter(&metafile.FPicture);
    painter.drawImage(QPointF(0, 0), image);
    painter.end();
    return metafile;
}

TMetafile TMetafile::FromImageFile(const std::string& path)
{
    QImageReader reader(QString::fromStdString(path));
    const QImage image = reader.read();
    if (image.isNull())
        throw EReadError("Cannot read the image file " + path + ": " + reader.errorString().toStdString());
    return FromImage(image);
}
