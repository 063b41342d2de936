// A data file replaced under a running station: the write it refuses is told
// in the program's words, and a later failure of another kind is told as it
// is, not as the replaced file.
#include "common/dbmain.h"
#include "db/dbdef.h"
#include "db/swap/swap.h"
#include "support/dbtestutil.h"
#include "support/tempfolder.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace tovel;

namespace {

QString Failure(const QString& sql, const QVariantList& values = {}) {
    QSqlQuery q(DbMain());
    q.prepare(sql);
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (q.exec()) return QString();
    return q.lastError().text();
}

TEST(ReplacedDataFile, OnlyTheRefusedWriteIsToldAsTheReplacedFile) {
    TempFolder folder;
    const QString dat = folder.file("Tovel.dat");
    ASSERT_TRUE(OpenDb(kDbMainConnection, dat));
    dbtest::Exec(DbMain(), "CREATE TABLE t (a INTEGER)");
    dbtest::Exec(DbMain(), "CREATE TEMP TABLE scratch (a INTEGER UNIQUE)");
    dbtest::Exec(DbMain(), "INSERT INTO scratch VALUES (1)");
    // Another station sets the file aside and puts another in its place.
    ASSERT_TRUE(QFile::rename(dat, folder.file("aside.dat")));
    ASSERT_TRUE(QFile::copy(folder.file("aside.dat"), dat));
    const QString replaced = DataFileReplacedText(dat, 0);
    struct Case {
        const char* what;
        QString sql;
        QVariantList values;
        bool toldReplaced;
    };
    const Case cases[] = {
        {"a write with bound values", "INSERT INTO t VALUES (?)", {7}, true},
        {"a write without", "INSERT INTO t VALUES (8)", {}, true},
        {"a read of a table that is not there", "SELECT * FROM missing", {}, false},
        {"a scratch table's own refusal", "INSERT INTO scratch VALUES (?)", {1}, false},
        {"a write again", "UPDATE t SET a = ?", {9}, true},
        {"a statement with too many values", "SELECT ?", {1, 2}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString error = Failure(c.sql, c.values);
        ASSERT_FALSE(error.isEmpty());
        EXPECT_EQ(error.contains(replaced), c.toldReplaced) << error.toStdString();
    }
    CloseDb(kDbMainConnection);
}

} // namespace
