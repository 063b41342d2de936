// The finance reports drawn as the report window draws them, on a data file
// of 2,000 members with ten years of ledger lines (about a dozen a year
// each: 240,000 lines) and ten years of income, expense and investment
// lines. Each scratch table is built once; a case then draws page 1, a
// middle page or the last page on a recording target.
#include "common/dbmain.h"
#include "db/lookups.h"
#include "db/newdb.h"
#include "db/settings.h"
#include "db/transaction.h"
#include "finance/expensegrid.h"
#include "finance/financereports.h"
#include "finance/reportdata.h"
#include "reports/engine/printers.h"
#include "reports/engine/recordingtarget.h"
#include "reports/engine/report.h"

#include "support/benchmain.h"
#include "support/measured.h"
#include <QApplication>
#include <QLineEdit>
#include <QSqlQuery>

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <functional>

namespace {

using namespace tovel::finance;
using tovel::reports::report;

// Member numbers run from 1 to this value, and fill and BuildMoves both count on that range. With
// ten years of twelve lines the ledger gets 2000 * 10 * 12 = 240,000 rows.
constexpr int kMembers = 2000;
constexpr int kYears = 10;
// Also the number of months used: line k is dated in month k + 1, so a value above 12 would give
// invalid dates.
constexpr int kLinesPerYear = 12;
// Must span the years that fill writes, 2015 to 2015 + kYears - 1. A change of kYears needs a new
// end date here and in kPeriodText.
const Period kTenYears{QDate(2015, 1, 1), QDate(2024, 12, 31)};
// The dates of kTenYears written out by hand for the titles; nothing derives one from the other.
const QString kPeriodText = QStringLiteral(" מ 01/01/2015 עד 31/12/2024");

class DataFile {
public:
    // Opens new data files in the temporary folder and fills them only if the opening succeeded. A
    // failure of either ends up in ok_, which each case checks before it draws. The provider hands
    // the reports an empty printer list, so the printers installed on the machine play no part.
    DataFile() {
        QString error;
        ok_ = tovel::OpenDataFiles(dir_.path(), &error) && fill();
        tovel::reports::setPrinterListProvider([] { return tovel::reports::PrinterList{}; });
        tovel::finance::RegisterFinanceReports();
        tovel::SetMoneyFrmt();
    }
    // Runs before dir_ is destroyed, so the files are closed by the time their folder is removed.
    ~DataFile() { tovel::CloseDataFiles(); }
    bool ok() const { return ok_; }

private:
    // Writes all rows in one transaction. A failed insert returns at once, without reaching the
    // commit. Values are bound by position, so the order of the addBindValue calls must follow the
    // column list of each statement.
    static bool fill() {
        tovel::Transaction t(DbMain());
        QSqlQuery q(DbMain());
        const QStringList families = {"כהן", "לוי", "אברהם", "ישראלי", "מזרחי", "פרץ", "ביטון"};
        q.prepare(QStringLiteral("INSERT INTO TBmitpall (ID, family, privt, address, city) "
                                 "VALUES (?, ?, ?, 'הרצל 5', 'ירושלים')"));
        for (int i = 1; i <= kMembers; ++i) {
            q.addBindValue(i);
            // Seven family names shared by all members, so names repeat often; the number in the
            // private name tells the members apart.
            q.addBindValue(families[i % families.size()]);
            q.addBindValue(QStringLiteral("משה%1").arg(i));
            if (!q.exec()) return false;
        }
        // Every member a line a month for ten years: most paid (half of
        // them through the bank), one in four still pledged.
        q.prepare(QStringLiteral(
            "INSERT INTO TBteromot (ID, IDחבר, סכום, סיבה, שולם, באמצעות, תאריך_התחייבות, "
            "אסמכתא, מספר_קבלה, תאריך_תשלום, תאריך_פרעון, הופק, בנק, type) "
            "VALUES (?, ?, ?, 'נדבה', ?, ?, ?, '123', ?, ?, ?, 0, ?, ?)"));
        long long id = 0;
        for (int m = 1; m <= kMembers; ++m)
            for (int y = 0; y < kYears; ++y)
                for (int k = 0; k < kLinesPerYear; ++k) {
                    // The day stays between 1 and 28, so it is valid in February too. Member 1 in
                    // the first month of 2015 gets 1 + (1 + 0) % 28, which is 2 January.
                    const QDate day = QDate(2015 + y, k + 1, 1 + (m + k) % 28);
                    // Any twelve months in a row hold three multiples of four, so each member has
                    // nine paid and three unpaid lines a year. For member 1 the unpaid ones are k
                    // = 3, 7 and 11: April, August and December.
                    const bool paid = (m + k) % 4 != 0;
                    ++id;
                    q.addBindValue(id);
                    q.addBindValue(m);
                    // Sums go from 18 to 508 in steps of 10 and repeat every 50 lines.
                    q.addBindValue(18.0 + (id % 50) * 10);
                    q.addBindValue(paid ? 1 : 0);
                    // The means of payment, the bank flag and the type all follow the parity of k:
                    // a transfer is a bank line of type 2, a cash line is off the bank and of type
                    // 1.
                    q.addBindValue(k % 2 ? QStringLiteral("העברה") : QStringLiteral("מזומן"));
                    q.addBindValue(day.toString(Qt::ISODate));
                    // The line's own number serves as its receipt number. Unpaid lines get NULL
                    // for the receipt and for both dates below.
                    q.addBindValue(paid ? QVariant(id) : QVariant());
                    q.addBindValue(paid ? QVariant(day.addDays(3).toString(Qt::ISODate))
                                        : QVariant());
                    // Five days on can pass the end of kTenYears: member 16's line of 28 December
                    // 2024 is paid on 31 December but has 2 January 2025 here.
                    q.addBindValue(paid ? QVariant(day.addDays(5).toString(Qt::ISODate))
                                        : QVariant());
                    q.addBindValue(k % 2);
                    q.addBindValue(1 + k % 2);
                    if (!q.exec()) return false;
                }
        // Income: 100 lines a year; expenses 150 and investments 50 a year.
        q.prepare(QStringLiteral(
            "INSERT INTO TBhacnasot (ID, מקור, סכום, סיבה, שולם, באמצעות, תאריך_התחייבות, "
            "אסמכתא, מספר_קבלה, תאריך_תשלום, תאריך_פרעון, הופק, בנק) "
            "VALUES (?, ?, ?, 'שכר דירה', 1, 'העברה', ?, '55', ?, ?, ?, 0, ?)"));
        for (int i = 1; i <= 100 * kYears; ++i) {
            // Spreads the lines evenly and in rising order over the ten years. The divisor is one
            // more than the number of lines, which keeps the last one inside the period: i = 1000
            // gives 1000 * 3650 / 1001 = 3646 days, 25 December 2024.
            const QString day = QDate(2015, 1, 1)
                                    .addDays(i * 365 * kYears / (100 * kYears + 1))
                                    .toString(Qt::ISODate);
            q.addBindValue(i);
            q.addBindValue(QStringLiteral("מקור %1").arg(i % 12));
            q.addBindValue(250.0 + i % 90);
            q.addBindValue(day);
            // Receipts 900001 to 901000 lie above the ledger's highest number, 240,000, so the two
            // sets do not overlap.
            q.addBindValue(900000 + i);
            q.addBindValue(day);
            q.addBindValue(day);
            q.addBindValue(i % 3 != 0);
            if (!q.exec()) return false;
        }
        q.prepare(QStringLiteral("INSERT INTO TBhothahot (ID, typ, תיאור, סכום, באמצעות, אסמכתא, "
                                 "תאריך_תשלום, תאריך_פרעון, בנק) VALUES (?, ?, ?, ?, 'המחאה', "
                                 "'77', ?, ?, ?)"));
        // Expenses and investments share one table and are told apart by typ: every fourth line is
        // an investment, which gives 1,500 expenses and 500 investments.
        for (int i = 1; i <= 200 * kYears; ++i) {
            const QString day = QDate(2015, 1, 1)
                                    .addDays(i * 365 * kYears / (200 * kYears + 1))
                                    .toString(Qt::ISODate);
            q.addBindValue(i);
            q.addBindValue(i % 4 == 0 ? QStringLiteral("השקעה") : QStringLiteral("הוצאה"));
            q.addBindValue(QStringLiteral("ציוד %1").arg(i % 30));
            q.addBindValue(120.0 + i % 400);
            q.addBindValue(day);
            q.addBindValue(day);
            q.addBindValue(i % 5 != 0);
            if (!q.exec()) return false;
        }
        return t.commit();
    }
    QTemporaryDir dir_;
    bool ok_ = false;
};

// Filled at the first call and shared by all later cases, since filling takes far longer than a
// draw. The scratch tables built in it therefore last from one case to the next.
DataFile& data() {
    static DataFile d;
    return d;
}

// Passed through Arg and read back as state.range(0) in drawPage.
enum Where { First, Middle, Last };

// Builds the scratch table once, then draws the chosen page each iteration;
// the first draw (which may prepare the table's order) is left out.
void drawPage(benchmark::State& state, const QString& key, const QString& title,
              const std::function<bool()>& build) {
    if (!data().ok()) {
        state.SkipWithError("data file");
        return;
    }
    // Remembers which table was built last, across the three pages of a report and the repeated
    // calls the library makes to settle its iteration count. The title is part of the mark because
    // TransactionsReport and DebtsReport share a key but need different rows. The two rebuild
    // cases below do not update it, and they are registered after all users of drawPage.
    static QString built;
    if (built != key + title) {
        if (!build()) {
            state.SkipWithError("scratch table");
            return;
        }
        // Set only after success, so a failed build is tried again by the next call.
        built = key + title;
    }
    report rep;
    rep.שם_דוח->setText(key);
    rep.תיאור_דוח->setText(title);
    tovel::reports::RecordingTarget t;
    // This untimed draw also supplies the page count from which the middle and last page are
    // chosen.
    rep.הפעל_דוח(t, 1);
    const int pages = rep.מספר_הדפים->text().toInt();
    // Rounding up keeps the middle at page 1 for a report of one page; seven pages give page 4.
    const int page = state.range(0) == First    ? 1
                     : state.range(0) == Middle ? (pages + 1) / 2
                                                : pages;
    for (auto _ : state) {
        // The target is reused, so the items of the previous draw are dropped before the next.
        t.clearItems();
        rep.הפעל_דוח(t, page);
    }
    state.counters["pages"] = pages;
    benchsupport::Measured(state, double(pages), "pages");
    state.counters["page"] = page;
}

bool BuildBank() {
    return tovel::finance::עדכן_דוח_בנק(true, kTenYears);
}

// Asks for the lines of all members over the ten years. The callers pass detail 0 for the
// transactions and 2 for the debts.
bool BuildMoves(int detail) {
    tovel::finance::MemberLinesRequest r;
    r.detail = detail;
    r.period = kTenYears;
    for (int m = 1; m <= kMembers; ++m)
        r.members << m;
    // The detail goes into the stored setting as well as the request, and the two must agree. If
    // it cannot be stored, the build counts as failed.
    if (!tovel::SetSetting(DbMain(), QStringLiteral("pirot_haver_report"), detail)) return false;
    return tovel::finance::BuildMemberLines(r, {});
}

void BankReport(benchmark::State& state) {
    drawPage(state, QStringLiteral("דוח_כספים_בנק"), QStringLiteral("דוח פעולות בנק") + kPeriodText,
             BuildBank);
}
void TransactionsReport(benchmark::State& state) {
    drawPage(state, QStringLiteral("דוח_כספים_פעולות"),
             QStringLiteral("פרוט פעולות תרומות חבר ודמי חבר") + kPeriodText,
             [] { return BuildMoves(0); });
}
void DebtsReport(benchmark::State& state) {
    drawPage(state, QStringLiteral("דוח_כספים_פעולות"),
             QStringLiteral("חובות תרומות חבר ודמי חבר") + kPeriodText,
             [] { return BuildMoves(2); });
}

// The first page drawn after the hub rebuilt the table: the report then reads
// the whole table's order and sums once. Measured with a fresh table each
// time, since the rebuild invalidates what the report kept.
void FirstDrawAfterBuild(benchmark::State& state) {
    if (!data().ok()) {
        state.SkipWithError("data file");
        return;
    }
    // Arg 0 takes the bank report, arg 1 the member transactions.
    const bool bank = state.range(0) == 0;
    const QString key = bank ? QStringLiteral("דוח_כספים_בנק") : QStringLiteral("דוח_כספים_פעולות");
    for (auto _ : state) {
        state.PauseTiming();
        const bool built = bank ? BuildBank() : BuildMoves(0);
        report rep;
        rep.שם_דוח->setText(key);
        rep.תיאור_דוח->setText(QStringLiteral("דוח") + kPeriodText);
        tovel::reports::RecordingTarget t;
        // The clock must run again before the loop goes round, because the next pass starts by
        // pausing it. Build and window setup stay outside the measured time.
        state.ResumeTiming();
        if (!built) {
            state.SkipWithError("scratch table");
            break;
        }
        rep.הפעל_דוח(t, 1);
        state.PauseTiming();
        const int pages = rep.מספר_הדפים->text().toInt();
        state.ResumeTiming();
        if (!benchsupport::Measured(state, pages, "pages")) break;
    }
}

// What the user waits for after pressing the hub's button: the rebuild of
// the table and its first page together.
void RebuildAndFirstDraw(benchmark::State& state) {
    if (!data().ok()) {
        state.SkipWithError("data file");
        return;
    }
    const bool bank = state.range(0) == 0;
    const QString key = bank ? QStringLiteral("דוח_כספים_בנק") : QStringLiteral("דוח_כספים_פעולות");
    int pages = 0;
    for (auto _ : state) {
        state.PauseTiming();
        report rep;
        rep.שם_דוח->setText(key);
        rep.תיאור_דוח->setText(QStringLiteral("דוח") + kPeriodText);
        tovel::reports::RecordingTarget t;
        state.ResumeTiming();
        // Unlike in FirstDrawAfterBuild, the build runs with the clock on; only the making of the
        // window is left out.
        if (!(bank ? BuildBank() : BuildMoves(0))) {
            state.SkipWithError("scratch table");
            break;
        }
        rep.הפעל_דוח(t, 1);
        state.PauseTiming();
        pages = rep.מספר_הדפים->text().toInt();
        state.ResumeTiming();
    }
    state.counters["pages"] = pages;
    benchsupport::Measured(state, pages, "pages");
}

// The reports on head A, over the same data file.
void MemberReport(benchmark::State& state) {
    // Member 7 has 120 lines in the period, 30 of them unpaid (k = 1, 5 and 9 of each year).
    drawPage(state, "דוח_כספים_חבר", "דוח כספים לחבר שם (7) מ  01/01/2015 עד 31/12/2024",
             [] { return עדכן_דוח_כספים_חבר(7, kTenYears); });
}
void MembersReport(benchmark::State& state) {
    drawPage(state, "דוח_כספים_חברים", "דוח כספי חברים" + kPeriodText,
             [] { return עדכן_דוח_כספים_חברים(kTenYears); });
}
void IncomeReport(benchmark::State& state) {
    drawPage(state, "דוח_כספים_הכנסות", "דוח הכנסות ממקורות שונים " + kPeriodText,
             [] { return עדכן_דוח_כספים_הכנסות(kTenYears); });
}
void ExpensesReport(benchmark::State& state) {
    drawPage(state, "דוח_כספים_הוצאות", "דוח הוצאות " + kPeriodText,
             [] { return עדכן_דוח_כספים_הוצאות(kTenYears); });
}
void InvestmentsReport(benchmark::State& state) {
    drawPage(state, "דוח_כספים_השקעות", "דוח השקעות " + kPeriodText,
             [] { return עדכן_דוח_כספים_השקעות(kTenYears); });
}
// There is no scratch table to build, so the build step just succeeds. The grid's choice travels
// in the title, after the star.
void ExpensesGridReport(benchmark::State& state) {
    drawPage(state, "דוח_הוצאות_השקעות",
             "דוח הוצאות השקעות" + kPeriodText + "*" +
                 ExpenseChoiceText(ExpenseGridChoice{kTenYears, true, true, 5, true}),
             [] { return true; });
}
void SummariesReport(benchmark::State& state) {
    drawPage(state, "דוח_כספים_סיכומים", "דוח סיכומים " + kPeriodText,
             [] { return עדכן_דוח_כספים_סיכומים(kTenYears); });
}

// The three pages of a report follow each other, so in registration order its table is built once
// for all three.
BENCHMARK(BankReport)->Arg(First)->Arg(Middle)->Arg(Last)->Unit(benchmark::kMillisecond);
BENCHMARK(TransactionsReport)->Arg(First)->Arg(Middle)->Arg(Last)->Unit(benchmark::kMillisecond);
BENCHMARK(DebtsReport)->Arg(First)->Arg(Middle)->Arg(Last)->Unit(benchmark::kMillisecond);
BENCHMARK(MemberReport)->Arg(First)->Arg(Middle)->Arg(Last)->Unit(benchmark::kMillisecond);
BENCHMARK(MembersReport)->Arg(First)->Arg(Middle)->Arg(Last)->Unit(benchmark::kMillisecond);
BENCHMARK(IncomeReport)->Arg(First)->Arg(Middle)->Arg(Last)->Unit(benchmark::kMillisecond);
BENCHMARK(ExpensesReport)->Arg(First)->Arg(Middle)->Arg(Last)->Unit(benchmark::kMillisecond);
BENCHMARK(InvestmentsReport)->Arg(First)->Arg(Middle)->Arg(Last)->Unit(benchmark::kMillisecond);
BENCHMARK(ExpensesGridReport)->Arg(First)->Arg(Middle)->Arg(Last)->Unit(benchmark::kMillisecond);
BENCHMARK(SummariesReport)->Arg(First)->Arg(Middle)->Arg(Last)->Unit(benchmark::kMillisecond);
// The count is fixed because paused time does not count towards the library's minimum time; left
// to itself it could ask for many slow rebuilds.
BENCHMARK(FirstDrawAfterBuild)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(RebuildAndFirstDraw)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return benchsupport::RunBenchmarks(argc, argv, benchsupport::BenchApp::Widgets96Dpi);
}
