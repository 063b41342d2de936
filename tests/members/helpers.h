// Reaching the member window's controls by their names.
#pragma once
#include "members/memberwindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace membertest {

inline QLineEdit* Edit(QWidget* w, const QString& name) {
    auto* e = w->findChild<QLineEdit*>(name);
    EXPECT_NE(e, nullptr) << name.toStdString();
    return e;
}
inline QComboBox* Combo(QWidget* w, const QString& name) {
    auto* c = w->findChild<QComboBox*>(name);
    EXPECT_NE(c, nullptr) << name.toStdString();
    return c;
}
inline QCheckBox* Check(QWidget* w, const QString& name) {
    auto* c = w->findChild<QCheckBox*>(name);
    EXPECT_NE(c, nullptr) << name.toStdString();
    return c;
}
inline QLabel* Label(QWidget* w, const QString& name) {
    auto* c = w->findChild<QLabel*>(name);
    EXPECT_NE(c, nullptr) << name.toStdString();
    return c;
}
inline void Click(QWidget* w, const QString& name) {
    auto* b = w->findChild<QAbstractButton*>(name);
    ASSERT_NE(b, nullptr) << name.toStdString();
    b->click();
}
inline QString Text(QWidget* w, const QString& name) {
    return Edit(w, name)->displayText();
}
// Shows the window and makes it the active one, so focus moves can be seen.
inline bool Activate(QWidget* w) {
    w->show();
    QApplication::setActiveWindow(w);
    w->activateWindow();
    return QTest::qWaitForWindowActive(w);
}
inline QString FocusName() {
    QWidget* f = QApplication::focusWidget();
    while (f && (f->objectName().isEmpty() || f->objectName().startsWith("qt_")))
        f = f->parentWidget();
    return f ? f->objectName() : QString();
}

} // namespace membertest
