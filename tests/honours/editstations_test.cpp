// One honour edited at two stations on one data folder: the other station is
// this test program run again, driving its own honour entry window. This
// station shows the honour first; the other one changes its note (or deletes
// it) and ends; then this station saves what its user changed.
#include "db/newdb.h"
#include "db/shownrow.h"
#include "entrydriver.h"
#include "finance/moneyline.h"
#include "platform/typedstate.h"
#include "support/boxes.h"
#include "support/focus.h"
#include "support/stations.h"

#include <QDialog>

using namespace tovel::honours;
using namespace honourstest;

namespace {

const char* const kStationVariable = "TOVEL_HONOUR_EDIT_STATION";

// Honour 5's pledge line as stored, and the money line's entry that stores
// it again as it is.
tovel::ShownRow pledgeLine() {
    return tovel::finance::LoadMoneyLine(
        testsupport::Value("SELECT IDתרומה FROM TBaliot WHERE ID = 5").toLongLong());
}
tovel::finance::MoneyLineEntry entryOf(const tovel::ShownRow& row) {
    const auto at = [&](const char* column) { return row.value(QString::fromUtf8(column)); };
    tovel::finance::MoneyLineEntry line;
    line.id = at("ID").toLongLong();
    line.member = at("IDחבר").toLongLong();
    line.amount = at("סכום").toDouble();
    line.reason = at("סיבה");
    line.pledgeDate = at("תאריך_התחייבות");
    line.paid = at("שולם").toInt() != 0;
    line.means = at("באמצעות");
    line.reference = at("אסמכתא");
    line.paymentDate = at("תאריך_תשלום");
    line.valueDate = at("תאריך_פרעון");
    line.kind = at("type").toInt();
    line.bank = at("בנק").toInt() != 0;
    return line;
}

// The other station: "folder|action|note". "save" types the note into
// honour 5 and saves; "sum" types the sum given there and saves; "delete"
// deletes it; "pay" takes the payment of its pledge.
TEST(HonourEditStation, ChangesHonourFive) {
    const QStringList parts = qEnvironmentVariable(kStationVariable).split(u'|');
    if (parts.size() != 3) GTEST_SKIP() << "runs only as the other station";
    ASSERT_TRUE(tovel::OpenDataFiles(parts[0]));
    QStringList said;
    tovel::setMsgBoxHandler([&](const tovel::MsgBoxCall& call) {
        said << call.prompt;
        return vb::vbYes;
    });
    if (parts[1] == u"delete") {
        testsupport::Exec("DELETE FROM TBaliot WHERE ID = 5");
    } else if (parts[1] == u"deletepledge") {
        // The treasurer deletes the honour's pledge line in the finance hub,
        // through the delete routine the hub's delete uses.
        const tovel::ShownRow line = tovel::finance::LoadMoneyLine(
            testsupport::Value("SELECT IDתרומה FROM TBaliot WHERE ID = 5").toLongLong());
        EXPECT_EQ(tovel::DeleteShownRow(DbMain(), line, {}).result, tovel::DeleteResult::Deleted);
    } else if (parts[1] == u"pledge") {
        // The treasurer changes the honour's pledge line to the sum given,
        // through the money line's store, as the money window saves it.
        const tovel::ShownRow row = pledgeLine();
        ASSERT_FALSE(row.isNew());
        tovel::finance::MoneyLineEntry line = entryOf(row);
        line.amount = parts[2].toDouble();
        const tovel::finance::SaveOutcome out = tovel::finance::StoreMoneyLine(line, &row);
        EXPECT_EQ(out.result, tovel::finance::SaveResult::Saved) << out.error.toStdString();
    } else if (parts[1] == u"pay") {
        // The treasurer takes the payment of the honour's pledge in cash,
        // through the money line's store.
        const tovel::ShownRow row = pledgeLine();
        ASSERT_FALSE(row.isNew());
        tovel::finance::MoneyLineEntry line = entryOf(row);
        line.paid = true;
        line.means = QStringLiteral("מזומן");
        line.paymentDate = QStringLiteral("2024-11-20");
        line.valueDate = QStringLiteral("2024-11-20");
        line.kind = 1;
        const tovel::finance::SaveOutcome out = tovel::finance::StoreMoneyLine(line, &row);
        EXPECT_EQ(out.result, tovel::finance::SaveResult::Saved) << out.error.toStdString();
    } else if (parts[1] == u"sum") {
        // The gabbai at that station saves the sum given for honour 5 in its
        // own honours window.
        EntryWindows e(5);
        typeInto(e.c<QLineEdit>("תרומה"), parts[2]);
        e.save();
    } else if (parts[1] == u"add") {
        EntryWindows e;
        e.fill("לוי דוד (2)", "תשפה", "וירא", "שלישי", "0", "נוסף");
        e.save();
    } else {
        EntryWindows e(5);
        typeInto(e.c<QLineEdit>("הערה"), parts[2]);
        e.save();
    }
    tovel::setMsgBoxHandler({});
    EXPECT_TRUE(said.isEmpty()) << said.join('|').toStdString();
    tovel::CloseDataFiles();
}

class HonourEditStations : public HonoursFixture {
protected:
    void SetUp() override {
        HonoursFixture::SetUp();
        addMember({{"ID", 1}, {"family", "כהן"}, {"privt", "משה"}});
        addMember({{"ID", 2}, {"family", "לוי"}, {"privt", "דוד"}});
        exec("INSERT INTO TBaliot (ID, IDחבר, עליה, עליהID, שנה, פרשה, תאריך, הערה) "
             "VALUES (5, 1, 'שלישי', 2, 'תשפה', 'וירא', '2024-11-16', 'שלישי,וירא')");
    }
    void otherStation(const QString& action, const QString& note = {}) {
        const auto station =
            testsupport::StartStation("HonourEditStation.ChangesHonourFive", kStationVariable,
                                      QStringList{folder_.path(), action, note}.join(u'|'));
        ASSERT_TRUE(station->waitForStarted());
        ASSERT_TRUE(station->waitForFinished(120000));
        ASSERT_EQ(station->exitStatus(), QProcess::NormalExit);
        ASSERT_EQ(station->exitCode(), 0);
    }
    static QString honours() {
        return testsupport::Value("SELECT group_concat(ID || ':' || IDחבר || ':' || הערה, '/') "
                                  "FROM (SELECT * FROM TBaliot ORDER BY ID)")
            .toString();
    }
    // Every stored field of the honours and the money lines, with each
    // row's identity.
    static QString everything() {
        QStringList out;
        for (const char* table : {"TBaliot", "TBteromot"}) {
            QSqlQuery q(DbMain());
            EXPECT_TRUE(q.exec(QStringLiteral("SELECT rowid, * FROM %1 ORDER BY rowid")
                                   .arg(QString::fromUtf8(table))));
            while (q.next()) {
                QStringList row;
                for (int i = 0; i < q.record().count(); ++i)
                    row << (q.isNull(i) ? QStringLiteral("<null>") : q.value(i).toString());
                out << row.join(u'|');
            }
        }
        return out.join(u'\n');
    }
};

const QString kChanged = QStringLiteral("שונתה בעמדה אחרת");

TEST_F(HonourEditStations, ChangesToOtherFieldsAreBothKept) {
    testsupport::RealBoxFor boxes(kChanged, vb::vbYes);
    EntryWindows e(5);
    otherStation("save", "נדר שלהם");
    choose(e.c<QComboBox>("רשימת_חברים"), "לוי דוד (2)");
    e.save();
    EXPECT_TRUE(boxes.asked.isEmpty()) << boxes.asked.join('|').toStdString();
    EXPECT_EQ(honours(), QStringLiteral("5:2:נדר שלהם"));
}

// A save that kept the other station's note: the window then shows the
// honour and its new pledge line as stored (the pledge carries the stored
// note too), every box as a window opened now shows them, and a second save
// with nothing typed asks nothing and writes nothing.
TEST_F(HonourEditStations, AfterAMergedSaveTheWindowShowsWhatIsStoredAndASecondSaveWritesNothing) {
    testsupport::RealBoxFor boxes(kChanged, vb::vbYes);
    EntryWindows e(5);
    otherStation("save", "נדר שלהם");
    typeInto(e.c<QLineEdit>("תרומה"), "50");
    e.save();
    EXPECT_TRUE(boxes.asked.isEmpty()) << boxes.asked.join('|').toStdString();
    EXPECT_EQ(honours(), QStringLiteral("5:1:נדר שלהם"));
    EXPECT_EQ(testsupport::Value("SELECT CAST(t.סכום AS INTEGER) || '|' || t.סיבה FROM TBteromot t "
                                 "JOIN TBaliot a ON t.ID = a.IDתרומה WHERE a.ID = 5")
                  .toString(),
              QStringLiteral("50|נדר שלהם"));
    EXPECT_EQ(e.c<QLineEdit>("הערה")->text(), QStringLiteral("נדר שלהם"));
    {
        EntryWindows fresh(5);
        EXPECT_EQ(tovel::TypedState(e.w()), tovel::TypedState(fresh.w()));
    }
    ASSERT_TRUE(testsupport::Activate(e.w()));
    const QString stored = everything();
    const qsizetype shown = boxes.calls.size();
    const long long written = testsupport::Value("SELECT total_changes()").toLongLong();
    e.save();
    EXPECT_EQ(boxes.calls.size(), shown) << boxes.prompts().join('|').toStdString();
    EXPECT_EQ(everything(), stored);
    EXPECT_EQ(testsupport::Value("SELECT total_changes()").toLongLong(), written);
}

TEST_F(HonourEditStations, TheSameFieldIsAskedAboutAndEnterKeepsTheirs) {
    testsupport::RealBoxFor boxes(kChanged, vb::vbYes);
    EntryWindows e(5);
    otherStation("save", "נדר שלהם");
    typeInto(e.c<QLineEdit>("הערה"), "נדר שלי");
    choose(e.c<QComboBox>("רשימת_חברים"), "לוי דוד (2)");
    e.save();
    ASSERT_EQ(boxes.asked.size(), 1);
    EXPECT_TRUE(boxes.asked[0].contains("הערה: בעמדה האחרת \"נדר שלהם\", כאן \"נדר שלי\""))
        << boxes.asked[0].toStdString();
    EXPECT_EQ(boxes.pressed, QList<QMessageBox::StandardButton>{QMessageBox::No});
    EXPECT_EQ(honours(), QStringLiteral("5:1:נדר שלהם"));
    // The window shows the honour as stored.
    EXPECT_EQ(e.c<QLineEdit>("הערה")->text(), QStringLiteral("נדר שלהם"));
}

TEST_F(HonourEditStations, StoreMineStoresHisOverTheirs) {
    testsupport::RealBoxFor boxes(kChanged, vb::vbYes, QMessageBox::Yes);
    EntryWindows e(5);
    otherStation("save", "נדר שלהם");
    typeInto(e.c<QLineEdit>("הערה"), "נדר שלי");
    e.save();
    ASSERT_EQ(boxes.asked.size(), 1);
    EXPECT_EQ(honours(), QStringLiteral("5:1:נדר שלי"));
}

TEST_F(HonourEditStations, AnHonourDeletedMeanwhileIsNeverSavedSilently) {
    for (bool storeAsNew : {false, true}) {
        SCOPED_TRACE(storeAsNew);
        exec("DELETE FROM TBaliot");
        exec("INSERT INTO TBaliot (ID, IDחבר, עליה, עליהID, שנה, פרשה, תאריך, הערה) "
             "VALUES (5, 1, 'שלישי', 2, 'תשפה', 'וירא', '2024-11-16', 'שלישי,וירא')");
        // Yes stores it as a new honour; Enter (No) makes nothing again.
        testsupport::RealBoxFor boxes(QStringLiteral("נמחקה בעמדה אחרת"), vb::vbYes,
                                      storeAsNew ? std::optional(QMessageBox::Yes) : std::nullopt);
        EntryWindows e(5);
        otherStation("delete");
        typeInto(e.c<QLineEdit>("הערה"), "נדר שלי");
        e.save();
        ASSERT_EQ(boxes.asked.size(), 1);
        if (storeAsNew) {
            // A new honour, under the first free number, and the user told so.
            EXPECT_EQ(honours(), QStringLiteral("1:1:נדר שלי"));
            EXPECT_TRUE(boxes.said(QStringLiteral("הרשומה נשמרה כרשומה חדשה, מספר 1")));
        } else {
            EXPECT_EQ(boxes.pressed, QList<QMessageBox::StandardButton>{QMessageBox::No});
            EXPECT_EQ(honours(), QString());
        }
    }
}

// The honour shown here was deleted at the other station and its number
// given to another honour there: the save's question names that honour by
// the fields that tell it from this one, and Enter makes nothing again.
TEST_F(HonourEditStations, AnHonourReplacedMeanwhileIsNamedAndEnterMakesNothingAgain) {
    // Honours 1 to 4 stand, so that a new honour takes number 5 again.
    for (int id = 1; id <= 4; ++id)
        exec("INSERT INTO TBaliot (ID, IDחבר, עליה, עליהID, שנה, פרשה, תאריך, הערה) "
             "VALUES (?, 2, 'כהן', 1, 'תשפה', 'נח', '2024-11-02', 'כהן,נח')",
             {id});
    testsupport::RealBoxFor boxes(QStringLiteral("נמחקה בעמדה אחרת"), vb::vbYes);
    EntryWindows e(5);
    otherStation("delete");
    otherStation("add");
    ASSERT_EQ(
        testsupport::Value("SELECT IDחבר || ':' || הערה FROM TBaliot WHERE ID = 5").toString(),
        QStringLiteral("2:נוסף"));
    const QString theirs = everything();
    typeInto(e.c<QLineEdit>("הערה"), "נדר שלי");
    e.save();
    ASSERT_EQ(boxes.asked.size(), 1);
    for (const char* field :
         {"ומספרה שייך כעת לרשומה אחרת", "חבר: בעמדה האחרת \"לוי דוד (2)\", כאן \"כהן משה (1)\"",
          "הערה: בעמדה האחרת \"נוסף\", כאן \"נדר שלי\""})
        EXPECT_TRUE(boxes.asked[0].contains(QString::fromUtf8(field)))
            << field << " in " << boxes.asked[0].toStdString();
    EXPECT_EQ(boxes.pressed, QList<QMessageBox::StandardButton>{QMessageBox::No});
    EXPECT_EQ(everything(), theirs);
}

// The honour's pledge line, changed at the money window while the honours
// window stays open on the honour: a save that changes only the note keeps
// the treasurer's sum; a sum changed at both is asked about, and Enter
// keeps the treasurer's.
class PledgeEditedAtTwoStations : public HonourEditStations {
protected:
    // Honour 5 saved with a pledge of 18 at this station; the window stays.
    void pledgeEighteen(EntryWindows& e) {
        typeInto(e.c<QLineEdit>("תרומה"), "18");
        e.save();
        ASSERT_EQ(pledge(), QStringLiteral("18|שלישי,וירא"));
    }
    static QString pledge() {
        return testsupport::Value("SELECT CAST(t.סכום AS INTEGER) || '|' || ifnull(t.סיבה, '') "
                                  "FROM TBteromot t "
                                  "JOIN TBaliot a ON t.ID = a.IDתרומה WHERE a.ID = 5")
            .toString();
    }
    // From now on the first box whose text holds `text` is answered Yes
    // once the other station has taken `steps` (action, note, ...) with the
    // box up, and its text added to *under; every other box goes to the
    // answers set before.
    void stepsUnderBox(const QString& text, const QStringList& steps, QStringList* under) {
        const tovel::MsgBoxHandler before = tovel::msgBoxHandler();
        tovel::setMsgBoxHandler([=, this](const tovel::MsgBoxCall& call) {
            // The answers set before may replace this handler while they
            // answer: nothing of it is read after that.
            const tovel::MsgBoxHandler answer = before;
            if (!under->isEmpty() || !call.prompt.contains(text)) return answer(call);
            *under << call.prompt;
            for (qsizetype i = 0; i + 1 < steps.size(); i += 2)
                otherStation(steps[i], steps[i + 1]);
            return int(vb::vbYes);
        });
    }
};

TEST_F(PledgeEditedAtTwoStations, TheTreasurersSumStaysWhenOnlyTheNoteChanges) {
    testsupport::RealBoxFor boxes(kChanged, vb::vbYes);
    EntryWindows e(5);
    pledgeEighteen(e);
    otherStation("pledge", "20");
    typeInto(e.c<QLineEdit>("הערה"), "נדר שלי");
    e.save();
    EXPECT_TRUE(boxes.asked.isEmpty()) << boxes.asked.join('|').toStdString();
    EXPECT_EQ(pledge(), QStringLiteral("20|נדר שלי"));
    // The window shows the sum as stored, and a later save keeps it.
    EXPECT_EQ(e.c<QLineEdit>("תרומה")->text(), QStringLiteral("20"));
    typeInto(e.c<QLineEdit>("הערה"), "נדר שני");
    e.save();
    EXPECT_EQ(pledge(), QStringLiteral("20|נדר שני"));
}

TEST_F(PledgeEditedAtTwoStations, ASumChangedAtBothIsAsked) {
    for (const bool mine : {false, true}) {
        SCOPED_TRACE(mine ? "yes" : "enter");
        exec("DELETE FROM TBteromot");
        exec("UPDATE TBaliot SET IDתרומה = NULL, הערה = 'שלישי,וירא'");
        testsupport::RealBoxFor boxes(kChanged, vb::vbYes,
                                      mine ? std::optional(QMessageBox::Yes) : std::nullopt);
        EntryWindows e(5);
        pledgeEighteen(e);
        otherStation("pledge", "20");
        typeInto(e.c<QLineEdit>("תרומה"), "25");
        e.save();
        ASSERT_EQ(boxes.asked.size(), 1);
        EXPECT_TRUE(boxes.asked[0].contains("סכום תרומה: בעמדה האחרת \"20\", כאן \"25\""))
            << boxes.asked[0].toStdString();
        if (mine) {
            EXPECT_EQ(pledge(), QStringLiteral("25|שלישי,וירא"));
        } else {
            EXPECT_EQ(boxes.pressed, QList<QMessageBox::StandardButton>{QMessageBox::No});
            EXPECT_EQ(pledge(), QStringLiteral("20|שלישי,וירא"));
            EXPECT_EQ(e.c<QLineEdit>("תרומה")->text(), QStringLiteral("20"));
        }
    }
}

// Honour 5 has no pledge as both stations show it, and both save a sum for
// it: the other station first, while this station's save asks about the
// honour, or while it asks whether to make again the pledge line deleted
// there (the other station's new pledge then takes the line's freed
// number); or the other station deletes the line this window shows and
// makes a new pledge under its number. The honour keeps one pledge line,
// and the sum typed at both is asked about with both sums: Enter keeps
// theirs, Yes stores this one; no box calls the other station's pledge
// deleted.
TEST_F(PledgeEditedAtTwoStations, APledgeMadeAtBothIsOneLineAndTheSumIsAsked) {
    struct Case {
        const char* name;
        bool shownWithPledge; // this window shows a pledge line of 18 first
        QStringList before;   // the other station's steps before this save: action, note
        const char* during;   // the box of this save that the other station saves 30 under
        const char* note;     // typed here besides the sum
    };
    const Case cases[] = {
        {"saved there first", false, {"sum", "30"}, nullptr, nullptr},
        {"saved there while the honour is asked about",
         false,
         {"save", "נדר שלהם"},
         "הערה: בעמדה האחרת",
         "נדר שלי"},
        {"saved there while the line's remaking is asked",
         true,
         {"deletepledge", ""},
         "ליצור אותה מחדש",
         nullptr},
        {"the line deleted there and a new pledge made under its number",
         true,
         {"deletepledge", "", "sum", "30"},
         nullptr,
         nullptr},
    };
    const QString sumAsked = QStringLiteral("סכום תרומה: בעמדה האחרת \"30\", כאן \"50\"");
    for (const Case& c : cases)
        for (const bool mine : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (mine ? ", yes" : ", enter"));
            exec("DELETE FROM TBteromot");
            exec("UPDATE TBaliot SET IDתרומה = NULL, הערה = 'שלישי,וירא'");
            testsupport::RealBoxFor boxes(sumAsked, vb::vbYes,
                                          mine ? std::optional(QMessageBox::Yes) : std::nullopt);
            EntryWindows e(5);
            if (c.shownWithPledge) pledgeEighteen(e);
            boxes.calls.clear();
            for (qsizetype i = 0; i + 1 < c.before.size(); i += 2)
                otherStation(c.before[i], c.before[i + 1]);
            QStringList under;
            if (c.during) stepsUnderBox(QString::fromUtf8(c.during), {"sum", "30"}, &under);
            if (c.note) typeInto(e.c<QLineEdit>("הערה"), QString::fromUtf8(c.note));
            typeInto(e.c<QLineEdit>("תרומה"), "50");
            e.save();
            EXPECT_EQ(under.size(), c.during ? 1 : 0);
            // One line: the other station's, linked from the honour.
            EXPECT_EQ(testsupport::Value("SELECT group_concat(ID || ':' || IDחבר || ':' || "
                                         "CAST(סכום AS INTEGER)) FROM TBteromot")
                          .toString(),
                      mine ? QStringLiteral("1:1:50") : QStringLiteral("1:1:30"));
            EXPECT_EQ(testsupport::Value("SELECT IDתרומה FROM TBaliot WHERE ID = 5").toInt(), 1);
            EXPECT_EQ(boxes.asked.size(), 1) << boxes.prompts().join('|').toStdString();
            EXPECT_EQ(boxes.pressed, QList<QMessageBox::StandardButton>{mine ? QMessageBox::Yes
                                                                             : QMessageBox::No});
            EXPECT_EQ(e.c<QLineEdit>("תרומה")->text(),
                      mine ? QStringLiteral("50") : QStringLiteral("30"));
            // Only the question put before the other station's new pledge
            // existed says the line was deleted.
            QStringList deleted;
            for (const QString& p : boxes.prompts() + under)
                if (p.contains(QStringLiteral("נמחקה בעמדה אחרת"))) deleted << p;
            EXPECT_EQ(deleted.size(), c.shownWithPledge && c.during ? 1 : 0)
                << deleted.join('|').toStdString();
        }
}

