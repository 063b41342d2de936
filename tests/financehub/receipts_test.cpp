// The receipts page and the issue run: numbering after the highest receipt,
// the first number, which lines are receipted, the print queue, the list's
// filters, cancelling and reprinting.
#include "hub.h"
#include "receiptreport.h"

#include "db/settings.h"
#include "finance/hubgrid.h"
#include "finance/issuerun.h"
#include "finance/receiptlist.h"
#include "finance/receipts.h"
#include "platform/entryrule.h"
#include "support/press.h"
#include "support/runprogresswatch.h"
#include "support/typetext.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QMessageBox>
#include <QProgressBar>
#include <QScreen>
#include <QSqlQuery>
#include <QTabBar>
#include <QTableView>
#include <QTimer>

using namespace hubtest;
using namespace tovel::finance;

namespace {

// Returns the first column of the query as numbers, in the query's row order, so a caller that
// compares with a list needs an ORDER BY. A NULL reads as 0, and a query that fails gives an empty
// list.
QList<long long> Ids(const QString& sql) {
    QList<long long> out;
    QSqlQuery q(DbMain());
    q.exec(sql);
    while (q.next())
        out << q.value(0).toLongLong();
    return out;
}

class Receipts : public Hub {
protected:
    void SetUp() override {
        Hub::SetUp();
        // Member 1 is the plain payer. Member 2 has the status of a deceased member, which puts
        // the mourning mark after the name on his receipts.
        AddMember(1, "כהן", "משה");
        AddMember(2, "לוי", "דוד", "נפטר");
    }
    // Tab indexes count from 0, so tab 2 brings up page 3. A failed ASSERT returns from this
    // helper only; the calling test goes on.
    void showReceipts() {
        Find<QTabBar>(hub_.get(), "Tab1")->setCurrentIndex(2);
        ASSERT_TRUE(page(3)->isVisible());
    }
    QTableView* list() { return Find<QTableView>(hub_.get(), "רשת_קבלות"); }
    // Reads the IDs from the model in the order of its rows, so one comparison checks both the
    // filter and the sort. The cast is unchecked: it relies on the list's model being a
    // HubGridModel.
    QList<long long> listed() {
        auto* m = static_cast<HubGridModel*>(list()->model());
        QList<long long> out;
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->cell(r, "ID").toLongLong();
        return out;
    }
    // Rows move with the filter and the sort, so the row is looked up at each use and not kept. A
    // receipt that is not listed gives -1, which makes an invalid index.
    int rowOf(long long receipt) { return static_cast<int>(listed().indexOf(receipt)); }
    ReceiptReportStandIn report_;
};

// Of receipts 1 to 120 the even ones start with הדפס set. The run has to clear those old flags, or
// the report would be given them along with 121 to 123.
TEST_F(Receipts, RunNumbersAfterTheHighestAndQueuesExactlyTheNewOnes) {
    for (int i = 1; i <= 120; ++i)
        Receipt(i, {{"הדפס", i % 2 == 0}});
    // Three lines of three kinds: a plain one, one of type 3 paid in another's name, and one of
    // type 2. Each sum is its own, so a receipt can be told by its sum.
    Line(1, 1, 11, true, "2024-01-01");
    Line(2, 2, 22, true, "2024-01-02", {{"IDעל_שם", 1}, {"type", 3}, {"סיבה", "שכירות"}});
    Line(3, 1, 33, true, "2024-01-03", {{"type", 2}});
    open();
    showReceipts();
    Boxes boxes(vb::vbYes);
    Inputs inputs;
    Press(hub_.get(), "הפק_קבלות");
    ASSERT_GE(boxes.calls.size(), 2);
    EXPECT_EQ(boxes.calls[0].prompt, "אשר הפקת 3 קבלות!!!");
    EXPECT_EQ(boxes.calls[1].prompt, "הופקו בהצלחה 3 קבלות");
    EXPECT_EQ(boxes.calls[1].style, vb::vbOKOnly); // a plain box
    // The first number is asked for only while no receipt is stored. Here 120 is the highest, so
    // the run goes on with 121 unasked.
    EXPECT_TRUE(inputs.calls.isEmpty());
    EXPECT_EQ(Ids("SELECT ID FROM TBkabalot WHERE ID > 120 ORDER BY ID"),
              (QList<long long>{121, 122, 123}));
    EXPECT_EQ(Ids("SELECT מספר_קבלה FROM TBteromot WHERE coalesce(הופק, 0) <> 0 ORDER BY ID"),
              (QList<long long>{121, 122, 123}));
    QSqlQuery q(DbMain());
    ASSERT_TRUE(q.exec("SELECT typ, type, IDחבר, IDעל_שם, לכבוד, עבור, סכום, תאריך, מקור, בוטל "
                       "FROM TBkabalot WHERE ID = 122"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "TBhacnasot");
    EXPECT_EQ(q.value(1).toInt(), 3);
    EXPECT_EQ(q.value(2).toInt(), 2);
    EXPECT_EQ(q.value(3).toInt(), 1);
    EXPECT_EQ(q.value(4).toString(), "לוי דוד  ז\"ל"); // deceased: the mourning mark
    EXPECT_EQ(q.value(5).toString(), "שכירות");
    EXPECT_EQ(q.value(6).toDouble(), 22);
    // The receipt has its own date, not the line's 2024-01-02. Only the first ten characters are
    // compared, which leaves out a time part if there is one.
    EXPECT_EQ(q.value(7).toString().left(10), "2024-03-10");
    // מקור is still false, which the list's filter counts as not printed, and בוטל is false, which
    // it counts as valid.
    EXPECT_FALSE(q.value(8).toBool());
    EXPECT_FALSE(q.value(9).toBool());
    // The line's type settles typ: type 3 gave TBhacnasot above, type 2 gives TBdemihaver here.
    EXPECT_EQ(Value("SELECT typ FROM TBkabalot WHERE ID = 123").toString(), "TBdemihaver");
    // The report window: the new receipts, pages 1 to 2.
    ASSERT_EQ(report_.runs.size(), 1);
    EXPECT_EQ(report_.runs[0].title, "קבלה");
    EXPECT_EQ(report_.runs[0].from, "1");
    EXPECT_EQ(report_.runs[0].to, "2");
    EXPECT_EQ(report_.runs[0].queued, (QList<long long>{121, 122, 123}));
    EXPECT_EQ(report_.runs[0].flagged, (QList<long long>{121, 122, 123}));
    // Afterwards the list shows every receipt, the new ones too.
    EXPECT_EQ(Edit(hub_.get(), "עד_קבלה")->text(), "123");
    EXPECT_EQ(listed().size(), 123);
    EXPECT_EQ(Find<QProgressBar>(hub_.get(), "ps")->value(), 0);
}

// The run stopped by its progress window's Cancel after two of five lines:
// two receipts, each whole with its line marked, are stored, queued and
// said; the other three lines wait, untouched, for the next run.
TEST_F(Receipts, CancelStopsTheRunAfterWholeReceiptsAndSaysWhatWasIssued) {
    // With receipt 1 stored, the run does not ask for a first number and starts at 2.
    Receipt(1);
    for (int i = 1; i <= 5; ++i)
        Line(i, 1, i, true, QStringLiteral("2024-01-0%1").arg(i));
    open();
    showReceipts();
    Boxes boxes(vb::vbYes);
    {
        // Cancels when the progress count reads two of five. The block ends the watch before the
        // second press further down, as that run has to go to its end.
        testsupport::RunProgressWatch watch(QStringLiteral("2 מתוך 5"));
        Press(hub_.get(), "הפק_קבלות");
        ASSERT_TRUE(watch.cancelled) << watch.counts.join('|').toStdString();
        // The count stops at 2: had the run taken one more line after the cancel, a third text
        // would stand here.
        EXPECT_EQ(watch.counts, (QStringList{"1 מתוך 5", "2 מתוך 5"}));
    }
    EXPECT_EQ(testsupport::RunProgressWatch::Shown(), nullptr);
    ASSERT_EQ(boxes.calls.size(), 2) << boxes.prompts().join('|').toStdString();
    EXPECT_EQ(boxes.calls[1].prompt,
              "הופקו בהצלחה 2 קבלות\r\nההפקה הופסקה. חשבונות שנשארו ללא קבלה להפקה הבאה: 3");
    EXPECT_EQ(Ids("SELECT ID FROM TBkabalot ORDER BY ID"), (QList<long long>{1, 2, 3}));
    EXPECT_EQ(Ids("SELECT מספר_קבלה FROM TBteromot WHERE coalesce(הופק, 0) <> 0 ORDER BY ID"),
              (QList<long long>{2, 3}));
    EXPECT_EQ(Value("SELECT count(*) FROM TBteromot WHERE מספר_קבלה IS NULL AND "
                    "coalesce(הופק, 0) = 0")
                  .toInt(),
              3);
    ASSERT_EQ(report_.runs.size(), 1);
    EXPECT_EQ(report_.runs[0].queued, (QList<long long>{2, 3}));
    // The next run offers the two receipts, never printed, for print, and
    // receipts the three lines left.
    Press(hub_.get(), "הפק_קבלות");
    // The calls add up over both runs: 0 and 1 belong to the stopped one, 2 to 4 to this one,
    // which asks about the unprinted receipts before it asks to confirm the new ones.
    ASSERT_EQ(boxes.calls.size(), 5) << boxes.prompts().join('|').toStdString();
    EXPECT_EQ(boxes.calls[2].prompt,
              "קבלות שהופקו ולא הודפסו: 2 (מספרים 2-3).\r\nלהדפיס אותן עם הקבלות החדשות?");
    EXPECT_EQ(boxes.calls[3].prompt, "אשר הפקת 3 קבלות!!!");
    EXPECT_EQ(Ids("SELECT מספר_קבלה FROM TBteromot ORDER BY ID"),
              (QList<long long>{2, 3, 4, 5, 6}));
}

// The two ways out of a run before it stores anything: no line to receipt, and the confirmation
// answered No. Neither may show the report window.
TEST_F(Receipts, NothingToReceiptAndNo) {
    Receipt(1, {{"הדפס", true}});
    open();
    showReceipts();
    {
        Boxes boxes(vb::vbOK);
        Press(hub_.get(), "הפק_קבלות");
        EXPECT_EQ(boxes.prompts(), QStringList{"לא נמצאו חשבונות להפקת קבלות!!!"});
    }
    Line(1, 1, 11, true, "2024-01-01");
    // Both tables are compared whole, since a run stopped halfway could have marked the line
    // without storing a receipt, or the other way round.
    const QString before = Dump("TBkabalot") + Dump("TBteromot");
    {
        Boxes boxes(vb::vbNo);
        Press(hub_.get(), "הפק_קבלות");
        EXPECT_EQ(boxes.prompts(), QStringList{"אשר הפקת 1 קבלות!!!"});
    }
    EXPECT_EQ(Dump("TBkabalot") + Dump("TBteromot"), before);
    EXPECT_TRUE(report_.runs.isEmpty());
}

// One answer to the question for the first number and the number the first receipt must then get.
// An empty optional is a question left without an answer.
struct FirstCase {
    std::optional<QString> answer;
    long long first;
};

class FirstNumber : public Receipts, public ::testing::WithParamInterface<FirstCase> {};

// No receipt is stored here, so the run has to ask. Three lines show that it asks once for the run
// and not per line: the answer 500 gives 500, 501 and 502.
TEST_P(FirstNumber, AskedOnceBeforeTheFirstReceipt) {
    const FirstCase c = GetParam();
    for (int i = 1; i <= 3; ++i)
        Line(i, 1, i, true, "2024-01-01");
    open();
    showReceipts();
    Boxes boxes(vb::vbYes);
    Inputs inputs;
    inputs.next(c.answer);
    Press(hub_.get(), "הפק_קבלות");
    ASSERT_EQ(inputs.calls.size(), 1);
    EXPECT_EQ(inputs.calls[0].title, "בחר מספר ראשון להפקת קבלות!!!");
    EXPECT_EQ(inputs.calls[0].defaultText, "1");
    EXPECT_EQ(Ids("SELECT ID FROM TBkabalot ORDER BY ID"),
              (QList<long long>{c.first, c.first + 1, c.first + 2}));
}

// Only a whole number above zero counts as an answer. Text, 0, -5 and no answer each fall back to
// 1, which is also the default text of the question.
INSTANTIATE_TEST_SUITE_P(Answers, FirstNumber,
                         ::testing::Values(FirstCase{QString("500"), 500},
                                           FirstCase{QString("abc"), 1}, FirstCase{QString("0"), 1},
                                           FirstCase{QString("-5"), 1},
                                           FirstCase{std::nullopt, 1}));

TEST_F(Receipts, FirstNumberCountsOnlyWhileNoReceiptIsStored) {
    Line(1, 1, 1, true, "2024-01-01");
    // Another station stored receipt 40 after the question was answered.
    Receipt(40);
    // The answer 500 is passed in, but the highest stored receipt wins: 40 + 1 = 41. If the answer
    // still counted, the numbers 41 to 499 would be skipped.
    const IssueRunResult r = IssueReceipts(500);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.receipts, QList<long long>{41});
}

// Lines confirmed here that another station receipted or deleted before this
// run took the file: the run receipts the rest and says what became of them.
TEST_F(Receipts, ARunSaysWhatAnotherStationDidWithTheConfirmedLines) {
    for (int i = 1; i <= 4; ++i)
        Line(i, 1, i, true, "2024-01-01");
    Receipt(1);
    // The lines as they stood when the user confirmed them. The run is given this list below and
    // can so tell a line that changed since from one that was never confirmed.
    const QList<CountedLine> confirmed = ReceiptableLines();
    QList<long long> numbers;
    for (const CountedLine& line : confirmed)
        numbers << line.id;
    ASSERT_EQ(numbers, (QList<long long>{1, 2, 3, 4}));
    // Meanwhile at another station: line 2 receipted, line 3 deleted.
    ASSERT_EQ(ReceiptMoneyLine(2, 1, false).result, ReceiptResult::Issued);
    Exec("DELETE FROM TBteromot WHERE ID = 3");
    const IssueRunResult r = IssueReceipts(1, {}, confirmed);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.receipts, (QList<long long>{3, 4}));
    EXPECT_EQ(r.issuedElsewhere, 1);
    EXPECT_EQ(r.changedElsewhere, 1);
    // The flag picks the language: false gives Hebrew, true English. Each count has a sentence of
    // its own on its own line.
    EXPECT_EQ(IssueRunText(r, false),
              "הופקו בהצלחה 2 קבלות\r\nחשבונות שאושרו כאן ותחנה אחרת הפיקה להם בינתיים קבלות: "
              "1\r\nחשבונות שאושרו כאן ותחנה אחרת שינתה או מחקה בינתיים, ללא קבלה: 1");
    EXPECT_EQ(IssueRunText(r, true),
              "Receipts issued successfully: 2\r\nLines confirmed here that another station "
              "receipted meanwhile: 1\r\nLines confirmed here that another station changed or "
              "deleted meanwhile, without a receipt: 1");
    // Nothing left to this station: it says so, not "0 issued".
    IssueRunResult none;
    // A result made by hand, with no receipts and only one count set. The sentence for changed
    // lines is missing from the expected text, so a count of nothing is left unsaid.
    none.ok = true;
    none.issuedElsewhere = 600;
    EXPECT_EQ(IssueRunText(none, true), "This station issued no receipt.\r\nLines confirmed "
                                        "here that another station receipted meanwhile: 600");
}

