/*
 * Drives the main menu inside a real main window, the about window and the shipped help pages, and
 * checks them through their widgets, the TBcontrol settings row and the message boxes and
 * questions the fixture records. Tests seed settings and service hooks before load() wherever the
 * menu reads them while loading; settings read at the press can follow it. Tests that open a modal
 * window queue a zero timer before the press, because the press does not return until that window
 * closes. Dropping the window and loading again stands for a new start of the program on the same
 * database.
 */
#include "app/frmabout.h"
#include "app/frmmain.h"
#include "app/frmtovel.h"
#include "app/intromovie.h"
#include "app/startupdata.h"
#include "common/lang.h"
#include "platform/help.h"
#include "platform/ltr.h"
#include "platform/programfolder.h"
#include "platform/twips.h"
#include "reports/engine/report.h"
#include "reports/engine/reportregistry.h"
#include "schedule/diary/frmyomn.h"
#include "shellfixture.h"
#include "support/longvalues.h"
#include "support/pictures.h"
#include "support/press.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <cmath>

using namespace tovel;

namespace {

// Turns a widget's pixels back into the design's twips, rounded to a whole number. At 15 twips a
// pixel, a button at x = 495 gives 7425, the figure the table of controls holds.
int twips(int pixels) {
    return static_cast<int>(std::lround(pixelsToTwips(pixels)));
}

} // namespace

// Opens the database but not the window, so that a test can prepare settings and hooks before it
// calls load().
class MainMenu : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        openDb();
    }
    // Builds a new main window and returns its menu. The assignment creates the new window before
    // it destroys the old one, so tests that load twice reset the window first and never have two
    // alive at once. Pointers from an earlier load() or control() are dead afterwards.
    FrmMain* load() {
        window = std::make_unique<FrmTovel>();
        return window->showMainMenu();
    }
    // Finds a control of the menu by object name and type, and returns null when either does not
    // match. It needs a loaded window, since it goes through the window pointer unchecked.
    template <class T = QWidget> T* control(const QString& name) {
        return window->mainMenu()->findChild<T*>(name);
    }
    std::unique_ptr<FrmTovel> window;
};

TEST_F(MainMenu, ControlsSitAtTheirPlacesWithTheirTexts) {
    // With a name stored, the load has no reason to put the first-run question.
    SetSetting(DbMain(), "שם_בית_כנסת", QString("אהל משה"));
    load();
    struct Case {
        const char* name;
        int left, top, width, height;
        const char* text;
        const char* tag;
    } cases[] = {
        {"Command1(0)", 7425, 2070, 3975, 540, "אלפון / עדכון פרטים",
         "Phonebook / Update Details*1"},
        {"Command1(1)", 7425, 2610, 3975, 540, "קליטת נתונים", "Details input*1"},
        {"Command1(2)", 7425, 3150, 3975, 540, "הנהלת חשבונות", "Account managing*1"},
        {"Command1(3)", 7425, 3690, 3975, 540, "ארועים אישיים", "Personal events*1"},
        {"Command1(8)", 7425, 4230, 3975, 540, "ניהול עליות וכיבודים",
         "Aliot and Kibudim managing*1"},
        {"Command1(4)", 3450, 2070, 3975, 540, "רשימת מתפללים / מדבקות",
         "Worshipers list / Labels*1"},
        {"Command1(5)", 3450, 2610, 3975, 540, "כרטיסי חבר", "Membership cards*1"},
        {"Command1(6)", 3450, 3150, 3975, 540, "מועמדים לעליה לתורה", "Reading the torah turns*1"},
        {"Command1(7)", 3450, 3690, 3975, 540, "ראשי משפחה", "Families list*1"},
        {"Command1(9)", 3450, 4230, 3975, 540, "יומן ביה\"כ", "Synagogue's diary*1"},
        {"Command1(12)", 3450, 4770, 3975, 540, "מיפוי מקומות ישיבה", "Seats mapping*1"},
        {"Command1(10)", 2925, 7305, 900, 885, "בקרה", "Control*1*0*1*1"},
        {"יציאה", 225, 7305, 900, 885, "יציאה", "Exit*1*0*1*1"},
        {"אודות", 1125, 7305, 900, 885, "אודות", "About*1*0*1*1"},
        {"לוח_מחשבון", 2025, 7305, 900, 885, "מחשבון", "Calc*1*0*1*1"},
        {"hlp", 7425, 4770, 1335, 540, "עזרה", "Help*1"},
        {"מצגת", 8760, 4770, 1335, 540, "מצגת", "Display*1"},
        {"send_to", 10095, 4770, 1305, 540, "משוב", "Feedback*1"},
        {"שפה", 11505, 15, 300, 300, "E", "ע*1*0*0*0"},
        {"הפעל_סרט", 30, 30, 555, 555, "", ""},
    };
    // Compares in twips, so the rows can hold the design's own numbers. The tag begins with the
    // caption for the other language, which the language switch swaps in: the button showing "E"
    // carries "ע".
    for (const Case& c : cases) {
        auto* b = control<QPushButton>(QString::fromUtf8(c.name));
        ASSERT_NE(b, nullptr) << c.name;
        EXPECT_EQ(twips(b->x()), c.left) << c.name;
        EXPECT_EQ(twips(b->y()), c.top) << c.name;
        EXPECT_EQ(twips(b->width()), c.width) << c.name;
        EXPECT_EQ(twips(b->height()), c.height) << c.name;
        EXPECT_EQ(b->text(), QString::fromUtf8(c.text)) << c.name;
        EXPECT_EQ(tag(b), QString::fromUtf8(c.tag)) << c.name;
    }
    auto* shadow = control<QLabel>("Label1(0)");
    auto* top = control<QLabel>("Label1(1)");
    ASSERT_TRUE(shadow && top);
    EXPECT_EQ(shadow->text(), "טובלון");
    EXPECT_EQ(shadow->font().family(), "David");
    EXPECT_EQ(shadow->font().pointSizeF(), 48);
    EXPECT_TRUE(shadow->font().bold());
    // The two labels print the same title one pixel apart, 15 twips: the upper one lies to the
    // right of its shadow and above it.
    EXPECT_EQ(twips(top->x()) - twips(shadow->x()), 15);
    EXPECT_EQ(twips(shadow->y()) - twips(top->y()), 15);
    EXPECT_EQ(control<QPushButton>("Command1(0)")->font().family(), "Arial");
    EXPECT_EQ(control<QPushButton>("Command1(0)")->font().pointSizeF(), 14.25);
    EXPECT_EQ(control<QPushButton>("יציאה")->font().family(), "David");
    EXPECT_EQ(control<QLabel>("ver")->text(), "Ver 1.121.171");
    EXPECT_EQ(MsgStyle, 1572864);
}

