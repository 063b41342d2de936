// The member sheet on the recording target: page order and buttons, the
// value rules of its rows, the children column, the picture, and values
// cut to their column.
#include "calendar/luh.h"
#include "cardfixture.h"
#include "common/hebdate.h"
#include "common/nophoto.h"
#include "db/settings.h"
#include "members/memberstore.h"
#include "reports/engine/wholetext.h"
#include "support/linkguard.h"
#include "support/pagecheck.h"

#include <QRegularExpression>
#include <QToolButton>

using namespace cardtest;
using namespace tovel::members;
using namespace tovel::reports;

namespace {

class Sheet : public CardFixture {
protected:
    // The title line of a page names the member: "... מספר מתפלל   <id>".
    static QString titleId(const RecordingTarget& t) {
        for (const DrawItem& it : t.texts())
            if (it.text.startsWith(kTitle + "    מספר מתפלל   ")) return it.text.section(' ', -1);
        return {};
    }
    static QString valueOf(const QVector<SheetLine>& lines, const QString& label) {
        for (const SheetLine& l : lines)
            if (l.label == label) return l.value;
        ADD_FAILURE() << "no row " << label.toStdString();
        return {};
    }
    static QSqlRecord rowOf(long long id) {
        QSqlQuery q(DbMain());
        q.prepare("SELECT * FROM TBmitpall WHERE ID = ?");
        q.addBindValue(id);
        if (!q.exec() || !q.next()) return {};
        return q.record();
    }
    static QSqlRecord row(long long id) {
        mark({id});
        return MarkedMemberAt(DbMain(), 0);
    }
    // The blank children's heading: its captions with blanks between them.
    // The head rule (navy, 5 pixels, the first rule drawn) and the picture
    // square's outer outline (2000 twips wide).
    static DrawItem headRule(const RecordingTarget& t) {
        for (const DrawItem& l : t.itemsOf(DrawItem::Line))
            if (l.color == kNavy && l.drawWidth == 5) return l;
        ADD_FAILURE() << "no head rule";
        return {};
    }
    static DrawItem square(const RecordingTarget& t) {
        for (const DrawItem& b : t.itemsOf(DrawItem::Box))
            if (!b.filled && std::abs(b.x2 - b.x - 2000) < 0.01) return b;
        ADD_FAILURE() << "no picture square";
        return {};
    }
    static QVector<DrawItem> headers(const RecordingTarget& t) {
        static const QRegularExpression heading("^שם +ז/נ +תאריך לידה$");
        QVector<DrawItem> out;
        for (const DrawItem& it : t.texts())
            if (heading.match(it.text).hasMatch()) out << it;
        return out;
    }
};

TEST_F(Sheet, PagesFollowFamilyThenFirstNameWithTheirButtons) {
    member(1, "ב", "ג", true, "חבר");
    member(2, "א", "ד", true, "חבר");
    member(3, "ב", "א", true, "חבר");
    member(4, "ג", "ג", true, "חבר"); // not marked
    mark({1, 2, 3});
    auto rep = open("דוח_פרטי_חבר");
    const QStringList expected = {"2", "3", "1"};
    for (int p = 1; p <= 3; ++p) {
        auto t = run(*rep, p);
        EXPECT_EQ(titleId(*t), expected[p - 1]) << p;
        EXPECT_EQ(rep->מספר_הדפים->text(), "3");
        EXPECT_EQ(rep->cmdStatus->text(), QString::number(p));
        EXPECT_EQ(rep->cmdfirst->isEnabled(), p > 1) << p;
        EXPECT_EQ(rep->cmdPrevious->isEnabled(), p > 1) << p;
        EXPECT_EQ(rep->cmdnext->isEnabled(), p < 3) << p;
        EXPECT_TRUE(has(*t, "לשנת " + kYear));
        EXPECT_TRUE(has(*t, "בס\"ד   "));
    }
    // Page N + 1: only the bottom rule.
    auto past = run(*rep, 4);
    EXPECT_TRUE(past->texts().isEmpty());
    const auto lines = past->itemsOf(DrawItem::Line);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].drawWidth, 5);
    EXPECT_EQ(lines[0].color, kNavy);
    const double H = 0.96 * rep->Printer().ScaleHeight();
    EXPECT_NEAR(lines[0].y, H - H / 30, 0.01);
    EXPECT_TRUE(past->itemsOf(DrawItem::Box).isEmpty());
    EXPECT_EQ(rep->מספר_הדפים->text(), "3");
}

