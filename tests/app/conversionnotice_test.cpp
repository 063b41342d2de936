// What start-up tells of a conversion that left rows out: each row named by
// its table and key on screen where they are few, every one of them in the
// notes file, the message wholly in the data file's language, and the notes
// plain text for a text editor.
#include "conversionnotice.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QtEndian>

using testsupport::FileBytes;
using testsupport::WriteFile;

using namespace tovel;
using namespace conversiontest;

namespace {

// A text with its left-to-right runs (paths, names, numbers) taken out.
QString WithoutIsolates(const QString& text) {
    return QString(text).remove(
        QRegularExpression(QStringLiteral("\\x{2066}[^\\x{2069}]*\\x{2069}")));
}

const QRegularExpression
    kDirectionMarks(QStringLiteral("[\\x{200E}\\x{200F}\\x{202A}-\\x{202E}\\x{2066}-\\x{2069}]"));

TEST_F(ConversionNotice, InHebrewRowsLeftOutAreNamedByTableAndKey) {
    ASSERT_FALSE(jettest::NwindPath().isEmpty()) << jettest::kNwindMissing;
    const QByteArray damaged = SampleWithTwoOrdersLost();
    ASSERT_FALSE(damaged.isEmpty());
    WriteFile(folder.file("Tovel.dat"), damaged);
    const QString prompt = Start();
    for (const char* order : {"10419", "10420"}) {
        const QString named = QString::fromUtf8("טבלה \u2066Orders\u2069: הרשומה שבה "
                                                "\u2066OrderID\u2069 הוא \u2066%1\u2069 אינה "
                                                "ניתנת לקריאה והושמטה")
                                  .arg(QString::fromLatin1(order));
        EXPECT_TRUE(prompt.contains(named)) << prompt.toStdString();
    }
    // No English word outside the paths and the file's own names.
    EXPECT_FALSE(WithoutIsolates(prompt).contains(QRegularExpression("[A-Za-z]")))
        << prompt.toStdString();
    const QString notes = Notes();
    EXPECT_FALSE(notes.contains(kDirectionMarks)) << notes.toStdString();
    for (const char* order : {"10419", "10420"})
        EXPECT_TRUE(notes.contains(QString::fromUtf8("טבלה Orders: הרשומה שבה OrderID הוא %1 אינה "
                                                     "ניתנת לקריאה והושמטה")
                                       .arg(QString::fromLatin1(order))))
            << notes.toStdString();
    EXPECT_TRUE(notes.contains(QDir::toNativeSeparators(folder.file("Tovel.dat"))))
        << notes.toStdString();
}

// A file whose settings say English: the message and the notes in English.
TEST_F(ConversionNotice, InEnglishRowsLeftOutAreNamedByTableAndKey) {
    ASSERT_FALSE(jettest::NwindPath().isEmpty()) << jettest::kNwindMissing;
    ASSERT_TRUE(QFile::copy(jettest::NwindPath(), folder.file("Tovel.dat")));
    jet::setJetOpener(EnglishFileOpener());
    const QString prompt = Start();
    for (const char* key : {"6", "7"}) {
        const QString named =
            QString::fromUtf8("table \u2066מתפללים\u2069: the row with \u2066ID\u2069 "
                              "\u2066%1\u2069 cannot be read and was left out")
                .arg(QString::fromLatin1(key));
        EXPECT_TRUE(prompt.contains(named)) << prompt.toStdString();
    }
    EXPECT_FALSE(WithoutIsolates(prompt).contains(QRegularExpression("[א-ת]")))
        << prompt.toStdString();
    const QString notes = Notes();
    EXPECT_FALSE(notes.contains(kDirectionMarks)) << notes.toStdString();
    EXPECT_TRUE(notes.contains(
        QString::fromUtf8("table מתפללים: the row with ID 7 cannot be read and was left out")))
        << notes.toStdString();
}

} // namespace
