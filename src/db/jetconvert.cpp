/*
 * Turns an Access file into an SQLite file in layers: CopyAll moves tables and rows through
 * SqlValue, ConvertToSqliteImpl wraps it in a database connection and a disk sync, ConvertInto
 * adds opening the Jet file, and the public functions add naming, locking and the final rename.
 * Rows that cannot be read become LeftOut entries and the work goes on, while a failed write ends
 * it and removes the partial file. Error texts travel up as raw detail and are worded for the user
 * near the top by WriteFailed, Damaged and CannotConvert. The remaining functions set an
 * unreadable file aside, write the conversion notes and recognise foreign files.
 */
#include "db/jetconvert.h"

#include "common/dbmain.h"
#include "common/lang.h"
#include "db/backup.h"
#include "db/cleanclose.h"
#include "db/dbdef.h"
#include "db/schema.h"
#include "db/swap/swap.h"
#include "platform/ltr.h"

#include <QAtomicInt>
#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace tovel::jet {
namespace {

// Returns false in every case, so that a caller can store the text and leave in one statement,
// `return Fail(error, ...)`. A null `error` is allowed and the text is then dropped.
bool Fail(QString* error, const QString& text) {
    if (error) *error = text;
    return false;
}

// A text in the program's language (Hebrew until a data file says otherwise).
QString Say(const char* hebrew, const char* english) {
    // A conversion can run before the main data file is open, so the connection is tested before
    // GetLang is asked; without an open one the Hebrew text is used.
    const QSqlDatabase db = DbMain();
    const bool en = db.isValid() && db.isOpen() && GetLang(-1) == 1;
    return QString::fromUtf8(en ? english : hebrew);
}

// Why a conversion failed, in words for the user; the technical detail
// follows in parentheses.
QString Damaged(const QString& detail) {
    return Say("הקובץ פגום או קטוע ואינו ניתן לקריאה",
               "the file is damaged or cut short and cannot be read") +
           u' ' + LtrIsolate(u'(' + detail + u')');
}

// Tells a full disk from other failures by the wording, because the detail reaches this point as
// text from SQLite, from std::error_code or from QSaveFile alike. SQLite's "database or disk is
// full" matches the first test; the strerror text covers a system that words its errors in another
// language.
bool DiskFull(const QString& detail) {
    return detail.contains(QStringLiteral("full"), Qt::CaseInsensitive) ||
           detail.contains(QStringLiteral("No space"), Qt::CaseInsensitive) ||
           detail.contains(QString::fromLocal8Bit(std::strerror(ENOSPC)), Qt::CaseInsensitive);
}

// A disk without room says so in the program's words alone; any other
// failure adds the system's words in parentheses.
QString WriteFailed(const QString& folder, const QString& detail) {
    if (DiskFull(detail))
        return Say("אין די מקום פנוי בדיסק", "there is not enough free space on the disk");
    return Say("לא ניתן לכתוב בתיקייה %1", "the folder %1 cannot be written to")
               .arg(PathText(folder)) +
           u' ' + LtrIsolate(u'(' + detail + u')');
}

// Both values go into one arg call, which fills the two places in a single pass. With chained
// calls, a path that itself contained "%2" would have the reason put inside it.
QString CannotConvert(const QString& file, const QString& why) {
    return Say("לא ניתן להמיר את הקובץ %1 מהתקנה קודמת: %2.\nהקובץ נשאר כפי שהיה.",
               "The file %1 of an earlier installation cannot be converted: %2.\nThe file was "
               "left as it was.")
        .arg(PathText(file), why);
}

// Handing over UTF-16 leaves the conversion to the file system's own encoding to std::filesystem,
// so Hebrew file names survive.
std::filesystem::path FsPath(const QString& path) {
    return std::filesystem::path(path.toStdU16String());
}

// The rollback journal goes with the file: SQLite could take a journal left behind for that of the
// next database made under the same name, and try to roll it back.
void RemoveWork(const QString& path) {
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-journal"));
}

// The column type for a Jet field. Currency and Decimal join Double, so they are held as binary
// floating point, and a Guid is held as text. SqlValue must keep to the same choices, since it
// shapes the values that go into these columns.
int DbTypeOf(FieldType t) {
    switch (t) {
    case FieldType::Boolean:
        return dbBoolean;
    case FieldType::Byte:
        return dbByte;
    case FieldType::Integer:
        return dbInteger;
    case FieldType::Long:
        return dbLong;
    case FieldType::Single:
        return dbSingle;
    case FieldType::Currency:
    case FieldType::Double:
    case FieldType::Decimal:
        return dbDouble;
    case FieldType::DateTime:
        return dbDate;
    case FieldType::Text:
    case FieldType::Guid:
        return dbText;
    case FieldType::Memo:
        return dbMemo;
    case FieldType::Binary:
    case FieldType::LongBinary:
        return dbLongBinary;
    }
    // Reached only by a value outside the cases above; text without a length is the fallback. As
    // the switch has no default label, a compiler can still warn when a new FieldType is not
    // handled.
    return dbMemo;
}

// A text field's length: its own, and at least the length this program's
// schema gives a field of that name, so that a value the program accepts
// is never refused by the converted file.
int SizeOf(const QString& table, const Field& f) {
    // 38 holds a GUID in its longest usual form: 32 hex digits, 4 hyphens and 2 braces.
    if (f.type == FieldType::Guid) return 38;
    // A Text field without a length gets 255, and so does any other type. The schema can then only
    // raise the size: a Text(20) field declared with 50 becomes 50, while a Text(80) field
    // declared with 50 stays 80 and its old values still fit.
    int size = f.type == FieldType::Text && f.size > 0 ? f.size : 255;
    if (const FieldDecl* d = FindField(table, f.name); d && d->type == dbText)
        size = std::max(size, d->size);
    return size;
}

// A value as this program stores it.
QVariant SqlValue(const Field& f, const QVariant& v) {
    // An invalid QVariant is bound as NULL. This comes first because the conversions below would
    // turn a null into 0 or an empty text.
    if (!v.isValid() || v.isNull()) return QVariant();
    switch (f.type) {
    case FieldType::Boolean:
        return v.toBool() ? 1 : 0;
    // A time of exactly midnight is taken as a date alone: 1 May 2003 00:00 is stored as
    // "2003-05-01", and 14:30 on that day as "2003-05-01 14:30:00". Fractions of a second are
    // dropped.
    case FieldType::DateTime: {
        const QDateTime dt = v.toDateTime();
        return dt.time() == QTime(0, 0) ? dt.toString(QStringLiteral("yyyy-MM-dd"))
                                        : dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    case FieldType::Binary:
    case FieldType::LongBinary: {
        // Only LongBinary fields are searched for a wrapped picture; a Binary value keeps its
        // bytes as they are.
        const QByteArray bytes =
            f.type == FieldType::LongBinary ? PictureOf(v.toByteArray()) : v.toByteArray();
        return bytes.isEmpty() ? QVariant(QByteArray("")) : QVariant(bytes); // empty, not Null
    }
    case FieldType::Text:
    case FieldType::Memo:
    case FieldType::Guid: {
        const QString s = v.toString();
        return s.isEmpty() ? QVariant(QStringLiteral("")) : QVariant(s); // empty, not Null
    }
    // The value goes through its text form to a double, so digits beyond a double's precision are
    // rounded. A text that is not a number is stored as it stands instead of becoming 0.
    case FieldType::Decimal: {
        bool ok = false;
        const double d = v.toString().toDouble(&ok);
        return ok ? QVariant(d) : QVariant(v.toString());
    }
    default:
        return v;
    }
}

// The end of an image that starts at `from`, read from its own structure;
// -1 when it cannot be told (the image then runs to the end of the field).
qsizetype ImageEnd(const QByteArray& d, qsizetype from, const QByteArray& format) {
    // Bytes are read as unsigned, since a plain char of 0x80 or more could be negative and would
    // spoil the comparisons and the shifts below.
    const auto at = [&](qsizetype i) { return static_cast<unsigned char>(d[i]); };
    const qsizetype n = d.size();
    if (format == "BMP") {
        if (from + 6 > n) return -1;
        // The file length stands in bytes 2 to 5 of a BMP, lowest byte first: 36 10 00 00 gives
        // 0x1036, so the image ends 4150 bytes after `from`. A length that is too small or runs
        // past the field counts as unknown.
        const qsizetype size =
            at(from + 2) | at(from + 3) << 8 | at(from + 4) << 16 | qsizetype(at(from + 5)) << 24;
        return size >= 26 && from + size <= n ? from + size : -1;
    }
    if (format == "PNG") {
        // Chunks begin after the 8-byte signature. Each has a 4-byte length, a 4-byte type, the
        // data and a 4-byte checksum, hence 12 + len: an IHDR chunk with 13 data bytes moves i on
        // by 25. Since i grows by at least 12 each time, the loop ends even on nonsense lengths.
        qsizetype i = from + 8;
        while (i + 12 <= n) {
            const qsizetype len =
                qsizetype(at(i)) << 24 | at(i + 1) << 16 | at(i + 2) << 8 | at(i + 3);
            const QByteArray type = d.mid(i + 4, 4);
            i += 12 + len;
            // The bound is tested here because the last chunk's claimed length may reach beyond
            // the field.
            if (type == "IEND") return i <= n ? i : -1;
        }
        return -1;
    }
    if (format == "JPEG") {
        qsizetype i = from + 2;
        // Four bytes are needed to read a marker and its length, so an end marker that is the very
        // last thing in the field is not reached. The result is then -1, and the caller takes the
        // image to the end of the field, which is the same place.
        while (i + 4 <= n) {
            if (at(i) != 0xFF) return -1;
            const int marker = at(i + 1);
            // Any number of 0xFF fill bytes may stand before a marker, so one is skipped and the
            // next is looked at.
            if (marker == 0xFF) {
                ++i;
                continue;
            }
            if (marker == 0xD9) return i + 2;
            // Restart markers and 0x01 carry no length field; reading one would take image data
            // for a length and lose the place.
            if ((marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
                i += 2;
                continue;
            }
            // The length counts its own two bytes but not the marker's: FF E0 00 10 is a segment
            // of 2 + 16 = 18 bytes.
            const qsizetype len = at(i + 2) << 8 | at(i + 3);
            i += 2 + len;
            if (marker == 0xDA) { // entropy-coded data up to the next marker
                // Inside the scan data, FF 00 stands for a plain 0xFF byte and FF D0 to FF D7 are
                // restart markers, so neither ends the scan. A progressive image has several
                // scans, which is why the outer loop goes on afterwards.
                while (i + 1 < n && !(at(i) == 0xFF && at(i + 1) != 0 &&
                                      !(at(i + 1) >= 0xD0 && at(i + 1) <= 0xD7)))
                    ++i;
                if (i + 1 >= n) return -1;
            }
        }
        return -1;
    }
    if (format == "GIF") {
        // Steps over a chain of data blocks, each led by its length byte, and returns the position
        // after the zero byte that closes the chain. On cut-off data the result can lie beyond n,
        // which ends the loop below and gives -1.
        auto skipBlocks = [&](qsizetype i) {
            while (i < n && at(i) != 0)
                i += at(i) + 1;
            return i + 1;
        };
        // 6 bytes of signature and 7 of screen descriptor come first. The top bit of the flags
        // says that a colour table follows, and the low three bits give its size: 7 means 2^8 =
        // 256 colours of 3 bytes, 768 bytes to skip.
        qsizetype i = from + 13;
        if (i > n) return -1;
        if (at(from + 10) & 0x80) i += 3 * (1 << ((at(from + 10) & 7) + 1));
        while (i < n) {
            const int b = at(i);
            if (b == 0x3B) return i + 1;
            if (b == 0x21) {
                // The two bytes skipped are the extension's introducer and its label.
                i = skipBlocks(i + 2);
            } else if (b == 0x2C) {
                // An image descriptor takes 10 bytes, with its flags in the last one. An optional
                // colour table of its own follows, then one byte of code size, which the i + 1
                // below skips before the data blocks.
                if (i + 10 > n) return -1;
                const int flags = at(i + 9);
                i += 10;
                if (flags & 0x80) i += 3 * (1 << ((flags & 7) + 1));
                i = skipBlocks(i + 1);
            } else {
                return -1;
            }
        }
        return -1;
    }
    return -1;
}

// Decodes the whole image, not just its header, so that bytes which merely resemble a signature
// are turned down. A format for which Qt has no reader also fails here, and PictureOf then leaves
// the field as it was.
bool Decodes(const QByteArray& image, const QByteArray& format) {
    QBuffer buffer;
    buffer.setData(image);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    return !reader.read().isNull();
}

// Copies every table and row of the reader that can be read into the open,
// empty database; what cannot be read goes to *leftOut.
bool CopyAll(Reader& reader, QSqlDatabase db, const ProgressFn& progress, QString* why,
             QList<LeftOut>* leftOut) {
    // One transaction spans all tables, so a write failure at any point rolls back the tables
    // already copied as well.
    if (!db.transaction()) return Fail(why, db.lastError().text());
    const QList<Table> tables = reader.tables();
    Progress p;
    p.tables = static_cast<int>(tables.size());
    for (const Table& t : tables)
        p.rowsTotal += t.rows;
    for (int i = 0; i < tables.size(); ++i) {
        const Table& t = tables[i];
        p.table = i;
        p.tableName = t.name;
        if (progress) progress(p);
        QStringList defs, names, marks;
        for (const Field& f : t.fields) {
            defs << ColumnDef(f.name, DbTypeOf(f.type), SizeOf(t.name, f));
            names << QuoteId(f.name);
            marks << QStringLiteral("?");
        }
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("CREATE TABLE %1 (%2)")
                        .arg(QuoteId(t.name), defs.join(QStringLiteral(", "))))) {
            db.rollback();
            return Fail(why, t.name + QStringLiteral(": ") + q.lastError().text());
        }
        if (t.fields.isEmpty()) continue;
        QSqlQuery insert(db);
        if (!insert.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                .arg(QuoteId(t.name), names.join(u','), marks.join(u',')))) {
            db.rollback();
            return Fail(why, t.name + QStringLiteral(": ") + insert.lastError().text());
        }
        QString writeError, readError;
        // rowsDone runs on across all tables; this mark lets the rows of the current table be told
        // apart for the LeftOut entry.
        const qint64 rowsBefore = p.rowsDone;
        const bool read = reader.readRows(
            i,
            [&](const Row& row) {
                // Every place is bound again for each row, because a bound value stays until it is
                // replaced. A row shorter than the field list gets Null in the missing places, not
                // the previous row's values.
                for (int k = 0; k < t.fields.size(); ++k)
                    insert.bindValue(k,
                                     SqlValue(t.fields[k], k < row.size() ? row[k] : QVariant()));
                if (!insert.exec()) {
                    writeError = t.name + QStringLiteral(": ") + insert.lastError().text();
                    return false;
                }
                ++p.rowsDone;
                // Counted over all tables: after a first table of 250 rows, the report at 300
                // falls on the second table's 50th row.
                if (progress && p.rowsDone % 100 == 0) progress(p);
                return true;
            },
            &readError);
        // Tested before `read`, since a refused insert also stops the reading. In the other order
        // a full disk would be noted as an unreadable table and the conversion would go on.
        if (!writeError.isEmpty()) {
            insert.finish();
            db.rollback();
            return Fail(why, writeError);
        }
        // A table that cannot be read on keeps the rows read before.
        if (!read) {
            LeftOut rest;
            rest.kind = LeftOut::Rest;
            rest.table = t.name;
            // The number of rows kept from this table: with 250 before it and 290 now, 40.
            rest.a = p.rowsDone - rowsBefore;
            rest.detail = readError;
            *leftOut << rest;
        }
    }
    *leftOut << reader.leftOut();
    if (!db.commit()) {
        const QString e = db.lastError().text();
        db.rollback();
        return Fail(why, e);
    }
    return true;
}

