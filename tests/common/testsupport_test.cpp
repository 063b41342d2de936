// The shared test helpers every test program gets: failed checks print Qt's
// values as text, and a test whose tool is missing skips, or fails under
// CI=1, saying which tool is missing.
#include "support/tools.h"

#include <QCoreApplication>
#include <QDate>
#include <QPoint>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QSize>
#include <QStringList>
#include <QVariant>
#include <gtest/gtest.h>

namespace {

// Nothing but gtest is included for the printers: they reach this file as
// they reach every test file.
TEST(TestPrinters, QtValuesPrintAsText) {
    // The printed texts are made while the table is built, so the loop only compares. Unprintable
    // bytes come out as hex: "ok" with a line feed is 3 bytes and ends in \x0a.
    const struct {
        std::string printed, want;
    } cases[] = {
        {::testing::PrintToString(QStringLiteral("שלום")), "\"שלום\""},
        {::testing::PrintToString(QStringList{"א", "ב"}), "[א] [ב]"},
        {::testing::PrintToString(QByteArray("ok\n")), "QByteArray(3 bytes) \"ok\\x0a\""},
        {::testing::PrintToString(QDate(2026, 12, 16)), "2026-12-16"},
        {::testing::PrintToString(QDate()), "QDate(invalid)"},
        {::testing::PrintToString(QVariant(QStringLiteral("כהן"))), "QVariant(QString, \"כהן\")"},
        {::testing::PrintToString(QVariant(42)), "QVariant(int, \"42\")"},
        {::testing::PrintToString(QVariant::fromValue(nullptr)), "QVariant(std::nullptr_t, null)"},
        {::testing::PrintToString(QVariant()), "QVariant(invalid)"},
        {::testing::PrintToString(QRect(1, 2, 30, 40)), "QRect(1, 2 30 x 40)"},
        {::testing::PrintToString(QPoint(-3, 4)), "QPoint(-3, 4)"},
        {::testing::PrintToString(QSize(5, 6)), "QSize(5 x 6)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.printed, c.want);
}

// Set only in the child process, so that a plain run of the whole program can tell that it is not
// the child.
const char* const kChildVariable = "TOVEL_MISSING_TOOL_CHILD";

// Run only as a child of MissingTool.FailsUnderCiAndSkipsOtherwise.
TEST(MissingToolChild, NeedsAToolThatIsNotThere) {
    // This check stands before REQUIRE_TOOL because under CI=1 that macro would fail an ordinary
    // run.
    if (qEnvironmentVariableIsEmpty(kChildVariable))
        GTEST_SKIP() << "runs only as a child of MissingTool.FailsUnderCiAndSkipsOtherwise";
    REQUIRE_TOOL(testsupport::HaveProgram("tovel-no-such-tool"),
                 "tovel-no-such-tool (Debian package none)");
    // Reached only if REQUIRE_TOOL lets the test run on; the parent searches the output for this
    // text.
    ADD_FAILURE() << "the test went on without its tool";
}

// Starts this same program again for each CI setting, filtered to the child test, and judges it by
// exit code and output. The failures wanted under CI thus happen in another process and do not
// fail this one.
TEST(MissingTool, FailsUnderCiAndSkipsOtherwise) {
    const struct {
        const char* ci; // nullptr: CI not set
        int exitCode;
        const char* said;
    } cases[] = {
        {"1", 1,
         "tovel-no-such-tool (Debian package none) is missing: under CI=1 a missing tool "
         "fails the test"},
        {"true", 1, "is missing: under CI=1 a missing tool fails the test"},
        {nullptr, 0, "tovel-no-such-tool (Debian package none) is missing: the test is skipped"},
        {"0", 0, "is missing: the test is skipped"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ci ? c.ci : "CI not set");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The outer run may itself have CI set; without the removal the "CI not set" case would
        // inherit it.
        env.remove(QStringLiteral("CI"));
        if (c.ci) env.insert(QStringLiteral("CI"), QString::fromUtf8(c.ci));
        env.insert(QString::fromUtf8(kChildVariable), QStringLiteral("1"));
        QProcess p;
        p.setProcessEnvironment(env);
        // With both output streams merged, one readAll gets the whole report.
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=MissingToolChild.*")});
        ASSERT_TRUE(p.waitForFinished(60000));
        const std::string out = p.readAll().toStdString();
        // A crashed child has no meaningful exit code, so a normal exit is checked as well.
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << out;
        EXPECT_EQ(p.exitCode(), c.exitCode) << out;
        EXPECT_NE(out.find(c.said), std::string::npos) << out;
        // Under CI a test that ran on would also exit with 1; this text tells the two apart.
        EXPECT_EQ(out.find("went on without its tool"), std::string::npos) << out;
    }
}

} // namespace
