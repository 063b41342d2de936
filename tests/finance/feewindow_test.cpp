// The membership-fee window, driven through its named controls.
#include "fixture.h"

#include "commacases.h"

#include "common/hebdate.h"
#include "common/yearbox.h"
#include "db/lookups.h"
#include "finance/frmdmyhaver.h"
#include "finance/frmtrumotd.h"
#include "support/press.h"
#include "support/typetext.h"

#include <QClipboard>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <memory>

using namespace financetest;
using tovel::YearBox;
using tovel::finance::FrmDmyHaver;

namespace {

const QString kCreate = "אתה עומד לחייב את חשבונות החברים בדמי חבר לשנה לפי תעריף!!!";
const QString kUpdate = "אתה עומד לעדכן את חשבונות החברים בדמי חבר לשנה לפי תעריף!!!";
const QString kDelete = "אתה עומד למחוק  חיוב בדמי חבר מחשבונות החברים לשנה לפי תעריף!!!";
const QString kByTariff = "סכום: לפי תעריף החבר";
// The question before a run: its first line, the year, the amount, and how
// many members it charges.
QString Asked(const QString& question, const QString& sum, int members,
              const QString& year = "תשפד") {
    return question + "\r\nשנה: " + year + "\r\n" + sum +
           "\r\nחברים שיחויבו: " + QString::number(members);
}
// The update's question goes on with the open charges it re-prices and
// deletes.
QString AskedUpdate(int members, int updated, int deleted) {
    return Asked(kUpdate, kByTariff, members) +
           "\r\nחיובים פתוחים שיעודכנו: " + QString::number(updated) +
           "\r\nחיובים פתוחים שימחקו (לחבר אין עוד מחיר): " + QString::number(deleted);
}
// What a run of "הכנס חדש" says afterwards.
QString Charged(int charged, int already, const QString& year = "תשפד") {
    return QString("דמי חבר לשנת %1\r\nחברים שחויבו: %2\r\nחברים שכבר חויבו לשנה זו ולא "
                   "חויבו שוב: %3")
        .arg(year)
        .arg(charged)
        .arg(already);
}

// Types over the year box's whole text, as a user does on entering it (an
// emptied box would take the current year at once).
void TypeYear(QWidget* w, const QString& text) {
    QLineEdit* box = Edit(w, "shana");
    box->setFocus();
    box->selectAll();
    testsupport::TypeText(box, text, testsupport::KeyCodes::TestClicks);
}

class FeeWindow : public FinanceFixture {
protected:
    void SetUp() override {
        FinanceFixture::SetUp();
        Insert("TBtarifdemihaver", {{"ID", 2}, {"שם", "מלא"}, {"מחיר", "100"}});
        AddMember(1, "כהן", "משה");
        AddMember(2, "לוי", "דוד", "נפטר");
        AddMember(3, "ישראלי", "יוסף");
        Exec("UPDATE TBmitpall SET woman = 'שרה' WHERE ID = 2");
        Exec("UPDATE TBmitpall SET tariff = 2 WHERE ID IN (1, 2)");
        hub_.row = -3;
    }
    void TearDown() override {
        window_.reset();
        FinanceFixture::TearDown();
    }
    FrmDmyHaver* open() {
        window_ = std::make_unique<FrmDmyHaver>(&hub_);
        window_->Form_Load();
        EXPECT_TRUE(Activate(window_.get()));
        return window_.get();
    }
    // Chooses an option and presses "אישור".
    void run(int option) {
        Press(window_.get(), QString("Act(%1)").arg(option));
        Press(window_.get(), "Action");
    }
    // The charges of a year (by default the one the tests run on).
    QString charges(const QString& year = "תשפד") { return FeeCharges(year); }
    void addCharge(long long id, long long member, double sum, bool paid,
                   const QString& year = "תשפד") {
        AddFeeCharge(id, member, sum, paid, year);
    }