// Writes the new file at `target`, forced to disk.
bool ConvertToSqliteImpl(Reader& reader, const QString& target, const ProgressFn& progress,
                         QString* why, QList<LeftOut>* leftOut) {
    // This return comes before the cleanup below on purpose: RemoveWork must only ever see a file
    // made by this call, not one that was there already.
    if (QFileInfo::exists(target)) return Fail(why, target + QStringLiteral(" exists"));
    static QAtomicInt counter;
    // Connection names are shared by the whole process, so each conversion takes a fresh number
    // and cannot displace another's connection.
    const QString conn = QStringLiteral("tovel_jet_convert_%1").arg(counter.fetchAndAddRelaxed(1));
    QString e;
    bool ok = OpenDb(conn, target, &e);
    if (ok) {
        // The handle lives only in this block. Qt wants no QSqlDatabase copy left when a
        // connection is removed, and CloseDb follows directly.
        QSqlDatabase db = QSqlDatabase::database(conn, false);
        ok = CopyAll(reader, db, progress, &e, leftOut);
    }
    // Closed whether or not the copy succeeded, and before the file is synced, removed or renamed.
    CloseDb(conn);
    if (ok) ok = SyncFile(target, &e);
    if (!ok) {
        RemoveWork(target);
        return Fail(why, e);
    }
    return true;
}

