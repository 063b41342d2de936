// Another station saves while this station's long run goes: the fee run and
// the receipts run, each started from the hub with its progress window up,
// and at a count of that window another station (this test program run
// again) saves a member's record, adds a money line under the number the run
// would give next and frees a number by a delete. Each save goes through, and
// the run goes on around them: what it writes after them is whole, a freed
// number is given again, no number is given twice.
#include "hub.h"
#include "receiptreport.h"

#include "support/otherstation.h"
#include "support/press.h"
#include "support/runprogresswatch.h"

#include <QLabel>
#include <QSqlQuery>
#include <QTabBar>

using namespace hubtest;

namespace {

// A table's rows, each "field|field|...", in the order given.
QStringList Rows(const QString& sql, int fields) {
    QSqlQuery q(DbMain());
    EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
    QStringList out;
    while (q.next()) {
        QStringList row;
        for (int i = 0; i < fields; ++i)
            row << q.value(i).toString();
        out << row.join('|');
    }
    return out;
}

// The line of the run whose progress window is up now.
QString RunShown() {
    QWidget* w = testsupport::RunProgressWatch::Shown();
    const auto* what = w ? w->findChild<QLabel*>(QStringLiteral("runProgressWhat")) : nullptr;
    return what ? what->text() : QString();
}

class RunStations : public Hub {
protected:
    // At the count `at` of the run `run`, the statements are saved at the
    // other station one by one, each in a transaction of its own; what each
    // save said (empty: stored).
    struct Meanwhile {
        QString run, at;
        QStringList sql;
        QStringList said;
    };
    testsupport::RunProgressWatch watchFor(Meanwhile* m) {
        return testsupport::RunProgressWatch({}, [m](const QString& count) {
            if (count != m->at || RunShown() != m->run || !m->said.isEmpty()) return;
            for (const QString& sql : m->sql)
                m->said << testsupport::SaveAtOtherStation(DbMain().databaseName(), sql);
        });
    }
};

const QString& kYear = kFeeYear;

// The fee run over five members of tariff 100 (member 3 paid the year's fee
// as line 1). After member 2 another station renames member 4, adds line 4
// (the number the run would give next) and deletes member 3's fee, freeing
// number 1. The run charges the four members its question counted: member 4
// under the freed number 1, member 5 after the other station's line; member
// 3, whom its question did not count, it leaves as he is, and says so.
TEST_F(RunStations, AnotherStationsSavesDuringTheFeeRunAreStoredAndTheRunGoesOnWhole) {
    FiveMembersMember3Paid();
    open();
    Meanwhile other{QStringLiteral("חיוב דמי חבר"),
                    QStringLiteral("2 מתוך 5"),
                    {QStringLiteral("UPDATE TBmitpall SET family = 'משפחה אחרת' WHERE ID = 4"),
                     QStringLiteral("INSERT INTO TBteromot (ID, IDחבר, סכום, סיבה, שולם, "
                                    "באמצעות, הופק, type) VALUES (4, 5, 50, 'נדבה', 1, 'מזומן', "
                                    "0, 1)"),
                     QStringLiteral("DELETE FROM TBteromot WHERE ID = 1")},
                    {}};
    QStringList said;
    {
        const auto watch = watchFor(&other);
        Boxes boxes(vb::vbYes);
        WhenModal window([](QWidget* w) {
            Press(w, "Act(0)");
            Press(w, "Action");
        });
        testsupport::Press(Button(hub_.get(), "Demy_Hver"));
        EXPECT_EQ(window.seen, "FrmDmyHaver");
        said = boxes.prompts();
    }
    EXPECT_EQ(other.said, (QStringList{QString(), QString(), QString()}));
    ASSERT_EQ(said.size(), 2) << said.join('|').toStdString();
    EXPECT_EQ(said[1], "דמי חבר לשנת תשפד\r\nחברים שחויבו: 4\r\nחברים שכבר חויבו לשנה זו ולא "
                       "חויבו שוב: 0\r\nחברים שנוספו או שונו בתחנה אחרת אחרי הספירה, ולא שונה "
                       "להם דבר: 1");
    EXPECT_EQ(Value("SELECT family FROM TBmitpall WHERE ID = 4").toString(), "משפחה אחרת");
    const QString charge = QStringLiteral("100|דמי חבר|2023-09-16|2|%1|0|0").arg(kYear);
    EXPECT_EQ(Rows("SELECT ID, IDחבר, סכום, coalesce(סיבה, ''), substr(תאריך_התחייבות, 1, 10), "
                   "type, coalesce(shana, ''), coalesce(שולם, 0), coalesce(הופק, 0) FROM TBteromot "
                   "ORDER BY ID",
                   9),
              (QStringList{"1|4|" + charge, "2|1|" + charge, "3|2|" + charge, "4|5|50|נדבה||1||1|0",
                           "5|5|" + charge}));
}

// The receipts run over five paid lines. After the second receipt another
// station renames member 2, deletes line 4 (which the run counted) and adds
// a new paid line of 4000 under its number. The run receipts lines 3 and 5
// after the first two, leaves the new line 4 for the next run, which
// receipts it under the next number, and says that a confirmed line was
// changed or deleted meanwhile.
TEST_F(RunStations, AnotherStationsSavesDuringTheReceiptsRunAreStoredAndTheReceiptsWhole) {
    AddMember(1, "כהן", "משה");
    AddMember(2, "לוי", "דוד");
    for (int i = 1; i <= 5; ++i)
        Line(i, 1, i, true, QStringLiteral("2024-01-0%1").arg(i));
    open();
    Find<QTabBar>(hub_.get(), "Tab1")->setCurrentIndex(2);
    ReceiptReportStandIn report;
    Meanwhile other{QStringLiteral("הפקת קבלות"),
                    QStringLiteral("2 מתוך 5"),
                    {QStringLiteral("UPDATE TBmitpall SET family = 'לוי אחר' WHERE ID = 2"),
                     QStringLiteral("DELETE FROM TBteromot WHERE ID = 4"),
                     QStringLiteral("INSERT INTO TBteromot (ID, IDחבר, סכום, סיבה, שולם, "
                                    "באמצעות, הופק, type) VALUES (4, 2, 4000, 'נדבה', 1, 'מזומן', "
                                    "0, 1)")},
                    {}};
    Boxes boxes(vb::vbYes);
    Inputs inputs;
    {
        const auto watch = watchFor(&other);
        Press(hub_.get(), "הפק_קבלות");
    }
    EXPECT_EQ(other.said, (QStringList{QString(), QString(), QString()}));
    ASSERT_EQ(boxes.calls.size(), 2) << boxes.prompts().join('|').toStdString();
    EXPECT_EQ(boxes.calls[1].prompt, "הופקו בהצלחה 4 קבלות\r\nחשבונות שאושרו כאן ותחנה אחרת "
                                     "שינתה או מחקה בינתיים, ללא קבלה: 1");
    EXPECT_EQ(Value("SELECT family FROM TBmitpall WHERE ID = 2").toString(), "לוי אחר");
    // Each line with its receipt of its own amount, the new line 4 none.
    const QString lines = QStringLiteral(
        "SELECT t.ID, t.סכום, coalesce(t.הופק, 0), coalesce(t.מספר_קבלה, ''), coalesce(k.סכום, "
        "'') FROM TBteromot t LEFT JOIN TBkabalot k ON k.ID = t.מספר_קבלה ORDER BY t.ID");
    EXPECT_EQ(Rows(lines, 5),
              (QStringList{"1|1|1|1|1", "2|2|1|2|2", "3|3|1|3|3", "4|4000|0||", "5|5|1|4|5"}));
    EXPECT_EQ(Value("SELECT count(*) FROM TBkabalot").toInt(), 4);
    ASSERT_EQ(report.runs.size(), 1);
    EXPECT_EQ(report.runs[0].queued, (QList<long long>{1, 2, 3, 4}));
    // The next run receipts the new line (the four receipts before it were
    // printed).
    Exec("UPDATE TBkabalot SET מקור = 1");
    boxes.clear();
    Press(hub_.get(), "הפק_קבלות");
    EXPECT_EQ(boxes.prompts(), (QStringList{"אשר הפקת 1 קבלות!!!", "הופקו בהצלחה 1 קבלות"}));
    EXPECT_EQ(Rows(lines, 5),
              (QStringList{"1|1|1|1|1", "2|2|1|2|2", "3|3|1|3|3", "4|4000|1|5|4000", "5|5|1|4|5"}));
}

} // namespace
