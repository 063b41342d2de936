// The account statement and the all-accounts report on the recording
// target: paging against the rows of a page, the balance carried from page
// to page, the period's bounds, balance texts and words, refused parameters,
// and the order and totals of the all-accounts list.
#include "reportsfixture.h"

#include "common/global.h"
#include "common/hebdate.h"
#include "common/vbvalue.h"
#include "db/dbdef.h"
#include "db/lookups.h"
#include "db/settings.h"
#include "finance/donorquery.h"
#include "finance/statement.h"
#include "reports/engine/printsettings.h"
#include "reports/engine/wholetext.h"
#include "support/linkguard.h"
#include "support/longvalues.h"
#include "support/pagecheck.h"

#include <QLineEdit>
#include <QSqlQuery>
#include <QToolButton>
#include <functional>

using namespace financetest;
using namespace tovel::finance;
using tovel::FormatNumber;
using tovel::ValNoNull;
using tovel::VbText;
using tovel::reports::DrawItem;
using tovel::reports::RecordingTarget;
using tovel::reports::report;

namespace {

class StatementTest : public ReportsFixture {
protected:
    void SetUp() override {
        ReportsFixture::SetUp();
        money(0, "ללא");
        AddMember(1, "כהן", "משה");
        Exec("UPDATE TBmitpall SET address = 'הרצל 5', city = 'ירושלים' WHERE ID = 1");
    }
    static void line(long long id, long long member, double amount, bool paid, const QString& date,
                     const QString& reason = "נדבה", const QString& shana = QString()) {
        QVariantMap f{{"ID", id},     {"IDחבר", member}, {"סכום", amount},
                      {"שולם", paid}, {"סיבה", reason},  {"type", 1}};
        if (!shana.isEmpty()) f["shana"] = shana;
        if (!date.isEmpty()) f[paid ? "תאריך_תשלום" : "תאריך_התחייבות"] = date;
        Insert("TBteromot", f);
    }
    // Unpaid lines of 10 each in January 2024, numbered from first.
    static void debits(int count, long long first = 100, long long member = 1) {
        Exec("BEGIN");
        for (int i = 0; i < count; ++i)
            line(first + i, member, 10, false,
                 QString("2024-01-%1").arg(1 + i % 28, 2, 10, QChar('0')));
        Exec("COMMIT");
    }
    // The rows of a statement page on this machine's fonts.
    int rowsPerPage(report& rep) {
        RecordingTarget t;
        run(rep, "Account", "1*01/01/2024*31/01/2024", 1, t);
        return StatementFrame(rep, 1, {}).rows();
    }
    static const QString kPeriod;
    // Page 1 of each statement report (a debit and a payment of January
    // 2024) on a page of the printer's size, in Hebrew and in English,
    // handed to `check` with the report's key.
    void eachStatementPage(const std::function<void(const QString& key, report& rep,
                                                    const RecordingTarget& t, int lang)>& check) {
        line(1, 1, 150, false, "2024-01-05");
        line(2, 1, 40, true, "2024-01-06");
        const struct {
            const char* key;
            QString description;
        } reports[] = {{"Account", kPeriod},
                       {"BalanceAll", "01/01/2024*31/01/2024"},
                       {"Balance", DonorChoicesText({})}};
        for (int lang : {0, 1}) {
            ASSERT_TRUE(tovel::SetSetting(DbMain(), "Language", lang));
            for (const auto& r : reports) {
                SCOPED_TRACE(std::string(r.key) + (lang ? " en" : " he"));
                report rep;
                RecordingTarget t(rep.Printer().ScaleWidth(), rep.Printer().ScaleHeight());
                ASSERT_EQ(run(rep, r.key, r.description, 1, t), 1);
                check(QString::fromUtf8(r.key), rep, t, lang);
            }
        }
    }
};
const QString StatementTest::kPeriod = "1*01/01/2024*31/01/2024";

TEST_F(StatementTest, PagesForTheRowsOfAPageAndTheBalanceCarried) {
    line(1, 1, 1000, true, "2023-12-31"); // before the period: opening 1,000 in credit
    report rep;
    const int r = rowsPerPage(rep);
    ASSERT_GT(r, 10);
    struct Case {
        int movements, pages;
    } cases[] = {{0, 1}, {r - 1, 2}, {r, 2}, {r + 1, 2}};
    int added = 0;
    for (const Case& c : cases) {
        debits(c.movements - added, 100 + added);
        added = c.movements;
        RecordingTarget t;
        EXPECT_EQ(run(rep, "Account", kPeriod, 1, t), c.pages) << c.movements;
        EXPECT_EQ(CountText(t, "(1,000)"), 1 + (c.movements == 0)); // opening (and closing)
    }
    // Page 2 of r + 1 movements: opening with the period's start and the
    // balance after page 1, one row, closing with the final balance.
    RecordingTarget t;
    ASSERT_EQ(run(rep, "Account", kPeriod, 2, t), 2);
    const QStringList texts = TextsOf(t);
    const int opening = int(texts.indexOf("יתרת פתיחה"));
    ASSERT_GE(opening, 0);
    // The period's start, in the bold opening font, whole: smaller where its
    // column is too narrow, never cut.
    EXPECT_EQ(texts[opening - 2], "01/01/2024");
    const QString carried = StatementBalanceText(1000 - 10.0 * r);
    EXPECT_EQ(texts[opening + 1], carried);
    const QString final = StatementBalanceText(1000 - 10.0 * (r + 1));
    EXPECT_EQ(texts.count(final), 2); // the row's running balance and the closing
    EXPECT_TRUE(texts.contains(StatementBalanceWords(1000 - 10.0 * (r + 1), false)));
    EXPECT_TRUE(texts.contains("דף 2 מ 2 דפים" + QString(27, ' ')));
    EXPECT_TRUE(texts.contains("<<<<<"));
    EXPECT_FALSE(texts.contains(">>>>>"));
    EXPECT_TRUE(rep.cmdPrevious->isEnabled());
    EXPECT_FALSE(rep.cmdnext->isEnabled());
    run(rep, "Account", kPeriod, 1, t);
    EXPECT_TRUE(TextsOf(t).contains(">>>>>"));
    EXPECT_FALSE(TextsOf(t).contains("<<<<<"));
    // The closing balance of page 1 is the balance after its last row.
    EXPECT_EQ(TextsOf(t).count(carried), 2);
}

TEST_F(StatementTest, PeriodBoundsAndTheOpeningBalance) {
    AddMember(2, "לוי", "דוד");
    line(1, 1, 100, false, "2023-12-31");         // the day before: opening
    line(2, 1, 200, false, "2024-01-01");         // on from
    line(3, 1, 300, true, "2024-01-31 18:30:00"); // on to, with a time
    line(4, 1, 400, false, "2024-02-01");         // after
    line(5, 1, 500, false, "");                   // no date: nowhere
    Insert("TBteromot", {{"ID", 6},
                         {"IDחבר", 1},
                         {"סכום", 600.0},
                         {"שולם", true},
                         {"תאריך_התחייבות", "2024-01-15"},
                         {"תאריך_תשלום", "2024-03-01"}});
    line(7, 2, 700, false, "2024-01-10"); // another member
    const QVector<Movement> rows = AccountMovements(1, QDate(2024, 1, 1), QDate(2024, 1, 31));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(ValNoNull(rows[0].debit), 200);
    EXPECT_EQ(ValNoNull(rows[1].credit), 300);
    EXPECT_TRUE(VbText(rows[0].credit).isEmpty());
    report rep;
    RecordingTarget t;
    run(rep, "Account", kPeriod, 1, t);
    const QStringList texts = TextsOf(t);
    // Opening -100 (owes), then -300, then 0.
    EXPECT_EQ(texts[texts.indexOf("יתרת פתיחה") + 1], "100");
    EXPECT_TRUE(texts.contains("01/01/2024"));
    EXPECT_TRUE(texts.contains("31/01/2024"));
    EXPECT_TRUE(texts.contains("300"));
    EXPECT_TRUE(texts.contains("שילם"));
    EXPECT_FALSE(texts.contains("400"));
    EXPECT_FALSE(texts.contains("600"));
    EXPECT_TRUE(texts.contains("# 1"));
    EXPECT_TRUE(texts.contains("כהן משה  "));
    EXPECT_TRUE(texts.contains("הרצל 5"));
    EXPECT_TRUE(texts.contains("ירושלים"));
    EXPECT_TRUE(texts.contains(" מ - 01/01/2024"));
    EXPECT_TRUE(texts.contains(" עד - 31/01/2024"));
    EXPECT_TRUE(texts.contains("דו\"ח לתקופה"));
    EXPECT_FALSE(texts.contains("יתרת חובה")); // closing 0: no words
}

TEST_F(StatementTest, DatesPrintWholeInsideTheirColumns) {
    line(1, 1, 100, false, "2024-01-15");
    report rep;
    RecordingTarget t;
    run(rep, "Account", kPeriod, 1, t);
    const double z = rep.ZoomFactor();
    // Civil dates in their 1100-twip column, Hebrew dates in their 1650-twip
    // one, each whole and no wider than its column.
    const struct {
        QString text;
        double width;
    } cells[] = {{"01/01/2024", 1100},
                 {"15/01/2024", 1100},
                 {tovel::HebDat(QVariant("01/01/2024")), 1650},
                 {tovel::HebDat(QVariant("15/01/2024")), 1650}};
    for (const auto& c : cells) {
        ASSERT_FALSE(c.text.isEmpty());
        int found = 0;
        for (const DrawItem& it : t.texts())
            if (it.text == c.text && it.y > 0) {
                ++found;
                EXPECT_LE(it.width, c.width * z + 0.5) << c.text.toStdString();
            }
        EXPECT_GE(found, 1) << c.text.toStdString() << " not whole";
    }
    // Free text keeps the cut: a long reason ends inside its column.
    line(2, 1, 5, false, "2024-01-16", QString(50, QChar(0x05D0)));
    RecordingTarget t2;
    run(rep, "Account", kPeriod, 1, t2);
    bool cut = false;
    for (const DrawItem& it : t2.texts())
        if (it.text.startsWith(QChar(0x05D0)) && it.text.size() < 50) cut = true;
    EXPECT_TRUE(cut);
}

TEST_F(StatementTest, BalanceTextsAndWords) {
    struct Case {
        double b;
        const char* text;
        const char* hebrew;
        const char* english;
    } cases[] = {{-150, "150", "יתרת חובה", "debit balance"},
                 {150, "(150)", "יתרת זכות", "credit balance"},
                 {0, "0", "", ""},
                 {1300, "(1,300)", "יתרת זכות", "credit balance"}};
    for (const Case& c : cases) {
        EXPECT_EQ(StatementBalanceText(c.b), c.text);
        EXPECT_EQ(StatementBalanceWords(c.b, false), c.hebrew);
        EXPECT_EQ(StatementBalanceWords(c.b, true), c.english);
    }
    // Through the statement's closing, in both languages.
    line(1, 1, 150, false, "2024-01-05");
    for (int lang : {0, 1}) {
        ASSERT_TRUE(tovel::SetSetting(DbMain(), "Language", lang));
        report rep;
        RecordingTarget t;
        run(rep, "Account", kPeriod, 1, t);
        const DrawItem words = TextItem(t, lang ? "debit balance" : "יתרת חובה");
        EXPECT_TRUE(words.bold);
        EXPECT_EQ(CountText(t, lang ? "balance opening" : "יתרת פתיחה"), 1);
        EXPECT_EQ(CountText(t, "150"), 3); // debit, running and closing balance
    }
}

TEST_F(StatementTest, DescriptionColumn) {
    Movement m;
    m.reason = "דמי חבר";
    m.shana = "תשפד";
    EXPECT_EQ(MovementText(m), "דמי חבר תשפד");
    m.reason = "דמי חבר ";
    EXPECT_EQ(MovementText(m), "דמי חבר ");
    m.reason = "נדבה";
    EXPECT_EQ(MovementText(m), "נדבה");
    m.paid = true;
    m.reason = "דמי חבר";
    EXPECT_EQ(MovementText(m), "שילם");
}

TEST_F(StatementTest, RefusedParametersDrawNothing) {
    line(1, 1, 150, false, "2024-01-05");
    const char* descriptions[] = {
        "*01/01/2024*31/01/2024", // no member: the dates would shift into his place
        "0*01/01/2024*31/01/2024",
        "-1*01/01/2024*31/01/2024",
        "abc*01/01/2024*31/01/2024",
        "1*__/__/____*31/01/2024",
        "1*01/01/2024*32/01/2024",
        "1*01/01/2024",
        "",
    };
    for (const char* d : descriptions) {
        report rep;
        rep.מספר_הדפים->setText("9");
        RecordingTarget t;
        EXPECT_EQ(run(rep, "Account", d, 1, t), 9) << d;
        EXPECT_TRUE(TextsOf(t).isEmpty()) << d;
        EXPECT_TRUE(t.itemsOf(DrawItem::Line).isEmpty()) << d;
        EXPECT_FALSE(ReadAccountParams(d).has_value()) << d;
    }
    const auto p = ReadAccountParams("12*01/01/2024*31/01/2024");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->member, 12);
    EXPECT_EQ(p->from, QDate(2024, 1, 1));
}

