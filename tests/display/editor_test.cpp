// The page editor and its line rows, driven through their named controls
// over a preview window, with the colour, font and file boxes answered.
#include "fixture.h"
#include "support/boxes.h"

#include "calendar/luh.h"
#include "db/dbdef.h"
#include "display/editply.h"
#include "display/prev.h"
#include "platform/entryrule.h"
#include "platform/inputbox.h"

#include "support/focus.h"
#include "support/press.h"
#include "support/stations.h"
#include "support/typetext.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSqlDatabase>
#include <QTest>
#include <QThread>
#include <deque>
#include <memory>
#include <optional>

using namespace tovel::display;

namespace {

using testsupport::TypeText;

// Picks entry `index` of an editable picker from the keyboard, as a user
// walks its list with the arrow keys.
void pickWithKeys(QComboBox* c, int index) {
    c->setFocus();
    while (c->currentIndex() < index) {
        // A key that moves nothing ends the walk. Otherwise an index beyond the list, or a picker
        // that ignores the arrows, would keep the loop running for ever.
        const int before = c->currentIndex();
        QTest::keyClick(c, Qt::Key_Down);
        if (c->currentIndex() == before) return;
    }
    while (c->currentIndex() > index) {
        const int before = c->currentIndex();
        QTest::keyClick(c, Qt::Key_Up);
        if (c->currentIndex() == before) return;
    }
}

// Fixture that works the editor as a user would: open() puts it over a preview, and click(),
// type() and choose() act on controls found by their object names. Edits show up at once in the
// shared list, read through cur(), and reach the tables when "sev" is pressed or a closing
// question is answered with Yes. Colour and font boxes take their replies from queues, which must
// be filled before the click that opens the box.
class EditorTest : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        EditorDialogs d;
        // Records the colour the editor offers as the starting one, then hands out the next queued
        // reply. An empty queue stands for a cancelled box, so a test cancels by queuing nothing.
        d.colour = [this](long initial, QWidget*) -> std::optional<long> {
            colourAsked.push_back(initial);
            if (colours.empty()) return std::nullopt;
            const long c = colours.front();
            colours.pop_front();
            return c;
        };
        d.font = [this](const QFont& initial, QWidget*) -> std::optional<QFont> {
            fontAsked.push_back(initial);
            if (fonts.empty()) return std::nullopt;
            const QFont f = fonts.front();
            fonts.pop_front();
            return f;
        };
        // Unlike the colour and font queues, the chosen path is not used up: it answers later
        // boxes too until the test changes it. An empty path is a cancelled box.
        d.picture = [this](const QString& title, QWidget*) {
            pictureTitles << title;
            return chosenPicture;
        };
        setEditorDialogs(d);
    }
    void TearDown() override {
        // The editor goes before the preview because it was given a pointer to it. The dialogs are
        // reset as well, since their functions capture this fixture and would outlive it.
        editor.reset();
        preview.reset();
        setEditorDialogs({});
        DisplayTest::TearDown();
    }
    EditPly* open(int playerPage = 0) {
        preview = std::make_unique<PreV>();
        preview->resize(800, 600);
        editor = std::make_unique<EditPly>(preview.get(), &luh, playerPage);
        editor->show();
        return editor.get();
    }
    template <typename T> T* control(const QString& name) {
        T* w = editor->findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    void click(const QString& name) { testsupport::Press(control<QAbstractButton>(name)); }
    // Chooses entry `page` of the page selector from the keyboard.
    void choose(int page) {
        // Page n is entry n - 1, so after Home the selector needs n - 1 steps down: choose(3)
        // presses Down twice. If Home did not reach the first entry the count would be off, and
        // the walk is not begun.
        auto* s = control<QComboBox>("slct");
        s->setFocus();
        QTest::keyClick(s, Qt::Key_Home);
        if (s->currentIndex() != 0) return;
        for (int i = 1; i < page; ++i)
            QTest::keyClick(s, Qt::Key_Down);
    }
    void type(const QString& name, const QString& text) {
        auto* e = control<QLineEdit>(name);
        // The text goes in as key presses and not through setText, so the box's own checks see one
        // character at a time. Emptying it first means the box passes through an empty value
        // before the new one.
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        TypeText(e, text);
    }
    // CurPage is read anew at each call, so after a copy, a deletion or a move this is the page
    // then chosen, not the one chosen earlier.
    PlyPage& cur() { return PlyPages()[editor->CurPage]; }

    tovel::LUH luh;
    std::unique_ptr<PreV> preview;
    std::unique_ptr<EditPly> editor;
    std::deque<long> colours;
    std::vector<long> colourAsked;
    std::deque<QFont> fonts;
    std::vector<QFont> fontAsked;
    QString chosenPicture;
    QStringList pictureTitles;
};

} // namespace