// The families button is the one left disabled, because its report, Re_bet_av, is not registered
// in this run; FamilyHeadsButtonFollowsItsReport covers the other state.
TEST_F(MainMenu, ButtonsWithoutTheirWindowAreDisabled) {
    load();
    for (const char* name : {"Command1(7)"})
        EXPECT_FALSE(control<QPushButton>(QString::fromUtf8(name))->isEnabled()) << name;
    for (const char* name :
         {"Command1(0)", "Command1(1)", "Command1(2)", "Command1(3)", "Command1(4)", "Command1(5)",
          "Command1(6)", "Command1(8)", "Command1(9)", "Command1(10)", "Command1(12)", "מצגת",
          "לוח_מחשבון", "יציאה", "אודות", "hlp", "שפה", "הפעל_סרט", "send_to"})
        EXPECT_TRUE(control<QPushButton>(QString::fromUtf8(name))->isEnabled()) << name;
}

TEST_F(MainMenu, SeatingButtonOpensTheEditorAsAWindowOfItsOwn) {
    // Gives the editor the tables it reads and a single area of 10 by 10, whose name must then
    // turn up in the window title.
    execAll(
        DbMain(),
        {"CREATE TABLE TBezormap (ID INTEGER, אזור TEXT, אורך REAL, רוחב REAL, x1 REAL, x2 REAL, "
         "y1 REAL, y2 REAL, ארוןX REAL, ארוןY REAL, תיבהX REAL, תיבהY REAL, ארוןW REAL, "
         "ארוןH REAL, מיון_דוח INTEGER)",
         "DROP TABLE TBmap",
         "CREATE TABLE TBmap (ID REAL, בחירה INTEGER, אזור TEXT, family TEXT, privt TEXT, "
         "Zorn TEXT, קבוצה INTEGER, צבע_גוש INTEGER, כיסא INTEGER, שורה INTEGER, כיסאX "
         "INTEGER, כיסאY INTEGER, XXX INTEGER, YYY INTEGER, עמוד INTEGER)",
         "INSERT INTO TBezormap (ID, אזור, רוחב, אורך) VALUES (1, 'אולם', 10, 10)"});
    load();
    testsupport::Press(control<QPushButton>("Command1(12)"));
    QWidget* editor = nullptr;
    // The editor is no child of the menu or of the main window's area, so it is looked for among
    // the application's top-level windows. The visibility test passes over closed ones that still
    // exist.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "FrmMappingGraphics" && w->isVisible()) editor = w;
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isWindow());
    EXPECT_FALSE(editor->isModal());
    EXPECT_EQ(editor->windowTitle(), "מיפוי מקומות ישיבה לאולם");
    // A second click opens a fresh editor in place of the first.
    testsupport::Press(control<QPushButton>("Command1(12)"));
    int open = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "FrmMappingGraphics" && w->isVisible()) ++open;
    EXPECT_EQ(open, 1);
    // The second press may have destroyed the first editor, so the old pointer is dropped and the
    // open one looked up again, then closed so that it does not outlive the test.
    editor = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "FrmMappingGraphics") editor = w;
    ASSERT_NE(editor, nullptr);
    editor->close();
}

