#include "support/driverwords.h"

#include "platform/boxhandlers.h"

#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace testsupport {
namespace {

// Qt SQL's own error texts, as its SQLite driver and its query classes give
// them, with the translation contexts they are looked up in.
const char* const kQtContexts[] = {"QSQLiteResult", "QSQLiteDriver", "QSqlQuery", "QSqlDatabase",
                                   "QSqlTableModel"};
const char* const kQtTexts[] = {
    "No query",
    "Unable to fetch row",
    "Unable to execute statement",
    "Error opening database",
    "Error closing database",
    "Database not open.",
    "Unable to begin transaction",
    "Unable to commit transaction",
    "Unable to rollback transaction",
    "Unable to reset statement",
    "Unable to bind parameters",
    "Parameter count mismatch",
    "Unable to execute multiple statements at a time",
    "Driver not loaded",
    "No Fields to update",
    "Unable to delete row",
    "Unable to find table",
    "Unable to select fields from table",
    "No table name given",
};

// What SQLite's statements add to a result code's text.
const char* const kSqliteMessages[] = {
    "no such table",
    "no such column",
    "no such function",
    "no such savepoint",
    "has no column named",
    "syntax error",
    "incomplete input",
    "too many SQL variables",
    "ambiguous column name",
    "constraint failed",
    "cannot start a transaction within a transaction",
    "cannot commit - no transaction is active",
    "cannot rollback - no transaction is active",
};

QStringList Collect() {
    QStringList words;
    // Every primary result code's text, and the extended ones that have a
    // text of their own; "not an error" and the row codes are no failure.
    for (int code = 1; code < 256; ++code) {
        if (code == SQLITE_ROW || code == SQLITE_DONE) continue;
        const QString text = QString::fromUtf8(sqlite3_errstr(code));
        if (text != QLatin1String("unknown error") && !words.contains(text)) words << text;
    }
    const QString rollback = QString::fromUtf8(sqlite3_errstr(SQLITE_ABORT_ROLLBACK));
    if (!words.contains(rollback)) words << rollback;
    for (const char* m : kSqliteMessages)
        words << QString::fromUtf8(m);
    QTranslator hebrew;
    const bool translated = hebrew.load(QDir(QLibraryInfo::path(QLibraryInfo::TranslationsPath))
                                            .filePath(QStringLiteral("qtbase_he.qm")));
    for (const char* t : kQtTexts) {
        words << QString::fromUtf8(t);
        if (!translated) continue;
        for (const char* context : kQtContexts) {
            const QString he = hebrew.translate(context, t);
            if (!he.isEmpty() && !words.contains(he)) words << he;
        }
    }
    return words;
}

} // namespace

QStringList DriverWords() {
    static const QStringList words = Collect();
    return words;
}

QString DriverWordsIn(const QString& text) {
    // As the driver writes them: the program's own sentences may use the
    // same words in another case ("Interrupted", "Permission denied").
    for (const QString& w : DriverWords())
        if (text.contains(w, Qt::CaseSensitive)) return w;
    return QString();
}

void FailOnDriverWordsInBoxes() {
    tovel::setMsgBoxWatcher([](const tovel::MsgBoxCall& call) {
        const QString words = DriverWordsIn(call.prompt);
        if (words.isEmpty()) return;
        ADD_FAILURE() << "A message box shows the driver's words \"" << words.toStdString()
                      << "\":\n"
                      << call.prompt.toStdString();
    });
}

} // namespace testsupport
