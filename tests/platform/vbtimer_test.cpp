// The timer wrapper: interval 0 and disabled mean no ticks.
#include "platform/vbtimer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

using tovel::VbTimer;

namespace {

// Lets events run for about ms milliseconds and returns the ticks seen.
int ticksDuring(VbTimer& t, int ms) {
    int ticks = 0;
    auto c = QObject::connect(&t, &VbTimer::Timer, [&] { ++ticks; });
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QObject::disconnect(c);
    return ticks;
}

// True once the timer ticks, within a generous time (the machine may be busy).
bool ticksWithin(VbTimer& t, int ms = 5000) {
    bool ticked = false;
    auto c = QObject::connect(&t, &VbTimer::Timer, [&] { ticked = true; });
    QElapsedTimer clock;
    clock.start();
    while (!ticked && clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QObject::disconnect(c);
    return ticked;
}

TEST(VbTimer, NewTimerIsEnabledButQuiet) {
    VbTimer t;
    EXPECT_TRUE(t.Enabled());
    EXPECT_EQ(t.Interval(), 0);
    EXPECT_FALSE(t.isRunning());
    EXPECT_EQ(ticksDuring(t, 60), 0);
}

TEST(VbTimer, TicksOnlyWhileEnabledWithAnInterval) {
    VbTimer t;
    t.setInterval(10);
    EXPECT_TRUE(t.isRunning());
    EXPECT_TRUE(ticksWithin(t));

    t.setEnabled(false);
    EXPECT_FALSE(t.isRunning());
    EXPECT_EQ(t.Interval(), 10);
    EXPECT_EQ(ticksDuring(t, 60), 0);

    t.setEnabled(true);
    EXPECT_TRUE(t.isRunning());
    EXPECT_TRUE(ticksWithin(t));

    t.setInterval(0);
    EXPECT_FALSE(t.isRunning());
    EXPECT_TRUE(t.Enabled());
    EXPECT_EQ(ticksDuring(t, 60), 0);

    t.setInterval(-5); // a negative interval counts as 0
    EXPECT_EQ(t.Interval(), 0);
    EXPECT_FALSE(t.isRunning());
}

TEST(VbTimer, DisabledTimerStaysQuietWhenGivenAnInterval) {
    VbTimer t;
    t.setEnabled(false);
    t.setInterval(10);
    EXPECT_FALSE(t.isRunning());
    EXPECT_EQ(ticksDuring(t, 60), 0);
}

} // namespace
