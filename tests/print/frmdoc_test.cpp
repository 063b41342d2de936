// The letters window driven through its named controls.
#include "printfixture.h"

#include "common/dbmain.h"
#include "db/dbdef.h"
#include "db/membermarks.h"
#include "platform/typedstate.h"
#include "print/frmdoc.h"
#include "print/letterreport.h"
#include "print/letterstore.h"
#include "print/print.h"
#include "reports/engine/printers.h"
#include "reports/engine/recordingtarget.h"
#include "reports/engine/reportregistry.h"
#include "support/boxes.h"
#include "support/linkguard.h"
#include "support/pdftext.h"
#include "support/press.h"
#include "support/qtwords.h"
#include "support/stations.h"
#include "support/typetext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <optional>

using namespace tovel::print;
using tovel::reports::report;

namespace {

class LettersWindow : public PrintFixture {
protected:
    void SetUp() override {
        PrintFixture::SetUp();
        entry = std::make_unique<tovel::reports::ScopedReport>(tovel::print::LettersEntry());
        AddMember({{"ID", 1}, {"family", "כהן"}, {"privt", "דוד"}, {"min", 1}, {"status", "חבר"}});
        AddMember({{"ID", 2}, {"family", "לוי"}, {"privt", "שרה"}, {"min", 0}, {"status", "חבר"}});
        AddMember(
            {{"ID", 3}, {"family", "מזרחי"}, {"privt", "יוסי"}, {"min", 1}, {"status", "בן-חבר"}});
        AddMember({{"ID", 4}, {"family", "פרץ"}, {"privt", "משה"}, {"min", 1}, {"status", "נפטר"}});
        AddMember({{"ID", 5}, {"family", "אבו"}, {"privt", "רון"}, {"min", 1}});
        AddMember({{"ID", 6}, {"family", "ברק"}, {"privt", "נעמה"}, {"min", 0}, {"status", "אחר"}});
        AddMember(
            {{"ID", 7}, {"family", "גל"}, {"privt", "תמר"}, {"min", 0}, {"status", "חבר זמני"}});
        AddMember({{"ID", 8}, {"family", "זיו"}, {"privt", "אורי"}, {"min", 1}, {"status", "חבר"}});
        Exec("INSERT INTO TBdoc (ID, \"כותרת\", \"מכתב\") VALUES (1, 'ברכה', 'שנה טובה')");
        Frmdoc::setReportShower([this](report& rep) {
            shownPages = rep.מספר_הדפים->text();
            shownTitle = rep.תיאור_דוח->text();
            shownTo = rep.עד_->text();
            tovel::reports::RecordingTarget t;
            rep.הפעל_דוח(t, 2);
            for (const auto& it : t.texts())
                page2 << it.text;
        });
    }
    void TearDown() override {
        Frmdoc::setReportShower({});
        w.reset();
        entry.reset();
        PrintFixture::TearDown();
    }
    void open() {
        w = std::make_unique<Frmdoc>();
        ASSERT_TRUE(activate(w.get()));
    }
    template <class T> T* get(const char* name) {
        T* c = w->findChild<T*>(QString::fromUtf8(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    void click(const char* name) {
        if (auto* c = w->findChild<QCheckBox*>(QString::fromUtf8(name))) {
            testsupport::PressMark(c);
            return;
        }
        testsupport::Press(get<QPushButton>(name));
    }
    QStringList listed() {
        QStringList out;
        auto* list = get<QListWidget>("רשימת_חברים");
        for (int i = 1; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }
    void tick(const QString& entry) {
        auto* list = get<QListWidget>("רשימת_חברים");
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->text() == entry) {
                const QRect r = list->visualItemRect(list->item(i));
                list->scrollToItem(list->item(i));
                QStyleOptionViewItem opt;
                opt.initFrom(list);
                opt.rect = list->visualItemRect(list->item(i));
                opt.features = QStyleOptionViewItem::HasCheckIndicator;
                const QRect box = list->style()->subElementRect(
                    QStyle::SE_ItemViewItemCheckIndicator, &opt, list);
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                                  box.isValid() ? box.center() : r.center());
                return;
            }
        ADD_FAILURE() << "no entry " << entry.toStdString();
    }
    // Types a title into the title box and presses Enter.
    void typeTitle(const QString& title) {
        auto* combo = get<QComboBox>("כותרות");
        combo->setFocus();
        combo->lineEdit()->selectAll();
        typeText(combo->lineEdit(), title);
        QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
    }
    void pick(const QString& title) {
        auto* combo = get<QComboBox>("כותרות");
        const int i = combo->findText(title);
        ASSERT_GE(i, 0) << title.toStdString();
        combo->setCurrentIndex(i);
        emit combo->activated(i);
    }
    QString text() { return get<QPlainTextEdit>("מכתב")->toPlainText(); }
    QList<int> marked() {
        QList<int> ids;
        QSqlQuery q(DbMain());
        q.exec("SELECT ID FROM TBmitpall WHERE " + tovel::MarkedCondition(DbMain()) +
               " ORDER BY ID");
        while (q.next())
            ids << q.value(0).toInt();
        return ids;
    }

    std::unique_ptr<tovel::reports::ScopedReport> entry;
    std::unique_ptr<Frmdoc> w;
    QString shownPages, shownTitle, shownTo;
    QStringList page2;
};

TEST_F(LettersWindow, OpensOnNoTitleWithTheDefaultFilter) {
    open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("מכתבים"));
    EXPECT_EQ(get<QComboBox>("כותרות")->currentText(), QStringLiteral("נושא המכתב"));
    EXPECT_EQ(get<QComboBox>("כותרות")->count(), 2);
    EXPECT_TRUE(get<QPlainTextEdit>("מכתב")->isReadOnly());
    EXPECT_EQ(get<QPushButton>("הצג_דוח")->text(), QStringLiteral("הצג  מכתב"));
    EXPECT_EQ(get<QListWidget>("רשימת_חברים")->item(0)->text(), QStringLiteral("סמן את כל הרשימה"));
    // Men of every status but deceased; a member without a status is left out.
    EXPECT_EQ(listed(), (QStringList{"זיו אורי", "כהן דוד", "מזרחי יוסי"}));
}

TEST_F(LettersWindow, FilterCases) {
    open();
    struct Step {
        const char* box;
        QStringList expected;
    };
    const Step steps[] = {
        // Unticking the only sex ticks the other one: women only.
        {"זכר", {"ברק נעמה", "גל תמר", "לוי שרה"}},
        {"אחר", {"גל תמר", "לוי שרה"}},
        {"חבר_זמני", {"לוי שרה"}},
        {"בן_חבר", {"לוי שרה"}},
        // Unticking the last status ticks בן חבר.
        {"חבר", {}},
        {"זכר", {"מזרחי יוסי"}},
        // Every box ticked: everybody, a Null status too.
        {"כולם",
         {"אבו רון", "ברק נעמה", "גל תמר", "זיו אורי", "כהן דוד", "לוי שרה", "מזרחי יוסי",
          "פרץ משה"}},
        {"נפטר", {"ברק נעמה", "גל תמר", "זיו אורי", "כהן דוד", "לוי שרה", "מזרחי יוסי"}},
    };
    for (const Step& s : steps) {
        click(s.box);
        EXPECT_EQ(listed(), s.expected) << s.box;
    }
    EXPECT_TRUE(get<QCheckBox>("חבר")->isChecked());
    EXPECT_FALSE(get<QCheckBox>("נפטר")->isChecked());
}

TEST_F(LettersWindow, FilterWithoutAStatusBoxTicksTheFirst) {
    open();
    for (const char* b : {"בן_חבר", "חבר_זמני", "אחר"})
        click(b);
    click("חבר"); // the last status: בן חבר comes back
    EXPECT_TRUE(get<QCheckBox>("בן_חבר")->isChecked());
    EXPECT_EQ(listed(), (QStringList{"מזרחי יוסי"}));
    click("בן_חבר"); // the last one but חבר: חבר comes back
    EXPECT_TRUE(get<QCheckBox>("חבר")->isChecked());
    EXPECT_EQ(listed(), (QStringList{"זיו אורי", "כהן דוד"}));
}

TEST_F(LettersWindow, TickAllTicksEveryEntry) {
    open();
    tick(QStringLiteral("סמן את כל הרשימה"));
    auto* list = get<QListWidget>("רשימת_חברים");
    for (int i = 0; i < list->count(); ++i)
        EXPECT_EQ(list->item(i)->checkState(), Qt::Checked) << i;
    tick(QStringLiteral("כהן דוד"));
    EXPECT_EQ(list->item(0)->checkState(), Qt::Checked);
    tick(QStringLiteral("סמן את כל הרשימה"));
    for (int i = 0; i < list->count(); ++i)
        EXPECT_EQ(list->item(i)->checkState(), Qt::Unchecked) << i;
}

TEST_F(LettersWindow, TitleWithAnApostropheIsCreatedFoundSavedAndDeleted) {
    open();
    const QString title = QStringLiteral("מכתב ל'חברים");
    typeTitle(title);
    EXPECT_EQ(Value("SELECT count(*) FROM TBdoc WHERE \"כותרת\" = ?", {title}).toInt(), 1);
    EXPECT_EQ(Value("SELECT ID FROM TBdoc WHERE \"כותרת\" = ?", {title}).toInt(), 2);
    EXPECT_TRUE(Value("SELECT \"מכתב\" FROM TBdoc WHERE ID = 2").isNull());
    EXPECT_GE(get<QComboBox>("כותרות")->findText(title), 1);
    auto* body = get<QPlainTextEdit>("מכתב");
    EXPECT_FALSE(body->isReadOnly());
    EXPECT_EQ(QApplication::focusWidget(), body);
    typeText(body, QStringLiteral("שלום"));
    QTest::keyClick(body, Qt::Key_Return);
    typeText(body, QStringLiteral("רב"));
    click("שמור");
    EXPECT_EQ(Value("SELECT \"מכתב\" FROM TBdoc WHERE ID = 2").toString(),
              QStringLiteral("שלום\r\nרב"));
    pick(QStringLiteral("ברכה"));
    EXPECT_EQ(text(), QStringLiteral("שנה טובה"));
    pick(title);
    EXPECT_EQ(text(), QStringLiteral("שלום\nרב"));
    // Delete asks first: No keeps the letter, Yes deletes it.
    answer_ = [](const tovel::MsgBoxCall&) { return vb::vbNo; };
    click("מחק");
    ASSERT_EQ(boxes_.size(), 1);
    EXPECT_TRUE(boxes_[0].prompt.contains(title));
    EXPECT_EQ(Value("SELECT count(*) FROM TBdoc WHERE \"כותרת\" = ?", {title}).toInt(), 1);
    answer_ = [](const tovel::MsgBoxCall&) { return vb::vbYes; };
    pick(title);
    click("מחק");
    EXPECT_EQ(Value("SELECT count(*) FROM TBdoc WHERE \"כותרת\" = ?", {title}).toInt(), 0);
    EXPECT_EQ(get<QComboBox>("כותרות")->findText(title), -1);
    EXPECT_EQ(get<QComboBox>("כותרות")->currentText(), QStringLiteral("נושא המכתב"));
}

// The delete question takes no letter: "כ", the marked letter of "כן" in a
// Hebrew run, and the other buttons' letters leave the question open; No is
// the focused default, so Enter keeps the letter; only a press on "כן"
// deletes it.
TEST_F(LettersWindow, TheDeleteQuestionIsAnsweredOnItsButtonsOnly) {
    testsupport::HebrewQtWords words;
    ASSERT_TRUE(words.loaded());
    ASSERT_EQ(testsupport::MarkedLetter("&Yes"), QStringLiteral("כ"));
    open();
    pick(QStringLiteral("ברכה"));
    tovel::setMsgBoxHandler({}); // the real question
    auto letters = [](QMessageBox* box) {
        for (const char* caption : {"&Yes", "&No"}) {
            testsupport::TypeText(QApplication::focusWidget(), testsupport::MarkedLetter(caption),
                                  testsupport::KeyCodes::OfLetter);
            QTest::qWait(150); // a letter's press shows before it answers
            if (!box->isVisible()) return false;
        }
        return true;
    };
    auto count = [] {
        return Value("SELECT count(*) FROM TBdoc WHERE \"כותרת\" = 'ברכה'").toInt();
    };
    bool stayed = false;
    QString asked;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !QTest::qWaitForWindowActive(box)) return;
        asked = box->text();
        stayed = letters(box);
        if (stayed) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    click("מחק");
    EXPECT_TRUE(asked.contains(QStringLiteral("ברכה"))) << asked.toStdString();
    EXPECT_TRUE(stayed) << "a letter answered the delete question";
    EXPECT_EQ(count(), 1);
    // Yes pressed on its button deletes the letter.
    pick(QStringLiteral("ברכה"));
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box) testsupport::Press(box->button(QMessageBox::Yes));
    });
    click("מחק");
    EXPECT_EQ(count(), 0);
}

