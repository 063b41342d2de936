/*
 * Checks the lookups on members, tariffs, balances, titles, money masks, honours and receipts
 * against a real data file in a temporary folder, and the text helper DelDouble on plain strings.
 * The fixture opens the file and stores three members before a test body runs. The test then adds
 * rows through run() or settings(), which write through DbMain(), and compares each lookup's
 * result with a value worked out by hand. TearDown takes off the message handler and closes the
 * files while the folder still exists.
 */
#include "db/lookups.h"
#include "db/newdb.h"

#include "common/dbmain.h"
#include "common/value.h"
#include "common/vbvalue.h"
#include "platform/msgbox.h"
#include "support/linkguard.h"
#include "support/tempfolder.h"

#include <QDate>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace tovel;

namespace {

// A fresh data file from the schema writer with three members; each test adds
// the tariffs, money lines, honours, receipts and settings it needs.
class LookupsTest : public ::testing::Test {
protected:
    // The three members differ in what the name tests need: 1 is deceased and has no second name,
    // 2 is living and has every part, 3 has a NULL family, an empty second name and a status with
    // a blank after it.
    void SetUp() override {
        QString error;
        ASSERT_TRUE(OpenDataFiles(folder_.path(), &error)) << error.toStdString();
        run("INSERT INTO TBmitpall (ID, family, privt, privt1, status) VALUES "
            "(1, 'כהן', 'משה', NULL, 'נפטר'), (2, 'לוי', 'דוד', 'אברהם', 'חבר'), "
            "(3, NULL, 'שרה', '', 'נפטר ')");
    }
    // A test's message handler captures that test's locals by reference, so it must be gone before
    // they could be used again. The files are closed here because folder_ is destroyed only after
    // TearDown.
    void TearDown() override {
        setMsgBoxHandler({});
        CloseDataFiles();
    }
    // An ASSERT leaves only the function it stands in, so after a failed statement the test is
    // marked failed but its body goes on.
    static void run(const QString& sql) {
        QSqlQuery q(DbMain());
        ASSERT_TRUE(q.exec(sql)) << sql.toStdString();
    }
    // Uses EXPECT because ASSERT cannot stand in a function that returns a value. A query without
    // a row fails the test and gives back an invalid QVariant.
    static QVariant one(const QString& sql) {
        QSqlQuery q(DbMain());
        EXPECT_TRUE(q.exec(sql) && q.next()) << sql.toStdString();
        return q.value(0);
    }
    // Writes the four settings together, so a test that cares for two of them passes NullValue()
    // for the others. The UPDATE has no WHERE, as the settings table holds one row.
    static void settings(const QVariant& kind, const QVariant& name, const QVariant& decimals,
                         const QVariant& symbol) {
        QSqlQuery q(DbMain());
        q.prepare(
            "UPDATE TBcontrol SET מדרש_כנסת = ?, שם_בית_כנסת = ?, עשרוני = ?, money_symbol = ?");
        for (const QVariant& v : {kind, name, decimals, symbol})
            q.addBindValue(v);
        ASSERT_TRUE(q.exec());
    }

    TempFolder folder_;
};

} // namespace