TEST_F(MainMenu, FamilyHeadsButtonFollowsItsReport) {
    // The test rests on the report being absent at first; if another test had left it registered,
    // the disabled check would mean nothing.
    ASSERT_EQ(reports::FindReport("Re_bet_av"), nullptr);
    load();
    EXPECT_FALSE(control<QPushButton>("Command1(7)")->isEnabled());
    // The button's state is settled while the menu loads, so registering the report must be
    // followed by a fresh load to show.
    window.reset();

    std::vector<QStringList> drawn;
    // The entry holds a lambda that writes to drawn by reference, so drawn is declared first and
    // outlives it.
    reports::ScopedReport entry({"Re_bet_av", 1, "דוח ראשי משפחה",
                                 [&](reports::report& rep, reports::DrawTarget&, int page) {
                                     QStringList rows;
                                     QSqlQuery q(DbMain());
                                     // Reads TBtmp at drawing time, which shows that the press
                                     // filled the table before it started the report.
                                     q.exec("SELECT family, [פרטי] FROM TBtmp");
                                     while (q.next())
                                         rows
                                             << q.value(0).toString() + "/" + q.value(1).toString();
                                     drawn.push_back(rows);
                                     rep.SetPageButtons(page, 1);
                                     return 1;
                                 }});
    load();
    auto* button = control<QPushButton>("Command1(7)");
    ASSERT_TRUE(button->isEnabled());

    // No member to list: the message, no report.
    execAll(DbMain(), {"INSERT INTO TBmitpall (ID, family, status) VALUES (1, 'בן', 'בן-חבר')"});
    // The one stored person has the status 'בן-חבר', which does not count as a family head. The
    // list is empty, so a message appears and the drawing code is not reached.
    testsupport::Press(button);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].prompt, "אין רשומות!!!");
    EXPECT_EQ(boxes[0].title, "טובלון");
    EXPECT_EQ(boxes[0].style, 1572864);
    EXPECT_TRUE(drawn.empty());

    execAll(DbMain(),
            {
                "INSERT INTO TBmitpall (ID, family, privt, status) VALUES (2, 'לוי', 'דן', 'חבר')",
                "INSERT INTO TBmitpall (ID, family, privt, woman, status) "
                "VALUES (3, 'אבני', 'משה', 'רחל', 'נפטר')",
            });
    bool shownReport = false;
    // The press blocks in the report's modal loop, and the timer fires inside it. Queued after the
    // press, it would come too late to close the window.
    QTimer::singleShot(0, [&] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            shownReport = dynamic_cast<reports::report*>(w) != nullptr;
            w->close();
        }
    });
    testsupport::Press(button);
    EXPECT_TRUE(shownReport);
    ASSERT_FALSE(drawn.empty());
    // The member appears under his own name, while for the man marked 'נפטר' the wife's name
    // stands in. The order goes by family name and not by ID: 3 comes before 2.
    EXPECT_EQ(drawn[0], (QStringList{"אבני/רחל", "לוי/דן"}));
}

TEST_F(MainMenu, MemberListButtonOpensTheListOrTheBrowser) {
    load();
    auto* button = control<QPushButton>("Command1(0)");
    // NewInput: the modal member list.
    SetSetting(DbMain(), "NewInput", 1);
    QString shown;
    QTimer::singleShot(0, [&] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            shown = w->objectName();
            w->close();
        }
    });
    testsupport::Press(button);
    EXPECT_EQ(shown, "Frmalfon");
    // Otherwise the browser in the main window's area; a second press
    // brings the open browser forward.
    SetSetting(DbMain(), "NewInput", 0);
    testsupport::Press(button);
    // Dragged aside, as a user does to reach the menu under it.
    QMdiArea* area = window->mdiArea();
    for (QMdiSubWindow* sub : area->subWindowList())
        if (sub->widget() && sub->widget()->objectName() == "FrmFriendDisplay")
            sub->move(area->width() - sub->width(), area->height() - sub->height());
    testsupport::Press(button);
    // Carries out pending deletions first, so a browser window that was closed but not yet deleted
    // is not counted as a second one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    int browsers = 0;
    for (QMdiSubWindow* sub : window->mdiArea()->subWindowList())
        if (sub->widget() && sub->widget()->objectName() == "FrmFriendDisplay") ++browsers;
    EXPECT_EQ(browsers, 1);
}

