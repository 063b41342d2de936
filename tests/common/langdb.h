// A data file with just the settings row the language setting lives in, as
// the main connection, and the language tables cleared around each test.
#pragma once
#include "common/dbmain.h"
#include "common/lang.h"
#include "support/tempfolder.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <gtest/gtest.h>

class LangDb : public ::testing::Test {
protected:
    void SetUp() override {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", kDbMainConnection);
            db.setDatabaseName(folder_.file("Tovel.dat"));
            ASSERT_TRUE(db.open());
            QSqlQuery q(db);
            ASSERT_TRUE(q.exec("CREATE TABLE TBcontrol (record INTEGER, Language INTEGER)"));
            ASSERT_TRUE(q.exec("INSERT INTO TBcontrol (record, Language) VALUES (1, NULL)"));
        }
        tovel::ClearLangTables();
    }
    void TearDown() override {
        tovel::ClearLangTables();
        QSqlDatabase::database(kDbMainConnection, false).close();
        QSqlDatabase::removeDatabase(kDbMainConnection);
    }
    static void setLanguage(int lang) {
        QSqlQuery q(DbMain());
        q.prepare("UPDATE TBcontrol SET Language = ? WHERE record = 1");
        q.addBindValue(lang);
        ASSERT_TRUE(q.exec());
    }
    TempFolder folder_;
};
