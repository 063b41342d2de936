// Leaving a member asks whether to keep his changes only when the window
// differs from what is stored; the answer stores or drops them.
#include "boxes.h"
#include "fixture.h"
#include "helpers.h"
#include "support/boxes.h"
#include "support/focus.h"
#include "support/pictures.h"

#include <functional>
#include <gtest/gtest.h>

using namespace membertest;
using namespace tovel::members;

namespace {

const QString kAskA = QStringLiteral("אשר אם ברצונך לשמור שינויים ברשומה זו !!!");
const QString kAskD = QStringLiteral("אשר אם ברצונך לשמור את הנתונים שבטופס !!!");

class Changes : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        ASSERT_TRUE(files.ok()) << files.error().toStdString();
        AddMember({{"ID", 1},
                   {"family", "כהן"},
                   {"privt", "משה"},
                   {"D_leda", "1980-05-04"},
                   {"min", 1},
                   {"status", "חבר"},
                   {"woman", "שרה"},
                   {"married", 1}});
        AddMember(
            {{"ID", 2}, {"family", "לוי"}, {"privt", "דוד"}, {"status", "חבר"}, {"typ", "לוי"}});
    }
    std::unique_ptr<MemberWindow> make() {
        if (GetParam()) return std::make_unique<FrmAlfonD>();
        return std::make_unique<FrmDetails>();
    }
    QString ask() const { return GetParam() ? kAskA : kAskD; }
    int questions(const Boxes& b) const { return b.prompts().count(ask()); }
    DataFiles files;
};

TEST_P(Changes, UntouchedMemberLeavesWithoutAQuestion) {
    Boxes boxes;
    auto w = make();
    w->UpDaterecord(1);
    QTest::keyClick(Edit(w.get(), "פרטי"), Qt::Key_PageUp);
    EXPECT_EQ(w->loadedNumber(), 2);
    Click(w.get(), "חדש");
    w->UpDaterecord(1);
    // A name typed and typed back is no change.
    Edit(w.get(), "פרטי")->setText("משה2");
    Edit(w.get(), "פרטי")->setText("משה");
    w->close();
    EXPECT_TRUE(boxes.calls.isEmpty()) << boxes.prompts().join('|').toStdString();
}

TEST_P(Changes, ChangedFieldAsksAndYesStoresIt) {
    struct Case {
        const char* control;
        const char* value;
        const char* field;
        const char* stored;
    };
    const Case cases[] = {{"פרטי", "משה ", "privt", "משה "}, // a blank at the end counts
                          {"רעיה", "", "woman", nullptr},    // emptied
                          {"עיר", "צפת", "city", "צפת"},
                          {"תאריך_לידה", "05/05/1980", "D_leda", "1980-05-05"}};
    for (const Case& c : cases) {
        Boxes boxes(vb::vbYes);
        auto w = make();
        w->UpDaterecord(1);
        Edit(w.get(), c.control)->setText(QString::fromUtf8(c.value));
        QTest::keyClick(Edit(w.get(), "משפחה"), Qt::Key_PageUp);
        EXPECT_EQ(questions(boxes), 1) << c.control;
        EXPECT_EQ(w->loadedNumber(), 2) << c.control;
        const QVariant v =
            Value("SELECT [" + QString::fromUtf8(c.field) + "] FROM TBmitpall WHERE ID = 1");
        if (c.stored)
            EXPECT_EQ(v.toString().left(QString::fromUtf8(c.stored).size()),
                      QString::fromUtf8(c.stored))
                << c.control;
        else
            EXPECT_TRUE(v.isNull()) << c.control;
        // Put the member back for the next case.
        Exec(
            "UPDATE TBmitpall SET privt = 'משה', woman = 'שרה', city = NULL, D_leda = '1980-05-04' "
            "WHERE ID = 1");
    }
}

TEST_P(Changes, NoDropsTheChangesAndTheMoveGoesOn) {
    Boxes boxes(vb::vbNo);
    auto w = make();
    w->UpDaterecord(1);
    Edit(w.get(), "משפחה")->setText("שונה");
    Click(w.get(), "חדש");
    EXPECT_EQ(questions(boxes), 1);
    EXPECT_EQ(w->loadedNumber(), 0);
    EXPECT_EQ(Value("SELECT family FROM TBmitpall WHERE ID = 1").toString(), QStringLiteral("כהן"));
}

// "חזור" pressed and then a reflex Enter on the question as it comes up: No,
// and the stored member stays as it was.
TEST_P(Changes, EnterOnTheLeaveQuestionKeepsTheStoredMember) {
    auto w = make();
    ASSERT_TRUE(testsupport::Activate(w.get()));
    w->UpDaterecord(1);
    Edit(w.get(), "משפחה")->setText("שונה");
    testsupport::EnterOnBoxes enter;
    Click(w.get(), "סיום");
    EXPECT_EQ(enter.asked, QStringList{ask()});
    EXPECT_EQ(enter.pressed, QList<QMessageBox::StandardButton>{QMessageBox::No});
    EXPECT_EQ(Value("SELECT family FROM TBmitpall WHERE ID = 1").toString(), QStringLiteral("כהן"));
}

