/*
 * A PlyScreen whose two timers redraw its own clocks at the display's current time.
 */
#include "display/prev.h"

#include "display/plyday.h"
#include "display/plydraw.h"
#include "display/plypages.h"

namespace tovel::display {

namespace {
// The system's grey-text colour.
constexpr long kGreyText = 0x808080;
} // namespace

PreV::PreV(QWidget* parent) : PlyScreen(parent, Qt::Window | Qt::FramelessWindowHint | Qt::Tool) {
    setObjectName(QStringLiteral("PreV"));
    setWindowTitle(QStringLiteral("PreV"));
    setBackColor(kGreyText);
    connect(&Timp(), &VbTimer::Timer, this, [this] {
        // A tick that arrives after the interval was set to 0 draws nothing.
        if (Timp().Interval() != 0) RunTime(*this, DisplayNow().time());
    });
    connect(&Timp1(), &VbTimer::Timer, this, [this] {
        if (Timp1().Interval() != 0) RunTime1(*this, DisplayNow().time());
    });
}

int PreV::shownHtxt() const {
    // Page 0, the start value, and the helper slots 201 and 202 give offset 0.
    if (shownPage_ < 1 || shownPage_ > kMaxPages) return 0;
    return PlyPages()[shownPage_].htxt;
}

} // namespace tovel::display
