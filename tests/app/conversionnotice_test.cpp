// What start-up tells of a conversion that left rows out: each row named by
// its table and key on screen where they are few, every one of them in the
// notes file, the message wholly in the data file's language, and the notes
// plain text for a text editor.
#include "app/frmtovel.h"
#include "app/startup.h"
#include "db/newdb.h"
#include "platform/msgbox.h"
#include "shellfixture.h"
#include "support/fakejet.h"
#include "support/files.h"
#include "support/jetfixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>
#include <QtEndian>

using testsupport::FileBytes;
using testsupport::WriteFile;

using namespace tovel;

namespace {

using T = jet::FieldType;

// A text with its left-to-right runs (paths, names, numbers) taken out.
QString WithoutIsolates(const QString& text) {
    return QString(text).remove(
        QRegularExpression(QStringLiteral("\\x{2066}[^\\x{2069}]*\\x{2069}")));
}

const QRegularExpression
    kDirectionMarks(QStringLiteral("[\\x{200E}\\x{200F}\\x{202A}-\\x{202E}\\x{2066}-\\x{2069}]"));

class ConversionNotice : public RealStartupFixture {
protected:
    void TearDown() override {
        jet::setJetOpener({});
        RealStartupFixture::TearDown();
    }
    // One start; the start's one message box.
    QString Start() {
        boxes.clear();
        FrmTovel window;
        const StartupResult r = RunStartup(window, folder.path());
        EXPECT_TRUE(r.ok) << r.error.toStdString();
        EXPECT_EQ(boxes.size(), 1u);
        return boxes.empty() ? QString() : boxes[0].prompt;
    }
    // The notes file the start wrote.
    QString Notes() {
        const QStringList notes =
            QDir(folder.path()).entryList({"Tovel-conversion-*.txt"}, QDir::Files);
        EXPECT_EQ(notes.size(), 1);
        return notes.isEmpty() ? QString() : QString::fromUtf8(FileBytes(folder.file(notes[0])));
    }
};

// The sample with orders 10419 and 10420 unreadable: the row offset of
// 10419 on its data page points past the page's end, and 10420, which ends
// where 10419 starts, is lost with it; libmdb passes both over.
QByteArray SampleWithTwoOrdersLost() {
    QByteArray bytes = FileBytes(jettest::NwindPath());
    if (!jettest::LoseOrderRow(bytes, 10419)) return {};
    return bytes;
}

// A Jet file of an earlier installation whose settings say English, with
// members 6 and 7 left out.
jet::JetOpener EnglishFileOpener() {
    return [](const QString&, QString*) {
        jettest::FakeTable settings;
        settings.table.name = QStringLiteral("TBcontrol");
        settings.table.fields = {jettest::F("record", T::Integer),
                                 jettest::F("Language", T::Integer)};
        settings.rows = {{qint64(1), qint64(1)}};
        jettest::FakeTable members;
        members.table.name = QString::fromUtf8("מתפללים");
        members.table.fields = {jettest::F("ID", T::Long), jettest::F("family", T::Text, 50)};
        members.table.rows = 3;
        members.rows = {{qint64(5), QString::fromUtf8("כהן")}};
        auto reader =
            std::make_unique<jettest::FakeReader>(QList<jettest::FakeTable>{settings, members});
        for (const char* key : {"6", "7"}) {
            jet::LeftOut lost;
            lost.table = members.table.name;
            lost.key = QStringLiteral("ID");
            lost.keyValue = QString::fromLatin1(key);
            reader->lost << lost;
        }
        return std::unique_ptr<jet::Reader>(std::move(reader));
    };
}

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

// Pictures of the message as start-up shows it, in Hebrew and in English,
// for a person to look at: with TOVEL_SHOT_DIR set, under a display server
// (xvfb-run, QT_QPA_PLATFORM=xcb), the screen is taken while the box stands.
TEST_F(ConversionNotice, PicturesOfTheMessage) {
    const QString shots = qEnvironmentVariable("TOVEL_SHOT_DIR");
    if (shots.isEmpty()) GTEST_SKIP() << "pictures only when TOVEL_SHOT_DIR names a folder";
    ASSERT_FALSE(jettest::NwindPath().isEmpty()) << jettest::kNwindMissing;
    QDir().mkpath(shots);
    for (const bool english : {false, true}) {
        CloseDataFiles();
        for (const QString& f : QDir(folder.path()).entryList(QDir::Files))
            QFile::remove(folder.file(f));
        if (english) {
            ASSERT_TRUE(QFile::copy(jettest::NwindPath(), folder.file("Tovel.dat")));
            jet::setJetOpener(EnglishFileOpener());
        } else {
            WriteFile(folder.file("Tovel.dat"), SampleWithTwoOrdersLost());
            jet::setJetOpener({});
        }
        const QString picture =
            QDir(shots).filePath(english ? "conversion-en.png" : "conversion-he.png");
        bool shown = false;
        // The program's own box, shown once the handler is gone (the handler
        // only passes the call on: it is destroyed while the box stands).
        auto show = [&picture, &shown](const MsgBoxCall call) {
            setMsgBoxHandler({});
            QTimer::singleShot(1500, [&picture, &shown] {
                shown = QGuiApplication::primaryScreen()->grabWindow(0).save(picture);
                if (QWidget* box = QApplication::activeModalWidget()) box->close();
            });
            return MsgBox(call.prompt, call.style, call.title);
        };
        setMsgBoxHandler([&show](const MsgBoxCall& call) { return show(call); });
        FrmTovel window;
        const StartupResult r = RunStartup(window, folder.path());
        EXPECT_TRUE(r.ok) << r.error.toStdString();
        EXPECT_TRUE(shown) << picture.toStdString();
    }
}

} // namespace
