// Bad input on the money line window: each gives a clear message and the
// focus, and stores nothing.
#include "window.h"

#include "finance/datebox.h"
#include "support/linkguard.h"

using namespace financetest;
using tovel::finance::FrmTrumotD;

namespace {

// Fills in a payment line, spoils one thing about it, presses save and compares the stored tables
// with a copy taken just before the press. The first test does this for a table of cases, each
// holding the function that spoils the line, a part of the message and the box that must end up
// focused. The second repeats one fault after the window's language was switched and looks at the
// wording.
class BadInput : public MoneyWindow {};

TEST_F(BadInput, MessageFocusAndRowsUnchanged) {
    // A member "deleted elsewhere" is deleted straight from the file, his
    // lines left naming him (the program refuses to delete such a member).
    testsupport::BreaksRuleOnPurpose("line-member");
    testsupport::BreaksRuleOnPurpose("line-addressee");
    const struct {
        const char* name;
        std::function<void(FrmTrumotD*)> spoil; // what goes wrong before the save
        const char* message;                    // part of the message shown
        const char* focus;
    } cases[] = {
        {"letters in the sum", [](FrmTrumotD* w) { TypeInto(w, "סכום", "12א"); },
         "הסכום חייב להיות מספר", "סכום"},
        {"too many decimals", [](FrmTrumotD* w) { TypeInto(w, "סכום", "12.345"); },
         "לכל היותר 2 ספרות", "סכום"},
        {"negative sum without Enter", [](FrmTrumotD* w) { TypeInto(w, "סכום", "-50"); },
         "הסכום חייב להיות גדול מ-0", "סכום"},
        {"no such payment date", [](FrmTrumotD* w) { TypeInto(w, "תאריך_תשלום", "31/02/2024"); },
         "התאריך 31/02/2024 אינו קיים בלוח השנה !!!", "תאריך_תשלום"},
        {"half a payment date", [](FrmTrumotD* w) { TypeInto(w, "תאריך_תשלום", "31/02/20"); },
         "התאריך חייב להיות במבנה", "תאריך_תשלום"},
        {"no such pledge date",
         [](FrmTrumotD* w) {
             // The loop has already chosen a payment, so this case turns the line into a debt
             // before it types the pledge date.
             Choose(w, "פעולה", "חוב");
             TypeInto(w, "תאריך_התחייבות", "31/02/2024");
         },
         "התאריך 31/02/2024 אינו קיים בלוח השנה !!!", "תאריך_התחייבות"},
        {"member deleted elsewhere",
         [](FrmTrumotD*) { Exec("DELETE FROM TBmitpall WHERE ID = 1"); }, "המתפלל שנבחר נמחק",
         "מתפלל"},
        {"addressee deleted elsewhere",
         [](FrmTrumotD* w) {
             // The addressee is chosen while row 3 still exists and deleted afterwards, so the
             // window holds a choice whose row is gone.
             Choose(w, "על_שם", "מזרחי יוסף (3)");
             Exec("DELETE FROM TBmitpall WHERE ID = 3");
         },
         "המתפלל שעל שמו הקבלה נמחק", "על_שם"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        window_.reset();
        // The rows are built anew for each case, because two of the cases delete a member.
        Exec("DELETE FROM TBmitpall");
        AddMember(1, "כהן", "משה");
        AddMember(2, "לוי", "דוד", "נפטר");
        AddMember(3, "מזרחי", "יוסף");
        Exec("DELETE FROM TBteromot");
        Exec("DELETE FROM TBkabalot");
        addLedger();
        hub_.memb = 1;
        FrmTrumotD* w = open(0);
        TypeInto(w, "סכום", "100");
        Choose(w, "פעולה", "תשלום");
        Choose(w, "Typ", "תרומה");
        Choose(w, "אמצעי_תשלום", "מזומן");
        // Runs after the good values, so it replaces just one: the sum 100 becomes 12.345 while
        // the rest stays valid.
        c.spoil(w);
        const QString lines = Dump("TBteromot"), receipts = Dump("TBkabalot");
        // A question would be answered Yes, so a save that merely asked would go through and show
        // in the dumps.
        Boxes boxes(vb::vbYes);
        Press(w, "שמור_תרומת_מתפלל");
        ASSERT_EQ(boxes.calls.size(), 1) << boxes.prompts().join('|').toStdString();
        EXPECT_TRUE(boxes.calls[0].prompt.contains(QString::fromUtf8(c.message)))
            << boxes.calls[0].prompt.toStdString();
        EXPECT_EQ(FocusName(), QString::fromUtf8(c.focus));
        EXPECT_EQ(Dump("TBteromot"), lines);
        EXPECT_EQ(Dump("TBkabalot"), receipts);
    }
}

TEST_F(BadInput, EnglishWindowsSayItInEnglish) {
    hub_.memb = 1;
    FrmTrumotD* w = open(0);
    // The choices follow the switch, so the test doesn't depend on what a switch keeps.
    Press(w, "שפה");
    Choose(w, "מתפלל", "כהן משה (1)");
    Choose(w, "פעולה", "חוב");
    Choose(w, "Typ", "תרומה");
    TypeInto(w, "סכום", "12x");
    Boxes boxes(vb::vbOK);
    Press(w, "שמור_תרומת_מתפלל");
    ASSERT_EQ(boxes.calls.size(), 1);
    EXPECT_TRUE(boxes.calls[0].prompt.startsWith("The sum must be a number"));
    EXPECT_EQ(Value("SELECT count(*) FROM TBteromot").toInt(), 0);
}

} // namespace