TEST_F(EditorTest, AddingToAnEmptyListMakesPageOneOfFiveSecondsTwoLinesAndWhite) {
    open();
    EXPECT_FALSE(control<QFrame>("EdtPly")->isVisible());
    EXPECT_EQ(control<QLabel>("plys")->text(), "0");
    EXPECT_EQ(editor->windowTitle(), "עריכת מצגות");
    click("AddViz");
    ASSERT_EQ(PageCount(PlyPages()), 1);
    EXPECT_EQ(editor->CurPage, 1);
    const PlyPage& p = PlyPages()[1];
    EXPECT_EQ(p.Sply, 5);
    EXPECT_EQ(p.lineCount(), 2);
    EXPECT_EQ(p.bkCol, 0xFFFFFF);
    EXPECT_EQ(p.id, 1);
    EXPECT_EQ(control<QLineEdit>("tims")->text(), "5");
    EXPECT_EQ(control<QLineEdit>("lns")->text(), "2");
    EXPECT_TRUE(control<QFrame>("EdtPly")->isVisible());
    EXPECT_TRUE(control<QComboBox>("lins(2)")->isVisible());
    EXPECT_FALSE(control<QComboBox>("lins(3)")->isVisible());
    EXPECT_EQ(control<QComboBox>("slct")->count(), 1);
    EXPECT_EQ(preview->BackColor(), 0xFFFFFF);
    EXPECT_EQ(rows("TBplys"), 0) << "nothing is written until saving";
}

TEST_F(EditorTest, CopyDeleteAndMove) {
    // Page i gets the name i, 5 + i seconds and i lines, so name and line count tell which page
    // has landed where after the moves.
    for (int i = 1; i <= 3; ++i)
        addPage(i, QString::number(i), 5 + i, i);
    open(1);
    EXPECT_EQ(editor->CurPage, 1) << "the page the player shows is chosen";
    // A copy goes to the end, whichever page was copied.
    choose(2);
    ASSERT_EQ(editor->CurPage, 2);
    click("cpy");
    ASSERT_EQ(PageCount(PlyPages()), 4);
    EXPECT_EQ(editor->CurPage, 4);
    // The pages are now named 1, 2, 3, 2: name and both lines came along from page 2, and the
    // editor has gone over to the copy.
    EXPECT_EQ(PlyPages()[4].nem, "2");
    EXPECT_EQ(PlyPages()[4].lineCount(), 2);
    EXPECT_EQ(control<QComboBox>("slct")->itemText(3), "4: 2");
    // Deleting the middle page.
    choose(2);
    // Leaves 1, 3, 2, the last being the copy, and sends the choice back to page 1.
    click("del");
    ASSERT_EQ(PageCount(PlyPages()), 3);
    EXPECT_EQ(PlyPages()[2].nem, "3");
    EXPECT_EQ(editor->CurPage, 1);
    // Up on the first page and down on the last change nothing.
    click("azz(0)");
    EXPECT_EQ(PlyPages()[1].nem, "1");
    choose(3);
    click("azz(1)");
    EXPECT_EQ(PlyPages()[3].nem, "2");
    EXPECT_EQ(editor->CurPage, 3);
    // The last page up twice: it is page 1, and a move alone is a change.
    click("azz(0)");
    click("azz(0)");
    EXPECT_EQ(editor->CurPage, 1);
    EXPECT_EQ(PlyPages()[1].nem, "2");
    EXPECT_TRUE(editor->TstViss());
    click("sev");
    EXPECT_FALSE(editor->TstViss());
    EXPECT_EQ(value("SELECT nem FROM TBplys WHERE id = 1").toString(), "2");
    EXPECT_EQ(value("SELECT count(*) FROM TBlins WHERE idPly = 1").toInt(), 2);
    EXPECT_EQ(value("SELECT txt FROM TBlins WHERE idPly = 1 AND id = 2").toString(), "2/2");
    EXPECT_EQ(editor->CurPage, 1) << "the remembered entry is chosen again";
}

TEST_F(EditorTest, DeletingTheLastPageAndSavingEmptiesTheTables) {
    addPage(1, "יחיד", 5, 2);
    exec("INSERT INTO TBglobal (pic, strch, hid) VALUES ('a.jpg', 1, 1)");
    open(1);
    click("del");
    EXPECT_EQ(PageCount(PlyPages()), 0);
    EXPECT_FALSE(control<QFrame>("EdtPly")->isVisible());
    EXPECT_EQ(control<QComboBox>("slct")->count(), 0);
    click("sev");
    // The shared settings row goes too: with no page left, saving writes no row of entry 0,
    // although one with a picture stood in the table before.
    EXPECT_EQ(rows("TBglobal"), 0);
    EXPECT_EQ(rows("TBplys"), 0);
    EXPECT_EQ(rows("TBlins"), 0);
}

