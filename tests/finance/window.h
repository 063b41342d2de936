// Opening the money line window as the hub does, on a small ledger.
#pragma once
#include "finance/frmtrumotd.h"
#include "fixture.h"

#include <memory>

namespace financetest {

class MoneyWindow : public FinanceFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Loads the window with prmter and shows it active.
    tovel::finance::FrmTrumotD* open(short prmter);
    // A stored payment (line 3) and a stored pledge (line 4) of member 1.
    void addLedger();

    HubDouble hub_;
    std::unique_ptr<tovel::finance::FrmTrumotD> window_;
};

// The control's text as the user sees it (combo boxes: the edit text).
QString Shown(QWidget* w, const QString& name);
// True when a label is drawn red.
bool IsRed(QLabel* label);

} // namespace financetest