TEST_F(StatementTest, HebrewMoneyCellsStartAtTheirColumnEnglishEndAtTheNext) {
    line(1, 1, 150, false, "2024-01-05");
    for (int lang : {0, 1}) {
        ASSERT_TRUE(tovel::SetSetting(DbMain(), "Language", lang));
        report rep;
        RecordingTarget t;
        run(rep, "Account", kPeriod, 1, t);
        const StatementFrame f(rep, 3,
                               {{"", "", 1100},
                                {"", "", 1650},
                                {"", "", 3500},
                                {"", "", 1100},
                                {"", "", 1250},
                                {"", "", 1250}});
        // The debit cell: the first "150".
        const DrawItem debit = TextItem(t, "150");
        if (lang)
            EXPECT_NEAR(debit.x + debit.width, f.x(6), 1e-6);
        else
            EXPECT_NEAR(debit.x, f.x(5) + f.m(), 1e-6);
        // Column rules stand 50 twips before each column's texts, mirrored in Hebrew.
        const double logical = f.x(5) + f.m() - 50;
        bool found = false;
        for (const DrawItem& l : t.itemsOf(DrawItem::Line))
            if (l.x == l.x2 && std::abs(l.x - (lang ? logical : f.W() - logical)) < 1e-6)
                found = true;
        EXPECT_TRUE(found) << lang;
    }
}