TEST_F(EditorTest, NumberBoxesKeepWithinTheirBounds) {
    addPage(1, "א", 5, 1);
    open(1);
    // A number beyond a box's bounds is brought within them and said; a
    // character no number is written with is refused as it is typed, and
    // said.
    struct Case {
        const char* box;
        const char* typed;
        const char* shown;
        int stored;
        int refused; // characters refused
        int bound;   // said to be the box's bound (0: nothing said of it)
    };
    // The rows run one after another on the same page. "-5" is a readable number below the range,
    // so it is raised to 0 and the bound is told. "abc" loses its three letters and leaves an
    // empty box that stores 0. In "12.6x" the point and the x are refused one by one, which leaves
    // 126. The two picture offsets accept negative numbers.
    const Case cases[] = {
        {"pixs", "40000", "32000", 32000, 0, 32000},
        {"pixs", "-5", "0", 0, 0, 32000},
        {"pixs", "abc", "", 0, 3, 0},
        {"pixs", "120", "120", 120, 0, 0},
        {"tims", "25000", "20000", 20000, 0, 20000},
        {"tims", "7", "7", 7, 0, 0},
        {"lns", "12", "10", 10, 0, 10},
        {"lns", "3", "3", 3, 0, 0},
        {"XPicFix", "-250", "-250", -250, 0, 0},
        {"YPicFix", "12.6x", "126", 126, 2, 0},
    };
    for (const Case& c : cases) {
        // The messages are compared as a whole list, so those of the row before must be gone.
        boxes.clear();
        type(c.box, QString::fromUtf8(c.typed));
        EXPECT_EQ(control<QLineEdit>(c.box)->text(), c.shown) << c.box << " " << c.typed;
        // Expects one refusal message for each refused character, followed by the message about
        // the bound where the number was brought back into range.
        QStringList said(c.refused, tovel::NumberWords({.negative = true}, false));
        if (c.bound)
            said << QString("בתיבה זו מספר מ-0 עד %1; בה עתה %2 !!!").arg(c.bound).arg(c.shown);
        QStringList prompts;
        for (const auto& b : boxes)
            prompts << b.prompt;
        EXPECT_EQ(prompts, said) << c.box << " " << c.typed;
        const PlyPage& p = cur();
        const int stored = QString(c.box) == "pixs"      ? p.htxt
                           : QString(c.box) == "tims"    ? p.Sply
                           : QString(c.box) == "lns"     ? p.lineCount()
                           : QString(c.box) == "XPicFix" ? p.xpic
                                                         : p.ypic;
        EXPECT_EQ(stored, c.stored) << c.box << " " << c.typed;
    }
    // The last line count typed in the table was 3, and the rows follow it.
    EXPECT_TRUE(control<QComboBox>("lins(3)")->isVisible());
    EXPECT_FALSE(control<QComboBox>("lins(4)")->isVisible());
    // Seconds below 1 show the warning.
    type("tims", "0");
    EXPECT_TRUE(control<QLabel>("noView")->isVisible());
    EXPECT_EQ(control<QLabel>("noView")->text(), "מצגת 0 שניות לא תוצג");
    type("tims", "1");
    EXPECT_FALSE(control<QLabel>("noView")->isVisible());
    // The upper arrow of a spin bar raises the number by one, the lower one
    // lowers it.
    auto* ntims = control<QScrollBar>("Ntims");
    ntims->setFocus();
    QTest::keyClick(ntims, Qt::Key_Up);
    EXPECT_EQ(control<QLineEdit>("tims")->text(), "2");
    EXPECT_EQ(cur().Sply, 2);
    auto* nlns = control<QScrollBar>("Nlns");
    nlns->setFocus();
    QTest::keyClick(nlns, Qt::Key_Down);
    EXPECT_EQ(control<QLineEdit>("lns")->text(), "2");
    EXPECT_EQ(cur().lineCount(), 2);
    EXPECT_FALSE(control<QComboBox>("lins(3)")->isVisible());
}

// Enter in a box of the editor is the box's own: it never presses another
// button of the window (a page added, a copy made, the pages saved). Enter in
// the line count leaves that many line rows; Enter on a focused button
// presses that button.
TEST_F(EditorTest, EnterInABoxIsTheBoxsOwnAndOnAButtonPressesIt) {
    addPage(1, "א", 5, 1);
    addPage(2, "ב", 5, 1);
    open(1);
    // Keyboard focus belongs to the active window. Without this the focus checks and the Enter
    // presses below could miss the editor.
    ASSERT_TRUE(testsupport::Activate(editor.get()));
    struct Case {
        const char* box;
        const char* typed;
    };
    const Case cases[] = {
        {"lns", "4"},      {"titl", "שבת"},   {"pixs", "120"},     {"tims", "7"},
        {"XPicFix", "30"}, {"YPicFix", "40"}, {"lins(1)", "שלום"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        auto* box = control<QWidget>(c.box);
        box->setFocus();
        // An editable picker hands its focus to the line edit inside it, so either the box or a
        // child of it may hold the focus. Typing then goes to whichever widget really has it.
        ASSERT_TRUE(box->hasFocus() || box->isAncestorOf(QApplication::focusWidget()));
        QWidget* typing = QApplication::focusWidget();
        if (auto* e = qobject_cast<QLineEdit*>(typing)) e->selectAll();
        TypeText(typing, QString::fromUtf8(c.typed));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // These checks would catch an Enter that slipped through to a button: AddViz or cpy would
        // raise the page count and move the choice, and a question from clos would appear among
        // the boxes.
        EXPECT_EQ(PageCount(PlyPages()), 2);
        EXPECT_EQ(editor->CurPage, 1);
        EXPECT_EQ(rows("TBplys"), 2);
        EXPECT_EQ(boxes.size(), 0);
        EXPECT_TRUE(editor->isVisible());
    }
    EXPECT_EQ(cur().lineCount(), 4);
    EXPECT_TRUE(control<QComboBox>("lins(4)")->isVisible());
    EXPECT_FALSE(control<QComboBox>("lins(5)")->isVisible());
    EXPECT_EQ(cur().nem, "שבת");
    EXPECT_EQ(cur().Sply, 7);
    // The buttons themselves answer Enter: a page copied, then one added.
    for (const char* button : {"cpy", "AddViz"}) {
        SCOPED_TRACE(button);
        const int before = PageCount(PlyPages());
        control<QWidget>(button)->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(PageCount(PlyPages()), before + 1);
    }
    EXPECT_EQ(PlyPages()[3].nem, "שבת");
    EXPECT_EQ(PlyPages()[4].nem, "");
}

TEST_F(EditorTest, ANameIsCutAtFiftyWhileTypingAndSavesWhole) {
    addPage(1, "א", 5, 1);
    open(1);
    // Ten letters too many are typed, yet one message is expected, not one for each lost letter.
    type("titl", QString(60, QChar(0x05D0)));
    EXPECT_EQ(control<QLineEdit>("titl")->text().size(), kMaxNameLength);
    EXPECT_EQ(cur().nem.size(), kMaxNameLength);
    // The letters beyond the box's length were not taken, and that is said.
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].prompt, tovel::FullBoxText(kMaxNameLength, false));
    boxes.clear();
    // Both kinds of quotation mark have to come back unchanged from the table and in the selector;
    // a name pasted straight into an SQL text would break at the single quote.
    type("titl", "בית 'הכנסת' \"הגדול\"");
    click("sev");
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(value("SELECT nem FROM TBplys WHERE id = 1").toString(), "בית 'הכנסת' \"הגדול\"");
    EXPECT_EQ(control<QComboBox>("slct")->itemText(0), "1: בית 'הכנסת' \"הגדול\"");
}

