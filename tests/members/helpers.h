// Reaching the member window's controls by their names.
#pragma once
#include "members/frmfather.h"
#include "members/memberwindow.h"
#include "support/focus.h"
#include "support/press.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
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
// Presses a button of the window through the window, as a pointer does; a
// window not yet on the screen is shown and made active first, as a user
// meets it.
inline void Click(QWidget* w, const QString& name) {
    auto* b = w->findChild<QAbstractButton*>(name);
    ASSERT_NE(b, nullptr) << name.toStdString();
    if (!b->window()->isVisible()) {
        ASSERT_TRUE(testsupport::Activate(b->window()));
    }
    testsupport::Press(b);
}
inline QString Text(QWidget* w, const QString& name) {
    return Edit(w, name)->displayText();
}
// Runs `answer` on the family-head picker as soon as it shows.
inline void whenPickerShows(std::function<void(tovel::members::Frmfather*)> answer) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
        if (auto* p = qobject_cast<tovel::members::Frmfather*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            answer(p);
        }
    });
    timer->start();
}
// Chooses an entry of a list as a user does: the list opened with the
// pointer, the entry clicked.
inline void ChooseEntry(QComboBox* box, const QString& text) {
    const int row = box->findText(text);
    ASSERT_GE(row, 0) << text.toStdString();
    QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
    QAbstractItemView* view = box->view();
    ASSERT_TRUE(view->isVisible());
    // The list takes no click before a double click's time has passed.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    const QModelIndex entry = view->model()->index(row, box->modelColumn());
    view->scrollTo(entry);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(entry).center());
}

using testsupport::Activate;
using testsupport::FocusName;

} // namespace membertest
