#include "platform/vbtimer.h"

namespace tovel {

VbTimer::VbTimer(QObject* parent) : QObject(parent) {
    connect(&timer_, &QTimer::timeout, this, &VbTimer::Timer);
}

void VbTimer::setInterval(int ms) {
    interval_ = ms < 0 ? 0 : ms;
    update(true);
}

void VbTimer::setEnabled(bool on) {
    const bool wasEnabled = enabled_;
    enabled_ = on;
    update(!wasEnabled);
}

void VbTimer::update(bool restart) {
    if (!enabled_ || interval_ <= 0) {
        timer_.stop();
        return;
    }
    if (restart || !timer_.isActive()) timer_.start(interval_);
}

} // namespace tovel
