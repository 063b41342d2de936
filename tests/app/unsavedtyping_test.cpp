// Escape or the close box in a window that keeps records, with typing not
// yet saved: the window asks, as the member record does. Cancel goes back to the typing,
// No closes and stores nothing, Yes saves and closes; without typing Escape
// closes at once.
#include "app/frmtovel.h"
#include "app/startup.h"
#include "platform/typedstate.h"
#include "shellfixture.h"
#include "storingwindows.h"
#include "support/boxes.h"
#include "support/dbtestutil.h"

#include <QDialog>

using namespace tovel;
using namespace storingwindows;

namespace {

class UnsavedTyping : public StoringWindowsFixture {
protected:
    static QString stored(const StoringWindow& row) {
        return scalar(QString::fromUtf8(row.stored)).toString();
    }
};

// Escape and the window's close box alike.
TEST_F(UnsavedTyping, EscapeAndTheCloseBoxAskAsTheMemberRecordDoes) {
    const QString question = KeepTypingQuestion(false);
    enum class Way { Escape, CloseBox };
    const auto leave = [](QWidget* w, Way way) {
        if (way == Way::Escape)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        else
            testsupport::PressCloseBox(w);
    };
    for (const char* name : {"money line", "honour"}) {
        for (const Way way : {Way::Escape, Way::CloseBox}) {
            SCOPED_TRACE(std::string(name) + (way == Way::Escape ? " Escape" : " close box"));
            const StoringWindow* row = nullptr;
            for (const StoringWindow& r : StoringWindows())
                if (std::strcmp(r.name, name) == 0) row = &r;
            ASSERT_NE(row, nullptr);
            const QString before = stored(*row);
            testsupport::Boxes boxes(vb::vbCancel);

            // Nothing typed: the window closes without a word.
            {
                const std::shared_ptr<QWidget> w = row->open();
                leave(w.get(), way);
                EXPECT_FALSE(w->isVisible());
                EXPECT_TRUE(boxes.calls.isEmpty()) << boxes.prompts().join('|').toStdString();
            }
            struct Case {
                int answer;
                bool closes, stores;
            };
            for (const Case& c : {Case{vb::vbCancel, false, false}, Case{vb::vbNo, true, false},
                                  Case{vb::vbYes, true, true}}) {
                SCOPED_TRACE(c.answer);
                boxes.clear();
                const std::shared_ptr<QWidget> w = row->open();
                row->fill(w.get());
                const QStringList typed = TypedState(w.get(), {QStringLiteral("שפה")});
                boxes.next(c.answer);
                leave(w.get(), way);
                ASSERT_FALSE(boxes.calls.isEmpty());
                EXPECT_EQ(boxes.calls[0].prompt, question);
                EXPECT_EQ(boxes.calls[0].style & 0xF, vb::vbYesNoCancel);
                EXPECT_EQ(w->isVisible(), !c.closes);
                if (!c.closes) {
                    EXPECT_EQ(TypedState(w.get(), {QStringLiteral("שפה")}), typed);
                }
                EXPECT_EQ(stored(*row) != before, c.stores) << stored(*row).toStdString();
            }
            // The one stored, for the next window's count.
            dbtest::Exec(DbMain(), "DELETE FROM TBteromot");
            dbtest::Exec(DbMain(), "DELETE FROM TBaliot");
        }
    }
}

// The windows' own close buttons ("סיים") close without saving, as they
// always did, with no question.
TEST_F(UnsavedTyping, TheFinishButtonClosesWithoutSavingOrAsking) {
    for (const char* name : {"money line", "honour"}) {
        SCOPED_TRACE(name);
        const StoringWindow* row = nullptr;
        for (const StoringWindow& r : StoringWindows())
            if (std::strcmp(r.name, name) == 0) row = &r;
        ASSERT_NE(row, nullptr);
        const QString before = stored(*row);
        testsupport::Boxes boxes(vb::vbYes);
        const std::shared_ptr<QWidget> w = row->open();
        row->fill(w.get());
        boxes.clear();
        PressIn(w.get(), "סיים");
        EXPECT_FALSE(w->isVisible());
        EXPECT_TRUE(boxes.calls.isEmpty()) << boxes.prompts().join('|').toStdString();
        EXPECT_EQ(stored(*row), before);
    }
}

} // namespace