    HubDouble hub_;
    std::unique_ptr<FrmDmyHaver> window_;
};

TEST_F(FeeWindow, OpensOnAllMembersTheCurrentYearAndNew) {
    FrmDmyHaver* w = open();
    QComboBox* members = Combo(w, "מתפלל_דמי_חבר");
    QStringList entries;
    for (int i = 0; i < members->count(); ++i)
        entries << members->itemText(i);
    // By family name; the deceased member under his widow's first name.
    EXPECT_EQ(entries, (QStringList{"כולם", "ישראלי יוסף (3)", "כהן משה (1)", "לוי שרה (2)"}));
    EXPECT_EQ(members->currentIndex(), 0);
    EXPECT_EQ(Edit(w, "shana")->text(), "תשפד");
    EXPECT_EQ(Edit(w, "שנה")->text(), "16/09/2023");
    EXPECT_FALSE(Edit(w, "שנה")->isVisible());
    EXPECT_TRUE(Find<QRadioButton>(w, "Act(0)")->isChecked());
    EXPECT_EQ(Edit(w, "סכום_קבוע")->text(), "");
}

TEST_F(FeeWindow, TheYearBox) {
    FrmDmyHaver* w = open();
    QLineEdit* year = Edit(w, "shana");
    // An emptied box or one with an apostrophe shows the current year.
    TypeInto(w, "shana", "");
    EXPECT_EQ(year->text(), "תשפד");
    TypeYear(w, "תשפו");
    EXPECT_EQ(year->text(), "תשפו");
    TypeYear(w, "'");
    EXPECT_EQ(year->text(), "תשפד");
    // Up and back down: the same letters; the hidden date follows each step.
    auto* updown = w->findChild<QWidget*>("mp_shna_קבלות");
    ASSERT_NE(updown, nullptr);
    testsupport::Press(updown->findChild<QToolButton*>("up"));
    EXPECT_EQ(year->text(), "תשפה");
    EXPECT_EQ(Edit(w, "שנה")->text(), "03/10/2024"); // a common year after a leap year
    EXPECT_EQ(FocusName(), "shana");
    testsupport::Press(updown->findChild<QToolButton*>("down"));
    EXPECT_EQ(year->text(), "תשפד");
    EXPECT_EQ(Edit(w, "שנה")->text(), "16/09/2023");
    // A year typed another way shows in its normal letters.
    TypeYear(w, "תשפ\"ה");
    EXPECT_EQ(year->text(), "תשפה");
    // Keys typed one by one join the letters before them, as in every year
    // box, and each key shows at once the year they make; a key past 999 is
    // not taken, and the box says so: the text before it stays. So are Latin
    // keys, which this box does not map onto letters.
    struct Typed {
        const char *typed, *shown;
        bool said;
    };
    for (const Typed& t :
         {Typed{"אבגדהוזחטי", "נה", false}, Typed{"התשפ", "תשפה", false},
          Typed{"תשפהו", "תשצא", false}, Typed{"תשפהת", "תשפה", true},
          Typed{"תתקצט", "תתקצט", false}, Typed{"טו", "טו", false}, Typed{"abc", "טו", true}}) {
        SCOPED_TRACE(t.typed);
        Boxes boxes(vb::vbOK);
        TypeYear(w, QString::fromUtf8(t.typed));
        EXPECT_EQ(year->text(), YearBox::normalForm(QString::fromUtf8(t.shown)));
        EXPECT_EQ(boxes.said(YearBox::refusedYearText(false)), t.said)
            << boxes.prompts().join('|').toStdString();
    }
    // Enter goes on to the first option.
    Find<QRadioButton>(w, "Act(2)")->setChecked(true);
    Enter(w, "shana");
    EXPECT_EQ(FocusName(), "Act(0)");
}

// A year pasted into the box is read by the same rule as typed letters: one
// that adds up to a year nobody wrote ("אבגדהוזחטי" is the year נה) is
// refused with a word and the box keeps its year, so no run charges the
// members for it; a year written as years are is taken.
TEST_F(FeeWindow, APastedYearIsReadAsTypedLettersAreAndARefusalIsSaid) {
    const struct {
        const char* pasted;
        const char* shown;
        bool said;
    } cases[] = {{"אבגדהוזחטי", "תשפד", true},
                 {"abc", "תשפד", true},
                 {"5785", "תשפד", true},
                 {"תשפו", "תשפו", false},
                 {"תשפ\"ו", "תשפו", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pasted);
        Exec("DELETE FROM TBteromot");
        FrmDmyHaver* w = open();
        QLineEdit* year = Edit(w, "shana");
        testsupport::Press(year);
        QApplication::clipboard()->setText(QString::fromUtf8(c.pasted));
        Boxes boxes(vb::vbYes);
        QTest::keyClick(year, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(year->text(), QString::fromUtf8(c.shown));
        EXPECT_EQ(boxes.said(YearBox::refusedYearText(false)), c.said)
            << boxes.prompts().join('|').toStdString();
        // The run charges the year the box shows, and none other.
        run(0);
        EXPECT_EQ(Value("SELECT count(*) FROM TBteromot WHERE shana <> ?", {year->text()}).toInt(),
                  0);
        EXPECT_EQ(
            Value("SELECT count(*) FROM TBteromot WHERE shana = ?", {QString::fromUtf8(c.shown)})
                .toInt(),
            2);
    }
}

// A year pasted as calendars write it (the thousands letter with its geresh,
// the gershayim before the last letter, in Hebrew or ASCII marks) over the
// box's year, or into the box emptied first, is the year the run asks about and
// charges, dated 1 Tishrei of that year (5787: 12 September 2026, as hebcal
// gives it); no other year is charged.
TEST_F(FeeWindow, AYearPastedAsCalendarsWriteItChargesThatYearAndNoOther) {
    for (const bool emptied : {true, false})
        for (const char* pasted : {"ה׳תשפ״ז", "ה'תשפ\"ז", "תשפ״ז", " ה׳ תשפ״ז "}) {
            SCOPED_TRACE(std::string(pasted) +
                         (emptied ? " into the emptied box" : " over its year"));
            Exec("DELETE FROM TBteromot");
            FrmDmyHaver* w = open();
            QLineEdit* year = Edit(w, "shana");
            testsupport::Press(year);
            QTest::keyClick(year, Qt::Key_A, Qt::ControlModifier);
            if (emptied) QTest::keyClick(year, Qt::Key_Backspace);
            QApplication::clipboard()->setText(QString::fromUtf8(pasted));
            Boxes boxes(vb::vbYes);
            QTest::keyClick(year, Qt::Key_V, Qt::ControlModifier);
            EXPECT_EQ(year->text(), "תשפז");
            run(0);
            EXPECT_EQ(boxes.prompts(),
                      (QStringList{Asked(kCreate, kByTariff, 2, "תשפז"), Charged(2, 0, "תשפז")}));
            EXPECT_EQ(charges("תשפז"), "1:100:open 2:100:open");
            EXPECT_EQ(Value("SELECT count(*) FROM TBteromot WHERE shana <> 'תשפז'").toInt(), 0);
            EXPECT_EQ(
                Value("SELECT group_concat(DISTINCT תאריך_התחייבות) FROM TBteromot").toString(),
                "2026-09-12");
        }
}

// The thousands letter typed alone is no year yet: leaving the box for the
// run gives it the current year, as an emptied box does, and no year "ה'"
// is charged.
TEST_F(FeeWindow, AThousandsLetterAloneRunsOnTheCurrentYear) {
    Boxes boxes(vb::vbYes);
    FrmDmyHaver* w = open();
    TypeYear(w, "ה'");
    EXPECT_EQ(Edit(w, "shana")->text(), "ה'");
    run(0);
    EXPECT_EQ(boxes.prompts().value(0), Asked(kCreate, kByTariff, 2));
    EXPECT_EQ(charges(), "1:100:open 2:100:open");
    EXPECT_EQ(Value("SELECT count(*) FROM TBteromot WHERE shana <> 'תשפד'").toInt(), 0);
}

TEST_F(FeeWindow, ANewRunChargesTheTariffedMembersAndRefreshesTheHub) {
    Boxes boxes;
    FrmDmyHaver* w = open();
    run(0);
    EXPECT_EQ(boxes.prompts(), (QStringList{Asked(kCreate, kByTariff, 2), Charged(2, 0)}));
    EXPECT_EQ(charges(), "1:100:open 2:100:open");
    EXPECT_EQ(
        Value("SELECT תאריך_התחייבות || ' ' || סיבה FROM TBteromot WHERE IDחבר = 2").toString(),
        "2023-09-16 דמי חבר");
    EXPECT_DOUBLE_EQ(tovel::HaverBalance(1, QDate(2024, 3, 10)), -100);
    EXPECT_DOUBLE_EQ(tovel::HaverBalance(3, QDate(2024, 3, 10)), 0);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(hub_.refreshes, 1);
    EXPECT_EQ(hub_.lineRefreshes, 1);
    EXPECT_EQ(hub_.rowsSet, QVector<int>{0}); // a row below 0 counts as 0
    // The same run again adds nothing, and says so.
    boxes.clear();
    open();
    run(0);
    EXPECT_EQ(charges(), "1:100:open 2:100:open");
    EXPECT_EQ(boxes.prompts(), (QStringList{Asked(kCreate, kByTariff, 0), Charged(0, 2)}));
}

// "אישור" pressed with the pointer straight after opening, the member box
// holding the focus: the question comes and the fees are charged.
TEST_F(FeeWindow, APointerPressOnOkAsksAndCharges) {
    Boxes boxes;
    FrmDmyHaver* w = open();
    ASSERT_EQ(FocusName(), "מתפלל_דמי_חבר");
    testsupport::Press(Find<QPushButton>(w, "Action"));
    EXPECT_EQ(boxes.prompts(), (QStringList{Asked(kCreate, kByTariff, 2), Charged(2, 0)}));
    EXPECT_EQ(charges(), "1:100:open 2:100:open");
    EXPECT_FALSE(w->isVisible());
}

TEST_F(FeeWindow, AFixedSumAndOneMember) {
    Boxes boxes;
    FrmDmyHaver* w = open();
    TypeInto(w, "סכום_קבוע", "1,200");
    run(0);
    EXPECT_EQ(charges(), "1:1200:open 2:1200:open");

    Exec("DELETE FROM TBteromot");
    w = open();
    Choose(w, "מתפלל_דמי_חבר", "כהן משה (1)");
    EXPECT_EQ(Edit(w, "סכום_קבוע")->text(), "100");
    run(0);
    EXPECT_EQ(charges(), "1:100:open");

    // A member without a tariff gets nothing, not even a fixed sum.
    Exec("DELETE FROM TBteromot");
    w = open();
    Choose(w, "מתפלל_דמי_חבר", "ישראלי יוסף (3)");
    EXPECT_EQ(Edit(w, "סכום_קבוע")->text(), "0");
    TypeInto(w, "סכום_קבוע", "50");
    run(0);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TBteromot").toInt(), 0);
    // Back on "כולם" the fixed sum empties; Command1 empties it too.
    w = open();
    Choose(w, "מתפלל_דמי_חבר", "כהן משה (1)");
    Choose(w, "מתפלל_דמי_חבר", "כולם");
    EXPECT_EQ(Edit(w, "סכום_קבוע")->text(), "");
    TypeInto(w, "סכום_קבוע", "7");
    Press(w, "Command1");
    EXPECT_EQ(Edit(w, "סכום_קבוע")->text(), "");
}

// The fixed sum typed as a user does: a comma only before thousands, and
// the question names the sum and how many members the run charges.
TEST_F(FeeWindow, AFixedSumIsReadByItsCommasAndNamedInTheQuestion) {
    for (const CommaCase& c : kCommaCases) {
        SCOPED_TRACE(c.typed);
        Exec("DELETE FROM TBteromot");
        Boxes boxes(vb::vbYes);
        FrmDmyHaver* w = open();
        TypeInto(w, "סכום_קבוע", QString::fromUtf8(c.typed));
        run(0);
        if (c.refused()) {
            EXPECT_EQ(boxes.prompts(), QStringList{CommaMessage(c)});
            EXPECT_EQ(FocusName(), "סכום_קבוע");
            EXPECT_EQ(charges(), "");
            EXPECT_TRUE(w->isVisible());
        } else {
            ASSERT_FALSE(boxes.calls.isEmpty());
            EXPECT_EQ(boxes.calls.first().prompt,
                      Asked(kCreate, "סכום לכל חבר: " + QString::fromUtf8(c.shown), 2));
            const QString v = QString("%1").arg(c.value);
            EXPECT_EQ(charges(), "1:" + v + ":open 2:" + v + ":open");
        }
    }
    // In English, for one member who has a charge already: none to charge.
    Exec("DELETE FROM TBteromot");
    addCharge(1, 1, 100, false);
    Boxes boxes(vb::vbNo);
    FrmDmyHaver* w = open();
    Press(w, "שפה");
    Choose(w, "מתפלל_דמי_חבר", "כהן משה (1)");
    TypeInto(w, "סכום_קבוע", "12.5");
    run(0);
    EXPECT_EQ(boxes.prompts(),
              QStringList{"You are about to charge the members' accounts with the membership fee "
                          "of the year!!!\r\nYear: תשפד\r\nSum for each member: 12.50 ₪\r\n"
                          "Members to be charged: 0"});
    EXPECT_EQ(charges(), "1:100:open");
}

TEST_F(FeeWindow, UpdateAndDelete) {
    Boxes boxes;
    addCharge(1, 1, 100, false);
    addCharge(2, 2, 100, true);
    addCharge(3, 3, 80, false);
    Exec("UPDATE TBtarifdemihaver SET מחיר = '120' WHERE ID = 2");
    FrmDmyHaver* w = open();
    run(1);
    EXPECT_EQ(boxes.prompts(),
              (QStringList{AskedUpdate(0, 1, 0),
                           "דמי חבר לשנת תשפד\r\nחיובים פתוחים שעודכנו: 1\r\nחיובים "
                           "פתוחים שנמחקו (לחבר אין עוד מחיר): 0\r\nחברים שחויבו "
                           "לראשונה לשנה זו: 0\r\nחברים ששילמו לשנה זו או חויבו ידנית, "
                           "ולא שונו: 1"}));
    // The open row of member 1 is replaced under a new number; the paid row
    // of member 2 stays and brings no new charge.
    EXPECT_EQ(charges(), "1:120:open 2:100:paid 3:80:open");
    EXPECT_NE(Value("SELECT ID FROM TBteromot WHERE IDחבר = 1").toLongLong(), 0);
    EXPECT_FALSE(w->isVisible());

    boxes.clear();
    w = open();
    run(2);
    EXPECT_EQ(boxes.prompts(), (QStringList{kDelete + "\r\nשנה: תשפד\r\nחיובים פתוחים שימחקו: 2",
                                            "דמי חבר לשנת תשפד\r\nחיובים פתוחים שנמחקו: 2"}));
    // Open charges go, also of members without a tariff; the paid row stays,
    // and the window stays open for the next deletion.
    EXPECT_EQ(charges(), "2:100:paid");
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(FocusName(), "מתפלל_דמי_חבר");
    EXPECT_EQ(hub_.lineRefreshes, 2);
}

TEST_F(FeeWindow, AnsweringNoChangesNothing) {
    Boxes boxes(vb::vbNo);
    addCharge(1, 1, 100, false);
    const QString before = Dump("TBteromot");
    // No leaves the window open on every run, with what was chosen in it,
    // for the user to change the run or close the window.
    FrmDmyHaver* w = open();
    TypeYear(w, "תשפ");
    for (int option : {2, 0, 1}) {
        SCOPED_TRACE(option);
        run(option);
        EXPECT_EQ(Dump("TBteromot"), before);
        EXPECT_TRUE(w->isVisible());
        EXPECT_TRUE(Find<QRadioButton>(w, QString("Act(%1)").arg(option))->isChecked());
        EXPECT_EQ(Edit(w, "shana")->text(), YearBox::normalForm("תשפ"));
    }
    EXPECT_EQ(hub_.refreshes, 3);
    EXPECT_EQ(hub_.lineRefreshes, 3);
}

// Enter on the run's question as it comes up, for each of the three runs:
// the answer is No and no charge is made, changed or deleted.
TEST_F(FeeWindow, EnterOnTheQuestionChangesNothing) {
    addCharge(1, 1, 100, false);
    const QString before = Dump("TBteromot");
    for (int option : {0, 1, 2}) {
        SCOPED_TRACE(option);
        open();
        testsupport::EnterOnBoxes enter;
        run(option);
        ASSERT_FALSE(enter.asked.isEmpty());
        EXPECT_EQ(enter.pressed.value(0), QMessageBox::No);
        EXPECT_EQ(Dump("TBteromot"), before);
    }
}

// A fee pledged by hand in the money line window, then the yearly run: the
// member keeps his one fee of the year, and the run counts him as charged.
TEST_F(FeeWindow, AFeeEnteredByHandIsNotChargedAgainByTheRun) {
    Boxes boxes;
    {
        hub_.memb = 1;
        tovel::finance::FrmTrumotD line(&hub_);
        line.prmter = 0;
        line.Form_Load();
        ASSERT_TRUE(Activate(&line));
        TypeInto(&line, "סכום", "100");
        Choose(&line, "פעולה", "חוב");
        Choose(&line, "Typ", "דמי חבר");
        ASSERT_EQ(Edit(&line, "תאריך_התחייבות")->displayText(), "10/03/2024"); // in תשפד
        testsupport::Press(Find<QPushButton>(&line, "שמור_תרומת_מתפלל"));
        ASSERT_EQ(Value("SELECT count(*) FROM TBteromot").toInt(), 1);
    }
    boxes.clear();
    open();
    run(0);
    EXPECT_EQ(boxes.prompts(), (QStringList{Asked(kCreate, kByTariff, 1), Charged(1, 1)}));
    // One fee of the year for him (the one typed, without a year), one for
    // the other member with a tariff.
    EXPECT_EQ(Value("SELECT count(*) FROM TBteromot WHERE IDחבר = 1 AND type = 2 AND "
                    "date(תאריך_התחייבות) BETWEEN '2023-09-16' AND '2024-10-02'")
                  .toInt(),
              1);
    EXPECT_TRUE(Value("SELECT shana FROM TBteromot WHERE IDחבר = 1").isNull());
    EXPECT_EQ(charges(), "2:100:open");
    EXPECT_DOUBLE_EQ(tovel::HaverBalance(1, QDate(2024, 3, 11)), -100);
}

TEST_F(FeeWindow, AYearStoredAnotherWayIsChargedOnce) {
    Boxes boxes;
    addCharge(1, 1, 100, false, "תשפ\"ד");
    FrmDmyHaver* w = open();
    TypeYear(w, "תשפ\"ד");
    run(0);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TBteromot WHERE IDחבר = 1").toInt(), 1);
    EXPECT_EQ(charges(), "2:100:open");
}

TEST_F(FeeWindow, BadInputAsksNothingAndStoresNothing) {
    const struct {
        const char* name;
        std::function<void(FrmDmyHaver*)> spoil;
        const char* message;
        const char* focus;
    } cases[] = {
        {"letters in the fixed sum", [](FrmDmyHaver* w) { TypeInto(w, "סכום_קבוע", "abc"); },
         "הסכום חייב להיות מספר", "סכום_קבוע"},
        {"letters after digits", [](FrmDmyHaver* w) { TypeInto(w, "סכום_קבוע", "12א"); },
         "הסכום חייב להיות מספר", "סכום_קבוע"},
        {"too many decimals", [](FrmDmyHaver* w) { TypeInto(w, "סכום_קבוע", "10.125"); },
         "לכל היותר 2 ספרות", "סכום_קבוע"},
        {"a minus sign", [](FrmDmyHaver* w) { TypeInto(w, "סכום_קבוע", "-100"); },
         "הסכום הקבוע אינו יכול להיות שלילי", "סכום_קבוע"},
        {"a member not in the list", [](FrmDmyHaver* w) { TypeInto(w, "מתפלל_דמי_חבר", "פלוני"); },
         "בחר חבר מהרשימה", "מתפלל_דמי_חבר"},
        {"a member deleted meanwhile",
         [](FrmDmyHaver* w) {
             Choose(w, "מתפלל_דמי_חבר", "כהן משה (1)");
             Exec("DELETE FROM TBmitpall WHERE ID = 1");
         },
         "החבר שנבחר נמחק", "מתפלל_דמי_חבר"},
    };
    addCharge(5, 3, 10, true, "תשפ");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Exec("INSERT OR IGNORE INTO TBmitpall (ID, family, privt, tariff) VALUES (1, 'כהן', 'משה', "
             "2)");
        Boxes boxes;
        FrmDmyHaver* w = open();
        const QString before = Dump("TBteromot");
        c.spoil(w);
        run(0);
        ASSERT_EQ(boxes.calls.size(), 1);
        EXPECT_TRUE(boxes.calls.first().prompt.contains(QString::fromUtf8(c.message)))
            << boxes.calls.first().prompt.toStdString();
        EXPECT_EQ(FocusName(), c.focus);
        EXPECT_EQ(Dump("TBteromot"), before);
        EXPECT_TRUE(w->isVisible());
    }
}

TEST_F(FeeWindow, EnterMovesOn) {
    FrmDmyHaver* w = open();
    Enter(w, "מתפלל_דמי_חבר");
    EXPECT_EQ(FocusName(), "סכום_קבוע");
    Enter(w, "סכום_קבוע");
    EXPECT_EQ(FocusName(), "shana");
    Enter(w, "shana");
    EXPECT_EQ(FocusName(), "Act(0)");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(FocusName(), "Action");
}

TEST_F(FeeWindow, TheLanguageSwitchesWithTheHub) {
    QWidget hubWindow;
    hub_.hubWindow = &hubWindow;
    FrmDmyHaver* w = open();
    Press(w, "שפה");
    EXPECT_EQ(Find<QRadioButton>(w, "Act(0)")->text(), "New");
    EXPECT_EQ(Button(w, "Action")->text(), "Ok");
    EXPECT_EQ(Value("SELECT Language FROM TBcontrol").toInt(), 1);
    Press(w, "שפה");
    EXPECT_EQ(Find<QRadioButton>(w, "Act(0)")->text(), "הכנס חדש");
}

TEST_F(FeeWindow, TheTariffsButtonOpensTheTariffsWindowModally) {
    FrmDmyHaver* w = open();
    QString shown;
    QTimer::singleShot(0, [&] {
        if (QWidget* m = QApplication::activeModalWidget()) {
            shown = m->objectName();
            m->close();
        }
    });
    Press(w, "הגדרת_תעריפים");
    EXPECT_EQ(shown, "FrmPricename");
    EXPECT_TRUE(w->isVisible());
}

} // namespace