TEST_F(Receipts, WhichLinesARunReceipts) {
    struct Case {
        const char* what;
        QVariantMap fields;
        bool receipted;
    };
    // Only a discount is left out: a paid line whose means is empty gets its
    // receipt like any other.
    const Case cases[] = {
        {"paid in cash", {{"באמצעות", "מזומן"}}, true},
        {"paid by discount", {{"באמצעות", "הנחה"}}, false},
        {"discount with blanks", {{"באמצעות", " הנחה "}}, false},
        {"unpaid", {{"שולם", false}}, false},
        {"already receipted", {{"הופק", true}, {"מספר_קבלה", 3}}, false},
        {"no means", {{"באמצעות", QVariant()}}, true},
        {"empty means", {{"באמצעות", ""}}, true},
        {"produced flag empty", {{"הופק", QVariant()}}, true},
        {"produced flag false", {{"הופק", false}}, true},
    };
    long long id = 0;
    for (const Case& c : cases) {
        ++id;
        // The case's fields go over those of a paid line. The line's ID is also its sum, so that a
        // receipt can be matched to its line by the sum alone.
        Line(id, 1, id, true, "2024-01-01", c.fields);
    }
    // Its sum is 5, as that line is the fifth case and its ID is its sum. It also makes 3 the
    // highest number, so the run's receipts start at 4.
    Receipt(3, {{"סכום", 5.0}}); // the receipt of the line already receipted
    // The five are cases 1, 6, 7, 8 and 9. The count has to agree with the run below, as the
    // confirmation shows the user this number.
    EXPECT_EQ(CountReceiptableLines(), 5);
    open();
    showReceipts();
    Boxes boxes(vb::vbYes);
    Inputs inputs;
    PressAt(hub_.get(), "הפק_קבלות");
    ASSERT_GE(boxes.calls.size(), 2);
    EXPECT_EQ(boxes.calls[0].prompt, "אשר הפקת 5 קבלות!!!");
    EXPECT_EQ(boxes.calls[1].prompt, "הופקו בהצלחה 5 קבלות");
    id = 0;
    for (const Case& c : cases) {
        ++id;
        const QVariant number = Value("SELECT מספר_קבלה FROM TBteromot WHERE ID = ?", {id});
        // A line to be receipted is followed through its number to the receipt, whose sum must be
        // the line's ID. The others must have no number, or still the 3 they were given above.
        if (c.receipted)
            EXPECT_EQ(Value("SELECT סכום FROM TBkabalot WHERE ID = ?", {number}).toDouble(), id)
                << c.what;
        else
            EXPECT_TRUE(number.isNull() || number.toLongLong() == 3) << c.what;
    }
    // Also counts receipts that no line points to, which the loop over the lines would miss.
    EXPECT_EQ(Value("SELECT count(*) FROM TBkabalot WHERE ID <> 3").toInt(), 5);
    ASSERT_EQ(report_.runs.size(), 1);
    EXPECT_EQ(report_.runs[0].queued.size(), 5);
}