// The pledge line this window shows is deleted at the other station; while
// this save asks whether to make it again, the other station makes a new
// pledge of 30 for the honour under the freed number and takes its payment.
// The paid pledge stays as it is, the only line of the honour, and the user
// is told its sum cannot change.
TEST_F(PledgeEditedAtTwoStations, APledgeMadeAndPaidThereMeanwhileStaysAsItIsAndIsSaid) {
    testsupport::RealBoxFor boxes(QStringLiteral("בעמדה האחרת"), vb::vbYes);
    EntryWindows e(5);
    pledgeEighteen(e);
    otherStation("deletepledge");
    QStringList under;
    stepsUnderBox(QStringLiteral("ליצור אותה מחדש"), {"sum", "30", "pay", ""}, &under);
    typeInto(e.c<QLineEdit>("תרומה"), "50");
    e.save();
    EXPECT_EQ(under.size(), 1);
    EXPECT_EQ(testsupport::Value("SELECT group_concat(ID || ':' || IDחבר || ':' || CAST(סכום AS "
                                 "INTEGER) || ':' || שולם) FROM TBteromot")
                  .toString(),
              QStringLiteral("1:1:30:1"));
    EXPECT_EQ(testsupport::Value("SELECT IDתרומה FROM TBaliot WHERE ID = 5").toInt(), 1);
    EXPECT_TRUE(boxes.asked.isEmpty()) << boxes.asked.join('|').toStdString();
    EXPECT_EQ(boxes.prompts(),
              QStringList{QStringLiteral("לא ניתן לשנות את הסכום לאחר הפקת קבלה!!!")});
    EXPECT_EQ(e.c<QLineEdit>("תרומה")->text(), QStringLiteral("30"));
}

