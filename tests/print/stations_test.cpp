// Two stations on one data file: letters get distinct numbers, and each
// station's label sheet prints its own TBtmp only.
#include "printfixture.h"

#include "db/dbdef.h"
#include "print/labelsheet.h"
#include "print/letterstore.h"
#include "reports/engine/recordingtarget.h"
#include "reports/engine/reportregistry.h"
#include "support/stations.h"

#include <QFile>
#include <QLineEdit>
#include <QSet>
#include <QTextStream>

using namespace tovel::print;

namespace {

// Child half of TwoStations.AddLettersAtOnce, run in a process of its own. Its work comes through
// the environment as "file|count|tag|go"; without that variable it skips, so an ordinary run of
// the whole test program adds no letters here.
TEST(LetterStation, AddLetters) {
    const QString arguments = qEnvironmentVariable("TOVEL_LETTER_STATION");
    if (arguments.isEmpty()) GTEST_SKIP() << "runs only as a child of TwoStations.AddLettersAtOnce";
    const QStringList parts = arguments.split(u'|');
    ASSERT_EQ(parts.size(), 4);
    const QString file = parts[0], tag = parts[2], go = parts[3];
    // The wait comes before OpenDb, so opening the shared file is also part of what the two
    // stations do at once.
    testsupport::WaitForGo(go);
    ASSERT_TRUE(tovel::OpenDb(kDbMainConnection, file));
    for (int i = 0; i < parts[1].toInt(); ++i) {
        QString error;
        ASSERT_GT(CreateLetter(DbMain(), QStringLiteral("%1-%2").arg(tag).arg(i), &error), 0)
            << error.toStdString();
    }
    tovel::CloseDb(kDbMainConnection);
}

class TwoStations : public PrintFixture {};

TEST_F(TwoStations, AddLettersAtOnce) {
    const QString file = folder_.file("Tovel.dat");
    const QString go = folder_.file("go");
    const int count = 25;
    QStringList tasks;
    for (const char* tag : {"A", "B"})
        tasks
            << QStringLiteral("%1|%2|%3|%4").arg(file).arg(count).arg(QString::fromLatin1(tag), go);
    testsupport::ExpectStationsSucceed(
        testsupport::StartStationsTogether(QStringLiteral("LetterStation.AddLetters"),
                                           QStringLiteral("TOVEL_LETTER_STATION"), tasks, go));
    QSqlQuery q(DbMain());
    ASSERT_TRUE(q.exec("SELECT ID, \"כותרת\" FROM TBdoc"));
    QSet<qint64> ids;
    QSet<QString> titles;
    while (q.next()) {
        ids.insert(q.value(0).toLongLong());
        titles.insert(q.value(1).toString());
    }
    // The sets drop duplicates, so a number given twice would leave fewer than 50 ids.
    EXPECT_EQ(ids.size(), 2 * count);
    EXPECT_EQ(titles.size(), 2 * count);
    // Together with the size check this pins the ids to exactly 1 to 50, with no gap. It relies on
    // TBdoc being empty at the start.
    for (qint64 k = 1; k <= 2 * count; ++k)
        EXPECT_TRUE(ids.contains(k)) << k;
}

// The family names a label page printed, from the station's own TBtmp.
QStringList printedFamilies() {
    tovel::reports::report rep;
    rep.שם_דוח->setText(QStringLiteral("דוח_מדבקות"));
    tovel::reports::RecordingTarget t;
    rep.הפעל_דוח(t, 1);
    QStringList out;
    // Both stations' names begin with this prefix, so a row from the other station would be kept
    // here and fail the comparison.
    for (const auto& it : t.texts())
        if (it.text.startsWith(QStringLiteral("תחנה"))) out << it.text;
    return out;
}

void onlyFamilies() {
    QSqlQuery q(DbMain());
    q.exec(QStringLiteral("UPDATE TBcontrol SET \"מדבקה_שם\" = 0, \"מדבקה_אב\" = 0, "
                          "\"מדבקה_זוג\" = 0, \"מדבקה_טלפון\" = 0, \"מדבקה_כתובת\" = 0, "
                          "\"מדבקה_עיר\" = 0"));
}

// Child half of TwoStations.LabelSheetsNeverMix, given "data file|output file". It has no fixture,
// so it registers the report and opens the database itself.
TEST(LabelStation, PrintOwnRows) {
    const QString arguments = qEnvironmentVariable("TOVEL_LABEL_STATION");
    if (arguments.isEmpty())
        GTEST_SKIP() << "runs only as a child of TwoStations.LabelSheetsNeverMix";
    const QStringList parts = arguments.split(u'|');
    ASSERT_EQ(parts.size(), 2);
    tovel::reports::setPrinterListProvider([] { return tovel::reports::PrinterList{}; });
    tovel::reports::ScopedReport entry({QStringLiteral("דוח_מדבקות"), 1, {}, &דוח_מדבקות});
    ASSERT_TRUE(tovel::OpenDb(kDbMainConnection, parts[0]));
    {
        QSqlQuery q(DbMain());
        ASSERT_TRUE(q.exec("DROP TABLE IF EXISTS temp.TBtmp"));
        // WHERE 0 copies the columns without a row. A TEMP table belongs to its connection, so
        // both stations can use the name TBtmp.
        ASSERT_TRUE(q.exec("CREATE TEMP TABLE TBtmp AS SELECT * FROM TBmitpall WHERE 0"));
        for (int i = 0; i < 5; ++i)
            ASSERT_TRUE(q.exec(
                QStringLiteral("INSERT INTO TBtmp (ID, family) VALUES (%1, 'תחנהב%1')").arg(i)));
    }
    QFile out(parts[1]);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Text));
    // The temporary stream flushes when it is destroyed at the end of this statement, before the
    // file is closed.
    QTextStream(&out) << printedFamilies().join('\n');
    out.close();
    tovel::reports::UnloadProprtis();
    tovel::CloseDb(kDbMainConnection);
}

TEST_F(TwoStations, LabelSheetsNeverMix) {
    tovel::reports::ScopedReport entry({QStringLiteral("דוח_מדבקות"), 1, {}, &דוח_מדבקות});
    onlyFamilies();
    MakeTBtmp();
    // These rows are in place before the other station starts, so its DROP and CREATE run while
    // this TBtmp exists.
    for (int i = 0; i < 3; ++i)
        AddTmpRow({{"ID", i}, {"family", QStringLiteral("תחנהא%1").arg(i)}});
    const QString output = folder_.file("station-b.txt");
    auto other = testsupport::StartStation(QStringLiteral("LabelStation.PrintOwnRows"),
                                           QStringLiteral("TOVEL_LABEL_STATION"),
                                           folder_.file("Tovel.dat") + "|" + output);
    ASSERT_TRUE(other->waitForStarted());
    ASSERT_TRUE(other->waitForFinished(120000));
    // A skipped test exits with 0 too; the output file read below shows that the station really
    // printed.
    EXPECT_EQ(other->exitCode(), 0);
    QFile f(output);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList theirs = QString::fromUtf8(f.readAll()).split('\n');
    EXPECT_EQ(theirs, (QStringList{"תחנהב0", "תחנהב1", "תחנהב2", "תחנהב3", "תחנהב4"}));
    // Printed only after the other station has finished, so this also shows that its DROP left
    // these three rows alone.
    EXPECT_EQ(printedFamilies(), (QStringList{"תחנהא0", "תחנהא1", "תחנהא2"}));
}

} // namespace
