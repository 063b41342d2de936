// The wait pointer over every window for the life of a scope: the sign a
// user sees at once that the program is busy with what was asked.
#pragma once
#include <QApplication>
#include <QCursor>

namespace tovel {

class WaitPointer {
public:
    WaitPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitPointer() { QApplication::restoreOverrideCursor(); }
    WaitPointer(const WaitPointer&) = delete;
    WaitPointer& operator=(const WaitPointer&) = delete;
};

} // namespace tovel
