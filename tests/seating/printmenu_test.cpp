// The print menu of the seating editor: each item opens the report window on
// its report and title, the order items are kept per hall, and the labels
// item hands the holders over in TBtmp.
#include "editor.h"
#include "reports/engine/report.h"
#include "reports/engine/reportregistry.h"
#include "seating/seating.h"

#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

using namespace tovel::reports;
using namespace tovel::seating;

// Drives the print menu of a real editor window and records what the report window shows. The
// setup stores two halls, the first with two holders and the second empty, and then opens the
// editor. Each call of print() chooses one menu item, copies the report's fields while it is open
// and closes it again, so the tests compare plain values. Choosing another hall or sort order in
// the editor changes what the next call finds.
class PrintMenu : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        RegisterSeatingReports();
        addHall(1, "א");
        addHall(2, "ב");
        addPlace("א", 20, 3, 0, "כהן", "דוד");
        addPlace("א", 20, 1, 0, "אבן", "משה");
        open();
    }
    struct Shown {
        QString key, title, pages, to;
        bool printable = false;
    };
    Shown print(int item) {
        Shown s;
        // The handler is set before the item is chosen, because the choice does not return while
        // the modal window is open. Rejecting the window ends the wait, and only then does s go
        // out of scope. If no report opens, s keeps empty texts, so check the key first.
        whenModal<report>([&s](report& r) {
            s.key = r.שם_דוח->text();
            s.title = r.תיאור_דוח->text();
            s.pages = r.מספר_הדפים->text();
            s.to = r.עד_->text();
            s.printable = r.הדפס_דף->isEnabled();
            r.reject();
        });
        testsupport::ChooseMenuItem(editor->הדפס[item]);
        return s;
    }
};

TEST_F(PrintMenu, ListsAndMapsOpenWithTheirKeysAndTitles) {
    Shown s = print(0);
    EXPECT_EQ(s.key, "דוח_מיפוי_כללי");
    // The title is the hall's name followed by the order digit, 0 for position and 1 for name.
    EXPECT_EQ(s.title, "א0");
    EXPECT_EQ(s.pages, "1");
    EXPECT_EQ(s.to, "1");
    s = print(2);
    EXPECT_EQ(s.key, "דוח_מיפוי_שמורים");
    s = print(5);
    EXPECT_EQ(s.key, "דוח_מפה");
    EXPECT_EQ(ParseMapTitle(s.title).hall, "א");
    EXPECT_TRUE(ParseMapTitle(s.title).marking);
    EXPECT_EQ(s.pages, "1");
}

TEST_F(PrintMenu, AnEmptyListShowsNoPagesAndCannotBePrinted) {
    const Shown s = print(1); // no empty seat in the hall
    EXPECT_EQ(s.key, "דוח_מיפוי_ריקים");
    EXPECT_EQ(s.pages, "0");
    EXPECT_EQ(s.to, "0");
    EXPECT_FALSE(s.printable);
}

TEST_F(PrintMenu, OrderIsKeptPerHall) {
    testsupport::ChooseMenuItem(editor->מיון_דוח[1]);
    EXPECT_TRUE(editor->מיון_דוח[1]->isChecked());
    EXPECT_FALSE(editor->מיון_דוח[0]->isChecked());
    // Read from the database, not from the menu, to show that the choice was stored for this hall
    // only.
    EXPECT_TRUE(ReadHall(DbMain(), "א")->sortByName);
    EXPECT_FALSE(ReadHall(DbMain(), "ב")->sortByName);
    EXPECT_EQ(print(0).title, "א1");
    // Index 1 is the second hall, whose own order shows in the menu. Going back to index 0 brings
    // the first hall's order back.
    editor->אזור1_Click(1);
    EXPECT_TRUE(editor->מיון_דוח[0]->isChecked());
    editor->אזור1_Click(0);
    EXPECT_TRUE(editor->מיון_דוח[1]->isChecked());
}

TEST_F(PrintMenu, LabelsHandTheHoldersOverInTable) {
    ScopedReport labels({"דוח_מדבקות", 1, {}, [](report& r, DrawTarget&, int page) {
                             r.SetPageButtons(page, 1);
                             return 1;
                         }});
    ASSERT_TRUE(testsupport::OpenMenu(editor->הצג));
    ASSERT_TRUE(editor->הדפס[3]->isEnabled());
    testsupport::CloseOpenMenus();
    const Shown s = print(3);
    EXPECT_EQ(s.key, "דוח_מדבקות");
    EXPECT_EQ(s.title, "מדבקות לדיוור ולכיסאות של חברים");
    // The inner query puts the rows in order before they are joined into one text.
    EXPECT_EQ(value("SELECT group_concat(family, ',') FROM (SELECT family FROM temp.TBtmp ORDER BY "
                    "rowid)")
                  .toString(),
              "אבן,כהן");
    // A hall without holders says so and opens nothing.
    editor->אזור1_Click(1);
    boxes.clear();
    // Chosen directly and not through print(), since a message is expected here and no report
    // window.
    testsupport::ChooseMenuItem(editor->הדפס[3]);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].prompt, "אין רשומות!!!");
}
