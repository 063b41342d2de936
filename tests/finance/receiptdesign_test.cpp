// The receipt design window, driven through its named controls.
#include "fixture.h"

#include "db/backup.h"
#include "db/settings.h"
#include "finance/frmstkbla.h"
#include "platform/entryrule.h"
#include "platform/inputbox.h"
#include "support/press.h"

#include <QCheckBox>
#include <QClipboard>
#include <QFrame>
#include <QImage>
#include <QRadioButton>
#include <QSqlQuery>
#include <memory>

using namespace financetest;
using tovel::finance::FrmStKbla;

namespace {

// Drives the receipt settings window by control name and checks results both on screen and in row
// 1 of TBcontrol. The fixture sets each column in this list to NULL before a test, so that each
// design starts unset. `open` builds, loads and activates a new window, and `openUnlocked` also
// presses the lock button, because the panels start disabled. Opening again destroys the former
// window, so whatever the next one shows must have come from the data file.
const QStringList kReceiptFields{"TypKbla",
                                 "כתובת_בית_הכנסת",
                                 "מספר_עמותה",
                                 "מלכר",
                                 "שורה_תחתונה_בקבלות",
                                 "ברכת_הדורמן_בקבלות",
                                 "מסגרת_קבלה",
                                 "wlogo",
                                 "hlogo",
                                 "לוגו",
                                 "שם_L",
                                 "כתובת_L",
                                 "כותרת1_L",
                                 "כותרת2_L",
                                 "עמותה_L",
                                 "מלכר_L",
                                 "L_Titl",
                                 "US_L",
                                 "L_orginal",
                                 "L_BkColor"};

class ReceiptDesign : public FinanceFixture {
protected:
    void SetUp() override {
        FinanceFixture::SetUp();
        for (const QString& f : kReceiptFields)
            Exec("UPDATE TBcontrol SET \"" + f + "\" = NULL WHERE record = 1");
    }
    // The window goes before the base fixture is torn down, so it never outlives what that fixture
    // set up. The empty choosers drop the lambdas that tests installed; those capture locals by
    // reference and would dangle once the test has ended.
    void TearDown() override {
        window_.reset();
        tovel::finance::setColourChooser({});
        tovel::setFileChooser({});
        FinanceFixture::TearDown();
    }
    // The old window is destroyed before the new one is built; assigning alone would build the
    // second while the first still lived. The fixture owns the result, so a pointer from an
    // earlier call dangles and callers must take the new one.
    FrmStKbla* open() {
        window_.reset();
        window_ = std::make_unique<FrmStKbla>();
        window_->Form_Load();
        EXPECT_TRUE(Activate(window_.get()));
        return window_.get();
    }
    // The button toggles, so one press unlocks only because a new window starts locked.
    FrmStKbla* openUnlocked() {
        FrmStKbla* w = open();
        Press(w, "עדכן_L");
        return w;
    }
    // Reads the data file, not the window, so a test sees what was really written. The result
    // stays a QVariant so that NULL can be told from 0 or an empty text.
    static QVariant field(const QString& name) { return tovel::SettingValue(DbMain(), name); }
    // Index 0 is the regular design and 1 the double one. It searches the current window, so
    // `open` must have run.
    QFrame* panel(int i) { return Find<QFrame>(window_.get(), QString("set_K(%1)").arg(i)); }