// Payers whose names the member window takes but a receipt's addressee
// cannot hold (family, first and second first name of 20 letters each, one
// of them deceased) get their receipts in the run with the others, the names
// stored shortened by their rule. The run's one box gives the count and
// names them; no box comes per payer.
TEST_F(Receipts, LongNamesAreReceiptedShortenedAndNamedInTheRunsOneBox) {
    // Three names of 20 letters with two blanks between them make 62, over the 50 a receipt's
    // addressee holds.
    const QString first(20, QChar(u'ב')), second(20, QChar(u'ג'));
    for (int id = 3; id <= 6; ++id) {
        // 19 letters alike and a last one moved on by the ID, so each family name differs only at
        // its end: ID 3 gives ז, ID 4 gives ח. Names that were mixed up or cut there would show.
        const QString family = QString(19, QChar(u'א')) + QChar(u'ד' + id);
        Insert("TBmitpall", {{"ID", id},
                             {"family", family},
                             {"privt", first},
                             {"privt1", second},
                             {"status", id == 4 ? "נפטר" : "חבר"}});
        Line(id, id, 5, true, "2024-01-01");
    }
    // A payer whose name fits, in the same run, to show that the shortening leaves him alone. With
    // the four above this makes five receipts.
    Line(2, 1, 6, true, "2024-01-01");
    open();
    showReceipts();
    Boxes boxes(vb::vbYes);
    // No receipt is stored, so the run also asks for its first number. That question goes to
    // Inputs and is not among the two boxes counted below.
    Inputs inputs;
    Press(hub_.get(), "הפק_קבלות");
    // The question and the run's summary, nothing more.
    ASSERT_EQ(boxes.calls.size(), 2) << boxes.prompts().join("\n").toStdString();
    const QString summary = boxes.calls[1].prompt;
    EXPECT_TRUE(summary.startsWith("הופקו בהצלחה 5 קבלות")) << summary.toStdString();
    EXPECT_TRUE(summary.contains("ונרשם מקוצר: 4")) << summary.toStdString();
    EXPECT_EQ(Value("SELECT count(*) FROM TBteromot WHERE מספר_קבלה IS NULL").toInt(), 0);
    EXPECT_EQ(Value("SELECT count(*) FROM TBkabalot").toInt(), 5);
    // The bound holds for the longest addressee stored, so it holds for each of the five.
    EXPECT_LE(Value("SELECT max(length(לכבוד)) FROM TBkabalot").toInt(), kAddresseeLength);
    // Family and first name whole, the second first name left out; the
    // deceased keeps his mark.
    const QString living = QString(19, QChar(u'א')) + QChar(u'ד' + 3) + ' ' + first;
    // The mark takes 4 characters, its blank included: 20 + 1 + 20 + 4 = 45, which fits. The
    // second first name would need 21 more.
    const QString deceased = QString(19, QChar(u'א')) + QChar(u'ד' + 4) + ' ' + first + " ז\"ל";
    EXPECT_EQ(Value("SELECT לכבוד FROM TBkabalot WHERE IDחבר = 3").toString(), living);
    EXPECT_EQ(Value("SELECT לכבוד FROM TBkabalot WHERE IDחבר = 4").toString(), deceased);
    EXPECT_TRUE(summary.contains(living));
    EXPECT_TRUE(summary.contains(deceased));
    // A name that fits is stored as it always was.
    EXPECT_EQ(Value("SELECT לכבוד FROM TBkabalot WHERE IDחבר = 1").toString(), "כהן משה  ");
}

