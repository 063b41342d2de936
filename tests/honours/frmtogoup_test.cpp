// The honours list window driven through its named controls: filters and
// years, sorting by the headers, the count line, delete with and without a
// pledge, the link repair, the clean-up at opening and help.
#include "common/hebdate.h"
#include "honours/frmtogoup.h"
#include "honoursfixture.h"
#include "listdriver.h"
#include "platform/help.h"
#include "support/linkguard.h"

#include <QFile>
#include <QUrl>

using namespace tovel::honours;
using namespace honourstest;

namespace {

// Starts every test with four members: 1 and 2 are living men, 3 is deceased and 4 is a woman, so
// the member filter has someone to leave out. Honours and pledges are written straight into their
// tables, past the entry window, which lets a test build states that normal entry might not allow.
// Rows are added before the window is constructed, because construction already cleans up and
// loads the list.
class HonoursList : public AnsweringFixture {
protected:
    void SetUp() override {
        AnsweringFixture::SetUp();
        // The grid in honour number order unless a test sorts otherwise.
        setSetting("FldSrtAliot", 9);
        addMember({{"ID", 1}, {"family", "כהן"}, {"privt", "משה"}});
        addMember({{"ID", 2}, {"family", "לוי"}, {"privt", "דוד"}});
        addMember({{"ID", 3}, {"family", "אברהם"}, {"privt", "יוסף"}, {"status", "נפטר"}});
        addMember({{"ID", 4}, {"family", "ברק"}, {"privt", "שרה"}, {"min", 0}});
    }
    // The kind is stored both as a name and as a number, and a test may let the two differ.
    // Without a note a typed null is bound, so the column holds NULL and not an empty text. A
    // pledge of 0 means that the honour has no linked money row.
    static void honour(int id, int member, const QString& kind, int kindId, const QString& year,
                       const QString& portion, const QString& date, const QVariant& note = {},
                       int pledge = 0) {
        exec("INSERT INTO TBaliot (ID, IDחבר, עליה, עליהID, שנה, פרשה, תאריך, הערה, IDתרומה) "
             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
             {id, member, kind, kindId, year, portion, date,
              note.isValid() ? note : QVariant(QMetaType(QMetaType::QString)), pledge});
    }
    // Writes the money row alone. The link is kept on the honour's side, so a test has to pass the
    // same number to honour(). By default the pledge is neither produced as a receipt nor paid.
    static void pledge(int id, int member, double sum, const QString& reason, const QString& date,
                       bool produced = false, bool paid = false, int type = 1) {
        exec("INSERT INTO TBteromot (ID, IDחבר, סכום, סיבה, תאריך_התחייבות, הופק, שולם, type) "
             "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
             {id, member, sum, reason, date, produced, paid, type});
    }
    // Two honours in תשפד and three in תשפה. Member 1 has honours 1 and 3, member 2 has 2 and 5,
    // and member 3 has 4; kind 0 occurs twice, in different years. The expected lists in the tests
    // below are worked out from this spread.
    void fiveHonours() {
        honour(1, 1, "כהן", 0, "תשפד", "בראשית", "2023-10-14");
        honour(2, 2, "לוי", 1, "תשפד", "נח", "2023-10-21");
        honour(3, 1, "שלישי", 2, "תשפה", "בראשית", "2024-10-26");
        honour(4, 3, "מפטיר", 7, "תשפה", "נח", "2024-11-02");
        honour(5, 2, "כהן", 0, "תשפה", "לך לך", "2024-11-09");
    }
    // Gives -1 when the query yields no row, so a statement that fails cannot pass for a count of
    // 0.
    static long long count(const QString& sql) {
        QSqlQuery q(DbMain());
        q.exec(sql);
        return q.next() ? q.value(0).toLongLong() : -1;
    }
};

TEST_F(HonoursList, OpensOnTheLastYearWithEveryKind) {
    fiveHonours();
    FrmToGoUp w;
    EXPECT_EQ(w.windowTitle(), "עליות וכיבודים");
    auto* year = child<QComboBox>(&w, "שנה");
    EXPECT_EQ(entries(year), QStringList({"כולם", "תשפד", "תשפה"}));
    // The newest year is chosen at opening, not "כולם", which is why three of the five honours are
    // listed.
    EXPECT_EQ(year->currentText(), "תשפה");
    EXPECT_EQ(child<QComboBox>(&w, "חפש_לפי")->currentText(), "כולם");
    EXPECT_FALSE(child<QComboBox>(&w, "סינון")->isVisibleTo(&w));
    EXPECT_FALSE(child<QLabel>(&w, "תווית_סינון")->isVisibleTo(&w));
    EXPECT_EQ(ids(&w), QStringList({"3", "4", "5"}));
    EXPECT_EQ(child<QLabel>(&w, "DbData")->text(), "נבחרו 3 מתוך 5 רשומות");
    // Ten grid columns, the first two hidden; the headers stand over them.
    auto* grid = child<QTableView>(&w, "Reshet");
    EXPECT_TRUE(grid->isColumnHidden(0));
    EXPECT_TRUE(grid->isColumnHidden(1));
    EXPECT_EQ(child<QLabel>(&w, "SortFld(9)")->text(), "מספר רשומה");
    EXPECT_EQ(child<QLabel>(&w, "SortFld(7)")->toolTip(), "מיון לפי שם חבר");
    EXPECT_FALSE(child<QLabel>(&w, "SortFld(12)")->isVisibleTo(&w));
    // Larger x is further right: the record number stands to the right of the column with index 2,
    // as the window runs from right to left.
    EXPECT_GT(child<QLabel>(&w, "SortFld(9)")->x(), child<QLabel>(&w, "SortFld(2)")->x());
    // The deceased member's honour is listed under every kind.
    EXPECT_EQ(cell(&w, 1, 7), "אברהם יוסף");
}

TEST_F(HonoursList, AFreshSettingsRowSortsByKindNumber) {
    fiveHonours();
    setSetting("FldSrtAliot", QVariant());
    FrmToGoUp w;
    // The kinds of honours 5, 3 and 4 are 0, 2 and 7, so the order is neither by number nor by
    // date.
    EXPECT_EQ(ids(&w), QStringList({"5", "3", "4"}));
}

// Goes through the filter kinds with and without a year. The last-honour rows follow from the
// data: the latest honours of members 1, 2 and 3 are 3, 5 and 4, all in תשפה, so the same filter
// under תשפד is empty even though honours exist there.
TEST_F(HonoursList, FilterKindTimesYear) {
    fiveHonours();
    struct Case {
        const char* kind;
        const char* value; // typed into סינון; "" for none
        const char* year;
        QStringList ids;
    };
    const Case cases[] = {
        {"כולם", "", "כולם", {"1", "2", "3", "4", "5"}},
        {"כולם", "", "תשפד", {"1", "2"}},
        {"חבר", "כהן משה (1)", "כולם", {"1", "3"}},
        {"חבר", "לוי דוד (2)", "תשפה", {"5"}},
        {"פרשה", "בראשית", "כולם", {"1", "3"}},
        {"פרשה", "נח", "תשפד", {"2"}},
        {"עליה", "כהן", "כולם", {"1", "5"}},
        {"עליה", "מפטיר", "תשפד", {}},
        {"עליה אחרונה", "", "כולם", {"3", "4", "5"}},
        {"עליה אחרונה", "", "תשפד", {}},
    };
    // A new window for each case, so no choice carries over. The kind is chosen before the value,
    // because the value box is filled and shown by that choice.
    for (const Case& c : cases) {
        FrmToGoUp w;
        w.show();
        choose(child<QComboBox>(&w, "שנה"), QString::fromUtf8(c.year));
        choose(child<QComboBox>(&w, "חפש_לפי"), QString::fromUtf8(c.kind));
        if (*c.value) choose(child<QComboBox>(&w, "סינון"), QString::fromUtf8(c.value));
        EXPECT_EQ(ids(&w), c.ids) << c.kind << " " << c.value << " " << c.year;
        // The first number follows the filter; the second stays at 5, the whole table.
        EXPECT_EQ(child<QLabel>(&w, "DbData")->text(),
                  QString("נבחרו %1 מתוך 5 רשומות").arg(c.ids.size()))
            << c.kind;
    }
}

// A list longer than the grid reads at once: the count line counts every
// row the filter selects, Ctrl+End pressed until the grid stops moving
// reaches the last honour with every row before it in order, and the entry
// window's search finds an honour far down and none of another year.
TEST_F(HonoursList, ALongListIsCountedWholeAndScrolledToItsEnd) {
    constexpr int kHonours = 1200;
    // One transaction around the inserts, as SQLite would otherwise commit each of the 1200 rows
    // on its own.
    DbMain().transaction();
    // Even numbers fall in תשפה and odd ones in תשפד, 600 each. The member changes with every
    // second number: 2 gives 1 + 1 = 2 and 4 gives 1 + 0 = 1, so each of the two members has 300
    // of the even ones.
    for (int i = 1; i <= kHonours; ++i)
        honour(i, 1 + (i / 2) % 2, "שלישי", 2, i % 2 ? "תשפד" : "תשפה", "נח",
               QDate(2023, 1, 7).addDays(7 * (i % 90)).toString(Qt::ISODate));
    ASSERT_TRUE(DbMain().commit());
    FrmToGoUp w;
    w.show();
    EXPECT_EQ(child<QLabel>(&w, "DbData")->text(),
              QString("נבחרו %1 מתוך %2 רשומות").arg(kHonours / 2).arg(kHonours));
    auto* grid = child<QTableView>(&w, "Reshet");
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Home, Qt::ControlModifier);
    // The last year is listed, so the first row is honour 2, the lowest even number.
    EXPECT_EQ(w.currentId(), 2);
    // No honour has the number -1, so the loop makes at least one press. It ends when a press no
    // longer moves the current row, and the limit of 50 keeps a grid that never settles from
    // hanging the test.
    long long last = -1;
    for (int press = 0; press < 50 && w.currentId() != last; ++press) {
        last = w.currentId();
        QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
    }
    EXPECT_EQ(w.currentId(), kHonours);
    QStringList even;
    for (int i = 2; i <= kHonours; i += 2)
        even << QString::number(i);
    // Compares the whole list, so a row skipped or read twice while more rows were fetched would
    // show.
    EXPECT_EQ(ids(&w), even);

