// Every window the program opens, found as a user finds them: from the main
// menu down, each enabled button of each window met is pressed once (on each
// page of its tab strips), and each window that shows meanwhile, modal or
// not, is met, looked at and walked the same way, then closed again. The
// questions the presses raise are answered No; Qt's own dialogs (files,
// printers) are closed unwalked.
#pragma once
#include "support/press.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QSet>
#include <QTabBar>
#include <QTimer>
#include <functional>

namespace windowwalk {

// Qt's own dialogs: closed, never walked.
inline bool QtsOwn(const QWidget* w) {
    return qobject_cast<const QFileDialog*>(w) || qobject_cast<const QMessageBox*>(w) ||
           qobject_cast<const QInputDialog*>(w) || qobject_cast<const QProgressDialog*>(w) ||
           QString::fromLatin1(w->metaObject()->className()).startsWith(QLatin1String("QPrint")) ||
           QString::fromLatin1(w->metaObject()->className()).startsWith(QLatin1String("QPage"));
}

// Presses the box as a user does and returns the box the typing then goes
// into: the box itself, or a list laid over it (its drop-down open).
inline QLineEdit* PressForTyping(QLineEdit* e) {
    testsupport::Press(e);
    for (QWidget* f = QApplication::focusWidget(); f; f = f->parentWidget()) {
        if (auto* line = qobject_cast<QLineEdit*>(f)) return line;
        if (auto* list = qobject_cast<QComboBox*>(f); list && list->lineEdit())
            return list->lineEdit();
    }
    return e;
}

class Walk {
public:
    // Runs on each window met for the first time (by its name), before its
    // buttons are pressed.
    std::function<void(QWidget*)> meet;
    // Buttons of the starting window left unpressed (the program's end).
    QSet<QString> skip;
    // How many windows deep the presses go.
    int depth = 3;
    // The names of the windows met, in the order met.
    QStringList met;

    // Presses the buttons of `start` (a window the test opened), walking
    // every window they open.
    void from(QWidget* start) { pressAll(start, 1, skip); }

private:
    QList<QWidget*> openWindows() const {
        QList<QWidget*> out;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            const Qt::WindowType type = w->windowType();
            if (!w->isVisible() || (type != Qt::Window && type != Qt::Dialog)) continue;
            out << w;
            for (QMdiArea* area : w->findChildren<QMdiArea*>())
                for (QMdiSubWindow* sub : area->subWindowList())
                    if (sub->isVisible() && sub->widget()) out << sub->widget();
        }
        return out;
    }

    static void closeWindow(QWidget* w) {
        if (!w || !w->isVisible()) return;
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) {
            const QPointer<QMdiSubWindow> frame(sub);
            sub->close();
            QApplication::processEvents();
            if (frame && frame->isVisible()) frame->hide();
        } else if (auto* d = qobject_cast<QDialog*>(w)) {
            d->reject();
        } else {
            w->close();
        }
        QApplication::processEvents();
    }

    // Meets the window (the first time), walks what is left of its buttons
    // and closes it. Returns its name when it closed before its walk was
    // through (a button that closes it and opens another window), to be
    // opened again for the rest.
    void take(QWidget* w, int level, QStringList* taken) {
        const QPointer<QWidget> guard(w);
        if (taking_.contains(w)) return;
        taking_.insert(w);
        const QString name = w->objectName();
        if (!QtsOwn(w) && !name.isEmpty() && (!met.contains(name) || unfinished_.contains(name))) {
            if (!met.contains(name)) {
                met << name;
                if (meet) meet(w);
            }
            unfinished_.remove(name);
            if (taken) *taken << name;
            if (guard && level < depth && !pressAll(w, level + 1, {})) unfinished_.insert(name);
        }
        closeWindow(guard);
        taking_.remove(w);
    }

    // Each button of the window, on each page of its tab strips; the ones
    // that close it last. False when the window closed before the end.
    bool pressAll(QWidget* w, int level, const QSet<QString>& left) {
        const QPointer<QWidget> guard(w);
        const QString name = w->objectName();
        QSet<QString>& pressed = pressedIn_[name];
        // The buttons shown now, of this window; those that close it only
        // with `closing`, after every page was gone through.
        const auto pressShown = [&](bool closing) {
            QList<QPointer<QAbstractButton>> buttons;
            for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
                if (pressed.contains(b->objectName()) || b->isCheckable() ||
                    b->objectName().isEmpty() || b->objectName().startsWith(QLatin1String("qt_")) ||
                    left.contains(b->objectName()) || b->window() != w->window() ||
                    closes(b) != closing)
                    continue;
                buttons << b;
            }
            for (const QPointer<QAbstractButton>& b : buttons) {
                if (!guard || !guard->isVisible()) return;
                if (!b || !b->isVisible() || !b->isEnabled() || !testsupport::ReachableAt(b))
                    continue;
                const QString button = b->objectName();
                pressed.insert(button);
                // A window it opened that closed before its walk was through
                // is opened again by the same button.
                for (int again = 0; again < 40 && b && guard && guard->isVisible(); ++again) {
                    QStringList taken;
                    press(b, level, &taken);
                    bool more = false;
                    for (const QString& t : taken)
                        more = more || unfinished_.contains(t);
                    if (!more) break;
                }
            }
        };
        pressShown(false);
        QList<QPointer<QTabBar>> bars;
        if (guard)
            for (QTabBar* bar : w->findChildren<QTabBar*>())
                bars << bar;
        for (const QPointer<QTabBar>& bar : bars)
            for (int i = 0; bar && i < bar->count(); ++i) {
                if (!guard || !guard->isVisible() || !bar->isVisible() || !bar->isTabEnabled(i))
                    break;
                QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
                QApplication::processEvents();
                pressShown(false);
            }
        if (!guard || !guard->isVisible()) return false;
        pressShown(true);
        return true;
    }

    static bool closes(const QAbstractButton* b) {
        static const QStringList words = {"סיים", "סגור", "סיום", "חזור", "יציאה", "בטל", "ביטול"};
        for (const QString& w : words)
            if (b->objectName().contains(w) || b->text().contains(w)) return true;
        return false;
    }

    void press(QAbstractButton* b, int level, QStringList* taken) {
        const QList<QWidget*> before = openWindows();
        // A modal window holds the press until it closes: it is met from
        // inside, as it shows.
        QTimer watch;
        watch.setInterval(0);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            for (QWidget* m : openWindows())
                if (!before.contains(m) && !taking_.contains(m) &&
                    m == QApplication::activeModalWidget()) {
                    watch.stop();
                    take(m, level, taken);
                    watch.start();
                    return;
                }
        });
        watch.start();
        // The press and release go to the button as a pointer sends them; a
        // window the press closes (and deletes) takes nothing more.
        const QPointer<QAbstractButton> button(b);
        QTest::mousePress(b, Qt::LeftButton, {}, b->rect().center());
        if (button) QTest::mouseRelease(b, Qt::LeftButton, {}, b->rect().center());
        QApplication::processEvents();
        watch.stop();
        for (QWidget* m : openWindows())
            if (!before.contains(m) && !taking_.contains(m)) take(m, level, taken);
    }

    QSet<QWidget*> taking_;
    QHash<QString, QSet<QString>> pressedIn_;
    QSet<QString> unfinished_;
};

} // namespace windowwalk
