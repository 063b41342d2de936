// The member cards in both designs on the recording target: blank cards,
// one or two cards a page, the rows and cells of a member, children,
// portions, the photo, values cut to their room, and the design setting.
#include "cardfixture.h"
#include "common/hebdate.h"
#include "members/memberstore.h"
#include "reports/engine/wholetext.h"
#include "support/longvalues.h"
#include "support/pagecheck.h"

#include <QToolButton>

using namespace cardtest;
using namespace tovel::members;
using namespace tovel::reports;

namespace {

// Fixture for tests that look at the cards in two ways: the rows or cells computed from a member's
// record, compared as data, and the finished page, compared as recorded draw items with their
// text, place, colour and font.
class Cards : public CardFixture {
protected:
    // Opens the card report with the given design. The setting is stored first, so the report
    // finds it in place whether it reads it while opening or while drawing.
    std::unique_ptr<report> cards(int design) {
        setSetting("סוג_כרטיס_חבר", design);
        return open("כרטיסי_חבר");
    }
    static int count(const RecordingTarget& t, const QString& text) {
        return int(texts(t, text).size());
    }
    // Takes the first row with this caption. A missing row is reported as a failure of its own,
    // because the empty string returned would otherwise satisfy a test that expects an empty
    // value.
    static QString valueOf(const QVector<SheetLine>& rows, const QString& caption) {
        for (const SheetLine& r : rows)
            if (r.label == caption) return r.value;
        ADD_FAILURE() << "no row " << caption.toStdString();
        return {};
    }
    // Marks this member alone and reads the record at place 0 of the print order. The mark stays
    // behind: it replaces any earlier choice, and a report run afterwards prints this member.
    static QSqlRecord row(long long id) {
        mark({id});
        return MarkedMemberAt(DbMain(), 0);
    }
    // Returns the first cell with this label, or null when there is none. The pointer leads into
    // the caller's vector, so it must not outlive that vector.
    static const CardCell* cell(const QVector<CardCell>& cells, const QString& label) {
        for (const CardCell& c : cells)
            if (c.label == label) return &c;
        return nullptr;
    }
    // The lowest text top of a page.
    static double lowest(const RecordingTarget& t) {
        // A page without text yields 0, which lies above every middle line, so a caller also has
        // to check that the expected name is there.
        double y = 0;
        for (const DrawItem& it : t.texts())
            y = std::max(y, it.y);
        return y;
    }
};

// ------------------------------------------------------------ photo design

TEST_F(Cards, PhotoDesignWithoutMarksDrawsTwoBlankCards) {
    // One member is stored but not marked, so the blank cards must come from the empty choice and
    // not from an empty table.
    member(1, "לוי", "דן", true, "חבר");
    mark({});
    auto rep = cards(0);
    auto t = run(*rep, 1);
    // Blank cards count as no pages: the number shown is 0 although page 1 is drawn.
    EXPECT_EQ(rep->מספר_הדפים->text(), "0");
    EXPECT_FALSE(rep->cmdnext->isEnabled());
    for (const char* text : {"()", "לא", "ילדים", "תמונה", "בס\"ד   ", "מספר חבר", "E-mail", "הערה",
                             "קורא בתורה", "תאריך חיוב אם"})
        EXPECT_EQ(count(*t, QString::fromUtf8(text)), 2) << text;
    // Three charge captions a card, each without a description after the word, on two cards: 3 x 2
    // = 6.
    EXPECT_EQ(count(*t, "חיוב "), 6);
    EXPECT_EQ(count(*t, "לשנת " + kYear), 2);
    EXPECT_EQ(count(*t, kTitle), 2);
    EXPECT_EQ(count(*t, CreditLine()), 2);
    EXPECT_EQ(count(*t, "שם" + QString(16, ' ') + "ז/נ" + QString(15, ' ') + "תאריך לידה"), 2);
    // 24 captions a card, at mx from the start edge.
    const double W = rep->Printer().ScaleWidth();
    // The captions are taken from the row builder with an empty record, so this check covers where
    // they are drawn and how many there are, not their wording.
    QStringList labels;
    for (const SheetLine& r : PhotoCardRows(QSqlRecord(), kYear))
        labels << r.label;
    int captions = 0;
    // Place and wording must both match. The same charge caption stands in the list three times,
    // so the drawn items are counted instead of the labels found: 24 on each of two cards makes
    // 48.
    for (const DrawItem& it : t->texts())
        if (std::abs(it.x - W / 30) < 0.01 && labels.contains(it.text)) ++captions;
    EXPECT_EQ(captions, 48);
    // The cut line, dash-dot-dot, one millimetre above the lower card.
    const double half = rep->Printer().Height() / 2;
    // The loop checks nothing if no line has this style, so the flag proves that the cut line was
    // drawn at all.
    bool cut = false;
    for (const DrawItem& l : t->itemsOf(DrawItem::Line))
        if (l.drawStyle == kDashDotDot) {
            cut = true;
            // 56.7 units make one millimetre here, the same factor the other tests use.
            EXPECT_NEAR(l.y, half - 56.7, 0.01);
            EXPECT_EQ(l.x, 0);
            EXPECT_NEAR(l.x2, W, 0.01);
        }
    EXPECT_TRUE(cut);
    EXPECT_TRUE(pictures(*t).isEmpty());
}

TEST_F(Cards, OneMemberFillsTheUpperCardAndThreeTakeTwoPages) {
    // The numbers run against the alphabet: by family the order is 3, 2, 1. Printing by number
    // would put the wrong names on page 1.
    member(1, "לוי", "דן", true, "חבר");
    member(2, "כהן", "רון", true, "חבר");
    member(3, "אבני", "טל", true, "חבר");
    for (int design : {0, 1}) {
        mark({1});
        auto rep = cards(design);
        auto one = run(*rep, 1);
        EXPECT_EQ(rep->מספר_הדפים->text(), "1") << design;
        const double half = rep->Printer().Height() / 2;
        // With every text top above the middle, the lower half holds no second card, not even a
        // blank one.
        EXPECT_LT(lowest(*one), half) << design;
        EXPECT_TRUE(has(*one, "לוי")) << design;

        // The same open report is run again after the choice changes. Three members at two a page
        // need two pages, so the count must be worked out anew and not kept from the first run.
        mark({1, 2, 3});
        auto first = run(*rep, 1);
        EXPECT_EQ(rep->מספר_הדפים->text(), "2") << design;
        EXPECT_TRUE(rep->cmdnext->isEnabled());
        EXPECT_FALSE(rep->cmdPrevious->isEnabled());
        // By family: אבני, כהן on page 1, לוי on page 2 above the cut.
        EXPECT_TRUE(has(*first, "אבני"));
        EXPECT_TRUE(has(*first, "כהן"));
        EXPECT_FALSE(has(*first, "לוי"));
        EXPECT_LT(texts(*first, "אבני")[0].y, half);
        EXPECT_GT(texts(*first, "כהן")[0].y, half);
        auto second = run(*rep, 2);
        EXPECT_TRUE(has(*second, "לוי"));
        EXPECT_LT(lowest(*second), half) << design;
        EXPECT_FALSE(rep->cmdnext->isEnabled());
        EXPECT_TRUE(rep->cmdfirst->isEnabled());
    }
}

// Members of one name keep their number order across a page break; each card
// lists its own member's children, whichever page they or their parent are
// on; a member without children lists none. A change between two pages
// shows on the next one.
TEST_F(Cards, PagesKeepThePrintOrderAndEachCardItsOwnChildren) {
    // One transaction around the inserts saves a commit for each statement.
    Exec("BEGIN");
    member(4, "אבן", "משה", true, "חבר", {{"address", "רחוב ארבע"}});
    // Stored as 9, 3, 6, so that the expected order 3, 6, 9 cannot come from the order of
    // insertion.
    for (int id : {9, 3, 6})
        member(id, "כהן", "דוד", true, "חבר", {{"address", QString("רחוב %1").arg(id)}});
    // The child of 9 is marked too and sorts after every "כהן דוד".
    member(10, "כהן", "יעל", false, "בן-חבר",
           {{"ID_aba", 9}, {"privt1", "בת"}, {"address", "רחוב עשר"}, {"D_leda", "2001-05-01"}});
    // The younger child of member 3 is stored first (2003 before 2000), yet the card must list
    // אורי before נועה, by birth date.
    member(11, "כהן", "נועה", false, "בן-חבר",
           {{"ID_aba", 3}, {"privt1", "בת"}, {"D_leda", "2003-02-01"}});
    member(12, "כהן", "אורי", true, "בן-חבר",
           {{"ID_aba", 3}, {"privt1", "בן"}, {"D_leda", "2000-02-01"}});
    Exec("COMMIT");
    // Name and relation as both designs draw them. The last one belongs to a child who is added
    // further down, after the first three pages have been checked.
    const QStringList kids = {"יעל בת", "נועה בת", "אורי בן", "רון בן"};
    // What the two cards of a page show, the upper one first: each its
    // address and its children, top to bottom.
    auto cardsOf = [&](const RecordingTarget& t, double half) {
        QStringList upper, lower;
        for (const DrawItem& it : t.texts())
            if (it.text.startsWith("רחוב ") || kids.contains(it.text))
                (it.y < half ? upper : lower) << it.text;
        return (upper.join(", ") + " | " + lower.join(", ")).toStdString();
    };
    for (int design : {0, 1}) {
        // The marks are given out of order on purpose. Sorted by family, first name and number
        // they become 4, 3, 6, 9, 10, which fills two full pages and the upper half of a third.
        mark({4, 9, 3, 6, 10});
        auto rep = cards(design);
        const double half = rep->Printer().Height() / 2;
        const std::string pages[] = {
            "רחוב ארבע | רחוב 3, אורי בן, נועה בת",
            "רחוב 6 | רחוב 9, יעל בת",
            "רחוב עשר | ",
        };
        for (int p = 1; p <= 3; ++p) {
            auto t = run(*rep, p);
            // Checked on every page, because each run writes the count again and it must not
            // depend on the page asked for.
            EXPECT_EQ(rep->מספר_הדפים->text(), "3") << design;
            EXPECT_EQ(cardsOf(*t, half), pages[p - 1]) << design << " page " << p;
        }
        // Back to the first page after the last: the same cards.
        EXPECT_EQ(cardsOf(*run(*rep, 1), half), pages[0]) << design;

        // A new child, and one member fewer: the count and the order follow.
        member(13, "אבן", "רון", true, "בן-חבר", {{"ID_aba", 4}, {"privt1", "בן"}});
        // Without member 3 the others move up one place: 4 and 6 share page 1, 9 and 10 share page
        // 2. A page remembered from the earlier choice would still show 3.
        mark({4, 9, 6, 10});
        EXPECT_EQ(cardsOf(*run(*rep, 1), half), "רחוב ארבע, רון בן | רחוב 6") << design;
        EXPECT_EQ(rep->מספר_הדפים->text(), "2") << design;
        EXPECT_EQ(cardsOf(*run(*rep, 2), half), "רחוב 9, יעל בת | רחוב עשר") << design;
        // The second design starts from the same data. Left in place, this child would show on its
        // first page and its number would be taken when it is added again.
        Exec("DELETE FROM TBmitpall WHERE ID = 13");
    }
}

TEST_F(Cards, PhotoCardRowsOfAMember) {
    // The three charges cover three cases: the first has a description without a date, the second
    // has both, the third has neither. The father has a date of death and the mother has none.
    member(1, "לוי", "משה", true, "נפטר",
           {{"typ", ""},
            {"nam_av", "יעקב"},
            {"det_P_av", "2001-03-15"},
            {"nam_em", "לאה"},
            {"D_leda", "1954-09-04"},
            {"חזן", 1},
            {"תיאור_חיוב0", "סבא"},
            {"תאריך_חיוב_לועזי1", "1999-12-01"},
            {"תיאור_חיוב1", "דוד"}});
    QVector<SheetLine> rows = PhotoCardRows(row(1), kYear);
    // Fatal on a mismatch, since a row is read by index further down.
    ASSERT_EQ(rows.size(), 24);
    // No halachic status: nothing, not empty brackets.
    EXPECT_EQ(valueOf(rows, "מעמד הלכתי"), "");
    // The second first name is empty but its separating blank remains, which gives two blanks
    // before the mark. The father's name has the same gap.
    EXPECT_EQ(valueOf(rows, "שם פרטי"), "משה  ז\"ל");
    EXPECT_EQ(valueOf(rows, "שם האב"), "יעקב  ז\"ל");
    // No date of death, so no mark follows; the blank after the name stays.
    EXPECT_EQ(valueOf(rows, "שם האם"), "לאה ");
    EXPECT_EQ(valueOf(rows, "קורא בתורה"), "כן");
    // Day and month are both below 13 (4 September), so swapping them would give another valid
    // date and show up here. The birth row carries the Hebrew and the civil date, the father's row
    // below the Hebrew one alone.
    EXPECT_EQ(valueOf(rows, "תאריך לידה"), tovel::HebDat(QVariant("04/09/1954")) + "   04/09/1954");
    EXPECT_EQ(valueOf(rows, "תאריך חיוב אב"), tovel::HebDat(QVariant("15/03/2001")));
    // An obligation with a description and no date: the caption only.
    EXPECT_EQ(valueOf(rows, "חיוב סבא"), "");
    const QString portion = tovel::PrshaOfYear(QVariant("01/12/1999"), kYear);
    // Without this check an empty portion on both sides would pass the comparison that follows.
    EXPECT_FALSE(portion.isEmpty());
    EXPECT_EQ(valueOf(rows, "חיוב דוד"), tovel::HebDat(QVariant("01/12/1999")) + " " + portion);
    // Rows count from 0 to 23: the third charge, with nothing to name it, is row 22 and the note
    // closes the card as row 23.
    EXPECT_EQ(rows[22].label, "חיוב ");
    EXPECT_EQ(rows.last().label, "הערה");

    // With a second name stored, it fills the place between the two blanks and the double gap is
    // gone.
    Exec("UPDATE TBmitpall SET privt1 = 'דוד' WHERE ID = 1");
    rows = PhotoCardRows(row(1), kYear);
    EXPECT_EQ(valueOf(rows, "שם פרטי"), "משה דוד ז\"ל");
    // On the page: family and first name bold, at 5 mx.
    auto rep = cards(0);
    auto t = run(*rep, 1);
    const auto name = texts(*t, "משה דוד ז\"ל");
    ASSERT_EQ(name.size(), 1);
    EXPECT_TRUE(name[0].bold);
    // Values start at five times the distance of the captions, which stand at W / 30. Both are
    // measured from the start edge, the right one on these pages.
    EXPECT_NEAR(name[0].x, 5 * rep->Printer().ScaleWidth() / 30, 0.01);
    EXPECT_FALSE(texts(*t, "יעקב  ז\"ל")[0].bold);
}

TEST_F(Cards, PhotoCardChildrenStopAtTheLastRuledLine) {
    member(1, "לוי", "דן", true, "חבר");
    mark({1});
    auto rep = cards(0);
    {
        // The heading belongs to the blank form, where it guides handwriting; the word for
        // children above the list stays on both.
        auto t = run(*rep, 1);
        // A member's card has no column heading.
        EXPECT_FALSE(has(*t, "שם" + QString(16, ' ') + "ז/נ" + QString(15, ' ') + "תאריך לידה"));
        EXPECT_TRUE(has(*t, "ילדים"));
    }
    Exec("BEGIN");
    // Two children more than the 15 lines hold. Births run from 1 to 17 February, padded to two
    // digits, so the order by date is the order of the numbers. Even numbers are sons, odd ones
    // daughters.
    for (int i = 0; i < 17; ++i)
        member(100 + i, "לוי", QString("ילד %1").arg(i), i % 2 == 0, "בן-חבר",
               {{"ID_aba", 1}, {"D_leda", QString("2001-02-%1").arg(i + 1, 2, 10, QChar('0'))}});
    Exec("COMMIT");
    auto t = run(*rep, 1);
    const double mm = 56.7, W = rep->Printer().ScaleWidth();
    double lastLine = 0;
    // Picks out the rules under the children by their ends: from 2 mm to 1 mm short of the page's
    // middle. The largest y among them is the last line a child may stand on.
    for (const DrawItem& l : t->itemsOf(DrawItem::Line))
        if (std::abs(l.x - 2 * mm) < 0.01 && std::abs(l.x2 - (W / 2 - mm)) < 0.01)
            lastLine = std::max(lastLine, l.y);
    QStringList shown;
    for (const DrawItem& it : t->texts())
        if (it.text.startsWith("ילד ")) {
            shown << it.text.trimmed();
            // The bottom of the text is tested, not its top, with one unit allowed for rounding.
            EXPECT_LT(it.y + it.height, lastLine + 1);
            // The child's number is read back from the drawn text: "ילד 3" gives 3, odd, so a
            // daughter in red.
            EXPECT_EQ(it.color, it.text.section(' ', 1, 1).toInt() % 2 == 0 ? kNavy : kRed);
        }
    EXPECT_EQ(shown.size(), kPhotoCardChildren);
    EXPECT_EQ(shown.first(), "ילד 0");
    // Numbers 0 to 14 are 15 children; the two youngest, 15 and 16, are left out.
    EXPECT_EQ(shown.last(), "ילד 14");
}

TEST_F(Cards, PhotoCardShowsThePhotoAndAFreedNumberShowsNoOldOne) {
    member(1, "לוי", "דן", true, "חבר");
    member(2, "כהן", "רון", true, "חבר");
    // The colours differ, but the checks rest on number and place: one picture for each card.
    storePicture(1, Qt::blue);
    storePicture(2, Qt::red);
    mark({1, 2});
    auto rep = cards(0);
    {
        auto t = run(*rep, 1);
        const auto pics = pictures(*t);
        ASSERT_EQ(pics.size(), 2);
        const double u = 56.7, my = 0.96 * rep->Printer().ScaleHeight() / 30;
        // The picture keeps one millimetre free inside its 2000 unit wide frame on both sides:
        // 2000 - 2 x 56.7 = 1886.6. The second one starts the same millimetre below the middle of
        // the page.
        EXPECT_NEAR(pics[0].x, my + u, 0.01);
        EXPECT_NEAR(pics[0].width, 2000 - 2 * u, 0.01);
        EXPECT_NEAR(pics[1].y, rep->Printer().Height() / 2 + u, 0.01);
    }
    ASSERT_TRUE(DeleteMember(2).ok);
    // The new member must really receive number 2. With any other number the missing picture would
    // prove nothing about the old one.
    ASSERT_EQ(AddQuickMember("חדש", "אריאל", "", "").id, 2);
    mark({2});
    auto t = run(*rep, 1);
    EXPECT_TRUE(has(*t, "חדש"));
    EXPECT_TRUE(pictures(*t).isEmpty());
    // Where there is no picture, the frame shows its caption instead.
    EXPECT_TRUE(has(*t, "תמונה"));
}

TEST_F(Cards, PhotoCardValuesEndWhereTheirRuleEnds) {
    // 13 characters four times make 52, cut to 50. The note below is 11 characters twenty times,
    // 219 after trimming, far more than its line can hold.
    const QString longName = QString("שם ארוך מאוד ").repeated(4).left(50);
    const QString note = QString("הערה ארוכה ").repeated(20).trimmed();
    member(1, "לוי", "דן", true, "חבר", {{"address", longName}, {"הערה", note}});
    mark({1});
    auto rep = cards(0);
    auto t = run(*rep, 1);
    const double W = rep->Printer().ScaleWidth(), mx = W / 30;
    bool address = false, cutNote = false;
    for (const DrawItem& it : t->texts()) {
        if (it.text.startsWith("שם ארוך")) {
            address = true;
            // Text runs from right to left, so a value that is too long overflows on the left. The
            // left edge is therefore compared with the end of the rule, 14 mx from the right side
            // of the page.
            EXPECT_GE(it.left, W - 14 * mx - 0.01);
        }
        if (it.text.startsWith("הערה ארוכה")) {
            cutNote = true;
            // The note must really have been shortened; otherwise a tiny font could satisfy the
            // edge check alone.
            EXPECT_LT(it.text.size(), note.size());
            EXPECT_GE(it.left, W - 29 * mx - 0.01);
        }
    }
    // Both flags are needed because the loop passes without a check when no text has the expected
    // start.
    EXPECT_TRUE(address);
    EXPECT_TRUE(cutNote);
}

// -------------------------------------------------------------- form style

TEST_F(Cards, FormStyleBlankCardsShowTheirTemplates) {
    mark({});
    auto rep = cards(1);
    auto t = run(*rep, 1);
    EXPECT_EQ(rep->מספר_הדפים->text(), "0");
    // Five blanks stand where a member's number would be, the same width that a real number is
    // filled up to.
    const QString title = "כרטיס חבר מס' " + QString(5, ' ') + " לשנת " + kYear;
    EXPECT_EQ(count(*t, title), 2);
    for (const char* text : {"( כהן / לוי / ישראל )", "( כן / לא )", "תאריך לידה",
                             "תאריך לידת רעיה", "שמות הילדים", "קורא בתורה", "הערה"})
        EXPECT_EQ(count(*t, QString::fromUtf8(text)), 2) << text;
    EXPECT_EQ(count(*t, "חיוב "), 6);
    const QString child = "שם" + QString(21, ' ') + "ת.ל. ";
    const auto children = texts(*t, child);
    // Twelve places for children on each of two cards. They are navy on the blank form, unlike the
    // unused places on a member's card, which are red.
    ASSERT_EQ(children.size(), 24);
    for (const DrawItem& c : children)
        EXPECT_EQ(c.color, kNavy);
    EXPECT_TRUE(texts(*t, "שמות הילדים")[0].underline);
    // The blank form has two cells more than the card of member 7 in the next test, which has 33.
    EXPECT_EQ(FormCardCells(QSqlRecord(), {}, kYear).size(), 35);
}

TEST_F(Cards, FormStyleTitleFillsTheNumberToFiveCharacters) {
    member(7, "לוי", "דן", true, "חבר");
    member(12345, "כהן", "רון", true, "חבר");
    mark({7, 12345});
    auto rep = cards(1);
    auto t = run(*rep, 1);
    // One digit and four blanks make five characters, then the blank before the year's word. The
    // number 12345 fills the width and gets no padding.
    EXPECT_TRUE(has(*t, "כרטיס חבר מס' 7    " + QString(" לשנת ") + kYear));
    EXPECT_TRUE(has(*t, "כרטיס חבר מס' 12345 לשנת " + kYear));
    // Kept after the drawing, because reading the row marks member 7 alone and would drop the
    // other card from the page.
    EXPECT_EQ(FormCardCells(row(7), {}, kYear).size(), 33);
}

TEST_F(Cards, FormStyleShowsTwelveChildrenColumnByColumn) {
    member(1, "לוי", "משה", true, "נפטר");
    Exec("BEGIN");
    // Years repeat after ten children, so 0 and 10 share 1990, 1 and 11 share 1991, and so on.
    // Only number 1 is a daughter. By date the order is 0, 10, 1, 11, 2, 12, which puts her at
    // index 2.
    for (int i = 0; i < 14; ++i)
        member(100 + i, "לוי", QString("ילד %1").arg(i, 2, 10, QChar('0')), i != 1, "בן-חבר",
               {{"ID_aba", 1}, {"D_leda", QString("199%1-01-01").arg(i % 10)}, {"privt1", ""}});
    Exec("COMMIT");
    const QVector<Child> kids = Children(DbMain(), 1);
    ASSERT_EQ(kids.size(), 14);
    const QVector<CardCell> cells = FormCardCells(row(1), kids, kYear);
    QVector<CardCell> childCells;
    for (const CardCell& c : cells)
        if (c.line >= 7 && c.line <= 10) childCells << c;
    ASSERT_EQ(childCells.size(), 12);
    for (int k = 0; k < 12; ++k) {
        EXPECT_EQ(childCells[k].label, kids[k].names().trimmed()) << k;
        EXPECT_EQ(childCells[k].line, 7 + k % 4) << k;
        EXPECT_EQ(childCells[k].column, k / 4 + 1) << k;
        EXPECT_EQ(childCells[k].value, tovel::HebDat(QVariant(kids[k].birth))) << k;
    }
    // By birth date: the two born in 1990 first, in number order.
    EXPECT_EQ(childCells[0].label, "ילד 00");
    EXPECT_EQ(childCells[1].label, "ילד 10");
    // A deceased member: first name, two blanks, the mark.
    EXPECT_EQ(cell(cells, "שם פרטי")->value, "משה  ז\"ל");

    auto rep = cards(1);
    auto t = run(*rep, 1);
    int drawn = 0;
    for (const DrawItem& it : t->texts())
        if (it.text.startsWith("ילד ")) ++drawn;
    // The page is counted as well as the cells, so that the two children left out do not appear by
    // another way.
    EXPECT_EQ(drawn, 12);
    // Son navy with a bold date, daughter red with a regular one.
    const auto daughter = texts(*t, childCells[2].label);
    ASSERT_EQ(daughter.size(), 1);
    const bool daughterIsRed = !kids[2].male;
    EXPECT_EQ(daughter[0].color, daughterIsRed ? kRed : kNavy);
    // The first two children share a birth date, so this text is found more than once. The colour
    // picks the dates that belong to sons.
    for (const DrawItem& it : texts(*t, childCells[0].value)) {
        if (it.color == kNavy) {
            EXPECT_TRUE(it.bold);
        }
    }
}

TEST_F(Cards, FormStyleCellsAfterTheLastChildAreRedAndEmpty) {
    member(1, "לוי", "דן", true, "חבר");
    member(2, "לוי", "נעמה", false, "בן-חבר", {{"ID_aba", 1}});
    const QVector<CardCell> cells = FormCardCells(row(1), Children(DbMain(), 1), kYear);
    int empty = 0;
    for (const CardCell& c : cells)
        if (c.line >= 7 && c.line <= 10 && c.label.isEmpty()) {
            ++empty;
            EXPECT_EQ(c.color, kRed);
            EXPECT_TRUE(c.value.isEmpty());
        }
    EXPECT_EQ(empty, 11);
    EXPECT_EQ(cell(cells, "נעמה")->value, ""); // no birth date
}

TEST_F(Cards, FormStylePortionsFollowTheCardsYear) {
    // The third charge is used and the first two are left empty, which shows that a charge keeps
    // its own description and date without the ones before it.
    member(1, "לוי", "דן", true, "חבר",
           {{"dat_married", "2031-06-01"},
            {"det_P_av", "1990-05-10"},
            {"det_P_em", "2010-11-20"},
            {"תאריך_חיוב_לועזי2", "1985-03-03"},
            {"תיאור_חיוב2", "אח"}});
    const QVector<CardCell> cells = FormCardCells(row(1), {}, kYear);
    // A wedding in a later year than the card's: no portion.
    EXPECT_EQ(cell(cells, "תאריך נישואין")->value, "");
    struct Case {
        const char* label;
        const char* date;
    };
    // The record holds these dates with the year first; here they are written with the day first,
    // the form the expected portion is worked out from.
    for (const Case& c : {Case{"חיוב אב", "10/05/1990"}, Case{"חיוב אם", "20/11/2010"},
                          Case{"חיוב אח", "03/03/1985"}}) {
        const QString expected = tovel::PrshaOfYear(QVariant(QString(c.date)), kYear);
        EXPECT_FALSE(expected.isEmpty()) << c.label;
        // Expected and drawn value come from the same calculation, so they could agree on a wrong
        // text. Membership in the list of readings ties both to a real name.
        EXPECT_TRUE(tovel::ReadingNames().contains(expected)) << c.label;
        EXPECT_EQ(cell(cells, QString::fromUtf8(c.label))->value, expected) << c.label;
    }
    // Another year, another portion for a date that moves.
    EXPECT_EQ(cell(FormCardCells(row(1), {}, "תשפח"), "חיוב אב")->value,
              tovel::PrshaOfYear(QVariant(QString("10/05/1990")), "תשפח"));
}

TEST_F(Cards, FormStyleValuesStopBeforeTheNextCell) {
    // 12 characters six times make 72, cut to 50: still wider than a third of the page. The
    // telephone is there to show that the long address takes nothing from another cell.
    const QString longText = QString("כתובת ארוכה ").repeated(6).left(50);
    member(1, "לוי", "דן", true, "חבר", {{"address", longText}, {"telephone", "02-5551234"}});
    mark({1});
    auto rep = cards(1);
    auto t = run(*rep, 1);
    const double W = rep->Printer().ScaleWidth(), mm = 56.7;
    bool found = false;
    for (const DrawItem& it : t->texts())
        if (it.text.startsWith("כתובת ארוכה")) {
            found = true;
            EXPECT_LT(it.text.size(), longText.size());
            // Column 1 runs from 6 mm up to 1 mm before column 2.
            EXPECT_GE(it.left, W - (6 * mm + W / 3 - mm) - 0.01);
        }
    EXPECT_TRUE(found);
    EXPECT_TRUE(has(*t, "02-5551234"));
}

// ---------------------------------------------------------------- design

// The two card designs and the member sheet with the longest family name,
// first names and address a member holds: each value prints whole (in a
// smaller size, never below the legible one) or, where even that is too
// wide, cut with the mark that shows the cut; never cut silently. The
// pages pass the page check.
TEST_F(Cards, LongestValuesPrintWholeOrShowTheirCut) {
    using namespace testsupport;
    // Member 1 carries the extreme values and member 2 shorter ones that are still long, so both
    // the cut and the smaller print have a chance to appear.
    member(1, kLongestFamily, kLongestPrivt, true, "חבר",
           {{"address", kLongestAddress}, {"city", kLongestCity}, {"privt1", kPrivt22}});
    member(2, kFamily43, kPrivt22, true, "חבר", {{"address", kFlatAddress}});
    const struct {
        const char* key;
        int design;
    } printouts[] = {{"כרטיסי_חבר", 0}, {"כרטיסי_חבר", 1}, {"דוח_פרטי_חבר", 0}};
    for (const auto& p : printouts) {
        for (long long id : {1, 2}) {
            // Names the printout, design and member in every failure below, since the same checks
            // run for six combinations.
            SCOPED_TRACE(std::string(p.key) + " design " + std::to_string(p.design) + " member " +
                         std::to_string(id));
            mark({id});
            setSetting("סוג_כרטיס_חבר", p.design);
            auto rep = open(QString::fromUtf8(p.key));
            RecordingTarget t;
            // The target is set as a printer before the report draws on it, so the page check sees
            // the page as it is printed.
            t.setPrinter(true);
            rep->הפעל_דוח(t, 1);
            // A fatal check: with another page count, the page examined below might not hold this
            // member at all.
            ASSERT_EQ(rep->מספר_הדפים->text(), "1");
            const QStringList faults = PageFaults(t, ProgramPaper());
            EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
            const QString family = id == 1 ? kLongestFamily : kFamily43;
            const QString address = id == 1 ? kLongestAddress : kFlatAddress;
            for (const QString& value : {family, address}) {
                const DrawItem* shown = nullptr;
                for (const DrawItem& it : t.texts()) {
                    const bool whole = it.text == value;
                    // A cut value is the start of the full one plus the mark, so the last
                    // character is taken off before comparing. Texts of ten characters or fewer
                    // are passed over, as a short word could begin the value by chance.
                    const bool marked = it.text.endsWith(kCutMark) && it.text.size() > 10 &&
                                        value.startsWith(it.text.chopped(1));
                    if (whole || marked) shown = &it;
                    // No value printed cut without its mark.
                    EXPECT_FALSE(!whole && !marked && it.text.size() > 10 &&
                                 value.startsWith(it.text))
                        << "cut silently: " << it.text.toStdString();
                }
                ASSERT_NE(shown, nullptr) << value.toStdString();
                EXPECT_GE(shown->fontSize, kLegibleSize - 0.01) << shown->text.toStdString();
                // The sheet's row has the room between its label and its
                // value: the address keeps its flat number there.
                if (value == address && QString::fromUtf8(p.key) == "דוח_פרטי_חבר") {
                    EXPECT_EQ(shown->text, address);
                }
            }
        }
    }
}

TEST_F(Cards, TheStoredDesignChoosesThePageAndAnotherValueDrawsNothing) {
    member(1, "לוי", "דן", true, "חבר");
    mark({1});
    {
        // A database without a stored choice holds NULL here and must behave like design 0. The
        // e-mail caption tells the designs apart, as the form style does not have it.
        Exec("UPDATE TBcontrol SET סוג_כרטיס_חבר = NULL");
        auto rep = open("כרטיסי_חבר");
        EXPECT_TRUE(has(*run(*rep, 1), "E-mail"));
    }
    {
        auto rep = cards(1);
        auto t = run(*rep, 1);
        EXPECT_FALSE(has(*t, "E-mail"));
        EXPECT_TRUE(has(*t, "שמות הילדים"));
    }
    auto rep = cards(2);
    // 7 is a number no run with one member would write. Finding it unchanged afterwards shows that
    // an unknown design leaves the page count alone, besides drawing nothing.
    rep->מספר_הדפים->setText("7");
    auto t = run(*rep, 1);
    EXPECT_TRUE(t->texts().isEmpty());
    EXPECT_TRUE(t->itemsOf(DrawItem::Line).isEmpty());
    EXPECT_TRUE(t->itemsOf(DrawItem::Box).isEmpty());
    EXPECT_EQ(rep->מספר_הדפים->text(), "7");
    // An unknown design is passed over quietly, without a message to the user.
    EXPECT_TRUE(boxes_->calls.isEmpty());
}

TEST_F(Cards, BothDesignsReadRightToLeftInEnglishToo) {
    member(1, "לוי", "דן", true, "חבר");
    mark({1});
    // Set before the reports open, so that they are built under the other language.
    setSetting("Language", 1);
    for (int design : {0, 1}) {
        auto rep = cards(design);
        auto t = run(*rep, 1);
        const auto mark = texts(*t, "בס\"ד   ");
        // One member gives one card and leaves the other half empty, so the heading appears once
        // and not twice as on the blank page.
        ASSERT_EQ(mark.size(), 2 - 1) << design;
        EXPECT_TRUE(mark[0].rightToLeft) << design;
    }
    auto rep = open("דוח_פרטי_חבר");
    EXPECT_TRUE(texts(*run(*rep, 1), "בס\"ד   ")[0].rightToLeft);
}

} // namespace

