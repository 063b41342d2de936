#include "reports/engine/formmail.h"
#include "reports/engine/formsendto.h"

#include "common/dbmain.h"
#include "common/lang.h"
#include "db/dbdef.h"
#include "db/newdb.h"
#include "db/stationwait.h"
#include "platform/ltr.h"
#include "platform/mail.h"
#include "platform/msgbox.h"
#include "platform/programfolder.h"
#include "platform/waitline.h"
#include "support/focus.h"
#include "support/layoutcheck.h"
#include "support/loglines.h"
#include "support/longvalues.h"
#include "support/press.h"
#include "support/stations.h"
#include "support/tempfolder.h"
#include "support/typetext.h"
#include "support/waitlinewatch.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

using namespace tovel;

namespace {

// A fresh data file with members' and remembered addresses, the mail program
// replaced by a recorder, and message boxes answered and remembered.
class MailWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        setProgramFolder(folder_.path());
        QDir(folder_.path()).mkdir("pic");
        QString error;
        ASSERT_TRUE(OpenDataFiles(folder_.path(), &error)) << error.toStdString();
        QSqlQuery q(DbMain());
        ASSERT_TRUE(q.exec("INSERT INTO TBmitpall (ID, family, Email) VALUES "
                           "(1,'כהן','cohen@example.org'),(2,'לוי','cohen@example.org'),"
                           "(3,'ישראלי',''),(4,'גבאי',NULL),(5,'אברהם','avraham@example.org')"));
        ASSERT_TRUE(q.exec("INSERT INTO TBmail (Email) VALUES ('avraham@example.org'),('')"));
        recorder_ = std::make_shared<RecordingMailSender>();
        setMailSender(recorder_);
        setMsgBoxHandler([this](const MsgBoxCall& call) {
            boxes_.append(call);
            return vb::vbOK;
        });
    }
    void TearDown() override {
        setMsgBoxHandler({});
        setMailSender(nullptr);
        CloseDataFiles();
        setProgramFolder(QString());
    }

    QString page(int n, bool create = true) {
        const QString path = folder_.file(QString("pic/%1.jpg").arg(n));
        if (create) {
            QFile f(path);
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("\xFF\xD8\xFF\xD9");
        }
        return path;
    }
    static QStringList tbmail() {
        QSqlQuery q(DbMain());
        q.exec("SELECT Email FROM TBmail WHERE Email > '' ORDER BY rowid");
        QStringList out;
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
    template <class W> static void leave(W* w, const QString& address) {
        auto* box = w->template findChild<QComboBox*>("כתובת");
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QCoreApplication::sendEvent(box, &in);
        box->setEditText(address);
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(box, &out);
    }
    static void click(QWidget* w, const char* name) {
        if (!w->isVisible()) {
            ASSERT_TRUE(testsupport::Activate(w));
        }
        testsupport::Press(w->findChild<QPushButton*>(QString::fromUtf8(name)));
    }
    static bool noticeShown(QWidget* w) { return !w->findChild<QLabel*>("sends")->isHidden(); }
    // The installation's settings file, as a user writes it.
    static void WriteFeedbackSettings(const QString& text) {
        QFile f(FeedbackSettingsFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
    }

    TempFolder folder_;
    std::shared_ptr<RecordingMailSender> recorder_;
    QList<MsgBoxCall> boxes_;
};

} // namespace

TEST_F(MailWindowTest, LoadTakesSubjectAndMessageFromTheReportKeyAndListsAddresses) {
    FormSendTo w("Re_mitpall", 1, 1, {});
    EXPECT_EQ(w.windowTitle(), "שלח משוב");
    EXPECT_EQ(w.findChild<QLineEdit*>("נושא")->text(), "Re_mitpall");
    EXPECT_EQ(w.findChild<QTextEdit*>("הודעה")->toPlainText(), "מצורף דוח Re_mitpall");
    EXPECT_EQ(w.layoutDirection(), Qt::RightToLeft);
    EXPECT_TRUE(w.findChild<QLabel*>("sends")->isHidden());
    EXPECT_EQ(w.findChild<QLabel*>("sends")->text(), "ההודעה נשלחה!!!");
    QComboBox* box = w.findChild<QComboBox*>("כתובת");
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    // Members first, each address once; then TBmail, so an address held in
    // both is offered twice; empty and Null addresses are left out.
    EXPECT_EQ(items,
              (QStringList{"avraham@example.org", "cohen@example.org", "avraham@example.org"}));
}

