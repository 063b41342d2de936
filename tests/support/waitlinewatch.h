// Whether the line of a wait for another station was shown
// (platform/waitline.h), seen as it was shown: the line is gone again once
// the wait is over.
#pragma once
#include "platform/waitline.h"

#include <QApplication>
#include <QEvent>
#include <QObject>

namespace testsupport {

class WaitLineWatch : public QObject {
public:
    WaitLineWatch() { qApp->installEventFilter(this); }
    ~WaitLineWatch() override { qApp->removeEventFilter(this); }
    bool shown = false;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Show && o->objectName() == tovel::kWaitLineName) shown = true;
        return false;
    }
};

} // namespace testsupport
