// The expense and investment window, driven through its named controls.
#include "fixture.h"

#include "commacases.h"

#include "finance/datebox.h"
#include "finance/frmhothahotd.h"
#include "support/press.h"

#include <QCheckBox>
#include <memory>

using namespace financetest;
using tovel::finance::FrmHothahotD;

namespace {

// Opens the expense window on prepared rows of TBhothahot, works its controls by their names, and
// checks prompts, focus, shown values and stored rows. A test opens the window on a number with
// open(), mostly completes an entry with fillNew() and then changes the one value it is about. The
// hub double counts the refreshes and receives the delete requests. A Boxes object has to be alive
// before a press that may raise a message, since it supplies the answer and keeps the prompts for
// the checks.
class Expenses : public FinanceFixture {
protected:
    void TearDown() override {
        // The window goes first, while what the base class set up for it still stands.
        window_.reset();
        FinanceFixture::TearDown();
    }
    // Opens the window as the hub does: load, then the number into the box.
    FrmHothahotD* open(long long id) {
        // The assignment destroys the window of an earlier call, so a pointer that call returned
        // must not be used after this one.
        window_ = std::make_unique<FrmHothahotD>(&hub_);
        window_->Form_Load();
        // Writing the number is what brings up the row. A number without a row, such as 7 in a
        // table holding only row 1, leaves an entry that a save stores as new.
        Edit(window_.get(), "IDהוצאות")->setText(QString::number(id));
        // EXPECT and not ASSERT, because an ASSERT returns without a value and can't stand in a
        // function that returns a pointer.
        EXPECT_TRUE(Activate(window_.get()));
        return window_.get();
    }
    // The due date is one day after the payment date, so these rows don't raise the date warning
    // by themselves. No reference is given, which leaves that field out of the insert.
    void addRow(long long id, const QString& typ, const QString& description, double sum = 10) {
        Insert("TBhothahot", {{"ID", id},
                              {"typ", typ},
                              {"תיאור", description},
                              {"סכום", sum},
                              {"באמצעות", "מזומן"},
                              {"תאריך_תשלום", "2024-01-05"},
                              {"תאריך_פרעון", "2024-01-06"},
                              {"בנק", false}});
    }
    QStringList descriptions() {
        QComboBox* c = Combo(window_.get(), "תיאור_הוצאות");
        QStringList out;
        for (int i = 0; i < c->count(); ++i)
            out << c->itemText(i);
        return out;
    }
    // A complete new expense: type, description, amount and means.
    void fillNew(FrmHothahotD* w) {
        // The type comes first because choosing it fills the description list. The dates are left
        // alone: both start at today, and equal dates raise no warning.
        Choose(w, "סוג_הוצאות", "הוצאה");
        Choose(w, "תיאור_הוצאות", "חשמל");
        TypeInto(w, "סכום_הוצאות", "250");
        Choose(w, "באמצעות_הוצאות", "שק");
    }

