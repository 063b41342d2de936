// A fresh data file for each finance test, opened as DbMain, with a money
// format of two decimals and a currency sign, today fixed, and the message
// and input boxes answered and remembered.
#pragma once
#include "common/dbmain.h"
#include "finance/financehub.h"
#include "platform/inputbox.h"
#include "platform/msgbox.h"
#include "support/boxes.h"
#include "support/focus.h"
#include "support/sql.h"
#include "support/tempfolder.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QVariant>
#include <QVariantMap>
#include <QVector>
#include <deque>
#include <functional>
#include <gtest/gtest.h>

namespace financetest {

// The hub as the money line window sees it.
class HubDouble : public tovel::finance::FinanceHub {
public:
    long long memb = 0;
    long long action = 0;
    int row = 0;
    int refreshes = 0;
    int lineRefreshes = 0;
    int expenseRefreshes = 0;
    // The numbers handed to the expense delete, and what it does with them.
    QVector<long long> expenseDeletes;
    std::function<void(long long, QWidget*)> deleteExpense;
    QVector<int> rowsSet;
    QWidget* hubWindow = nullptr;

    long long Memb() const override { return memb; }
    long long Action() const override { return action; }
    int ReshetTormimRow() const override { return row; }
    void setReshetTormimRow(int r) override {
        row = r;
        rowsSet << r;
    }
    void סנן_תורמים() override { ++refreshes; }
    void סנן_תרומות() override { ++lineRefreshes; }
    void עדכן_מיון_הוצאות() override { ++expenseRefreshes; }
    void מחק_הוצאה(long long id, QWidget* parent) override {
        expenseDeletes << id;
        if (deleteExpense) deleteExpense(id, parent);
    }
    QWidget* window() const override { return hubWindow; }
};

// Message and input boxes answered as the test says.
using testsupport::Boxes;
using testsupport::Inputs;

class FinanceFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    TempFolder folder_;
};

// Statements, single values and new rows on DbMain.
using testsupport::Exec;
using testsupport::Insert;
using testsupport::Value;
// A member with a family and first name.
void AddMember(long long id, const QString& family, const QString& privt,
               const QString& status = QStringLiteral("חבר"));
// "member:amount:paid" of a year's membership-fee charges, by member then
// number.
QString FeeCharges(const QString& year);
// A membership-fee charge of a year in the ledger.
void AddFeeCharge(long long id, long long member, double sum, bool paid, const QString& year);
// Expenses 1 to 5 (water, paid in cash, sum 10 times the number, reference
// "old") and tariffs 2 to 5 ("תעריף" and the number, price 50).
void AddExpensesAndTariffs();
// Every field of a table's rows, in ID order, as one text (to see that
// nothing changed).
QString Dump(const QString& table);

// Reaching the window's controls by name.
template <class T> T* Find(QWidget* w, const QString& name) {
    T* c = w->findChild<T*>(name);
    EXPECT_NE(c, nullptr) << name.toStdString();
    return c;
}
inline QLineEdit* Edit(QWidget* w, const QString& name) {
    return Find<QLineEdit>(w, name);
}
inline QComboBox* Combo(QWidget* w, const QString& name) {
    return Find<QComboBox>(w, name);
}
inline QPushButton* Button(QWidget* w, const QString& name) {
    return Find<QPushButton>(w, name);
}
inline QLabel* Label(QWidget* w, const QString& name) {
    return Find<QLabel>(w, name);
}
// Windows made active, and the named control that holds the focus.
using testsupport::Activate;
using testsupport::FocusName;
// Presses a button with the mouse, as a user does.
void Press(QWidget* w, const QString& name);
// Presses a button through its window at its place, so that whatever covers
// it takes the press instead (testsupport::Press).
void PressAt(QWidget* w, const QString& name);
// Gives a control the focus and types a text into it (replacing its text).
void TypeInto(QWidget* w, const QString& name, const QString& text);
// Presses Enter in the named control.
void Enter(QWidget* w, const QString& name);
// Chooses the list entry with this text in a combo box, as a click would.
void Choose(QWidget* w, const QString& name, const QString& text);

} // namespace financetest
