// The finance data file of FinanceFixture, set up for the receipt and
// statement reports: the PDF printer as the printer, the report texts that
// start-up installs (institution, today's Hebrew date, credit line), the
// reports registered, and helpers to run a report and read what it drew.
#pragma once
#include "fixture.h"

#include "reports/engine/recordingtarget.h"
#include "reports/engine/report.h"
#include "support/pdftext.h"

#include <QStringList>

namespace financetest {

using testsupport::PdfLayout;
using testsupport::PdfPages;
using testsupport::PdfPageTexts;

class ReportsFixture : public FinanceFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs a report page on a recording target (a fresh one each time);
    // returns the number written into מספר_הדפים.
    int run(tovel::reports::report& rep, const QString& key, const QString& description, int page,
            tovel::reports::RecordingTarget& t);

    // Adds a receipt row, queued for print on this station unless told not.
    static void addReceipt(long long id, long long member, double amount, const QString& forWhat,
                           bool printed = false, bool cancelled = false, long long forMember = 0,
                           const QString& addressee = QString(), bool queued = true);

    // Money shown with this many decimals and this symbol ("ללא" for none).
    static void money(int decimals, const QString& symbol);

    // The folder where pictures of printed pages are kept for a person to
    // look at (TOVEL_SHOT_DIR), or "" when not asked for.
    static QString shotDir();

    Boxes boxes_{vb::vbOK};
};

// The texts of a recording in drawing order.
QStringList TextsOf(const tovel::reports::RecordingTarget& t);
// The first text item with exactly this text (fails the test when none).
tovel::reports::DrawItem TextItem(const tovel::reports::RecordingTarget& t, const QString& text);
// How many text items read exactly this text.
int CountText(const tovel::reports::RecordingTarget& t, const QString& text);

} // namespace financetest
