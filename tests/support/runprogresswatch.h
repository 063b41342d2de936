// A user watching a long run's progress window (platform/runprogress.h):
// notes each count it shows and presses its Cancel, at the button's place,
// once the count reads the one given. The window comes up from the run's
// first item while the watch lasts, and shows every count: a run that writes
// in batches stores each item as a batch of its own meanwhile.
#pragma once
#include "db/batchwrite.h"
#include "platform/runprogress.h"
#include "support/press.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QTimer>
#include <functional>

namespace testsupport {

class RunProgressWatch {
public:
    // cancelAt: the count at which Cancel is pressed ("2 מתוך 5"); empty
    // for none. atCount: called with each new count, before the press.
    // cancelIn: the line of the run whose window's Cancel is pressed, where
    // one press of a button starts more than one run; empty for any.
    explicit RunProgressWatch(const QString& cancelAt = {},
                              std::function<void(const QString&)> atCount = {},
                              const QString& cancelIn = {})
        : cancelAt_(cancelAt), cancelIn_(cancelIn), atCount_(std::move(atCount)),
          delay_(tovel::RunProgressDelay()), batch_(tovel::BatchWrite::BatchLength()) {
        tovel::setRunProgressDelay(0);
        tovel::BatchWrite::setBatchLength(0);
        // At every turn of the run's events.
        QObject::connect(&timer_, &QTimer::timeout, [this] { look(); });
        timer_.start(0);
    }
    ~RunProgressWatch() {
        tovel::setRunProgressDelay(delay_);
        tovel::BatchWrite::setBatchLength(batch_);
    }
    RunProgressWatch(const RunProgressWatch&) = delete;
    RunProgressWatch& operator=(const RunProgressWatch&) = delete;

    // The counts shown, each once, in their order.
    QStringList counts;
    bool cancelled = false;

    // The progress window on the screen now, or nullptr.
    static QWidget* Shown() {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible() && top->objectName() == tovel::kRunProgressName) return top;
        return nullptr;
    }

private:
    void look() {
        QWidget* w = Shown();
        if (!w || cancelled) return;
        auto* label = w->findChild<QLabel*>(QStringLiteral("runProgressCount"));
        if (!label) return;
        const QString count = label->text();
        if (!counts.isEmpty() && counts.last() == count) return;
        counts << count;
        if (atCount_) atCount_(count);
        const auto* what = w->findChild<QLabel*>(QStringLiteral("runProgressWhat"));
        const bool thisRun = cancelIn_.isEmpty() || (what && what->text() == cancelIn_);
        if (!cancelAt_.isEmpty() && count == cancelAt_ && thisRun) {
            cancelled = true;
            Press(w->findChild<QPushButton*>(tovel::kRunProgressCancelName));
        }
    }

    QString cancelAt_;
    QString cancelIn_;
    std::function<void(const QString&)> atCount_;
    int delay_;
    int batch_;
    QTimer timer_;
};

} // namespace testsupport
