// The head-A finance reports drawn as the report window draws them, on the
// recording target, over a data file of 2,000 members with ten years of
// money lines (about a dozen a year each), and income, expense and
// investment lines over the same years: page 1, a middle page and the last
// page of each, after its scratch table was built once.
#include "common/dbmain.h"
#include "db/lookups.h"
#include "db/newdb.h"
#include "db/transaction.h"
#include "finance/expensegrid.h"
#include "finance/financereports.h"
#include "finance/reportdata.h"
#include "reports/engine/printers.h"
#include "reports/engine/recordingtarget.h"
#include "reports/engine/report.h"

#include <QApplication>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <functional>

namespace {

using namespace tovel::finance;
using tovel::reports::report;

// With the two constants below this gives 2000 x 10 x 12 = 240,000 member money lines.
constexpr int kMembers = 2000;
constexpr int kYears = 10;
constexpr int kPerYear = 12;
// Must cover every date the fill can produce, or lines would drop out of the reports. The fill's
// last possible day is 28/12/2024.
const Period kAll{QDate(2015, 1, 1), QDate(2024, 12, 31)};
// The same period as kAll, typed out for the report descriptions; change the two together.
const QString kRange = QStringLiteral(" מ 01/01/2015 עד 31/12/2024");

// Owns the data file that all the report benchmarks share. The destructor closes the data files
// before dir_ is destroyed, because destroying dir_ removes the folder that holds them.
class TenYears {
public:
    TenYears() {
        QString error;
        // The fill runs only if the files opened, and ok_ is true only when its commit succeeded
        // too.
        ok_ = tovel::OpenDataFiles(dir_.path(), &error) && fill();
        // An empty list is supplied so that the provider does not depend on the printers installed
        // on the machine.
        tovel::reports::setPrinterListProvider([] { return tovel::reports::PrinterList{}; });
        RegisterFinanceReports();
        tovel::SetMoneyFrmt();
    }
    ~TenYears() { tovel::CloseDataFiles(); }
    bool ok() const { return ok_; }

private:
    static bool fill() {
        tovel::Transaction t(DbMain());
        QSqlQuery q(DbMain());
        q.prepare(QStringLiteral("INSERT INTO TBmitpall (ID, family, privt) VALUES (?, ?, ?)"));
        for (int i = 1; i <= kMembers; ++i) {
            q.addBindValue(i);
            q.addBindValue(QStringLiteral("משפחה%1").arg(i % 300));
            q.addBindValue(QStringLiteral("שם%1").arg(i));
            if (!q.exec()) return false;
        }
        // Turns a running day number into an ISO date, wrapping after 3,650 days so that no date
        // leaves the period: 0 and 3650 both give 2015-01-01, and 3649 gives 2024-12-28.
        const auto day = [](int n) {
            return QDate(2015, 1, 1).addDays(n % (365 * kYears)).toString(Qt::ISODate);
        };
        q.prepare(QStringLiteral("INSERT INTO TBteromot (ID, IDחבר, סכום, סיבה, שולם, "
                                 "תאריך_התחייבות, תאריך_תשלום, תאריך_פרעון, type) VALUES "
                                 "(?, ?, ?, 'נדבה', ?, ?, ?, ?, ?)"));
        // Runs on across members instead of restarting for each, so every line gets its own ID,
        // from 1 to 240,000.
        long long id = 1;
        for (int m = 1; m <= kMembers; ++m)
            for (int k = 0; k < kYears * kPerYear; ++k, ++id) {
                // Every third line, starting with k = 0, is unpaid: 40 of a member's 120. Those
                // lines get null payment and clearance dates below.
                const bool paid = k % 3 != 0;
                q.addBindValue(id);
                q.addBindValue(m);
                q.addBindValue(10 + (id % 97));
                q.addBindValue(paid ? 1 : 0);
                // Lines lie 30 days apart, shifted by the member number: member 7 with k = 1 gives
                // day 37, 2015-02-07. Each date wraps separately, so near the end a payment can
                // fall before its obligation: member 79 with k = 119 is obliged on 2024-12-28 and
                // pays on 2015-01-02.
                q.addBindValue(day(k * 30 + m));
                q.addBindValue(paid ? QVariant(day(k * 30 + m + 2)) : QVariant());
                q.addBindValue(paid ? QVariant(day(k * 30 + m + 9)) : QVariant());
                q.addBindValue(1 + k % 2);
                if (!q.exec()) return false;
            }
        q.prepare(QStringLiteral("INSERT INTO TBhacnasot (ID, מקור, סכום, תאריך_התחייבות, "
                                 "תאריך_תשלום, תאריך_פרעון) VALUES (?, ?, ?, ?, ?, ?)"));
        for (int i = 1; i <= 5000; ++i) {
            q.addBindValue(i);
            q.addBindValue(QStringLiteral("מקור %1").arg(i % 40));
            q.addBindValue(50 + i % 500);
            q.addBindValue(day(i * 7));
            // Every fourth income line has neither a payment nor a clearance date, which leaves
            // 1,250 of the 5,000 open.
            q.addBindValue(i % 4 ? QVariant(day(i * 7 + 1)) : QVariant());
            q.addBindValue(i % 4 ? QVariant(day(i * 7 + 20)) : QVariant());
            if (!q.exec()) return false;
        }
        q.prepare(QStringLiteral("INSERT INTO TBhothahot (ID, typ, סכום, תיאור, אסמכתא, "
                                 "תאריך_תשלום, תאריך_פרעון) VALUES (?, ?, ?, ?, ?, ?, ?)"));
        for (int i = 1; i <= 10000; ++i) {
            q.addBindValue(i);
            // Multiples of 3 become investments (3,333 lines) and the rest expenses (6,667), so
            // one table feeds both reports.
            q.addBindValue(i % 3 ? QStringLiteral("הוצאה") : QStringLiteral("השקעה"));
            q.addBindValue(20 + i % 900);
            q.addBindValue(QStringLiteral("פריט %1").arg(i % 70));
            q.addBindValue(QString::number(i));
            q.addBindValue(day(i * 3));
            // Only odd lines have a clearance date, 30 days after payment; even ones stay null.
            q.addBindValue(i % 2 ? QVariant(day(i * 3 + 30)) : QVariant());
            if (!q.exec()) return false;
        }
        return t.commit();
    }
    QTemporaryDir dir_;
    bool ok_ = false;
};

TenYears& data() {
    // Built at the first call, which comes from a running benchmark and therefore after main has
    // created the QApplication. Later calls reuse the same filled file.
    static TenYears d;
    return d;
}

// Builds the report's data once, then draws page 1, the middle page or the
// last page (range 0, 1, 2) on the recording target each iteration.
void drawPage(benchmark::State& state, const QString& key, const QString& description,
              const std::function<bool()>& build) {
    // The library may call a benchmark function several times while it settles the iteration
    // count, so the build can run more than once, but always before the timed loop.
    if (!data().ok() || !build()) {
        state.SkipWithError("data file");
        return;
    }
    report rep;
    rep.שם_דוח->setText(key);
    rep.תיאור_דוח->setText(description);
    tovel::reports::RecordingTarget t;
    // Page 1 is drawn once untimed because the page count is read from the report's own field
    // after a run.
    rep.הפעל_דוח(t, 1);
    const int pages = rep.מספר_הדפים->text().toInt();
    // The middle rounds up for odd counts: 9 pages give page 5, 10 pages also give 5, and a single
    // page gives 1.
    const int page = state.range(0) == 0 ? 1 : state.range(0) == 1 ? (pages + 1) / 2 : pages;
    for (auto _ : state) {
        // Drops the items recorded by the previous iteration, so that the target does not grow
        // with the iteration count. This clearing is part of the measured time.
        t.clearItems();
        rep.הפעל_דוח(t, page);
    }
    state.counters["pages"] = pages;
    state.counters["page"] = page;
}

void MemberReport(benchmark::State& state) {
    // The description is fixed text, so its member number and dates must be kept in step with the
    // 7 and kAll passed to the build.
    drawPage(state, "דוח_כספים_חבר", "דוח כספים לחבר שם (7) מ  01/01/2015 עד 31/12/2024",
             [] { return עדכן_דוח_כספים_חבר(7, kAll); });
}
void MembersReport(benchmark::State& state) {
    drawPage(state, "דוח_כספים_חברים", "דוח כספי חברים" + kRange,
             [] { return עדכן_דוח_כספים_חברים(kAll); });
}
void IncomeReport(benchmark::State& state) {
    drawPage(state, "דוח_כספים_הכנסות", "דוח הכנסות ממקורות שונים " + kRange,
             [] { return עדכן_דוח_כספים_הכנסות(kAll); });
}
void ExpensesReport(benchmark::State& state) {
    drawPage(state, "דוח_כספים_הוצאות", "דוח הוצאות " + kRange,
             [] { return עדכן_דוח_כספים_הוצאות(kAll); });
}
void InvestmentsReport(benchmark::State& state) {
    drawPage(state, "דוח_כספים_השקעות", "דוח השקעות " + kRange,
             [] { return עדכן_דוח_כספים_השקעות(kAll); });
}
void ExpensesGridReport(benchmark::State& state) {
    // No scratch table is prepared here, hence the build that just returns true. The grid's choice
    // is passed only as text, appended to the description after an asterisk.
    drawPage(state, "דוח_הוצאות_השקעות",
             "דוח הוצאות השקעות" + kRange + "*" +
                 ExpenseChoiceText(ExpenseGridChoice{kAll, true, true, 5, true}),
             [] { return true; });
}
void SummariesReport(benchmark::State& state) {
    drawPage(state, "דוח_כספים_סיכומים", "דוח סיכומים " + kRange,
             [] { return עדכן_דוח_כספים_סיכומים(kAll); });
}

// The arguments 0, 1 and 2 select the first, middle and last page in drawPage, so the seven
// reports make 21 benchmarks, reported by wall-clock time.
#define PAGES(f) BENCHMARK(f)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()
PAGES(MemberReport);
PAGES(MembersReport);
PAGES(IncomeReport);
PAGES(ExpensesReport);
PAGES(InvestmentsReport);
PAGES(ExpensesGridReport);
PAGES(SummariesReport);

} // namespace

int main(int argc, char** argv) {
    // This attribute and the platform variable below take effect only if set before the
    // QApplication is constructed. The offscreen platform lets the reports be drawn without a
    // display.
    QApplication::setAttribute(Qt::AA_Use96Dpi);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