    FrmToGoUp fresh;
    // 1198 is even and belongs to the listed year, near the end of the list. 1199 exists too, but
    // in the other year, so the search must not find it.
    EXPECT_TRUE(fresh.FindFirst(kHonours - 2));
    EXPECT_EQ(fresh.currentId(), kHonours - 2);
    EXPECT_FALSE(fresh.FindFirst(kHonours - 1));
    // The member filter counts that member's honours of the year.
    fresh.show();
    choose(child<QComboBox>(&fresh, "חפש_לפי"), "חבר");
    choose(child<QComboBox>(&fresh, "סינון"), "לוי דוד (2)");
    // Member 2 has a quarter of the 1200 honours in this year: 300.
    EXPECT_EQ(child<QLabel>(&fresh, "DbData")->text(),
              QString("נבחרו %1 מתוך %2 רשומות").arg(kHonours / 4).arg(kHonours));
}

// Choosing a kind has to filter the list straight away by the first entry of the value box, with
// no second choice by the user.
TEST_F(HonoursList, ChoosingAKindListsItsFirstEntryAtOnce) {
    fiveHonours();
    FrmToGoUp w;
    w.show();
    choose(child<QComboBox>(&w, "שנה"), "כולם");
    auto* value = child<QComboBox>(&w, "סינון");
    // The first living male member: "כהן משה (1)"; the deceased and the
    // woman are not in the list.
    choose(child<QComboBox>(&w, "חפש_לפי"), "חבר");
    EXPECT_TRUE(value->isVisibleTo(&w));
    // An entry holds family name, first name and the member number in brackets; the number tells
    // apart members with the same name.
    EXPECT_EQ(entries(value), QStringList({"כהן משה (1)", "לוי דוד (2)"}));
    EXPECT_EQ(ids(&w), QStringList({"1", "3"}));
    choose(child<QComboBox>(&w, "חפש_לפי"), "עליה");
    EXPECT_EQ(value->itemText(0), "כהן");
    EXPECT_EQ(ids(&w), QStringList({"1", "5"}));
    // Portions: the first portion's honours, then this week's name.
    choose(child<QComboBox>(&w, "חפש_לפי"), "פרשה");
    EXPECT_EQ(ids(&w), QStringList({"1", "3"}));
    EXPECT_EQ(value->currentText(), tovel::LastPrsha());
}