TEST_F(MainMenu, FirstRunAsksForTheNameAndStoresItTrimmed) {
    answer = QStringLiteral("  בית יוסף  ");
    // The hook reads the stored setting, so the full title in the box shows that the answer was
    // trimmed and saved before the title was asked for.
    services().institutionTitle = [] {
        return "בית כנסת " + SettingValue(DbMain(), "שם_בית_כנסת").toString();
    };
    load();
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].prompt, "להפעלה ראשונית הקלד את שם בית הכנסת");
    EXPECT_EQ(questions[0].title, "ברוך הבא לטובלון");
    EXPECT_EQ(scalar("SELECT [שם_בית_כנסת] FROM TBcontrol WHERE record = 1").toString(),
              "בית יוסף");
    EXPECT_EQ(control<QLineEdit>("שם_בית_כנסת")->text(), "בית כנסת בית יוסף");

    // With a name stored, the next start does not ask.
    questions.clear();
    window.reset();
    load();
    EXPECT_TRUE(questions.empty());
}

// A synagogue's name longer than the menu's box shows its start and "…",
// inside the box's room, in Hebrew and in English; a short one shows whole.
TEST_F(MainMenu, ALongNameShowsItsStartAndTheMark) {
    const QString longest = testsupport::kLongestSynagogueName;
    for (const bool english : {false, true}) {
        SCOPED_TRACE(english ? "en" : "he");
        // Both the language and the name have to be in place before load(), which reads them to
        // fill the box.
        SetSetting(DbMain(), "Language", english ? 1 : 0);
        for (const QString& name : {longest, QStringLiteral("אהל משה")}) {
            SetSetting(DbMain(), "שם_בית_כנסת", name);
            services().institutionTitle = [] {
                return SettingValue(DbMain(), "שם_בית_כנסת").toString();
            };
            load();
            auto* box = control<QLineEdit>("שם_בית_כנסת");
            const QString shown = box->text();
            if (name != longest) {
                EXPECT_EQ(shown, name);
            } else {
                // Taking the last character off removes the mark, and what remains must be the
                // true beginning of the name. The length floor keeps a box with little more than
                // the mark from passing.
                ASSERT_TRUE(shown.endsWith(QStringLiteral("…"))) << shown.toStdString();
                EXPECT_TRUE(longest.startsWith(shown.chopped(1))) << shown.toStdString();
                EXPECT_GT(shown.size(), 20);
            }
            // Measured with the box's own font, since the room is a matter of pixels and not of
            // characters; 4 pixels of the width must stay free.
            EXPECT_LE(box->fontMetrics().horizontalAdvance(shown), box->width() - 4);
            window.reset();
        }
    }
}

TEST_F(MainMenu, CancelledOrBlankFirstRunAnswerStoresNull) {
    // An answer without a value stands for a cancelled question, one of three blanks for OK
    // pressed on an empty entry.
    for (std::optional<QString> a : {std::optional<QString>(), std::optional<QString>("   ")}) {
        // Puts the field back to an empty text, so that the second round does not start from the
        // null the cancelled one stored.
        SetSetting(DbMain(), "שם_בית_כנסת", QString("x"));
        SetSetting(DbMain(), "שם_בית_כנסת", QString(""));
        answer = a;
        questions.clear();
        load();
        EXPECT_EQ(questions.size(), 1u);
        const QVariant v = scalar("SELECT [שם_בית_כנסת] FROM TBcontrol WHERE record = 1");
        if (a) {
            EXPECT_EQ(v.toString(), ""); // blanks only: an empty text
            // Null also converts to an empty string, so the text check alone could not tell the
            // two outcomes apart.
            EXPECT_FALSE(v.isNull());
        } else {
            EXPECT_TRUE(v.isNull());
        }
        window.reset();
    }
}

TEST_F(MainMenu, NoSettingsRowStopsTheLoadBeforeLanguageAndTitle) {
    execAll(DbMain(), {"DELETE FROM TBcontrol"});
    // The hook has a title ready, so an empty box shows that the load stopped before it asked for
    // one. The empty version label and language table show the same for the steps around it.
    services().institutionTitle = [] { return QString("title"); };
    load();
    EXPECT_TRUE(questions.empty());
    EXPECT_EQ(control<QLineEdit>("שם_בית_כנסת")->text(), "");
    EXPECT_EQ(control<QLabel>("ver")->text(), "");
    EXPECT_TRUE(LangTbl("FrmMain").isEmpty());
}