// The conversion of one file: Jet file read, SQLite file written at `part`.
// *unreadable is set when the Jet file cannot be opened at all.
bool ConvertInto(const QString& jetFile, const QString& part, const ProgressFn& progress,
                 QString* error, QList<LeftOut>* leftOut, Converted* result = nullptr) {
    RemoveWork(part); // left by a conversion that was killed
    QString why;
    std::unique_ptr<Reader> reader = OpenJetFile(jetFile, &why);
    if (!reader) {
        // Only a failure to open the Jet file sets these, which lets the caller tell a damaged
        // source from a folder or disk that cannot be written.
        if (result) {
            result->unreadable = true;
            result->reason = why;
        }
        return Fail(error, CannotConvert(jetFile, Damaged(why)));
    }
    QList<LeftOut> lost;
    // Trouble in reading rows has become LeftOut entries by now, so what fails here is on the
    // writing side and is worded by WriteFailed.
    if (!ConvertToSqliteImpl(*reader, part, progress, &why, &lost))
        return Fail(error,
                    CannotConvert(jetFile, WriteFailed(QFileInfo(part).absolutePath(), why)));
    if (leftOut) *leftOut << lost;
    return true;
}

} // namespace

QByteArray PictureOf(const QByteArray& stored) {
    // Access wraps an object in a header that begins with 0x15 0x1C.
    if (stored.size() < 8 || static_cast<unsigned char>(stored[0]) != 0x15 ||
        static_cast<unsigned char>(stored[1]) != 0x1C)
        return stored;
    // "BM" is only two bytes long and can turn up by chance in a header or in the data, so a match
    // here is just a candidate until Decodes accepts it.
    static const std::pair<QByteArray, QByteArray> kSignatures[] = {
        {QByteArray("BM"), "BMP"},
        {QByteArray("\xFF\xD8\xFF", 3), "JPEG"},
        {QByteArray("GIF87a"), "GIF"},
        {QByteArray("GIF89a"), "GIF"},
        {QByteArray("\x89PNG\r\n\x1A\n", 8), "PNG"},
    };
    // Positions form the outer loop, so the earliest image that decodes wins, whatever its format.
    // When none does, the stored bytes are returned whole.
    for (qsizetype pos = 2; pos < stored.size(); ++pos)
        for (const auto& [signature, format] : kSignatures) {
            if (stored[pos] != signature[0] ||
                !QByteArrayView(stored).sliced(pos).startsWith(signature))
                continue;
            const qsizetype end = ImageEnd(stored, pos, format);
            const QByteArray image = end < 0 ? stored.mid(pos) : stored.mid(pos, end - pos);
            if (Decodes(image, format)) return image;
        }
    return stored;
}

