// The openers the finance hub calls: each shows its window modally, in the
// state the hub expects, and returns when it closes.
#include "fixture.h"

#include "finance/frmdmyhaver.h"
#include "finance/frmhothahotd.h"
#include "finance/frmstkbla.h"

#include <QRadioButton>
#include <QTimer>

using namespace financetest;

namespace {

class Openers : public FinanceFixture {
protected:
    // Runs `look` on the modal window once it shows, then closes it.
    void whenShown(std::function<void(QWidget*)> look) {
        QTimer::singleShot(0, [this, look] {
            QWidget* m = QApplication::activeModalWidget();
            ASSERT_NE(m, nullptr);
            seen_ = m->objectName();
            look(m);
            m->close();
        });
    }
    QString seen_;
    HubDouble hub_;
};

TEST_F(Openers, ExpenseWindowNewOrTheHubsRow) {
    Insert("TBhothahot", {{"ID", 1}, {"typ", "השקעה"}, {"תיאור", "צבע"}, {"סכום", 80.0}});
    QString id, type;
    auto look = [&](QWidget* w) {
        id = Edit(w, "IDהוצאות")->text();
        type = Combo(w, "סוג_הוצאות")->currentText();
    };
    whenShown(look);
    tovel::finance::ShowFrmHothahotD(&hub_, 0, nullptr);
    EXPECT_EQ(seen_, "FrmHothahotD");
    EXPECT_EQ(id, "2");
    EXPECT_EQ(type, "");
    whenShown(look);
    tovel::finance::ShowFrmHothahotD(&hub_, 1, nullptr);
    EXPECT_EQ(id, "1");
    EXPECT_EQ(type, "השקעה");
}

TEST_F(Openers, FeeWindowAndReceiptDesign) {
    bool create = false;
    whenShown([&](QWidget* w) { create = Find<QRadioButton>(w, "Act(0)")->isChecked(); });
    tovel::finance::ShowFrmDmyHaver(&hub_, nullptr);
    EXPECT_EQ(seen_, "FrmDmyHaver");
    EXPECT_TRUE(create);
    QString lock;
    whenShown([&](QWidget* w) { lock = Button(w, "עדכן_L")->text(); });
    tovel::finance::ShowFrmStKbla(nullptr);
    EXPECT_EQ(seen_, "FrmStKbla");
    EXPECT_EQ(lock, "אפשר שינוי");
}

} // namespace