TEST_F(EditorTest, ClosingAfterAChangeAsksAndAfterCancelAsksNothing) {
    addPage(1, "א", 5, 1);
    open(1);
    // hid(1) belongs to the chosen page and hid(0) to entry 0, so the two flags are checked
    // separately.
    click("hid(1)");
    EXPECT_EQ(cur().hid, 1);
    EXPECT_EQ(PlyPages()[0].hid, 0);
    // No answer is queued, and an unanswered question counts as No.
    click("clos");
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].prompt, "האם ברצונך לשמור שינויים!!!");
    EXPECT_EQ(boxes[0].style, vb::vbYesNo + vb::vbCritical + kMsgButtonsOnly)
        << "without the right-to-left style";
    EXPECT_EQ(value("SELECT hid FROM TBplys").toInt(), 0) << "No writes nothing";
    EXPECT_EQ(PlyPages()[1].hid, 1) << "the edits stay in memory";

    boxes.clear();
    open(1);
    type("titl", "שם אחר");
    // "esc" brings back the stored values, so nothing differs any more and the "clos" that follows
    // has nothing to ask about.
    click("esc");
    EXPECT_EQ(cur().nem, "א");
    EXPECT_EQ(control<QLineEdit>("titl")->text(), "א");
    click("clos");
    EXPECT_TRUE(boxes.empty());

    // Yes saves.
    open(1);
    click("hidShabat");
    // The answer has to be queued first, because the question comes up and is answered inside the
    // click on "clos".
    answers.push_back(vb::vbYes);
    click("clos");
    EXPECT_EQ(value("SELECT hidShaBat FROM TBplys").toInt(), 1);
}

TEST_F(EditorTest, FitBoxesAreNeverBothChecked) {
    addPage(1, "א", 5, 1);
    open(1);
    // Box 0 stands for mode 1 (fit) and box 1 for mode 2 (stretch), the values ScaledPicture
    // takes. Checking one clears the other, and unchecking the one that is set gives 0, the
    // picture's own size.
    click("PicBig(0)");
    EXPECT_EQ(cur().strch, 1);
    click("PicBig(1)");
    EXPECT_EQ(cur().strch, 2);
    EXPECT_FALSE(control<QCheckBox>("PicBig(0)")->isChecked());
    click("PicBig(1)");
    EXPECT_EQ(cur().strch, 0);
    // The AllPicBig pair follows the same rule but writes to entry 0, whose picture lies behind
    // all the pages.
    click("AllPicBig(1)");
    EXPECT_EQ(PlyPages()[0].strch, 2);
    click("AllPicBig(0)");
    EXPECT_EQ(PlyPages()[0].strch, 1);
    EXPECT_FALSE(control<QCheckBox>("AllPicBig(1)")->isChecked());
    click("hid(0)");
    EXPECT_EQ(PlyPages()[0].hid, 1);
}

TEST_F(EditorTest, ColoursAreChosenAndCancelledInTheColourBox) {
    addPage(1, "א", 5, 3);
    open(1);
    // One reply for two clicks: the second finds the queue empty and so counts as cancelled.
    colours = {0x00FF00};
    click("רקע");
    EXPECT_EQ(cur().bkCol, 0x00FF00);
    EXPECT_EQ(preview->BackColor(), 0x00FF00);
    click("רקע"); // cancelled
    EXPECT_EQ(cur().bkCol, 0x00FF00);
    // All lines, shown or not; then one line.
    colours = {0x0000FF, 0x123456};
    click("col(0)");
    for (int i = 1; i <= kMaxLines; ++i)
        EXPECT_EQ(cur().lins[i].col, 0x0000FF) << i;
    click("col(2)");
    EXPECT_EQ(cur().lins[2].col, 0x123456);
    EXPECT_EQ(colourAsked.back(), 0x0000FF) << "the row's face is preselected";
    type("lns", "5");
    EXPECT_EQ(cur().lins[5].col, 0x0000FF);
}

