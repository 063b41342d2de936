// A fresh program folder with the full data file, today fixed, message boxes
// answered and remembered, the PDF printer standing in for a printer, and
// helpers that drive the calendar window as a user does.
#pragma once
#include "calendar/today.h"
#include "calwindow/kezv.h"
#include "common/dbmain.h"
#include "db/newdb.h"
#include "platform/msgbox.h"
#include "platform/programfolder.h"
#include "reports/engine/printers.h"
#include "reports/engine/proprtis.h"
#include "support/menus.h"
#include "support/press.h"
#include "support/tempfolder.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMenuBar>
#include <QSqlQuery>
#include <QTest>
#include <QVector>
#include <gtest/gtest.h>

// Each test gets a new fixture object, and so its own folder_ and an empty boxes_. The overrides
// set here belong to the program and not to the object, so they would reach the next test if
// TearDown did not clear them.
class CalFixture : public ::testing::Test {
protected:
    void SetUp() override {
        tovel::setProgramFolder(folder_.path());
        QString error;
        // A failure here leaves SetUp at once and the test body is not run, but TearDown still is.
        ASSERT_TRUE(tovel::OpenDataFiles(folder_.path(), &error)) << error.toStdString();
        // The handler holds this fixture's address, so it must be removed before the fixture is
        // destroyed.
        tovel::setMsgBoxHandler([this](const tovel::MsgBoxCall& call) {
            boxes_.append(call);
            return vb::vbOK;
        });
        tovel::reports::setPrinterListProvider([] { return tovel::reports::PrinterList{}; });
        tovel::reports::UnloadProprtis();
        tovel::setTodayOverride(tovel::CivilDate{2025, 3, 12});
    }
    void TearDown() override {
        tovel::calwindow::kezv::setShownHook({});
        tovel::calwindow::kezv::setReportRunner({});
        tovel::calwindow::kezv::setCommandLineStart(std::nullopt);
        tovel::setTodayOverride(std::nullopt);
        tovel::reports::UnloadProprtis();
        tovel::reports::setPrinterListProvider({});
        tovel::setMsgBoxHandler({});
        // The files are closed before folder_ goes, because members are destroyed after TearDown.
        tovel::CloseDataFiles();
    }

    // Values are bound by position, in the order of params. A failed assertion leaves only this
    // helper; the calling test carries on.
    void exec(const QString& sql, const QVariantList& params = {}) {
        QSqlQuery q(DbMain());
        ASSERT_TRUE(q.prepare(sql));
        for (const QVariant& p : params)
            q.addBindValue(p);
        ASSERT_TRUE(q.exec()) << sql.toStdString();
    }
    // First column of the first row. A failed query and an empty result both give an invalid
    // QVariant, which reads as 0 or false.
    QVariant value(const QString& sql) {
        QSqlQuery q(DbMain());
        if (!q.exec(sql) || !q.next()) return {};
        return q.value(0);
    }

    QByteArray handover() const {
        QFile f(folder_.file("link.kezv"));
        // A marker instead of empty bytes, so a file that could not be opened differs from an
        // empty one.
        if (!f.open(QIODevice::ReadOnly)) return QByteArrayLiteral("<missing>");
        return f.readAll();
    }

    // A window shown and active, so that its fields take the focus.
    static void showActive(QWidget& w) {
        w.show();
        QApplication::setActiveWindow(&w);
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w, 1000));
    }

    // A missing child is recorded as a failure and returned as null, since a function with a
    // result cannot use ASSERT. Callers test the pointer before using it.
    template <class T> static T* child(QWidget& w, const QString& name) {
        T* c = w.findChild<T*>(name);
        EXPECT_NE(c, nullptr) << name.toStdString();
        return c;
    }
    static QAction* action(QWidget& w, const QString& name) {
        QAction* a = w.findChild<QAction*>(name);
        EXPECT_NE(a, nullptr) << name.toStdString();
        return a;
    }
    // A top-level menu entry pressed with the mouse.
    static void clickMenu(QWidget& w, const QString& name) {
        auto* bar = w.findChild<QMenuBar*>(QStringLiteral("menu"));
        QAction* a = action(w, name);
        ASSERT_TRUE(bar && a);
        // The rectangle is in the menu bar's own coordinates, so the press goes to the bar and not
        // to the action.
        const QRect r = bar->actionGeometry(a);
        ASSERT_TRUE(r.isValid()) << name.toStdString() << " is not on the menu bar";
        testsupport::Press(bar, Qt::LeftButton, {}, r.center());
    }
    // Types keys into a field (it takes the focus first) and ends with Enter.
    static void typeInto(QWidget& w, const QString& field, const QString& keys) {
        QWidget* f = child<QWidget>(w, field);
        ASSERT_NE(f, nullptr);
        f->setFocus();
        QTest::keyClicks(f, keys);
        QTest::keyClick(f, Qt::Key_Return);
    }
    static QString text(QWidget& w, const QString& field) {
        if (auto* c = w.findChild<QComboBox*>(field)) return c->currentText();
        if (auto* e = w.findChild<QLineEdit*>(field)) return e->text();
        // Tells a field that does not exist from one that is empty.
        return QStringLiteral("<none>");
    }
    static void clickUpDown(QWidget& w, const QString& name, bool up) {
        QWidget* u = child<QWidget>(w, name);
        ASSERT_NE(u, nullptr);
        // The button is looked for inside the named up-down, because the names "up" and "down" do
        // not say which field they belong to.
        QWidget* b = u->findChild<QWidget*>(up ? QStringLiteral("up") : QStringLiteral("down"));
        ASSERT_NE(b, nullptr);
        QTest::mouseClick(b, Qt::LeftButton);
    }

    TempFolder folder_;
    QVector<tovel::MsgBoxCall> boxes_;
};