// The honours still carry the old name "כהן" while the kind is now called "כהן ראשון". They are
// found all the same, because the filter compares the kind's number, here 0, and not the name.
TEST_F(HonoursList, KindFilterFollowsTheKindNumberAfterARename) {
    fiveHonours();
    exec("UPDATE TBtypealiot SET Ups = 'כהן ראשון' WHERE ID = 0");
    FrmToGoUp w;
    w.show();
    choose(child<QComboBox>(&w, "שנה"), "כולם");
    choose(child<QComboBox>(&w, "חפש_לפי"), "עליה");
    EXPECT_EQ(child<QComboBox>(&w, "סינון")->currentText(), "כהן ראשון");
    EXPECT_EQ(ids(&w), QStringList({"1", "5"}));
}

// The latest honour of a member is worked out when this filter is chosen, not just at opening. The
// row added to the open window's table makes 6 the latest of member 1 in place of 3, so the list
// becomes 4, 5 and 6.
TEST_F(HonoursList, LastHonourIsComputedBeforeTheList) {
    fiveHonours();
    FrmToGoUp w;
    w.show();
    choose(child<QComboBox>(&w, "שנה"), "כולם");
    // A later honour saved elsewhere while the window is open.
    honour(6, 1, "רביעי", 3, "תשפה", "וירא", "2024-11-16");
    choose(child<QComboBox>(&w, "חפש_לפי"), "עליה אחרונה");
    EXPECT_EQ(ids(&w), QStringList({"4", "5", "6"}));
}