TEST_F(MailWindowTest, SendsTheExportedPagesInOrderWithSubjectAndBody) {
    page(1); // left in the folder by an earlier export: must not go out
    const QStringList exported{page(2), page(3), page(4)};
    FormSendTo w("דוח_כספים_חבר", 2, 4, exported);
    w.findChild<QComboBox*>("כתובת")->setEditText("  gabbai@example.org ");
    click(&w, "שלח");

    ASSERT_TRUE(boxes_.isEmpty()) << boxes_[0].prompt.toStdString();
    ASSERT_EQ(recorder_->messages().size(), 1);
    const MailMessage& m = recorder_->messages()[0];
    EXPECT_EQ(m.address, "gabbai@example.org");
    EXPECT_EQ(m.displayName, "  gabbai@example.org ");
    EXPECT_EQ(m.subject, "דוח_כספים_חבר");
    EXPECT_EQ(m.body, "מצורף דוח דוח_כספים_חבר");
    EXPECT_EQ(m.attachments, exported);
    EXPECT_TRUE(noticeShown(&w));
}

TEST_F(MailWindowTest, RangeOfZeroSendsNoAttachments) {
    FormSendTo w("Re_olim", 0, 0, {page(1)});
    w.findChild<QComboBox*>("כתובת")->setEditText("a@b.co");
    click(&w, "שלח");
    ASSERT_EQ(recorder_->messages().size(), 1);
    EXPECT_TRUE(recorder_->messages()[0].attachments.isEmpty());
}

TEST_F(MailWindowTest, MissingPageFileSendsNothingAndSaysWhichFile) {
    const QString missing = page(3, false);
    FormSendTo w("Re_olim", 2, 3, {page(2), missing});
    w.findChild<QComboBox*>("כתובת")->setEditText("a@b.co");
    click(&w, "שלח");
    EXPECT_TRUE(recorder_->messages().isEmpty());
    ASSERT_EQ(boxes_.size(), 1);
    EXPECT_TRUE(boxes_[0].prompt.contains(missing));
    EXPECT_FALSE(noticeShown(&w));
}

TEST_F(MailWindowTest, TypedAddressIsRememberedOnceAndOfferedAtOnce) {
    FormSendTo w("Re_mitpall", 1, 1, {});
    leave(&w, "new@example.org");
    QComboBox* box = w.findChild<QComboBox*>("כתובת");
    EXPECT_EQ(box->currentText(), "new@example.org");
    EXPECT_NE(box->findText("new@example.org"), -1);
    leave(&w, "new@example.org");
    leave(&w, "NEW@example.org"); // the same address in other case
    leave(&w, "");
    EXPECT_EQ(tbmail(), (QStringList{"avraham@example.org", "new@example.org"}));
    EXPECT_TRUE(boxes_.isEmpty());
}

TEST_F(MailWindowTest, AddressLongerThanTheFieldIsNotStoredAndSaysSo) {
    FormSendTo w("Re_mitpall", 1, 1, {});
    const QString longAddress = QString(45, 'x') + "@example.org";
    leave(&w, longAddress);
    EXPECT_EQ(tbmail(), QStringList{"avraham@example.org"});
    ASSERT_EQ(boxes_.size(), 1);
    EXPECT_EQ(w.findChild<QComboBox*>("כתובת")->currentText(), longAddress);
}

// An address that cannot be remembered, left by a press on Send: the
// message comes once, the press still sends, and the next press sends again.
TEST_F(MailWindowTest, APressOnSendThatLeavesATooLongAddressSendsAfterTheMessage) {
    FormSendTo w("Re_olim", 0, 0, {});
    ASSERT_TRUE(testsupport::Activate(&w));
    auto* box = w.findChild<QComboBox*>("כתובת");
    box->setFocus();
    box->lineEdit()->selectAll();
    const QString longAddress = QString(45, 'x') + "@example.org";
    testsupport::TypeText(box, longAddress);
    ASSERT_EQ(box->currentText(), longAddress);
    testsupport::Press(w.findChild<QPushButton*>("שלח"));
    ASSERT_EQ(boxes_.size(), 1);
    EXPECT_EQ(boxes_[0].prompt, "כתובת ארוכה מ-50 תווים אינה נשמרת ברשימת הכתובות!!!");
    ASSERT_EQ(recorder_->messages().size(), 1);
    EXPECT_EQ(recorder_->messages()[0].address, longAddress);
    EXPECT_FALSE(w.findChild<QPushButton*>("שלח")->isDown());
    testsupport::Press(w.findChild<QPushButton*>("שלח"));
    EXPECT_EQ(recorder_->messages().size(), 2);
    EXPECT_EQ(boxes_.size(), 1);
    EXPECT_EQ(tbmail(), QStringList{"avraham@example.org"});
}

