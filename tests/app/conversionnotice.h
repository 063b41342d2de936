// Start-up meeting a conversion that left rows out: the fixture that starts
// the program on a folder, and the Jet files of earlier installations it is
// given (tests/app/conversionnotice_test.cpp, conversionnotice_pictures.cpp).
#pragma once

#include "app/frmtovel.h"
#include "app/startup.h"
#include "db/newdb.h"
#include "platform/msgbox.h"
#include "shellfixture.h"
#include "support/fakejet.h"
#include "support/files.h"
#include "support/jetfixture.h"

#include <QDir>
#include <QString>
#include <QStringList>
#include <memory>

namespace conversiontest {

class ConversionNotice : public RealStartupFixture {
protected:
    void TearDown() override {
        tovel::jet::setJetOpener({});
        RealStartupFixture::TearDown();
    }
    // One start; the start's one message box.
    QString Start() {
        boxes.clear();
        tovel::FrmTovel window;
        const tovel::StartupResult r = tovel::RunStartup(window, folder.path());
        EXPECT_TRUE(r.ok) << r.error.toStdString();
        EXPECT_EQ(boxes.size(), 1u);
        return boxes.empty() ? QString() : boxes[0].prompt;
    }
    // The notes file the start wrote.
    QString Notes() {
        const QStringList notes =
            QDir(folder.path()).entryList({"Tovel-conversion-*.txt"}, QDir::Files);
        EXPECT_EQ(notes.size(), 1);
        return notes.isEmpty() ? QString()
                               : QString::fromUtf8(testsupport::FileBytes(folder.file(notes[0])));
    }
};

// The sample with orders 10419 and 10420 unreadable: the row offset of
// 10419 on its data page points past the page's end, and 10420, which ends
// where 10419 starts, is lost with it; libmdb passes both over.
inline QByteArray SampleWithTwoOrdersLost() {
    QByteArray bytes = testsupport::FileBytes(jettest::NwindPath());
    if (!jettest::LoseOrderRow(bytes, 10419)) return {};
    return bytes;
}

// A Jet file of an earlier installation whose settings say English, with
// members 6 and 7 left out.
inline tovel::jet::JetOpener EnglishFileOpener() {
    return [](const QString&, QString*) {
        jettest::FakeTable settings;
        settings.table.name = QStringLiteral("TBcontrol");
        settings.table.fields = {jettest::F("record", tovel::jet::FieldType::Integer),
                                 jettest::F("Language", tovel::jet::FieldType::Integer)};
        settings.rows = {{qint64(1), qint64(1)}};
        jettest::FakeTable members;
        members.table.name = QString::fromUtf8("מתפללים");
        members.table.fields = {jettest::F("ID", tovel::jet::FieldType::Long),
                                jettest::F("family", tovel::jet::FieldType::Text, 50)};
        members.table.rows = 3;
        members.rows = {{qint64(5), QString::fromUtf8("כהן")}};
        auto reader =
            std::make_unique<jettest::FakeReader>(QList<jettest::FakeTable>{settings, members});
        for (const char* key : {"6", "7"}) {
            tovel::jet::LeftOut lost;
            lost.table = members.table.name;
            lost.key = QStringLiteral("ID");
            lost.keyValue = QString::fromLatin1(key);
            reader->lost << lost;
        }
        return std::unique_ptr<tovel::jet::Reader>(std::move(reader));
    };
}

} // namespace conversiontest
