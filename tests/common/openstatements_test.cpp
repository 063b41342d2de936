// The tests' check that nothing holds the data file while a box waits: it
// names a statement in progress and an open transaction, the other station
// sees the lock that each holds, and a box opened meanwhile fails the test.
#include "db/dbdef.h"
#include "db/stationwait.h"
#include "platform/msgbox.h"
#include "platform/runprogress.h"
#include "support/openstatements.h"
#include "support/otherstation.h"
#include "support/tempfolder.h"

#include <QDialog>
#include <QEventLoop>
#include <QSqlQuery>
#include <QTimer>
#include <functional>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

TEST(OpenStatements, WhatHoldsAConnectionIsNamedAndSeenByAnotherStation) {
    TempFolder folder;
    const QString file = folder.file("Tovel.dat");
    ASSERT_TRUE(tovel::CreateDB(file));
    tovel::ScopedDb db(file);
    ASSERT_TRUE(db.isOpen()) << db.error().toStdString();
    {
        QSqlQuery q(db.db());
        ASSERT_TRUE(q.exec("CREATE TABLE t (ID INTEGER)"));
        ASSERT_TRUE(q.exec("INSERT INTO t VALUES (1), (2), (3)"));
    }
    const struct {
        const char* name;
        std::function<void(QSqlQuery&)> hold;
        QStringList held;
        const char* lock;
    } cases[] = {
        {"nothing", [](QSqlQuery&) {}, {}, ""},
        {"a read read to its end",
         [](QSqlQuery& q) {
             ASSERT_TRUE(q.exec("SELECT ID FROM t"));
             while (q.next()) {
             }
         },
         {},
         ""},
        {"a read in progress",
         [](QSqlQuery& q) {
             ASSERT_TRUE(q.exec("SELECT ID FROM t"));
             ASSERT_TRUE(q.next());
         },
         {QStringLiteral("connection %1 has a statement in progress: SELECT ID FROM t")},
         "shared byte held (read)"},
        {"an open transaction",
         [](QSqlQuery& q) { ASSERT_TRUE(q.exec("BEGIN IMMEDIATE")); },
         {QStringLiteral("connection %1 has an open transaction")},
         "reserved byte held (write)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QSqlQuery q(db.db());
        c.hold(q);
        QStringList want;
        for (const QString& line : c.held)
            want << line.arg(db.db().connectionName());
        EXPECT_EQ(testsupport::HeldBy(db.db()), want);
        const QString seen = testsupport::LocksSeenByOtherStation(file);
        if (*c.lock)
            EXPECT_TRUE(seen.contains(QString::fromUtf8(c.lock))) << seen.toStdString();
        else
            EXPECT_EQ(seen, QString());
        q.finish();
        if (!want.isEmpty() && want.last().endsWith("transaction")) q.exec("ROLLBACK");
        EXPECT_EQ(testsupport::HeldBy(db.db()), QStringList());
    }
}

// A box, a modal window, a wait of the event loop or a turn of a long run's
// progress window while a read is in progress fails the test, naming the
// read; a connection the test set aside as another station's is left out.
TEST(OpenStatements, WaitingForTheUserDuringAReadFailsTheTest) {
    TempFolder folder;
    ASSERT_TRUE(tovel::CreateDB(folder.file("Tovel.dat")));
    tovel::ScopedDb db(folder.file("Tovel.dat"));
    ASSERT_TRUE(db.isOpen());
    tovel::setMsgBoxHandler([](const tovel::MsgBoxCall&) { return vb::vbOK; });
    const struct {
        const char* when;
        std::function<void()> wait;
    } cases[] = {
        {"a box opened", [] { tovel::MsgBox(QStringLiteral("שאלה")); }},
        {"a modal window opened",
         [] {
             QDialog window;
             QTimer::singleShot(0, &window, &QDialog::reject);
             window.exec();
         }},
        {"the event loop waited",
         [] {
             QEventLoop loop;
             QTimer::singleShot(20, &loop, &QEventLoop::quit);
             loop.exec();
         }},
        // The window takes its events without waiting: after an item of a
        // run that holds nothing, and between the batches of one that writes.
        {"the progress window of a run took its events",
         [] {
             tovel::RunProgress run(QStringLiteral("הרצה"), 2, false);
             run.advance(1);
         }},
        {"the progress window of a run took its events",
         [] {
             tovel::RunProgress run(QStringLiteral("הרצה"), 2, false);
             run.count(1);
             run.turn();
         }},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        // A read of its own for each case: a statement is named once a test.
        const std::string read =
            "SELECT '" + std::string(c.when) + "' UNION ALL SELECT " + std::to_string(++n);
        QSqlQuery q(db.db());
        ASSERT_TRUE(q.exec(QString::fromStdString(read)));
        ASSERT_TRUE(q.next());
        {
            testsupport::OtherStationsConnection aside(db.db());
            c.wait();
        }
        EXPECT_NONFATAL_FAILURE(c.wait(), std::string(c.when) + ": connection " +
                                              db.db().connectionName().toStdString() +
                                              " has a statement in progress: " + read);
        q.finish();
    }
    tovel::setMsgBoxHandler({});
}

// A statement that begins while another waits for the file (a handler the
// wait let run) fails the test, naming it.
TEST(OpenStatements, AStatementBegunInsideAWaitFailsTheTest) {
    TempFolder folder;
    const QString file = folder.file("Tovel.dat");
    ASSERT_TRUE(tovel::CreateDB(file));
    tovel::ScopedDb db(file);
    ASSERT_TRUE(db.isOpen());
    QSqlQuery(db.db()).exec("CREATE TABLE t (ID INTEGER)");
    const int before = tovel::StationWaitTimeout();
    tovel::setStationWaitTimeout(400);
    {
        testsupport::WriteLockAtOtherStation other(file);
        ASSERT_TRUE(other.held());
        testsupport::WatchForStatements();
        QObject alive;
        QTimer::singleShot(0, &alive, [&] { QSqlQuery(db.db()).exec("SELECT count(*) FROM t"); });
        EXPECT_NONFATAL_FAILURE(QSqlQuery(db.db()).exec("INSERT INTO t VALUES (1)"),
                                "a statement began while another waited for the file: SELECT "
                                "count(*) FROM t");
    }
    tovel::setStationWaitTimeout(before);
}

} // namespace
