// The finance reports printed to PDF from one data file and read back
// (pdftotext, pdfinfo), and their totals checked against sums that the
// sqlite3 program computes over the source tables of the same file. With
// TOVEL_SHOT_DIR set the PDF files are kept there for a person to look at.
#include "reportsfixture.h"

#include "db/lookups.h"
#include "db/settings.h"
#include "finance/expensegrid.h"
#include "finance/financereports.h"
#include "finance/reportdata.h"
#include "reports/engine/printers.h"
#include "reports/engine/reportregistry.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <optional>

using namespace financetest;
using namespace tovel::finance;
using tovel::reports::RecordingTarget;
using tovel::reports::report;

namespace {

const Period k2024{QDate(2024, 1, 1), QDate(2024, 12, 31)};
const QString kRange = QStringLiteral(" מ 01/01/2024 עד 31/12/2024");

class PrintedFinance : public ReportsFixture {
protected:
    void SetUp() override {
        ReportsFixture::SetUp();
        ASSERT_TRUE(dir_.isValid());
        registrations_.emplace(&RegisterFinanceReports);
        // Two decimals and the shekel sign (the fixture's money format).
        fill();
    }
    void TearDown() override {
        registrations_.reset();
        ReportsFixture::TearDown();
    }
    std::optional<tovel::reports::ScopedRegistrations> registrations_;

    // Members' lines, income, expenses and investments of 2023 to 2025, with
    // and without payment and value dates (today is 10/03/2024).
    static void fill() {
        Exec("BEGIN");
        AddMember(1, "כהן", "משה");
        AddMember(2, "לוי", "דוד");
        const char* days[] = {"2023-12-30", "2024-01-05", "2024-02-10", "2024-03-09",
                              "2024-03-10", "2024-06-01", "2025-01-02"};
        long long id = 1;
        for (int i = 0; i < 120; ++i) {
            const QVariant pledge = days[i % 7];
            const QVariant pay = i % 3 == 0 ? QVariant() : QVariant(days[(i + 1) % 7]);
            const QVariant value = i % 4 == 0 ? QVariant() : QVariant(days[(i + 2) % 7]);
            Insert("TBteromot", {{"ID", id},
                                 {"IDחבר", 1 + i % 2},
                                 {"סכום", 10.25 * (i + 1)},
                                 {"סיבה", "נדבה"},
                                 {"תאריך_התחייבות", pledge},
                                 {"תאריך_תשלום", pay},
                                 {"תאריך_פרעון", value},
                                 {"type", 1 + i % 2}});
            Insert("TBhacnasot", {{"ID", id},
                                  {"מקור", QStringLiteral("מקור %1").arg(i)},
                                  {"סכום", 7.5 * (i + 3)},
                                  {"תאריך_התחייבות", pledge},
                                  {"תאריך_תשלום", pay},
                                  {"תאריך_פרעון", value}});
            Insert("TBhothahot",
                   {{"ID", id},
                    {"typ", i % 3 == 2 ? "השקעה" : "הוצאה"},
                    {"סכום", 12.4 * (i + 2)},
                    {"תיאור", QStringLiteral("פריט %1").arg(i)},
                    {"אסמכתא", QStringLiteral("א-%1").arg(i)},
                    {"תאריך_תשלום", i % 5 == 0 ? QVariant() : QVariant(days[i % 7])},
                    {"תאריך_פרעון", i % 2 ? QVariant() : QVariant(days[(i + 3) % 7])}});
            ++id;
        }
        Exec("COMMIT");
    }