// A key is matched whole and sets the order of the parts. A missing part still leaves its
// separating blank: member 1 under the first key is family, first name, two blanks, then the mark.
// An unknown member or an unlisted key gives empty text and no error.
TEST_F(LookupsTest, HaverNameOrdersPartsAndMarksTheDeceased) {
    const QString zl = "ז\"ל";
    // The bytes fix the middle sign as the plain quote 0x22, which looks much like the Hebrew
    // double mark but is another character.
    EXPECT_EQ(kDeceasedMark, QString::fromUtf8("\xD7\x96\x22\xD7\x9C"));
    struct Case {
        // A QVariant, so that numbers, text such as "2abc" and the Empty value can stand in one
        // table of cases.
        QVariant id;
        const char* key;
        QString expected;
    } cases[] = {
        {1, "משפחה&פרטי&פרטי1&זל", "כהן משה  " + zl}, // no second name: two blanks
        {1, "פרטי&פרטי1&זל&משפחה", "משה  " + zl + " כהן"},
        {1, "פרטי&פרטי1&משפחה&זל", "משה  כהן " + zl},
        {1, "פרטי&פרטי1&זל", "משה  " + zl},
        {2, "משפחה&פרטי&פרטי1&זל", "לוי דוד אברהם "}, // living: ends in a blank
        {2, "פרטי&פרטי1&זל&משפחה", "דוד אברהם  לוי"},
        {2, "פרטי&פרטי1&משפחה&זל", "דוד אברהם לוי "},
        {2, "פרטי&פרטי1&זל", "דוד אברהם "},
        {2, "משפחה", "לוי"},
        {3, "משפחה&פרטי&פרטי1&זל", " שרה  "}, // "נפטר " with a blank is not deceased
        {QString("2abc"), "משפחה", "לוי"},    // a text ID is read by its number
        {QString("2.0"), "משפחה", "לוי"},
        {99, "משפחה&פרטי&פרטי1&זל", ""},
        {2, "משפחה&פרטי", ""}, // a key outside the list
        {2, "משפחה&פרטי&פרטי1&זל ", ""},
        {EmptyValue(), "משפחה", ""},
    };
    for (const auto& c : cases) {
        QString error;
        EXPECT_EQ(HaverName(c.id, QString::fromUtf8(c.key), &error).toString(), c.expected)
            << c.key << " id " << c.id.toString().toStdString();
        EXPECT_TRUE(error.isEmpty());
    }
    // The family-only key hands the stored NULL through, while the longer key above turned the
    // same member's missing family into empty text.
    EXPECT_TRUE(IsNullValue(HaverName(QVariant(3), "משפחה")));
}

// A caller's variable may change its type in these calls: a longer name key turns the text "1"
// into the LongLong 1, and ZlMark does the same with "1 ". Code that goes on using the variable
// gets the number.
TEST_F(LookupsTest, IdArgumentsAreWrittenBackAsTheirNumber) {
    QVariant id = QString("1");
    EXPECT_EQ(HaverName(id, "משפחה").toString(), "כהן");
    EXPECT_EQ(id.typeId(), QMetaType::QString); // the family-only key leaves it alone
    HaverName(id, "פרטי&פרטי1&זל");
    EXPECT_EQ(id.typeId(), QMetaType::LongLong);
    EXPECT_EQ(id.toLongLong(), 1);

    // Null is read as the number 0, which is no stored member, so there is no mark, and the
    // variable holds 0 afterwards.
    QVariant null = NullValue();
    EXPECT_EQ(ZlMark(null), "");
    EXPECT_EQ(null.toLongLong(), 0);
    EXPECT_FALSE(IsNullValue(null));

    QVariant text = QString("1 ");
    EXPECT_EQ(ZlMark(text), kDeceasedMark);
    EXPECT_EQ(text.toLongLong(), 1);

    // With the family-only key a Null ID is an error, unlike the unknown ID 99 above, which gives
    // the same empty text with no error. Only the error text tells the two apart.
    QString error;
    QVariant nullName = NullValue();
    EXPECT_EQ(HaverName(nullName, "משפחה", &error).toString(), "");
    EXPECT_FALSE(error.isEmpty());

    // HasWife treats Null in its own way: the variable becomes Empty, not 0.
    QVariant nullWife = NullValue();
    EXPECT_FALSE(HasWife(nullWife));
    EXPECT_TRUE(IsEmptyValue(nullWife));
}

// Empty names count as no name, so member 10 has no wife. Either name alone, or the wedding date
// alone, is enough, and an ID that is not stored gives false.
TEST_F(LookupsTest, HasWifeByWeddingDateOrEitherName) {
    run("INSERT INTO TBmitpall (ID, woman, woman1, dat_married) VALUES "
        "(10, '', '', NULL), (11, 'רחל', NULL, NULL), (12, NULL, 'לאה', NULL), "
        "(13, NULL, NULL, '1990-06-12'), (14, NULL, NULL, NULL)");
    struct Case {
        int id;
        bool expected;
    } cases[] = {{10, false}, {11, true}, {12, true}, {13, true}, {14, false}, {99, false}};
    for (const auto& c : cases)
        EXPECT_EQ(HasWife(QVariant(c.id)), c.expected) << c.id;
}

