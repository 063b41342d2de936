// The display on a 1920 x 1080 surface: one page drawing (a stretched
// background picture, a fixed picture and seven lines, five of them
// calendar items), one analogue and one digital clock redraw, long runs of
// clock redraws and page steps with the resident memory before and after,
// and the cost of one step of a cycle in which every page is skipped (the
// player then steps at its shortest interval, 1 ms).
#include "calendar/luh.h"
#include "display/plydraw.h"
#include "display/plypages.h"
#include "display/plyscreen.h"
#include "platform/programfolder.h"
#include "support/measured.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <fstream>
#include <unistd.h>

using namespace tovel::display;

namespace {

double residentMb() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// A surface of 1920 x 1080 pixels.
class Surface : public PlyCanvas {
public:
    Surface() {
        image.setRightToLeft(true);
        image.setScaleSize(1920 * 15.0, 1080 * 15.0);
        timp.setEnabled(false);
        timp1.setEnabled(false);
    }
    tovel::reports::DrawTarget& target() override { return image; }
    void setBackColor(long c) override { image.setBackColor(c); }
    long BackColor() const override { return image.BackColor(); }
    tovel::VbTimer& Timp() override { return timp; }
    tovel::VbTimer& Timp1() override { return timp1; }
    int shownHtxt() const override { return 3000; }
    ScreenImage image;
    tovel::VbTimer timp, timp1;
};

struct Pages {
    Pages() {
        tovel::setProgramFolder(dir.path());
        QImage bg(1600, 900, QImage::Format_RGB32);
        bg.fill(QColor(30, 60, 120));
        bg.save(dir.filePath("bg.jpg"));
        QImage fix(300, 200, QImage::Format_RGB32);
        fix.fill(QColor(200, 160, 40));
        fix.save(dir.filePath("fix.jpg"));
        PlyPageList& list = PlyPages();
        list = PlyPageList{};
        setPageCount(list, 3);
        PlyPage& p = list[1];
        p.Sply = 10;
        p.bkCol = 0x402010;
        p.bkPic = "bg.jpg";
        p.strch = 2;
        p.pic = "fix.jpg";
        p.xpic = 600;
        p.ypic = 600;
        p.htxt = 4000;
        const QString texts[] = {"ברוכים הבאים לבית הכנסת",
                                 AutoMarker("היום יום"),
                                 AutoMarker("יום בשבוע"),
                                 AutoMarker("תאריך עברי"),
                                 AutoMarker("פרשיות"),
                                 AutoMarker("זמן שקיעה"),
                                 "תפילת ערבית בשעה שמונה בערב, ואחריה שיעור בגמרא לכל הציבור"};
        p.setLineCount(7);
        for (int j = 1; j <= 7; ++j) {
            p.lins[j].txt = texts[j - 1];
            p.lins[j].fntsiz = j == 1 ? 48 : 32;
            p.lins[j].col = 0xFFFFFF;
            p.lins[j].fntbld = j == 1;
        }
        // Two hidden pages, for the cycle where every page is skipped.
        list[2] = p;
        list[2].hid = 1;
        list[3] = p;
        list[3].hid = 1;
    }
    QTemporaryDir dir;
};

DrawContext context(tovel::LUH& luh, tovel::VbTimer& pageTimer) {
    DrawContext c;
    c.pages = &PlyPages();
    c.luh = &luh;
    c.now = QDateTime(QDate(2025, 1, 10), QTime(9, 41, 27));
    c.pageTimer = &pageTimer;
    return c;
}

void OnePageDrawing(benchmark::State& state) {
    Pages pages;
    Surface s;
    tovel::LUH luh;
    tovel::VbTimer timer;
    timer.setEnabled(false);
    const DrawContext c = context(luh, timer);
    int shown = 0;
    for (auto _ : state) {
        const PageResult r = lopPly(1, s, true, c);
        benchmark::DoNotOptimize(r);
        if (r == PageResult::Shown) ++shown;
    }
    benchsupport::Measured(state, shown, "page shown");
}
BENCHMARK(OnePageDrawing)->Unit(benchmark::kMillisecond);

void OneAnalogueClockRedraw(benchmark::State& state) {
    Surface s;
    int second = 0;
    const quint64 before = s.image.changes();
    for (auto _ : state)
        RunTime(s, QTime(10, 8, second++ % 60));
    benchsupport::Measured(state, double(s.image.changes() - before), "clock drawn");
}
BENCHMARK(OneAnalogueClockRedraw)->Unit(benchmark::kMillisecond);

void OneDigitalClockRedraw(benchmark::State& state) {
    Surface s;
    s.image.setFontName("David");
    s.image.setFontSize(120);
    int second = 0;
    const quint64 before = s.image.changes();
    for (auto _ : state)
        RunTime1(s, QTime(10, 8, second++ % 60));
    benchsupport::Measured(state, double(s.image.changes() - before), "clock drawn");
}
BENCHMARK(OneDigitalClockRedraw)->Unit(benchmark::kMillisecond);

void HundredThousandClockRedraws(benchmark::State& state) {
    Surface s;
    for (int i = 0; i < 1000; ++i) // warm-up
        RunTime(s, QTime(1, 2, i % 60));
    const double before = residentMb();
    const quint64 drawn = s.image.changes();
    for (auto _ : state)
        for (int i = 0; i < 100000; ++i)
            RunTime(s, QTime(i / 3600 % 24, i / 60 % 60, i % 60));
    benchsupport::Measured(state, double(s.image.changes() - drawn), "clock drawn");
    state.counters["rss_before_MB"] = before;
    state.counters["rss_after_MB"] = residentMb();
}
BENCHMARK(HundredThousandClockRedraws)->Unit(benchmark::kSecond)->Iterations(1);

void TenThousandPageSteps(benchmark::State& state) {
    Pages pages;
    PlyPages()[2].hid = 0;
    PlyPages()[3].hid = 0;
    PlyPages()[3].bkPic.clear();
    Surface s;
    tovel::LUH luh;
    tovel::VbTimer timer;
    timer.setEnabled(false);
    const DrawContext c = context(luh, timer);
    for (int i = 1; i <= 100; ++i) // warm-up
        lopPly(i % 3 + 1, s, true, c);
    const double before = residentMb();
    int shown = 0;
    for (auto _ : state)
        for (int i = 1; i <= 10000; ++i)
            if (lopPly(i % 3 + 1, s, true, c) == PageResult::Shown) ++shown;
    benchsupport::Measured(state, shown, "page shown");
    state.counters["rss_before_MB"] = before;
    state.counters["rss_after_MB"] = residentMb();
}
BENCHMARK(TenThousandPageSteps)->Unit(benchmark::kSecond)->Iterations(1);

// Every page skipped: arg 0 all hidden, 1 all of 0 seconds, 2 all hidden on
// Shabbat while it is Shabbat (the only kind whose skip needs the day).
void SkippedPageStep(benchmark::State& state) {
    Pages pages;
    PlyPageList& list = PlyPages();
    for (int p = 1; p <= 3; ++p) {
        list[p].hid = state.range(0) == 0 ? 1 : 0;
        if (state.range(0) == 1) list[p].Sply = 0;
        list[p].hidShabat = state.range(0) == 2 ? 1 : 0;
    }
    Surface s;
    tovel::LUH luh;
    tovel::VbTimer timer;
    timer.setEnabled(false);
    DrawContext c = context(luh, timer);
    if (state.range(0) == 2) c.now = QDateTime(QDate(2025, 1, 11), QTime(10, 0));
    int p = 0;
    int skipped = 0;
    for (auto _ : state) {
        const PageResult r = lopPly(p++ % 3 + 1, s, true, c);
        benchmark::DoNotOptimize(r);
        if (r == PageResult::Skipped) ++skipped;
    }
    // Every page is skipped: the steps that skipped are what was measured.
    benchsupport::Measured(state, skipped, "page skipped");
    // One step per 1 ms tick: the percentage of one core the cycle takes.
    state.counters["core_percent_at_1ms"] =
        benchmark::Counter(double(state.iterations()) * 1e-5,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(SkippedPageStep)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
