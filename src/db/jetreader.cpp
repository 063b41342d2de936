#include "db/jetreader.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <cmath>
#include <cstring>
#include <mdbtools.h>
#include <vector>

namespace tovel::jet {
namespace {

bool Fail(QString* error, const QString& text) {
    if (error) *error = text;
    return false;
}

// The offset bits of a row's start on its page (the rest are flags).
constexpr int kOffsetMask = 0x1fff;

FieldType TypeOf(int mdbType) {
    switch (mdbType) {
    case MDB_BOOL:
        return FieldType::Boolean;
    case MDB_BYTE:
        return FieldType::Byte;
    case MDB_INT:
        return FieldType::Integer;
    case MDB_LONGINT:
    case MDB_COMPLEX:
        return FieldType::Long;
    case MDB_MONEY:
        return FieldType::Currency;
    case MDB_FLOAT:
        return FieldType::Single;
    case MDB_DOUBLE:
        return FieldType::Double;
    case MDB_DATETIME:
        return FieldType::DateTime;
    case MDB_TEXT:
        return FieldType::Text;
    case MDB_OLE:
        return FieldType::LongBinary;
    case MDB_MEMO:
        return FieldType::Memo;
    case MDB_REPID:
        return FieldType::Guid;
    case MDB_NUMERIC:
        return FieldType::Decimal;
    default:
        return FieldType::Binary;
    }
}

// A Jet date: whole days since 30 December 1899 (negative before it) and the
// time of day as the fraction's size.
bool JetDate(double stored, QDateTime* out) {
    if (!std::isfinite(stored) || std::fabs(stored) > 3.0e6) return false;
    const double days = std::trunc(stored);
    qint64 seconds = std::llround(std::fabs(stored - days) * 86400.0);
    QDate date = QDate(1899, 12, 30).addDays(static_cast<qint64>(days));
    if (seconds >= 86400) {
        date = date.addDays(1);
        seconds = 0;
    }
    *out = QDateTime(date, QTime(0, 0).addSecs(static_cast<int>(seconds)), Qt::UTC);
    return out->isValid();
}

// The character set of a Jet 3 file's text: the code page its header names,
// and Hebrew (1255) when it names none or is a Hebrew file. Jet 4 keeps text
// in Unicode.
QByteArray Jet3Charset(const MdbHandle* mdb) {
    const unsigned cp = mdb->f->code_page;
    if (cp == 0 || cp == 1255 || mdb->f->lang_id == 0x040D) return "CP1255";
    return "CP" + QByteArray::number(cp);
}

class MdbReader final : public Reader {
public:
    explicit MdbReader(MdbHandle* mdb) : mdb_(mdb) {}
    ~MdbReader() override {
        for (MdbTableDef* t : defs_)
            mdb_free_tabledef(t);
        if (mdb_) mdb_close(mdb_);
    }
    MdbReader(const MdbReader&) = delete;
    MdbReader& operator=(const MdbReader&) = delete;

    bool load(QString* error) {
        if (!IS_JET3(mdb_)) textBytesPerChar_ = 2;
        if (IS_JET3(mdb_)) {
            // libmdb reads Jet 3 text as Western European unless told.
            const QByteArray charset = Jet3Charset(mdb_);
            iconv_t conv = iconv_open("UTF-8", charset.constData());
            if (conv == reinterpret_cast<iconv_t>(-1)) conv = iconv_open("UTF-8", "CP1255");
            if (conv != reinterpret_cast<iconv_t>(-1)) {
                if (mdb_->iconv_in != reinterpret_cast<iconv_t>(-1)) iconv_close(mdb_->iconv_in);
                mdb_->iconv_in = conv;
            }
        }
        // libmdb passes over pages it cannot read; the catalogue must have
        // every row it counts, or tables would be missed without a word. It
        // is checked before libmdb reads it: a damaged object property can
        // keep libmdb's own reading from ever ending.
        if (!CatalogComplete(error)) return false;
        if (!mdb_read_catalog(mdb_, MDB_TABLE))
            return Fail(error, QStringLiteral("the list of tables cannot be read"));
        for (unsigned i = 0; i < mdb_->num_catalog; ++i) {
            auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb_->catalog, i));
            if (entry->object_type != MDB_TABLE || !mdb_is_user_table(entry)) continue;
            const QString name = QString::fromUtf8(entry->object_name);
            MdbTableDef* def = mdb_read_table(entry);
            if (!def) return Fail(error, QStringLiteral("the table %1 cannot be read").arg(name));
            defs_.push_back(def);
            if (!mdb_read_columns(def))
                return Fail(error,
                            QStringLiteral("the fields of table %1 cannot be read").arg(name));
            Table t;
            t.name = name;
            t.rows = def->num_rows;
            for (unsigned c = 0; c < def->num_cols; ++c) {
                const auto* col = static_cast<MdbColumn*>(g_ptr_array_index(def->columns, c));
                Field f;
                f.name = QString::fromUtf8(col->name);
                f.type = TypeOf(col->col_type);
                if (f.type == FieldType::Text) f.size = col->col_size / textBytesPerChar_;
                t.fields << f;
            }
            tables_ << t;
        }
        return true;
    }

