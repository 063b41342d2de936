/*
 * Checks that a window designed in Hebrew can be switched to English and back without losing its
 * texts or layout. Tag parsing and mirroring are tried on plain values; the other tests work on a
 * settings database and real widgets. There each control gets an object name, a tag and a place in
 * twips, MakeLangTbl records both languages as rows, and ApplyLang puts one language's side of the
 * rows on the widgets. The table has to be made while the window still shows its Hebrew design,
 * because that is what it records as Hebrew.
 */
#include "langdb.h"
#include "platform/twips.h"
#include "support/tempfolder.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <gtest/gtest.h>
#include <memory>

using namespace tovel;

namespace {

// Places a widget at a position and size given in twips.
int leftTwips(const QWidget* w) {
    // Widgets sit on whole pixels, so the places in these tests are multiples of 15 twips, one
    // pixel at 96 dots an inch. They survive the way to pixels and back, and can be compared
    // exactly.
    return static_cast<int>(std::lround(pixelsToTwips(w->x())));
}

// Gives the first row of that name, or null when there is none. Names need not be unique within a
// window, so it suits tests in which each name sought occurs once.
const LangRow* rowOf(const QVector<LangRow>& rows, const QString& name) {
    for (const LangRow& r : rows)
        if (r.NmO == name) return &r;
    return nullptr;
}

} // namespace

// A tag is split at the asterisks: the English text first, then the flags for text, left position,
// direction and alignment. Flags left out are false, so "Help*1" changes the text and nothing
// else.
TEST(LangTag, ItemsAndFlags) {
    struct Case {
        const char* tag;
        const char* english;
        bool nm, lef, rtl, algn;
    } cases[] = {
        {"Exit*1*0*1*1", "Exit", true, false, true, true},
        {"Help*1", "Help", true, false, false, false},
        {"-*0*1*1*1", "-", false, true, true, true},
        {"ע*1*0*0*0", "ע", true, false, false, false},
        // An empty first item is skipped: the 1 becomes the English text.
        {"*1", "1", false, false, false, false},
        // Blank items do not take a number.
        {"Exit* *1*1", "Exit", true, true, false, false},
        // Only exactly 1 counts as set; a leading number is read.
        {"Exit*2*1x*0*-1", "Exit", false, true, false, false},
        {"", "", false, false, false, false},
    };
    for (const Case& c : cases) {
        const LangTag t = ParseLangTag(QString::fromUtf8(c.tag));
        EXPECT_EQ(t.english, QString::fromUtf8(c.english)) << c.tag;
        EXPECT_EQ(t.NmY, c.nm) << c.tag;
        EXPECT_EQ(t.LefY, c.lef) << c.tag;
        EXPECT_EQ(t.RtLY, c.rtl) << c.tag;
        EXPECT_EQ(t.AlgnY, c.algn) << c.tag;
    }
}

TEST(LangLayout, MirroredPositionAndAlignment) {
    // The new left is the parent's width less the old left, the control's width and 90: 5535 -
    // 1000 - 900 - 90 = 3545. The result is not held at zero, so a control as wide as its parent
    // lands at -90.
    EXPECT_EQ(MirroredLeft(5535, 1000, 900), 3545);
    EXPECT_EQ(MirroredLeft(12000, 0, 12000), -90);
    // The codes 0 for left and 1 for right change places, while 2 for centre maps to itself.
    EXPECT_EQ(MirroredAlignment(0), 1);
    EXPECT_EQ(MirroredAlignment(1), 0);
    EXPECT_EQ(MirroredAlignment(2), 2);
}

// An argument of -1 reads the setting, while 0 or 1 stores it and returns it.
TEST_F(LangDb, GetLangWritesReadsAndTreatsNullAsHebrew) {
    EXPECT_EQ(GetLang(-1), 0); // Language is null
    EXPECT_EQ(GetLang(1), 1);
    EXPECT_EQ(GetLang(-1), 1);
    {
        // Reads the row directly, to show that the value reached the database and was not just
        // remembered by GetLang. The block ends this query before the next call writes.
        QSqlQuery q(DbMain());
        ASSERT_TRUE(q.exec("SELECT Language FROM TBcontrol WHERE record = 1"));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), 1);
    }
    EXPECT_EQ(GetLang(0), 0);
    EXPECT_EQ(GetLang(-1), 0);
}