TEST_F(HonoursList, TwoClicksOnAHeaderReverseAndTheChoiceIsKept) {
    fiveHonours();
    // Equal kinds stand in date order.
    honour(6, 4, "כהן", 0, "תשפה", "וירא", "2024-09-01");
    {
        FrmToGoUp w;
        w.show();
        choose(child<QComboBox>(&w, "שנה"), "כולם");
        press(&w, "SortFld(4)");
        // Honours 1, 6 and 5 share kind 0 and stand by date; then come kinds 1, 2 and 7.
        EXPECT_EQ(ids(&w), QStringList({"1", "6", "5", "2", "3", "4"}));
        EXPECT_EQ(setting("FldSrtAliot").toInt(), 4);
        EXPECT_FALSE(setting("SrtAliot").toBool());
        press(&w, "SortFld(4)");
        // Only the kinds are reversed. Within kind 0 the dates still rise, so 1, 6 and 5 keep
        // their order and the list is not a plain mirror of the one above.
        EXPECT_EQ(ids(&w), QStringList({"4", "3", "2", "1", "6", "5"}));
        EXPECT_TRUE(setting("SrtAliot").toBool());
        // Another header keeps the direction.
        press(&w, "SortFld(6)");
        EXPECT_EQ(setting("FldSrtAliot").toInt(), 6);
        EXPECT_TRUE(setting("SrtAliot").toBool());
    }
    // A second window has to take both the column and the direction from the settings.
    FrmToGoUp again;
    again.show();
    choose(child<QComboBox>(&again, "שנה"), "כולם");
    // Years descend, so תשפה comes first. Within a year the dates ascend, which puts honour 6 of
    // September before 3, 4 and 5.
    EXPECT_EQ(ids(&again), QStringList({"6", "3", "4", "5", "1", "2"}));
    auto* mark = child<QLabel>(&again, "srtUpDn");
    auto* header = child<QLabel>(&again, "SortFld(6)");
    // The mark stands inside the sorted header, clear of its caption.
    EXPECT_EQ(mark->parentWidget(), header);
    EXPECT_TRUE(header->rect().contains(mark->geometry()));
    EXPECT_FALSE(header->contentsRect().intersects(mark->geometry()));
}

