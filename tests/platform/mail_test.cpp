#include "platform/mail.h"

#include "support/loglines.h"
#include "support/tempfolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QTextStream>
#include <QTimer>
#include <gtest/gtest.h>

using tovel::IsMailAddress;
using tovel::MailMessage;
using tovel::RecordingMailSender;
using tovel::XdgEmailSender;

TEST(MailAddress, AcceptsPlainAddressesAndRejectsTheRest) {
    struct Case {
        const char* text;
        bool ok;
    } cases[] = {
        {"a@b.c", true}, // five characters, the shortest the window ever accepted
        {"yossi.cohen@example.co.il", true},
        {"first+tag@mail-host.org", true},
        {"a@bc", false},    // too short, and no dot
        {"abc.def", false}, // no @
        {"abc@def", false}, // no dot in the domain
        {"@b.co", false},   // no local part
        {"a@.co", false},   // empty label
        {"a@b.", false},    // empty last label
        {"a@b..co", false},
        {"a@@b.co", false},
        {"a@b@c.co", false},
        {"a b@c.co", false},        // blank inside
        {"a@c.co ", false},         // untrimmed
        {".a@b.co", false},         // dot at the start of the local part
        {"a..b@c.co", false},       // doubled dot
        {"a@-b.co", false},         // hyphen at a label edge
        {"a@b.co,c@d.co", false},   // two addresses
        {"a@b.co?cc=x@y.z", false}, // mailto trickery
        {"-a@b.co", false},         // would read as an option
        {"--attach=x@b.co", false},
        {"a-b@c.co", true}, // an inner hyphen is fine
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsMailAddress(QString::fromUtf8(c.text)), c.ok) << c.text;
}

TEST(RecordingMailSender, KeepsMessagesAndFailsOnRequest) {
    RecordingMailSender rec;
    MailMessage m{"a@b.co", "a@b.co", "subj", "body", {"/x/1.jpg"}};
    tovel::MailFailure failure;
    ASSERT_EQ(rec.send(m, &failure), tovel::MailHandOver::Done);
    ASSERT_EQ(rec.messages().size(), 1);
    EXPECT_EQ(rec.messages()[0].attachments, QStringList{"/x/1.jpg"});

    rec.setFailure(tovel::MailFailure{tovel::MailFailure::Refused, 9});
    EXPECT_EQ(rec.send(m, &failure), tovel::MailHandOver::Failed);
    EXPECT_EQ(failure.kind, tovel::MailFailure::Refused);
    EXPECT_EQ(failure.exitCode, 9);
    EXPECT_EQ(rec.messages().size(), 1);
}

TEST(MailSenderOfTheRun, DefaultsToXdgEmailAndTakesAnInstalledSender) {
    tovel::setMailSender(nullptr);
    EXPECT_NE(dynamic_cast<XdgEmailSender*>(&tovel::mailSender()), nullptr);
    auto rec = std::make_shared<RecordingMailSender>();
    tovel::setMailSender(rec);
    EXPECT_EQ(&tovel::mailSender(), rec.get());
    tovel::setMailSender(nullptr);
}

// A stand-in xdg-email, first on PATH, that writes the arguments it received
// (NUL-separated) to a file and exits with a chosen code.
class XdgEmailStandIn : public ::testing::Test {
protected:
    void SetUp() override {
        oldPath_ = qgetenv("PATH");
        const QString script = bin_.file("xdg-email");
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QTextStream(&f) << "#!/bin/sh\n"
                        << "printf '%s\\0' \"$@\" > '" << out() << "'\n"
                        << "echo 'stand-in complaint' >&2\n"
                        << "sleep \"${XDG_STANDIN_SLEEP:-0}\"\n"
                        << "exit \"${XDG_STANDIN_EXIT:-0}\"\n";
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", (bin_.path() + ":").toLocal8Bit() + oldPath_);
    }
    void TearDown() override {
        qputenv("PATH", oldPath_);
        qunsetenv("XDG_STANDIN_EXIT");
        qunsetenv("XDG_STANDIN_SLEEP");
    }
    QString out() const { return bin_.file("args.bin"); }
    QStringList received() const {
        QFile f(out());
        if (!f.open(QIODevice::ReadOnly)) return {};
        QStringList args = QString::fromUtf8(f.readAll()).split(QChar(0));
        if (!args.isEmpty() && args.back().isEmpty()) args.removeLast();
        return args;
    }

    TempFolder bin_;
    QByteArray oldPath_;
};

TEST_F(XdgEmailStandIn, ReceivesSubjectBodyAttachmentsInOrderAndTheAddress) {
    const MailMessage m{"yossi@example.co.il",
                        "yossi@example.co.il ",
                        "Re_mitpall",
                        "מצורף דוח Re_mitpall\nשורה שנייה",
                        {"/tmp/pic dir/2.jpg", "/tmp/pic dir/3.jpg"}};
    XdgEmailSender sender;
    ASSERT_EQ(sender.send(m, nullptr), tovel::MailHandOver::Done);
    const QStringList expected{"--utf8",
                               "--subject",
                               "Re_mitpall",
                               "--body",
                               "מצורף דוח Re_mitpall\nשורה שנייה",
                               "--attach",
                               "/tmp/pic dir/2.jpg",
                               "--attach",
                               "/tmp/pic dir/3.jpg",
                               "--to",
                               "yossi@example.co.il"};
    EXPECT_EQ(received(), expected);
}

