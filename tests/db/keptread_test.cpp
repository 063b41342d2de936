// A read kept while the data file stays as it was: taken again for the same
// key, read anew for another key, after a write on this connection or on
// another one, and never kept when it failed.
#include "common/dbmain.h"
#include "db/keptread.h"
#include "db/newdb.h"
#include "support/dbtestutil.h"
#include "support/tempfolder.h"

#include <QSqlQuery>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

using namespace tovel;

namespace {

class KeptReadTest : public ::testing::Test {
protected:
    void SetUp() override {
        QString error;
        ASSERT_TRUE(OpenDataFiles(dir.path(), &error)) << error.toStdString();
    }
    void TearDown() override { CloseDataFiles(); }
    // The members' count read through the kept read, counting the reads.
    int members(int key) {
        const int* v = kept.get(DbMain(), key, [&]() -> std::optional<int> {
            ++reads;
            QSqlQuery q(DbMain());
            if (!q.exec(QStringLiteral("SELECT count(*) FROM TBmitpall")) || !q.next())
                return std::nullopt;
            return q.value(0).toInt() + 1000 * key;
        });
        return v ? *v : -1;
    }
    TempFolder dir;
    KeptRead<int, int> kept;
    int reads = 0;
};

TEST_F(KeptReadTest, ReadsAgainOnlyForAnotherKeyOrAChangedFile) {
    struct Step {
        const char* what;
        std::function<void()> before;
        int key, value, reads;
    } steps[] = {
        {"the first read", {}, 1, 1000, 1},
        {"the same key again", {}, 1, 1000, 1},
        {"another key", {}, 2, 2000, 2},
        {"a row written here",
         [] { dbtest::Exec(DbMain(), "INSERT INTO TBmitpall (ID, family) VALUES (1, 'כהן')"); }, 2,
         2001, 3},
        {"nothing changed since", {}, 2, 2001, 3},
        {"a row written by another connection",
         [&] {
             dbtest::Conn other(DatFile());
             dbtest::Exec(other.db(), "INSERT INTO TBmitpall (ID, family) VALUES (2, 'לוי')");
         },
         2, 2002, 4},
        {"the first key again", {}, 1, 1002, 5},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        if (s.before) s.before();
        EXPECT_EQ(members(s.key), s.value);
        EXPECT_EQ(reads, s.reads);
    }
}

TEST_F(KeptReadTest, AFailedReadIsNotKept) {
    KeptRead<int, int> failing;
    int tries = 0;
    auto fail = [&]() -> std::optional<int> {
        ++tries;
        return std::nullopt;
    };
    EXPECT_EQ(failing.get(DbMain(), 1, fail), nullptr);
    EXPECT_EQ(failing.get(DbMain(), 1, fail), nullptr);
    EXPECT_EQ(tries, 2);
}

} // namespace
