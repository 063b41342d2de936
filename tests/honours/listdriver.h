// The honours windows' tests: a fixture whose message boxes answer as the
// test says, and helpers that press controls and read the grid as a user
// sees them.
#pragma once
#include "db/settings.h"
#include "honoursfixture.h"
#include "support/press.h"
#include "support/typetext.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

namespace honourstest {

class AnsweringFixture : public HonoursFixture {
protected:
    void SetUp() override {
        HonoursFixture::SetUp();
        tovel::setMsgBoxHandler([this](const tovel::MsgBoxCall& call) {
            boxes_.append(call);
            return answer_;
        });
    }
    static void setSetting(const QString& field, const QVariant& v) {
        ASSERT_TRUE(tovel::SetSetting(DbMain(), field, v));
    }
    static QVariant setting(const QString& field) { return tovel::SettingValue(DbMain(), field); }

    int answer_ = vb::vbYes;
};

template <class T> T* child(QWidget* w, const QString& name) {
    auto* c = w->findChild<T*>(name);
    EXPECT_NE(c, nullptr) << name.toStdString();
    return c;
}

// A left click in the middle of a button, label or box, through the window.
inline void press(QWidget* w, const QString& name) {
    auto* c = w->findChild<QWidget*>(name);
    ASSERT_NE(c, nullptr) << name.toStdString();
    testsupport::Press(c);
}

// Types text into an editable box key by key, as the keyboard delivers it
// (QTest's own typing knows Latin keys only), after selecting its text.
inline void typeInto(QWidget* box, const QString& text) {
    box->setFocus();
    if (auto* c = qobject_cast<QComboBox*>(box)) c->lineEdit()->selectAll();
    if (auto* e = qobject_cast<QLineEdit*>(box)) e->selectAll();
    testsupport::TypeText(box, text, testsupport::KeyCodes::OfLetter);
}

// Types an entry's text into a combo box and presses Enter.
inline void choose(QComboBox* box, const QString& text) {
    ASSERT_NE(box, nullptr);
    typeInto(box, text);
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
}

inline QStringList entries(const QComboBox* box) {
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

inline QString cell(QWidget* w, int row, int col) {
    auto* g = w->findChild<QTableView*>("Reshet");
    return g ? g->model()->index(row, col).data().toString() : QString();
}

// The honour numbers of the grid, top to bottom.
inline QStringList ids(QWidget* w) {
    auto* g = w->findChild<QTableView*>("Reshet");
    QStringList out;
    for (int r = 0; g && r < g->model()->rowCount(); ++r)
        out << g->model()->index(r, 9).data().toString();
    return out;
}

// A click on a grid row.
inline void clickRow(QWidget* w, int row) {
    auto* g = w->findChild<QTableView*>("Reshet");
    ASSERT_NE(g, nullptr);
    const QRect r = g->visualRect(g->model()->index(row, 9));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center());
}

} // namespace honourstest
