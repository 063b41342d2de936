// Bad input for the conversion at start-up: damaged and foreign files, a
// folder that cannot be written, a disk that fills up. A file that cannot be
// read at all, and a folder or disk that cannot take the new file, give a
// clear message, keep the original byte for byte, and leave no
// half-converted file under the data file's name. A file that can be read in
// part converts what can be read and names what was left out, the original
// kept byte for byte under its set-aside name.
#include "db/jetconvert.h"
#include "support/dbtestutil.h"
#include "support/jetfixture.h"
#include "support/smalldisk.h"
#include "support/tempfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <random>
#include <unistd.h>

using namespace tovel;
using testsupport::SmallDisk;

namespace {

QString Q(const char* s) {
    return QString::fromUtf8(s);
}

QByteArray Bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void Write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size());
}

class JetBadInput : public ::testing::Test {
protected:
    void SetUp() override {
        const QString path = jettest::NwindPath();
        ASSERT_FALSE(path.isEmpty()) << jettest::kNwindMissing;
        nwind_ = Bytes(path);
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
        EXPECT_EQ(Bytes(dat), bytes) << what;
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
        Write(dir.file(QStringLiteral("Tovel.dat")), bytes);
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
        Write(dat, c.bytes);
        QString error;
        jet::Converted converted;
        ASSERT_TRUE(jet::ConvertInPlace(dat, QStringLiteral(".dat"), {}, &converted, &error))
            << error.toStdString();
        EXPECT_EQ(Bytes(converted.aside), c.bytes);
        ASSERT_FALSE(converted.leftOut.isEmpty());
        EXPECT_LE(converted.leftOut.size(), c.lostAtMost)
            << converted.leftOut.join(u'\n').toStdString();
        EXPECT_TRUE(converted.leftOut[0].contains(c.table) &&
                    converted.leftOut[0].contains(c.field))
            << converted.leftOut[0].toStdString();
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
    Write(dat, text);
    QString error;
    jet::Converted converted;
    EXPECT_TRUE(jet::ConvertInPlace(dat, QStringLiteral(".dat"), {}, &converted, &error));
    EXPECT_TRUE(converted.aside.isEmpty());
    EXPECT_EQ(Bytes(dat), text);
    const QString message = jet::UnknownFileError(dat);
    EXPECT_TRUE(message.contains(dat)) << message.toStdString();
    EXPECT_TRUE(message.contains(Q("אינו קובץ SQLite ואינו קובץ Access"))) << message.toStdString();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Tovel.dat")});
    // Files start-up takes as they are.
    Write(dat, QByteArray("SQLite format 3\0", 16) + QByteArray(4080, '\0'));
    EXPECT_TRUE(jet::UnknownFileError(dat).isEmpty());
    Write(dat, QByteArray());
    EXPECT_TRUE(jet::UnknownFileError(dat).isEmpty());
    EXPECT_TRUE(jet::UnknownFileError(dir.file(QStringLiteral("missing"))).isEmpty());
    Write(dat, nwind_);
    EXPECT_TRUE(jet::UnknownFileError(dat).isEmpty());
}

TEST_F(JetBadInput, AReadOnlyFolderKeepsTheOriginal) {
    TempFolder dir;
    const QString folder = dir.file(QStringLiteral("data"));
    ASSERT_TRUE(QDir().mkpath(folder));
    std::unique_ptr<SmallDisk> disk;
    if (::geteuid() == 0) {
        // Permissions do not stop root: a file system mounted read-only does.
        disk = std::make_unique<SmallDisk>(folder, nwind_.size() * 4);
        if (!disk->mounted()) GTEST_SKIP() << "cannot mount a small file system here";
        Write(QDir(folder).filePath(QStringLiteral("Tovel.dat")), nwind_);
        ASSERT_TRUE(disk->readOnly());
    } else {
        Write(QDir(folder).filePath(QStringLiteral("Tovel.dat")), nwind_);
        ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    }
    ExpectRefused(folder, nwind_, Q("לא ניתן לכתוב בתיקייה"), "read-only folder");
    QFile::setPermissions(folder,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST_F(JetBadInput, AFullDiskKeepsTheOriginalAndLeavesNoHalfFile) {
    TempFolder dir;
    const QString folder = dir.file(QStringLiteral("data"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // Room for the Jet file and a small part of its conversion.
    SmallDisk disk(folder, nwind_.size() + 200 * 1024);
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a small file system here (needs root)";
    Write(QDir(folder).filePath(QStringLiteral("Tovel.dat")), nwind_);
    ExpectRefused(folder, nwind_, Q("אין די מקום פנוי בדיסק"), "full disk");
}

} // namespace
