// The bank report and the members' transactions report, drawn from the
// finance hub's builders on a small data file: cells, order, closing lines
// and their pages, the three layouts with the paid filter, totals checked
// against sums the sqlite3 program computes over the source tables, a missing
// scratch table, and both printed to PDF and read back.
#include "reportsfixture.h"

#include "db/lookups.h"
#include "db/settings.h"
#include "finance/ledgerreports.h"
#include "finance/moneypage.h"
#include "finance/reportdata.h"
#include "reports/engine/listpage.h"
#include "reports/engine/paintertarget.h"
#include "reports/engine/printers.h"
#include "reports/engine/reportregistry.h"
#include "support/linkguard.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QToolButton>
#include <algorithm>
#include <optional>

using namespace financetest;
using namespace tovel::finance;
using tovel::reports::DrawItem;
using tovel::reports::RecordingTarget;
using tovel::reports::report;

namespace {

const QString kBank = QStringLiteral("דוח_כספים_בנק");
const QString kMoves = QStringLiteral("דוח_כספים_פעולות");
const QString kBankTitle = QStringLiteral("דוח פעולות בנק מ 01/01/2024 עד 31/12/2024");
const Period kYear{QDate(2024, 1, 1), QDate(2024, 12, 31)};
const QString kYearSql = QStringLiteral("'2024-01-01' AND '2024-12-31'");

class LedgerReports : public ReportsFixture {
protected:
    void SetUp() override {
        ReportsFixture::SetUp();
        money(0, "₪");
        registrations_.emplace(&RegisterLedgerReports);
        AddMember(1, "כהן", "משה");
        AddMember(2, "לוי", "דוד");
    }
    void TearDown() override {
        registrations_.reset();
        ReportsFixture::TearDown();
    }
    std::optional<tovel::reports::ScopedRegistrations> registrations_;

    struct Line {
        long long member;
        double amount;
        QVariant pledge, pay, value;
        bool bank = true;
        QVariant receipt = QVariant();
        QString means = QStringLiteral("מזומן");
        QString reason = QStringLiteral("נדבה");
    };
    void ledger(const Line& l) {
        Insert("TBteromot", {{"ID", ++ids_},
                             {"IDחבר", l.member},
                             {"סכום", l.amount},
                             {"סיבה", l.reason},
                             {"שולם", !l.pay.isNull()},
                             {"באמצעות", l.means},
                             {"תאריך_התחייבות", l.pledge},
                             {"תאריך_תשלום", l.pay},
                             {"תאריך_פרעון", l.value},
                             {"מספר_קבלה", l.receipt},
                             {"בנק", l.bank},
                             {"הופק", false},
                             {"type", 1}});
        // The line's receipt, as issuing it stored it.
        if (l.receipt.toLongLong() > 0)
            Insert("TBkabalot", {{"ID", l.receipt},
                                 {"שורה", 0},
                                 {"typ", "TBteromot"},
                                 {"type", 1},
                                 {"IDחבר", l.member},
                                 {"עבור", l.reason},
                                 {"סכום", l.amount},
                                 {"הדפס", false}});
    }
    void income(const QString& source, double amount, const QString& value, const QString& means,
                const QVariant& receipt, bool bank = true) {
        Insert("TBhacnasot", {{"ID", ++ids_},
                              {"מקור", source},
                              {"סכום", amount},
                              {"סיבה", "שכר דירה"},
                              {"שולם", true},
                              {"באמצעות", means},
                              {"תאריך_תשלום", value},
                              {"תאריך_פרעון", value},
                              {"מספר_קבלה", receipt},
                              {"בנק", bank}});
    }
    void expense(const QString& kind, double amount, const QString& what, const QString& value,
                 bool bank = true) {
        Insert("TBhothahot", {{"ID", ++ids_},
                              {"typ", kind},
                              {"סכום", amount},
                              {"תיאור", what},
                              {"באמצעות", "המחאה"},
                              {"אסמכתא", "77"},
                              {"תאריך_תשלום", value},
                              {"תאריך_פרעון", value},
                              {"בנק", bank}});
    }

