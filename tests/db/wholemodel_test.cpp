// The grids' model reads its rows whole: each value as Qt's SQLite driver
// gives it (the windows compare what a grid showed with what is stored,
// read by the driver), its statement ended once it has read, and a failure
// said in SQLite's words with nothing shown.
#include "db/dbdef.h"
#include "db/wholemodel.h"
#include "support/dbtestutil.h"
#include "support/openstatements.h"
#include "support/tempfolder.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

using namespace tovel;

namespace {

class WholeModel : public ::testing::Test {
protected:
    TempFolder dir;
    QString file = dir.file(QStringLiteral("t.dat"));

    void SetUp() override {
        ASSERT_TRUE(CreateDB(file));
        ASSERT_TRUE(OpenDb(QStringLiteral("mine"), file));
        dbtest::Exec(db(), "CREATE TABLE t (n INTEGER, r REAL, s TEXT, b BLOB, x)");
    }
    void TearDown() override { CloseDb(QStringLiteral("mine")); }
    static QSqlDatabase db() { return QSqlDatabase::database(QStringLiteral("mine")); }
    static std::string Describe(const QVariant& v) {
        return std::string(v.metaType().name() ? v.metaType().name() : "<none>") +
               (v.isNull() ? " null " : " ") + v.toString().toStdString();
    }
};

// Every kind of value, and names as the grids' statements give them (an
// alias with a dot, one in brackets, an expression), as the driver gives
// them.
TEST_F(WholeModel, GivesEveryValueAndNameAsQtsDriverGivesThem) {
    const struct {
        const char* what;
        const char* insert;
    } rows[] = {
        {"numbers", "INSERT INTO t VALUES (42, 1234567.25, '12', NULL, 7)"},
        {"texts", "INSERT INTO t VALUES (-9000000000, 0.1, 'כהן דוד', x'00ff10', 'abc')"},
        {"empties", "INSERT INTO t VALUES (0, 0, '', x'', '')"},
        {"nulls", "INSERT INTO t VALUES (NULL, NULL, NULL, NULL, NULL)"},
        {"a real in a text field", "INSERT INTO t VALUES ('7', '2.5', 3.75, 'ב', 1.5)"},
    };
    for (const auto& r : rows)
        dbtest::Exec(db(), QString::fromUtf8(r.insert));
    const QString sql = QStringLiteral(
        "SELECT n AS [t.n], r, s AS שם, b, x, n || ' ' || s AS [שם מלא], rowid FROM t "
        "WHERE rowid >= ? ORDER BY rowid");
    QSqlQuery q(db());
    q.prepare(sql);
    q.addBindValue(1);
    ASSERT_TRUE(q.exec());
    WholeQueryModel model;
    QString error;
    ASSERT_TRUE(model.run(db(), sql, {1}, &error)) << error.toStdString();
    ASSERT_EQ(model.rowCount(), int(std::size(rows)));
    ASSERT_EQ(model.columnCount(), q.record().count());
    for (int c = 0; c < model.columnCount(); ++c) {
        EXPECT_EQ(model.record().fieldName(c), q.record().fieldName(c));
        EXPECT_EQ(model.headerData(c, Qt::Horizontal).toString(), q.record().fieldName(c));
    }
    for (int row = 0; q.next(); ++row) {
        SCOPED_TRACE(rows[row].what);
        const QSqlRecord mine = model.record(row);
        for (int c = 0; c < model.columnCount(); ++c) {
            SCOPED_TRACE(q.record().fieldName(c).toStdString());
            const QVariant theirs = q.value(c);
            const QVariant shown = model.index(row, c).data();
            EXPECT_EQ(shown.metaType(), theirs.metaType()) << Describe(shown);
            EXPECT_EQ(shown.isNull(), theirs.isNull()) << Describe(shown);
            EXPECT_EQ(shown, theirs) << Describe(shown) << " / " << Describe(theirs);
            EXPECT_EQ(mine.value(c), theirs);
            EXPECT_EQ(model.index(row, c).data(Qt::EditRole), theirs);
            EXPECT_FALSE(model.index(row, c).data(Qt::ToolTipRole).isValid());
        }
    }
    // The model's statement ended with its read: only the driver's own,
    // read to its end here, was in progress.
    q.finish();
    EXPECT_TRUE(testsupport::OpenStatements().isEmpty())
        << testsupport::OpenStatements().join(u'\n').toStdString();
}

// A statement that fails leaves the model empty and says why in SQLite's
// words; one that succeeds after it reads again.
TEST_F(WholeModel, AFailedRunShowsNothingAndSaysWhy) {
    dbtest::Exec(db(), "INSERT INTO t (n) VALUES (1)");
    WholeQueryModel model;
    ASSERT_TRUE(model.run(db(), QStringLiteral("SELECT n FROM t")));
    ASSERT_EQ(model.rowCount(), 1);
    const struct {
        const char* sql;
        const char* says;
    } cases[] = {
        {"SELECT n FROM nowhere", "no such table: nowhere"},
        {"SELECT missing FROM t", "no such column: missing"},
        {"SELECT n FROM t WHERE n = ? AND n = ?", "column index out of range"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        QString error;
        EXPECT_FALSE(model.run(db(), QString::fromUtf8(c.sql), {1, 2, 3}, &error));
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.says))) << error.toStdString();
        EXPECT_EQ(model.rowCount(), 0);
        EXPECT_TRUE(testsupport::OpenStatements().isEmpty())
            << testsupport::OpenStatements().join(u'\n').toStdString();
    }
    EXPECT_TRUE(model.run(db(), QStringLiteral("SELECT n FROM t")));
    EXPECT_EQ(model.rowCount(), 1);
}

// A header set by the window stands over its column; the others keep
// their fields' names, and a run keeps what was set.
TEST_F(WholeModel, AHeaderSetStandsThroughARun) {
    WholeQueryModel model;
    ASSERT_TRUE(model.run(db(), QStringLiteral("SELECT n, s FROM t")));
    EXPECT_TRUE(model.setHeaderData(1, Qt::Horizontal, QStringLiteral("שם")));
    ASSERT_TRUE(model.run(db(), QStringLiteral("SELECT n, s FROM t")));
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "n");
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "שם");
    EXPECT_EQ(model.headerData(0, Qt::Vertical).toInt(), 1);
}

} // namespace
