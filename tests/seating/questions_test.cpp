// The seating editor's questions whose Yes deletes or clears places, each
// answered with a reflex Enter on the real box as it comes up: the box says
// No and every place stays, or, where the question asks about the reserved
// places of a row, a column or the hall being cleared, the reserved ones. The table is built from
// the program's list of such questions, so that a question added there without a case here fails.
// And Escape leaves the editor, as it leaves the other windows.
#include "editor.h"
#include "platform/destroyingquestions.h"
#include "support/boxes.h"
#include "support/focus.h"

#include <QMessageBox>
#include <functional>
#include <map>
#include <string>

using namespace tovel::seating;

class SeatingQuestions : public EditorTest {
protected:
    // A hall of 20 × 20 tiles with a full, numbered row 1 and a reserved seat
    // on tile 21 (column 1 of that row).
    void reservedRow() {
        addHall(1, "א");
        for (int x = 0; x < 20; ++x)
            addPlace("א", 20, x, 1, x == 1 ? QVariant("כהן") : QVariant(), QVariant());
        exec("UPDATE TBmap SET כיסאY = 1, כיסאX = XXX + 1");
    }
    // Every place of the file: tile, holder and seat number.
    QString stored() {
        return value("SELECT group_concat(אזור || ':' || ID || ':' || coalesce(family, '') || "
                     "':' || coalesce(כיסאY, '') || '/' || coalesce(כיסאX, ''), ' ') FROM "
                     "(SELECT * FROM TBmap ORDER BY ID)")
            .toString();
    }
    // What the user does that brings each question up, and whether No keeps
    // every place or (the row, column and hall commands) the reserved ones,
    // which the question is about, while the free ones go as asked.
    struct Case {
        std::function<void(FrmMappingGraphics&)> act;
        bool keepsAll = true;
    };
    std::map<std::string, Case> cases() {
        return {
            {"אשר אם ברצונך למחוק מקום שמור!!", {[this](FrmMappingGraphics&) { doubleClick(21); }}},
            {"בשורה יש מקומות שמורים אשר אם ברצונך למחקם !!!",
             {[this](FrmMappingGraphics& w) {
                  click(21);
                  testsupport::ChooseMenuItem(w.עדכן_שורה[1]);
              },
              false}},
            {"בטור יש מקומות שמורים אשר אם ברצונך למחקם !!!", {[this](FrmMappingGraphics& w) {
                 click(21);
                 testsupport::ChooseMenuItem(w.עדכן_טור[1]);
             }}}, // the column holds the reserved seat alone
            {"באולם יש מקומות שמורים אשר אם ברצונך למחקם !!!",
             {[](FrmMappingGraphics& w) { testsupport::ChooseMenuItem(w.מלא_נקה_כיסאות[1]); },
              false}},
            {"סימון מקומות מחדש יבטל כל סימון קודם!!",
             {[](FrmMappingGraphics& w) { testsupport::ChooseMenuItem(w.עדכן_סימון_כיסאות); }}},
            {"אשר אם ברצונך למחוק אזור !!!%1 מהרשימה",
             {[](FrmMappingGraphics& w) { testsupport::ChooseMenuItem(w.הוסף_מחק_אזור[1]); }}},
            {"שינוי גודל האולם יפנה את האולם מהכיסאות כולל כיסאות שמורים!!!",
             {[](FrmMappingGraphics& w) { testsupport::ChooseMenuItem(w.גודל); }}},
        };
    }
};

TEST_F(SeatingQuestions, EnterOnEachQuestionThatDeletesKeepsEveryPlace) {
    const auto table = cases();
    int asked = 0;
    for (const tovel::DestroyingQuestion& q : tovel::DestroyingQuestions()) {
        if (std::string(q.area) != "seating") continue;
        ++asked;
        const auto c = table.find(q.text);
        ASSERT_NE(c, table.end()) << "no case for the question: " << q.text;
        exec("DELETE FROM TBmap");
        exec("DELETE FROM TBezormap");
        reservedRow();
        const QString before = stored();
        FrmMappingGraphics& w = open();
        ASSERT_TRUE(testsupport::Activate(&w));
        {
            testsupport::EnterOnBoxes enter;
            c->second.act(w);
            ASSERT_EQ(enter.asked.size(), 1) << q.text;
            EXPECT_EQ(tovel::DestroyingQuestionIn(enter.asked[0]), &q) << q.text;
            EXPECT_EQ(enter.pressed, QList<QMessageBox::StandardButton>{QMessageBox::No}) << q.text;
        }
        EXPECT_EQ(stored(), c->second.keepsAll ? before : QString("א:21.0:כהן:1/2")) << q.text;
        EXPECT_EQ(value("SELECT group_concat(אזור) FROM TBezormap").toString(), "א") << q.text;
        editor.reset();
    }
    EXPECT_EQ(asked, int(table.size())) << "a case for a question the list does not hold";
}

// Without a window manager there is no title bar: Escape leaves the editor
// wherever the keyboard is in it.
TEST_F(EditorTest, EscapeLeavesTheEditor) {
    addHall(1, "א");
    FrmMappingGraphics& w = open();
    ASSERT_TRUE(testsupport::Activate(&w));
    w.ריצפה->setFocus();
    ASSERT_TRUE(QApplication::focusWidget());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
}