    // Declared before the window, which holds a pointer to it: members are destroyed in reverse
    // order, so the hub outlives the window.
    HubDouble hub_;
    std::unique_ptr<FrmHothahotD> window_;
};

TEST_F(Expenses, AnEmptyTableGivesNumberOneAndTheFixedDescriptions) {
    Boxes boxes;
    FrmHothahotD* w = open(0);
    Press(w, "חדש_הוצאות");
    EXPECT_EQ(Edit(w, "IDהוצאות")->text(), "1");
    EXPECT_EQ(FocusName(), "IDהוצאות");
    Choose(w, "סוג_הוצאות", "הוצאה");
    // The extra parentheses keep the commas of the list from splitting the macro's arguments.
    EXPECT_EQ(descriptions(),
              (QStringList{"מים", "חשמל", "עיריה", "ניקיון", "הגהה", "חזן", "קורא בתורה"}));
    // Choosing a type fills the list but selects no description; the user still has to pick one.
    EXPECT_EQ(Combo(w, "תיאור_הוצאות")->currentIndex(), -1);
    Choose(w, "סוג_הוצאות", "השקעה");
    EXPECT_EQ(descriptions(), (QStringList{"מיזוג", "צבע", "גינון", "ריהוט"}));
    // Both dates start at today.
    EXPECT_EQ(Edit(w, "תאריך_תשלום_הוצאות")->displayText(), "10/03/2024");
    EXPECT_EQ(Edit(w, "תאריך_פרעון_הוצאות")->displayText(), "10/03/2024");
}

// Rows 1, 2 and 4 leave a gap at 3, and that is the number given. One past the highest number
// would be 5.
TEST_F(Expenses, NewTakesTheFirstFreeNumber) {
    for (long long id : {1, 2, 4})
        addRow(id, "הוצאה", "מים");
    FrmHothahotD* w = open(1);
    Press(w, "חדש_הוצאות");
    EXPECT_EQ(Edit(w, "IDהוצאות")->text(), "3");
    EXPECT_EQ(Combo(w, "סוג_הוצאות")->currentIndex(), -1);
}

// Descriptions stored under the chosen type are added after the fixed ones even when they repeat
// them, so two entries appear twice here. The stored part doesn't follow the row numbers: the
// description of row 2 comes before that of row 1. Row 3 belongs to the other type and shows up
// only there.
TEST_F(Expenses, StoredDescriptionsFollowTheFixedOnes) {
    addRow(1, "הוצאה", "מים");
    addRow(2, "הוצאה", "חזן");
    addRow(3, "השקעה", "מחשב");
    FrmHothahotD* w = open(9);
    Choose(w, "סוג_הוצאות", "הוצאה");
    EXPECT_EQ(descriptions(), (QStringList{"מים", "חשמל", "עיריה", "ניקיון", "הגהה", "חזן",
                                           "קורא בתורה", "חזן", "מים"}));
    Choose(w, "סוג_הוצאות", "השקעה");
    EXPECT_EQ(descriptions(), (QStringList{"מיזוג", "צבע", "גינון", "ריהוט", "מחשב"}));
}

// The row has no payment date, and that drives the test: the window fills in today, 10/03/2024,
// which is later than the stored due date 01/02/2024, so saving an untouched row still raises the
// date warning.
TEST_F(Expenses, AStoredRowShowsAndSavesUnchanged) {
    Boxes boxes;
    Insert("TBhothahot", {{"ID", 5},
                          {"typ", "השקעה"},
                          {"תיאור", "צבע"},
                          {"סכום", 1234.5},
                          {"באמצעות", "הוראת קבע"},
                          {"אסמכתא", "778"},
                          {"תאריך_פרעון", "2024-02-01"},
                          {"בנק", true}});
    FrmHothahotD* w = open(5);
    EXPECT_EQ(Combo(w, "סוג_הוצאות")->currentText(), "השקעה");
    EXPECT_EQ(Combo(w, "תיאור_הוצאות")->currentText(), "צבע");
    // Index 1 is the place in the fixed list of this type, so the stored text was matched to an
    // entry and not just written into the box.
    EXPECT_EQ(Combo(w, "תיאור_הוצאות")->currentIndex(), 1);
    EXPECT_EQ(Edit(w, "סכום_הוצאות")->text(), "1,234.50 ₪");
    EXPECT_EQ(Combo(w, "באמצעות_הוצאות")->currentText(), "הוראת קבע");
    EXPECT_EQ(Edit(w, "אסמכתא_הוצאות")->text(), "778");
    // A payment date never stored shows today.
    EXPECT_EQ(Edit(w, "תאריך_תשלום_הוצאות")->displayText(), "10/03/2024");
    EXPECT_EQ(Edit(w, "תאריך_פרעון_הוצאות")->displayText(), "01/02/2024");
    EXPECT_TRUE(Find<QCheckBox>(w, "בנק_הוצאות")->isChecked());

    // Payment 10/03 after due 01/02: the warning, then the existing-row
    // question; both answered Yes.
    Press(w, "שמור_הוצאות");
    EXPECT_EQ(boxes.prompts(), (QStringList{"שים לב תאריך התשלום מאוחר מתאריך הפרעון !!!",
                                            "אשר שמירת שינוי ברשומה קיימת !!"}));
    // The box shows the amount with a comma and a currency sign, and the save has to read that
    // text back as 1234.5.
    EXPECT_DOUBLE_EQ(Value("SELECT סכום FROM TBhothahot WHERE ID = 5").toDouble(), 1234.5);
    // The date filled in for the missing one is stored along with the rest, so this field does
    // change.
    EXPECT_EQ(Value("SELECT תאריך_תשלום FROM TBhothahot WHERE ID = 5").toString(), "2024-03-10");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TBhothahot").toInt(), 1);
    EXPECT_EQ(hub_.expenseRefreshes, 1);
    EXPECT_EQ(FocusName(), "חדש_הוצאות");
}

TEST_F(Expenses, SavingANewRowThenAgain) {
    Boxes boxes;
    addRow(1, "הוצאה", "מים");
    FrmHothahotD* w = open(0);
    Press(w, "חדש_הוצאות");
    fillNew(w);
    // The due date left empty is saved as today; an empty reference as Null.
    TypeInto(w, "תאריך_פרעון_הוצאות", "");
    Press(w, "שמור_הוצאות");
    // A new row is stored without a question: the emptied due date counts as today, the same day
    // as the payment date.
    EXPECT_TRUE(boxes.calls.isEmpty()) << boxes.prompts().join('|').toStdString();
    // The amount reads 250.0 because SQLite writes a real number with its decimal point when it
    // joins it to text. The reference is checked separately, since joining a Null would make the
    // whole result Null.
    EXPECT_EQ(Value("SELECT typ || '|' || תיאור || '|' || סכום || '|' || באמצעות || '|' || "
                    "תאריך_פרעון FROM TBhothahot WHERE ID = 2")
                  .toString(),
              "הוצאה|חשמל|250.0|שק|2024-03-10");
    EXPECT_TRUE(Value("SELECT אסמכתא FROM TBhothahot WHERE ID = 2").isNull());
    EXPECT_EQ(hub_.expenseRefreshes, 1);
    EXPECT_EQ(Edit(w, "אסמכתא_הוצאות")->text(), "");
    // The second save edits the same row after the question.
    TypeInto(w, "סכום_הוצאות", "260");
    Press(w, "שמור_הוצאות");
    // The first save left no prompts, so this list holds just what the second one asked.
    EXPECT_EQ(boxes.prompts(), QStringList{"אשר שמירת שינוי ברשומה קיימת !!"});
    EXPECT_DOUBLE_EQ(Value("SELECT סכום FROM TBhothahot WHERE ID = 2").toDouble(), 260);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TBhothahot").toInt(), 2);
    // Answered No, nothing changes.
    boxes.clear();
    // Sets the answer for the coming question; without it the box would again be answered Yes.
    boxes.next(vb::vbNo);
    TypeInto(w, "סכום_הוצאות", "270");
    Press(w, "שמור_הוצאות");
    EXPECT_DOUBLE_EQ(Value("SELECT סכום FROM TBhothahot WHERE ID = 2").toDouble(), 260);
}

// The type chosen with the pointer: a press opens the list, a click on the
// entry chooses it, and the choice stays through the save.
TEST_F(Expenses, ATypeChosenWithThePointerStaysAndIsSaved) {
    Boxes boxes;
    FrmHothahotD* w = open(0);
    Press(w, "חדש_הוצאות");
    testsupport::PickFromList(Combo(w, "סוג_הוצאות"), "השקעה");
    EXPECT_EQ(Combo(w, "סוג_הוצאות")->currentText(), "השקעה");
    // A choice made with the pointer must fill the description list just as one made through
    // Choose does.
    EXPECT_EQ(descriptions(), (QStringList{"מיזוג", "צבע", "גינון", "ריהוט"}));
    testsupport::PickFromList(Combo(w, "תיאור_הוצאות"), "צבע");
    TypeInto(w, "סכום_הוצאות", "300");
    testsupport::PickFromList(Combo(w, "באמצעות_הוצאות"), "מזומן");
    Press(w, "שמור_הוצאות");
    EXPECT_TRUE(boxes.calls.isEmpty()) << boxes.prompts().join('|').toStdString();
    // The table was empty, so the new entry took number 1.
    EXPECT_EQ(Value("SELECT typ || '|' || תיאור || '|' || באמצעות FROM TBhothahot WHERE ID = 1")
                  .toString(),
              "השקעה|צבע|מזומן");
    // Chosen again, the other entry replaces it.
    testsupport::PickFromList(Combo(w, "סוג_הוצאות"), "הוצאה");
    EXPECT_EQ(Combo(w, "סוג_הוצאות")->currentText(), "הוצאה");
}

TEST_F(Expenses, ANewRowStoredUnderAnotherNumberIsShownUnderIt) {
    Boxes boxes;
    addRow(1, "הוצאה", "מים");
    // The hub wrote a number that is not the first free one.
    FrmHothahotD* w = open(7);
    fillNew(w);
    Press(w, "שמור_הוצאות");
    // Number 7 is not kept: the save takes the first free number, which is 2 beside row 1.
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TBhothahot WHERE ID = 2").toInt(), 1);
    EXPECT_EQ(Edit(w, "IDהוצאות")->text(), "2");
    EXPECT_EQ(Combo(w, "תיאור_הוצאות")->currentText(), "חשמל");
    // Saving again edits that row, not a new one.
    Press(w, "שמור_הוצאות");
    // This works because the window took over number 2 after the first save. Had it gone on
    // showing 7, there would be no such row to edit and a third one could appear.
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TBhothahot").toInt(), 2);
}

// No is the standing answer here, so the first save stops at the warning. The payment of 10 May is
// later than the due date of 1 May.
TEST_F(Expenses, TheDateWarning) {
    Boxes boxes(vb::vbNo);
    FrmHothahotD* w = open(1);
    fillNew(w);
    TypeInto(w, "תאריך_תשלום_הוצאות", "10/05/2024");
    TypeInto(w, "תאריך_פרעון_הוצאות", "01/05/2024");
    Press(w, "שמור_הוצאות");
    EXPECT_EQ(boxes.prompts(), QStringList{"שים לב תאריך התשלום מאוחר מתאריך הפרעון !!!"});
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TBhothahot").toInt(), 0);
    // After No the user is put on the due date, ready to correct it.
    EXPECT_EQ(FocusName(), "תאריך_פרעון_הוצאות");
    boxes.clear();
    boxes.next(vb::vbYes);
    Press(w, "שמור_הוצאות");
    // Yes stores both dates as typed; they are neither swapped nor made equal.
    EXPECT_EQ(Value("SELECT תאריך_תשלום || ' ' || תאריך_פרעון FROM TBhothahot").toString(),
              "2024-05-10 2024-05-01");
    // The same day raises no question.
    boxes.clear();
    Press(w, "חדש_הוצאות");
    fillNew(w);
    TypeInto(w, "תאריך_תשלום_הוצאות", "01/05/2024");
    TypeInto(w, "תאריך_פרעון_הוצאות", "01/05/2024");
    Press(w, "שמור_הוצאות");
    EXPECT_TRUE(boxes.calls.isEmpty());
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TBhothahot").toInt(), 2);
}

TEST_F(Expenses, BadInputGivesItsMessageAndStoresNothing) {
    const struct {
        const char* name;
        std::function<void(FrmHothahotD*)> spoil;
        const char* message;
        const char* focus;
    } cases[] = {
        {"no type", [](FrmHothahotD* w) { Combo(w, "סוג_הוצאות")->setCurrentIndex(-1); },
         "בחר סוג הוצאות", "סוג_הוצאות"},
        {"no description", [](FrmHothahotD* w) { TypeInto(w, "תיאור_הוצאות", ""); },
         "בחר תיאור הוצאות", "תיאור_הוצאות"},
        {"amount 0", [](FrmHothahotD* w) { TypeInto(w, "סכום_הוצאות", "0"); }, "הקלד סכום",
         "סכום_הוצאות"},
        {"amount empty", [](FrmHothahotD* w) { TypeInto(w, "סכום_הוצאות", ""); }, "הקלד סכום",
         "סכום_הוצאות"},
        {"letters in the amount", [](FrmHothahotD* w) { TypeInto(w, "סכום_הוצאות", "abc"); },
         "הסכום חייב להיות מספר", "סכום_הוצאות"},
        {"letters after digits", [](FrmHothahotD* w) { TypeInto(w, "סכום_הוצאות", "12א"); },
         "הסכום חייב להיות מספר", "סכום_הוצאות"},
        {"too many decimals", [](FrmHothahotD* w) { TypeInto(w, "סכום_הוצאות", "12.345"); },
         "לכל היותר 2 ספרות", "סכום_הוצאות"},
        {"a minus sign", [](FrmHothahotD* w) { TypeInto(w, "סכום_הוצאות", "-50"); },
         "הסכום חייב להיות גדול מ-0", "סכום_הוצאות"},
        {"no means", [](FrmHothahotD* w) { Combo(w, "באמצעות_הוצאות")->setCurrentIndex(-1); },
         "בחר באמצעות תשלום הוצאה", "באמצעות_הוצאות"},
        {"no such due date",
         [](FrmHothahotD* w) { TypeInto(w, "תאריך_פרעון_הוצאות", "31/02/2024"); },
         "התאריך 31/02/2024 אינו קיים בלוח השנה !!!", "תאריך_פרעון_הוצאות"},
        {"no such payment date",
         [](FrmHothahotD* w) { TypeInto(w, "תאריך_תשלום_הוצאות", "30/13/2024"); },
         "התאריך 30/13/2024 אינו קיים בלוח השנה !!!", "תאריך_תשלום_הוצאות"},
        {"half a payment date", [](FrmHothahotD* w) { TypeInto(w, "תאריך_תשלום_הוצאות", "30/1"); },
         "התאריך חייב להיות במבנה", "תאריך_תשלום_הוצאות"},
    };
    // Row 1 gives the cases something to edit and something that must stay as it is.
    addRow(1, "הוצאה", "מים", 40);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Boxes boxes;
        // Each fault is tried twice, on the stored row 1 and on a new entry numbered 2, so both
        // the edit and the insert have to refuse it.
        for (long long id : {1, 2}) {
            FrmHothahotD* w = open(id == 1 ? 1 : 2);
            if (id == 2) fillNew(w);
            // Copied before the spoiling, so the comparison below covers everything from there to
            // the end of the save.
            const QString before = Dump("TBhothahot");
            c.spoil(w);
            Press(w, "שמור_הוצאות");
            // Stops the test when nothing was said, because the next check reads the first prompt.
            ASSERT_FALSE(boxes.calls.isEmpty());
            EXPECT_TRUE(boxes.calls.first().prompt.contains(QString::fromUtf8(c.message)))
                << boxes.calls.first().prompt.toStdString();
            EXPECT_EQ(FocusName(), c.focus);
            EXPECT_EQ(Dump("TBhothahot"), before);
            // The hub double lives through the whole test, so zero here means that no earlier case
            // caused a refresh either.
            EXPECT_EQ(hub_.expenseRefreshes, 0);
            // The same Boxes serves both passes; a message left over from the first would be taken
            // for that of the second.
            boxes.clear();
        }
    }
}