    // Prints every page of a report to a PDF file; returns the pages' texts
    // and the page count the report wrote.
    QStringList print(const QString& key, const QString& description, const QString& name,
                      int* pages) {
        const QString pdf = dir_.filePath(name);
        tovel::reports::ProgramPrinter().setOutputFileName(pdf);
        report rep;
        rep.שם_דוח->setText(key);
        rep.תיאור_דוח->setText(description);
        rep.הפעל_דוח(rep.הצג(), 1);
        rep.מ_->setText("1");
        rep.עד_->setText(rep.מספר_הדפים->text());
        *pages = rep.מספר_הדפים->text().toInt();
        rep.הדפס_Click();
        EXPECT_EQ(PdfPages(pdf), *pages) << name.toStdString();
        if (!shotDir().isEmpty()) {
            QDir().mkpath(shotDir());
            QFile::remove(shotDir() + "/" + name);
            QFile::copy(pdf, shotDir() + "/" + name);
        }
        return PdfPageTexts(pdf, PdfLayout::Columns);
    }
    // One number that the sqlite3 program computes over the data file.
    static double sqlite(const QString& sql) {
        QProcess p;
        p.start("sqlite3", {DbMain().databaseName(), sql});
        EXPECT_TRUE(p.waitForFinished(30000));
        const QString out = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
        EXPECT_FALSE(out.isEmpty())
            << sql.toStdString() << " " << p.readAllStandardError().toStdString();
        return out.toDouble();
    }
    // A printed amount read back: digits, point and minus; brackets make it negative.
    static double amount(const QString& text) {
        QString digits;
        for (QChar c : text)
            if (c.isDigit() || c == '.' || c == '-') digits += c;
        const double v = digits.toDouble();
        return text.contains('(') ? -v : v;
    }
    // The texts printed on the row of the last item reading `text`.
    static QStringList lastRowOf(const RecordingTarget& t, const QString& text) {
        double y = -1;
        for (const auto& it : t.texts())
            if (it.text == text) y = it.y;
        QStringList row;
        for (const auto& it : t.texts())
            if (it.y == y) row << it.text;
        return row;
    }
    // The last page of a report on the recording target.
    QStringList lastPageRow(const QString& key, const QString& title, const QString& label) {
        report rep;
        RecordingTarget t;
        const int pages = run(rep, key, title, 1, t);
        run(rep, key, title, pages, t);
        return lastRowOf(t, label);
    }

    QTemporaryDir dir_;
};

// In the period, by the three dates or by the payment and value dates.
const QString kThree = QStringLiteral(
    "(date(תאריך_התחייבות) BETWEEN '2024-01-01' AND '2024-12-31' OR date(תאריך_תשלום) BETWEEN "
    "'2024-01-01' AND '2024-12-31' OR date(תאריך_פרעון) BETWEEN '2024-01-01' AND '2024-12-31')");
const QString kTwo = QStringLiteral(
    "(date(תאריך_תשלום) BETWEEN '2024-01-01' AND '2024-12-31' OR date(תאריך_פרעון) BETWEEN "
    "'2024-01-01' AND '2024-12-31')");
const QString kPaid = QStringLiteral("date(תאריך_תשלום) IS NOT NULL");
const QString kMatured =
    QStringLiteral("date(תאריך_תשלום) IS NOT NULL AND date(תאריך_פרעון) < '2024-03-10'");

} // namespace

