// The settings window's backup, restore and compaction buttons: they ask the
// user, choose the files and call the file routines of db/backup.h.
#include "settings/frmcontrol.h"

#include "common/dbmain.h"
#include "common/global.h"
#include "common/lang.h"
#include "db/backup.h"
#include "db/dataver.h"
#include "db/dbdef.h"
#include "db/jetconvert.h"
#include "db/newdb.h"
#include "db/transaction.h"
#include "platform/apptitle.h"
#include "platform/msgbox.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QProgressBar>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <climits>

namespace tovel {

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
    return MsgBox(text,
                  vb::vbYesNo + vb::vbQuestion + vb::vbDefaultButton2 + kMsgStyleDefault +
                      kMsgButtonsOnly,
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

// A chosen source file. An Access file of an earlier installation is read
// through a converted SQLite copy that lives as long as this object; the
// chosen file itself is only read.
class SourceFile {
public:
    // False, the reason shown, when an Access file cannot be converted.
    bool prepare(QWidget* parent, QProgressBar* bar, const QString& chosen) {
        path_ = chosen;
        if (!jet::IsJetFile(chosen)) return true;
        QString error;
        bool ok = dir_.isValid();
        if (!ok) error = dir_.errorString();
        const QString converted = dir_.filePath(QStringLiteral("Tovel.dat"));
        if (ok) {
            WaitCursor wait;
            ok = jet::ConvertJetFile(
                chosen, converted,
                [bar](const jet::Progress& p) {
                    bar->setRange(0, static_cast<int>(std::clamp<qint64>(p.rowsTotal, 1, INT_MAX)));
                    bar->setValue(static_cast<int>(std::min<qint64>(p.rowsDone, INT_MAX)));
                    bar->repaint();
                },
                &error);
            bar->setValue(0);
        }
        if (!ok) {
            Tell(parent, error, vb::vbCritical);
            return false;
        }
        path_ = converted;
        return true;
    }
    const QString& path() const { return path_; }

private:
    QTemporaryDir dir_;
    QString path_;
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
        const QString chosen =
            ChooseFile(this, {false, QStringLiteral("בחר קובץ מקור הנתונים !!!"), kDatabaseFilter});
        if (chosen.isEmpty()) {
            Tell(this, QStringLiteral("לא נבחר קובץ מקור הנתונים!!!"));
            return finish();
        }
        if (SamePath(chosen, data)) {
            Tell(this, kSamePathText);
            return finish();
        }
        SourceFile sourceFile;
        if (!sourceFile.prepare(this, ps_, chosen)) return finish();
        const QString source = sourceFile.path();
        const DataFileInfo info = InspectDataFile(source);
        if (info.kind == DataFileKind::Newer) {
            Tell(this, NewerSourceText(info.version));
            return finish();
        }
        if (info.kind != DataFileKind::DataFile) {
            Tell(this, BadSourceText(chosen));
            return finish();
        }
        const QString aside = SetAsidePath(data);
        if (!Ask(this, Say("אשר החלפת קובץ הנתונים בקובץ %1.\nהקובץ הנוכחי יישמר בשם %2.",
                           "Confirm replacing the data file by %1.\nThe current file is kept "
                           "as %2.")
                           .arg(chosen, aside)))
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
    QString sourceName = data; // as the user chose it
    SourceFile sourceFile;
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
        sourceName =
            ChooseFile(this, {false, QStringLiteral("בחר קובץ מקור הנתונים !!!"), kDatabaseFilter});
        if (sourceName.isEmpty()) return Tell(this, QStringLiteral("לא נבחר קובץ מקור הנתונים!!!"));
        if (SamePath(sourceName, data)) return Tell(this, kSamePathText);
        if (!sourceFile.prepare(this, ps_, sourceName)) return;
        source = sourceFile.path();
        const DataFileInfo info = InspectDataFile(source);
        if (info.kind == DataFileKind::Newer) return Tell(this, NewerSourceText(info.version));
        if (info.kind != DataFileKind::DataFile) return Tell(this, BadSourceText(sourceName));
        if (!NEW_DB(source, &error)) return Tell(this, BadSourceText(sourceName) + u'\n' + error);
        for (const QString& t : tables)
            if (!טבלה_קיימת(source, t)) return Tell(this, BadSourceText(sourceName));
    }

    QString question;
    switch (index) {
    case 0:
        question = QStringLiteral("אשר גיבוי נתונים ל... ") + dest;
        break;
    case 1:
        question = QStringLiteral("אשר שחזור נתונים מ... ") + sourceName;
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
