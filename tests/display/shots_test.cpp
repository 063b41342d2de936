// Pictures of the display as the hall sees it: a page with its picture,
// Hebrew lines and status bar, each clock, and the page editor over the
// preview. Each is drawn and checked where its colours must be; with
// TOVEL_SHOT_DIR set the pictures are kept there as PNG files.
#include "fixture.h"

#include "calendar/luh.h"
#include "display/editply.h"
#include "display/ply.h"
#include "display/prev.h"
#include "platform/fonts.h"

#include <QApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>

using namespace tovel::display;

namespace {

// The image comes back whether or not a folder is set, so the caller can check its pixels without
// writing files. The folder must already exist, since QPixmap::save does not create it, and a
// failed write then fails the test. The checks are EXPECT because ASSERT cannot be used in a
// function that returns a value.
QImage keep(QWidget& w, const QString& name) {
    const QPixmap shot = w.grab();
    EXPECT_FALSE(shot.isNull()) << name.toStdString();
    const QString dir = qEnvironmentVariable("TOVEL_SHOT_DIR");
    if (!dir.isEmpty()) {
        EXPECT_TRUE(shot.save(dir + "/" + name + ".png"));
    }
    return shot.toImage();
}

class ShotsTest : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        tovel::installFontSubstitutions();
        // A picture of the program folder: a gradient with a frame.
        QImage pic(240, 160, QImage::Format_RGB32);
        QPainter p(&pic);
        QLinearGradient g(0, 0, 240, 160);
        g.setColorAt(0, QColor(230, 190, 60));
        g.setColorAt(1, QColor(120, 60, 20));
        p.fillRect(pic.rect(), g);
        p.setPen(QPen(Qt::white, 6));
        // The pen is 6 wide and centred on its line, so an inset of 3 puts the frame's outer edge
        // on the picture's edge.
        p.drawRect(pic.rect().adjusted(3, 3, -3, -3));
        // The painter must let go of the image before its resolution is set and it is saved.
        p.end();
        // 3780 dots per metre is 96 dpi, where a pixel is 15 twips.
        pic.setDotsPerMeterX(3780);
        pic.setDotsPerMeterY(3780);
        pic.save(folder_.file("menora.jpg"));
        now_ = QDateTime(QDate(2025, 1, 10), QTime(9, 41, 27));
    }
};

} // namespace

