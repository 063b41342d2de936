// Converting Access (Jet) files into SQLite files: the sample file against
// mdb-export, pictures taken out of their OLE wrapping, and this program's
// own tables (Hebrew names, truth values, Null) fed through a fake reader.
#include "db/jetconvert.h"
#include "db/newdb.h"
#include "db/schema.h"
#include "support/dbtestutil.h"
#include "support/fakejet.h"
#include "support/jetfixture.h"
#include "support/tempfolder.h"
#include "support/tools.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>
#include <gtest/gtest.h>

using namespace tovel;
using dbtest::Conn;
using dbtest::One;
using dbtest::Rows;
using jettest::F;
using jettest::FakeReader;
using jettest::FakeTable;
using T = jet::FieldType;

namespace {

// Checks the conversion to SQLite from two sides. The real sample is converted by a fixture before
// each of its tests, then read back by SQL and held against an independent export or decoded as
// images. Hand-made tables go through a fake reader, so that values, faults and field lengths the
// sample may not hold can be set exactly. Where the program's own schema matters, the order is
// convert, set the data folder, run the schema writer, close the data files, and only then open
// the result to look at it.
QString Q(const char* s) {
    return QString::fromUtf8(s);
}

// Whether a stored value equals mdb-export's text of the Jet value.
bool SameStored(T type, const QString& exported, const QVariant& v) {
    // The export's mark for Null also passes against an empty stored text, but only for Text and
    // Memo; a number, date or binary value must really be Null.
    if (exported == jettest::kExportNull)
        return v.isNull() || ((type == T::Text || type == T::Memo) && v.toString().isEmpty());
    // Has to come before the switch: a Null variant reads as 0, so a lost value would otherwise
    // pass against an exported "0".
    if (v.isNull()) return false;
    switch (type) {
    case T::Boolean:
    case T::Byte:
    case T::Integer:
    case T::Long:
        // Truth values are compared as numbers too, so a stored true must read as 1 and the export
        // must say "1".
        return exported == QString::number(v.toLongLong());
    case T::Currency:
        // Currency carries four decimals, so the smallest real difference, 0.0001, is far above
        // this tolerance, which only absorbs binary rounding.
        return std::fabs(exported.toDouble() - v.toDouble()) < 1e-9;
    case T::Single:
        // Both sides are narrowed to float first. A Single of 0.1 widened to double is about
        // 0.100000001, which would differ from the export's "0.1" read as a double.
        return static_cast<float>(exported.toDouble()) == static_cast<float>(v.toDouble());
    case T::Double:
        // The tolerance grows with the value: 1e-12 for a value of 1000. Below 1 it stays at
        // 1e-15, so that it does not shrink to nothing near zero.
        return std::fabs(exported.toDouble() - v.toDouble()) <=
               1e-15 * std::max(1.0, std::fabs(v.toDouble()));
    case T::DateTime: {
        const QString s = v.toString();
        // A stored text of ten characters is a date without a time: "1994-08-04" is completed to
        // "1994-08-04 00:00:00" before comparing. A longer text must match as it stands.
        return exported == (s.size() == 10 ? s + QStringLiteral(" 00:00:00") : s);
    }
    case T::LongBinary:
        // The export holds the raw field in hex, wrapping included, so it goes through the same
        // extraction as the conversion. This shows that the right bytes were stored, not that the
        // extraction itself is right; the picture tests check that.
        return v.toByteArray() == jet::PictureOf(QByteArray::fromHex(exported.toLatin1()));
    case T::Binary:
        return v.toByteArray() == QByteArray::fromHex(exported.toLatin1());
    default:
        return exported == v.toString();
    }
}

// Converts the sample afresh into a temporary folder for each test. A fatal failure in SetUp keeps
// the test body from running, so the bodies may rely on the target being there.
class JetSampleTest : public ::testing::Test {
protected:
    void SetUp() override {
        nwind_ = jettest::NwindPath();
        ASSERT_FALSE(nwind_.isEmpty()) << jettest::kNwindMissing;
        target_ = dir_.file(QStringLiteral("Tovel.dat"));
        QString error;
        ASSERT_TRUE(jet::ConvertJetFile(nwind_, target_, {}, &error)) << error.toStdString();
    }
    TempFolder dir_;
    QString nwind_, target_;
};

TEST_F(JetSampleTest, EveryRowAndValueEqualsMdbExport) {
    REQUIRE_TOOL(jettest::HaveMdbExport(), "mdb-export (Debian package mdbtools)");
    QString error;
    // The reader is opened again only for the names and types of tables and fields; the expected
    // values come from the export.
    auto reader = jet::OpenJetFile(nwind_, &error);
    ASSERT_TRUE(reader);
    Conn c(target_);
    EXPECT_EQ(One(c.db(), QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
    const QList<jet::Table> tables = reader->tables();
    ASSERT_EQ(tables.size(), 8);
    // The same count on the stored side shows that the conversion adds no table of its own.
    EXPECT_EQ(TableNames(c.db()).size(), 8);
    for (const jet::Table& t : tables) {
        const QList<QStringList> want = jettest::ExportRows(nwind_, t.name, &error);
        ASSERT_FALSE(want.isEmpty()) << error.toStdString();
        QStringList fields;
        for (const jet::Field& f : t.fields)
            fields << QuoteId(f.name);
        // The list holds quoted names for the SELECT below; the quotes are taken out of a joined
        // copy only, to compare with the plain names in the file.
        EXPECT_EQ(FieldNames(c.db(), t.name).join(u','), fields.join(u',').remove(u'"'));
        // Rows are paired with the export by position, so the conversion must give out rowids in
        // the order in which the export lists the rows.
        QSqlQuery q(c.db());
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid")
                               .arg(fields.join(u','), QuoteId(t.name))));
        int r = 0;
        while (q.next()) {
            // Stops before reading past the end of the exported rows when too many were stored;
            // the count after the loop catches too few.
            ASSERT_LT(r, want.size()) << t.name.toStdString();
            for (int f = 0; f < t.fields.size(); ++f)
                EXPECT_TRUE(SameStored(t.fields[f].type, want[r][f], q.value(f)))
                    << t.name.toStdString() << " row " << r + 1 << " "
                    << t.fields[f].name.toStdString() << ": export "
                    << want[r][f].left(60).toStdString() << ", stored "
                    << q.value(f).toString().left(60).toStdString();
            ++r;
        }
        EXPECT_EQ(r, want.size()) << t.name.toStdString();
    }
    // The types as the program declares its own fields.
    EXPECT_EQ(FieldSqlType(c.db(), QStringLiteral("Orders"), QStringLiteral("OrderDate")),
              QStringLiteral("DATETIME"));
    EXPECT_EQ(FieldSqlType(c.db(), QStringLiteral("Orders"), QStringLiteral("ShipName")),
              QStringLiteral("TEXT(40)"));
    EXPECT_EQ(FieldSqlType(c.db(), QStringLiteral("Products"), QStringLiteral("Discontinued")),
              QStringLiteral("BOOLEAN"));
    EXPECT_EQ(FieldSqlType(c.db(), QStringLiteral("Categories"), QStringLiteral("Picture")),
              QStringLiteral("BLOB"));
}

TEST_F(JetSampleTest, PicturesAreStoredAsTheImagesThemselves) {
    Conn c(target_);
    const QStringList sizes =
        Rows(c.db(), QStringLiteral("SELECT length(Picture) FROM Categories ORDER BY rowid"));
    ASSERT_EQ(sizes.size(), 8);
    QSqlQuery q(c.db());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT CategoryName, Picture FROM Categories")));
    while (q.next()) {
        const QByteArray blob = q.value(1).toByteArray();
        // "BM" opens a BMP file, so finding it at the first byte shows that no OLE header was left
        // in front.
        EXPECT_TRUE(blob.startsWith("BM")) << q.value(0).toString().toStdString();
        QImage image;
        ASSERT_TRUE(image.loadFromData(blob)) << q.value(0).toString().toStdString();
        EXPECT_EQ(image.size(), QSize(172, 120)) << q.value(0).toString().toStdString();
    }
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT LastName, Photo FROM Employees")));
    int photos = 0;
    while (q.next()) {
        QImage image;
        // A Null or empty photo does not decode either, so each employee must have a readable
        // picture, not only those with data.
        EXPECT_TRUE(image.loadFromData(q.value(1).toByteArray()))
            << q.value(0).toString().toStdString();
        ++photos;
    }
    EXPECT_EQ(photos, 9);
}

// An image file's bytes in the given format.
QByteArray ImageBytes(const char* format) {
    // The length is given because the bytes hold zeros, at the first of which a plain C string
    // would end.
    if (qstrcmp(format, "GIF") == 0) // Qt reads GIF but does not write it: a 1x1 image
        return QByteArray("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\x00\x00\x00\x00\x00"
                          "\x21\xf9\x04\x01\x00\x00\x00\x00\x2c\x00\x00\x00\x00\x01\x00"
                          "\x01\x00\x00\x02\x02\x44\x01\x00\x3b",
                          43);
    QImage image(7, 5, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A fatal assertion cannot be used in a function that returns a value, so a failed save is
    // only recorded and the caller checks for empty bytes.
    EXPECT_TRUE(image.save(&buffer, format)) << format;
    return bytes;
}

// An OLE object header as Access writes it, around `inner`, with data
// after it as the OLE presentation follows the native data.
QByteArray Wrapped(const QByteArray& inner) {
    QByteArray ole("\x15\x1C\x2F\x00\x02\x00\x00\x00", 8);
    // With the 8 bytes before it this puts the real image at offset 44, while a false "BM" already
    // stands at offset 35. A search that trusts the first signature it meets would cut in the
    // wrong place.
    ole += QByteArray("Bitmap Image\0Paint.Picture\0BMxx GIF8", 36); // misleading bytes first
    ole += inner;
    // These 30 bytes must not end up in the extracted picture, so the image's end has to be found
    // as well as its start.
    ole += QByteArray("\x01\x05\x00\x00\x00\x00\x00\x00 trailing presentation", 30);
    return ole;
}

TEST(JetPictures, TheImageIsTakenOutOfItsOleWrapping) {
    for (const char* format : {"BMP", "PNG", "JPEG", "GIF"}) {
        const QByteArray image = ImageBytes(format);
        ASSERT_FALSE(image.isEmpty()) << format;
        QImage decoded;
        // Proves the test image itself readable, so that a failure below points at the extraction.
        ASSERT_TRUE(decoded.loadFromData(image)) << format;
        // Byte for byte: the 44 bytes before the image and the 30 after it must both be gone.
        EXPECT_EQ(jet::PictureOf(Wrapped(image)), image) << format;
        // An image stored without wrapping stays as it is.
        EXPECT_EQ(jet::PictureOf(image), image) << format;
    }
    // An OLE object without a recognisable image is kept as it was.
    const QByteArray noImage = Wrapped(QByteArray("Word.Document.8 not a picture BM\x01\x02"));
    // The "BM" inside the text is followed by no real bitmap; the whole object comes back, header
    // and trailing bytes included.
    EXPECT_EQ(jet::PictureOf(noImage), noImage);
    // A signature whose image does not decode is passed over.
    const QByteArray broken = Wrapped(QByteArray("\x89PNG\r\n\x1A\n broken", 15));
    EXPECT_EQ(jet::PictureOf(broken), broken);
    EXPECT_EQ(jet::PictureOf(QByteArray()), QByteArray());
}

// This program's own shapes of an older file, in Jet types.
QList<FakeTable> OldProgramTables() {
    // Each row below lists its values in the order of these twelve fields, and a Null is an empty
    // QVariant.
    FakeTable members;
    members.table.name = Q("מתפללים");
    members.table.fields = {
        F("ID", T::Integer),          F("משפחה", T::Text, 50), F("פרטי", T::Text, 50),
        F("תאריך_לידה", T::DateTime), F("קבוע", T::Boolean),   F("הערות", T::Memo),
        F("סכום", T::Currency),       F("גובה", T::Single),    F("בייט", T::Byte),
        F("ארוך", T::Long),           F("כפול", T::Double),    F("בינארי", T::Binary)};
    // UTC keeps the machine's time zone and summer time from shifting the values. Midnight is
    // expected back as a date alone.
    const QDateTime born(QDate(1950, 3, 1), QTime(0, 0), Qt::UTC);
    // A day before Jet's day zero, 30 December 1899, and with a time of day, so both the negative
    // side of the calendar and the time must survive.
    const QDateTime withTime(QDate(1899, 12, 29), QTime(6, 30, 15), Qt::UTC);
    // The first row fills every field, with edge values such as 255 for a Byte, a double beyond a
    // Single's range and a binary value that starts with a zero byte. The second sets an empty
    // text beside Nulls.
    members.rows = {
        {qint64(1), Q("כהן"), Q("אברהם"), born, true, Q("שורה ראשונה\r\nשורה שנייה"), 12.3456, 0.5,
         qint64(255), qint64(-2147483647), 1e300, QByteArray("\x00\x01", 2)},
        {qint64(2), Q(""), QVariant(), withTime, false, QVariant(), QVariant(), QVariant(),
         QVariant(), QVariant(), QVariant(), QVariant()},
    };
    FakeTable settings;
    settings.table.name = Q("TbControl");
    settings.table.fields = {F("רשומה", T::Integer), F("מקום", T::Integer), F("VER", T::Long)};
    settings.rows = {{qint64(1), qint64(5), qint64(100120000)}};
    return {members, settings};
}

// The pictures file's one table.
FakeTable PicturesTable() {
    FakeTable pictures;
    pictures.table.name = Q("TBmitpall");
    pictures.table.fields = {F("ID", T::Integer), F("תמונה", T::LongBinary)};
    // One wrapped picture and one Null, so that a missing picture is seen to stay Null and not
    // become an empty blob.
    pictures.rows = {{qint64(1), Wrapped(ImageBytes("PNG"))}, {qint64(2), QVariant()}};
    return pictures;
}

TEST(JetConvert, KeepsNamesValuesTruthValuesAndNull) {
    TempFolder dir;
    FakeReader reader(OldProgramTables() << PicturesTable());
    const QString target = dir.file(QStringLiteral("out.dat"));
    QList<jet::Progress> seen;
    QString error;
    ASSERT_TRUE(jet::ConvertToSqlite(
        reader, target, [&](const jet::Progress& p) { seen << p; }, &error))
        << error.toStdString();
    Conn c(target);
    EXPECT_EQ(TableNames(c.db()), (QStringList{Q("מתפללים"), Q("TbControl"), Q("TBmitpall")}));
    // typeof shows that the number is stored as an integer, and quote tells Null from text, which
    // a plain column does not show as SQL sees it.
    EXPECT_EQ(
        Rows(c.db(), Q("SELECT typeof(ID), ID, משפחה, quote(פרטי), תאריך_לידה, קבוע, הערות, "
                       "סכום, גובה, בייט, ארוך, כפול, quote(בינארי) FROM מתפללים ORDER BY rowid")),
        (QStringList{Q("integer|1|כהן|'אברהם'|1950-03-01|1|שורה ראשונה\r\nשורה שנייה|12.3456|0.5|"
                       "255|-2147483647|1e+300|X'0001'"),
                     Q("integer|2||NULL|1899-12-29 06:30:15|0|<null>|<null>|<null>|<null>|<null>|"
                       "<null>|NULL")}));
    // An empty text stays an empty text, Null stays Null.
    EXPECT_EQ(One(c.db(), Q("SELECT quote(משפחה) FROM מתפללים WHERE ID = 2")), Q("''"));
    EXPECT_EQ(FieldSqlType(c.db(), Q("מתפללים"), Q("משפחה")), Q("TEXT(50)"));
    EXPECT_EQ(FieldSqlType(c.db(), Q("מתפללים"), Q("הערות")), Q("TEXT"));
    EXPECT_EQ(FieldSqlType(c.db(), Q("מתפללים"), Q("סכום")), Q("REAL"));
    // The source value was wrapped, so equality with the bare PNG shows that the conversion takes
    // pictures out on its way.
    EXPECT_EQ(One(c.db(), Q("SELECT hex(תמונה) FROM TBmitpall WHERE ID = 1")),
              QString::fromLatin1(ImageBytes("PNG").toHex().toUpper()));
    EXPECT_EQ(One(c.db(), Q("SELECT quote(תמונה) FROM TBmitpall WHERE ID = 2")), Q("NULL"));
    // Progress: each table as it starts, then rows.
    ASSERT_GE(seen.size(), 3);
    // The totals are known at the first report: three tables, and 2 + 1 + 2 = 5 rows.
    EXPECT_EQ(seen.first().tables, 3);
    EXPECT_EQ(seen.first().rowsTotal, 5);
    // Tables are numbered from 0, so the last of three is 2.
    EXPECT_EQ(seen.last().table, 2);
    EXPECT_EQ(seen.last().tableName, Q("TBmitpall"));
}

TEST(JetConvert, TheSchemaWriterBringsTheOldNamesForward) {
    TempFolder dir;
    FakeReader reader(OldProgramTables());
    const QString dat = dir.file(QStringLiteral("Tovel.dat"));
    QString error;
    ASSERT_TRUE(jet::ConvertToSqlite(reader, dat, {}, &error)) << error.toStdString();
    // The folder is set before the schema writer runs, and the data files are closed before the
    // test opens its own connection.
    SetDataFolder(dir.path());
    ASSERT_TRUE(NEW_DB(dat, &error)) << error.toStdString();
    CloseDataFiles();
    Conn c(dat);
    // The second row shows that the renaming keeps an empty family name empty and a missing first
    // name Null.
    EXPECT_EQ(Rows(c.db(), Q("SELECT ID, family, privt, D_leda, cnst FROM TBmitpall ORDER BY ID")),
              (QStringList{Q("1|כהן|אברהם|1950-03-01|1"), Q("2||<null>|1899-12-29 06:30:15|0")}));
    EXPECT_EQ(One(c.db(), Q("SELECT record, city FROM TBcontrol")), Q("1|5"));
}

// A table that cannot be read on keeps the rows read before the fault; the
// other tables convert whole, and the fault is named.
TEST(JetConvert, AReadFaultKeepsTheRowsBeforeItAndNamesTheRest) {
    TempFolder dir;
    QList<FakeTable> tables = OldProgramTables();
    // The first table gives one row and then fails; the second fails with no row count set and, as
    // checked below, yields none.
    tables[0].failWith = QStringLiteral("table מתפללים: row 2 cannot be read");
    tables[0].failAfter = 1;
    tables[1].failWith = QStringLiteral("table TbControl: row 1 cannot be read");
    FakeReader reader(tables);
    const QString target = dir.file(QStringLiteral("out.dat"));
    QString error;
    QList<jet::LeftOut> lost;
    // Faults in reading do not make the conversion fail: it returns true and reports them through
    // the list.
    ASSERT_TRUE(jet::ConvertToSqlite(reader, target, {}, &error, &lost)) << error.toStdString();
    QStringList leftOut;
    for (const jet::LeftOut& l : lost)
        leftOut << jet::LeftOutText(l, 1);
    ASSERT_EQ(leftOut.size(), 2) << leftOut.join(u'\n').toStdString();
    EXPECT_TRUE(leftOut[0].contains(Q("מתפללים")) && leftOut[0].contains(tables[0].failWith))
        << leftOut[0].toStdString();
    EXPECT_TRUE(leftOut[1].contains(QStringLiteral("TbControl"))) << leftOut[1].toStdString();
    Conn c(target);
    EXPECT_EQ(One(c.db(), QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
    EXPECT_EQ(Rows(c.db(), Q("SELECT ID, משפחה FROM מתפללים ORDER BY rowid")),
              QStringList{Q("1|כהן")});
    // The table is still made although none of its rows could be read.
    EXPECT_EQ(One(c.db(), Q("SELECT count(*) FROM TbControl")), Q("0"));
    // A journal left beside the file would mean that its last transaction was not finished.
    EXPECT_FALSE(QFile::exists(target + QStringLiteral("-journal")));
}

// A text field converted from an older file takes at least this program's
// length for it, whether the file names it as this program does or by an
// older name that the schema writer renames, so that every value the
// program lets a user type is stored; the file's own longer length stays.
TEST(JetConvert, TextFieldsTakeTheSchemasLengths) {
    const int family = FindField(Q("TBmitpall"), Q("family"))->size;
    // The test tables declare 10, so unless the schema's length is greater there would be nothing
    // to widen.
    ASSERT_GT(family, 10);
    FakeTable current;
    current.table.name = Q("TBmitpall");
    // Three cases in one table: a field shorter than the schema's, one longer than it, and one the
    // schema does not have.
    current.table.fields = {F("ID", T::Integer), F("family", T::Text, 10), F("privt", T::Text, 200),
                            F("notes", T::Text, 20)};
    current.rows = {{qint64(1), Q("כהן"), Q("דוד"), Q("x")}};
    // The same family field under its older name, cut from 50 to 10, so that widening must work
    // together with renaming.
    FakeTable older = OldProgramTables()[0];
    for (jet::Field& f : older.table.fields)
        if (f.name == Q("משפחה")) f.size = 10;
    const struct {
        const char* what;
        QList<FakeTable> tables;
    } cases[] = {{"this program's names", {current}}, {"older names", {older}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        FakeReader reader(c.tables);
        const QString dat = dir.file(QStringLiteral("Tovel.dat"));
        QString error;
        ASSERT_TRUE(jet::ConvertToSqlite(reader, dat, {}, &error)) << error.toStdString();
        SetDataFolder(dir.path());
        ASSERT_TRUE(NEW_DB(dat, &error)) << error.toStdString();
        CloseDataFiles();
        Conn conn(dat);
        EXPECT_EQ(FieldSqlType(conn.db(), Q("TBmitpall"), Q("family")),
                  QStringLiteral("TEXT(%1)").arg(family));
        // The longest family name the program accepts is stored; one more
        // letter is refused by the file as by the program.
        QSqlQuery q(conn.db());
        q.prepare(Q("UPDATE TBmitpall SET family = ? WHERE ID = 1"));
        q.addBindValue(QString(family, u'א'));
        EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
        // Binding after exec starts again at the first placeholder, so this replaces the earlier
        // value and adds no second one.
        q.addBindValue(QString(family + 1, u'א'));
        // SQLite itself does not enforce the number in TEXT(n), so the refusal has to come from a
        // rule beyond the declared type.
        EXPECT_FALSE(q.exec());
        // The refused update must leave the longest accepted name in place.
        EXPECT_EQ(One(conn.db(), Q("SELECT length(family) FROM TBmitpall WHERE ID = 1")),
                  QString::number(family));
        EXPECT_EQ(One(conn.db(), Q("PRAGMA integrity_check")), Q("ok"));
        // Only the table under this program's names has the two extra fields.
        if (c.tables[0].table.name == Q("TBmitpall")) {
            // A field the program does not know, and one longer than its
            // schema's, keep their own lengths.
            EXPECT_EQ(FieldSqlType(conn.db(), Q("TBmitpall"), Q("notes")), Q("TEXT(20)"));
            EXPECT_EQ(FieldSqlType(conn.db(), Q("TBmitpall"), Q("privt")), Q("TEXT(200)"));
        }
        // A second run of the schema writer finds nothing to widen.
        const QStringList schema = dbtest::SchemaText(conn.db());
        SetDataFolder(dir.path());
        ASSERT_TRUE(NEW_DB(dat, &error)) << error.toStdString();
        CloseDataFiles();
        // The whole schema is compared, so a table needlessly rebuilt with different text would
        // show here.
        EXPECT_EQ(dbtest::SchemaText(conn.db()), schema);
    }
}

} // namespace
