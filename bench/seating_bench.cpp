// The seating editor's floor: one full redraw of a 20 x 50 m hall (40 x 100
// tiles) holding 1,000 seats, reserved seats and pillars, painted into an
// image the size of the floor; rebuilding that floor from the data; and
// filling every tile of the largest hall (6,400 tiles) in one command.
#include "common/dbmain.h"
#include "db/newdb.h"
#include "seating/floorwidget.h"
#include "seating/frmmappinggraphics.h"
#include "seating/seatingmodel.h"
#include "support/benchmain.h"
#include "support/measured.h"

#include <QImage>
#include <QPainter>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace tovel::seating;

namespace {

// The floor's tiles that hold a seat or a pillar.
int seatsOnTheFloor(const FloorWidget& f) {
    // Counts every tile that is not Empty, so reserved seats are included. The benchmarks use it
    // as proof that the floor really held something.
    int seats = 0;
    for (int i = 0; i < f.tileCount(); ++i)
        if (f.kind(i) != TileKind::Empty) ++seats;
    return seats;
}

// A fresh data file for each benchmark call. The destructor closes the files before dir is
// destroyed and its folder removed.
struct Data {
    Data() {
        ok = tovel::OpenDataFiles(dir.path());
        if (!ok) return;
        QSqlQuery q(DbMain());
        // The hall is 20 by 50 metres at two tiles per metre, which gives the rectangle from 1,1
        // to 40,100.
        q.exec(
            "INSERT INTO TBezormap (ID, אזור, רוחב, אורך, ארוןX, ארוןY, ארוןW, ארוןH, תיבהX, "
            "תיבהY, x1, y1, x2, y2) VALUES (1, 'גדול', 20, 50, 8, 0, 4, 1, 8, 20, 1, 1, 40, 100)");
        DbMain().transaction();
        q.prepare("INSERT INTO TBmap (אזור, ID, family, privt, עמוד, בחירה) VALUES ('גדול', ?, ?, "
                  "?, ?, 1)");
        for (int i = 0; i < 1000; ++i) {
            // Places 36 seats in every second 40-tile row, with a two-tile aisle in the middle: i
            // = 17 gives 19, i = 18 gives 22, i = 35 gives 39, and i = 36 starts two rows on at
            // 82. The last seat, i = 999, gets 27 * 80 + 2 + 27 + 2 = 2191.
            const int id = (i / 36) * 40 * 2 + 2 + i % 36 + (i % 36 >= 18 ? 2 : 0);
            q.addBindValue(double(id));
            // Every third seat has no name, and the others carry one.
            q.addBindValue(i % 3 ? QVariant("כהן") : QVariant());
            q.addBindValue(i % 3 ? QVariant("דוד") : QVariant());
            // Marks 11 of the thousand rows, at i = 0, 97 and so on to 970.
            q.addBindValue(i % 97 == 0 ? 1 : 0);
            q.exec();
        }
        DbMain().commit();
        // Runs after the commit, over the stored places. The 40 is the hall's width in tiles, the
        // same row width as in the ID formula above.
        ok = WritePositions(DbMain(), ReadHall(DbMain(), "גדול")->shown(), 40);
    }
    ~Data() { tovel::CloseDataFiles(); }
    QTemporaryDir dir;
    bool ok = false;
};

void FloorRedrawOfAThousandSeats(benchmark::State& state) {
    Data d;
    if (!d.ok) state.SkipWithError("no data file");
    FrmMappingGraphics w;
    // Called directly because the window is never shown. The floor is taken and the image sized
    // only after it.
    w.Form_Load();
    FloorWidget* f = w.ריצפה;
    QImage image(f->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter p(&image);
        // Renders the whole widget into the image, so the cost does not depend on a visible area.
        f->render(&p);
    }
    state.counters["floor_px"] = double(f->width()) * f->height();
    benchsupport::Measured(state, seatsOnTheFloor(*f), "seats drawn");
}
BENCHMARK(FloorRedrawOfAThousandSeats)->Unit(benchmark::kMillisecond);

void FloorRebuildFromTheData(benchmark::State& state) {
    Data d;
    if (!d.ok) state.SkipWithError("no data file");
    FrmMappingGraphics w;
    w.Form_Load();
    for (auto _ : state)
        w.עדכן_ריצפה();
    benchsupport::Measured(state, seatsOnTheFloor(*w.ריצפה), "seats read");
}
BENCHMARK(FloorRebuildFromTheData)->Unit(benchmark::kMillisecond);

void FillOfTheLargestHall(benchmark::State& state) {
    Data d;
    if (!d.ok) state.SkipWithError("no data file");
    QSqlQuery q(DbMain());
    // 40 by 40 metres makes 80 x 80 = 6,400 tiles, which is where the 6400 and the row width 80
    // below come from.
    q.exec("INSERT INTO TBezormap (ID, אזור, רוחב, אורך) VALUES (2, 'מלא', 40, 40)");
    const ShownHall hall = ReadHall(DbMain(), "מלא")->shown();
    for (auto _ : state) {
        state.PauseTiming();
        // Empties the hall untimed, so that each iteration fills all the tiles again instead of
        // meeting a full hall.
        DeleteAllPlaces(DbMain(), hall, true);
        state.ResumeTiming();
        FillHall(DbMain(), hall, 6400);
        WritePositions(DbMain(), hall, 80);
    }
    // Counts the stored places of this hall only, leaving out the thousand seats that Data put in
    // the other one.
    q.exec("SELECT count(*) FROM TBmap WHERE אזור = 'מלא'");
    benchsupport::Measured(state, q.next() ? q.value(0).toDouble() : 0, "places filled");
}
BENCHMARK(FillOfTheLargestHall)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return benchsupport::RunBenchmarks(argc, argv, benchsupport::BenchApp::Widgets96Dpi);
}
