// The member windows' questions whose Yes deletes or overwrites a member,
// each answered with a reflex Enter on the real box as it comes up: the box
// says No and the stored member stays as he was. The table is built from
// the program's list of such questions, so that a question added there
// without a case here fails.
#include "fixture.h"
#include "helpers.h"
#include "platform/destroyingquestions.h"
#include "support/boxes.h"

#include <QMessageBox>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

using namespace membertest;
using namespace tovel::members;

namespace {

struct Asking {
    const char* question; // as the list has it
    const char* window;
    std::function<std::unique_ptr<MemberWindow>()> make;
    // What the user does in the window that shows member 1.
    std::function<void(MemberWindow*)> act;
};

const Asking kAskings[] = {
    {"האם למחוק פרטי חבר?", "FrmDetails", [] { return std::make_unique<FrmDetails>(); },
     [](MemberWindow* w) { Click(w, "מחק"); }},
    {"האם למחוק פרטי חבר?", "FrmAlfonD", [] { return std::make_unique<FrmAlfonD>(); },
     [](MemberWindow* w) { Click(w, "מחק"); }},
    {"שים לב אתה עומד לשנות נתונים ברשומה קיימת !!!", "FrmDetails",
     [] { return std::make_unique<FrmDetails>(); },
     [](MemberWindow* w) {
         Edit(w, "עיר")->setText("צפת");
         Click(w, "שמור");
     }},
};

class MemberQuestions : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(files.ok()) << files.error().toStdString(); }
    DataFiles files;
};

TEST_F(MemberQuestions, EnterOnEachQuestionThatDeletesOrOverwritesKeepsTheMember) {
    for (const tovel::DestroyingQuestion& q : tovel::DestroyingQuestions()) {
        if (std::string(q.area) != "members") continue;
        int cases = 0;
        for (const Asking& a : kAskings) {
            if (std::string(a.question) != q.text) continue;
            ++cases;
            Exec("DELETE FROM TBmitpall");
            AddMember({{"ID", 1}, {"family", "כהן"}, {"privt", "משה"}, {"status", "חבר"}});
            auto w = a.make();
            ASSERT_TRUE(Activate(w.get())) << a.window;
            w->UpDaterecord(1);
            {
                testsupport::EnterOnBoxes enter;
                a.act(w.get());
                // The overwrite answered No shows the stored member again,
                // which asks first about the typing it drops: No again.
                ASSERT_FALSE(enter.asked.isEmpty()) << a.window << ": " << q.text;
                EXPECT_EQ(tovel::DestroyingQuestionIn(enter.asked[0]), &q) << a.window;
                EXPECT_LE(enter.asked.size(), 2) << enter.asked.join('|').toStdString();
                for (QMessageBox::StandardButton b : enter.pressed)
                    EXPECT_EQ(b, QMessageBox::No) << a.window << ": " << q.text;
            }
            EXPECT_EQ(Value("SELECT group_concat(ID || family || privt || coalesce(city, '-')) "
                            "FROM TBmitpall")
                          .toString(),
                      "1כהןמשה-")
                << a.window << ": " << q.text;
        }
        EXPECT_GT(cases, 0) << "no case for the question: " << q.text;
    }
    for (const Asking& a : kAskings) {
        const tovel::DestroyingQuestion* listed =
            tovel::DestroyingQuestionIn(QString::fromUtf8(a.question));
        EXPECT_TRUE(listed && std::string(listed->area) == "members")
            << "a case for a question the list does not hold: " << a.question;
    }
}

} // namespace
