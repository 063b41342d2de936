// Receipts and statements printed to PDF on the PDF printer, read back with
// pdftotext. With TOVEL_SHOT_DIR set the PDF files are kept there for a
// person to look at (pdftoppm -png).
#include "reportsfixture.h"

#include "common/hebdate.h"
#include "db/lookups.h"
#include "db/settings.h"
#include "finance/receiptreport.h"
#include "finance/receipts.h"
#include "reports/engine/printers.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>

using namespace financetest;
using namespace tovel::finance;
using tovel::reports::report;

namespace {

// Each test puts payment rows in the database, lets print() drive the report form as a person
// would (preview, page range, copies, print button) and checks the texts that come back page by
// page. The receipt tests first turn their rows into receipts with ReceiptMoneyLine; the statement
// test works from the rows as they are.
class PrintedPages : public ReportsFixture {
protected:
    void SetUp() override {
        ReportsFixture::SetUp();
        money(0, "ללא");
        AddMember(1, "כהן", "משה");
        AddMember(2, "אברהם", "יצחק");
        // A fatal failure in SetUp keeps the test body from running, so no test prints into a
        // directory that could not be made.
        ASSERT_TRUE(dir_.isValid());
    }
    // The row is paid but has הופק false, so ReceiptMoneyLine can still make a receipt of it. The
    // id given here is the one the tests pass on to that call.
    static void paidLine(long long id, long long member, double amount) {
        Insert("TBteromot", {{"ID", id},
                             {"IDחבר", member},
                             {"סכום", amount},
                             {"סיבה", "נדבה"},
                             {"שולם", true},
                             {"באמצעות", "מזומן"},
                             {"תאריך_תשלום", "2024-03-01"},
                             {"הופק", false},
                             {"IDעל_שם", member},
                             {"type", 1}});
    }
    // Prints page range 1..pages of a report in copies to a PDF file and
    // returns its pages' texts.
    QStringList print(const QString& key, const QString& description, int copies,
                      const QString& name) {
        const QString pdf = dir_.filePath(name);
        // The printer object outlives a single report, so the file is named afresh for every
        // print, before the button is pressed.
        tovel::reports::ProgramPrinter().setOutputFileName(pdf);
        report rep;
        rep.שם_דוח->setText(key);
        rep.תיאור_דוח->setText(description);
        // The report runs on the preview first because that fills מספר_הדפים, which is read below
        // as the last page of the range.
        rep.הפעל_דוח(rep.הצג(), 1);
        rep.מ_->setText("1");
        rep.עד_->setText(rep.מספר_הדפים->text());
        rep.עותקים->setText(QString::number(copies));
        rep.הדפס_Click();
        if (!shotDir().isEmpty()) {
            QDir().mkpath(shotDir());
            // QFile::copy does not overwrite, so a file left by an earlier run has to go first.
            QFile::remove(shotDir() + "/" + name);
            QFile::copy(pdf, shotDir() + "/" + name);
        }
        return PdfPageTexts(pdf, PdfLayout::Columns);
    }
    // The directory is deleted with its contents when the fixture ends, so PDF files meant for a
    // person must be copied out before that.
    QTemporaryDir dir_;
};

TEST_F(PrintedPages, TwoReceiptsInTwoCopiesOriginalThenCopy) {
    paidLine(1, 1, 1500);
    paidLine(2, 2, 1500);
    // Both calls pass 41: with true the receipt takes that number, with false it gets the next
    // one, 42.
    ASSERT_EQ(ReceiptMoneyLine(1, 41, true).receipt, 41);
    ASSERT_EQ(ReceiptMoneyLine(2, 41, false).receipt, 42);
    const QStringList pages = print("דוח_קבלות", "קבלה", 2, "receipts-classic.pdf");
    // Two receipts share a page, so two copies make two pages, and each word is counted twice on
    // its page, once per receipt.
    ASSERT_EQ(pages.size(), 2);
    EXPECT_EQ(pages[0].count("מקור"), 2) << pages[0].toStdString();
    EXPECT_EQ(pages[0].count("העתק"), 0);
    EXPECT_EQ(pages[1].count("העתק"), 2);
    EXPECT_EQ(pages[1].count("מקור"), 0);
    // The date looked for is 10 March 2024, while paidLine stores 1 March as the payment date, so
    // a page with the payment date alone fails.
    const QString today = tovel::HebDat(QVariant("10/03/2024"));
    for (const QString& page : pages) {
        EXPECT_TRUE(page.contains("000041"));
        EXPECT_TRUE(page.contains("000042"));
        EXPECT_TRUE(page.contains("10-03-2024"));
        EXPECT_TRUE(page.contains("1,500"));
        EXPECT_TRUE(page.contains("ש\"ח"));
        EXPECT_TRUE(page.contains("כהן"));
        EXPECT_TRUE(page.contains("אברהם"));
        // pdftotext moves the colon and blank next to the name; the words
        // stand as printed.
        EXPECT_TRUE(page.contains("נתקבל מאת"));
        // Every word of the receipt date's Hebrew date stands on the page.
        for (const QString& word : today.split(' ', Qt::SkipEmptyParts))
            EXPECT_TRUE(page.contains(word)) << word.toStdString();
    }
    // Printing has marked both receipts as issued, so a later print of them comes out as a copy.
    EXPECT_EQ(Value("SELECT count(*) FROM TBkabalot WHERE מקור <> 0").toInt(), 2);
}

TEST_F(PrintedPages, BilingualReceiptInEnglish) {
    ASSERT_TRUE(tovel::SetSetting(DbMain(), "TypKbla", 1));
    ASSERT_TRUE(tovel::SetSetting(DbMain(), "US_L", 1));
    ASSERT_TRUE(tovel::SetSetting(DbMain(), "L_Titl", 1));
    ASSERT_TRUE(tovel::SetSetting(DbMain(), "שם_L", "Ohel Moshe Congregation"));
    ASSERT_TRUE(tovel::SetSetting(DbMain(), "L_BkColor", 0xF0F8FF));
    ASSERT_TRUE(tovel::SetSetting(DbMain(), "Language", 1));
    paidLine(1, 1, 2000);
    ASSERT_EQ(ReceiptMoneyLine(1, 41, true).receipt, 41);
    const QStringList pages = print("דוח_קבלות", "קבלה", 1, "receipt-bilingual-en.pdf");
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains("OFFICIAL RECEIPT"));
    EXPECT_TRUE(pages[0].contains("REPLACEMENT RECEIPT"));
    // A single bilingual receipt has two parts, the official one and its replacement, so the
    // amount appears twice although one copy was asked for.
    EXPECT_EQ(pages[0].count("2,000 US Dollars"), 2);
    EXPECT_TRUE(pages[0].contains("Receipt No."));
    EXPECT_TRUE(pages[0].contains("000041"));
}

