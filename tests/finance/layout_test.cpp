// The window's language tags, captions and fixed lists as the language layout
// and the user see them.
#include "window.h"

#include "common/lang.h"
#include "platform/twips.h"

using namespace financetest;

namespace {

using Layout = MoneyWindow;

// Each tag is a text followed by four flags, parted by stars: "Sum*1*1*1*1" holds the text Sum
// with all four flags set. The whole string is compared, so the space before the star in "In The
// Name Of *1*1*1*1" counts too.
TEST_F(Layout, TagsCarryTheEnglishTextsAndFlags) {
    auto* w = open(0);
    const struct {
        const char* control;
        const char* tag;
    } cases[] = {
        {"Label1(0)", "Trumot New Update*1*1*1*1"},
        {"Label1(1)", "Trumot New Update*1*1*1*1"},
        {"IDL", "Record*1*1*1*1"},
        {"מיון_תרומות(1)", "Member*1*1*1*1"},
        {"סכוםL", "Sum*1*1*1*1"},
        {"מיון_עליות(4)", "Affair*1*1*1*1"},
        {"מיון_עליות(5)", "Ascent/Respecting*1*1*1*1"},
        {"מיון_תרומות(3)", "Remark/Reason*1*1*1*1"},
        {"מיון_תרומות(14)", "Credit/Debt*1*1*1*1"},
        {"מיון_תרומות(0)", "Type*1*1*1*1"},
        {"מיון_תרומות(4)", "Duty Date*1*1*1*1"},
        {"מיון_תרומות(6)", "method of payment*1*1*1*1"},
        {"מיון_תרומות(7)", "Reference*1*1*1*1"},
        {"מיון_תרומות(8)", "Payment Date*1*1*1*1"},
        {"מיון_תרומות(9)", "Redemption Date*1*1*1*1"},
        {"מיון_תרומות(10)", "Receipt*1*1*1*1"},
        {"מיון_תרומות(13)", "In The Name Of *1*1*1*1"},
        {"מיון_תרומות(11)", "Receipt ID*1*1*1*1"},
        {"מיון_תרומות(12)", "To Be Deposited *1*1*1*1"},
        {"NewRec", "New*1*1*1*1"},
        {"bkסיבה", "-*1*1*1*1"},
        {"bkפעולה", "-*1*1*1*1"},
        {"סכום", "-*0*1*0*1"},
        {"ערוך_כיבוד_עליה", "-*0*1*0*0"},
        {"שפה", "ע*1*0*0*0"},
        {"ID", "-*0*1*1*1"},
        {"מתפלל", "-*0*1*1*1"},
        {"על_שם", "-*0*1*1*1"},
        {"תאריך_פרעון", "-*0*1*1*1"},
        {"שמור_תרומת_מתפלל", "-*0*1*1*1"},
    };
    EXPECT_EQ(tovel::tag(w), "Trumot New Update*1*1*1*1");
    for (const auto& c : cases) {
        auto* control = w->findChild<QWidget*>(QString::fromUtf8(c.control));
        // A missing control ends the test, since reading its tag would need a valid pointer; a
        // wrong tag is only recorded, and the loop goes on to the other controls.
        ASSERT_NE(control, nullptr) << c.control;
        EXPECT_EQ(tovel::tag(control), QString::fromUtf8(c.tag)) << c.control;
    }
    // The caption is E in the Hebrew layout, while the tag in the table above holds ע, the text
    // for the English one.
    EXPECT_EQ(Shown(w, "שפה"), "E");
    EXPECT_TRUE(Button(w, "שפה")->isCheckable());
    EXPECT_TRUE(Button(w, "הופק_תרומות")->isCheckable());
    EXPECT_TRUE(Button(w, "בנק_תרומות")->isCheckable());
    EXPECT_EQ(Shown(w, "NewRec"), "חדש");
    EXPECT_EQ(Shown(w, "Sתאריך_תשלום"), "*");
    EXPECT_TRUE(Edit(w, "מספר_קבלה_תרומות")->isReadOnly());
    // Exact comparison works here because 11.25 has an exact binary form.
    EXPECT_EQ(Combo(w, "רשימת_עליות")->font().pointSizeF(), 11.25);
    // A twip is 1/1440 inch, so at 96 dots per inch the window is 5535 / 15 = 369 pixels wide and
    // 7605 / 15 = 507 high.
    EXPECT_EQ(w->width(), tovel::twipsToPixels(5535));
    EXPECT_EQ(w->height(), tovel::twipsToPixels(7605));
}

TEST_F(Layout, FixedListsAndHonourKinds) {
    auto* w = open(0);
    // Collects the entries in list order, so the comparisons below also fail on a changed order or
    // an extra entry.
    auto items = [&](const char* name) {
        QStringList out;
        QComboBox* c = Combo(w, QString::fromUtf8(name));
        for (int i = 0; i < c->count(); ++i)
            out << c->itemText(i);
        return out;
    };
    EXPECT_EQ(items("אמצעי_תשלום"), QStringList({"מזומן", "שק", "הוראת קבע", "הנחה"}));
    EXPECT_EQ(items("פעולה"), QStringList({"חוב", "תשלום"}));
    EXPECT_EQ(items("Typ"), QStringList({"תרומה", "דמי חבר", "הכנסה"}));
    EXPECT_EQ(items("רשימת_עליות"), QStringList({"כהן", "לוי", "שלישי", "רביעי", "חמישי", "שישי",
                                                 "שביעי", "מפטיר", "נוסף"}));
    // The data of an entry is the ID of its kind. Index 8 is the ninth entry, "נוסף", whose ID is
    // 8, so here the IDs count from 0 like the indexes.
    EXPECT_EQ(Combo(w, "רשימת_עליות")->itemData(8).toLongLong(), 8);
    EXPECT_EQ(Shown(w, "רשימת_עליות"), "");
    // With no kind chosen there is nothing to rename, so the button stays hidden. A test that
    // renames must therefore choose a kind before calling Press, which insists on a visible
    // button.
    EXPECT_FALSE(Button(w, "ערוך_כיבוד_עליה")->isVisible());
}

} // namespace
