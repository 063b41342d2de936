// Another station holds the data file while the member window saves: the
// window shows that it waits (a busy pointer, after a second a line saying
// why); when the file stays held, the window says what was not saved and
// keeps what was typed. The other station is this test program run again.
#include "boxes.h"
#include "fixture.h"
#include "helpers.h"
#include "members/frmalfon.h"
#include "members/memberwindow.h"

#include "common/dbmain.h"
#include "db/dbdef.h"
#include "db/filelayer.h"
#include "db/stationwait.h"
#include "platform/waitline.h"
#include "support/press.h"
#include "support/stations.h"
#include "support/tempfolder.h"
#include "support/typetext.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QThread>
#include <cerrno>
#include <gtest/gtest.h>

using namespace membertest;
using tovel::members::FrmAlfonD;

namespace {

const char* const kHoldVariable = "TOVEL_HOLDING_STATION";

// The other station: takes the write lock of the file (or, told
// "exclusive", the lock that keeps reads out too, as a program in the middle
// of writing its change holds it), says so by creating `held`, and keeps it
// until `release` exists or holdMs have passed.
TEST(HoldingStation, HoldsTheFile) {
    const QString task = qEnvironmentVariable(kHoldVariable);
    if (task.isEmpty()) GTEST_SKIP() << "runs as the other station only";
    const QStringList parts = task.split(u'|');
    ASSERT_GE(parts.size(), 4);
    const bool exclusive = parts.size() > 4 && parts[4] == QLatin1String("exclusive");
    QString error;
    ASSERT_TRUE(tovel::OpenDb(kDbMainConnection, parts[0], &error)) << error.toStdString();
    {
        QSqlQuery q(DbMain());
        ASSERT_TRUE(q.exec(exclusive ? "BEGIN EXCLUSIVE" : "BEGIN IMMEDIATE"));
        QFile(parts[1]).open(QIODevice::WriteOnly);
        QElapsedTimer held;
        held.start();
        while (!QFile::exists(parts[2]) && held.elapsed() < parts[3].toLongLong())
            QThread::msleep(5);
        ASSERT_TRUE(q.exec("ROLLBACK"));
    }
    tovel::CloseDb(kDbMainConnection);
}

// What the waiting window showed, seen as it was shown.
class WaitWatch : public QObject {
public:
    WaitWatch() {
        since.start();
        qApp->installEventFilter(this);
    }
    ~WaitWatch() override { qApp->removeEventFilter(this); }
    QElapsedTimer since;
    QString line;
    long long lineAfterMs = -1;
    bool busyPointerWithLine = false;
    QWidget* lineWindow = nullptr;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Show && o->objectName() == tovel::kWaitLineName &&
            line.isEmpty()) {
            auto* l = qobject_cast<QLabel*>(o);
            line = l ? l->text() : QString();
            lineAfterMs = since.elapsed();
            lineWindow = l ? l->window() : nullptr;
            const QCursor* c = QGuiApplication::overrideCursor();
            busyPointerWithLine = c && c->shape() == Qt::WaitCursor;
        }
        return false;
    }
};

class StationWait : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(files.ok()) << files.error().toStdString(); }
    void TearDown() override {
        if (station_ && station_->state() != QProcess::NotRunning) station_->waitForFinished(60000);
        tovel::setStationWaitTimeout(10000);
    }
    // Starts the other station and waits until it holds the file.
    void holdFile(long long holdMs, bool exclusive = false) {
        const QString file = DbMain().databaseName();
        station_ = testsupport::StartStation(
            "HoldingStation.HoldsTheFile", kHoldVariable,
            QStringList{file, folder.file("held"), folder.file("release"), QString::number(holdMs),
                        exclusive ? QStringLiteral("exclusive") : QString()}
                .join(u'|'));
        ASSERT_TRUE(station_->waitForStarted());
        QElapsedTimer t;
        t.start();
        while (!QFile::exists(folder.file("held")) && t.elapsed() < 60000)
            QThread::msleep(5);
        ASSERT_TRUE(QFile::exists(folder.file("held")));
    }
    void release() {
        QFile(folder.file("release")).open(QIODevice::WriteOnly);
        if (station_->state() != QProcess::NotRunning) {
            ASSERT_TRUE(station_->waitForFinished(60000));
        }
        EXPECT_EQ(station_->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(station_->exitCode(), 0);
    }
    // A new member typed into the window as a user types him.
    static void typeMember(QWidget* w) {
        Click(w, "חדש");
        Edit(w, "משפחה")->setFocus();
        testsupport::TypeText(Edit(w, "משפחה"), "אברהם");
        Edit(w, "פרטי")->setFocus();
        testsupport::TypeText(Edit(w, "פרטי"), "יצחק");
    }
    // The signs go once the wait is over and the program is idle again.
    static void expectSignsGone(QWidget* w) {
        QTest::qWait(400);
        EXPECT_FALSE(tovel::WaitSignsShown());
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(w->findChild<QWidget*>(tovel::kWaitLineName), nullptr);
    }
    static int members() { return Value("SELECT count(*) FROM TBmitpall").toInt(); }

    DataFiles files;
    TempFolder folder;
    std::unique_ptr<QProcess> station_;
};

