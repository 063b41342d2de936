// The honours list over 10,000 honours: the list window's query rebuilt and
// shown (סנן), and one page of the honours report drawn from the scratch
// table, per iteration.
#include "common/dbmain.h"
#include "db/keys.h"
#include "db/newdb.h"
#include "honours/frmtogoup.h"
#include "honours/honoursdata.h"
#include "honours/honourslist.h"
#include "honours/honoursreports.h"
#include "reports/engine/printers.h"
#include "reports/engine/recordingtarget.h"
#include "reports/engine/report.h"
#include "support/benchmain.h"
#include "support/measured.h"

#include <QDate>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Spread evenly over the members: 10,000 / 400 gives each of them 25 honours.
constexpr int kHonours = 10000;
constexpr int kMembers = 400;

// Adds 400 members, 10,000 honours and 3,333 pledges in one transaction. On a failed insert the
// comma expression stores the message and yields false.
bool fill(QString* error) {
    QSqlQuery q(DbMain());
    DbMain().transaction();
    q.prepare("INSERT INTO TBmitpall (ID, family, privt, min, status) VALUES (?, ?, ?, 1, 'חבר')");
    for (int i = 1; i <= kMembers; ++i) {
        q.addBindValue(i);
        // Only 97 family names, so about four members share each one.
        q.addBindValue(QString("משפחה %1").arg(i % 97));
        q.addBindValue(QString("פרטי %1").arg(i));
        if (!q.exec()) return (*error = "member insert failed", false);
    }
    q.prepare("INSERT INTO TBaliot (ID, IDחבר, עליה, עליהID, שנה, פרשה, תאריך, הערה, IDתרומה) "
              "VALUES (?, ?, 'שלישי', ?, ?, 'וירא', ?, 'שלישי,וירא', ?)");
    // A second query, so that both prepared statements stay ready while the loop alternates
    // between them.
    QSqlQuery p(DbMain());
    p.prepare("INSERT INTO TBteromot (ID, IDחבר, סכום, סיבה, type) VALUES (?, ?, 180, 'x', 1)");
    for (int i = 1; i <= kHonours; ++i) {
        const int member = 1 + i % kMembers;
        q.addBindValue(i);
        q.addBindValue(member);
        q.addBindValue(i % 9);
        q.addBindValue(i % 2 ? "תשפה" : "תשפד");
        // Saturdays from 4 January 2020, starting over after 300 weeks; the latest is 27 September
        // 2025. About 33 honours fall on each date.
        q.addBindValue(QDate(2020, 1, 4).addDays(7 * (i % 300)).toString("yyyy-MM-dd"));
        // Every third honour points to a pledge with its own number, inserted just below for the
        // same member; the others hold 0 for no pledge.
        q.addBindValue(i % 3 == 0 ? i : 0);
        if (!q.exec()) return (*error = "honour insert failed", false);
        if (i % 3 == 0) {
            p.addBindValue(i);
            p.addBindValue(member);
            if (!p.exec()) return (*error = "pledge insert failed", false);
        }
    }
    return DbMain().commit();
}

// One filled data file per call of a benchmark function. Windows and reports are declared after
// it, so they are destroyed before its destructor closes the files, and the folder goes last.
struct Data {
    QTemporaryDir dir;
    bool ok = false;
    QString error;
    Data() {
        // Each step runs only if the one before succeeded. The 7 stored here is the number that
        // HonoursReportPage passes in its query.
        ok = tovel::OpenDataFiles(dir.path(), &error) && fill(&error) &&
             tovel::RunSql("UPDATE TBcontrol SET FldSrtAliot = 7");
    }
    ~Data() { tovel::CloseDataFiles(); }
};

void HonoursListFilter(benchmark::State& state) {
    Data d;
    if (!d.ok) {
        state.SkipWithError(qPrintable(d.error));
        return;
    }
    tovel::honours::FrmToGoUp w;
    double current = 0;
    for (auto _ : state) {
        w.סנן();
        // Reading the current honour gives the loop a result that depends on the refreshed list.
        current = double(w.currentId());
        benchmark::DoNotOptimize(current);
    }
    state.counters["honours"] = kHonours;
    benchsupport::Measured(state, current, "honour in the filtered list");
}
BENCHMARK(HonoursListFilter)->Unit(benchmark::kMillisecond);

void HonoursReportPage(benchmark::State& state) {
    Data d;
    if (!d.ok) {
        state.SkipWithError(qPrintable(d.error));
        return;
    }
    tovel::reports::setPrinterListProvider([] { return tovel::reports::PrinterList{}; });
    tovel::honours::RegisterHonoursReports();
    using namespace tovel::honours;
    // The empty filter must let every honour through; any other row count means the report would
    // be measured on the wrong table.
    if (FillHonoursTable(HonoursQuery({}, {7, false})) != kHonours) {
        state.SkipWithError("scratch table");
        return;
    }
    tovel::reports::report rep;
    rep.שם_דוח->setText(kHonoursReportKey);
    rep.תיאור_דוח->setText("דוח עליות");
    int pages = 0;
    for (auto _ : state) {
        tovel::reports::RecordingTarget t;
        // Draws a page deep in the report, not the first, onto a new target each time.
        rep.הפעל_דוח(t, 100);
        pages = rep.מספר_הדפים->text().toInt();
        benchmark::DoNotOptimize(pages);
    }
    state.counters["pages"] = pages;
    benchsupport::Measured(state, double(pages), "pages");
    // Takes back the provider set above.
    tovel::reports::setPrinterListProvider({});
}
BENCHMARK(HonoursReportPage)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return benchsupport::RunBenchmarks(argc, argv, benchsupport::BenchApp::Widgets);
}
