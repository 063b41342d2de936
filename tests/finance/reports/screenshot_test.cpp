// Pictures of the report window showing a receipt page and a statement page,
// for a person to look at: runs only when TOVEL_SCREENSHOT_DIR names a folder
// (xvfb-run -a env TOVEL_SCREENSHOT_DIR=/tmp/shots QT_QPA_PLATFORM=xcb
//  receipt_tests --gtest_filter=ReportWindowPictures.*).
#include "reportsfixture.h"

#include "db/lookups.h"
#include "db/settings.h"
#include "finance/receipts.h"

#include <QDir>
#include <QLineEdit>
#include <QPixmap>

using namespace financetest;
using tovel::reports::report;

namespace {

class ReportWindowPictures : public ReportsFixture {
protected:
    // Draws page 1 into the window's own display target instead of a recording one, then saves the
    // window as a picture. Key and description have to be filled in before the report is run.
    void shoot(const QString& key, const QString& description, const QString& file) {
        const QString dir = qEnvironmentVariable("TOVEL_SCREENSHOT_DIR");
        QDir().mkpath(dir);
        report rep;
        rep.שם_דוח->setText(key);
        rep.תיאור_דוח->setText(description);
        rep.הפעל_דוח(rep.הצג(), 1);
        rep.resize(1100, 850);
        rep.show();
        // Keeps the event loop turning so that the pending show and resize are handled before the
        // window is grabbed.
        QTest::qWait(300);
        ASSERT_TRUE(rep.grab().save(dir + "/" + file));
    }
};

TEST_F(ReportWindowPictures, ReceiptAndStatementPages) {
    // A variable that is set but empty skips the test as well.
    if (qEnvironmentVariable("TOVEL_SCREENSHOT_DIR").isEmpty())
        GTEST_SKIP() << "set TOVEL_SCREENSHOT_DIR to take the pictures";
    money(0, "ללא");
    AddMember(1, "כהן", "משה");
    AddMember(2, "אברהם", "יצחק");
    addReceipt(41, 1, 1500, "נדבה", false, false, 1);
    addReceipt(42, 2, 1500, "נדבה", false, true, 2);
    shoot("דוח_קבלות", "קבלה", "report-receipts.png");
    // Odd lines are unpaid and even ones paid: 1 is a debit of 100, 2 a credit of 200. Debits come
    // to 3,600 and credits to 4,200, so the statement closes 600 in credit. Both dates fall inside
    // the January period asked for below.
    for (int i = 1; i <= 12; ++i)
        Insert("TBteromot", {{"ID", i},
                             {"IDחבר", 1},
                             {"סכום", 100.0 * i},
                             {"שולם", i % 2 == 0},
                             {"תאריך_התחייבות", "2024-01-10"},
                             {"תאריך_תשלום", "2024-01-12"},
                             {"סיבה", "נדבה"},
                             {"אסמכתא", QString::number(5000 + i)}});
    shoot("Account", "1*01/01/2024*31/01/2024", "report-statement.png");
}

} // namespace
