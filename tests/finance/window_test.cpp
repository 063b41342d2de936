// The money line window driven through its named controls: opening in both
// modes, the record display, "חדש", the Enter order, the amount box, the
// honour kinds, the portions and the language switch.
#include "window.h"

#include "calendar/luh.h"
#include "common/hebdate.h"
#include "common/lang.h"
#include "finance/datebox.h"

#include <QFrame>

using namespace financetest;
using tovel::finance::FrmTrumotD;

namespace {

using Window = MoneyWindow;

TEST_F(Window, NewModeTakesTheHubMember) {
    addLedger();
    hub_.memb = 3;
    FrmTrumotD* w = open(0);
    EXPECT_EQ(Shown(w, "ID"), "5");
    EXPECT_TRUE(IsRed(Label(w, "IDL")));
    EXPECT_EQ(Shown(w, "סכום"), "0.00 ₪");
    EXPECT_TRUE(IsRed(Label(w, "סכוםL")));
    EXPECT_EQ(Shown(w, "תאריך_התחייבות"), "10/03/2024");
    EXPECT_EQ(Combo(w, "פעולה")->currentIndex(), -1);
    EXPECT_EQ(Combo(w, "Typ")->currentIndex(), -1);
    // With no action chosen, neither the pledge frame nor the payment frame is shown.
    EXPECT_FALSE(Find<QFrame>(w, "bkסיבה")->isVisible());
    EXPECT_FALSE(Find<QFrame>(w, "bkפעולה")->isVisible());
    EXPECT_EQ(Shown(w, "מתפלל"), "מזרחי יוסף (3)");
    EXPECT_EQ(Shown(w, "על_שם"), "");
    EXPECT_EQ(w->windowTitle(), "קליטה ועדכון תרומות");
    // Every member is listed in both boxes, ordered by family name.
    EXPECT_EQ(Combo(w, "על_שם")->count(), 3);
    EXPECT_EQ(Combo(w, "מתפלל")->itemText(0), "כהן משה (1)");
}

// With no lines the numbering starts at 1. Member 42 is not among the three members, so the box is
// left without a choice and the window still opens.
TEST_F(Window, NewModeOnAnEmptyLedgerAndAMemberThatIsGone) {
    hub_.memb = 42;
    FrmTrumotD* w = open(0);
    EXPECT_EQ(Shown(w, "ID"), "1");
    EXPECT_EQ(Combo(w, "מתפלל")->currentIndex(), -1);
}

TEST_F(Window, EditShowsEveryPaymentField) {
    addLedger();
    hub_.action = 3;
    FrmTrumotD* w = open(1);
    EXPECT_FALSE(IsRed(Label(w, "IDL")));
    EXPECT_EQ(Shown(w, "ID"), "3");
    EXPECT_EQ(Shown(w, "מתפלל"), "כהן משה (1)");
    EXPECT_EQ(Shown(w, "סכום"), "1,234.50 ₪");
    EXPECT_EQ(Shown(w, "סיבה_תרומות"), "עליה,נח");
    EXPECT_EQ(Shown(w, "פעולה"), "תשלום");
    EXPECT_EQ(Shown(w, "Typ"), "הכנסה");
    // The two frames exclude each other once an action is known: a payment shows this one, a
    // pledge the other, as the pledge test below checks the other way round.
    EXPECT_TRUE(Find<QFrame>(w, "bkפעולה")->isVisible());
    EXPECT_FALSE(Find<QFrame>(w, "bkסיבה")->isVisible());
    EXPECT_EQ(Shown(w, "אמצעי_תשלום"), "שק"); // stored with a trailing blank
    EXPECT_EQ(Shown(w, "אסמכתא_תרומות"), "77123");
    EXPECT_EQ(Shown(w, "תאריך_התחייבות"), "01/02/2024");
    EXPECT_EQ(Shown(w, "תאריך_תשלום"), "05/02/2024");
    EXPECT_EQ(Shown(w, "תאריך_פרעון"), "01/04/2024");
    EXPECT_EQ(Shown(w, "על_שם"), "מזרחי יוסף (3)");
    EXPECT_EQ(Shown(w, "הופק_תרומות"), "לא הופקה קבלה");
    EXPECT_TRUE(Button(w, "הופק_תרומות")->isEnabled());
    EXPECT_TRUE(Button(w, "בנק_תרומות")->isChecked());
    EXPECT_EQ(Shown(w, "בנק_תרומות"), "הופקד בבנק");
    EXPECT_TRUE(Button(w, "בנק_תרומות")->isEnabled());
}

TEST_F(Window, EditOnAPledgeHidesThePaymentFields) {
    addLedger();
    hub_.action = 4;
    FrmTrumotD* w = open(1);
    EXPECT_EQ(Shown(w, "פעולה"), "חוב");
    EXPECT_EQ(Shown(w, "Typ"), "דמי חבר");
    EXPECT_TRUE(Find<QFrame>(w, "bkסיבה")->isVisible());
    EXPECT_FALSE(Find<QFrame>(w, "bkפעולה")->isVisible());
    EXPECT_EQ(Shown(w, "תאריך_התחייבות"), "16/09/2023");
    EXPECT_EQ(Combo(w, "אמצעי_תשלום")->currentIndex(), -1);
    EXPECT_EQ(Shown(w, "אסמכתא_תרומות"), "");
    EXPECT_EQ(Shown(w, "מספר_קבלה_תרומות"), "");
    EXPECT_EQ(Shown(w, "תאריך_תשלום"), "__/__/____");
    EXPECT_EQ(Shown(w, "תאריך_פרעון"), "__/__/____");
    EXPECT_EQ(Shown(w, "על_שם"), "");
    EXPECT_FALSE(Button(w, "הופק_תרומות")->isEnabled());
    EXPECT_FALSE(Button(w, "בנק_תרומות")->isEnabled());
}

TEST_F(Window, TypingIntoIDShowsThatLine) {
    addLedger();
    hub_.action = 3;
    FrmTrumotD* w = open(1);
    TypeInto(w, "ID", "4");
    EXPECT_EQ(Shown(w, "סכום"), "300.00 ₪");
    EXPECT_EQ(Shown(w, "פעולה"), "חוב");
    EXPECT_FALSE(IsRed(Label(w, "IDL")));
    TypeInto(w, "ID", "99");
    EXPECT_TRUE(IsRed(Label(w, "IDL")));
    EXPECT_EQ(Shown(w, "מתפלל"), "");
    EXPECT_EQ(Shown(w, "סכום"), "0.00 ₪");
    EXPECT_EQ(Combo(w, "פעולה")->currentIndex(), -1);
    TypeInto(w, "ID", "1");
    EXPECT_EQ(Shown(w, "מתפלל"), "לוי דוד (2)");
    EXPECT_EQ(Combo(w, "Typ")->currentIndex(), -1); // type Null shows no kind
}

TEST_F(Window, NewRecCopiesTheLineShown) {
    addLedger();
    // The line is given a receipt first, and it is already marked as banked, so that the resets
    // after NewRec have something to undo.
    Exec("UPDATE TBteromot SET הופק = 1, מספר_קבלה = 55 WHERE ID = 3");
    Insert("TBkabalot", {{"ID", 55}, {"שורה", 0}, {"IDעל_שם", 3}, {"סכום", 1234.5}});
    hub_.action = 3;
    FrmTrumotD* w = open(1);
    ASSERT_TRUE(Button(w, "הופק_תרומות")->isChecked());
    Press(w, "NewRec");
    // The receipt's number 55 plays no part here: the new number follows the largest money line,
    // 4. What is emptied belongs to the one line alone, namely its amount, addressee, receipt and
    // bank mark.
    EXPECT_EQ(Shown(w, "ID"), "5");
    EXPECT_EQ(Shown(w, "סכום"), "0.00 ₪");
    EXPECT_EQ(Shown(w, "על_שם"), "");
    EXPECT_EQ(Shown(w, "מספר_קבלה_תרומות"), "");
    EXPECT_FALSE(Button(w, "הופק_תרומות")->isChecked());
    EXPECT_EQ(Shown(w, "הופק_תרומות"), "לא הופקה קבלה");
    EXPECT_FALSE(Button(w, "בנק_תרומות")->isChecked());
    EXPECT_EQ(Shown(w, "בנק_תרומות"), "לא הופקד בבנק");
    // The rest stays as a copy.
    EXPECT_EQ(Shown(w, "מתפלל"), "כהן משה (1)");
    EXPECT_EQ(Shown(w, "סיבה_תרומות"), "עליה,נח");
    EXPECT_EQ(Shown(w, "פעולה"), "תשלום");
    EXPECT_EQ(Shown(w, "Typ"), "הכנסה");
    EXPECT_EQ(Shown(w, "אמצעי_תשלום"), "שק");
    EXPECT_EQ(Shown(w, "אסמכתא_תרומות"), "77123");
    EXPECT_EQ(Shown(w, "תאריך_תשלום"), "05/02/2024");
    EXPECT_EQ(Shown(w, "תאריך_פרעון"), "01/04/2024");
    EXPECT_EQ(FocusName(), "מתפלל");
    // The label colour changes only at the next display.
    EXPECT_FALSE(IsRed(Label(w, "IDL")));
}

// The rows share one window and run in order, so an action chosen in one row holds for those after
// it. The rows with no action must stay first, since an empty action means that nothing is chosen,
// not that the choice is cleared.
TEST_F(Window, EnterMovesTheFocusInItsOrder) {
    hub_.memb = 1;
    FrmTrumotD* w = open(0);
    const struct {
        const char* action; // chosen in פעולה before Enter ("" for none)
        const char* from;
        const char* to;
    } cases[] = {
        {"", "ID", "מתפלל"},
        {"", "מתפלל", "סכום"},
        {"", "סכום", "רשימת_פרשיות"},
        {"", "רשימת_פרשיות", "רשימת_עליות"},
        {"", "רשימת_עליות", "סיבה_תרומות"},
        {"", "סיבה_תרומות", "פעולה"},
        {"", "פעולה", "פעולה"}, // nothing chosen: the focus stays
        {"תשלום", "פעולה", "אמצעי_תשלום"},
        {"תשלום", "אמצעי_תשלום", "אסמכתא_תרומות"},
        {"תשלום", "אסמכתא_תרומות", "תאריך_תשלום"},
        {"תשלום", "תאריך_תשלום", "תאריך_פרעון"},
        {"תשלום", "תאריך_פרעון", "שמור_תרומת_מתפלל"},
        {"תשלום", "Typ", "על_שם"},
        {"תשלום", "על_שם", "שמור_תרומת_מתפלל"},
        {"חוב", "פעולה", "תאריך_התחייבות"},
        {"חוב", "תאריך_התחייבות", "שמור_תרומת_מתפלל"},
        {"חוב", "Typ", "שמור_תרומת_מתפלל"}, // the addressee box is hidden
        {"חוב", "שמור_תרומת_מתפלל", "מתפלל"},
    };
    for (const auto& c : cases) {
        // The first character is tested, so an empty string leaves the action box alone.
        if (*c.action) Choose(w, "פעולה", QString::fromUtf8(c.action));
        Enter(w, QString::fromUtf8(c.from));
        EXPECT_EQ(FocusName(), QString::fromUtf8(c.to)) << c.from << " with " << c.action;
    }
}

TEST_F(Window, AmountBoxReadsFormatsAndColoursItsLabel) {
    hub_.memb = 1;
    FrmTrumotD* w = open(0);
    Boxes boxes;
    TypeInto(w, "סכום", "1,234.50");
    EXPECT_FALSE(IsRed(Label(w, "סכוםL")));
    Enter(w, "סכום");
    EXPECT_EQ(Shown(w, "סכום"), "1,234.50 ₪");
    EXPECT_EQ(FocusName(), "רשימת_פרשיות");
    // A minus turns the label red while typing, but Enter drops the sign: -50 becomes 50.00 and
    // the focus may move on.
    TypeInto(w, "סכום", "-50");
    EXPECT_TRUE(IsRed(Label(w, "סכוםL")));
    Enter(w, "סכום");
    EXPECT_EQ(Shown(w, "סכום"), "50.00 ₪");
    TypeInto(w, "סכום", "");
    EXPECT_TRUE(IsRed(Label(w, "סכוםL")));
    TypeInto(w, "סכום", "12א");
    Enter(w, "סכום");
    EXPECT_TRUE(boxes.said("הסכום חייב להיות מספר"));
    // A text that is not a number is neither cleared nor formatted, and the focus stays, so the
    // user can correct what was typed.
    EXPECT_EQ(Shown(w, "סכום"), "12א");
    EXPECT_EQ(FocusName(), "סכום");
}

// Two kinds of refusal with different messages, both of which empty the box and keep the focus in
// it.
TEST_F(Window, DateBoxRefusesANonDate) {
    hub_.memb = 1;
    FrmTrumotD* w = open(0);
    Choose(w, "פעולה", "תשלום");
    Boxes boxes;
    // A day the calendar does not have is told so; a date half typed is told
    // its form.
    TypeInto(w, "תאריך_תשלום", "31/02/2024");
    Enter(w, "תאריך_תשלום");
    EXPECT_EQ(boxes.prompts(), QStringList{"התאריך 31/02/2024 אינו קיים בלוח השנה !!!"});
    EXPECT_EQ(Shown(w, "תאריך_תשלום"), "__/__/____");
    EXPECT_EQ(FocusName(), "תאריך_תשלום");
    boxes.clear();
    // The year has two of its four digits, so this counts as half typed although 31 February would
    // not exist either.
    TypeInto(w, "תאריך_תשלום", "31/02/20");
    Enter(w, "תאריך_תשלום");
    EXPECT_EQ(boxes.prompts(), QStringList{tovel::finance::kDateMessage});
    EXPECT_EQ(Shown(w, "תאריך_תשלום"), "__/__/____");
    EXPECT_EQ(FocusName(), "תאריך_תשלום");
    boxes.clear();
    // The refusal emptied the box, so a second Enter passes an empty date and the user is not held
    // there.
    Enter(w, "תאריך_תשלום"); // the empty date passes
    EXPECT_TRUE(boxes.calls.isEmpty());
    EXPECT_EQ(FocusName(), "תאריך_פרעון");
    // The button beside the date box fills in the same day that a new line gets as its pledge
    // date.
    Press(w, "Sתאריך_פרעון");
    EXPECT_EQ(Shown(w, "תאריך_פרעון"), "10/03/2024");
}

TEST_F(Window, PortionsAreTheYearsAndComposeTheReason) {
    hub_.memb = 1;
    FrmTrumotD* w = open(0);
    QComboBox* portions = Combo(w, "רשימת_פרשיות");
    tovel::LUH luh;
    // The expected list is worked out here from the calendar, apart from the window. Valst gives
    // the year without its thousands, so 5000 is added: the letters תשפד make 784, which becomes
    // 5784.
    luh.פרשיות_השנה(tovel::CalValue(tovel::LUH::Valst(tovel::ThisShna().toStdString()) + 5000));
    ASSERT_EQ(portions->count(), static_cast<int>(luh.פרשות_השנה().size()));
    EXPECT_EQ(portions->itemText(0).toStdString(), luh.פרשות_השנה().front());
    // The window opens with a portion already chosen, so choosing an honour is enough to compose a
    // full reason.
    EXPECT_EQ(portions->currentText(), tovel::LastPrsha());
    EXPECT_FALSE(portions->currentText().isEmpty());

    Choose(w, "רשימת_עליות", "שלישי");
    // Moving the focus on from the honour list lets the choice take effect before the reason is
    // read. The honour comes first and the portion after the comma.
    Combo(w, "רשימת_פרשיות")->setFocus();
    EXPECT_EQ(Shown(w, "סיבה_תרומות"), "שלישי," + tovel::LastPrsha());
    Choose(w, "רשימת_פרשיות", portions->itemText(3));
    EXPECT_EQ(Shown(w, "סיבה_תרומות"), "שלישי," + portions->itemText(3));
    // A typed reason stays whatever is chosen after it; emptied, it is
    // composed again.
    TypeInto(w, "סיבה_תרומות", "typed");
    // Both ways that could compose the reason again are tried, passing the focus through the list
    // and choosing another portion; neither may replace the typed text.
    Combo(w, "רשימת_פרשיות")->setFocus();
    Choose(w, "רשימת_פרשיות", portions->itemText(4));
    EXPECT_EQ(Shown(w, "סיבה_תרומות"), "typed");
    TypeInto(w, "סיבה_תרומות", "");
    Choose(w, "רשימת_פרשיות", portions->itemText(5));
    EXPECT_EQ(Shown(w, "סיבה_תרומות"), "שלישי," + portions->itemText(5));
}

// A reason typed by the user is stored as typed, however the focus passes
// the portion and honour lists after it, and the line then shows no
// portion; a line whose reason was composed shows its honour and portion.
TEST_F(Window, ATypedReasonIsStoredAsTypedAndALineWithoutAPortionShowsNone) {
    hub_.memb = 1;
    FrmTrumotD* w = open(0);
    QComboBox* portions = Combo(w, "רשימת_פרשיות");
    // The test needs a portion chosen from the start: without one, passing the lists could not
    // show whether the typed reason gets overwritten.
    ASSERT_FALSE(portions->currentText().isEmpty());
    Choose(w, "פעולה", "חוב");
    Choose(w, "Typ", "תרומה");
    TypeInto(w, "סכום", "100");
    TypeInto(w, "סיבה_תרומות", "תשלום כהן");
    // Tab on around the window, through the portion list and past it.
    bool passed = false;
    // The round ends at the honour list; the limit of 40 presses keeps a broken tab order from
    // looping for good, and the check after it then fails.
    for (int i = 0; i < 40 && !passed; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        passed = FocusName() == "רשימת_עליות";
    }
    ASSERT_TRUE(passed);
    EXPECT_EQ(Shown(w, "סיבה_תרומות"), "תשלום כהן");
    Boxes boxes(vb::vbYes);
    Press(w, "שמור_תרומת_מתפלל");
    EXPECT_EQ(Value("SELECT סיבה FROM TBteromot").toString(), "תשלום כהן");
    EXPECT_EQ(Shown(w, "סיבה_תרומות"), "תשלום כהן");
    // The save shows the stored line again, and its reason names no portion, so the portion chosen
    // at opening is cleared as well.
    EXPECT_EQ(portions->currentText(), "");
    EXPECT_EQ(Combo(w, "רשימת_עליות")->currentText(), "");

    // A composed reason: shown again with its honour and portion.
    Press(w, "NewRec");
    TypeInto(w, "סכום", "50");
    // NewRec copied the typed reason, which would block composing; emptying the box hands the
    // reason back to the two lists.
    TypeInto(w, "סיבה_תרומות", "");
    Choose(w, "רשימת_עליות", "לוי");
    Choose(w, "רשימת_פרשיות", portions->itemText(2));
    EXPECT_EQ(Shown(w, "סיבה_תרומות"), "לוי," + portions->itemText(2));
    Press(w, "שמור_תרומת_מתפלל");
    const long long id = Value("SELECT max(ID) FROM TBteromot").toLongLong();
    EXPECT_EQ(Value("SELECT סיבה FROM TBteromot WHERE ID = ?", {id}).toString(),
              "לוי," + portions->itemText(2));
    EXPECT_EQ(portions->currentText(), portions->itemText(2));
    EXPECT_EQ(Combo(w, "רשימת_עליות")->currentText(), "לוי");
    // Back to the first line: no portion again.
    TypeInto(w, "ID", QString::number(id - 1));
    EXPECT_EQ(Shown(w, "סיבה_תרומות"), "תשלום כהן");
    EXPECT_EQ(portions->currentText(), "");
}

TEST_F(Window, HonourKindsAddAndRenameFromTen) {
    hub_.memb = 1;
    FrmTrumotD* w = open(0);
    Boxes boxes(vb::vbYes);
    Inputs inputs;
    TypeInto(w, "רשימת_עליות", "פתיחה");
    // The question about an unknown kind comes when the focus leaves the list, not while the name
    // is being typed.
    Combo(w, "מתפלל")->setFocus(); // leave the list
    EXPECT_TRUE(boxes.said("אשר הוספת כיבוד 'פתיחה' לרשימת הכיבודים!!!"));
    EXPECT_EQ(Value("SELECT ID FROM TBtypealiot WHERE Ups = 'פתיחה'").toInt(), 9);
    EXPECT_EQ(Shown(w, "רשימת_עליות"), "פתיחה");
    // The portion chosen at opening follows the comma; it depends on the calendar, so just the
    // beginning is compared.
    EXPECT_TRUE(Shown(w, "סיבה_תרומות").startsWith("פתיחה,"));

    // Position 9 shows the edit button; a kind below 10 keeps its name.
    Choose(w, "רשימת_עליות", "פתיחה");
    // The limits differ by one: at position 9 the button can be seen, but pressing it asks for no
    // name.
    EXPECT_TRUE(Button(w, "ערוך_כיבוד_עליה")->isVisible());
    Press(w, "ערוך_כיבוד_עליה");
    EXPECT_TRUE(inputs.calls.isEmpty());
    Choose(w, "רשימת_עליות", "לוי");
    EXPECT_FALSE(Button(w, "ערוך_כיבוד_עליה")->isVisible());

    boxes.clear();
    TypeInto(w, "רשימת_עליות", "הגבהה");
    Combo(w, "מתפלל")->setFocus();
    // The second kind added gets number 10, the first one that may be renamed.
    EXPECT_EQ(Value("SELECT ID FROM TBtypealiot WHERE Ups = 'הגבהה'").toInt(), 10);
    Choose(w, "רשימת_עליות", "הגבהה");
    // The answer is queued before the press, because the name is asked for while the press is
    // being handled.
    inputs.next(QString("גלילה"));
    Press(w, "ערוך_כיבוד_עליה");
    ASSERT_EQ(inputs.calls.size(), 1);
    EXPECT_EQ(inputs.calls[0].prompt, "בחר שם חדש לכיבוד/עליה !!");
    EXPECT_EQ(inputs.calls[0].title, "עריכת שם כיבוד/עליה");
    EXPECT_EQ(inputs.calls[0].defaultText, "הגבהה");
    EXPECT_EQ(Value("SELECT Ups FROM TBtypealiot WHERE ID = 10").toString(), "גלילה");
    // The renamed kind keeps its number and its place in the list, and the list stays on it.
    EXPECT_EQ(Combo(w, "רשימת_עליות")->currentIndex(), 10);
    EXPECT_EQ(FocusName(), "רשימת_עליות");

    // No: nothing added, the list emptied and focused again.
    boxes.next(vb::vbNo);
    TypeInto(w, "רשימת_עליות", "אחר");
    Combo(w, "מתפלל")->setFocus();
    EXPECT_FALSE(Value("SELECT ID FROM TBtypealiot WHERE Ups = 'אחר'").isValid());
    EXPECT_EQ(Shown(w, "רשימת_עליות"), "");
    EXPECT_EQ(FocusName(), "רשימת_עליות");
}

TEST_F(Window, LanguageSwitchMirrorsAndEmptiesTheChoices) {
    addLedger();
    QWidget hubWindow;
    hubWindow.setObjectName("FrmMany");
    auto* hubLabel = new QLabel("תורמים", &hubWindow);
    hubLabel->setObjectName("כותרת");
    tovel::setTag(hubLabel, "Donors*1*1*1*1");
    tovel::MakeLangTbl(&hubWindow);
    hub_.hubWindow = &hubWindow;
    hub_.action = 3;
    FrmTrumotD* w = open(1);
    // The place in Hebrew is kept for two checks: English must put the label further left, and
    // switching back must return it to exactly this place.
    const int hebrewLeft = Label(w, "IDL")->x();
    Press(w, "שפה");
    // The language is written to the settings at the press, not when the window closes.
    EXPECT_EQ(Value("SELECT Language FROM TBcontrol WHERE record = 1").toInt(), 1);
    EXPECT_EQ(w->windowTitle(), "Trumot New Update");
    EXPECT_EQ(Shown(w, "IDL"), "Record");
    EXPECT_EQ(Shown(w, "מיון_תרומות(13)"), "In The Name Of ");
    EXPECT_EQ(Shown(w, "NewRec"), "New");
    EXPECT_EQ(Shown(w, "שפה"), "ע");
    EXPECT_TRUE(Button(w, "שפה")->isChecked());
    EXPECT_LT(Label(w, "IDL")->x(), hebrewLeft);
    EXPECT_EQ(w->layoutDirection(), Qt::LeftToRight);
    EXPECT_EQ(hubLabel->text(), "Donors");
    // The chosen entries are dropped by the switch while typed boxes keep theirs, so a save after
    // a switch needs these choices made again.
    for (const char* name : {"מתפלל", "על_שם", "פעולה", "Typ", "אמצעי_תשלום"})
        EXPECT_EQ(Combo(w, name)->currentIndex(), -1) << name;
    EXPECT_EQ(Shown(w, "סכום"), "1,234.50 ₪"); // boxes keep their text
    EXPECT_EQ(Shown(w, "סיבה_תרומות"), "עליה,נח");

    Press(w, "שפה");
    // The second press undoes the first in the setting, the texts, the title, the label's place
    // and the hub's label.
    EXPECT_EQ(Value("SELECT Language FROM TBcontrol WHERE record = 1").toInt(), 0);
    EXPECT_EQ(Shown(w, "מיון_תרומות(13)"), "קבלה על שם");
    EXPECT_EQ(w->windowTitle(), "קליטה ועדכון תרומות");
    EXPECT_EQ(Label(w, "IDL")->x(), hebrewLeft);
    EXPECT_EQ(hubLabel->text(), "תורמים");
}

TEST_F(Window, OpensInEnglishWhenTheSettingSaysSo) {
    // Called for its effect as well as its result: nothing else here selects English, and it must
    // come before open(), since the window takes its language while loading.
    ASSERT_TRUE(tovel::GetLang(1) == 1);
    hub_.memb = 1;
    FrmTrumotD* w = open(0);
    EXPECT_TRUE(Button(w, "שפה")->isChecked());
    EXPECT_EQ(Shown(w, "מיון_תרומות(1)"), "Member");
    EXPECT_EQ(Shown(w, "Label1(0)"), "Trumot New Update");
    // Unlike a switch in an open window, opening in English keeps the member taken from the hub.
    EXPECT_EQ(Shown(w, "מתפלל"), "כהן משה (1)");
}

// An amount and an action are entered first, so there is something that closing could have
// written. The window is still owned by the test class after it closes, so asking whether it is
// visible is valid.
TEST_F(Window, CloseSavesNothing) {
    hub_.memb = 1;
    FrmTrumotD* w = open(0);
    Choose(w, "פעולה", "חוב");
    TypeInto(w, "סכום", "10");
    Press(w, "סיים");
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(Value("SELECT count(*) FROM TBteromot").toInt(), 0);
}

} // namespace