    // The page geometry of a report on this window (after a run).
    struct Geometry {
        double my, rowH, mx;
        int rows;
    };
    static Geometry geometry(report& rep, double divisor, const QString& letter) {
        tovel::reports::ListPageOptions o;
        o.marginDivisor = divisor;
        o.rowLetter = letter;
        const tovel::reports::ListPage lp(rep, 1, o);
        return {lp.my(), lp.rowHeight(), lp.mx(), lp.rowsPerPage()};
    }
    // Rows a page of a report holds: one run on a single line first.
    int rowsOf(report& rep, const QString& key, double divisor, const QString& letter) {
        RecordingTarget t;
        run(rep, key, kBankTitle, 1, t);
        return geometry(rep, divisor, letter).rows;
    }

    // One value that the sqlite3 program computes on the data file.
    static QString Sqlite(const QString& sql) {
        QProcess p;
        p.start(QStringLiteral("sqlite3"), {DbMain().databaseName(), sql});
        if (!p.waitForFinished(30000)) return QStringLiteral("sqlite3 did not finish");
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }

    // Texts that read this once their trailing blanks are left off (member
    // names end with the blanks of empty name parts).
    static int CountTrimmed(const RecordingTarget& t, const QString& text) {
        int n = 0;
        for (const DrawItem& it : t.texts())
            n += it.text.trimmed() == text;
        return n;
    }
    static QVector<DrawItem> TextsAt(const RecordingTarget& t, double y) {
        QVector<DrawItem> out;
        for (const DrawItem& it : t.texts())
            if (std::abs(it.y - y) < 0.01) out << it;
        return out;
    }
    static int HeavyRules(const RecordingTarget& t, double* y) {
        int n = 0;
        for (const DrawItem& it : t.itemsOf(DrawItem::Line))
            if (it.drawWidth == 3) {
                ++n;
                *y = it.y;
            }
        return n;
    }

    void memberLines(int layout, bool paid, bool unpaid, QList<long long> members) {
        MemberLinesRequest r;
        r.detail = layout;
        r.paid = paid;
        r.unpaid = unpaid;
        r.period = kYear;
        r.members = members;
        ASSERT_TRUE(BuildMemberLines(r, {}));
        ASSERT_TRUE(tovel::SetSetting(DbMain(), "pirot_haver_report", layout));
    }

    long long ids_ = 0;
};

} // namespace

TEST_F(LedgerReports, AmountBySignBySign) {
    const struct {
        double v;
        const char* text;
    } cases[] = {{-1250, "(1,250 ₪)"}, {1250, "1,250 ₪"}, {0, "0 ₪"}, {-0.4, "(0 ₪)"}};
    for (const auto& c : cases)
        EXPECT_EQ(AmountBySign(c.v), QString::fromUtf8(c.text)) << c.v;
}