    QList<Table> tables() const override { return tables_; }

    bool readRows(int index, const std::function<bool(const Row&)>& row, QString* error) override {
        if (index < 0 || index >= tables_.size())
            return Fail(error, QStringLiteral("no table %1").arg(index));
        return ReadTable(defs_[index], tables_[index].name, tables_[index].rows, row, error,
                         &leftOut_);
    }

    QStringList leftOut() const override { return leftOut_; }

private:
    // libmdb passes over pages it cannot read. The catalogue must yield
    // every row it counts, each with its values whole (the objects'
    // properties among them), or a file cut short would lose tables
    // unnoticed. It is read from its own entry (its definition is always on
    // page 2), as libmdb itself begins.
    bool CatalogComplete(QString* error) {
        MdbCatalogEntry entry;
        std::memset(&entry, 0, sizeof entry);
        entry.mdb = mdb_;
        entry.object_type = MDB_TABLE;
        entry.table_pg = 2;
        std::strcpy(entry.object_name, "MSysObjects");
        MdbTableDef* def = mdb_read_table(&entry);
        if (!def) return Fail(error, QStringLiteral("the list of tables cannot be read"));
        bool ok = mdb_read_columns(def) != nullptr;
        if (!ok) *error = QStringLiteral("the list of tables cannot be read");
        QStringList unread;
        if (ok)
            ok = ReadTable(
                def, QStringLiteral("MSysObjects"), def->num_rows, [](const Row&) { return true; },
                error, &unread, true);
        if (ok && !unread.isEmpty()) ok = Fail(error, unread.first());
        mdb_free_tabledef(def);
        return ok;
    }

    static QString Damaged(const QString& table, qint64 done) {
        return QStringLiteral("table %1: row %2 cannot be read").arg(table).arg(done + 1);
    }