TEST_F(HonoursList, StoredSortOutsideTheColumnsSortsByNumber) {
    fiveHonours();
    // No column has this number, so the window falls back to the record number and must not fail
    // on it.
    setSetting("FldSrtAliot", 200);
    FrmToGoUp w;
    w.show();
    choose(child<QComboBox>(&w, "שנה"), "כולם");
    EXPECT_EQ(ids(&w), QStringList({"1", "2", "3", "4", "5"}));
}

// Checks one deletion per row of the table: which text is shown, and what is left in both tables
// afterwards. A pledge whose receipt was produced or that was paid blocks the deletion, and honour
// and pledge both stay. Otherwise honour and pledge go together on Yes, and on No nothing changes.
TEST_F(HonoursList, DeleteTable) {
    struct Case {
        const char* what;
        int linkedMember; // 0: no pledge row
        bool produced, paid;
        int answer;
        bool honourGone, pledgeGone;
        bool refused, moneyLine;
    };
    const Case cases[] = {
        {"no pledge", 0, false, false, vb::vbYes, true, false, false, false},
        {"unpaid pledge", 1, false, false, vb::vbYes, true, true, false, true},
        {"unpaid pledge, No", 1, false, false, vb::vbNo, false, false, false, true},
        {"produced receipt", 1, true, false, vb::vbYes, false, false, true, false},
        {"paid", 1, false, true, vb::vbYes, false, false, true, false},
        // The honour was moved to member 1 and its pledge kept with member
        // 2: the question says whose pledge goes with it.
        {"another member's line", 2, false, false, vb::vbYes, true, true, false, true},
    };
    for (const Case& c : cases) {
        // Both tables are emptied, because each case uses honour 7 and pledge 40 again.
        exec("DELETE FROM TBaliot");
        exec("DELETE FROM TBteromot");
        honour(7, 1, "שלישי", 2, "תשפה", "וירא", "2024-11-16", "שלישי,וירא",
               c.linkedMember ? 40 : 0);
        if (c.linkedMember)
            pledge(40, c.linkedMember, 150, "שלישי,וירא", "2024-11-16", c.produced, c.paid);
        boxes_.clear();
        // Set before the press: the fixture gives this answer to the message box and records the
        // box in boxes_.
        answer_ = c.answer;
        FrmToGoUp w;
        w.show();
        // The delete button works on the current row, so the honour is selected first.
        clickRow(&w, 0);
        press(&w, "מחק");
        ASSERT_EQ(boxes_.size(), 1) << c.what;
        if (c.refused) {
            EXPECT_EQ(boxes_[0].prompt, "אין אפשרות למחוק עליה שכוללת תרומה שהופקה קבלה עליה!!!");
        } else {
            QString expected = "משה כהן(1)\r\nעלה שלישי\r\nבשבת פרשת וירא\r\nבשנת תשפה\r\n\r\n"
                               "אשר אם ברצונך למחוק רשומה זו !!!";
            // The money line appears just when there is a pledge to lose. If it belongs to the
            // honour's own member it says "his donation"; otherwise it names the other member and
            // his number.
            if (c.moneyLine)
                expected += c.linkedMember == 1
                                ? "\r\nתרומתו בסך 150 שקל תימחק מכספים!!!"
                                : "\r\nהתרומה בסך 150 שקל של דוד לוי (2) תימחק מכספים!!!";
            EXPECT_EQ(boxes_[0].prompt, expected) << c.what;
            // The low four bits hold the set of buttons; the default button and the other flags
            // lie above them.
            EXPECT_EQ(boxes_[0].style & 0xF, vb::vbYesNo);
            // The second of the two buttons is No, so pressing Enter without reading does not
            // delete.
            EXPECT_EQ(boxes_[0].style & vb::vbDefaultButton2, vb::vbDefaultButton2);
            EXPECT_TRUE(boxes_[0].style & kMsgButtonsOnly) << "answered on its buttons only";
        }
        EXPECT_EQ(count("SELECT count(*) FROM TBaliot") == 0, c.honourGone) << c.what;
        // The second condition covers the case without a pledge, where the table was empty from
        // the start.
        EXPECT_EQ(count("SELECT count(*) FROM TBteromot") == 0, c.pledgeGone || !c.linkedMember)
            << c.what;
        EXPECT_EQ(ids(&w).size(), c.honourGone ? 0 : 1) << c.what;
    }
}