TEST_F(LettersWindow, EmptyTextIsStoredAsNull) {
    open();
    pick(QStringLiteral("ברכה"));
    get<QPlainTextEdit>("מכתב")->clear();
    click("שמור");
    EXPECT_TRUE(Value("SELECT \"מכתב\" FROM TBdoc WHERE ID = 1").isNull());
    pick(QStringLiteral("ברכה"));
    EXPECT_EQ(text(), "");
}

TEST_F(LettersWindow, AChangedLetterAsksBeforeItIsReplaced) {
    open();
    Exec("INSERT INTO TBdoc (ID, \"כותרת\", \"מכתב\") VALUES (2, 'תודה', 'תודה רבה')");
    w->updateכותרות();
    pick(QStringLiteral("ברכה"));
    auto* body = get<QPlainTextEdit>("מכתב");
    body->setFocus();
    typeText(body, QStringLiteral("!"));
    const QString edited = text();
    // Back and forth between the title box and the text keeps the edit.
    get<QComboBox>("כותרות")->setFocus();
    body->setFocus();
    EXPECT_EQ(text(), edited);
    EXPECT_TRUE(boxes_.isEmpty());
    // Another letter: asked; No drops the edit.
    answer_ = [](const tovel::MsgBoxCall&) { return vb::vbNo; };
    pick(QStringLiteral("תודה"));
    ASSERT_EQ(boxes_.size(), 1);
    EXPECT_TRUE(boxes_[0].prompt.contains(QStringLiteral("ברכה")));
    EXPECT_EQ(text(), QStringLiteral("תודה רבה"));
    EXPECT_EQ(Value("SELECT \"מכתב\" FROM TBdoc WHERE ID = 1").toString(), "שנה טובה");
    // Yes stores it before the other letter shows.
    answer_ = [](const tovel::MsgBoxCall&) { return vb::vbYes; };
    typeText(body, QStringLiteral("?"));
    const QString second = text();
    click("חדש");
    EXPECT_EQ(Value("SELECT \"מכתב\" FROM TBdoc WHERE ID = 2").toString(), second);
    EXPECT_EQ(text(), "");
    EXPECT_TRUE(body->isReadOnly());
}