TEST_F(ShotsTest, PlayerPagesClocksAndTheEditor) {
    exec("INSERT INTO TBglobal (pic, strch, hid) VALUES ('', 0, 0)");
    // Colours are stored with red in the low byte: 0x402010 is red 0x10, green 0x20, blue 0x40,
    // the order the pixel checks below use.
    exec("INSERT INTO TBplys (id, nem, bkCol, pic, xpic, ypic, htxt, Sply) VALUES "
         "(1, 'ברוכים הבאים', ?, 'menora.jpg', 600, 600, 3200, 10)",
         {0x402010});
    // The colour is widened to qlonglong because QVariant has no constructor for long and the call
    // would be ambiguous.
    auto line = [this](int page, int id, const QString& text, int size, long colour, bool bold) {
        exec("INSERT INTO TBlins (id, idPly, txt, col, fntsiz, fntnem, fntbld) VALUES (?, ?, ?, ?, "
             "?, "
             "'David', ?)",
             {id, page, text, qlonglong(colour), size, bold ? 1 : 0});
    };
    line(1, 1, "ברוכים הבאים לבית הכנסת", 44, 0x00FFFF, true);
    line(1, 2, AutoMarker("היום יום"), 28, 0xFFFFFF, false);
    line(1, 3, AutoMarker("יום בשבוע"), 28, 0xFFFFFF, false);
    line(1, 4, AutoMarker("תאריך עברי"), 32, 0xFFFFFF, true);
    line(1, 5, AutoMarker("פרשיות"), 28, 0x80FFFF, false);
    line(1, 6, AutoMarker("כותרת הדלקת נרות"), 24, 0xC0C0C0, false);
    line(1, 7, AutoMarker("זמן הדלקת נרות"), 36, 0xFFFFFF, true);
    exec("INSERT INTO TBplys (id, nem, bkCol, htxt, Sply) VALUES (2, 'שעון', ?, 2500, 5)",
         {0x202020});
    line(2, 1, AutoMarker("שעון"), 120, 0x00FF00, true);
    exec("INSERT INTO TBplys (id, nem, bkCol, htxt, Sply) VALUES (3, 'מחוגים', ?, 0, 5)",
         {0xE0E0E0});
    line(3, 1, AutoMarker("שעון מחוגים"), 20, 0, true);

    ply p;
    // With the timers off, pages and clocks move on only when the test emits Timer itself, so slow
    // drawing cannot change what is pictured.
    for (tovel::VbTimer* t : p.findChildren<tovel::VbTimer*>())
        t->setEnabled(false);
    p.resize(1280, 720);
    p.show();
    p.Form_Load();
    emit p.TimPly()->Timer();
    emit p.tim()->Timer();
    const QImage page = keep(p, "display-player-page");
    EXPECT_EQ(page.pixelColor(5, 5), QColor(0x10, 0x20, 0x40)) << "the page's colour";
    EXPECT_EQ(page.pixelColor(640, 718), QColor(Qt::black)) << "the status bar";
    // The picture stands at 600 twips, 40 pixels, so this is its centre. The gradient there has
    // red near (230 + 120) / 2 = 175 against the page's 16; the wide margin allows for JPEG loss.
    EXPECT_EQ(page.pixelColor(40 + 120, 40 + 80).red() > 100, true) << "the fixed picture";

    emit p.TimPly()->Timer();
    ASSERT_EQ(p.lop, 2);
    // The page tick leaves this timer at 100 on the digital clock's page. Being disabled it cannot
    // fire, so its tick is emitted by hand before the picture is taken.
    ASSERT_EQ(p.Timp1().Interval(), 100);
    emit p.Timp1().Timer();
    emit p.tim()->Timer();
    keep(p, "display-player-digital-clock");

    emit p.TimPly()->Timer();
    ASSERT_EQ(p.Timp().Interval(), 100);
    emit p.Timp().Timer();
    emit p.tim()->Timer();
    const QImage clock = keep(p, "display-player-analogue-clock");
    // The ring at the top of the face is black on the light page.
    const ClockGeometry g = clockGeometry(p.image().ScaleWidth(), p.image().ScaleHeight());
    // Twips become pixels at 15 to the pixel, to match the grabbed image.
    const int cx = int(g.X0 / 15), top = int(g.T / 15);
    EXPECT_EQ(clock.pixelColor(cx, top).lightness() < 60, true);
    EXPECT_EQ(clock.pixelColor(5, 5), QColor(0xE0, 0xE0, 0xE0));

    // The editor over the preview, on the first page.
    PreV preview;
    preview.resize(1280, 720);
    preview.show();
    tovel::LUH luh;
    // Declared after the preview and luh, whose addresses it is given, so it is destroyed before
    // them.
    EditPly editor(&preview, &luh, 1, &preview);
    editor.show();
    editor.move((1280 - editor.width()) / 2, (720 - editor.height()) / 2);
    QImage both = keep(preview, "display-preview").convertToFormat(QImage::Format_RGB32);
    const QImage ed = keep(editor, "display-editor");
    {
        // The editor is pasted in by hand at the centre, where it was moved on screen. The block
        // ends the painter before the image is saved and read.
        QPainter painter(&both);
        painter.drawImage(
            QPoint((both.width() - ed.width()) / 2, (both.height() - ed.height()) / 2), ed);
    }
    const QString dir = qEnvironmentVariable("TOVEL_SHOT_DIR");
    if (!dir.isEmpty()) {
        EXPECT_TRUE(both.save(dir + "/display-editor-over-preview.png"));
    }
    // The corner lies outside the pasted editor, so it still shows the first page's colour.
    EXPECT_EQ(both.pixelColor(5, 5), QColor(0x10, 0x20, 0x40));
}