TEST_F(LookupsTest, TariffNameAndPrice) {
    run("INSERT INTO TBtarifdemihaver (ID, שם, מחיר) VALUES (5, 'רגיל', '1200'), (6, 'מופחת', "
        "NULL)");
    EXPECT_EQ(TarifName(5), "רגיל");
    // The price comes back as the text that is stored, so a caller that reckons with it has to
    // convert it.
    EXPECT_EQ(TarifPrice(5), QVariant(QString("1200")));
    EXPECT_EQ(TarifPrice(QString("5")).typeId(), QMetaType::QString);
    EXPECT_EQ(TarifName(7), "");
    const QVariant missing = TarifPrice(7);
    EXPECT_EQ(missing.typeId(), QMetaType::Int); // the number 0, not the empty text
    EXPECT_EQ(missing.toInt(), 0);
    // A stored tariff without a price gives Null, which differs from the 0 given for a tariff that
    // does not exist.
    EXPECT_TRUE(TarifPrice(6).isNull());
}

// A paid line adds its sum by its payment date, and an unpaid one takes its sum off by its pledge
// date. Any time of day in the stored date does not move the line to another day, and -1 counts as
// paid just as 1 does.
TEST_F(LookupsTest, BalanceCountsLinesStrictlyBeforeTheDate) {
    // Member 1: a payment of 100 on the day itself and a charge of 30 the day
    // before; member 2: older lines of both kinds.
    run("INSERT INTO TBteromot (IDחבר, סכום, שולם, תאריך_תשלום, תאריך_התחייבות) VALUES "
        "(1, 100, 1, '2024-03-10', NULL), (1, 30, 0, NULL, '2024-03-09'), "
        "(1, 500, 1, '2024-03-10 08:30:00', '2024-01-01'), " // paid on the day: its pledge date is
                                                             // not used
        "(1, 70, 0, '2024-01-01', NULL), "                   // unpaid without a pledge date
        "(2, 250.5, -1, '2023-12-31', NULL), (2, 40, 0, NULL, '2024-02-01 10:00:00'), "
        "(2, 10, 0, NULL, '2024-05-01')");
    struct Case {
        int id;
        QVariant date;
        double expected;
    } cases[] = {
        {1, QString("10/03/2024"), -30},   {1, QDate(2024, 3, 10), -30},
        {1, QString("11/03/2024"), 570},   {1, QString("09/03/2024"), 0},
        {2, QString("01/03/2024"), 210.5}, {2, QString("1/6/2024"), 200.5},
        {3, QString("01/03/2024"), 0},
    };
    // For member 1, 10/03 sees only the charge of 30 and gives -30, and 11/03 adds both payments:
    // 100 + 500 - 30 = 570. On 09/03 the charge falls on the day itself, so the balance is 0. For
    // member 2, 250.5 - 40 = 210.5, and by 1 June the charge of 10 makes it 200.5. Texts are read
    // day first.
    for (const auto& c : cases) {
        QString error;
        EXPECT_DOUBLE_EQ(HaverBalance(c.id, c.date, &error), c.expected)
            << c.id << " " << c.date.toString().toStdString();
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    }
    // An impossible date also gives 0, which looks like a settled balance, so the error text has
    // to be looked at.
    QString error;
    EXPECT_EQ(HaverBalance(1, QString("31/02/2024"), &error), 0);
    EXPECT_FALSE(error.isEmpty());
}