TEST_F(EditorTest, FontsAreChosenAndACancelChangesNothing) {
    addPage(1, "א", 5, 3);
    // A stored size of 0 means none was chosen; its button then shows 22, while the other rows
    // show their stored 20.
    exec("UPDATE TBlins SET fntsiz = 0 WHERE id = 3");
    open(1);
    EXPECT_EQ(control<QPushButton>("fnt(3)")->text(), "22");
    EXPECT_EQ(control<QPushButton>("fnt(1)")->text(), "20");
    click("fnt(0)"); // cancelled
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(cur().lins[i].fntnem, "David");
    QFont f("Narkisim");
    // Sizes are kept as whole numbers, so 31.4 is stored and shown as 31.
    f.setPointSizeF(31.4);
    f.setBold(true);
    fonts = {f};
    click("fnt(2)");
    EXPECT_EQ(fontAsked.back().pointSize(), 20);
    EXPECT_EQ(cur().lins[2].fntsiz, 31);
    EXPECT_TRUE(cur().lins[2].fntbld);
    EXPECT_EQ(control<QPushButton>("fnt(2)")->text(), "31");
    QFont g("Arial");
    g.setPointSize(40);
    fonts = {g};
    click("fnt(0)");
    for (int i = 1; i <= kMaxLines; ++i) {
        EXPECT_EQ(cur().lins[i].fntsiz, 40) << i;
        EXPECT_FALSE(cur().lins[i].fntbld) << i;
        EXPECT_EQ(control<QPushButton>(QStringLiteral("fnt(%1)").arg(i))->text(), "40");
    }
}

TEST_F(EditorTest, PickersOfferTheItemsAndTheStoredTextsOnce) {
    open();
    auto* picker = control<QComboBox>("lins(1)");
    // With no stored texts the picker holds just the automatic items, in the order of
    // AutoItemNames(), each written as its marker.
    ASSERT_EQ(picker->count(), 47);
    for (int k = 0; k < 47; ++k)
        EXPECT_EQ(picker->itemText(k), AutoMarker(AutoItemNames()[k])) << k;
    // The editor is closed first because the offered texts are gathered when it opens; the rows
    // added below are seen by the next open().
    editor.reset();
    // Four stored lines add one entry: the repeated greeting counts once, the clock marker is
    // among the 47 items already, and the empty text is left out. 47 + 1 = 48, with the new one at
    // index 47.
    addLine(1, 1, "שבת שלום");
    addLine(2, 1, "שבת שלום");
    addLine(2, 2, AutoMarker("שעון"));
    addLine(3, 1, "");
    addPage(1, "א");
    addPage(2, "ב");
    addPage(3, "ג");
    open(1);
    for (int i = 1; i <= kMaxLines; ++i) {
        auto* c = control<QComboBox>(QStringLiteral("lins(%1)").arg(i));
        ASSERT_EQ(c->count(), 48) << i;
        EXPECT_EQ(c->itemText(47), "שבת שלום");
    }
}

TEST_F(EditorTest, RowsTakeTypedAndPickedTextsAndDoubleClicksCopyOrClear) {
    addPage(1, "א", 5, 0);
    open(1);
    type("lns", "4");
    auto* row3 = control<QComboBox>("lins(3)");
    row3->setFocus();
    TypeText(row3->lineEdit(), "שלום");
    EXPECT_EQ(cur().lins[3].txt, "שלום");
    auto* row4 = control<QComboBox>("lins(4)");
    EXPECT_EQ(row4->currentText(), "");
    // A double click on a row's label depends on what the row holds: an empty row takes the text
    // of the row above, here row 3, and a filled one is cleared by the next double click.
    QTest::mouseDClick(control<QLabel>("Tlins(4)"), Qt::LeftButton);
    EXPECT_EQ(row4->currentText(), "שלום");
    EXPECT_EQ(cur().lins[4].txt, "שלום");
    QTest::mouseDClick(control<QLabel>("Tlins(4)"), Qt::LeftButton);
    EXPECT_EQ(cur().lins[4].txt, "");
    // Row 1 has no row above it to copy from, so it stays empty.
    QTest::mouseDClick(control<QLabel>("Tlins(1)"), Qt::LeftButton);
    EXPECT_EQ(cur().lins[1].txt, "");
    // Picking an item stores its marker; the preview starts the clock it asks for.
    auto* row1 = control<QComboBox>("lins(1)");
    // The arrow keys pass over the entries in between, and each step is a real choice. What counts
    // is where the walk ends: the clock's marker is stored and the preview has redrawn with its
    // timer set.
    pickWithKeys(row1, AutoItemNames().indexOf("שעון"));
    EXPECT_EQ(cur().lins[1].txt, AutoMarker("שעון"));
    EXPECT_EQ(preview->Timp1().Interval(), 100);
    // Back on the Hebrew date, the redrawn page has no clock left, so the timer must be stopped
    // and not merely left without a use.
    pickWithKeys(row1, 0);
    EXPECT_EQ(cur().lins[1].txt, AutoMarker("תאריך עברי"));
    EXPECT_EQ(preview->Timp1().Interval(), 0);
    EXPECT_FALSE(preview->Timp1().isRunning());
    // A text longer than the table keeps is cut while typing.
    row3->lineEdit()->selectAll();
    TypeText(row3->lineEdit(), QString(kMaxTextLength + 5, QChar(0x05D1)));
    EXPECT_EQ(cur().lins[3].txt.size(), kMaxTextLength);
}

