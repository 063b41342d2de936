#include "db/backup.h"

#include "common/dbmain.h"
#include "common/global.h"
#include "common/lang.h"
#include "db/dataver.h"
#include "db/dbdef.h"
#include "db/frmcontrol.h"
#include "db/newdb.h"
#include "db/transaction.h"
#include "platform/apptitle.h"
#include "platform/msgbox.h"

#include <QApplication>
#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QProgressBar>
#include <QSqlError>
#include <QSqlQuery>
#include <filesystem>
#include <system_error>

namespace tovel {
namespace {

FileChooser& chooserRef() {
    static FileChooser chooser;
    return chooser;
}

bool Fail(QString* error, const QString& text) {
    if (error) *error = text;
    return false;
}

std::filesystem::path FsPath(const QString& path) {
    return std::filesystem::path(path.toStdU16String());
}

// A read-only connection to a file that exists, for looking at it.
class ReadOnlyDb {
public:
    explicit ReadOnlyDb(const QString& path) {
        static QAtomicInt counter;
        name_ = QStringLiteral("tovel_backup_ro_%1").arg(counter.fetchAndAddRelaxed(1));
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=10000"));
        open_ = db.open();
        if (!open_) error_ = db.lastError().text();
    }
    ~ReadOnlyDb() { CloseDb(name_); }
    ReadOnlyDb(const ReadOnlyDb&) = delete;
    ReadOnlyDb& operator=(const ReadOnlyDb&) = delete;
    bool isOpen() const { return open_; }
    QSqlDatabase db() const { return QSqlDatabase::database(name_, false); }
    const QString& error() const { return error_; }

private:
    QString name_;
    QString error_;
    bool open_ = false;
};

// True when the file begins with the SQLite header.
bool HasSqliteHeader(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    return f.read(16) == QByteArray("SQLite format 3\0", 16);
}

// The row count of every user table of a file, by name.
bool TableCounts(QSqlDatabase db, QList<std::pair<QString, qint64>>* counts, QString* error) {
    for (const QString& t : TableNames(db)) {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("SELECT count(*) FROM %1").arg(QuoteId(t))) || !q.next())
            return Fail(error, q.lastError().text());
        counts->append({t, q.value(0).toLongLong()});
    }
    return true;
}

const QString kOther = QStringLiteral("tovel_other");

} // namespace

void setFileChooser(FileChooser chooser) {
    chooserRef() = std::move(chooser);
}

QString ChooseFile(QWidget* parent, const FileRequest& request) {
    if (chooserRef()) return chooserRef()(request);
    QFileDialog dlg(parent, request.title, QString(), request.filter);
    dlg.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dlg.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dlg.setLayoutDirection(Qt::RightToLeft);
    // The actions ask themselves before an existing file is replaced.
    dlg.setOption(QFileDialog::DontConfirmOverwrite);
    if (request.filter == kDatabaseFilter) dlg.setDefaultSuffix(QStringLiteral("dat"));
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return QString();
    return dlg.selectedFiles().first();
}

QStringList BackupTableList() {
    return {QStringLiteral("TBmitpall"),
            QStringLiteral("TBcontrol"),
            QStringLiteral("TBmekomot"),
            QStringLiteral("TBaliot"),
            QStringLiteral("TBhothahot"),
            QStringLiteral("TBhacnasot"),
            QStringLiteral("TBteromot"),
            QStringLiteral("TBkabalot"),
            QStringLiteral("TBtarifdemihaver"),
            QStringLiteral("TBeroeihashboa"),
            QStringLiteral("TBmap"),
            QStringLiteral("TBezormap"),
            QStringLiteral("TBdoc"),
            QStringLiteral("TBeroeimkvoeim"),
            QStringLiteral("TBmecirot"),
            QStringLiteral("TBtypealiot"),
            QStringLiteral("TBeroim_eishiim")};
}

QString SetAsideName(const QString& folder, const QDateTime& now) {
    const QDir dir(folder);
    QDateTime t = now;
    for (;;) {
        const QString path =
            dir.filePath(t.toString(QStringLiteral("yyyyMMddHHmmss")) + QStringLiteral(".dat"));
        if (!QFileInfo::exists(path)) return path;
        t = t.addSecs(1);
    }
}

QString SetAsidePath(const QString& dataFile) {
    return SetAsideName(QFileInfo(dataFile).absolutePath(), QDateTime::currentDateTime());
}

QString WorkFilePath(const QString& dataFile) {
    return QDir(QFileInfo(dataFile).absolutePath()).filePath(QStringLiteral("prs.dat"));
}

