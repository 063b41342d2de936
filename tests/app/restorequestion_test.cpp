// The settings window's restore button on a data file without a synagogue's
// name: the first start's question for the name comes back only when a file
// really took the data file's place, never after a refusal, a cancel or a No
// that left the file as it was.
#include "app/frmmain.h"
#include "app/frmtovel.h"
#include "app/startup.h"
#include "common/dbmain.h"
#include "db/backup.h"
#include "db/dbdef.h"
#include "settings/frmcontrol.h"
#include "shellfixture.h"
#include "support/dbtestutil.h"
#include "support/press.h"
#include "support/tempfolder.h"

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QPushButton>

using namespace tovel;

namespace {

const QString kNameQuestion = QStringLiteral("להפעלה ראשונית הקלד את שם בית הכנסת");

class RestoreQuestion : public RealStartupFixture {
protected:
    void SetUp() override {
        RealStartupFixture::SetUp();
        // A new user cancels the first start's question.
        answer = std::nullopt;
        setMsgBoxHandler([this](const MsgBoxCall& c) {
            boxes.push_back(c);
            return (c.style & 0xF) == vb::vbYesNo ? yesNo : vb::vbOK;
        });
        window = std::make_unique<FrmTovel>();
        const StartupResult r = RunStartup(*window, folder.path());
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        window->show();
        ASSERT_EQ(NameQuestions(), 1);
        data = folder.file("Tovel.dat");
    }
    void TearDown() override {
        setFileChooser({});
        if (FrmControl* c = Settings()) delete c;
        window.reset();
        RealStartupFixture::TearDown();
    }
    int NameQuestions() const {
        int n = 0;
        for (const InputBoxCall& q : questions)
            if (q.prompt == kNameQuestion) ++n;
        return n;
    }
    static FrmControl* Settings() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* c = qobject_cast<FrmControl*>(w)) return c;
        return nullptr;
    }
    // The settings window, opened from the main menu's "בקרה".
    FrmControl* OpenSettings() {
        testsupport::Press(window->mainMenu()->findChild<QPushButton*>("Command1(10)"));
        FrmControl* settings = Settings();
        EXPECT_TRUE(settings && settings->isVisible());
        return settings;
    }
    // Presses the settings window's restore button with `chosen` picked in
    // the file dialog.
    void PressRestore(const QString& chosen) {
        setFileChooser([chosen](const FileRequest&) { return chosen; });
        FrmControl* settings = OpenSettings();
        ASSERT_NE(settings, nullptr);
        testsupport::Press(settings->findChild<QPushButton*>("גיבוי(2)"));
    }
    // The rows of the data file, the stations' presence rows aside.
    static QStringList Stored() {
        QStringList rows = dbtest::AllRows(DbMain());
        rows.removeIf([](const QString& r) { return r.startsWith(QStringLiteral("TBcompuser>")); });
        return rows;
    }
    QString Write(const QString& name, const QByteArray& bytes) {
        const QString path = other.file(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    QString CopyOfData(const QString& name) {
        const QString path = other.file(name);
        EXPECT_TRUE(QFile::copy(data, path));
        return path;
    }

    std::unique_ptr<FrmTovel> window;
    QString data;
    TempFolder other;
    int yesNo = vb::vbNo;
};

TEST_F(RestoreQuestion, ARestoreThatLeavesTheFileAsItWasAsksNoName) {
    const QString text = Write("letter.dat", QByteArray("a letter, not a database\n").repeated(20));
    const QString newer = CopyOfData("newer.dat");
    {
        dbtest::Conn c(newer);
        dbtest::Exec(c.db(), "UPDATE TBcontrol SET VER = 200000000 WHERE record = 1");
    }
    const QString copy = CopyOfData("copy.dat");
    struct Case {
        const char* what;
        QString chosen;
        int yesNo;
        QString told; // the start of the last box
    } cases[] = {
        {"no file chosen", QString(), vb::vbNo, "לא נבחר קובץ מקור הנתונים!!!"},
        {"the data file itself", data, vb::vbYes, "היעד והמקור חייבים להיות שונים זה מזה !!!"},
        {"a file that is no data file", text, vb::vbYes, "לא ניתן לשחזר נתונים מ"},
        {"a file of a newer version", newer, vb::vbYes,
         "ניתן לשחזר נתונים ממסד זה רק עם תוכנת מוקטרן מגירסה "},
        {"No to the question", copy, vb::vbNo, "אשר החלפת קובץ הנתונים"},
    };
    // (The settings window's own load may store what it fills in.)
    OpenSettings();
    const QStringList before = Stored();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.clear();
        yesNo = c.yesNo;
        PressRestore(c.chosen);
        ASSERT_FALSE(boxes.empty());
        EXPECT_TRUE(boxes.back().prompt.startsWith(c.told)) << boxes.back().prompt.toStdString();
        EXPECT_EQ(NameQuestions(), 1);
        EXPECT_EQ(Stored(), before);
        // The settings window is there again, the user's to go on with.
        FrmControl* settings = Settings();
        ASSERT_NE(settings, nullptr);
        EXPECT_TRUE(settings->isVisible());
    }
}

TEST_F(RestoreQuestion, AFileRestoredWithoutANameAsksForIt) {
    // The chosen copy has no name either: once it is the data file, the
    // question is asked, and its answer stored in the restored file.
    const QString copy = CopyOfData("copy.dat");
    {
        dbtest::Conn c(copy);
        dbtest::Exec(c.db(), "INSERT INTO TBmitpall (ID, family) VALUES (7, 'כהן')");
    }
    answer = QStringLiteral("אהל משה");
    yesNo = vb::vbYes;
    PressRestore(copy);
    EXPECT_EQ(NameQuestions(), 2);
    EXPECT_EQ(dbtest::One(DbMain(), "SELECT family FROM TBmitpall WHERE ID = 7"), "כהן");
    EXPECT_EQ(dbtest::One(DbMain(), "SELECT שם_בית_כנסת FROM TBcontrol WHERE record = 1"),
              "אהל משה");
    // With the name stored, a later restore's reload does not ask.
    PressRestore(QString());
    EXPECT_EQ(NameQuestions(), 2);
}

} // namespace