TEST_F(MailWindowTest, ValidationMessagesSendNothing) {
    struct Case {
        const char* address;
        const char* subject;
        const char* message;
        const char* expected;
    } cases[] = {
        {"", "s", "m", "בחר נמען דאר!!!"},          {"a@bc", "s", "m", "בחר נמען דאר!!!"},
        {"abcdef.gh", "s", "m", "בחר נמען דאר!!!"}, {"abc@defgh", "s", "m", "בחר נמען דאר!!!"},
        {"@.abc", "s", "m", "בחר נמען דאר!!!"}, // 5 characters with @ and . but no address
        {"a@b@c.de", "s", "m", "בחר נמען דאר!!!"},  {"a@b.c", "", "m", "בחר נושא!!!"},
        {"a@b.c", "s", "", "בחר הודעה!!!"},
    };
    for (const auto& c : cases) {
        boxes_.clear();
        FormSendTo w("Re_mitpall", 1, 1, {});
        w.findChild<QComboBox*>("כתובת")->setEditText(QString::fromUtf8(c.address));
        w.findChild<QLineEdit*>("נושא")->setText(QString::fromUtf8(c.subject));
        w.findChild<QTextEdit*>("הודעה")->setPlainText(QString::fromUtf8(c.message));
        click(&w, "שלח");
        ASSERT_EQ(boxes_.size(), 1) << c.address;
        EXPECT_EQ(boxes_[0].prompt, QString::fromUtf8(c.expected)) << c.address;
        EXPECT_EQ(boxes_[0].style, vb::vbOKOnly + kMsgStyleDefault);
        EXPECT_FALSE(noticeShown(&w));
    }
    EXPECT_TRUE(recorder_->messages().isEmpty());
}

TEST_F(MailWindowTest, FailedHandOverIsReportedAndNoSentNotice) {
    recorder_->setFailure(MailFailure{MailFailure::Refused, 7});
    FormSendTo w("Re_mitpall", 1, 1, {page(1)});
    w.findChild<QComboBox*>("כתובת")->setEditText("a@b.co");
    click(&w, "שלח");
    EXPECT_FALSE(noticeShown(&w));
    ASSERT_EQ(boxes_.size(), 1);
    EXPECT_NE(boxes_[0].prompt, "ההודעה נשלחה!!!");
    EXPECT_EQ(boxes_[0].prompt, "ההודעה לא נשלחה: תוכנת הדואר דחתה אותה (קוד 7).");
    // Nothing the user typed is lost.
    EXPECT_EQ(w.findChild<QLineEdit*>("נושא")->text(), "Re_mitpall");

    recorder_->setFailure(std::nullopt);
    click(&w, "שלח");
    EXPECT_TRUE(noticeShown(&w));
    // Touching the address box again hides the notice.
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QCoreApplication::sendEvent(w.findChild<QComboBox*>("כתובת"), &in);
    EXPECT_FALSE(noticeShown(&w));
}

TEST_F(MailWindowTest, MemberMailHasTheAddressEmptyTextsAndNoAttachments) {
    std::unique_ptr<FormSendTo> w(FormSendTo::createForMember(" cohen@example.org"));
    EXPECT_EQ(w->findChild<QComboBox*>("כתובת")->currentText(), " cohen@example.org");
    EXPECT_TRUE(w->findChild<QLineEdit*>("נושא")->text().isEmpty());
    EXPECT_TRUE(w->findChild<QTextEdit*>("הודעה")->toPlainText().isEmpty());
    page(1);
    w->findChild<QLineEdit*>("נושא")->setText("שלום");
    w->findChild<QTextEdit*>("הודעה")->setPlainText("תזכורת");
    click(w.get(), "שלח");
    ASSERT_EQ(recorder_->messages().size(), 1);
    EXPECT_EQ(recorder_->messages()[0].address, "cohen@example.org");
    EXPECT_TRUE(recorder_->messages()[0].attachments.isEmpty());
}

TEST_F(MailWindowTest, MemberCommandOpensTheWindowOnlyForAnAddress) {
    for (const char* address : {"   ", "levi@example.org"}) {
        QString shown;
        bool opened = false;
        QTimer::singleShot(0, [&] {
            if (auto* w = QApplication::activeModalWidget()) {
                opened = true;
                shown = w->findChild<QComboBox*>("כתובת")->currentText();
                w->close();
            }
        });
        FormSendTo::SendToMember(QString::fromUtf8(address));
        QCoreApplication::processEvents(); // the timer, when nothing was shown
        EXPECT_EQ(opened, QString::fromUtf8(address).trimmed() != "") << address;
        if (opened) {
            EXPECT_EQ(shown, "levi@example.org");
        }
    }
}