TEST_P(Changes, TheQuestionConcernsTheShownMemberNotATypedNumber) {
    Boxes boxes(vb::vbYes);
    auto w = make();
    w->UpDaterecord(1);
    Edit(w.get(), "עיר")->setText("טבריה");
    auto* id = Edit(w.get(), "ID");
    id->setText("2");
    QTest::keyClick(id, Qt::Key_Return);
    EXPECT_EQ(questions(boxes), 1);
    EXPECT_EQ(Value("SELECT city FROM TBmitpall WHERE ID = 1").toString(), QStringLiteral("טבריה"));
    EXPECT_TRUE(Value("SELECT city FROM TBmitpall WHERE ID = 2").isNull());
    EXPECT_EQ(w->loadedNumber(), 2);
    // And the save button itself stores under the shown member too.
    Edit(w.get(), "עיר")->setText("לוד");
    id->setText("1");
    Click(w.get(), "שמור");
    EXPECT_EQ(Value("SELECT city FROM TBmitpall WHERE ID = 2").toString(), QStringLiteral("לוד"));
    EXPECT_EQ(Value("SELECT city FROM TBmitpall WHERE ID = 1").toString(), QStringLiteral("טבריה"));
}

TEST_P(Changes, HalfTypedBirthDate) {
    Boxes boxes(vb::vbNo);
    auto w = make();
    w->UpDaterecord(2); // no birth date stored
    Edit(w.get(), "תאריך_לידה")->setText("12/05/19");
    // The modal variant counts what the box shows; the other counts a date
    // that is no date as none.
    EXPECT_EQ(w->isChanged(), GetParam());
    w->UpDaterecord(1);
    Edit(w.get(), "תאריך_לידה")->setText("12/05/19");
    EXPECT_TRUE(w->isChanged());
}

TEST_P(Changes, MissingKindAndStatusAreNoChangeAndStayMissing) {
    // A member added by the quick window has no kind: the window shows
    // "ישראל" without calling it a change, and a save keeps the kind empty.
    AddMember({{"ID", 3},
               {"family", "חדש"},
               {"privt", "מהיר"},
               {"status", "אחר"},
               {"tariff", 0},
               {"D_leda", "1900-01-01"}});
    Boxes boxes(vb::vbYes);
    auto w = make();
    w->UpDaterecord(3);
    EXPECT_EQ(Combo(w.get(), "סוג")->currentText(), QStringLiteral("ישראל"));
    EXPECT_FALSE(w->isChanged());
    Edit(w.get(), "עיר")->setText("עכו");
    Click(w.get(), "שמור");
    EXPECT_TRUE(Value("SELECT typ FROM TBmitpall WHERE ID = 3").isNull());
    EXPECT_EQ(Value("SELECT tariff FROM TBmitpall WHERE ID = 3").toInt(), 0);
    // Choosing a kind stores it.
    Combo(w.get(), "סוג")->setCurrentIndex(0);
    EXPECT_TRUE(w->isChanged());
    Click(w.get(), "שמור");
    EXPECT_EQ(Value("SELECT typ FROM TBmitpall WHERE ID = 3").toString(), QStringLiteral("כהן"));
}

QByteArray png(Qt::GlobalColor c) {
    return testsupport::PlainPng({8, 8}, c);
}

TEST_P(Changes, PictureAddedReplacedOrRemovedCounts) {
    Boxes boxes(vb::vbYes);
    auto w = make();
    w->UpDaterecord(2);
    EXPECT_EQ(w->shownPicture(), MemberWindow::placeholderPicture());
    w->setShownPicture({}); // the placeholder removed: nothing lost
    EXPECT_FALSE(w->isChanged());
    w->setShownPicture(png(Qt::blue));
    EXPECT_TRUE(w->isChanged());
    Click(w.get(), "שמור");
    w->UpDaterecord(2);
    EXPECT_EQ(w->shownPicture(), png(Qt::blue));
    EXPECT_FALSE(w->isChanged());
    w->setShownPicture(png(Qt::green)); // replaced
    EXPECT_TRUE(w->isChanged());
    w->setShownPicture({}); // removed
    EXPECT_TRUE(w->isChanged());
}

