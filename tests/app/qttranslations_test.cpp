// Qt's own texts follow the program's language: Hebrew buttons in a Hebrew
// run, English ones after the main menu's language switch.
#include "app/frmmain.h"
#include "app/frmtovel.h"
#include "app/qttranslations.h"
#include "app/startup.h"
#include "db/newdb.h"
#include "platform/inputbox.h"
#include "shellfixture.h"
#include "support/englishbuttons.h"
#include "support/press.h"
#include "support/tools.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace tovel;

class QtTexts : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        REQUIRE_TOOL(!QtTranslationFile(0).isEmpty(),
                     "Qt's Hebrew translation qtbase_he.qm (Debian package qt6-translations-l10n)");
        services().newDb = defaultServices().newDb;
        services().upDataEvents = nullptr;
    }
    void TearDown() override {
        CloseDataFiles();
        setLanguageListener({});
        UseQtTranslations(0);
        ShellFixture::TearDown();
    }
    // Shows a real OK/Cancel message box and returns the texts of its two
    // buttons; the box is answered with a click on Cancel.
    static QStringList okCancelTexts() {
        setMsgBoxHandler({});
        QStringList texts;
        QTimer watch;
        watch.setInterval(0);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            watch.stop();
            for (auto b : {QMessageBox::Ok, QMessageBox::Cancel})
                texts << (box->button(b) ? box->button(b)->text() : QString());
            testsupport::Press(box->button(QMessageBox::Cancel));
        });
        watch.start();
        const int answer = MsgBox(QStringLiteral("בדיקה"), vb::vbOKCancel + kMsgStyleDefault);
        EXPECT_EQ(answer, vb::vbCancel);
        return texts;
    }
};

TEST_F(QtTexts, StandardButtonsFollowTheLanguageSwitch) {
    FrmTovel window;
    ASSERT_TRUE(RunStartup(window, folder.path()).ok);
    window.show();
    EXPECT_EQ(QtTranslationsLanguage(), 0);
    EXPECT_EQ(okCancelTexts(), (QStringList{"אישור", "ביטול"}));
    // The line edit's context menu and the file dialog speak Hebrew too.
    EXPECT_NE(QCoreApplication::translate("QLineEdit", "Select All"), "Select All");
    EXPECT_NE(QCoreApplication::translate("QFileDialog", "&Open"), "&Open");

    auto* lang = window.mainMenu()->findChild<QAbstractButton*>("שפה");
    testsupport::Press(lang);
    EXPECT_EQ(QtTranslationsLanguage(), QtTranslationFile(1).isEmpty() ? -1 : 1);
    EXPECT_EQ(okCancelTexts(), (QStringList{"OK", "Cancel"}));
    EXPECT_EQ(QCoreApplication::translate("QLineEdit", "Select All"), "Select All");

    testsupport::Press(lang);
    EXPECT_EQ(okCancelTexts(), (QStringList{"אישור", "ביטול"}));
}

// The language stored by any window (the settings window and the member
// window have switches of their own) swaps Qt's texts; a later start in
// English starts with English ones.
TEST_F(QtTexts, TheStoredLanguageChoosesQtsTexts) {
    {
        FrmTovel window;
        ASSERT_TRUE(RunStartup(window, folder.path()).ok);
        GetLang(1);
        EXPECT_EQ(okCancelTexts(), (QStringList{"OK", "Cancel"}));
        GetLang(0);
        EXPECT_EQ(okCancelTexts(), (QStringList{"אישור", "ביטול"}));
        GetLang(1);
    }
    CloseDataFiles();
    UseQtTranslations(0);
    FrmTovel window;
    ASSERT_TRUE(RunStartup(window, folder.path()).ok);
    EXPECT_EQ(okCancelTexts(), (QStringList{"OK", "Cancel"}));
}

// In a Hebrew run no message box and no dialog the windows open (colour,
// font, file, page set-up, the input box) shows Qt's English button words.
TEST_F(QtTexts, BoxesAndDialogsOfAHebrewRunShowNoEnglishButtons) {
    FrmTovel window;
    ASSERT_TRUE(RunStartup(window, folder.path()).ok);
    window.show();
    ASSERT_EQ(QtTranslationsLanguage(), 0);
    setMsgBoxHandler({});
    setInputBoxHandler({});
    // Runs `open`, which shows a modal box, and scans the box once it is up.
    auto scan = [](const char* what, const std::function<void()>& open) {
        QStringList english;
        bool seen = false;
        QTimer watch;
        watch.setInterval(0);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            QWidget* box = QApplication::activeModalWidget();
            if (!box || !box->isVisible()) return;
            watch.stop();
            seen = true;
            QApplication::processEvents();
            english = testsupport::EnglishStandardButtons(box);
            box->close();
            if (auto* d = qobject_cast<QDialog*>(box)) d->reject();
        });
        watch.start();
        open();
        EXPECT_TRUE(seen) << what << " did not show";
        EXPECT_TRUE(english.isEmpty()) << what << ": " << english.join(", ").toStdString();
    };
    const struct {
        const char* name;
        int buttons;
    } boxes[] = {{"OK", vb::vbOKOnly},
                 {"OK, Cancel", vb::vbOKCancel},
                 {"Abort, Retry, Ignore", vb::vbAbortRetryIgnore},
                 {"Yes, No, Cancel", vb::vbYesNoCancel},
                 {"Yes, No", vb::vbYesNo},
                 {"Retry, Cancel", vb::vbRetryCancel}};
    for (const auto& b : boxes)
        scan(b.name, [&] { MsgBox(QStringLiteral("בדיקה"), b.buttons + kMsgStyleDefault); });
    scan("the input box",
         [&] { InputBox(QStringLiteral("שם"), QStringLiteral("בדיקה"), &window); });
    scan("the colour box", [&] {
        QColorDialog d(&window);
        d.setOption(QColorDialog::DontUseNativeDialog);
        d.exec();
    });
    scan("the font box", [&] {
        QFontDialog d(&window);
        d.setOption(QFontDialog::DontUseNativeDialog);
        d.exec();
    });
    scan("the file box", [&] {
        QFileDialog d(&window);
        d.setOption(QFileDialog::DontUseNativeDialog);
        d.exec();
    });
    scan("the page set-up box", [&] {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        QPageSetupDialog d(&printer, &window);
        d.exec();
    });
}
