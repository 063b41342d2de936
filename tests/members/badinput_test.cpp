// Input the file cannot take is refused with a message and stores nothing;
// a save or delete that fails half way leaves nothing half written.
#include "boxes.h"
#include "common/dbmain.h"
#include "db/membermarks.h"
#include "fixture.h"
#include "helpers.h"
#include "members/frmnewid.h"
#include "members/frmselect.h"
#include "members/memberstore.h"

#include <QListWidget>
#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

using namespace membertest;
using namespace tovel::members;

namespace {

// Answer to text that lacks the form of a date. The tests hold it apart from NoSuchDate:
// "12/0_/____" gets this message, while "99/99/9999" has the form and gets the other.
const QString kFormat = QStringLiteral("התאריך חייב להיות במבנה לדוגמא 04/09/1954 !!!");
// A date of the right form that names no day.
QString NoSuchDate(const QString& shown) {
    return QStringLiteral("התאריך %1 אינו קיים בלוח השנה !!!").arg(shown);
}

// Each test runs once for each record window, chosen by the bool parameter in make(), and starts
// with member 1 stored. Most tests compare snapshot() before and after a refused save.
class BadInput : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs on data files
        // that did not open.
        ASSERT_TRUE(files.ok()) << files.error().toStdString();
        AddMember({{"ID", 1},
                   {"family", "כהן"},
                   {"privt", "משה"},
                   {"status", "חבר"},
                   {"typ", "כהן"},
                   {"D_leda", "1980-01-01"},
                   {"married", 1}});
    }
    std::unique_ptr<MemberWindow> make() {
        if (GetParam()) return std::make_unique<FrmAlfonD>();
        return std::make_unique<FrmDetails>();
    }
    // A snapshot of everything the save could touch.
    QString snapshot() {
        // Joins every column of every member row, in ID order so that equal tables give equal
        // strings. Of the picture file only the row count is added, so a picture row too many or
        // too few shows.
        QString s;
        QSqlQuery q(DbMain());
        q.exec("SELECT * FROM TBmitpall ORDER BY ID");
        while (q.next())
            for (int i = 0; i < q.record().count(); ++i)
                s += q.value(i).toString() + '|';
        QSqlQuery p(PicDB());
        p.exec("SELECT count(*) FROM TBmitpall");
        p.next();
        return s + p.value(0).toString();
    }
    // Built before SetUp and destroyed after the test body, so it outlives the windows, which are
    // locals of the tests.
    DataFiles files;
};

TEST_P(BadInput, ImpossibleDateInAnyDateBoxStoresNothing) {
    const char* boxes[] = {"תאריך_לידה",     "תאריך_נישואין",  "לידה_לועזי_רעיה",
                           "תאריך_פטירה_אב", "תאריך_פטירה_אם", "תאריך_חיוב_לועזי(1)"};
    for (const char* box : boxes) {
        for (bool existing : {true, false}) {
            // Every question is answered Yes, so a save that stores nothing was stopped by the
            // window itself and not by a No.
            Boxes answers(vb::vbYes);
            auto w = make();
            if (existing)
                w->UpDaterecord(1);
            else {
                // A new member needs both names first: without them the save stops at the message
                // asking for a name and the date would not be the reason for the refusal.
                Edit(w.get(), "משפחה")->setText("אחר");
                Edit(w.get(), "פרטי")->setText("לגמרי");
            }
            // Taken after the window is filled and before the bad date is typed, so any difference
            // later comes from the save.
            const QString before = snapshot();
            Edit(w.get(), box)->setText("31/02/2024");
            Click(w.get(), "שמור");
            EXPECT_TRUE(answers.said(NoSuchDate("31/02/2024"))) << box;
            EXPECT_FALSE(answers.said(kFormat)) << box;
            EXPECT_EQ(snapshot(), before) << box << (existing ? " existing" : " new");
        }
    }
}

