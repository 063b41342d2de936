// Deleting a shown row by its identity: what another station did to the row
// since the window showed it (the other station is a second connection to
// the same file) decides whether it is deleted, asked about, or said gone.
#include "db/dbdef.h"
#include "db/shownrow.h"
#include "db/stationwait.h"
#include "support/dbtestutil.h"
#include "support/tempfolder.h"

#include <gtest/gtest.h>

using namespace tovel;
using dbtest::Exec;
using dbtest::Rows;

namespace {

// Each test loads a row through one connection, lets the second one change the file behind it,
// then calls DeleteShownRow and compares the result, the questions asked and the table afterwards.
// The order matters: fill, then shown, then the other station's statement, since only a change
// made after the loading can clash. Asked plays the user, giving a preset answer and keeping the
// clashes it is shown.
const QString kTable = QStringLiteral("TBrows");
const QStringList kColumns{QStringLiteral("name"), QStringLiteral("amount")};

class DeleteShownTest : public ::testing::Test {
protected:
    TempFolder dir;
    QString file = dir.file(QStringLiteral("t.dat"));
    QSqlDatabase mine, other;
    int waitBefore = 0;

    void SetUp() override {
        ASSERT_TRUE(CreateDB(file));
        ASSERT_TRUE(AddTable(file, kTable, QStringLiteral("ID"), dbLong, 0));
        ASSERT_TRUE(AddField(file, kTable, QStringLiteral("name"), dbText, 50));
        ASSERT_TRUE(AddField(file, kTable, QStringLiteral("amount"), dbDouble, 0));
        ASSERT_TRUE(OpenDb(QStringLiteral("mine"), file));
        ASSERT_TRUE(OpenDb(QStringLiteral("other"), file));
        mine = QSqlDatabase::database(QStringLiteral("mine"));
        other = QSqlDatabase::database(QStringLiteral("other"));
        waitBefore = StationWaitTimeout();
        // The wait is set by a free function, not on a connection, so the old value is saved above
        // and put back in TearDown; tests of other fixtures in this process would otherwise run
        // with 300.
        setStationWaitTimeout(300);
    }
    void TearDown() override {
        setStationWaitTimeout(waitBefore);
        // A QSqlDatabase is a shared handle, and Qt counts a connection as in use while a copy
        // lives, so both members are emptied before the connections are closed.
        mine = other = QSqlDatabase();
        CloseDb(QStringLiteral("mine"));
        CloseDb(QStringLiteral("other"));
    }
    // Rows 1 and 2, and row 3 stored as a window stores a new row (the last
    // one added, so that a plain insert would take its rowid again).
    void fill() {
        Exec(mine, QStringLiteral("DELETE FROM TBrows"));
        Exec(mine, QStringLiteral("INSERT INTO TBrows (ID, name, amount) VALUES "
                                  "(1, 'Cohen', 10), (2, 'Levi', 20)"));
        const StoredShownRow s = StoreShownRow(
            mine, NewShownRow(kTable, NewKey::FirstFreeFrom1, 3),
            {{QStringLiteral("name"), QStringLiteral("Katz")}, {QStringLiteral("amount"), 30}}, {});
        ASSERT_EQ(s.id, 3) << s.error.toStdString();
    }
    // Reads the row as the file holds it now. The check is an EXPECT because gtest's ASSERT macros
    // return without a value and so fit only void functions.
    ShownRow shown(qint64 id) {
        ShownRow r = NewShownRow(kTable, NewKey::FirstFreeFrom1);
        QString error;
        EXPECT_TRUE(LoadShownRow(mine, &r, id, kColumns, &error)) << error.toStdString();
        return r;
    }
    QStringList rows() {
        return Rows(mine, QStringLiteral("SELECT ID, name, amount FROM TBrows ORDER BY ID"));
    }
};

struct Asked {
    bool answer = false;
    QList<DeleteClash> clashes;
    std::function<void()> meanwhile; // done while the question is up
    // The returned function points back to this object, so the Asked must outlive the
    // DeleteShownRow call and must not be moved.
    DeleteQuestion question() {
        return [this](const DeleteClash& c) {
            // Recorded before meanwhile runs, so meanwhile can tell from the size which question
            // is up: 1 during the first, 2 during the second.
            clashes << c;
            if (meanwhile) meanwhile();
            return answer;
        };
    }
};

} // namespace

