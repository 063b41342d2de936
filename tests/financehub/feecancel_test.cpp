// The membership-fee run stopped by its user: the hub's "חייב דמי חבר" opens
// the fee window, and the progress window's Cancel is pressed at its place
// while the run counts the members for its question or charges them.
#include "hub.h"

#include "support/press.h"
#include "support/runprogresswatch.h"

#include <QSqlQuery>

using namespace hubtest;

namespace {

const QString& kYear = kFeeYear;

// Each fee charge of the year with every field a charge is made of:
// member, sum, reason, pledge date, kind, year, paid, receipted.
QStringList ChargesWhole() {
    QSqlQuery q(DbMain());
    q.prepare("SELECT IDחבר, סכום, סיבה, substr(תאריך_התחייבות, 1, 10), type, shana, "
              "coalesce(שולם, -1), coalesce(הופק, -1) FROM TBteromot WHERE type = 2 ORDER BY "
              "IDחבר, ID");
    EXPECT_TRUE(q.exec());
    QStringList out;
    while (q.next()) {
        QStringList fields;
        for (int i = 0; i < 8; ++i)
            fields << q.value(i).toString();
        out << fields.join('|');
    }
    return out;
}

QString Charge(long long member, bool paid) {
    return QString("%1|100|דמי חבר|2023-09-16|2|%2|%3|0").arg(member).arg(kYear).arg(paid ? 1 : 0);
}

class FeeCancel : public Hub {
protected:
    void SetUp() override {
        Hub::SetUp();
        // Member 3 paid the year's fee already.
        FiveMembersMember3Paid();
    }
    // Presses "חייב דמי חבר" on the hub, and in the fee window "הכנס חדש"
    // and "אישור"; every box is answered Yes. The boxes' texts.
    QStringList chargeFromTheHub() {
        Boxes boxes(vb::vbYes);
        WhenModal window([](QWidget* w) {
            Press(w, "Act(0)");
            Press(w, "Action");
        });
        testsupport::Press(Button(hub_.get(), "Demy_Hver"));
        EXPECT_EQ(window.seen, "FrmDmyHaver");
        return boxes.prompts();
    }
};

const QString kQuestion = QStringLiteral(
    "אתה עומד לחייב את חשבונות החברים בדמי חבר לשנה לפי תעריף!!!\r\nשנה: תשפד\r\nסכום: לפי "
    "תעריף החבר\r\nחברים שיחויבו: %1");
const QString kCharged = QStringLiteral(
    "דמי חבר לשנת תשפד\r\nחברים שחויבו: %1\r\nחברים שכבר חויבו לשנה זו ולא חויבו שוב: %2");

struct CancelCase {
    const char* name;
    const char* run;      // the line of the run whose Cancel is pressed
    const char* at;       // the count it is pressed at
    QStringList counts;   // the counts shown, both runs in turn
    QStringList said;     // the boxes of the run stopped
    QList<int> charged;   // the members charged by it, besides member 3's paid fee
    QStringList saidNext; // the boxes of the next run
};

void PrintTo(const CancelCase& c, std::ostream* os) {
    *os << c.name;
}

class StoppedFeeRun : public FeeCancel, public ::testing::WithParamInterface<CancelCase> {};

// Cancel pressed in the count before the question, or as the charging
// comes to the third of five members: what was charged is whole (member 3
// keeps the fee he paid), the members not reached are not written, the
// window says how far the run went, and the next run charges the rest.
TEST_P(StoppedFeeRun, KeepsTheMembersChargedWholeAndTheNextRunChargesTheRest) {
    const CancelCase& c = GetParam();
    open();
    QStringList said;
    {
        testsupport::RunProgressWatch watch(QString::fromUtf8(c.at), {}, QString::fromUtf8(c.run));
        said = chargeFromTheHub();
        ASSERT_TRUE(watch.cancelled) << watch.counts.join('|').toStdString();
        EXPECT_EQ(watch.counts, c.counts);
    }
    EXPECT_EQ(testsupport::RunProgressWatch::Shown(), nullptr);
    EXPECT_EQ(said, c.said);
    QStringList charges;
    for (long long m = 1; m <= 5; ++m)
        if (m == 3 || c.charged.contains(int(m))) charges << Charge(m, m == 3);
    EXPECT_EQ(ChargesWhole(), charges);
    // The hub shows what was stored: the members charged owe their fee.
    QStringList owing;
    for (int m : c.charged)
        owing << QString::number(m);
    EXPECT_EQ(column("ReshetTormim", "Memb"), owing);

    // The next run, not stopped, charges the members the first did not reach.
    said = chargeFromTheHub();
    EXPECT_EQ(said, c.saidNext);
    EXPECT_EQ(ChargesWhole(), (QStringList{Charge(1, false), Charge(2, false), Charge(3, true),
                                           Charge(4, false), Charge(5, false)}));
    EXPECT_EQ(column("ReshetTormim", "Memb"), (QStringList{"1", "2", "4", "5"}));
    EXPECT_EQ(Value("SELECT count(*) FROM (SELECT ID FROM TBteromot GROUP BY ID HAVING "
                    "count(*) > 1)")
                  .toInt(),
              0);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, StoppedFeeRun,
    ::testing::Values(CancelCase{"WhileCharging",
                                 "חיוב דמי חבר",
                                 "3 מתוך 5",
                                 {"1 מתוך 5", "2 מתוך 5", "3 מתוך 5", "4 מתוך 5", "5 מתוך 5",
                                  "1 מתוך 5", "2 מתוך 5", "3 מתוך 5"},
                                 {kQuestion.arg(4),
                                  kCharged.arg(2).arg(1) +
                                      "\r\nהפעולה הופסקה. חברים שלא הגיעה אליהם (לא שונה "
                                      "להם דבר): 2"},
                                 {1, 2},
                                 {kQuestion.arg(2), kCharged.arg(2).arg(3)}},
                      // The count cut short asks nothing and charges nobody.
                      CancelCase{"WhileCounting",
                                 "ספירת דמי החבר לחיוב",
                                 "2 מתוך 5",
                                 {"1 מתוך 5", "2 מתוך 5"},
                                 {},
                                 {},
                                 {kQuestion.arg(4), kCharged.arg(4).arg(1)}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
