// The diary's printouts of the week's occasions, read from this connection's
// scratch table TBtmp as the occasion builders left it (occasions.h):
//   "דוח_שמחות"        the celebrations list, one greeting line a row;
//   "דוח_חיובים"       the memorial days list, with a candle in its head;
//   "דוח_כרטיסי_ברכה"  greeting cards, ten to a portrait page.
// The cards also have a small layout of 21 to a page, which no key runs.
#pragma once
#include <QImage>
#include <array>
#include <functional>

namespace tovel::reports {
class DrawTarget;
class report;
} // namespace tovel::reports

namespace tovel::diary {

int דוח_שמחות(reports::report& rep, reports::DrawTarget& t, int page);
int דוח_חיובים(reports::report& rep, reports::DrawTarget& t, int page);
int דוח_כרטיסי_ברכה(reports::report& rep, reports::DrawTarget& t, int page);
int דוח_כרטיסי_ברכה_קטן(reports::report& rep, reports::DrawTarget& t, int page);

// Registers the three report keys (portrait); start-up calls it once.
void RegisterDiaryReports();

// The pictures the reports paint: the lit candle of the memorial days list
// and the four flower corners of a card, indexed by the corner the stem
// points into (0 bottom right, 1 bottom left, 2 top left, 3 top right).
// They belong to the main window; start-up installs the provider. Without
// one, or with null pictures, nothing is painted in their place.
struct DiaryPictures {
    QImage candle;
    std::array<QImage, 4> flowers;
};
void setDiaryPicturesProvider(std::function<DiaryPictures()> provider);

// Picture sizes in twips: 15 twips to a pixel.
inline constexpr double kTwipsPerPixel = 15;

} // namespace tovel::diary
