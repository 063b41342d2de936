// The honour kinds of the entry window while another station works on the
// same data folder (this test program run again as a second process): no
// box of the kinds holds the file while it waits for its user, a kind
// renamed at the other station shows, and is asked about, here, and a kind
// added at both is stored once.
#include "entrydriver.h"
#include "platform/inputbox.h"
#include "support/boxes.h"
#include "support/focus.h"
#include "support/longvalues.h"
#include "support/otherstation.h"
#include "support/sql.h"

#include <QPushButton>
#include <functional>

using namespace tovel::honours;
using namespace honourstest;

namespace {

class KindStations : public AnsweringFixture {
protected:
    void SetUp() override {
        AnsweringFixture::SetUp();
        addMember({{"ID", 1}, {"family", "כהן"}, {"privt", "משה"}});
        exec("INSERT INTO TBtypealiot (ID, Ups) VALUES (10, 'גלילה')");
    }
    static QString kindName() {
        QSqlQuery q(DbMain());
        return q.exec("SELECT Ups FROM TBtypealiot WHERE ID = 10") && q.next()
                   ? q.value(0).toString()
                   : QString();
    }
    // Stands the kind box on `name` as a pick from its list does, which
    // shows the rename button for an added kind.
    static void pickKind(EntryWindows& e, const QString& name) {
        auto* kind = e.c<QComboBox>("רשימת_עליות");
        kind->setFocus();
        kind->setCurrentIndex(kind->findText(name) - 1);
        QTest::keyClick(kind, Qt::Key_Down);
    }
    // Another station's save of member 1, made while a box here waits.
    static QString otherSave() {
        return testsupport::SaveAtOtherStation(
            DbMain().databaseName(),
            QStringLiteral("UPDATE TBmitpall SET city = 'צפת' WHERE ID = 1"));
    }
};

// Each box the kinds open waits with the file free: the other station's save
// goes through while it is up.
TEST_F(KindStations, AnotherStationSavesWhileAKindsBoxWaits) {
    struct Case {
        const char* name;
        std::function<void(EntryWindows&)> open;
    };
    const Case cases[] = {
        {"the rename box",
         [](EntryWindows& e) {
             pickKind(e, "גלילה");
             ASSERT_TRUE(e.c<QPushButton>("ערוך_כיבוד_עליה")->isVisibleTo(e.w()));
             press(e.w(), "ערוך_כיבוד_עליה");
         }},
        {"the question that adds a kind",
         [](EntryWindows& e) {
             choose(e.c<QComboBox>("רשימת_עליות"), QStringLiteral("הוצאת ספר"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("UPDATE TBmitpall SET city = NULL WHERE ID = 1");
        int asked = 0;
        QString saved = QStringLiteral("<not asked>");
        tovel::setInputBoxHandler([&](const tovel::InputBoxCall&) -> std::optional<QString> {
            ++asked;
            saved = otherSave();
            return std::nullopt;
        });
        tovel::setMsgBoxHandler([&](const tovel::MsgBoxCall& call) {
            boxes_.append(call);
            ++asked;
            saved = otherSave();
            return vb::vbNo;
        });
        {
            EntryWindows e;
            c.open(e);
        }
        tovel::setInputBoxHandler({});
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(saved, QString());
        EXPECT_EQ(testsupport::Value("SELECT city FROM TBmitpall WHERE ID = 1").toString(), "צפת");
        EXPECT_EQ(kindName(), "גלילה");
    }
}

// A kind renamed at the other station while this window is open: once the
// user comes back to the window its list shows the new name, and the kind
// chosen before stays chosen under it.
TEST_F(KindStations, AKindRenamedElsewhereShowsWhenTheWindowIsActivatedAgain) {
    EntryWindows e;
    ASSERT_TRUE(testsupport::Activate(e.w()));
    pickKind(e, "גלילה");
    ASSERT_EQ(testsupport::SaveAtOtherStation(
                  DbMain().databaseName(),
                  QStringLiteral("UPDATE TBtypealiot SET Ups = 'שלהם' WHERE ID = 10")),
              QString());
    QDialog elsewhere;
    ASSERT_TRUE(testsupport::Activate(&elsewhere));
    elsewhere.hide();
    ASSERT_TRUE(testsupport::Activate(e.w()));
    QTest::qWait(50);
    auto* kind = e.c<QComboBox>("רשימת_עליות");
    EXPECT_GE(kind->findText("שלהם"), 0);
    EXPECT_LT(kind->findText("גלילה"), 0);
    EXPECT_EQ(kind->currentText(), "שלהם");
}

// The rename of a kind the other station renamed meanwhile, from a list that
// still shows the old name: the clash is asked (Enter keeps theirs, Yes
// stores this user's), and the list shows what is stored.
TEST_F(KindStations, ARenameOfAKindRenamedMeanwhileIsAsked) {
    const struct {
        const char* name;
        std::optional<QMessageBox::StandardButton> click;
        const char* stored;
    } cases[] = {
        {"Enter", std::nullopt, "שלהם"},
        {"Yes", QMessageBox::Yes, "שלי"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        exec("UPDATE TBtypealiot SET Ups = 'גלילה' WHERE ID = 10");
        EntryWindows e;
        pickKind(e, "גלילה");
        ASSERT_EQ(testsupport::SaveAtOtherStation(
                      DbMain().databaseName(),
                      QStringLiteral("UPDATE TBtypealiot SET Ups = 'שלהם' WHERE ID = 10")),
                  QString());
        testsupport::Inputs inputs;
        inputs.next(QStringLiteral("שלי"));
        testsupport::RealBoxFor boxes(QStringLiteral("שונתה בעמדה אחרת"), vb::vbOK, c.click);
        press(e.w(), "ערוך_כיבוד_עליה");
        EXPECT_EQ(inputs.calls.size(), 1);
        ASSERT_EQ(boxes.asked.size(), 1);
        EXPECT_TRUE(boxes.asked[0].contains(
            QStringLiteral("שם כיבוד/עליה: בעמדה האחרת \"שלהם\", כאן \"שלי\"")))
            << boxes.asked[0].toStdString();
        EXPECT_EQ(kindName(), QString::fromUtf8(c.stored));
        EXPECT_EQ(e.c<QComboBox>("רשימת_עליות")->currentText(), QString::fromUtf8(c.stored));
    }
}

// A kind typed here and added at the other station while this user's
// question is open: Yes takes the kind as the other station stored it, and
// no second kind of that name is stored.
TEST_F(KindStations, AKindAddedAtBothIsStoredOnce) {
    int asked = 0;
    tovel::setMsgBoxHandler([&](const tovel::MsgBoxCall& call) {
        boxes_.append(call);
        ++asked;
        EXPECT_EQ(testsupport::SaveAtOtherStation(
                      DbMain().databaseName(),
                      QStringLiteral("INSERT INTO TBtypealiot (ID, Ups) VALUES (20, 'הוצאת ספר')")),
                  QString());
        return vb::vbYes;
    });
    {
        EntryWindows e;
        auto* kind = e.c<QComboBox>("רשימת_עליות");
        choose(kind, QStringLiteral("הוצאת ספר"));
        EXPECT_EQ(kind->currentText(), "הוצאת ספר");
        EXPECT_EQ(kind->currentData().toInt(), 20);
    }
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(testsupport::Value("SELECT group_concat(ID) FROM TBtypealiot WHERE Ups = 'הוצאת ספר'")
                  .toString(),
              "20");
}

// A kind typed at the longest name its field holds is added whole, and the
// list shows it chosen.
TEST_F(KindStations, AKindOfTheLongestNameIsAddedWhole) {
    testsupport::Boxes answers(vb::vbYes);
    EntryWindows e;
    auto* kind = e.c<QComboBox>("רשימת_עליות");
    choose(kind, testsupport::kLongestHonourKind);
    EXPECT_EQ(kind->currentText(), testsupport::kLongestHonourKind);
    EXPECT_EQ(testsupport::Value("SELECT group_concat(Ups) FROM TBtypealiot WHERE length(Ups) = "
                                 "100")
                  .toString(),
              testsupport::kLongestHonourKind);
}

} // namespace
