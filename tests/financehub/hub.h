// The finance hub opened as the main menu opens it, on a fresh data file.
#pragma once
#include "finance/frmmany.h"
#include "fixture.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <ostream>

class QTableView;

namespace hubtest {

using namespace financetest;

class Hub : public FinanceFixture {
protected:
    void TearDown() override;
    // Creates the window, runs its load and shows it active.
    tovel::finance::FrmMany* open();
    // Types year letters into a year box, replacing its text letter by letter.
    void typeYear(const QString& name, const QString& letters);
    // A page box RectMony(i).
    QWidget* page(int i) const;
    // The text a date box shows.
    QString shown(const QString& name) const;
    // A grid of the hub, and the texts of one column of its rows by key.
    QTableView* grid(const char* name);
    QStringList column(const char* gridName, const char* key);

    std::unique_ptr<tovel::finance::FrmMany> hub_;
    int mainMenuSwitches_ = 0;
};

// Acts on the next modal window that shows over the one active now (a
// window the hub opens with exec), then closes it when the act left it open.
// Checks that are still pending die with the watcher.
class WhenModal {
public:
    explicit WhenModal(std::function<void(QWidget*)> act = {});
    // The object name of the window acted on (empty while none showed).
    QString seen;

private:
    void check(int tries);
    std::function<void(QWidget*)> act_;
    QWidget* before_; // the modal window active when watching began
    QObject alive_;
};

// A receipt of member 1 (10 times its number), original, not cancelled.
void Receipt(long long id, const QVariantMap& more = {});

// The year of the fee-run tests, and their congregation: five members of
// the tariff "מלא" (100), member 3 having paid the year's fee as line 1.
inline const QString kFeeYear = QStringLiteral("תשפד");
void FiveMembersMember3Paid();

// A money line.
void Line(long long id, long long member, double amount, bool paid, const QString& date,
          const QVariantMap& more = {});

} // namespace hubtest
