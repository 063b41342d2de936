#include "db/dbdef.h"

#include "common/dbmain.h"
#include "common/showndate.h"
#include "db/cleanclose.h"
#include "db/schema.h"
#include "db/sqlitehandle.h"
#include "db/stationwait.h"
#include "db/swap/swap.h"
#include "platform/ltr.h"

#include <QAtomicInt>
#include <QCollator>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <cstring>
#include <functional>
#include <mutex>
#include <sqlite3.h>
#include <string>
#include <string_view>
#include <unordered_map>

namespace tovel {

sqlite3* SqliteHandle(const QSqlDatabase& db) {
    if (!db.isOpen() || !db.driver()) return nullptr;
    const QVariant v = db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0) return nullptr;
    return *static_cast<sqlite3* const*>(v.constData());
}

bool InTransaction(const QSqlDatabase& db) {
    sqlite3* h = SqliteHandle(db);
    return h && sqlite3_get_autocommit(h) == 0;
}

namespace {

// Hebrew order: a final letter sorts with its plain form, Hebrew before Latin.
// A sort asks for the same few names many times over (a family's members, a
// member's lines), and collating two texts from the start costs far more than
// comparing their sort keys, which give the same order. So each text's key is
// made once and kept with the connection; the keys are let go when they grow
// past a bound, so a long run over many distinct texts holds a bounded amount.
class HebrewCollation {
public:
    HebrewCollation(sqlite3* handle, quint64 opening)
        : handle_(handle), opening_(opening), collator_(QLocale(QLocale::Hebrew, QLocale::Israel)) {
    }

    sqlite3* handle() const { return handle_; }
    quint64 opening() const { return opening_; }

    int compare(std::string_view a, std::string_view b) {
        // As the collator has it, the empty text comes before every other,
        // even one whose key is as empty.
        if (a.empty() || b.empty()) return a.empty() ? (b.empty() ? 0 : -1) : 1;
        if (keys_.size() + 2 > kMaxKeys) keys_.clear();
        const QCollatorSortKey& ka = key(a);
        const QCollatorSortKey& kb = key(b);
        const int c = ka.compare(kb);
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    }

private:
    static constexpr std::size_t kMaxKeys = 50000;

    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const noexcept {
            return std::hash<std::string_view>{}(s);
        }
    };

    const QCollatorSortKey& key(std::string_view text) {
        auto it = keys_.find(text);
        if (it == keys_.end()) {
            const QString s = QString::fromUtf8(text.data(), qsizetype(text.size()));
            it = keys_.emplace(std::string(text), collator_.sortKey(s)).first;
        }
        return it->second;
    }

    sqlite3* handle_;
    quint64 opening_;
    QCollator collator_;
    std::unordered_map<std::string, QCollatorSortKey, Hash, std::equal_to<>> keys_;
};

int CompareHebrew(void* arg, int n1, const void* s1, int n2, const void* s2) {
    // Equal texts (a family's rows, one member's events) need no collation.
    if (n1 == n2 && std::memcmp(s1, s2, static_cast<std::size_t>(n1)) == 0) return 0;
    return static_cast<HebrewCollation*>(arg)->compare(
        std::string_view(static_cast<const char*>(s1), static_cast<std::size_t>(n1)),
        std::string_view(static_cast<const char*>(s2), static_cast<std::size_t>(n2)));
}

// Each connection opened gets a number of its own for as long as it is open
// (its collation lives exactly that long), so a data stamp of a connection
// closed and opened again never matches one taken before.
std::unordered_map<const sqlite3*, quint64>& openings() {
    static std::unordered_map<const sqlite3*, quint64> map;
    return map;
}

void DestroyCollation(void* arg) {
    auto* collation = static_cast<HebrewCollation*>(arg);
    const auto it = openings().find(collation->handle());
    if (it != openings().end() && it->second == collation->opening()) openings().erase(it);
    ForgetDataVersions(collation->handle());
    delete collation;
}

bool RegisterHebrewCollation(const QSqlDatabase& db) {
    static quint64 lastOpening = 0;
    sqlite3* h = SqliteHandle(db);
    if (!h) return false;
    auto* collation = new HebrewCollation(h, ++lastOpening);
    if (sqlite3_create_collation_v2(h, "HEBREW", SQLITE_UTF8, collation, CompareHebrew,
                                    DestroyCollation) != SQLITE_OK)
        return false;
    openings()[h] = collation->opening();
    return true;
}