// Many payers of many lines whose names a receipt's addressee cannot hold:
// the run's box counts the receipts that hold a shortened name, as its text
// says, names each payer once, and stands inside the screen (and 1024x768)
// with its OK button in sight, pressed there with the pointer.
TEST_F(Receipts, ManyShortenedNamesCountTheirReceiptsInABoxOnTheScreen) {
    // The 22 letters without final forms, used below as the digits of a two-letter number.
    const QString letters = QStringLiteral("אבגדהוזחטיכלמנסעפצקרשת");
    const struct {
        int members;
        // The cases give 90 and 640 receipts for 45 and 64 payers, so a box that counted payers
        // where it says receipts would fail. Both run on the same hub and database.
        int linesEach;
    } cases[] = {{45, 2}, {64, 10}};
    long long line = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.members) + " members");
        // Family names of 50 letters, each its own: with the first name the
        // addressee is longer than its field.
        for (int m = 0; m < c.members; ++m) {
            // Members get IDs from 200 in the first case and from 1000 in the second, so the cases
            // do not collide, and the query below can pick out the current one by its lowest ID.
            const long long id = 100 * c.linesEach + m;
            // 48 letters alike for the case and two that count the member: m = 23 gives letters 1
            // and 1. That keeps names apart for up to 484 members, and the family name alone fills
            // the 50 letters.
            const QString family =
                QString(48, letters[c.linesEach % 22]) + letters[m / 22] + letters[m % 22];
            Insert("TBmitpall", {{"ID", id}, {"family", family}, {"privt", "משה"}});
            for (int k = 0; k < c.linesEach; ++k)
                Line(++line, id, 5, true, "2024-01-01");
        }
        // The receipts of the case before were printed.
        Exec("UPDATE TBkabalot SET מקור = 1");
        // Only the first pass opens the hub. The second goes on at the same page, with the
        // receipts of the first still in the file.
        if (!hub_) {
            open();
            showReceipts();
        }
        // What the box was like while it stood on the screen. It is gone by the time the checks
        // run, so its geometry is copied out here.
        struct Seen {
            QStringList prompts;
            QRect screen, frame;
            QVector<QRect> buttons;
        } seen;
        Seen* const state = &seen;
        tovel::setMsgBoxHandler([state](const tovel::MsgBoxCall& call) {
            // The real box replaces this handler, and with it this closure,
            // while it is up: only copies are read after that.
            Seen* const self = state;
            const tovel::MsgBoxCall asked = call;
            self->prompts << asked.prompt;
            // The question to confirm is answered Yes without a box. Only the run's summary goes
            // on to be shown for real, as its size is what is measured.
            if (!asked.prompt.startsWith("הופקו בהצלחה")) return vb::vbYes;
            testsupport::OnEachBox real([self](QMessageBox* box, QWidget*) {
                self->screen = box->screen()->availableGeometry();
                self->frame = box->frameGeometry();
                // Button positions are taken in screen coordinates, to compare with the frame and
                // the screen.
                for (QAbstractButton* b : box->buttons())
                    if (b->isVisible()) self->buttons << QRect(b->mapToGlobal(QPoint()), b->size());
                // The click waits for the next turn of the event loop, after this callback has
                // returned. The guarded pointer turns null if the button is destroyed before then.
                QPointer<QAbstractButton> ok = box->button(QMessageBox::Ok);
                QTimer::singleShot(0, box, [ok] {
                    if (ok) QTest::mouseClick(ok, Qt::LeftButton, {}, ok->rect().center());
                });
            });
            return tovel::MsgBox(asked.prompt, asked.style, asked.title,
                                 QApplication::activeWindow());
        });
        Inputs inputs;
        Press(hub_.get(), "הפק_קבלות");
        // The handler holds the address of seen, which ends with this pass of the loop. It is
        // taken away before the checks, as a failed ASSERT would leave the test at once.
        tovel::setMsgBoxHandler({});
        const int receipts = c.members * c.linesEach;
        ASSERT_EQ(seen.prompts.size(), 2) << seen.prompts.join("\n").toStdString();
        const QString summary = seen.prompts[1];
        EXPECT_TRUE(summary.startsWith(QStringLiteral("הופקו בהצלחה %1 קבלות").arg(receipts)))
            << summary.toStdString();
        EXPECT_TRUE(summary.contains(QStringLiteral("ונרשם מקוצר: %1").arg(receipts)))
            << summary.toStdString();
        // Each payer's name once.
        const QStringList lines = summary.split(QStringLiteral("\r\n"));
        // Two lines of text and one for each payer: 47 for 45 members, though they have 90
        // receipts.
        EXPECT_EQ(lines.size(), 2 + c.members);
        // Each receipt of the case holds exactly 50 letters: the family name fills the field, and
        // the first name after it is dropped.
        EXPECT_EQ(Value("SELECT count(*) FROM TBkabalot WHERE length(לכבוד) = 50 AND IDחבר >= ?",
                        {100 * c.linesEach})
                      .toInt(),
                  receipts);
        // It starts at 0, 0, so the box must both be small enough and stand within that area.
        const QRect small(0, 0, 1024, 768);
        EXPECT_TRUE(seen.screen.contains(seen.frame))
            << seen.frame.width() << "x" << seen.frame.height() << " at " << seen.frame.y();
        EXPECT_TRUE(small.contains(seen.frame))
            << seen.frame.width() << "x" << seen.frame.height() << " at " << seen.frame.y();
        ASSERT_EQ(seen.buttons.size(), 1);
        EXPECT_TRUE(seen.frame.contains(seen.buttons[0]));
        EXPECT_TRUE(seen.screen.contains(seen.buttons[0]));
    }
}

