// Drawing a display page and the clocks on a recording surface.
#include "canvas.h"
#include "fixture.h"

#include "calendar/luh.h"
#include "display/plydraw.h"

#include <QCoreApplication>
#include <QImage>

using namespace tovel::display;
using tovel::reports::DrawItem;

namespace {

// Fixture for page drawings. A test fills the shared list through page(), sets now_ and calls
// draw(), which hands the page to lopPly with a context built for that call. What comes out is
// checked in three places: the returned PageResult, the interval left in pageTimer, and the items
// the surface recorded.
class DrawTest : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        // 777 matches neither the 1 ms of a skipped page nor a page's seconds times 1000, so
        // finding it after a drawing proves the timer was not touched.
        pageTimer.setEnabled(false);
        pageTimer.setInterval(777);
    }
    // Playing and preview differ in two ways here: the flag itself, and a null pageTimer in
    // preview. now_ is read at the call, so a test must set it before drawing.
    PageResult draw(int p, bool play, RecordingCanvas& c) {
        DrawContext ctx;
        ctx.pages = &PlyPages();
        ctx.luh = &luh;
        ctx.now = now_;
        ctx.pageTimer = play ? &pageTimer : nullptr;
        ctx.readPlace = [this] {
            ++placeReads;
            return tovel::display::PlaceClock{};
        };
        return lopPly(p, c, play, ctx);
    }
    // One page of the given seconds and lines in the shared list.
    PlyPage& page(int p, int seconds, const QStringList& lines) {
        PlyPageList& list = PlyPages();
        // The list grows when needed and is not shortened, so pages can be set up in any order.
        // Pages count from 1; entry 0 holds the settings shared by the whole list.
        if (PageCount(list) < p) setPageCount(list, p);
        PlyPage& pg = list[p];
        pg.Sply = seconds;
        pg.bkCol = 0x336699;
        pg.setLineCount(int(lines.size()));
        // The page's lines count from 1 and the given list from 0, hence the j - 1.
        for (int j = 1; j <= lines.size(); ++j) {
            pg.lins[j].txt = lines[j - 1];
            pg.lins[j].fntsiz = 24;
        }
        return pg;
    }
    QString writePicture(const QString& name, int w, int h) {
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(Qt::red);
        // 3780 dots per metre is 96 dots per inch, and an inch is 1440 twips, so a pixel measures
        // 15 twips. A picture 40 pixels wide is therefore expected 600 twips wide; another density
        // would break the sizes the tests compare.
        img.setDotsPerMeterX(3780);
        img.setDotsPerMeterY(3780);
        const QString path = folder_.file(name);
        EXPECT_TRUE(img.save(path));
        return path;
    }

    tovel::LUH luh;
    tovel::VbTimer pageTimer;
    int placeReads = 0;
};

const QDate kWednesday(2025, 1, 8), kFriday(2025, 1, 10);

} // namespace