TEST_P(BadInput, DateBoxRefusesOnEnterAndEmptiesItself) {
    // No save is pressed in this test; the Return key alone must make the box check its date.
    Boxes answers;
    auto w = make();
    // A day the calendar does not have is told so; a date half typed is told
    // its form.
    const struct {
        const char* text;
        QString message;
    } refused[] = {{"31/02/2024", NoSuchDate("31/02/2024")},
                   {"12/0_/____", kFormat},
                   {"99/99/9999", NoSuchDate("99/99/9999")}};
    for (const auto& [text, message] : refused) {
        auto* box = Edit(w.get(), "תאריך_פטירה_אב");
        box->setText(text);
        QTest::keyClick(box, Qt::Key_Return);
        // Compares the whole list of prompts, so a second message for the same date would fail
        // too.
        EXPECT_EQ(answers.prompts(), QStringList{message}) << text;
        // displayText() includes the blanks of the input mask, so an emptied box reads as
        // underscores and slashes.
        EXPECT_EQ(box->displayText(), QStringLiteral("__/__/____")) << text;
        // Forgets the prompts so far, so that the next round, and the check after the loop that
        // nothing was said, see only their own.
        answers.clear();
    }
    // An empty box passes without a word, a real date shows its Hebrew date.
    auto* box = Edit(w.get(), "תאריך_פטירה_אב");
    box->clear();
    QTest::keyClick(box, Qt::Key_Return);
    box->setText("03/10/2024");
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_TRUE(answers.calls.isEmpty()) << answers.prompts().join('|').toStdString();
    // 3 October 2024 is 1 Tishrei 5785. The two spaces at the end belong to the text compared.
    EXPECT_EQ(Label(w.get(), "עברי_אב")->text(), QStringLiteral("א - תשרי  "));
}

TEST_P(BadInput, TextLongerThanItsFieldStoresNothing) {
    struct Case {
        const char* control;
        int length;
    };
    // Boxes without a size limit of their own, and the portion's free text.
    const Case cases[] = {{"כתובת", 51}, {"עיר", 51}, {"zhot", 51}, {"פרשת_בר_מצווה", 51}};
    // 51 is one more than the 50 characters these fields take, the shortest text that must be
    // refused.
    for (const Case& c : cases) {
        Boxes answers(vb::vbYes);
        auto w = make();
        w->UpDaterecord(1);
        const QString before = snapshot();
        // Repeats the letter alef, one QChar each, so the length is counted in characters: 51 of
        // them, though they take 102 bytes in UTF-8.
        const QString longText(c.length, QChar(0x05D0));
        // The same loop serves plain boxes and combo boxes. A line edit whose parent is a combo
        // box is that combo's own editor, so the text is then set through the combo box.
        if (auto* e = w->findChild<QLineEdit*>(c.control);
            e && !qobject_cast<QComboBox*>(e->parentWidget()))
            e->setText(longText);
        else
            Combo(w.get(), c.control)->setEditText(longText);
        Click(w.get(), "שמור");
        EXPECT_EQ(snapshot(), before) << c.control;
        ASSERT_FALSE(answers.calls.isEmpty()) << c.control;
        // Only the last message is checked, for the limit it names; others may come before it.
        EXPECT_TRUE(answers.calls.back().prompt.contains("50"))
            << answers.calls.back().prompt.toStdString();
    }
}

TEST_P(BadInput, MissingNamesAndABadFamilyHeadNumber) {
    Boxes answers(vb::vbYes);
    auto w = make();
    // One snapshot covers all three saves below, each of which is refused for a different reason.
    const QString before = snapshot();
    Click(w.get(), "שמור");
    // The names are asked for one at a time, family first: with both boxes empty only the family
    // name is mentioned.
    EXPECT_EQ(answers.prompts(), QStringList({"הכנס 'משפחה'"}));
    Edit(w.get(), "משפחה")->setText("אברהם");
    answers.clear();
    Click(w.get(), "שמור");
    EXPECT_EQ(answers.prompts(), QStringList({"הכנס 'פרטי'"}));
    Edit(w.get(), "פרטי")->setText("יצחק");
    Edit(w.get(), "קוד_של_אבא")->setText("א1");
    answers.clear();
    Click(w.get(), "שמור");
    // Letters in the number of the family head give exactly one message; its wording is not fixed
    // here.
    EXPECT_EQ(answers.calls.size(), 1);
    EXPECT_EQ(snapshot(), before);
}