// The honours list shows the honours another station stored once the user
// comes back to it, standing on the honour it stood on.
TEST_F(HonourEditStations, TheListShowsOtherStationsHonoursOnComingBack) {
    exec("INSERT INTO TBaliot (ID, IDחבר, עליה, עליהID, שנה, פרשה, תאריך, הערה) "
         "VALUES (6, 2, 'שלישי', 2, 'תשפה', 'נח', '2024-11-02', 'שלישי,נח')");
    FrmToGoUp list;
    ASSERT_TRUE(testsupport::Activate(&list));
    ASSERT_EQ(ids(&list).size(), 2);
    clickRow(&list, 1);
    const QString standing = ids(&list).value(1);
    otherStation("add");
    EXPECT_EQ(ids(&list).size(), 2); // nothing moves while the user stays
    QDialog elsewhere;
    ASSERT_TRUE(testsupport::Activate(&elsewhere));
    elsewhere.hide();
    ASSERT_TRUE(testsupport::Activate(&list));
    QTest::qWait(50);
    EXPECT_EQ(ids(&list).size(), 3);
    EXPECT_EQ(list.currentId(), standing.toLongLong());
}

} // namespace

// The other station stores a note at the moment this window reads the
// honour: the window shows it, and a save that changes nothing keeps it.
TEST_F(HonourEditStations, ANoteStoredWhileTheWindowReadsTheHonourIsShownAndKept) {
    testsupport::RealBoxFor boxes(kChanged, vb::vbYes);
    bool stored = false;
    tovel::SetBeforeShownRowLoad([&](const QString& table, qint64 id) {
        if (table != u"TBaliot" || id != 5 || stored) return;
        stored = true;
        otherStation("save", "נדר שלהם");
    });
    EntryWindows e(5);
    tovel::SetBeforeShownRowLoad({});
    ASSERT_TRUE(stored);
    EXPECT_EQ(e.c<QLineEdit>("הערה")->text(), QStringLiteral("נדר שלהם"));
    e.save();
    EXPECT_TRUE(boxes.calls.isEmpty()) << boxes.calls.size();
    EXPECT_EQ(honours(), QStringLiteral("5:1:נדר שלהם"));
}