TEST_F(MainMenu, LanguageSwitchStoresTheSettingAndSwitchesCaptions) {
    SetSetting(DbMain(), "שם_בית_כנסת", QString("אהל משה"));
    load();
    auto* lang = control<QPushButton>("שפה");
    auto* exit = control<QPushButton>("יציאה");
    const QPoint exitPos = exit->pos();
    testsupport::Press(lang);
    EXPECT_EQ(scalar("SELECT Language FROM TBcontrol WHERE record = 1").toInt(), 1);
    EXPECT_TRUE(lang->isChecked());
    EXPECT_EQ(lang->text(), "ע");
    EXPECT_EQ(control<QPushButton>("Command1(0)")->text(), "Phonebook / Update Details");
    // The caption that gives way moves into the tooltip, so the Hebrew text can still be read in
    // an English run.
    EXPECT_EQ(control<QPushButton>("Command1(0)")->toolTip(), "אלפון / עדכון פרטים");
    EXPECT_EQ(exit->text(), "Exit");
    EXPECT_EQ(exit->layoutDirection(), Qt::LeftToRight);
    EXPECT_EQ(exit->pos(), exitPos); // LefY is 0 on every main menu control
    EXPECT_EQ(control<QPushButton>("hlp")->text(), "Help");

    // The same button goes both ways; the stored setting, the check mark, the captions and the
    // reading direction must all return together.
    testsupport::Press(lang);
    EXPECT_EQ(scalar("SELECT Language FROM TBcontrol WHERE record = 1").toInt(), 0);
    EXPECT_FALSE(lang->isChecked());
    EXPECT_EQ(lang->text(), "E");
    EXPECT_EQ(exit->text(), "יציאה");
    EXPECT_EQ(exit->layoutDirection(), Qt::RightToLeft);

    // A later load picks up the stored language.
    testsupport::Press(lang);
    window.reset();
    load();
    EXPECT_TRUE(control<QPushButton>("שפה")->isChecked());
    EXPECT_EQ(control<QPushButton>("Command1(7)")->text(), "Families list");
}

TEST_F(MainMenu, LoadingAgainInEnglishKeepsTheHebrewDesignInTheTable) {
    SetSetting(DbMain(), "שם_בית_כנסת", QString("אהל משה"));
    FrmMain* menu = load();
    testsupport::Press(control<QPushButton>("שפה"));
    ASSERT_EQ(control<QPushButton>("Command1(0)")->text(), "Phonebook / Update Details");
    // Loads the same menu again while its buttons show English. If the load took the texts on
    // screen for the Hebrew design, the table would lose the Hebrew captions and the last switch
    // back could not restore them.
    menu->Form_Load();
    EXPECT_EQ(control<QPushButton>("Command1(0)")->text(), "Phonebook / Update Details");
    bool found = false;
    for (const LangRow& r : LangTbl("FrmMain")) {
        if (r.NmO == "Command1(0)") {
            found = true;
            EXPECT_EQ(r.NmH, "אלפון / עדכון פרטים");
        }
    }
    EXPECT_TRUE(found);
    testsupport::Press(control<QPushButton>("שפה"));
    EXPECT_EQ(control<QPushButton>("Command1(0)")->text(), "אלפון / עדכון פרטים");
}

TEST_F(MainMenu, ShabbatMevarchimBannerOnlyInABlessingWeek) {
    SetSetting(DbMain(), "שם_בית_כנסת", QString("אהל משה"));
    // The hook decides about the banner: a value is printed after the fixed opening words, and a
    // null value, as in the second half, hides it.
    services().shabbatMevarchim = [](const CivilDate&) { return QVariant(QString("molad text")); };
    load();
    auto* banner = control<BannerBox>("כותרת");
    ASSERT_NE(banner, nullptr);
    // Asks isHidden() rather than isVisible(), because the main window itself is not shown here
    // and isVisible() would be false either way.
    EXPECT_FALSE(banner->isHidden());
    EXPECT_EQ(banner->printedText(), "שבת מברכים: molad text");
    window.reset();

    services().shabbatMevarchim = [](const CivilDate&) { return QVariant(); };
    load();
    EXPECT_TRUE(control<BannerBox>("כותרת")->isHidden());
}

