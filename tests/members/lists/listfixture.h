// A fresh pair of data files with a few members, message boxes answered,
// and helpers that press a window's controls as a user does.
#pragma once
#include "boxes.h"
#include "common/dbmain.h"
#include "db/settings.h"
#include "fixture.h"
#include "support/press.h"
#include "support/typetext.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace listtest {

using membertest::AddMember;
using membertest::Exec;
using membertest::Value;

class ListFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(files_.ok()) << files_.error().toStdString();
        boxes_ = std::make_unique<membertest::Boxes>(vb::vbYes);
    }
    void TearDown() override { boxes_.reset(); }

    static void setSetting(const QString& field, const QVariant& v) {
        ASSERT_TRUE(tovel::SetSetting(DbMain(), field, v));
    }
    static QVariant setting(const QString& field) { return tovel::SettingValue(DbMain(), field); }
    // A member: number, family, first name, sex, status (invalid: Null).
    static void member(int id, const QString& family, const QString& privt, bool male,
                       const QVariant& status, const QVariantMap& more = {}) {
        QVariantMap f = more;
        f["ID"] = id;
        f["family"] = family;
        f["privt"] = privt;
        f["min"] = male ? 1 : 0;
        f["status"] = status.isValid() ? status : QVariant(QMetaType(QMetaType::QString));
        AddMember(f);
    }

    template <class T> static T* child(QWidget* w, const QString& name) {
        auto* c = w->findChild<T*>(name);
        EXPECT_NE(c, nullptr) << name.toStdString();
        return c;
    }
    // A left click in the middle of a button, label or box.
    static void press(QWidget* w, const QString& name) {
        auto* c = w->findChild<QWidget*>(name);
        ASSERT_NE(c, nullptr) << name.toStdString();
        testsupport::Press(c);
    }
    // Types text into a combo box key by key, as the keyboard delivers it
    // to the focused box (QTest's own typing knows Latin keys only).
    // The box's text is selected first, as the box does when it gets the
    // focus, so the typing replaces it.
    static void typeInto(QComboBox* box, const QString& text) {
        box->setFocus();
        box->lineEdit()->selectAll();
        testsupport::TypeText(box, text, testsupport::KeyCodes::OfLetter);
    }
    // The values of one grid column, top to bottom.
    static QStringList column(QWidget* w, int col) {
        auto* g = child<QTableView>(w, "Reshet");
        QStringList out;
        for (int r = 0; r < g->model()->rowCount(); ++r)
            out << g->model()->index(r, col).data().toString();
        return out;
    }
    static int currentRow(QWidget* w) {
        return child<QTableView>(w, "Reshet")->currentIndex().row();
    }
    static int count(const QString& sql) { return Value(sql).toInt(); }

    membertest::DataFiles files_;
    std::unique_ptr<membertest::Boxes> boxes_;
};

} // namespace listtest
