// The texts the player draws itself at 1024x768: the status bar's date and
// clock, its place and clock kind, the page box's text and the page's lines.
// Each fits the room it has or is cut with the mark; the date stays whole
// and keeps clear of the page box in the middle of the bar.
#include "fixture.h"

#include "common/lang.h"
#include "display/ply.h"
#include "platform/drawntext.h"
#include "platform/twips.h"
#include "reports/engine/recordingtarget.h"
#include "support/layoutcheck.h"

#include <QApplication>
#include <gtest/gtest.h>

using namespace tovel::display;
using tovel::reports::DrawItem;
using tovel::reports::RecordingTarget;

namespace {

const QString kMark = QStringLiteral("…");

// The longest date and clock the bar shows: the longest month, a two-digit
// day, the clock at its longest (12:59:59).
const QDateTime kLongest(QDate(2028, 9, 27), QTime(0, 59, 59));
const QString kLongestDate = QStringLiteral("27 September 2028           12:59:59");

TEST(StatusBarLayoutCheck, TextsKeepClearOfThePageBoxAndAreCutWithTheMark) {
    // 1024 pixels wide, as the bar of a 1024x768 screen.
    const double W = tovel::pixelsToTwips(1024);
    struct Case {
        const char* what;
        QString place, name;
        int clock;
        bool placeWhole, nameWhole;
    } cases[] = {
        {"a place and a page name that fit", "ירושלים", "שבת", 0, true, true},
        {"summer time", "ירושלים", "שבת", 1, true, true},
        {"a place and a page name too long for their room",
         QString(40, QChar(0x05DB)) + " " + QString(20, QChar(0x05DC)), QString(50, QChar(0x05E9)),
         1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingTarget bar(W, 495), box(2595, 390);
        bar.setRightToLeft(true);
        box.setRightToLeft(true);
        StatusInput in;
        in.now = kLongest;
        in.page = 12;
        in.name = c.name;
        in.seconds = 20000;
        in.clock = c.clock;
        in.place = c.place;
        DrawStatus(bar, box, in);
        const auto texts = bar.texts();
        ASSERT_EQ(texts.size(), 4);
        // The page box stands in the middle of the bar.
        const double boxLeft = (W - 2595) / 2, boxRight = boxLeft + 2595;
        for (const DrawItem& t : texts) {
            SCOPED_TRACE(t.text.toStdString());
            EXPECT_GE(t.left, 0);
            EXPECT_LE(t.left + t.width, W);
            EXPECT_TRUE(t.left + t.width <= boxLeft || t.left >= boxRight)
                << "drawn from " << t.left << " to " << t.left + t.width << ", the box from "
                << boxLeft << " to " << boxRight;
        }
        // The date whole, read from the right: day, month, year and clock.
        EXPECT_EQ(texts[0].text + texts[1].text + texts[2].text,
                  "27 September 2028           12:59:59");
        const QString place = texts[3].text;
        if (c.placeWhole) {
            EXPECT_TRUE(place.endsWith(c.place)) << place.toStdString();
        } else {
            ASSERT_TRUE(place.endsWith(kMark)) << place.toStdString();
            EXPECT_TRUE(place.contains(c.place.left(5))) << place.toStdString();
        }
        const auto inBox = box.texts();
        ASSERT_EQ(inBox.size(), 1);
        EXPECT_GE(inBox[0].left, 0);
        EXPECT_LE(inBox[0].left + inBox[0].width, 2595);
        const QString whole = "12) " + c.name + "  20000";
        if (c.nameWhole)
            EXPECT_EQ(inBox[0].text, whole);
        else
            EXPECT_TRUE(inBox[0].text.endsWith(kMark) &&
                        whole.startsWith(inBox[0].text.chopped(kMark.size())))
                << inBox[0].text.toStdString();
    }
}

// The player on a 1024x768 screen with a page of the longest dates in big
// letters and a text longer than four rows hold, in either language of the
// program: the layout check finds no text of the bar or the page that its
// room cuts or that lies under the page box.
class PlayerLayoutCheck : public DisplayTest, public ::testing::WithParamInterface<int> {
protected:
    void TearDown() override {
        delete player_;
        DisplayTest::TearDown();
    }
    ply* player_ = nullptr;
};

TEST_P(PlayerLayoutCheck, DrawnTextsFitTheirRoomOrCarryTheMark) {
    tovel::GetLang(GetParam());
    now_ = kLongest;
    addPage(1, QString(50, QChar(0x05E9)), 10);
    addLine(1, 1, QStringLiteral("תאריך לועזי - אוטומטי"), 72);
    addLine(1, 2, QStringLiteral("תאריך עברי - אוטומטי"), 72);
    addLine(1, 3, QStringLiteral("היום יום - אוטומטי"), 72);
    QString words;
    for (int i = 0; i < 15; ++i)
        words += QStringLiteral("בית הכנסת הגדול ");
    addLine(1, 4, words, 72);

    player_ = new ply;
    for (tovel::VbTimer* t : player_->findChildren<tovel::VbTimer*>())
        t->setEnabled(false);
    player_->setGeometry(0, 0, 1024, 768);
    player_->show();
    player_->Form_Load();
    emit player_->findChild<tovel::VbTimer*>("TimPly")->Timer();
    emit player_->findChild<tovel::VbTimer*>("tim")->Timer();
    QApplication::processEvents();
    ASSERT_EQ(player_->lop, 1);

    // The bar keeps what it drew, the date among it, whole.
    auto* bar = player_->findChild<QWidget*>("stt");
    ASSERT_NE(bar, nullptr);
    const auto onBar = tovel::DrawnTexts(bar);
    ASSERT_EQ(onBar.size(), 2);
    EXPECT_EQ(onBar[0].shown, kLongestDate);
    // The page's rows: the long text's last row ends with the mark.
    const auto rows = tovel::DrawnTexts(player_);
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_TRUE(rows.last().shown.endsWith(kMark)) << rows.last().shown.toStdString();

    if (const QString dir = qEnvironmentVariable("TOVEL_SCREENSHOT_DIR"); !dir.isEmpty())
        player_->grab().save(dir + QStringLiteral("/ply_%1.png").arg(GetParam() ? "en" : "he"));
    const QStringList faults = testsupport::LayoutFaults(player_, QStringLiteral("ply"));
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, PlayerLayoutCheck, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& i) {
                             return i.param ? std::string("English") : std::string("Hebrew");
                         });

} // namespace