TEST_F(MailWindowTest, FeedbackWithBothBoxesSendsTwoMessagesInBoxOrder) {
    WriteFeedbackSettings("[feedback]\naddress1=first@example.org\nname1=צוות ראשון\n"
                          "address2= second@example.org \nname2=צוות שני\n");
    FormMail w;
    EXPECT_EQ(w.windowTitle(), "שלח משוב");
    EXPECT_EQ(w.findChildren<QCheckBox*>("mail").size(), 2);
    EXPECT_EQ(w.mail(0)->text(), "first@example.org");
    EXPECT_EQ(w.findChild<QLineEdit*>("נושא")->text(), "תוכנת טובלון");
    EXPECT_EQ(w.findChild<QTextEdit*>("הודעה")->toPlainText(), "אחלה של תוכנה!!!");
    w.mail(1)->setChecked(true);
    w.mail(0)->setChecked(true);
    click(&w, "שלח");
    ASSERT_TRUE(boxes_.isEmpty());
    ASSERT_EQ(recorder_->messages().size(), 2);
    const MailMessage& a = recorder_->messages()[0];
    const MailMessage& b = recorder_->messages()[1];
    EXPECT_EQ(a.address, "first@example.org");
    EXPECT_EQ(a.displayName, "צוות ראשון");
    EXPECT_EQ(b.address, "second@example.org");
    EXPECT_EQ(b.displayName, "צוות שני");
    for (const MailMessage& m : recorder_->messages()) {
        EXPECT_EQ(m.subject, "תוכנת טובלון");
        EXPECT_EQ(m.body, "אחלה של תוכנה!!!");
        EXPECT_TRUE(m.attachments.isEmpty());
    }
    EXPECT_TRUE(noticeShown(&w));
    testsupport::PressMark(w.mail(1)); // untick: the notice goes
    EXPECT_FALSE(noticeShown(&w));
    recorder_->clear();
    click(&w, "שלח");
    ASSERT_EQ(recorder_->messages().size(), 1);
    EXPECT_EQ(recorder_->messages()[0].address, "first@example.org");
}

TEST_F(MailWindowTest, FeedbackValidationAndFailure) {
    WriteFeedbackSettings("[feedback]\naddress1=first@example.org\nname1=צוות ראשון\n"
                          "address2=second@example.org\nname2=צוות שני\n");
    FormMail w;
    EXPECT_EQ(w.mail(0)->text(), FeedbackRecipients()[0].address);
    EXPECT_TRUE(IsMailAddress(FeedbackRecipients()[1].address));

    click(&w, "שלח");
    ASSERT_EQ(boxes_.size(), 1);
    EXPECT_EQ(boxes_[0].prompt, "בחר נמען דאר!!!");

    w.mail(0)->setChecked(true);
    w.findChild<QLineEdit*>("נושא")->clear();
    click(&w, "שלח");
    EXPECT_EQ(boxes_.last().prompt, "בחר נושא!!!");

    w.findChild<QLineEdit*>("נושא")->setText("s");
    w.findChild<QTextEdit*>("הודעה")->clear();
    click(&w, "שלח");
    EXPECT_EQ(boxes_.last().prompt, "בחר הודעה!!!");
    EXPECT_TRUE(recorder_->messages().isEmpty());

    w.findChild<QTextEdit*>("הודעה")->setPlainText("m");
    recorder_->setFailure(MailFailure{MailFailure::NoMailProgram, 3});
    click(&w, "שלח");
    EXPECT_EQ(boxes_.last().prompt, "ההודעה לא נשלחה: לא נמצאה תוכנת דואר.");
    EXPECT_FALSE(noticeShown(&w));
}

// The window offers the stored addresses but chooses none: a press on Send
// right away sends to nobody.
TEST_F(MailWindowTest, OpensWithTheAddressBoxEmpty) {
    FormSendTo w("Re_mitpall", 1, 1, {page(1)});
    ASSERT_TRUE(testsupport::Activate(&w));
    auto* box = w.findChild<QComboBox*>("כתובת");
    EXPECT_TRUE(box->currentText().isEmpty()) << box->currentText().toStdString();
    EXPECT_GT(box->count(), 0);
    click(&w, "שלח");
    ASSERT_EQ(boxes_.size(), 1);
    EXPECT_EQ(boxes_[0].prompt, "בחר נמען דאר!!!");
    EXPECT_TRUE(recorder_->messages().isEmpty());
    EXPECT_EQ(tbmail(), QStringList{"avraham@example.org"});
}

