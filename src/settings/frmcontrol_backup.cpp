// The settings window's backup, restore and compaction buttons: they ask the
// user, choose the files and call the file routines of db/backup.h.
#include "settings/frmcontrol.h"

#include "common/dbmain.h"
#include "common/global.h"
#include "common/lang.h"
#include "db/backup.h"
#include "db/dataver.h"
#include "db/dbdef.h"
#include "db/folderaccess.h"
#include "db/jetconvert.h"
#include "db/linkaudit.h"
#include "db/newdb.h"
#include "db/swap/swap.h"
#include "db/transaction.h"
#include "platform/apptitle.h"
#include "platform/ltr.h"
#include "platform/msgbox.h"
#include "platform/writeproblem.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QProgressBar>
#include <QSqlQuery>
#include <algorithm>
#include <climits>
#include <utility>

namespace tovel {

// The actions of the settings window's buttons.

namespace {

bool English() {
    return GetLang(-1) == 1;
}

// A text in the window's language.
QString Say(const char* hebrew, const char* english) {
    return QString::fromUtf8(English() ? english : hebrew);
}

// A box in the window's language: an English text reads left to right.
int BoxStyle() {
    return English() ? 0 : kMsgStyleDefault;
}

void Tell(QWidget* parent, const QString& text, int icon = 0) {
    MsgBox(text, icon + BoxStyle(), applicationTitle(), parent);
}

// A Yes/No question with No as the default.
bool Ask(QWidget* parent, const QString& text) {
    return MsgBox(text,
                  vb::vbYesNo + vb::vbQuestion + vb::vbDefaultButton2 + BoxStyle() +
                      kMsgButtonsOnly,
                  applicationTitle(), parent) == vb::vbYes;
}

// After a restore the restored rows' links are checked and mended as at
// start (db/linkaudit.h), and what was mended is told.
void CheckRestoredLinks(QWidget* parent) {
    const QString notice = CheckFileLinks(DbMain(), PicDB(), English());
    if (!notice.isEmpty()) Tell(parent, notice);
}

void TellFailure(QWidget* parent, const QString& why) {
    Tell(parent,
         Say("הפעולה נכשלה וקובץ הנתונים נשאר כפי שהיה:\n",
             "The action failed and the data file was left as it was:\n") +
             DataFilesOutcomeText(DbMain(), why, English() ? 1 : 0),
         vb::vbCritical);
}

QString NewerSourceText(qint64 version) {
    if (English())
        return QStringLiteral("The data can be restored from this file only with version %1 of "
                              "the program or later!!!")
            .arg(LtrIsolate(VerTxt(version)));
    return QStringLiteral("ניתן לשחזר נתונים ממסד זה רק עם תוכנת מוקטרן מגירסה ") +
           LtrIsolate(VerTxt(version)) + QStringLiteral(" ומעלה בלבד!!!");
}

// The refusal of a source file, and why it cannot serve.
QString BadSourceText(const QString& path, const QString& why) {
    const QString text =
        English() ? QStringLiteral("The data cannot be restored from %1: the source is not "
                                   "valid!!!")
                        .arg(PathText(path))
                  : QStringLiteral("לא ניתן לשחזר נתונים מ") + PathText(path) +
                        QStringLiteral("מקור הנתונים לא תקין !!!");
    return why.isEmpty() ? text : text + u'\n' + why;
}

QString BadTargetText(const QString& path, const QString& why) {
    const QString text =
        English() ? QStringLiteral("The data cannot be backed up to %1: the target is not "
                                   "valid!!!")
                        .arg(PathText(path))
                  : QStringLiteral("לא ניתן לגבות נתונים ל") + PathText(path) +
                        QStringLiteral("יעד הנתונים לא תקין !!!");
    return why.isEmpty() ? text : text + u'\n' + why;
}

QString MissingTableText(const QString& table) {
    return Say("חסרה בקובץ הטבלה", "The file lacks the table") + u' ' + LtrIsolate(table);
}

QString SamePathText() {
    return English() ? QStringLiteral("The target and the source must differ !!!")
                     : QStringLiteral("היעד והמקור חייבים להיות שונים זה מזה !!!");
}

// A path on a line of its own, which the box shows whole.
QString WholePath(const QString& path) {
    return u'\n' + PathText(path) + u'\n';
}

// The messages of a dialog that returned no file.
QString NoTargetText() {
    return English() ? QStringLiteral("No target file for the data was chosen!!!")
                     : QStringLiteral("לא נבחר קובץ יעד הנתונים!!!");
}
QString NoSourceText() {
    return English() ? QStringLiteral("No source file for the data was chosen!!!")
                     : QStringLiteral("לא נבחר קובץ מקור הנתונים!!!");
}

// The file dialogs' titles.
FileRequest CopyRequest() {
    return {true,
            English() ? QStringLiteral("Choose a name for the copy of the data file !!!")
                      : QStringLiteral("בחר שם לעותק של קובץ הנתונים !!!"),
            kDatabaseFilter};
}
FileRequest SourceRequest() {
    return {false,
            English() ? QStringLiteral("Choose the source file of the data !!!")
                      : QStringLiteral("בחר קובץ מקור הנתונים !!!"),
            kRestoreFilter};
}
FileRequest TargetRequest() {
    return {true,
            English() ? QStringLiteral("Choose the target file of the data !!!")
                      : QStringLiteral("בחר קובץ יעד הנתונים !!!"),
            kDatabaseFilter};
}

// A failure to write the data file, in the program's words where it lacked
// room or leave to write (db/folderaccess.h), else as it came.
QString WriteFailureText(const QString& data, const QString& error) {
    const QString text = DataFileWriteText(data, error, English() ? 1 : 0);
    return text.isEmpty() ? error : text;
}

// Takes the data file up again after a swap let go of it (`swapped`: the
// file in place may be another, brought up to date first). The first
// failure goes to *failure in the program's words, to be told once the swap
// has let the other stations back to the file. False when it is not open.
bool TakeUpDataFile(const QString& data, bool swapped, QString* failure) {
    QString error;
    const auto note = [&] {
        if (failure->isEmpty()) *failure = WriteFailureText(data, error);
    };
    if (swapped) {
        if (!NEW_DB(data, &error)) note();
        SwapStep("brought up to date");
    }
    if (OpenDb(kDbMainConnection, data, &error)) return true;
    note();
    return false;
}

QString BusyText() {
    return Say("תחנה אחרת מחליפה כעת את קובץ הנתונים. נסה שוב בעוד רגע.",
               "Another station is replacing the data file right now. Try again in a moment.");
}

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

void RemoveWork(const QString& path) {
    for (const QString& p :
         {path, path + QStringLiteral("-journal"), path + QStringLiteral(".converting"),
          path + QStringLiteral(".converting-journal")})
        QFile::remove(p);
}

// A chosen source file. An Access file of an earlier installation is read
// through a converted SQLite copy made beside the data file, at `work`, and
// removed again when this object goes (start-up removes one that a kill
// left); the chosen file itself is only read.
class SourceFile {
public:
    explicit SourceFile(QString work) : work_(std::move(work)) {}
    ~SourceFile() {
        if (converted_) RemoveWork(work_);
    }
    SourceFile(const SourceFile&) = delete;
    SourceFile& operator=(const SourceFile&) = delete;

