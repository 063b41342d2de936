// Bad input for the conversion at start-up: damaged and foreign files, a
// folder that cannot be written, a disk that fills up. A file that cannot be
// read at all, and a folder or disk that cannot take the new file, give a
// clear message, keep the original byte for byte, and leave no
// half-converted file under the data file's name. A file that can be read in
// part converts what can be read and names what was left out, the original
// kept byte for byte under its set-aside name.
#include "db/jetconvert.h"
#include "platform/ltr.h"
#include "support/dbtestutil.h"
#include "support/files.h"
#include "support/jetfixture.h"
#include "support/smalldisk.h"
#include "support/tempfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtEndian>
#include <gtest/gtest.h>
#include <random>
#include <unistd.h>

using testsupport::FileBytes;
using testsupport::WriteFile;

using namespace tovel;
using testsupport::SmallDisk;

namespace {

QString Q(const char* s) {
    return QString::fromUtf8(s);
}

// A text with its left-to-right runs (paths, names, numbers) taken out.
QString WithoutIsolates(const QString& text) {
    return QString(text).remove(
        QRegularExpression(QStringLiteral("\\x{2066}[^\\x{2069}]*\\x{2069}")));
}

// What was left out, one English line each, for a failing check to show.
std::string Lines(const QList<jet::LeftOut>& lost) {
    QStringList lines;
    for (const jet::LeftOut& l : lost)
        lines << jet::LeftOutText(l, 1);
    return lines.join(u'\n').toStdString();
}

class JetBadInput : public ::testing::Test {
protected:
    void SetUp() override {
        const QString path = jettest::NwindPath();
        ASSERT_FALSE(path.isEmpty()) << jettest::kNwindMissing;
        nwind_ = FileBytes(path);
    }
    // Converts `bytes` as Tovel.dat of `folder` and checks that it fails
    // with a message naming the file, that holds `word`, and changes nothing.
    void ExpectRefused(const QString& folder, const QByteArray& bytes, const QString& word,
                       const std::string& what) {
        const QString dat = QDir(folder).filePath(QStringLiteral("Tovel.dat"));
        QString error;
        jet::Converted converted;
        EXPECT_FALSE(jet::ConvertInPlace(dat, QStringLiteral(".dat"), {}, &converted, &error))
            << what;
        EXPECT_TRUE(error.contains(dat)) << what << ": " << error.toStdString();
        EXPECT_TRUE(error.contains(word)) << what << ": " << error.toStdString();
        EXPECT_TRUE(error.contains(Q("הקובץ נשאר כפי שהיה"))) << what;
        EXPECT_TRUE(converted.aside.isEmpty()) << what;
        EXPECT_EQ(FileBytes(dat), bytes) << what;
        EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("Tovel.dat")})
            << what;
    }
    QByteArray nwind_;
};

TEST_F(JetBadInput, JetFilesThatCannotBeReadAreRefusedAndStayAsTheyWere) {
    std::mt19937 random(42);
    QByteArray noise(300000, '\0');
    for (char& c : noise)
        c = static_cast<char>(random());
    const qsizetype page = 2048;
    const std::pair<const char*, QByteArray> cases[] = {
        {"cut part-way through a page", nwind_.left(nwind_.size() / 2 + 100)},
        {"cut after the first pages", nwind_.left(10 * page)},
        {"cut at a page, tables lost", nwind_.left(100 * page)},
        {"cut at a page, long values lost", nwind_.left(nwind_.size() - 8 * page)},
        // The objects' properties cut short: libmdb would read them forever.
        {"cut at a page, the objects' properties lost", nwind_.left(nwind_.size() - 20 * page)},
        {"a Jet header and garbage after it",
         nwind_.left(64) + noise.left(noise.size() / page * page)},
        {"the first page and garbage after it", nwind_.left(page) + noise.left(100 * page)},
        {"the first page and zeros after it", nwind_.left(page) + QByteArray(20 * page, '\0')},
        {"a Jet header alone", nwind_.left(20)},
    };
    for (const auto& [what, bytes] : cases) {
        TempFolder dir;
        WriteFile(dir.file(QStringLiteral("Tovel.dat")), bytes);
        ExpectRefused(dir.path(), bytes, Q("פגום"), what);
        jet::Converted converted;
        QString error;
        jet::ConvertInPlace(dir.file(QStringLiteral("Tovel.dat")), QStringLiteral(".dat"), {},
                            &converted, &error);
        EXPECT_TRUE(converted.unreadable) << what;
        EXPECT_FALSE(converted.reason.isEmpty()) << what;
    }
}