// Only a plain address is remembered, trimmed, when the box is left; a text
// that is refused is not kept or offered. An address that begins with "-"
// is refused, so that it never reaches the hand-over as an option.
TEST_F(MailWindowTest, OnlyAnAddressThatPassesTheCheckIsRemembered) {
    struct Case {
        const char* typed;
        const char* stored; // "" for nothing stored
    } cases[] = {
        {"a@b", ""},
        {"x@y.co, evil@z.com", ""},
        {"-oProxyCommand=x@y.co", ""},
        {"  gabbai@example.org  ", "gabbai@example.org"},
        {"plain text", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        FormSendTo w("Re_mitpall", 1, 1, {});
        ASSERT_TRUE(testsupport::Activate(&w));
        auto* box = w.findChild<QComboBox*>("כתובת");
        box->setFocus();
        testsupport::TypeText(box, QString::fromUtf8(c.typed));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_NE(QApplication::focusWidget(), box->lineEdit());
        QStringList expected{"avraham@example.org"};
        if (*c.stored) expected << QString::fromUtf8(c.stored);
        EXPECT_EQ(tbmail(), expected);
        // What was typed stays in the box.
        EXPECT_EQ(box->currentText(), QString::fromUtf8(c.typed));
        QSqlQuery q(DbMain());
        ASSERT_TRUE(q.exec("DELETE FROM TBmail WHERE Email <> 'avraham@example.org'"));
    }
    // Two lines pasted into the box: not one address, not kept.
    FormSendTo w("Re_mitpall", 1, 1, {});
    ASSERT_TRUE(testsupport::Activate(&w));
    auto* box = w.findChild<QComboBox*>("כתובת");
    box->setFocus();
    QApplication::clipboard()->setText("a@b.co\nevil@z.com");
    QTest::keyClick(box->lineEdit(), Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(tbmail(), QStringList{"avraham@example.org"});
    EXPECT_TRUE(boxes_.isEmpty());
}

TEST_F(MailWindowTest, AnAddressBeginningWithADashIsNotSent) {
    FormSendTo w("Re_mitpall", 1, 1, {});
    ASSERT_TRUE(testsupport::Activate(&w));
    auto* box = w.findChild<QComboBox*>("כתובת");
    box->setFocus();
    testsupport::TypeText(box, "-x@y.co");
    ASSERT_EQ(box->currentText(), "-x@y.co");
    click(&w, "שלח");
    ASSERT_EQ(boxes_.size(), 1);
    EXPECT_EQ(boxes_[0].prompt, "בחר נמען דאר!!!");
    EXPECT_TRUE(recorder_->messages().isEmpty());
}

// With the real hand-over: a mail program that is missing, or a hand-over
// tool that finds none and says so at length, gives one line in the
// windows' language, and the tool's words go to the log only.
TEST_F(MailWindowTest, NoMailProgramIsOneLineInTheWindowsLanguage) {
    TempFolder bin;
    const QString script = bin.file("xdg-email");
    {
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n"
                "i=0; while [ $i -lt 70 ]; do echo \"/usr/bin/xdg-open: 882: browser$i: not "
                "found mailto:?subject=%D7%AA\"; i=$((i+1)); done\n"
                "exit \"${STANDIN_EXIT:-3}\"\n");
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    TempFolder empty;
    const QByteArray oldPath = qgetenv("PATH");
    struct Case {
        const char* how;
        QString path;
        const char* exitCode;
        int language;
        const char* said;
    } cases[] = {
        {"tool finds no mail program", bin.path(), "3", 0, "ההודעה לא נשלחה: לא נמצאה תוכנת דואר."},
        {"opener finds no mail program", bin.path(), "4", 1,
         "The message was not sent: no mail program was found."},
        {"no hand-over tool", empty.path(), "0", 0, "ההודעה לא נשלחה: לא נמצאה תוכנת דואר."},
        {"no hand-over tool", empty.path(), "0", 1,
         "The message was not sent: no mail program was found."},
        {"tool refuses", bin.path(), "1", 0, "ההודעה לא נשלחה: תוכנת הדואר דחתה אותה (קוד 1)."},
    };
    setMailSender(nullptr); // the hand-over of the run
    WriteFeedbackSettings("[feedback]\naddress1=first@example.org\nname1=צוות ראשון\n"
                          "address2=second@example.org\nname2=צוות שני\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        qputenv("PATH", c.path.toLocal8Bit());
        qputenv("STANDIN_EXIT", c.exitCode);
        QSqlQuery q(DbMain());
        ASSERT_TRUE(q.exec(QString("UPDATE TBcontrol SET Language = %1").arg(c.language)));
        boxes_.clear();
        FormMail w;
        ASSERT_TRUE(testsupport::Activate(&w));
        testsupport::PressMark(w.mail(0));
        testsupport::PressMark(w.mail(1));
        click(&w, "שלח");
        ASSERT_EQ(boxes_.size(), 1);
        const QString prompt = boxes_[0].prompt;
        // No mail program: the one line; a refusal: one line per recipient.
        if (QByteArray(c.exitCode) == "1") {
            EXPECT_TRUE(prompt.contains(QString::fromUtf8(c.said))) << prompt.toStdString();
            EXPECT_EQ(prompt.count(u'\n'), 1) << prompt.toStdString();
        } else {
            EXPECT_EQ(prompt, QString::fromUtf8(c.said));
        }
        EXPECT_FALSE(prompt.contains("browser")) << prompt.toStdString();
        EXPECT_FALSE(noticeShown(&w));
    }
    qputenv("PATH", oldPath);
    qunsetenv("STANDIN_EXIT");
}

// A member's address as long as the field holds: the mail window keeps its
// own width, and on a 1024 x 768 screen its labels, its buttons and the sent
// notice stay on the screen and pass the layout check, in Hebrew and in
// English. With TOVEL_PICTURES naming a folder the screen is saved there.
TEST_F(MailWindowTest, ALongAddressLeavesTheWindowOnASmallScreen) {
    QSqlQuery q(DbMain());
    q.prepare("INSERT INTO TBmitpall (ID, family, Email) VALUES (6, 'ארוך', ?)");
    q.addBindValue(testsupport::kLongestEmail);
    ASSERT_TRUE(q.exec());
    ASSERT_EQ(testsupport::kLongestEmail.size(), 255);
    const QRect small(0, 0, 1024, 768);
    const QString pictures = qEnvironmentVariable("TOVEL_PICTURES");
    for (int language : {0, 1}) {
        SCOPED_TRACE(language);
        ASSERT_TRUE(q.exec(QString("UPDATE TBcontrol SET Language = %1").arg(language)));
        FormSendTo w("Re_mitpall", 1, 1, {page(1)});
        auto* box = w.findChild<QComboBox*>("כתובת");
        ASSERT_NE(box->findText(testsupport::kLongestEmail), -1);
        ASSERT_TRUE(testsupport::Activate(&w));
        EXPECT_LE(w.frameGeometry().width(), small.width());
        EXPECT_LE(w.frameGeometry().height(), small.height());
        // The longest address that can be sent, typed and sent (it is too
        // long for the remembered addresses, and says so as the box is left).
        boxes_.clear();
        box->setFocus();
        testsupport::TypeText(box, testsupport::kLongestEmail.mid(1));
        click(&w, "שלח");
        ASSERT_EQ(boxes_.size(), 1);
        EXPECT_TRUE(boxes_[0].prompt.startsWith("כתובת ארוכה")) << boxes_[0].prompt.toStdString();
        ASSERT_EQ(recorder_->messages().size(), 2 * language + 1);
        EXPECT_EQ(recorder_->messages().last().address, testsupport::kLongestEmail.mid(1));
        EXPECT_TRUE(noticeShown(&w));
        EXPECT_LE(w.frameGeometry().width(), small.width());
        // A short address sent: the window as the layout check sees it,
        // the long address still among those offered.
        box->setFocus();
        box->lineEdit()->selectAll();
        testsupport::TypeText(box, "gabbai@example.org");
        click(&w, "שלח");
        ASSERT_EQ(boxes_.size(), 1);
        ASSERT_TRUE(noticeShown(&w));
        // Every control whole inside the window, every label at its full width.
        for (QWidget* part : w.findChildren<QWidget*>()) {
            if (!part->isVisible() || part->parentWidget() != &w) continue;
            EXPECT_TRUE(w.rect().contains(part->geometry())) << part->objectName().toStdString();
        }
        for (QLabel* label : w.findChildren<QLabel*>()) {
            if (label->isVisible()) {
                EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
            }
        }
        const QStringList faults = testsupport::LayoutFaults(&w);
        EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
        if (!pictures.isEmpty())
            w.screen()->grabWindow(0).save(
                QString("%1/mail-long-address-%2.png").arg(pictures, language ? "en" : "he"));
    }
}

namespace {

// A stand-in hand-over tool, first on PATH while it stands, that waits the
// seconds given and ends with the code given.
class SlowMailTool {
public:
    SlowMailTool(const char* seconds, const char* exitCode) : oldPath_(qgetenv("PATH")) {
        const QString script = bin_.file("xdg-email");
        QFile f(script);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("#!/bin/sh\nsleep ") + seconds + "\nexit " + exitCode + "\n");
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", (bin_.path() + ":").toLocal8Bit() + oldPath_);
    }
    ~SlowMailTool() { qputenv("PATH", oldPath_); }

private:
    TempFolder bin_;
    QByteArray oldPath_;
};

} // namespace

// A hand-over that is still running when the wait ends: meanwhile the
// window shows the wait line and takes what is typed, its buttons held;
// then it says that the message is with the mail program and its result is
// not known yet (no sent notice), in the windows' language, and how the
// hand-over ends is logged.
TEST_F(MailWindowTest, AHandOverStillRunningAfterTheWaitIsSaidAsNotKnownYet) {
    struct Case {
        int language;
        const char* said;
        const char* line;
    } cases[] = {
        {0, "ההודעה הועברה לתוכנת הדואר; עדיין לא ידוע אם נשלחה.",
         "מעביר את ההודעה לתוכנת הדואר..."},
        {1, "The message was handed to the mail program; whether it was sent is not known yet.",
         "Handing the message to the mail program..."},
    };
    const QString pictures = qEnvironmentVariable("TOVEL_PICTURES");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        SlowMailTool tool("3", "1");
        setMailSender(std::make_shared<XdgEmailSender>(QStringLiteral("xdg-email"), 1500));
        testsupport::LogLines log;
        QSqlQuery q(DbMain());
        ASSERT_TRUE(q.exec(QString("UPDATE TBcontrol SET Language = %1").arg(c.language)));
        boxes_.clear();
        FormSendTo w("Re_mitpall", 1, 1, {page(1)});
        w.findChild<QComboBox*>("כתובת")->setEditText("a@b.co");
        auto* message = w.findChild<QTextEdit*>("הודעה");
        bool lineShown = false, buttonsHeld = false, typed = false, closed = false;
        QTimer::singleShot(1000, [&] {
            auto* line = w.findChild<QLabel*>("waiting");
            lineShown = line && line->isVisible() && line->text() == QString::fromUtf8(c.line);
            buttonsHeld = !w.findChild<QPushButton*>("שלח")->isEnabled() &&
                          !w.findChild<QPushButton*>("סיים")->isEnabled();
            message->setFocus();
            message->moveCursor(QTextCursor::End);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_X);
            typed = message->toPlainText().endsWith('x');
            // Escape does not close the window while the hand-over runs.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            closed = !w.isVisible();
            if (!pictures.isEmpty())
                w.screen()->grabWindow(0).save(
                    QString("%1/mail-wait-%2.png").arg(pictures, c.language ? "en" : "he"));
        });
        click(&w, "שלח");
        EXPECT_TRUE(lineShown);
        EXPECT_TRUE(buttonsHeld);
        EXPECT_TRUE(typed);
        EXPECT_FALSE(closed);
        ASSERT_EQ(boxes_.size(), 1);
        EXPECT_EQ(boxes_[0].prompt, QString::fromUtf8(c.said));
        EXPECT_FALSE(noticeShown(&w));
        EXPECT_FALSE(w.findChild<QLabel*>("waiting")->isVisible());
        EXPECT_TRUE(w.findChild<QPushButton*>("שלח")->isEnabled());
        // The tool fails after the wait: the log says so.
        EXPECT_TRUE(QTest::qWaitFor([&] { return log.has("ended with code 1"); }, 5000))
            << log.lines().join('\n').toStdString();
    }
}

