/*
 * Sets up the money line window for the tests: three members, a window opened over the hub double,
 * and a small ledger for the tests that ask for it. The mode is set on the window before it loads,
 * and a test that wants a certain member or line puts it in hub_ before calling open(). Two
 * helpers then read back what the user would see, a control's text and whether a label is red.
 */
#include "window.h"

namespace financetest {

void MoneyWindow::SetUp() {
    FinanceFixture::SetUp();
    AddMember(1, "כהן", "משה");
    AddMember(2, "לוי", "דוד", "נפטר");
    AddMember(3, "מזרחי", "יוסף");
}

void MoneyWindow::TearDown() {
    // The window goes first, while the fixture it was opened on is still standing.
    window_.reset();
    FinanceFixture::TearDown();
}

tovel::finance::FrmTrumotD* MoneyWindow::open(short prmter) {
    // Opening again replaces the earlier window, so a pointer from a previous open() is no longer
    // valid.
    window_ = std::make_unique<tovel::finance::FrmTrumotD>(&hub_);
    window_->prmter = prmter;
    window_->Form_Load();
    EXPECT_TRUE(Activate(window_.get()));
    return window_.get();
}

void MoneyWindow::addLedger() {
    Insert("TBteromot", {{"ID", 1}, {"IDחבר", 2}, {"סכום", 5.0}, {"שולם", false}});
    Insert("TBteromot", {{"ID", 3},
                         {"IDחבר", 1},
                         {"סכום", 1234.5},
                         {"סיבה", "עליה,נח"},
                         {"שולם", true},
                         {"באמצעות", "שק "},
                         {"אסמכתא", "77123"},
                         {"תאריך_התחייבות", "2024-02-01"},
                         {"תאריך_תשלום", "2024-02-05"},
                         {"תאריך_פרעון", "2024-04-01"},
                         {"הופק", false},
                         {"בנק", true},
                         {"IDעל_שם", 3},
                         {"type", 3}});
    // A pledge that still carries means, reference, payment dates and an addressee, so a test can
    // tell whether the window goes by the unpaid mark or by the fields that happen to be filled.
    Insert("TBteromot", {{"ID", 4},
                         {"IDחבר", 1},
                         {"סכום", 300.0},
                         {"סיבה", "דמי חבר"},
                         {"שולם", false},
                         {"באמצעות", "מזומן"},
                         {"אסמכתא", "old"},
                         {"תאריך_התחייבות", "2023-09-16"},
                         {"תאריך_תשלום", "2023-09-20"},
                         {"תאריך_פרעון", "2023-09-20"},
                         {"מספר_קבלה", 12},
                         {"IDעל_שם", 2},
                         {"type", 2},
                         {"shana", "תשפד"}});
    // Line 4's receipt, as issuing it stored it.
    Insert("TBkabalot", {{"ID", 12},
                         {"שורה", 0},
                         {"typ", "TBteromot"},
                         {"type", 2},
                         {"IDחבר", 1},
                         {"עבור", "דמי חבר"},
                         {"סכום", 300.0},
                         {"IDעל_שם", 2}});
}

QString Shown(QWidget* w, const QString& name) {
    QWidget* c = w->findChild<QWidget*>(name);
    EXPECT_NE(c, nullptr) << name.toStdString();
    // displayText includes the input mask, so an empty date box reads "__/__/____" and not an
    // empty string. A missing control fails the test above, and the casts of null then fall
    // through to the empty text.
    if (auto* e = qobject_cast<QLineEdit*>(c)) return e->displayText();
    if (auto* b = qobject_cast<QComboBox*>(c)) return b->currentText();
    if (auto* l = qobject_cast<QLabel*>(c)) return l->text();
    if (auto* p = qobject_cast<QAbstractButton*>(c)) return p->text();
    return {};
}

bool IsRed(QLabel* label) {
    // The colour the label draws in: a red (a dark one reads on the grey).
    label->ensurePolished();
    const QColor c = label->palette().color(label->foregroundRole());
    // The limits take dark reds as well: (160, 0, 0) counts as red, while an orange such as (255,
    // 128, 0) fails on its green.
    return c.red() >= 150 && c.green() < 60 && c.blue() < 60;
}

} // namespace financetest
