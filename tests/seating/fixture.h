// A fresh data file per test, opened as DbMain, with the message and input
// boxes answered by the test and remembered.
#pragma once
#include "common/dbmain.h"
#include "db/newdb.h"
#include "platform/inputbox.h"
#include "platform/msgbox.h"
#include "reports/engine/printers.h"
#include "reports/engine/proprtis.h"
#include "seating/seatingmodel.h"
#include "support/sql.h"
#include "support/tempfolder.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVector>
#include <deque>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>

// Gives each seating test its own database and scripted answers to the program's questions. SetUp
// opens the data files and installs handlers that log each call, then take the next reply from the
// front of a queue, so a test must queue replies in the order the questions come. The static
// helpers write and read rows by SQL directly, without going through the editor. TearDown removes
// the handlers, which hold this fixture's pointer, before the object goes.
class SeatingTest : public ::testing::Test {
protected:
    void SetUp() override {
        QString error;
        ASSERT_TRUE(tovel::OpenDataFiles(folder_.path(), &error)) << error.toStdString();
        tovel::setMsgBoxHandler([this](const tovel::MsgBoxCall& call) {
            boxes.push_back(call);
            // The low three bits of style are the button set: vbYesNo with a question icon is 36,
            // and 36 & 7 = 4. Unscripted Yes/No boxes thus get No, others OK.
            if (answers.empty()) return (call.style & 7) == vb::vbYesNo ? vb::vbNo : vb::vbOK;
            const int a = answers.front();
            answers.pop_front();
            return a;
        });
        tovel::setInputBoxHandler(
            [this](const tovel::InputBoxCall& call) -> std::optional<QString> {
                inputs.push_back(call);
                // An exhausted queue answers like a queued nullopt; a queued empty string is a
                // different reply.
                if (typed.empty()) return std::nullopt;
                const std::optional<QString> a = typed.front();
                typed.pop_front();
                return a;
            });
        tovel::reports::setPrinterListProvider([] { return tovel::reports::PrinterList{}; });
        tovel::reports::UnloadProprtis();
    }
    void TearDown() override {
        tovel::reports::UnloadProprtis();
        tovel::reports::setPrinterListProvider({});
        tovel::setMsgBoxHandler({});
        tovel::setInputBoxHandler({});
        tovel::CloseDataFiles();
    }

    static void exec(const QString& sql, const QVariantList& params = {}) {
        testsupport::Exec(sql, params);
    }
    static QVariant value(const QString& sql, const QVariantList& params = {}) {
        return testsupport::Value(sql, params);
    }
    static int count(const QString& where, const QVariantList& params = {}) {
        return value("SELECT count(*) FROM TBmap WHERE " + where, params).toInt();
    }
    static void addHall(int id, const QString& name, double width = 10, double length = 10) {
        exec("INSERT INTO TBezormap (ID, אזור, רוחב, אורך) VALUES (?, ?, ?, ?)",
             {id, name, width, length});
    }
    // A place on tile (x, y) of a hall of C columns, with optional names.
    static void addPlace(const QString& hall, int columns, int x, int y,
                         const QVariant& family = QVariant(), const QVariant& privt = QVariant(),
                         bool pillar = false) {
        // Tile (4, 2) with 20 columns gets ID 20 * 2 + 4 = 44, seat 5 and row 3. Columns must
        // match the hall: two per metre of width.
        exec("INSERT INTO TBmap (אזור, ID, XXX, YYY, כיסא, שורה, family, privt, עמוד) "
             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
             {hall, double(columns * y + x), x, y, x + 1, y + 1, family, privt, pillar ? 1 : 0});
    }
    static bool hasPlace(const QString& hall, int id) {
        // Duplicate rows also give false.
        return count("אזור = ? AND ID = ?", {hall, double(id)}) == 1;
    }

    TempFolder folder_;
    QVector<tovel::MsgBoxCall> boxes;
    std::deque<int> answers;
    QVector<tovel::InputBoxCall> inputs;
    std::deque<std::optional<QString>> typed;
};