TEST_F(EditorTest, PicturesAreCopiedIntoTheProgramFolderOnlyWhenSafe) {
    addPage(1, "א", 5, 1);
    open(1);
    TempFolder other;
    // An ASSERT returns from the function it stands in, so a failed open leaves this helper, not
    // the test.
    auto writeFile = [](const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    auto contents = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    writeFile(folder_.file("here.jpg"), "here");
    writeFile(other.file("here.jpg"), "other");
    writeFile(other.file("new.gif"), "gif");
    writeFile(other.file("Tovel.dat"), "not a picture");

    // From the program folder: stored, nothing copied, nothing asked.
    chosenPicture = folder_.file("here.jpg");
    click("Rpic");
    EXPECT_EQ(cur().bkPic, "here.jpg");
    EXPECT_EQ(pictureTitles.back(), "בחר תמונת רקע למצגת");
    EXPECT_TRUE(boxes.empty());
    // From another folder, a new name: copied.
    chosenPicture = other.file("new.gif");
    // The three buttons fill three fields: Rpic the page's background, PicFix the picture with a
    // fixed place, and allRpic the picture of entry 0.
    click("PicFix");
    EXPECT_EQ(cur().pic, "new.gif");
    EXPECT_EQ(contents(folder_.file("new.gif")), "gif");
    // A name that is there already: asked first; No keeps both.
    chosenPicture = other.file("here.jpg");
    // A file of this name with other contents lies in the program folder. With no answer queued
    // the reply is No, which must leave both the file and the stored name as they were.
    click("allRpic");
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].prompt.contains("here.jpg"));
    EXPECT_TRUE(boxes[0].style & kMsgButtonsOnly) << "answered on its buttons only";
    EXPECT_EQ(contents(folder_.file("here.jpg")), "here");
    EXPECT_EQ(PlyPages()[0].pic, "");
    // Enter on the question as it comes up answers No: the file stays.
    {
        // Here the question is answered by pressing Enter on the box itself, which shows that No
        // is its default button. The helper lives in this block alone, so the queued answers serve
        // again after it.
        testsupport::EnterOnBoxes enter;
        click("allRpic");
        EXPECT_EQ(enter.asked.size(), 1);
        EXPECT_EQ(enter.pressed, QList<QMessageBox::StandardButton>{QMessageBox::No});
        EXPECT_EQ(contents(folder_.file("here.jpg")), "here");
        EXPECT_EQ(PlyPages()[0].pic, "");
    }
    answers.push_back(vb::vbYes);
    click("allRpic");
    EXPECT_EQ(contents(folder_.file("here.jpg")), "other");
    EXPECT_EQ(PlyPages()[0].pic, "here.jpg");
    // Not a picture, a missing file, a cancelled box: nothing changes.
    boxes.clear();
    // The bytes are read before the attempt so that the file of this name in the program folder
    // can be compared afterwards: the chosen file must not overwrite it.
    const QByteArray data = contents(folder_.file("Tovel.dat"));
    chosenPicture = other.file("Tovel.dat");
    click("Rpic");
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(contents(folder_.file("Tovel.dat")), data);
    EXPECT_EQ(cur().bkPic, "here.jpg");
    chosenPicture = other.file("missing.jpg");
    click("Rpic");
    chosenPicture.clear();
    click("Rpic");
    EXPECT_EQ(cur().bkPic, "here.jpg");
    // The one message is that for the file which is no picture. Neither the missing file nor the
    // cancelled box adds another.
    EXPECT_EQ(boxes.size(), 1);
    // Removing keeps the file.
    click("DelRpic");
    EXPECT_EQ(cur().bkPic, "");
    EXPECT_TRUE(QFile::exists(folder_.file("here.jpg")));
}

TEST_F(EditorTest, AddingStopsAtTwoHundredPages) {
    QSqlDatabase db = DbMain();
    // One transaction around all the inserts spares a commit for each page.
    db.transaction();
    for (int i = 1; i <= kMaxPages; ++i)
        addPage(i, QString::number(i));
    db.commit();
    open(1);
    // At the limit both ways of adding are refused, each with its own message. The empty slot is
    // checked too, so that a refused copy has not been written there.
    click("AddViz");
    click("cpy");
    EXPECT_EQ(PageCount(PlyPages()), kMaxPages);
    EXPECT_EQ(boxes.size(), 2);
    EXPECT_EQ(PlyPages()[kEmptySlot].nem, "");
}