TEST_F(LangDb, GetLangReportsAMissingSettingsRow) {
    QSqlQuery q(DbMain());
    ASSERT_TRUE(q.exec("DELETE FROM TBcontrol"));
    QString error;
    // With no row to update, the call gives 0, the same value as Hebrew, although 1 was asked for.
    // The error text is what tells the two apart.
    EXPECT_EQ(GetLang(1, &error), 0);
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(LangDb, TableRecordsTheHebrewDesign) {
    QWidget window;
    window.setObjectName("FrmTest");
    window.setWindowTitle("חלון");
    setTag(&window, "Window*1*0*1");
    placeTwips(&window, 0, 0, 5535, 3000);
    auto* exit = new QPushButton("יציאה", &window);
    exit->setObjectName("יציאה");
    setTag(exit, "Exit*1*1*1*1");
    placeTwips(exit, 1005, 300, 900, 450);
    auto* label = new QLabel("תווית", &window);
    label->setObjectName("Label1(0)");
    label->setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
    setTag(label, "Label*1*1*1*1");
    placeTwips(label, 1500, 1200, 1500, 300);
    auto* anon = new QLabel("ללא שם", &window); // no object name: not a control
    (void)anon;

    MakeLangTbl(&window);
    const QVector<LangRow> rows = LangTbl("FrmTest");
    // The window itself and its two named children; the label without an object name gets no row.
    ASSERT_EQ(rows.size(), 3);

    // The window's own row carries -1, which leaves the numbers from 0 for the positions of its
    // controls.
    EXPECT_EQ(rows[0].ID, -1);
    EXPECT_EQ(rows[0].NmO, "FrmTest");
    EXPECT_EQ(rows[0].NmH, "חלון");
    EXPECT_EQ(rows[0].NmE, "Window");
    EXPECT_EQ(rows[0].AlgnE, 1);
    EXPECT_TRUE(rows[0].NmY);
    EXPECT_FALSE(rows[0].LefY);
    EXPECT_TRUE(rows[0].RtLY);
    EXPECT_FALSE(rows[0].AlgnY);

    const LangRow* e = rowOf(rows, "יציאה");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->ID, 0);
    EXPECT_EQ(e->NmH, "יציאה");
    EXPECT_EQ(e->NmE, "Exit");
    EXPECT_EQ(e->LftH, 1005);
    EXPECT_EQ(e->LftE, 5535 - 1005 - 900 - 90);
    EXPECT_EQ(e->AlgnH, 0); // a button has no alignment

    const LangRow* l = rowOf(rows, "Label1(0)");
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->ID, 1);
    // Right alignment is recorded as 1 for Hebrew and turned into 0, left, for English.
    EXPECT_EQ(l->AlgnH, 1);
    EXPECT_EQ(l->AlgnE, 0);
    EXPECT_EQ(l->LftE, 5535 - 1500 - 1500 - 90);
}

