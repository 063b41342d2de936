// Drawing one display page on a surface, and the two clocks.
#pragma once
#include "display/plyday.h"
#include "display/plypages.h"
#include "display/plyscreen.h"

#include <QDateTime>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <functional>

namespace tovel {
class LUH;
class VbTimer;
} // namespace tovel

namespace tovel::display {

// The height of the player's status bar in twips; the analogue clock keeps
// clear of it on every surface.
inline constexpr double kStatusHeight = 495;

// What a page drawing works with besides the surface.
struct DrawContext {
    const PlyPageList* pages = nullptr;
    LUH* luh = nullptr;
    QDateTime now;
    PlaceClock place;
    // Reads the place and clock when the day is computed, in place of
    // `place`; a page skipped without the day reads nothing.
    std::function<PlaceClock()> readPlace;
    // The player's page timer in play; null for a redraw in the preview,
    // which leaves the player's timing alone.
    VbTimer* pageTimer = nullptr;
};

// How a page drawing ended.
enum class PageResult { Shown, Skipped, Empty };

// Draws page p on the surface: background colour, the common picture, the
// page's background picture, its fixed picture and its lines with the
// automatic items replaced. In play a hidden page, a page hidden on Shabbat
// while it is Shabbat and a page of 0 seconds are skipped (the page timer
// set to 1 ms); a shown page sets it to its seconds. With the skip-empty
// setting on, a page without text and background picture gives way at once
// too. Both clock timers of the surface are stopped first, and the one a
// clock item asks for is started at 100 ms.
PageResult lopPly(int p, PlyCanvas& surface, bool play, const DrawContext& ctx);

// The rows a page line prints in at `width` on the target, in its current
// font: the text broken between words into at most four rows that fit
// (WrapLine); when the text holds more, the last row takes the rest and is
// cut with the mark.
QVector<PlyText> LineRows(reports::DrawTarget& t, const QString& text, double width);

// Lets the events that wait run (timer ticks, paints, posted calls) before
// a drawing or a status tick ends, so that a clock just started can tick
// inside it. Keys and clicks wait until the handler has ended, so that no
// command of the user runs in the middle of another.
void LetPendingEventsRun();

// Where a background picture of Wp x Hp twips goes on a surface of W x H:
// strch 1 fitted keeping its proportions, 2 stretched, else its own size;
// centred in every case.
QRectF ScaledPicture(double W, double H, double Wp, double Hp, int strch);
// A picture's own size in twips (96 dots an inch when it tells none).
QSizeF PictureTwips(const QImage& picture);
// A picture file of the program folder by its stored name (null when
// missing or unreadable); the last pictures read are kept.
QImage LoadPicture(const QString& storedName);

// The analogue clock's measures on a surface of W x H twips.
struct ClockGeometry {
    double D = 0, R = 0, L = 0, T = 0, X0 = 0, Y0 = 0;
    double fontSize = 0; // points
};
ClockGeometry clockGeometry(double W, double H, double S = kStatusHeight);
// The end of a hand at angle degrees (clockwise from 12) and distance r
// from the centre, rounded to whole twips, halves to even.
QPointF handEnd(const ClockGeometry& g, double degrees, double r);
// The hour hand's angle: 30 x (dial hour + minutes / 60).
double hourAngle(const QTime& t);

// Clears the surface and draws the analogue clock at time t.
void RunTime(PlyCanvas& surface, const QTime& t);
// Clears the surface and prints the digital clock text at the text offset
// of the page the surface shows, centred across it.
void RunTime1(PlyCanvas& surface, const QTime& t);

} // namespace tovel::display
