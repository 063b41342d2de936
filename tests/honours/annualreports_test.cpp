// The two annual reports drawn on the recording target: page counts and
// marks, zoom, columns, cells, the language's start edge and the newspaper
// columns of the report by reading.
#include "honoursfixture.h"

#include "honours/annualreports.h"
#include "honours/annualtables.h"
#include "reports/engine/recordingtarget.h"
#include "reports/engine/report.h"
#include "support/pagecheck.h"

#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>
#include <cmath>
#include <memory>

using namespace tovel::honours;
using namespace tovel::reports;

namespace {

class AnnualReports : public ReportWindowFixture {
protected:
    RecordingTarget run(const QString& key, int page, const QString& zoom = "100") {
        rep_->שם_דוח->setText(key);
        rep_->תיאור_דוח->setText("דוח ארועים לשנת תשפה");
        rep_->zoom->setEditText(zoom);
        RecordingTarget t;
        rep_->הפעל_דוח(t, page);
        return t;
    }
    int pages() const { return rep_->מספר_הדפים->text().toInt(); }
    // Rows per page (per column) of the honours frame on the page of the key.
    int rowsOf(const QString& key) {
        RecordingTarget t;
        rep_->שם_דוח->setText(key);
        rep_->הפעל_דוח(t, 1); // the page and the print properties of the key
        return ListPage(*rep_, 1, HonoursPageOptions()).rowsPerPage();
    }

    // The per-member table with n rows "משפחה 0001" …, all of them members.
    void yearTable(int n) {
        exec("DROP TABLE IF EXISTS temp.TBtmp");
        QStringList defs;
        for (const QString& c : kYearColumns)
            defs << "[" + c + "] " + (c == "מספר_חבר" ? "INTEGER" : "TEXT");
        exec("CREATE TEMP TABLE TBtmp (" + defs.join(',') + ")");
        exec("BEGIN");
        for (int i = 1; i <= n; ++i)
            addYearRow(i, QString("משפחה %1").arg(i, 4, 10, QChar('0')));
        exec("COMMIT");
    }
    void addYearRow(int id, const QString& family, const QStringList& rest = {}) {
        QVariantList v = {id, "פרטי", "שני", family};
        for (int i = 0; i < 14; ++i)
            v << (i < rest.size() ? rest[i] : QString());
        exec("INSERT INTO temp.TBtmp VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)", v);
    }

    // The per-reading table from rows (id, family, privt, priority, reading,
    // reading position).
    struct ReadingRow {
        int id;
        QString family, privt, priority, reading;
        int position;
    };
    void readingTable(const QVector<ReadingRow>& rows) {
        exec("DROP TABLE IF EXISTS temp.TBtmp");
        exec("CREATE TEMP TABLE TBtmp (מספר_חבר INTEGER, privt TEXT, privt1 TEXT, family TEXT, "
             "סיבה TEXT, עדיפות TEXT, פרשה TEXT, פרשה_ID INTEGER)");
        exec("BEGIN");
        for (const ReadingRow& r : rows)
            exec("INSERT INTO temp.TBtmp VALUES (?,?,?,?,?,?,?,?)",
                 {r.id, r.privt, QString(), r.family, r.priority == "2" ? "חיוב_אב" : "נישואין",
                  r.priority, r.reading, r.position});
        exec("COMMIT");
    }
    // A heading and `members` event rows per reading, readings 1 … n.
    static QVector<ReadingRow> readings(int n, int members) {
        QVector<ReadingRow> rows;
        for (int p = 1; p <= n; ++p) {
            rows.push_back({0, "", "", "1", QString("פרשה %1").arg(p, 3, 10, QChar('0')), p});
            for (int m = 1; m <= members; ++m)
                rows.push_back({m, QString("משפחה %1").arg(m, 3, 10, QChar('0')), "פרטי",
                                m % 2 ? "2" : "3", "", p});
        }
        return rows;
    }