bool SamePath(const QString& a, const QString& b) {
    const QFileInfo fa(a), fb(b);
    if (fa.exists() && fb.exists() && !fa.canonicalFilePath().isEmpty() &&
        fa.canonicalFilePath() == fb.canonicalFilePath())
        return true;
    return QDir::cleanPath(fa.absoluteFilePath())
               .compare(QDir::cleanPath(fb.absoluteFilePath()), Qt::CaseInsensitive) == 0;
}

bool טבלה_קיימת(const QString& path, const QString& table) {
    if (!QFileInfo(path).isFile() || !HasSqliteHeader(path)) return false;
    ReadOnlyDb ro(path);
    if (!ro.isOpen()) return false;
    QSqlQuery q(ro.db());
    q.prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
    if (!q.exec()) return false;
    while (q.next())
        if (q.value(0).toString() == table) return true;
    return false;
}

DataFileInfo InspectDataFile(const QString& path) {
    DataFileInfo info;
    if (!QFileInfo(path).isFile()) return info;
    info.kind = DataFileKind::NotDataFile;
    if (!HasSqliteHeader(path)) {
        info.error = QStringLiteral("not an SQLite file");
        return info;
    }
    ReadOnlyDb ro(path);
    if (!ro.isOpen()) {
        info.error = ro.error();
        return info;
    }
    QSqlDatabase db = ro.db();
    QSqlQuery check(db);
    if (!check.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
        info.error = check.lastError().text();
        return info;
    }
    check.finish();
    const QString control = StoredTableName(db, QStringLiteral("TBcontrol"));
    if (control.isEmpty() ||
        !FieldNames(db, control).contains(QStringLiteral("VER"), Qt::CaseInsensitive) ||
        StoredTableName(db, QStringLiteral("TBmitpall")).isEmpty()) {
        info.error = QStringLiteral("the file lacks the settings or member table");
        return info;
    }
    const QVariant ver = StoredVer(db);
    info.version = ver.isValid() && !ver.isNull() ? static_cast<qint64>(ValNoNull(ver)) : 0;
    info.kind = info.version > VerNum() ? DataFileKind::Newer : DataFileKind::DataFile;
    return info;
}

bool CopyTables(QSqlDatabase db, const QString& otherFile, bool toOther, const QStringList& tables,
                bool refill, const std::function<void(int)>& progress, QString* error) {
    const bool attach = !otherFile.isEmpty();
    if (attach) {
        QSqlQuery a(db);
        a.prepare(QStringLiteral("ATTACH DATABASE ? AS %1").arg(kOther));
        a.addBindValue(otherFile);
        if (!a.exec()) return Fail(error, a.lastError().text());
    }
    const QString destSchema = attach && toOther ? kOther : QStringLiteral("main");
    const QString srcSchema = attach && !toOther ? kOther : QStringLiteral("main");
    bool ok = true;
    QString why;
    {
        Transaction t(db);
        ok = t.isActive();
        if (!ok) why = t.error();
        // The fields of a table in one schema of the connection.
        auto fieldsOf = [&db](const QString& schema, const QString& table) {
            QStringList out;
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("PRAGMA %1.table_info(%2)").arg(schema, QuoteId(table))))
                while (q.next())
                    out << q.value(1).toString();
            return out;
        };
        for (int i = 0; ok && i < tables.size(); ++i) {
            if (progress) progress(i);
            const QString& table = tables[i];
            QSqlQuery q(db);
            if (!q.exec(QStringLiteral("DELETE FROM %1.%2").arg(destSchema, QuoteId(table)))) {
                ok = false;
                why = table + QStringLiteral(": ") + q.lastError().text();
                break;
            }
            if (!refill) continue;
            const QStringList srcFields = fieldsOf(srcSchema, table);
            QStringList common;
            for (const QString& f : fieldsOf(destSchema, table))
                if (srcFields.contains(f, Qt::CaseInsensitive)) common << QuoteId(f);
            if (common.isEmpty()) {
                ok = false;
                why = table + QStringLiteral(": no fields");
                break;
            }
            const QString list = common.join(u',');
            if (!q.exec(QStringLiteral("INSERT INTO %1.%2 (%3) SELECT %3 FROM %4.%2 ORDER BY rowid")
                            .arg(destSchema, QuoteId(table), list, srcSchema))) {
                ok = false;
                why = table + QStringLiteral(": ") + q.lastError().text();
            }
        }
        if (ok) ok = t.commit(&why);
    }
    if (attach) {
        QSqlQuery d(db);
        d.exec(QStringLiteral("DETACH DATABASE %1").arg(kOther));
    }
    return ok || Fail(error, why);
}