    std::unique_ptr<FrmStKbla> window_;
};

TEST_F(ReceiptDesign, AnAllNullRowOpensOnTheRegularDesignLocked) {
    FrmStKbla* w = open();
    EXPECT_EQ(field("TypKbla").toInt(), 0);
    // A NULL also converts to 0, so this check, not the one before it, proves that opening the
    // window wrote the default choice.
    EXPECT_FALSE(field("TypKbla").isNull());
    EXPECT_TRUE(Find<QRadioButton>(w, "typKbla(0)")->isChecked());
    EXPECT_TRUE(panel(0)->isVisible());
    EXPECT_FALSE(panel(1)->isVisible());
    for (const char* box :
         {"כתובת_בית_הכנסת", "מספר_עמותה", "מלכר", "שורה_תחתונה_בקבלות", "ברכת_הדורמן_בקבלות",
          "מסגרת_קבלה", "שם_L", "כתובת_L", "כותרת1_L", "כותרת2_L", "עמותה_L", "מלכר_L"})
        EXPECT_EQ(Edit(w, box)->text(), "") << box;
    // An unset size shows as 0, outside the range of 10 to 45: the limits are applied when a box
    // is left, not on loading.
    EXPECT_EQ(Edit(w, "wlogo")->text(), "0");
    EXPECT_EQ(Edit(w, "hlogo")->text(), "0");
    for (const char* box : {"US_L", "L_Titl", "L_orginal"})
        EXPECT_FALSE(Find<QCheckBox>(w, box)->isChecked()) << box;
    // A NULL colour counts as 0, which is black.
    EXPECT_TRUE(Button(w, "L_BkColor")->styleSheet().contains("background-color: rgb(0, 0, 0)"));
    EXPECT_EQ(Label(w, "Label_L(16)")->text(), "$2000  Dollars");
    EXPECT_EQ(Label(w, "Copy")->text(), " 1 - OFFICIAL RECEIPT");
    // Panel 1 is hidden here, so isVisible() would be false whatever the state of the frame.
    // isVisibleTo asks whether it would show if the panel did.
    EXPECT_FALSE(Find<QFrame>(w, "bkTitl")->isVisibleTo(panel(1)));
    // Locked: the panels refuse input, the design options and Close do not.
    EXPECT_EQ(Button(w, "עדכן_L")->text(), "אפשר שינוי");
    EXPECT_FALSE(Edit(w, "כתובת_בית_הכנסת")->isEnabled());
    EXPECT_TRUE(Find<QRadioButton>(w, "typKbla(1)")->isEnabled());
    EXPECT_TRUE(Button(w, "סגור")->isEnabled());
    // The title shows but is never written.
    EXPECT_TRUE(Edit(w, "שם_בעברית_L")->isReadOnly());
    EXPECT_TRUE(field("שם_בעברית_L").isNull());
}

TEST_F(ReceiptDesign, TheLockAndTheDesignChoice) {
    FrmStKbla* w = open();
    Press(w, "עדכן_L");
    EXPECT_EQ(Button(w, "עדכן_L")->text(), "נעל");
    EXPECT_TRUE(Edit(w, "כתובת_בית_הכנסת")->isEnabled());
    Press(w, "typKbla(1)");
    // The choice is stored by the click itself; there is no save step.
    EXPECT_EQ(field("TypKbla").toInt(), 1);
    EXPECT_FALSE(panel(0)->isVisible());
    EXPECT_TRUE(panel(1)->isVisible());
    Press(w, "עדכן_L");
    EXPECT_EQ(Button(w, "עדכן_L")->text(), "אפשר שינוי");
    EXPECT_FALSE(Edit(w, "שם_L")->isEnabled());
    // Reopening shows the double design.
    w = open();
    EXPECT_TRUE(Find<QRadioButton>(w, "typKbla(1)")->isChecked());
    EXPECT_TRUE(panel(1)->isVisible());
    EXPECT_FALSE(panel(0)->isVisible());
}

TEST_F(ReceiptDesign, EveryTextIsWrittenAsItChangesAndReadByANewWindow) {
    const QStringList regular{"כתובת_בית_הכנסת", "מספר_עמותה", "מלכר", "שורה_תחתונה_בקבלות",
                              "ברכת_הדורמן_בקבלות"};
    const QStringList twin{"שם_L", "כתובת_L", "כותרת1_L", "כותרת2_L", "עמותה_L", "מלכר_L"};
    FrmStKbla* w = openUnlocked();
    for (int i = 0; i < regular.size(); ++i) {
        // The loop index makes each text different, so a box wired to the wrong column is caught.
        // The reopened window is checked against the same numbering: regular[2] must read "a 2"
        // and twin[5] "T5".
        TypeInto(w, regular[i], QString("a %1").arg(i));
        EXPECT_EQ(field(regular[i]).toString(), QString("a %1").arg(i));
    }
    TypeInto(w, "מסגרת_קבלה", "*");
    EXPECT_EQ(field("מסגרת_קבלה").toString(), "*");
    Press(w, "typKbla(1)");
    Press(w, "L_Titl");
    EXPECT_EQ(field("L_Titl").toInt(), 1);
    EXPECT_TRUE(Find<QFrame>(w, "bkTitl")->isVisible());
    for (int i = 0; i < twin.size(); ++i) {
        TypeInto(w, twin[i], QString("T%1").arg(i));
        EXPECT_EQ(field(twin[i]).toString(), QString("T%1").arg(i));
    }
    // The sample copies name and address with every keystroke.
    EXPECT_EQ(Edit(w, "שם__L")->text(), "T0");
    EXPECT_EQ(Edit(w, "כתובת__L")->text(), "T1");
    TypeInto(w, "שם_L", "Be");
    EXPECT_EQ(Edit(w, "שם__L")->text(), "Be");
    EXPECT_EQ(field("שם_L").toString(), "Be");
    // Blanks only: Null; blanks around words stay.
    TypeInto(w, "כתובת_L", "   ");
    EXPECT_TRUE(field("כתובת_L").isNull());
    Press(w, "typKbla(0)");
    TypeInto(w, "כתובת_בית_הכנסת", "  הרצל 1  ");
    EXPECT_EQ(field("כתובת_בית_הכנסת").toString(), "  הרצל 1  ");
    TypeInto(w, "מספר_עמותה", "");
    // An emptied box is stored as NULL, not as an empty text; comparing toString() would not show
    // the difference.
    EXPECT_TRUE(field("מספר_עמותה").isNull());

    w = open();
    EXPECT_EQ(Edit(w, "כתובת_בית_הכנסת")->text(), "  הרצל 1  ");
    EXPECT_EQ(Edit(w, "מלכר")->text(), "a 2");
    EXPECT_EQ(Edit(w, "שם_L")->text(), "Be");
    EXPECT_EQ(Edit(w, "שם__L")->text(), "Be");
    EXPECT_EQ(Edit(w, "מלכר_L")->text(), "T5");
    EXPECT_TRUE(Find<QCheckBox>(w, "L_Titl")->isChecked());
}

TEST_F(ReceiptDesign, BoxesRefuseCharactersBeyondTheirFields) {
    FrmStKbla* w = openUnlocked();
    // The expected message comes from the program's own function, so the test pins which limit is
    // reported, here 1, and not the wording.
    const QString full = tovel::FullBoxText(1, false);
    {
        Boxes boxes(vb::vbOK);
        // The first character fits and the second is refused, which gives exactly one message and
        // leaves "#" in the field.
        TypeInto(w, "מסגרת_קבלה", "#=");
        EXPECT_EQ(boxes.prompts(), QStringList{full});
    }
    EXPECT_EQ(field("מסגרת_קבלה").toString(), "#");
    // A long text pasted in keeps what the field holds, and the box says
    // that the rest was not taken.
    const struct {
        const char* box;
        int size;
    } cases[] = {{"שורה_תחתונה_בקבלות", 49}, {"ברכת_הדורמן_בקבלות", 49}, {"מלכר", 50}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        QLineEdit* e = Edit(w, c.box);
        e->setFocus();
        // 60 characters exceed each limit in the table. With a limit of 49 the first 49 are kept
        // and 11 dropped, yet the whole paste raises a single message.
        QApplication::clipboard()->setText(QString(60, 'x'));
        // A new recorder for each pass keeps the prompts of the previous box out of the
        // comparison.
        Boxes boxes(vb::vbOK);
        QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(boxes.prompts(), QStringList{tovel::FullBoxText(c.size, false)});
        EXPECT_EQ(e->text().size(), c.size);
        EXPECT_EQ(field(c.box).toString(), QString(c.size, 'x'));
    }
}

// A size typed otherwise than it is kept is said as the box is left, with
// what it keeps; letters are refused as they are typed.
TEST_F(ReceiptDesign, LogoSizesAreBroughtIntoTenToFortyFive) {
    // This is the message for a refused letter. Minus sign and fraction are allowed while typing,
    // which is why "-5" and "12.5" raise nothing until the box is left.
    const QString letter = tovel::NumberWords({.negative = true, .fraction = true}, false);
    const auto kept = [](const char* size) {
        return QString("גודל הסמל מספר שלם של מ\"מ מ-10 עד 45; בתיבה %1 !!!").arg(size);
    };
    // The limits 10 and 45 themselves pass silently, while 5 and 50 are pulled to the nearest
    // limit. Text without a number also ends at 10. Sizes are rounded, not cut: 30.6 becomes 31,
    // but 12.5 becomes 12, so neither truncation nor rounding halves upwards would satisfy both
    // rows.
    const struct {
        const char* typed;
        const char* shown;
        int stored;
        int letters; // refused as typed
        bool told;   // the size kept is said
    } cases[] = {
        {"50", "45", 45, 0, true},   {"5", "10", 10, 0, true},    {"-5", "10", 10, 0, true},
        {"abc", "10", 10, 3, true},  {"10", "10", 10, 0, false},  {"45", "45", 45, 0, false},
        {"12.5", "12", 12, 0, true}, {"30.6", "31", 31, 0, true}, {"", "10", 10, 0, true}};
    FrmStKbla* w = openUnlocked();
    for (const char* box : {"wlogo", "hlogo"}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(box) + " " + c.typed);
            Boxes boxes(vb::vbOK);
            TypeInto(w, box, c.typed);
            // Leaving the box stores it.
            Edit(w, "כתובת_בית_הכנסת")->setFocus();
            EXPECT_EQ(Edit(w, box)->text(), c.shown);
            EXPECT_EQ(field(box).toInt(), c.stored);
            // The order matters: letters are refused during typing, the kept size is told on
            // leaving. "abc" therefore expects three letter messages followed by one with 10.
            QStringList said(c.letters, letter);
            if (c.told) said << kept(c.shown);
            EXPECT_EQ(boxes.prompts(), said);
        }
    }
    // Leaving by a click on Close stores too.
    TypeInto(w, "wlogo", "20");
    Press(w, "סגור");
    EXPECT_EQ(field("wlogo").toInt(), 20);
    EXPECT_FALSE(w->isVisible());
}