// A kind that is not stored reads as kind 0. Kind 7 has no title word but keeps the blank before
// the name, and a missing name leaves the blank after the title word.
TEST_F(LookupsTest, InstitutionTitleByKind) {
    struct Case {
        QVariant kind;
        QVariant name;
        const char* expected;
    } cases[] = {
        {NullValue(), "אהבת ישראל", "בית כנסת אהבת ישראל"},
        {0, "אהבת ישראל", "בית כנסת אהבת ישראל"},
        {1, "אהבת ישראל", "בית מדרש אהבת ישראל"},
        {2, "אהבת ישראל", "מרכז רוחני אהבת ישראל"},
        {3, "אהבת ישראל", "עמותת בית הכנסת אהבת ישראל"},
        {7, "אהבת ישראל", " אהבת ישראל"},
        {1, NullValue(), "בית מדרש "},
    };
    for (const auto& c : cases) {
        settings(c.kind, c.name, NullValue(), NullValue());
        EXPECT_EQ(SynTitle(), QString::fromUtf8(c.expected)) << c.kind.toString().toStdString();
    }
}

// The mask is the whole-number part, a point with one zero for each decimal, then a blank and the
// currency. The word for "none" drops both blank and currency, while an empty or missing currency
// still leaves the blank. With 1 decimal, 1234.25 is shown as 1,234.3, so a half is rounded up.
TEST_F(LookupsTest, MoneyFormatFromDecimalsAndCurrency) {
    // The mask, and an amount shown through it as the money fields show it.
    struct Case {
        QVariant decimals;
        QVariant symbol;
        const char* mask;
        double amount;
        const char* shown;
    } cases[] = {
        {0, "ללא", "#,##0", 1234567, "1,234,567"},
        {0, "", "#,##0 ", 1000, "1,000 "},
        {0, NullValue(), "#,##0 ", 0.4, "0 "},
        {NullValue(), "ללא", "#,##0.00", -1234.4, "-1,234.40"}, // nothing stored: two decimals
        {"", "ללא", "#,##0.00", 1234.5, "1,234.50"},
        {2, "₪", "#,##0.00 ₪", -1234.5, "-1,234.50 ₪"}, // no negative part: a minus sign
        {1, "$", "#,##0.0 $", 1234.25, "1,234.3 $"},
        {2, " ללא ", "#,##0.00", -30, "-30.00"},  // compared trimmed
        {3, " $", "#,##0.000  $", 5, "5.000  $"}, // added as stored
    };
    for (const auto& c : cases) {
        settings(NullValue(), NullValue(), c.decimals, c.symbol);
        // The mask is worked out again after each change of the settings, before MoneyFrmt() is
        // read.
        SetMoneyFrmt();
        EXPECT_EQ(MoneyFrmt(), QString::fromUtf8(c.mask)) << c.mask;
        EXPECT_EQ(FormatNumber(c.amount, MoneyFrmt()), QString::fromUtf8(c.shown)) << c.mask;
    }
}

TEST_F(LookupsTest, LastHonourDateCountsOnlyCallUpKinds) {
    // An honour of member 99, who is not in the file, counts for nobody.
    testsupport::BreaksRuleOnPurpose("honour-member");
    // Every member starts with a date that no case expects, so the 1900-01-01 checked below for
    // members 2 and 3 shows that the run itself put it there.
    run("UPDATE TBmitpall SET תאריך_עליה = '2020-01-01'");
    run("INSERT INTO TBaliot (IDחבר, תאריך, עליהID) VALUES (1, '2024-01-05', 0), (1, '2024-03-01', "
        "3), (1, '2024-05-01', "
        "10), "
        "(1, '2024-04-01', 8), (2, '2024-02-02', 9), (2, '2024-02-03', 12), (99, '2024-01-01', 1)");
    // A scratch table of that name, another station's, is not touched.
    run("CREATE TABLE tmp (x INTEGER)");
    run("INSERT INTO tmp VALUES (42)");
    QString error;
    ASSERT_TRUE(SetLastAliya(&error)) << error.toStdString();
    // Kind 8 on 1 April counts, and the later honour of kind 10 on 1 May does not. Member 2 has
    // only kinds 9 and 12, so he is treated like a member without honours.
    EXPECT_EQ(one("SELECT תאריך_עליה FROM TBmitpall WHERE ID = 1").toString(), "2024-04-01");
    EXPECT_EQ(one("SELECT תאריך_עליה FROM TBmitpall WHERE ID = 2").toString(), "1900-01-01");
    EXPECT_EQ(one("SELECT תאריך_עליה FROM TBmitpall WHERE ID = 3").toString(), "1900-01-01");
    EXPECT_EQ(one("SELECT x FROM tmp").toInt(), 42);
}