TEST_F(Sheet, ValueRules) {
    // Broken on purpose: a tariff not stored shows no price.
    testsupport::BreaksRuleOnPurpose("member-tariff");
    // A family head of number 99, whom the file does not hold, is shown so.
    testsupport::BreaksRuleOnPurpose("family-head");
    member(12, "כהן", "משה", true, "נפטר");
    Exec("INSERT INTO TBtarifdemihaver (ID, שם, מחיר) VALUES (2, 'מלא', '1200')");
    struct Case {
        const char* label;
        QVariantMap fields;
        QString value;
    };
    const QString born = tovel::HebDat(QVariant("04/09/1954"));
    ASSERT_TRUE(born.contains("אלול")) << born.toStdString(); // 6 Elul 5714
    const Case cases[] = {
        {"תאריך לידה", {{"D_leda", "1954-09-04"}}, born + "  04-09-1954"},
        {"תאריך לידה", {}, ""},
        {"זכר/נקבה", {{"min", 0}}, "נקבה"},
        {"זכר/נקבה", {{"min", 1}}, "זכר"},
        {"זכר/נקבה", {{"min", -1}}, "זכר"},
        {"קורא בתורה", {{"חזן", 1}}, "כן"},
        {"מתפלל קבוע", {{"cnst", 0}}, "לא"},
        {"מתפלל קבוע", {}, "לא"},
        {"מספר האב", {}, "אביו אינו חבר"},
        {"מספר האב", {{"ID_aba", 0}}, "אביו אינו חבר"},
        {"מספר האב", {{"ID_aba", 12}}, "כהן משה  ז\"ל (12)"},
        {"מספר האב", {{"ID_aba", 99}}, " (99)"},
        {"תעריף דמי חבר", {{"tariff", 7}}, "0   "},
        {"תעריף דמי חבר", {{"tariff", 2}}, "1,200   מלא"},
        {"תאריך פטירה אב",
         {{"det_P_av", "2001-03-15"}},
         tovel::HebDat(QVariant("15/03/2001")) + "  15-03-2001"},
        {"כהן,לוי,ישראל,", {{"typ", "לוי"}}, "לוי"},
    };
    Exec("BEGIN");
    for (int i = 0; i < int(std::size(cases)); ++i) {
        member(100 + i, "לוי", "דן", true, "חבר");
        for (auto it = cases[i].fields.cbegin(); it != cases[i].fields.cend(); ++it)
            Exec("UPDATE TBmitpall SET [" + it.key() + "] = ? WHERE ID = ?", {it.value(), 100 + i});
    }
    Exec("COMMIT");
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const QVector<SheetLine> lines = SheetLines(rowOf(100 + i));
        ASSERT_EQ(lines.size(), 45);
        EXPECT_EQ(lines[0].value, QString::number(100 + i));
        EXPECT_EQ(valueOf(lines, QString::fromUtf8(cases[i].label)), cases[i].value)
            << cases[i].label;
    }
    member(1, "לוי", "דן", true, "חבר");
    // The labels in their order, first and last.
    const QVector<SheetLine> lines = SheetLines(row(1));
    EXPECT_EQ(lines.first().label, "מספר חבר");
    EXPECT_EQ(lines[21].label, "כהן,לוי,ישראל,");
    EXPECT_EQ(lines.last().label, "תעריף דמי חבר");

    // On the page: label at mx, bold; value at W / 4, regular, one row on.
    Exec("DELETE FROM TBmitpall WHERE ID = 1");
    member(1, "לוי", "דן", true, "חבר", {{"D_leda", "1954-09-04"}});
    mark({1});
    auto rep = open("דוח_פרטי_חבר");
    auto t = run(*rep, 1);
    const double W = rep->Printer().ScaleWidth();
    const auto label = texts(*t, "תאריך לידה");
    const auto value = texts(*t, born + "  04-09-1954");
    ASSERT_EQ(label.size(), 1);
    ASSERT_EQ(value.size(), 1);
    EXPECT_NEAR(label[0].x, W / 30, 0.01);
    EXPECT_TRUE(label[0].bold);
    EXPECT_NEAR(value[0].x, W / 4, 0.01);
    EXPECT_FALSE(value[0].bold);
    EXPECT_EQ(label[0].y, value[0].y);
    EXPECT_TRUE(label[0].rightToLeft);
}

