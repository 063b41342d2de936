// The Jet reader on the public sample file, value by value against
// mdb-export of the same file.
#include "db/jetreader.h"
#include "support/jetfixture.h"
#include "support/tempfolder.h"
#include "support/tools.h"

#include <QDateTime>
#include <QFile>
#include <cmath>
#include <gtest/gtest.h>

using namespace tovel;

namespace {

// Whether a value the reader gave equals mdb-export's text of it.
bool SameValue(jet::FieldType type, const QString& exported, const QVariant& v) {
    using T = jet::FieldType;
    // A null in the export matches an invalid variant. Text and memo fields may also come back as
    // an empty string, so either form passes for those two types.
    if (exported == jettest::kExportNull)
        return !v.isValid() || ((type == T::Text || type == T::Memo) && v.toString().isEmpty());
    // From here on the export holds a value. Without this check an invalid variant would convert
    // to 0, false or an empty string below, and a lost "0" would count as equal.
    if (!v.isValid()) return false;
    switch (type) {
    case T::Boolean:
        return exported == (v.toBool() ? u"1" : u"0");
    case T::Byte:
    case T::Integer:
    case T::Long:
        return exported == QString::number(v.toLongLong());
    case T::Currency:
        // The tolerance is far below the smallest step of a Currency, 0.0001, so it absorbs the
        // binary rounding of the doubles and no real difference.
        return std::fabs(exported.toDouble() - v.toDouble()) < 1e-9;
    case T::Single:
        // Both sides are narrowed to float first. A float 0.15 widened to double is about
        // 0.150000006, which would differ from the 0.15 parsed from the text.
        return static_cast<float>(exported.toDouble()) == static_cast<float>(v.toDouble());
    case T::Double:
        // The tolerance grows with the value, 1e-12 at 1000, and stays at 1e-15 for values below
        // 1.
        return std::fabs(exported.toDouble() - v.toDouble()) <=
               1e-15 * std::max(1.0, std::fabs(v.toDouble()));
    case T::DateTime:
        return exported == v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case T::Binary:
    case T::LongBinary:
        return exported == QString::fromLatin1(v.toByteArray().toHex().toUpper());
    default:
        return exported == v.toString();
    }
}

// A fatal assertion in SetUp keeps the test body from running, so the tests may rely on path_
// being set.
class JetReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = jettest::NwindPath();
        ASSERT_FALSE(path_.isEmpty()) << jettest::kNwindMissing;
    }
    QString path_;
};

TEST_F(JetReaderTest, ListsTheSampleTablesAndFields) {
    QString error;
    auto reader = jet::OpenJetFile(path_, &error);
    ASSERT_TRUE(reader) << error.toStdString();
    QStringList names;
    for (const jet::Table& t : reader->tables())
        names << t.name;
    // Sorting makes the check independent of the order in which the reader lists the tables.
    names.sort();
    EXPECT_EQ(names.join(u','), QStringLiteral("Categories,Customers,Employees,Order Details,"
                                               "Orders,Products,Shippers,Suppliers"));
    for (const jet::Table& t : reader->tables()) {
        if (t.name != u"Categories") continue;
        ASSERT_EQ(t.fields.size(), 4);
        EXPECT_EQ(t.fields[0].type, jet::FieldType::Long);
        EXPECT_EQ(t.fields[1].type, jet::FieldType::Text);
        EXPECT_EQ(t.fields[1].size, 15);
        EXPECT_EQ(t.fields[2].type, jet::FieldType::Memo);
        EXPECT_EQ(t.fields[3].type, jet::FieldType::LongBinary);
        EXPECT_EQ(t.rows, 8);
    }
}

TEST_F(JetReaderTest, EveryValueOfEveryTableEqualsMdbExport) {
    REQUIRE_TOOL(jettest::HaveMdbExport(), "mdb-export (Debian package mdbtools)");
    QString error;
    auto reader = jet::OpenJetFile(path_, &error);
    ASSERT_TRUE(reader) << error.toStdString();
    const QList<jet::Table> tables = reader->tables();
    // The exact count keeps the loop below from passing on fewer tables. The position in this list
    // is also the index that readRows takes.
    ASSERT_EQ(tables.size(), 8);
    for (int i = 0; i < tables.size(); ++i) {
        const jet::Table& t = tables[i];
        const QList<QStringList> want = jettest::ExportRows(path_, t.name, &error);
        // An empty export is a failure here, so a failed mdb-export cannot agree with a reader
        // that gave no rows.
        ASSERT_FALSE(want.isEmpty()) << t.name.toStdString() << ": " << error.toStdString();
        QList<jet::Row> have;
        // The comma expression appends the row and then returns true.
        ASSERT_TRUE(reader->readRows(
            i, [&](const jet::Row& r) { return have << r, true; }, &error))
            << error.toStdString();
        // Rows are paired by position, so the sizes must agree before want[r] is indexed, and both
        // sides must give the rows in the same order.
        ASSERT_EQ(have.size(), want.size()) << t.name.toStdString();
        EXPECT_EQ(have.size(), t.rows);
        for (int r = 0; r < have.size(); ++r) {
            ASSERT_EQ(want[r].size(), t.fields.size()) << t.name.toStdString() << " row " << r;
            for (int f = 0; f < t.fields.size(); ++f)
                EXPECT_TRUE(SameValue(t.fields[f].type, want[r][f], have[r][f]))
                    << t.name.toStdString() << " row " << r + 1 << " "
                    << t.fields[f].name.toStdString() << ": export "
                    << want[r][f].left(80).toStdString() << ", read "
                    << have[r][f].toString().left(80).toStdString();
        }
    }
}

TEST_F(JetReaderTest, TellsJetFilesByTheirHeader) {
    TempFolder dir;
    // EXPECT is used because ASSERT does not compile in a lambda that returns a value. The file is
    // closed when f goes out of scope, before the caller opens the returned path.
    auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile f(dir.file(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return dir.file(name);
    };
    EXPECT_TRUE(jet::IsJetFile(path_));
    // The explicit length 16 keeps the closing NUL of the SQLite header.
    EXPECT_FALSE(jet::IsJetFile(
        write(QStringLiteral("sqlite"), QByteArray("SQLite format 3\0", 16) + QByteArray(100, 0))));
    EXPECT_FALSE(jet::IsJetFile(write(QStringLiteral("text"), "just some text, not a database")));
    // These 12 bytes begin as a Jet header does but stop inside its signature. The length is given
    // because the first byte is a NUL.
    EXPECT_FALSE(
        jet::IsJetFile(write(QStringLiteral("short"), QByteArray("\0\1\0\0Standard", 12))));
    EXPECT_FALSE(jet::IsJetFile(dir.file(QStringLiteral("missing"))));
    QString error;
    // Reopens the "text" file written above, so this must come after that step.
    EXPECT_FALSE(jet::OpenJetFile(dir.file(QStringLiteral("text")), &error));
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
