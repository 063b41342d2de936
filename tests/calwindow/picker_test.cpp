// The date picker: its answers, the hand-over file and the clipboard, and the
// member windows' date buttons that use it.
#include "calfixture.h"

#include "calwindow/handover.h"
#include "members/members.h"
#include "members/memberwindow.h"

#include <QClipboard>
#include <QDir>
#include <QFileDevice>
#include <QFileInfo>
#include <QImage>
#include <QMimeData>
#include <QPushButton>
#include <QTimer>

#include "platform/twips.h"
#include "support/press.h"

using tovel::calwindow::DayCell;
using tovel::calwindow::GetDate;
using tovel::calwindow::kezv;
namespace cw = tovel::calwindow;

namespace {
// Takes ints so that a test can list byte values, zeros among them, without casts. They are
// appended one by one because a zero byte would end a plain C string.
QByteArray bytes(std::initializer_list<int> b) {
    QByteArray out;
    for (int x : b)
        out.append(static_cast<char>(x));
    return out;
}

// What the picker saw when it was shown.
struct Seen {
    // The defaults differ from what the tests expect of a shown picker, so a hook that never ran
    // fails the checks on start, picker and height.
    QString start;
    bool picker = false;
    int height = 0;
    int top = -1;
};
} // namespace

// The hook runs while GetDate has its window up, and pressing the button there is what lets
// GetDate return. It therefore has to be set before the call.
TEST_F(CalFixture, OkAnswersTheStartDateAndWritesTheFile) {
    Seen seen;
    kezv::setShownHook([&](kezv& w) {
        // Read before the press, while the window is still open.
        seen = {w.StartDat(), !w.NoDateIn(), w.heightTwips(), w.y()};
        testsupport::Press(w.findChild<QPushButton*>("אישור"));
    });
    EXPECT_EQ(GetDate(QStringLiteral("05/03/2009")), QStringLiteral("05/03/2009"));
    EXPECT_EQ(seen.start, QStringLiteral("05/03/2009"));
    EXPECT_TRUE(seen.picker);
    EXPECT_EQ(seen.height, 1910);
    // The second pair of bytes is the length of the text, low byte first: 10, 0 for the ten
    // characters of 05/03/2009, which follow without a terminator.
    EXPECT_EQ(handover(), bytes({8, 0, 10, 0}) + QByteArray("05/03/2009"));
}

TEST_F(CalFixture, OkAfterMovingTheDateAnswersTheMovedDate) {
    kezv::setShownHook([&](kezv& w) {
        // The arrows are looked up inside the day field because the other date fields have
        // children of the same kind. One step up from 28/02/2009 must carry into March, as 2009 is
        // no leap year.
        QWidget* up = w.findChild<QWidget*>("mp_dey")->findChild<QWidget*>("up");
        QTest::mouseClick(up, Qt::LeftButton);
        testsupport::Press(w.findChild<QPushButton*>("אישור"));
    });
    EXPECT_EQ(GetDate(QStringLiteral("28/02/2009")), QStringLiteral("01/03/2009"));
}

// The text picks the branch of the hook below. A new value needs its own branch there, or nothing
// closes the window.
struct CloseCase {
    const char* how;
};
class CloseTable : public CalFixture, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(CloseTable, EveryOtherCloseAnswersNothing) {
    const QString how = GetParam().how;
    // A longer answer first, so that a stale tail would show.
    ASSERT_TRUE(cw::PutDate(QStringLiteral("05/03/2009")));
    kezv::setShownHook([&](kezv& w) {
        if (how == "cancel") testsupport::Press(w.findChild<QPushButton*>("בטל"));
        if (how == "closebox") w.close();
        if (how == "menu") clickMenu(w, "סגור");
        if (how == "escape") QTest::keyClick(&w, Qt::Key_Escape);
    });
    EXPECT_EQ(GetDate(QStringLiteral("05/03/2009")), QString());
    // Length 0 and nothing after it: the ten characters written before must be gone, so the file
    // has to shrink to four bytes.
    EXPECT_EQ(handover(), bytes({8, 0, 0, 0}));
}
INSTANTIATE_TEST_SUITE_P(Closes, CloseTable,
                         ::testing::Values(CloseCase{"cancel"}, CloseCase{"closebox"},
                                           CloseCase{"menu"}, CloseCase{"escape"}));

// The text handed to GetDate, and the date the picker must both open on and answer when accepted
// unchanged.
struct StartCase {
    const char* start;
    const char* opens;
};
class StartTable : public CalFixture, public ::testing::WithParamInterface<StartCase> {};