TEST_F(MainMenu, HelpOpensTheShippedPageOrTheProgramFoldersOwn) {
    SetSetting(DbMain(), "שם_בית_כנסת", QString("אהל משה"));
    setProgramFolder(folder.path());
    std::vector<QUrl> opened;
    // Collects the addresses instead of starting a browser, and answers true as a successful
    // opening would.
    setUrlOpener([&](const QUrl& u) {
        opened.push_back(u);
        return true;
    });
    load();
    // A fresh program folder: the page that ships beside the program.
    testsupport::Press(control<QPushButton>("hlp"));
    EXPECT_TRUE(boxes.empty());
    ASSERT_EQ(opened.size(), 1u);
    const QString shipped =
        QDir(QCoreApplication::applicationDirPath()).filePath("help/HlpMain.html");
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(QDir::cleanPath(shipped)));

    // A page of the program folder comes first; F1 opens it too.
    QFile page(folder.file("HlpMain.html"));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write("<html></html>");
    page.close();
    // The key goes to the menu itself, so the help must open without the help button having the
    // focus.
    QTest::keyClick(window->mainMenu(), Qt::Key_F1);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1], QUrl::fromLocalFile(folder.file("HlpMain.html")));
    EXPECT_TRUE(boxes.empty());

    // A page that does not ship keeps its message, in the window's language.
    EXPECT_FALSE(ShowHelpPage("nosuch.html", false, window->mainMenu()));
    EXPECT_FALSE(ShowHelpPage("nosuch.html", true, window->mainMenu()));
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].prompt, "דף העזרה " + PathText("nosuch.html") + " לא נמצא!!!");
    EXPECT_EQ(boxes[1].prompt, "The help page " + PathText("nosuch.html") + " was not found!!!");
    EXPECT_EQ(opened.size(), 2u);
    // The opener refers to the local list of addresses, so it is taken away before that list goes
    // out of scope.
    setUrlOpener({});
}

// Every help page a window opens ships with the program: our own Hebrew page,
// right to left, in UTF-8.
TEST(HelpPages, EveryPageTheWindowsOpenShips) {
    for (const char* name : {"HlpMain.html", "aliya.html", "moomadim.html"}) {
        const QString path = FindHelpPage(QString::fromUtf8(name));
        // An empty path means that no page was found; going on would test a file that cannot be
        // opened.
        ASSERT_FALSE(path.isEmpty()) << name;
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name;
        const QString html = QString::fromUtf8(f.readAll());
        EXPECT_TRUE(html.contains("<meta charset=\"utf-8\">")) << name;
        EXPECT_TRUE(html.contains("dir=\"rtl\"")) << name;
        EXPECT_TRUE(html.contains("טובלון")) << name;
    }
    // The main page says what each button of the main menu is for.
    QFile main(FindHelpPage("HlpMain.html"));
    ASSERT_TRUE(main.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(main.readAll());
    // These are the Hebrew captions from the table in ControlsSitAtTheirPlacesWithTheirTexts. A
    // button that is renamed needs the new wording there, here and in the page.
    for (const char* caption :
         {"אלפון / עדכון פרטים", "קליטת נתונים", "הנהלת חשבונות", "ארועים אישיים",
          "ניהול עליות וכיבודים", "רשימת מתפללים / מדבקות", "כרטיסי חבר", "מועמדים לעליה לתורה",
          "ראשי משפחה", "יומן ביה\"כ", "מיפוי מקומות ישיבה", "בקרה", "מחשבון", "אודות", "יציאה",
          "מצגת", "משוב"})
        EXPECT_TRUE(html.contains(QString::fromUtf8(caption))) << caption;
}

TEST_F(MainMenu, RightClickOnFeedbackTogglesTheDisplayButton) {
    load();
    auto* display = control<QPushButton>("מצגת");
    auto* send = control<QPushButton>("send_to");
    window->show();
    ASSERT_FALSE(display->isHidden());
    // The right button toggles the display button, while a plain click on the same control opens
    // the mail window.
    testsupport::Press(send, Qt::RightButton);
    EXPECT_TRUE(display->isHidden());
    testsupport::Press(send, Qt::RightButton);
    EXPECT_FALSE(display->isHidden());
}

TEST_F(MainMenu, FeedbackOpensTheMailWindowModally) {
    load();
    QString shown;
    bool modal = false;
    QTimer::singleShot(0, [&] {
        // Without a modal window the name stays empty and the check after the press fails, rather
        // than the test crashing here.
        QWidget* w = QApplication::activeModalWidget();
        if (w) {
            shown = w->metaObject()->className();
            modal = w->isModal();
            w->close();
        }
    });
    testsupport::Press(control<QPushButton>("send_to"));
    EXPECT_EQ(shown, "tovel::FormMail");
    EXPECT_TRUE(modal);
}

TEST_F(MainMenu, AboutOpensModallyOverTheMenu) {
    load();
    QString shown;
    QTimer::singleShot(0, [&] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            shown = w->objectName();
            w->close();
        }
    });
    testsupport::Press(control<QPushButton>("אודות"));
    EXPECT_EQ(shown, "FrmAbout");
}

