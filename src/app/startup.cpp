#include "app/startup.h"

#include "app/frmhlp.h"
#include "app/frmmain.h"
#include "app/frmtovel.h"
#include "app/qttranslations.h"
#include "app/services.h"
#include "app/startupdata.h"
#include "app/version.h"
#include "calendar/today.h"
#include "calwindow/calreports.h"
#include "common/dbmain.h"
#include "common/hebdate.h"
#include "common/lang.h"
#include "db/backup.h"
#include "db/cleanclose.h"
#include "db/dbdef.h"
#include "db/folderaccess.h"
#include "db/jetconvert.h"
#include "db/linkaudit.h"
#include "db/lookups.h"
#include "db/newdb.h"
#include "db/stationwait.h"
#include "db/swap/swap.h"
#include "finance/financereports.h"
#include "finance/frmpricename.h"
#include "finance/statement.h"
#include "honours/honoursreports.h"
#include "members/memberreports.h"
#include "members/memberwindow.h"
#include "platform/apptitle.h"
#include "platform/instance.h"
#include "platform/ltr.h"
#include "platform/msgbox.h"
#include "platform/programfolder.h"
#include "platform/regional.h"
#include "platform/stationfolder.h"
#include "platform/waitline.h"
#include "platform/writeproblem.h"
#include "print/print.h"
#include "reports/engine/reportservices.h"
#include "schedule/diary/diaryreports.h"
#include "schedule/week/weekreports.h"
#include "seating/seating.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QProgressDialog>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <cerrno>
#include <climits>