TEST_P(BadInput, FailedPictureWriteUndoesTheMemberRow) {
    Boxes answers(vb::vbYes);
    auto w = make();
    w->UpDaterecord(1);
    Edit(w.get(), "עיר")->setText("חולון");
    Click(w.get(), "שמור"); // attaches the picture file to the data file's connection
    // The trigger names the attached schema tovelpic, so it can be created only after the first
    // save. ABORT undoes just the failing statement and leaves an open transaction open, so taking
    // back the member row is up to the save.
    Exec("CREATE TEMP TRIGGER refuse_picture BEFORE INSERT ON tovelpic.TBmitpall BEGIN "
         "SELECT RAISE(ABORT, 'disk full'); END");
    // The first save succeeded, so this holds the city "חולון"; a member row left half saved would
    // show "בת ים" instead.
    const QString before = snapshot();
    Edit(w.get(), "עיר")->setText("בת ים");
    answers.clear();
    Click(w.get(), "שמור");
    EXPECT_TRUE(answers.said("הרשומה לא נשמרה!!!")) << answers.prompts().join('|').toStdString();
    // The same failure for a new member, where a row left behind would be an extra one. The
    // snapshot below judges both saves.
    Click(w.get(), "חדש");
    Edit(w.get(), "משפחה")->setText("חדש");
    Edit(w.get(), "פרטי")->setText("מאוד");
    Click(w.get(), "שמור");
    EXPECT_EQ(snapshot(), before);
    // A temporary trigger lasts as long as its connection, so it is dropped to keep later picture
    // writes working.
    Exec("DROP TRIGGER refuse_picture");
}

TEST_P(BadInput, FailedDeleteRemovesNothing) {
    // A row trigger fires only when there is a row to delete, so without this row the delete would
    // meet no failure.
    Exec("INSERT INTO TBaliot (ID, IDחבר) VALUES (1, 1)");
    Boxes answers(vb::vbYes);
    auto w = make();
    w->UpDaterecord(1);
    Exec("CREATE TEMP TRIGGER refuse_delete BEFORE DELETE ON TBaliot BEGIN "
         "SELECT RAISE(ABORT, 'locked'); END");
    Click(w.get(), "מחק");
    // Both tables must keep their row, whichever of them the delete reaches first.
    EXPECT_EQ(Value("SELECT count(*) FROM TBmitpall WHERE ID = 1").toInt(), 1);
    EXPECT_EQ(Value("SELECT count(*) FROM TBaliot").toInt(), 1);
    EXPECT_TRUE(answers.said("לא נמחקו")) << answers.prompts().join('|').toStdString();
    Exec("DROP TRIGGER refuse_delete");
}

INSTANTIATE_TEST_SUITE_P(BothVariants, BadInput, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "FrmAlfonD" : "FrmDetails"; });

// The quick new member window.
TEST(QuickNewMember, AddsUnderTheFirstGapWithoutApostrophes) {
    DataFiles files;
    ASSERT_TRUE(files.ok());
    // Numbers 1, 2 and 4 leave 3 as the first gap; numbering after the highest would give 5.
    for (int id : {1, 2, 4})
        AddMember({{"ID", id}, {"family", "א"}, {"privt", QString::number(id)}});
    Boxes answers(vb::vbNo);
    {
        FrmNewID w;
        Edit(&w, "משפחה")->setText("או'חנה");
        Edit(&w, "פרטי")->setText("דן");
        Click(&w, "שמור");
        EXPECT_EQ(w.addedNumber(), 3);
        EXPECT_EQ(Text(&w, "משפחה"), QStringLiteral("אוחנה"));
    }
    EXPECT_EQ(Value("SELECT family FROM TBmitpall WHERE ID = 3").toString(),
              QStringLiteral("אוחנה"));
    // The window asks only for names, so the other fields get fixed values: status "אחר", tariff 0
    // and birth date 1900-01-01, with address and city left NULL.
    EXPECT_EQ(Value("SELECT status FROM TBmitpall WHERE ID = 3").toString(), QStringLiteral("אחר"));
    EXPECT_EQ(Value("SELECT tariff FROM TBmitpall WHERE ID = 3").toInt(), 0);
    EXPECT_EQ(Value("SELECT D_leda FROM TBmitpall WHERE ID = 3").toString().left(10),
              QStringLiteral("1900-01-01"));
    EXPECT_TRUE(Value("SELECT address FROM TBmitpall WHERE ID = 3").isNull());
    EXPECT_TRUE(Value("SELECT city FROM TBmitpall WHERE ID = 3").isNull());
    {
        // The same name again: the question; No stores nothing.
        FrmNewID w;
        Edit(&w, "משפחה")->setText("אוחנה");
        Edit(&w, "פרטי")->setText("דן");
        Click(&w, "שמור");
        EXPECT_TRUE(answers.said("קיים ברשימת המתפללים "));
        // 0 means that the window added no member.
        EXPECT_EQ(w.addedNumber(), 0);
        Click(&w, "סיום");
    }
    // The three members set up at the start and the one added.
    EXPECT_EQ(Value("SELECT count(*) FROM TBmitpall").toInt(), 4);
    {
        FrmNewID w;
        // Apostrophes are removed from names, so a lone one leaves nothing and is answered as an
        // empty box is.
        Edit(&w, "משפחה")->setText("'");
        Edit(&w, "פרטי")->setText("דן");
        answers.clear();
        Click(&w, "שמור");
        EXPECT_EQ(answers.prompts(), QStringList({"הכנס 'משפחה'"}));
    }
}

