#include "app/framepictures.h"

#include <QPainter>
#include <QPainterPath>

namespace tovel {

namespace {

QImage whiteImage(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    // 96 pixels to the inch, so that a picture at its own size is 15 twips
    // a pixel.
    img.setDotsPerMeterX(3780);
    img.setDotsPerMeterY(3780);
    return img;
}

// A blossom of five round petals around a yellow heart.
void blossom(QPainter& p, QPointF c, const QColor& petal) {
    p.setPen(Qt::NoPen);
    p.setBrush(petal);
    for (const QPointF d : {QPointF(0, -2.1), QPointF(2.0, -0.6), QPointF(1.3, 1.8),
                            QPointF(-1.3, 1.8), QPointF(-2.0, -0.6)})
        p.drawEllipse(c + d, 1.7, 1.7);
    p.setBrush(QColor(250, 210, 40));
    p.drawEllipse(c, 1.1, 1.1);
}

} // namespace

QImage DrawCandlePicture() {
    QImage img = whiteImage(16, 36);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Flame: an orange teardrop with a yellow heart.
    QPainterPath flame;
    flame.moveTo(8, 0.5);
    flame.cubicTo(10.5, 4, 11, 6.5, 8, 9.5);
    flame.cubicTo(5, 6.5, 5.5, 4, 8, 0.5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(245, 130, 20));
    p.drawPath(flame);
    QPainterPath heart;
    heart.moveTo(8, 3.5);
    heart.cubicTo(9.3, 5.5, 9.5, 7, 8, 8.8);
    heart.cubicTo(6.5, 7, 6.7, 5.5, 8, 3.5);
    p.setBrush(QColor(255, 235, 90));
    p.drawPath(heart);
    p.setRenderHint(QPainter::Antialiasing, false);
    // Wick.
    p.fillRect(QRect(7, 9, 2, 2), QColor(40, 30, 20));
    // The candle, lit from the left, with a drop of wax.
    p.fillRect(QRect(5, 11, 6, 15), QColor(246, 240, 222));
    p.fillRect(QRect(9, 11, 2, 15), QColor(214, 204, 176));
    p.fillRect(QRect(5, 11, 6, 1), QColor(228, 220, 196));
    p.fillRect(QRect(4, 12, 1, 3), QColor(236, 228, 206));
    // Candlestick: cup, stem and a widening foot in brass.
    const QColor brass(200, 155, 44), dark(138, 100, 20), light(232, 200, 96);
    p.fillRect(QRect(3, 26, 10, 2), brass);
    p.fillRect(QRect(3, 26, 10, 1), light);
    p.fillRect(QRect(4, 28, 8, 1), dark);
    p.fillRect(QRect(7, 29, 2, 3), brass);
    p.fillRect(QRect(8, 29, 1, 3), dark);
    p.fillRect(QRect(5, 32, 6, 1), brass);
    p.fillRect(QRect(3, 33, 10, 1), brass);
    p.fillRect(QRect(2, 34, 12, 1), brass);
    p.fillRect(QRect(1, 35, 14, 1), dark);
    p.fillRect(QRect(4, 33, 3, 2), light);
    return img;
}

QImage DrawFlowerPicture(int corner) {
    // Drawn with the stems gathered in the bottom right corner, then turned
    // over for the other corners.
    QImage img = whiteImage(28, 24);
    {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        const QPointF foot(26.5, 22.5);
        const QColor stem(40, 130, 50), leaf(70, 160, 60);
        p.setPen(QPen(stem, 1.1));
        const QPointF heads[] = {{6, 6}, {13.5, 4}, {7, 14}, {15.5, 11.5}, {21, 6.5}};
        for (const QPointF h : heads)
            p.drawLine(foot, h);
        p.setPen(Qt::NoPen);
        p.setBrush(leaf);
        p.save();
        p.translate(19, 17);
        p.rotate(-35);
        p.drawEllipse(QPointF(0, 0), 3.2, 1.3);
        p.restore();
        p.save();
        p.translate(17, 14.5);
        p.rotate(35);
        p.drawEllipse(QPointF(0, 0), 3.0, 1.2);
        p.restore();
        blossom(p, heads[0], QColor(220, 40, 60));
        blossom(p, heads[1], QColor(240, 120, 170));
        blossom(p, heads[2], QColor(130, 70, 200));
        blossom(p, heads[3], QColor(230, 80, 40));
        blossom(p, heads[4], QColor(60, 110, 220));
        // A red ribbon round the stems.
        p.setBrush(QColor(200, 20, 40));
        p.drawEllipse(QPointF(22.5, 18.8), 1.6, 1.0);
        p.drawEllipse(QPointF(24.5, 20.5), 1.0, 1.6);
    }
    switch (corner) {
    case 1:
        return img.mirrored(true, false);
    case 2:
        return img.mirrored(true, true);
    case 3:
        return img.mirrored(false, true);
    default:
        return img;
    }
}

} // namespace tovel
