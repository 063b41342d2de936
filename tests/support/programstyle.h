// The program's own style for a test suite, and the style it found put back
// afterwards, so that the suites after it in the same program see Qt's.
#pragma once
#include "platform/captiondirection.h"

#include <QApplication>
#include <QString>
#include <QStyle>
#include <QStyleFactory>

namespace testsupport {

class ProgramStyle {
public:
    // From a suite's SetUpTestSuite.
    static void Use() {
        previous() = QApplication::style()->name();
        tovel::UseCaptionDirectionStyle();
    }
    // From its TearDownTestSuite.
    static void Restore() { QApplication::setStyle(QStyleFactory::create(previous())); }

private:
    static QString& previous() {
        static QString name;
        return name;
    }
};

} // namespace testsupport