// SHOWNDATE(value): the date as the program shows it, "dd/mm/yyyy", and ""
// for no date and for the stored empty-date mark, so that a list read
// straight from SQL shows dates as every window and report does.
void ShownDateFunction(sqlite3_context* context, int, sqlite3_value** args) {
    const unsigned char* raw = sqlite3_value_text(args[0]);
    const QVariant value =
        raw ? QVariant(QString::fromUtf8(reinterpret_cast<const char*>(raw))) : QVariant();
    const QByteArray shown = ShownDate(value).toUtf8();
    sqlite3_result_text(context, shown.constData(), int(shown.size()), SQLITE_TRANSIENT);
}

bool RegisterShownDate(const QSqlDatabase& db) {
    sqlite3* h = SqliteHandle(db);
    if (!h) return false;
    return sqlite3_create_function_v2(h, "SHOWNDATE", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                      nullptr, ShownDateFunction, nullptr, nullptr,
                                      nullptr) == SQLITE_OK;
}

bool Exec(QSqlDatabase db, const QString& sql) {
    QSqlQuery q(db);
    return q.exec(sql);
}

} // namespace

qint64 PragmaValue(sqlite3* h, const char* pragma) {
    sqlite3_stmt* st = nullptr;
    qint64 value = -1;
    if (sqlite3_prepare_v2(h, pragma, -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        value = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return value;
}

qint64 DataVersionOf(const QSqlDatabase& db) {
    return DataVersionBesideTurns(SqliteHandle(db));
}

DataStamp CurrentDataStamp(const QSqlDatabase& db) {
    DataStamp s;
    sqlite3* h = SqliteHandle(db);
    if (!h) return s;
    const auto it = openings().find(h);
    if (it == openings().end()) return s;
    // What is read inside a transaction may yet be rolled back, which no
    // counter shows: such a read is never kept.
    if (sqlite3_get_autocommit(h) == 0) return s;
    s.changes = ChangesBesideTurns(h);
    s.dataVersion = DataVersionBesideTurns(h);
    s.schema = PragmaValue(h, "PRAGMA main.schema_version");
    s.tempSchema = PragmaValue(h, "PRAGMA temp.schema_version");
    if (s.dataVersion < 0 || s.schema < 0 || s.tempSchema < 0) return s;
    s.opening = it->second;
    return s;
}

QString QuoteId(const QString& name) {
    QString n = name;
    n.replace(u'"', QStringLiteral("\"\""));
    return u'"' + n + u'"';
}

// The file errors met in the process as each data or pictures file's
// connection opened (db/cleanclose.h): a mark at its close only when none
// came since.
static std::mutex gErrorsAtOpenMutex;
static QHash<QString, quint64>& errorsAtOpen() {
    static QHash<QString, quint64> at;
    return at;
}

bool OpenDb(const QString& connection, const QString& path, QString* error) {
    CloseDb(connection);
    {
        std::lock_guard<std::mutex> l(gErrorsAtOpenMutex);
        errorsAtOpen().insert(connection, FileErrorsSeen());
    }
    // This station is present on the data file (db/swap/swap.h) before it
    // opens it, until its connection closes.
    const bool main = connection == kDbMainConnection;
    if (main && !HoldPresence(path, StationWaitTimeout(), error)) return false;
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
    db.setDatabaseName(path);
    if (!db.open()) {
        if (error) *error = db.lastError().text();
        CloseDb(connection);
        return false;
    }
    // While another station holds the file a statement waits for it, and
    // the window shows that it waits.
    InstallStationWait(db);
    // Several stations may share the file on a network folder: a rollback
    // journal works there, WAL does not.
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA journal_mode=DELETE"))) {
        if (error) *error = q.lastError().text();
        q.finish();
        db.close();
        return false;
    }
    // The station's scratch tables (TEMP tables of the connection) and the
    // sorts of large reads stay in memory: a report's table of every ledger
    // line is written once and read page by page, never worth a file.
    q.exec(QStringLiteral("PRAGMA temp_store=MEMORY"));
    q.finish();
    RegisterHebrewCollation(db);
    RegisterShownDate(db);
    // The data file may be replaced at another station: nothing is written
    // into it once its name leads to another file.
    // This station's presence beat (db/swap/swap.h) follows the data file's
    // connection.
    if (connection == kDbMainConnection) {
        WatchDataFile(db);
        PresenceFollowsDataFile(path);
    }
    // Writes by other hands meanwhile keep the file from being marked as
    // closed cleanly.
    if (main || connection == kPicDbConnection) WatchForOtherHands(SqliteHandle(db));
    return true;
}

static std::function<void(QSqlDatabase)>& beforeDataFileCloses() {
    static std::function<void(QSqlDatabase)> hook;
    return hook;
}

void SetBeforeDataFileCloses(std::function<void(QSqlDatabase db)> hook) {
    beforeDataFileCloses() = std::move(hook);
}

void CloseDb(const QString& connection) {
    if (connection == kDbMainConnection && QSqlDatabase::contains(connection) &&
        beforeDataFileCloses()) {
        const QSqlDatabase db = QSqlDatabase::database(connection, false);
        if (db.isOpen()) beforeDataFileCloses()(db);
    }
    if (connection == kDbMainConnection) PresenceFollowsDataFile(QString());
    if (!QSqlDatabase::contains(connection)) return;
    QString path, closedCleanly;
    bool watched = false;
    {
        QSqlDatabase db = QSqlDatabase::database(connection, false);
        path = db.databaseName();
        watched = connection == kDbMainConnection || connection == kPicDbConnection;
        // The data file (and the pictures file, looked at the same way at
        // start) left as it stands is marked so, unless its name leads to
        // another file by now.
        if ((connection == kDbMainConnection || connection == kPicDbConnection) && db.isOpen() &&
            !DataFileReplaced(db))
            closedCleanly = path;
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    quint64 errors = 0;
    {
        std::lock_guard<std::mutex> l(gErrorsAtOpenMutex);
        errors = errorsAtOpen().take(connection);
    }
    if (!closedCleanly.isEmpty())
        MarkClosedCleanly(closedCleanly, errors);
    else if (watched)
        EndWatchForOtherHands(path);
    if (connection == kDbMainConnection) LetGoOfPresence(path);
}

ScopedDb::ScopedDb(const QString& path) {
    static QAtomicInt counter;
    name_ = QStringLiteral("tovel_scoped_%1").arg(counter.fetchAndAddRelaxed(1));
    if (!QFileInfo::exists(path)) {
        error_ = QStringLiteral("הקובץ %1 לא נמצא.").arg(PathText(path));
        return;
    }
    open_ = OpenDb(name_, path, &error_);
}

ScopedDb::~ScopedDb() {
    CloseDb(name_);
}

QSqlDatabase ScopedDb::db() const {
    return QSqlDatabase::database(name_, false);
}

QStringList TableNames(QSqlDatabase db) {
    QStringList names;
    QSqlQuery q(db);
    if (q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND "
                              "name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY rowid")))
        while (q.next())
            names << q.value(0).toString();
    return names;
}