TEST_F(Sheet, ChildrenKeepTheirOrderAndColours) {
    member(1, "לוי", "דן", true, "חבר");
    member(2, "לוי", "יוסף", true, "בן-חבר", {{"ID_aba", 1}, {"D_leda", "1990-05-01"}});
    member(3, "לוי", "רחל", false, "אחר", {{"ID_aba", 1}, {"D_leda", "1985-02-10"}});
    member(4, "לוי", "נוי", false, "אחר", {{"ID_aba", 1}, {"privt1", "אור"}});
    member(5, "כהן", "אבי", true, "חבר", {{"ID_aba", 6}}); // someone else's
    member(6, "כהן", "דן", true, "חבר");
    mark({1});
    auto rep = open("דוח_פרטי_חבר");
    auto t = run(*rep, 1);
    const double W = rep->Printer().ScaleWidth();
    QVector<DrawItem> names;
    for (const DrawItem& it : t->texts())
        if (it.fontSize == 11 && std::abs(it.x - (W / 2 + 2 * 56.7)) < 0.01) names << it;
    ASSERT_EQ(names.size(), 3);
    EXPECT_EQ(names[0].text, "נוי אור");
    EXPECT_EQ(names[1].text, "רחל ");
    EXPECT_EQ(names[2].text, "יוסף ");
    EXPECT_EQ(names[1].color, tovel::members::kRed);
    EXPECT_FALSE(names[1].bold);
    EXPECT_EQ(names[2].color, kNavy);
    EXPECT_TRUE(names[2].bold);
    EXPECT_LT(names[0].y, names[1].y);
    EXPECT_LT(names[1].y, names[2].y);
    // Dates in two columns; the undated child shows only the names.
    const auto civil = texts(*t, "01/05/1990");
    ASSERT_EQ(civil.size(), 1);
    EXPECT_NEAR(civil[0].x, 5 * W / 6, 0.01);
    EXPECT_EQ(civil[0].y, names[2].y);
    const auto hebrew = texts(*t, tovel::HebDat(QVariant("01/05/1990")));
    ASSERT_EQ(hebrew.size(), 1);
    EXPECT_NEAR(hebrew[0].x, 2 * W / 3, 0.01);
    int onFirstRow = 0;
    for (const DrawItem& it : t->texts())
        if (it.y == names[0].y) ++onFirstRow;
    EXPECT_EQ(onFirstRow, 1);
    // No header while there are children.
    for (const DrawItem& it : t->texts())
        EXPECT_FALSE(it.text.startsWith("שם" + QString(32, ' '))) << it.text.toStdString();
}

TEST_F(Sheet, NoChildrenGiveTheBlankHeaderOverThirtyTwoLines) {
    member(1, "לוי", "דן", true, "חבר");
    mark({1});
    auto rep = open("דוח_פרטי_חבר");
    auto t = run(*rep, 1);
    const QVector<DrawItem> header = headers(*t);
    ASSERT_EQ(header.size(), 1);
    EXPECT_EQ(header[0].color, kNavy);
    EXPECT_EQ(header[0].fontSize, 10);
    // Ruled lines of the left column: 2 mm to W / 2 - 1 mm.
    const double W = rep->Printer().ScaleWidth(), mm = 56.7;
    // Whole on the page, ending inside the column's inner frame.
    EXPECT_NEAR(header[0].x, W / 2 + 2 * mm, 0.01);
    EXPECT_NEAR(header[0].y, square(*t).y2 + mm, 0.01);
    EXPECT_GE(header[0].left, 2 * mm);
    int ruled = 0;
    for (const DrawItem& l : t->itemsOf(DrawItem::Line))
        if (std::abs(l.x - 2 * mm) < 0.01 && std::abs(l.x2 - (W / 2 - mm)) < 0.01) ++ruled;
    EXPECT_EQ(ruled, kSheetRuledLines);
    EXPECT_TRUE(has(*t, "ילדים"));
    EXPECT_TRUE(has(*t, "תמונה"));
}