// The rule a receipt's addressee is shortened by.
TEST(ReceiptAddressee, KeepsWholeWordsFromTheStartWithTheMourningMark) {
    // Words of 20 letters, of which two fit in 50 with their blank and three do not, and single
    // words at and over the limit, which leave no blank to cut at.
    const QString a20(20, QChar(u'א')), b20(20, QChar(u'ב')), c20(20, QChar(u'ג'));
    const QString a50(50, QChar(u'א')), a60(60, QChar(u'א'));
    // A name that fits stays as it is, blanks at its end included. Otherwise whole words are kept
    // from the start: 20 + 1 + 20 = 41, as a third word would make 62. A first word over the limit
    // is cut to 50 letters, or to 46 when the mark's 4 characters must follow. The last case loses
    // only its blanks.
    const struct {
        QString name, stored;
    } cases[] = {
        {"כהן משה  ", "כהן משה  "},
        {a50, a50},
        {a20 + ' ' + b20 + ' ' + c20 + ' ', a20 + ' ' + b20},
        {a20 + ' ' + b20 + ' ' + c20 + " ז\"ל", a20 + ' ' + b20 + " ז\"ל"},
        {a60 + " משה  ", a50},
        {a60 + " משה ז\"ל", a60.left(46) + " ז\"ל"},
        {a50 + "  ", a50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(ReceiptAddressee(c.name), c.stored);
        EXPECT_LE(ReceiptAddressee(c.name).size(), kAddresseeLength);
    }
}

TEST_F(Receipts, ListConditionTable) {
    // A plain receipt counts as valid, printed and a donation. Each of 6 to 9 differs from it in
    // one point, so a filter that drops the wrong kind shows by its number. 10 lies past the upper
    // bound.
    Receipt(5);
    Receipt(6, {{"בוטל", true}});
    Receipt(7, {{"מקור", false}});
    Receipt(8, {{"typ", "TBhacnasot"}, {"type", 3}});
    Receipt(9, {{"typ", "TBdemihaver"}, {"type", 2}});
    Receipt(10);
    struct Case {
        const char* what;
        std::function<void(ReceiptChoices&)> set;
        QList<long long> ids;
    };
    // Each case changes the choices "5 to 9, every box" in place. An empty upper bound lists
    // nothing and does not mean no limit, and a bound with text after its digits counts by the
    // digits: "8א" is 8.
    const Case cases[] = {
        {"5 to 9, every box", [](ReceiptChoices&) {}, {5, 6, 7, 8, 9}},
        {"valid only", [](ReceiptChoices& c) { c.cancelled = false; }, {5, 7, 8, 9}},
        {"cancelled only", [](ReceiptChoices& c) { c.valid = false; }, {6}},
        {"neither", [](ReceiptChoices& c) { c.valid = c.cancelled = false; }, {}},
        {"printed only", [](ReceiptChoices& c) { c.original = false; }, {5, 6, 8, 9}},
        {"not printed only", [](ReceiptChoices& c) { c.copy = false; }, {7}},
        {"no donations", [](ReceiptChoices& c) { c.donations = false; }, {8, 9}},
        {"no income", [](ReceiptChoices& c) { c.income = false; }, {5, 6, 7, 9}},
        {"no fees", [](ReceiptChoices& c) { c.fees = false; }, {5, 6, 7, 8}},
        {"empty upper bound", [](ReceiptChoices& c) { c.toNumber.clear(); }, {}},
        {"bounds with text", [](ReceiptChoices& c) { c.fromNumber = "8א"; }, {8, 9}},
    };
    for (const Case& c : cases) {
        ReceiptChoices ch;
        ch.fromNumber = "5";
        ch.toNumber = "9";
        c.set(ch);
        // The query runs in a model of its own, without the hub window, so the conditions are
        // tested apart from the page's boxes.
        HubGridModel m;
        ASSERT_TRUE(m.run(ReceiptListQuery(ch)));
        QList<long long> ids;
        for (int r = 0; r < m.rowCount(); ++r)
            ids << m.cell(r, "ID").toLongLong();
        EXPECT_EQ(ids, c.ids) << c.what;
    }
}

TEST_F(Receipts, FiltersAndHeadingsOnThePage) {
    // Dates run against the numbers: receipt 1 is of January 20, receipt 10 of January 11. A sort
    // by date can so be told from one by number.
    for (int i = 1; i <= 10; ++i)
        Receipt(i, {{"תאריך", QString("2024-01-%1").arg(21 - i, 2, 10, QChar('0'))}});
    open();
    showReceipts();
    EXPECT_EQ(Edit(hub_.get(), "מקבלה")->text(), "1");
    EXPECT_EQ(Edit(hub_.get(), "עד_קבלה")->text(), "10");
    EXPECT_EQ(listed().size(), 10);
    list()->setCurrentIndex(list()->model()->index(2, 7));
    EXPECT_EQ(Label(hub_.get(), "DBקבלות")->text(), "שורה מס' 3 מ- 10 שורות");
    TypeInto(hub_.get(), "מקבלה", "5");
    TypeInto(hub_.get(), "עד_קבלה", "9");
    EXPECT_EQ(listed(), (QList<long long>{5, 6, 7, 8, 9}));
    // Heading 6 (date) ascending, then descending.
    testsupport::Press(Label(hub_.get(), "מיון_קבלות(6)"));
    // Of the five, receipt 9 has the earliest date, January 12, and 5 the latest, January 16.
    EXPECT_EQ(listed(), (QList<long long>{9, 8, 7, 6, 5}));
    testsupport::Press(Label(hub_.get(), "מיון_קבלות(6)"));
    EXPECT_EQ(listed(), (QList<long long>{5, 6, 7, 8, 9}));
    // The second press on the same heading turned the order round, and the direction is kept in
    // the settings: true is descending.
    EXPECT_TRUE(tovel::SettingValue(DbMain(), "עולה_יורד_קבלות").toBool());
    // The receipts here are all alike in whether they were printed, so without this one box none
    // is left.
    testsupport::Press(Find<QCheckBox>(hub_.get(), "מקור(1)"));
    EXPECT_TRUE(listed().isEmpty());
    // Puts back both the number bounds and the box just cleared: all ten are listed, not only 5 to
    // 9. The date boxes get bounds wide enough to leave none out.
    Press(hub_.get(), "כולם");
    EXPECT_EQ(listed().size(), 10);
    EXPECT_EQ(shown("מתאריך_קבלה"), "01/01/1900");
    EXPECT_EQ(shown("עד_תאריך_קבלה"), "01/01/3000");
}

class Cancelling : public Receipts, public ::testing::WithParamInterface<bool> {};

// Run with and without a table TBdemihaver: where it exists, cancelling must free the number there
// too, and where it does not, cancelling must still work.
TEST_P(Cancelling, FreesTheLineSoTheNextRunGivesANewNumber) {
    const bool oldFeeTable = GetParam();
    for (int i = 1; i <= 9; ++i)
        Receipt(i);
    // Line and receipt are tied by the number alone. Receipt 7 lies in the middle of nine, so the
    // number given at the end tells a freed 7 from the next after the highest.
    Line(1, 1, 70, true, "2024-01-01", {{"מספר_קבלה", 7}, {"הופק", true}});
    if (oldFeeTable) {
        Exec("CREATE TABLE TBdemihaver (ID INTEGER, מספר_קבלה INTEGER, הופק INTEGER)");
        Exec("INSERT INTO TBdemihaver VALUES (1, 7, 1)");
    }
    open();
    showReceipts();
    list()->setCurrentIndex(list()->model()->index(rowOf(7), 7));
    // The button names the receipt of the current row, so the user sees what a press would cancel.
    EXPECT_EQ(Button(hub_.get(), "בטל")->text(), "בטל 7");
    {
        Boxes boxes(vb::vbYes);
        Press(hub_.get(), "בטל");
        ASSERT_EQ(boxes.calls.size(), 1);
        EXPECT_EQ(boxes.calls[0].prompt, "אשר ביטול קבלה מספר  7  !!!!!");
    }
    // The receipt itself stays in the file, marked as cancelled. Only its line is freed: without
    // its number and flag, the line counts as not receipted again.
    EXPECT_TRUE(Value("SELECT בוטל FROM TBkabalot WHERE ID = 7").toBool());
    EXPECT_FALSE(Value("SELECT הופק FROM TBteromot WHERE ID = 1").toBool());
    EXPECT_TRUE(Value("SELECT מספר_קבלה FROM TBteromot WHERE ID = 1").isNull());
    if (oldFeeTable) {
        EXPECT_TRUE(Value("SELECT מספר_קבלה FROM TBdemihaver").isNull());
    }
    // The row is set anew after the cancelling, so that the button's text and colour are checked
    // for receipt 7.
    list()->setCurrentIndex(list()->model()->index(rowOf(7), 7));
    auto* m = static_cast<HubGridModel*>(list()->model());
    EXPECT_EQ(m->cell(rowOf(7), "Cancel").toString(), "מבוטל");
    auto* cancel = Button(hub_.get(), "בטל");
    EXPECT_EQ(cancel->text(), "מבוטל 7");
    EXPECT_EQ(cancel->palette().color(QPalette::ButtonText), QColor(255, 0, 0));
    // Cancelled already: nothing asked, nothing changes.
    {
        Boxes boxes(vb::vbYes);
        Press(hub_.get(), "בטל");
        EXPECT_TRUE(boxes.calls.isEmpty());
    }
    // A cancelled receipt still counts as stored, so 9 + 1 = 10 is given and 7 is not used again.
    // The 1 passed in does not count while receipts exist.
    const IssueRunResult r = IssueReceipts(1);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.receipts, QList<long long>{10});
}