bool ConvertToSqlite(Reader& reader, const QString& target, const ProgressFn& progress,
                     QString* error, QList<LeftOut>* leftOut) {
    QString why;
    // Collected apart and handed over only on success, so a failed conversion adds nothing to the
    // caller's list.
    QList<LeftOut> lost;
    if (!ConvertToSqliteImpl(reader, target, progress, &why, &lost))
        return Fail(error, WriteFailed(QFileInfo(target).absolutePath(), why));
    if (leftOut) *leftOut << lost;
    return true;
}

bool ConvertJetFile(const QString& jetFile, const QString& target, const ProgressFn& progress,
                    QString* error, QList<LeftOut>* leftOut) {
    if (QFileInfo::exists(target))
        return Fail(error, CannotConvert(jetFile, target + QStringLiteral(" exists")));
    // The temporary name is in the target's own folder, so the step to the final name is a plain
    // rename within one file system.
    const QString part = target + QStringLiteral(".converting");
    if (!ConvertInto(jetFile, part, progress, error, leftOut)) return false;
    std::error_code ec;
    std::filesystem::rename(FsPath(part), FsPath(target), ec);
    if (ec) {
        RemoveWork(part);
        return Fail(error,
                    CannotConvert(jetFile, WriteFailed(QFileInfo(target).absolutePath(),
                                                       QString::fromStdString(ec.message()))));
    }
    SyncFolder(QFileInfo(target).absolutePath());
    return true;
}