    static QVector<DrawItem> startingWith(const RecordingTarget& t, const QString& prefix) {
        QVector<DrawItem> out;
        for (const DrawItem& it : t.texts())
            if (it.text.startsWith(prefix)) out << it;
        return out;
    }
    static const DrawItem* find(const RecordingTarget& t, const QString& text) {
        for (const DrawItem& it : t.items())
            if (it.kind == DrawItem::Text && it.text == text) return &it;
        return nullptr;
    }
    static QStringList textsOf(const RecordingTarget& t) {
        QStringList out;
        for (const DrawItem& it : t.texts())
            out << it.text;
        return out;
    }
    void setEnglish() { exec("UPDATE TBcontrol SET Language = 1 WHERE record = 1"); }
};

// ---- the per-member report ----

TEST_F(AnnualReports, YearPagesAndTheirMarks) {
    const int R = rowsOf(kEventsYearKey);
    ASSERT_GT(R, 10);
    struct Case {
        int rows, page, pages, drawn;
        bool back, forward;
    } cases[] = {
        {1, 1, 1, 1, false, false},    {R, 1, 1, R, false, false},   {R + 1, 1, 2, R, false, true},
        {R + 1, 2, 2, 1, true, false}, {3 * R, 2, 3, R, true, true},
    };
    for (const Case& c : cases) {
        yearTable(c.rows);
        RecordingTarget t = run(kEventsYearKey, c.page);
        const QString label = QString("%1 rows, page %2").arg(c.rows).arg(c.page);
        EXPECT_EQ(pages(), c.pages) << label.toStdString();
        const auto names = startingWith(t, "משפחה ");
        EXPECT_EQ(names.size(), c.drawn) << label.toStdString();
        // The page's first row is record (p - 1)·R + 1.
        if (!names.isEmpty()) {
            EXPECT_TRUE(names[0].text.startsWith(
                QString("משפחה %1").arg((c.page - 1) * R + 1, 4, 10, QChar('0'))));
        }
        EXPECT_EQ(find(t, "<<<<<") != nullptr, c.back) << label.toStdString();
        EXPECT_EQ(find(t, ">>>>>") != nullptr, c.forward) << label.toStdString();
        EXPECT_TRUE(find(t, "דף " + QString::number(c.page) + " מ " + QString::number(c.pages) +
                                " דפים" + QString(27, ' ')))
            << label.toStdString();
        EXPECT_TRUE(find(t, "חיוב נוסף3")); // captions on every page
        EXPECT_EQ(rep_->cmdStatus->text(), QString::number(c.page));
        EXPECT_EQ(rep_->cmdnext->isEnabled(), c.page < c.pages);
        EXPECT_EQ(rep_->cmdPrevious->isEnabled(), c.page > 1);
    }
    // No rows: nothing drawn, the count left as it was.
    yearTable(0);
    RecordingTarget none = run(kEventsYearKey, 1);
    EXPECT_TRUE(none.texts().isEmpty());
    EXPECT_EQ(pages(), 3);
}

// The marks of earlier and later pages on the landscape page of the report
// by name, as the printer draws it, in Hebrew and in English: neither
// touches the page line or the credit line.
TEST_F(AnnualReports, PageMarksKeepClearOfTheFootLines) {
    const int R = rowsOf(kEventsYearKey);
    yearTable(3 * R);
    for (int lang : {0, 1}) {
        SCOPED_TRACE(lang ? "en" : "he");
        if (lang) setEnglish();
        for (int page : {2, 3}) {
            rep_->שם_דוח->setText(kEventsYearKey);
            rep_->תיאור_דוח->setText("דוח ארועים לשנת תשפה");
            RecordingTarget t;
            t.setPrinter(true);
            rep_->הפעל_דוח(t, page);
            ASSERT_EQ(pages(), 3);
            ASSERT_GT(t.ScaleWidth(), t.ScaleHeight()) << "a landscape page";
            const QVector<testsupport::Ink> ink = testsupport::PageInk(t);
            QVector<testsupport::Ink> marks, foot;
            for (const testsupport::Ink& i : ink) {
                if (i.kind != testsupport::Ink::Text) continue;
                if (i.text == "<<<<<" || i.text == ">>>>>") marks << i;
                if (i.text.startsWith("דף ") || i.text == CreditLine()) foot << i;
            }
            ASSERT_EQ(marks.size(), page == 2 ? 2 : 1);
            ASSERT_EQ(foot.size(), 2);
            for (const testsupport::Ink& m : marks)
                for (const testsupport::Ink& f : foot)
                    EXPECT_FALSE(testsupport::pagecheck::TooClose(m, f, 1440.0 / 300, 30))
                        << m.text.toStdString() << " touches " << f.text.toStdString();
        }
    }
}

TEST_F(AnnualReports, YearZoomKeepsRowsAndScalesEveryLength) {
    const int R = rowsOf(kEventsYearKey);
    yearTable(R + 5);
    RecordingTarget small = run(kEventsYearKey, 2, "25");
    EXPECT_EQ(pages(), 2);
    RecordingTarget large = run(kEventsYearKey, 2, "200");
    EXPECT_EQ(pages(), 2);
    ASSERT_EQ(textsOf(small), textsOf(large));
    const auto a = small.texts(), b = large.texts();
    for (int i = 0; i < a.size(); ++i) {
        // Text widths are not quite linear in the font size: one twip.
        EXPECT_NEAR(b[i].x, 8 * a[i].x, 1) << a[i].text.toStdString();
        EXPECT_NEAR(b[i].y, 8 * a[i].y, 1e-6) << a[i].text.toStdString();
        // A text shrunk to its column takes its size from those widths: the
        // same within one step of the shrinking (1 / 0.95); any other exactly.
        const bool shrunk = a[i].fontSize < 10 * 0.25 - 1e-6;
        EXPECT_NEAR(b[i].fontSize, 8 * a[i].fontSize, shrunk ? 0.06 * 8 * a[i].fontSize : 1e-6)
            << a[i].text.toStdString();
    }
    EXPECT_EQ(startingWith(small, "משפחה ").size(), 5);
}

TEST_F(AnnualReports, YearColumnsCaptionsAndCells) {
    yearTable(0);
    exec("INSERT INTO TBmitpall (ID, family, [תיאור_חיוב0], [תיאור_חיוב1]) VALUES "
         "(1, 'כהן', NULL, ''), (2, 'לוי', 'סבא', NULL)");
    const QString longName = "שםמשפחהארוךמאודמאודשאינונכנסבעמודהשלו";
    addYearRow(1, "כהן",
               {"תזריע", "אמור", "ויחי", "שמות", "ויחי", "שמות", "בא", "", "כה - אייר  ",
                "יז - טבת  ", "יח - טבת  ", "יז - טבת  ", "יח - טבת  ", "ג - שבט  "});
    addYearRow(2, longName, {"", "", "", "", "ויחי", "", "", "", "", "", "", "יז - טבת  "});
    RecordingTarget t = run(kEventsYearKey, 1, "200");
    const double z = 2, W = rep_->Printer().ScaleWidth() * z, H = rep_->Printer().ScaleHeight() * z;
    const double m = W / 30, top = H / 17;
    EXPECT_GT(W, H); // landscape

    // Cells at x + m/3 of their column, on the member's row.
    const QVector<ListColumn>& cols = EventsYearColumns();
    auto cellAt = [&](const QString& text, int column) {
        const DrawItem* it = find(t, text);
        if (!it) return false;
        return std::abs(it->x - (cols[column].offset * z + m / 3)) < 1e-6;
    };
    EXPECT_TRUE(cellAt("1", 0));
    EXPECT_TRUE(cellAt("כהן פרטי שני", 1));
    EXPECT_TRUE(cellAt("תזריע", 2));
    EXPECT_TRUE(cellAt("אמור כה - אייר  ", 3));
    EXPECT_TRUE(cellAt("ויחי יז - טבת  ", 4));
    EXPECT_TRUE(cellAt("שמות יח - טבת  ", 5));
    // Obligation 0 of member 1 has a Null description: empty, though the
    // table holds its reading; obligation 1's description is empty text.
    EXPECT_FALSE(find(t, "() ויחי יז - טבת  "));
    EXPECT_TRUE(cellAt("() שמות יח - טבת  ", 7));
    EXPECT_FALSE(find(t, "(סבא) ויחי יז - טבת  ") == nullptr);
    EXPECT_TRUE(cellAt("(סבא) ויחי יז - טבת  ", 6));
    // Obligation 2 of member 1: the member has no description field value.
    EXPECT_TRUE(startingWith(t, "(").size() == 2);

    // The long name loses characters from its end until it fits 1600 twips
    // with the cut mark after it.
    const auto cut = startingWith(t, "שםמשפחה");
    ASSERT_EQ(cut.size(), 1);
    EXPECT_LE(cut[0].width, 1600 * z);
    EXPECT_LT(cut[0].text.size(), (longName + " פרטי שני").size());
    EXPECT_TRUE(cut[0].text.endsWith(QStringLiteral("…")));
    EXPECT_TRUE((longName + " פרטי שני").startsWith(cut[0].text.chopped(1)));

    // Rows: member 2 stands one row height below member 1.
    const double rh = find(t, "2")->y - find(t, "1")->y;
    EXPECT_GT(rh, 0);
    EXPECT_NEAR(find(t, "1")->y, top + rh, 1e-6);

    // Captions navy, bold, size 10, one row above the head rule (higher
    // where their letters' feet would reach its pen), at x + m/2.
    const double headTop = ListPage(*rep_, 1, HonoursPageOptions()).headTop();
    EXPECT_LE(headTop, top - rh + 1e-6);
    EXPECT_GE(headTop, top - rh - (5 * 15 / 2.0 + 15) * z);
    for (const ListColumn& c : cols) {
        const DrawItem* it = find(t, c.caption);
        ASSERT_TRUE(it) << c.caption.toStdString();
        EXPECT_EQ(it->color, kNavy);
        EXPECT_TRUE(it->bold);
        EXPECT_DOUBLE_EQ(it->fontSize, 10 * z);
        EXPECT_NEAR(it->x, c.offset * z + m / 2, 1e-6);
        EXPECT_NEAR(it->y, headTop, 1e-6);
    }
    // Eight separators (none before the first column), from the caption line
    // to the foot rule, at x + m/3 - 50 from the right edge.
    QVector<double> separators;
    int rowRules = 0;
    for (const DrawItem& l : t.itemsOf(DrawItem::Line)) {
        if (l.x == l.x2) {
            separators << W - l.x;
            EXPECT_NEAR(l.y, headTop, 1e-6);
            EXPECT_NEAR(l.y2, H - top, 1e-6);
            EXPECT_EQ(l.drawWidth, 1);
        } else if (l.color == kBlack && l.x == 0 && l.x2 == W) {
            ++rowRules;
        }
    }
    ASSERT_EQ(separators.size(), 8);
    for (int i = 1; i < 9; ++i)
        EXPECT_NEAR(separators[i - 1], cols[i].offset * z + m / 3 - 50 * z, 1e-6);
    EXPECT_EQ(rowRules, 2);
    // The subtitle at 2m, y 30, size 14, bold navy.
    const DrawItem* sub = find(t, "דוח ארועים לשנת תשפה");
    ASSERT_TRUE(sub);
    EXPECT_NEAR(sub->x, 2 * m, 1e-6);
    EXPECT_NEAR(sub->y, 30 * z, 1e-6);
    EXPECT_DOUBLE_EQ(sub->fontSize, 14 * z);
    EXPECT_EQ(sub->color, kNavy);
    EXPECT_TRUE(sub->bold);
    EXPECT_TRUE(sub->rightToLeft);
}

TEST_F(AnnualReports, YearInEnglishRunsFromTheLeftEdge) {
    setEnglish();
    yearTable(2);
    RecordingTarget t = run(kEventsYearKey, 1);
    const double W = rep_->Printer().ScaleWidth(), m = W / 30;
    const auto names = startingWith(t, "משפחה 0001");
    ASSERT_EQ(names.size(), 1);
    const DrawItem* name = &names[0];
    EXPECT_FALSE(name->rightToLeft);
    EXPECT_NEAR(name->left, 500 + m / 3, 1e-6);
    int separators = 0;
    for (const DrawItem& l : t.itemsOf(DrawItem::Line)) {
        if (l.x != l.x2) continue;
        if (++separators == 1) {
            EXPECT_NEAR(l.x, 500 + m / 3 - 50, 1e-6);
        }
    }
    EXPECT_EQ(separators, 8);
}

TEST_F(AnnualReports, HugeFontStillPrintsOneRowPerPage) {
    for (const QString& key : {kEventsYearKey, kEventsPrshaKey}) {
        exec("UPDATE TBcontrol SET [" + key + "] = ? WHERE record = 1",
             {"9999          David0009000100000"});
        UnloadProprtis();
        if (key == kEventsYearKey)
            yearTable(3);
        else
            readingTable(readings(1, 2));
        run(key, 2);
        const int perPage = key == kEventsYearKey ? 1 : 5;
        EXPECT_EQ(pages(), (3 + perPage - 1) / perPage) << key.toStdString();
        EXPECT_GE(rowsOf(key), 1);
    }
}

// ---- the report by reading ----

TEST_F(AnnualReports, ReadingPagesFillFiveColumns) {
    const int R = rowsOf(kEventsPrshaKey);
    ASSERT_GT(R, 10);
    // Exactly five full columns: one page.
    QVector<ReadingRow> rows = readings(5 * R / 4, 3); // four rows a reading
    while (rows.size() < 5 * R)
        rows.push_back({9, "ז", "ז", "3", "", 999});
    readingTable(rows);
    RecordingTarget full = run(kEventsPrshaKey, 1);
    EXPECT_EQ(pages(), 1);
    EXPECT_FALSE(find(full, ">>>>>"));
    // One more row: a second page with that row atop its first column.
    rows.push_back({9, "אחרון", "ממש", "3", "", 1000});
    readingTable(rows);
    run(kEventsPrshaKey, 1);
    EXPECT_EQ(pages(), 2);
    RecordingTarget second = run(kEventsPrshaKey, 2);
    const auto last = startingWith(second, "אחרון");
    ASSERT_EQ(last.size(), 1);
    const double W = rep_->Printer().ScaleWidth(), H = rep_->Printer().ScaleHeight();
    const double m = W / 30, top = H / 17;
    const DrawItem* firstOfPageOne = find(full, "פרשה 001");
    ASSERT_TRUE(firstOfPageOne);
    const double rh = 2 * (firstOfPageOne->y - top); // the first row's top is t + rh/2
    EXPECT_NEAR(last[0].x, m / 3, 1e-6);
    EXPECT_NEAR(last[0].y, top + rh / 2, 1e-6);
    // Column 5 of the full page ends on row R.
    double lowest = 0;
    for (const DrawItem& it : full.texts())
        if (std::abs(it.x - (4 * W / 5 + m / 3)) < 1e-6) lowest = std::max(lowest, it.y);
    EXPECT_NEAR(lowest, top + (R - 0.5) * rh, 1e-6);
    EXPECT_TRUE(find(second, "<<<<<"));
    // The page line with its blanks, the legend under the date line.
    EXPECT_TRUE(find(second, "דף 2 מ 2 דפים" + QString(27, ' ')));
    const DrawItem* legend = find(second, "חיוב *");
    ASSERT_TRUE(legend);
    EXPECT_NEAR(legend->x, W - m - legend->width, 1e-6);
    EXPECT_NEAR(legend->y, m, 1e-6);
    EXPECT_EQ(legend->fontSize, 10);
    EXPECT_FALSE(legend->bold);
}

TEST_F(AnnualReports, ReadingRunsOnIntoTheNextColumnWithoutItsHeading) {
    const int R = rowsOf(kEventsPrshaKey);
    // Reading 1 fills column 1 but its last row: reading 2's heading stands on
    // the last row, its three members go on at the top of column 2.
    QVector<ReadingRow> rows = readings(1, R - 2);
    rows.push_back({0, "", "", "1", "פרשה 002", 2});
    rows.push_back({1, "ראשון", "א", "2", "", 2});
    rows.push_back({2, "שני", "ב", "3", "", 2});
    rows.push_back({3, "שלישי", "ג", "3", "", 2});
    readingTable(rows);
    RecordingTarget t = run(kEventsPrshaKey, 1, "200");
    const double z = 2, W = rep_->Printer().ScaleWidth() * z, H = rep_->Printer().ScaleHeight() * z;
    const double m = W / 30, top = H / 17, col = W / 5;
    const DrawItem* heading = find(t, "פרשה 002");
    ASSERT_TRUE(heading);
    EXPECT_TRUE(heading->bold);
    EXPECT_NEAR(heading->x, m / 3, 1e-6);
    const DrawItem* first = find(t, "ראשון א *");
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->bold);
    EXPECT_NEAR(first->x, col + m / 3, 1e-6);
    const double rh = (heading->y - top) / (R - 0.5);
    EXPECT_NEAR(first->y, top + 0.5 * rh, 1e-6);
    // Obligations end in " *", other events in a blank.
    EXPECT_TRUE(find(t, "שני ב "));
    EXPECT_TRUE(find(t, "שלישי ג "));
    int headings = 0;
    for (const DrawItem& it : t.texts())
        headings += it.text == "פרשה 002";
    EXPECT_EQ(headings, 1);
    // Heading rules across their column at the text's top; four separators
    // from half a row above the head rule.
    int rules = 0, separators = 0;
    for (const DrawItem& l : t.itemsOf(DrawItem::Line)) {
        if (l.y == l.y2 && std::abs(l.y - heading->y) < 1e-6) {
            ++rules;
            EXPECT_NEAR(std::max(l.x, l.x2), W, 1e-6); // column 1 at the right edge
            EXPECT_NEAR(std::min(l.x, l.x2), W - col, 1e-6);
        }
        if (l.x == l.x2) {
            ++separators;
            EXPECT_NEAR(l.y, top - rh / 2, 1e-6);
            EXPECT_NEAR(l.y2, H - top, 1e-6);
            EXPECT_NEAR(std::fmod(W - l.x + 1e-3, col), 1e-3, 1e-6);
        }
    }
    EXPECT_EQ(rules, 1);
    EXPECT_EQ(separators, 4);
    EXPECT_EQ(pages(), 1);
}