namespace {

const char kMailHoldVariable[] = "TOVEL_MAIL_HOLDING_STATION";

// The other station: writes to the data file and keeps the write open (the
// file's write lock) for the milliseconds given, saying so by creating
// `held`; then lets go without keeping the change.
TEST(MailHoldingStation, HoldsTheFile) {
    const QString task = qEnvironmentVariable(kMailHoldVariable);
    if (task.isEmpty()) GTEST_SKIP() << "runs as the other station only";
    const QStringList parts = task.split(u'|');
    ASSERT_EQ(parts.size(), 3);
    QString error;
    ASSERT_TRUE(OpenDb(kDbMainConnection, parts[0], &error)) << error.toStdString();
    {
        QSqlQuery q(DbMain());
        ASSERT_TRUE(q.exec("BEGIN IMMEDIATE"));
        ASSERT_TRUE(q.exec("INSERT INTO TBmail (Email) VALUES ('other@example.org')"));
        QFile(parts[1]).open(QIODevice::WriteOnly);
        QThread::msleep(parts[2].toULong());
        ASSERT_TRUE(q.exec("ROLLBACK"));
    }
    CloseDb(kDbMainConnection);
}

} // namespace

// A new address typed, and "שלח" pressed while another station writes to
// the data file: leaving the box waits for the file with the waiting line
// (no SQLite words), and the press sends. A hold that ends within the wait
// lets the address be remembered; one that outlasts it is said in the
// windows' language, the address not remembered, and the mail goes all
// the same.
TEST_F(MailWindowTest, LeavingTheAddressBoxWhileAnotherStationWritesWaitsAndTheSendGoes) {
    struct Case {
        int language;
        int holdMs;
        bool remembered;
        const char* said; // "" for no message
    } cases[] = {
        {0, 1600, true, ""},
        {1, 1600, true, ""},
        {0, 5000, false,
         "הכתובת %1 לא נוספה לרשימת הכתובות: קובץ הנתונים תפוס בתחנה אחרת ולא "
         "התפנה בזמן."},
        {1, 5000, false,
         "The address %1 was not added to the list of addresses: the data file "
         "is held by another station and was not free in time."},
    };
    setStationWaitTimeout(2500);
    int n = 0;
    QStringList expected{"avraham@example.org"};
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        GetLang(c.language);
        boxes_.clear();
        recorder_->clear();
        const QString address = QString("new%1@example.org").arg(n);
        const QString held = folder_.file(QString("held%1").arg(n++));
        FormSendTo w("Re_olim", 0, 0, {});
        ASSERT_TRUE(testsupport::Activate(&w));
        auto* box = w.findChild<QComboBox*>("כתובת");
        box->setFocus();
        testsupport::TypeText(box, address);
        auto station = testsupport::StartStation(
            "MailHoldingStation.HoldsTheFile", kMailHoldVariable,
            QStringList{DbMain().databaseName(), held, QString::number(c.holdMs)}.join(u'|'));
        ASSERT_TRUE(station->waitForStarted());
        QElapsedTimer t;
        t.start();
        while (!QFile::exists(held) && t.elapsed() < 60000)
            QThread::msleep(5);
        ASSERT_TRUE(QFile::exists(held));
        // The line shows over the active window.
        ASSERT_TRUE(testsupport::Activate(&w));
        box->setFocus();
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), box->lineEdit(), 2000);
        testsupport::WaitLineWatch watch;
        QElapsedTimer pressed;
        pressed.start();
        testsupport::Press(w.findChild<QPushButton*>("שלח"));
        // The press waited for the file, and no longer than the wait lasts.
        EXPECT_GE(pressed.elapsed(), 1000);
        QTRY_COMPARE_WITH_TIMEOUT(recorder_->messages().size(), 1, 5000);
        EXPECT_TRUE(watch.shown);
        EXPECT_EQ(recorder_->messages()[0].address, address);
        EXPECT_TRUE(station->waitForFinished(60000));
        if (c.remembered) expected << address;
        EXPECT_EQ(tbmail(), expected);
        QStringList said;
        for (const MsgBoxCall& b : boxes_)
            said << b.prompt;
        EXPECT_EQ(said, *c.said ? QStringList{QString::fromUtf8(c.said).arg(PathText(address))}
                                : QStringList{});
        EXPECT_EQ(box->currentText(), address);
    }
    setStationWaitTimeout(10000);
    GetLang(0);
}

