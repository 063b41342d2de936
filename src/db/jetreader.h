// Reading Access (Jet) files, the data files of earlier installations.
//
// A reader lists a file's user tables with their fields and hands over their
// rows one by one. The converter (db/jetconvert.h) works only through this
// interface, so that tests can feed it tables of their own; the real reader
// is built on libmdb (mdbtools).
#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

namespace tovel::jet {

// The field types of a Jet file.
enum class FieldType {
    Boolean,
    Byte,
    Integer, // 16-bit
    Long,    // 32-bit
    Currency,
    Single,
    Double,
    DateTime,
    Binary, // short binary (up to 255 bytes)
    Text,
    LongBinary, // OLE object
    Memo,
    Guid,
    Decimal,
};

struct Field {
    QString name;
    FieldType type = FieldType::Text;
    int size = 0; // characters, for Text
};

struct Table {
    QString name;
    QList<Field> fields;
    qint64 rows = 0; // as the table's definition counts them
};

// One row's values in field order. Null is an invalid QVariant; otherwise:
// Boolean bool; Byte, Integer, Long qint64; Currency, Single, Double double;
// DateTime QDateTime (UTC, standing for the stored wall-clock time); Text,
// Memo, Guid and Decimal QString; Binary and LongBinary QByteArray.
using Row = QList<QVariant>;

// One thing a reading could not read, left empty or left out. LeftOutText
// tells it in the program's words.
struct LeftOut {
    enum Kind {
        Value,     // a value of `row` left empty: `field`, `why`, `a` and `b`
        Row,       // a row left out: its place `row` (0 when not known) and
                   // `key` = `keyValue` when the table's key names it
        Shortfall, // rows the table counts that could not be found: `a` of `b`
        Beyond,    // more rows than the `b` the table counts: the reading stopped
        Rest,      // the rows after row `a` cannot be read: `detail` says why
    };
    // Why a value cannot be read.
    enum Why {
        DamagedLong, // a long value's reference is damaged
        PartBytes,   // `a` of its `b` bytes can be read
        OutsidePage, // the value lies outside its page
        TooShort,    // a value of `a` bytes where `b` are needed
        DateOutOfRange,
    };
    Kind kind = Row;
    QString table;
    qint64 row = 0; // 1-based place in the table's stored order
    QString field;
    QString key, keyValue;
    Why why = DamagedLong;
    qint64 a = 0, b = 0;
    QString detail; // the reader's own words, for Rest

    bool operator==(const LeftOut& o) const {
        return kind == o.kind && table == o.table && row == o.row && field == o.field &&
               key == o.key && keyValue == o.keyValue && why == o.why && a == o.a && b == o.b &&
               detail == o.detail;
    }
};

// What was left out, one line, in Hebrew (language 0) or English (1). The
// file's own names (tables, fields, keys) and numbers stand as they are; on
// screen a right-to-left message wraps each of them in a left-to-right
// isolate (`isolate`), a text file takes them plain.
QString LeftOutText(const LeftOut& lost, int language, bool isolate = false);

class Reader {
public:
    virtual ~Reader() = default;
    // The user tables (the engine's own tables left out).
    virtual QList<Table> tables() const = 0;
    // Calls `row` for every row of tables()[table], in stored order, until it
    // returns false. What cannot be read is passed over and named in
    // leftOut(): a value that cannot be read (a damaged long value, a date
    // out of range) comes as Null, a row that cannot be read is left out, a
    // table that yields fewer rows than it counts gives the rows it has.
    // False with *error when the table cannot be read on at all.
    virtual bool readRows(int table, const std::function<bool(const Row&)>& row,
                          QString* error) = 0;
    // What the readings so far passed over. A row left out is named by the
    // table's key where the key can be read from the table's index.
    virtual QList<LeftOut> leftOut() const { return {}; }
};

// True when the file begins with the header of a Jet (or ACE) database.
bool IsJetFile(const QString& path);

// Opens a Jet file read-only through libmdb; nullptr with *error (in
// English, as the library says it) when it cannot be read. The file is never
// written.
std::unique_ptr<Reader> OpenJetFile(const QString& path, QString* error);

// A test installs an opener that serves tables of its own for a file with a
// Jet header; an empty opener restores libmdb.
using JetOpener = std::function<std::unique_ptr<Reader>(const QString& path, QString* error)>;
void setJetOpener(JetOpener opener);

} // namespace tovel::jet
