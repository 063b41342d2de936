// Test entry point: one QApplication for the whole run (offscreen platform),
// so window tests can create widgets. The windows draw with the program's
// own faces and take the keys as in the program: Enter presses the focused
// button, and a window that comes up, or is uncovered, is made active.
#include "platform/activation.h"
#include "platform/enterbuttons.h"
#include "platform/fonts.h"
#include "support/guards.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tovel::UseProgramFonts();
    tovel::UseEnterOnButtons();
    tovel::UseWindowActivation();
    ::testing::InitGoogleTest(&argc, argv);
    testsupport::GuardEveryTest();
    return RUN_ALL_TESTS();
}
