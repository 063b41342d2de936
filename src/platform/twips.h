// Window positions and sizes are kept in twips (1440 per inch). One pixel is
// 15 twips at 96 dpi; the screen's logical dpi scales that.
#pragma once

class QWidget;

namespace tovel {

// Pixels for a length in twips, at the primary screen's logical dpi
// (96 when there is no screen).
int twipsToPixels(double twips);
double pixelsToTwips(int pixels);
// Twips per pixel at the current dpi (15 at 96 dpi).
double twipsPerPixel();

// Places a control at a position and size given in twips.
void placeTwips(QWidget* w, int left, int top, int width, int height);

} // namespace tovel