// Typing whose every change the data file refuses: no box comes up while the
// keys go in, so none is lost to it; the box keeps the typing and says once,
// as it is left, that it was not stored; closing the window asks before it
// drops the typing (No keeps the window), and once the file takes writes
// again the typing is stored at the close, without a question.
TEST_F(ReceiptDesign, TypingTheFileRefusedStaysAndIsAskedAboutAtClose) {
    FrmStKbla* w = openUnlocked();
    QSqlQuery q(DbMain());
    // SQLite now refuses writes on this connection but still answers reads, so `field` keeps
    // working while each store by the window fails.
    ASSERT_TRUE(q.exec("PRAGMA query_only = ON"));
    // The answer No is what keeps the window open when closing asks its question further down.
    Boxes boxes(vb::vbNo);
    TypeInto(w, "מספר_עמותה", "abc");
    EXPECT_EQ(Edit(w, "מספר_עמותה")->text(), "abc");
    EXPECT_TRUE(boxes.calls.isEmpty()) << boxes.prompts().join('|').toStdString();
    // Tab moves the focus without pressing a button, so the one message that follows comes from
    // leaving the box alone.
    QTest::keyClick(Edit(w, "מספר_עמותה"), Qt::Key_Tab);
    ASSERT_EQ(boxes.calls.size(), 1);
    EXPECT_TRUE(boxes.calls[0].prompt.contains("מה שהוקלד נשאר בחלון"))
        << boxes.calls[0].prompt.toStdString();
    EXPECT_TRUE(field("מספר_עמותה").isNull());
    // Typed on in another box: told once for it too, as it is left.
    TypeInto(w, "מלכר", "12");
    // The count is still the one from the first box: a failed store during typing stays silent
    // here too.
    EXPECT_EQ(boxes.calls.size(), 1);

    // The close button and the close box ask; No keeps the window and the
    // typing.
    for (const bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox ? "close box" : "close button");
        boxes.clear();
        if (closeBox)
            testsupport::PressCloseBox(w);
        else
            Press(w, "סגור");
        EXPECT_TRUE(w->isVisible());
        ASSERT_FALSE(boxes.calls.isEmpty());
        // Only the last call is compared, because leaving the second box can raise its own message
        // ahead of the closing question.
        EXPECT_EQ(boxes.calls.back().prompt,
                  "חלק מההגדרות שהוקלדו לא נשמרו. לסגור את החלון בלעדיהן?");
        // The low four bits of the style hold the set of buttons; the default button is a separate
        // flag. With the second button as default, pressing Enter means No and keeps the typing.
        EXPECT_EQ(boxes.calls.back().style & 0xF, vb::vbYesNo);
        EXPECT_TRUE(boxes.calls.back().style & vb::vbDefaultButton2);
        EXPECT_EQ(Edit(w, "מספר_עמותה")->text(), "abc");
        EXPECT_EQ(Edit(w, "מלכר")->text(), "12");
    }

    ASSERT_TRUE(q.exec("PRAGMA query_only = OFF"));
    // Earlier messages are dropped so that the empty list below proves this close asked nothing.
    // Both texts reach the file although neither box was typed in again.
    boxes.clear();
    Press(w, "סגור");
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(boxes.calls.isEmpty()) << boxes.prompts().join('|').toStdString();
    EXPECT_EQ(field("מספר_עמותה").toString(), "abc");
    EXPECT_EQ(field("מלכר").toString(), "12");
}