TEST_F(LangDb, SwitchToEnglishAndBack) {
    QWidget window;
    window.setObjectName("FrmTest");
    window.setWindowTitle("חלון");
    window.setLayoutDirection(Qt::RightToLeft);
    setTag(&window, "-*1*0*1");
    placeTwips(&window, 0, 0, 5535, 3000);

    // The controls below carry different sets of flags, so that each property is seen both to
    // change and to stay. This button has all four.
    auto* exit = new QPushButton("יציאה", &window);
    exit->setObjectName("יציאה");
    setTag(exit, "Exit*1*1*1*1");
    placeTwips(exit, 1005, 300, 900, 450);

    auto* right = new QLabel("ימין", &window);
    right->setObjectName("right");
    right->setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
    setTag(right, "Right*1*0*0*1");
    placeTwips(right, 300, 900, 1500, 300);

    // Its alignment flag is set too, but centre mirrors to centre, so the flag must have no
    // visible effect.
    auto* centre = new QLabel("מרכז", &window);
    centre->setObjectName("centre");
    centre->setAlignment(Qt::AlignHCenter);
    setTag(centre, "Centre*1*0*0*1");
    placeTwips(centre, 300, 1350, 1500, 300);

    // The text flag alone: the button must keep its place and the direction set here.
    auto* help = new QPushButton("עזרה", &window);
    help->setObjectName("hlp");
    help->setLayoutDirection(Qt::RightToLeft);
    setTag(help, "Help*1");
    placeTwips(help, 3000, 300, 900, 450);

    // The reverse case: everything but the text is flagged, so the dash in the tag must not
    // replace the Hebrew caption.
    auto* field = new QLabel("שדה", &window);
    field->setObjectName("field");
    field->setLayoutDirection(Qt::RightToLeft);
    field->setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
    setTag(field, "-*0*1*1*1");
    placeTwips(field, 300, 1800, 1200, 300);

    auto* apos = new QLabel("ביה'כ", &window);
    apos->setObjectName("apos");
    setTag(apos, "Synagogue*1");
    placeTwips(apos, 300, 2250, 1200, 300);

    MakeLangTbl(&window);
    setLanguage(1);
    ASSERT_TRUE(ApplyLang(&window));

    // A dash is not special when the text flag is set: it becomes the title as it stands.
    EXPECT_EQ(window.windowTitle(), "-");
    EXPECT_EQ(window.layoutDirection(), Qt::LeftToRight);
    EXPECT_EQ(exit->text(), "Exit");
    // The tooltip carries the caption of the other language, and changes over on the way back.
    EXPECT_EQ(exit->toolTip(), "יציאה");
    // From the table: 5535 - 1005 - 900 - 90 = 3540.
    EXPECT_EQ(leftTwips(exit), 3540);
    EXPECT_EQ(exit->layoutDirection(), Qt::LeftToRight);
    EXPECT_EQ(right->text(), "Right");
    EXPECT_TRUE(right->alignment() & Qt::AlignLeft);
    EXPECT_TRUE(centre->alignment() & Qt::AlignHCenter);
    EXPECT_EQ(help->text(), "Help");
    EXPECT_EQ(leftTwips(help), 3000);
    EXPECT_EQ(help->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(field->text(), "שדה");
    EXPECT_EQ(leftTwips(field), 5535 - 300 - 1200 - 90);
    EXPECT_EQ(field->layoutDirection(), Qt::LeftToRight);
    EXPECT_TRUE(field->alignment() & Qt::AlignLeft);
    EXPECT_EQ(apos->text(), "Synagogue");

    // The way back uses the rows made at the start. Making the table again at this point would
    // record the English captions and mirrored places as the Hebrew design.
    setLanguage(0);
    ASSERT_TRUE(ApplyLang(&window));
    EXPECT_EQ(window.windowTitle(), "חלון");
    EXPECT_EQ(window.layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(exit->text(), "יציאה");
    EXPECT_EQ(exit->toolTip(), "Exit");
    EXPECT_EQ(leftTwips(exit), 1005);
    EXPECT_EQ(exit->layoutDirection(), Qt::RightToLeft);
    EXPECT_TRUE(right->alignment() & Qt::AlignRight);
    EXPECT_EQ(leftTwips(field), 300);
    EXPECT_TRUE(field->alignment() & Qt::AlignRight);
    // The table keeps texts whole: a Hebrew abbreviation keeps its
    // apostrophe after a switch to English and back.
    EXPECT_EQ(apos->text(), "ביה'כ");
}

// In Qt a child with no direction of its own follows its parent. Turning the window would
// therefore turn this box as well, although its direction flag is 0, so the box has to be held at
// right to left.
TEST_F(LangDb, WindowDirectionDoesNotLeakIntoUnflaggedControls) {
    QWidget window;
    window.setObjectName("FrmTest");
    window.setLayoutDirection(Qt::RightToLeft);
    setTag(&window, "-*0*0*1");
    auto* box = new QCheckBox("E", &window);
    box->setObjectName("שפה");
    setTag(box, "ע*1*0*0*0");
    MakeLangTbl(&window);
    setLanguage(1);
    ASSERT_TRUE(ApplyLang(&window));
    EXPECT_EQ(window.layoutDirection(), Qt::LeftToRight);
    EXPECT_EQ(box->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(box->text(), "ע");
}

TEST_F(LangDb, ControlInsideAFrameMirrorsWithinTheFrame) {
    QWidget window;
    window.setObjectName("FrmTest");
    placeTwips(&window, 0, 0, 9000, 6000);
    auto* frame = new QFrame(&window);
    frame->setObjectName("Frame1");
    placeTwips(frame, 600, 600, 3000, 3000);
    auto* inner = new QLabel("פנימי", frame);
    inner->setObjectName("inner");
    setTag(inner, "-*0*1");
    placeTwips(inner, 300, 300, 900, 300);
    MakeLangTbl(&window);
    const LangRow* r = rowOf(LangTbl("FrmTest"), "inner");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->LftE, 3000 - 300 - 900);
    setLanguage(1);
    ASSERT_TRUE(ApplyLang(&window));
    // Inside a frame the frame's width counts, not the window's, and the 90 is not taken off: 3000
    // - 300 - 900 = 1800. The checks below make sure that the label still lies within the frame.
    EXPECT_EQ(leftTwips(inner), 1800);
    EXPECT_GE(inner->x(), 0);
    EXPECT_LE(inner->geometry().right(), frame->width());
}

TEST_F(LangDb, ApplyWithoutTableFailsAndRebuildReplaces) {
    QWidget window;
    window.setObjectName("FrmNone");
    QString error;
    EXPECT_FALSE(ApplyLang(&window, &error));
    EXPECT_FALSE(error.isEmpty());

    auto* b = new QPushButton("א", &window);
    b->setObjectName("b");
    MakeLangTbl(&window);
    // The window and one button. After the second button the count is 3, not 5, because making the
    // table again replaces the window's old rows instead of adding to them.
    EXPECT_EQ(LangTbl("FrmNone").size(), 2);
    auto* c = new QPushButton("ב", &window);
    c->setObjectName("c");
    MakeLangTbl(&window);
    EXPECT_EQ(LangTbl("FrmNone").size(), 3);
}

TEST_F(LangDb, ApplyInAGivenLanguageIgnoresTheSetting) {
    QWidget window;
    window.setObjectName("FrmTest");
    auto* b = new QPushButton("עזרה", &window);
    b->setObjectName("hlp");
    setTag(b, "Help*1");
    MakeLangTbl(&window);
    setLanguage(0);
    // The third argument names the language and overrides the stored setting, which is set to the
    // opposite value both times so that the two cannot be confused.
    ASSERT_TRUE(ApplyLang(&window, nullptr, 1));
    EXPECT_EQ(b->text(), "Help");
    setLanguage(1);
    ASSERT_TRUE(ApplyLang(&window, nullptr, 0));
    EXPECT_EQ(b->text(), "עזרה");
}

// A row's ID is a position among the window's controls, and raising or lowering a widget changes
// that order in Qt. ApplyLang must still find the right control, even where two share a name.
TEST_F(LangDb, ControlsRaisedOrLoweredAfterTheTableSwitchTheirOwnTexts) {
    QWidget window;
    window.setObjectName("FrmTest");
    placeTwips(&window, 0, 0, 9000, 6000);
    auto* first = new QPushButton("ראשון", &window);
    first->setObjectName("first");
    setTag(first, "First*1*1");
    placeTwips(first, 300, 300, 900, 450);
    auto* frame = new QFrame(&window);
    frame->setObjectName("Frame1");
    placeTwips(frame, 3000, 600, 3000, 3000);
    // The same name on the window and inside the frame: told apart by place.
    auto* outer = new QLabel("בחוץ", &window);
    outer->setObjectName("Label1");
    setTag(outer, "Outside*1*1");
    placeTwips(outer, 300, 1200, 1500, 300);
    auto* inner = new QLabel("בפנים", frame);
    inner->setObjectName("Label1");
    setTag(inner, "Inside*1*1");
    placeTwips(inner, 300, 300, 900, 300);
    auto* last = new QCheckBox("אחרון", &window);
    last->setObjectName("last");
    setTag(last, "Last*1*1");
    placeTwips(last, 300, 2400, 1200, 300);

    MakeLangTbl(&window);
    // After the load the window brings one control forward and sends two back.
    first->raise();
    last->lower();
    frame->lower();
    const QVector<LangRow> rows = LangTbl("FrmTest");
    const QVector<QWidget*> now = LangControls(&window);
    // Counts the rows whose number now leads to a control of another name. If none did, the test
    // would pass without trying the case it is for. The window's row, -1, is skipped because it is
    // no position in the list.
    int moved = 0;
    for (const LangRow& r : rows)
        if (r.ID >= 0 && now.value(r.ID)->objectName() != r.NmO) ++moved;
    ASSERT_GT(moved, 0) << "the children's order did not change";

    setLanguage(1);
    ASSERT_TRUE(ApplyLang(&window));
    EXPECT_EQ(first->text(), "First");
    EXPECT_EQ(outer->text(), "Outside");
    EXPECT_EQ(inner->text(), "Inside");
    EXPECT_EQ(last->text(), "Last");
    // The frame has no tag, so no flag is set and it stays where it was, while the label inside it
    // moves.
    EXPECT_EQ(frame->x(), twipsToPixels(3000));
    EXPECT_EQ(leftTwips(first), 9000 - 300 - 900 - 90);
    // This label goes to 7110 and its namesake in the frame to 1800, so rows swapped between the
    // two would show in the place as well as in the text.
    EXPECT_EQ(leftTwips(outer), 9000 - 300 - 1500 - 90);
    EXPECT_EQ(leftTwips(inner), 3000 - 300 - 900);
    EXPECT_EQ(leftTwips(last), 9000 - 300 - 1200 - 90);

    // The order of the children is still the changed one here, so the way back has to match the
    // rows to the controls again.
    setLanguage(0);
    ASSERT_TRUE(ApplyLang(&window));
    EXPECT_EQ(first->text(), "ראשון");
    EXPECT_EQ(outer->text(), "בחוץ");
    EXPECT_EQ(inner->text(), "בפנים");
    EXPECT_EQ(last->text(), "אחרון");
    EXPECT_EQ(leftTwips(first), 300);
    EXPECT_EQ(leftTwips(inner), 300);
}
