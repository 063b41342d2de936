// Type-ahead in combo boxes, driven by key events as a user types, and the
// keyboard switch.
#include "common/combofind.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <gtest/gtest.h>

using namespace tovel;

namespace {

class ComboTyping : public ::testing::Test {
protected:
    void SetUp() override {
        combo.setEditable(true);
        installComboFind(&combo);
        combo.setEditText(QString());
    }
    void setItems(const QStringList& items) {
        combo.clear();
        combo.addItems(items);
        combo.setEditText(QString());
    }
    // Presses and releases a key the way the keyboard delivers it: to the
    // focused box, or to its edit field when that holds the focus.
    void key(int code, const QString& text = QString()) {
        QObject* e = toEditField ? static_cast<QObject*>(combo.lineEdit()) : &combo;
        QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, text);
        QApplication::sendEvent(e, &press);
        QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier, text);
        QApplication::sendEvent(e, &release);
    }
    void type(const QString& ch) { key(ch.at(0).toUpper().unicode(), ch); }
    QString text() const { return combo.lineEdit()->text(); }
    QString selected() const { return combo.lineEdit()->selectedText(); }
    int selectionStart() const { return combo.lineEdit()->selectionStart(); }

    QComboBox combo;
    bool toEditField = false;
};

TEST_F(ComboTyping, CompletesWithTheFirstMatchAndSelectsTheTail) {
    setItems({"כהן", "כהנא", "לוי"});
    type("כ");
    EXPECT_EQ(text(), "כהן");
    EXPECT_EQ(selected(), "הן");
    EXPECT_EQ(combo.currentIndex(), 0);
    type("ה");
    EXPECT_EQ(text(), "כהן");
    EXPECT_EQ(selected(), "ן");
    type("נ");
    EXPECT_EQ(text(), "כהנא");
    EXPECT_EQ(selected(), "א");
    EXPECT_EQ(combo.currentIndex(), 1);
}

TEST_F(ComboTyping, CompletesWhenTheEditFieldHoldsTheFocus) {
    toEditField = true;
    setItems({"כהן", "כהנא"});
    type("כ");
    EXPECT_EQ(text(), "כהן");
    EXPECT_EQ(selected(), "הן");
}

TEST_F(ComboTyping, BackspaceTakesOneTypedCharacter) {
    setItems({"כהן", "כהנא"});
    type("כ");
    type("ה");
    ASSERT_EQ(selected(), "ן");
    key(Qt::Key_Backspace);
    EXPECT_EQ(text(), "כהן");
    EXPECT_EQ(selectionStart(), 1);
    EXPECT_EQ(selected(), "הן");
    key(Qt::Key_Backspace); // deletes "הן", then the last typed "כ"
    EXPECT_EQ(text(), "");
}

TEST_F(ComboTyping, EnterSelectsTheWholeEntry) {
    setItems({"כהן"});
    type("כ");
    key(Qt::Key_Return);
    EXPECT_EQ(text(), "כהן");
    EXPECT_EQ(selectionStart(), 0);
    EXPECT_EQ(selected(), "כהן");
}

TEST_F(ComboTyping, ShiftCtrlAndOtherCharactersChangeNothing) {
    setItems({"כהן", "כ הן", "כ-הן"});
    combo.setEditText("כ");
    for (int k : {int(Qt::Key_Shift), int(Qt::Key_Control), kKeyShift, kKeyControl}) {
        ComboFind(&combo, k);
        EXPECT_EQ(text(), "כ");
        EXPECT_EQ(selected(), "");
    }
    for (const QString ch : {" ", "-", "'"}) {
        combo.setEditText("כ");
        type(ch);
        EXPECT_EQ(text(), "כ" + ch) << ch.toStdString();
        EXPECT_EQ(selected(), "");
    }
}

TEST_F(ComboTyping, LatinIsComparedInCapitals) {
    setItems({"Cohen", "LEVI"});
    type("l");
    EXPECT_EQ(text(), "LEVI");
    EXPECT_EQ(selected(), "EVI");
    combo.setEditText(QString());
    type("c"); // "C" begins "Cohen"
    EXPECT_EQ(text(), "Cohen");
    type("o"); // "CO" begins no entry: the text stays as typed
    EXPECT_EQ(text(), "Co");
    EXPECT_EQ(selected(), "");
}

TEST_F(ComboTyping, WildcardCharactersAreTakenLiterally) {
    setItems({"אבג", "?בד", "[אב", "1*2"});
    type("?"); // not a letter or digit: nothing happens
    EXPECT_EQ(text(), "?");
    type("ב");
    EXPECT_EQ(text(), "?בד"); // not "אבג": "?" is no wildcard
    EXPECT_EQ(selected(), "ד");

    combo.setEditText(QString());
    type("[");
    type("א");
    EXPECT_EQ(text(), "[אב");
    EXPECT_EQ(selected(), "ב");

    combo.setEditText(QString());
    type("#");
    type("א"); // "#" is no digit wildcard: nothing begins with "#א"
    EXPECT_EQ(text(), "#א");

    combo.setEditText(QString());
    type("1");
    EXPECT_EQ(text(), "1*2");
    combo.setEditText("1*");
    type("2");
    EXPECT_EQ(text(), "1*2");
    combo.setEditText("*");
    type("2"); // "*2" would match "1*2" as a pattern; literally it matches nothing
    EXPECT_EQ(text(), "*2");
}

TEST_F(ComboTyping, EmptyBoxAndEmptyTextChangeNothing) {
    setItems({});
    type("א");
    EXPECT_EQ(text(), "א");
    EXPECT_EQ(selected(), "");
    setItems({"אב"});
    key(Qt::Key_Backspace); // nothing typed
    EXPECT_EQ(text(), "");
    combo.setEditText("   ");
    ComboFind(&combo, 'A');
    EXPECT_EQ(text(), "   ");
    ComboFind(nullptr, 'A');
}

TEST_F(ComboTyping, QtsOwnCompletionIsOff) {
    EXPECT_EQ(combo.completer(), nullptr);
}

TEST(SetKeyboard, SwitchesOnlyInHebrew) {
    int switches = 0;
    setKeyboardSwitcher([&] { ++switches; });
    int lang = 1;
    setKeyboardLanguageSource([&] { return lang; });
    SetKeyboard();
    EXPECT_EQ(switches, 0);
    lang = 0;
    SetKeyboard();
    EXPECT_EQ(switches, 1);
    setKeyboardLanguageSource({}); // no source: Hebrew
    SetKeyboard();
    EXPECT_EQ(switches, 2);
    setKeyboardSwitcher({});
    SetKeyboard(); // nothing to send: does nothing
    EXPECT_EQ(switches, 2);
}

} // namespace
