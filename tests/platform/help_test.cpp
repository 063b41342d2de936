// Help pages on a desktop whose opener finds no browser, and paths inside
// right-to-left messages.
#include "platform/help.h"
#include "platform/ltr.h"
#include "platform/programfolder.h"
#include "support/boxes.h"
#include "support/tempfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(LtrIsolate, WrapsTheTextInALeftToRightIsolate) {
    EXPECT_EQ(tovel::LtrIsolate("/home/a/Tovel.dat"),
              QString(QChar(0x2066)) + "/home/a/Tovel.dat" + QChar(0x2069));
    EXPECT_EQ(tovel::LtrIsolate("-12.50"), QString(QChar(0x2066)) + "-12.50" + QChar(0x2069));
}

// Puts a stand-in for the desktop's opener first on PATH for one test.
class NoBrowser : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = qgetenv("PATH");
        QFile tool(bin_.file("xdg-open"));
        ASSERT_TRUE(tool.open(QIODevice::WriteOnly));
        tool.write(exitCode());
        tool.close();
        tool.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", bin_.path().toLocal8Bit() + ':' + path_);
        tovel::setUrlOpener({});
        QFile page(pages_.file("HlpMain.html"));
        ASSERT_TRUE(page.open(QIODevice::WriteOnly));
        page.write("<html></html>");
        page.close();
        tovel::setProgramFolder(pages_.path());
    }
    void TearDown() override {
        qputenv("PATH", path_);
        tovel::setProgramFolder(QString());
    }
    // xdg-open's own code for "no program to open it with".
    static QByteArray exitCode() { return "#!/bin/sh\nexit 3\n"; }
    // Lets the event loop run until the opener has ended and said so.
    static void waitForBox(const testsupport::Boxes& boxes) {
        for (int i = 0; i < 500 && boxes.calls.isEmpty(); ++i)
            QTest::qWait(10);
    }

    TempFolder bin_;
    TempFolder pages_;
    QByteArray path_;
};

TEST_F(NoBrowser, AHelpPageNoBrowserOpenedIsSaid) {
    testsupport::Boxes boxes(vb::vbOK);
    EXPECT_TRUE(tovel::ShowHelpPage("HlpMain.html", false));
    waitForBox(boxes);
    ASSERT_EQ(boxes.calls.size(), 1);
    const QString path = QDir::cleanPath(pages_.file("HlpMain.html"));
    EXPECT_EQ(boxes.calls[0].prompt,
              "לא ניתן לפתוח את דף העזרה " + tovel::LtrIsolate(path) + ": אין דפדפן שפתח אותו !!!");
    boxes.clear();
    EXPECT_TRUE(tovel::ShowHelpPage("HlpMain.html", true));
    waitForBox(boxes);
    ASSERT_EQ(boxes.calls.size(), 1);
    EXPECT_TRUE(boxes.calls[0].prompt.startsWith("The help page " + tovel::LtrIsolate(path)));
}

} // namespace
