// Escape or the close box in a window that keeps records, with typing not
// yet saved: the window asks, as the member record does (the weekly record's
// Escape closes nothing). Cancel goes back to the typing,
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
#include <map>

using namespace tovel;
using namespace storingwindows;

namespace {

class UnsavedTyping : public StoringWindowsFixture {
protected:
    static QString stored(const StoringWindow& row) {
        return scalar(QString::fromUtf8(row.stored)).toString();
    }
    // The window as the row opens it, kept by the test once it closes (the
    // weekly record deletes itself as it closes).
    static std::shared_ptr<QWidget> opened(const StoringWindow& row) {
        std::shared_ptr<QWidget> w = row.open();
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        return w;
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
    // Each window from what it stores before it opens: the row a Yes stored
    // is gone again, the row it edits is there.
    const std::map<std::string, QStringList> fresh = {
        {"money line", {"DELETE FROM TBteromot"}},
        {"honour", {"DELETE FROM TBaliot", "DELETE FROM TBteromot"}},
        {"expense", {"DELETE FROM TBhothahot"}},
        {"tariff", {"DELETE FROM TBtarifdemihaver WHERE שם = 'מוזל'"}},
        {"weekly record", {"DELETE FROM TBeroeihashboa"}},
        {"letter", {"DELETE FROM TBdoc"}},
    };
    for (const auto& [name, statements] : fresh) {
        for (const Way way : {Way::Escape, Way::CloseBox}) {
            SCOPED_TRACE(name + (way == Way::Escape ? " Escape" : " close box"));
            const StoringWindow* row = nullptr;
            for (const StoringWindow& r : StoringWindows())
                if (r.name == name) row = &r;
            ASSERT_NE(row, nullptr);
            const auto begin = [&] {
                for (const QString& sql : statements)
                    dbtest::Exec(DbMain(), sql);
                if (row->seed) dbtest::Exec(DbMain(), row->seed);
            };
            begin();
            const QString before = stored(*row);
            // The weekly record's Escape closes nothing, typed or not.
            if (way == Way::Escape && name == "weekly record") {
                testsupport::Boxes boxes(vb::vbCancel);
                const std::shared_ptr<QWidget> w = opened(*row);
                row->fill(w.get());
                boxes.clear();
                leave(w.get(), way);
                EXPECT_TRUE(w->isVisible());
                EXPECT_TRUE(boxes.calls.isEmpty()) << boxes.prompts().join('|').toStdString();
                EXPECT_EQ(stored(*row), before);
                continue;
            }
            testsupport::Boxes boxes(vb::vbCancel);

            // Nothing typed: the window closes without a word.
            {
                const std::shared_ptr<QWidget> w = opened(*row);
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
                begin();
                boxes.clear();
                const std::shared_ptr<QWidget> w = opened(*row);
                row->fill(w.get());
                const QStringList typed = TypedState(w.get(), {QStringLiteral("שפה")});
                boxes.next(c.answer);
                leave(w.get(), way);
                if (boxes.calls.isEmpty()) {
                    ADD_FAILURE() << name << " closed over the typing unasked";
                    break;
                }
                EXPECT_EQ(boxes.calls[0].prompt, question);
                EXPECT_EQ(boxes.calls[0].style & 0xF, vb::vbYesNoCancel);
                EXPECT_EQ(w->isVisible(), !c.closes);
                if (!c.closes) {
                    EXPECT_EQ(TypedState(w.get(), {QStringLiteral("שפה")}), typed);
                }
                EXPECT_EQ(stored(*row) != before, c.stores) << stored(*row).toStdString();
            }
        }
    }
}

// The windows' own close buttons ("סיים" and the like) close without saving,
// as they always did, with no question.
TEST_F(UnsavedTyping, TheFinishButtonClosesWithoutSavingOrAsking) {
    // The letters window's "חזור" asks as its close box does.
    const std::pair<const char*, const char*> finish[] = {
        {"money line", "סיים"}, {"honour", "סיים"},        {"expense", "סגור"},
        {"tariff", "סיום"},     {"weekly record", "סיום"},
    };
    for (const auto& [name, button] : finish) {
        SCOPED_TRACE(name);
        const StoringWindow* row = nullptr;
        for (const StoringWindow& r : StoringWindows())
            if (std::strcmp(r.name, name) == 0) row = &r;
        ASSERT_NE(row, nullptr);
        if (row->seed) dbtest::Exec(DbMain(), row->seed);
        const QString before = stored(*row);
        testsupport::Boxes boxes(vb::vbYes);
        const std::shared_ptr<QWidget> w = opened(*row);
        row->fill(w.get());
        boxes.clear();
        PressIn(w.get(), button);
        EXPECT_FALSE(w->isVisible());
        EXPECT_TRUE(boxes.calls.isEmpty()) << boxes.prompts().join('|').toStdString();
        EXPECT_EQ(stored(*row), before);
    }
}

} // namespace
