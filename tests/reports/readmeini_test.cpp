// The README's example of the installation settings file, as it stands in
// the README, read by the program: each key on its own line, so that each
// feedback recipient gets the address and the name shown for it.
#include "platform/installsettings.h"
#include "platform/mail.h"
#include "platform/programfolder.h"
#include "reports/engine/formmail.h"
#include "support/tempfolder.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>

using namespace tovel;

namespace {

// The indented block under the README's "## Installation settings".
QString ReadmeIniBlock() {
    QFile f(qEnvironmentVariable("TOVEL_SOURCE_DIR") + QStringLiteral("/README.md"));
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
    const qsizetype heading = lines.indexOf(QStringLiteral("## Installation settings"));
    if (heading < 0) return {};
    QStringList block;
    for (qsizetype i = heading + 1; i < lines.size() && !lines[i].startsWith(u'#'); ++i) {
        if (lines[i].startsWith(QStringLiteral("    ")))
            block << lines[i].mid(4);
        else if (!block.isEmpty())
            break;
    }
    return block.join(u'\n') + u'\n';
}

TEST(ReadmeIni, TheExampleGivesBothRecipientsTheirAddressAndName) {
    const QString ini = ReadmeIniBlock();
    ASSERT_TRUE(ini.contains(QStringLiteral("[feedback]"))) << ini.toStdString();
    TempFolder folder;
    {
        QFile out(folder.file(QStringLiteral("tovel.ini")));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(ini.toUtf8());
    }
    setProgramFolder(folder.path());
    const auto recipients = FeedbackRecipients();
    const QStringList defaults = {QStringLiteral("feedback@tovel.example"),
                                  QStringLiteral("support@tovel.example")};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i + 1);
        const QString address = recipients[i].address;
        const QString name = recipients[i].displayName;
        // What the README sets, not the built-in recipient.
        EXPECT_FALSE(defaults.contains(address)) << address.toStdString();
        EXPECT_TRUE(IsMailAddress(address)) << address.toStdString();
        EXPECT_FALSE(name.isEmpty());
        EXPECT_FALSE(name.contains(u'=')) << name.toStdString();
        EXPECT_TRUE(ini.contains(QStringLiteral("address%1=%2\n").arg(i + 1).arg(address)));
        EXPECT_TRUE(ini.contains(QStringLiteral("name%1=%2\n").arg(i + 1).arg(name)));
    }
    EXPECT_NE(recipients[0].address, recipients[1].address);
    // The web address of the credit line, alone on its line too.
    EXPECT_EQ(InstallationSetting(QStringLiteral("product"), QStringLiteral("webAddress"), {}),
              QStringLiteral("www.tovelon.co.il"));
    setProgramFolder({});
}

// A value is what is written after the "=" to the line's end: a comma, a
// ";" or a quote inside it stays, a Windows line end does not.
TEST(InstallationSettings, AValueIsTheWholeRestOfItsLine) {
    TempFolder folder;
    {
        QFile out(folder.file(QStringLiteral("tovel.ini")));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QStringLiteral("[product]\r\n"
                                 "webAddress = www.example.org \r\n"
                                 "; name1=not a value\r\n"
                                 "[feedback]\n"
                                 "name1=הגבאי, ראשי\n"
                                 "name2= הגזבר ; ושותפו \n"
                                 "address1=\"gabbai\"@example.org\n"
                                 "address2=a=b@example.org\n"
                                 "  ; a comment after blanks\n"
                                 "[other]\n"
                                 "name3=elsewhere\n")
                      .toUtf8());
    }
    setProgramFolder(folder.path());
    const struct {
        const char* group;
        const char* key;
        const char* value;
    } cases[] = {
        {"product", "webAddress", "www.example.org"},
        {"feedback", "name1", "הגבאי, ראשי"},
        {"feedback", "name2", "הגזבר ; ושותפו"},
        {"feedback", "address1", "\"gabbai\"@example.org"},
        {"feedback", "address2", "a=b@example.org"},
        {"feedback", "name3", "(none)"},
        {"product", "name1", "(none)"},
        {"other", "name3", "elsewhere"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.group) + "/" + c.key);
        EXPECT_EQ(InstallationSetting(QString::fromUtf8(c.group), QString::fromUtf8(c.key),
                                      QStringLiteral("(none)")),
                  QString::fromUtf8(c.value));
    }
    setProgramFolder({});
}

} // namespace
