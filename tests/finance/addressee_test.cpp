// Resolving the name typed into the addressee box when the focus reaches the
// save button, and the quick new member window for a name nobody bears.
#include "window.h"

#include "members/frmnewid.h"
#include "support/press.h"

#include <QTimer>

using namespace financetest;
using tovel::finance::FrmTrumotD;

namespace {

// Answers the quick new member window when it shows: notes the names it was
// given and saves (the names as given) or closes it.
struct QuickMember {
    bool shown = false;
    QString family, privt;
    void arm(bool save) {
        QTimer::singleShot(0, [this, save] { answer(save, 0); });
    }
    void answer(bool save, int tries) {
        auto* w = qobject_cast<tovel::members::FrmNewID*>(QApplication::activeModalWidget());
        if (!w) {
            if (tries < 100) QTimer::singleShot(0, [=, this] { answer(save, tries + 1); });
            return;
        }
        shown = true;
        family = w->findChild<QLineEdit*>("משפחה")->text();
        privt = w->findChild<QLineEdit*>("פרטי")->text();
        testsupport::Press(w->findChild<QPushButton*>(save ? "שמור" : "סיום"));
    }
};

class Addressee : public MoneyWindow {
protected:
    // An unsaved payment with entries that must survive the resolution.
    FrmTrumotD* entered() {
        AddMember(5, "Smith", "John");
        hub_.memb = 1;
        FrmTrumotD* w = open(0);
        TypeInto(w, "סכום", "36");
        Choose(w, "פעולה", "תשלום");
        Choose(w, "Typ", "תרומה");
        Choose(w, "אמצעי_תשלום", "שק");
        TypeInto(w, "אסמכתא_תרומות", "8812");
        return w;
    }
    // Types the name and presses Enter: the focus goes to the save button.
    void resolve(FrmTrumotD* w, const QString& name) {
        TypeInto(w, "על_שם", name);
        Enter(w, "על_שם");
        // A quick new member window that opened hands the focus back.
        EXPECT_TRUE(Activate(w));
    }
    void expectEntriesKept(FrmTrumotD* w) {
        EXPECT_EQ(Shown(w, "מתפלל"), "כהן משה (1)");
        EXPECT_EQ(Shown(w, "סכום"), "36");
        EXPECT_EQ(Shown(w, "פעולה"), "תשלום");
        EXPECT_EQ(Shown(w, "Typ"), "תרומה");
        EXPECT_EQ(Shown(w, "אמצעי_תשלום"), "שק");
        EXPECT_EQ(Shown(w, "אסמכתא_תרומות"), "8812");
    }
};

TEST_F(Addressee, ANameInAnyCaseChoosesItsMember) {
    FrmTrumotD* w = entered();
    Boxes boxes;
    resolve(w, "sMITH john ");
    EXPECT_TRUE(boxes.calls.isEmpty());
    EXPECT_EQ(Shown(w, "על_שם"), "Smith John (5)");
    resolve(w, "מזרחי יוסף (3)");
    EXPECT_EQ(Shown(w, "על_שם"), "מזרחי יוסף (3)");
    EXPECT_EQ(FocusName(), "שמור_תרומת_מתפלל");
}

TEST_F(Addressee, OneWordAsksForBothNames) {
    FrmTrumotD* w = entered();
    Boxes boxes(vb::vbOK);
    resolve(w, "Brown");
    EXPECT_EQ(boxes.prompts(), QStringList{"הקלד שם משפחה ופרטי!!!"});
    EXPECT_EQ(Value("SELECT count(*) FROM TBmitpall").toInt(), 4);
}

TEST_F(Addressee, AnUnknownNameAddsTheMemberAndKeepsTheEntries) {
    FrmTrumotD* w = entered();
    Boxes boxes;
    QuickMember quick;
    quick.arm(true);
    resolve(w, "בן חיים");
    ASSERT_TRUE(quick.shown);
    EXPECT_EQ(quick.family, "בן");
    EXPECT_EQ(quick.privt, "חיים");
    const long long id = Value("SELECT ID FROM TBmitpall WHERE family = 'בן'").toLongLong();
    ASSERT_GT(id, 0);
    EXPECT_EQ(Shown(w, "על_שם"), QString("בן חיים (%1)").arg(id));
    EXPECT_EQ(FocusName(), "על_שם");
    expectEntriesKept(w);
    EXPECT_EQ(Value("SELECT count(*) FROM TBteromot").toInt(), 0);
}

TEST_F(Addressee, WordsSplitIntoFamilyAndFirstName) {
    FrmTrumotD* w = entered();
    Boxes boxes;
    const struct {
        const char* typed;
        const char* family;
        const char* privt;
    } cases[] = {{"בן דוד חיים", "בן דוד", "חיים"}, {"a b c d", "a b", "d"}};
    for (const auto& c : cases) {
        QuickMember quick;
        quick.arm(false); // closed without saving
        resolve(w, QString::fromUtf8(c.typed));
        ASSERT_TRUE(quick.shown) << c.typed;
        EXPECT_EQ(quick.family, QString::fromUtf8(c.family));
        EXPECT_EQ(quick.privt, QString::fromUtf8(c.privt));
        EXPECT_EQ(Shown(w, "על_שם"), QString::fromUtf8(c.typed)); // written back
        EXPECT_EQ(FocusName(), "על_שם");
        expectEntriesKept(w);
    }
}

} // namespace
