// One label page out of a TBtmp of 1,000 rows, on the preview page and on
// the recording target; and the letters window's recipient list of 1,000
// members.
#include "common/dbmain.h"
#include "db/newdb.h"
#include "platform/programfolder.h"
#include "print/labelsheet.h"
#include "print/letterstore.h"
#include "reports/engine/printers.h"
#include "reports/engine/proprtis.h"
#include "reports/engine/recordingtarget.h"
#include "reports/engine/report.h"
#include "reports/engine/reportregistry.h"
#include "support/benchmain.h"
#include "support/measured.h"

#include <QLineEdit>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// A data file with 1,000 members (every other one married) copied into
// the station's TBtmp.
class Sheet {
public:
    // Builds the members, the label table and the report in that order. The label report is
    // registered before the report window that looks it up by its key is made.
    Sheet() {
        tovel::setProgramFolder(dir_.path());
        QString error;
        ok_ = tovel::OpenDataFiles(dir_.path(), &error);
        tovel::reports::setPrinterListProvider([] { return tovel::reports::PrinterList{}; });
        QSqlQuery q(DbMain());
        DbMain().transaction();
        q.prepare("INSERT INTO TBmitpall (ID, family, privt, woman, nam_av, min, telephone, "
                  "address, city) VALUES (?, ?, ?, ?, ?, 1, '03-5551234', 'הרצל 12', 'חיפה')");
        for (int i = 1; i <= 1000; ++i) {
            q.addBindValue(i);
            q.addBindValue(QStringLiteral("משפחה%1").arg(i));
            q.addBindValue(QStringLiteral("פרטי"));
            // Odd numbers get a wife's name, even ones NULL, so 500 of the 1,000 members are
            // married.
            q.addBindValue(i % 2 ? QVariant(QStringLiteral("שרה")) : QVariant());
            q.addBindValue(QStringLiteral("אברהם"));
            q.exec();
        }
        DbMain().commit();
        // A temporary table belongs to its connection and goes when that closes, so each new Sheet
        // can create it again. The order is that of text: number 10 comes before number 2.
        q.exec("CREATE TEMP TABLE TBtmp AS SELECT * FROM TBmitpall ORDER BY family");
        entry_ = std::make_unique<tovel::reports::ScopedReport>(tovel::reports::ReportEntry{
            QStringLiteral("דוח_מדבקות"), 1, {}, &tovel::print::דוח_מדבקות});
        rep_ = std::make_unique<tovel::reports::report>();
        rep_->שם_דוח->setText(QStringLiteral("דוח_מדבקות"));
    }
    // The order matters: the report goes before its registration, and the data files close last.
    // The temporary folder is a member, so it is removed only after this body has run.
    ~Sheet() {
        rep_.reset();
        entry_.reset();
        tovel::reports::UnloadProprtis();
        tovel::CloseDataFiles();
    }
    bool ok() const { return ok_; }
    tovel::reports::report& rep() { return *rep_; }

private:
    QTemporaryDir dir_;
    bool ok_ = false;
    std::unique_ptr<tovel::reports::ScopedReport> entry_;
    std::unique_ptr<tovel::reports::report> rep_;
};

void LabelPageOnThePreview(benchmark::State& state) {
    Sheet s;
    // No return is needed: after SkipWithError the loop over state makes no passes.
    if (!s.ok()) state.SkipWithError("no data file");
    int page = 1;
    for (auto _ : state) {
        s.rep().הפעל_דוח(s.rep().הצג(), page);
        // 1,000 labels fill 41 pages and leave 16 for the last. The remainder leads from page 42
        // back to 1, so the page number stays within 1 to 42.
        page = page % 42 + 1; // 24 labels a page: 42 pages
    }
    benchsupport::Measured(state, s.rep().מספר_הדפים->text().toInt(), "pages");
}
BENCHMARK(LabelPageOnThePreview)->Unit(benchmark::kMillisecond);

void LabelPageOnTheRecordingTarget(benchmark::State& state) {
    Sheet s;
    if (!s.ok()) state.SkipWithError("no data file");
    int page = 1;
    double items = 0;
    for (auto _ : state) {
        // A new target for each draw, so the count is that of one page and not a running total.
        tovel::reports::RecordingTarget t;
        s.rep().הפעל_דוח(t, page);
        items = double(t.items().size());
        benchmark::DoNotOptimize(items);
        page = page % 42 + 1;
    }
    benchsupport::Measured(state, items, "items drawn");
}
BENCHMARK(LabelPageOnTheRecordingTarget)->Unit(benchmark::kMillisecond);

// The report window's own part of a page: the same run on an empty TBtmp.
void EmptyLabelRunOnThePreview(benchmark::State& state) {
    // Works on its own Sheet, so emptying the table does not touch the other cases. The rows are
    // deleted before the loop, outside the measured time.
    Sheet s;
    if (!s.ok()) state.SkipWithError("no data file");
    QSqlQuery q(DbMain());
    q.exec("DELETE FROM TBtmp");
    // The run reads the emptied list: it had labels to remove.
    benchsupport::Measured(state, q.numRowsAffected(), "labels removed");
    for (auto _ : state)
        s.rep().הפעל_דוח(s.rep().הצג(), 1);
}
BENCHMARK(EmptyLabelRunOnThePreview)->Unit(benchmark::kMillisecond);

void RecipientListOfAThousand(benchmark::State& state) {
    Sheet s;
    if (!s.ok()) state.SkipWithError("no data file");
    // Switches on all five status flags and the female flag, and leaves the other fields at their
    // defaults.
    tovel::print::RecipientFilter f;
    f.status[0] = f.status[1] = f.status[2] = f.status[3] = f.status[4] = true;
    f.female = true;
    double rows = 0;
    for (auto _ : state) {
        // Reads the list afresh from the data file on every pass; the size is the number of
        // members that passed the filter.
        rows = double(tovel::print::FilteredMembers(DbMain(), f).size());
        benchmark::DoNotOptimize(rows);
    }
    benchsupport::Measured(state, rows, "rows");
}
BENCHMARK(RecipientListOfAThousand)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return benchsupport::RunBenchmarks(argc, argv, benchsupport::BenchApp::Widgets96Dpi);
}