TEST_F(XdgEmailStandIn, ShellCharactersArriveAsPlainText) {
    const MailMessage m{"a@b.co", "a@b.co", "x; touch pwned `id` $(id)", "'\"$HOME", {}};
    XdgEmailSender sender;
    ASSERT_EQ(sender.send(m, nullptr), tovel::MailHandOver::Done);
    EXPECT_EQ(received(), (QStringList{"--utf8", "--subject", "x; touch pwned `id` $(id)", "--body",
                                       "'\"$HOME", "--to", "a@b.co"}));
    EXPECT_FALSE(QFile::exists(QDir::current().filePath("pwned")));
}

// The exit codes of the hand-over tool: 3 (no method to open a mail address)
// and 4 (the opener found no mail program) are "no mail program"; another
// code is a refusal. The tool's output never reaches the user's text.
TEST_F(XdgEmailStandIn, ExitCodesTellNoMailProgramFromARefusal) {
    struct Case {
        const char* code;
        tovel::MailFailure::Kind kind;
    } cases[] = {
        {"3", tovel::MailFailure::NoMailProgram},
        {"4", tovel::MailFailure::NoMailProgram},
        {"1", tovel::MailFailure::Refused},
        {"5", tovel::MailFailure::Refused},
    };
    for (const Case& c : cases) {
        qputenv("XDG_STANDIN_EXIT", c.code);
        XdgEmailSender sender;
        tovel::MailFailure failure;
        EXPECT_EQ(sender.send(MailMessage{"a@b.co", "a@b.co", "s", "b", {}}, &failure),
                  tovel::MailHandOver::Failed)
            << c.code;
        EXPECT_EQ(failure.kind, c.kind) << c.code;
        EXPECT_EQ(failure.exitCode, QByteArray(c.code).toInt());
        for (bool english : {false, true}) {
            const QString text = tovel::MailFailureText(failure, english);
            EXPECT_FALSE(text.contains("stand-in complaint")) << text.toStdString();
            EXPECT_FALSE(text.contains(QChar(u'\n'))) << text.toStdString();
        }
    }
}

TEST(XdgEmailSender, ProgramThatCannotStartIsNoMailProgram) {
    TempFolder dir;
    XdgEmailSender sender(dir.file("no-such-mail-program"));
    tovel::MailFailure failure;
    EXPECT_EQ(sender.send(MailMessage{"a@b.co", "a@b.co", "s", "b", {}}, &failure),
              tovel::MailHandOver::Failed);
    EXPECT_EQ(failure.kind, tovel::MailFailure::NoMailProgram);
    EXPECT_EQ(tovel::MailFailureText(failure, true),
              "The message was not sent: no mail program was found.");
    EXPECT_EQ(tovel::MailFailureText(failure, false), "ההודעה לא נשלחה: לא נמצאה תוכנת דואר.");
}

// A hand-over tool still running when the wait ends: the message is the
// mail program's, its result not known yet (Pending). The program goes on
// meanwhile, and how the tool ends later is logged, a failure included.
TEST_F(XdgEmailStandIn, AToolStillRunningAfterTheWaitIsPendingAndItsEndIsLogged) {
    struct Case {
        const char* exitCode;
        const char* logged;
    } cases[] = {
        {"0", "ended after the wait: the message was handed over"},
        {"1", "ended with code 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exitCode);
        qputenv("XDG_STANDIN_SLEEP", "2");
        qputenv("XDG_STANDIN_EXIT", c.exitCode);
        testsupport::LogLines log;
        XdgEmailSender sender(QStringLiteral("xdg-email"), 400);
        int ticks = 0;
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
        ticker.start(50);
        tovel::MailFailure failure{tovel::MailFailure::Refused, 99};
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(sender.send(MailMessage{"a@b.co", "a@b.co", "s", "b", {}}, &failure),
                  tovel::MailHandOver::Pending);
        EXPECT_LT(clock.elapsed(), 1500);
        // The program's timers ran while it waited.
        EXPECT_GE(ticks, 4);
        EXPECT_TRUE(log.has("result is not known yet")) << log.lines().join('\n').toStdString();
        EXPECT_FALSE(log.has(QString::fromUtf8(c.logged)));
        EXPECT_TRUE(QTest::qWaitFor([&] { return log.has(QString::fromUtf8(c.logged)); }, 5000))
            << log.lines().join('\n').toStdString();
    }
}

// A tool that ends within the wait gives its result; the wait ends with it.
TEST_F(XdgEmailStandIn, AToolThatEndsWithinTheWaitGivesItsResult) {
    qputenv("XDG_STANDIN_SLEEP", "1");
    qputenv("XDG_STANDIN_EXIT", "1");
    XdgEmailSender sender(QStringLiteral("xdg-email"), 5000);
    tovel::MailFailure failure;
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(sender.send(MailMessage{"a@b.co", "a@b.co", "s", "b", {}}, &failure),
              tovel::MailHandOver::Failed);
    EXPECT_LT(clock.elapsed(), 4000);
    EXPECT_EQ(failure.kind, tovel::MailFailure::Refused);
    EXPECT_EQ(failure.exitCode, 1);
}