bool VerifyCopy(const QString& original, const QString& copy, QString* error) {
    if (!HasSqliteHeader(copy)) return Fail(error, copy + QStringLiteral(": not an SQLite file"));
    QList<std::pair<QString, qint64>> want, have;
    {
        ReadOnlyDb a(original);
        if (!a.isOpen()) return Fail(error, a.error());
        if (!TableCounts(a.db(), &want, error)) return false;
    }
    ReadOnlyDb b(copy);
    if (!b.isOpen()) return Fail(error, b.error());
    QSqlQuery q(b.db());
    if (!q.exec(QStringLiteral("PRAGMA integrity_check")) || !q.next())
        return Fail(error, q.lastError().text());
    if (q.value(0).toString() != QLatin1String("ok"))
        return Fail(error, QStringLiteral("integrity check: ") + q.value(0).toString());
    q.finish();
    if (!TableCounts(b.db(), &have, error)) return false;
    if (want != have) {
        QStringList diff;
        for (const auto& [t, n] : want)
            if (!have.contains(std::pair<QString, qint64>(t, n)))
                diff << QStringLiteral("%1 (%2)").arg(t).arg(n);
        return Fail(error, QStringLiteral("the copy differs: ") + diff.join(QStringLiteral(", ")));
    }
    return true;
}

bool CompactInto(QSqlDatabase db, const QString& target, QString* error) {
    if (QFileInfo::exists(target) && !QFile::remove(target))
        return Fail(error, QStringLiteral("cannot remove ") + target);
    QSqlQuery q(db);
    q.prepare(QStringLiteral("VACUUM INTO ?"));
    q.addBindValue(target);
    QString why;
    bool ok = q.exec();
    if (!ok) why = q.lastError().text();
    q.finish();
    if (ok) ok = VerifyCopy(db.databaseName(), target, &why);
    if (!ok) {
        QFile::remove(target);
        return Fail(error, why);
    }
    return true;
}