bool ConvertInPlace(const QString& dataFile, const QString& asideSuffix, const ProgressFn& progress,
                    Converted* result, QString* error) {
    Converted done;
    // Cleared at once, so that a caller's result from an earlier run cannot be mistaken for this
    // one's when the function leaves early.
    if (result) *result = done;
    // A cheap look before any lock is taken: on an ordinary start, with an SQLite file, nobody has
    // to wait.
    if (!IsJetFile(dataFile)) return true;
    const QString folder = QFileInfo(dataFile).absolutePath();
    // Stations sharing the folder convert one at a time; the one that waited
    // finds the file converted already. The lock goes with its holder, so a
    // conversion that died holds nothing.
    SwapCoordinator swap(dataFile);
    QString busy;
    // Waits up to five minutes, because the station holding the lock may be in the middle of a
    // long conversion.
    if (!swap.lock(&busy, 5 * 60 * 1000)) {
        if (swap.lockHeldElsewhere())
            return Fail(error, CannotConvert(dataFile, Say("הקובץ מומר כעת בתחנה אחרת",
                                                           "another station is converting it")));
        return Fail(error, CannotConvert(dataFile, WriteFailed(folder, busy)));
    }
    // Looked at again under the lock. If station A converted the file while B waited, B finds
    // SQLite here and leaves with `aside` empty; without this test it would try to open an SQLite
    // file as Jet and report it as damaged.
    if (!IsJetFile(dataFile)) return true;

    const QString part = dataFile + QStringLiteral(".converting");
    if (!ConvertInto(dataFile, part, progress, error, &done.leftOut, &done)) {
        // Passes on `unreadable` and `reason`, on which the caller can decide what to do with the
        // file.
        if (result) *result = done;
        return false;
    }
    SwapStep("converted");
    if (progress) {
        Progress p;
        // All counts in this report are zero, so a progress display must test `finishing` before
        // it works out a share of rowsTotal.
        p.finishing = true;
        progress(p);
    }
    // The original keeps its bytes under the set-aside name, and the new
    // file takes the data file's name in one step.
    const QString aside = SetAsideName(folder, QDateTime::currentDateTime(), asideSuffix);
    QString why;
    if (!swap.replaceBy(part, aside, QStringLiteral("conversion"), &why)) {
        RemoveWork(part);
        return Fail(error, CannotConvert(dataFile, WriteFailed(folder, why)));
    }
    done.aside = aside;
    // Filled only after the swap has succeeded; when replaceBy fails, the caller's result stays
    // cleared and names no set-aside file.
    if (result) *result = done;
    return true;
}

