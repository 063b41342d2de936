// Typing into a control key by key as a keyboard in any language does: the
// test library's key clicks take ASCII only, so Hebrew letters go in as key
// events carrying their text.
#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QString>
#include <QTest>
#include <QWidget>

namespace testsupport {

// What the typed letters' key events carry besides their text.
enum class KeyCodes {
    // No key code: the text alone.
    None,
    // Each letter's own code as the keyboard reports it (its upper-case
    // form), for controls that look at the key as well as its text.
    OfLetter,
    // ASCII through the test library's key clicks (their key codes, and a
    // shortcut check first, as from the keyboard); any other letter as an
    // unknown key carrying its text.
    TestClicks,
};

inline void TypeText(QWidget* target, const QString& text, KeyCodes codes = KeyCodes::None) {
    for (const QChar c : text) {
        if (codes == KeyCodes::TestClicks) {
            if (c.unicode() < 128)
                QTest::keyClick(target, c.toLatin1());
            else
                QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString(c),
                                    Qt::NoModifier);
            continue;
        }
        const int key = codes == KeyCodes::OfLetter ? c.toUpper().unicode() : 0;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &release);
    }
}

} // namespace testsupport