// The delete question names the pledge as it is stored, whole: a donation of
// 12,345.67 is not asked about as 12345.7.
TEST_F(HonoursList, TheDeleteQuestionNamesThePledgeWhole) {
    // The sums reach beyond six significant digits, where a default number format would round:
    // 12345.67 would become 12345.7, and 9876543.21 would turn into exponent form. 0.01 checks the
    // small end.
    const struct {
        double sum;
        const char* named;
    } cases[] = {{0.01, "0.01"},
                 {12345.67, "12345.67"},
                 {999999.99, "999999.99"},
                 {9876543.21, "9876543.21"}};
    for (const auto& c : cases) {
        exec("DELETE FROM TBaliot");
        exec("DELETE FROM TBteromot");
        honour(7, 1, "שלישי", 2, "תשפה", "וירא", "2024-11-16", "שלישי,וירא", 40);
        pledge(40, 1, c.sum, "שלישי,וירא", "2024-11-16");
        boxes_.clear();
        // Answers No, as just the wording of the question matters here.
        answer_ = vb::vbNo;
        FrmToGoUp w;
        w.show();
        clickRow(&w, 0);
        press(&w, "מחק");
        ASSERT_EQ(boxes_.size(), 1) << c.named;
        EXPECT_TRUE(
            boxes_[0].prompt.endsWith(QStringLiteral("\r\nתרומתו בסך %1 שקל תימחק מכספים!!!")
                                          .arg(QString::fromUtf8(c.named))))
            << boxes_[0].prompt.toStdString();
    }
}

TEST_F(HonoursList, LinkRepairPairsLowestWithLowest) {
    struct Case {
        int pledges;
        QStringList links; // IDתרומה of honours 6 and 7
    };
    // With two pledges honour 6 gets 20 and honour 7 gets 21. With one, the lower honour gets it
    // and honour 7 stays at 0.
    const Case cases[] = {{2, {"20", "21"}}, {1, {"20", "0"}}};
    for (const Case& c : cases) {
        exec("DELETE FROM TBaliot");
        exec("DELETE FROM TBteromot");
        // The stored note keeps an apostrophe that the reason lost.
        honour(7, 1, "כהן", 0, "תשפה", "בא", "2025-02-01", "נדר'", 0);
        // Inserted after honour 7, so pairing in the order of insertion would give the wrong
        // result.
        honour(6, 1, "כהן", 0, "תשפה", "בא", "2025-02-01", "נדר'", 0);
        // Not a candidate: another member, another reason, another date, linked.
        pledge(10, 2, 100, "נדר", "2025-02-01");
        pledge(11, 1, 100, "אחר", "2025-02-01");
        pledge(12, 1, 100, "נדר", "2025-02-08");
        pledge(13, 1, 100, "נדר", "2025-02-01");
        // Pledge 13 fits in member, reason and date, but this honour already holds it, so the
        // repair may not give it to a second one.
        honour(8, 1, "לוי", 1, "תשפה", "בא", "2025-02-01", "נדר", 13);
        // Counts down, so pledge 21 is stored before 20 and the pairing has to go by number.
        for (int i = c.pledges - 1; i >= 0; --i)
            pledge(20 + i, 1, 100, "נדר", "2025-02-01");
        FrmToGoUp w;
        w.show();
        press(&w, "tikun");
        EXPECT_TRUE(boxes_.isEmpty());
        QSqlQuery q(DbMain());
        // An honour without a link may hold NULL or 0; both are read as 0.
        q.exec("SELECT ifnull(IDתרומה, 0) FROM TBaliot WHERE ID IN (6, 7) ORDER BY ID");
        QStringList links;
        while (q.next())
            links << q.value(0).toString();
        EXPECT_EQ(links, c.links) << c.pledges;
    }
}

