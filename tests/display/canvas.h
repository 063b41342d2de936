// A display surface that records what is drawn on it, with its two clock
// timers held still (their intervals are kept, they never tick).
#pragma once
#include "display/plyscreen.h"
#include "platform/vbtimer.h"
#include "reports/engine/recordingtarget.h"

class RecordingCanvas : public tovel::display::PlyCanvas {
public:
    RecordingCanvas(double width, double height) : rec(width, height) {
        rec.setRightToLeft(true);
        timp.setEnabled(false);
        timp1.setEnabled(false);
    }
    tovel::reports::DrawTarget& target() override { return rec; }
    void setBackColor(long c) override {
        back = c;
        ++backColorsSet;
        rec.Cls();
    }
    long BackColor() const override { return back; }
    tovel::VbTimer& Timp() override { return timp; }
    tovel::VbTimer& Timp1() override { return timp1; }
    int shownHtxt() const override { return htxt; }

    tovel::reports::RecordingTarget rec;
    tovel::VbTimer timp, timp1;
    long back = -1;
    int backColorsSet = 0;
    int htxt = 0;
};