// A file that can be read in part: what can be read is converted, the rest
// left empty or out and named, one line each.
TEST_F(JetBadInput, JetFilesReadInPartConvertWhatCanBeRead) {
    const qsizetype page = 2048;
    // The first order's date (4 August 1994, day 34550 of the Jet calendar)
    // made a number no calendar reaches.
    QByteArray badDate = nwind_;
    const QByteArray day = QByteArray::fromHex("00000000c0dee040"); // 34550.0
    ASSERT_EQ(badDate.count(day), 1);
    const QByteArray huge = QByteArray::fromHex("000000205fa00242"); // 1e10
    badDate.replace(badDate.indexOf(day), 8, huge);
    // A page in the middle of the first employee's photo, zeroed.
    QByteArray lostPage = nwind_;
    lostPage.replace(100 * page, page, QByteArray(page, '\0'));
    const struct {
        const char* what;
        QByteArray bytes;
        QString table, field; // the first thing named as left out
        int lostAtMost;       // lines of what was left out
        QString countSql;     // rows that must all be there
        const char* count;
    } cases[] = {
        {"one date out of range", badDate, "Orders", "OrderDate", 1,
         "SELECT count(*) FROM Orders WHERE OrderDate IS NOT NULL", "829"},
        {"a page of a picture lost", lostPage, "Employees", "Photo", 1,
         "SELECT count(*) FROM Employees WHERE Photo IS NOT NULL", "8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        const QString dat = dir.file(QStringLiteral("Tovel.dat"));
        WriteFile(dat, c.bytes);
        QString error;
        jet::Converted converted;
        ASSERT_TRUE(jet::ConvertInPlace(dat, QStringLiteral(".dat"), {}, &converted, &error))
            << error.toStdString();
        EXPECT_EQ(FileBytes(converted.aside), c.bytes);
        ASSERT_FALSE(converted.leftOut.isEmpty());
        EXPECT_LE(converted.leftOut.size(), c.lostAtMost) << Lines(converted.leftOut);
        EXPECT_TRUE(converted.leftOut[0].table == c.table && converted.leftOut[0].field == c.field)
            << Lines(converted.leftOut);
        dbtest::Conn conn(dat);
        EXPECT_EQ(dbtest::One(conn.db(), QStringLiteral("PRAGMA integrity_check")),
                  QStringLiteral("ok"));
        EXPECT_EQ(dbtest::One(conn.db(), c.countSql), QString::fromLatin1(c.count));
        EXPECT_EQ(dbtest::One(conn.db(), QStringLiteral("SELECT count(*) FROM Customers")),
                  QStringLiteral("91"));
    }
}

TEST_F(JetBadInput, AFileThatIsNeitherSqliteNorJetIsNamedAndLeftAlone) {
    TempFolder dir;
    const QString dat = dir.file(QStringLiteral("Tovel.dat"));
    const QByteArray text = QByteArray("name,phone\nכהן,050\n").repeated(100);
    WriteFile(dat, text);
    QString error;
    jet::Converted converted;
    EXPECT_TRUE(jet::ConvertInPlace(dat, QStringLiteral(".dat"), {}, &converted, &error));
    EXPECT_TRUE(converted.aside.isEmpty());
    EXPECT_EQ(FileBytes(dat), text);
    const QString message = jet::UnknownFileError(dat);
    EXPECT_TRUE(message.contains(dat)) << message.toStdString();
    EXPECT_TRUE(message.contains(Q("אינו קובץ SQLite ואינו קובץ Access"))) << message.toStdString();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Tovel.dat")});
    // Files start-up takes as they are.
    WriteFile(dat, QByteArray("SQLite format 3\0", 16) + QByteArray(4080, '\0'));
    EXPECT_TRUE(jet::UnknownFileError(dat).isEmpty());
    WriteFile(dat, QByteArray());
    EXPECT_TRUE(jet::UnknownFileError(dat).isEmpty());
    EXPECT_TRUE(jet::UnknownFileError(dir.file(QStringLiteral("missing"))).isEmpty());
    WriteFile(dat, nwind_);
    EXPECT_TRUE(jet::UnknownFileError(dat).isEmpty());
}

TEST_F(JetBadInput, AReadOnlyFolderKeepsTheOriginal) {
    TempFolder dir;
    const QString folder = dir.file(QStringLiteral("data"));
    ASSERT_TRUE(QDir().mkpath(folder));
    std::unique_ptr<SmallDisk> disk;
    if (::geteuid() == 0) {
        // Permissions do not stop root: a file system mounted read-only does.
        if (!testsupport::MountsHere()) return testsupport::RerunWithMounts();
        disk = std::make_unique<SmallDisk>(folder, nwind_.size() * 4);
        ASSERT_TRUE(disk->mounted());
        WriteFile(QDir(folder).filePath(QStringLiteral("Tovel.dat")), nwind_);
        ASSERT_TRUE(disk->readOnly());
    } else {
        WriteFile(QDir(folder).filePath(QStringLiteral("Tovel.dat")), nwind_);
        ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    }
    ExpectRefused(folder, nwind_, Q("לא ניתן לכתוב בתיקייה"), "read-only folder");
    QFile::setPermissions(folder,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// Run with mounts of its own whoever runs the tests.
TEST_F(JetBadInput, AFullDiskKeepsTheOriginalAndLeavesNoHalfFile) {
    if (!testsupport::MountsHere()) return testsupport::RerunWithMounts();
    TempFolder dir;
    const QString folder = dir.file(QStringLiteral("data"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // Room for the Jet file and a small part of its conversion.
    SmallDisk disk(folder, nwind_.size() + 200 * 1024);
    ASSERT_TRUE(disk.mounted());
    WriteFile(QDir(folder).filePath(QStringLiteral("Tovel.dat")), nwind_);
    ExpectRefused(folder, nwind_, Q("אין די מקום פנוי בדיסק"), "full disk");
    // In the program's words alone: nothing but the file's path is in
    // Latin letters.
    const QString dat = QDir(folder).filePath(QStringLiteral("Tovel.dat"));
    QString error;
    jet::ConvertInPlace(dat, QStringLiteral(".dat"), {}, nullptr, &error);
    EXPECT_FALSE(QString(error).remove(PathText(dat)).contains(QRegularExpression("[A-Za-z]")))
        << error.toStdString();
}

// The notes of a conversion on a disk without room: no file, and why in the
// program's words, in either language.
TEST_F(JetBadInput, NotesOnAFullDiskSayThereIsNoRoom) {
    if (!testsupport::MountsHere()) return testsupport::RerunWithMounts();
    TempFolder dir;
    const QString folder = dir.file(QStringLiteral("data"));
    ASSERT_TRUE(QDir().mkpath(folder));
    SmallDisk disk(folder, 64 * 1024);
    ASSERT_TRUE(disk.mounted());
    // The disk filled up to its last byte.
    testsupport::FillUp(folder);
    const QString notes = QString(30000, QChar(u'א'));
    const struct {
        int language;
        const char* why;
    } cases[] = {{0, "אין די מקום פנוי בדיסק"}, {1, "there is not enough free space on the disk"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        QString error;
        EXPECT_TRUE(jet::WriteConversionNotes(folder, notes, c.language, &error).isEmpty());
        EXPECT_EQ(error, Q(c.why));
        EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("fill")});
    }
}

// Two orders whose rows libmdb passes over without a word: each is named by
// its table and key, in the program's words in either language, and the
// other 828 orders convert.
TEST_F(JetBadInput, RowsThatCannotBeReadAreNamedByTheirKeys) {
    QByteArray bytes = nwind_;
    // Order 10419's row pointed past its page's end loses 10420 with it.
    ASSERT_TRUE(jettest::LoseOrderRow(bytes, 10419));
    TempFolder dir;
    const QString dat = dir.file(QStringLiteral("Tovel.dat"));
    WriteFile(dat, bytes);
    QString error;
    jet::Converted converted;
    ASSERT_TRUE(jet::ConvertInPlace(dat, QStringLiteral(".dat"), {}, &converted, &error))
        << error.toStdString();
    ASSERT_EQ(converted.leftOut.size(), 2) << Lines(converted.leftOut);
    const struct {
        int language;
        const char *first, *second;
    } cases[] = {
        {1, "table Orders: the row with OrderID 10419 cannot be read and was left out",
         "table Orders: the row with OrderID 10420 cannot be read and was left out"},
        {0, "טבלה Orders: הרשומה שבה OrderID הוא 10419 אינה ניתנת לקריאה והושמטה",
         "טבלה Orders: הרשומה שבה OrderID הוא 10420 אינה ניתנת לקריאה והושמטה"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(jet::LeftOutText(converted.leftOut[0], c.language), Q(c.first));
        EXPECT_EQ(jet::LeftOutText(converted.leftOut[1], c.language), Q(c.second));
    }
    dbtest::Conn conn(dat);
    EXPECT_EQ(dbtest::One(conn.db(), QStringLiteral("SELECT count(*) FROM Orders")),
              QStringLiteral("828"));
    EXPECT_EQ(dbtest::One(conn.db(), QStringLiteral("SELECT count(*) FROM Orders WHERE OrderID "
                                                    "IN (10418, 10419, 10420, 10421)")),
              QStringLiteral("2"));
}

// Every kind of thing left out reads in the program's words in the language
// asked for: the Hebrew line holds no English word and the English line no
// Hebrew one, beside the file's own names and the reader's own detail.
TEST(JetLeftOut, EachKindReadsWhollyInItsLanguage) {
    using L = jet::LeftOut;
    auto make = [](L::Kind kind, L::Why why = L::DamagedLong) {
        L l;
        l.kind = kind;
        l.why = why;
        l.table = QStringLiteral("Orders");
        l.field = QStringLiteral("ShipName");
        l.row = 17;
        l.a = 3;
        l.b = 9;
        return l;
    };
    L keyed = make(L::Row);
    keyed.key = QStringLiteral("OrderID");
    keyed.keyValue = QStringLiteral("10419");
    L unplaced = keyed;
    unplaced.row = 0;
    L rest = make(L::Rest);
    rest.detail = QStringLiteral("page 40 lost");
    const L cases[] = {make(L::Value, L::DamagedLong),
                       make(L::Value, L::PartBytes),
                       make(L::Value, L::OutsidePage),
                       make(L::Value, L::TooShort),
                       make(L::Value, L::DateOutOfRange),
                       make(L::Row),
                       keyed,
                       unplaced,
                       make(L::Shortfall),
                       make(L::Beyond),
                       rest};
    const QRegularExpression latin(QStringLiteral("[A-Za-z]")), hebrew(QStringLiteral("[א-ת]"));
    for (const L& l : cases) {
        for (bool isolate : {false, true}) {
            const QString he = jet::LeftOutText(l, 0, isolate);
            const QString en = jet::LeftOutText(l, 1, isolate);
            SCOPED_TRACE(en.toStdString());
            EXPECT_TRUE(he.contains(hebrew)) << he.toStdString();
            EXPECT_TRUE(he.contains(l.table)) << he.toStdString();
            EXPECT_FALSE(en.contains(hebrew)) << en.toStdString();
            QString words = WithoutIsolates(he);
            for (const QString& name : {l.table, l.field, l.key, l.detail})
                if (!name.isEmpty()) words.remove(name);
            EXPECT_FALSE(words.contains(latin)) << he.toStdString();
            // On screen every name and number is a left-to-right run.
            if (isolate) {
                EXPECT_TRUE(he.contains(QChar(0x2066) + l.table + QChar(0x2069)));
            } else {
                EXPECT_FALSE(he.contains(QChar(0x2066))) << he.toStdString();
            }
        }
    }
}

} // namespace