TEST_F(LettersWindow, ChangingTheLetterAfterAnEditAsksOnce) {
    Exec("INSERT INTO TBdoc (ID, \"כותרת\", \"מכתב\") VALUES (2, 'תודה', 'תודה רבה')");
    open();
    w->updateכותרות();
    for (const int answer : {QMessageBox::No, QMessageBox::Yes}) {
        auto* combo = get<QComboBox>("כותרות");
        auto* body = get<QPlainTextEdit>("מכתב");
        // Pick "ברכה" by its title and edit its text.
        testsupport::Press(combo->lineEdit());
        QTest::keyClick(combo->lineEdit(), Qt::Key_A, Qt::ControlModifier);
        typeText(combo->lineEdit(), QStringLiteral("ברכה"));
        QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
        ASSERT_EQ(w->shownTitle(), QStringLiteral("ברכה"));
        testsupport::Press(body);
        typeText(body, QStringLiteral("!"));
        const QString edited = text();
        // Real boxes, which take the focus from the window as a user sees
        // them, answered through their own buttons.
        tovel::setMsgBoxHandler({});
        QStringList asked;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible() || box->property("answered").toBool()) return;
            box->setProperty("answered", true);
            asked << box->text();
            testsupport::Press(box->button(QMessageBox::StandardButton(answer)));
        });
        poll.start(20);
        // Another letter by its title.
        testsupport::Press(combo->lineEdit());
        QTest::keyClick(combo->lineEdit(), Qt::Key_A, Qt::ControlModifier);
        typeText(combo->lineEdit(), QStringLiteral("תודה"));
        QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
        poll.stop();
        tovel::setMsgBoxHandler([this](const tovel::MsgBoxCall& call) {
            boxes_.append(call);
            return vb::vbOK;
        });
        ASSERT_EQ(asked.size(), 1) << asked.join('|').toStdString();
        EXPECT_EQ(asked[0], QStringLiteral("המכתב \"ברכה\" שונה. האם לשמור את השינויים ?"));
        EXPECT_EQ(text(), QStringLiteral("תודה רבה"));
        EXPECT_EQ(Value("SELECT \"מכתב\" FROM TBdoc WHERE ID = 1").toString(),
                  answer == QMessageBox::Yes ? edited : QStringLiteral("שנה טובה"));
    }
}

TEST_F(LettersWindow, TitleAndRecipientsAreCheckedBeforeAnyMark) {
    ASSERT_TRUE(tovel::SetMarks(DbMain(), {4, 5}));
    open();
    tick(QStringLiteral("כהן דוד"));
    click("הצג_דוח");
    ASSERT_EQ(boxes_.size(), 1);
    EXPECT_EQ(boxes_[0].prompt, QStringLiteral("בחר מכתב"));
    EXPECT_EQ(marked(), (QList<int>{4, 5}));
    EXPECT_TRUE(shownPages.isEmpty());
    pick(QStringLiteral("ברכה"));
    tick(QStringLiteral("כהן דוד")); // untick again
    click("הצג_דוח");
    ASSERT_EQ(boxes_.size(), 2);
    EXPECT_EQ(boxes_[1].prompt, QStringLiteral("אין רשימת מכותבים"));
    EXPECT_EQ(marked(), (QList<int>{4, 5}));
    EXPECT_TRUE(w->isVisible());
}