TEST_F(HonoursList, OpeningDeletesHonoursOfMembersGoneAndKeepsTheirPledges) {
    // A file where member 99 is gone and his ledger line stayed (as an older
    // version left it): the opening repairs the honours, not the ledger.
    testsupport::BreaksRuleOnPurpose("line-member");
    honour(1, 1, "כהן", 0, "תשפה", "בא", "2025-02-01");
    honour(2, 99, "לוי", 1, "תשפה", "בא", "2025-02-01", "נדר", 30);
    pledge(30, 99, 100, "נדר", "2025-02-01");
    // The window is never shown: constructing it is enough to run the clean-up.
    FrmToGoUp w;
    EXPECT_EQ(ids(&w), QStringList({"1"}));
    EXPECT_EQ(count("SELECT count(*) FROM TBaliot"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM TBteromot WHERE ID = 30"), 1);
    // Every member's last honour is computed.
    EXPECT_EQ(count("SELECT count(*) FROM TBmitpall WHERE date(תאריך_עליה) = '2025-02-01'"), 1);
    // The other three members have no honour and get 1900-01-01 as their date, not an empty value.
    EXPECT_EQ(count("SELECT count(*) FROM TBmitpall WHERE date(תאריך_עליה) = '1900-01-01'"), 3);
}

// A member numbered 0 (an older file's, kept by the key repair while two
// share the number) is a member: his honours stay.
TEST_F(HonoursList, OpeningKeepsTheHonoursOfAMemberNumbered0) {
    // The number 0 must not be taken for "no member" by the clean-up.
    addMember({{"ID", 0}, {"family", "מזרחי"}, {"privt", "דן"}});
    honour(1, 0, "כהן", 0, "תשפה", "בא", "2025-02-01", "נדר", 30);
    pledge(30, 0, 100, "נדר", "2025-02-01");
    // Member 99 does not exist. This row has to go while that of member 0 stays, which proves that
    // the clean-up ran at all.
    honour(2, 99, "לוי", 1, "תשפה", "בא", "2025-02-01");
    FrmToGoUp w;
    EXPECT_EQ(ids(&w), QStringList({"1"}));
    // The row must survive with its link to the pledge unchanged.
    EXPECT_EQ(count("SELECT count(*) FROM TBaliot WHERE IDחבר = 0 AND IDתרומה = 30"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM TBmitpall WHERE ID = 0 AND date(תאריך_עליה) = "
                    "'2025-02-01'"),
              1);
}

// Without honours the year box offers "כולם" alone, and the count line shows two zeros instead of
// staying blank.
TEST_F(HonoursList, AnEmptyFile) {
    FrmToGoUp w;
    EXPECT_EQ(entries(child<QComboBox>(&w, "שנה")), QStringList({"כולם"}));
    EXPECT_TRUE(ids(&w).isEmpty());
    EXPECT_EQ(child<QLabel>(&w, "DbData")->text(), "נבחרו 0 מתוך 0 רשומות");
}

TEST_F(HonoursList, HelpButtonAndF1OpenTheHonoursPage) {
    QFile page(folder_.path() + "/aliya.html");
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write("<html></html>");
    page.close();
    std::vector<QUrl> opened;
    tovel::setUrlOpener([&](const QUrl& u) {
        opened.push_back(u);
        return true;
    });
    FrmToGoUp w;
    w.show();
    press(&w, "hlp");
    // The key goes to the edit line inside the combo box, the control that really has the focus
    // while a user types there.
    QTest::keyClick(child<QComboBox>(&w, "שנה")->lineEdit(), Qt::Key_F1);
    // Taken back before the assertions: a failed ASSERT leaves the function at once, and the
    // handler would keep a reference to the local vector.
    tovel::setUrlOpener({});
    ASSERT_EQ(opened.size(), 2u);
    for (const QUrl& u : opened)
        EXPECT_TRUE(u.toLocalFile().endsWith("/aliya.html"));
}

// The window lives on the stack here, so closing may hide it but must not delete it; that is also
// why isVisible can still be asked afterwards.
TEST_F(HonoursList, EscapeAndTheCloseButtonClose) {
    for (const char* how : {"esc", "סיים"}) {
        FrmToGoUp w;
        w.show();
        if (QString(how) == "esc")
            QTest::keyClick(&w, Qt::Key_Escape);
        else
            press(&w, "סיים");
        EXPECT_FALSE(w.isVisible()) << how;
    }
}

} // namespace