    // Reads the rows of one table. A value that cannot be read comes as
    // Null and is named in *leftOut; so is a row that cannot be read, which
    // is left out, and a shortfall of rows, unless `wholeRows` asks for every
    // row (the catalogue): then either ends the reading with *error.
    bool ReadTable(MdbTableDef* def, const QString& name, qint64 expected,
                   const std::function<bool(const Row&)>& row, QString* error, QStringList* leftOut,
                   bool wholeRows = false) {
        std::vector<MdbField> fields(def->num_cols);
        mdb_rewind_table(def);
        qint64 count = 0;   // rows handed over
        qint64 skipped = 0; // rows passed over
        QString why;
        while (mdb_fetch_row(def)) {
            const qint64 at = count + skipped; // the row's place, 0-based
            // A damaged page can make libmdb find rows without end: a table
            // gives no more rows than it counts.
            if (at >= expected) {
                const QString lost =
                    QStringLiteral("table %1: more rows than its %2 were found; the reading "
                                   "stopped there")
                        .arg(name)
                        .arg(expected);
                if (wholeRows) return Fail(error, lost);
                *leftOut << lost;
                return true;
            }
            // The row libmdb has just read, split once more to learn which
            // values are Null (libmdb's own binding tells Null from an empty
            // text no better than by an empty text).
            int start = 0;
            size_t length = 0;
            bool whole =
                mdb_find_row(mdb_, static_cast<int>(def->cur_row) - 1, &start, &length) == 0;
            int n = -1;
            if (whole) {
                start &= kOffsetMask;
                n = mdb_crack_row(def, start, length, fields.data());
                whole = n >= 0;
            }
            for (unsigned k = 0; whole && k < def->num_cols; ++k)
                whole = fields[k].colnum >= 0 &&
                        static_cast<unsigned>(fields[k].colnum) < def->num_cols;
            if (!whole) {
                if (wholeRows) return Fail(error, Damaged(name, at));
                *leftOut << Damaged(name, at);
                ++skipped;
                continue;
            }
            Row values(def->num_cols);
            for (unsigned k = 0; k < def->num_cols; ++k) {
                const MdbField& f = fields[k];
                auto* col = static_cast<MdbColumn*>(g_ptr_array_index(def->columns, f.colnum));
                if (Value(col, f, &values[f.colnum], &why)) continue;
                const QString lost = QStringLiteral("table %1, row %2, field %3: %4")
                                         .arg(name)
                                         .arg(at + 1)
                                         .arg(QString::fromUtf8(col->name), why);
                *leftOut << lost;
                values[f.colnum] = QVariant();
            }
            ++count;
            if (!row(values)) return true;
        }
        if (count + skipped < expected) {
            const QString lost = QStringLiteral("table %1: only %2 of its %3 rows can be read")
                                     .arg(name)
                                     .arg(count + skipped)
                                     .arg(expected);
            if (wholeRows) return Fail(error, lost);
            *leftOut << lost;
        }
        return true;
    }

    // A memo or OLE value: a 12-byte reference in the row, its bytes inline
    // or on pages of their own.
    bool LongValue(MdbColumn* col, int start, int size, QByteArray* out, QString* why) {
        out->clear();
        if (size == 0) return true;
        if (size < MDB_MEMO_OVERHEAD) {
            *why = QStringLiteral("a damaged long value");
            return false;
        }
        unsigned char head[MDB_MEMO_OVERHEAD];
        std::memcpy(head, mdb_->pg_buf + start, MDB_MEMO_OVERHEAD);
        const qint64 expected = static_cast<quint32>(mdb_get_int32(head, 0)) & 0x3fffffff;
        std::vector<char> chunk(static_cast<size_t>(mdb_->fmt->pg_size) * 2 + MDB_MEMO_OVERHEAD);
        std::memcpy(chunk.data(), head, MDB_MEMO_OVERHEAD);
        col->bind_ptr = chunk.data();
        col->cur_value_start = start;
        col->cur_value_len = size;
        size_t n = mdb_ole_read(mdb_, col, head, chunk.size());
        out->append(chunk.data(), static_cast<qsizetype>(n));
        while (out->size() < expected && (n = mdb_ole_read_next(mdb_, col, head)) > 0)
            out->append(chunk.data(), static_cast<qsizetype>(n));
        col->bind_ptr = nullptr;
        if (out->size() != expected) {
            *why = QStringLiteral("%1 of its %2 bytes can be read").arg(out->size()).arg(expected);
            return false;
        }
        return true;
    }

    QString Text(const char* bytes, size_t size) {
        std::vector<char> buf(size * 3 + 16);
        const int n = mdb_unicode2ascii(mdb_, bytes, size, buf.data(), buf.size());
        return QString::fromUtf8(buf.data(), n < 0 ? 0 : n);
    }