TEST_F(LettersWindow, ThreeTickedMembersGetThreePagesAndTheWindowCloses) {
    open();
    pick(QStringLiteral("ברכה"));
    for (const char* n : {"מזרחי יוסי", "כהן דוד", "זיו אורי"})
        tick(QString::fromUtf8(n));
    click("הצג_דוח");
    EXPECT_EQ(marked(), (QList<int>{1, 3, 8}));
    EXPECT_EQ(shownPages, "3");
    EXPECT_EQ(shownTo, "3");
    EXPECT_EQ(shownTitle, QStringLiteral("ברכה"));
    EXPECT_TRUE(page2.contains(QStringLiteral(" דוד כהן")));
    EXPECT_TRUE(page2.contains(QStringLiteral("שנה טובה")));
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->result(), QDialog::Accepted);
}

TEST_F(LettersWindow, TitleLongerThanTheFieldIsRefusedWithAMessage) {
    open();
    typeTitle(QString(51, QChar(0x05D0)));
    ASSERT_EQ(boxes_.size(), 1);
    EXPECT_TRUE(boxes_[0].prompt.contains("50"));
    EXPECT_EQ(Value("SELECT count(*) FROM TBdoc").toInt(), 1);
    EXPECT_TRUE(get<QPlainTextEdit>("מכתב")->isReadOnly());
}

// A new title typed and left for a button while the shown letter is edited:
// the question is answered, the new letter is made, and the press acts;
// so does the next one.
TEST_F(LettersWindow, APressThatLeavesANewTitleActsAfterTheQuestion) {
    for (const int answer : {vb::vbYes, vb::vbNo}) {
        SCOPED_TRACE(answer);
        boxes_.clear();
        open();
        pick(QStringLiteral("ברכה"));
        auto* body = get<QPlainTextEdit>("מכתב");
        testsupport::Press(body);
        typeText(body, QStringLiteral("!"));
        const QString edited = text();
        auto* combo = get<QComboBox>("כותרות");
        testsupport::Press(combo->lineEdit());
        QTest::keyClick(combo->lineEdit(), Qt::Key_A, Qt::ControlModifier);
        typeText(combo->lineEdit(), QStringLiteral("תודה"));
        answer_ = [answer](const tovel::MsgBoxCall&) { return answer; };
        testsupport::Press(get<QPushButton>("חדש"));
        ASSERT_EQ(boxes_.size(), 1) << prompts().join('|').toStdString();
        EXPECT_EQ(boxes_[0].prompt, QStringLiteral("המכתב \"ברכה\" שונה. האם לשמור את השינויים ?"));
        EXPECT_TRUE(boxes_[0].style & kMsgButtonsOnly) << "answered on its buttons only";
        EXPECT_EQ(Value("SELECT count(*) FROM TBdoc WHERE \"כותרת\" = 'תודה'").toInt(), 1);
        EXPECT_EQ(Value("SELECT \"מכתב\" FROM TBdoc WHERE ID = 1").toString(),
                  answer == vb::vbYes ? edited : QStringLiteral("שנה טובה"));
        // The new-letter button acted: no title, nothing to edit.
        EXPECT_EQ(combo->currentText(), QStringLiteral("נושא המכתב"));
        EXPECT_TRUE(body->isReadOnly());
        EXPECT_FALSE(get<QPushButton>("חדש")->isDown());
        testsupport::Press(get<QPushButton>("בטל"));
        EXPECT_FALSE(w->isVisible());
        EXPECT_EQ(boxes_.size(), 1);
        Exec("DELETE FROM TBdoc WHERE ID <> 1");
        Exec("UPDATE TBdoc SET \"מכתב\" = 'שנה טובה' WHERE ID = 1");
        w.reset();
    }
}

// A title too long for the table, left for a button: the message is answered
// and the focus is back in the title box for its fix; the next press acts.
TEST_F(LettersWindow, APressThatLeavesATooLongTitleGivesTheFocusBack) {
    open();
    auto* combo = get<QComboBox>("כותרות");
    testsupport::Press(combo->lineEdit());
    QTest::keyClick(combo->lineEdit(), Qt::Key_A, Qt::ControlModifier);
    typeText(combo->lineEdit(), QString(51, QChar(0x05D0)));
    testsupport::Press(get<QPushButton>("בטל"));
    ASSERT_EQ(boxes_.size(), 1);
    EXPECT_TRUE(boxes_[0].prompt.contains("50"));
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(testsupport::FocusName(), QStringLiteral("כותרות"));
    EXPECT_FALSE(get<QPushButton>("בטל")->isDown());
    EXPECT_EQ(combo->currentText(), QString(51, QChar(0x05D0)));
    EXPECT_EQ(Value("SELECT count(*) FROM TBdoc").toInt(), 1);
    // Said once: the next press leaves the box and closes the window.
    testsupport::Press(get<QPushButton>("בטל"));
    EXPECT_EQ(boxes_.size(), 1);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->result(), QDialog::Rejected);
}

// The letter box is right aligned: a Hebrew line stands at its right edge,
// not flush left, though lines are not wrapped.
TEST_F(LettersWindow, TheLetterTextStandsAtTheRightEdge) {
    open();
    auto* letter = get<QPlainTextEdit>("מכתב");
    letter->setPlainText(QStringLiteral("שלום רב,\nתודה."));
    QApplication::processEvents();
    const int width = letter->viewport()->width();
    for (QTextBlock b = letter->document()->firstBlock(); b.isValid(); b = b.next()) {
        SCOPED_TRACE(b.text().toStdString());
        ASSERT_GT(b.layout()->lineCount(), 0);
        const QRectF r = b.layout()->lineAt(0).naturalTextRect();
        EXPECT_GT(r.left(), width / 2.0);
        EXPECT_LT(width - r.right(), 12.0);
    }
}

// One letter edited at two stations: the other station (this test program
// run again) stores its own change of "ברכה" while this window shows it,
// and then "שמור" is pressed here.
const char* const kLetterStation = "TOVEL_LETTER_EDIT_STATION";