// The statement reports keep every text on the page, in Hebrew and in
// English: a caption whose column starts too near the page's far edge to
// hold it is left out rather than cut by the edge, and that column's rule
// still closes the column before it.
TEST_F(StatementTest, EveryTextStaysOnThePage) {
    eachStatementPage([](const QString& key, report& rep, const RecordingTarget& t, int lang) {
        const StatementFrame f(rep, 1, {});
        ASSERT_NEAR(f.W(), t.ScaleWidth(), 0.5);
        int texts = 0;
        for (const DrawItem& i : t.itemsOf(DrawItem::Text)) {
            if (i.text.trimmed().isEmpty()) continue;
            ++texts;
            EXPECT_GE(i.left, -0.5) << i.text.toStdString();
            EXPECT_LE(i.left + i.width, f.W() + 0.5) << i.text.toStdString();
        }
        EXPECT_GT(texts, 10);
        if (key != "Account") return;
        // The rule of the eighth column, after the balance column: at
        // the page's far edge where that column would start past it.
        const double logical = std::min(11100 + f.m() - 50, f.W());
        bool closed = false;
        for (const DrawItem& l : t.itemsOf(DrawItem::Line))
            if (l.x == l.x2 && std::abs(l.x - (lang ? logical : f.W() - logical)) < 1e-6)
                closed = true;
        EXPECT_TRUE(closed);
        EXPECT_EQ(CountText(t, lang ? "balance" : "יתרה"), 1);
    });
}