TEST_F(Expenses, ACommaStandsOnlyBeforeThousands) {
    for (const CommaCase& c : kCommaCases) {
        SCOPED_TRACE(c.typed);
        // An emptied table makes the next new entry number 1 again, the number the check of the
        // stored amount asks for.
        Exec("DELETE FROM TBhothahot");
        FrmHothahotD* w = open(0);
        Press(w, "חדש_הוצאות");
        fillNew(w);
        TypeInto(w, "סכום_הוצאות", QString::fromUtf8(c.typed));
        Boxes boxes(vb::vbOK);
        PressAt(w, "שמור_הוצאות");
        if (c.refused()) {
            // The whole list is compared, so a refused amount such as 12,50 gives its own message
            // and no second one.
            EXPECT_EQ(boxes.prompts(), QStringList{CommaMessage(c)});
            EXPECT_EQ(FocusName(), "סכום_הוצאות");
            EXPECT_EQ(Value("SELECT COUNT(*) FROM TBhothahot").toInt(), 0);
        } else {
            EXPECT_TRUE(boxes.calls.isEmpty()) << boxes.prompts().join('|').toStdString();
            // An exact comparison is possible because the amounts in the table, such as 1250.5 and
            // 1234567.25, have exact binary forms.
            EXPECT_EQ(Value("SELECT סכום FROM TBhothahot WHERE ID = 1").toDouble(), c.value);
            // The accepted amount is rewritten in the money format after the save: 1,250 becomes
            // 1,250.00 with the currency sign.
            EXPECT_EQ(Edit(w, "סכום_הוצאות")->text(), QString::fromUtf8(c.shown));
        }
    }
}