// The blank children's heading keeps its 32 and 33 blanks where they fit
// between its start and the column's frame; with wider blanks the gaps
// narrow, evenly, and the heading stays whole inside the frame.
TEST_F(Sheet, BlankChildrenHeadingFitsItsColumn) {
    member(1, "לוי", "דן", true, "חבר");
    mark({1});
    const struct {
        double charWidth;
        int before, after; // the blanks kept, -1 where narrowed
    } rows[] = {{40, 32, 33}, {70, -1, -1}, {150, -1, -1}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.charWidth);
        auto rep = open("דוח_פרטי_חבר");
        RecordingTarget t;
        t.setFixedMetrics(r.charWidth, 240);
        rep->הפעל_דוח(t, 1);
        const QVector<DrawItem> header = headers(t);
        ASSERT_EQ(header.size(), 1);
        const QString text = header[0].text;
        const int before = int(text.indexOf("ז/נ") - 2);
        const int after = int(text.indexOf("תאריך") - text.indexOf("ז/נ") - 3);
        const double W = t.ScaleWidth(), mm = 56.7;
        EXPECT_NEAR(header[0].x, W / 2 + 2 * mm, 0.01);
        if (r.before >= 0) {
            EXPECT_EQ(before, r.before);
            EXPECT_EQ(after, r.after);
        } else {
            EXPECT_LT(before, 32);
            EXPECT_GE(before, 1);
            EXPECT_LE(std::abs(after - before), 1);
            // As wide as the room allows: one blank more would not fit.
            EXPECT_GT(header[0].width + r.charWidth, W / 2 - 5 * mm);
        }
        EXPECT_GE(header[0].left, 3 * mm - 0.01) << text.toStdString();
    }
}

TEST_F(Sheet, ValuesAreCutToTheirColumnAndChildrenStopAtTheLastLine) {
    const QString note = QString("הערה ארוכה מאוד ").repeated(15).trimmed();
    member(1, "לוי", "דן", true, "חבר", {{"הערה", note}});
    Exec("BEGIN");
    for (int i = 0; i < 40; ++i)
        member(
            100 + i, "לוי", QString("ילד %1").arg(i), i % 2 == 0, "בן-חבר",
            {{"ID_aba", 1}, {"D_leda", QString("2000-01-%1").arg(i % 28 + 1, 2, 10, QChar('0'))}});
    Exec("COMMIT");
    mark({1});
    auto rep = open("דוח_פרטי_חבר");
    auto t = run(*rep, 1);
    const double W = rep->Printer().ScaleWidth(), mm = 56.7;
    const DrawItem* cut = nullptr;
    for (const DrawItem& it : t->texts())
        if (it.text.startsWith("הערה ארוכה")) cut = &it;
    ASSERT_NE(cut, nullptr);
    EXPECT_LT(cut->text.size(), note.size());
    // Cut at the legible size, with the mark that shows the cut.
    EXPECT_TRUE(cut->text.endsWith(tovel::reports::kCutMark)) << cut->text.toStdString();
    EXPECT_TRUE(note.startsWith(cut->text.chopped(1)));
    // Too long even at the legible size, it starts a gap after its label
    // rather than at the values' start, and ends inside the right column's
    // inner frame.
    EXPECT_LT(cut->x, W / 4);
    EXPECT_GE(cut->left, W / 2 + mm - 0.01);
    // Children: one between each two ruled lines, none below the last.
    double lastLine = 0;
    for (const DrawItem& l : t->itemsOf(DrawItem::Line))
        if (std::abs(l.x - 2 * mm) < 0.01) lastLine = std::max(lastLine, l.y);
    int children = 0;
    for (const DrawItem& it : t->texts())
        if (it.text.startsWith("ילד ")) {
            ++children;
            EXPECT_LT(it.y + it.height, lastLine + 1) << it.text.toStdString();
            EXPECT_LE(it.left + it.width, W - (W / 2 + 2 * mm) + 0.01);
        }
    EXPECT_EQ(children, kSheetRuledLines - 1);
}

TEST_F(Sheet, PictureFillsTheInnerSquareAndAFreedNumberShowsNoOldOne) {
    member(1, "לוי", "דן", true, "חבר");
    member(2, "כהן", "רון", true, "חבר");
    storePicture(2, Qt::red, {300, 100});
    mark({2});
    auto rep = open("דוח_פרטי_חבר");
    {
        auto t = run(*rep, 1);
        const auto pics = pictures(*t);
        ASSERT_EQ(pics.size(), 1);
        const double H = 0.96 * rep->Printer().ScaleHeight(), my = H / 30, mm = 56.7;
        EXPECT_NEAR(pics[0].x, my + mm, 0.01);
        EXPECT_NEAR(pics[0].y, square(*t).y + mm, 0.01);
        // Stretched to the square, whatever its proportions.
        EXPECT_NEAR(pics[0].width, 2000 - 2 * mm, 0.01);
        EXPECT_NEAR(pics[0].height, 2000 - 2 * mm, 0.01);
    }
    // The member is deleted and a new member takes his number.
    ASSERT_TRUE(DeleteMember(2).ok);
    const Outcome added = AddQuickMember("חדש", "אריאל", "", "");
    ASSERT_TRUE(added.ok);
    ASSERT_EQ(added.id, 2);
    mark({2});
    auto t = run(*rep, 1);
    EXPECT_EQ(titleId(*t), "2");
    EXPECT_TRUE(pictures(*t).isEmpty());
    EXPECT_TRUE(has(*t, "תמונה"));
}