// Two stations saving their pages at the same moment: one whole set
// remains, never pages or lines of both. Each station saves a set named
// after its tag over and over.
TEST(DisplayStation, SavesItsPages) {
    const QString task = qEnvironmentVariable("TOVEL_DISPLAY_STATION");
    if (task.isEmpty()) GTEST_SKIP() << "runs only as a child of TwoStationsSavingAtOnce";
    const QStringList parts = task.split(u'|');
    // The task reads file, tag, number of pages, number of rounds and go file, separated by bars.
    ASSERT_EQ(parts.size(), 5);
    const QString file = parts[0], tag = parts[1], go = parts[4];
    const int pages = parts[2].toInt(), rounds = parts[3].toInt();
    // Both stations wait here for the same file to appear, so that their saves overlap instead of
    // running one after the other.
    while (!QFile::exists(go))
        QThread::msleep(1);
    QString error;
    ASSERT_TRUE(tovel::OpenDb(QStringLiteral("station"), file, &error)) << error.toStdString();
    QSqlDatabase db = QSqlDatabase::database(QStringLiteral("station"));
    const auto list = std::make_unique<PlyPageList>();
    setPageCount(*list, pages);
    for (int i = 1; i <= pages; ++i) {
        PlyPage& p = (*list)[i];
        p.nem = tag;
        p.Sply = 5;
        p.setLineCount(3);
        for (int j = 1; j <= 3; ++j)
            p.lins[j].txt = tag;
    }
    // Saving the same set again and again raises the chance that the two stations meet in the
    // middle of a save.
    for (int round = 0; round < rounds; ++round) {
        ASSERT_TRUE(SavePages(db, *list, &error)) << error.toStdString();
    }
}

TEST_F(DisplayTest, TwoStationsSavingAtOnceLeaveOneWholeSet) {
    const QString file = DbMain().databaseName();
    const QString go = folder_.file("go");
    // The sets differ in size as well as in name: 12 pages with 36 lines against 9 pages with 27.
    // Leftovers of the larger set would show in the counts even if the names agreed.
    const QStringList tasks = {QStringLiteral("%1|A|12|15|%2").arg(file, go),
                               QStringLiteral("%1|B|9|15|%2").arg(file, go)};
    testsupport::ExpectStationsSucceed(
        testsupport::StartStationsTogether(QStringLiteral("DisplayStation.SavesItsPages"),
                                           QStringLiteral("TOVEL_DISPLAY_STATION"), tasks, go));
    // Whichever station saved last wins, so the test reads the winner from page 1 and measures
    // everything else against it.
    const QString tag = value("SELECT nem FROM TBplys WHERE id = 1").toString();
    ASSERT_TRUE(tag == "A" || tag == "B") << tag.toStdString();
    const int pages = tag == "A" ? 12 : 9;
    EXPECT_EQ(rows("TBplys"), pages);
    EXPECT_EQ(value("SELECT count(*) FROM TBplys WHERE nem = ?", {tag}).toInt(), pages);
    EXPECT_EQ(rows("TBlins"), pages * 3);
    EXPECT_EQ(value("SELECT count(*) FROM TBlins WHERE txt = ?", {tag}).toInt(), pages * 3);
    EXPECT_EQ(rows("TBglobal"), 1);
}

// The other station of PagesEditedAtTwoStations: loads the pages, makes one
// change and stores it against the pages as it loaded them. Its task:
// FILE|add (a fourth page), FILE|name2 (page 2's name), FILE|name1 (page 1's
// name) or FILE|delete3 (the last of three pages).
TEST(DisplayPagesStation, ChangesThePages) {
    const QString task = qEnvironmentVariable("TOVEL_PAGES_STATION");
    if (task.isEmpty()) GTEST_SKIP() << "runs only as a station of PagesEditedAtTwoStations";
    const QStringList parts = task.split(u'|');
    ASSERT_EQ(parts.size(), 2);
    QString error;
    ASSERT_TRUE(tovel::OpenDb(QStringLiteral("station"), parts[0], &error)) << error.toStdString();
    QSqlDatabase db = QSqlDatabase::database(QStringLiteral("station"));
    const auto loaded = std::make_unique<PlyPageList>();
    ASSERT_TRUE(LoadPages(db, *loaded));
    // The untouched copy stays as the base. StorePages gets both, so it can tell what this station
    // changed from what it merely loaded.
    const auto mine = std::make_unique<PlyPageList>(*loaded);
    const QString mode = parts[1];
    if (mode == "add") {
        const int n = PageCount(*mine) + 1;
        setPageCount(*mine, n);
        (*mine)[n] = PlyPage{};
        (*mine)[n].nem = QStringLiteral("נוסף בעמדה ב");
        (*mine)[n].Sply = 7;
    } else if (mode == "name2") {
        (*mine)[2].nem = QStringLiteral("שם מעמדה ב");
    } else if (mode == "name1") {
        (*mine)[1].nem = QStringLiteral("ב");
    } else if (mode == "delete3") {
        setPageCount(*mine, 2);
    }
    const auto stored = std::make_unique<PlyPageList>();
    EXPECT_EQ(StorePages(db, *loaded, *mine, {}, stored.get(), &error), PagesStored::Saved)
        << error.toStdString();
    tovel::CloseDb(QStringLiteral("station"));
}

