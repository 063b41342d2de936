// When printed receipts are marked as printed originals: once the print job
// has been handed over, every receipt of the job in one transaction; a job
// its user stopped, every receipt of the whole pages that went out. A job
// killed part way, or one whose PDF file cannot be written, marks none, so
// that no receipt that never reached paper reprints as a copy.
#include "reportsfixture.h"

#include "calendar/today.h"
#include "db/newdb.h"
#include "db/sqlitehandle.h"
#include "db/transaction.h"
#include "finance/receiptreport.h"
#include "finance/receipts.h"
#include "finance/statement.h"
#include "reports/engine/printers.h"
#include "reports/engine/reportservices.h"
#include "support/focus.h"
#include "support/press.h"
#include "support/runprogresswatch.h"
#include "support/stations.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QThread>
#include <sqlite3.h>

using namespace financetest;
using tovel::reports::report;

namespace {

const char* const kStationVariable = "TOVEL_RECEIPT_PRINT_FOLDER";
const QString kKey = QStringLiteral("דוח_קבלות");

// Receipts marked as printed (each number counted once).
int Marked() {
    return Value("SELECT count(DISTINCT ID) FROM TBkabalot WHERE מקור <> 0").toInt();
}

// Opens the report window on the queued receipts and presses its print
// button for the whole range, the PDF printer writing `pdf`.
void PressPrint(const QString& pdf) {
    tovel::reports::ProgramPrinter().setOutputFileName(pdf);
    report rep;
    rep.שם_דוח->setText(kKey);
    rep.תיאור_דוח->setText(QStringLiteral("קבלה"));
    rep.הפעל_דוח(rep.הצג(), 1);
    rep.מ_->setText(QStringLiteral("1"));
    rep.עד_->setText(rep.מספר_הדפים->text());
    ASSERT_TRUE(testsupport::Activate(&rep));
    testsupport::Press(rep.הדפס);
}

// Another station's task: the data folder, the first and last receipt it
// queues, the PDF file it prints them to (in the folder), and the file it
// waits for before it begins (none: it begins at once).
QString StationTask(const QString& folder, int first, int last, const QString& pdf,
                    const QString& go = QString()) {
    return QStringList{folder, QString::number(first), QString::number(last), pdf, go}.join(u'|');
}

// The other station: opens the data folder it is given, queues its receipts
// and prints them all.
TEST(ReceiptPrintStation, PrintsItsReceipts) {
    const QStringList task = qEnvironmentVariable(kStationVariable).split(u'|');
    if (task.size() != 5) GTEST_SKIP() << "runs only as a child of ReceiptMark";
    if (!task[4].isEmpty()) testsupport::WaitForGo(task[4]);
    tovel::setTodayOverride(tovel::CivilDate{2024, 3, 10});
    QString error;
    ASSERT_TRUE(tovel::OpenDataFiles(task[0], &error)) << error.toStdString();
    tovel::reports::setPrinterListProvider([] { return tovel::reports::PrinterList{}; });
    tovel::reports::setSynTitleProvider([] { return QStringLiteral("בית כנסת אוהל משה"); });
    tovel::reports::setHebDatTodayProvider([] { return QStringLiteral("ל - אדר א   ה'תשפד"); });
    tovel::finance::RegisterReceiptReports();
    ASSERT_TRUE(tovel::finance::QueueReceipts(QStringLiteral("ID BETWEEN ? AND ?"),
                                              {task[1].toLongLong(), task[2].toLongLong()}, true));
    PressPrint(QDir(task[0]).filePath(task[3]));
}

class ReceiptMark : public ReportsFixture {
protected:
    void SetUp() override {
        ReportsFixture::SetUp();
        AddMember(1, "כהן", "משה");
    }
    // Receipts 1..n, queued on this station.
    static void addReceipts(int n) {
        tovel::Transaction t(DbMain());
        for (int id = 1; id <= n; ++id)
            addReceipt(id, 1, 100 + id, QStringLiteral("נדבה"));
        ASSERT_TRUE(t.commit());
    }
};

// The transactions that wrote receipt rows, and the rows each wrote.
struct ReceiptWrites {
    QList<int> transactions;
    int open = 0; // rows written by the transaction under way
};

void RowWritten(void* writes, int, const char*, const char* table, sqlite3_int64) {
    if (QString::fromUtf8(table) == QStringLiteral("TBkabalot"))
        ++static_cast<ReceiptWrites*>(writes)->open;
}

int Committed(void* writes) {
    auto* w = static_cast<ReceiptWrites*>(writes);
    if (w->open > 0) w->transactions << w->open;
    w->open = 0;
    return 0; // the commit goes ahead
}

TEST_F(ReceiptMark, AWholePrintMarksEveryReceiptInOneTransaction) {
    addReceipts(5);
    const QString pdf = folder_.file("receipts.pdf");
    ReceiptWrites writes;
    sqlite3* handle = tovel::SqliteHandle(DbMain());
    ASSERT_NE(handle, nullptr);
    sqlite3_update_hook(handle, RowWritten, &writes);
    sqlite3_commit_hook(handle, Committed, &writes);
    PressPrint(pdf);
    sqlite3_commit_hook(handle, nullptr, nullptr);
    sqlite3_update_hook(handle, nullptr, nullptr);
    EXPECT_EQ(PdfPageTexts(pdf, PdfLayout::Columns).size(), 3);
    EXPECT_EQ(Marked(), 5);
    EXPECT_EQ(writes.transactions, QList<int>{5});
}

TEST_F(ReceiptMark, APdfFileThatCannotBeWrittenMarksNone) {
    addReceipts(3);
    QFile plain(folder_.file("plain.txt"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    const struct {
        const char* what;
        QString pdf;
    } cases[] = {
        {"a folder that does not exist", folder_.file("missing/receipts.pdf")},
        {"a file standing where the folder should be", folder_.file("plain.txt/receipts.pdf")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PressPrint(c.pdf);
        EXPECT_FALSE(QFileInfo::exists(c.pdf));
        EXPECT_EQ(Marked(), 0);
    }
    // The same receipts printed where the file can be written are marked.
    PressPrint(folder_.file("receipts.pdf"));
    EXPECT_EQ(Marked(), 3);
}

// A mark that the data file refuses for one receipt of the job marks none of
// them, and the user is told that the receipts were printed but not marked.
TEST_F(ReceiptMark, AMarkRefusedForOneReceiptMarksNoneAndSaysSo) {
    addReceipts(5);
    Exec("CREATE TEMP TRIGGER refuse_three BEFORE UPDATE ON main.TBkabalot WHEN OLD.ID = 3 "
         "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    PressPrint(folder_.file("receipts.pdf"));
    Exec("DROP TRIGGER refuse_three");
    EXPECT_EQ(PdfPageTexts(folder_.file("receipts.pdf"), PdfLayout::Columns).size(), 3);
    EXPECT_EQ(Marked(), 0);
    EXPECT_TRUE(boxes_.said(QStringLiteral("הקבלות הודפסו, אך לא ניתן היה לסמן אותן כמודפסות")))
        << boxes_.prompts().join(u'|').toStdString();
}

// The user stops a print of receipts in its progress window: the pages that
// went out are whole in the file and the receipts on them are marked as
// printed, the window says which pages went out, and a second print makes
// copies of them, so that no receipt prints as an original twice.
TEST_F(ReceiptMark, AStoppedPrintMarksThePagesThatWentOutAndNoOriginalTwice) {
    addReceipts(20); // 10 pages
    const QString first = folder_.file("stopped.pdf");
    {
        testsupport::RunProgressWatch watch(QStringLiteral("4 מתוך 10"));
        PressPrint(first);
        ASSERT_TRUE(watch.cancelled) << watch.counts.join('|').toStdString();
    }
    const QStringList stopped = PdfPageTexts(first, PdfLayout::Columns);
    ASSERT_EQ(stopped.size(), 4);
    EXPECT_EQ(Marked(), 8);
    EXPECT_EQ(
        Value("SELECT count(*) FROM TBkabalot WHERE מקור <> 0 AND ID BETWEEN 1 AND 8").toInt(), 8);
    ASSERT_EQ(boxes_.prompts().size(), 1) << boxes_.prompts().join(u'|').toStdString();
    EXPECT_TRUE(boxes_.said(QStringLiteral("ההדפסה הופסקה. דפים שהודפסו: 4 מתוך 10 (דפים 1 עד 4); "
                                           "הדפים שהודפסו שלמים ומה שעליהם סומן כמודפס")))
        << boxes_.prompts().join(u'|').toStdString();
    // The whole queue printed again: each receipt once as the original
    // over the two prints.
    const QString second = folder_.file("again.pdf");
    PressPrint(second);
    EXPECT_EQ(Marked(), 20);
    const auto count = [](const QStringList& pages, const QString& word) {
        int n = 0;
        for (const QString& p : pages)
            n += int(QString(p).remove(u' ').count(word));
        return n;
    };
    const QStringList again = PdfPageTexts(second, PdfLayout::Columns);
    const QString original = QStringLiteral("מקור"), copy = QStringLiteral("העתק");
    EXPECT_EQ(count(stopped, original), 8) << stopped.join("\f").toStdString();
    EXPECT_EQ(count(again, original), 12) << again.join("\f").toStdString();
    EXPECT_EQ(count(stopped, original) + count(again, original), 20);
    EXPECT_EQ(count(again, copy), 2 * again.size() - 12);
}

TEST_F(ReceiptMark, APrintKilledPartWayMarksNone) {
    constexpr int kReceipts = 600; // 300 pages
    addReceipts(kReceipts);
    const QString pdf = folder_.file("receipts.pdf");
    auto station = testsupport::StartStation(
        QStringLiteral("ReceiptPrintStation.PrintsItsReceipts"), kStationVariable,
        StationTask(folder_.path(), 1, kReceipts, QStringLiteral("receipts.pdf")));
    ASSERT_TRUE(station->waitForStarted());
    // Killed once several pages stand in the PDF file, which is written
    // beside its name until it is whole.
    const QString part = pdf + QStringLiteral(".part");
    QElapsedTimer clock;
    clock.start();
    while (QFileInfo(part).size() < 200 * 1024 && station->state() == QProcess::Running &&
           clock.elapsed() < 120000)
        QThread::msleep(5);
    ASSERT_EQ(station->state(), QProcess::Running) << "the printing ended before the kill";
    const qint64 written = QFileInfo(part).size();
    station->kill();
    ASSERT_TRUE(station->waitForFinished(10000));
    EXPECT_EQ(station->exitStatus(), QProcess::CrashExit);
    ASSERT_GE(written, 200 * 1024);
    EXPECT_EQ(Marked(), 0);
}

// Two stations print their own receipts at once: each marks all of its own
// and none of the other's.
TEST_F(ReceiptMark, TwoStationsPrintingAtOnceMarkEachTheirOwn) {
    addReceipts(40);
    addReceipt(41, 1, 5, QStringLiteral("נדבה")); // queued by neither station
    const QString go = folder_.file("go");
    const auto stations = testsupport::StartStationsTogether(
        QStringLiteral("ReceiptPrintStation.PrintsItsReceipts"), kStationVariable,
        {StationTask(folder_.path(), 1, 20, QStringLiteral("a.pdf"), go),
         StationTask(folder_.path(), 21, 40, QStringLiteral("b.pdf"), go)},
        go);
    testsupport::ExpectStationsSucceed(stations);
    EXPECT_EQ(PdfPageTexts(folder_.file("a.pdf"), PdfLayout::Columns).size(), 10);
    EXPECT_EQ(PdfPageTexts(folder_.file("b.pdf"), PdfLayout::Columns).size(), 10);
    EXPECT_EQ(Marked(), 40);
    EXPECT_EQ(Value("SELECT count(*) FROM TBkabalot WHERE ID = 41 AND מקור <> 0").toInt(), 0);
}

} // namespace
