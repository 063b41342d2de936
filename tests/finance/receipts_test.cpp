// Receipt numbering and the receipt of one money line, without a window.
#include "fixture.h"

#include "db/keys.h"
#include "finance/receipts.h"

#include <QSqlQuery>

using namespace tovel::finance;
using namespace financetest;

namespace {

// Checks how receipt numbers are chosen and what issuing a receipt writes. Most tests put money
// lines into TBteromot with `AddLine`, sometimes with an earlier receipt in TBkabalot, then call
// `ReceiptMoneyLine` and read the tables back. The two tables have to change together: a new
// receipt row goes with its number and the mark on the line, and a refusal or failure leaves both
// as they were. The lines refer to the three members added in the set-up, the second of whom has a
// status that changes how the receipt addresses him.
class Receipts : public FinanceFixture {
protected:
    void SetUp() override {
        FinanceFixture::SetUp();
        AddMember(1, "כהן", "משה");
        AddMember(2, "לוי", "דוד", "נפטר");
        AddMember(3, "מזרחי", "יוסף");
    }
    // By default the line is a cash payment not yet receipted. `produced` is a QVariant so that a
    // test can store NULL as well as true or false. An addressee of 0 leaves the column out of the
    // insert instead of storing 0.
    static void AddLine(long long id, long long member, double amount, bool paid,
                        const QString& means = "מזומן", const QVariant& produced = false,
                        long long addressee = 0) {
        QVariantMap f{{"ID", id},     {"IDחבר", member},       {"סכום", amount},
                      {"שולם", paid}, {"באמצעות", means},      {"הופק", produced},
                      {"type", 1},    {"סיבה", "עליה,בראשית"}, {"תאריך_תשלום", "2024-03-01"}};
        if (addressee) f.insert("IDעל_שם", addressee);
        Insert("TBteromot", f);
    }
};

// An empty result means "ask again" and is given only for the fraction. Cancel, empty text, words,
// zero and negative numbers all fall back to 1. Leading blanks are skipped and digits before a
// letter count, so "12א" gives 12.
TEST(FirstReceiptAnswer, ReadsTheFirstNumber) {
    const struct {
        std::optional<QString> answer;
        std::optional<long long> number;
    } cases[] = {
        {QString("500"), 500},      {QString("12א"), 12},
        {QString(""), 1},           {QString("0"), 1},
        {QString("-4"), 1},         {QString("abc"), 1},
        {std::nullopt, 1},          {QString("1.5"), std::nullopt},
        {QString(" 40000"), 40000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FirstReceiptAnswer(c.answer), c.number)
            << (c.answer ? c.answer->toStdString() : std::string("<cancel>"));
}

TEST_F(Receipts, NumberingAsksOnlyBeforeTheFirstReceiptAndAgainForAFraction) {
    Inputs inputs;
    // The fraction is rejected, so the question comes a second time and takes 500; hence the two
    // recorded calls.
    inputs.next(QString("1.5"));
    inputs.next(QString("500"));
    EXPECT_EQ(NxtIdKabala(true), 500);
    ASSERT_EQ(inputs.calls.size(), 2);
    EXPECT_EQ(inputs.calls[0].title, FirstReceiptTitle());
    EXPECT_EQ(inputs.calls[0].defaultText, "1");
    EXPECT_TRUE(inputs.calls[0].prompt.startsWith("אזהרה!!!\r\nמסך זה יופיע פעם אחת בלבד,\r\n"));
    // The table is still empty and the 500 answered above was not remembered: asking for a number
    // writes no receipt, so the fallback is 1 again.
    EXPECT_EQ(NxtIdKabala(false), 1); // no question without ask
    EXPECT_EQ(inputs.calls.size(), 2);

    Insert("TBkabalot", {{"ID", 120}, {"שורה", 0}});
    EXPECT_EQ(NxtIdKabala(true), 121);
    EXPECT_EQ(inputs.calls.size(), 2);
}

TEST_F(Receipts, ReceiptRowCarriesTheLineAndTheMourningMark) {
    AddLine(7, 2, 180.5, true, "שק", false, 3);
    // Receipt 40 is still marked for printing. Issuing with true as the last argument must take
    // that mark away, which the count of one further down proves.
    Insert("TBkabalot", {{"ID", 40}, {"שורה", 0}, {"הדפס", true}});
    const ReceiptOutcome out = ReceiptMoneyLine(7, 1, true);
    ASSERT_EQ(out.result, ReceiptResult::Issued) << out.error.toStdString();
    EXPECT_EQ(out.receipt, 41);
    QSqlQuery q(DbMain());
    ASSERT_TRUE(q.exec("SELECT ID, תאריך, type, typ, IDחבר, IDעל_שם, לכבוד, עבור, סכום, בוטל, "
                       "מקור, שורה, הדפס, name FROM TBkabalot WHERE ID = 41"));
    ASSERT_TRUE(q.next());
    // This differs from the payment date 2024-03-01 that `AddLine` stores, so the receipt does not
    // take its date from the line.
    EXPECT_EQ(q.value("תאריך").toString(), "2024-03-10");
    EXPECT_EQ(q.value("type").toInt(), 1);
    EXPECT_EQ(q.value("typ").toString(), "TBteromot");
    EXPECT_EQ(q.value("IDחבר").toLongLong(), 2);
    EXPECT_EQ(q.value("IDעל_שם").toLongLong(), 3);
    // The name is that of member 2, who made the payment, with the mourning mark after two blanks.
    // Member 3 appears on the row only by his number.
    EXPECT_EQ(q.value("לכבוד").toString(), "לוי דוד  ז\"ל");
    EXPECT_EQ(q.value("עבור").toString(), "עליה,בראשית");
    EXPECT_EQ(q.value("סכום").toDouble(), 180.5);
    EXPECT_EQ(q.value("בוטל").toInt(), 0);
    EXPECT_EQ(q.value("מקור").toInt(), 0);
    EXPECT_EQ(q.value("שורה").toInt(), 0);
    EXPECT_NE(q.value("הדפס").toInt(), 0);
    EXPECT_TRUE(q.value("name").isNull());
    EXPECT_EQ(Value("SELECT count(*) FROM TBkabalot WHERE הדפס <> 0").toInt(), 1);
    EXPECT_EQ(Value("SELECT מספר_קבלה FROM TBteromot WHERE ID = 7").toLongLong(), 41);
    EXPECT_NE(Value("SELECT הופק FROM TBteromot WHERE ID = 7").toInt(), 0);
}

TEST_F(Receipts, FirstNumberIsUsedOnlyOnAnEmptyTable) {
    AddLine(1, 1, 10, true);
    AddLine(2, 1, 20, true);
    EXPECT_EQ(ReceiptMoneyLine(1, 500).receipt, 500);
    // The 900 is ignored because receipt 500 now exists, and numbering goes on from there to 501.
    EXPECT_EQ(ReceiptMoneyLine(2, 900).receipt, 501);
}

TEST_F(Receipts, KeysAbove32767) {
    AddLine(40000, 1, 10, true);
    // 32767 is the largest signed 16-bit number. The next receipt, 32768, and the line key 40000
    // would both overflow if either were held in such a type.
    Insert("TBkabalot", {{"ID", 32767}, {"שורה", 0}});
    const ReceiptOutcome out = ReceiptMoneyLine(40000);
    ASSERT_EQ(out.result, ReceiptResult::Issued) << out.error.toStdString();
    EXPECT_EQ(out.receipt, 32768);
    EXPECT_EQ(Value("SELECT מספר_קבלה FROM TBteromot WHERE ID = 40000").toLongLong(), 32768);
}

TEST_F(Receipts, LinesThatGetNoReceipt) {
    AddLine(1, 1, 10, true, "הנחה");
    AddLine(2, 1, 10, false);
    AddLine(3, 1, 10, true, "מזומן", true);
    AddLine(4, 1, 10, true, "מזומן", QVariant::fromValue(nullptr)); // a Null flag is no receipt
    const QString before = Dump("TBteromot");
    EXPECT_EQ(ReceiptCheck(1), ReceiptResult::Discount);
    EXPECT_EQ(ReceiptMoneyLine(1).result, ReceiptResult::Discount);
    EXPECT_EQ(ReceiptMoneyLine(2).result, ReceiptResult::NotReceiptable);
    EXPECT_EQ(ReceiptMoneyLine(3).result, ReceiptResult::NotReceiptable);
    EXPECT_EQ(ReceiptMoneyLine(99).result, ReceiptResult::NotReceiptable);
    EXPECT_EQ(Dump("TBteromot"), before);
    EXPECT_EQ(Value("SELECT count(*) FROM TBkabalot").toInt(), 0);
    EXPECT_EQ(ReceiptMoneyLine(4).result, ReceiptResult::Issued);
    EXPECT_EQ(ReceiptMoneyLine(4).result, ReceiptResult::NotReceiptable); // never twice
}

TEST_F(Receipts, FailureAfterTheReceiptRowLeavesNeither) {
    AddLine(5, 1, 10, true);
    Insert("TBkabalot", {{"ID", 9}, {"שורה", 0}, {"הדפס", true}});
    // The trigger fires when the receipt number is written to the line. ABORT undoes only that one
    // statement and leaves an open transaction standing, so a receipt row already inserted
    // disappears only if the whole transaction is rolled back.
    Exec("CREATE TRIGGER refuse_mark BEFORE UPDATE OF מספר_קבלה ON TBteromot "
         "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    // Both snapshots are taken after the preparations, so a difference later can only come from
    // the failed call.
    const QString lines = Dump("TBteromot"), receipts = Dump("TBkabalot");
    const ReceiptOutcome out = ReceiptMoneyLine(5);
    EXPECT_EQ(out.result, ReceiptResult::Failed);
    EXPECT_TRUE(out.error.contains("disk full")) << out.error.toStdString();
    EXPECT_EQ(Dump("TBteromot"), lines);
    EXPECT_EQ(Dump("TBkabalot"), receipts); // no receipt 10; receipt 9 still queued
}

TEST_F(Receipts, BatchKeepsTheQueue) {
    AddLine(1, 1, 10, true);
    AddLine(2, 1, 20, true);
    // With false as the last argument earlier print marks stay, so both receipts remain queued.
    // With true the second call would have cleared the first mark and the count would be 1.
    ReceiptMoneyLine(1, 1, false);
    ReceiptMoneyLine(2, 1, false);
    EXPECT_EQ(Value("SELECT count(*) FROM TBkabalot WHERE הדפס <> 0").toInt(), 2);
}

} // namespace