// Every rule across a statement page (under the head, under each row, the
// closing and the foot) runs from the first column's rule to the last one's,
// not past them to the paper's edges, in Hebrew and in English.
TEST_F(StatementTest, EveryRuleAcrossThePageStaysInsideTheFrame) {
    eachStatementPage([](const QString&, report&, const RecordingTarget& t, int) {
        // The frame's sides: its outermost column rules.
        double first = 1e9, last = -1e9;
        for (const DrawItem& l : t.itemsOf(DrawItem::Line))
            if (std::abs(l.x - l.x2) < 0.5 && std::abs(l.y2 - l.y) > t.ScaleHeight() / 2) {
                first = std::min(first, l.x);
                last = std::max(last, l.x);
            }
        ASSERT_LT(first, last);
        int across = 0;
        for (const DrawItem& l : t.itemsOf(DrawItem::Line)) {
            if (std::abs(l.y - l.y2) > 0.5) continue;
            ++across;
            EXPECT_GE(std::min(l.x, l.x2), first - 0.5) << "the rule at y " << l.y;
            EXPECT_LE(std::max(l.x, l.x2), last + 0.5) << "the rule at y " << l.y;
        }
        // The head rule, a row rule or more, the closing and the foot.
        EXPECT_GE(across, 4);
    });
}