bool SetUnreadableAside(const QString& file, const QString& asideSuffix, QString* aside,
                        QString* error) {
    DataFileLock lock(file);
    // Takes the data file's lock first, so that the file is not renamed while another station is
    // working on it.
    if (!lock.lock(10000))
        return Fail(error, lock.heldElsewhere() ? Say("הקובץ מומר כעת בתחנה אחרת",
                                                      "another station is converting it")
                                                : lock.error());
    const QString folder = QFileInfo(file).absolutePath();
    const QString name = SetAsideName(folder, QDateTime::currentDateTime(), asideSuffix);
    std::error_code ec;
    // A rename within the folder, so the damaged file keeps its bytes for a later attempt at
    // rescue.
    std::filesystem::rename(FsPath(file), FsPath(name), ec);
    if (ec)
        return Fail(error,
                    CannotConvert(file, WriteFailed(folder, QString::fromStdString(ec.message()))));
    SyncFolder(folder);
    if (aside) *aside = name;
    return true;
}

QString WriteConversionNotes(const QString& folder, const QString& text, int language,
                             QString* error) {
    QDateTime t = QDateTime::currentDateTime();
    QString named;
    // Moves the stamp on by a second until the name is free: with ...120000 taken, the notes go to
    // ...120001. Earlier notes are thus kept, and the stamp can be a little ahead of the clock.
    do {
        named = QDir(folder).filePath(QStringLiteral("Tovel-conversion-") +
                                      t.toString(QStringLiteral("yyyyMMddHHmmss")) +
                                      QStringLiteral(".txt"));
        t = t.addSecs(1);
    } while (QFileInfo::exists(named));
    // Plain text for a text editor: the direction controls that keep paths
    // and numbers in order on screen are left out.
    QString plain = text;
    plain.remove(QRegularExpression(QStringLiteral("[\\x{200E}\\x{200F}\\x{202A}-\\x{202E}"
                                                   "\\x{2066}-\\x{2069}]")));
    if (!plain.endsWith(u'\n')) plain += u'\n';
    // QSaveFile writes to a temporary file and gives it the real name in commit, so a failure
    // leaves no half-written notes.
    QSaveFile f(named);
    // The count is compared in UTF-8 bytes, not in characters, as a Hebrew letter takes two bytes.
    // The commit is reached only when the whole text was accepted.
    const bool written = f.open(QIODevice::WriteOnly | QIODevice::Text) &&
                         f.write(plain.toUtf8()) == plain.toUtf8().size() && f.commit();
    if (written) return named;
    if (error) {
        const QString detail = f.errorString();
        // The language comes from the caller here, so Say, which asks the open data file, is not
        // used.
        const bool en = language == 1;
        *error = DiskFull(detail)
                     ? QString::fromUtf8(en ? "there is not enough free space on the disk"
                                            : "אין די מקום פנוי בדיסק")
                     : QString::fromUtf8(en ? "the folder %1 cannot be written to"
                                            : "לא ניתן לכתוב בתיקייה %1")
                           .arg(PathText(folder));
    }
    return QString();
}

QString UnknownFileError(const QString& path) {
    QFile f(path);
    // A missing or empty file is no error, since a new database can be made there; SQLite itself
    // takes a file of zero bytes for an empty database.
    if (!f.exists() || f.size() == 0 || IsJetFile(path)) return QString();
    // Opened only to learn whether it can be read and, if not, why. Without this, a file lacking
    // read permission would be reported as being of an unknown kind.
    if (!f.open(QIODevice::ReadOnly))
        return Say("לא ניתן לקרוא את הקובץ %1: %2", "The file %1 cannot be read: %2")
            .arg(PathText(path), LtrIsolate(f.errorString()));
    f.close();
    if (HasSqliteHeader(path)) return QString();
    return Say("הקובץ %1 אינו קובץ נתונים: אינו קובץ SQLite ואינו קובץ Access.\nהקובץ נשאר כפי "
               "שהיה.",
               "The file %1 is not a data file: it is neither an SQLite file nor an Access "
               "file.\nThe file was left as it was.")
        .arg(PathText(path));
}

} // namespace tovel::jet
