#include "db/jetreader.h"

#include "platform/ltr.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <mdbtools.h>
#include <memory>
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

    QList<LeftOut> leftOut() const override { return leftOut_; }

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
        QList<LeftOut> unread;
        if (ok)
            ok = ReadTable(
                def, QStringLiteral("MSysObjects"), def->num_rows, [](const Row&) { return true; },
                error, &unread, true);
        if (ok && !unread.isEmpty()) ok = Fail(error, LeftOutText(unread.first(), 1));
        mdb_free_tabledef(def);
        return ok;
    }

    static LeftOut RowLost(const QString& table, qint64 place) {
        LeftOut l;
        l.kind = LeftOut::Row;
        l.table = table;
        l.row = place;
        return l;
    }

    // Where the row libmdb has just read stands: its page and its slot.
    static quint32 Place(const MdbTableDef* def) {
        return def->cur_phys_pg << 8 | ((def->cur_row - 1) & 0xff);
    }

    // The values of a table's primary key by where their rows stand, read
    // from the key's index, when the key is one whole-number field (the
    // numbers an earlier installation keys its rows by); false otherwise.
    bool PrimaryKeys(MdbTableDef* table, QString* keyName, QHash<quint32, QString>* keys) {
        // libmdb reads the indexes from where reading the fields left off:
        // on a definition of the table read afresh.
        if (!table->entry) return false;
        std::unique_ptr<MdbTableDef, void (*)(MdbTableDef*)> fresh(mdb_read_table(table->entry),
                                                                   mdb_free_tabledef);
        MdbTableDef* def = fresh.get();
        if (!def || !mdb_read_columns(def)) return false;
        mdb_read_indices(def); // its result says nothing: the list is in def->indices
        MdbIndex* primary = nullptr;
        for (unsigned i = 0; def->indices && i < def->indices->len; ++i) {
            auto* idx = static_cast<MdbIndex*>(g_ptr_array_index(def->indices, i));
            if (idx->index_type == 1 && idx->num_keys == 1) primary = idx;
        }
        if (!primary || primary->key_col_num[0] < 1 ||
            static_cast<unsigned>(primary->key_col_num[0]) > def->num_cols ||
            primary->key_col_order[0] != MDB_ASC)
            return false;
        auto* col =
            static_cast<MdbColumn*>(g_ptr_array_index(def->columns, primary->key_col_num[0] - 1));
        const int size = col->col_type == MDB_INT ? 2 : col->col_type == MDB_LONGINT ? 4 : 0;
        if (size == 0) return false;
        *keyName = QString::fromUtf8(col->name);
        // The index is walked on a handle of its own, its entries at most as
        // many as it counts (a damaged index cannot keep the walk going).
        MdbHandle* handle = mdb_clone_handle(mdb_);
        if (!handle) return false;
        auto chain = std::make_unique<MdbIndexChain>();
        std::memset(chain.get(), 0, sizeof(MdbIndexChain));
        mdb_read_pg(handle, primary->first_pg);
        guint32 pg = 0;
        guint16 row = 0;
        const qint64 most = std::max<qint64>(primary->num_rows, def->num_rows) + 1;
        for (qint64 n = 0; n < most && mdb_index_find_next(handle, primary, chain.get(), &pg, &row);
             ++n) {
            const MdbIndexPage& page = chain->pages[std::max(chain->cur_depth, 1) - 1];
            // An ascending whole number is kept big-endian, its sign bit
            // flipped.
            quint32 bits = 0;
            for (int k = 0; k < size; ++k)
                bits = bits << 8 | page.cache_value[k];
            bits ^= 1u << (8 * size - 1);
            const qint64 value =
                size == 2 ? qint64(static_cast<qint16>(bits)) : qint64(static_cast<qint32>(bits));
            keys->insert(pg << 8 | (row & 0xff), QString::number(value));
        }
        mdb_close(handle);
        return true;
    }

    // Reads the rows of one table. A value that cannot be read comes as
    // Null and is named in *leftOut; so is a row that cannot be read, which
    // is left out, and a shortfall of rows, unless `wholeRows` asks for every
    // row (the catalogue): then either ends the reading with *error. A row
    // left out is named by its key where the table's index has it.
    bool ReadTable(MdbTableDef* def, const QString& name, qint64 expected,
                   const std::function<bool(const Row&)>& row, QString* error,
                   QList<LeftOut>* leftOut, bool wholeRows = false) {
        std::vector<MdbField> fields(def->num_cols);
        mdb_rewind_table(def);
        qint64 count = 0;   // rows handed over
        qint64 skipped = 0; // rows passed over
        QSet<quint32> read; // where the rows handed over stand
        QList<LeftOut> damaged;
        QList<quint32> damagedAt;
        // The rows left out, named by key where the index has them, and the
        // rows of the count that no reading found.
        auto tellLeftOut = [&](bool ended) {
            QHash<quint32, QString> keys;
            QString keyName;
            const bool named = (!damaged.isEmpty() || (ended && count + skipped < expected)) &&
                               PrimaryKeys(def, &keyName, &keys);
            for (int i = 0; i < damaged.size(); ++i) {
                if (named && keys.contains(damagedAt[i])) {
                    damaged[i].key = keyName;
                    damaged[i].keyValue = keys.value(damagedAt[i]);
                }
                *leftOut << damaged[i];
            }
            if (!ended || count + skipped >= expected) return;
            QList<qint64> missing;
            for (auto it = keys.cbegin(); it != keys.cend(); ++it)
                if (!read.contains(it.key()) && !damagedAt.contains(it.key()))
                    missing << it.value().toLongLong();
            std::sort(missing.begin(), missing.end());
            for (qint64 key : missing) {
                LeftOut l = RowLost(name, 0);
                l.key = keyName;
                l.keyValue = QString::number(key);
                *leftOut << l;
            }
            const qint64 found = count + skipped + missing.size();
            if (found < expected) {
                LeftOut l;
                l.kind = LeftOut::Shortfall;
                l.table = name;
                l.a = found;
                l.b = expected;
                *leftOut << l;
            }
        };
        while (mdb_fetch_row(def)) {
            const qint64 at = count + skipped; // the row's place, 0-based
            // A damaged page can make libmdb find rows without end: a table
            // gives no more rows than it counts.
            if (at >= expected) {
                LeftOut lost;
                lost.kind = LeftOut::Beyond;
                lost.table = name;
                lost.b = expected;
                if (wholeRows) return Fail(error, LeftOutText(lost, 1));
                tellLeftOut(false);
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
                if (wholeRows) return Fail(error, LeftOutText(RowLost(name, at + 1), 1));
                damaged << RowLost(name, at + 1);
                damagedAt << Place(def);
                ++skipped;
                continue;
            }
            read.insert(Place(def));
            Row values(def->num_cols);
            for (unsigned k = 0; k < def->num_cols; ++k) {
                const MdbField& f = fields[k];
                auto* col = static_cast<MdbColumn*>(g_ptr_array_index(def->columns, f.colnum));
                LeftOut lost;
                if (Value(col, f, &values[f.colnum], &lost)) continue;
                lost.kind = LeftOut::Value;
                lost.table = name;
                lost.row = at + 1;
                lost.field = QString::fromUtf8(col->name);
                *leftOut << lost;
                values[f.colnum] = QVariant();
            }
            ++count;
            if (!row(values)) {
                tellLeftOut(false);
                return true;
            }
        }
        if (count + skipped < expected && wholeRows) {
            LeftOut lost;
            lost.kind = LeftOut::Shortfall;
            lost.table = name;
            lost.a = count + skipped;
            lost.b = expected;
            return Fail(error, LeftOutText(lost, 1));
        }
        tellLeftOut(true);
        return true;
    }

    // A memo or OLE value: a 12-byte reference in the row, its bytes inline
    // or on pages of their own.
    bool LongValue(MdbColumn* col, int start, int size, QByteArray* out, LeftOut* why) {
        out->clear();
        if (size == 0) return true;
        if (size < MDB_MEMO_OVERHEAD) {
            why->why = LeftOut::DamagedLong;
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
            why->why = LeftOut::PartBytes;
            why->a = out->size();
            why->b = expected;
            return false;
        }
        return true;
    }

    QString Text(const char* bytes, size_t size) {
        std::vector<char> buf(size * 3 + 16);
        const int n = mdb_unicode2ascii(mdb_, bytes, size, buf.data(), buf.size());
        return QString::fromUtf8(buf.data(), n < 0 ? 0 : n);
    }

    bool Value(MdbColumn* col, const MdbField& f, QVariant* out, LeftOut* why) {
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
            why->why = LeftOut::OutsidePage;
            return false;
        }
        auto need = [&](int bytes) {
            if (size >= bytes) return true;
            why->why = LeftOut::TooShort;
            why->a = size;
            why->b = bytes;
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
                why->why = LeftOut::DateOutOfRange;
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
    QList<LeftOut> leftOut_;
};

