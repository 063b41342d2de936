// The member store on its own: numbering at the moment of the save, and the
// picture row that follows its member.
#include "common/dbmain.h"
#include "common/hebdate.h"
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

namespace {

QString portionOf(const QString& birth) {
    QString p;
    EXPECT_TRUE(tovel::BarMitzvahPortion(birth, &p)) << birth.toStdString();
    return p;
}

} // namespace

// Every save derives what goes beside the dates from the dates it writes: a
// portion or married mark left from another date does not reach the file,
// one set for the dates written does.
TEST(MemberStore, WhatGoesBesideTheDatesFollowsThem) {
    DataFiles files;
    ASSERT_TRUE(files.ok()) << files.error().toStdString();
    const QVariant null = QVariant::fromValue(nullptr);
    const QString old = portionOf("29/09/2011");
    const QString born1982 = portionOf("15/03/1982");
    ASSERT_NE(old, born1982);
    const struct {
        const char* what;
        long long id;                   // 0: a new member
        QVariantMap values;             // besides the names
        std::optional<DateBasis> basis; // none: the dates of the stored row
        QVariant portion, married;      // as stored after the save
    } cases[] = {
        {"a new birth date, the old portion sent along",
         1,
         {{"D_leda", "1982-03-15"}, {"parashat_br_mitzva", old}},
         {},
         born1982,
         false},
        {"the same birth date, a portion chosen by hand",
         1,
         {{"D_leda", "2011-09-29"}, {"parashat_br_mitzva", "וירא"}},
         {},
         "וירא",
         false},
        {"a new birth date, a portion chosen by hand for it",
         1,
         {{"D_leda", "1982-03-15"}, {"parashat_br_mitzva", "וירא"}},
         DateBasis{"1982-03-15", null},
         "וירא",
         false},
        {"a new birth date, the portion of an older one",
         1,
         {{"D_leda", "1982-03-15"}, {"parashat_br_mitzva", "וירא"}},
         DateBasis{"2011-09-29", null},
         born1982,
         false},
        {"the birth date erased (the empty-date mark)",
         1,
         {{"D_leda", "1900-01-01"}, {"parashat_br_mitzva", old}},
         {},
         null,
         false},
        {"a new member with a birth date and no portion",
         0,
         {{"D_leda", "1982-03-15"}, {"parashat_br_mitzva", null}},
         {},
         born1982,
         false},
        {"a wedding date, the married mark left unset",
         1,
         {{"dat_married", "1980-03-10"}, {"married", false}},
         {},
         old,
         true},
        {"married without a known wedding date",
         1,
         {{"dat_married", null}, {"married", true}},
         {},
         old,
         true},
        {"the wedding date erased, the mark of it sent along",
         2,
         {{"dat_married", null}, {"married", true}},
         {},
         null,
         false},
        {"the wedding date erased, then married ticked by hand",
         2,
         {{"dat_married", null}, {"married", true}},
         DateBasis{null, null},
         null,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Exec("DELETE FROM TBmitpall");
        AddMember({{"ID", 1},
                   {"family", "כהן"},
                   {"privt", "משה"},
                   {"D_leda", "2011-09-29"},
                   {"parashat_br_mitzva", old},
                   {"married", false}});
        AddMember({{"ID", 2},
                   {"family", "לוי"},
                   {"privt", "דוד"},
                   {"dat_married", "1980-03-10"},
                   {"married", true}});
        QVariantMap values = c.values;
        values.insert("family", "כהן");
        values.insert("privt", "משה");
        const Outcome out = SaveMember(c.id, values, {}, c.basis);
        ASSERT_TRUE(out.ok) << out.error.toStdString();
        const QString where = QStringLiteral(" FROM TBmitpall WHERE ID = %1").arg(out.id);
        const QVariant portion = Value("SELECT parashat_br_mitzva" + where);
        EXPECT_EQ(portion.isNull(), c.portion.isNull()) << portion.toString().toStdString();
        if (!c.portion.isNull()) {
            EXPECT_EQ(portion.toString(), c.portion.toString());
        }
        EXPECT_EQ(Value("SELECT married" + where).toBool(), c.married.toBool());
    }
}
