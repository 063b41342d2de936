// The small pictures the main window keeps for the reports: a lit candle in
// a candlestick (16 x 36 pixels) and a flower bouquet on white (28 x 24
// pixels) for each corner of a greeting card, its stem pointing into that
// corner: 0 bottom right, 1 bottom left, 2 top left, 3 top right.
#pragma once
#include <QImage>

namespace tovel {

QImage DrawCandlePicture();
QImage DrawFlowerPicture(int corner);

} // namespace tovel