// FILE|text|TEXT stores TEXT as the letter's text, as the window would;
// FILE|delete deletes the letter.
TEST(LetterEditStation, ChangesTheLetter) {
    const QString task = qEnvironmentVariable(kLetterStation);
    if (task.isEmpty()) GTEST_SKIP() << "runs only as a station of LetterEditedAtTwoStations";
    const QStringList parts = task.split(u'|');
    ASSERT_GE(parts.size(), 2);
    QString error;
    ASSERT_TRUE(tovel::OpenDb(kDbMainConnection, parts[0], &error)) << error.toStdString();
    if (parts[1] == QLatin1String("delete")) {
        const std::optional<tovel::ShownRow> letter =
            LoadShownLetter(DbMain(), QStringLiteral("ברכה"), &error);
        ASSERT_TRUE(letter) << error.toStdString();
        const tovel::DeletedShownRow d = DeleteShownLetter(DbMain(), *letter, {});
        EXPECT_EQ(d.result, tovel::DeleteResult::Deleted) << d.error.toStdString();
    } else if (parts[1] == QLatin1String("replace")) {
        // "replace|title|text": the letter deleted and another one added,
        // as the letters window adds one; it takes the number freed.
        ASSERT_EQ(parts.size(), 4);
        const std::optional<tovel::ShownRow> letter =
            LoadShownLetter(DbMain(), QStringLiteral("ברכה"), &error);
        ASSERT_TRUE(letter) << error.toStdString();
        ASSERT_EQ(DeleteShownLetter(DbMain(), *letter, {}).result, tovel::DeleteResult::Deleted);
        ASSERT_EQ(CreateLetter(DbMain(), parts[2], &error), 1) << error.toStdString();
        const std::optional<tovel::ShownRow> added = LoadShownLetter(DbMain(), parts[2], &error);
        ASSERT_TRUE(added) << error.toStdString();
        ASSERT_EQ(StoreShownLetter(DbMain(), *added, parts[3], {}).result,
                  tovel::StoreResult::Saved);
    } else if (parts[1] == QLatin1String("reuse")) {
        // "reuse|title|text": the same, in a file whose new row took the
        // deleted row's identity as well as its number.
        ASSERT_EQ(parts.size(), 4);
        const qint64 rowid =
            testsupport::Value("SELECT rowid FROM TBdoc WHERE ID = 1").toLongLong();
        testsupport::Exec("DELETE FROM TBdoc WHERE ID = 1");
        QSqlQuery q(DbMain());
        q.prepare("INSERT INTO TBdoc (rowid, ID, \"כותרת\", \"מכתב\") VALUES (?, 1, ?, ?)");
        q.addBindValue(rowid);
        q.addBindValue(parts[2]);
        q.addBindValue(parts[3]);
        ASSERT_TRUE(q.exec());
    } else if (parts[1] == QLatin1String("member")) {
        // Member 1 deleted and a new member added, who takes number 1.
        testsupport::Exec("DELETE FROM TBmitpall WHERE ID = 1");
        const tovel::StoredShownRow m = tovel::StoreShownRow(
            DbMain(), tovel::NewShownRow("TBmitpall", tovel::NewKey::FirstFreeFrom1),
            {{"family", "חדשני"}, {"privt", "נכנס"}, {"min", 1}, {"status", "חבר"}}, {});
        ASSERT_EQ(m.result, tovel::StoreResult::Saved) << m.error.toStdString();
        ASSERT_EQ(m.id, 1);
    } else {
        ASSERT_EQ(parts.size(), 3);
        const std::optional<tovel::ShownRow> letter =
            LoadShownLetter(DbMain(), QStringLiteral("ברכה"), &error);
        ASSERT_TRUE(letter) << error.toStdString();
        const tovel::StoredShownRow r = StoreShownLetter(DbMain(), *letter, parts[2], {});
        EXPECT_EQ(r.result, tovel::StoreResult::Saved) << r.error.toStdString();
    }
    tovel::CloseDb(kDbMainConnection);
}

