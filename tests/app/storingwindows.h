// The windows that store what is typed into them, as a table the tests of
// their saves share: each opened, typed into and saved as a user does.
#pragma once
#include "app/frmtovel.h"
#include "app/startup.h"
#include "calendar/luh.h"
#include "db/keys.h"
#include "display/editply.h"
#include "display/prev.h"
#include "finance/frmhothahotd.h"
#include "finance/frmpricename.h"
#include "finance/frmstkbla.h"
#include "finance/frmtrumotd.h"
#include "honours/frmtogoup.h"
#include "honours/frmtogoupd.h"
#include "print/frmdoc.h"
#include "schedule/week/frmweek.h"
#include "seating/frmmappingdate.h"
#include "seating/frmmappinggraphics.h"
#include "settings/frmcontrol.h"
#include "shellfixture.h"
#include "support/dbtestutil.h"
#include "support/focus.h"
#include "support/menus.h"
#include "support/press.h"
#include "support/typetext.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace storingwindows {

using namespace tovel;

inline void TypeOver(QWidget* w, const char* name, const QString& text) {
    QLineEdit* e = w->findChild<QLineEdit*>(QString::fromUtf8(name));
    if (!e)
        if (auto* c = w->findChild<QComboBox*>(QString::fromUtf8(name))) e = c->lineEdit();
    ASSERT_NE(e, nullptr) << name;
    testsupport::Press(e);
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    testsupport::TypeText(e, text);
}
inline void ChooseIn(QWidget* w, const char* name, const QString& text) {
    testsupport::PickFromList(w->findChild<QComboBox*>(QString::fromUtf8(name)), text);
}
inline void PressIn(QWidget* w, const char* name) {
    auto* b = w->findChild<QAbstractButton*>(QString::fromUtf8(name));
    ASSERT_NE(b, nullptr) << name;
    testsupport::Press(b);
}
template <class W> std::shared_ptr<QWidget> Shown(std::shared_ptr<W> w) {
    w->show();
    EXPECT_TRUE(testsupport::Activate(w.get()));
    return w;
}
// The seating editor on its first hall, as the main menu opens it.
inline std::shared_ptr<QWidget> SeatingEditor() {
    auto w = std::make_shared<seating::FrmMappingGraphics>();
    EXPECT_TRUE(w->Form_Load());
    return Shown(w);
}
inline seating::FrmMappingGraphics* Editor(QWidget* w) {
    return static_cast<seating::FrmMappingGraphics*>(w);
}
// A name typed into the input box that the next command asks with.
inline void ChooseNaming(QAction* item, const QString& name) {
    const InputBoxHandler before = inputBoxHandler();
    setInputBoxHandler([name](const InputBoxCall&) { return std::optional<QString>(name); });
    testsupport::ChooseMenuItem(item);
    setInputBoxHandler(before);
}
inline constexpr char kOneHall[] =
    "INSERT INTO TBezormap (ID, אזור, רוחב, אורך) VALUES (1, 'אולם גברים', 10, 10)";

// The windows that store a row, each driven as a user does: opened, typed
// into (`fill`) and saved with its button (`save`; none where the typing
// itself stores). `stored` reads what the window stores; `hebrewOnly` for a
// window that speaks Hebrew whatever the program's language; `seed` what
// the data file holds before the window opens (a row it edits), if any.
struct StoringWindow {
    const char* name;
    const char* stored;
    bool hebrewOnly;
    std::function<std::shared_ptr<QWidget>()> open;
    std::function<void(QWidget*)> fill;
    const char* save;
    const char* seed;
    // Fills the window and presses its save button.
    void typeAndSave(QWidget* w) const {
        fill(w);
        if (save) PressIn(w, save);
    }
};