TEST_F(MainMenu, LogoShowsOnlyTheStoredPicture) {
    load();
    EXPECT_TRUE(window->mainMenu()->logoPixmap().isNull());
    window.reset();

    // A small picture of one colour makes any inner pixel enough to recognise it, and its exact
    // bytes serve to prove that the field is left alone.
    const QByteArray bytes = testsupport::PlainPng({4, 4}, Qt::red);
    SetSetting(DbMain(), "לוגו", bytes);
    load();
    const QPixmap logo = window->mainMenu()->logoPixmap();
    ASSERT_FALSE(logo.isNull());
    EXPECT_EQ(logo.toImage().pixelColor(1, 1), QColor(Qt::red));
    // Loading the menu never writes the logo field.
    EXPECT_EQ(scalar("SELECT [לוגו] FROM TBcontrol WHERE record = 1").toByteArray(), bytes);
}

TEST_F(MainMenu, MissingMovieFilePlaysNothingAndSaysWhy) {
    // The test's folder holds no film, so the press must leave the player closed and explain
    // itself in a message.
    setProgramFolder(folder.path());
    load();
    testsupport::Press(control<QPushButton>("הפעל_סרט"));
    EXPECT_FALSE(window->mainMenu()->movie()->isOpen());
    // The button says why it plays nothing.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].prompt.startsWith(QStringLiteral("בתיקיית התוכנית אין סרט פתיחה")))
        << boxes[0].prompt.toStdString();
}

// Builds the about window directly, without a parent or a main menu; the open database is all it
// needs.
class AboutWindow : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        openDb();
    }
};

TEST_F(AboutWindow, LoadTrimsTheStoredNameAndShowsTheKind) {
    SetSetting(DbMain(), "שם_בית_כנסת", QString("  אהל משה "));
    SetSetting(DbMain(), "מדרש_כנסת", 2);
    FrmAbout about(nullptr);
    EXPECT_EQ(about.windowTitle(), "אודות טובלון ");
    EXPECT_EQ(about.findChild<QLabel*>("lblTitle")->text(), "טובלון  Version 1.121.171");
    EXPECT_EQ(about.findChild<QLineEdit*>("שם_בית_כנסת")->text(), "אהל משה");
    EXPECT_EQ(about.findChild<QComboBox*>("בית")->currentText(), "מרכז רוחני");
    // Opening the window is enough to write the trimmed name back: the stored text has lost its
    // blanks though nothing was edited.
    EXPECT_EQ(scalar("SELECT [שם_בית_כנסת] FROM TBcontrol WHERE record = 1").toString(), "אהל משה");
    EXPECT_EQ(about.findChild<QLabel*>("Label2")->text(),
              "בישום זה כמו כל ישום קיימת אפשרות של BUG-ים אם נתקלת באחד כזה אנא מסור לנו "
              "ונעשה כמיטב יכולתנו!!!");
    EXPECT_EQ(about.findChild<QLineEdit*>("שם_בית_כנסת")->maxLength(), InstitutionNameLength());
}

TEST_F(AboutWindow, NullKindShowsTheFirstKindAndStoresZero) {
    FrmAbout about(nullptr);
    EXPECT_EQ(about.findChild<QComboBox*>("בית")->currentText(), "בית כנסת");
    EXPECT_EQ(scalar("SELECT [מדרש_כנסת] FROM TBcontrol WHERE record = 1").toInt(), 0);
    // A null value would also convert to 0, so this check is what proves that a zero was really
    // written.
    EXPECT_FALSE(scalar("SELECT [מדרש_כנסת] FROM TBcontrol WHERE record = 1").isNull());
}

TEST_F(AboutWindow, EditsWriteAtOnceAndClearingStoresNull) {
    SetSetting(DbMain(), "שם_בית_כנסת", QString("אהל משה"));
    FrmAbout about(nullptr);
    auto* name = about.findChild<QLineEdit*>("שם_בית_כנסת");
    name->clear();
    // Every change of the text goes straight to the settings row, trimmed, with no need for OK.
    // Clearing the box stores null and not an empty text.
    name->insert(" נר ");
    EXPECT_EQ(scalar("SELECT [שם_בית_כנסת] FROM TBcontrol WHERE record = 1").toString(), "נר");
    name->clear();
    EXPECT_TRUE(scalar("SELECT [שם_בית_כנסת] FROM TBcontrol WHERE record = 1").isNull());
    about.findChild<QComboBox*>("בית")->setCurrentIndex(3);
    EXPECT_EQ(scalar("SELECT [מדרש_כנסת] FROM TBcontrol WHERE record = 1").toInt(), 3);
}