INSTANTIATE_TEST_SUITE_P(FeeTable, Cancelling, ::testing::Bool());

TEST_F(Receipts, CancelAnsweredNoChangesNothing) {
    Receipt(7);
    Line(1, 1, 70, true, "2024-01-01", {{"מספר_קבלה", 7}, {"הופק", true}});
    open();
    showReceipts();
    const QString before = Dump("TBkabalot") + Dump("TBteromot");
    Boxes boxes(vb::vbNo);
    // No row is chosen first: receipt 7 is the only one listed. The box must have been asked once,
    // or the comparison below would pass without the No.
    Press(hub_.get(), "בטל");
    EXPECT_EQ(boxes.calls.size(), 1);
    EXPECT_EQ(Dump("TBkabalot") + Dump("TBteromot"), before);
}

// Enter on the cancel question as it comes up, as a reflex key answers it,
// presses its No: the receipt and its line stay as they were.
TEST_F(Receipts, TheCancelQuestionDefaultsToNo) {
    Receipt(7);
    Line(1, 1, 70, true, "2024-01-01", {{"מספר_קבלה", 7}, {"הופק", true}});
    open();
    showReceipts();
    list()->setCurrentIndex(list()->model()->index(rowOf(7), 7));
    const QString before = Dump("TBkabalot") + Dump("TBteromot");
    // Real boxes come up here, not the answers of Boxes, as the button that Enter presses depends
    // on the default the box itself sets.
    testsupport::EnterOnBoxes enter;
    Press(hub_.get(), "בטל");
    EXPECT_EQ(enter.asked, QStringList{"אשר ביטול קבלה מספר  7  !!!!!"});
    EXPECT_EQ(enter.pressed, QList<QMessageBox::StandardButton>{QMessageBox::No});
    EXPECT_EQ(Dump("TBkabalot") + Dump("TBteromot"), before);
}

