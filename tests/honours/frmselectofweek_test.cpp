// The candidates window driven through its named controls.
#include "db/membermarks.h"
#include "honoursfixture.h"

#include "common/hebdate.h"
#include "common/yearbox.h"
#include "db/settings.h"
#include "honours/frmselectofweek.h"
#include "honours/olim.h"
#include "members/memberreports.h"
#include "platform/help.h"
#include "platform/twips.h"
#include "reports/engine/recordingtarget.h"
#include "reports/engine/report.h"
#include "reports/engine/reportregistry.h"
#include "support/press.h"
#include "support/typetext.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <memory>

using namespace tovel;
using namespace tovel::honours;

namespace {

// Tests either build the window with open() and reach it through w_, or show it inside area_ and
// hold a guarded pointer of their own. Controls are found by object name at run time, so a renamed
// control fails the test and not the build. The date is pinned before a window is built, because
// the year and portion shown at opening follow from it.
class SelectWindow : public HonoursFixture {
protected:
    void SetUp() override {
        HonoursFixture::SetUp();
        // Wednesday 15/01/2025: the week of שמות 5785.
        setTodayOverride(CivilDate{2025, 1, 15});
    }
    // The area goes first and takes the sub-windows in it along. The guarded pointer is null if
    // the window has already deleted itself, and deleting null does nothing. The base fixture is
    // torn down last, when no window is left.
    void TearDown() override {
        area_.reset();
        delete w_.data();
        // Drops a handler that may still hold references to a finished test's local variables.
        setUrlOpener({});
        HonoursFixture::TearDown();
    }
    // A second call in the same test destroys the old window first, so the new one has to load its
    // values from the stored settings. Pointers to controls taken before the call are dead after
    // it.
    FrmSelectOfWeek& open() {
        delete w_.data();
        w_ = new FrmSelectOfWeek;
        w_->show();
        return *w_;
    }
    // Looks only inside w_, so tests that show the window in area_ search through their own
    // pointer. The expectation does not stop the test: a missing control is reported by its name
    // and null is returned.
    template <class T> T* c(const QString& name) {
        T* w = w_->findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    // Replaces a box's text as a user does: select all, delete, type.
    static void retype(QLineEdit* box, const QString& text) {
        box->setFocus();
        box->selectAll();
        // The key press is needed for an empty replacement text: with nothing to type, the
        // selected old text would otherwise stay in the box.
        QTest::keyClick(box, Qt::Key_Backspace);
        testsupport::TypeText(box, text);
    }
    QString flags() { return SettingValue(DbMain(), "שדות_דוח_מעומדים").toString(); }
    // Rows are gathered from the top down, so the result compares directly with an ascending list.
    QList<int> ticked() {
        QList<int> rows;
        auto* list = c<QListWidget>("flds");
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->checkState() == Qt::Checked) rows << i;
        return rows;
    }
    // Clicks the check box of a list item.
    void tick(int row) {
        auto* list = c<QListWidget>("flds");
        QListWidgetItem* item = list->item(row);
        const QRect r = list->visualItemRect(item);
        // The check box sits at the item's start edge (the right, in Hebrew).
        const QPoint at(r.right() - 8, r.center().y());
        // The click goes to the viewport because visualItemRect gives its rectangle in viewport
        // coordinates.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    }
    // Does nothing unless the environment variable names a directory, so ordinary runs write no
    // pictures.
    void shot(const QString& name) {
        const QString dir = qEnvironmentVariable("TOVEL_SCREENSHOT_DIR");
        if (!dir.isEmpty()) w_->grab().save(dir + "/" + name);
    }

    // The window closes and deletes itself after a report it ran.
    QPointer<FrmSelectOfWeek> w_;
    // Owns the MDI area of the tests that need one; resetting it also destroys the sub-windows
    // still open in it.
    std::unique_ptr<QMdiArea> area_;
};

TEST_F(SelectWindow, OpensOnThisWeekWithTheYearsPortions) {
    open();
    EXPECT_EQ(w_->windowTitle(), "מועמדים לעליה לתורה");
    EXPECT_EQ(c<YearBox>("שנה")->text(), ThisShna());
    EXPECT_EQ(c<YearBox>("שנה")->text(), "תשפה");
    auto* portions = c<QComboBox>("רשימת_פרשיות");
    EXPECT_EQ(portions->currentText(), "שמות");
    // Stops the test here if the list is short, since the lines below index its first and last
    // entries.
    ASSERT_GT(portions->count(), 50);
    EXPECT_EQ(portions->itemText(0), "האזינו - שבת שובה");
    EXPECT_EQ(portions->itemText(portions->count() - 1), "שבועות");
    EXPECT_TRUE(c<QRadioButton>("דוח(0)")->isChecked());
    // The opening width differs from the 6210 twips that pressing this same option sets later.
    EXPECT_EQ(w_->width(), twipsToPixels(6165));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(c<QLineEdit>(QString("תור(%1)").arg(i))->text(), "0");
    EXPECT_FALSE(c<QCheckBox>("LosAliya")->isChecked());
    // Another year lists its own readings: 5784 reads ויקהל and פקודי apart.
    retype(c<YearBox>("שנה"), "תשפד");
    // findText gives -1 for a text that is not in the list, so 0 or more means present and below 0
    // means absent.
    EXPECT_GE(portions->findText("פקודי"), 0);
    EXPECT_LT(portions->findText("ויקהל - פקודי"), 0);
    EXPECT_EQ(portions->itemText(portions->count() - 1), "שבועות");
}

TEST_F(SelectWindow, TheYearBoxMapsKeysAndSteps) {
    open();
    auto* year = c<YearBox>("שנה");
    retype(year, "");
    // T, S and C are the keys of א, ד and ב; after each key the text is put
    // into its normal form, so the values add up to 7.
    testsupport::TypeText(year, "T");
    EXPECT_EQ(year->text(), "א");
    // The letters are summed and written again as one number: 1 + 4 = 5 is shown as ה, and the
    // next key makes 5 + 2 = 7, shown as ז.
    testsupport::TypeText(year, "S");
    EXPECT_EQ(year->text(), "ה");
    testsupport::TypeText(year, "C");
    EXPECT_EQ(year->text(), "ז");
    // Digits and the space are dropped, so the year stays at 7.
    testsupport::TypeText(year, "12 ");
    EXPECT_EQ(year->text(), "ז");
    // Down arrow from 768, then the up button.
    retype(year, "תשסח");
    QTest::keyClick(year, Qt::Key_Down);
    EXPECT_EQ(year->text(), "תשסז");
    QTest::mouseClick(c<YearUpDown>("mp_shna")->upButton(), Qt::LeftButton);
    EXPECT_EQ(year->text(), "תשסח");
    QTest::keyClick(year, Qt::Key_Up);
    EXPECT_EQ(year->text(), "תשסט");
    // Clicking the up button must not take the focus from the year box, or the arrow key that
    // follows would miss it in real use.
    EXPECT_EQ(w_->focusWidget(), year);
}

TEST_F(SelectWindow, CountsAreCorrectedAndStoredAtOnce) {
    // Stored before the window is built, because the boxes are filled from the settings at
    // opening.
    SetSetting(DbMain(), "תור_כהן", 2);
    SetSetting(DbMain(), "TorBnHaver", 1);
    SetSetting(DbMain(), "LosAliya", true);
    open();
    EXPECT_EQ(c<QLineEdit>("תור(0)")->text(), "2");
    EXPECT_EQ(c<QLineEdit>("תור(3)")->text(), "1");
    EXPECT_TRUE(c<QCheckBox>("LosAliya")->isChecked());
    // Covers a value above the limit, a letter alone, plain numbers and a number with a letter
    // after it. 300 is typed key by key and ends at 255, the highest count kept; a lone x leaves
    // 0; 7a leaves 7. The box and the stored field must agree after the correction.
    struct Case {
        int box;
        QString typed, shown;
        int stored;
        const char* field;
    } cases[] = {
        {0, "300", "255", 255, "תור_כהן"}, {1, "x", "0", 0, "תור_לוי"}, {2, "3", "3", 3, "תור"},
        {3, "12", "12", 12, "TorBnHaver"}, {2, "7a", "7", 7, "תור"},
    };
    for (const Case& k : cases) {
        auto* box = c<QLineEdit>(QString("תור(%1)").arg(k.box));
        retype(box, k.typed);
        EXPECT_EQ(box->text(), k.shown) << k.typed.toStdString();
        EXPECT_EQ(SettingValue(DbMain(), k.field).toInt(), k.stored) << k.typed.toStdString();
    }
    // Every keystroke is saved: the other boxes' values stay stored.
    EXPECT_EQ(SettingValue(DbMain(), "תור_כהן").toInt(), 255);
    // The setting was seeded as true, so the first press clears the box and stores 0, and the
    // second stores 1 again.
    testsupport::Press(c<QCheckBox>("LosAliya"));
    EXPECT_EQ(SettingValue(DbMain(), "LosAliya").toInt(), 0);
    testsupport::Press(c<QCheckBox>("LosAliya"));
    EXPECT_EQ(SettingValue(DbMain(), "LosAliya").toInt(), 1);
    // A new window starts from what was stored.
    open();
    EXPECT_EQ(c<QLineEdit>("תור(0)")->text(), "255");
    // Box 2 was typed twice in the table, first 3 and then 7, so the later value is the one
    // loaded.
    EXPECT_EQ(c<QLineEdit>("תור(2)")->text(), "7");
}

// The flag text has 25 characters, and character n, counted from 1, belongs to list item n for
// items 1 to 10. Item 0, "כולם", has no character of its own: it shows ticked when the other ten
// are.
TEST_F(SelectWindow, TheColumnListReadsAndWritesTheFlagText) {
    // No stored text: every item clear; opening writes nothing.
    open();
    EXPECT_TRUE(ticked().isEmpty());
    EXPECT_TRUE(SettingValue(DbMain(), "שדות_דוח_מעומדים").isNull());
    EXPECT_EQ(c<QListWidget>("flds")->count(), 11);
    EXPECT_EQ(c<QListWidget>("flds")->item(10)->text(), "סיבת עליה");
    EXPECT_EQ(c<QListWidget>("flds")->currentRow(), 0);
    // Item 1 brings the items that are always on.
    tick(1);
    // Characters 1, 4, 5 and 10 are set: the ticked item and the three that come with it.
    EXPECT_EQ(flags(), "1001100001000000000000000");
    EXPECT_EQ(ticked(), (QList<int>{1, 4, 5, 10}));
    // "כולם" on and off.
    tick(0);
    EXPECT_EQ(flags(), "1111111111000000000000000");
    EXPECT_EQ(ticked(), (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    tick(0);
    // Switching "כולם" off clears the free items but leaves 4, 5 and 10 set.
    EXPECT_EQ(flags(), "0001100001000000000000000");
    EXPECT_EQ(ticked(), (QList<int>{4, 5, 10}));
    // Items 4, 5 and 10 cannot be cleared.
    tick(5);
    EXPECT_EQ(ticked(), (QList<int>{4, 5, 10}));
    // Clearing one item under "כולם" clears only it and "כולם"; ticking the
    // last clear item ticks "כולם" again.
    tick(0);
    tick(7);
    // Character 7 alone turns to 0. Item 0 loses its tick without a change in the text, since it
    // is not stored there.
    EXPECT_EQ(flags(), "1111110111000000000000000");
    EXPECT_EQ(ticked(), (QList<int>{1, 2, 3, 4, 5, 6, 8, 9, 10}));
    tick(7);
    EXPECT_EQ(ticked(), (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));

    // Stored texts as the window reads them.
    struct Case {
        QVariant stored;
        QList<int> ticked;
    } cases[] = {
        {QVariant(), {}},
        {"", {}},
        {"0101000000000000000000000", {2, 4}},
        {"1111111111", {}}, // ten digits stand at characters 16 to 25
        {"1111111111000000000000000", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"1x1", {1, 3}}, // not a number: read as it stands
    };
    for (const Case& k : cases) {
        SetSetting(DbMain(), "שדות_דוח_מעומדים", k.stored);
        open();
        EXPECT_EQ(ticked(), k.ticked) << k.stored.toString().toStdString();
    }
    // A text that reads as a number is filled up with zeros on the left to 25 characters: 15 zeros
    // and then the ten ones. The ones therefore fall beyond the ten items of the list.
    EXPECT_EQ(ReadColumnFlags(QVariant("1111111111")), "0000000000000001111111111");
    EXPECT_EQ(ReadColumnFlags(QVariant("9999999999999999999999999")),
              "9999999999999999999999999"); // never passed through a number
}

TEST_F(SelectWindow, TheReportOptionsSetTheWidth) {
    open();
    // Option 0 is already chosen at opening, so the table starts with another one, and each row
    // then changes the width from the row before. The progress bar has to follow the window both
    // ways.
    struct Case {
        const char* option;
        int width;
    } cases[] = {{"דוח(2)", 4410}, {"דוח(0)", 6210}, {"דוח(3)", 4410}, {"דוח(0)", 6210}};
    for (const Case& k : cases) {
        testsupport::Press(c<QRadioButton>(k.option));
        EXPECT_EQ(w_->width(), twipsToPixels(k.width)) << k.option;
        EXPECT_EQ(c<QProgressBar>("ps")->width(), twipsToPixels(k.width));
        if (k.width == 4410) shot("frmselectofweek_narrow.png");
    }
    shot("frmselectofweek_wide.png");
    // The column list lies beyond the narrow window.
    testsupport::Press(c<QRadioButton>("דוח(2)"));
    // Compares the middle of the list, in window coordinates, with the right edge of the window,
    // so at least half of the list is out of sight.
    EXPECT_GT(c<QWidget>("flds")->mapTo(w_.get(), QPoint(0, 0)).x() +
                  c<QWidget>("flds")->width() / 2,
              w_->width());
}

TEST_F(SelectWindow, HelpAndF1OpenTheCandidatesPage) {
    QFile page(folder_.path() + "/moomadim.html");
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write("<html></html>");
    page.close();
    std::vector<QUrl> opened;
    // Records the address and reports success, so no browser starts and the window has no reason
    // to show a message.
    setUrlOpener([&](const QUrl& u) {
        opened.push_back(u);
        return true;
    });
    open();
    testsupport::Press(c<QPushButton>("hlp"));
    c<QLineEdit>("תור(1)")->setFocus();
    QTest::keyClick(c<QLineEdit>("תור(1)"), Qt::Key_F1);
    // The key is sent to the list as well as to a text box, because F1 has to work whichever
    // control has the focus. With the button that makes three openings.
    QTest::keyClick(c<QListWidget>("flds"), Qt::Key_F1);
    ASSERT_EQ(opened.size(), 3u);
    for (const QUrl& u : opened)
        EXPECT_EQ(u, QUrl::fromLocalFile(folder_.path() + "/moomadim.html"));
    EXPECT_TRUE(boxes_.isEmpty());
}

TEST_F(SelectWindow, TheCardsOptionFollowsItsReport) {
    open();
    // The expected state is asked of the registry and not fixed, as another test in the same
    // program may have registered the cards report already.
    EXPECT_EQ(c<QRadioButton>("דוח(1)")->isEnabled(), reports::FindReport(kCardsKey) != nullptr);
    {
        reports::ScopedReport cards(
            {kCardsKey, 1, {}, [](reports::report&, reports::DrawTarget&, int) { return 0; }});
        // The option's state is checked on a window built after the registration, as the first
        // window was built before it.
        open();
        EXPECT_TRUE(c<QRadioButton>("דוח(1)")->isEnabled());
    }
}

// Runs the window through three report options, in a new MDI area each time. The report is modal
// to the press of "הצג": the callback has to be in place beforehand, reads the key while the
// report is up and closes it, and only then does the press return.
TEST_F(SelectWindow, ShowRunsTheChosenReportAndClosesTheWindowAfterIt) {
    addMember({{"ID", 1}, {"family", "כהן"}, {"privt", "אהרן"}, {"typ", "כהן"}});
    addMember({{"ID", 2}, {"family", "לוי"}, {"privt", "משה"}, {"typ", "לוי"}});
    struct Case {
        const char* option;
        QString key;
    } cases[] = {{"דוח(0)", kOlimKey}, {"דוח(2)", kEventsYearKey}, {"דוח(3)", kEventsPrshaKey}};
    for (const Case& k : cases) {
        area_ = std::make_unique<QMdiArea>();
        area_->resize(1000, 700);
        area_->show();
        QPointer<FrmSelectOfWeek> w = ShowFrmSelectOfWeek(area_.get());
        ASSERT_TRUE(w);
        QPointer<QMdiSubWindow> sub = area_->subWindowList().value(0);
        ASSERT_TRUE(sub);
        auto* kohanim = w->findChild<QLineEdit*>("תור(0)");
        retype(kohanim, "1");
        testsupport::Press(w->findChild<QRadioButton*>(k.option));
        QString key;
        bool openMeanwhile = false;
        WhenReportShows report([&](reports::report* rep) {
            key = rep->שם_דוח->text();
            // Taken while the report is showing, to prove that the window waits behind it and
            // closes afterwards.
            openMeanwhile = sub && sub->isVisible();
            rep->close();
        });
        testsupport::Press(w->findChild<QPushButton*>("הצג"));
        EXPECT_EQ(key, k.key) << k.option;
        EXPECT_TRUE(openMeanwhile);
        // The window is removed by a deferred delete, which waits for the event loop. Sending
        // those events now makes the guarded pointer null before it is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(w) << k.option;
        EXPECT_TRUE(boxes_.isEmpty());
        area_.reset();
    }
    // The queue took the kohen that the count asked for.
    QSqlQuery q(DbMain());
    // One kohen was asked for and the count for Levites stayed 0, so member 1 is marked and member
    // 2 must not be.
    q.exec("SELECT ID FROM TBmitpall WHERE " + tovel::MarkedCondition(DbMain()));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
    EXPECT_FALSE(q.next());
}

TEST_F(SelectWindow, TheCardsOptionPrintsTheCardsOfExactlyTheCandidates) {
    // Comes before open(), because the cards option is enabled only when its report is known.
    members::RegisterMemberReports();
    exec("BEGIN");
    // Members 1 to 6 are kohanim and 7 and 8 Levites. Asking for five leaves one kohen over, so a
    // report that printed every kohen would fail as well.
    for (int id = 1; id <= 8; ++id)
        addMember({{"ID", id},
                   {"family", QString("משפחה%1").arg(id)},
                   {"privt", "יוסף"},
                   {"typ", id <= 6 ? "כהן" : "לוי"}});
    exec("COMMIT");
    open();
    ASSERT_TRUE(c<QRadioButton>("דוח(1)")->isEnabled());
    retype(c<QLineEdit>("תור(0)"), "5");
    testsupport::Press(c<QRadioButton>("דוח(1)"));
    EXPECT_EQ(w_->width(), twipsToPixels(4410));
    QString key, title, pages;
    // Queued before the press and run by the report's own modal loop; without it the press would
    // wait for a user to close the report.
    QTimer::singleShot(0, [&] {
        auto* rep = dynamic_cast<reports::report*>(QApplication::activeModalWidget());
        ASSERT_TRUE(rep);
        key = rep->שם_דוח->text();
        title = rep->תיאור_דוח->text();
        pages = rep->מספר_הדפים->text();
        rep->close();
    });
    testsupport::Press(c<QPushButton>("הצג"));
    EXPECT_EQ(key, kCardsKey);
    EXPECT_EQ(title, "תשפה");
    EXPECT_EQ(pages, "3"); // two cards a page
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w_.isNull()); // closed after its report
    // The cards name the five kohanim of the queue and no one else.
    reports::report rep;
    // The report is set up again by its key and title alone and drawn page by page into a
    // recording target, so the names on the cards can be read as text.
    rep.שם_דוח->setText(kCardsKey);
    rep.תיאור_דוח->setText("תשפה");
    QSet<int> named;
    for (int page = 1; page <= 3; ++page) {
        reports::RecordingTarget t;
        rep.הפעל_דוח(t, page);
        // The numbers stay below 10, so searching for a name that ends in 1 cannot hit one that
        // ends in 10. A set is used because a name may be printed more than once.
        for (const reports::DrawItem& it : t.texts())
            for (int id = 1; id <= 8; ++id)
                if (it.text.contains(QString("משפחה%1").arg(id))) named << id;
    }
    EXPECT_EQ(named, (QSet<int>{1, 2, 3, 4, 5}));
}

// The member starts with a mark of 1 and must still have it after three refused attempts: the
// input is checked before the queue is touched.
TEST_F(SelectWindow, BadInputsGetTheirMessageAndTheWindowStays) {
    addMember({{"ID", 1}, {"family", "כהן"}, {"privt", "אהרן"}, {"typ", "כהן"}, {"mark", 1}});
    open();
    struct Case {
        QString year, portion, message;
    } cases[] = {{"", "שמות", "בחר שנה!!!"},
                 {"תשפה", "", "בחר פרשה מתאימה לשנה זו"},
                 {"תשפד", "ויקהל - פקודי", "בחר פרשה מתאימה לשנה זו"}};
    for (const Case& k : cases) {
        // The year is typed before the portion, since changing the year changes the list of
        // portions. The last case pairs a year that reads the two portions apart with their joined
        // name.
        retype(c<YearBox>("שנה"), k.year);
        auto* portion = c<QComboBox>("רשימת_פרשיות");
        // Types into the edit line of the combo box, so that a text missing from the list can be
        // entered.
        portion->lineEdit()->setFocus();
        portion->lineEdit()->selectAll();
        QTest::keyClick(portion->lineEdit(), Qt::Key_Backspace);
        testsupport::TypeText(portion->lineEdit(), k.portion);
        // Cleared for each case, so the count of one below means one message for this press.
        boxes_.clear();
        testsupport::Press(c<QPushButton>("הצג"));
        ASSERT_EQ(boxes_.size(), 1);
        EXPECT_EQ(boxes_[0].prompt, k.message);
        EXPECT_TRUE(w_->isVisible());
    }
    QSqlQuery q(DbMain());
    q.exec("SELECT mark FROM TBmitpall WHERE ID = 1");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
}

TEST_F(SelectWindow, CancelAndEscapeCloseTheWindow) {
    for (int way = 0; way < 2; ++way) {
        area_ = std::make_unique<QMdiArea>();
        area_->show();
        QPointer<FrmSelectOfWeek> w = ShowFrmSelectOfWeek(area_.get());
        ASSERT_TRUE(w);
        retype(w->findChild<QLineEdit*>("תור(0)"), "3");
        // Opening again brings the open window forward as it was left.
        QPointer<FrmSelectOfWeek> again = ShowFrmSelectOfWeek(area_.get());
        // Runs pending deletes before comparing: had the second call replaced the window, w would
        // now be null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(w);
        EXPECT_EQ(again, w);
        EXPECT_EQ(area_->subWindowList().size(), 1);
        EXPECT_EQ(w->findChild<QLineEdit*>("תור(0)")->text(), "3");
        if (way == 0) {
            testsupport::Press(again->findChild<QPushButton*>("בטל"));
        } else {
            again->findChild<QLineEdit*>("תור(0)")->setFocus();
            QTest::keyClick(again->findChild<QLineEdit*>("תור(0)"), Qt::Key_Escape);
        }
        // Closing deletes the window later, so the pending deletes are run before the pointer and
        // the list of sub-windows are checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(again) << way;
        EXPECT_TRUE(area_->subWindowList().isEmpty()) << way;
        // A closed window opens fresh.
        QPointer<FrmSelectOfWeek> fresh = ShowFrmSelectOfWeek(area_.get());
        ASSERT_TRUE(fresh);
        EXPECT_EQ(area_->subWindowList().size(), 1);
        area_.reset();
    }
}

} // namespace
