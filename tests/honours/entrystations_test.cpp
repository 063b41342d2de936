// Two stations entering new honours with pledges on one data file at the
// same moment: every honour and every pledge gets a number of its own and
// no save overwrites another. The stations are this test program run twice
// more as child processes, each driving its own honour entry window.
#include "db/newdb.h"
#include "entrydriver.h"
#include "support/stations.h"

#include <QSet>

using namespace tovel::honours;
using namespace honourstest;

namespace {

const char* const kStationVariable = "TOVEL_HONOUR_STATION";
constexpr int kSaves = 12;

// The child side: "folder|member|go-file". Saves kSaves new honours of its
// member, the i-th with the note "<member>:<i>" and the sum 100 × member + i.
TEST(HonourStation, SavesNewHonours) {
    const QStringList parts = qEnvironmentVariable(kStationVariable).split(u'|');
    if (parts.size() != 3) GTEST_SKIP() << "runs only as a child of HonourStations";
    const int member = parts[1].toInt();
    testsupport::WaitForGo(parts[2]);
    ASSERT_TRUE(tovel::OpenDataFiles(parts[0]));
    QStringList unexpected;
    tovel::setMsgBoxHandler([&](const tovel::MsgBoxCall& call) {
        unexpected << call.prompt;
        return vb::vbYes;
    });
    {
        EntryWindows e;
        for (int i = 0; i < kSaves; ++i) {
            press(e.w(), "NewRec");
            e.fill(member == 1 ? "כהן משה (1)" : "לוי דוד (2)", "תשפה", "וירא", "שלישי",
                   QString::number(100 * member + i), QString("%1:%2").arg(member).arg(i));
            const long long shown = e.c<QLabel>("ID")->text().toLongLong();
            e.save();
            // A number the other station took meanwhile is told, naming the
            // number the honour got; nothing else is said.
            const long long stored = e.c<QLabel>("ID")->text().toLongLong();
            if (stored != shown && !unexpected.isEmpty() &&
                unexpected.last() == tovel::TakenNumberText(shown, stored, false))
                unexpected.removeLast();
        }
    }
    tovel::setMsgBoxHandler({});
    EXPECT_TRUE(unexpected.isEmpty()) << unexpected.join('|').toStdString();
    tovel::CloseDataFiles();
}

// The child side: "folder|exchange|role|member". Opens the entry window on
// a new honour, writes the number it shows into exchange/shown-role and
// waits for the other station's; the second waits until the first has
// saved. Then saves, and writes "number shown after the save|messages" into
// exchange/result-role.
TEST(HonourStation, SavesOnTheNumberShown) {
    const QStringList parts = qEnvironmentVariable(kStationVariable).split(u'|');
    if (parts.size() != 4) GTEST_SKIP() << "runs only as a child of HonourStations";
    const QString exchange = parts[1], role = parts[2];
    const QString other = role == "first" ? "second" : "first";
    const int member = parts[3].toInt();
    ASSERT_TRUE(tovel::OpenDataFiles(parts[0]));
    QStringList prompts;
    tovel::setMsgBoxHandler([&](const tovel::MsgBoxCall& call) {
        prompts << call.prompt;
        return vb::vbYes;
    });
    {
        EntryWindows e;
        e.fill(member == 1 ? "כהן משה (1)" : "לוי דוד (2)", "תשפה", "וירא", "שלישי", "0",
               QString("station %1").arg(member));
        testsupport::WriteStationFile(exchange + "/shown-" + role, e.c<QLabel>("ID")->text());
        testsupport::WaitForGo(exchange + "/shown-" + other);
        if (role == "second") testsupport::WaitForGo(exchange + "/saved-first");
        e.save();
        if (role == "first") testsupport::WriteStationFile(exchange + "/saved-first", {});
        testsupport::WriteStationFile(exchange + "/result-" + role,
                                      e.c<QLabel>("ID")->text() + "|" + prompts.join("/"));
    }
    tovel::setMsgBoxHandler({});
    tovel::CloseDataFiles();
}

class HonourStations : public HonoursFixture {};

// Both entry windows show the same new number; the first station saves it,
// the second after it: both honours are stored and the second user is told
// the number his honour got.
TEST_F(HonourStations, TheSameShownNumberGivesTwoHonoursAndTellsTheLaterUser) {
    addMember({{"ID", 1}, {"family", "כהן"}, {"privt", "משה"}});
    addMember({{"ID", 2}, {"family", "לוי"}, {"privt", "דוד"}});
    const QString exchange = folder_.path();
    const QString go = exchange + "/go";
    QStringList tasks;
    for (const char* role : {"first", "second"})
        tasks << QString("%1|%2|%3|%4")
                     .arg(folder_.path(), exchange, role, QString(role) == "first" ? "1" : "2");
    tovel::CloseDataFiles();
    testsupport::ExpectStationsSucceed(testsupport::StartStationsTogether(
        QStringLiteral("HonourStation.SavesOnTheNumberShown"), kStationVariable, tasks, go));
    ASSERT_TRUE(tovel::OpenDataFiles(folder_.path()));
    EXPECT_EQ(testsupport::ReadStationFile(exchange + "/shown-first"), "1");
    EXPECT_EQ(testsupport::ReadStationFile(exchange + "/shown-second"), "1");
    QSqlQuery q(DbMain());
    ASSERT_TRUE(q.exec("SELECT ID, IDחבר, הערה FROM TBaliot ORDER BY ID"));
    QStringList rows;
    while (q.next())
        rows << QString("%1:%2:%3")
                    .arg(q.value(0).toLongLong())
                    .arg(q.value(1).toLongLong())
                    .arg(q.value(2).toString());
    EXPECT_EQ(rows, (QStringList{"1:1:station 1", "2:2:station 2"}));
    EXPECT_EQ(testsupport::ReadStationFile(exchange + "/result-first"), "1|");
    EXPECT_EQ(testsupport::ReadStationFile(exchange + "/result-second"),
              "2|" + tovel::TakenNumberText(1, 2, false));
}

TEST_F(HonourStations, NewHonoursAtOnceKeepTheirOwnNumbers) {
    addMember({{"ID", 1}, {"family", "כהן"}, {"privt", "משה"}});
    addMember({{"ID", 2}, {"family", "לוי"}, {"privt", "דוד"}});
    const QString go = folder_.path() + "/go";
    QStringList tasks;
    for (int member : {1, 2})
        tasks << QString("%1|%2|%3").arg(folder_.path()).arg(member).arg(go);
    testsupport::ExpectStationsSucceed(testsupport::StartStationsTogether(
        QStringLiteral("HonourStation.SavesNewHonours"), kStationVariable, tasks, go));
    QSqlQuery q(DbMain());
    ASSERT_TRUE(q.exec("SELECT a.ID, a.IDחבר, a.הערה, a.IDתרומה, t.ID, t.IDחבר, t.סכום, t.סיבה "
                       "FROM TBaliot a LEFT JOIN TBteromot t ON t.ID = a.IDתרומה"));
    QSet<long long> honours, pledges;
    QSet<QString> notes;
    int rows = 0;
    while (q.next()) {
        ++rows;
        honours.insert(q.value(0).toLongLong());
        pledges.insert(q.value(3).toLongLong());
        const QString note = q.value(2).toString();
        notes.insert(note);
        const int member = note.section(':', 0, 0).toInt();
        const int i = note.section(':', 1, 1).toInt();
        // Each honour points at its own pledge, with its own member and sum.
        EXPECT_FALSE(q.value(4).isNull()) << note.toStdString();
        EXPECT_EQ(q.value(1).toInt(), member) << note.toStdString();
        EXPECT_EQ(q.value(5).toInt(), member) << note.toStdString();
        EXPECT_EQ(q.value(6).toDouble(), 100 * member + i) << note.toStdString();
        EXPECT_EQ(q.value(7).toString(), note);
    }
    EXPECT_EQ(rows, 2 * kSaves);
    EXPECT_EQ(honours.size(), 2 * kSaves);
    EXPECT_EQ(pledges.size(), 2 * kSaves);
    EXPECT_EQ(notes.size(), 2 * kSaves);
    q.exec("SELECT count(*) FROM TBteromot");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 2 * kSaves);
}

} // namespace
