/*
 * Opens a new data file around each finance test, fills it with rows, reads it back as text and
 * drives windows through their controls. SetUp must have opened the file before a row helper or
 * text reader runs, since these work on the shared DbMain connection. The control helpers look
 * children up by object name and use ASSERT, which leaves only the helper itself: the calling test
 * is marked failed but carries on with its next line.
 */
#include "fixture.h"

#include "calendar/today.h"
#include "common/dbmain.h"
#include "common/lang.h"
#include "db/lookups.h"
#include "db/newdb.h"
#include "db/settings.h"
#include "support/press.h"
#include "support/typetext.h"

#include <QAbstractItemView>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace financetest {

// The order matters: the settings go into DbMain, so the file is opened first, and SetMoneyFrmt
// runs once both money settings are stored. A failed ASSERT here makes gtest skip the test body,
// yet TearDown still runs.
void FinanceFixture::SetUp() {
    tovel::setTodayOverride(tovel::CivilDate{2024, 3, 10});
    tovel::ClearLangTables();
    QString error;
    ASSERT_TRUE(tovel::OpenDataFiles(folder_.path(), &error)) << error.toStdString();
    ASSERT_TRUE(tovel::SetSetting(DbMain(), QStringLiteral("עשרוני"), 2, &error))
        << error.toStdString();
    ASSERT_TRUE(
        tovel::SetSetting(DbMain(), QStringLiteral("money_symbol"), QStringLiteral("₪"), &error));
    ASSERT_TRUE(tovel::SetSetting(DbMain(), QStringLiteral("Language"), 0, &error));
    tovel::SetMoneyFrmt(&error);
}

// The box handlers are dropped because they may hold references to locals of the test that has
// just ended. The file is closed while folder_ still exists, as members are destroyed only after
// TearDown.
void FinanceFixture::TearDown() {
    tovel::setMsgBoxHandler({});
    tovel::setInputBoxHandler({});
    tovel::CloseDataFiles();
    tovel::setTodayOverride(std::nullopt);
}

void AddMember(long long id, const QString& family, const QString& privt, const QString& status) {
    Insert("TBmitpall", {{"ID", id}, {"family", family}, {"privt", privt}, {"status", status}});
}

QString FeeCharges(const QString& year) {
    QSqlQuery q(DbMain());
    q.prepare("SELECT IDחבר, סכום, שולם FROM TBteromot WHERE type = 2 AND shana = ? ORDER BY "
              "IDחבר, ID");
    q.addBindValue(year);
    EXPECT_TRUE(q.exec());
    QStringList out;
    while (q.next())
        out << QString("%1:%2:%3")
                   .arg(q.value(0).toLongLong())
                   .arg(q.value(1).toDouble())
                   .arg(q.value(2).toBool() ? "paid" : "open");
    return out.join(' ');
}

void AddFeeCharge(long long id, long long member, double sum, bool paid, const QString& year) {
    Insert("TBteromot", {{"ID", id},
                         {"IDחבר", member},
                         {"סכום", sum},
                         {"שולם", paid},
                         {"type", 2},
                         {"shana", year},
                         {"סיבה", "דמי חבר"}});
}

void AddExpensesAndTariffs() {
    for (int id : {1, 2, 3, 4, 5})
        Insert("TBhothahot", {{"ID", id},
                              {"typ", "הוצאה"},
                              {"תיאור", "מים"},
                              {"סכום", 10.0 * id},
                              {"באמצעות", "מזומן"},
                              {"אסמכתא", "old"},
                              {"תאריך_תשלום", "2024-01-05"},
                              {"תאריך_פרעון", "2024-01-06"},
                              {"בנק", false}});
    // Starts at 2 because a new data file already holds a tariff 1.
    for (int id : {2, 3, 4, 5})
        Insert("TBtarifdemihaver",
               {{"ID", id}, {"שם", QStringLiteral("תעריף %1").arg(id)}, {"מחיר", "50"}});
}

// The table name is joined into the statement because SQL can't bind an identifier. Ordering by
// rowid after ID fixes the order of rows that share an ID, so two dumps of unchanged rows compare
// equal. A failed query gives "<error>", which can't be mistaken for the empty text of an empty
// table.
QString Dump(const QString& table) {
    QSqlQuery q(DbMain());
    if (!q.exec("SELECT * FROM " + table + " ORDER BY ID, rowid")) return "<error>";
    QStringList rows;
    while (q.next()) {
        QStringList cells;
        // Null gets its own mark so that a field changed between null and empty text shows up, as
        // in "1|<null>|x" against "1||x".
        for (int i = 0; i < q.record().count(); ++i)
            cells << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
        rows << cells.join('|');
    }
    return rows.join('\n');
}

void Press(QWidget* w, const QString& name) {
    auto* b = w->findChild<QAbstractButton*>(name);
    ASSERT_NE(b, nullptr) << name.toStdString();
    // A user can't press a hidden or disabled button, so that fails here. PressAt leaves this
    // check out and is otherwise the same.
    ASSERT_TRUE(b->isVisible() && b->isEnabled()) << name.toStdString();
    testsupport::Press(b);
}

void PressAt(QWidget* w, const QString& name) {
    auto* b = w->findChild<QAbstractButton*>(name);
    ASSERT_NE(b, nullptr) << name.toStdString();
    testsupport::Press(b);
}

void TypeInto(QWidget* w, const QString& name, const QString& text) {
    auto* c = w->findChild<QWidget*>(name);
    ASSERT_NE(c, nullptr) << name.toStdString();
    c->setFocus();
    QLineEdit* e = qobject_cast<QLineEdit*>(c);
    // A combo box isn't a QLineEdit, so the cast above gave null. One that isn't editable has no
    // line editor either and fails the next check.
    if (auto* combo = qobject_cast<QComboBox*>(c)) e = combo->lineEdit();
    ASSERT_NE(e, nullptr) << name.toStdString();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    if (!e->inputMask().isEmpty()) {
        // A masked box skips its separators itself.
        e->setCursorPosition(0);
        // With the slashes taken out, "10/03/2024" is typed as 10032024 from the first position.
        testsupport::TypeText(e, QString(text).remove('/'), testsupport::KeyCodes::TestClicks);
        return;
    }
    testsupport::TypeText(qobject_cast<QComboBox*>(c) ? c : e, text,
                          testsupport::KeyCodes::TestClicks);
}

void Enter(QWidget* w, const QString& name) {
    auto* c = w->findChild<QWidget*>(name);
    ASSERT_NE(c, nullptr) << name.toStdString();
    c->setFocus();
    QTest::keyClick(c, Qt::Key_Return);
}

void Choose(QWidget* w, const QString& name, const QString& text) {
    auto* c = w->findChild<QComboBox*>(name);
    ASSERT_NE(c, nullptr) << name.toStdString();
    const int i = c->findText(text, Qt::MatchExactly);
    ASSERT_GE(i, 0) << text.toStdString() << " in " << name.toStdString();
    c->setCurrentIndex(i);
    // Qt emits activated only for a user's choice, not for setCurrentIndex, so it is sent by hand.
    // It comes after the index is set so that slots reading the combo box see the new entry, and
    // it fires even when that entry was already current.
    emit c->activated(i);
}

} // namespace financetest
