/*
 * Runs the calendar as a program of its own on a small data file beside it. RunOwnCalendar() first
 * has NEW_DB() create or complete the file, then opens the same path as the main connection,
 * registers the reports, shows the window and closes the connection. The other functions settle
 * the questions around that run: whether the executable's name asks for it, where the file lies,
 * and which arguments belong to the calendar.
 */
#include "calwindow/owndb.h"

#include "calwindow/calreports.h"
#include "calwindow/kezv.h"
#include "common/dbmain.h"
#include "db/dbdef.h"
#include "db/schema.h"
#include "platform/msgbox.h"
#include "platform/programfolder.h"
#include "reports/engine/printers.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>

namespace tovel::calwindow {

// Just the last extension is dropped: "qova.exe" matches, while "qova.1.exe" yields "QOVA.1" and
// does not.
bool IsOwnCalendarName(const QString& executable) {
    return QFileInfo(executable).completeBaseName().toUpper() == QStringLiteral("QOVA");
}

QString OwnDbPath() {
    return QDir(programFolder()).filePath(QStringLiteral("kezv.dat"));
}

// The text consists of fixed-width fields of 4, 15, 4, 4 and 4 characters, 31 in all. The font
// name is padded with blanks on its left, and a printer index of 3 is written as "0003".
QString DefaultPrintSettings() {
    return QStringLiteral("0010") + QStringLiteral("David").rightJustified(15, QChar(' ')) +
           QStringLiteral("0009") + QStringLiteral("0001") +
           QStringLiteral("%1").arg(reports::PrinterIndex(), 4, 10, QChar('0'));
}

bool NEW_DB(const QString& DBnam, QString* error) {
    // Returns false so that a failing step can leave with a single return statement.
    auto fail = [&](const QString& what) {
        if (error) *error = what + QStringLiteral(": ") + DBnam;
        return false;
    };
    // CreateDB leaves an existing file alone (and says so with false).
    if (!CreateDB(DBnam) && !QFileInfo::exists(DBnam))
        return fail(QStringLiteral("לא ניתן ליצור את קובץ הנתונים"));
    ScopedDb file(DBnam);
    if (!file.isOpen()) return fail(QStringLiteral("לא ניתן לפתוח את קובץ הנתונים"));
    QSqlDatabase db = file.db();
    struct Field {
        const char* name;
        int type;
        int size;
    };
    const Field control[] = {
        {"record", dbByte, 0},     {"city", dbInteger, 0},       {"clk", dbInteger, 0},
        {"ReTimDay", dbText, 255}, {"ReWeek", dbText, 255},      {"ReMon", dbText, 255},
        {"ReNerot", dbText, 255},  {"shekiaBnrot", dbText, 255},
    };
    bool ok = AddTable(db, QStringLiteral("TBcontrol"), QStringLiteral("רשומה"), dbByte, 0);
    // The call stands before "&& ok" so that it runs even after an earlier failure. The other way
    // round, the first failure would skip the remaining fields.
    for (const Field& f : control)
        ok = AddField(db, QStringLiteral("TBcontrol"), QString::fromUtf8(f.name), f.type, f.size) &&
             ok;
    ok = AddTable(db, QStringLiteral("TBmekomot"), QStringLiteral("ID"), dbText, 20) && ok;
    ok = AddField(db, QStringLiteral("TBmekomot"), QStringLiteral("קיץ"), dbInteger, 0) && ok;
    if (!ok) return fail(QStringLiteral("לא ניתן להשלים את מבנה קובץ הנתונים"));
    QSqlQuery has(db);
    if (!has.exec(QStringLiteral("SELECT count(*) FROM TBcontrol WHERE record = 1")) || !has.next())
        return fail(QStringLiteral("לא ניתן לקרוא את קובץ הנתונים"));
    // The defaults are written just when row 1 is absent, so saved settings survive later starts.
    if (has.value(0).toInt() == 0) {
        has.finish();
        const QString print = DefaultPrintSettings();
        QSqlQuery add(db);
        add.prepare(
            QStringLiteral("INSERT INTO TBcontrol (record, ReTimDay, ReWeek, ReMon, ReNerot, "
                           "city, clk) VALUES (1, ?, ?, ?, ?, 0, 0)"));
        // The same default text fills the four report columns. shekiaBnrot is not in the insert
        // and gets no value.
        for (int i = 0; i < 4; ++i)
            add.addBindValue(print);
        if (!add.exec()) return fail(QStringLiteral("לא ניתן לכתוב בקובץ הנתונים"));
    }
    return true;
}

QString CalendarCommandLine(const QStringList& arguments) {
    QStringList rest;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        // The folder is a separate argument here, so the extra step skips it too: "qova --folder D
        // ? x" leaves "? x".
        if (a == QStringLiteral("--folder")) {
            ++i;
            continue;
        }
        if (a.startsWith(QStringLiteral("--folder="))) continue;
        rest << a;
    }
    return rest.join(QChar(' '));
}

int RunOwnCalendar(const QString& programFolder) {
    Q_UNUSED(programFolder);
    QString error;
    // OpenDb() is tried just when NEW_DB() succeeded, and whichever fails supplies the message.
    if (!NEW_DB(OwnDbPath(), &error) || !OpenDb(kDbMainConnection, OwnDbPath(), &error)) {
        MsgBox(error, vb::vbCritical + kMsgStyleDefault);
        return 1;
    }
    RegisterCalendarReports();
    {
        // The inner block destroys the window before the connection it works on is closed.
        kezv w;
        w.exec();
    }
    CloseDb(kDbMainConnection);
    return 0;
}

} // namespace tovel::calwindow