// Two cards of members with every row filled, in both designs, as the
// printer draws them: every text stands apart from the others and from the
// rules, the title and the year on one line a gap apart, and the photo
// card's rows, its third charge and its note too, keep inside its inner
// frame, above the foot's credit line.
TEST_F(Cards, EveryRowKeepsInsideItsFrameAndApartFromTheOthers) {
    // Every charge has both a description and a date, and the note is filled too, so the card has
    // its full load of text and a row that crowds its neighbour will show.
    const QVariantMap full = {{"typ", "כהן"},
                              {"privt1", "אברהם"},
                              {"woman", "שרה"},
                              {"nam_av", "יעקב"},
                              {"nam_em", "לאה"},
                              {"address", "הרצל 5"},
                              {"telephone", "02-5551234"},
                              {"selolar", "050-2000001"},
                              {"Email", "levi@example.com"},
                              {"D_leda", "1980-05-01"},
                              {"dat_married", "2004-02-01"},
                              {"תיאור_חיוב0", "סבא"},
                              {"תאריך_חיוב_לועזי0", "1999-12-01"},
                              {"תיאור_חיוב1", "סבתא"},
                              {"תאריך_חיוב_לועזי1", "2001-03-15"},
                              {"תיאור_חיוב2", "דוד"},
                              {"תאריך_חיוב_לועזי2", "2010-07-04"},
                              {"הערה", "חבר ותיק"}};
    member(1, "לוי", "דן", true, "חבר", full);
    // Both members share the same fields, so the upper and the lower card carry the same load.
    member(2, "כהן", "רון", true, "חבר", full);
    for (int design : {0, 1}) {
        SCOPED_TRACE(design);
        mark({1, 2});
        auto rep = cards(design);
        RecordingTarget t;
        t.setPrinter(true);
        rep->הפעל_דוח(t, 1);
        ASSERT_EQ(rep->מספר_הדפים->text(), "1");
        const QStringList faults = testsupport::PageFaults(t, testsupport::ProgramPaper());
        EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
        // The page check above covers both designs; the frame check below belongs to the photo
        // design alone.
        if (design != 0) continue;
        // The photo card's inner frames: the boxes 2 mm in from the page's
        // sides, one a card.
        const double W = rep->Printer().ScaleWidth(), u = 56.7;
        QVector<DrawItem> frames;
        for (const DrawItem& b : t.itemsOf(DrawItem::Box))
            if (!b.filled && std::abs(b.x - 2 * u) < 0.01 && std::abs(b.x2 - (W - 2 * u)) < 0.01)
                frames << b;
        // Fatal on a mismatch, because both frames are used by index below: the first for the
        // upper card, the second for the lower.
        ASSERT_EQ(frames.size(), 2);
        QStringList labels;
        // Labels contain the charge descriptions, which differ from member to member in general.
        // Here both members have the same ones, so the labels of the first serve for both cards.
        for (const SheetLine& r : PhotoCardRows(MarkedMemberAt(DbMain(), 0), kYear))
            labels << r.label;
        int captions = 0;
        for (const DrawItem& it : t.texts()) {
            if (std::abs(it.x - W / 30) > 0.01 || !labels.contains(it.text)) continue;
            ++captions;
            // A text above the top of the second frame belongs to the first card; one at or below
            // it belongs to the second.
            const DrawItem& frame = it.y < frames[1].y ? frames[0] : frames[1];
            EXPECT_GT(it.y, frame.y) << it.text.toStdString();
            // The bottom of each caption must stay 7.5 units clear of the frame's lower edge, so
            // that it does not touch the drawn line.
            EXPECT_LT(it.y + it.height, frame.y2 - 15 / 2.0) << it.text.toStdString();
        }
        // 24 rows on each of two cards. A caption that was dropped or moved from its column would
        // escape the checks in the loop, and the count catches it.
        EXPECT_EQ(captions, 48);
    }
}