TEST(DisplayScaling, BackgroundPicturesFitStretchOrKeepTheirSize) {
    struct Case {
        int strch;
        QRectF expected;
    };
    // Mode 1 keeps the proportions: the smaller of 16000/4000 = 4 and 12000/2000 = 6 gives 16000 x
    // 8000, centred with (12000 - 8000)/2 = 2000 above. Mode 2 fills the surface and ignores the
    // proportions. 0 keeps the picture's own size, centred, and an unknown value such as 7 behaves
    // like 0.
    const Case cases[] = {
        {1, QRectF(0, 2000, 16000, 8000)},
        {2, QRectF(0, 0, 16000, 12000)},
        {0, QRectF(6000, 5000, 4000, 2000)},
        {7, QRectF(6000, 5000, 4000, 2000)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScaledPicture(16000, 12000, 4000, 2000, c.strch), c.expected) << c.strch;
    // Larger than the surface at its own size: it overhangs evenly.
    EXPECT_EQ(ScaledPicture(1000, 1000, 3000, 1000, 0), QRectF(-1000, 0, 3000, 1000));
}

TEST_F(DrawTest, PicturesArePaintedInOrderAtTheirPlaces) {
    writePicture("all.bmp", 320, 160);  // 4800 x 2400 twips
    writePicture("page.bmp", 160, 160); // 2400 x 2400
    writePicture("fixed.bmp", 40, 20);  // 600 x 300
    PlyPageList& list = PlyPages();
    list[0].pic = "all.bmp";
    list[0].strch = 2;
    PlyPage& p = page(1, 5, {"שלום"});
    p.bkPic = "..\\..\\page.bmp"; // read without its folder parts
    p.strch = 1;
    p.pic = "fixed.bmp";
    p.xpic = 100;
    p.ypic = 200;
    RecordingCanvas c(16000, 12000);
    EXPECT_EQ(draw(1, true, c), PageResult::Shown);
    // The recorded order is the painting order: the list's common picture lies undermost, then the
    // page's background, then the picture with a fixed place. A change of order would hide one
    // under another.
    const auto pics = c.rec.itemsOf(DrawItem::Picture);
    ASSERT_EQ(pics.size(), 3);
    EXPECT_EQ(QRectF(pics[0].x, pics[0].y, pics[0].width, pics[0].height),
              QRectF(0, 0, 16000, 12000));
    // Fitted by mode 1: 12000/2400 = 5 is the smaller factor, so the square becomes 12000 x 12000
    // with (16000 - 12000)/2 = 2000 free at its left.
    EXPECT_EQ(QRectF(pics[1].x, pics[1].y, pics[1].width, pics[1].height),
              QRectF(2000, 0, 12000, 12000));
    EXPECT_EQ(QRectF(pics[2].x, pics[2].y, pics[2].width, pics[2].height),
              QRectF(100, 200, 600, 300));
    EXPECT_EQ(c.back, 0x336699);
    EXPECT_EQ(pageTimer.Interval(), 5000);
    // A missing picture leaves only its own step out.
    list[0].pic = "missing.jpg";
    // Without this the three pictures of the first drawing would be counted together with those of
    // the second.
    c.rec.clearItems();
    EXPECT_EQ(draw(1, true, c), PageResult::Shown);
    EXPECT_EQ(c.rec.itemsOf(DrawItem::Picture).size(), 2);
    EXPECT_EQ(c.rec.texts().size(), 1);
}

TEST_F(DrawTest, SkipRulesInPlayAndInPreview) {
    page(1, 5, {"מוסתר"}).hid = 1;
    page(2, 0, {"אפס שניות"});
    page(3, 7, {"בשבת מוסתר"}).hidShabat = 1;
    struct Case {
        int page;
        bool play;
        QDateTime now;
        PageResult result;
        int interval;  // 777: untouched
        bool readsDay; // the place is read and the day computed
    };
    const QDateTime wed(kWednesday, QTime(10, 0));
    const QDateTime shabbat(QDate(2025, 1, 11), QTime(10, 0));
    // A hidden page, a page of 0 seconds and page number 0 are turned away before the place is
    // read. The Sabbath rule needs the computed day, so page 3 on Saturday is skipped with the
    // place already read. In preview none of these rules apply and the interval stays 777.
    const Case cases[] = {
        {1, true, wed, PageResult::Skipped, 1, false},
        {1, false, wed, PageResult::Shown, 777, true},
        {2, true, wed, PageResult::Skipped, 1, false},
        {2, false, wed, PageResult::Shown, 777, true},
        {3, true, wed, PageResult::Shown, 7000, true},
        {3, true, shabbat, PageResult::Skipped, 1, true},
        {3, false, shabbat, PageResult::Shown, 777, true},
        {0, true, wed, PageResult::Skipped, 1, false},
    };
    for (const Case& k : cases) {
        pageTimer.setInterval(777);
        now_ = k.now;
        placeReads = 0;
        // A call waiting in the queue runs inside a drawing that reaches its
        // end; a skipped page ends at once and leaves it waiting.
        bool ran = false;
        QMetaObject::invokeMethod(
            qApp, [&ran] { ran = true; }, Qt::QueuedConnection);
        RecordingCanvas c(15000, 11000);
        EXPECT_EQ(draw(k.page, k.play, c), k.result) << k.page << " " << k.play;
        EXPECT_EQ(pageTimer.Interval(), k.interval) << k.page << " " << k.play;
        EXPECT_EQ(c.rec.texts().isEmpty(), k.result == PageResult::Skipped) << k.page;
        EXPECT_EQ(placeReads, k.readsDay ? 1 : 0) << k.page << " " << k.play;
        EXPECT_EQ(ran, k.result != PageResult::Skipped) << k.page << " " << k.play;
        // Lets a call still waiting after a skipped page run now. It holds a reference to this
        // round's `ran`, so it must not outlive the round.
        QCoreApplication::processEvents();
        EXPECT_TRUE(ran);
    }
}

TEST_F(DrawTest, ACandleLightingPageIsEmptyOnWednesdayAndShownOnFriday) {
    // In entry 0 this flag does not hide a page: it turns on the skipping of pages whose lines all
    // come out empty.
    PlyPages()[0].hid = 1;
    page(1, 9, {AutoMarker("זמן הדלקת נרות")});
    now_ = QDateTime(kWednesday, QTime(10, 0));
    RecordingCanvas c(15000, 11000);
    // Empty is not Skipped: whether the lines have any text is known only after they are worked
    // out, so the background is already painted. The interval of 1 then hands over to the next
    // page almost at once.
    EXPECT_EQ(draw(1, true, c), PageResult::Empty);
    EXPECT_EQ(pageTimer.Interval(), 1);
    EXPECT_EQ(c.back, 0x336699) << "the page is drawn before it gives way";
    EXPECT_TRUE(c.rec.texts().isEmpty());

    now_ = QDateTime(kFriday, QTime(10, 0));
    RecordingCanvas f(15000, 11000);
    EXPECT_EQ(draw(1, true, f), PageResult::Shown);
    EXPECT_EQ(pageTimer.Interval(), 9000);
    ASSERT_EQ(f.rec.texts().size(), 1);
    EXPECT_TRUE(f.rec.texts()[0].text.contains(':'));

    // With a background picture it is shown on Wednesday too.
    now_ = QDateTime(kWednesday, QTime(10, 0));
    // No picture of this name is written in the test, so it is the name being set that keeps the
    // page from counting as empty.
    PlyPages()[1].bkPic = "any.jpg";
    RecordingCanvas w(15000, 11000);
    EXPECT_EQ(draw(1, true, w), PageResult::Shown);
    EXPECT_EQ(pageTimer.Interval(), 9000);
    // And with the skip-empty setting off.
    PlyPages()[1].bkPic.clear();
    PlyPages()[0].hid = 0;
    RecordingCanvas o(15000, 11000);
    EXPECT_EQ(draw(1, true, o), PageResult::Shown);
}

TEST_F(DrawTest, LinesTakeTheirFontsWithSmallSizesDrawnAtTen) {
    PlyPage& p = page(1, 5, {"קטן", "בלי שם", "מודגש"});
    // Size 8 and the unset size 0 are both drawn at 10, while 30 passes unchanged. The second line
    // also has no font name and falls back to David.
    p.lins[1].fntsiz = 8;
    p.lins[1].fntnem = "Narkisim";
    p.lins[2].fntsiz = 0;
    p.lins[3].fntsiz = 30;
    p.lins[3].fntbld = true;
    p.lins[3].col = 0x0000FF;
    p.htxt = 1234;
    RecordingCanvas c(15000, 11000);
    draw(1, true, c);
    const auto t = c.rec.texts();
    ASSERT_EQ(t.size(), 3);
    EXPECT_EQ(t[0].fontSize, 10);
    EXPECT_EQ(t[0].fontName, "Narkisim");
    EXPECT_EQ(t[1].fontSize, 10);
    EXPECT_EQ(t[1].fontName, "David");
    EXPECT_EQ(t[2].fontSize, 30);
    EXPECT_TRUE(t[2].bold);
    EXPECT_EQ(t[2].color, 0x0000FF);
    EXPECT_EQ(t[0].y, 1234);
    // Rows are stacked: each starts where the one above ends, and the first starts at the page's
    // htxt, 1234 here.
    EXPECT_DOUBLE_EQ(t[1].y, t[0].y + t[0].height);
    for (const DrawItem& it : t)
        EXPECT_NEAR(it.left, (15000 - it.width) / 2, 0.01) << it.text.toStdString();
}

TEST_F(DrawTest, LongLinesBreakIntoAtMostFourCentredRowsAndEmptyLinesTakeNoHeight) {
    QString longText;
    for (int i = 0; i < 40; ++i)
        longText += QStringLiteral("מילה%1 ").arg(i);
    page(1, 5, {longText, "", "   ", "אחרונה"});
    RecordingCanvas c(6000, 11000);
    // Fixed metrics make the row breaks independent of the fonts installed on the machine.
    c.rec.setFixedMetrics(100, 250);
    draw(1, true, c);
    const auto t = c.rec.texts();
    ASSERT_EQ(t.size(), 5); // four rows of the long line, then the last line
    for (int i = 0; i < 4; ++i) {
        EXPECT_LE(t[i].width, 6000);
        EXPECT_NEAR(t[i].left, (6000 - t[i].width) / 2, 0.01);
        EXPECT_FALSE(t[i].text.startsWith(' '));
    }
    EXPECT_EQ(t[4].text, "אחרונה");
    EXPECT_DOUBLE_EQ(t[4].y, t[3].y + t[3].height) << "the empty lines print nothing";
}

TEST_F(DrawTest, AClockItemStartsItsTimerAndTheNextDrawingStopsIt) {
    page(1, 5, {AutoMarker("שעון")});
    page(2, 5, {"טקסט"});
    RecordingCanvas c(15000, 11000);
    draw(1, true, c);
    // The digital clock item uses timp1 and the one with hands uses timp. An interval of 0 means
    // stopped, so drawing page 2 on the same surface has to bring timp1 back from 100 to 0.
    EXPECT_EQ(c.timp1.Interval(), 100);
    EXPECT_EQ(c.timp.Interval(), 0);
    EXPECT_TRUE(c.rec.texts().isEmpty()) << "the clock item's blank prints no row";
    draw(2, true, c);
    EXPECT_EQ(c.timp1.Interval(), 0);
    page(3, 5, {AutoMarker("שעון מחוגים"), AutoMarker("שעון")});
    draw(3, true, c);
    EXPECT_EQ(c.timp.Interval(), 100);
    EXPECT_EQ(c.timp1.Interval(), 100);
}

TEST(DisplayClock, TheAnalogueClockFollowsTheSurface) {
    // The numbers hang together: R = 8820/2 = 4410, L = (15360 - 8820)/2 = 3270, X0 = 3270 + 4410
    // = 7680, Y0 = 882 + 4410 = 5292, and the font size is 4410/200 = 22.05. Changing the diameter
    // therefore moves all the others.
    const ClockGeometry g = clockGeometry(15360, 11520);
    EXPECT_EQ(g.D, 8820);
    EXPECT_EQ(g.R, 4410);
    EXPECT_EQ(g.L, 3270);
    EXPECT_EQ(g.T, 882);
    EXPECT_EQ(g.X0, 7680);
    EXPECT_EQ(g.Y0, 5292);
    EXPECT_DOUBLE_EQ(g.fontSize, 22.05);

    RecordingCanvas c(15360, 11520);
    RunTime(c, QTime(10, 20, 15));
    const auto circles = c.rec.itemsOf(DrawItem::Circle);
    ASSERT_EQ(circles.size(), 3);
    EXPECT_EQ(circles[0].x, 7680);
    EXPECT_EQ(circles[0].y, 5292);
    EXPECT_EQ(circles[0].radius, 4410);
    EXPECT_EQ(circles[0].drawWidth, 60);
    EXPECT_EQ(circles[0].color, 0);
    // At 15 seconds the second hand ends on the centre's level, 0.89 R to its right.
    const auto lines = c.rec.itemsOf(DrawItem::Line);
    // The checks below rely on the drawing order: the face is the first circle, the second hand
    // the first line with its tip as the second circle, and the hub comes last.
    ASSERT_EQ(lines.size(), 3);
    // 0.89 * 4410 = 3924.9 rounds to 3925, so the hand ends at x = 11605.
    EXPECT_EQ(lines[0].x2, 7680 + std::nearbyint(0.89 * 4410));
    EXPECT_EQ(lines[0].y2, 5292);
    EXPECT_EQ(lines[0].drawWidth, 2);
    EXPECT_EQ(circles[1].x, lines[0].x2);
    EXPECT_EQ(circles[1].radius, 75);
    EXPECT_EQ(lines[1].drawWidth, 5);
    EXPECT_EQ(lines[2].drawWidth, 10);
    EXPECT_EQ(circles[2].radius, 150);
    EXPECT_EQ(circles[2].drawWidth, 24);
    // Twelve white numbers in the clock's font size: 12 at the top, 3 at the
    // right, 6 at the bottom, 9 at the left.
    const auto t = c.rec.texts();
    ASSERT_EQ(t.size(), 12);
    for (const DrawItem& it : t) {
        EXPECT_EQ(it.color, 0xFFFFFF);
        EXPECT_DOUBLE_EQ(it.fontSize, 22.05);
    }
    // Number n is recorded at index n - 1, which is why 12 is t[11] and 6 is t[5] above and below.
    auto centreX = [&](int n) { return t[n - 1].left + t[n - 1].width / 2; };
    EXPECT_GT(centreX(3), g.X0);
    EXPECT_LT(centreX(9), g.X0);
    EXPECT_LT(t[11].y, t[5].y);
    EXPECT_NEAR(centreX(12), g.X0 + 100, 1);
    // The 3 stands six font sizes inside the rim and 100 to the right: 7680 + 4410 - 132.3 + 100 =
    // 12057.7. The 12 shows the same shift of 100.
    EXPECT_NEAR(centreX(3), g.X0 + g.R - 6 * g.fontSize + 100, 1);
}

TEST(DisplayClock, HandsTurnAndRoundHalvesToEven) {
    struct Case {
        int h, m;
        double angle;
    };
    // An hour is 30 degrees and a minute half a degree: 3:45 gives 90 + 22.5 = 112.5. Hour 0
    // counts as 12, so midnight is 360 and not 0, and 12:30 runs on to 375 without wrapping.
    const Case cases[] = {{0, 0, 360}, {12, 0, 360}, {12, 30, 375}, {3, 45, 112.5}, {13, 0, 30}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(hourAngle(QTime(c.h, c.m)), c.angle) << c.h << ":" << c.m;
    ClockGeometry g;
    // Angles run clockwise from the top and y grows downwards, so angle 0 gives a negative y. The
    // half goes to the even neighbour: 2.5 becomes 2, and 3.5 becomes 4.
    EXPECT_EQ(handEnd(g, 0, 2.5), QPointF(0, -2));
    EXPECT_EQ(handEnd(g, 0, 3.5), QPointF(0, -4));
    g.X0 = 100;
    g.Y0 = 100;
    EXPECT_EQ(handEnd(g, 90, 50), QPointF(150, 100));
    EXPECT_EQ(handEnd(g, 180, 50), QPointF(100, 150));
    // Within one second the second hand stays; the next second moves it 6 degrees.
    RecordingCanvas a(15360, 11520), b(15360, 11520);
    RunTime(a, QTime(1, 2, 3, 100));
    RunTime(b, QTime(1, 2, 3, 900));
    EXPECT_EQ(a.rec.itemsOf(DrawItem::Line)[0].x2, b.rec.itemsOf(DrawItem::Line)[0].x2);
}

TEST(DisplayClock, TheDigitalClockStandsAtThePagesOffset) {
    RecordingCanvas c(15000, 11000);
    c.htxt = 2500;
    c.rec.setFixedMetrics(100, 250);
    RunTime1(c, QTime(9, 5, 3));
    const auto t = c.rec.texts();
    ASSERT_EQ(t.size(), 1);
    // Hours, minutes and seconds are written without leading zeros.
    EXPECT_EQ(t[0].text, "9:5:3");
    EXPECT_EQ(t[0].y, 2500);
    EXPECT_NEAR(t[0].left, (15000 - t[0].width) / 2, 0.01);
    // One clearing per tick removes the previous time; without it the digits would pile up on each
    // other.
    EXPECT_EQ(c.rec.clears(), 1);
}