TEST_F(AboutWindow, KindOutsideTheListIsShownAsNoneAndKept) {
    SetSetting(DbMain(), "מדרש_כנסת", 7);
    FrmAbout about(nullptr);
    EXPECT_EQ(about.findChild<QComboBox*>("בית")->currentIndex(), -1);
    // Unlike a null kind, which becomes 0 on opening, an unknown number stays as it was; showing
    // no selection must not write anything.
    EXPECT_EQ(scalar("SELECT [מדרש_כנסת] FROM TBcontrol WHERE record = 1").toInt(), 7);
}

TEST_F(AboutWindow, EscapeClosesLikeOk) {
    FrmAbout about(nullptr);
    about.show();
    ASSERT_TRUE(about.isVisible());
    QTest::keyClick(&about, Qt::Key_Escape);
    EXPECT_FALSE(about.isVisible());
    // Escape closes the dialog as rejected and the OK button as accepted, though edits are already
    // stored by then in both cases.
    EXPECT_EQ(about.result(), QDialog::Rejected);
}

TEST_F(AboutWindow, OkButtonClosesTheWindowWhenClicked) {
    FrmAbout about(nullptr);
    about.show();
    ASSERT_TRUE(about.isVisible());
    testsupport::Press(about.findChild<QPushButton*>("cmdOK"));
    EXPECT_FALSE(about.isVisible());
    EXPECT_EQ(about.result(), QDialog::Accepted);
}

// The button reads in the program's language: Hebrew in a Hebrew run, the
// window's "OK" in an English one.
TEST_F(AboutWindow, TheButtonSpeaksTheProgramsLanguage) {
    const struct {
        // The caption is chosen when the window is built, so each case sets the language first and
        // makes a new window. The last case checks the way back and leaves the program in Hebrew
        // for the tests that follow.
        int lang;
        const char* caption;
    } cases[] = {{0, "אישור"}, {1, "OK"}, {0, "אישור"}};
    for (const auto& c : cases) {
        GetLang(c.lang);
        FrmAbout about(nullptr);
        auto* ok = about.findChild<QPushButton*>("cmdOK");
        ASSERT_NE(ok, nullptr);
        EXPECT_EQ(ok->text(), QString::fromUtf8(c.caption)) << "language " << c.lang;
    }
}

// The main help page says where each window is reached: the commands it
// names under a main-menu button are that window's own buttons. Letters are
// written from the diary's "מיכתבים", not from the member list and labels.
TEST_F(MainMenu, TheHelpNamesEachWindowUnderTheButtonThatReachesIt) {
    load();
    QFile main(FindHelpPage("HlpMain.html"));
    ASSERT_TRUE(main.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(main.readAll());
    // Each <dt>caption</dt><dd>text</dd> of the page.
    QMap<QString, QString> entries;
    // The lazy groups stop at the nearest closing tag, so neighbouring entries do not run
    // together, and the dot matches line breaks because a description may cover several lines.
    const QRegularExpression pair(QStringLiteral("<dt>(.*?)</dt>\\s*<dd>(.*?)</dd>"),
                                  QRegularExpression::DotMatchesEverythingOption);
    for (auto it = pair.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        entries[m.captured(1).trimmed()] = m.captured(2);
    }
    const QString diaryEntry = entries.value(QStringLiteral("יומן ביה\"כ"));
    ASSERT_FALSE(diaryEntry.isEmpty());
    tovel::diary::FrmYomn diary;
    QStringList diaryButtons;
    // Takes the captions from a real diary window, passing over the numbers that have no button,
    // so the page is held against the program and not against a copied list.
    for (int i = 0; i < 14; ++i)
        if (QPushButton* b = diary.יומן(i)) diaryButtons << b->text().simplified();
    ASSERT_TRUE(diaryButtons.contains(QStringLiteral("מיכתבים")))
        << diaryButtons.join('|').toStdString();
    const QRegularExpression quoted(QStringLiteral("\"([^\"]+)\""));
    QStringList named;
    // Whatever stands in quotes in the diary's entry is taken for a button's name, so a quoted
    // word that is no caption fails the test. Both sides are simplified, so line breaks and double
    // blanks do not matter.
    for (auto it = quoted.globalMatch(diaryEntry); it.hasNext();)
        named << it.next().captured(1).simplified();
    EXPECT_TRUE(named.contains(QStringLiteral("מיכתבים"))) << diaryEntry.toStdString();
    for (const QString& n : named)
        EXPECT_TRUE(diaryButtons.contains(n)) << n.toStdString() << " is no button of the diary";
    // The reverse check: no other button's entry may speak of letters, since they are reached
    // through the diary.
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        if (it.key() != QStringLiteral("יומן ביה\"כ")) {
            EXPECT_FALSE(it.value().contains(QStringLiteral("מכתבים"))) << it.key().toStdString();
        }
    }
}
