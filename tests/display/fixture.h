// A fresh program folder and data file per test, opened as the display's
// database, with the page list emptied, the display's clock fixed and the
// message boxes answered and remembered.
#pragma once
#include "common/dbmain.h"
#include "db/newdb.h"
#include "db/placeclock.h"
#include "display/plyday.h"
#include "display/plypages.h"
#include "platform/msgbox.h"
#include "platform/programfolder.h"
#include "support/sql.h"
#include "support/tempfolder.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QVector>
#include <deque>
#include <gtest/gtest.h>
#include <ostream>

// Lets a test steer the display from outside: assigning now_ moves its clock, queuing numbers in
// answers decides its message boxes, and boxes shows what was asked. SetUp installs the hooks
// behind this and TearDown removes them. The static helpers write and read rows by plain SQL, so a
// test can prepare or check the tables without the display's own loading and saving.
class DisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        tovel::setProgramFolder(folder_.path());
        QString error;
        // A failure here returns from SetUp, so the test body is skipped, but TearDown still runs.
        ASSERT_TRUE(tovel::OpenDataFiles(folder_.path(), &error)) << error.toStdString();
        tovel::display::setPlyDB(DbMain());
        tovel::display::PlyPages() = tovel::display::PlyPageList{};
        now_ = QDateTime(QDate(2025, 1, 8), QTime(10, 0, 0)); // a Wednesday morning
        tovel::display::setDisplayNow([this] { return now_; });
        tovel::setMsgBoxHandler([this](const tovel::MsgBoxCall& call) {
            boxes.push_back(call);
            // The low three bits of style hold the button set, so an added icon doesn't matter: 36
            // & 7 is 4, vbYesNo. With nothing queued, a yes/no question gets No and other boxes
            // get OK.
            if (answers.empty()) return (call.style & 7) == vb::vbYesNo ? vb::vbNo : vb::vbOK;
            const int a = answers.front();
            answers.pop_front();
            return a;
        });
    }
    // Both handlers capture this, so they must go before the fixture does. The display's database
    // handle is replaced before the data files close.
    void TearDown() override {
        tovel::display::setDisplayNow({});
        tovel::setMsgBoxHandler({});
        tovel::display::setPlyDB(QSqlDatabase());
        tovel::display::PlyPages() = tovel::display::PlyPageList{};
        tovel::CloseDataFiles();
    }

    static void exec(const QString& sql, const QVariantList& params = {}) {
        testsupport::Exec(sql, params);
    }
    static QVariant value(const QString& sql, const QVariantList& params = {}) {
        return testsupport::Value(sql, params);
    }
    static int rows(const QString& table) { return value("SELECT count(*) FROM " + table).toInt(); }
    static void addPage(int id, const QString& name, int seconds = 5, int lines = 0) {
        exec("INSERT INTO TBplys (id, nem, bkCol, Sply, hid, hidShaBat) VALUES (?, ?, ?, ?, 0, 0)",
             {id, name, 0xFFFFFF, seconds});
        for (int j = 1; j <= lines; ++j)
            addLine(id, j, QStringLiteral("%1/%2").arg(name).arg(j));
    }
    static void addLine(int page, int id, const QString& text, int size = 20) {
        exec("INSERT INTO TBlins (id, idPly, txt, col, fntsiz, fntnem, fntbld) VALUES (?, ?, ?, 0, "
             "?, 'David', 0)",
             {id, page, text, size});
    }

    TempFolder folder_;
    QDateTime now_;
    QVector<tovel::MsgBoxCall> boxes;
    std::deque<int> answers;
};
