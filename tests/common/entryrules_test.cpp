// The year box and the date boxes take what is pasted or dropped by the same
// rule as the keys typed into them, and say what they refuse: a paste is
// never cut to the part the box could take, nor added up into a year nobody
// wrote.
#include "common/datecheck.h"
#include "common/yearbox.h"
#include "support/boxes.h"
#include "support/typetext.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

using namespace tovel;

namespace {

enum class Way { Typed, PasteKeys, ShiftInsert, BoxMenu, Dropped };

const char* wayName(Way w) {
    switch (w) {
    case Way::Typed:
        return "typed";
    case Way::PasteKeys:
        return "pasted with Ctrl+V";
    case Way::ShiftInsert:
        return "pasted with Shift+Insert";
    case Way::BoxMenu:
        return "pasted from the box's menu";
    case Way::Dropped:
        return "dropped";
    }
    return "";
}

// Puts `text` into the box the way a user does.
void Enter(QLineEdit* box, Way way, const QString& text) {
    box->setFocus();
    switch (way) {
    case Way::Typed:
        testsupport::TypeText(box, text);
        return;
    case Way::PasteKeys:
        QApplication::clipboard()->setText(text);
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        return;
    case Way::ShiftInsert:
        QApplication::clipboard()->setText(text);
        QTest::keyClick(box, Qt::Key_Insert, Qt::ShiftModifier);
        return;
    case Way::BoxMenu: {
        QApplication::clipboard()->setText(text);
        // The right button opens the box's menu at its place; its paste item
        // is clicked where the menu draws it.
        const QPoint at = box->rect().center();
        QContextMenuEvent menuAsked(QContextMenuEvent::Mouse, at, box->mapToGlobal(at));
        QApplication::sendEvent(box, &menuAsked);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr) << "the box opened no menu";
        QAction* paste = nullptr;
        for (QAction* a : menu->actions())
            if (a->text().contains(QKeySequence(QKeySequence::Paste).toString())) paste = a;
        ASSERT_NE(paste, nullptr);
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(paste).center());
        return;
    }
    case Way::Dropped: {
        // Dropped at the caret's place.
        QMimeData data;
        data.setText(text);
        const QPoint at = box->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(box, &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(box, &move);
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(box, &drop);
        return;
    }
    }
}

struct Case {
    const char* before; // what the box holds first
    const char* text;   // typed, pasted or dropped
    const char* after;  // what it then shows
    bool said;          // refused, and the rule said
};

// Every case in every way that puts text in, but where a case holds only
// for a key typed one at a time or for a text coming in at once.
void RunTable(QLineEdit* box, const std::vector<Case>& cases, const QString& rule,
              std::initializer_list<Way> ways, bool atEnd) {
    for (const Way way : ways) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(wayName(way)) + ": \"" + c.text + "\" into \"" + c.before +
                         "\"");
            box->setText(QString::fromUtf8(c.before));
            box->setFocus();
            if (atEnd)
                box->end(false);
            else
                box->home(false);
            testsupport::Boxes boxes(vb::vbOK);
            Enter(box, way, QString::fromUtf8(c.text));
            EXPECT_EQ(box->displayText(), QString::fromUtf8(c.after));
            EXPECT_EQ(boxes.said(rule), c.said) << boxes.prompts().join('|').toStdString();
            // Once for a refused key, once for a refused paste or drop.
            if (c.said) {
                EXPECT_EQ(boxes.calls.size(), 1);
            }
        }
    }
}

class EntryRules : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<QWidget>();
        window->resize(300, 80);
    }
    void show(QLineEdit* box) {
        box->setGeometry(10, 10, 200, 30);
        window->show();
        QApplication::setActiveWindow(window.get());
        box->setFocus();
    }
    std::unique_ptr<QWidget> window;
};

TEST_F(EntryRules, AYearIsTakenAsTypedOrPastedByOneRuleAndARefusalIsSaid) {
    auto* box = new YearBox(window.get());
    show(box);
    const QString rule = YearBox::refusedYearText(false);
    // The same in every way: letters, the keys that bear them, the year's
    // marks; digits, blanks and letters past the year are refused.
    RunTable(box,
             {
                 {"", "תשפה", "תשפה", false},
                 {"", ",APV", "תשפה", false}, // the Latin keys of ת ש פ ה
                 {"", "תשפ\"ה", "תשפה", false},
                 {"", "תשפ״ה", "תשפה", false},
                 {"תשפ", "ה", "תשפה", false},
                 {"תשפה", "1", "תשפה", true},
                 {"תשפה", " ", "תשפה", true},
                 {"תתק", "ת", "תתק", true}, // past 999
             },
             rule, {Way::Typed, Way::PasteKeys, Way::ShiftInsert, Way::BoxMenu, Way::Dropped},
             true);
    // A text that comes in at once is refused whole, and stands as a year is
    // written, from the highest letter down: letters in any order would add
    // up to a year nobody wrote ("אבגדהוזחטי" is 55, the year נה).
    RunTable(box,
             {
                 {"תשפה", "אבגדהוזחטי", "תשפה", true},
                 {"", "התשפ", "", true},
                 {"", "ה'תשפה", "תשפה", false},
                 {"", "abc1", "", true},
                 {"", "5785", "", true},
                 {"תתק", "תתק", "תתק", true},
             },
             rule, {Way::PasteKeys, Way::ShiftInsert, Way::BoxMenu, Way::Dropped}, true);
    // Keys typed one by one join the letters before them, in any order: each
    // key shows at once what the year became.
    RunTable(box, {{"", "אב", "ג", false}}, rule, {Way::Typed}, true);
}

TEST_F(EntryRules, ADateBoxTakesDigitsOnlyHoweverTheyComeAndSaysTheRest) {
    auto* box = new QLineEdit(window.get());
    box->setInputMask(QStringLiteral("99/99/9999;_"));
    KeepDateRule(box);
    show(box);
    // A mask alone drops a letter typed without a word, and keeps the
    // digits of a pasted text with letters in it as if they were the date.
    RunTable(box,
             {
                 {"", "04/09/1954", "04/09/1954", false},
                 {"", "31/02/2024", "31/02/2024", false}, // told when the box is left
                 {"", "א", "__/__/____", true},
                 {"", " ", "__/__/____", true},
             },
             DateDigitsMessage(false),
             {Way::Typed, Way::PasteKeys, Way::ShiftInsert, Way::BoxMenu, Way::Dropped}, false);
    RunTable(box,
             {
                 {"", "1a/02/2024", "__/__/____", true},
                 {"", "12 04 1954", "__/__/____", true},
             },
             DateDigitsMessage(false),
             {Way::PasteKeys, Way::ShiftInsert, Way::BoxMenu, Way::Dropped}, false);
    RunTable(box, {{"", "1a", "1_/__/____", true}}, DateDigitsMessage(false), {Way::Typed}, false);
    EXPECT_TRUE(DateDigitsMessage(true).startsWith("A date box takes digits only"));
}

} // namespace
