// The calendar's command line and its own data file: "?" answers through
// link.kezv before any window or data file and ends the program; the
// hand-over file's encoding; kezv.dat under the calendar's own name.
#include "calfixture.h"

#include "calwindow/calgrid.h"
#include "calwindow/handover.h"
#include "calwindow/owndb.h"
#include "common/global.h"
#include "db/dbdef.h"

#include <QDir>
#include <QProcess>

namespace cw = tovel::calwindow;

namespace {
// Runs the program on the fixture's folder; its exit code, -1 when it did not
// end by itself.
int runProgram(const QString& folder, const QStringList& args) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Lets the program run on a machine without a display.
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.start(TOVEL_EXE, QStringList{"--folder", folder} + args);
    // Also false when the program could not be started, which then gives -1 as well.
    if (!p.waitForFinished(30000)) {
        p.kill();
        // Waits for the killed process to be gone before its QProcess is destroyed.
        p.waitForFinished();
        return -1;
    }
    // A crash counts as -1, so a test expecting 0 fails on it.
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// Skips the four header bytes and turns the text back into Unicode. The letters 0xE0 to 0xFA map
// in order from U+05D0: 0xE8 is 8 past the start and gives U+05D8, "ט". Other bytes keep their
// value, which is right for digits, spaces and hyphens.
QString decoded(const QByteArray& file) {
    QString out;
    for (char c : file.mid(4)) {
        const auto b = static_cast<unsigned char>(c);
        out += b >= 0xE0 && b <= 0xFA ? QChar(0x05D0 + b - 0xE0) : QChar(b);
    }
    return out;
}
} // namespace

struct EncodeCase {
    const char* text;
    // Kept as int because values such as 0xE0 do not fit a signed char inside braces.
    std::vector<int> bytes;
};
class Cp1255Table : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(Cp1255Table, OneBytePerCharacter) {
    const QByteArray got = cw::EncodeCp1255(QString::fromUtf8(GetParam().text));
    QByteArray expected;
    for (int b : GetParam().bytes)
        expected.append(static_cast<char>(b));
    // Compared as hex so that a failure shows readable bytes.
    EXPECT_EQ(got.toHex(' '), expected.toHex(' '));
}
// Final letters have codes of their own, such as 0xEA for "ך". A character outside the code page,
// here the Cyrillic one, becomes "?", while the euro sign has a place at 0x80. Empty text gives no
// bytes.
INSTANTIATE_TEST_SUITE_P(
    Texts, Cp1255Table,
    ::testing::Values(EncodeCase{"05/03/2009", {'0', '5', '/', '0', '3', '/', '2', '0', '0', '9'}},
                      EncodeCase{"אבת", {0xE0, 0xE1, 0xFA}},
                      EncodeCase{"ךםןףץ", {0xEA, 0xED, 0xEF, 0xF3, 0xF5}},
                      EncodeCase{"ה'תשסט", {0xE4, '\'', 0xFA, 0xF9, 0xF1, 0xE8}},
                      EncodeCase{"₪ ״", {0xA4, ' ', 0xD8}}, EncodeCase{"Ж€", {'?', 0x80}},
                      EncodeCase{"", {}}));

// The length is the second 16-bit number of the header, low byte first. Ten characters give 0a 00
// and a size of 4 + 10 = 14. 300 is 0x012C and gives 2c 01, which shows that the high byte is
// filled too.
TEST(Handover, BytesCarryKindAndLength) {
    EXPECT_EQ(cw::HandoverBytes("").toHex(' '), QByteArray("08 00 00 00"));
    EXPECT_EQ(cw::HandoverBytes("05/03/2009").left(4).toHex(' '), QByteArray("08 00 0a 00"));
    EXPECT_EQ(cw::HandoverBytes("05/03/2009").size(), 14);
    const QString longer(300, QChar(0x05D0));
    EXPECT_EQ(cw::HandoverBytes(longer).left(4).toHex(' '), QByteArray("08 00 2c 01"));
}