    // False, the reason shown, when an Access file cannot be converted.
    bool prepare(QWidget* parent, QProgressBar* bar, const QString& chosen) {
        path_ = chosen;
        if (!jet::IsJetFile(chosen)) return true;
        QString error;
        RemoveWork(work_);
        converted_ = true;
        bool ok = false;
        {
            WaitCursor wait;
            ok = jet::ConvertJetFile(
                chosen, work_,
                [bar](const jet::Progress& p) {
                    bar->setRange(0, static_cast<int>(std::clamp<qint64>(p.rowsTotal, 1, INT_MAX)));
                    bar->setValue(static_cast<int>(std::min<qint64>(p.rowsDone, INT_MAX)));
                    bar->repaint();
                },
                &error, &leftOut_);
            bar->setValue(0);
        }
        if (!ok) {
            Tell(parent, error, vb::vbCritical);
            return false;
        }
        path_ = work_;
        return true;
    }
    // What the conversion could not read, told once the file is known to
    // serve: on screen, and in a text file beside the data file.
    void tellLeftOut(QWidget* parent, const QString& chosen) const {
        if (leftOut_.isEmpty()) return;
        const QString heading =
            Say("קובץ מהתקנה קודמת הומר:\n%1\nמה שלא ניתן היה לקרוא בו הושאר ריק או בחוץ:",
                "A file of an earlier installation was converted:\n%1\nWhat could not be read "
                "in it was left empty or out:")
                .arg(PathText(chosen));
        const int language = English() ? 1 : 0;
        QStringList all, shown;
        for (const jet::LeftOut& l : leftOut_)
            all << jet::LeftOutText(l, language);
        QString why;
        const QString notes = jet::WriteConversionNotes(
            QFileInfo(work_).absolutePath(), heading + u'\n' + all.join(u'\n'), language, &why);
        for (const jet::LeftOut& l : leftOut_.mid(0, 8))
            shown << jet::LeftOutText(l, language, true);
        QString text = heading + u'\n' + shown.join(u'\n');
        if (leftOut_.size() > shown.size())
            text += u'\n' + Say("ועוד %1.", "and %1 more.").arg(leftOut_.size() - shown.size());
        if (!notes.isEmpty())
            text += u'\n' + Say("הרשימה המלאה נשמרה בקובץ:\n%1", "The full list is kept in:\n%1")
                                .arg(PathText(notes));
        else
            text += u'\n' + Say("לא ניתן היה לשמור את הרשימה המלאה בקובץ: %1.",
                                "The full list could not be kept in a file: %1.")
                                .arg(why);
        Tell(parent, text, vb::vbExclamation);
    }
    const QString& path() const { return path_; }
    bool converted() const { return converted_; }

private:
    QString work_;
    QString path_;
    bool converted_ = false;
    QList<jet::LeftOut> leftOut_;
};

} // namespace

void FrmControl::גיבוי_Click(int index) {
    const QString data = OpenDataFile();
    const int language = GetLang(-1);
    bool released = false;
    auto release = [&] {
        CloseDb(kDbMainConnection);
        released = true;
        SwapStep("released");
    };
    // The data file, once let go of, opened again; one that may have been
    // replaced (`swapped`) brought up to date first. A restored file keeps
    // the windows in the language they spoke.
    QString reopenFailure;
    auto reopen = [&](bool swapped) {
        if (!released) return;
        released = false;
        if (TakeUpDataFile(data, swapped, &reopenFailure) && GetLang(-1) != language)
            GetLang(language);
    };
    // The common ending: the data file open again (a failure to take it up
    // told now, with the swap over), the main menu and this window loaded
    // afresh.
    auto finish = [&] {
        reopen(true);
        if (!reopenFailure.isEmpty())
            Tell(this, std::exchange(reopenFailure, QString()), vb::vbCritical);
        if (hooks_.reloadMainMenu) hooks_.reloadMainMenu();
        עדכן_רשימות();
        show();
    };
    // Across a swap this station stays on its data file until the other
    // stations' presence is claimed, and takes the file then in place up
    // again before the claim goes: a refusal, or a failure, is told while
    // it works on its own file as before.
    const OwnConnection own{release, reopen};

    switch (index) {
    case 0: {
        const QString target = ChooseFile(this, CopyRequest());
        if (target.isEmpty()) {
            Tell(this, NoTargetText());
            return finish();
        }
        if (SamePath(target, data)) {
            Tell(this, SamePathText());
            return finish();
        }
        if (QFileInfo::exists(target)) {
            // Only an older copy of the data may be replaced, and only on Yes.
            const DataFileInfo info = InspectDataFile(target);
            if (info.kind != DataFileKind::DataFile) {
                Tell(this, BadTargetText(target, info.error));
                return finish();
            }
            if (!Ask(this, Say("הקובץ %1 קיים. להחליף אותו בעותק של קובץ הנתונים?",
                               "The file %1 exists. Replace it with a copy of the data file?")
                               .arg(PathText(target))))
                return finish();
        }
        const QString dated = SetAsidePath(data);
        // Worded while the data file, which holds the language, is open.
        const QString written = Say("העותק של קובץ הנתונים נכתב אל:\n%1\nועותק נוסף נשמר ליד "
                                    "קובץ הנתונים בשם:\n%2",
                                    "The copy of the data file was written to:\n%1\nand another "
                                    "copy is kept beside the data file as:\n%2")
                                    .arg(PathText(target), PathText(dated));
        const QString writtenAlone =
            Say("העותק של קובץ הנתונים נכתב אל:\n%1\nאך לא ניתן היה לשמור עותק נוסף ליד קובץ "
                "הנתונים, בתיקיית הנתונים:\n%2\n",
                "The copy of the data file was written to:\n%1\nbut no other copy could be kept "
                "beside the data file, in the data folder:\n%2\n")
                .arg(PathText(target), PathText(QFileInfo(data).absolutePath()));
        const int style = BoxStyle();
        // This station stays present on the data file while it copies it and
        // its box is open, though its connection is closed meanwhile: no
        // other station replaces the file under it.
        KeepPresent present(data);
        release();
        QString error;
        int datedError = 0;
        // The copy beside the data file first; a data folder without room
        // for it still lets the chosen copy be written.
        const bool keptDated = CopyDataFile(data, dated, &error, &datedError);
        if (!keptDated && datedError == 0) {
            TellFailure(this, error);
            return finish();
        }
        if (!CopyDataFile(data, target, &error)) {
            // A backup that failed leaves nothing new behind.
            if (keptDated) QFile::remove(dated);
            TellFailure(this, error);
        } else if (keptDated) {
            MsgBox(written, style, applicationTitle(), this);
        } else {
            MsgBox(writtenAlone + u'(' + WriteErrorText(datedError, English()) + u')',
                   style + vb::vbExclamation, applicationTitle(), this);
        }
        return finish();
    }
    case 1: {
        // The question first; the deletion itself then watches the other
        // stations and holds the file (db/swap/swap.h).
        const QString aside = SetAsidePath(data);
        if (!Ask(this, Say("אשר מחיקת קובץ הנתונים:%1הקובץ יישמר בשם:%2והתוכנה תיסגר.",
                           "Confirm deleting the data file:%1It is kept as:%2and the program "
                           "closes.")
                           .arg(WholePath(data), WholePath(aside))))
            return;
        QString error;
        // Set aside, the file is not opened again: the program closes.
        if (!SetDataFileAside(data, aside, &error, OwnConnection{release, [&](bool done) {
                                                                     if (!done) reopen(false);
                                                                 }})) {
            TellFailure(this, error);
            return finish();
        }
        close();
        if (hooks_.endProgram) hooks_.endProgram();
        return;
    }
    case 2: {
        const QString chosen = ChooseFile(this, SourceRequest());
        if (chosen.isEmpty()) {
            Tell(this, NoSourceText());
            return finish();
        }
        if (SamePath(chosen, data)) {
            Tell(this, SamePathText());
            return finish();
        }
        // An Access file is converted straight into the new file's place
        // beside the data file.
        SourceFile sourceFile(WorkPartPath(data));
        if (!sourceFile.prepare(this, ps_, chosen)) return finish();
        const QString source = sourceFile.path();
        const DataFileInfo info = InspectDataFile(source);
        if (info.kind == DataFileKind::Newer) {
            Tell(this, NewerSourceText(info.version));
            return finish();
        }
        if (info.kind != DataFileKind::DataFile) {
            Tell(this, BadSourceText(chosen, info.error));
            return finish();
        }
        sourceFile.tellLeftOut(this, chosen);
        const QString aside = SetAsidePath(data);
        if (!Ask(this, Say("אשר החלפת קובץ הנתונים בקובץ:%1הקובץ הנוכחי יישמר בשם:%2",
                           "Confirm replacing the data file by:%1The current file is kept "
                           "as:%2")
                           .arg(WholePath(chosen), WholePath(aside))
                           .trimmed()))
            return finish();
        // Worded while the data file, which holds the language, is open.
        const QString restored =
            Say("קובץ הנתונים שוחזר מהקובץ:\n%1\nקובץ הנתונים הקודם נשמר בשם:\n%2",
                "The data file was restored from:\n%1\nThe previous data file is kept as:\n%2")
                .arg(PathText(chosen), PathText(aside));
        const int style = BoxStyle();
        QString error;
        // Told while the swap's record stands: a kill before the user has
        // been told is told at the next start.
        if (!RestoreDataFile(
                data, source, aside, &error,
                [&] {
                    SwapStep("restored");
                    MsgBox(restored, style, applicationTitle(), this);
                },
                own))
            TellFailure(this, error);
        else
            CheckRestoredLinks(this);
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
    // Taken before the converted copy is made, let go after it is removed.
    DataFileLock lock(data);
    SourceFile sourceFile(SourceCopyPath(data));
    QString error;

    if (index == 4) dest = WorkFilePath(data);
    if (index == 0 || index == 2) {
        dest = ChooseFile(this, TargetRequest());
        if (dest.isEmpty()) return Tell(this, NoTargetText());
        if (SamePath(dest, data)) return Tell(this, SamePathText());
        // An existing target must be one of this program's data files; a new
        // name is created with the full structure.
        if (QFileInfo::exists(dest)) {
            const DataFileInfo info = InspectDataFile(dest);
            if (info.kind != DataFileKind::DataFile)
                return Tell(this, BadTargetText(dest, info.error));
        }
        if (!NEW_DB(dest, &error)) return Tell(this, BadTargetText(dest, error));
        for (const QString& t : tables)
            if (!טבלה_קיימת(dest, t)) return Tell(this, BadTargetText(dest, MissingTableText(t)));
    }
    if (index == 1) {
        sourceName = ChooseFile(this, SourceRequest());
        if (sourceName.isEmpty()) return Tell(this, NoSourceText());
        if (SamePath(sourceName, data)) return Tell(this, SamePathText());
        if (!lock.lock(10000)) return Tell(this, BusyText(), vb::vbExclamation);
        if (!sourceFile.prepare(this, ps_, sourceName)) return;
        source = sourceFile.path();
        const DataFileInfo info = InspectDataFile(source);
        if (info.kind == DataFileKind::Newer) return Tell(this, NewerSourceText(info.version));
        if (info.kind != DataFileKind::DataFile)
            return Tell(this, BadSourceText(sourceName, info.error));
        if (!NEW_DB(source, &error)) return Tell(this, BadSourceText(sourceName, error));
        for (const QString& t : tables)
            if (!טבלה_קיימת(source, t))
                return Tell(this, BadSourceText(sourceName, MissingTableText(t)));
        sourceFile.tellLeftOut(this, sourceName);
    }

    QString question;
    switch (index) {
    case 0:
        question =
            Say("אשר גיבוי נתונים ל... ", "Confirm backing up the data to... ") + PathText(dest);
        break;
    case 1:
        question = Say("אשר שחזור נתונים מ... ", "Confirm restoring the data from... ") +
                   PathText(sourceName);
        break;
    case 2:
        question = Say("אשר גיבוי נתוני מתפללים בלבד ל... ",
                       "Confirm backing up the members' details only to... ") +
                   PathText(dest);
        break;
    case 3:
        question =
            Say("אשר מחיקת נתונים ל... ", "Confirm deleting the data of... ") + PathText(data);
        break;
    default:
        question = Say("אשר דחיסת נתונים!!!", "Confirm compacting the data!!!");
        break;
    }
    if (!Ask(this, question)) return;

    if (index == 4) {
        // Compaction replaces the whole file: the window and the data file's
        // connection go first, the new file comes in one step. The window
        // may be gone once closed (the compaction's waits let the windows
        // repaint): nothing of it is used after.
        const std::function<void()> reloadMainMenu = hooks_.reloadMainMenu;
        close();
        // The data file's connection goes once the other stations' presence
        // is claimed, and comes back on the file then in place before the
        // claim goes (db/backup.h).
        QString reopenFailure;
        const OwnConnection connection{
            [] {
                CloseDb(kDbMainConnection);
                SwapStep("released");
            },
            [data, &reopenFailure](bool done) { TakeUpDataFile(data, done, &reopenFailure); }};
        bool ok = false;
        {
            WaitCursor wait;
            ok = CompactDataFile(data, SetAsidePath(data), &error, connection);
        }
        if (!reopenFailure.isEmpty()) Tell(nullptr, reopenFailure, vb::vbCritical);
        if (!ok) TellFailure(nullptr, error);
        if (ok && HasSettingsRow() && reloadMainMenu) reloadMainMenu();
        return;
    }
    {
        WaitCursor wait;
        ps_->setRange(0, tables.size());
        ps_->setValue(0);
        auto progress = [this](int done) {
            ps_->setValue(done + 1);
            ps_->repaint(); // no event processing inside the transaction
            SwapStep("table");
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
        default:
            ok = CopyTables(DbMain(), QString(), false, tables, false, progress, &error);
            break;
        }
        ps_->setValue(0);
        if (!ok) return TellFailure(this, error);
        SwapStep("tables copied");
        // Rows every file needs (the settings row after delete-all).
        if (!NEW_DB(data, &error)) Tell(this, WriteFailureText(data, error), vb::vbCritical);
        SwapStep("brought up to date");
        if (index == 1) CheckRestoredLinks(this);
    }
    close();
    if (!HasSettingsRow()) return;
    if (hooks_.reloadMainMenu) hooks_.reloadMainMenu();
}

} // namespace tovel