class LetterEditedAtTwoStations : public LettersWindow {
protected:
    // Shows "ברכה", types `mine` at the end of its text (nothing when
    // empty), lets the other station do `theirs`, then presses "שמור".
    void run(const QString& mine, const QString& theirs) {
        open();
        typeTitle(QStringLiteral("ברכה"));
        ASSERT_EQ(text(), QStringLiteral("שנה טובה"));
        auto* body = get<QPlainTextEdit>("מכתב");
        QTest::mouseClick(body->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        ASSERT_EQ(QApplication::focusWidget(), body);
        QTest::keyClick(body, Qt::Key_End, Qt::ControlModifier);
        if (!mine.isEmpty()) typeText(body, mine);
        std::vector<std::unique_ptr<QProcess>> stations;
        stations.push_back(
            testsupport::StartStation(QStringLiteral("LetterEditStation.ChangesTheLetter"),
                                      kLetterStation, DbMain().databaseName() + u'|' + theirs));
        testsupport::ExpectStationsSucceed(stations);
        click("שמור");
    }
    static QStringList stored() {
        QStringList out;
        QSqlQuery q(DbMain());
        q.exec("SELECT \"מכתב\" FROM TBdoc WHERE \"כותרת\" = 'ברכה' ORDER BY rowid");
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
};

TEST_F(LetterEditedAtTwoStations, ALetterLeftAsLoadedDoesNotUndoTheOtherStationsText) {
    run(QString(), QStringLiteral("text|שנה טובה ומתוקה"));
    // Nothing typed here: the save says it stored nothing.
    EXPECT_EQ(prompts(), QStringList{tovel::NothingChangedText(false)});
    EXPECT_EQ(stored(), QStringList{"שנה טובה ומתוקה"});
    EXPECT_EQ(text(), QStringLiteral("שנה טובה ומתוקה")) << "the stored text is shown";
}

TEST_F(LetterEditedAtTwoStations, TheSameLetterIsAskedAndEnterKeepsTheirs) {
    testsupport::EnterOnBoxes enter;
    run(QStringLiteral(" מכאן"), QStringLiteral("text|שנה טובה משם"));
    ASSERT_EQ(enter.asked.size(), 1);
    EXPECT_TRUE(enter.asked[0].contains("\"שנה טובה משם\"") &&
                enter.asked[0].contains("\"שנה טובה מכאן\"") &&
                enter.asked[0].contains(QStringLiteral("המכתב")))
        << enter.asked[0].toStdString();
    EXPECT_EQ(enter.pressed[0], QMessageBox::No);
    EXPECT_EQ(stored(), QStringList{"שנה טובה משם"});
    EXPECT_EQ(text(), QStringLiteral("שנה טובה משם"));
}

TEST_F(LetterEditedAtTwoStations, StoreMineStoresThisStationsText) {
    answer_ = [](const tovel::MsgBoxCall&) { return vb::vbYes; };
    run(QStringLiteral(" מכאן"), QStringLiteral("text|שנה טובה משם"));
    ASSERT_EQ(boxes_.size(), 1);
    EXPECT_EQ(stored(), QStringList{"שנה טובה מכאן"});
    EXPECT_EQ(text(), QStringLiteral("שנה טובה מכאן"));
}

TEST_F(LetterEditedAtTwoStations, ALetterDeletedMeanwhileIsNeitherStoredSilentlyNorSaidSaved) {
    answer_ = [](const tovel::MsgBoxCall&) { return vb::vbNo; };
    run(QStringLiteral(" מכאן"), QStringLiteral("delete"));
    ASSERT_EQ(boxes_.size(), 1);
    EXPECT_TRUE(boxes_[0].prompt.contains(QStringLiteral("נמחקה")))
        << boxes_[0].prompt.toStdString();
    EXPECT_TRUE(stored().isEmpty()) << stored().join(';').toStdString();
    // What was typed stays in the window, which the file holds nowhere.
    EXPECT_EQ(text(), QStringLiteral("שנה טובה מכאן"));
}

// The letter shown is deleted at the other station, its number perhaps
// given to another letter there; the save's question whether to store it
// again is answered with Enter. The window keeps the subject and the whole
// text typed, its titles are the file's; each later "שמור" asks again, and
// "חזור" asks before it drops the typing: Cancel stays, No closes.
TEST_F(LetterEditedAtTwoStations, AfterNoOnTheDeletedLetterTheTypingStaysAndSaveAndCloseAsk) {
    const QString again = QStringLiteral("נמחקה");
    for (const char* theirs : {"delete", "replace|חג|חג שמח"}) {
        SCOPED_TRACE(theirs);
        Exec("DELETE FROM TBdoc");
        Exec("INSERT INTO TBdoc (ID, \"כותרת\", \"מכתב\") VALUES (1, 'ברכה', 'שנה טובה')");
        const QStringList theirLetters =
            QString::fromUtf8(theirs) == u"delete" ? QStringList{} : QStringList{"1|חג|חג שמח"};
        const auto letters = [] {
            QStringList out;
            QSqlQuery q(DbMain());
            q.exec("SELECT ID || '|' || \"כותרת\" || '|' || ifnull(\"מכתב\", '') FROM TBdoc "
                   "ORDER BY ID");
            while (q.next())
                out << q.value(0).toString();
            return out;
        };
        std::optional<testsupport::RealBoxFor> boxes;
        boxes.emplace(again, vb::vbCancel);
        run(QStringLiteral(" מכאן"), QString::fromUtf8(theirs));
        ASSERT_EQ(boxes->asked.size(), 1) << boxes->prompts().join('|').toStdString();
        auto* titles = get<QComboBox>("כותרות");
        EXPECT_EQ(titles->currentText(), QStringLiteral("ברכה"));
        EXPECT_EQ(text(), QStringLiteral("שנה טובה מכאן"));
        EXPECT_EQ(titles->findText(QStringLiteral("ברכה")), -1);
        EXPECT_EQ(titles->findText(QStringLiteral("חג")) >= 0, !theirLetters.isEmpty());
        for (int press = 0; press < 2; ++press) {
            click("שמור");
            EXPECT_EQ(boxes->asked.size(), 2 + press) << boxes->prompts().join('|').toStdString();
            EXPECT_EQ(letters(), theirLetters);
            EXPECT_EQ(text(), QStringLiteral("שנה טובה מכאן"));
        }
        click("בטל");
        EXPECT_TRUE(boxes->said(tovel::KeepTypingQuestion(false)))
            << boxes->prompts().join('|').toStdString();
        EXPECT_TRUE(w->isVisible()) << "Cancel stays";
        boxes.reset();
        testsupport::RealBoxFor no(again, vb::vbNo);
        click("בטל");
        EXPECT_TRUE(no.said(tovel::KeepTypingQuestion(false)))
            << no.prompts().join('|').toStdString();
        EXPECT_FALSE(w->isVisible());
        EXPECT_EQ(letters(), theirLetters);
    }
}

// A save with nothing typed says that nothing was saved, and shows the
// letter as stored; a save with no letter chosen says to choose one.
TEST_F(LettersWindow, ASaveOfNothingSaysSo) {
    open();
    click("שמור");
    EXPECT_EQ(prompts(), QStringList{"בחר מכתב"});
    boxes_.clear();
    typeTitle(QStringLiteral("ברכה"));
    Exec("UPDATE TBdoc SET \"מכתב\" = 'שנה טובה ומתוקה'");
    click("שמור");
    EXPECT_EQ(prompts(), QStringList{tovel::NothingChangedText(false)});
    EXPECT_EQ(text(), QStringLiteral("שנה טובה ומתוקה"));
}

// Enter on the question about the deleted letter makes nothing again; Yes
// stores it as a new letter under its title, and says so.
TEST_F(LetterEditedAtTwoStations, YesOnTheDeletedLetterStoresItAsANewLetterAndEnterDoesNot) {
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "yes" : "enter");
        Exec("DELETE FROM TBdoc");
        Exec("INSERT INTO TBdoc (ID, \"כותרת\", \"מכתב\") VALUES (1, 'ברכה', 'שנה טובה')");
        testsupport::RealBoxFor boxes(QStringLiteral("נמחקה"), vb::vbOK,
                                      yes ? std::optional(QMessageBox::Yes) : std::nullopt);
        run(QStringLiteral(" מכאן"), QStringLiteral("delete"));
        ASSERT_EQ(boxes.asked.size(), 1) << boxes.prompts().join('|').toStdString();
        EXPECT_EQ(boxes.pressed[0], yes ? QMessageBox::Yes : QMessageBox::No);
        if (!yes) {
            EXPECT_TRUE(stored().isEmpty()) << stored().join(';').toStdString();
            EXPECT_FALSE(boxes.said(QStringLiteral("רשומה חדשה")));
            continue;
        }
        EXPECT_TRUE(boxes.said(QStringLiteral("רשומה חדשה")))
            << boxes.prompts().join('|').toStdString();
        EXPECT_EQ(stored(), QStringList{"שנה טובה מכאן"});
        EXPECT_GE(get<QComboBox>("כותרות")->findText(QStringLiteral("ברכה")), 1);
    }
}