TEST_F(AnnualReports, EventsWithoutAReadingStandAtopPageOne) {
    // The builder's table: the member of 1 Tishrei has a reading the year
    // does not read.
    addMember({{"ID", 1}, {"family", "תשרי"}, {"privt", "ראש"}, {"det_P_av", "1989-09-30"}});
    addMember({{"ID", 2}, {"family", "אלול"}, {"privt", "סוף"}, {"dat_married", "1990-05-20"}});
    ASSERT_EQ(BuildEventsPrsha(DbMain(), "תשפה").outcome, AnnualBuild::Ready);
    RecordingTarget t = run(kEventsPrshaKey, 1);
    QStringList body;
    const double m = rep_->Printer().ScaleWidth() / 30;
    for (const DrawItem& it : t.texts())
        if (std::abs(it.x - m / 3) < 1e-6) body << it.text;
    ASSERT_GE(body.size(), 3);
    EXPECT_EQ(body[0], "תשרי ראש *");
    EXPECT_EQ(body[1], YearReadings(5785).entries()[0]);
    // The wedding (Emor) stands under its heading.
    const int emor = body.indexOf("אמור");
    ASSERT_GT(emor, 0);
    EXPECT_EQ(body[emor + 1], "אלול סוף ");
}

TEST_F(AnnualReports, ReadingInEnglishStartsAtTheLeftEdge) {
    setEnglish();
    readingTable(readings(2, 2));
    RecordingTarget t = run(kEventsPrshaKey, 1);
    const double W = rep_->Printer().ScaleWidth(), m = W / 30;
    const DrawItem* heading = find(t, "פרשה 001");
    ASSERT_TRUE(heading);
    EXPECT_FALSE(heading->rightToLeft);
    EXPECT_NEAR(heading->left, m / 3, 1e-6);
    for (const DrawItem& l : t.itemsOf(DrawItem::Line))
        if (l.y == l.y2 && std::abs(l.y - heading->y) < 1e-6) {
            EXPECT_NEAR(std::min(l.x, l.x2), 0, 1e-6);
            EXPECT_NEAR(std::max(l.x, l.x2), W / 5, 1e-6);
        }
}

} // namespace