TEST_F(DeleteShownTest, WhatTheOtherStationDidDecides) {
    struct Case {
        const char* what;
        const char* otherSql; // the other station's statement, or nullptr
        bool reuse;           // then the other station stores a new row 3 like the old
        bool answer;
        DeleteResult result;
        // With nullopt no question may come up, so the preset answer has no effect: the row
        // deleted there has true and still ends as Gone.
        std::optional<DeleteClash::Kind> asked;
        QStringList rows; // the table afterwards
    };
    const QStringList all{"1|Cohen|10", "2|Levi|20", "3|Katz|30"};
    const QStringList two{"1|Cohen|10", "2|Levi|20"};
    const Case cases[] = {
        {"left as shown", nullptr, false, false, DeleteResult::Deleted, std::nullopt, two},
        {"changed, No keeps it",
         "UPDATE TBrows SET amount = 35 WHERE ID = 3",
         false,
         false,
         DeleteResult::Kept,
         DeleteClash::Changed,
         {"1|Cohen|10", "2|Levi|20", "3|Katz|35"}},
        {"changed, Yes deletes it", "UPDATE TBrows SET amount = 35 WHERE ID = 3", false, true,
         DeleteResult::Deleted, DeleteClash::Changed, two},
        {"deleted there", "DELETE FROM TBrows WHERE ID = 3", false, true, DeleteResult::Gone,
         std::nullopt, two},
        // The new row has the old one's values: only its identity tells it.
        {"number given to a new row, No keeps it", "DELETE FROM TBrows WHERE ID = 3", true, false,
         DeleteResult::Kept, DeleteClash::NumberTaken, all},
        {"number given to a new row, Yes deletes it", "DELETE FROM TBrows WHERE ID = 3", true, true,
         DeleteResult::Deleted, DeleteClash::NumberTaken, two},
        {"another row changed",
         "UPDATE TBrows SET amount = 11 WHERE ID = 1",
         false,
         false,
         DeleteResult::Deleted,
         std::nullopt,
         {"1|Cohen|11", "2|Levi|20"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fill();
        const ShownRow row = shown(3);
        if (c.otherSql) Exec(other, QString::fromUtf8(c.otherSql));
        if (c.reuse) {
            const StoredShownRow s = StoreShownRow(
                other, NewShownRow(kTable, NewKey::FirstFreeFrom1, 3),
                {{QStringLiteral("name"), QStringLiteral("Katz")}, {QStringLiteral("amount"), 30}},
                {});
            // The case needs the number to be reused: the stale picture must meet a different row
            // that answers to ID 3.
            ASSERT_EQ(s.id, 3);
        }
        Asked asked;
        asked.answer = c.answer;
        const DeletedShownRow d = DeleteShownRow(mine, row, asked.question());
        EXPECT_EQ(d.result, c.result) << d.error.toStdString();
        if (c.asked) {
            ASSERT_EQ(asked.clashes.size(), 1);
            EXPECT_EQ(asked.clashes[0].kind, *c.asked);
            EXPECT_EQ(asked.clashes[0].id, 3);
        } else {
            EXPECT_TRUE(asked.clashes.isEmpty());
        }
        EXPECT_EQ(rows(), c.rows);
    }
}

// The question names the changed field with both values; asked with the file
// free, and again when the row changed once more while it was up.
TEST_F(DeleteShownTest, AsksWithTheFileFreeAndChecksAgain) {
    fill();
    const ShownRow row = shown(3);
    Exec(other, QStringLiteral("UPDATE TBrows SET amount = 35 WHERE ID = 3"));
    Asked asked;
    asked.answer = true;
    asked.meanwhile = [&] {
        // Only the first question brings a further change, so the second yes meets an unchanged
        // row and the deletion can finish.
        if (asked.clashes.size() > 1) return;
        QString error;
        // Goes through only if mine holds no write lock while it asks; with one held, this update
        // would wait and then fail as locked.
        EXPECT_TRUE(RunSql(other, QStringLiteral("UPDATE TBrows SET name = 'Peretz' WHERE ID = 3"),
                           {}, &error))
            << error.toStdString();
    };
    const DeletedShownRow d = DeleteShownRow(mine, row, asked.question());
    EXPECT_EQ(d.result, DeleteResult::Deleted) << d.error.toStdString();
    ASSERT_EQ(asked.clashes.size(), 2);
    ASSERT_EQ(asked.clashes[0].fields.size(), 1);
    EXPECT_EQ(asked.clashes[0].fields[0].column, QStringLiteral("amount"));
    EXPECT_EQ(asked.clashes[0].fields[0].theirs.toDouble(), 35);
    EXPECT_EQ(asked.clashes[0].fields[0].mine.toDouble(), 30);
    // The second question compares with what the first one showed, not with the window's picture.
    // Amount, 30 to 35, was already agreed to, so only name, Katz to Peretz, is listed; against
    // the picture there would be two fields.
    ASSERT_EQ(asked.clashes[1].fields.size(), 1);
    EXPECT_EQ(asked.clashes[1].fields[0].column, QStringLiteral("name"));
    EXPECT_EQ(rows(), (QStringList{"1|Cohen|10", "2|Levi|20"}));

    // The flag picks the language: false takes the Hebrew label of the column, true the English
    // one.
    const QString text = DeleteClashText(
        asked.clashes[0], false,
        {{QStringLiteral("amount"), QStringLiteral("סכום"), QStringLiteral("Sum")}});
    EXPECT_TRUE(text.contains(QStringLiteral("סכום: בעמדה האחרת \"35\", כאן \"30\"")))
        << text.toStdString();
    EXPECT_TRUE(
        DeleteClashText(asked.clashes[0], true,
                        {{QStringLiteral("amount"), QStringLiteral("סכום"), QStringLiteral("Sum")}})
            .contains(QStringLiteral("Sum: other station \"35\", here \"30\"")));
}

// With no question a changed row is kept; a refusal inside the transaction
// deletes nothing.
TEST_F(DeleteShownTest, NoQuestionKeepsAndARefusalDeletesNothing) {
    fill();
    ShownRow row = shown(3);
    Exec(other, QStringLiteral("UPDATE TBrows SET amount = 35 WHERE ID = 3"));
    EXPECT_EQ(DeleteShownRow(mine, row, {}).result, DeleteResult::Kept);
    // Loaded again so that the picture holds 35 like the file. With the old 30 the call would end
    // as Kept, as above, whatever the callback returns.
    row = shown(3);
    const DeletedShownRow d =
        DeleteShownRow(mine, row, {}, [](qint64 id, bool inserted, QString* error) {
            EXPECT_EQ(id, 3);
            EXPECT_FALSE(inserted);
            *error = QStringLiteral("refused");
            return false;
        });
    EXPECT_EQ(d.result, DeleteResult::Failed);
    EXPECT_EQ(d.error, QStringLiteral("refused"));
    // Row 3 still has the other station's 35, so the refusal left both the row and that change in
    // place.
    EXPECT_EQ(rows(), (QStringList{"1|Cohen|10", "2|Levi|20", "3|Katz|35"}));
}