// The statement's head with the longest name and address a member has:
// the name and the address beside the period's lines keep clear of them in
// Hebrew and in English, each printed whole in a smaller size, or cut with
// the mark that shows it; the page as a whole passes the page check.
TEST_F(StatementTest, LongNameAndAddressKeepClearOfThePeriod) {
    using namespace testsupport;
    ASSERT_EQ(kLongestAddress.size(), 50);
    const struct {
        QString family, privt, address;
    } members[] = {{kFamily43, kPrivt22, kFlatAddress},
                   {kLongestFamily, kLongestPrivt, kLongestAddress}};
    line(1, 1, 1234567.89, false, "2024-01-05");
    for (const auto& m : members) {
        Exec("UPDATE TBmitpall SET family = ?, privt = ?, address = ?, city = ? WHERE ID = 1",
             {m.family, m.privt, m.address, kLongestCity});
        for (int lang : {0, 1}) {
            SCOPED_TRACE(m.address.toStdString() + (lang ? " en" : " he"));
            ASSERT_TRUE(tovel::SetSetting(DbMain(), "Language", lang));
            report rep;
            RecordingTarget t;
            t.setPrinter(true);
            ASSERT_EQ(run(rep, "Account", "1*12/09/2023*01/10/2024", 1, t), 1);
            for (const QString& fault : testsupport::PageFaults(t, testsupport::ProgramPaper()))
                ADD_FAILURE() << fault.toStdString();
            // The address is there, whole or with the cut shown.
            bool shown = false;
            for (const DrawItem& i : t.texts())
                if (i.text == m.address ||
                    (i.text.endsWith(tovel::reports::kCutMark) &&
                     m.address.startsWith(i.text.chopped(1)) && i.text.size() > 20))
                    shown = true;
            EXPECT_TRUE(shown);
        }
    }
}