// The expected dates take 12/03/2025 as today. A day that does not exist, such as 31/02/2008, must
// not roll over into March, while 29/02/2008 is a real leap day and stays.
TEST_P(StartTable, StartThatIsNoDateOpensOnToday) {
    Seen seen;
    kezv::setShownHook([&](kezv& w) {
        seen = {w.StartDat(), !w.NoDateIn(), w.heightTwips(), w.y()};
        testsupport::Press(w.findChild<QPushButton*>("אישור"));
    });
    EXPECT_EQ(GetDate(QString::fromUtf8(GetParam().start)), QString::fromUtf8(GetParam().opens));
    EXPECT_EQ(seen.start, QString::fromUtf8(GetParam().opens));
    EXPECT_TRUE(seen.picker);
}
INSTANTIATE_TEST_SUITE_P(Starts, StartTable,
                         ::testing::Values(StartCase{"31/02/2008", "12/03/2025"},
                                           StartCase{"__/__/____", "12/03/2025"},
                                           StartCase{"", "12/03/2025"},
                                           StartCase{"hello", "12/03/2025"},
                                           StartCase{"29/02/2008", "29/02/2008"}));

TEST_F(CalFixture, TopAboveZeroPlacesTheWindow) {
    // No placed window has this value here, so it also shows whether the hook ran.
    int top = -1;
    kezv::setShownHook([&](kezv& w) {
        top = w.y();
        w.close();
    });
    // The second argument is in twips, while y() gives pixels, hence the conversion in the check.
    GetDate(QStringLiteral("05/03/2009"), 1500);
    EXPECT_EQ(top, tovel::twipsToPixels(1500));
}

TEST_F(CalFixture, DoubleClickOnADayAnswersThatDay) {
    kezv::setShownHook([&](kezv& w) {
        // The month view has to be opened first; its day cells are then searched by date.
        clickMenu(w, "זמנים_ארועים_חודשי(1)");
        DayCell* cell = nullptr;
        // The number of a date's cell depends on the weekday its month begins on, so the cell is
        // found by its Tag. The search stops at the first match, and the cells up to it must exist
        // since x is used at once.
        for (int c = 1; c <= 37 && !cell; ++c) {
            auto* x = w.findChild<DayCell*>(QStringLiteral("לחצני_חודש(%1)").arg(c));
            if (x->Tag() == QStringLiteral("16/03/2009")) cell = x;
        }
        ASSERT_NE(cell, nullptr);
        testsupport::DoublePress(cell);
    });
    EXPECT_EQ(GetDate(QStringLiteral("05/03/2009")), QStringLiteral("16/03/2009"));
    EXPECT_EQ(handover(), bytes({8, 0, 10, 0}) + QByteArray("16/03/2009"));
}

TEST_F(CalFixture, PerpetualCalendarDoubleClickAlsoAnswers) {
    // Built directly and without a start date, so the window is in calendar use: NoDateIn() is
    // true and no GetDate call waits for it.
    kezv w;
    showActive(w);
    EXPECT_TRUE(w.NoDateIn());
    EXPECT_FALSE(w.findChild<QWidget*>("רקע_SW")->isVisible());
    clickMenu(w, "זמנים_ארועים_חודשי(1)");
    DayCell* cell = nullptr;
    for (int c = 1; c <= 37 && !cell; ++c) {
        auto* x = w.findChild<DayCell*>(QStringLiteral("לחצני_חודש(%1)").arg(c));
        if (x->Tag() == QStringLiteral("20/03/2025")) cell = x;
    }
    ASSERT_NE(cell, nullptr);
    testsupport::DoublePress(cell);
    EXPECT_FALSE(w.isVisible());
    // The double click hides the window but the object lives on, so its answer can still be read.
    EXPECT_EQ(w.answer(), QStringLiteral("20/03/2025"));
    EXPECT_EQ(handover(), bytes({8, 0, 10, 0}) + QByteArray("20/03/2025"));
}

TEST_F(CalFixture, PickerLeavesTheClipboardAlone) {
    QClipboard* cb = QGuiApplication::clipboard();
    cb->setText(QStringLiteral("abc"));
    kezv::setShownHook([&](kezv& w) {
        // Checked while the picker is open as well as afterwards, so that a change which is later
        // undone would also show.
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("abc"));
        testsupport::Press(w.findChild<QPushButton*>("אישור"));
    });
    EXPECT_EQ(GetDate(QStringLiteral("05/03/2009")), QStringLiteral("05/03/2009"));
    EXPECT_EQ(cb->text(), QStringLiteral("abc"));
    // A picture on the clipboard stays a picture, also after a plain opening.
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    cb->setImage(image);
    kezv::setShownHook([&](kezv& w) { w.close(); });
    GetDate(QStringLiteral("05/03/2009"));
    { kezv browse; }
    // Asserted first, because without a picture image() would be null and have no pixel to
    // compare.
    ASSERT_TRUE(cb->mimeData()->hasImage());
    EXPECT_EQ(cb->image().pixelColor(1, 1), QColor(Qt::red));
}