TEST_F(Receipts, ReprintOfTheListAndOfOneReceipt) {
    // Only receipt 10 starts flagged, and the filter below leaves it out, so the reprint has to
    // clear its flag as well as set those of 11 to 13.
    for (int i = 10; i <= 14; ++i)
        Receipt(i, {{"תאריך", QString("2024-01-%1").arg(i)}, {"הדפס", i == 10}});
    // Stored before open(), so the page comes up sorted by date, descending: 13, 12, 11.
    tovel::SetSetting(DbMain(), "שדה_מיון_קבלות", 6);
    tovel::SetSetting(DbMain(), "עולה_יורד_קבלות", true);
    open();
    showReceipts();
    TypeInto(hub_.get(), "מקבלה", "11");
    TypeInto(hub_.get(), "עד_קבלה", "13");
    ASSERT_EQ(listed(), (QList<long long>{13, 12, 11}));
    Press(hub_.get(), "הצג_קבלה");
    ASSERT_EQ(report_.runs.size(), 1);
    // The list shows 13 first, but the queue is read in the order of the numbers.
    EXPECT_EQ(report_.runs[0].queued, (QList<long long>{11, 12, 13}));
    EXPECT_EQ(report_.runs[0].flagged, (QList<long long>{11, 12, 13}));
    EXPECT_EQ(report_.runs[0].to, "2");
    // A double click on receipt 12: it alone, then the boxes and the row back.
    const int row = rowOf(12);
    list()->setCurrentIndex(list()->model()->index(row, 7));
    const QRect cell = list()->visualRect(list()->model()->index(row, 4));
    // A user's double click begins with a single one, so both are sent to the cell.
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, cell.center());
    ASSERT_EQ(report_.runs.size(), 2);
    // The queue is replaced, not added to: 11 and 13 from the reprint before are gone, and one
    // receipt makes one page.
    EXPECT_EQ(report_.runs[1].queued, QList<long long>{12});
    EXPECT_EQ(report_.runs[1].to, "1");
    EXPECT_EQ(Edit(hub_.get(), "מקבלה")->text(), "11");
    EXPECT_EQ(Edit(hub_.get(), "עד_קבלה")->text(), "13");
    EXPECT_EQ(list()->currentIndex().row(), row);
    EXPECT_EQ(listed().size(), 3);
    // An empty list: the message, and the queue stays.
    TypeInto(hub_.get(), "עד_קבלה", "");
    Boxes boxes(vb::vbOK);
    Press(hub_.get(), "הצג_קבלה");
    EXPECT_EQ(boxes.prompts(), QStringList{"אין רשומות!!!"});
    EXPECT_EQ(StationQueue(), QList<long long>{12});
    EXPECT_EQ(report_.runs.size(), 2);
}