// Both spellings of the folder option are dropped, the first together with the argument after it.
// What remains is joined with a space, so a key that the shell split in two is whole again.
TEST(CommandLine, TheCalendarsPartLeavesTheFolderOut) {
    EXPECT_EQ(cw::CalendarCommandLine({"tovel", "--folder", "/x", "?05/03/2009פרשה"}),
              "?05/03/2009פרשה");
    EXPECT_EQ(cw::CalendarCommandLine({"tovel", "--folder=/x", "*05/03/2009"}), "*05/03/2009");
    EXPECT_EQ(cw::CalendarCommandLine({"tovel"}), "");
    EXPECT_EQ(cw::CalendarCommandLine({"tovel", "?05/03/2009תאריך", "עברי"}),
              "?05/03/2009תאריך עברי");
}

// Folder and letter case do not matter either, but the whole name must match: "qova2" is refused.
TEST(CommandLine, OwnNameIsUpperCasedWithoutItsExtension) {
    EXPECT_TRUE(cw::IsOwnCalendarName("qova"));
    EXPECT_TRUE(cw::IsOwnCalendarName("/opt/x/Qova.exe"));
    EXPECT_TRUE(cw::IsOwnCalendarName("QOVA"));
    EXPECT_FALSE(cw::IsOwnCalendarName("tovel"));
    EXPECT_FALSE(cw::IsOwnCalendarName("qova2"));
}

struct QueryCase {
    const char* com;    // after the "?"
    const char* answer; // the expected text; "" for none
};
class QueryTable : public ::testing::TestWithParam<QueryCase> {};

TEST_P(QueryTable, AnswersByKey) {
    const std::optional<QString> a = cw::QueryAnswer(QString::fromUtf8(GetParam().com));
    // An empty expected text means that no answer at all must come back, not an empty one.
    if (*GetParam().answer == 0)
        EXPECT_FALSE(a.has_value());
    else
        EXPECT_EQ(a.value_or("<none>"), QString::fromUtf8(GetParam().answer));
}
// 05/03/2009 is a Thursday, and its portion is that of the Saturday after it. The short date
// leaves out the thousands, "ה'". A key must match exactly: one trailing space is enough for no
// answer.
INSTANTIATE_TEST_SUITE_P(
    Keys, QueryTable,
    ::testing::Values(QueryCase{"05/03/2009פרשה", "תצוה - שבת זכור"},
                      QueryCase{"05/03/2009תאריך_עברי", "ט - אדר   ה'תשסט"},
                      QueryCase{"05/03/2009תאריך_עברי_מקוצר", "ט - אדר   תשסט"},
                      QueryCase{"19/09/2020תאריך_עברי_מקוצר", "א - תשרי   תשפא"},
                      QueryCase{"05/03/2009", ""}, QueryCase{"05/03/2009מולד", ""},
                      QueryCase{"05/03/2009פרשה ", ""}));

TEST_F(CalFixture, QueryProcessWritesTheAnswerAndNoDataFile) {
    tovel::CloseDataFiles();
    // A folder without data files, so that a Tovel.dat found there later could only come from the
    // program's runs.
    const QString dir = folder_.path() + "/q";
    ASSERT_TRUE(QDir().mkpath(dir));
    EXPECT_EQ(runProgram(dir, {"?05/03/2009פרשה"}), 0);
    QFile f(dir + "/link.kezv");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // Closed so that the same QFile can be opened again after the next run and read from its
    // start.
    f.close();
    EXPECT_EQ(bytes, cw::HandoverBytes(QStringLiteral("תצוה - שבת זכור")));
    EXPECT_FALSE(QFile::exists(dir + "/Tovel.dat"));
    // The short Hebrew date.
    EXPECT_EQ(runProgram(dir, {"?05/03/2009תאריך_עברי_מקוצר"}), 0);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(decoded(f.readAll()), QStringLiteral("ט - אדר   תשסט"));
    f.close();
    // An unknown key, or none, leaves the file as it was.
    for (const char* com : {"?05/03/2009מולד", "?05/03/2009"}) {
        QFile keep(dir + "/link.kezv");
        ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
        // Known contents put in before each run, so that emptying or rewriting the file would
        // show.
        keep.write(cw::HandoverBytes("keep"));
        keep.close();
        // Having no answer is not an error: the exit code is still 0.
        EXPECT_EQ(runProgram(dir, {QString::fromUtf8(com)}), 0);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), cw::HandoverBytes("keep")) << com;
        f.close();
    }
    EXPECT_FALSE(QFile::exists(dir + "/Tovel.dat"));
    // Puts back the open data files that SetUp left, for TearDown to close.
    ASSERT_TRUE(tovel::OpenDataFiles(folder_.path()));
}