TEST_P(Changes, NewMemberWithANameAsksBeforeItIsDropped) {
    Boxes boxes(vb::vbYes);
    auto w = make();
    Click(w.get(), "חדש");
    Edit(w.get(), "עיר")->setText("רמלה"); // no name yet: nothing worth asking about
    EXPECT_FALSE(w->isChanged());
    Edit(w.get(), "משפחה")->setText("אורח");
    Edit(w.get(), "פרטי")->setText("חדש");
    QTest::keyClick(Edit(w.get(), "פרטי"), Qt::Key_PageUp);
    EXPECT_EQ(questions(boxes), 1);
    EXPECT_EQ(Value("SELECT count(*) FROM TBmitpall WHERE family = 'אורח'").toInt(), 1);
}

TEST_P(Changes, ClosingAsksToo) {
    Boxes boxes(vb::vbYes);
    auto w = make();
    w->UpDaterecord(1);
    Edit(w.get(), "עיר")->setText("נתניה");
    w->show();
    w->close();
    EXPECT_EQ(questions(boxes), 1);
    EXPECT_EQ(Value("SELECT city FROM TBmitpall WHERE ID = 1").toString(), QStringLiteral("נתניה"));
}

// "No" on the question about overwriting the stored member stores nothing
// and keeps what was typed in the window, on the member shown.
TEST(ChangesDetails, SaveAsksBeforeOverwritingAndNoKeepsTheTyping) {
    DataFiles files;
    ASSERT_TRUE(files.ok());
    AddMember({{"ID", 1}, {"family", "כהן"}, {"privt", "משה"}, {"status", "חבר"}, {"typ", "כהן"}});
    Boxes boxes;
    FrmDetails w;
    w.UpDaterecord(1);
    Edit(&w, "עיר")->setText("אילת");
    boxes.next(vb::vbNo); // overwrite? no
    Click(&w, "שמור");
    EXPECT_EQ(boxes.prompts(), QStringList({"שים לב אתה עומד לשנות נתונים ברשומה קיימת !!!"}));
    EXPECT_TRUE(Value("SELECT city FROM TBmitpall WHERE ID = 1").isNull());
    EXPECT_EQ(Text(&w, "עיר"), QStringLiteral("אילת"));
    EXPECT_EQ(w.loadedNumber(), 1);
    // Saved again with Yes, it is stored.
    boxes.clear();
    Click(&w, "שמור");
    EXPECT_EQ(Value("SELECT city FROM TBmitpall WHERE ID = 1").toString(), QStringLiteral("אילת"));
}

// The question about the changes of a member being left offers Cancel,
// which goes back to them: the window stays on the member with what was
// typed, whether he was being left for another member, for a new one or by
// closing. A Yes whose save stores nothing (its overwrite question answered
// No) goes back to the typing too.
TEST_P(Changes, CancelGoesBackToTheTyping) {
    struct Leave {
        const char* how;
        std::function<void(MemberWindow*)> leave;
    };
    const Leave leaves[] = {
        {"PageUp", [](MemberWindow* w) { QTest::keyClick(Edit(w, "עיר"), Qt::Key_PageUp); }},
        {"New", [](MemberWindow* w) { Click(w, "חדש"); }},
        {"close", [](MemberWindow* w) { w->close(); }},
    };
    for (const Leave& l : leaves) {
        SCOPED_TRACE(l.how);
        Boxes boxes(vb::vbCancel);
        auto w = make();
        w->show();
        ASSERT_TRUE(Activate(w.get()));
        w->UpDaterecord(1);
        Edit(w.get(), "עיר")->setText("צפת");
        l.leave(w.get());
        ASSERT_EQ(boxes.calls.size(), 1) << boxes.prompts().join('|').toStdString();
        EXPECT_EQ(boxes.calls[0].prompt, ask());
        EXPECT_EQ(boxes.calls[0].style & 0x7, vb::vbYesNoCancel);
        EXPECT_EQ(w->loadedNumber(), 1);
        EXPECT_EQ(Text(w.get(), "עיר"), QStringLiteral("צפת"));
        EXPECT_EQ(Text(w.get(), "ID"), QStringLiteral("1"));
        EXPECT_TRUE(w->isVisible());
        EXPECT_TRUE(Value("SELECT city FROM TBmitpall WHERE ID = 1").isNull());
    }
    if (GetParam()) return; // the modal record asks no overwrite question
    Boxes boxes;
    auto w = make();
    w->UpDaterecord(1);
    Edit(w.get(), "עיר")->setText("צפת");
    boxes.next(vb::vbYes); // keep the changes? yes
    boxes.next(vb::vbNo);  // overwrite? no
    QTest::keyClick(Edit(w.get(), "עיר"), Qt::Key_PageUp);
    EXPECT_EQ(boxes.calls.size(), 2) << boxes.prompts().join('|').toStdString();
    EXPECT_EQ(w->loadedNumber(), 1);
    EXPECT_EQ(Text(w.get(), "עיר"), QStringLiteral("צפת"));
}

INSTANTIATE_TEST_SUITE_P(BothVariants, Changes, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "FrmAlfonD" : "FrmDetails"; });

} // namespace
