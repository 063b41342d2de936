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
#include "db/dbdef.h"
#include "db/jetconvert.h"
#include "db/lookups.h"
#include "finance/financereports.h"
#include "finance/frmpricename.h"
#include "finance/statement.h"
#include "honours/honoursreports.h"
#include "members/memberreports.h"
#include "members/memberwindow.h"
#include "platform/apptitle.h"
#include "platform/instance.h"
#include "platform/msgbox.h"
#include "platform/programfolder.h"
#include "platform/regional.h"
#include "print/print.h"
#include "reports/engine/reportservices.h"
#include "schedule/diary/diaryreports.h"
#include "schedule/week/weekreports.h"
#include "seating/seating.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QProgressDialog>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <climits>

namespace tovel {

QString OldDatFrmt;
bool OldDatFrmtRead = false;

namespace {

// The data file stays open as DbMain for the whole run.
bool openDbMain(const QString& datFile, QString* error) {
    QSqlDatabase db = DbMain();
    if (db.isValid() && db.isOpen() &&
        QFileInfo(db.databaseName()).canonicalFilePath() == QFileInfo(datFile).canonicalFilePath())
        return true;
    db = QSqlDatabase();
    return OpenDb(kDbMainConnection, datFile, error);
}

// Data files of an earlier installation are Access (Jet) files: each one
// becomes an SQLite file before the schema writer opens it, the original
// kept under a set-aside name. A long conversion shows its progress; it has
// no cancel button, since it completes or leaves the original as it was.
bool ConvertEarlierFiles(const QString& programFolder, QString* error) {
    const std::pair<const char*, const char*> files[] = {{"Tovel.dat", ".dat"},
                                                         {"Tovel.pic", ".pic"}};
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
        dlg.setMinimumDuration(500);
        dlg.setMinimumWidth(420);
        const QString file = QString::fromLatin1(name);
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
        QString aside;
        if (!jet::ConvertInPlace(path, QString::fromLatin1(suffix), progress, &aside, error))
            return false;
        qInfo("%s converted from an Access file; the original is kept as %s", name,
              qPrintable(aside));
    }
    return true;
}

const QString kEventsFailed = QStringLiteral("בניית טבלת הארועים האישיים נכשלה: ");

StartupResult fail(StartupResult r, const QString& error) {
    r.ok = false;
    r.error = error;
    return r;
}

} // namespace

StartupResult RunStartup(FrmTovel& window, const QString& programFolder) {
    StartupResult r;
    ShellServices& s = services();
    setProgramFolder(programFolder);

    // 1. The picture folder.
    const QString pic = JoinProgramPath(programFolder, QStringLiteral("pic"));
    const QFileInfo picInfo(pic);
    if (picInfo.exists() && !picInfo.isDir())
        return fail(r, QStringLiteral("%1: קיים קובץ בשם זה במקום תיקייה").arg(pic));
    if (!picInfo.exists() && !QDir().mkpath(pic))
        return fail(r, QStringLiteral("%1: לא ניתן ליצור את התיקייה").arg(pic));
    // 2. The application title. Qt's own texts speak Hebrew until the data
    // file says otherwise, and follow every later language switch.
    setApplicationTitle(kApplicationTitle);
    UseQtTranslations(0);
    setLanguageListener([](int lang) { UseQtTranslations(lang); });
    // 3. The texts every report prints: the credit line, the institution's
    // title and today's Hebrew date; and the help printout's report key.
    reports::setCreditLine(AppTitle().trimmed() + QStringLiteral(" - ") + ProductWebAddress());
    reports::setSynTitleProvider([] { return SynTitle(); });
    reports::setHebDatTodayProvider([] { return HebDat(QVariant(QStringLiteral("היום"))); });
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
    // 4. The short-date format of the run (the program's own setting; the
    // system's is never changed). 5.: the data files carry no password.
    OldDatFrmtRead = GetLocale(LOCALE_SSHORTDATE, OldDatFrmt);
    SetLocale(LOCALE_SSHORTDATE, QStringLiteral("dd/MM/yyyy"));

    // 6. One copy per computer.
    if (s.otherCopyRunning && s.otherCopyRunning()) {
        r.otherCopy = true;
        return r;
    }
    // A later copy asks this one to come to the front.
    QObject::connect(&instanceGuard(), &InstanceGuard::raiseRequested, &window, [&window] {
        window.showNormal();
        window.raise();
        window.activateWindow();
    });
    // 7.-8. Size and reading order of the main window.
    window.applySizeRule();
    window.setLayoutDirection(Qt::RightToLeft);
    ClearLangTables();

    // 9. The data files, created or brought to the current schema.
    const QString datFile = JoinProgramPath(programFolder, QStringLiteral("Tovel.dat"));
    QString error;
    if (!ConvertEarlierFiles(programFolder, &error)) return fail(r, error);
    if (s.newDb && !s.newDb(datFile, &error)) return fail(r, error);
    // 10. The data file for the whole run.
    if (!openDbMain(datFile, &error)) return fail(r, error);
    QSqlDatabase db = DbMain();
    UseQtTranslations(GetLang(-1));

    // 11. Nameless members.
    const NamelessResult nameless = DeleteNamelessMembers(db);
    if (!nameless.ok) return fail(r, nameless.error);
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
    if (r.undatedFixed < 0) return fail(r, db.lastError().text());

    // 18. Personal events of every member, emptied and refilled in one pass.
    if (s.upDataEvents) {
        QString error;
        if (!s.upDataEvents(0, &error)) return fail(r, kEventsFailed + error);
        r.personalEventsRebuilt = true;
    }

    // 19. Expense kind.
    r.expenseKindFixed = FixExpenseKind(db);
    if (r.expenseKindFixed < 0) return fail(r, db.lastError().text());

    r.ok = true;
    return r;
}

int RunTovel(QApplication& app, const QString& programFolder) {
    app.setLayoutDirection(Qt::RightToLeft);
    app.setQuitOnLastWindowClosed(true);
    FrmTovel window;
    const StartupResult r = RunStartup(window, programFolder);
    if (r.otherCopy) return 0;
    if (!r.ok) {
        MsgBox(r.error, vb::vbCritical + kMsgStyleDefault, AppTitle().trimmed());
        return 1;
    }
    return app.exec();
}

} // namespace tovel