// A size that cannot be stored as its box is left for a button: the error is
// answered and the press acts; so does the next one.
TEST_F(ReceiptDesign, APressThatLeavesASizeItCannotStoreActsAfterTheMessage) {
    FrmStKbla* w = openUnlocked();
    // 20 lies within the allowed range, so the single message expected below can only come from
    // the refused write.
    TypeInto(w, "wlogo", "20");
    QSqlQuery q(DbMain());
    ASSERT_TRUE(q.exec("PRAGMA query_only = ON"));
    Boxes boxes(vb::vbOK);
    // The click first takes the focus from the size box, whose store fails and raises the message
    // in the middle of the press. The button must still get its click afterwards.
    Press(w, "עדכן_L");
    ASSERT_TRUE(q.exec("PRAGMA query_only = OFF"));
    ASSERT_EQ(boxes.calls.size(), 1);
    EXPECT_TRUE(field("wlogo").isNull());
    // Locked again: the press acted.
    EXPECT_EQ(Button(w, "עדכן_L")->text(), "אפשר שינוי");
    EXPECT_FALSE(Edit(w, "wlogo")->isEnabled());
    // A message that comes up between mouse press and release could leave the button stuck down.
    EXPECT_FALSE(Button(w, "עדכן_L")->isDown());
    Press(w, "סגור");
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(boxes.calls.size(), 1);
}