QString StoredTableName(QSqlDatabase db, const QString& table) {
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND "
                             "upper(name) = upper(?)"));
    q.addBindValue(table);
    // upper() folds ASCII letters only; Hebrew names have no case to fold.
    if (q.exec() && q.next()) return q.value(0).toString();
    return QString();
}

QStringList FieldNames(QSqlDatabase db, const QString& table) {
    QStringList names;
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT name FROM pragma_table_info(?)"));
    q.addBindValue(table);
    if (q.exec())
        while (q.next())
            names << q.value(0).toString();
    return names;
}

QString FieldSqlType(QSqlDatabase db, const QString& table, const QString& field) {
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT name, type FROM pragma_table_info(?)"));
    q.addBindValue(table);
    if (q.exec())
        while (q.next())
            if (q.value(0).toString().compare(field, Qt::CaseInsensitive) == 0)
                return q.value(1).toString();
    return QString();
}

QString SchemaSnapshot::table(const QString& name) const {
    for (const QString& t : tables)
        if (t.compare(name, Qt::CaseInsensitive) == 0) return t;
    return QString();
}

QStringList SchemaSnapshot::fieldsOf(const QString& table) const {
    for (qsizetype i = 0; i < tables.size(); ++i)
        if (tables[i].compare(table, Qt::CaseInsensitive) == 0) return fields[i];
    return QStringList();
}

QString SchemaSnapshot::field(const QString& table, const QString& name) const {
    for (const QString& f : fieldsOf(table))
        if (f.compare(name, Qt::CaseInsensitive) == 0) return f;
    return QString();
}

QString SchemaSnapshot::fieldType(const QString& table, const QString& name) const {
    for (qsizetype i = 0; i < tables.size(); ++i) {
        if (tables[i].compare(table, Qt::CaseInsensitive) != 0) continue;
        for (qsizetype j = 0; j < fields[i].size(); ++j)
            if (fields[i][j].compare(name, Qt::CaseInsensitive) == 0) return types[i][j];
    }
    return QString();
}

namespace {

// All rows of one statement, straight through libsqlite3.
template <typename Row> bool EachRow(sqlite3* h, const char* sql, Row row) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(h, sql, -1, &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return false;
    }
    while (sqlite3_step(stmt) == SQLITE_ROW)
        row(stmt);
    sqlite3_finalize(stmt);
    return true;
}

