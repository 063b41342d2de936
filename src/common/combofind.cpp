#include "common/combofind.h"

#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace tovel {

namespace {

int normalKey(int key) {
    switch (key) {
    case Qt::Key_Backspace:
        return kKeyBackspace;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return kKeyEnter;
    case Qt::Key_Shift:
        return kKeyShift;
    case Qt::Key_Control:
        return kKeyControl;
    default:
        return key;
    }
}

bool allowedLast(const QString& t) {
    if (t.isEmpty()) return true;
    static const QString allowed =
        QStringLiteral("אבגדהוזחטיכךלמםנןסעפףצץקרשת"
                       "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                       "0123456789") +
        QChar(8);
    return allowed.contains(t.back());
}

QString trimBlanks(const QString& s) {
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && s.at(b) == QLatin1Char(' '))
        ++b;
    while (e > b && s.at(e - 1) == QLatin1Char(' '))
        --e;
    return s.mid(b, e - b);
}

class ComboFindFilter : public QObject {
public:
    ComboFindFilter(QComboBox* combo) : QObject(combo), combo_(combo) {}
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::KeyRelease) {
            auto* ke = static_cast<QKeyEvent*>(e);
            if (!ke->isAutoRepeat()) ComboFind(combo_, ke->key());
        }
        return false;
    }

private:
    QComboBox* combo_;
};

std::function<int()>& languageSource() {
    static std::function<int()> f;
    return f;
}
std::function<void()>& switcher() {
    static std::function<void()> f;
    return f;
}

} // namespace

void ComboFind(QComboBox* combo, int keyCode) {
    if (!combo) return;
    int k = normalKey(keyCode);
    const QString typed = combo->currentText();
    QString t = typed.toUpper();
    // 1.-2. Only letters, digits (and an empty text) go on; not Shift or Ctrl.
    if (!allowedLast(t) || k == kKeyShift || k == kKeyControl) return;
    // 3.-4. The length of what the user typed; Backspace takes one more
    // character, since the control already deleted the completed tail.
    qsizetype n = trimBlanks(typed).size();
    if (k == kKeyBackspace) {
        k = 0;
        combo->setEditText(typed.left(n > 0 ? n - 1 : 0));
        n = trimBlanks(combo->currentText()).size();
    }
    if (n == 0) return;
    // 6. The first entry that begins with the typed text.
    for (int i = 0; i < combo->count(); ++i) {
        const QString entry = combo->itemText(i);
        if (entry.startsWith(t, Qt::CaseSensitive)) {
            combo->setCurrentIndex(i);
            combo->setEditText(entry);
            t = entry;
            break;
        }
    }
    // 7. Select the completed tail (the whole entry after Enter).
    if (QLineEdit* edit = combo->lineEdit()) {
        const qsizetype len = edit->text().size();
        const qsizetype start = std::min<qsizetype>(k == kKeyEnter ? 0 : n, len);
        const qsizetype count = std::min<qsizetype>(t.size(), len - start);
        edit->setSelection(static_cast<int>(start), static_cast<int>(count));
    }
}

int ShownEntry(const QComboBox* box) {
    return box->findText(box->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
}

void installComboFind(QComboBox* combo) {
    if (!combo) return;
    if (!combo->lineEdit()) return; // a list-only box completes by itself
    combo->setCompleter(nullptr);
    // With the box focused, QComboBox hands each key straight to its edit
    // field's event(), past any filter there: so the box itself is watched.
    // When the edit field holds the focus its keys go to it, watched too.
    combo->installEventFilter(new ComboFindFilter(combo));
    combo->lineEdit()->installEventFilter(new ComboFindFilter(combo));
}

void SetKeyboard() {
    const int lang = languageSource() ? languageSource()() : 0;
    if (lang != 0) return;
    if (switcher()) switcher()();
}

void setKeyboardLanguageSource(std::function<int()> source) {
    languageSource() = std::move(source);
}

void setKeyboardSwitcher(std::function<void()> s) {
    switcher() = std::move(s);
}

} // namespace tovel