// Value-date order (then means), the cells of payment, income and expense
// rows, and the net activity bold in brackets on the closing line.
TEST_F(LedgerReports, BankCellsOrderAndClosingLine) {
    // Broken on purpose: the income lines' receipt numbers are printed, their receipts not stored.
    testsupport::BreaksRuleOnPurpose("income-receipt");
    ledger({1, 1250, "2024-02-01", "2024-02-10", "2024-02-10", true, 0, "העברה"});
    ledger({2, 999, "2024-02-01", "2024-02-10", "2024-02-10", false, 5, "העברה"}); // cash
    ledger({2, 888, "2023-02-01", "2023-02-10", "2023-02-10", true, 6, "העברה"});  // outside
    income("שכירות", 300, "2024-02-10", "המחאה", 17);
    expense("הוצאה", 2000, "חשמל", "2024-01-05");
    ASSERT_TRUE(עדכן_דוח_בנק(true, kYear, nullptr));
    report rep;
    RecordingTarget t;
    ASSERT_EQ(run(rep, kBank, kBankTitle, 1, t), 1);
    const Geometry g = geometry(rep, 17, "A");
    const double z = rep.ZoomFactor();

    // Rows: the expense of 05/01, then the two of 10/02 by means.
    const DrawItem exp = TextItem(t, "(2,000 ₪)");
    const DrawItem inc = TextItem(t, "300 ₪");
    const DrawItem pay = TextItem(t, "1,250 ₪");
    EXPECT_NEAR(exp.y, g.my + g.rowH, 0.01);
    EXPECT_NEAR(inc.y, g.my + 2 * g.rowH, 0.01);
    EXPECT_NEAR(pay.y, g.my + 3 * g.rowH, 0.01);
    EXPECT_EQ(CountText(t, "999 ₪"), 0);
    EXPECT_EQ(CountText(t, "888 ₪"), 0);
    EXPECT_EQ(TextItem(t, "05/01/2024").y, exp.y);
    EXPECT_EQ(TextItem(t, "חשמל").y, exp.y);
    EXPECT_EQ(TextItem(t, "כהן משה").y, pay.y);
    EXPECT_EQ(TextItem(t, "000000").y, pay.y);
    EXPECT_EQ(TextItem(t, "000017").y, inc.y);
    // The expense's receipt and remark cells are empty: nothing at or past
    // the receipt column's start on its row.
    for (const DrawItem& it : TextsAt(t, exp.y))
        EXPECT_LT(it.x, g.mx + 8500 * z - 1) << it.text.toStdString();
    // Running numbers at size 7 in the start margin.
    const DrawItem third = TextsAt(t, pay.y).first();
    EXPECT_EQ(third.text, "3");
    EXPECT_DOUBLE_EQ(third.fontSize, 7);
    EXPECT_DOUBLE_EQ(third.x, 0);

    // Closing line: heavy rule one row below the last row, label and total a
    // row under it, bold at 12.
    double ruleY = 0;
    EXPECT_EQ(HeavyRules(t, &ruleY), 1);
    EXPECT_NEAR(ruleY, g.my + 5 * g.rowH, 0.01);
    const DrawItem label = TextItem(t, "סך פעילות");
    const DrawItem total = TextItem(t, "(450 ₪)");
    EXPECT_NEAR(label.y, g.my + 6 * g.rowH, 0.01);
    EXPECT_EQ(total.y, label.y);
    EXPECT_TRUE(total.bold);
    EXPECT_DOUBLE_EQ(total.fontSize, 12 * z);
    EXPECT_NEAR(total.x, g.mx + 1200 * z, 0.01);
    // Head: the whole title in navy, the captions and the empty remark column.
    EXPECT_EQ(TextItem(t, kBankTitle).color, tovel::reports::kNavy);
    for (const char* c :
         {"תאריך פרעון", "סכום", "באמצעות", "מקור", "סיבה", "אסמכתא", "מס' קבלה", "הערה"})
        EXPECT_EQ(TextItem(t, QString::fromUtf8(c)).color, tovel::reports::kNavy) << c;
}