namespace tovel {

QString OldDatFrmt;
bool OldDatFrmtRead = false;

namespace {

// What follows the program's language beyond the windows' layout tables:
// Qt's own texts, and the reading order of message boxes.
void SpeakLanguage(int lang) {
    UseQtTranslations(lang);
    setMsgBoxesLeftToRight(lang == 1);
}

// The data file stays open as DbMain for the whole run.
bool openDbMain(const QString& datFile, QString* error) {
    QSqlDatabase db = DbMain();
    if (db.isValid() && db.isOpen() &&
        QFileInfo(db.databaseName()).canonicalFilePath() == QFileInfo(datFile).canonicalFilePath())
        return true;
    db = QSqlDatabase();
    return OpenDb(kDbMainConnection, datFile, error);
}

QString Say(int language, const char* hebrew, const char* english) {
    return QString::fromUtf8(language == 1 ? english : hebrew);
}

// What one file of an earlier installation became.
struct EarlierFile {
    QString path;
    jet::Converted converted;
    QString setAside; // a pictures file that could not be read, set aside
};

// What the conversion did, for the user: where the originals are kept, what
// could not be read (the first lines on screen, all of them in a text file
// beside the data file).
QString ConversionNotice(const QString& programFolder, const QList<EarlierFile>& files,
                         int language) {
    QStringList text, notes;
    for (const EarlierFile& f : files) {
        QString line;
        if (!f.setAside.isEmpty()) {
            line = Say(language,
                       "קובץ התמונות פגום ואינו ניתן לקריאה %1:\n%2\nהוא נשמר כפי שהיה בשם:\n%3"
                       "\nובמקומו נוצר קובץ תמונות חדש וריק: תמונות המתפללים לא הועברו.",
                       "The pictures file is damaged and cannot be read %1:\n%2\nIt is kept as "
                       "it was, as:\n%3\nA new, empty pictures file takes its place: the "
                       "members' pictures were not carried over.")
                       .arg(LtrIsolate(u'(' + f.converted.reason + u')'), PathText(f.path),
                            PathText(f.setAside));
        } else {
            line = Say(language,
                       "קובץ מהתקנה קודמת הומר לקובץ של גרסה זו:\n%1\nהקובץ המקורי נשמר כפי "
                       "שהיה בשם:\n%2",
                       "A file of an earlier installation was converted for this version:\n%1\n"
                       "The original is kept as it was, as:\n%2")
                       .arg(PathText(f.path), PathText(f.converted.aside));
        }
        text << line;
        notes << line;
        const QList<jet::LeftOut>& lost = f.converted.leftOut;
        if (lost.isEmpty()) continue;
        const QString heading =
            Say(language, "מה שלא ניתן היה לקרוא בקובץ %1 הושאר ריק או בחוץ (%2):",
                "What could not be read in %1 was left empty or out (%2):")
                .arg(PathText(QFileInfo(f.path).fileName()),
                     LtrIsolate(QString::number(lost.size())));
        text << heading;
        notes << heading;
        for (const jet::LeftOut& l : lost)
            notes << jet::LeftOutText(l, language);
        // A few are named on screen too.
        for (const jet::LeftOut& l : lost.mid(0, 6))
            text << jet::LeftOutText(l, language, true);
        if (lost.size() > 6) text << Say(language, "ועוד %1.", "and %1 more.").arg(lost.size() - 6);
    }
    bool details = false;
    for (const EarlierFile& f : files)
        details = details || !f.setAside.isEmpty() || !f.converted.leftOut.isEmpty();
    if (details) {
        QString why;
        const QString file =
            jet::WriteConversionNotes(programFolder, notes.join(u'\n'), language, &why);
        if (!file.isEmpty())
            text << Say(language, "הפרטים נשמרו בקובץ:\n%1", "The details are kept in:\n%1")
                        .arg(PathText(file));
        else
            text << Say(language, "לא ניתן היה לשמור את הפרטים בקובץ: %1.",
                        "The details could not be kept in a file: %1.")
                        .arg(why);
    }
    return text.join(u'\n');
}

// Data files of an earlier installation are Access (Jet) files: each one
// becomes an SQLite file before the schema writer opens it, the original
// kept under a set-aside name. The conversion shows its progress from its
// start (before the new file's one transaction begins: the window does not
// open while it is open); it has no cancel button, since it completes or
// leaves the original as it was.
// A pictures file that cannot be read at all keeps nobody out: it is set
// aside and a new one is made. *notice says what was done.
bool ConvertEarlierFiles(const QString& programFolder, QString* notice, QString* error) {
    const std::pair<const char*, const char*> files[] = {{"Tovel.dat", ".dat"},
                                                         {"Tovel.pic", ".pic"}};
    QList<EarlierFile> done;
    for (const auto& [name, suffix] : files) {
        const QString path = JoinProgramPath(programFolder, QString::fromLatin1(name));
        *error = jet::UnknownFileError(path);
        if (!error->isEmpty()) return false;
        if (!jet::IsJetFile(path)) continue;
        QProgressDialog dlg;
        dlg.setObjectName(QStringLiteral("jetProgress"));
        dlg.setWindowTitle(AppTitle().trimmed());
        dlg.setLayoutDirection(Qt::RightToLeft);
        dlg.setCancelButton(nullptr);
        dlg.setAutoClose(false);
        dlg.setAutoReset(false);
        dlg.setWindowModality(Qt::ApplicationModal);
        dlg.setMinimumDuration(0);
        dlg.setMinimumWidth(420);
        const QString file = QString::fromLatin1(name);
        dlg.setLabelText(QStringLiteral("ממיר את %1 מהתקנה קודמת").arg(file));
        dlg.show();
        auto progress = [&](const jet::Progress& p) {
            if (p.finishing) {
                dlg.setValue(dlg.maximum());
                return;
            }
            dlg.setMaximum(
                static_cast<int>(std::clamp<qint64>(p.rowsTotal + p.tables, 1, INT_MAX)));
            dlg.setLabelText(QStringLiteral("ממיר את %1 מהתקנה קודמת\nטבלה %2 מתוך %3: %4\n"
                                            "%5 רשומות מתוך %6")
                                 .arg(file)
                                 .arg(p.table + 1)
                                 .arg(p.tables)
                                 .arg(p.tableName)
                                 .arg(p.rowsDone)
                                 .arg(p.rowsTotal));
            dlg.setValue(static_cast<int>(std::min<qint64>(p.rowsDone + p.table, INT_MAX)));
        };
        EarlierFile f;
        f.path = path;
        const QString sfx = QString::fromLatin1(suffix);
        if (!jet::ConvertInPlace(path, sfx, progress, &f.converted, error)) {
            if (sfx != QLatin1String(".pic") || !f.converted.unreadable) return false;
            if (!jet::SetUnreadableAside(path, sfx, &f.setAside, error)) return false;
            error->clear();
            qWarning("%s cannot be read; it is kept as %s and a new pictures file is made", name,
                     qPrintable(f.setAside));
            done << f;
            continue;
        }
        // Another station may have converted it while this one waited.
        if (f.converted.aside.isEmpty()) continue;
        qInfo("%s converted from an Access file; the original is kept as %s", name,
              qPrintable(f.converted.aside));
        done << f;
    }
    if (!done.isEmpty())
        *notice = ConversionNotice(
            programFolder, done,
            FileLanguage(JoinProgramPath(programFolder, QStringLiteral("Tovel.dat"))));
    return true;
}

// The dated copies, for the question: name and the time in it.
QString CopiesList(const QStringList& copies, int language) {
    QStringList lines;
    for (const QString& c : copies.mid(0, 6)) {
        const QString name = QFileInfo(c).fileName();
        const QDateTime t = QDateTime::fromString(name.left(14), QStringLiteral("yyyyMMddHHmmss"));
        lines << (t.isValid() ? LtrIsolate(name + QStringLiteral("  (") +
                                           t.toString(QStringLiteral("dd/MM/yyyy HH:mm")) + u')')
                              : LtrIsolate(name));
    }
    if (copies.size() > 6)
        lines << Say(language, "ועוד %1.", "and %1 more.").arg(copies.size() - 6);
    return lines.join(u'\n');
}

// What the user chose for a data file that is missing, damaged or empty.
enum class Choice { Restore, NewFile, Close };

// The two files the questions are about, by the words that name them.
struct FileWords {
    const char* the;     // Hebrew, with the article ("קובץ הנתונים")
    const char* bare;    // Hebrew, without it ("קובץ נתונים")
    const char* english; // "data file"
};
constexpr FileWords kDataFileWords{"קובץ הנתונים", "קובץ נתונים", "data file"};
constexpr FileWords kPicturesFileWords{"קובץ התמונות", "קובץ תמונות", "pictures file"};

// A sentence about the file: "{the}" and "{a}" stand for its Hebrew words
// with and without the article, "{file}" for its English ones.
QString About(const FileWords& w, int l, const char* hebrew, const char* english) {
    if (l == 1)
        return QString::fromUtf8(english).replace(QStringLiteral("{file}"),
                                                  QString::fromUtf8(w.english));
    return QString::fromUtf8(hebrew)
        .replace(QStringLiteral("{the}"), QString::fromUtf8(w.the))
        .replace(QStringLiteral("{a}"), QString::fromUtf8(w.bare));
}

// Tells the user what is wrong with the file (`problem`) and asks what to
// do: with dated copies, restore the newest or start a new file; without
// any, start a new file. Cancel, Escape and the title bar's close button
// close the program and change nothing; Cancel is the default, so that Enter
// changes nothing either. The question and its buttons speak `l`.
Choice AskAboutDataFile(const QString& problem, const QStringList& copies, int l,
                        const FileWords& w = kDataFileWords) {
    QString question = problem;
    int buttons = vb::vbOKCancel + vb::vbDefaultButton2;
    if (!copies.isEmpty()) {
        buttons = vb::vbYesNoCancel + vb::vbDefaultButton3;
        question += About(w, l,
                          "בתיקייה נמצאו עותקים מתוארכים של {the}:\n%1\n"
                          "לשחזר את {the} מהעותק החדש ביותר, %2?\n"
                          "כן: {the} ישוחזר מעותק זה.\n"
                          "לא: ייווצר {a} חדש וריק.\n",
                          "The folder holds dated copies of the {file}:\n%1\n"
                          "Restore the {file} from the newest copy, %2?\n"
                          "Yes: the {file} is restored from that copy.\n"
                          "No: a new, empty {file} is made.\n")
                        .arg(CopiesList(copies, l), PathText(QFileInfo(copies.first()).fileName()));
    } else {
        question +=
            About(w, l, "אישור: ייווצר {a} חדש וריק.\n", "OK: a new, empty {file} is made.\n");
    }
    question += Say(l, "ביטול: התוכנה תיסגר ולא ישתנה דבר.",
                    "Cancel: the program closes and nothing is changed.");
    if (!copies.isEmpty())
        question += u'\n' + Say(l, "העותקים יישארו בתיקייה בכל מקרה.",
                                "The copies stay in the folder either way.");
    // The buttons speak the question's language too, for its span.
    SpeakLanguage(l);
    const int answer = MsgBox(
        question, buttons + vb::vbQuestion + (l == 1 ? 0 : kMsgStyleDefault) + kMsgButtonsOnly,
        AppTitle().trimmed());
    SpeakLanguage(0);
    if (answer == vb::vbYes) return Choice::Restore;
    if (answer == vb::vbNo || answer == vb::vbOK) return Choice::NewFile;
    return Choice::Close;
}

// Puts the newest dated copy in the empty place of the data file; *notice
// says from where.
bool RestoreNewestCopy(const QString& datFile, const QString& newest, int l, QString* notice,
                       QString* error) {
    if (!RestoreDataFile(datFile, newest, QString(), error)) {
        *error = Say(l, "שחזור קובץ הנתונים מהעותק נכשל:\n%1\n%2",
                     "The data file could not be restored from the copy:\n%1\n%2")
                     .arg(PathText(newest), *error);
        return false;
    }
    *notice += Say(l, "קובץ הנתונים שוחזר מהעותק:\n%1\nאל:\n%2",
                   "The data file was restored from the copy:\n%1\nto:\n%2")
                   .arg(PathText(newest), PathText(datFile));
    return true;
}

// The data file is missing and no swap was recorded, beside dated copies:
// the user is told so and chooses. Yes restores the newest copy through the
// ordinary restore (*notice says from where); No leaves the place empty for
// a new file. The copies stay as they are either way.
bool SettleMissingDataFile(const QString& datFile, const QStringList& copies, bool* closed,
                           QString* notice, QString* error) {
    const QString newest = copies.first();
    const int l = FileLanguage(newest);
    const QString problem =
        Say(l,
            "קובץ הנתונים חסר:\n%1\nלא נרשמה פעולה על הקובץ שנעצרה באמצעה, ולכן התוכנה אינה "
            "יודעת מדוע הוא חסר.\n",
            "The data file is missing:\n%1\nNo action on the file was recorded as stopped "
            "midway, so the program cannot tell why it is missing.\n")
            .arg(PathText(datFile));
    const Choice choice = AskAboutDataFile(problem, copies, l);
    *closed = choice == Choice::Close;
    if (choice != Choice::Restore) return true;
    return RestoreNewestCopy(datFile, newest, l, notice, error);
}

// What keeps a data file in its place from serving: it is empty (*empty),
// or an SQLite file that cannot be read whole (SQLite's words). Empty when
// it can serve, or when it is another kind of file (an earlier
// installation's, or none of this program's, which are looked at apart).
// Looked at read-only, so that the file stays as it is. The whole file is
// read only when it may have been left mid-change or changed by other hands
// since a station closed it cleanly: a file in the state its last clean
// close recorded is only opened, and its name is added to *spared.
QString DataFileDamage(const QString& datFile, bool* empty, QStringList* spared) {
    *empty = false;
    QFile f(datFile);
    if (!f.exists()) return QString();
    if (f.size() == 0) {
        *empty = true;
        return QStringLiteral("0 bytes");
    }
    if (!HasSqliteHeader(datFile)) return QString();
    const QString name = QStringLiteral("tovel_startup_check");
    QString why;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(datFile);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=10000"));
        // SQLite's own codes for a damaged file: 11 (corrupt), 26 (not a
        // database). A file held by another station, or a journal to roll
        // back, is none of these: the ordinary opening deals with it.
        auto damaged = [](const QSqlError& e) {
            return e.nativeErrorCode() == QLatin1String("11") ||
                   e.nativeErrorCode() == QLatin1String("26");
        };
        if (!db.open()) {
            if (damaged(db.lastError())) why = db.lastError().databaseText();
        } else if (ClosedCleanlyAsIs(datFile)) {
            spared->append(datFile);
        } else {
            SwapStep("whole file checked");
            QSqlQuery q(db);
            if (!q.exec(QStringLiteral("PRAGMA quick_check")) || !q.next()) {
                if (damaged(q.lastError())) why = q.lastError().databaseText();
            } else if (q.value(0).toString() != QLatin1String("ok")) {
                why = q.value(0).toString();
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return why.left(200);
}

// Puts a copy of the newest dated pictures file in the place of the
// pictures file: copied under the work name first and forced to disk, then
// renamed into place, so that the copy itself stays as it was.
bool RestorePicturesCopy(const QString& picFile, const QString& newest, int l, QString* notice,
                         QString* error) {
    const QString work = picFile + QStringLiteral(".part");
    QFile::remove(work);
    QString why;
    if (!QFile::copy(newest, work) || !SyncFile(work, &why) || !PutInPlace(work, picFile, &why)) {
        QFile::remove(work);
        *error = Say(l, "שחזור קובץ התמונות מהעותק נכשל:\n%1\n%2",
                     "The pictures file could not be restored from the copy:\n%1\n%2")
                     .arg(PathText(newest), LtrIsolate(why));
        return false;
    }
    *notice += Say(l, "קובץ התמונות שוחזר מהעותק:\n%1\nאל:\n%2",
                   "The pictures file was restored from the copy:\n%1\nto:\n%2")
                   .arg(PathText(newest), PathText(picFile));
    return true;
}

// A data or pictures file that is damaged or empty is treated as a missing
// one: the user is told and chooses; the file itself is kept untouched
// under a name of its own ("Tovel-damaged-yyyymmddhhmmss.dat", or ".pic",
// with its journal, if any), never taken for a dated copy, once he has
// chosen to restore or to start afresh. The question speaks `l`, or the
// newest dated copy's language when l < 0. The pictures file's question says
// that the members' data is not touched. The file is moved under the swap
// coordinator's claim on the data file `dataFile` (db/swap/swap.h):
// while another station has it open, nothing is moved and the refusal names
// that station.
// *movedTo gets the name the damaged file is kept as.
bool SettleDamagedDataFile(const QString& dataFile, const QString& datFile, const QString& detail,
                           bool empty, bool* closed, QString* notice, QString* error,
                           QString* movedTo, const FileWords& w = kDataFileWords, int l = -1) {
    const bool pictures = &w == &kPicturesFileWords;
    const QString suffix = pictures ? QStringLiteral(".pic") : QStringLiteral(".dat");
    const QStringList copies = DatedCopies(QFileInfo(datFile).absolutePath(), suffix);
    if (l < 0) l = copies.isEmpty() ? 0 : FileLanguage(copies.first());
    const QString damage =
        (empty ? About(w, l, "{the} ריק", "The {file} is empty")
               : About(w, l, "{the} פגום ואינו ניתן לקריאה",
                       "The {file} is damaged and cannot be read")) +
        // The program's own words for what it found; SQLite's are not the
        // user's.
        (detail.isRightToLeft() ? QStringLiteral(" (") + detail + u')' : QString());
    QString aside;
    QDateTime t = QDateTime::currentDateTime();
    do {
        aside = QDir(QFileInfo(datFile).absolutePath())
                    .filePath(QStringLiteral("Tovel-damaged-") +
                              t.toString(QStringLiteral("yyyyMMddHHmmss")) + suffix);
        t = t.addSecs(1);
    } while (QFileInfo::exists(aside));
    QString problem = Say(l, "%1:\n%2\nהוא יישמר כפי שהוא, בלי שינוי, בשם:\n%3\n",
                          "%1:\n%2\nIt will be kept as it is, unchanged, as:\n%3\n")
                          .arg(damage, PathText(datFile), PathText(aside));
    if (pictures)
        problem += Say(l, "נתוני החברים שבקובץ הנתונים אינם משתנים בכל מקרה.\n",
                       "The members' data in the data file is not changed either way.\n");
    const Choice choice = AskAboutDataFile(problem, copies, l, w);
    *closed = choice == Choice::Close;
    if (*closed) return true;
    {
        SwapCoordinator swap(dataFile);
        QString why;
        if (!swap.lock(&why) || !swap.watch(&why)) {
            *error = About(w, l, "{the} הפגום לא הועבר הצידה:\n%1\n%2",
                           "The damaged {file} was not moved aside:\n%1\n%2")
                         .arg(PathText(datFile), why);
            return false;
        }
        if (!MoveFile(datFile, aside, error)) {
            *error = About(w, l, "לא ניתן להעביר את {the} הפגום הצידה:\n%1\n%2",
                           "The damaged {file} cannot be moved aside:\n%1\n%2")
                         .arg(PathText(datFile), LtrIsolate(*error));
            return false;
        }
        *movedTo = aside;
        // A journal left beside the damaged file belongs to it, not to the
        // file that takes its place.
        const QString journal = datFile + QStringLiteral("-journal");
        if (QFileInfo::exists(journal)) MoveFile(journal, aside + QStringLiteral("-journal"));
    }
    *notice = About(w, l, "{the} הפגום נשמר כפי שהיה בשם:\n%1\n",
                    "The damaged {file} is kept as it was, as:\n%1\n")
                  .arg(PathText(aside));
    if (choice == Choice::NewFile) {
        *notice += About(w, l, "נוצר {a} חדש וריק:\n%1", "A new, empty {file} is made:\n%1")
                       .arg(PathText(datFile));
        return true;
    }
    if (pictures) return RestorePicturesCopy(datFile, copies.first(), l, notice, error);
    return RestoreNewestCopy(datFile, copies.first(), l, notice, error);
}

// What keeps the pictures file from serving: it is damaged (SQLite's
// words), or it is neither this program's kind of file nor an earlier
// installation's. Empty when it can serve or is missing. The file stays as
// it is.
QString PicturesFileDamage(const QString& picFile, int l, QStringList* spared) {
    bool empty = false;
    const QString damage = DataFileDamage(picFile, &empty, spared);
    if (!damage.isEmpty() && !empty) return damage;
    if (jet::UnknownFileError(picFile).isEmpty()) return QString();
    return Say(l, "אינו קובץ SQLite ואינו קובץ Access", "neither an SQLite nor an Access file");
}

// Start-up never opens the data file without its lock. While another
// station's swap holds it, or the lock file can be neither made nor opened
// (another user's lock file of a swap under way, a full drive), the user is
// told why and sees the wait; when it lasts, he chooses to try again or to
// close the program. False: he chose to close. A folder the program cannot
// write at all is left to the next step, which tells why: no swap can be
// made there either. The same wait when the stations' lock file stands and
// cannot be opened: without it this station would run unseen.
bool TakeDataFileLock(DataFileLock& lock, const QString& datFile) {
    int language = -1;
    int stations = 0; // why the stations' lock file cannot be opened
    auto taken = [&] {
        if (lock.lock(0)) {
            stations = StationsFileProblem(datFile);
            if (!stations) return true;
            lock.unlock();
            return false;
        }
        stations = 0;
        if (lock.heldElsewhere()) return false;
        if (language < 0) language = FileLanguage(datFile);
        return !UnwritableFolderText(datFile, language).isEmpty();
    };
    for (;;) {
        if (taken()) return true;
        if (language < 0) language = FileLanguage(datFile);
        const bool english = language == 1;
        // Qt's own texts (the box's buttons) in the same language.
        SpeakLanguage(language);
        // Why the lock cannot be had, in the program's words.
        auto reason = [&] {
            if (lock.heldElsewhere())
                return Say(language, "קובץ הנתונים מוחלף כעת בתחנה אחרת.",
                           "The data file is being replaced at another station right now.");
            if (stations) return StationsFileProblemText(datFile, stations, language);
            return Say(language,
                       "לא ניתן ליצור או לפתוח את קובץ הנעילה של קובץ הנתונים:\n%1\nכי %2.",
                       "The lock file of the data file cannot be made or opened:\n%1\nbecause "
                       "%2.")
                .arg(PathText(lock.path()),
                     LockFileErrorText(lock.path(), lock.errorNumber(), english));
        };
        {
            QProgressDialog dlg;
            dlg.setObjectName(QStringLiteral("swapWait"));
            dlg.setWindowTitle(AppTitle().trimmed());
            dlg.setLayoutDirection(english ? Qt::LeftToRight : Qt::RightToLeft);
            dlg.setCancelButton(nullptr);
            dlg.setRange(0, 0);
            dlg.setMinimumDuration(0);
            dlg.setMinimumWidth(420);
            dlg.setLabelText(reason());
            dlg.show();
            QElapsedTimer waited;
            waited.start();
            bool shown = false;
            while (waited.elapsed() < StationWaitTimeout()) {
                // The line over the box's bottom says what it waits for.
                WaitStep(waited.elapsed(), lock.heldElsewhere()
                                               ? Say(language, "ממתין שההחלפה שם תסתיים...",
                                                     "Waiting for the replacement there to end...")
                                               : Say(language, "ממתין לקובץ הנעילה...",
                                                     "Waiting for the lock file..."));
                if (!shown) {
                    shown = true;
                    SwapStep("waiting for the swap");
                }
                if (taken()) return true;
            }
            EndWaitSigns();
        }
        const QString why =
            lock.heldElsewhere()
                ? Say(language,
                      "קובץ הנתונים מוחלף כעת בתחנה אחרת, והתוכנה אינה פותחת אותו עד שההחלפה "
                      "שם תסתיים.",
                      "The data file is being replaced at another station right now, and the "
                      "program does not open it until the replacement there has ended.")
                : reason() + u'\n' +
                      (stations ? Say(language,
                                      "התוכנה אינה פותחת את קובץ הנתונים כשאינה נראית בו לתחנות "
                                      "האחרות, כדי שאף אחת מהן לא תחליף אותו בינתיים.",
                                      "The program does not open the data file unseen by the "
                                      "other stations, so that none of them replaces it "
                                      "meanwhile.")
                                : Say(language,
                                      "התוכנה אינה פותחת את קובץ הנתונים בלי נעילתו, כדי שתחנה "
                                      "אחרת לא תחליף אותו בינתיים.",
                                      "The program does not open the data file without its "
                                      "lock, so that no other station replaces it meanwhile."));
        const int answer =
            MsgBox(why + u'\n' +
                       Say(language, "נסה שוב: להמשיך לחכות.\nביטול: לסגור את התוכנה. דבר לא שונה.",
                           "Retry: go on waiting.\nCancel: close the program. Nothing was "
                           "changed."),
                   vb::vbRetryCancel + vb::vbExclamation + (english ? 0 : kMsgStyleDefault),
                   AppTitle().trimmed());
        if (answer != vb::vbRetry) return false;
    }
}

// A write of start-up's that another station or program held up for the
// whole wait (the program's own word for it, or SQLite's).
bool HeldByAnother(const QString& error) {
    return error == StationBusyText() ||
           error.contains(QLatin1String("database is locked"), Qt::CaseInsensitive) ||
           error.contains(QLatin1String("database table is locked"), Qt::CaseInsensitive);
}

// Start-up could not write the data file: another station or program held
// it for the whole wait.
QString StartupBusyText(const QString& datFile, int language) {
    return Say(language,
               "קובץ הנתונים תפוס בידי תחנה אחרת או תוכנית אחרת, שלא שחררה אותו בזמן, ולכן "
               "התוכנה לא הצליחה לעלות:\n%1\nהפעל את התוכנה שוב בעוד רגע.",
               "The data file is held by another station or program, which did not let go of "
               "it in time, so the program could not start:\n%1\nStart the program again in a "
               "moment.")
        .arg(PathText(datFile));
}

const QString kEventsFailed = QStringLiteral("בניית טבלת הארועים האישיים נכשלה: ");

StartupResult fail(StartupResult r, const QString& error) {
    r.ok = false;
    r.error = error;
    return r;
}

// A failure to write the data file for want of room or of leave to write is
// told in the program's words, in the data file's language; any other
// failure as it came.
StartupResult failWriting(StartupResult r, const QString& datFile, const QString& error) {
    // The share refuses the file's locks: no station holds it, and waiting
    // again is of no use. (The file's language is then read without them.)
    if (HeldByAnother(error) && DataFilesLocksRefused(datFile)) {
        r.errorLanguage = FileLanguage(datFile);
        return fail(r, LocksRefusedText(datFile, r.errorLanguage) + u'\n' +
                           Say(r.errorLanguage, "ולכן התוכנה לא הצליחה לעלות.",
                               "So the program could not start."));
    }
    const QSqlDatabase db = DbMain();
    const int l = db.isValid() && db.isOpen() ? GetLang(-1) : FileLanguage(datFile);
    // Held by another station's or program's write past the wait: a
    // start-up's words, not a save's.
    if (HeldByAnother(error)) {
        r.errorLanguage = l;
        return fail(r, StartupBusyText(datFile, l));
    }
    const QString text = DataFileWriteText(datFile, error, l);
    if (text.isEmpty()) return fail(r, error);
    r.errorLanguage = l;
    return fail(r, text);
}

// Start-up in named steps. Each step that may end start-up returns false
// with `r` saying how (an error, the user's close); true: the next step
// follows.

// The program's files of the folder, with the files a new one takes the
// place of (for their mode and group).
struct DataFiles {
    QString dat, pic;
    QString formerData, formerPictures;
};

// 1. The picture folder.
// Told in the language of the folder's data file, when it has one; a
// folder that cannot be made is told with the reason.
bool MakePictureFolder(const QString& programFolder, StartupResult& r) {
    const QString pic = JoinProgramPath(programFolder, QStringLiteral("pic"));
    const QString dat = JoinProgramPath(programFolder, QStringLiteral("Tovel.dat"));
    const QFileInfo picInfo(pic);
    if (picInfo.exists() && !picInfo.isDir()) {
        r.errorLanguage = FileLanguage(dat);
        r = fail(r, Say(r.errorLanguage, "%1: קיים קובץ בשם זה במקום תיקייה",
                        "%1: a file of this name stands where a folder should be")
                        .arg(PathText(pic)));
        return false;
    }
    if (!picInfo.exists() && !QDir().mkpath(pic)) {
        const int err = errno;
        r.errorLanguage = FileLanguage(dat);
        // A data folder that may not be written is told as such: the
        // pictures folder is only the first thing the program writes there.
        const QString folder = UnwritableFolderText(dat, r.errorLanguage);
        r = fail(r, !folder.isEmpty()
                        ? folder
                        : Say(r.errorLanguage, "לא ניתן ליצור את תיקיית התמונות:\n%1\nכי %2.",
                              "The pictures folder cannot be made:\n%1\nbecause %2.")
                              .arg(PathText(pic), WriteErrorText(err, r.errorLanguage == 1)));
        return false;
    }
    return true;
}

// 2.-3. The application title and Qt's language; the texts every report
// prints (the credit line, the institution's title, today's Hebrew date),
// every report, and what the windows take from the main window.
void InstallTextsAndReports(FrmTovel& window) {
    // Qt's own texts speak Hebrew until the data file says otherwise, and
    // follow every later language switch.
    setApplicationTitle(kApplicationTitle);
    SpeakLanguage(0);
    setLanguageListener(SpeakLanguage);
    reports::setCreditLine(AppTitle().trimmed() + QStringLiteral(" - ") + ProductWebAddress());
    reports::setSynTitleProvider([] { return SynTitle(); });
    reports::setHebDatTodayProvider([] { return HebDat(QVariant(QStringLiteral("היום"))); });
    // The help printout's report key.
    RegisterHelpReport();
    honours::RegisterHonoursReports();
    print::RegisterPrintReports();
    calwindow::RegisterCalendarReports();
    seating::RegisterSeatingReports();
    // A member window's save rebuilds the member's personal events.
    members::MemberWindow::setEventsRebuilder([](long long memberId, QString* error) {
        return !services().upDataEvents || services().upDataEvents(memberId, error);
    });
    week::RegisterWeekReports();
    // The weekly notice paints the main menu's logo.
    week::setNoticeLogoProvider([w = QPointer<FrmTovel>(&window)] {
        FrmMain* menu = w ? w->mainMenu() : nullptr;
        return menu ? menu->logoPixmap().toImage() : QImage();
    });
    // The diary's lists and cards paint the main window's candle and flowers.
    diary::RegisterDiaryReports();
    diary::setDiaryPicturesProvider([w = QPointer<FrmTovel>(&window)] {
        diary::DiaryPictures p;
        if (!w) return p;
        p.candle = w->Picture();
        for (int i = 0; i < 4; ++i)
            p.flowers[i] = w->פרח(i);
        return p;
    });
    members::RegisterMemberReports();
    // The member windows open the membership-fee tariffs window.
    finance::InstallTariffWindow();
    finance::RegisterReceiptReports();
    finance::RegisterFinanceReports();
}

// 6. One copy per computer; what a run of this user ended by a kill or a
// signal left (its temporary folder and the PDF work files it listed;
// running stations hold theirs locked and keep them); a later copy asks
// this one to come to the front.
bool TakeThisComputersCopy(FrmTovel& window, StartupResult& r) {
    ShellServices& s = services();
    if (s.otherCopyRunning && s.otherCopyRunning()) {
        r.otherCopy = true;
        return false;
    }
    for (const QString& left : RemoveLeftStationFiles())
        qInfo("Removed what a stopped run left: %s", qPrintable(left));
    // A question the start-up or the program waits on comes to the front,
    // over the main window and with the keyboard; the main window itself only
    // once it is shown (before the main menu it would show empty).
    QObject::connect(&instanceGuard(), &InstanceGuard::raiseRequested, &window, [&window] {
        QWidget* question = QApplication::activeModalWidget();
        if (window.isVisible()) {
            window.showNormal();
            window.raise();
            if (!question) window.activateWindow();
        }
        if (question) {
            question->raise();
            question->activateWindow();
        }
    });
    return true;
}

// What a question about the files came to: a failure ends start-up with its
// error, the user's close ends it with nothing made; otherwise what was
// done is told with the other notices.
bool TakeAnswer(bool done, bool closed, const QString& notice, const QString& error,
                StartupResult& r) {
    if (!done) {
        r = fail(r, error);
        return false;
    }
    if (closed) {
        r.closed = true;
        return false;
    }
    if (!notice.isEmpty()) r.notices << notice;
    return true;
}

// 9a. Under the data file's lock: a folder the program cannot write is said
// at once, in its words; what an interrupted swap of the file left is
// finished or cleared, as its record says. Held elsewhere past the wait,
// the look gives up at once (Busy).
bool RecoverFromAnInterruptedSwap(DataFiles& files, StartupResult& r) {
    const QString unwritable = UnwritableFolderText(files.dat, FileLanguage(files.dat));
    if (!unwritable.isEmpty()) {
        r.errorLanguage = FileLanguage(files.dat);
        r = fail(r, unwritable);
        return false;
    }
    const RecoveryReport recovered = RecoverDataFile(files.dat, -1, 0);
    r.recovery = recovered.outcome;
    if (recovered.outcome == RecoveryReport::Outcome::Busy && !recovered.message.isEmpty()) {
        r = fail(r, recovered.message);
        return false;
    }
    if (!recovered.message.isEmpty()) r.notices << recovered.message;
    SwapStep("looked");
    if (recovered.outcome == RecoveryReport::Outcome::SetAside) {
        const QString name = ReadSetAsideMarker(files.dat);
        if (!name.isEmpty()) files.formerData = QFileInfo(files.dat).dir().filePath(name);
    }
    // A missing data file with no swap recorded is the user's to settle:
    // with dated copies in the folder he chooses to restore the newest or
    // to start a new file; without any, a new, empty file is made (as on a
    // new installation).
    if (recovered.outcome == RecoveryReport::Outcome::Missing && !recovered.copies.isEmpty()) {
        QString settled, error;
        bool closed = false;
        const bool done =
            SettleMissingDataFile(files.dat, recovered.copies, &closed, &settled, &error);
        return TakeAnswer(done, closed, settled, error, r);
    }
    return true;
}

// 9b. The files' whole-file check and the damaged-file question: the data
// file, then the pictures file (met as a damaged data file is, in the data
// file's language; the data file is not touched). A file whose check its
// clean-close mark spared is added to *spared.
bool AskAboutDamagedFiles(DataFiles& files, StartupResult& r, QStringList* spared) {
    QString error;
    bool closed = false;
    if (r.recovery != RecoveryReport::Outcome::Missing) {
        bool empty = false;
        QString settled;
        const QString damage = DataFileDamage(files.dat, &empty, spared);
        const bool done =
            damage.isEmpty() || SettleDamagedDataFile(files.dat, files.dat, damage, empty, &closed,
                                                      &settled, &error, &files.formerData);
        if (!TakeAnswer(done, closed, settled, error, r)) return false;
    }
    const int picLanguage = FileLanguage(files.dat);
    if (const QString damage = PicturesFileDamage(files.pic, picLanguage, spared);
        !damage.isEmpty()) {
        QString pictures;
        const bool done =
            SettleDamagedDataFile(files.dat, files.pic, damage, false, &closed, &pictures, &error,
                                  &files.formerPictures, kPicturesFileWords, picLanguage);
        if (!done) r.errorLanguage = picLanguage;
        return TakeAnswer(done, closed, pictures, error, r);
    }
    return true;
}

// 9c. The files of an earlier installation converted; the data files
// created or brought to the current schema. A file the schema writer makes
// and cannot finish (no room) is removed again, with what was made beside
// it (its journal): nothing half made stays for the next start. Only a file
// that was not there before goes, so no other station can have it open.
bool MakeOrUpgradeDataFiles(const QString& programFolder, const DataFiles& files,
                            StartupResult& r) {
    ShellServices& s = services();
    QString error, converted;
    if (!ConvertEarlierFiles(programFolder, &converted, &error)) {
        r = fail(r, error);
        return false;
    }
    if (!converted.isEmpty()) r.notices << converted;
    const QDir folder(programFolder);
    const QStringList made = {QFileInfo(files.dat).fileName(), QFileInfo(files.pic).fileName()};
    const QStringList before = folder.entryList(QDir::Files | QDir::Hidden);
    if (s.newDb && !s.newDb(files.dat, &error)) {
        CloseDataFiles();
        for (const QString& name : made) {
            if (before.contains(name)) continue;
            for (const QString& f : folder.entryList({name + u'*'}, QDir::Files | QDir::Hidden))
                if (!before.contains(f)) QFile::remove(folder.filePath(f));
        }
        r = failWriting(r, files.dat, error);
        return false;
    }
    // A file made anew in the place of one set aside keeps its mode and
    // group: the users who could open the old one can open it.
    const QStringList after = folder.entryList(QDir::Files | QDir::Hidden);
    for (const auto& [file, former] :
         {std::pair{files.dat, files.formerData}, std::pair{files.pic, files.formerPictures}})
        if (!former.isEmpty() && !before.contains(QFileInfo(file).fileName()) &&
            after.contains(QFileInfo(file).fileName()))
            KeepModeOf(former, file);
    SwapStep("new file made");
    return true;
}

// 10. The data file for the whole run, and this station's presence: from
// here on a thread of its own keeps this station seen, even while long
// work holds the windows.
bool OpenForTheRun(FrmTovel& window, const DataFiles& files, StartupResult& r) {
    QString error;
    if (!openDbMain(files.dat, &error)) {
        r = failWriting(r, files.dat, error);
        return false;
    }
    window.Timer1_Timer();
    const PresentStation me = ThisStation();
    EnablePresenceBeat(me.computer, me.user);
    PresenceFollowsDataFile(DbMain().databaseName());
    return true;
}

// 10a. The files' links, checked once the schema is upgraded: a link to a
// row no longer stored is cleared, or its row removed, and told with the
// notices (db/linkaudit.h); a check that cannot be made is logged and the
// start goes on. Files that no other hand touched since the program closed
// them, after a check found their links whole, are not looked at again.
void CheckTheFilesLinks(const DataFiles& files, const QStringList& spared, StartupResult& r) {
    if (spared.contains(files.dat) && spared.contains(files.pic) && LinksCheckedBefore(DbMain()))
        return;
    const QString notice = CheckFileLinks(DbMain(), PicDB(), GetLang(-1) == 1);
    if (!notice.isEmpty()) r.notices << notice;
}

// What start-up did to the files is told before anything else, each notice
// with buttons of its own language (one about a file set aside speaks that
// file's language, which the new file may not). The new file of a
// deliberate set-aside stands, and the user was told: its marker goes.
void TellWhatWasDoneToTheFiles(const DataFiles& files, const StartupResult& r) {
    for (const QString& notice : r.notices) {
        const int l = notice.isRightToLeft() ? 0 : 1;
        SpeakLanguage(l);
        MsgBox(notice, vb::vbInformation + (l == 1 ? 0 : kMsgStyleDefault), AppTitle().trimmed());
    }
    SpeakLanguage(GetLang(-1));
    if (r.recovery == RecoveryReport::Outcome::SetAside) {
        RemoveSetAsideMarker(files.dat);
        SwapStep("marker removed");
    }
}

// 11.-19. The main menu, and the start-up's own fixes of the rows.
bool ShowTheMenuAndFixTheRows(FrmTovel& window, const QString& datFile, StartupResult& r) {
    ShellServices& s = services();
    QSqlDatabase db = DbMain();
    auto failed = [&](const QString& error) {
        r = failWriting(r, datFile, error);
        return false;
    };
    // 11. Nameless members.
    const NamelessResult nameless = DeleteNamelessMembers(db);
    if (!nameless.ok) return failed(nameless.error);
    r.namelessDeleted = nameless.deleted;
    r.namelessKept = nameless.kept;

    // 12. The main menu (it may ask for the institution's name).
    window.showMainMenu();

    // 13. Caption.
    window.setCaptionFor(Today());

    // 15. Intro movie.
    if (MovieWanted(SettingValue(db, QStringLiteral("סרט")))) {
        window.mainMenu()->הפעל_סרט_Click();
        r.moviePlayed = true;
    }
    // 16. Money format.
    if (s.setMoneyFormat) s.setMoneyFormat();

    // 17. Undated money lines.
    r.undatedFixed = FixUndatedMoneyLines(db);
    if (r.undatedFixed < 0) return failed(db.lastError().text());

    // 18. Personal events of every member, emptied and refilled in one pass.
    if (s.upDataEvents) {
        QString error;
        if (!s.upDataEvents(0, &error)) {
            if (!DataFileWriteText(datFile, error, 0).isEmpty() || HeldByAnother(error))
                return failed(error);
            r = fail(r, kEventsFailed + error);
            return false;
        }
        r.personalEventsRebuilt = true;
    }

    // 19. Expense kind.
    r.expenseKindFixed = FixExpenseKind(db);
    if (r.expenseKindFixed < 0) return failed(db.lastError().text());
    return true;
}

// Steps 9 to 19: the data files looked at, settled, opened, and the
// start-up's own fixes run on them. The data file's lock is held until
// this station's presence stands, so that a station about to replace the
// file sees it or waits for it. The files whose whole-file check a
// clean-close mark spared are added to *spared; *errorsAfterLook gets the
// file errors met so far once the files were looked at and settled.
StartupResult OpenAndPrepare(FrmTovel& window, const QString& programFolder, StartupResult r,
                             QStringList* spared, quint64* errorsAfterLook) {
    DataFiles files;
    files.dat = JoinProgramPath(programFolder, QStringLiteral("Tovel.dat"));
    files.pic = JoinProgramPath(programFolder, QStringLiteral("Tovel.pic"));
    {
        DataFileLock lock(files.dat);
        if (!TakeDataFileLock(lock, files.dat)) {
            r.closedWhileReplaced = true;
            return r;
        }
        if (!RecoverFromAnInterruptedSwap(files, r) || !AskAboutDamagedFiles(files, r, spared))
            return r;
        *errorsAfterLook = FileErrorsSeen();
        if (!MakeOrUpgradeDataFiles(programFolder, files, r) || !OpenForTheRun(window, files, r))
            return r;
    }
    CheckTheFilesLinks(files, *spared, r);
    TellWhatWasDoneToTheFiles(files, r);
    if (!ShowTheMenuAndFixTheRows(window, files.dat, r)) return r;
    r.ok = true;
    return r;
}

// Steps 9 to 19, and once more when a file whose check a clean-close mark
// spared was then met damaged (or unreadable): it was not whole after all,
// so its mark goes and the files are looked at again, checked whole, at
// once.
StartupResult OpenTheDataFiles(FrmTovel& window, const QString& programFolder,
                               const StartupResult& r) {
    quint64 errorsBefore = FileErrorsSeen();
    QStringList spared;
    StartupResult done = OpenAndPrepare(window, programFolder, r, &spared, &errorsBefore);
    if (!spared.isEmpty() && FileErrorsSeen() != errorsBefore && !done.closed &&
        !done.closedWhileReplaced) {
        CloseDataFiles();
        for (const QString& file : spared) {
            QFile::remove(CleanCloseMarkName(file));
            qInfo("A damaged file was met in %s, whose check its clean-close mark had spared",
                  qPrintable(file));
        }
        spared.clear();
        done = OpenAndPrepare(window, programFolder, r, &spared, &errorsBefore);
    }
    return done;
}

} // namespace

StartupResult RunStartup(FrmTovel& window, const QString& programFolder) {
    StartupResult r;
    setProgramFolder(programFolder);
    if (!MakePictureFolder(programFolder, r)) return r;
    InstallTextsAndReports(window);
    // 4. The short-date format of the run (the program's own setting; the
    // system's is never changed). 5.: the data files carry no password.
    OldDatFrmtRead = GetLocale(LOCALE_SSHORTDATE, OldDatFrmt);
    SetLocale(LOCALE_SSHORTDATE, QStringLiteral("dd/MM/yyyy"));
    if (!TakeThisComputersCopy(window, r)) return r;
    // 7.-8. Size and reading order of the main window.
    window.applySizeRule();
    window.setLayoutDirection(Qt::RightToLeft);
    ClearLangTables();
    return OpenTheDataFiles(window, programFolder, r);
}

int RunTovel(QApplication& app, const QString& programFolder) {
    app.setLayoutDirection(Qt::RightToLeft);
    app.setQuitOnLastWindowClosed(true);
    FrmTovel window;
    const StartupResult r = RunStartup(window, programFolder);
    if (r.otherCopy || r.closed || r.closedWhileReplaced) return 0;
    if (!r.ok) {
        SpeakLanguage(r.errorLanguage);
        MsgBox(r.error, vb::vbCritical + (r.errorLanguage == 1 ? 0 : kMsgStyleDefault),
               AppTitle().trimmed());
        return 1;
    }
    const int rc = app.exec();
    // Closed here, the data file is marked as left whole (db/cleanclose.h),
    // so that the next start need not read it all.
    CloseDataFiles();
    return rc;
}

} // namespace tovel