// Every report to PDF: captions, the total's label, the title parts and the
// totals on the page, and as many PDF pages as the report counted.
TEST_F(PrintedFinance, EachReportPrinted) {
    struct Case {
        const char* key;
        std::function<bool()> build;
        QString title;
        const char* file;
        QStringList captions;
        QStringList words;  // on the last page
        QString part1;      // the title's first part, in words
        QString totalLabel; // the label of the row whose amounts stand on the last page
    } cases[] = {
        {"דוח_כספים_חבר",
         [] { return עדכן_דוח_כספים_חבר(1, k2024); },
         "דוח כספים לחבר כהן משה (1) מ  01/01/2024 עד 31/12/2024",
         "member.pdf",
         {"סיבה", "התחייבות", "תשלום", "פרעון", "אסמכתא", "שולם", "נפרע"},
         {"סה\"כ", "כן"},
         "דוח כספים לחבר כהן משה",
         "סה\"כ"},
        {"דוח_כספים_חברים",
         [] { return עדכן_דוח_כספים_חברים(k2024); },
         "דוח כספי חברים" + kRange,
         "members.pdf",
         {"סכום", "מקור", "התחייבויות", "שולמו", "נפרעו"},
         {"סה\"כ", "תרומות חברים"},
         "דוח כספי חברים",
         "סה\"כ"},
        {"דוח_כספים_הכנסות",
         [] { return עדכן_דוח_כספים_הכנסות(k2024); },
         "דוח הכנסות ממקורות שונים " + kRange,
         "income.pdf",
         {"מקור הכנסה", "התחייבויות", "תשלומים", "נפרעו"},
         {"סה\"כ כללי", "תרומות חברים"},
         "דוח הכנסות ממקורות שונים",
         "סה\"כ כללי"},
        {"דוח_כספים_הוצאות",
         [] { return עדכן_דוח_כספים_הוצאות(k2024); },
         "דוח הוצאות " + kRange,
         "expenses.pdf",
         {"סכום", "תיאור", "תאריך תשלום", "תאריך פרעון", "אסמכתא"},
         {"סה\"כ", "שולם", "נפרע"},
         "דוח הוצאות",
         "סה\"כ"},
        {"דוח_הוצאות_השקעות",
         [] { return true; },
         "דוח הוצאות השקעות" + kRange + "*" +
             ExpenseChoiceText(ExpenseGridChoice{k2024, true, true, 5, true}),
         "expenses-grid.pdf",
         {"ID", "סכום", "תיאור", "תאריך תשלום", "תאריך פרעון", "אסמכתא"},
         {"פריט"},
         "דוח הוצאות השקעות",
         ""},
        {"דוח_כספים_השקעות",
         [] { return עדכן_דוח_כספים_השקעות(k2024); },
         "דוח השקעות " + kRange,
         "investments.pdf",
         {"סכום", "תיאור", "תאריך תשלום", "תאריך פרעון", "אסמכתא"},
         {"סה\"כ", "שולם", "נפרע"},
         "דוח השקעות",
         "סה\"כ"},
        {"דוח_כספים_סיכומים",
         [] { return עדכן_דוח_כספים_סיכומים(k2024); },
         "דוח סיכומים " + kRange,
         "summaries.pdf",
         {"תיאור", "התחייבויות", "שולמו", "נפרעו"},
         {"סה\"כ הכנסות", "סה\"כ הוצאות", "סה\"כ השקעות", "סה\"כ כללי"},
         "דוח סיכומים",
         "סה\"כ כללי"},
    };
    int several = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        ASSERT_TRUE(c.build());
        int pages = 0;
        const QStringList texts = print(QString::fromUtf8(c.key), c.title, c.file, &pages);
        ASSERT_GE(pages, 1);
        ASSERT_EQ(texts.size(), pages);
        several += pages > 1;
        for (int p = 0; p < pages; ++p) {
            const QString& page = texts[p];
            for (const QString& caption : c.captions)
                EXPECT_TRUE(page.contains(caption)) << caption.toStdString() << " page " << p;
            EXPECT_TRUE(page.contains("01/01/2024")) << p;
            EXPECT_TRUE(page.contains("31/12/2024")) << p;
            EXPECT_TRUE(page.contains("בית כנסת אוהל משה")) << p;
            QString bare = page;
            bare.remove(' ');
            EXPECT_TRUE(bare.contains(QString("דף%1מ%2דפים").arg(p + 1).arg(pages))) << p;
        }
        for (const QString& word : c.words)
            EXPECT_TRUE(texts.last().contains(word)) << word.toStdString();
        EXPECT_TRUE(texts.first().contains(c.part1)) << c.part1.toStdString();
        // The amounts of the total row, as the report drew them, on the last page.
        if (!c.totalLabel.isEmpty()) {
            const QStringList row = lastPageRow(QString::fromUtf8(c.key), c.title, c.totalLabel);
            int amounts = 0;
            static const QRegularExpression number("\\d[\\d,]*(\\.\\d+)?");
            for (const QString& cell : row) {
                const auto m = number.match(cell);
                if (!m.hasMatch() || cell == row.first()) continue;
                ++amounts;
                EXPECT_TRUE(texts.last().contains(m.captured(0))) << m.captured(0).toStdString();
            }
            EXPECT_GE(amounts, 2);
        }
    }
    EXPECT_GE(several, 1); // a report of more than one page among them
}