TEST_F(CalFixture, QueryWithNoDateAnswersTodaysPortion) {
    // The override lives in this process only and the started program uses the real date, so the
    // expected answer must be worked out from the real date too.
    tovel::setTodayOverride(std::nullopt);
    tovel::CloseDataFiles();
    const QString dir = folder_.path() + "/t";
    ASSERT_TRUE(QDir().mkpath(dir));
    // February has no 31st, so the text holds a key but no valid date.
    EXPECT_EQ(runProgram(dir, {"?31/02/2009פרשה"}), 0);
    QFile f(dir + "/link.kezv");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), cw::HandoverBytes(*cw::QueryAnswer("31/02/2009פרשה")));
    // Works out today's portion directly from the calendar class, so that QueryAnswer is not
    // checked only against itself.
    tovel::LUH today;
    cw::SetCivilDate(today, tovel::FrmtDat(QVariant(QStringLiteral("היום"))));
    today.setDATswp(false);
    EXPECT_EQ(*cw::QueryAnswer("31/02/2009פרשה"), QString::fromStdString(today.Affair()));
    ASSERT_TRUE(tovel::OpenDataFiles(folder_.path()));
}

TEST_F(CalFixture, OwnDataFileIsSeededOnceOverTwoRuns) {
    const QString file = folder_.file("kezv.dat");
    QString error;
    ASSERT_TRUE(cw::NEW_DB(file, &error)) << error.toStdString();
    // The second call finds the file already there and must succeed without adding another row.
    ASSERT_TRUE(cw::NEW_DB(file, &error)) << error.toStdString();
    QProcess p;
    // Read by the sqlite3 tool, apart from the program's own database code. It prints one line for
    // each row with "|" between columns.
    p.start("sqlite3", {file, "SELECT record, city, clk, ReTimDay, ReMon FROM TBcontrol;"});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QStringList rows = QString::fromUtf8(p.readAllStandardOutput()).trimmed().split('\n');
    // Splitting empty output still gives one empty string, so a table without rows is caught by
    // the comparison of rows[0] below.
    ASSERT_EQ(rows.size(), 1) << rows.join("\n").toStdString();
    const QString print = cw::DefaultPrintSettings();
    EXPECT_EQ(print.size(), 31);
    EXPECT_TRUE(print.startsWith("0010          David00090001"));
    EXPECT_EQ(rows[0], "1|0|0|" + print + "|" + print);
    tovel::ScopedDb db(file);
    // The lists are compared in order, so the position of each column is checked as well as its
    // name.
    EXPECT_EQ(tovel::FieldNames(db.db(), "TBcontrol"),
              QStringList({"רשומה", "record", "city", "clk", "ReTimDay", "ReWeek", "ReMon",
                           "ReNerot", "shekiaBnrot"}));
    EXPECT_EQ(tovel::FieldNames(db.db(), "TBmekomot"), QStringList({"ID", "קיץ"}));
}

TEST_F(CalFixture, CalendarRunsOnItsOwnFile) {
    // The window on kezv.dat as the run's data file: places and clocks are
    // stored there.
    tovel::CloseDataFiles();
    ASSERT_TRUE(cw::NEW_DB(cw::OwnDbPath()));
    // Opened under the main connection's name, so that code going through DbMain() works on this
    // file.
    ASSERT_TRUE(tovel::OpenDb(kDbMainConnection, cw::OwnDbPath()));
    {
        // The window lives only in this block and is gone before the values are read and the
        // connection is closed.
        cw::kezv w;
        testsupport::ChooseMenuItem(w.findChild<QAction*>("מקומות(4)"));
        testsupport::ChooseMenuItem(w.findChild<QAction*>("שקיעה_בהדלקת_נרות"));
    }
    // The 4 is the number in the menu item's name, "מקומות(4)".
    EXPECT_EQ(value("SELECT city FROM TBcontrol WHERE record = 1").toInt(), 4);
    EXPECT_EQ(value("SELECT count(*) FROM TBmekomot").toInt(), 2);
    EXPECT_TRUE(value("SELECT shekiaBnrot FROM TBcontrol WHERE record = 1").toBool());
    // The main connection is released from kezv.dat before the fixture's usual data files are
    // opened again.
    tovel::CloseDb(kDbMainConnection);
    ASSERT_TRUE(tovel::OpenDataFiles(folder_.path()));
}