TEST_F(LookupsTest, ReceiptReasonsAreCountedAndRepairedOnYes) {
    // Only the receipts and their lines' reasons matter here: lines of no
    // member, and two lines under receipt 2 (one of them never produced).
    testsupport::BreaksRuleOnPurpose("line-member");
    testsupport::BreaksRuleOnPurpose("receipt-of-one-line");
    run("INSERT INTO TBkabalot (ID, עבור) VALUES (1, 'ישן'), (2, 'תרומה'), (3, NULL), (4, 'אחר')");
    // A line gives its receipt a reason only if it was produced, and -1 counts as produced. The
    // unproduced lines under receipts 1 and 2 carry another reason that must not reach the
    // receipt.
    run("INSERT INTO TBteromot (מספר_קבלה, הופק, סיבה) VALUES (1, 1, 'תרומה לבניין'), "
        "(2, -1, 'תרומה'), (2, 0, 'לא הופק'), (3, 1, 'נדבה')");
    run("INSERT INTO TBhacnasot (סיבה, מספר_קבלה, הופק) VALUES ('הכנסה', 4, 1), ('לא הופק', 1, 0)");

    QList<MsgBoxCall> asked;
    // The handler reads this variable at the time of the call, so setting it later changes the
    // answer to the next box.
    int answer = vb::vbNo;
    setMsgBoxHandler([&](const MsgBoxCall& call) {
        asked.append(call);
        return answer;
    });

    EXPECT_TRUE(FixKabalaReason(0)); // receipts 1 and 4 differ
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(one("SELECT עבור FROM TBkabalot WHERE ID = 1").toString(), "ישן");

    // Argument 1 asks before it writes, where 0 only reports. After a No the receipts still
    // differ, so the result stays true.
    EXPECT_TRUE(FixKabalaReason(1));
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].prompt, "אשר אם ברצונך לעדכן סיבת קבלות לפי הסיבה הרשומת בחשבון");
    EXPECT_EQ(asked[0].style,
              vb::vbYesNo + vb::vbDefaultButton2 + kMsgStyleDefault + kMsgButtonsOnly);
    EXPECT_EQ(one("SELECT עבור FROM TBkabalot WHERE ID = 4").toString(), "אחר");

    answer = vb::vbYes;
    QString error;
    // The result tells how things stand after the repair, so a successful Yes gives false. Receipt
    // 3, which had no reason at all, is filled too, and receipt 4 takes its reason from the income
    // table.
    EXPECT_FALSE(FixKabalaReason(1, &error)) << error.toStdString();
    EXPECT_EQ(one("SELECT עבור FROM TBkabalot WHERE ID = 1").toString(), "תרומה לבניין");
    EXPECT_EQ(one("SELECT עבור FROM TBkabalot WHERE ID = 2").toString(), "תרומה");
    EXPECT_EQ(one("SELECT עבור FROM TBkabalot WHERE ID = 3").toString(), "נדבה");
    EXPECT_EQ(one("SELECT עבור FROM TBkabalot WHERE ID = 4").toString(), "הכנסה");
}

// A run shrinks to one separator wherever it stands and is not trimmed away: "a--b---c-" becomes
// "a-b-c-", and two blanks alone become one.
TEST(DelDouble, CollapsesRunsOfTheSeparator) {
    struct Case {
        const char* text;
        QChar sep;
        const char* expected;
    } cases[] = {
        {"דוח    שנתי  2024", u' ', "דוח שנתי 2024"},
        {"a--b---c-", u'-', "a-b-c-"},
        {"  ", u' ', " "},
        {"ab", u' ', "ab"},
        {"", u' ', ""},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(DelDouble(text, c.sep), QString::fromUtf8(c.expected)) << c.text;
        EXPECT_EQ(text, QString::fromUtf8(c.text));
    }
}