// A member's running balance summed from many lines of many digits, at the
// default report font and at a large one, in Hebrew and in English: every
// balance of the page prints whole (the balance column smaller down to the
// legible size, then wider, the reason column giving it room), the debit
// and credit cells and the opening and closing balances too, and the page
// passes the page check.
TEST_F(StatementTest, BalancesSummedFromManyLinesPrintWhole) {
    money(2, "ללא");
    // Payments that take the balance to (18,753,086.43) and on past a
    // hundred million, and a pledge that takes it back below.
    const double amounts[] = {9876543.21, 8876543.22, 9999999.99, 9999999.99,
                              9999999.99, 9999999.99, 9999999.99, 9999999.99,
                              9999999.99, 9999999.99, 9999999.99, 9999999.99};
    QStringList balances, cells;
    double b = 0;
    int id = 1;
    for (double a : amounts) {
        line(id, 1, a, true, QString("2024-01-%1").arg(id, 2, 10, QChar('0')),
             testsupport::kLongestReason);
        b += a;
        balances << StatementBalanceText(b);
        cells << FormatNumber(a, tovel::MoneyFrmt());
        ++id;
    }
    line(id, 1, 99999999.99, false, "2024-01-28", testsupport::kLongestReason);
    b -= 99999999.99;
    balances << StatementBalanceText(b);
    cells << FormatNumber(99999999.99, tovel::MoneyFrmt());
    ASSERT_TRUE(balances.contains("(18,753,086.43)"));
    ASSERT_TRUE(balances.contains("(118,753,086.33)"));
    for (double size : {10.0, 14.0}) {
        tovel::reports::PrintSettings s;
        s.fontSize = size;
        ASSERT_TRUE(
            tovel::reports::WriteSettingsField("Account", tovel::reports::FormatPrintSettings(s)));
        for (int lang : {0, 1}) {
            SCOPED_TRACE(std::to_string(size) + (lang ? " en" : " he"));
            ASSERT_TRUE(tovel::SetSetting(DbMain(), "Language", lang));
            report rep;
            RecordingTarget t;
            t.setPrinter(true);
            ASSERT_EQ(run(rep, "Account", kPeriod, 1, t), 1);
            const QStringList texts = TextsOf(t);
            for (const QString& v : balances + cells)
                EXPECT_TRUE(texts.contains(v)) << v.toStdString() << " is not whole";
            // The last balance: the row's and the closing's.
            EXPECT_GE(texts.count(balances.last()), 2);
            for (const DrawItem& i : t.texts()) {
                if (!i.text.contains(tovel::reports::kCutMark)) continue;
                EXPECT_FALSE(
                    tovel::reports::ReadsWhole(QString(i.text).remove(tovel::reports::kCutMark)))
                    << i.text.toStdString() << " cuts a figure";
            }
            QStringList faults = testsupport::PageFaults(t, testsupport::ProgramPaper());
            faults << testsupport::TextFaults(t, {testsupport::kLongestReason}, balances + cells,
                                              tovel::reports::kLegibleSize);
            for (const QString& fault : faults)
                ADD_FAILURE() << fault.toStdString();
        }
    }
}

// ---- all accounts ----

class AllAccounts : public StatementTest {
protected:
    // The line numbers of a list, in its order.
    static QList<long long> ids(const QVector<LedgerLine>& lines) {
        QList<long long> out;
        for (const LedgerLine& l : lines)
            out << l.id;
        return out;
    }
};

TEST_F(AllAccounts, PagesAndTotalsOnThePagesAfterTheLastLine) {
    report rep;
    line(1, 1, 1, false, "2024-01-01");
    RecordingTarget t;
    ASSERT_EQ(run(rep, "BalanceAll", "01/01/2024*31/01/2024", 1, t), 1);
    const int r = StatementFrame(rep, 1, {}).rows();
    Exec("DELETE FROM TBteromot");
    // 2 × r lines: page 2 full, with no room for the totals under its
    // lines; page 3 only the totals.
    Exec("BEGIN");
    for (int i = 1; i <= 2 * r; ++i)
        line(i, 1, 10, i % 2 == 0, "2024-01-15");
    Exec("COMMIT");
    ASSERT_EQ(run(rep, "BalanceAll", "01/01/2024*31/01/2024", 1, t), 3);
    EXPECT_EQ(CountText(t, "יתרה"), 0);
    const double debit = 10.0 * r, credit = 10.0 * r;
    run(rep, "BalanceAll", "01/01/2024*31/01/2024", 2, t);
    EXPECT_EQ(CountText(t, "יתרה"), 0);
    run(rep, "BalanceAll", "01/01/2024*31/01/2024", 3, t);
    const DrawItem label = TextItem(t, "יתרה");
    EXPECT_DOUBLE_EQ(label.fontSize, 12);
    EXPECT_TRUE(label.bold);
    const QStringList texts = TextsOf(t);
    EXPECT_TRUE(texts.contains(FormatNumber(debit, "#,##0")));
    EXPECT_TRUE(texts.contains(FormatNumber(credit, "#,##0")));
    EXPECT_TRUE(texts.contains("0"));
    // Page 3 holds no line: its closing rule at t + 2 rowh.
    const StatementFrame f(rep, 2 * r + 1, {});
    bool closing = false;
    for (const DrawItem& l : t.itemsOf(DrawItem::Line))
        if (l.drawWidth == 3 && std::abs(l.y - (f.t() + 2 * f.rowh())) < 1e-6) closing = true;
    EXPECT_TRUE(closing);
    EXPECT_TRUE(TextsOf(t).contains("<<<<<"));
    EXPECT_FALSE(TextsOf(t).contains(">>>>>"));
    EXPECT_TRUE(TextsOf(t).contains("דף 3 מ 3 דפים" + QString(27, ' ')));
}