TEST_F(Expenses, DeleteGoesThroughTheHubAndShowsANewEntry) {
    Boxes boxes(vb::vbNo);
    addRow(1, "הוצאה", "מים");
    addRow(2, "הוצאה", "חזן");
    // The hub's delete: the question, then the row on Yes.
    hub_.deleteExpense = [](long long id, QWidget* parent) {
        if (tovel::MsgBox(QStringLiteral("אשר מחיקת רשומה מס' ") + QString::number(id),
                          vb::vbYesNo + vb::vbDefaultButton2, QString(), parent) == vb::vbYes)
            Exec("DELETE FROM TBhothahot WHERE ID = ?", {id});
    };
    FrmHothahotD* w = open(1);
    Press(w, "מחק_הוצאות");
    // The request reached the hub once, with the number the window was showing, although the
    // answer was No.
    EXPECT_EQ(hub_.expenseDeletes, QVector<long long>{1});
    EXPECT_EQ(boxes.prompts(), QStringList{"אשר מחיקת רשומה מס' 1"});
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TBhothahot").toInt(), 2);
    // A new entry all the same, under the first free number.
    EXPECT_EQ(Edit(w, "IDהוצאות")->text(), "3");
    EXPECT_EQ(Combo(w, "סוג_הוצאות")->currentIndex(), -1);
    // Replaces the standing No for the next question only.
    boxes.next(vb::vbYes);
    // The window has moved on to a new entry, so row 2 is brought up again before it is deleted.
    Edit(w, "IDהוצאות")->setText("2");
    Press(w, "מחק_הוצאות");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TBhothahot").toInt(), 1);
    // With row 2 gone its number is free again, and the new entry takes it.
    EXPECT_EQ(Edit(w, "IDהוצאות")->text(), "2");
}