bool CopyDataFile(const QString& dataFile, const QString& target, QString* error) {
    // A read transaction keeps every other connection from committing while
    // the bytes are copied.
    ReadOnlyDb lock(dataFile);
    if (!lock.isOpen()) return Fail(error, lock.error());
    QSqlQuery q(lock.db());
    if (!q.exec(QStringLiteral("BEGIN")) ||
        !q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")) || !q.next())
        return Fail(error, q.lastError().text());
    const QString temp = target + QStringLiteral(".part");
    QFile::remove(temp);
    bool ok = QFile::copy(dataFile, temp);
    QString why = ok ? QString() : QStringLiteral("cannot write ") + temp;
    q.finish();
    QSqlQuery end(lock.db());
    end.exec(QStringLiteral("COMMIT"));
    if (ok) {
        std::error_code ec;
        std::filesystem::rename(FsPath(temp), FsPath(target), ec);
        if (ec) {
            ok = false;
            why = QString::fromStdString(ec.message());
        }
    }
    if (!ok) {
        QFile::remove(temp);
        return Fail(error, why);
    }
    return true;
}

bool MoveFile(const QString& from, const QString& to, QString* error) {
    if (QFileInfo::exists(to)) return Fail(error, to + QStringLiteral(" exists"));
    std::error_code ec;
    std::filesystem::rename(FsPath(from), FsPath(to), ec);
    if (ec) return Fail(error, QString::fromStdString(ec.message()));
    return true;
}

// The actions of the settings window's buttons.

namespace {

// A text in the window's language.
QString Say(const char* hebrew, const char* english) {
    return QString::fromUtf8(GetLang(-1) == 1 ? english : hebrew);
}

void Tell(QWidget* parent, const QString& text, int icon = 0) {
    MsgBox(text, icon + kMsgStyleDefault, applicationTitle(), parent);
}

// A Yes/No question with No as the default.
bool Ask(QWidget* parent, const QString& text) {
    return MsgBox(text, vb::vbYesNo + vb::vbQuestion + vb::vbDefaultButton2 + kMsgStyleDefault,
                  applicationTitle(), parent) == vb::vbYes;
}

void TellFailure(QWidget* parent, const QString& why) {
    Tell(parent,
         Say("הפעולה נכשלה וקובץ הנתונים נשאר כפי שהיה:\n",
             "The action failed and the data file was left as it was:\n") +
             why,
         vb::vbCritical);
}

QString NewerSourceText(qint64 version) {
    return QStringLiteral("ניתן לשחזר נתונים ממסד זה רק עם תוכנת מוקטרן מגירסה ") +
           VerTxt(version) + QStringLiteral(" ומעלה בלבד!!!");
}

QString BadSourceText(const QString& path) {
    return QStringLiteral("לא ניתן לשחזר נתונים מ") + path +
           QStringLiteral("מקור הנתונים לא תקין !!!");
}

QString BadTargetText(const QString& path) {
    return QStringLiteral("לא ניתן לגבות נתונים ל") + path +
           QStringLiteral("יעד הנתונים לא תקין !!!");
}

const QString kSamePathText = QStringLiteral("היעד והמקור חייבים להיות שונים זה מזה !!!");

bool HasSettingsRow() {
    QSqlQuery q(DbMain());
    return q.exec(QStringLiteral("SELECT 1 FROM TBcontrol WHERE record = 1")) && q.next();
}

// The data file as the open database names it.
QString OpenDataFile() {
    const QString open = DbMain().databaseName();
    return open.isEmpty() ? DatFile() : open;
}

class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

void FrmControl::גיבוי_Click(int index) {
    const QString data = OpenDataFile();
    bool released = false;
    // The common ending: the data file brought up to date and opened again,
    // the main menu and this window loaded afresh.
    auto finish = [&] {
        if (released) {
            QString error;
            if (!NEW_DB(data, &error)) Tell(this, error, vb::vbCritical);
            if (!OpenDb(kDbMainConnection, data, &error)) Tell(this, error, vb::vbCritical);
        }
        if (hooks_.reloadMainMenu) hooks_.reloadMainMenu();
        עדכן_רשימות();
        show();
    };
    auto release = [&] {
        CloseDb(kDbMainConnection);
        released = true;
    };

    switch (index) {
    case 0: {
        const QString target = ChooseFile(
            this, {true, QStringLiteral("בחר שם לעותק של קובץ הנתונים !!!"), kDatabaseFilter});
        if (target.isEmpty()) {
            Tell(this, QStringLiteral("לא נבחר קובץ יעד הנתונים!!!"));
            return finish();
        }
        if (SamePath(target, data)) {
            Tell(this, kSamePathText);
            return finish();
        }
        if (QFileInfo::exists(target)) {
            // Only an older copy of the data may be replaced, and only on Yes.
            if (InspectDataFile(target).kind != DataFileKind::DataFile) {
                Tell(this, BadTargetText(target));
                return finish();
            }
            if (!Ask(this, Say("הקובץ %1 קיים. להחליף אותו בעותק של קובץ הנתונים?",
                               "The file %1 exists. Replace it with a copy of the data file?")
                               .arg(target)))
                return finish();
        }
        release();
        QString error;
        if (!CopyDataFile(data, SetAsidePath(data), &error) || !CopyDataFile(data, target, &error))
            TellFailure(this, error);
        return finish();
    }
    case 1: {
        const QString aside = SetAsidePath(data);
        if (!Ask(this, Say("אשר מחיקת קובץ הנתונים %1.\nהקובץ יישמר בשם %2 והתוכנה תיסגר.",
                           "Confirm deleting the data file %1.\nIt is kept as %2 and the "
                           "program closes.")
                           .arg(data, aside)))
            return;
        release();
        QString error;
        if (!MoveFile(data, aside, &error)) {
            TellFailure(this, error);
            return finish();
        }
        close();
        if (hooks_.endProgram) hooks_.endProgram();
        return;
    }
    case 2: {
        const QString source =
            ChooseFile(this, {false, QStringLiteral("בחר קובץ מקור הנתונים !!!"), kDatabaseFilter});
        if (source.isEmpty()) {
            Tell(this, QStringLiteral("לא נבחר קובץ מקור הנתונים!!!"));
            return finish();
        }
        if (SamePath(source, data)) {
            Tell(this, kSamePathText);
            return finish();
        }
        const DataFileInfo info = InspectDataFile(source);
        if (info.kind == DataFileKind::Newer) {
            Tell(this, NewerSourceText(info.version));
            return finish();
        }
        if (info.kind != DataFileKind::DataFile) {
            Tell(this, BadSourceText(source));
            return finish();
        }
        const QString aside = SetAsidePath(data);
        if (!Ask(this, Say("אשר החלפת קובץ הנתונים בקובץ %1.\nהקובץ הנוכחי יישמר בשם %2.",
                           "Confirm replacing the data file by %1.\nThe current file is kept "
                           "as %2.")
                           .arg(source, aside)))
            return finish();
        release();
        QString error;
        if (!MoveFile(data, aside, &error)) {
            TellFailure(this, error);
        } else if (!CopyDataFile(source, data, &error)) {
            QString back;
            MoveFile(aside, data, &back);
            TellFailure(this, error);
        }
        return finish();
    }
    default:
        return;
    }
}

void FrmControl::גיבוי_שיחזור_Click(int index) {
    if (index < 0 || index > 4) return;
    QStringList tables = BackupTableList();
    if (index == 2) tables = tables.mid(0, 1);
    const QString data = DatFile().isEmpty() ? OpenDataFile() : DatFile();
    QString dest = data;
    QString source = data;
    QString error;

    if (index == 4) {
        dest = WorkFilePath(data);
        if (QFileInfo::exists(dest)) QFile::remove(dest);
    }
    if (index == 0 || index == 2) {
        dest =
            ChooseFile(this, {true, QStringLiteral("בחר קובץ יעד הנתונים !!!"), kDatabaseFilter});
        if (dest.isEmpty()) return Tell(this, QStringLiteral("לא נבחר קובץ יעד הנתונים!!!"));
        if (SamePath(dest, data)) return Tell(this, kSamePathText);
        // An existing target must be one of this program's data files; a new
        // name is created with the full structure.
        if (QFileInfo::exists(dest) && InspectDataFile(dest).kind != DataFileKind::DataFile)
            return Tell(this, BadTargetText(dest));
        if (!NEW_DB(dest, &error)) return Tell(this, BadTargetText(dest) + u'\n' + error);
        for (const QString& t : tables)
            if (!טבלה_קיימת(dest, t)) return Tell(this, BadTargetText(dest));
    }
    if (index == 1) {
        source =
            ChooseFile(this, {false, QStringLiteral("בחר קובץ מקור הנתונים !!!"), kDatabaseFilter});
        if (source.isEmpty()) return Tell(this, QStringLiteral("לא נבחר קובץ מקור הנתונים!!!"));
        if (SamePath(source, data)) return Tell(this, kSamePathText);
        const DataFileInfo info = InspectDataFile(source);
        if (info.kind == DataFileKind::Newer) return Tell(this, NewerSourceText(info.version));
        if (info.kind != DataFileKind::DataFile) return Tell(this, BadSourceText(source));
        if (!NEW_DB(source, &error)) return Tell(this, BadSourceText(source) + u'\n' + error);
        for (const QString& t : tables)
            if (!טבלה_קיימת(source, t)) return Tell(this, BadSourceText(source));
    }

    QString question;
    switch (index) {
    case 0:
        question = QStringLiteral("אשר גיבוי נתונים ל... ") + dest;
        break;
    case 1:
        question = QStringLiteral("אשר שחזור נתונים מ... ") + source;
        break;
    case 2:
        question = QStringLiteral("אשר גיבוי נתוני מתפללים בלבד ל... ") + dest;
        break;
    case 3:
        question = QStringLiteral("אשר מחיקת נתונים ל... ") + data;
        break;
    default:
        question = QStringLiteral("אשר דחיסת נתונים!!!");
        break;
    }
    if (!Ask(this, question)) return;

    {
        WaitCursor wait;
        ps_->setRange(0, tables.size());
        ps_->setValue(0);
        auto progress = [this](int done) {
            ps_->setValue(done + 1);
            ps_->repaint(); // no event processing inside the transaction
        };
        bool ok = false;
        switch (index) {
        case 0:
        case 2:
            ok = CopyTables(DbMain(), dest, true, tables, true, progress, &error);
            break;
        case 1:
            ok = CopyTables(DbMain(), source, false, tables, true, progress, &error);
            break;
        case 3:
            ok = CopyTables(DbMain(), QString(), false, tables, false, progress, &error);
            break;
        default:
            ok = CompactInto(DbMain(), dest, &error);
            ps_->setValue(tables.size());
            break;
        }
        ps_->setValue(0);
        if (!ok) return TellFailure(this, error);
        // Rows every file needs (the settings row after delete-all).
        if (!NEW_DB(data, &error)) Tell(this, error, vb::vbCritical);
    }
    close();
    if (!HasSettingsRow()) return;
    if (index == 4) {
        CloseDb(kDbMainConnection);
        const QString aside = SetAsidePath(data);
        if (!MoveFile(data, aside, &error)) {
            TellFailure(this, error);
        } else if (!MoveFile(dest, data, &error)) {
            QString back;
            MoveFile(aside, data, &back);
            TellFailure(this, error);
        }
        QFile::remove(dest);
        if (!OpenDb(kDbMainConnection, data, &error)) Tell(this, error, vb::vbCritical);
    }
    if (hooks_.reloadMainMenu) hooks_.reloadMainMenu();
}

} // namespace tovel
