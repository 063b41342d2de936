// The card and sheet selection window, pressed as a user does: its filters,
// its checked list, the card design option and the three print buttons.
#include "cardfixture.h"
#include "common/hebdate.h"
#include "members/frmticket.h"
#include "support/press.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

using namespace cardtest;
using namespace tovel::members;
using namespace tovel::reports;

namespace {

class Ticket : public CardFixture {
protected:
    void SetUp() override {
        CardFixture::SetUp();
        member(1, "כהן", "משה", true, "חבר");
        member(2, "לוי", "דוד", true, "נפטר");
        member(3, "אברהם", "שרה", false, "חבר");
        member(4, "אברהם", "יצחק", true, "בן-חבר", {{"ID_aba", 1}});
        member(5, "ברק", "רון", true, QVariant());
        member(6, "אברהם", "אבי", true, "חבר זמני");
        member(7, "גולן", "עמית", true, "אחר");
        member(8, "דהן", "יוסי", true, "גבאי");
    }
    static QListWidget* list(QWidget* w) { return child<QListWidget>(w, "רשימת_חברים"); }
    static QStringList entries(QWidget* w) {
        QStringList out;
        for (int i = 0; i < list(w)->count(); ++i)
            out << list(w)->item(i)->text();
        return out;
    }
    static QList<long long> entryIds(QWidget* w) {
        QList<long long> out;
        for (int i = 1; i < list(w)->count(); ++i)
            out << list(w)->item(i)->data(Qt::UserRole).toLongLong();
        return out;
    }
    // A user's tick in the list: the entry made current, then Space.
    static void tick(QWidget* w, int entry) {
        list(w)->setCurrentRow(entry);
        list(w)->setFocus();
        QTest::keyClick(list(w), Qt::Key_Space);
    }
    static QStringList checkedEntries(QWidget* w) {
        QStringList out;
        for (int i = 0; i < list(w)->count(); ++i)
            if (list(w)->item(i)->checkState() == Qt::Checked) out << QString::number(i);
        return out;
    }
    static void click(QWidget* w, const char* box) {
        QCheckBox* c = child<QCheckBox>(w, QString::fromUtf8(box));
        testsupport::Press(c, Qt::LeftButton, {}, QPoint(c->width() - 6, c->height() / 2));
    }
    static bool ticked(QWidget* w, const char* box) {
        return child<QCheckBox>(w, QString::fromUtf8(box))->isChecked();
    }
    static QStringList markedIds() {
        QStringList out;
        for (long long id : MarkedMembers(DbMain()))
            out << QString::number(id);
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(Ticket, OpensWithTheMaleMembersNotSonsOrDeceasedByFamilyAndName) {
    FrmTicket w;
    w.show();
    EXPECT_EQ(w.windowTitle(), "בחר כרטיס חבר");
    EXPECT_EQ(entries(&w),
              (QStringList{"סמן את כל הרשימה", "אברהם אבי", "גולן עמית", "דהן יוסי", "כהן משה"}));
    EXPECT_EQ(list(&w)->item(0)->data(Qt::UserRole).toLongLong(), 0);
    EXPECT_EQ(entryIds(&w), (QList<long long>{6, 7, 8, 1}));
    // The design values of the boxes.
    for (const char* on : {"חבר", "חבר_זמני", "אחר", "זכר"})
        EXPECT_TRUE(ticked(&w, on)) << on;
    for (const char* off : {"בן_חבר", "נפטר", "נקבה"})
        EXPECT_FALSE(ticked(&w, off)) << off;
    // The age frame: hidden while member-sons are not listed, disabled.
    auto* age = child<QGroupBox>(&w, "גיל");
    EXPECT_FALSE(age->isVisible());
    EXPECT_FALSE(age->isEnabled());
}

TEST_F(Ticket, NullStatusShowsOnlyWhileEveryStatusBoxIsTicked) {
    FrmTicket w;
    w.show();
    click(&w, "בן_חבר");
    EXPECT_FALSE(entryIds(&w).contains(5));
    EXPECT_TRUE(entryIds(&w).contains(4));
    EXPECT_TRUE(child<QGroupBox>(&w, "גיל")->isVisible());
    click(&w, "נפטר");
    EXPECT_TRUE(entryIds(&w).contains(5));
    EXPECT_TRUE(entryIds(&w).contains(2));
    click(&w, "אחר");
    EXPECT_FALSE(entryIds(&w).contains(5));
    EXPECT_FALSE(entryIds(&w).contains(7));
    // A status no box names stays listed while its box is clear.
    EXPECT_TRUE(entryIds(&w).contains(8));
}

TEST_F(Ticket, ClearingTheLastStatusBoxTicksAnother) {
    const char* const boxes[5] = {"חבר", "בן_חבר", "חבר_זמני", "נפטר", "אחר"};
    struct Case {
        const char* last;
        const char* ticks;
    };
    const Case cases[] = {
        {"חבר", "בן_חבר"}, {"בן_חבר", "חבר"}, {"חבר_זמני", "חבר"}, {"נפטר", "חבר"}, {"אחר", "חבר"}};
    for (const Case& c : cases) {
        FrmTicket w;
        w.show();
        if (!ticked(&w, c.last)) click(&w, c.last);
        for (const char* b : boxes)
            if (QString::fromUtf8(b) != QString::fromUtf8(c.last) && ticked(&w, b)) click(&w, b);
        click(&w, c.last);
        EXPECT_FALSE(ticked(&w, c.last)) << c.last;
        for (const char* b : boxes)
            EXPECT_EQ(ticked(&w, b), QString::fromUtf8(b) == QString::fromUtf8(c.ticks))
                << c.last << " / " << b;
    }
}

TEST_F(Ticket, ClearingTheOnlySexTicksTheOther) {
    FrmTicket w;
    w.show();
    click(&w, "זכר");
    EXPECT_FALSE(ticked(&w, "זכר"));
    EXPECT_TRUE(ticked(&w, "נקבה"));
    EXPECT_EQ(entryIds(&w), (QList<long long>{3}));
}

TEST_F(Ticket, RemoveFilterListsEveryMember) {
    Exec("INSERT INTO TBmitpall (ID, family, privt) VALUES (9, 'זיו', 'נוי')"); // no sex, no status
    FrmTicket w;
    w.show();
    press(&w, "כולם");
    for (const char* b : {"זכר", "נקבה", "חבר", "בן_חבר", "חבר_זמני", "נפטר", "אחר"})
        EXPECT_TRUE(ticked(&w, b)) << b;
    QList<long long> ids = entryIds(&w);
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (QList<long long>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(entries(&w).mid(1, 3), (QStringList{"אברהם אבי", "אברהם יצחק", "אברהם שרה"}));
}

TEST_F(Ticket, AFilterWithoutMatchesLeavesTheFirstEntryAndTheAgeFrame) {
    Exec("DELETE FROM TBmitpall WHERE min = 0");
    FrmTicket w;
    w.show();
    click(&w, "בן_חבר");
    EXPECT_TRUE(child<QGroupBox>(&w, "גיל")->isVisible());
    click(&w, "זכר"); // women only: there are none
    EXPECT_EQ(entries(&w), QStringList{"סמן את כל הרשימה"});
    EXPECT_TRUE(child<QGroupBox>(&w, "גיל")->isVisible());
}

TEST_F(Ticket, FirstEntryChecksAndClearsAllAndMarksNobodyItself) {
    FrmTicket w;
    w.show();
    tick(&w, 0);
    EXPECT_EQ(checkedEntries(&w), (QStringList{"0", "1", "2", "3", "4"}));
    EXPECT_EQ(list(&w)->currentRow(), 0);
    tick(&w, 2); // clearing one leaves entry 0 as it is
    EXPECT_EQ(checkedEntries(&w), (QStringList{"0", "1", "3", "4"}));
    tick(&w, 0);
    EXPECT_EQ(checkedEntries(&w), QStringList{});
    tick(&w, 0);
    tick(&w, 0);
    EXPECT_TRUE(checkedEntries(&w).isEmpty());
    // Entry 0 alone (after the others were cleared by hand) marks nobody.
    tick(&w, 0);
    for (int i = 1; i <= 4; ++i)
        tick(&w, i);
    EXPECT_EQ(checkedEntries(&w), QStringList{"0"});
    unregisterReports();
    ScopedReport none({"כרטיסי_חבר", 1, {}, [](report&, DrawTarget&, int) {
                           ADD_FAILURE() << "no report for an empty choice";
                           return 0;
                       }});
    press(&w, "אשר(0)");
    EXPECT_TRUE(boxes_->said("אין רשומות!!!"));
    EXPECT_EQ(markedIds(), QStringList{});
}

TEST_F(Ticket, AnEmptyChoiceSaysSoStaysAndMarksNobody) {
    unregisterReports();
    for (const char* button : {"אשר(0)", "אשר(2)"}) {
        mark({1, 3, 5});
        boxes_->clear();
        ScopedReport sheet({"דוח_פרטי_חבר", 1, {}, [](report&, DrawTarget&, int) {
                                ADD_FAILURE() << "no sheet for an empty choice";
                                return 0;
                            }});
        ScopedReport cards({"כרטיסי_חבר", 1, {}, [](report&, DrawTarget&, int) {
                                ADD_FAILURE() << "no cards for an empty choice";
                                return 0;
                            }});
        ASSERT_TRUE(sheet.registered() && cards.registered());
        FrmTicket w;
        w.show();
        press(&w, button);
        ASSERT_EQ(boxes_->calls.size(), 1) << button;
        EXPECT_EQ(boxes_->calls[0].prompt, "אין רשומות!!!");
        EXPECT_EQ(boxes_->calls[0].title, "טובלון");
        EXPECT_TRUE(w.isVisible()) << button;
        EXPECT_EQ(markedIds(), QStringList{}) << button;
    }
}

TEST_F(Ticket, PrintButtonsMarkExactlyTheCheckedMembersAndHandOverTheYear) {
    unregisterReports();
    struct Case {
        const char* button;
        const char* key;
    };
    for (const Case& c : {Case{"אשר(0)", "כרטיסי_חבר"}, Case{"אשר(1)", "כרטיסי_חבר"},
                          Case{"אשר(2)", "דוח_פרטי_חבר"}}) {
        mark({2, 3}); // an earlier choice, cleared by the press
        QString key, year;
        QStringList seen;
        auto procedure = [&](report& rep, DrawTarget&, int page) {
            key = rep.שם_דוח->text();
            year = rep.תיאור_דוח->text();
            seen = markedIds();
            rep.SetPageButtons(page, 2);
            return 2;
        };
        ScopedReport sheet({"דוח_פרטי_חבר", 1, {}, procedure});
        ScopedReport cards({"כרטיסי_חבר", 1, {}, procedure});
        ASSERT_TRUE(sheet.registered() && cards.registered());
        FrmTicket w;
        w.show();
        tick(&w, 2); // גולן עמית, 7
        tick(&w, 4); // כהן משה, 1
        bool shown = false;
        QTimer::singleShot(0, [&] {
            if (auto* rep = dynamic_cast<report*>(QApplication::activeModalWidget())) {
                shown = true;
                EXPECT_EQ(rep->מ_->text(), "1");
                EXPECT_EQ(rep->עד_->text(), "2");
                rep->close();
            }
        });
        press(&w, c.button);
        EXPECT_TRUE(shown) << c.button;
        EXPECT_EQ(key, QString::fromUtf8(c.key));
        EXPECT_EQ(year, tovel::ThisShna());
        EXPECT_EQ(seen, (QStringList{"1", "7"})) << c.button;
        EXPECT_EQ(markedIds(), (QStringList{"1", "7"}));
        // The window closes when the report closes.
        EXPECT_FALSE(w.isVisible()) << c.button;
    }
}

TEST_F(Ticket, BlankCardWithoutAChoicePrintsEmptyCards) {
    mark({1});
    FrmTicket w;
    w.show();
    QString pages;
    QTimer::singleShot(0, [&] {
        if (auto* rep = dynamic_cast<report*>(QApplication::activeModalWidget())) {
            pages = rep->מספר_הדפים->text();
            rep->close();
        }
    });
    press(&w, "אשר(1)");
    EXPECT_TRUE(boxes_->calls.isEmpty());
    EXPECT_EQ(pages, "0");
    EXPECT_EQ(markedIds(), QStringList{});
}

TEST_F(Ticket, DesignOptionKeepsTheSettingAndAnUnknownValueSelectsNone) {
    {
        FrmTicket w;
        w.show();
        // A missing value selects design 0 and writes it back.
        EXPECT_TRUE(child<QRadioButton>(&w, "סוג_כרטיס(0)")->isChecked());
        EXPECT_EQ(setting("סוג_כרטיס_חבר").toInt(), 0);
        testsupport::Press(child<QRadioButton>(&w, "סוג_כרטיס(1)"));
        EXPECT_EQ(setting("סוג_כרטיס_חבר").toInt(), 1);
    }
    {
        FrmTicket w;
        EXPECT_TRUE(child<QRadioButton>(&w, "סוג_כרטיס(1)")->isChecked());
    }
    setSetting("סוג_כרטיס_חבר", 2);
    FrmTicket w;
    EXPECT_FALSE(child<QRadioButton>(&w, "סוג_כרטיס(0)")->isChecked());
    EXPECT_FALSE(child<QRadioButton>(&w, "סוג_כרטיס(1)")->isChecked());
    EXPECT_EQ(setting("סוג_כרטיס_חבר").toInt(), 2);
}

TEST_F(Ticket, AgeBoxesKeepTheirRange) {
    FrmTicket w;
    auto* from = child<QLineEdit>(&w, "מגיל");
    auto* to = child<QLineEdit>(&w, "עד_גיל");
    EXPECT_EQ(from->text(), "0");
    EXPECT_EQ(to->text(), "120");
    const struct {
        const char* typed;
        const char* shown;
    } cases[] = {{"150", "120"}, {"-5", "0"}, {"45", "45"}, {"7x", "7"}, {"", "0"}};
    for (const auto& c : cases) {
        to->setText(QString::fromUtf8(c.typed));
        EXPECT_EQ(to->text(), QString::fromUtf8(c.shown)) << c.typed;
    }
}

TEST_F(Ticket, ReturnButtonAndEscapeCloseTheWindow) {
    {
        FrmTicket w;
        w.show();
        press(&w, "בטל");
        EXPECT_FALSE(w.isVisible());
    }
    FrmTicket w;
    w.show();
    QApplication::setActiveWindow(&w);
    list(&w)->setFocus();
    QTest::keyClick(list(&w), Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
}

} // namespace