// The receipt-number boxes filter the list by whole numbers: letters, an
// exponent, a sign, a fraction or a blank, pasted or typed, are refused with
// a word, and the box and the list stay as they were; a number is taken.
TEST_F(Receipts, AReceiptNumberBoxRefusesWhatIsNoWholeNumberWithAWord) {
    for (int i = 1; i <= 3; ++i)
        Receipt(i);
    open();
    showReceipts();
    const QStringList refused = {tovel::NumberWords({}, false)};
    for (const char* name : {"מקבלה", "עד_קבלה"}) {
        QLineEdit* box = Edit(hub_.get(), name);
        const QString before = box->text();
        const auto enter = [&](const QString& text, bool pasted) {
            // The old text is selected whole, so the entry would replace it. A box that took the
            // entry, or that dropped it but had already cleared the old number, both differ from
            // before.
            testsupport::Press(box);
            box->selectAll();
            if (pasted) {
                QApplication::clipboard()->setText(text);
                QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
            } else {
                testsupport::TypeText(box, text);
            }
        };
        for (const char* text : {"אבג", "1e3", "-5", "2.5", "1 2"}) {
            SCOPED_TRACE(std::string(name) + " pasted " + text);
            // New in each pass, so the comparison asks for exactly one message per entry.
            Boxes boxes(vb::vbOK);
            enter(QString::fromUtf8(text), true);
            EXPECT_EQ(boxes.prompts(), refused);
            EXPECT_EQ(box->text(), before);
            EXPECT_EQ(listed().size(), 3);
        }
        // Single keys, as each refused key could bring a message of its own.
        for (const char* key : {"א", "e", "-", "."}) {
            SCOPED_TRACE(std::string(name) + " typed " + key);
            Boxes boxes(vb::vbOK);
            enter(QString::fromUtf8(key), false);
            EXPECT_EQ(boxes.prompts(), refused);
            EXPECT_EQ(box->text(), before);
        }
    }
    // After all the refusals a plain number still goes in the same way, without a word. As the
    // lower bound, 2 leaves receipts 2 and 3.
    Boxes boxes(vb::vbOK);
    QApplication::clipboard()->setText("2");
    testsupport::Press(Edit(hub_.get(), "מקבלה"));
    Edit(hub_.get(), "מקבלה")->selectAll();
    QTest::keyClick(Edit(hub_.get(), "מקבלה"), Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(boxes.prompts().isEmpty());
    EXPECT_EQ(listed(), (QList<long long>{2, 3}));
}

TEST_F(Receipts, AnImpossibleDateIsRefusedAndTheListKeepsItsRows) {
    Receipt(1);
    open();
    showReceipts();
    ASSERT_EQ(listed().size(), 1);
    Boxes boxes(vb::vbOK);
    TypeInto(hub_.get(), "מתאריך_קבלה", "31/02/2024");
    // Stored behind the page's back, to tell whether the list was read again: a refused date that
    // still reloaded it would show two rows.
    Receipt(2);
    Edit(hub_.get(), "עד_קבלה")->setFocus(); // leaving the date box
    EXPECT_EQ(boxes.prompts(), QStringList{"התאריך 31/02/2024 אינו קיים בלוח השנה !!!"});
    // The impossible date does not stay in the box: the empty mask is back.
    EXPECT_EQ(shown("מתאריך_קבלה"), "__/__/____");
    EXPECT_EQ(listed().size(), 1);
}

} // namespace
