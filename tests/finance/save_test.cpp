// Saving a money line through the window's save button: the checks in
// order, what is stored for payments and pledges, a line with a receipt, the
// stored number shown after the save, amounts read back, and the hub's
// refresh.
#include "window.h"

#include "commacases.h"

#include "db/lookups.h"
#include "db/settings.h"
#include "finance/datebox.h"
#include "support/press.h"

#include <QSqlQuery>

using namespace financetest;
using tovel::finance::FrmTrumotD;

namespace {

class Save : public MoneyWindow {
protected:
    // A new payment of member 1 filled in as a user does.
    FrmTrumotD* newPayment(const QString& means, const QString& amount = "100") {
        hub_.memb = 1;
        FrmTrumotD* w = open(0);
        TypeInto(w, "סכום", amount);
        Choose(w, "פעולה", "תשלום");
        Choose(w, "Typ", "תרומה");
        Choose(w, "אמצעי_תשלום", means);
        return w;
    }
    QVariant stored(const QString& field, long long id = 1) {
        return Value("SELECT \"" + field + "\" FROM TBteromot WHERE ID = ?", {id});
    }
    int lines() { return Value("SELECT count(*) FROM TBteromot").toInt(); }
};

TEST_F(Save, ChecksInOrderStopWithNothingWritten) {
    FrmTrumotD* w = open(0); // no member from the hub
    Boxes boxes(vb::vbOK);
    const struct {
        std::function<void()> fill; // what the user has entered before pressing save
        const char* message;
        const char* focus;
    } steps[] = {
        {[] {}, "בחר סוג פעולה!!!", "פעולה"},
        {[&] { Choose(w, "פעולה", "חוב"); }, "בחר סוג פעולה!!!", "Typ"},
        {[&] { Choose(w, "Typ", "דמי חבר"); }, "בחר מתפלל", "מתפלל"},
        {[&] { Choose(w, "מתפלל", "לוי דוד (2)"); }, "הקלד סכום", "סכום"},
    };
    for (const auto& s : steps) {
        s.fill();
        boxes.clear();
        Press(w, "שמור_תרומת_מתפלל");
        EXPECT_EQ(boxes.prompts(), QStringList{QString::fromUtf8(s.message)}) << s.focus;
        EXPECT_EQ(FocusName(), QString::fromUtf8(s.focus));
        EXPECT_EQ(lines(), 0);
    }
    TypeInto(w, "סכום", "80");
    boxes.clear();
    Press(w, "שמור_תרומת_מתפלל");
    EXPECT_TRUE(boxes.calls.isEmpty()) << boxes.prompts().join('|').toStdString();
    EXPECT_EQ(lines(), 1);
}

TEST_F(Save, CashWithoutDatesStoresTodayTwice) {
    hub_.row = -3;
    FrmTrumotD* w = newPayment("מזומן");
    TypeInto(w, "סיבה_תרומות", "נדר'ים");
    Boxes boxes;
    Press(w, "שמור_תרומת_מתפלל");
    EXPECT_TRUE(boxes.calls.isEmpty()) << boxes.prompts().join('|').toStdString();
    ASSERT_EQ(lines(), 1);
    EXPECT_EQ(stored("IDחבר").toLongLong(), 1);
    EXPECT_EQ(stored("סכום").toDouble(), 100.0);
    EXPECT_EQ(stored("סיבה").toString(), "נדרים"); // apostrophes dropped
    EXPECT_NE(stored("שולם").toInt(), 0);
    EXPECT_EQ(stored("באמצעות").toString(), "מזומן");
    EXPECT_EQ(stored("תאריך_תשלום").toString(), "2024-03-10");
    EXPECT_EQ(stored("תאריך_פרעון").toString(), "2024-03-10");
    EXPECT_EQ(stored("תאריך_התחייבות").toString(), "2024-03-10");
    EXPECT_EQ(stored("type").toInt(), 1);
    EXPECT_EQ(stored("בנק").toInt(), 0);
    EXPECT_EQ(stored("הופק").toInt(), 0);
    EXPECT_TRUE(stored("IDעל_שם").isNull());
    EXPECT_TRUE(stored("מספר_קבלה").isNull());
    EXPECT_TRUE(stored("shana").isNull());
    // The window shows the stored line, the hub is refreshed on its row.
    EXPECT_FALSE(IsRed(Label(w, "IDL")));
    EXPECT_EQ(Shown(w, "תאריך_תשלום"), "10/03/2024");
    EXPECT_EQ(hub_.refreshes, 1);
    EXPECT_EQ(hub_.rowsSet, QVector<int>{0});
    EXPECT_EQ(FocusName(), "NewRec");
}

TEST_F(Save, ChequeNeedsAValueDate) {
    FrmTrumotD* w = newPayment("שק");
    Boxes boxes(vb::vbOK);
    Press(w, "שמור_תרומת_מתפלל");
    EXPECT_EQ(boxes.prompts(), QStringList{"הקלד תאריך פרעון"});
    EXPECT_EQ(FocusName(), "תאריך_פרעון");
    EXPECT_EQ(lines(), 0);
    EXPECT_EQ(Shown(w, "תאריך_תשלום"), "10/03/2024"); // filled before the failing check
}

TEST_F(Save, OnlyAValueDateIsThePaymentDateToo) {
    FrmTrumotD* w = newPayment("שק");
    TypeInto(w, "תאריך_פרעון", "15/03/2024");
    Boxes boxes;
    Press(w, "שמור_תרומת_מתפלל");
    EXPECT_EQ(stored("תאריך_תשלום").toString(), "2024-03-15");
    EXPECT_EQ(stored("תאריך_פרעון").toString(), "2024-03-15");
}

TEST_F(Save, ValueDateBeforePaymentDateAsks) {
    FrmTrumotD* w = newPayment("הוראת קבע");
    TypeInto(w, "תאריך_תשלום", "10/03/2024");
    TypeInto(w, "תאריך_פרעון", "09/03/2024");
    Boxes boxes(vb::vbNo);
    Press(w, "שמור_תרומת_מתפלל");
    EXPECT_EQ(boxes.prompts(), QStringList{"שים לב תאריך התשלום מאוחר מתאריך הפרעון !!!"});
    EXPECT_EQ(FocusName(), "תאריך_פרעון");
    EXPECT_EQ(lines(), 0);
    boxes.next(vb::vbYes);
    Press(w, "שמור_תרומת_מתפלל");
    ASSERT_EQ(lines(), 1);
    EXPECT_EQ(stored("תאריך_פרעון").toString(), "2024-03-09");
}

TEST_F(Save, PledgeStoresNoMeansAndNoPaymentDates) {
    FrmTrumotD* w = newPayment("שק");
    TypeInto(w, "אסמכתא_תרומות", "A-17");
    TypeInto(w, "תאריך_תשלום", "01/03/2024");
    TypeInto(w, "תאריך_פרעון", "05/03/2024");
    Choose(w, "פעולה", "חוב");
    TypeInto(w, "תאריך_התחייבות", "01/01/2024");
    Boxes boxes;
    Press(w, "שמור_תרומת_מתפלל");
    ASSERT_EQ(lines(), 1);
    EXPECT_EQ(stored("שולם").toInt(), 0);
    EXPECT_TRUE(stored("באמצעות").isNull());
    EXPECT_TRUE(stored("תאריך_תשלום").isNull());
    EXPECT_TRUE(stored("תאריך_פרעון").isNull());
    EXPECT_EQ(stored("תאריך_התחייבות").toString(), "2024-01-01");
    EXPECT_EQ(stored("אסמכתא").toString(), "A-17"); // the hidden box is written as it stands
}

TEST_F(Save, ALineWithAReceiptStoresOnlyAddresseeAndBankAndCopiesTheAddressee) {
    addLedger();
    Exec("UPDATE TBteromot SET הופק = 1, מספר_קבלה = 55 WHERE ID = 3");
    Insert("TBkabalot", {{"ID", 55}, {"שורה", 0}, {"IDעל_שם", 3}, {"סכום", 1234.5}});
    hub_.action = 3;
    FrmTrumotD* w = open(1);
    TypeInto(w, "סכום", "999");
    TypeInto(w, "סיבה_תרומות", "changed");
    Choose(w, "על_שם", "לוי דוד (2)");
    Press(w, "בנק_תרומות"); // untick
    Boxes boxes(vb::vbYes);
    Press(w, "שמור_תרומת_מתפלל");
    EXPECT_EQ(boxes.prompts(),
              QStringList{"אשר שמירת שינוי ברשומה קיימת !!\r\nלרשומה זו הופקה קבלה ולא ישמרו "
                          "שינויי סכום ותאריך!!!"});
    EXPECT_EQ(stored("סכום", 3).toDouble(), 1234.5);
    EXPECT_EQ(stored("סיבה", 3).toString(), "עליה,נח");
    EXPECT_EQ(stored("IDעל_שם", 3).toLongLong(), 2);
    EXPECT_EQ(stored("בנק", 3).toInt(), 0);
    EXPECT_EQ(stored("מספר_קבלה", 3).toLongLong(), 55);
    EXPECT_EQ(Value("SELECT IDעל_שם FROM TBkabalot WHERE ID = 55").toLongLong(), 2);
    EXPECT_EQ(Shown(w, "סכום"), "1,234.50 ₪");
}

TEST_F(Save, AnEditIsConfirmedFirst) {
    addLedger();
    hub_.action = 4;
    FrmTrumotD* w = open(1);
    TypeInto(w, "סכום", "350");
    const QString before = Dump("TBteromot");
    Boxes boxes(vb::vbNo);
    Press(w, "שמור_תרומת_מתפלל");
    EXPECT_EQ(boxes.prompts(), QStringList{"אשר שמירת שינוי ברשומה קיימת !!"});
    EXPECT_EQ(Dump("TBteromot"), before);
    boxes.next(vb::vbYes);
    Press(w, "שמור_תרומת_מתפלל");
    EXPECT_EQ(stored("סכום", 4).toDouble(), 350.0);
    EXPECT_EQ(stored("shana", 4).toString(), "תשפד"); // the fee year stays
    EXPECT_EQ(stored("מספר_קבלה", 4).toLongLong(), 12);
}

// A save with nothing typed asks no change question and stores nothing; it
// says so: a payment, a pledge with hidden payment fields, and a cash payment
// without a value date, which a save fills in. The window then shows the
// line as stored now, with a change made meanwhile.
TEST_F(Save, ASaveWithNothingTypedAsksNothingAndSaysSo) {
    addLedger();
    Insert("TBteromot", {{"ID", 5},
                         {"IDחבר", 1},
                         {"סכום", 40.0},
                         {"שולם", true},
                         {"באמצעות", "מזומן"},
                         {"תאריך_התחייבות", "2024-02-01"},
                         {"תאריך_תשלום", "2024-02-05"},
                         {"הופק", false},
                         {"type", 1}});
    for (const long long line : {3, 4, 5}) {
        SCOPED_TRACE(line);
        hub_.action = line;
        FrmTrumotD* w = open(1);
        Exec("UPDATE TBteromot SET סיבה = 'משם' WHERE ID = ?", {line});
        const QString before = Dump("TBteromot");
        Boxes boxes(vb::vbYes);
        Press(w, "שמור_תרומת_מתפלל");
        EXPECT_EQ(boxes.prompts(), QStringList{tovel::NothingChangedText(false)});
        EXPECT_EQ(Dump("TBteromot"), before);
        EXPECT_EQ(Shown(w, "סיבה_תרומות"), "משם");
    }
}

// Enter on the question as it comes up keeps the stored line.
TEST_F(Save, EnterOnTheEditQuestionKeepsTheStoredLine) {
    addLedger();
    hub_.action = 4;
    FrmTrumotD* w = open(1);
    TypeInto(w, "סכום", "350");
    const QString before = Dump("TBteromot");
    testsupport::EnterOnBoxes enter;
    Press(w, "שמור_תרומת_מתפלל");
    EXPECT_EQ(enter.asked, QStringList{"אשר שמירת שינוי ברשומה קיימת !!"});
    EXPECT_EQ(enter.pressed, QList<QMessageBox::StandardButton>{QMessageBox::No});
    EXPECT_EQ(Dump("TBteromot"), before);
}

TEST_F(Save, TheStoredNumberIsShownAndASecondSaveEdits) {
    addLedger(); // largest line 4
    FrmTrumotD* w = newPayment("מזומן");
    TypeInto(w, "ID", "50");
    // The number typed has no line: the window is cleared; enter the line again.
    Choose(w, "מתפלל", "כהן משה (1)");
    TypeInto(w, "סכום", "70");
    Choose(w, "פעולה", "תשלום");
    Choose(w, "Typ", "תרומה");
    Choose(w, "אמצעי_תשלום", "מזומן");
    // Another station adds line 5 meanwhile.
    Insert("TBteromot", {{"ID", 5}, {"IDחבר", 3}, {"סכום", 1.0}, {"שולם", false}});
    Boxes boxes;
    Press(w, "שמור_תרומת_מתפלל");
    EXPECT_TRUE(boxes.calls.isEmpty());
    EXPECT_EQ(stored("סכום", 6).toDouble(), 70.0);
    EXPECT_EQ(Shown(w, "ID"), "6");
    EXPECT_FALSE(IsRed(Label(w, "IDL")));
    EXPECT_EQ(Shown(w, "סכום"), "70.00 ₪");
    TypeInto(w, "סכום", "75");
    Press(w, "שמור_תרומת_מתפלל");
    EXPECT_EQ(boxes.prompts(), QStringList{"אשר שמירת שינוי ברשומה קיימת !!"});
    EXPECT_EQ(lines(), 5); // lines 1, 3, 4, the other station's 5 and ours
    EXPECT_EQ(stored("סכום", 6).toDouble(), 75.0);
}

TEST_F(Save, AmountsReadBackEqual) {
    const struct {
        const char* typed;
        double value;
        const char* shown;
    } cases[] = {{"1,234.50", 1234.5, "1,234.50 ₪"},
                 {"0.10", 0.1, "0.10 ₪"},
                 {"99,999,999.99", 99999999.99, "99,999,999.99 ₪"}};
    FrmTrumotD* w = newPayment("מזומן");
    Boxes boxes;
    for (const auto& c : cases) {
        Press(w, "NewRec");
        TypeInto(w, "סכום", QString::fromUtf8(c.typed));
        Press(w, "שמור_תרומת_מתפלל");
        const long long id = Shown(w, "ID").toLongLong();
        EXPECT_EQ(stored("סכום", id).toDouble(), c.value) << c.typed;
        EXPECT_EQ(Shown(w, "סכום"), QString::fromUtf8(c.shown));
    }
    EXPECT_EQ(lines(), 3);
}

TEST_F(Save, ACommaStandsOnlyBeforeThousands) {
    for (const CommaCase& c : kCommaCases) {
        SCOPED_TRACE(c.typed);
        Exec("DELETE FROM TBteromot");
        FrmTrumotD* w = newPayment("מזומן", QString::fromUtf8(c.typed));
        Boxes boxes(vb::vbOK);
        PressAt(w, "שמור_תרומת_מתפלל");
        if (c.refused()) {
            EXPECT_EQ(boxes.prompts(), QStringList{CommaMessage(c)});
            EXPECT_EQ(FocusName(), "סכום");
            EXPECT_EQ(lines(), 0);
        } else {
            EXPECT_TRUE(boxes.calls.isEmpty()) << boxes.prompts().join('|').toStdString();
            ASSERT_EQ(lines(), 1);
            EXPECT_EQ(stored("סכום").toDouble(), c.value);
            EXPECT_EQ(Shown(w, "סכום"), QString::fromUtf8(c.shown));
        }
    }
}

TEST_F(Save, ANewFileWithoutDecimalsTakesTwo) {
    // A new file holds no decimals setting: its amounts read with two.
    ASSERT_TRUE(tovel::SetSetting(DbMain(), QStringLiteral("עשרוני"), QVariant()));
    ASSERT_TRUE(tovel::SetSetting(DbMain(), QStringLiteral("money_symbol"), QVariant()));
    tovel::SetMoneyFrmt();
    FrmTrumotD* w = newPayment("מזומן", "1,234.50");
    Enter(w, "סכום");
    EXPECT_EQ(Shown(w, "סכום"), "1,234.50 ");
    Boxes boxes;
    PressAt(w, "שמור_תרומת_מתפלל");
    EXPECT_TRUE(boxes.calls.isEmpty()) << boxes.prompts().join('|').toStdString();
    ASSERT_EQ(lines(), 1);
    EXPECT_EQ(stored("סכום").toDouble(), 1234.5);
    // Three decimals are still too many.
    PressAt(w, "NewRec");
    TypeInto(w, "סכום", "1.255");
    PressAt(w, "שמור_תרומת_מתפלל");
    EXPECT_EQ(boxes.prompts(), QStringList{"הסכום מקבל לכל היותר 2 ספרות אחרי הנקודה !!!"});
    EXPECT_EQ(lines(), 1);
}

TEST_F(Save, AnUntouchedAmountKeepsItsStoredValue) {
    Insert("TBteromot", {{"ID", 1}, {"IDחבר", 1}, {"סכום", 12.345}, {"שולם", false}, {"type", 1}});
    hub_.action = 1;
    FrmTrumotD* w = open(1);
    TypeInto(w, "סיבה_תרומות", "other reason");
    Boxes boxes(vb::vbYes);
    Press(w, "שמור_תרומת_מתפלל");
    EXPECT_EQ(stored("סכום").toDouble(), 12.345);
    EXPECT_EQ(stored("סיבה").toString(), "other reason");
}

TEST_F(Save, BalanceCountsASavedPaymentFromTheNextDay) {
    FrmTrumotD* w = newPayment("מזומן", "250");
    Boxes boxes;
    Press(w, "שמור_תרומת_מתפלל");
    ASSERT_EQ(lines(), 1);
    EXPECT_EQ(tovel::HaverBalance(1, QString("10/03/2024")), 0.0);
    EXPECT_EQ(tovel::HaverBalance(1, QString("11/03/2024")), 250.0);
}

// A date box that refuses its text as the save button's press takes the
// focus keeps the focus, and that press saves nothing. The next press acts
// but stores nothing while the refused box stands empty: the user is told to
// type the date, so today is never stored in its place unseen. Once a date
// is typed, the press stores it.
TEST_F(Save, ARefusedDateIsNeverStoredAsToday) {
    const struct {
        const char* box;
        const char* action;
    } cases[] = {{"תאריך_תשלום", "תשלום"}, {"תאריך_פרעון", "תשלום"}, {"תאריך_התחייבות", "חוב"}};
    for (const auto& [box, action] : cases) {
        SCOPED_TRACE(box);
        window_.reset();
        Exec("DELETE FROM TBteromot");
        FrmTrumotD* w = newPayment("מזומן");
        Choose(w, "פעולה", QString::fromUtf8(action));
        Boxes boxes(vb::vbOK);
        TypeInto(w, QString::fromUtf8(box), "31/02/2024");
        testsupport::Press(Button(w, "שמור_תרומת_מתפלל"));
        EXPECT_EQ(boxes.prompts(), QStringList{"התאריך 31/02/2024 אינו קיים בלוח השנה !!!"});
        EXPECT_EQ(FocusName(), QString::fromUtf8(box));
        EXPECT_EQ(Shown(w, QString::fromUtf8(box)), "__/__/____");
        EXPECT_EQ(lines(), 0);
        EXPECT_FALSE(Button(w, "שמור_תרומת_מתפלל")->isDown());
        boxes.clear();
        testsupport::Press(Button(w, "שמור_תרומת_מתפלל"));
        EXPECT_EQ(boxes.prompts(),
                  QStringList{"התאריך שהוקלד בתיבה זו נדחה: הקלד את התאריך לפני השמירה !!!"});
        EXPECT_EQ(FocusName(), QString::fromUtf8(box));
        EXPECT_EQ(Shown(w, QString::fromUtf8(box)), "__/__/____");
        EXPECT_EQ(lines(), 0);
        boxes.clear();
        TypeInto(w, QString::fromUtf8(box), "05/03/2024");
        testsupport::Press(Button(w, "שמור_תרומת_מתפלל"));
        EXPECT_TRUE(boxes.calls.isEmpty()) << boxes.prompts().join('|').toStdString();
        ASSERT_EQ(lines(), 1);
        EXPECT_EQ(stored(QString::fromUtf8(box)).toString(), "2024-03-05");
    }
}

// The same in English, and a box emptied on purpose still takes today.
TEST_F(Save, ARefusedDateInEnglishAndAnEmptiedBox) {
    FrmTrumotD* w = newPayment("מזומן");
    Press(w, "שפה");
    Choose(w, "מתפלל", "כהן משה (1)");
    Choose(w, "פעולה", "חוב");
    Choose(w, "Typ", "תרומה");
    Boxes boxes(vb::vbOK);
    TypeInto(w, "תאריך_התחייבות", "30/02/2024");
    testsupport::Press(Button(w, "שמור_תרומת_מתפלל"));
    EXPECT_EQ(boxes.prompts(), QStringList{"There is no such date as 30/02/2024 !!!"});
    boxes.clear();
    testsupport::Press(Button(w, "שמור_תרומת_מתפלל"));
    EXPECT_EQ(boxes.prompts(), QStringList{"The date typed in this box was refused: type the date "
                                           "before saving !!!"});
    EXPECT_EQ(lines(), 0);
    // Typed over and emptied again: the box is empty by the user's hand.
    TypeInto(w, "תאריך_התחייבות", "01");
    TypeInto(w, "תאריך_התחייבות", "");
    boxes.clear();
    testsupport::Press(Button(w, "שמור_תרומת_מתפלל"));
    EXPECT_TRUE(boxes.calls.isEmpty()) << boxes.prompts().join('|').toStdString();
    ASSERT_EQ(lines(), 1);
    EXPECT_EQ(stored("תאריך_התחייבות").toString(), "2024-03-10");
}

} // namespace
