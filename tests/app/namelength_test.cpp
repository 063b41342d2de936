// The synagogue's name is asked at the first start and edited in the About
// window: both boxes take as many letters as the settings field stores (the
// longest name), no more, and store what they hold; a name that cannot be
// stored is said, never dropped unsaid. Typed key by key, in both languages.
#include "app/frmabout.h"
#include "app/frmtovel.h"
#include "app/startup.h"
#include "app/startupdata.h"
#include "shellfixture.h"
#include "support/dbtestutil.h"
#include "support/focus.h"
#include "support/longvalues.h"
#include "support/press.h"
#include "support/typetext.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

using namespace tovel;

namespace {

class NameLength : public RealStartupFixture {
protected:
    // A data file of this program in `language`, with no name stored yet.
    void Prepare(int language) {
        CloseDataFiles();
        QString error;
        ASSERT_TRUE(OpenDataFiles(folder.path(), &error)) << error.toStdString();
        dbtest::Exec(DbMain(),
                     "UPDATE TBcontrol SET Language = ?, שם_בית_כנסת = NULL WHERE record = 1",
                     {language});
        CloseDataFiles();
        boxes.clear();
    }
    static QString Stored() {
        return dbtest::One(DbMain(), "SELECT שם_בית_כנסת FROM TBcontrol WHERE record = 1");
    }
    // Longer than the field: the longest name and more.
    const QString typed = testsupport::kLongestSynagogueName + QStringLiteral(" ובית הכנסת");
    // The letters typed beyond the field were not taken, and the user was
    // told so once, with the limit, in the window's language.
    void ExpectToldTheLimit(int language) {
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].prompt,
                  language == 1 ? QStringLiteral("This box holds up to 255 letters: what was "
                                                 "typed beyond them was not taken.")
                                : QStringLiteral("בתיבה זו עד 255 אותיות: מה שהוקלד מעבר להן לא "
                                                 "נכנס."));
    }
};

// The first start's question, answered by typing a name longer than the
// field: the box holds the longest name the field stores, and that is
// stored and shown.
TEST_F(NameLength, TheFirstStartsBoxHoldsWhatTheFieldStores) {
    ASSERT_EQ(InstitutionNameLength(), 255);
    ASSERT_EQ(testsupport::kLongestSynagogueName.size(), 255);
    for (const int language : {0, 1}) {
        SCOPED_TRACE(language);
        Prepare(language);
        setInputBoxHandler({});
        QString held;
        QTimer typer;
        QObject::connect(&typer, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            if (!box) return;
            typer.stop();
            auto* edit = box->findChild<QLineEdit*>();
            ASSERT_NE(edit, nullptr);
            ASSERT_TRUE(testsupport::Activate(box));
            edit->setFocus();
            testsupport::TypeText(QApplication::focusWidget(), typed);
            held = edit->text();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        typer.start(20);
        FrmTovel window;
        const StartupResult r = RunStartup(window, folder.path());
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        EXPECT_EQ(held, testsupport::kLongestSynagogueName);
        EXPECT_EQ(Stored(), testsupport::kLongestSynagogueName);
        ExpectToldTheLimit(language);
    }
}

// An answer the field cannot hold that reaches the store all the same: the
// user is told, in the window's language, that the name was not stored and
// that the question comes again; nothing is stored.
TEST_F(NameLength, ANameThatCannotBeStoredIsSaid) {
    const struct {
        int language;
        const char* said;
    } cases[] = {
        {0, "שם בית הכנסת לא נשמר:\n"},
        {1, "The synagogue's name was not stored:\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        Prepare(c.language);
        questions.clear();
        answer = typed;
        FrmTovel window;
        const StartupResult r = RunStartup(window, folder.path());
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_TRUE(boxes[0].prompt.startsWith(QString::fromUtf8(c.said)))
            << boxes[0].prompt.toStdString();
        EXPECT_TRUE(boxes[0].prompt.contains(QString::number(typed.size())))
            << boxes[0].prompt.toStdString();
        EXPECT_EQ(Stored(), "<null>");
        ASSERT_EQ(questions.size(), 1u);
        EXPECT_EQ(questions[0].maxLength, 255);
    }
}

// The About window's name box takes as much as the first start's: the
// longest name, typed key by key, is held and stored whole.
TEST_F(NameLength, TheAboutWindowTakesTheSameLength) {
    for (const int language : {0, 1}) {
        SCOPED_TRACE(language);
        Prepare(language);
        QString error;
        ASSERT_TRUE(OpenDataFiles(folder.path(), &error)) << error.toStdString();
        FrmAbout about(nullptr);
        about.show();
        ASSERT_TRUE(testsupport::Activate(&about));
        auto* name = about.findChild<QLineEdit*>("שם_בית_כנסת");
        ASSERT_NE(name, nullptr);
        testsupport::Press(name);
        ASSERT_EQ(QApplication::focusWidget(), name);
        testsupport::TypeText(name, typed);
        EXPECT_EQ(name->text(), testsupport::kLongestSynagogueName);
        EXPECT_EQ(Stored(), testsupport::kLongestSynagogueName.trimmed());
        ExpectToldTheLimit(language);
    }
}

} // namespace