TEST_F(ReceiptDesign, TheColourButtonTakesItsTextFromThePalette) {
    // Only the first two backgrounds get a text other than black. Pure white, black, red, green
    // and blue all expect black.
    const struct {
        QColor background;
        QColor text;
    } cases[] = {
        {QColor(200, 100, 50), QColor(128, 0, 128)}, // entry 5
        {QColor(1, 0, 0), QColor(0, 255, 0)},        // entry 10
        {QColor(255, 255, 255), QColor(0, 0, 0)},    {QColor(0, 0, 0), QColor(0, 0, 0)},
        {QColor(255, 0, 0), QColor(0, 0, 0)},        {QColor(0, 255, 0), QColor(0, 0, 0)},
        {QColor(0, 0, 255), QColor(0, 0, 0)},
    };
    FrmStKbla* w = openUnlocked();
    Press(w, "typKbla(1)");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.background.name().toStdString());
        QColor preset;
        // Replaces the colour dialog: it receives the colour to preset and returns the chosen one.
        // The lambda refers to this pass's row, so it is installed anew each time.
        tovel::finance::setColourChooser([&](const QColor& p, QWidget*) {
            preset = p;
            return c.background;
        });
        Press(w, "L_BkColor");
        const QString sheet = Button(w, "L_BkColor")->styleSheet();
        EXPECT_TRUE(sheet.contains(QString("background-color: rgb(%1, %2, %3)")
                                       .arg(c.background.red())
                                       .arg(c.background.green())
                                       .arg(c.background.blue())))
            << sheet.toStdString();
        // The leading semicolon keeps this from matching inside "background-color:", which ends in
        // the same word.
        EXPECT_TRUE(sheet.contains(QString("; color: rgb(%1, %2, %3)")
                                       .arg(c.text.red())
                                       .arg(c.text.green())
                                       .arg(c.text.blue())))
            << sheet.toStdString();
        // Red is the lowest byte, then green, then blue. For (200, 100, 50) that is 200 + 25600 +
        // 3276800 = 3302600.
        EXPECT_EQ(field("L_BkColor").toLongLong(), c.background.red() +
                                                       256LL * c.background.green() +
                                                       65536LL * c.background.blue());
    }
    // Cancelled: the preset colour stays.
    tovel::finance::setColourChooser([](const QColor&, QWidget*) { return QColor(); });
    Press(w, "L_BkColor");
    EXPECT_EQ(field("L_BkColor").toLongLong(), 65536LL * 255);
    // The next window presets the stored colour.
    w = openUnlocked();
    QColor preset;
    // Returning the preset unchanged lets the press finish without altering the colour. The preset
    // must be the stored number split back into red, green and blue.
    tovel::finance::setColourChooser([&](const QColor& p, QWidget*) {
        preset = p;
        return p;
    });
    Press(w, "typKbla(1)");
    Press(w, "L_BkColor");
    EXPECT_EQ(preset, QColor(0, 0, 255));
}