// A letter deleted here while the other station changed or deleted it: the
// delete takes the letter as this window showed it, or asks (Enter keeps
// theirs), or says it is gone.
class LetterDeletedAtTwoStations : public LetterEditedAtTwoStations {
protected:
    void deleteAfter(const QString& theirs) {
        open();
        typeTitle(QStringLiteral("ברכה"));
        ASSERT_EQ(text(), QStringLiteral("שנה טובה"));
        std::vector<std::unique_ptr<QProcess>> stations;
        stations.push_back(
            testsupport::StartStation(QStringLiteral("LetterEditStation.ChangesTheLetter"),
                                      kLetterStation, DbMain().databaseName() + u'|' + theirs));
        testsupport::ExpectStationsSucceed(stations);
        click("מחק");
    }
};

TEST_F(LetterDeletedAtTwoStations, ALetterChangedThereIsAskedAndEnterKeepsIt) {
    testsupport::RealBoxFor boxes(QStringLiteral("בעמדה אחרת"), vb::vbYes);
    deleteAfter(QStringLiteral("text|שנה טובה משם"));
    ASSERT_EQ(boxes.asked.size(), 1);
    EXPECT_TRUE(boxes.asked[0].contains(QStringLiteral("המכתב: בעמדה האחרת \"שנה טובה משם\"")))
        << boxes.asked[0].toStdString();
    EXPECT_EQ(boxes.pressed, QList<QMessageBox::StandardButton>{QMessageBox::No});
    EXPECT_EQ(stored(), QStringList{"שנה טובה משם"});
    EXPECT_EQ(text(), QStringLiteral("שנה טובה משם")) << "the stored letter is shown";
}

TEST_F(LetterDeletedAtTwoStations, ALetterDeletedThereIsSaid) {
    testsupport::RealBoxFor boxes(QStringLiteral("בעמדה אחרת"), vb::vbYes);
    deleteAfter(QStringLiteral("delete"));
    EXPECT_TRUE(boxes.said(QStringLiteral("רשומה מס' 1 כבר נמחקה בעמדה אחרת.")));
    EXPECT_TRUE(stored().isEmpty());
}

// A letter stored again as new under its title is another letter: deleting
// the one shown leaves it.
TEST_F(LetterDeletedAtTwoStations, OnlyTheLetterShownIsDeleted) {
    Exec("INSERT INTO TBdoc (ID, \"כותרת\", \"מכתב\") VALUES (2, 'ברכה', 'שנה טובה מכאן')");
    answer_ = [](const tovel::MsgBoxCall&) { return vb::vbYes; };
    deleteAfter(QStringLiteral("text|שנה טובה"));
    EXPECT_EQ(stored(), QStringList{"שנה טובה מכאן"});
}

// The letter shown here was deleted at the other station and another letter
// added there, under its number: the save names both letters, never writes
// into theirs, and stores this text as a new letter only when asked.
TEST_F(LetterEditedAtTwoStations, ALetterReplacedThereIsNamedAndTheirsIsKept) {
    struct Case {
        const char* how; // replace: as the window adds a letter; reuse: the same identity
        std::optional<QMessageBox::StandardButton> click; // none: Enter
    };
    for (const Case& c : {Case{"replace", std::nullopt}, Case{"replace", QMessageBox::Yes},
                          Case{"reuse", std::nullopt}, Case{"reuse", QMessageBox::Yes}}) {
        SCOPED_TRACE(std::string(c.how) + (c.click ? " yes" : " enter"));
        Exec("DELETE FROM TBdoc");
        Exec("INSERT INTO TBdoc (ID, \"כותרת\", \"מכתב\") VALUES (1, 'ברכה', 'שנה טובה')");
        testsupport::RealBoxFor boxes(QStringLiteral("בעמדה אחרת"), vb::vbYes, c.click);
        run(QStringLiteral(" מכאן"), QString::fromUtf8(c.how) + QStringLiteral("|חג|חג שמח"));
        ASSERT_FALSE(boxes.asked.isEmpty());
        EXPECT_TRUE(boxes.asked[0].contains(QStringLiteral("\"ברכה\"")) &&
                    boxes.asked[0].contains(QStringLiteral("\"חג\"")))
            << boxes.asked[0].toStdString();
        EXPECT_EQ(Value("SELECT \"כותרת\" || ':' || \"מכתב\" FROM TBdoc WHERE ID = 1").toString(),
                  QStringLiteral("חג:חג שמח"));
        EXPECT_EQ(stored(), c.click ? QStringList{"שנה טובה מכאן"} : QStringList{});
    }
}