JetOpener& openerRef() {
    static JetOpener opener;
    return opener;
}

} // namespace

QString LeftOutText(const LeftOut& l, int language, bool isolate) {
    const bool en = language == 1;
    auto say = [en](const char* hebrew, const char* english) {
        return QString::fromUtf8(en ? english : hebrew);
    };
    // The file's own names and the numbers keep their order inside a
    // right-to-left line.
    auto name = [isolate](const QString& text) { return isolate ? LtrIsolate(text) : text; };
    auto number = [&](qint64 n) { return name(QString::number(n)); };
    const QString table = name(l.table);
    switch (l.kind) {
    case LeftOut::Value: {
        QString why;
        switch (l.why) {
        case LeftOut::DamagedLong:
            why = say("ערך ארוך פגום", "a damaged long value");
            break;
        case LeftOut::PartBytes:
            why = say("ניתן לקרוא רק %1 מתוך %2 הבתים שלו", "%1 of its %2 bytes can be read")
                      .arg(number(l.a), number(l.b));
            break;
        case LeftOut::OutsidePage:
            why = say("הערך חורג מהדף שלו", "the value lies outside its page");
            break;
        case LeftOut::TooShort:
            why = say("ערך של %1 בתים במקום %2", "a value of %1 bytes where %2 are needed")
                      .arg(number(l.a), number(l.b));
            break;
        case LeftOut::DateOutOfRange:
            why = say("תאריך מחוץ לטווח", "a date out of range");
            break;
        }
        return say("טבלה %1, רשומה %2, שדה %3: %4; הערך הושאר ריק",
                   "table %1, row %2, field %3: %4; the value was left empty")
            .arg(table, number(l.row), name(l.field), why);
    }
    case LeftOut::Row:
        if (!l.key.isEmpty() && l.row > 0)
            return say("טבלה %1: רשומה %2, שבה %3 הוא %4, אינה ניתנת לקריאה והושמטה",
                       "table %1: row %2, with %3 %4, cannot be read and was left out")
                .arg(table, number(l.row), name(l.key), name(l.keyValue));
        if (!l.key.isEmpty())
            return say("טבלה %1: הרשומה שבה %2 הוא %3 אינה ניתנת לקריאה והושמטה",
                       "table %1: the row with %2 %3 cannot be read and was left out")
                .arg(table, name(l.key), name(l.keyValue));
        return say("טבלה %1: רשומה %2 אינה ניתנת לקריאה והושמטה",
                   "table %1: row %2 cannot be read and was left out")
            .arg(table, number(l.row));
    case LeftOut::Shortfall:
        return say("טבלה %1: ניתן לקרוא רק %2 מתוך %3 הרשומות שלה",
                   "table %1: only %2 of its %3 rows can be read")
            .arg(table, number(l.a), number(l.b));
    case LeftOut::Beyond:
        return say("טבלה %1: נמצאו בה יותר רשומות מ־%2 שהיא מונה; הקריאה נעצרה שם",
                   "table %1: more rows than its %2 were found; the reading stopped there")
            .arg(table, number(l.b));
    case LeftOut::Rest:
        return say("טבלה %1: הרשומות שאחרי רשומה %2 אינן ניתנות לקריאה והושמטו %3",
                   "table %1: the rows after row %2 cannot be read and were left out %3")
            .arg(table, number(l.a), name(u'(' + l.detail + u')'));
    }
    return QString();
}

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