// The treasurer deletes the honour's pledge line while the honours window
// shows it; the window's next save asks before it makes the line again,
// and Enter leaves it deleted.
TEST_F(PledgeEditedAtTwoStations, ALineDeletedAtTheOtherStationIsAskedAboutAndEnterKeepsItGone) {
    for (const bool remake : {false, true}) {
        SCOPED_TRACE(remake ? "yes" : "enter");
        exec("DELETE FROM TBteromot");
        exec("UPDATE TBaliot SET IDתרומה = NULL, הערה = 'שלישי,וירא'");
        testsupport::RealBoxFor boxes(QStringLiteral("נמחקה בעמדה אחרת"), vb::vbYes,
                                      remake ? std::optional(QMessageBox::Yes) : std::nullopt);
        EntryWindows e(5);
        pledgeEighteen(e);
        otherStation("deletepledge");
        typeInto(e.c<QLineEdit>("הערה"), "נדר שלי");
        e.save();
        ASSERT_EQ(boxes.asked.size(), 1);
        EXPECT_TRUE(boxes.asked[0].contains("ליצור אותה מחדש")) << boxes.asked[0].toStdString();
        EXPECT_EQ(honours(), QStringLiteral("5:1:נדר שלי"));
        if (remake) {
            EXPECT_EQ(pledge(), QStringLiteral("18|נדר שלי"));
        } else {
            EXPECT_EQ(boxes.pressed, QList<QMessageBox::StandardButton>{QMessageBox::No});
            EXPECT_EQ(testsupport::Value("SELECT count(*) FROM TBteromot").toInt(), 0);
            EXPECT_EQ(e.c<QLineEdit>("תרומה")->text(), QStringLiteral("0"));
            // A later save makes no line either.
            typeInto(e.c<QLineEdit>("הערה"), "נדר שני");
            e.save();
            EXPECT_EQ(testsupport::Value("SELECT count(*) FROM TBteromot").toInt(), 0);
        }
    }
}
