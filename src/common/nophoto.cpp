#include "common/nophoto.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QImageReader>
#include <QPainter>

namespace tovel {

namespace {

QImage noPhotoImage() {
    QImage img(108, 108, QImage::Format_RGB32);
    img.fill(QColor(0xE0, 0xE0, 0xE0));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xA0, 0xA0, 0xA0));
    p.drawEllipse(QRectF(34, 14, 40, 40));
    p.drawRoundedRect(QRectF(18, 60, 72, 48), 20, 20);
    p.end();
    return img;
}

} // namespace

QByteArray NoPhotoPicture() {
    static const QByteArray bytes = [] {
        QByteArray out;
        QBuffer buf(&out);
        buf.open(QIODevice::WriteOnly);
        noPhotoImage().save(&buf, "PNG");
        return out;
    }();
    return bytes;
}

bool IsNoPhoto(const QByteArray& picture) {
    if (picture.isEmpty() || picture == NoPhotoPicture()) return true;
    // Stored by another build of the program: the same figure in other
    // bytes of the same lossless picture.
    static const QImage figure = noPhotoImage();
    // A picture of another size is no figure: its head tells, without
    // decoding the whole photo.
    QBuffer buf;
    buf.setData(picture);
    buf.open(QIODevice::ReadOnly);
    const QSize size = QImageReader(&buf).size();
    if (size.isValid() && size != figure.size()) return false;
    QImage img;
    if (!img.loadFromData(picture) || img.size() != figure.size()) return false;
    return img.convertToFormat(QImage::Format_RGB32) == figure;
}

} // namespace tovel
