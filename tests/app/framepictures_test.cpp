// The main window's candle and flower pictures, and their way into the
// diary's memorial days list and greeting cards.
#include "app/framepictures.h"
#include "app/frmtovel.h"
#include "app/startup.h"
#include "reports/engine/printers.h"
#include "reports/engine/recordingtarget.h"
#include "reports/engine/report.h"
#include "reports/engine/reportregistry.h"
#include "shellfixture.h"

#include <QFile>
#include <QLineEdit>
#include <QPrinter>

using namespace tovel;
using reports::DrawItem;

namespace {

// The mean position of the pixels a test picks.
template <class Pick> QPointF centroid(const QImage& img, Pick pick) {
    // Returns the plain mean of the picked coordinates: pixels (2, 4) and (4, 8) give (3, 6). When
    // nothing is picked it returns (-1, -1), a point no real mean can reach, so callers test for a
    // coordinate of at least 0 to learn whether the colour was found.
    double x = 0, y = 0;
    int n = 0;
    for (int j = 0; j < img.height(); ++j)
        for (int i = 0; i < img.width(); ++i)
            if (pick(img.pixelColor(i, j))) {
                x += i;
                y += j;
                ++n;
            }
    return n ? QPointF(x / n, y / n) : QPointF(-1, -1);
}
// Green must lead both other channels by more than 40, so white and greys, whose channels are
// equal, never count as stem.
bool isStem(const QColor& c) {
    return c.green() > c.red() + 40 && c.green() > c.blue() + 40;
}
// Takes the strongly coloured pixels that are left once white and stem are out; the saturation
// floor of 80 (of 255) drops pale tints and greys.
bool isBlossom(const QColor& c) {
    return c != QColor(Qt::white) && !isStem(c) && c.saturation() > 80;
}

TEST(FramePictures, SizesAndStemsPointingIntoTheirCorners) {
    const QImage candle = DrawCandlePicture();
    EXPECT_EQ(candle.size(), QSize(16, 36));
    // Flame above the candle above the brass foot, on white.
    const QPointF flame = centroid(
        candle, [](const QColor& c) { return c.red() > 240 && c.green() > 100 && c.blue() < 120; });
    // Red stops at 240 here, where the flame's range starts, so no pixel can count for both parts.
    const QPointF brass = centroid(candle, [](const QColor& c) {
        return c.red() > 120 && c.red() <= 240 && c.blue() < 110 && c.green() < 210 &&
               c.red() > c.green() + 20;
    });
    // This lower bound also proves that flame pixels were found, since an empty pick would give -1
    // and slip under the check for 10.
    EXPECT_GE(flame.y(), 0);
    EXPECT_LT(flame.y(), 10);
    EXPECT_GT(brass.y(), 25);
    EXPECT_EQ(candle.pixelColor(0, 0), QColor(Qt::white));

    // Corner 0 bottom right, 1 bottom left, 2 top left, 3 top right.
    const QPointF corners[] = {{27, 23}, {0, 23}, {0, 0}, {27, 0}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const QImage f = DrawFlowerPicture(i);
        EXPECT_EQ(f.size(), QSize(28, 24));
        const QPointF stem = centroid(f, isStem), bloom = centroid(f, isBlossom);
        // Stops before a mean of -1 from an empty pick could enter the distance checks below as if
        // it were a position.
        ASSERT_GE(stem.x(), 0);
        ASSERT_GE(bloom.x(), 0);
        auto dist = [](QPointF a, QPointF b) { return std::hypot(a.x() - b.x(), a.y() - b.y()); };
        // The stems lie nearer the corner than the blossoms, and the corner
        // itself is no nearer to any other corner's stems.
        EXPECT_LT(dist(stem, corners[i]), dist(bloom, corners[i]));
        // For corner 0 the stems must be nearer to (27, 23) than to (0, 23), (0, 0) and (27, 0),
        // so a picture mirrored the wrong way fails.
        for (int j = 0; j < 4; ++j)
            if (j != i) {
                EXPECT_LT(dist(stem, corners[i]), dist(stem, corners[j]));
            }
    }
    // 96 pixels to the inch: 15 twips a pixel at their own size.
    EXPECT_EQ(DrawFlowerPicture(2).dotsPerMeterX(), 3780);
}

class FramePicturesInReports : public ShellFixture {
protected:
    // The update needs the settings table that openDb() makes reachable through DbMain(), so it
    // comes last. The upDataEvents hook just answers true, which keeps the real work behind it out
    // of the run.
    void SetUp() override {
        ShellFixture::SetUp();
        openDb();
        services().upDataEvents = [](qint64, QString*) { return true; };
        execAll(DbMain(), {"UPDATE TBcontrol SET [סרט] = 0, [שם_בית_כנסת] = 'אהל משה'"});
    }
};

TEST_F(FramePicturesInReports, StartUpHandsThemToTheDiaryReports) {
    FrmTovel window;
    ASSERT_TRUE(RunStartup(window, folder.path()).ok);
    EXPECT_EQ(window.Picture().size(), QSize(16, 36));
    for (const char* key : {"דוח_שמחות", "דוח_חיובים", "דוח_כרטיסי_ברכה"})
        EXPECT_NE(reports::FindReport(QString::fromUtf8(key)), nullptr) << key;

    // One row makes one card, so the four pictures counted below all belong to the same card.
    execAll(DbMain(), {"CREATE TEMP TABLE TBtmp (שורה INTEGER, מספר_חבר INTEGER, הודעה1 TEXT, "
                       "הודעה2 TEXT, תאריך TEXT, min TEXT)",
                       "INSERT INTO TBtmp VALUES (1, 1, 'לוי משה ', ' ליום הולדתך', "
                       "'רביעי יב - חשון  ', '1')"});
    reports::report cards;
    cards.שם_דוח->setText("דוח_כרטיסי_ברכה");
    reports::RecordingTarget t;
    // A recording target keeps the draw calls as items, so the pictures can be compared without
    // paper or preview.
    cards.הפעל_דוח(t, 1);
    const QVector<DrawItem> pics = t.itemsOf(DrawItem::Picture);
    ASSERT_EQ(pics.size(), 4);
    // Maps drawing order to corner number: the third picture drawn (i = 2) stands bottom right and
    // must equal flower 0.
    const int corner[] = {2, 3, 0, 1}; // top left, top right, bottom right, bottom left
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(pics[i].picture, window.פרח(corner[i])) << i;

    // A look at real cards: TOVEL_SHOT_DIR keeps a printed page.
    const QString keep = qEnvironmentVariable("TOVEL_SHOT_DIR");
    if (!keep.isEmpty()) {
        // TBtmp holds one row here, so the select adds exactly one, with row number 1 + 1 = 2 and
        // another member.
        execAll(DbMain(), {"INSERT INTO TBtmp SELECT שורה + 1, 2, 'כהן דוד ורחל', "
                           "'לרגל יום נישואיכם', 'שבת טו - חשון  ', '1' FROM TBtmp"});
        reports::ProgramPrinter().setOutputFileName(keep + "/cards-real.pdf");
        cards.הפעל_דוח(cards.הצג(), 1);
        cards.מ_->setText("1");
        cards.עד_->setText("1");
        cards.הדפס_Click();
        window.Picture().scaled(160, 360).save(keep + "/candle.png");
        for (int i = 0; i < 4; ++i)
            window.פרח(i).scaled(280, 240).save(keep + QStringLiteral("/flower%1.png").arg(i));
    }

    // The memorial list reads one message column where the cards had two, so the table has to be
    // made anew under the same name.
    execAll(DbMain(), {"DROP TABLE temp.TBtmp",
                       "CREATE TEMP TABLE TBtmp (שורה INTEGER, מספר_חבר INTEGER, הודעה TEXT, "
                       "תאריך TEXT, min TEXT)"});
    reports::report list;
    list.שם_דוח->setText("דוח_חיובים");
    reports::RecordingTarget m;
    list.הפעל_דוח(m, 1);
    // TBtmp is still empty here: the candle belongs to the page, not to a row, and is drawn once
    // even for an empty list.
    const QVector<DrawItem> candle = m.itemsOf(DrawItem::Picture);
    ASSERT_EQ(candle.size(), 1);
    EXPECT_EQ(candle[0].picture, window.Picture());
    if (!keep.isEmpty()) {
        // Added after the recorded check, so that the kept page has a line to show.
        execAll(DbMain(), {"INSERT INTO TBtmp VALUES (1, 1, 'לוי משה  ליום פטירת אביו', "
                           "'שני י - חשון  ', '1')"});
        list.תיאור_דוח->setText("אזכרות לשבוע שאחרי פרשת לך לך");
        reports::ProgramPrinter().setOutputFileName(keep + "/memorials-real.pdf");
        list.הפעל_דוח(list.הצג(), 1);
        list.מ_->setText("1");
        list.עד_->setText("1");
        list.הדפס_Click();
    }
}

} // namespace
