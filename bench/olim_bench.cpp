// The aliyah candidates of one week for a congregation of 2,000 men, each
// with a birth date, a bar mitzvah reading, a wedding, both parents'
// memorial days and three further obligations (their personal events
// rebuilt), two honours each, and missed-aliyah dates on a tenth of them:
// one whole selection per iteration, with queues of 3 kohanim, 3 leviim and
// 7 israelim and the missed candidates.
#include "common/dbmain.h"
#include "db/membermarks.h"
#include "db/newdb.h"
#include "honours/olim.h"
#include "honours/personalevents.h"
#include "support/benchdata.h"
#include "support/benchmain.h"
#include "support/measured.h"

#include <QDate>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kMembers = 2000;

bool fillCongregation(QString* error) {
    static const char* kKinds[] = {"כהן", "לוי", "ישראל", "ישראל", "ישראל"};
    static const char* kStatus[] = {"חבר", "חבר", "חבר זמני", "בן-חבר"};
    QSqlQuery q(DbMain());
    DbMain().transaction();
    q.prepare("INSERT INTO TBmitpall (ID, family, privt, privt1, min, status, typ, cnst, D_leda, "
              "parashat_br_mitzva, dat_married, det_P_av, det_P_em, [תאריך_חיוב_לועזי0], "
              "[תאריך_חיוב_לועזי1], [תאריך_חיוב_לועזי2], [מועמד_שלא_עלה]) "
              "VALUES (?,?,?,?,1,?,?,?,?,?,?,?,?,?,?,?,?)");
    QSqlQuery h(DbMain());
    h.prepare("INSERT INTO TBaliot (ID, IDחבר, עליהID, תאריך) VALUES (?, ?, 1, ?)");
    for (int i = 1; i <= kMembers; ++i) {
        q.addBindValue(i);
        q.addBindValue(QString("משפחה %1").arg(i % 300));
        q.addBindValue(QString("פרטי %1").arg(i));
        q.addBindValue("שני");
        q.addBindValue(kStatus[i % 4]);
        q.addBindValue(kKinds[i % 5]);
        q.addBindValue(i % 3 == 0 ? 1 : 0);
        q.addBindValue(benchsupport::SpreadDate(i, 0));
        q.addBindValue(benchsupport::kBarMitzvahReadings[i % 8]);
        for (int f = 1; f <= 6; ++f)
            q.addBindValue(benchsupport::SpreadDate(i, f));
        q.addBindValue(i % 10 == 0 ? QDate(2025, 1, 12).addDays(-7 * (i % 6)).toString(Qt::ISODate)
                                   : QVariant());
        if (!q.exec()) {
            *error = "insert failed";
            return false;
        }
        for (int k = 0; k < 2; ++k) {
            h.addBindValue(2 * i + k);
            h.addBindValue(i);
            h.addBindValue(
                QDate(2024, 1, 1).addDays((i * 13 + k * 101) % 380).toString(Qt::ISODate));
            if (!h.exec()) {
                *error = "honour insert failed";
                return false;
            }
        }
    }
    if (!DbMain().commit()) return false;
    return tovel::honours::RebuildAllEvents(DbMain(), error);
}

void Select(benchmark::State& state) {
    QTemporaryDir dir;
    if (!benchsupport::OpenFreshData(state, dir.path(), fillCongregation)) return;
    tovel::honours::OlimInputs in;
    in.year = "תשפה";
    in.portion = "שמות";
    in.kohanim = 3;
    in.leviim = 3;
    in.israelim = 7;
    in.memberSonCap = 2;
    in.missed = true;
    int rows = 0;
    for (auto _ : state) {
        const tovel::honours::OlimRun r = tovel::honours::SelectOlim(in);
        if (r.outcome != tovel::honours::OlimRun::Ready) {
            state.SkipWithError(qPrintable(r.error.isEmpty() ? "no candidates" : r.error));
            break;
        }
        rows = r.rows;
    }
    // The run left its candidates as this station's choice of members.
    const int marked = rows > 0 ? int(tovel::MarkedIds(DbMain()).size()) : 0;
    state.counters["candidates"] = rows;
    state.counters["marked"] = marked;
    if (benchsupport::Measured(state, double(rows), "candidates"))
        benchsupport::Measured(state, double(marked), "marked members");
    tovel::CloseDataFiles();
}
BENCHMARK(Select)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    return benchsupport::RunBenchmarks(argc, argv, benchsupport::BenchApp::Core);
}
