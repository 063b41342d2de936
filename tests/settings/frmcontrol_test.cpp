// The settings window on a real data file: each control writes its field the
// moment it changes, and a new window shows what was written.
#include "settings/frmcontrol.h"

#include "common/dbmain.h"
#include "common/lang.h"
#include "db/backup.h"
#include "db/lookups.h"
#include "db/newdb.h"
#include "finance/commacases.h"
#include "platform/msgbox.h"
#include "platform/twips.h"
#include "support/dbtestutil.h"
#include "support/enlarge.h"
#include "support/focus.h"
#include "support/press.h"
#include "support/tempfolder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using namespace tovel;
using dbtest::Exec;
using dbtest::One;

namespace {

class Settings : public ::testing::Test {
protected:
    void SetUp() override {
        ClearLangTables();
        QString error;
        ASSERT_TRUE(OpenDataFiles(folder.path(), &error)) << error.toStdString();
        SetMoneyFrmt(); // as start-up sets it: the amounts read by its decimals
        setMsgBoxHandler([this](const MsgBoxCall& c) {
            boxes << c.prompt;
            return vb::vbOK;
        });
        setFileChooser([this](const FileRequest& r) {
            requests.push_back(r);
            return chosen;
        });
        menuLogo = new QLabel(&menu);
        menuLogo->setObjectName("logo");
        menuLang = new QPushButton(&menu);
        menuLang->setObjectName("שפה");
        menuLang->setCheckable(true);
        open();
    }
    void TearDown() override {
        window.reset();
        setFileChooser({});
        setMsgBoxHandler({});
        CloseDataFiles();
    }
    void open() {
        window.reset();
        window = std::make_unique<FrmControl>(FrmControlHooks{&menu, {}, {}, {}});
    }
    template <class T> T* control(const QString& name) {
        T* c = window->findChild<T*>(name);
        if (!c) ADD_FAILURE() << "no control " << name.toStdString();
        return c;
    }
    // Presses a control through the window shown on screen; a check box or
    // an option button on its mark.
    void press(const QString& name) {
        if (!window->isVisible()) {
            ASSERT_TRUE(testsupport::Activate(window.get()));
        }
        auto* b = control<QAbstractButton>(name);
        ASSERT_NE(b, nullptr);
        if (qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b))
            testsupport::PressMark(b);
        else
            testsupport::Press(b);
    }
    // Enlarged as a user does to reach the logo and card frames below the
    // designed height (the progress bar stays docked under them).
    void enlarge() {
        if (!window->isVisible()) {
            ASSERT_TRUE(testsupport::Activate(window.get()));
        }
        testsupport::EnlargeToShowAll(window.get(), twipsToPixels(210));
    }
    QString field(const char* name) {
        return One(DbMain(), QStringLiteral("SELECT coalesce(quote(%1), 'NULL') FROM TBcontrol "
                                            "WHERE record = 1")
                                 .arg(QuoteId(QString::fromUtf8(name))));
    }
    QString offsetOf(const QString& place) {
        return One(DbMain(), "SELECT group_concat(קיץ) FROM TBmekomot WHERE ID = ?", {place});
    }

    TempFolder folder;
    QWidget menu;
    QLabel* menuLogo = nullptr;
    QPushButton* menuLang = nullptr;
    QStringList boxes;
    QString chosen;
    std::vector<FileRequest> requests;
    std::unique_ptr<FrmControl> window;
};

