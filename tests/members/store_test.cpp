// The member store on its own: numbering at the moment of the save, and the
// picture row that follows its member.
#include "common/dbmain.h"
#include "fixture.h"
#include "members/memberstore.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace membertest;
using namespace tovel::members;

TEST(MemberStore, NumberIsTakenWhenTheRowIsWritten) {
    DataFiles files;
    ASSERT_TRUE(files.ok()) << files.error().toStdString();
    // Another station adds member 1 through its own connection while this
    // one has a new member open: this save gets number 2, not 1.
    {
        QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "other_station");
        other.setDatabaseName(DbMain().databaseName());
        ASSERT_TRUE(other.open());
        QSqlQuery q(other);
        ASSERT_TRUE(q.exec("INSERT INTO TBmitpall (ID, family, privt) VALUES (1, 'אחר', 'תחנה')"));
        other.close();
    }
    QSqlDatabase::removeDatabase("other_station");
    const Outcome a = SaveMember(0, {{"family", "כהן"}, {"privt", "משה"}}, QByteArray("A"));
    const Outcome b = SaveMember(0, {{"family", "לוי"}, {"privt", "דוד"}}, QByteArray("B"));
    ASSERT_TRUE(a.ok) << a.error.toStdString();
    ASSERT_TRUE(b.ok) << b.error.toStdString();
    EXPECT_EQ(a.id, 2);
    EXPECT_EQ(b.id, 3);
    EXPECT_EQ(ReadPicture(2), QByteArray("A"));
    EXPECT_EQ(ReadPicture(3), QByteArray("B"));
    // Saving again replaces the picture row rather than adding one.
    ASSERT_TRUE(SaveMember(2, {{"city", "צפת"}}, QByteArray("C")).ok);
    QSqlQuery q(PicDB());
    ASSERT_TRUE(q.exec("SELECT count(*) FROM TBmitpall WHERE ID = 2"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
    EXPECT_EQ(ReadPicture(2), QByteArray("C"));
    EXPECT_EQ(Value("SELECT family FROM TBmitpall WHERE ID = 2").toString(), QStringLiteral("כהן"));
    // A text too long for its field is refused before anything is written.
    const Outcome c = SaveMember(0, {{"family", QString(51, 'x')}, {"privt", "ז"}}, {});
    EXPECT_FALSE(c.ok);
    EXPECT_FALSE(c.error.isEmpty());
    EXPECT_EQ(Value("SELECT count(*) FROM TBmitpall").toInt(), 3);
}