TEST_F(ReceiptDesign, TheCheckBoxesAndTheSample) {
    FrmStKbla* w = openUnlocked();
    Press(w, "typKbla(1)");
    Press(w, "US_L");
    EXPECT_EQ(field("US_L").toInt(), 1);
    // "US" fills the gap between the two blanks that the unticked label shows.
    EXPECT_EQ(Label(w, "Label_L(16)")->text(), "$2000 US Dollars");
    Press(w, "US_L");
    EXPECT_EQ(field("US_L").toInt(), 0);
    EXPECT_EQ(Label(w, "Label_L(16)")->text(), "$2000  Dollars");
    Press(w, "L_orginal");
    EXPECT_EQ(field("L_orginal").toInt(), 1);
    EXPECT_EQ(Label(w, "Copy")->text(), " 2 - OFFICIAL RECEIPT");
    Press(w, "L_Titl");
    Press(w, "L_Titl");
    EXPECT_EQ(field("L_Titl").toInt(), 0);
    // Panel 1 is on show in this test, so plain isVisible() reflects the state of the frame
    // itself.
    EXPECT_FALSE(Find<QFrame>(w, "bkTitl")->isVisible());
    w = open();
    EXPECT_TRUE(Find<QCheckBox>(w, "L_orginal")->isChecked());
    EXPECT_EQ(Label(w, "Copy")->text(), " 2 - OFFICIAL RECEIPT");
}

TEST_F(ReceiptDesign, TheLogoGoesToTheMainMenuAtOnce) {
    QWidget menu;
    // Nothing hands this widget to the window, which has to find it by its object names; both
    // names must therefore match what the window looks for.
    menu.setObjectName("FrmMain");
    auto* menuLogo = new QLabel(&menu);
    menuLogo->setObjectName("logo");
    // Unequal sides would reveal swapped or scaled dimensions, and BMP keeps colours exactly, so a
    // pixel can be compared later.
    QImage image(16, 12, QImage::Format_RGB32);
    image.fill(Qt::blue);
    const QString file = folder_.file("logo.bmp");
    ASSERT_TRUE(image.save(file));
    QString answer = file;
    QStringList titles;
    // The answer is captured by reference: clearing the variable later turns the same chooser into
    // a cancelled one, as an empty path means no file.
    tovel::setFileChooser([&](const tovel::FileRequest& r) {
        titles << r.title;
        return answer;
    });
    FrmStKbla* w = openUnlocked();
    Press(w, "בחר_תמונה(0)");
    EXPECT_EQ(titles, QStringList{"בחר קובץ לוגו לבית הכנסת"});
    EXPECT_EQ(menuLogo->pixmap().size(), QSize(16, 12));
    EXPECT_FALSE(Label(w, "logo")->pixmap().isNull());
    // The stored bytes are decoded and one pixel compared, so the test does not depend on the
    // format in which the window writes the picture.
    QImage stored;
    ASSERT_TRUE(stored.loadFromData(field("לוגו").toByteArray()));
    EXPECT_EQ(stored.pixelColor(3, 3), QColor(Qt::blue));
    // Cancelled: nothing changes.
    answer.clear();
    Press(w, "בחר_תמונה(0)");
    EXPECT_FALSE(field("לוגו").isNull());
    EXPECT_FALSE(menuLogo->pixmap().isNull());
    // Cleared: the main menu's logo goes at once, and a new window shows none.
    Press(w, "בחר_תמונה(1)");
    // Clearing stores NULL, not an empty value.
    EXPECT_TRUE(field("לוגו").isNull());
    EXPECT_TRUE(menuLogo->pixmap().isNull());
    w = open();
    EXPECT_TRUE(Label(w, "logo")->pixmap().isNull());
}

} // namespace