// Exactly a page of rows: page 1 has no closing line, page 2 holds it alone,
// its rule two rows and its text three rows under the top rule. The net
// activity equals the sum the sqlite3 program takes over the source tables.
TEST_F(LedgerReports, BankFullPageMovesTheClosingLineAndItsTotalIsTheSourcesSum) {
    // Broken on purpose: the income lines' receipt numbers are printed, their receipts not stored.
    testsupport::BreaksRuleOnPurpose("income-receipt");
    report rep;
    ledger({1, 10, "2024-01-01", "2024-01-01", "2024-01-01"});
    ASSERT_TRUE(עדכן_דוח_בנק(true, kYear, nullptr));
    const int rows = rowsOf(rep, kBank, 17, "A");
    Exec("DELETE FROM TBteromot");
    for (int i = 1; i <= rows; ++i) {
        const QString day = QDate(2024, 1, 1).addDays(i).toString(Qt::ISODate);
        if (i % 3 == 0)
            expense(i % 2 ? "הוצאה" : "השקעה", 7.5 * i, "ציוד", day);
        else if (i % 3 == 1)
            ledger({1 + i % 2, 10.0 * i, day, day, day, true, i});
        else
            income("מקור " + QString::number(i), 3.0 * i, day, "העברה", i);
    }
    expense("הוצאה", 5000, "ציוד", "2024-03-01", false); // cash box
    ASSERT_TRUE(עדכן_דוח_בנק(true, kYear, nullptr));
    RecordingTarget one, two;
    ASSERT_EQ(run(rep, kBank, kBankTitle, 1, one), 2);
    EXPECT_EQ(CountText(one, "סך פעילות"), 0);
    EXPECT_EQ(CountText(one, ">>>>>"), 1);
    EXPECT_EQ(CountText(one, QString::number(rows)), 1);
    EXPECT_TRUE(rep.cmdnext->isEnabled());
    ASSERT_EQ(run(rep, kBank, kBankTitle, 2, two), 2);
    const Geometry g = geometry(rep, 17, "A");
    double ruleY = 0;
    EXPECT_EQ(HeavyRules(two, &ruleY), 1);
    EXPECT_NEAR(ruleY, g.my + 2 * g.rowH, 0.01);
    const DrawItem label = TextItem(two, "סך פעילות");
    EXPECT_NEAR(label.y, g.my + 3 * g.rowH, 0.01);
    EXPECT_EQ(CountText(two, "<<<<<"), 1);
    EXPECT_FALSE(rep.cmdnext->isEnabled());
    // Nothing but the closing line stands between the captions and the foot.
    EXPECT_EQ(TextsAt(two, g.my + g.rowH).size(), 0);

    const QString sum =
        Sqlite("SELECT (SELECT total(סכום) FROM TBteromot WHERE שולם AND בנק AND date(תאריך_פרעון) "
               "BETWEEN " +
               kYearSql +
               ") + (SELECT total(סכום) FROM TBhacnasot WHERE שולם AND בנק AND date(תאריך_פרעון) "
               "BETWEEN " +
               kYearSql +
               ") - (SELECT total(סכום) FROM TBhothahot WHERE בנק AND date(תאריך_פרעון) BETWEEN " +
               kYearSql + ");");
    bool ok = false;
    const double expected = sum.toDouble(&ok);
    ASSERT_TRUE(ok) << sum.toStdString();
    const QString printed = TextsAt(two, label.y).last().text;
    EXPECT_EQ(printed, AmountBySign(expected));
}

// The three layouts with the paid filter: columns, paid marks, the member's
// line of layout 1, which totals stand and their amounts, under the layout's
// third and fourth columns.
TEST_F(LedgerReports, TransactionLayoutsAndPaidFilter) {
    ledger({1, 100, "2024-02-01", QVariant(), QVariant()});
    ledger({1, 250, "2024-02-01", "2024-02-05", "2024-02-06", true, "12"});
    ledger({2, 40, "2024-03-01", QVariant(), QVariant()});
    ledger({2, 60, "2024-03-01", "2024-03-02", QVariant(), true, "0"});
    ledger({2, 70, "2023-03-01", QVariant(), QVariant()}); // outside the period
    const struct Case {
        int layout;
        bool paid, unpaid;
        const char* suffix;
        QStringList totals; // the captions and amounts, in order
        int paidMarks;
    } cases[] = {
        {0, true, true, "", {"התחייב", "140 ₪", "שילם", "310 ₪", "יתרה", "170 ₪"}, 2},
        {0, true, false, " ששולמו", {"יתרה", "310 ₪"}, 2},
        {0, false, true, " שלא שולמו", {"יתרה", "(140 ₪)"}, 0},
        {1, true, true, "", {"התחייב", "100 ₪", "שילם", "250 ₪", "יתרה", "150 ₪"}, 1},
        {1, false, true, " שלא שולמו", {"יתרה", "(100 ₪)"}, 0},
        {2, true, true, "", {"יתרה", "(140 ₪)"}, 0},
    };
    const QStringList memberCaptions = {"חבר", "שם"};
    const QStringList paymentCaptions = {"התחייבות", "שולם",  "באמצעות", "אסמכתא",
                                         "תשלום",    "פרעון", "קבלה"};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.layout << c.suffix);
        memberLines(c.layout, c.paid, c.unpaid,
                    c.layout == 1 ? QList<long long>{1} : QList<long long>{1, 2});
        const QString title =
            QStringLiteral("%1תרומות חבר ודמי חבר%2 מ 01/01/2024 עד 31/12/2024")
                .arg(c.layout == 2 ? "חובות " : "פרוט פעולות ", QString::fromUtf8(c.suffix));
        report rep;
        RecordingTarget t;
        ASSERT_EQ(run(rep, kMoves, title, 1, t), 1);
        for (const QString& cap : memberCaptions)
            EXPECT_EQ(CountText(t, cap), c.layout == 1 ? 0 : 1) << cap.toStdString();
        for (const QString& cap : paymentCaptions)
            EXPECT_EQ(CountText(t, cap), c.layout == 2 ? 0 : 1) << cap.toStdString();
        const DrawItem caption = TextItem(t, "סכום");
        EXPECT_EQ(caption.color, tovel::reports::kBlack);
        EXPECT_FALSE(caption.bold);
        const double z = rep.ZoomFactor();
        EXPECT_DOUBLE_EQ(caption.fontSize, 9 * z);
        EXPECT_EQ(TextItem(t, title).color, tovel::reports::kBlack);
        EXPECT_EQ(CountText(t, "»»»"), c.paidMarks);
        EXPECT_EQ(CountTrimmed(t, "ל - כהן משה"), c.layout == 1 ? 1 : 0);
        if (c.layout == 0 && c.paid && c.unpaid) {
            EXPECT_EQ(CountText(t, "000012"), 1);
            EXPECT_EQ(CountText(t, "000000"), 1);
            EXPECT_EQ(CountTrimmed(t, "לוי דוד"), 2);
        }
        // The totals: caption under column 3, amount under column 4.
        const double x3 = c.layout == 1 ? 1000 + 1450 : 500 + 1350;
        const double x4 = c.layout == 1 ? 1000 + 1450 + 1000 : 500 + 1350 + 1000;
        const Geometry g = geometry(rep, 14, "א");
        QStringList shown;
        for (const DrawItem& it : t.texts())
            if (it.bold && std::abs(it.fontSize - 12 * z) < 0.01 && it.y > g.my) {
                shown << it.text;
                EXPECT_NEAR(it.x, g.mx + (shown.size() % 2 ? x3 : x4) * z, 0.01)
                    << it.text.toStdString();
            }
        EXPECT_EQ(shown, c.totals);
    }
}