inline const std::vector<StoringWindow>& StoringWindows() {
    static const std::vector<StoringWindow> rows = {
        {"money line", "SELECT count(*) FROM TBteromot", false,
         [] {
             auto w = std::make_shared<finance::FrmTrumotD>(nullptr);
             w->prmter = 0;
             w->Form_Load();
             return Shown(w);
         },
         [](QWidget* w) {
             for (const char* list : {"פעולה", "Typ", "מתפלל"}) {
                 auto* box = w->findChild<QComboBox*>(QString::fromUtf8(list));
                 ASSERT_NE(box, nullptr) << list;
                 ASSERT_GT(box->count(), 0) << list;
                 // A pledge, of the first kind, by the member.
                 ChooseIn(w, list,
                          box->itemText(std::strcmp(list, "מתפלל") ? 0 : box->count() - 1));
             }
             TypeOver(w, "סכום", "180");
         },
         "שמור_תרומת_מתפלל", nullptr},
        {"expense", "SELECT count(*) FROM TBhothahot", false,
         [] {
             auto w = std::make_shared<finance::FrmHothahotD>(nullptr);
             w->Form_Load();
             return Shown(w);
         },
         [](QWidget* w) {
             PressIn(w, "חדש_הוצאות");
             ChooseIn(w, "סוג_הוצאות", "הוצאה");
             ChooseIn(w, "תיאור_הוצאות", "חשמל");
             TypeOver(w, "סכום_הוצאות", "250");
             ChooseIn(w, "באמצעות_הוצאות", "שק");
         },
         "שמור_הוצאות", nullptr},
        {"tariff", "SELECT count(*) FROM TBtarifdemihaver", true,
         [] {
             auto w = std::make_shared<finance::FrmPricename>();
             w->Form_Load();
             return Shown(w);
         },
         [](QWidget* w) {
             TypeOver(w, "שם_תעריף", "מוזל");
             TypeOver(w, "תעריף", "60");
         },
         "שמור_תעריף", nullptr},
        {"honour", "SELECT count(*) FROM TBaliot", true,
         [] {
             // Over the honours list, as the list opens it; the list lives
             // as long as its entry window.
             struct Both {
                 std::unique_ptr<honours::FrmToGoUp> list;
                 std::unique_ptr<honours::FrmToGoUpD> entry;
             };
             auto both = std::make_shared<Both>();
             both->list = std::make_unique<honours::FrmToGoUp>();
             both->list->show();
             both->entry =
                 std::make_unique<honours::FrmToGoUpD>(both->list.get(), both->list.get());
             both->entry->setHonourId(FreeID("TBaliot", DbMain()), true);
             both->entry->Form_Load();
             both->entry->show();
             EXPECT_TRUE(testsupport::Activate(both->entry.get()));
             return std::shared_ptr<QWidget>(both, both->entry.get());
         },
         [](QWidget* w) {
             for (const char* list : {"רשימת_חברים", "רשימת_עליות"}) {
                 auto* box = w->findChild<QComboBox*>(QString::fromUtf8(list));
                 ASSERT_NE(box, nullptr) << list;
                 ASSERT_GT(box->count(), 0) << list;
                 ChooseIn(w, list, box->itemText(0));
             }
             TypeOver(w, "תרומה", "18");
         },
         "שמור", nullptr},
        {"weekly record",
         "SELECT count(*) || ':' || group_concat(coalesce(סעודה_שלישית, '')) "
         "FROM TBeroeihashboa",
         true,
         [] {
             auto w = std::make_shared<week::FrmWeek>();
             return Shown(w);
         },
         [](QWidget* w) {
             // A role typed into the member list over its box, then Tab.
             testsupport::Press(w->findChild<QLineEdit*>("סעודה_שלישית"));
             auto* list = w->findChild<QComboBox*>("רשימת_חברים");
             ASSERT_NE(list, nullptr);
             testsupport::TypeText(list->lineEdit(), QStringLiteral("שמעון"));
             QTest::keyClick(list->lineEdit(), Qt::Key_Tab);
         },
         "שמור", nullptr},
        {"settings", "SELECT coalesce(NewInput, 0) FROM TBcontrol", false,
         [] {
             auto w = std::make_shared<FrmControl>(FrmControlHooks{});
             return Shown(w);
         },
         [](QWidget* w) {
             auto* box = w->findChild<QAbstractButton*>("NewInput");
             ASSERT_NE(box, nullptr);
             testsupport::PressMark(box);
         },
         nullptr, nullptr},
        {"letter", "SELECT count(*) || ':' || group_concat(coalesce(מכתב, ''), '|') FROM TBdoc",
         true,
         [] {
             auto w = std::make_shared<print::Frmdoc>();
             return Shown(w);
         },
         [](QWidget* w) {
             // The stored letter chosen by its title, its text typed over.
             ChooseIn(w, "כותרות", "תודה");
             auto* text = w->findChild<QPlainTextEdit*>("מכתב");
             ASSERT_NE(text, nullptr);
             ASSERT_FALSE(text->isReadOnly());
             testsupport::Press(text);
             text->selectAll();
             QTest::keyClick(text, Qt::Key_Delete);
             testsupport::TypeText(text, QStringLiteral("תודה רבה"));
         },
         "שמור", "INSERT INTO TBdoc (ID, כותרת, מכתב) VALUES (1, 'תודה', 'שלום')"},
        {"new letter",
         "SELECT count(*) || ':' || group_concat(coalesce(כותרת, '') || '=' || coalesce(מכתב, ''), "
         "'|') FROM TBdoc",
         true,
         [] {
             auto w = std::make_shared<print::Frmdoc>();
             return Shown(w);
         },
         [](QWidget* w) {
             // A new title typed and left with Tab, then its text.
             TypeOver(w, "כותרות", "ברכה");
             auto* titles = w->findChild<QComboBox*>("כותרות");
             ASSERT_NE(titles, nullptr);
             QTest::keyClick(titles->lineEdit(), Qt::Key_Tab);
             auto* text = w->findChild<QPlainTextEdit*>("מכתב");
             ASSERT_NE(text, nullptr);
             if (text->isReadOnly()) return; // the title was not stored
             testsupport::Press(text);
             testsupport::TypeText(text, QStringLiteral("מזל טוב"));
         },
         "שמור", nullptr},
        {"place details",
         "SELECT count(*) || ':' || group_concat(coalesce(family, ''), '|') FROM TBmap", true,
         [] {
             // Tile 12 of the hall's floor, as the floor opens it.
             auto w = std::make_shared<seating::FrmMappingdate>(12, 10);
             w->אזור->setText(QStringLiteral("אולם גברים"));
             w->XXX->setText(QStringLiteral("2"));
             w->YYY->setText(QStringLiteral("1"));
             return Shown(w);
         },
         [](QWidget* w) { TypeOver(w, "משפחה", "כהן"); }, "אשר",
         "INSERT INTO TBezormap (ID, אזור, רוחב, אורך) VALUES (1, 'אולם גברים', 10, 10)"},
        {"receipt design", "SELECT coalesce(מספר_עמותה, '') FROM TBcontrol", false,
         [] {
             auto w = std::make_shared<finance::FrmStKbla>();
             w->Form_Load();
             return Shown(w);
         },
         [](QWidget* w) {
             // Unlocked, its number typed; every change is stored as typed.
             PressIn(w, "עדכן_L");
             TypeOver(w, "מספר_עמותה", "580012345");
         },
         "סגור", nullptr},
        {"new hall", "SELECT count(*) || ':' || group_concat(אזור, '|') FROM TBezormap", true,
         [] { return SeatingEditor(); },
         [](QWidget* w) { ChooseNaming(Editor(w)->הוסף_מחק_אזור[0], QStringLiteral("אולם נשים")); },
         nullptr, kOneHall},
        {"duplicate hall", "SELECT count(*) || ':' || group_concat(אזור, '|') FROM TBezormap", true,
         [] { return SeatingEditor(); },
         [](QWidget* w) { ChooseNaming(Editor(w)->הוסף_מחק_אזור[3], QStringLiteral("עותק")); },
         nullptr, kOneHall},
        {"new seat", "SELECT count(*) FROM TBmap", true, [] { return SeatingEditor(); },
         [](QWidget* w) {
             // A double click on a free tile puts a seat there.
             QWidget* floor = Editor(w)->ריצפה;
             QTest::mouseDClick(floor, Qt::LeftButton, {}, Editor(w)->ריצפה->tileCentre(12));
         },
         nullptr, kOneHall},
        {"filled hall", "SELECT count(*) FROM TBmap", true, [] { return SeatingEditor(); },
         [](QWidget* w) { testsupport::ChooseMenuItem(Editor(w)->מלא_נקה_כיסאות[0]); }, nullptr,
         kOneHall},
        {"marked area", "SELECT x1 || ',' || y1 || ',' || x2 || ',' || y2 FROM TBezormap", true,
         [] { return SeatingEditor(); },
         [](QWidget* w) {
             // The area marked from its first tile.
             testsupport::ChooseMenuItem(Editor(w)->סמן_שטח);
             QTest::mouseClick(Editor(w)->ריצפה, Qt::LeftButton, {},
                               Editor(w)->ריצפה->tileCentre(23));
         },
         nullptr, kOneHall},
        {"display pages",
         "SELECT count(*) || ':' || group_concat(coalesce(nem, ''), '|') FROM TBplys", true,
         [] {
             // Over the preview it draws on, with the player's calendar.
             struct Editor {
                 LUH luh;
                 display::PreV preview;
                 std::unique_ptr<display::EditPly> editor;
             };
             display::setPlyDB(DbMain());
             display::PlyPages() = display::PlyPageList{};
             auto e = std::make_shared<Editor>();
             e->preview.resize(800, 600);
             e->editor = std::make_unique<display::EditPly>(&e->preview, &e->luh, 0);
             e->editor->show();
             EXPECT_TRUE(testsupport::Activate(e->editor.get()));
             return std::shared_ptr<QWidget>(e, e->editor.get());
         },
         [](QWidget* w) {
             PressIn(w, "AddViz");
             TypeOver(w, "titl", "שבת");
         },
         "sev", nullptr},
    };
    return rows;
}

// The program started on a folder of its own, with member 1 to store rows
// for: the windows of the table are opened on it.
class StoringWindowsFixture : public RealStartupFixture {
protected:
    void SetUp() override {
        RealStartupFixture::SetUp();
        tovel::FrmTovel window;
        ASSERT_TRUE(tovel::RunStartup(window, folder.path()).ok);
        dbtest::Exec(DbMain(),
                     "INSERT INTO TBmitpall (ID, family, privt, status, tariff, min) VALUES (1, "
                     "'כהן', 'משה', 'חבר', 1, 1)");
    }
};

} // namespace storingwindows
