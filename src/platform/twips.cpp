/*
 * Converts between twips and pixels through one ratio, which is asked of the primary screen anew
 * at each call.
 */
#include "platform/twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace tovel {

double twipsPerPixel() {
    double dpi = 96.0;
    if (auto* screen = QGuiApplication::primaryScreen()) {
        const double d = screen->logicalDotsPerInch();
        if (d > 0) dpi = d;
    }
    return 1440.0 / dpi;
}

int twipsToPixels(double twips) {
    // Rounds to the nearest pixel, halves away from zero: at 96 dpi, 100 twips are 6.67 and give
    // 7.
    return static_cast<int>(std::lround(twips / twipsPerPixel()));
}

double pixelsToTwips(int pixels) {
    return pixels * twipsPerPixel();
}

void placeTwips(QWidget* w, int left, int top, int width, int height) {
    w->setGeometry(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width),
                   twipsToPixels(height));
}

} // namespace tovel
