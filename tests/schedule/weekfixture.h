// A fresh data file per test (the full schema), today fixed, message boxes
// answered and remembered, and helpers to find and drive the weekly record
// window's named controls.
#pragma once
#include "calendar/today.h"
#include "common/dbmain.h"
#include "db/newdb.h"
#include "platform/msgbox.h"
#include "support/focus.h"
#include "support/press.h"
#include "support/sql.h"
#include "support/tempfolder.h"
#include "support/typetext.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QVector>
#include <gtest/gtest.h>

namespace weektest {

class WeekData : public ::testing::Test {
protected:
    void SetUp() override {
        // Tuesday 5 November 2024: 4 Heshvan 5785, the week of לך לך.
        tovel::setTodayOverride(tovel::CivilDate{2024, 11, 5});
        QString error;
        ASSERT_TRUE(tovel::OpenDataFiles(folder_.path(), &error)) << error.toStdString();
        tovel::setMsgBoxHandler([this](const tovel::MsgBoxCall& call) {
            boxes.append(call);
            return answer;
        });
    }
    void TearDown() override {
        tovel::setMsgBoxHandler({});
        tovel::CloseDataFiles();
        tovel::setTodayOverride(std::nullopt);
    }

    static void exec(const QString& sql, const QVariantList& params = {}) {
        testsupport::Exec(sql, params);
    }
    // One value (invalid when no row).
    static QVariant value(const QString& sql, const QVariantList& params = {}) {
        return testsupport::Value(sql, params);
    }
    // Every row, cells joined by "|" (Null as "<null>").
    static QStringList rows(const QString& sql, const QVariantList& params = {}) {
        QStringList out;
        QSqlQuery q(DbMain());
        q.prepare(sql);
        for (const QVariant& p : params)
            q.addBindValue(p);
        if (!q.exec()) return {QStringLiteral("<error> ") + q.lastError().text()};
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.record().count(); ++i)
                cells << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
            out << cells.join(u'|');
        }
        return out;
    }
    static QString setting(const QString& field) {
        const QVariant v =
            value(QStringLiteral("SELECT \"%1\" FROM TBcontrol WHERE record = 1").arg(field));
        return v.isNull() ? QStringLiteral("<null>") : v.toString();
    }
    QStringList prompts() const {
        QStringList p;
        for (const auto& b : boxes)
            p << b.prompt;
        return p;
    }

    TempFolder folder_;
    QVector<tovel::MsgBoxCall> boxes;
    int answer = vb::vbOK;
};

template <class T = QWidget> T* control(QWidget* w, const QString& name) {
    T* c = w->findChild<T*>(name);
    EXPECT_NE(c, nullptr) << name.toStdString();
    return c;
}
inline QLineEdit* edit(QWidget* w, const QString& name) {
    return control<QLineEdit>(w, name);
}
inline QString shown(QWidget* w, const QString& name) {
    return edit(w, name)->displayText();
}
inline void click(QWidget* w, const QString& name) {
    auto* b = control<QAbstractButton>(w, name);
    ASSERT_NE(b, nullptr);
    testsupport::Press(b);
}
// Types a text key by key; letters beyond ASCII come as key events with
// their text, as a Hebrew keyboard sends them.
inline void keys(QWidget* w, const QString& text) {
    testsupport::TypeText(w, text, testsupport::KeyCodes::TestClicks);
}
// Replaces a box's text by typing, as a user does.
inline void type(QWidget* w, const QString& name, const QString& text) {
    QLineEdit* e = edit(w, name);
    ASSERT_NE(e, nullptr);
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Backspace);
    keys(e, text);
}
inline bool activate(QWidget* w) {
    return testsupport::Activate(w);
}
inline QString focusName() {
    return testsupport::FocusName();
}

} // namespace weektest