TEST_F(StationWait, ASaveWaitsVisiblyAndStoresOnceTheFileIsFree) {
    Boxes boxes;
    FrmAlfonD w;
    ASSERT_TRUE(testsupport::Activate(&w));
    typeMember(&w);
    holdFile(1800);
    WaitWatch watch;
    testsupport::Press(w.findChild<QAbstractButton*>("שמור"));
    EXPECT_EQ(watch.line, tovel::StationWaitText());
    EXPECT_GE(watch.lineAfterMs, 1000);
    EXPECT_TRUE(watch.busyPointerWithLine);
    EXPECT_EQ(watch.lineWindow, &w);
    EXPECT_EQ(Value("SELECT family FROM TBmitpall WHERE privt = 'יצחק'").toString(), "אברהם");
    EXPECT_TRUE(boxes.calls.isEmpty()) << boxes.prompts().join('|').toStdString();
    release();
    expectSignsGone(&w);
}

TEST_F(StationWait, AFileHeldPastTheWaitSaysWhatWasNotSavedAndKeepsTheTyping) {
    tovel::setStationWaitTimeout(2500);
    Boxes boxes(vb::vbOK);
    FrmAlfonD w;
    ASSERT_TRUE(testsupport::Activate(&w));
    typeMember(&w);
    const int before = members();
    holdFile(60000);
    WaitWatch watch;
    testsupport::Press(w.findChild<QAbstractButton*>("שמור"));
    EXPECT_EQ(watch.line, tovel::StationWaitText());
    EXPECT_TRUE(watch.busyPointerWithLine);
    ASSERT_EQ(boxes.calls.size(), 1) << boxes.prompts().join('|').toStdString();
    EXPECT_EQ(boxes.calls[0].prompt,
              QStringLiteral("הרשומה לא נשמרה!!!\r\n") + tovel::StationBusyText());
    EXPECT_EQ(members(), before);
    // Nothing typed is lost: once the other station lets go, the same save
    // stores it.
    EXPECT_EQ(Text(&w, "משפחה"), "אברהם");
    EXPECT_EQ(Text(&w, "פרטי"), "יצחק");
    release();
    expectSignsGone(&w);
    boxes.clear();
    testsupport::Press(w.findChild<QAbstractButton*>("שמור"));
    EXPECT_TRUE(boxes.calls.isEmpty()) << boxes.prompts().join('|').toStdString();
    EXPECT_EQ(Value("SELECT family FROM TBmitpall WHERE privt = 'יצחק'").toString(), "אברהם");
}

// A window opened while another program holds the file against reads too:
// its load of many statements waits for the file the limit once, not the
// limit again at each statement, and then says what it could not show.
// Once the file is free the list reads as it should.
TEST_F(StationWait, AWindowOpenedWhileTheFileIsHeldWaitsTheLimitOnceAndSaysWhatItCouldNotShow) {
    constexpr int kLimitMs = 1500;
    tovel::setStationWaitTimeout(kLimitMs);
    Boxes boxes(vb::vbOK);
    holdFile(60000, true);
    QElapsedTimer opening;
    opening.start();
    auto w = std::make_unique<tovel::members::Frmalfon>();
    const qint64 took = opening.elapsed();
    // The load reads the list, its count and the statuses: at the limit
    // for each, it would take three limits and more.
    EXPECT_LT(took, 2 * kLimitMs) << "the load waited " << took << " ms";
    ASSERT_EQ(boxes.calls.size(), 1) << boxes.prompts().join('|').toStdString();
    EXPECT_EQ(boxes.calls[0].prompt, tovel::ReadFailedText(DbMain(), {}, 0));
    release();
    w.reset();
    boxes.clear();
    auto again = std::make_unique<tovel::members::Frmalfon>();
    EXPECT_TRUE(boxes.calls.isEmpty()) << boxes.prompts().join('|').toStdString();
}

// A share that refuses the data file's locks: the save says so at once,
// with where to look, not that another station holds the file; nothing is
// stored and the typing stays for a save once the locks work.
TEST_F(StationWait, ASaveOnAShareThatRefusesLocksSaysSoAndKeepsTheTyping) {
    const auto noFault = qScopeGuard([] { tovel::setFileLockFault({}); });
    Boxes boxes(vb::vbOK);
    FrmAlfonD w;
    ASSERT_TRUE(testsupport::Activate(&w));
    typeMember(&w);
    const int before = members();
    tovel::setFileLockFault([](const QString&) { return ENOLCK; });
    WaitWatch watch;
    testsupport::Press(w.findChild<QAbstractButton*>("שמור"));
    tovel::setFileLockFault({});
    EXPECT_TRUE(watch.line.isEmpty()) << "it waited: " << watch.line.toStdString();
    ASSERT_EQ(boxes.calls.size(), 1) << boxes.prompts().join('|').toStdString();
    const QString said = boxes.calls[0].prompt;
    EXPECT_TRUE(said.startsWith(QStringLiteral("הרשומה לא נשמרה!!!"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("אינה מאפשרת נעילות"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("README"))) << said.toStdString();
    EXPECT_FALSE(said.contains(tovel::StationBusyText())) << said.toStdString();
    EXPECT_EQ(members(), before);
    EXPECT_EQ(Text(&w, "משפחה"), "אברהם");
    boxes.clear();
    testsupport::Press(w.findChild<QAbstractButton*>("שמור"));
    EXPECT_TRUE(boxes.calls.isEmpty()) << boxes.prompts().join('|').toStdString();
    EXPECT_EQ(Value("SELECT family FROM TBmitpall WHERE privt = 'יצחק'").toString(), "אברהם");
}

} // namespace