class PagesEditedAtTwoStations : public EditorTest {
protected:
    // Three pages; the editor opens on page 1; `mine` makes this station's
    // change through the window; then the other station makes its change
    // and ends; then "שמור" is pressed here.
    void run(const QString& theirs, const std::function<void()>& mine) {
        for (int i = 1; i <= 3; ++i)
            addPage(i, QStringLiteral("מצגת %1").arg(i), 5, 1);
        // The editor has to load the pages before the other station changes them; opened later, it
        // would see the change and there would be nothing to reconcile.
        open(1);
        mine();
        std::vector<std::unique_ptr<QProcess>> stations;
        stations.push_back(testsupport::StartStation(
            QStringLiteral("DisplayPagesStation.ChangesThePages"),
            QStringLiteral("TOVEL_PAGES_STATION"), DbMain().databaseName() + u'|' + theirs));
        // Waits for the station to end, so its change is in the tables before the save here
        // begins.
        testsupport::ExpectStationsSucceed(stations);
        click("sev");
    }
    QString name(int page) {
        return value("SELECT nem FROM TBplys WHERE id = ?", {page}).toString();
    }
};

TEST_F(PagesEditedAtTwoStations, ChangesToOtherPagesAreBothKept) {
    // Theirs adds a page while this station renames page 1.
    run("add", [&] { type("titl", "שם מעמדה א"); });
    EXPECT_TRUE(boxes.empty()) << boxes.front().prompt.toStdString();
    EXPECT_EQ(rows("TBplys"), 4);
    EXPECT_EQ(name(1), "שם מעמדה א");
    // Saving merges and does not overwrite: the page this editor had not known of keeps its place
    // and its 7 seconds.
    EXPECT_EQ(name(4), "נוסף בעמדה ב");
    EXPECT_EQ(value("SELECT Sply FROM TBplys WHERE id = 4").toInt(), 7);
    EXPECT_EQ(control<QComboBox>("slct")->count(), 4) << "the other station's page is shown";
    EXPECT_FALSE(editor->TstViss()) << "nothing is left to save";
}

TEST_F(PagesEditedAtTwoStations, ChangesToTwoFieldsOfTwoPagesAreBothKept) {
    // The changes touch different pages, seconds on page 1 here and the name of page 2 there, so
    // both are stored without a question.
    run("name2", [&] { type("tims", "9"); });
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(name(2), "שם מעמדה ב");
    EXPECT_EQ(value("SELECT Sply FROM TBplys WHERE id = 1").toInt(), 9);
    EXPECT_EQ(rows("TBplys"), 3);
}

TEST_F(PagesEditedAtTwoStations, APageChangedAtBothIsAskedAndEnterKeepsTheirs) {
    // Declared outside the change so that it is still there to be checked after run(). It starts
    // once the typing is done, in time for the question that the save brings up.
    std::optional<testsupport::EnterOnBoxes> enter;
    run("name1", [&] {
        type("titl", "א");
        enter.emplace();
    });
    ASSERT_EQ(enter->asked.size(), 1);
    EXPECT_TRUE(enter->asked[0].contains("מצגת 1")) << enter->asked[0].toStdString();
    // The question names the page and sets the two values side by side, the other station's first,
    // so the user can choose without opening the page elsewhere.
    EXPECT_TRUE(enter->asked[0].contains("בעמדה האחרת \"ב\", כאן \"א\""))
        << enter->asked[0].toStdString();
    EXPECT_EQ(enter->pressed[0], QMessageBox::No);
    EXPECT_EQ(name(1), "ב");
    // After No the editor shows the other station's name in place of the typed one, and nothing is
    // left that differs from the tables.
    EXPECT_EQ(control<QLineEdit>("titl")->text(), "ב") << "the stored page is shown again";
    EXPECT_FALSE(editor->TstViss());
}

TEST_F(PagesEditedAtTwoStations, StoreMineStoresThisStationsPage) {
    // Queued before run(), because the question appears during the save at its end. Yes stores
    // this station's version; No would keep the other's.
    answers.push_back(vb::vbYes);
    run("name1", [&] { type("titl", "א"); });
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(name(1), "א");
    EXPECT_EQ(rows("TBplys"), 3);
}

TEST_F(PagesEditedAtTwoStations, APageDeletedThereAndEditedHereIsNeverStoredSilently) {
    // Page 3 no longer exists in the tables when this edit is saved. Storing it unasked would
    // bring a deleted page back, and dropping it unasked would lose the edit.
    run("delete3", [&] {
        choose(3);
        type("titl", "נערך בעמדה א");
    });
    ASSERT_EQ(boxes.size(), 1) << "the user is asked";
    EXPECT_TRUE(boxes.front().prompt.contains("נמחקה בעמדה האחרת"))
        << boxes.front().prompt.toStdString();
    // The default answer (No) keeps the other station's set.
    EXPECT_EQ(rows("TBplys"), 2);
    EXPECT_EQ(control<QComboBox>("slct")->count(), 2);
}
