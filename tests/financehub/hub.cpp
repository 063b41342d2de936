/*
 * Opens the finance hub on the test's data file, reads its boxes and grids by object name, and
 * inserts the rows the tests work on. The reading helpers go through hub_, so they need open()
 * first. WhenModal is driven by zero timers and has to exist before the press that opens a modal
 * window, since that press returns only after the window closes.
 */
#include "hub.h"

#include "finance/hubgrid.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QTimer>

namespace hubtest {

void Hub::TearDown() {
    hub_.reset();
    FinanceFixture::TearDown();
}

tovel::finance::FrmMany* Hub::open() {
    // A second call builds the new window before the assignment destroys the old one, so tests
    // that reopen the hub reset hub_ first.
    hub_ = std::make_unique<tovel::finance::FrmMany>(nullptr, [this] { ++mainMenuSwitches_; });
    hub_->Form_Load();
    Activate(hub_.get());
    return hub_.get();
}

void Hub::typeYear(const QString& name, const QString& letters) {
    auto* box = hub_->findChild<QLineEdit*>(name);
    ASSERT_NE(box, nullptr) << name.toStdString();
    box->setFocus();
    // With the whole text selected, the first letter replaces it and the later ones follow on.
    box->selectAll();
    for (const QChar ch : letters)
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

QWidget* Hub::page(int i) const {
    return hub_->findChild<QWidget*>(QStringLiteral("RectMony(%1)").arg(i));
}

QString Hub::shown(const QString& name) const {
    auto* box = hub_->findChild<QLineEdit*>(name);
    // A missing box gives a text no date can equal, so the caller's comparison fails instead of
    // crashing.
    return box ? box->displayText() : QStringLiteral("<none>");
}

WhenModal::WhenModal(std::function<void(QWidget*)> act)
    : act_(std::move(act)), before_(QApplication::activeModalWidget()) {
    QTimer::singleShot(0, &alive_, [this] { check(0); });
}

void WhenModal::check(int tries) {
    QWidget* w = QApplication::activeModalWidget();
    if (!w || w == before_) {
        // Gives up after try 200, leaving seen empty, which is how a test proves that no window
        // came.
        if (tries < 200) QTimer::singleShot(0, &alive_, [this, tries] { check(tries + 1); });
        return;
    }
    seen = w->objectName();
    if (act_) act_(w);
    if (w->isVisible()) w->close();
}

void Receipt(long long id, const QVariantMap& more) {
    QVariantMap f{{"ID", id},
                  {"שורה", 0},
                  {"typ", "TBteromot"},
                  {"type", 1},
                  {"תאריך", "2024-01-01"},
                  {"IDחבר", 1},
                  {"לכבוד", "כהן משה "},
                  {"עבור", "נדבה"},
                  {"סכום", 10.0 * id},
                  {"בוטל", false},
                  {"מקור", true},
                  {"הדפס", false}};
    // Entries in more replace defaults of the same key: receipt 123456 would get 1234560, but a
    // given sum of 9876543.21 wins.
    for (auto it = more.cbegin(); it != more.cend(); ++it)
        f[it.key()] = it.value();
    Insert("TBkabalot", f);
}

void FiveMembersMember3Paid() {
    Insert("TBtarifdemihaver", {{"ID", 2}, {"שם", "מלא"}, {"מחיר", "100"}});
    for (long long m = 1; m <= 5; ++m)
        AddMember(m, QString("משפחה%1").arg(m), "פלוני");
    Exec("UPDATE TBmitpall SET tariff = 2");
    Insert("TBteromot", {{"ID", 1},
                         {"IDחבר", 3},
                         {"סכום", 100},
                         {"סיבה", "דמי חבר"},
                         {"תאריך_התחייבות", "2023-09-16"},
                         {"type", 2},
                         {"shana", kFeeYear},
                         {"שולם", 1},
                         {"הופק", 0}});
}

void Line(long long id, long long member, double amount, bool paid, const QString& date,
          const QVariantMap& more) {
    QVariantMap f{{"ID", id},     {"IDחבר", member}, {"סכום", amount},    {"סיבה", "נדבה"},
                  {"שולם", paid}, {"type", 1},       {"באמצעות", "מזומן"}};
    // The paid flag picks which date column is filled; the other stays unset unless more supplies
    // it.
    f[paid ? "תאריך_תשלום" : "תאריך_התחייבות"] = date;
    for (auto it = more.cbegin(); it != more.cend(); ++it)
        f[it.key()] = it.value();
    Insert("TBteromot", f);
}

QTableView* Hub::grid(const char* name) {
    return Find<QTableView>(hub_.get(), name);
}

QStringList Hub::column(const char* gridName, const char* key) {
    // The cast is unchecked, so gridName must name a grid whose model is a HubGridModel.
    auto* m = static_cast<tovel::finance::HubGridModel*>(grid(gridName)->model());
    QStringList out;
    for (int r = 0; r < m->rowCount(); ++r)
        out << m->cell(r, key).toString();
    return out;
}

} // namespace hubtest