TEST_F(PrintedPages, TwoPageStatement) {
    Exec("UPDATE TBmitpall SET address = 'הרצל 5', city = 'ירושלים' WHERE ID = 1");
    // Dated 20 December 2023, before the statement starts on 1 January, so this 1,000 belongs to
    // the opening balance and not to the month's movements.
    Insert("TBteromot", {{"ID", 1},
                         {"IDחבר", 1},
                         {"סכום", 1000.0},
                         {"שולם", true},
                         {"תאריך_תשלום", "2023-12-20"},
                         {"סיבה", "נדבה"}});
    // More movements than a page holds.
    Exec("BEGIN");
    // IDs start at 2 because 1 is taken above. Of these 59 rows the 20 with an ID divisible by 3
    // are paid, and the odd IDs are membership fees; ID 3 is both.
    for (int i = 2; i <= 60; ++i)
        Insert("TBteromot", {{"ID", i},
                             {"IDחבר", 1},
                             {"סכום", 10.0},
                             {"שולם", i % 3 == 0},
                             {"תאריך_התחייבות", "2024-01-10"},
                             {"תאריך_תשלום", "2024-01-12"},
                             {"סיבה", i % 2 ? "דמי חבר" : "נדבה"},
                             {"shana", "תשפד"}});
    Exec("COMMIT");
    // The description carries the statement's arguments, parted by asterisks: the member's ID, the
    // first day and the last day.
    const QStringList pages = print("Account", "1*01/01/2024*31/01/2024", 1, "statement.pdf");
    ASSERT_EQ(pages.size(), 2);
    for (int p = 0; p < 2; ++p) {
        EXPECT_TRUE(pages[p].contains("יתרת פתיחה")) << p;
        EXPECT_TRUE(pages[p].contains("כהן משה")) << p;
        // pdftotext moves the blanks around the numbers of a Hebrew line.
        QString bare = pages[p];
        // With the blanks gone, index 0 is looked for as דף1מ2דפים and index 1 as דף2מ2דפים, so
        // the page number and the total are both checked.
        bare.remove(' ');
        EXPECT_TRUE(bare.contains(QString("דף%1מ2דפים").arg(p + 1))) << p;
    }
    EXPECT_TRUE(pages[0].contains("1,000"));
    // The reason is printed together with the row's shana, which the odd IDs above supply.
    EXPECT_TRUE(pages[0].contains("דמי חבר תשפד"));
    EXPECT_TRUE(pages[0].contains("שילם"));
}

} // namespace
