// A data folder shared by the users of one group (mode 2775, each user's
// umask 002): every file the program makes in it, at the first start and
// through the settings window's backup, restore and compaction, takes the
// mode the umask allows and the folder's group, so that every user of the
// group can open and write it.
#include "app/frmtovel.h"
#include "app/startup.h"
#include "db/backup.h"
#include "settings/frmcontrol.h"
#include "shellfixture.h"
#include "support/press.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tovel;

namespace {

class GroupFolder : public RealStartupFixture {
protected:
    // Presses one of the settings window's buttons, every question answered
    // Yes, every file asked for answered by `file`.
    void Press(const char* name, const QString& file) {
        setMsgBoxHandler([this](const MsgBoxCall& c) {
            boxes.push_back(c);
            return (c.style & 0xF) == vb::vbYesNo ? vb::vbYes : vb::vbOK;
        });
        setFileChooser([file](const FileRequest&) { return file; });
        QPointer<FrmControl> window = new FrmControl(FrmControlHooks{nullptr, [] {}, [] {}, {}});
        window->show();
        auto* button = window->findChild<QPushButton*>(QString::fromUtf8(name));
        ASSERT_NE(button, nullptr) << name;
        button->show(); // the table-by-table row is hidden in the window's design
        testsupport::Press(button);
        delete window.data();
        setFileChooser({});
    }
};

TEST_F(GroupFolder, EveryFileTheProgramMakesThereIsTheGroupsToWrite) {
    const QString shul = folder.file("shul");
    ASSERT_TRUE(QDir().mkpath(shul));
    const QByteArray name = QFile::encodeName(shul);
    // The group's folder: another group than this user's own where the
    // system lets the folder be given one (as root), so that its group
    // visibly passes to what is made in it.
    const gid_t group = ::geteuid() == 0 ? gid_t(65534) : ::getegid();
    ASSERT_EQ(::chown(name.constData(), uid_t(-1), group), 0);
    ASSERT_EQ(::chmod(name.constData(), 02775), 0);
    const mode_t before = ::umask(002);
    const auto restore = qScopeGuard([before] { ::umask(before); });

    {
        FrmTovel window;
        const StartupResult r = RunStartup(window, shul);
        ASSERT_TRUE(r.ok) << r.error.toStdString() << Prompts().toStdString();
        // A backup (its chosen copy and the dated copy beside the data
        // file), a restore from that copy, and a compaction.
        Press("גיבוי(0)", QDir(shul).filePath("copy.dat"));
        ASSERT_TRUE(QFileInfo::exists(QDir(shul).filePath("copy.dat"))) << Prompts().toStdString();
        Press("גיבוי(2)", QDir(shul).filePath("copy.dat"));
        Press("גיבוי_שיחזור(4)", QString());
        CloseDataFiles();
    }
    const QStringList dated = QDir(shul).entryList({"??????????????.dat"}, QDir::Files);
    EXPECT_GE(dated.size(), 3) << "a backup, a restore and a compaction each keep a dated copy";
    QStringList files;
    QDirIterator it(shul, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat st {};
        ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
        const QString shown = QDir(shul).relativeFilePath(path);
        files << shown;
        SCOPED_TRACE(shown.toStdString());
        if (S_ISDIR(st.st_mode)) {
            EXPECT_EQ(st.st_mode & 07777, 02775u);
        } else {
            EXPECT_EQ(st.st_mode & 07777, 0664u);
        }
        EXPECT_EQ(st.st_gid, group);
    }
    for (const char* made : {"Tovel.dat", "Tovel.pic", "copy.dat", "pic", "Tovel.dat.stations",
                             "Tovel.dat.closed", "Tovel.pic.closed"})
        EXPECT_TRUE(files.contains(QString::fromUtf8(made)))
            << made << " was not made: " << files.join(", ").toStdString();
}

} // namespace