// The printed totals equal sums over the source tables, computed by the
// sqlite3 program in statements of their own.
TEST_F(PrintedFinance, TotalsEqualTheSourceSums) {
    const QString ledger = "FROM TBteromot WHERE " + kThree;
    const QString income = "FROM TBhacnasot WHERE " + kThree;
    const double pledged = sqlite("SELECT total(סכום) " + income) +
                           sqlite("SELECT total(סכום) " + ledger + " AND NOT (" + kPaid + ")");
    const double paid = sqlite("SELECT total(סכום) " + income + " AND " + kPaid) +
                        sqlite("SELECT total(סכום) " + ledger + " AND " + kPaid);
    const double matured = sqlite("SELECT total(סכום) " + income + " AND " + kMatured) +
                           sqlite("SELECT total(סכום) " + ledger + " AND " + kMatured);
    ASSERT_GT(matured, 0);
    ASSERT_GT(paid, 0);

    ASSERT_TRUE(עדכן_דוח_כספים_הכנסות(k2024));
    const QStringList grand =
        lastPageRow("דוח_כספים_הכנסות", "דוח הכנסות " + kRange, QStringLiteral("סה\"כ כללי"));
    ASSERT_EQ(grand.size(), 5);
    EXPECT_NEAR(amount(grand[2]), pledged, 0.005);
    EXPECT_NEAR(amount(grand[3]), paid, 0.005);
    EXPECT_NEAR(amount(grand[4]), matured, 0.005);

    struct Kind {
        const char* key;
        const char* typ;
        double paid = 0, matured = 0;
    } kinds[] = {{"דוח_כספים_הוצאות", "הוצאה"}, {"דוח_כספים_השקעות", "השקעה"}};
    for (Kind& k : kinds) {
        const QString from =
            QStringLiteral("FROM TBhothahot WHERE typ = '%1' AND ").arg(k.typ) + kTwo;
        k.paid = sqlite("SELECT total(סכום) " + from + " AND " + kPaid);
        k.matured = sqlite("SELECT total(סכום) " + from + " AND " + kMatured);
        ASSERT_GT(k.matured, 0) << k.typ;
        const bool built = QString::fromUtf8(k.typ) == "הוצאה" ? עדכן_דוח_כספים_הוצאות(k2024)
                                                               : עדכן_דוח_כספים_השקעות(k2024);
        ASSERT_TRUE(built);
        const QStringList total = lastPageRow(QString::fromUtf8(k.key), "דוח " + kRange, "סה\"כ");
        ASSERT_GE(total.size(), 3) << k.key;
        EXPECT_TRUE(total[total.size() - 2].endsWith(" שולם"));
        EXPECT_TRUE(total[total.size() - 1].endsWith(" נפרע"));
        EXPECT_NEAR(amount(total[total.size() - 2]), k.paid, 0.005) << k.key;
        EXPECT_NEAR(amount(total[total.size() - 1]), k.matured, 0.005) << k.key;
    }

    // The summaries' general line: income less expenses less investments
    // (these carry their paid sum as pledged).
    ASSERT_TRUE(עדכן_דוח_כספים_סיכומים(k2024));
    const QStringList general =
        lastPageRow("דוח_כספים_סיכומים", "דוח סיכומים " + kRange, QStringLiteral("סה\"כ כללי"));
    ASSERT_EQ(general.size(), 4);
    const double out = kinds[0].paid + kinds[1].paid;
    EXPECT_NEAR(amount(general[1]), pledged - out, 0.005);
    EXPECT_NEAR(amount(general[2]), paid - out, 0.005);
    EXPECT_NEAR(amount(general[3]), matured - kinds[0].matured - kinds[1].matured, 0.005);
}

// In English the page is mirrored; printed, it holds the same captions,
// totals and page line.
TEST_F(PrintedFinance, EnglishPagesPrinted) {
    ASSERT_TRUE(tovel::SetSetting(DbMain(), "Language", 1));
    ASSERT_TRUE(עדכן_דוח_כספים_הוצאות(k2024));
    int pages = 0;
    const QStringList expenses =
        print("דוח_כספים_הוצאות", "דוח הוצאות " + kRange, "expenses-en.pdf", &pages);
    ASSERT_EQ(expenses.size(), pages);
    for (const char* word : {"סכום", "תיאור", "תאריך תשלום", "תאריך פרעון", "אסמכתא", "שולם"})
        EXPECT_TRUE(expenses.last().contains(QString::fromUtf8(word))) << word;
    ASSERT_TRUE(עדכן_דוח_כספים_סיכומים(k2024));
    const QStringList summaries =
        print("דוח_כספים_סיכומים", "דוח סיכומים " + kRange, "summaries-en.pdf", &pages);
    ASSERT_EQ(summaries.size(), 1);
    EXPECT_TRUE(summaries[0].contains("41,664.00"));
    EXPECT_TRUE(summaries[0].contains("סה\"כ כללי"));
}