// rows x k rows: k + 1 pages, the last one with the rule two rows under the
// top rule and the three totals alone; the running numbers go on across
// pages; zoom 50, 100 and 200 keep pages and rows. The totals equal the sums
// the sqlite3 program takes over the ledger.
TEST_F(LedgerReports, TransactionsFullPagesAndTotalsOfTheLedger) {
    report rep;
    ledger({1, 10, "2024-01-01", QVariant(), QVariant()});
    memberLines(0, true, true, {1});
    const int rows = rowsOf(rep, kMoves, 14, "א");
    Exec("DELETE FROM TBteromot");
    for (int i = 1; i <= 2 * rows; ++i) {
        const QString day = QDate(2024, 1, 1).addDays(i % 300).toString(Qt::ISODate);
        const bool paid = i % 3 == 0;
        ledger({1 + i % 2, 5.0 * i, day, paid ? QVariant(day) : QVariant(), QVariant(), true,
                paid ? QVariant(i) : QVariant()});
    }
    ledger({1, 999, "2025-01-01", QVariant(), QVariant()}); // outside
    memberLines(0, true, true, {1, 2});
    const QString title =
        QStringLiteral("פרוט פעולות תרומות חבר ודמי חבר מ 01/01/2024 עד 31/12/2024");
    for (const char* zoom : {"50", "100", "200"}) {
        SCOPED_TRACE(zoom);
        rep.zoom->setEditText(zoom);
        RecordingTarget two;
        EXPECT_EQ(run(rep, kMoves, title, 2, two), 3);
        EXPECT_EQ(TextsOf(two).contains(QString::number(rows + 1)), true);
        EXPECT_EQ(TextsOf(two).contains(QString::number(2 * rows)), true);
        EXPECT_EQ(CountText(two, "יתרה"), 0);
    }
    rep.zoom->setEditText("100");
    RecordingTarget last;
    ASSERT_EQ(run(rep, kMoves, title, 3, last), 3);
    const Geometry g = geometry(rep, 14, "א");
    double ruleY = 0;
    EXPECT_EQ(HeavyRules(last, &ruleY), 1);
    EXPECT_NEAR(ruleY, g.my + 2 * g.rowH, 0.01);
    EXPECT_NEAR(TextItem(last, "התחייב").y, g.my + 3 * g.rowH, 0.01);
    EXPECT_NEAR(TextItem(last, "יתרה").y, g.my + 5 * g.rowH, 0.01);

    const QString where = "IDחבר IN (1, 2) AND (date(תאריך_התחייבות) BETWEEN " + kYearSql +
                          " OR date(תאריך_תשלום) BETWEEN " + kYearSql +
                          " OR date(תאריך_פרעון) BETWEEN " + kYearSql + ")";
    const double pledged =
        Sqlite("SELECT total(סכום) FROM TBteromot WHERE NOT שולם AND " + where).toDouble();
    const double paid =
        Sqlite("SELECT total(סכום) FROM TBteromot WHERE שולם AND " + where).toDouble();
    ASSERT_GT(pledged, 0);
    ASSERT_GT(paid, 0);
    const double y1 = TextItem(last, "התחייב").y, y2 = TextItem(last, "שילם").y,
                 y3 = TextItem(last, "יתרה").y;
    EXPECT_EQ(TextsAt(last, y1).last().text, MoneyText(pledged));
    EXPECT_EQ(TextsAt(last, y2).last().text, MoneyText(paid));
    EXPECT_EQ(TextsAt(last, y3).last().text, AmountBySign(paid - pledged));
}

