// The yearly membership-fee run over the ledger.
#include "fixture.h"

#include "common/dbmain.h"
#include "db/lookups.h"
#include "finance/feerun.h"
#include "members/memberfields.h"

#include <QSqlQuery>

using namespace financetest;
using tovel::finance::FeeAction;
using tovel::finance::FeeOutcome;
using tovel::finance::FeeRun;
using tovel::finance::FirstOfTishrei;
using tovel::finance::RunFees;

namespace {

// Sets up a small ledger for each test, runs the yearly fee charges on it and compares the rows
// left behind with the counts and texts the run reports. The tests mostly go through run(), which
// expects success, and read the result back with charges(), a line of member:sum:state entries.
// Rows that must exist beforehand are put in with addCharge(). Tests of a failing, stopped or
// previewed run call RunFees or PreviewFees directly, since they need the hook, the progress
// callback or the failed outcome. The row hook outlives a single call, so teardown clears it.
class Fees : public FinanceFixture {
protected:
    // Members 1 and 2 get tariff 2 at 100 and member 3 gets no tariff. The expected values rest on
    // this: a plain Create makes two charges of 100, and member 3 shows what happens to someone
    // without a price.
    void SetUp() override {
        FinanceFixture::SetUp();
        Insert("TBtarifdemihaver", {{"ID", 2}, {"שם", "מלא"}, {"מחיר", "100"}});
        AddMember(1, "כהן", "משה");
        AddMember(2, "לוי", "דוד");
        AddMember(3, "ישראלי", "יוסף");
        Exec("UPDATE TBmitpall SET tariff = 2 WHERE ID IN (1, 2)");
    }
    // The hook set by one test captures a local variable by reference. Clearing it here, before
    // the base teardown, keeps a later run from calling into a variable that no longer exists.
    void TearDown() override {
        tovel::finance::setFeeRowHook({});
        FinanceFixture::TearDown();
    }
    // Member 0 means all members and fixed 0 means the tariff's price. The outcome is returned
    // even when the expectation on ok fails, so a test that wants a failure must call RunFees
    // itself.
    FeeOutcome run(FeeAction action, const QString& year = "תשפה", long long member = 0,
                   double fixed = 0) {
        FeeOutcome out = RunFees(DbMain(), FeeRun{action, year, member, fixed});
        EXPECT_TRUE(out.ok) << out.error.toStdString();
        return out;
    }
    // The charges of a year (by default the one the tests run on).
    QString charges(const QString& year = "תשפה") { return FeeCharges(year); }
    // The first number is the ledger row and the second the member: addCharge(3, 4, 70, true) is
    // row 3, a paid charge of member 4. The year goes in as given, which lets a test store another
    // spelling.
    void addCharge(long long id, long long member, double sum, bool paid,
                   const QString& year = "תשפה") {
        AddFeeCharge(id, member, sum, paid, year);
    }
};

TEST_F(Fees, ANewRunChargesTariffedMembersOnceOnFirstOfTishrei) {
    // One day after 1 Tishrei תשפה, which is 3 October 2024, so a charge pledged on that day
    // already counts in the balance.
    const QVariant after1Tishrei = QDate(2024, 10, 4);
    EXPECT_DOUBLE_EQ(tovel::HaverBalance(1, after1Tishrei), 0);
    FeeOutcome out = run(FeeAction::Create);
    EXPECT_EQ(out.added, 2);
    EXPECT_EQ(charges(), "1:100:open 2:100:open");
    EXPECT_EQ(Value("SELECT סיבה FROM TBteromot WHERE IDחבר = 1").toString(), "דמי חבר");
    // The text is day first, 3 October; DateFieldValue turns it into the form the column is
    // compared in.
    EXPECT_EQ(Value("SELECT תאריך_התחייבות FROM TBteromot WHERE IDחבר = 1"),
              tovel::members::DateFieldValue("03/10/2024"));
    // The open charge counts against the balance from 1 Tishrei on.
    EXPECT_DOUBLE_EQ(tovel::HaverBalance(1, after1Tishrei), -100);
    EXPECT_DOUBLE_EQ(tovel::HaverBalance(3, after1Tishrei), 0);
    // The run again adds nothing.
    EXPECT_EQ(run(FeeAction::Create).added, 0);
    EXPECT_EQ(charges(), "1:100:open 2:100:open");
}

TEST_F(Fees, TishreiOfALeapAndACommonYear) {
    // The distance between these dates varies: 383 days from the first to the second, 355 from the
    // second to the third. Adding a fixed number of days to the previous year would miss.
    EXPECT_EQ(FirstOfTishrei("תשפד"), QDate(2023, 9, 16)); // 5784, a leap year
    EXPECT_EQ(FirstOfTishrei("תשפה"), QDate(2024, 10, 3)); // 5785, a common year
    EXPECT_EQ(FirstOfTishrei("תשפו"), QDate(2025, 9, 23));
}

TEST_F(Fees, AFixedSumOrOneMember) {
    run(FeeAction::Create, "תשפה", 0, 1200);
    EXPECT_EQ(charges(), "1:1200:open 2:1200:open");
    // The year differs from the run above, so member 2's earlier charge does not stand in the way.
    // With no fixed sum given, the price falls back to the tariff's 100.
    run(FeeAction::Create, "תשפו", 2);
    EXPECT_EQ(charges("תשפו"), "2:100:open");
    // A member without a tariff gets nothing, not even a fixed sum.
    EXPECT_EQ(run(FeeAction::Create, "תשפז", 3, 50).added, 0);
}

TEST_F(Fees, UpdateRepricesOpenChargesAndLeavesASettledYear) {
    addCharge(1, 1, 100, false);
    addCharge(2, 2, 100, true); // a charge later paid
    // The price changes after both rows are stored, so 120 in the result can come only from the
    // update.
    Exec("UPDATE TBtarifdemihaver SET מחיר = '120' WHERE ID = 2");
    run(FeeAction::Update);
    EXPECT_EQ(charges(), "1:120:open 2:100:paid");
    // Still two rows: the update left no old row beside the re-priced one and gave the member who
    // had paid no second charge.
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TBteromot").toInt(), 2);
}

TEST_F(Fees, DeleteRemovesOnlyOpenChargesOfTheYear) {
    addCharge(1, 1, 100, false);
    addCharge(2, 2, 100, true);
    // Member 3 has no tariff, yet his open charge goes too: deletion looks at the row, not at
    // whether the member has a price.
    addCharge(3, 3, 80, false);
    addCharge(4, 1, 90, false, "תשפו");
    // Rows 1 and 3 are deleted. Row 2 is paid and row 4 belongs to another year.
    EXPECT_EQ(run(FeeAction::Delete).deleted, 2);
    EXPECT_EQ(charges(), "2:100:paid");
    EXPECT_EQ(charges("תשפו"), "1:90:open");
}

TEST_F(Fees, AYearTypedTwoWaysIsChargedOnce) {
    addCharge(1, 1, 100, false, "תשפ\"ה");
    // The stored year has its ה at the end and this one has it in front, but both are read as
    // תשפה. Member 1 therefore counts as charged and only member 2 is added.
    EXPECT_EQ(run(FeeAction::Create, "ה\"תשפ").added, 1);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TBteromot WHERE IDחבר = 1").toInt(), 1);
    // The new row carries the year in its normal letters, not as it was passed to the run.
    EXPECT_EQ(Value("SELECT shana FROM TBteromot WHERE IDחבר = 2").toString(), "תשפה");
    // Delete and update find the row stored the other way.
    EXPECT_EQ(run(FeeAction::Delete).deleted, 2);
}

TEST_F(Fees, NewRowsTakeTheFirstFreeNumbers) {
    // A third member with a tariff, so the run needs three numbers: one to fill the gap and two
    // beyond the highest.
    Insert("TBmitpall", {{"ID", 4}, {"family", "א"}, {"tariff", 2}});
    // These rows only occupy numbers. They belong to another year and to a member without a
    // tariff, so they do not affect who is charged.
    for (long long id : {1, 2, 4})
        addCharge(id, 3, 10, true, "תשפ");
    run(FeeAction::Create);
    QSqlQuery q(DbMain());
    ASSERT_TRUE(q.exec("SELECT ID FROM TBteromot WHERE shana = 'תשפה' ORDER BY IDחבר"));
    QList<long long> ids;
    while (q.next())
        ids << q.value(0).toLongLong();
    // With 1, 2 and 4 taken, member 1 gets 3, member 2 gets 5 and member 4 gets 6.
    EXPECT_EQ(ids, (QList<long long>{3, 5, 6}));
}

TEST_F(Fees, AFailureMidRunLeavesTheLedgerAsItWas) {
    addCharge(7, 3, 10, true, "תשפ");
    const QString before = Dump("TBteromot");
    int rows = 0;
    // The hook returns true on its first call (1 < 2) and false on the second (2 < 2), so the run
    // fails after one row has gone through.
    tovel::finance::setFeeRowHook([&](long long) { return ++rows < 2; });
    FeeOutcome out = RunFees(DbMain(), FeeRun{FeeAction::Create, "תשפה", 0, 0});
    EXPECT_FALSE(out.ok);
    EXPECT_FALSE(out.error.isEmpty());
    // The first member's row must be undone as well. A failure takes back the whole run, unlike a
    // stop through the progress callback, which keeps the members already done.
    EXPECT_EQ(Dump("TBteromot"), before);
}

// A run stopped by its progress after the first of three members: that
// member's charge is stored whole, the others are left as they were, and
// the run says how many it did not reach. A count before the question that
// is stopped counts nothing and changes nothing.
TEST_F(Fees, AStoppedRunKeepsTheMembersDoneWholeAndSaysWhatIsLeft) {
    Insert("TBmitpall", {{"ID", 4}, {"family", "א"}, {"tariff", 2}});
    struct Case {
        FeeAction action;
        bool charged; // the members had open charges of 100 before
        // The ledger as charges() lists it after the stopped run, followed by the whole Hebrew
        // outcome text.
        const char* after;
        const char* said;
    } cases[] = {
        {FeeAction::Create, false, "1:120:open",
         "דמי חבר לשנת תשפה\r\nחברים שחויבו: 1\r\nחברים שכבר חויבו לשנה זו ולא חויבו שוב: "
         "0\r\nהפעולה הופסקה. חברים שלא הגיעה אליהם (לא שונה להם דבר): 2"},
        {FeeAction::Update, true, "1:120:open 2:100:open 4:100:open",
         "דמי חבר לשנת תשפה\r\nחיובים פתוחים שעודכנו: 1\r\nחיובים פתוחים שנמחקו (לחבר אין "
         "עוד מחיר): 0\r\nחברים שחויבו לראשונה לשנה זו: 0\r\nחברים ששילמו לשנה זו או חויבו "
         "ידנית, ולא שונו: 0\r\nהפעולה הופסקה. חברים שלא הגיעה אליהם (לא שונה להם דבר): 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.action));
        // The cases share one fixture, so each starts by emptying the ledger.
        Exec("DELETE FROM TBteromot");
        Exec("UPDATE TBtarifdemihaver SET מחיר = '100' WHERE ID = 2");
        if (c.charged)
            for (long long m : {1, 2, 4})
                addCharge(m, m, 100, false);
        // Raising the price after the old charges are in place tells the rows apart: 120 was
        // written by this run, 100 was not reached.
        Exec("UPDATE TBtarifdemihaver SET מחיר = '120' WHERE ID = 2");
        const QString before = Dump("TBteromot");
        const FeeRun r{c.action, "תשפה", 0, 0};
        QList<QPair<int, int>> told;
        // Records each report and asks to stop once one member is done: at done = 1, done < 1 is
        // false.
        auto stopAfterOne = [&](int done, int total) {
            told << qMakePair(done, total);
            return done < 1;
        };
        const FeeOutcome counted = tovel::finance::PreviewFees(DbMain(), r, stopAfterOne);
        // A stopped preview is not ok, because its counts are incomplete. A stopped run is ok and
        // sets stopped, because what it stored stands.
        EXPECT_FALSE(counted.ok);
        EXPECT_EQ(Dump("TBteromot"), before);
        const FeeOutcome out = RunFees(DbMain(), r, stopAfterOne);
        EXPECT_TRUE(out.ok) << out.error.toStdString();
        EXPECT_TRUE(out.stopped);
        EXPECT_EQ(out.left, 2);
        // The list collects reports from both calls: one (1, 3) from the preview and one from the
        // run. Neither reports again after being told to stop.
        EXPECT_EQ(told, (QList<QPair<int, int>>{{1, 3}, {1, 3}}));
        EXPECT_EQ(charges(), c.after);
        EXPECT_EQ(tovel::finance::FeeOutcomeText(c.action, out, false), c.said);
    }
}

// A membership-fee pledge entered by hand carries no year: it is the fee of
// the year its pledge date falls in, and no run charges that member again.
TEST_F(Fees, AFeePledgedByHandInTheYearIsNotChargedAgain) {
    // תשפה runs from 03/10/2024 to 22/09/2025.
    const struct {
        const char* what;
        // Fields laid over the basic line built in the loop; a case names just what differs.
        QVariantMap line;
        bool counts; // the member has his fee of the year
    } cases[] = {
        {"pledged on 1 Tishrei", {{"תאריך_התחייבות", "2024-10-03"}}, true},
        {"pledged on the year's last day", {{"תאריך_התחייבות", "2025-09-22"}}, true},
        {"pledged with a time of day", {{"תאריך_התחייבות", "2025-01-05 10:30:00"}}, true},
        {"an empty year text", {{"תאריך_התחייבות", "2025-01-05"}, {"shana", ""}}, true},
        {"pledged the day before", {{"תאריך_התחייבות", "2024-10-02"}}, false},
        {"pledged in the next year", {{"תאריך_התחייבות", "2025-09-23"}}, false},
        {"a fee payment, not a pledge",
         {{"תאריך_התחייבות", "2025-01-05"}, {"שולם", true}, {"תאריך_תשלום", "2025-01-05"}},
         false},
        {"a donation, not a fee", {{"תאריך_התחייבות", "2025-01-05"}, {"type", 1}}, false},
        {"a fee of another year's text",
         {{"תאריך_התחייבות", "2025-01-05"}, {"shana", "תשפו"}},
         false},
        {"no pledge date", {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Exec("DELETE FROM TBteromot");
        // The basic line is an unpaid fee of 100 for member 1 with no year text and no pledge
        // date.
        QVariantMap line{{"ID", 50},  {"IDחבר", 1},        {"סכום", 100.0},
                         {"type", 2}, {"סיבה", "דמי חבר"}, {"שולם", false}};
        // Assigning by key replaces a basic value where the case gives its own, as the payment
        // case does with שולם, and adds the rest.
        for (auto it = c.line.cbegin(); it != c.line.cend(); ++it)
            line[it.key()] = it.value();
        Insert("TBteromot", line);
        const FeeOutcome out = run(FeeAction::Create);
        // Member 2 is charged in every case. Member 1 joins him only when row 50 is not his fee of
        // the year.
        EXPECT_EQ(out.charged, c.counts ? 1 : 2);
        EXPECT_EQ(out.already, c.counts ? 1 : 0);
        // Row 50 never carries the year text תשפה, so it does not appear here even when it counts
        // as the member's fee.
        EXPECT_EQ(charges(), c.counts ? "2:100:open" : "1:100:open 2:100:open");
        // Update neither charges him again nor touches what was typed.
        auto typed = [] {
            // The row is joined into one string to compare it at a glance. In SQL, joining with a
            // null gives null, so the two columns that may be empty go through coalesce; otherwise
            // the comparison would see nothing.
            return Value("SELECT ID || '|' || IDחבר || '|' || סכום || '|' || coalesce(shana, '') "
                         "|| '|' || coalesce(תאריך_התחייבות, '') || '|' || type || '|' || שולם "
                         "FROM TBteromot WHERE ID = 50")
                .toString();
        };
        const QString line50 = typed();
        const FeeOutcome again = run(FeeAction::Update);
        // When row 50 does not count, both members hold open charges from the Create above. Those
        // are updated, so nobody is reported as already settled.
        EXPECT_EQ(again.already, c.counts ? 1 : 0);
        EXPECT_EQ(again.charged, 0);
        EXPECT_EQ(charges(), c.counts ? "2:100:open" : "1:100:open 2:100:open");
        EXPECT_EQ(typed(), line50);
        // Delete takes the run's charges and leaves the line typed by hand.
        run(FeeAction::Delete);
        // Row 50 survives even where it is an open fee dated within the year: deletion goes by the
        // year text, which it lacks or has for another year.
        EXPECT_EQ(typed(), line50);
        EXPECT_EQ(charges(), "");
    }
}

TEST_F(Fees, WhatARunSays) {
    // Filled in by hand to test the wording apart from the ledger. The last argument of
    // FeeOutcomeText picks the language: false for Hebrew, true for English.
    FeeOutcome out;
    out.year = "תשפה";
    out.charged = 3;
    out.already = 2;
    EXPECT_EQ(tovel::finance::FeeOutcomeText(FeeAction::Create, out, false),
              "דמי חבר לשנת תשפה\r\nחברים שחויבו: 3\r\nחברים שכבר חויבו לשנה זו ולא חויבו "
              "שוב: 2");
    EXPECT_EQ(tovel::finance::FeeOutcomeText(FeeAction::Create, out, true),
              "Membership fee for תשפה\r\nMembers charged: 3\r\nMembers already charged for "
              "this year, not charged again: 2");
    // The same outcome is reused, so already is still 2 and shows up in the last line of both
    // update texts.
    out.updated = 4;
    out.deleted = 3;
    out.charged = 1;
    EXPECT_EQ(tovel::finance::FeeOutcomeText(FeeAction::Update, out, false),
              "דמי חבר לשנת תשפה\r\nחיובים פתוחים שעודכנו: 4\r\nחיובים פתוחים שנמחקו (לחבר "
              "אין עוד מחיר): 3\r\nחברים שחויבו לראשונה לשנה זו: 1\r\nחברים ששילמו לשנה זו "
              "או חויבו ידנית, ולא שונו: 2");
    EXPECT_EQ(tovel::finance::FeeOutcomeText(FeeAction::Update, out, true),
              "Membership fee for תשפה\r\nOpen charges updated: 4\r\nOpen charges deleted "
              "(the member has no price now): 3\r\nMembers charged for this year for the first "
              "time: 1\r\nMembers who had paid this year or were charged by hand, left as they "
              "were: 2");
    // The updated, charged and already counts are still set from above, but the text for a
    // deletion mentions only the deleted ones.
    out.deleted = 5;
    EXPECT_EQ(tovel::finance::FeeOutcomeText(FeeAction::Delete, out, true),
              "Membership fee for תשפה\r\nOpen charges deleted: 5");
    // A run's own counts.
    addCharge(1, 1, 100, false);
    FeeOutcome made = run(FeeAction::Create);
    EXPECT_EQ(made.year, "תשפה");
    EXPECT_EQ(made.charged, 1);
    EXPECT_EQ(made.already, 1);
    made = run(FeeAction::Update);
    // The price is still 100, so no sum changes; updated counts the open charges handled, not the
    // sums that differ.
    EXPECT_EQ(made.updated, 2);
    EXPECT_EQ(made.deleted, 0);
    EXPECT_EQ(made.charged, 0);
    EXPECT_EQ(run(FeeAction::Delete).deleted, 2);
}

// An update whose tariff is now priced 0 deletes the open charges of that
// tariff's members: the question and the outcome say so, each count as the
// ledger shows it before and after the run.
TEST_F(Fees, AnUpdateThatDeletesSaysWhatItDeletesInTheLedgersCounts) {
    Insert("TBtarifdemihaver", {{"ID", 3}, {"שם", "חצי"}, {"מחיר", "70"}});
    for (int id : {4, 5, 6})
        AddMember(id, "חבר", QString::number(id));
    Exec("UPDATE TBmitpall SET tariff = 3 WHERE ID IN (4, 5, 6)");
    // A price of 0 is treated as no price at all: the charges are removed, not set to 0.
    Exec("UPDATE TBtarifdemihaver SET מחיר = '0' WHERE ID = 2");
    addCharge(1, 1, 100, false); // tariff 2, now 0: deleted
    addCharge(2, 2, 100, false); // tariff 2, now 0: deleted
    addCharge(3, 4, 70, true);   // paid: left as it is
    addCharge(7, 5, 50, false);  // re-priced to 70
    addCharge(8, 3, 40, false);  // no tariff: not in the run
    // Counts the year's fee rows that meet a further condition. The condition holds Hebrew column
    // names, hence the conversion from UTF-8.
    const auto count = [](const char* where) {
        return Value(QStringLiteral("SELECT count(*) FROM TBteromot WHERE type = 2 AND shana = "
                                    "'תשפה' AND ") +
                     QString::fromUtf8(where))
            .toInt();
    };
    // These four counts are taken before the run, because it changes the rows they look at. Here
    // they come to 2 charges to delete, 1 to re-price (row 7), 1 member to charge (member 6) and 1
    // settled (row 3).
    const int openOfPriceless = count("coalesce(שולם, 0) = 0 AND IDחבר IN (1, 2)");
    const int toReprice = count("coalesce(שולם, 0) = 0 AND IDחבר IN (4, 5, 6)");
    const int withoutCharge =
        Value("SELECT count(*) FROM TBmitpall m WHERE tariff = 3 AND NOT EXISTS (SELECT 1 FROM "
              "TBteromot t WHERE t.IDחבר = m.ID AND t.type = 2 AND t.shana = 'תשפה')")
            .toInt();
    const int settled = count("coalesce(שולם, 0) <> 0");
    const FeeRun update{FeeAction::Update, "תשפה", 0, 0};
    // Must come before the run: the question has to foretell the same numbers the outcome reports.
    const FeeOutcome preview = tovel::finance::PreviewFees(DbMain(), update);
    ASSERT_TRUE(preview.ok) << preview.error.toStdString();
    const QString asked = tovel::finance::FeeQuestionText("?", update, preview, false);
    const FeeOutcome out = run(FeeAction::Update);
    EXPECT_EQ(count("IDחבר IN (1, 2)"), 0);
    // Asking for ID = 7 also checks that the re-priced charge keeps its row number.
    EXPECT_EQ(count("coalesce(שולם, 0) = 0 AND IDחבר = 5 AND סכום = 70 AND ID = 7"), toReprice);
    EXPECT_EQ(count("IDחבר = 6 AND coalesce(שולם, 0) = 0 AND סכום = 70"), withoutCharge);
    EXPECT_EQ(count("IDחבר = 3 AND סכום = 40"), 1);
    // The question lists new charges first, then updates and deletions, and does not mention
    // settled members. The outcome below has another order, so the arguments differ too.
    EXPECT_EQ(asked, QString("?\r\nשנה: תשפה\r\nסכום: לפי תעריף החבר\r\nחברים שיחויבו: %1\r\n"
                             "חיובים פתוחים שיעודכנו: %2\r\nחיובים פתוחים שימחקו (לחבר אין "
                             "עוד מחיר): %3")
                         .arg(withoutCharge)
                         .arg(toReprice)
                         .arg(openOfPriceless));
    EXPECT_EQ(tovel::finance::FeeOutcomeText(FeeAction::Update, out, false),
              QString("דמי חבר לשנת תשפה\r\nחיובים פתוחים שעודכנו: %1\r\nחיובים פתוחים "
                      "שנמחקו (לחבר אין עוד מחיר): %2\r\nחברים שחויבו לראשונה לשנה זו: "
                      "%3\r\nחברים ששילמו לשנה זו או חויבו ידנית, ולא שונו: %4")
                  .arg(toReprice)
                  .arg(openOfPriceless)
                  .arg(withoutCharge)
                  .arg(settled));
}

} // namespace