// With no recipient set (no settings file, or one that names none), the
// feedback window says where to set them, in the windows' language, offers
// no address and sends nothing; the recipients set show with their names
// beside their addresses, and one set alone is the only one offered.
TEST_F(MailWindowTest, FeedbackWithNoRecipientsSaysWhereToSetThemAndSendsNothing) {
    const QString file = PathText(QDir::toNativeSeparators(folder_.file("tovel.ini")));
    const QString said[2] = {
        QString("לא נקבעו נמעני משוב. קבע אותם בקובץ %1, בקבוצה [feedback]: address1 ו-name1, "
                "address2 ו-name2.")
            .arg(file),
        QString("No feedback recipients are set. Set them in the file %1, in the group "
                "[feedback]: address1 and name1, address2 and name2.")
            .arg(file),
    };
    for (const char* settings : {"", "[feedback]\nname1=הגבאי\n; address1=a@b.org\n"}) {
        for (int language : {0, 1}) {
            SCOPED_TRACE(std::string(settings) + " " + std::to_string(language));
            GetLang(language);
            QFile::remove(FeedbackSettingsFile());
            if (*settings) WriteFeedbackSettings(QString::fromUtf8(settings));
            boxes_.clear();
            FormMail w;
            ASSERT_TRUE(testsupport::Activate(&w));
            auto* notSet = w.findChild<QLabel*>("notSet");
            ASSERT_NE(notSet, nullptr);
            EXPECT_TRUE(notSet->isVisible());
            EXPECT_EQ(notSet->text(), said[language]);
            // The notice fits the window, and the window a small screen.
            EXPECT_EQ(testsupport::LayoutFaults(&w), QStringList{});
            EXPECT_LE(w.frameGeometry().width(), 1024);
            EXPECT_LE(w.frameGeometry().height(), 768);
            EXPECT_FALSE(w.mail(0)->isVisible());
            EXPECT_FALSE(w.mail(1)->isVisible());
            click(&w, "שלח");
            ASSERT_EQ(boxes_.size(), 1);
            EXPECT_EQ(boxes_[0].prompt, said[language]);
            EXPECT_TRUE(recorder_->messages().isEmpty());
            EXPECT_FALSE(noticeShown(&w));
        }
    }
    GetLang(0);
    // One recipient set: his box, with his name beside it, and no notice.
    WriteFeedbackSettings("[feedback]\naddress2=treasurer@example.org\nname2=הגזבר, ראשי\n");
    boxes_.clear();
    FormMail w;
    ASSERT_TRUE(testsupport::Activate(&w));
    EXPECT_FALSE(w.findChild<QLabel*>("notSet")->isVisible());
    EXPECT_FALSE(w.mail(0)->isVisible());
    ASSERT_TRUE(w.mail(1)->isVisible());
    EXPECT_EQ(w.mail(1)->text(), "treasurer@example.org");
    auto* name = w.findChild<QLabel*>("name(1)");
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(name->isVisible());
    EXPECT_EQ(name->text(), "הגזבר, ראשי");
    EXPECT_EQ(testsupport::LayoutFaults(&w), QStringList{});
    testsupport::PressMark(w.mail(1));
    click(&w, "שלח");
    EXPECT_TRUE(boxes_.isEmpty());
    ASSERT_EQ(recorder_->messages().size(), 1);
    EXPECT_EQ(recorder_->messages()[0].address, "treasurer@example.org");
    EXPECT_EQ(recorder_->messages()[0].displayName, "הגזבר, ראשי");
    EXPECT_TRUE(noticeShown(&w));
}