TEST_F(Settings, ANewFileShowsTheDefaultsAndGetsItsPlaceRow) {
    EXPECT_FALSE(window->busy());
    EXPECT_EQ(window->windowTitle(), "בקרה");
    EXPECT_TRUE(control<QCheckBox>("סרט")->isChecked());
    EXPECT_TRUE(control<QCheckBox>("tital_doc")->isChecked());
    EXPECT_FALSE(control<QCheckBox>("NewInput")->isChecked());
    EXPECT_EQ(control<QComboBox>("money_symbol")->currentText(), "ללא");
    // Nothing stored: the two decimals the money format reads.
    EXPECT_EQ(control<QComboBox>("עשרוני")->currentText(), "2");
    EXPECT_EQ(control<QComboBox>("שעון")->currentText(), "חורף");
    EXPECT_TRUE(control<QRadioButton>("סוג_כרטיס(0)")->isChecked());
    auto* place = control<QComboBox>("מקום");
    EXPECT_EQ(place->count(), 77);
    EXPECT_EQ(place->currentIndex(), 0);
    EXPECT_EQ(offsetOf(place->currentText()), "1");
    EXPECT_FALSE(control<QComboBox>("הפרש_שעון")->isVisibleTo(window.get()));
    // Loading wrote nothing but the place row.
    EXPECT_EQ(field("NewInput"), "NULL");
    EXPECT_EQ(field("סרט"), "NULL");
    EXPECT_EQ(field("money_symbol"), "NULL");
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(Settings, EachControlWritesItsFieldAndANewWindowShowsIt) {
    struct Case {
        const char* field;
        std::function<void()> act;
        const char* stored;
        std::function<bool()> shown; // on a window opened afresh
    } cases[] = {
        {"NewInput", [&] { press("NewInput"); }, "1",
         [&] { return control<QCheckBox>("NewInput")->isChecked(); }},
        {"סרט", [&] { press("סרט"); }, "1",
         [&] { return !control<QCheckBox>("סרט")->isChecked(); }},
        {"tital_doc", [&] { press("tital_doc"); }, "1",
         [&] { return !control<QCheckBox>("tital_doc")->isChecked(); }},
        {"money_symbol", [&] { control<QComboBox>("money_symbol")->setCurrentIndex(1); }, "'₪'",
         [&] { return control<QComboBox>("money_symbol")->currentText() == "₪"; }},
        // A new file shows two decimals already: one is a change.
        {"עשרוני", [&] { control<QComboBox>("עשרוני")->setCurrentIndex(1); }, "1",
         [&] { return control<QComboBox>("עשרוני")->currentText() == "1"; }},
        {"clk", [&] { control<QComboBox>("שעון")->setCurrentIndex(1); }, "1",
         [&] { return control<QComboBox>("הפרש_שעון")->isVisibleTo(window.get()); }},
        {"city", [&] { control<QComboBox>("מקום")->setCurrentIndex(5); }, "5",
         [&] { return control<QComboBox>("מקום")->currentIndex() == 5; }},
        {"סוג_כרטיס_חבר",
         [&] {
             enlarge();
             press("סוג_כרטיס(1)");
         },
         "1", [&] { return control<QRadioButton>("סוג_כרטיס(1)")->isChecked(); }},
        {"מתנת_עליה",
         [&] {
             control<QLineEdit>("מתנת_עליה")->setText("1,250");
             QTest::keyClick(control<QLineEdit>("מתנת_עליה"), Qt::Key_Return);
         },
         "1250.0", [&] { return control<QLineEdit>("מתנת_עליה")->text() == "1250"; }},
        {"Language", [&] { press("שפה"); }, "1",
         [&] { return control<QPushButton>("שפה")->isChecked(); }},
    };
    for (const Case& c : cases) {
        open();
        c.act();
        EXPECT_EQ(field(c.field), c.stored) << c.field;
        open();
        EXPECT_TRUE(c.shown()) << c.field;
    }
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join("; ").toStdString();
}

TEST_F(Settings, TextBoxesWriteNullForBlanksAndKeepOrTrimTheRest) {
    struct Case {
        const char* box;
        const char* typed;
        const char* stored;
    } cases[] = {
        {"מתנת_עליה", "36.5", "36.5"},
        {"מתנת_עליה", "", "0.0"},
        {"שם_בית_כנסת", "  אוהל משה  ", "'אוהל משה'"},
        {"שם_בית_כנסת", "   ", "NULL"},
        {"כתובת_בית_הכנסת", " רחוב הרצל 1 ", "' רחוב הרצל 1 '"},
        {"כתובת_בית_הכנסת", "  ", "NULL"},
        {"מלכר", "123", "'123'"},
        {"מסגרת_קבלה", "*", "'*'"},
    };
    for (const Case& c : cases) {
        auto* box = control<QLineEdit>(QString::fromUtf8(c.box));
        box->setText("x"); // a change even when the case types the same text
        box->setText(QString::fromUtf8(c.typed));
        // The gift is written when its typing ends.
        if (box->objectName() == "מתנת_עליה") QTest::keyClick(box, Qt::Key_Return);
        EXPECT_EQ(field(c.box), QString::fromUtf8(c.stored)) << c.box << " [" << c.typed << "]";
    }
    EXPECT_EQ(control<QLineEdit>("שם_בית_כנסת")->maxLength(), 25);
    EXPECT_EQ(control<QLineEdit>("מתנת_עליה")->maxLength(), 49);
    EXPECT_EQ(control<QLineEdit>("מסגרת_קבלה")->maxLength(), 1);
}

// The aliyah gift is read as every amount box reads its amount: a comma only
// before three digits, a number and nothing else, and no gift below 0. A
// refused text is not stored; leaving the box tells why and keeps the
// keyboard in it.
TEST_F(Settings, TheGiftIsReadAsEveryAmountIs) {
    ASSERT_TRUE(testsupport::Activate(window.get()));
    auto* gift = control<QLineEdit>("מתנת_עליה");
    auto* name = control<QLineEdit>("שם_בית_כנסת");
    name->show(); // a second box to leave the gift for
    const auto type = [&](const QString& text) {
        boxes.clear();
        Exec(DbMain(), "UPDATE TBcontrol SET [מתנת_עליה] = 7 WHERE record = 1");
        // The window shows the gift as now stored, as after coming back to it.
        window->עדכן_רשימות();
        gift->setFocus();
        gift->clear();
        QTest::keyClicks(gift, text);
        QTest::keyClick(gift, Qt::Key_Tab);
    };
    for (const financetest::CommaCase& c : financetest::kCommaCases) {
        type(QString::fromUtf8(c.typed));
        if (c.refused()) {
            EXPECT_EQ(field("מתנת_עליה"), "7.0") << c.typed;
            EXPECT_EQ(boxes, QStringList{financetest::CommaMessage(c)}) << c.typed;
            EXPECT_TRUE(gift->hasFocus()) << c.typed;
        } else {
            EXPECT_EQ(field("מתנת_עליה").toDouble(), c.value) << c.typed;
            EXPECT_TRUE(boxes.isEmpty()) << c.typed;
        }
    }
    const struct {
        const char* typed;
        const char* said; // empty: stored without a word
        const char* stored;
    } others[] = {
        {"-5", "המתנה אינה יכולה להיות פחות מ-0 !!!", "7.0"},
        {"18abc", "הסכום חייב להיות מספר, לדוגמא 1,234.50 !!!", "7.0"},
        {"1.255", "הסכום מקבל לכל היותר 2 ספרות אחרי הנקודה !!!", "7.0"},
        {"0", "", "0.0"},
        {"", "", "0.0"},
    };
    for (const auto& c : others) {
        type(QString::fromUtf8(c.typed));
        EXPECT_EQ(field("מתנת_עליה"), c.stored) << c.typed;
        EXPECT_EQ(boxes.join('|'), QString::fromUtf8(c.said)) << c.typed;
    }
    // Typing on the way to an amount writes none of its parts ("12" of
    // "12,500"); the window's closing stores what was typed last.
    boxes.clear();
    gift->setFocus();
    gift->clear();
    QTest::keyClicks(gift, "12");
    EXPECT_EQ(field("מתנת_עליה"), "0.0");
    QTest::keyClicks(gift, ",500");
    window->close();
    EXPECT_EQ(field("מתנת_עליה"), "12500.0");
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('|').toStdString();
}

TEST_F(Settings, TheMoneyFormatFollowsAtOnce) {
    control<QComboBox>("money_symbol")->setCurrentIndex(2);
    control<QComboBox>("עשרוני")->setCurrentIndex(1);
    EXPECT_EQ(MoneyFrmt(), "#,##0.0 $");
    control<QComboBox>("money_symbol")->setCurrentIndex(0);
    control<QComboBox>("עשרוני")->setCurrentIndex(0);
    EXPECT_EQ(MoneyFrmt(), "#,##0");
}

TEST_F(Settings, ChoosingAPlaceShowsAndWritesItsSummerOffset) {
    auto* place = control<QComboBox>("מקום");
    auto* clock = control<QComboBox>("שעון");
    auto* offset = control<QComboBox>("הפרש_שעון");
    const QString third = place->itemText(3);
    const QString fourth = place->itemText(4);
    Exec(DbMain(), "INSERT INTO TBmekomot (ID, קיץ) VALUES (?, 2)", {fourth});

    place->setCurrentIndex(3); // no row yet: added with 1
    EXPECT_EQ(offsetOf(third), "1");
    EXPECT_EQ(offset->currentText(), "1");
    place->setCurrentIndex(4); // its own stored offset
    EXPECT_EQ(offset->currentText(), "2");
    EXPECT_EQ(offsetOf(fourth), "2");

    clock->setCurrentIndex(1);
    EXPECT_TRUE(offset->isVisibleTo(window.get()));
    EXPECT_TRUE(control<QLabel>("תווית_הפרש_קיץ")->isVisibleTo(window.get()));
    offset->setCurrentIndex(2);
    EXPECT_EQ(offsetOf(fourth), "3");
    EXPECT_EQ(offsetOf(third), "1");
    clock->setCurrentIndex(0); // hides the offset and keeps it
    EXPECT_FALSE(offset->isVisibleTo(window.get()));
    EXPECT_EQ(offsetOf(fourth), "3");

    open();
    EXPECT_EQ(control<QComboBox>("מקום")->currentText(), fourth);
    EXPECT_EQ(control<QComboBox>("הפרש_שעון")->currentText(), "3");
    EXPECT_EQ(field("city"), "4");
}

TEST_F(Settings, TheLogoIsWrittenWhenChosenOrClearedNeverOnClose) {
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(Qt::red);
    chosen = folder.file("logo.bmp");
    ASSERT_TRUE(image.save(chosen));

    enlarge();
    press("בחר_תמונה(0)");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].title, "בחר קובץ לוגו לבית הכנסת");
    EXPECT_FALSE(requests[0].save);
    QImage stored;
    {
        QSqlQuery q(DbMain());
        ASSERT_TRUE(q.exec("SELECT לוגו FROM TBcontrol WHERE record = 1") && q.next());
        ASSERT_TRUE(stored.loadFromData(q.value(0).toByteArray()));
    }
    EXPECT_EQ(stored.size(), QSize(20, 10));
    EXPECT_EQ(stored.pixelColor(5, 5), QColor(Qt::red));
    EXPECT_FALSE(control<QLabel>("logo")->pixmap().isNull());
    EXPECT_EQ(menuLogo->pixmap().size(), QSize(20, 10));

    // Cancelled, a missing file, or a file that is no picture: nothing changes.
    const QString before = field("לוגו");
    QFile text(folder.file("note.bmp"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("no picture");
    text.close();
    for (const QString& c : {QString(), folder.file("none.bmp"), folder.file("note.bmp")}) {
        chosen = c;
        press("בחר_תמונה(0)");
        EXPECT_EQ(field("לוגו"), before) << c.toStdString();
        EXPECT_FALSE(menuLogo->pixmap().isNull());
    }

    // Closing writes nothing: a logo stored meanwhile (a restore) stays.
    Exec(DbMain(), "UPDATE TBcontrol SET לוגו = x'00' WHERE record = 1");
    window->close();
    EXPECT_EQ(field("לוגו"), "X'00'");

    open();
    enlarge();
    press("בחר_תמונה(1)");
    EXPECT_EQ(field("לוגו"), "NULL");
    EXPECT_TRUE(menuLogo->pixmap().isNull());
    EXPECT_TRUE(control<QLabel>("logo")->pixmap().isNull());
}

TEST_F(Settings, TheLanguageToggleSwitchesThisWindowAndTheMainMenu) {
    MakeLangTbl(&menu);
    auto* lang = control<QPushButton>("שפה");
    auto* exit = control<QPushButton>("סיים");
    const int hebrewLeft = exit->x();
    press("שפה");
    EXPECT_EQ(field("Language"), "1");
    EXPECT_EQ(exit->text(), "Exit");
    EXPECT_EQ(lang->text(), "ע");
    EXPECT_NE(exit->x(), hebrewLeft);
    EXPECT_TRUE(menuLang->isChecked());
    EXPECT_FALSE(window->busy());
    press("שפה");
    EXPECT_EQ(field("Language"), "0");
    EXPECT_EQ(exit->text(), "חזור");
    EXPECT_EQ(lang->text(), "E");
    EXPECT_EQ(exit->x(), hebrewLeft);
    EXPECT_FALSE(menuLang->isChecked());
}

TEST_F(Settings, WithoutASettingsRowNothingIsWritten) {
    Exec(DbMain(), "DELETE FROM TBcontrol");
    open();
    EXPECT_TRUE(window->busy());
    press("NewInput");
    control<QComboBox>("עשרוני")->setCurrentIndex(1);
    control<QLineEdit>("מתנת_עליה")->setText("5");
    QTest::keyClick(control<QLineEdit>("מתנת_עליה"), Qt::Key_Return);
    EXPECT_EQ(One(DbMain(), "SELECT count(*) FROM TBcontrol"), "0");
}

TEST_F(Settings, ControlsSitAtTheirDesignPlaces) {
    struct Case {
        const char* name;
        int left, top, width, height;
    } cases[] = {
        // The three check boxes are one row high each, so that they do not
        // lie over each other.
        {"NewInput", 585, 30, 1935, 255},
        {"מקום", 3555, 270, 3240, 315},
        {"שפה", 8850, 45, 300, 300},
        {"סיים", 15, 2010, 1005, 870},
        {"גיבוי(0)", 4395, 2010, 975, 870},
        {"גיבוי_שיחזור(4)", 5895, 1845, 555, 945},
        // The logo and card frames stand under the buttons.
        {"Rlogo", 255, 2970, 2160, 2070},
        {"logo", 435, 360, 1620, 1620},
        {"cartisim", 7500, 3060, 1530, 1005},
        {"שם_בית_כנסת", 1590, 6825, 5445, 300},
    };
    for (const Case& c : cases) {
        QWidget* w = control<QWidget>(QString::fromUtf8(c.name));
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->geometry(), QRect(twipsToPixels(c.left), twipsToPixels(c.top),
                                       twipsToPixels(c.width), twipsToPixels(c.height)))
            << c.name;
    }
    // Every shown control lies inside the window as it opens, with the
    // progress bar docked under the lowest of them.
    EXPECT_EQ(window->size(), QSize(twipsToPixels(9180), twipsToPixels(5310)));
    for (QWidget* c : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (c->isVisibleTo(window.get())) {
            EXPECT_TRUE(window->rect().contains(c->geometry())) << c->objectName().toStdString();
        }
    }
    // Without a tariffs window to open, its button stays disabled.
    EXPECT_FALSE(control<QPushButton>("הגדרת_תעריפים")->isEnabled());
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(control<QPushButton>(QStringLiteral("גיבוי_שיחזור(%1)").arg(i))
                         ->isVisibleTo(window.get()));
    // The progress bar stays docked at the bottom when the window grows.
    window->show();
    window->resize(window->width() + 40, window->height() + 60);
    EXPECT_EQ(window->ps()->geometry().bottom(), window->height() - 1);
    EXPECT_EQ(window->ps()->width(), window->width());
    if (const QByteArray shot = qgetenv("TOVEL_SHOT"); !shot.isEmpty()) {
        window->resize(twipsToPixels(9180), twipsToPixels(5310));
        window->show();
        window->grab().save(QString::fromLocal8Bit(shot));
    }
}

} // namespace

TEST_F(Settings, TheTariffsButtonClosesThisWindowThenOpensTheTariffs) {
    int opened = 0;
    bool settingsOpenAtThatMoment = true;
    window.reset();
    QPointer<FrmControl> settings =
        new FrmControl(FrmControlHooks{&menu, {}, {}, [&] {
                                           ++opened;
                                           settingsOpenAtThatMoment =
                                               settings && settings->isVisible();
                                       }});
    settings->show();
    auto* button = settings->findChild<QPushButton*>("הגדרת_תעריפים");
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isEnabled());
    testsupport::Press(button);
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(settingsOpenAtThatMoment);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(settings.isNull());
}