TEST_F(CalFixture, ReadOnlyFolderGetsAMessageAndStillTheAnswer) {
    // Kept so that the folder can be given back its rights before the test ends.
    QFile::Permissions keep = QFile(folder_.path()).permissions();
    // Read and enter, but no write: new files cannot be made in the folder.
    ASSERT_TRUE(
        QFile(folder_.path()).setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    if (QFile f(folder_.file("probe")); f.open(QIODevice::WriteOnly)) {
        // The folder stays writable (running as root): a folder in the file's
        // place makes the write fail all the same.
        f.close();
        QFile::remove(folder_.file("probe"));
        QFile(folder_.path()).setPermissions(keep);
        ASSERT_TRUE(QDir(folder_.path()).mkdir("link.kezv"));
    }
    kezv::setShownHook([&](kezv& w) { testsupport::Press(w.findChild<QPushButton*>("אישור")); });
    const QString answer = GetDate(QStringLiteral("05/03/2009"));
    // Restored before the checks, since a failing ASSERT leaves the test at once.
    QFile(folder_.path()).setPermissions(keep);
    EXPECT_EQ(answer, QStringLiteral("05/03/2009"));
    // Exactly one message, and it names the file. The size is asserted before the first entry is
    // used.
    ASSERT_EQ(boxes_.size(), 1);
    EXPECT_TRUE(boxes_[0].prompt.contains(QStringLiteral("link.kezv")));
}

TEST_F(CalFixture, FailedWriteKeepsTheOldFile) {
    ASSERT_TRUE(cw::PutDate(QStringLiteral("05/03/2009")));
    // A folder in the file's place cannot be replaced by a file.
    QFile::remove(folder_.file("link.kezv"));
    // After this the path is taken by a folder, so the write below must return false, fill in the
    // error and leave the folder standing.
    ASSERT_TRUE(QDir(folder_.path()).mkdir("link.kezv"));
    QString error;
    EXPECT_FALSE(cw::PutDate(QStringLiteral("06/03/2009"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(QFileInfo(folder_.file("link.kezv")).isDir());
}

TEST_F(CalFixture, StarDateOpensEveryWindowInPickerUse) {
    // A setting of the class, not of one window: it applies to the windows built after it.
    kezv::setCommandLineStart(QStringLiteral("05/03/2009"));
    {
        kezv w;
        EXPECT_FALSE(w.NoDateIn());
        EXPECT_EQ(w.StartDat(), QStringLiteral("05/03/2009"));
        EXPECT_EQ(w.heightTwips(), 1910);
    }
    // Text that is no date still counts as a start being given. The window stays in picker use and
    // falls back to today.
    kezv::setCommandLineStart(QStringLiteral("hello"));
    kezv w;
    EXPECT_FALSE(w.NoDateIn());
    EXPECT_EQ(w.StartDat(), QStringLiteral("12/03/2025"));
    // Has the shape of a date, but neither the day nor the month exists.
    kezv::setCommandLineStart(QStringLiteral("32/13/2009"));
    kezv x;
    EXPECT_EQ(x.StartDat(), QStringLiteral("12/03/2025"));
    EXPECT_FALSE(x.NoDateIn());
}

TEST_F(CalFixture, MemberBirthDateButtonFillsTheBirthDate) {
    QString shownStart, filled;
    kezv::setShownHook([&](kezv& w) {
        shownStart = w.StartDat();
        QWidget* up = w.findChild<QWidget*>("mp_yer")->findChild<QWidget*>("down");
        QTest::mouseClick(up, Qt::LeftButton); // a year back
        testsupport::Press(w.findChild<QPushButton*>("אישור"));
    });
    // Queued before the call below, which blocks in the member window's event loop; the timer
    // fires inside that loop, when the window is already the active modal one.
    QTimer::singleShot(0, [&] {
        QWidget* member = QApplication::activeModalWidget();
        ASSERT_NE(member, nullptr);
        auto* button = member->findChild<QPushButton*>("עדכן_תאריך_לידה");
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isEnabled());
        // Opens the picker from within this handler. The hook above closes it again, so the field
        // is filled by the time the next line reads it.
        testsupport::Press(button);
        filled = member->findChild<QLineEdit*>("תאריך_לידה")->displayText();
        // Ends the modal loop so that ShowFrmAlfonD returns.
        member->close();
    });
    tovel::members::ShowFrmAlfonD(nullptr, 0);
    // With no birth date filled in yet the picker starts on today, and one step back in the year
    // field gives 12/03/2024.
    EXPECT_EQ(shownStart, QStringLiteral("12/03/2025"));
    EXPECT_EQ(filled, QStringLiteral("12/03/2024"));
}