    bool Value(MdbColumn* col, const MdbField& f, QVariant* out, QString* why) {
        const unsigned char* page = mdb_->pg_buf;
        const int start = f.start;
        const int size = f.siz;
        if (col->col_type == MDB_BOOL) {
            // A yes/no value lives in the row's null mask: set is true.
            *out = !f.is_null;
            return true;
        }
        if (f.is_null) {
            *out = QVariant();
            return true;
        }
        if (start < 0 || size < 0 || start + size > mdb_->fmt->pg_size) {
            *why = QStringLiteral("the value lies outside its page");
            return false;
        }
        auto need = [&](int bytes) {
            if (size >= bytes) return true;
            *why = QStringLiteral("a value of %1 bytes where %2 are needed").arg(size).arg(bytes);
            return false;
        };
        void* buf = mdb_->pg_buf;
        switch (col->col_type) {
        case MDB_BYTE:
            if (!need(1)) return false;
            *out = static_cast<qint64>(page[start]);
            return true;
        case MDB_INT:
            if (!need(2)) return false;
            *out = static_cast<qint64>(static_cast<qint16>(mdb_get_int16(buf, start)));
            return true;
        case MDB_LONGINT:
        case MDB_COMPLEX:
            if (!need(4)) return false;
            *out = static_cast<qint64>(static_cast<qint32>(mdb_get_int32(buf, start)));
            return true;
        case MDB_MONEY: {
            if (!need(8)) return false;
            qint64 scaled = 0;
            std::memcpy(&scaled, page + start, 8); // little-endian, in ten-thousandths
            *out = static_cast<double>(qFromLittleEndian(scaled)) / 10000.0;
            return true;
        }
        case MDB_FLOAT:
            if (!need(4)) return false;
            *out = static_cast<double>(mdb_get_single(buf, start));
            return true;
        case MDB_DOUBLE:
            if (!need(8)) return false;
            *out = mdb_get_double(buf, start);
            return true;
        case MDB_DATETIME: {
            if (!need(8)) return false;
            QDateTime dt;
            if (!JetDate(mdb_get_double(buf, start), &dt)) {
                *why = QStringLiteral("a date out of range");
                return false;
            }
            *out = dt;
            return true;
        }
        case MDB_TEXT:
            *out = Text(reinterpret_cast<const char*>(page + start), static_cast<size_t>(size));
            return true;
        case MDB_MEMO: {
            QByteArray raw;
            if (!LongValue(col, start, size, &raw, why)) return false;
            *out = Text(raw.constData(), static_cast<size_t>(raw.size()));
            return true;
        }
        case MDB_OLE: {
            QByteArray raw;
            if (!LongValue(col, start, size, &raw, why)) return false;
            *out = raw;
            return true;
        }
        case MDB_REPID: {
            if (!need(16)) return false;
            char* text = mdb_uuid_to_string(page, start);
            *out = QString::fromUtf8(text);
            g_free(text);
            return true;
        }
        case MDB_NUMERIC: {
            if (!need(17)) return false;
            char* text = mdb_numeric_to_string(mdb_, start, col->col_scale, col->col_prec);
            *out = QString::fromUtf8(text);
            g_free(text);
            return true;
        }
        default:
            *out = QByteArray(reinterpret_cast<const char*>(page + start), size);
            return true;
        }
    }

    MdbHandle* mdb_;
    int textBytesPerChar_ = 1;
    std::vector<MdbTableDef*> defs_;
    QList<Table> tables_;
    QStringList leftOut_;
};

JetOpener& openerRef() {
    static JetOpener opener;
    return opener;
}

} // namespace

void setJetOpener(JetOpener opener) {
    openerRef() = std::move(opener);
}

bool IsJetFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QByteArray head = f.read(20);
    if (head.size() < 20 || head.left(4) != QByteArray("\x00\x01\x00\x00", 4)) return false;
    const QByteArray kind = head.mid(4);
    return kind == QByteArray("Standard Jet DB\0", 16) ||
           kind == QByteArray("Standard ACE DB\0", 16);
}

std::unique_ptr<Reader> OpenJetFile(const QString& path, QString* error) {
    if (!IsJetFile(path)) {
        Fail(error, QStringLiteral("not an Access file"));
        return nullptr;
    }
    if (openerRef()) return openerRef()(path, error);
    const QByteArray name = QFile::encodeName(path);
    MdbHandle* mdb = mdb_open(name.constData(), MDB_NOFLAGS);
    if (!mdb) {
        Fail(error, QStringLiteral("the file's header cannot be read"));
        return nullptr;
    }
    // A Jet file is made of whole pages: one that ends part-way through a
    // page was cut short.
    if (QFileInfo(path).size() % mdb->fmt->pg_size != 0) {
        mdb_close(mdb);
        Fail(error, QStringLiteral("the file ends part-way through a page"));
        return nullptr;
    }
    auto reader = std::make_unique<MdbReader>(mdb);
    if (!reader->load(error)) return nullptr;
    return reader;
}

} // namespace tovel::jet
