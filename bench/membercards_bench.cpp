// The member cards with a photo on the preview at 100 %: a page of two
// members with a photo and three children each, and, with 1,000 members
// marked, page 1 against page 500 (a page reads only its own members).
#include "common/dbmain.h"
#include "db/membermarks.h"
#include "db/newdb.h"
#include "db/settings.h"
#include "members/markedmembers.h"
#include "members/membercards.h"
#include "members/membersheet.h"
#include "reports/engine/printers.h"
#include "reports/engine/report.h"
#include "reports/engine/reportregistry.h"
#include "support/benchmain.h"
#include "support/measured.h"

#include <QBuffer>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <vector>

namespace {

constexpr int kMembers = 1000;

bool fillCongregation(QString* error) {
    QSqlQuery q(DbMain());
    DbMain().transaction();
    q.prepare("INSERT INTO TBmitpall (ID, family, privt, min, status, D_leda, ID_aba, nam_av, "
              "det_P_av, dat_married, address, mark) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // Heads 1 ... kMembers, marked; three children of each head.
    for (int i = 1; i <= 4 * kMembers; ++i) {
        const bool head = i <= kMembers;
        q.addBindValue(i);
        q.addBindValue(QString("משפחה %1").arg(head ? i : (i - kMembers - 1) / 3 + 1));
        q.addBindValue(QString("פרטי %1").arg(i));
        q.addBindValue(i % 2);
        q.addBindValue(head ? "חבר" : "בן-חבר");
        q.addBindValue(QString("19%1-0%2-1%3").arg(40 + i % 50).arg(1 + i % 9).arg(i % 9));
        q.addBindValue(head ? 0 : (i - kMembers - 1) / 3 + 1);
        q.addBindValue("יעקב");
        q.addBindValue(head ? QVariant("2001-03-15") : QVariant());
        q.addBindValue(head ? QVariant("1975-06-10") : QVariant());
        q.addBindValue("הרצל 5");
        q.addBindValue(head ? 1 : 0);
        if (!q.exec()) {
            *error = "insert failed";
            return false;
        }
    }
    if (!DbMain().commit()) return false;
    // The heads are this station's choice for the printout (the cards print
    // the station's own list, not the file's flag).
    QVector<long long> heads;
    for (int id = 1; id <= kMembers; ++id)
        heads << id;
    if (!tovel::SetMarks(DbMain(), heads, error)) return false;
    QImage face(600, 800, QImage::Format_RGB32);
    face.fill(QColor(200, 220, 240));
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    face.save(&buf, "JPG");
    QSqlQuery p(PicDB());
    p.prepare("INSERT INTO TBmitpall (ID, תמונה) VALUES (?, ?)");
    for (int id = 1; id <= kMembers; ++id) {
        p.addBindValue(id);
        p.addBindValue(bytes);
        if (!p.exec()) {
            *error = "picture insert failed";
            return false;
        }
    }
    return true;
}

struct Setup {
    QTemporaryDir dir;
    std::unique_ptr<tovel::reports::report> rep;
    bool ok = false;
    QString error;
    Setup() {
        tovel::reports::setPrinterListProvider([] { return tovel::reports::PrinterList{}; });
        if (!tovel::OpenDataFiles(dir.path(), &error) || !fillCongregation(&error)) return;
        tovel::SetSetting(DbMain(), "סוג_כרטיס_חבר", 0);
        tovel::reports::RegisterReport({"כרטיסי_חבר", 1, {}, &tovel::members::MemberCardsByDesign});
        rep = std::make_unique<tovel::reports::report>();
        rep->שם_דוח->setText("כרטיסי_חבר");
        rep->תיאור_דוח->setText("תשפז");
        rep->zoom->setEditText("100");
        ok = true;
    }
    ~Setup() {
        rep.reset();
        tovel::CloseDataFiles();
    }
};

void PhotoCardPage(benchmark::State& state) {
    Setup s;
    if (!s.ok) {
        state.SkipWithError(qPrintable(s.error));
        return;
    }
    const int page = int(state.range(0));
    for (auto _ : state) {
        s.rep->הפעל_דוח(s.rep->הצג(), page);
        benchmark::DoNotOptimize(s.rep->מספר_הדפים->text());
    }
    state.counters["pages"] = s.rep->מספר_הדפים->text().toInt();
    benchsupport::Measured(state, double(s.rep->מספר_הדפים->text().toInt()), "pages");
}
BENCHMARK(PhotoCardPage)->Arg(1)->Arg(500)->Unit(benchmark::kMillisecond);

// Page 1 and page 500 drawn in turn, each pair under the same load of the
// machine: the counters give the median times of the two pages and the
// median of page 500's time over page 1's in one pair.
void PhotoCardFirstAndLastInTurn(benchmark::State& state) {
    Setup s;
    if (!s.ok) {
        state.SkipWithError(qPrintable(s.error));
        return;
    }
    using Clock = std::chrono::steady_clock;
    std::vector<double> first, last, ratio;
    int drawn = 0;
    s.rep->הפעל_דוח(s.rep->הצג(), 1);
    for (auto _ : state) {
        double ms[2];
        for (int k = 0; k < 2; ++k) {
            const auto start = Clock::now();
            s.rep->הפעל_דוח(s.rep->הצג(), k == 0 ? 1 : 500);
            ms[k] = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            // Counted only when the page asked for is the one shown.
            if (s.rep->cmdStatus->text().toInt() == (k == 0 ? 1 : 500)) ++drawn;
        }
        first.push_back(ms[0]);
        last.push_back(ms[1]);
        ratio.push_back(ms[1] / ms[0]);
    }
    auto median = [](std::vector<double> v) {
        if (v.empty()) return 0.0;
        std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
        return v[v.size() / 2];
    };
    state.counters["page1_ms"] = median(first);
    state.counters["page500_ms"] = median(last);
    state.counters["page500_over_page1"] = median(ratio);
    state.counters["pages"] = s.rep->מספר_הדפים->text().toInt();
    benchsupport::Measured(state, double(drawn), "pages drawn");
}
BENCHMARK(PhotoCardFirstAndLastInTurn)->Unit(benchmark::kMillisecond);

// The first page of a report window opened afresh, as the card selection
// window opens one for every showing.
void FreshWindowFirstPage(benchmark::State& state) {
    Setup s;
    if (!s.ok) {
        state.SkipWithError(qPrintable(s.error));
        return;
    }
    s.rep->הפעל_דוח(s.rep->הצג(), 1);
    int pages = 0;
    for (auto _ : state) {
        tovel::reports::report rep;
        rep.שם_דוח->setText("כרטיסי_חבר");
        rep.תיאור_דוח->setText("תשפז");
        rep.zoom->setEditText("100");
        rep.הפעל_דוח(rep.הצג(), 1);
        pages = rep.מספר_הדפים->text().toInt();
    }
    state.counters["pages"] = pages;
    benchsupport::Measured(state, double(pages), "pages");
}
BENCHMARK(FreshWindowFirstPage)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return benchsupport::RunBenchmarks(argc, argv, benchsupport::BenchApp::Widgets);
}
