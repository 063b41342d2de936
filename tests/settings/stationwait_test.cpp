// Another station holds the data file while the settings window writes a
// setting: the window shows that it waits, and when the wait gives up its
// signs are gone before the message that says so appears. The other station
// is this test program started again.
#include "settings/frmcontrol.h"

#include "common/dbmain.h"
#include "common/lang.h"
#include "db/dbdef.h"
#include "db/newdb.h"
#include "db/stationwait.h"
#include "platform/msgbox.h"
#include "platform/waitline.h"
#include "support/focus.h"
#include "support/press.h"
#include "support/stations.h"
#include "support/tempfolder.h"
#include "support/waitlinewatch.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QSqlQuery>
#include <QThread>
#include <gtest/gtest.h>

using namespace tovel;

namespace {

const char* const kHoldVariable = "TOVEL_SETTINGS_HOLDING_STATION";

// The other station: takes the write lock of the file, says so by creating
// `held`, and keeps it until `release` exists or a minute has passed.
TEST(SettingsHoldingStation, HoldsTheFile) {
    const QString task = qEnvironmentVariable(kHoldVariable);
    if (task.isEmpty()) GTEST_SKIP() << "runs as the other station only";
    const QStringList parts = task.split(u'|');
    ASSERT_EQ(parts.size(), 3);
    QString error;
    ASSERT_TRUE(OpenDb(kDbMainConnection, parts[0], &error)) << error.toStdString();
    {
        QSqlQuery q(DbMain());
        ASSERT_TRUE(q.exec("BEGIN IMMEDIATE"));
        QFile(parts[1]).open(QIODevice::WriteOnly);
        QElapsedTimer held;
        held.start();
        while (!QFile::exists(parts[2]) && held.elapsed() < 60000)
            QThread::msleep(5);
        ASSERT_TRUE(q.exec("ROLLBACK"));
    }
    CloseDb(kDbMainConnection);
}

// What was on the screen when a message box came.
struct AtTheBox {
    QString prompt;
    bool signs = false;
    bool busyPointer = false;
    QStringList lines; // the waiting lines of every window
};

TEST(SettingsStationWait, AWaitThatGivesUpTakesItsLineDownBeforeTheMessage) {
    TempFolder folder;
    ClearLangTables();
    QString error;
    ASSERT_TRUE(OpenDataFiles(folder.path(), &error)) << error.toStdString();
    setStationWaitTimeout(2000);
    std::vector<AtTheBox> seen;
    setMsgBoxHandler([&seen](const MsgBoxCall& c) {
        AtTheBox b;
        b.prompt = c.prompt;
        b.signs = WaitSignsShown();
        const QCursor* cursor = QGuiApplication::overrideCursor();
        b.busyPointer = cursor && cursor->shape() == Qt::WaitCursor;
        for (QWidget* w : QApplication::topLevelWidgets())
            for (QLabel* l : w->findChildren<QLabel*>(kWaitLineName))
                if (l->isVisible()) b.lines << l->text();
        seen.push_back(b);
        return vb::vbOK;
    });
    {
        FrmControl window(FrmControlHooks{nullptr, {}, {}, {}});
        ASSERT_TRUE(testsupport::Activate(&window));
        auto station = testsupport::StartStation(
            "SettingsHoldingStation.HoldsTheFile", kHoldVariable,
            QStringList{DbMain().databaseName(), folder.file("held"), folder.file("release")}.join(
                u'|'));
        ASSERT_TRUE(station->waitForStarted());
        QElapsedTimer t;
        t.start();
        while (!QFile::exists(folder.file("held")) && t.elapsed() < 60000)
            QThread::msleep(5);
        ASSERT_TRUE(QFile::exists(folder.file("held")));

        // The box is pressed while the file is held: the write waits, the
        // line comes after a second, the wait gives up after two.
        testsupport::WaitLineWatch watch;
        testsupport::PressMark(window.findChild<QCheckBox*>("סרט"));
        EXPECT_TRUE(watch.shown);
        QFile(folder.file("release")).open(QIODevice::WriteOnly);
        EXPECT_TRUE(station->waitForFinished(60000));

        ASSERT_EQ(seen.size(), 1u);
        EXPECT_FALSE(seen[0].signs) << seen[0].prompt.toStdString();
        EXPECT_FALSE(seen[0].busyPointer);
        EXPECT_TRUE(seen[0].lines.isEmpty()) << seen[0].lines.join("|").toStdString();
        EXPECT_EQ(window.findChild<QLabel*>(kWaitLineName), nullptr);
    }
    setMsgBoxHandler({});
    setStationWaitTimeout(10000);
    CloseDataFiles();
}

} // namespace
