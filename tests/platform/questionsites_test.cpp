// Every question on the list of questions whose Yes destroys is still asked
// somewhere: its text, as written in the program's sources, is found at a
// call site. A listed text that no call site asks any more (the call site's
// wording changed, say) protects nothing, and the list must follow it.
#include "platform/destroyingquestions.h"
#include "support/sourceliterals.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// The literals of every source file under src/ but the list's own.
QList<QStringList> SourceLiterals() {
    QList<QStringList> files;
    QDirIterator it(QStringLiteral(TOVEL_SOURCE_DIR),
                    {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.contains(QStringLiteral("destroyingquestions"))) continue;
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) continue;
        files << testsupport::LiteralsOf(QString::fromUtf8(f.readAll()));
    }
    return files;
}

// A call site asks the question when one file holds every piece of its text
// between its blanks ("%1"), each within one literal: a call site may put
// what fills a blank between two literals of its own.
bool AskedIn(const QStringList& literals, const QString& text) {
    const QStringList pieces =
        text.split(QRegularExpression(QStringLiteral("%[0-9]")), Qt::SkipEmptyParts);
    for (const QString& piece : pieces) {
        bool found = false;
        for (const QString& l : literals)
            if (l.contains(piece)) {
                found = true;
                break;
            }
        if (!found) return false;
    }
    return !pieces.isEmpty();
}

} // namespace

TEST(DestroyingQuestions, EachListedTextIsAskedAtACallSite) {
    const QList<QStringList> files = SourceLiterals();
    ASSERT_GT(files.size(), 100) << "the sources were not found under " << TOVEL_SOURCE_DIR;
    for (const tovel::DestroyingQuestion& q : tovel::DestroyingQuestions()) {
        const QString text = QString::fromUtf8(q.text);
        bool asked = false;
        for (const QStringList& literals : files)
            if (AskedIn(literals, text)) {
                asked = true;
                break;
            }
        EXPECT_TRUE(asked) << "no call site asks: " << q.text;
    }
}

// The settings window's backup, restore and delete questions are on the
// list in both of the window's languages.
TEST(DestroyingQuestions, TheSettingsFileQuestionsAreListedInBothLanguages) {
    const char* const asked[] = {
        "אשר גיבוי נתונים ל... /x/a.dat",
        "Confirm backing up the data to... /x/a.dat",
        "אשר שחזור נתונים מ... /x/a.dat",
        "Confirm restoring the data from... /x/a.dat",
        "אשר גיבוי נתוני מתפללים בלבד ל... /x/a.dat",
        "Confirm backing up the members' details only to... /x/a.dat",
        "אשר מחיקת נתונים ל... /x/Tovel.dat",
        "Confirm deleting the data of... /x/Tovel.dat",
        "אשר מחיקת קובץ הנתונים:\n/x/Tovel.dat\nהקובץ יישמר בשם:\n/x/Tovel-1.dat\nוהתוכנה תיסגר.",
        "Confirm deleting the data file:\n/x/Tovel.dat\nIt is kept as:\n/x/Tovel-1.dat\nand the "
        "program closes.",
        "אשר החלפת קובץ הנתונים בקובץ:\n/x/b.dat\nהקובץ הנוכחי יישמר בשם:\n/x/Tovel-1.dat",
        "Confirm replacing the data file by:\n/x/b.dat\nThe current file is kept "
        "as:\n/x/Tovel-1.dat",
    };
    for (const char* text : asked) {
        const tovel::DestroyingQuestion* q = tovel::DestroyingQuestionIn(QString::fromUtf8(text));
        ASSERT_NE(q, nullptr) << text;
        EXPECT_STREQ(q->area, "settings") << text;
    }
}
