// A timer with the classic semantics: it ticks (signal Timer) every Interval
// milliseconds while Enabled is true and Interval is greater than 0. An
// Interval of 0 means stopped, where a bare QTimer would fire at once.
// A new timer is enabled with Interval 0, so it stays quiet until an
// interval is given. Setting Interval restarts the count; enabling a stopped
// timer starts a fresh count; enabling a running one changes nothing.
#pragma once
#include <QObject>
#include <QTimer>

namespace tovel {

class VbTimer : public QObject {
    Q_OBJECT
public:
    explicit VbTimer(QObject* parent = nullptr);

    int Interval() const { return interval_; }
    void setInterval(int ms);
    bool Enabled() const { return enabled_; }
    void setEnabled(bool on);
    // True while ticks are due (enabled with an interval above 0).
    bool isRunning() const { return timer_.isActive(); }

signals:
    void Timer();

private:
    void update(bool restart);

    QTimer timer_;
    int interval_ = 0;
    bool enabled_ = true;
};

} // namespace tovel
