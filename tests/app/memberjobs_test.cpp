// The member windows' main jobs as a user meets them from the main menu, in
// both settings of "טופס קליטה חדש": the record window with the list
// (FrmAlfonD, modal) and the one inside the main window (FrmDetails). Each
// adds a new member as it opens, edits a loaded one, links a son to his
// family head, stores a picture and deletes, through the one store routine.
#include "app/frmmain.h"
#include "app/frmtovel.h"
#include "app/startup.h"
#include "db/settings.h"
#include "members/helpers.h"
#include "members/memberstore.h"
#include "members/memberwindow.h"
#include "shellfixture.h"
#include "support/boxes.h"
#include "support/longvalues.h"
#include "support/press.h"
#include "support/typetext.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QMdiSubWindow>
#include <QTimer>

using namespace tovel;
using tovel::members::MemberWindow;

namespace {

class MemberJobs : public RealStartupFixture, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        RealStartupFixture::SetUp();
        window = std::make_unique<FrmTovel>();
        const StartupResult r = RunStartup(*window, folder.path());
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        ASSERT_TRUE(SetSetting(DbMain(), QStringLiteral("NewInput"), GetParam() ? 1 : 0));
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override {
        MemberWindow::setPictureChooser({});
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != window.get() && w->isVisible()) w->close();
        window.reset();
        RealStartupFixture::TearDown();
    }
    // Opens the member window from the main menu ("קליטת נתונים"), lets
    // `work` use it, and closes it again.
    void withMemberWindow(const std::function<void(MemberWindow*)>& work) {
        bool done = false;
        QTimer watch;
        watch.setInterval(10);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            MemberWindow* w = nullptr;
            for (QWidget* top : QApplication::topLevelWidgets())
                for (MemberWindow* m : top->findChildren<MemberWindow*>())
                    if (m->isVisible()) w = m;
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* m = qobject_cast<MemberWindow*>(top); m && m->isVisible()) w = m;
            if (!w || done) return;
            watch.stop();
            EXPECT_EQ(w->objectName(), GetParam() ? "FrmAlfonD" : "FrmDetails");
            work(w);
            done = true;
            if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget()))
                sub->close();
            else
                w->close();
        });
        watch.start();
        auto* entry = window->mainMenu()->findChild<QAbstractButton*>("Command1(1)");
        ASSERT_NE(entry, nullptr);
        testsupport::Press(entry);
        for (int i = 0; i < 500 && !done; ++i)
            QTest::qWait(10);
        watch.stop();
        ASSERT_TRUE(done) << "no member window came up";
    }
    static void type(MemberWindow* w, const char* box, const QString& text) {
        QLineEdit* e = membertest::Edit(w, QString::fromUtf8(box));
        testsupport::Press(e);
        e->selectAll();
        testsupport::TypeText(e, text);
    }
    static void load(MemberWindow* w, int id) {
        type(w, "ID", QString::number(id));
        QTest::keyClick(membertest::Edit(w, "ID"), Qt::Key_Return);
        ASSERT_EQ(w->loadedNumber(), id);
    }
    QString column(const char* field, int id) {
        return scalar(QStringLiteral("SELECT %1 FROM TBmitpall WHERE ID = %2")
                          .arg(QString::fromUtf8(field))
                          .arg(id))
            .toString();
    }
    std::unique_ptr<FrmTovel> window;
};

TEST_P(MemberJobs, NewEditFamilyPictureAndDeleteFromTheMainMenu) {
    testsupport::Boxes answers(vb::vbYes);
    // New: the window opens on a new member, whose save adds him, with the
    // longest names the boxes take.
    QString family, privt;
    withMemberWindow([&](MemberWindow* w) {
        type(w, "משפחה", testsupport::kLongestFamily);
        type(w, "פרטי", testsupport::kLongestPrivt);
        family = membertest::Edit(w, "משפחה")->text();
        privt = membertest::Edit(w, "פרטי")->text();
        membertest::Click(w, "שמור");
        EXPECT_EQ(w->loadedNumber(), 1);
    });
    ASSERT_FALSE(family.isEmpty());
    EXPECT_TRUE(testsupport::kLongestFamily.startsWith(family));
    EXPECT_EQ(scalar("SELECT count(*) FROM TBmitpall").toInt(), 1);
    EXPECT_EQ(column("family", 1), family);
    EXPECT_EQ(column("privt", 1), privt);

    // Edit: the member loaded by his number, changed and saved in place.
    withMemberWindow([](MemberWindow* w) {
        load(w, 1);
        type(w, "פרטי", QStringLiteral("משה"));
        membertest::Click(w, "שמור");
    });
    EXPECT_EQ(scalar("SELECT count(*) FROM TBmitpall").toInt(), 1);
    EXPECT_EQ(column("privt", 1), QStringLiteral("משה"));
    EXPECT_EQ(column("family", 1), family);

    // Family: a new son, linked to his family head through the picker.
    withMemberWindow([](MemberWindow* w) {
        type(w, "משפחה", testsupport::kLongestFamily);
        type(w, "פרטי", QStringLiteral("בנו"));
        membertest::whenPickerShows([](tovel::members::Frmfather* p) {
            testsupport::Press(p->findChild<QPushButton*>("אשר"));
        });
        testsupport::PickFromList(membertest::Combo(w, "סטטוס"), QStringLiteral("בן-חבר"));
        membertest::Click(w, "שמור");
        EXPECT_EQ(w->loadedNumber(), 2);
    });
    EXPECT_EQ(column("ID_aba", 2).toInt(), 1);
    EXPECT_EQ(column("status", 2), QStringLiteral("בן-חבר"));

    // Picture: chosen for the loaded member and stored with his save.
    QImage image(24, 32, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    const QString file = folder.file("face.png");
    ASSERT_TRUE(image.save(file));
    MemberWindow::setPictureChooser([file](QWidget*) { return file; });
    withMemberWindow([this](MemberWindow* w) {
        load(w, 1);
        membertest::Click(w, GetParam() ? "SlctPic(0)" : "בחר_תמונה(0)");
        membertest::Click(w, "שמור");
    });
    EXPECT_FALSE(members::ReadPicture(1).isEmpty());
    EXPECT_FALSE(QImage::fromData(members::ReadPicture(1)).isNull());

    // Delete: the son, asked and answered Yes.
    withMemberWindow([](MemberWindow* w) {
        load(w, 2);
        membertest::Click(w, "מחק");
    });
    EXPECT_EQ(scalar("SELECT count(*) FROM TBmitpall").toInt(), 1);
    EXPECT_EQ(scalar("SELECT count(*) FROM TBmitpall WHERE ID = 2").toInt(), 0);
    EXPECT_TRUE(answers.said(QStringLiteral("האם למחוק פרטי חבר?")));
    EXPECT_FALSE(answers.said(QStringLiteral("לא נשמרה")))
        << answers.prompts().join('|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(BothSettings, MemberJobs, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "NewForm" : "Browser"; });

} // namespace