// The rows of each page are the table's rows in ID order at that page's
// place, the page boundaries included: read by key from the builder's table,
// and read through the whole order once a row is gone from it (IDs with a
// gap), which also shortens the report by that row.
TEST_F(LedgerReports, TransactionPagesListTheRowsOfTheirPlaceInIdOrder) {
    AddMember(3, "מזרחי", "יוסף");
    report rep;
    ledger({1, 10, "2024-01-01", QVariant(), QVariant()});
    memberLines(0, true, true, {1});
    const int rows = rowsOf(rep, kMoves, 14, "א");
    Exec("DELETE FROM TBteromot");
    const int lines = 2 * rows + 5;
    for (int i = 1; i <= lines; ++i) {
        Line l{1 + i % 3, 1.0 * i, QDate(2024, 1, 1).addDays(i % 200).toString(Qt::ISODate),
               QVariant(), QVariant()};
        l.reason = QStringLiteral("ש%1").arg(i);
        ledger(l);
    }
    memberLines(0, true, true, {3, 1, 2});
    const QString title =
        QStringLiteral("פרוט פעולות תרומות חבר ודמי חבר מ 01/01/2024 עד 31/12/2024");
    // The reasons a page shows, top down, and those the table holds there.
    const auto shown = [&](int page, int* pages) {
        RecordingTarget t;
        *pages = run(rep, kMoves, title, page, t);
        QVector<DrawItem> items;
        for (const DrawItem& it : t.texts())
            if (it.text.startsWith(u'ש') && it.text.size() > 1 && it.text.mid(1).toInt() > 0)
                items << it;
        std::stable_sort(items.begin(), items.end(),
                         [](const DrawItem& a, const DrawItem& b) { return a.y < b.y; });
        QStringList out;
        for (const DrawItem& it : items)
            out << it.text;
        return out;
    };
    const auto stored = [](int first, int count) {
        QSqlQuery q(DbMain());
        q.prepare("SELECT סיבה FROM temp.TBtmp ORDER BY ID LIMIT ? OFFSET ?");
        q.addBindValue(count);
        q.addBindValue(first);
        QStringList out;
        if (q.exec())
            while (q.next())
                out << q.value(0).toString();
        return out;
    };
    for (bool gap : {false, true}) {
        SCOPED_TRACE(gap ? "a row gone" : "as built");
        if (gap) Exec(QStringLiteral("DELETE FROM temp.TBtmp WHERE ID = %1").arg(rows));
        const int left = gap ? lines - 1 : lines;
        int pages = 0;
        for (int page = 1; page <= 3; ++page) {
            SCOPED_TRACE(page);
            const QStringList expected = stored((page - 1) * rows, rows);
            ASSERT_EQ(expected.size(), page < 3 ? rows : left - 2 * rows);
            EXPECT_EQ(shown(page, &pages), expected);
            EXPECT_EQ(pages, 3);
        }
    }
}