TEST(MemberPicker, ConfirmMarksExactlyTheChosen) {
    DataFiles files;
    ASSERT_TRUE(files.ok());
    AddMember({{"ID", 1}, {"family", "ב"}, {"privt", "א"}});
    AddMember({{"ID", 2}, {"family", "א"}, {"privt", "ב"}});
    AddMember({{"ID", 3}, {"family", "ג"}, {"privt", "ג"}});
    AddMember({{"ID", 4}, {"family", "ד"}});
    // The caller proposes 1, 2 and 4.
    ASSERT_TRUE(tovel::SetMarks(DbMain(), {1, 2, 4}));
    FrmSelect w;
    auto* source = w.findChild<QListWidget*>("source");
    auto* target = w.findChild<QListWidget*>("target");
    // Member 3 is not marked and so is not offered. The rest are sorted by family name: 2, 1, 4.
    // Member 4 has no first name, which leaves two spaces before the number.
    ASSERT_EQ(source->count(), 3);
    EXPECT_EQ(source->item(0)->text(), QStringLiteral("א ב (2)"));
    EXPECT_EQ(source->item(2)->text(), QStringLiteral("ד  (4)"));
    // Nothing is stored before the choice is confirmed.
    EXPECT_EQ(tovel::MarkedIds(DbMain()), (QVector<long long>{1, 2, 4}));
    EXPECT_FALSE(w.findChild<QPushButton*>("Copy1")->isEnabled());
    EXPECT_FALSE(w.findChild<QPushButton*>("ReCopyAll")->isEnabled());
    // Row 1 is member 1, so Copy1 makes it the first in the target list.
    source->setCurrentRow(1);
    EXPECT_TRUE(w.findChild<QPushButton*>("Copy1")->isEnabled());
    Click(&w, "Copy1");
    EXPECT_EQ(target->count(), 1);
    // Adds 2 and 4 after member 1, so row 0 of the target, sent back below, is member 1.
    Click(&w, "CopyAll");
    EXPECT_EQ(source->count(), 0);
    target->setCurrentRow(0);
    Click(&w, "ReCopy1"); // back to the end of the proposals
    EXPECT_EQ(source->count(), 1);
    Click(&w, "Action");
    // Only what stood in the target list is marked; member 1, proposed but sent back, loses its
    // mark.
    EXPECT_EQ(tovel::MarkedIds(DbMain()), (QVector<long long>{2, 4}));
}

// Closed without confirming, the picker leaves no member chosen.
TEST(MemberPicker, ClosedWithoutConfirmingChoosesNone) {
    DataFiles files;
    ASSERT_TRUE(files.ok());
    AddMember({{"ID", 1}, {"family", "ב"}, {"privt", "א"}});
    ASSERT_TRUE(tovel::SetMarks(DbMain(), {1}));
    FrmSelect w;
    w.show();
    ASSERT_TRUE(Activate(&w));
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    // Member 1 was marked before the window opened, so an empty list shows that closing removes
    // the proposal as well.
    EXPECT_TRUE(tovel::MarkedIds(DbMain()).isEmpty());
}

} // namespace