// A letter made and saved here, then deleted at the other station and its
// number given to another letter there: the next save here names both
// letters by their titles and, on Yes, stores this one as a new letter
// under its own title; leaving the title box then makes no other letter.
TEST_F(LetterEditedAtTwoStations, ALetterSavedHereAndReplacedThereIsStoredAgainUnderItsTitle) {
    Exec("DELETE FROM TBdoc");
    const auto letters = [] {
        QStringList out;
        QSqlQuery q(DbMain());
        q.exec("SELECT ID || '|' || ifnull(\"כותרת\", '') || '|' || ifnull(\"מכתב\", '') FROM "
               "TBdoc ORDER BY ID");
        while (q.next())
            out << q.value(0).toString();
        return out;
    };
    const auto typeAtEnd = [this](const QString& typed) {
        auto* body = get<QPlainTextEdit>("מכתב");
        QTest::mouseClick(body->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        ASSERT_EQ(QApplication::focusWidget(), body);
        QTest::keyClick(body, Qt::Key_End, Qt::ControlModifier);
        typeText(body, typed);
    };
    testsupport::RealBoxFor boxes(QStringLiteral("בעמדה אחרת"), vb::vbOK, QMessageBox::Yes);
    open();
    typeTitle(QStringLiteral("ברכה"));
    typeAtEnd(QStringLiteral("שלום"));
    click("שמור");
    ASSERT_EQ(letters(), QStringList{"1|ברכה|שלום"});
    std::vector<std::unique_ptr<QProcess>> stations;
    stations.push_back(testsupport::StartStation(
        QStringLiteral("LetterEditStation.ChangesTheLetter"), kLetterStation,
        DbMain().databaseName() + QStringLiteral("|replace|חג|חג שמח")));
    testsupport::ExpectStationsSucceed(stations);
    typeAtEnd(QStringLiteral(" רב"));
    click("שמור");
    ASSERT_EQ(boxes.asked.size(), 1) << boxes.prompts().join('|').toStdString();
    EXPECT_TRUE(boxes.asked[0].contains(QStringLiteral("\"ברכה\"")) &&
                boxes.asked[0].contains(QStringLiteral("\"חג\"")))
        << boxes.asked[0].toStdString();
    EXPECT_EQ(letters(), (QStringList{"1|חג|חג שמח", "2|ברכה|שלום רב"}));
    auto* titles = get<QComboBox>("כותרות");
    titles->setFocus();
    QTest::keyClick(titles->lineEdit(), Qt::Key_Tab);
    EXPECT_EQ(letters(), (QStringList{"1|חג|חג שמח", "2|ברכה|שלום רב"}));
}

// A recipient ticked here is deleted at the other station and a new member
// added there under his number: the letters go to the others only, and the
// window says who was left out.
TEST_F(LettersWindow, ARecipientReplacedMeanwhileIsLeftOutAndSaid) {
    // The recipient chosen is replaced after the choice: what the test shows.
    testsupport::BreaksRuleOnPurpose("chosen-mark");
    QStringList printed;
    Frmdoc::setReportShower([&](report& rep) {
        for (int page = 1; page <= rep.מספר_הדפים->text().toInt(); ++page) {
            tovel::reports::RecordingTarget t;
            rep.הפעל_דוח(t, page);
            for (const auto& it : t.texts())
                printed << it.text;
        }
    });
    open();
    pick(QStringLiteral("ברכה"));
    tick(QStringLiteral("כהן דוד"));
    tick(QStringLiteral("זיו אורי"));
    std::vector<std::unique_ptr<QProcess>> stations;
    stations.push_back(testsupport::StartStation(
        QStringLiteral("LetterEditStation.ChangesTheLetter"), kLetterStation,
        DbMain().databaseName() + QStringLiteral("|member")));
    testsupport::ExpectStationsSucceed(stations);
    click("הצג_דוח");
    EXPECT_TRUE(printed.contains(QStringLiteral(" אורי זיו"))) << printed.join('|').toStdString();
    EXPECT_FALSE(printed.join('|').contains(QStringLiteral("חדשני")))
        << printed.join('|').toStdString();
    EXPECT_FALSE(printed.contains(QStringLiteral(" דוד כהן"))) << printed.join('|').toStdString();
    EXPECT_TRUE(std::any_of(boxes_.cbegin(), boxes_.cend(), [](const tovel::MsgBoxCall& b) {
        return b.prompt.contains(QStringLiteral("1 כהן דוד")) &&
               b.prompt.contains(QStringLiteral("לא יודפסו"));
    })) << prompts().join('|').toStdString();
}

} // namespace

namespace {

// A recipient is deleted at the other station and a new member added there
// under his number while this station's letters are shown: "הדפס" in the
// open report prints the letter of each recipient left, once, and says who
// was left out.
TEST_F(LettersWindow, APrintFromTheOpenReportLeavesOutARecipientReplacedMeanwhile) {
    // The chosen member is replaced after the choice: what the test shows.
    testsupport::BreaksRuleOnPurpose("chosen-mark");
    const QString pdf = QFileInfo(DbMain().databaseName()).absolutePath() + "/letters.pdf";
    QString pagesShown;
    QStringList said;
    Frmdoc::setReportShower([&](report& rep) {
        rep.show();
        pagesShown = rep.מספר_הדפים->text();
        std::vector<std::unique_ptr<QProcess>> stations;
        stations.push_back(testsupport::StartStation(
            QStringLiteral("LetterEditStation.ChangesTheLetter"), kLetterStation,
            DbMain().databaseName() + QStringLiteral("|member")));
        testsupport::ExpectStationsSucceed(stations);
        boxes_.clear();
        tovel::reports::ProgramPrinter().setOutputFileName(pdf);
        testsupport::Press(rep.הדפס);
        tovel::reports::ProgramPrinter().setOutputFileName(QString());
        said = prompts();
    });
    open();
    pick(QStringLiteral("ברכה"));
    tick(QStringLiteral("כהן דוד"));
    tick(QStringLiteral("זיו אורי"));
    click("הצג_דוח");
    EXPECT_EQ(pagesShown, "2");
    EXPECT_EQ(said.size(), 1) << said.join('|').toStdString();
    EXPECT_TRUE(said.join('|').contains(QStringLiteral("1 כהן דוד")) &&
                said.join('|').contains(QStringLiteral("לא יודפסו")))
        << said.join('|').toStdString();
    const QStringList pages = testsupport::PdfPageTexts(pdf);
    ASSERT_EQ(pages.size(), 1) << pages.join("\n----\n").toStdString();
    const QString page = QString(pages[0]).remove(' ');
    EXPECT_TRUE(page.contains(QStringLiteral("אוריזיו"))) << pages[0].toStdString();
    EXPECT_FALSE(page.contains(QStringLiteral("כהן")) || page.contains(QStringLiteral("חדשני")))
        << pages[0].toStdString();
}

} // namespace
