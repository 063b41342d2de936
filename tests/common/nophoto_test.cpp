// The grey figure of a member without a photo: found in its own bytes and in
// other bytes of the same lossless picture, never in a real photo, whatever
// the photo's size or format.
#include "common/nophoto.h"
#include "support/pictures.h"

#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>

namespace {

QByteArray encoded(const QImage& image, const char* format, int quality = -1) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return bytes;
}

QImage figure() {
    QImage img;
    img.loadFromData(tovel::NoPhotoPicture());
    return img;
}

QImage plain(QSize size) {
    QImage img(size, QImage::Format_RGB32);
    img.fill(QColor(200, 220, 240));
    return img;
}

QImage touched(QImage img) {
    img.setPixelColor(0, 0, Qt::red);
    return img;
}

TEST(NoPhoto, TellsTheFigureFromAPhoto) {
    ASSERT_FALSE(figure().isNull());
    struct Case {
        const char* what;
        QByteArray bytes;
        bool figure;
    } cases[] = {
        {"no bytes", QByteArray(), true},
        {"the figure's own bytes", tovel::NoPhotoPicture(), true},
        {"the figure, PNG packed harder", encoded(figure(), "PNG", 0), true},
        {"the figure as BMP", encoded(figure(), "BMP"), true},
        {"the figure with one pixel changed", encoded(touched(figure()), "PNG"), false},
        {"a photo of the figure's size", testsupport::PlainPng({108, 108}, Qt::gray), false},
        {"a large JPEG photo", encoded(plain({600, 800}), "JPG"), false},
        {"a small PNG photo", testsupport::PlainPng({40, 30}, Qt::blue), false},
        {"bytes of no picture", QByteArray("not a picture at all"), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tovel::IsNoPhoto(c.bytes), c.figure) << c.what;
}

} // namespace