// A missing scratch table, or one another report left, stops the page with a
// message: no rows and no total are drawn and the page count is kept.
TEST_F(LedgerReports, MissingScratchTableSaysSoAndDrawsNoTotal) {
    const struct {
        const QString key;
        const char* total;
    } reports[] = {{kBank, "סך פעילות"}, {kMoves, "יתרה"}};
    for (const auto& r : reports) {
        for (bool other : {false, true}) {
            SCOPED_TRACE(testing::Message() << r.key.toStdString() << other);
            Exec("DROP TABLE IF EXISTS temp.TBtmp");
            if (other) {
                // The members' report table: no value date, no ID order of lines.
                QString error;
                עדכן_דוח_כספים_חברים(kYear, &error);
                ASSERT_TRUE(error.isEmpty()) << error.toStdString();
                if (r.key == kMoves) Exec("ALTER TABLE temp.TBtmp DROP COLUMN שולם");
            }
            boxes_.clear();
            report rep;
            rep.מספר_הדפים->setText("4");
            RecordingTarget t;
            run(rep, r.key, kBankTitle, 1, t);
            ASSERT_EQ(boxes_.calls.size(), 1);
            EXPECT_TRUE(boxes_.prompts().first().contains("לא ניתן לקרוא את נתוני הדוח"))
                << boxes_.prompts().first().toStdString();
            EXPECT_EQ(CountText(t, QString::fromUtf8(r.total)), 0);
            EXPECT_EQ(rep.מספר_הדפים->text(), "4");
        }
    }
}

// Both reports printed to PDF and read back: the pages pdfinfo counts equal
// the report's page count; the captions, the title, the closing texts and
// the bracketed amounts stand on the pages.
TEST_F(LedgerReports, PrintedToPdf) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (int i = 1; i <= 80; ++i) {
        const QString day = QDate(2024, 1, 1).addDays(i * 4).toString(Qt::ISODate);
        ledger({1 + i % 2, 100.0 + i, day, i % 4 ? QVariant(day) : QVariant(), day, true,
                i % 4 ? QVariant(i) : QVariant(), i % 2 ? "העברה" : "מזומן"});
    }
    expense("הוצאה", 1250, "ניקיון", "2024-02-01");
    income("שכירות", 800, "2024-02-03", "המחאה", 7);
    const struct {
        QString key, title, file;
        QStringList words;
    } prints[] = {
        {kBank,
         kBankTitle,
         "bank.pdf",
         {"סך פעילות", "1,250", "תאריך פרעון", "מס' קבלה", "הערה", "000007", "כהן משה"}},
        {kMoves,
         "פרוט פעולות תרומות חבר ודמי חבר מ 01/01/2024 עד 31/12/2024",
         "moves.pdf",
         {"התחייב", "שילם", "יתרה", "»»»", "באמצעות", "קבלה", "000001"}},
    };
    ASSERT_TRUE(עדכן_דוח_בנק(true, kYear, nullptr));
    for (const auto& p : prints) {
        SCOPED_TRACE(p.file.toStdString());
        if (p.key == kMoves) memberLines(0, true, true, {1, 2});
        const QString pdf = dir.filePath(p.file);
        tovel::reports::ProgramPrinter().setOutputFileName(pdf);
        report rep;
        rep.שם_דוח->setText(p.key);
        rep.תיאור_דוח->setText(p.title);
        rep.הפעל_דוח(rep.הצג(), 1);
        const QString count = rep.מספר_הדפים->text();
        ASSERT_EQ(count, "2");
        rep.מ_->setText("1");
        rep.עד_->setText(count);
        rep.הדפס_Click();
        if (!shotDir().isEmpty()) {
            QDir().mkpath(shotDir());
            QFile::remove(shotDir() + "/" + p.file);
            QFile::copy(pdf, shotDir() + "/" + p.file);
        }
        EXPECT_EQ(PdfPages(pdf), count.toInt());
        const QString text = PdfPageTexts(pdf, PdfLayout::Columns).join('\n');
        for (const QString& w : p.words)
            EXPECT_TRUE(text.contains(w)) << w.toStdString();
        for (const QString& w : p.title.split(' ', Qt::SkipEmptyParts))
            EXPECT_TRUE(text.contains(w)) << w.toStdString();
    }
}