// The closing rule and the three totals after the last line stand above
// the foot's rule: with the last page's lines filling it to within three
// rows, the totals go on to a page of their own.
TEST_F(AllAccounts, TheTotalsStandAboveTheFootAfterANearlyFullPage) {
    report rep;
    line(1, 1, 1, false, "2024-01-01");
    RecordingTarget t;
    ASSERT_EQ(run(rep, "BalanceAll", "01/01/2024*31/01/2024", 1, t), 1);
    const int r = StatementFrame(rep, 1, {}).rows();
    ASSERT_GT(r, 4);
    struct Case {
        int lines, pages;
    } cases[] = {{r - 4, 1}, {r - 3, 2}, {r - 1, 2}, {r, 2}, {2 * r - 4, 2}, {2 * r - 3, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        Exec("DELETE FROM TBteromot");
        Exec("BEGIN");
        for (int i = 1; i <= c.lines; ++i)
            line(i, 1, 10, false, "2024-01-15");
        Exec("COMMIT");
        ASSERT_EQ(run(rep, "BalanceAll", "01/01/2024*31/01/2024", 1, t), c.pages);
        for (int page = 1; page <= c.pages; ++page) {
            run(rep, "BalanceAll", "01/01/2024*31/01/2024", page, t);
            EXPECT_EQ(CountText(t, "יתרה"), page == c.pages ? 1 : 0) << page;
            const StatementFrame f(rep, 1, {});
            const double foot = f.H() - f.t();
            for (const DrawItem& i : t.texts())
                if (i.y < foot) {
                    EXPECT_LE(i.y + i.height, foot) << i.text.toStdString() << " on page " << page;
                }
        }
    }
}

// The pages keep the period's order between them; every change of the
// ledger or of a member's name shows on the next read, whether this
// connection or another one to the same file made it.
TEST_F(AllAccounts, LinesAndTotalsFollowEveryChangeOfTheFile) {
    AddMember(2, "אברהם", "יצחק");
    line(1, 1, 10, false, "2024-01-05");
    line(2, 2, 20, false, "2024-01-06");
    const QDate from(2024, 1, 1), to(2024, 1, 31);
    ASSERT_EQ(ids(AllAccountsLines(from, to, true)), (QList<long long>{2, 1}));
    ASSERT_EQ(AllAccountsTotals(from, to).lines, 2);

    Exec("UPDATE TBmitpall SET family = 'שמעוני' WHERE ID = 2");
    EXPECT_EQ(ids(AllAccountsLines(from, to, true)), (QList<long long>{1, 2}));
    Exec("UPDATE TBteromot SET סיבה = 'בניין' WHERE ID = 1");
    EXPECT_EQ(AllAccountsLines(from, to, true, 0, 1).value(0).reason, "בניין");

    {
        tovel::ScopedDb other(DbMain().databaseName());
        ASSERT_TRUE(other.isOpen());
        QSqlQuery q(other.db());
        ASSERT_TRUE(q.exec("INSERT INTO TBteromot (ID, IDחבר, סכום, שולם, תאריך_התחייבות, type) "
                           "VALUES (3, 2, 5, 0, '2024-01-07', 1)"));
        ASSERT_TRUE(q.exec("UPDATE TBmitpall SET family = 'אהרוני' WHERE ID = 1"));
    }
    EXPECT_EQ(ids(AllAccountsLines(from, to, true)), (QList<long long>{1, 2, 3}));
    EXPECT_EQ(ids(AllAccountsLines(from, to, false, 1)), (QList<long long>{2, 3}));
    const LedgerTotals totals = AllAccountsTotals(from, to);
    EXPECT_EQ(totals.lines, 3);
    EXPECT_DOUBLE_EQ(totals.debit, 35);

    Exec("DELETE FROM TBteromot WHERE ID = 2");
    EXPECT_EQ(ids(AllAccountsLines(from, to, true)), (QList<long long>{1, 3}));
    EXPECT_EQ(AllAccountsTotals(from, to).lines, 2);
    // Another period is read for itself.
    EXPECT_TRUE(AllAccountsLines(QDate(2023, 1, 1), QDate(2023, 12, 31), true).isEmpty());
}

TEST_F(AllAccounts, OrderByLineOrByNameWithMissingMembersFirst) {
    // Line 4 is of member 99, whom the file does not hold: listed first.
    testsupport::BreaksRuleOnPurpose("line-member");
    AddMember(2, "אברהם", "יצחק");
    AddMember(3, "כהן", "משה");
    line(1, 1, 10, false, "2024-01-05");
    line(2, 2, 20, true, "2024-01-06");
    line(3, 3, 30, false, "2024-01-07");
    line(4, 99, 40, false, "2024-01-08");
    line(5, 1, 50, true, "2024-01-09");
    line(6, 1, 60, false, "2024-02-09");
    const QDate from(2024, 1, 1), to(2024, 1, 31);
    EXPECT_EQ(ids(AllAccountsLines(from, to, false)), (QList<long long>{1, 2, 3, 4, 5}));
    EXPECT_EQ(ids(AllAccountsLines(from, to, true)), (QList<long long>{4, 2, 1, 3, 5}));
    EXPECT_EQ(ids(AllAccountsLines(from, to, true, 2, 2)), (QList<long long>{1, 3}));
    const LedgerTotals totals = AllAccountsTotals(from, to);
    EXPECT_EQ(totals.lines, 5);
    EXPECT_DOUBLE_EQ(totals.debit, 80);
    EXPECT_DOUBLE_EQ(totals.credit, 70);

    EXPECT_FALSE(ReadPeriod("01/01/2024*31/01/2024")->byName);
    EXPECT_FALSE(ReadPeriod("01/01/2024*31/01/2024*0")->byName);
    report rep;
    RecordingTarget t;
    run(rep, "BalanceAll", "01/01/2024*31/01/2024*1", 1, t);
    const QStringList texts = TextsOf(t);
    // The missing member's line first: its number, member 99, no name.
    const int first = int(texts.indexOf("4"));
    ASSERT_GE(first, 0);
    EXPECT_EQ(texts[first + 1], "99");
    EXPECT_EQ(texts[first + 2], "08/01/2024");
    EXPECT_LT(texts.indexOf("אברהם יצחק  "), texts.indexOf("כהן משה  "));
    EXPECT_TRUE(texts.contains("10")); // balance 80 - 70
}

TEST_F(AllAccounts, EmptyOrBadPeriodDrawsNothing) {
    line(1, 1, 10, false, "2024-01-05");
    for (const char* d : {"01/02/2024*28/02/2024", "01/01/2024*", "x*31/01/2024", ""}) {
        report rep;
        rep.מספר_הדפים->setText("5");
        RecordingTarget t;
        EXPECT_EQ(run(rep, "BalanceAll", d, 1, t), 5) << d;
        EXPECT_TRUE(TextsOf(t).isEmpty()) << d;
    }
}

} // namespace
