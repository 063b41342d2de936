// Tests that need a tool scripts/setup.sh installs (hebcal, pdftotext,
// mdb-export, Xvfb, the culmus fonts, Qt's Hebrew translation). Where the
// tool is missing such a test skips, so that a developer without it still
// runs the rest; under CI=1 (set by .ci/run) a missing tool is a broken
// set-up, and the test fails saying which tool is missing.
#pragma once
#include <QByteArray>
#include <QStandardPaths>
#include <QString>
#include <gtest/gtest.h>
#include <string>

namespace testsupport {

// True when the run is the continuous-integration run (CI set, and not to
// "0" or "false").
inline bool OnCi() {
    const QByteArray ci = qgetenv("CI").trimmed().toLower();
    return !ci.isEmpty() && ci != "0" && ci != "false";
}

// True when the program is found on PATH.
inline bool HaveProgram(const char* name) {
    return !QStandardPaths::findExecutable(QString::fromUtf8(name)).isEmpty();
}

// What a test says of a missing tool; `what` names it and its package.
inline std::string MissingToolText(const std::string& what) {
    return what + " is missing" +
           (OnCi() ? ": under CI=1 a missing tool fails the test (scripts/setup.sh installs it)"
                   : ": the test is skipped (scripts/setup.sh installs it; under CI=1 it fails)");
}

// For a part of a test that needs the tool: true when it is there; when it
// is not, under CI=1 the test fails, else the part is left out.
inline bool WantTool(bool present, const std::string& what) {
    if (!present && OnCi()) ADD_FAILURE() << MissingToolText(what);
    return present;
}

} // namespace testsupport

// Ends the test (or its SetUp) unless the tool is there: it fails under
// CI=1 and skips otherwise.
#define REQUIRE_TOOL(present, what)                                                                \
    do {                                                                                           \
        if (!(present)) {                                                                          \
            if (::testsupport::OnCi()) GTEST_FAIL() << ::testsupport::MissingToolText(what);       \
            GTEST_SKIP() << ::testsupport::MissingToolText(what);                                  \
        }                                                                                          \
    } while (false)