TEST_F(Expenses, EnterMovesThroughTheBoxesToSave) {
    FrmHothahotD* w = open(1);
    const QStringList chain{"IDהוצאות",           "סוג_הוצאות",         "תיאור_הוצאות",
                            "סכום_הוצאות",        "באמצעות_הוצאות",     "אסמכתא_הוצאות",
                            "תאריך_תשלום_הוצאות", "תאריך_פרעון_הוצאות", "שמור_הוצאות"};
    w->findChild<QWidget*>(chain.first())->setFocus();
    // Stops one short of the end: nine names need eight presses, and Enter is never sent to the
    // save button itself.
    for (int i = 0; i + 1 < chain.size(); ++i) {
        SCOPED_TRACE(chain[i].toStdString());
        EXPECT_EQ(FocusName(), chain[i]);
        // The key goes to whatever holds the focus and not to the expected box, so a wrong step
        // shows in the next check.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    EXPECT_EQ(FocusName(), "שמור_הוצאות");
}

TEST_F(Expenses, TheLanguageSwitchesWithTheHub) {
    Boxes boxes;
    addRow(1, "הוצאה", "מים");
    QWidget hubWindow;
    hub_.hubWindow = &hubWindow;
    FrmHothahotD* w = open(1);
    Press(w, "שפה");
    EXPECT_EQ(Label(w, "מיון_הוצאות(3)")->text(), "Sum");
    // The switch is also stored, as 1 for English, and not just shown in this window.
    EXPECT_EQ(Value("SELECT Language FROM TBcontrol").toInt(), 1);
    // The row is shown again.
    EXPECT_EQ(Combo(w, "תיאור_הוצאות")->currentText(), "מים");
    // A second press goes back, which shows that the button toggles between the two languages.
    Press(w, "שפה");
    EXPECT_EQ(Label(w, "מיון_הוצאות(3)")->text(), "סכום");
}

} // namespace