QString ColumnText(sqlite3_stmt* stmt, int i) {
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)),
                             sqlite3_column_bytes(stmt, i));
}

} // namespace

SchemaSnapshot ReadSchema(QSqlDatabase db) {
    SchemaSnapshot s;
    sqlite3* h = SqliteHandle(db);
    if (!h) return s;
    // The schema writer looks at the structure several times per run; the
    // field lists are read again only when the file's schema text changed.
    static QByteArray cachedKey;
    static SchemaSnapshot cached;
    QByteArray key;
    if (!EachRow(h, "SELECT type, name, sql FROM sqlite_master ORDER BY rowid",
                 [&](sqlite3_stmt* st) {
                     for (int i = 0; i < 3; ++i) {
                         key.append(reinterpret_cast<const char*>(sqlite3_column_text(st, i)),
                                    sqlite3_column_bytes(st, i));
                         key.append('\0');
                     }
                 }))
        return s;
    if (!key.isEmpty() && key == cachedKey) return cached;
    EachRow(
        h,
        "SELECT m.name, p.name, p.type FROM sqlite_master m, pragma_table_info(m.name, 'main') p "
        "WHERE m.type = 'table' AND m.name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
        "ORDER BY m.rowid, p.cid",
        [&](sqlite3_stmt* st) {
            const QString t = ColumnText(st, 0);
            if (s.tables.isEmpty() || s.tables.last() != t) {
                s.tables << t;
                s.fields.append(QStringList());
                s.types.append(QStringList());
            }
            s.fields.last() << ColumnText(st, 1);
            s.types.last() << ColumnText(st, 2);
        });
    cachedKey = key;
    cached = s;
    return s;
}

bool CreateDB(const QString& path) {
    if (QFileInfo::exists(path)) return false;
    const QString name = QStringLiteral("tovel_create");
    const bool ok = OpenDb(name, path);
    CloseDb(name);
    return ok && QFileInfo::exists(path);
}

bool AddTable(QSqlDatabase db, const QString& table, const QString& field, int type, int size) {
    if (!StoredTableName(db, table).isEmpty()) return AddField(db, table, field, type, size);
    return Exec(
        db,
        QStringLiteral("CREATE TABLE %1 (%2)").arg(QuoteId(table), ColumnDef(field, type, size)));
}

bool AddTable(const QString& path, const QString& table, const QString& field, int type, int size) {
    ScopedDb s(path);
    return s.isOpen() && AddTable(s.db(), table, field, type, size);
}

bool AddField(QSqlDatabase db, const QString& table, const QString& field, int type, int size) {
    const QString stored = StoredTableName(db, table);
    if (stored.isEmpty()) return false;
    if (FieldNames(db, stored).contains(field, Qt::CaseInsensitive)) return true;
    return Exec(db, QStringLiteral("ALTER TABLE %1 ADD COLUMN %2")
                        .arg(QuoteId(stored), ColumnDef(field, type, size)));
}

bool AddField(const QString& path, const QString& table, const QString& field, int type, int size) {
    ScopedDb s(path);
    return s.isOpen() && AddField(s.db(), table, field, type, size);
}

bool DropTbl(const QString& table, QSqlDatabase db) {
    return Exec(db, QStringLiteral("DROP TABLE IF EXISTS %1").arg(QuoteId(table)));
}

bool DelFld(QSqlDatabase db, const QString& table, const QString& field) {
    const QString stored = StoredTableName(db, table);
    if (stored.isEmpty()) return true;
    const QStringList fields = FieldNames(db, stored);
    for (const QString& f : fields)
        if (f.compare(field, Qt::CaseInsensitive) == 0) {
            // A field that carries an index cannot be dropped: its indexes go first.
            QSqlQuery q(db);
            q.prepare(QStringLiteral("SELECT DISTINCT l.name FROM pragma_index_list(?) l, "
                                     "pragma_index_info(l.name) i WHERE i.name = ?"));
            q.addBindValue(stored);
            q.addBindValue(f);
            QStringList indexes;
            if (q.exec())
                while (q.next())
                    indexes << q.value(0).toString();
            q.finish();
            for (const QString& ix : indexes)
                if (!Exec(db, QStringLiteral("DROP INDEX IF EXISTS %1").arg(QuoteId(ix))))
                    return false;
            return Exec(
                db,
                QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(QuoteId(stored), QuoteId(f)));
        }
    return true;
}

bool DelFld(const QString& path, const QString& table, const QString& field) {
    ScopedDb s(path);
    return s.isOpen() && DelFld(s.db(), table, field);
}

} // namespace tovel