TEST_F(Sheet, AnUnreadablePictureLeavesThePlaceholder) {
    member(1, "לוי", "דן", true, "חבר");
    storeBytes(1, QByteArray("not a picture"));
    mark({1});
    auto rep = open("דוח_פרטי_חבר");
    auto t = run(*rep, 1);
    EXPECT_TRUE(pictures(*t).isEmpty());
    EXPECT_TRUE(has(*t, "תמונה"));
}

// A member and a child entered without a birth date hold the stored mark
// 1 January 1900, and a member saved by an earlier version holds the member
// window's grey figure as his photo: the sheet and both card designs print
// no date, no Hebrew date of 1900 and no picture, but the empty "תמונה" box.
TEST_F(Sheet, NoDateMarkAndTheGreyFigurePrintAsNothing) {
    member(1, "לוי", "דן", true, "חבר", {{"D_leda", "1900-01-01"}});
    member(2, "לוי", "יוסי", true, "בן-חבר", {{"ID_aba", 1}, {"D_leda", "1900-01-01"}});
    storeBytes(1, tovel::NoPhotoPicture());
    mark({1});
    const QString hebrew1900 = [] {
        // The Hebrew date of 1 January 1900 as the calendar gives it.
        tovel::LUH luh;
        luh.setDATdey(std::string("01"));
        luh.setDATmon(std::string("01"));
        luh.setDATyer(std::string("1900"));
        luh.setDATswp(false);
        return QString::fromStdString(luh.Dheb());
    }();
    ASSERT_FALSE(hebrew1900.isEmpty());
    for (const char* design : {"sheet", "0", "1"}) {
        std::unique_ptr<report> rep;
        if (QString(design) == "sheet") {
            rep = open("דוח_פרטי_חבר");
        } else {
            ASSERT_TRUE(tovel::SetSetting(DbMain(), "סוג_כרטיס_חבר", QString(design).toInt()));
            rep = open("כרטיסי_חבר");
        }
        auto t = run(*rep, 1);
        for (const QString& text : allTexts(*t)) {
            EXPECT_FALSE(text.contains("1900")) << design << ": " << text.toStdString();
            EXPECT_FALSE(text.contains(hebrew1900.section(' ', -1)))
                << design << ": " << text.toStdString();
        }
        EXPECT_TRUE(has(*t, "דן") || allTexts(*t).join('|').contains("דן")) << design;
        if (QString(design) != "1") {
            EXPECT_TRUE(pictures(*t).isEmpty()) << design;
            EXPECT_TRUE(has(*t, "תמונה")) << design;
        }
    }
}

} // namespace

// The head (the mark, the institution with the member's number and the
// year after them on their line) stands above the top rule, and the
// picture square under it, clear of its pen; the page as the printer draws
// it keeps every text apart from the others and from the rules.
TEST_F(Sheet, TheHeadStandsAboveItsRuleAndThePictureSquareBelowIt) {
    member(12345, "לוי", "דן", true, "חבר",
           {{"typ", "לוי"}, {"address", "הרצל 5"}, {"D_leda", "1980-05-01"}});
    mark({12345});
    auto rep = open("דוח_פרטי_חבר");
    RecordingTarget t;
    t.setPrinter(true);
    rep->הפעל_דוח(t, 1);
    const DrawItem rule = headRule(t);
    const double pen = 5 * 15 / 2.0;
    EXPECT_GT(square(t).y, rule.y + pen);
    const QVector<DrawItem> year = texts(t, "לשנת " + kYear);
    ASSERT_EQ(year.size(), 1);
    EXPECT_LT(year[0].y, rule.y);
    const QStringList faults = testsupport::PageFaults(t, testsupport::ProgramPaper());
    EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
}
