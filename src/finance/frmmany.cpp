#include "finance/frmmany.h"

#include "calendar/today.h"
#include "calwindow/kezv.h"
#include "common/dbmain.h"
#include "common/global.h"
#include "common/hebdate.h"
#include "common/lang.h"
#include "common/yearbox.h"
#include "db/folderaccess.h"
#include "db/keys.h"
#include "db/linkaudit.h"
#include "db/lookups.h"
#include "db/settings.h"
#include "db/storedrows.h"
#include "db/transaction.h"
#include "finance/datebox.h"
#include "finance/hubgrid.h"
#include "finance/hubpages.h"
#include "finance/hubpicker.h"
#include "finance/receipts.h"
#include "members/listkit.h"
#include "platform/apptitle.h"
#include "platform/fittext.h"
#include "platform/msgbox.h"
#include "platform/twips.h"
#include "platform/wrapbutton.h"
#include "reports/engine/reportregistry.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTabBar>
#include <QTableView>
#include <QToolButton>

namespace tovel::finance {

namespace {

constexpr int kPageWidth = 11715;
constexpr int kPageHeight = 7305;

} // namespace

FrmMany::FrmMany(QWidget* parent, std::function<void()> mainMenuLanguage)
    : QDialog(parent), mainMenuLanguage_(std::move(mainMenuLanguage)) {
    setObjectName(QStringLiteral("FrmMany"));
    setWindowTitle(QStringLiteral("כספים"));
    setTag(this, QStringLiteral("money*1*1*1*1"));
    setLayoutDirection(Qt::RightToLeft);
    setModal(true);
    build();
}

FrmMany::~FrmMany() = default;

QLabel* FrmMany::label(QWidget* parent, const QString& name, const QString& text,
                       const QString& tag, int x, int y, int w, int h) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    if (!tag.isEmpty()) setTag(l, tag);
    placeTwips(l, x, y, w, h);
    return l;
}

QCheckBox* FrmMany::check(QWidget* parent, const QString& name, const QString& text,
                          const QString& tag, int x, int y, int w, int h) {
    auto* c = new QCheckBox(text, parent);
    c->setObjectName(name);
    if (!tag.isEmpty()) setTag(c, tag);
    placeTwips(c, x, y, w, h);
    return c;
}

QPushButton* FrmMany::button(QWidget* parent, const QString& name, const QString& text,
                             const QString& tag, int x, int y, int w, int h) {
    // The English captions are longer: they wrap rather than lose their ends.
    auto* b = new WrapButton(text, parent);
    b->setObjectName(name);
    if (!tag.isEmpty()) setTag(b, tag);
    placeTwips(b, x, y, w, h);
    return b;
}

void FrmMany::build() {
    resize(twipsToPixels(60 + kPageWidth + 60), twipsToPixels(345 + kPageHeight + 60));

    Tab1 = new QTabBar(this);
    Tab1->setObjectName(QStringLiteral("Tab1"));
    setTag(Tab1, QStringLiteral("Cost define*1*1*1*1"));
    for (const char* caption : {"תרומות/הכנסות", "הוצאות/השקעות", "קבלות", "דוחות כספיים"})
        Tab1->addTab(QString::fromUtf8(caption));
    Tab1->setExpanding(false);
    // The strip mirrors in English, the language box does not: the strip is
    // placed so that its mirror is itself, clear of the box in both languages.
    constexpr int kWindowWidth = 60 + kPageWidth + 60;
    constexpr int kTabLeft = 745;
    placeTwips(Tab1, kTabLeft, 0, kWindowWidth - 90 - 2 * kTabLeft, 345);

    שפה = check(this, QStringLiteral("שפה"), QStringLiteral("E"), QStringLiteral("ע*1*0*0*0"), 60,
                30, 600, 300);
    connect(שפה, &QCheckBox::toggled, this, [this] { שפה_Click(); });

    RectMony0 = new QWidget(this);
    RectMony0->setObjectName(QStringLiteral("RectMony(0)"));
    placeTwips(RectMony0, 60, 345, kPageWidth, kPageHeight);

    auto makePage = [this](int index) {
        auto* p = new QWidget(RectMony0);
        p->setObjectName(QStringLiteral("RectMony(%1)").arg(index));
        placeTwips(p, -30, -30, kPageWidth, kPageHeight);
        p->hide();
        return p;
    };
    page1 = makePage(1);
    page2 = makePage(2);
    page3 = makePage(3);
    page5 = makePage(5);

    buildDonorsPage(page1);
    buildReceiptsPage(page3);
    expenses_ = CreateExpensesPage(*this, page2);
    reports_ = CreateReportsPage(*this, page5);

    סגור = button(RectMony0, QStringLiteral("סגור"), QStringLiteral("סגור"),
                  QStringLiteral("-*0*0*0*0"), 150, 6800, 900, 420);
    לוח_מחשבון = button(RectMony0, QStringLiteral("לוח_מחשבון"), QStringLiteral("לוח שנה"),
                        QStringLiteral("-*0*0*0*0"), 1100, 6800, 900, 420);
    connect(סגור, &QPushButton::clicked, this, [this] { סגור_Click(); });
    connect(לוח_מחשבון, &QPushButton::clicked, this, [this] { לוח_מחשבון_Click(); });

    connect(Tab1, &QTabBar::currentChanged, this, [this](int i) {
        if (i >= 0) Tab1_Click(i + 1);
    });
}

bool FrmMany::english() const {
    return GetLang(-1) != 0;
}

namespace {

// A ledger line without a member: none named, or 0 while no member is
// numbered 0 (an older file may hold a member 0, whose lines are his).
const QString kMemberless = QStringLiteral(
    "IDחבר IS NULL OR (IDחבר = 0 AND NOT EXISTS (SELECT 1 FROM TBmitpall m WHERE m.ID = 0))");

// The ledger lines without a member, deleted with the links to them in one
// transaction.
bool DeleteMemberlessLines(QString* error) {
    QSqlDatabase db = DbMain();
    QList<qint64> lines;
    {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        // Most openings find none, and take no write lock.
        if (!q.exec(QStringLiteral("SELECT ID FROM TBteromot WHERE ") + kMemberless)) {
            *error = q.lastError().text();
            return false;
        }
        if (!q.next()) return true;
    }
    Transaction t(db);
    if (!t.isActive()) {
        *error = t.error();
        return false;
    }
    {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.exec(QStringLiteral("SELECT ID FROM TBteromot WHERE ") + kMemberless)) {
            *error = q.lastError().text();
            return false;
        }
        while (q.next())
            lines << q.value(0).toLongLong();
    }
    return RunSql(db, QStringLiteral("DELETE FROM TBteromot WHERE ") + kMemberless, {}, error) &&
           ClearLinksTo(db, QStringLiteral("TBteromot"), lines, error) && t.commit(error);
}

} // namespace

void FrmMany::Form_Load() {
    // 1. Language.
    busy_ = true;
    שפה->setChecked(GetLang(-1) == 1);
    // Loaded again: back to the Hebrew design before the table is rebuilt.
    if (!LangTbl(objectName()).isEmpty()) ApplyLang(this, nullptr, 0);
    MakeLangTbl(this);
    ApplyLang(this);
    fitCaptions();
    busy_ = false;
    enableLaunchers();

    // 2. Ledger lines without a member go, and the links to them.
    QString error;
    if (!DeleteMemberlessLines(&error))
        MsgBox(DataFilesOutcomeText(DbMain(), error, english() ? 1 : 0),
               vb::vbCritical + kMsgStyleDefault, applicationTitle(), this);

    // 3. Centred on the screen.
    if (QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen()) {
        const QRect r = s->availableGeometry();
        move(r.x() + (r.width() - width()) / 2, r.y() + (r.height() - height()) / 2);
    }

    // 4. The first tab: the donors page, on this Hebrew year.
    donorsShown_ = false;
    if (Tab1->currentIndex() != 0) {
        Tab1->setCurrentIndex(0); // runs its showing
    } else {
        Tab1_Click(1);
    }

    // 5. Without the settings row the load ends here.
    if (!HasSettingsRow(DbMain())) return;
    // 6, 7, 9. The reports page restores its choices.
    reports_->loadSettings();
    // 8. The reason update is offered only while some receipt's reason
    //    differs from its line's.
    UpDateKblot->setVisible(FixKabalaReason(0));
    // 10. Lines and receipts other stations store show when the user comes
    //     back to the hub.
    if (!watching_) ShowStoredRowsOnActivation(this, DbMain(), [this] { showStoredRows(); });
    watching_ = true;
}

namespace {
// The row of the grid whose column `key` holds `id`; -1 when none does.
int RowOf(const HubGridModel* model, const QString& key, long long id) {
    if (id == 0) return -1;
    for (int r = 0; r < model->rowCount(); ++r)
        if (static_cast<long long>(ValNoNull(model->cell(r, key))) == id) return r;
    return -1;
}
} // namespace

void FrmMany::showStoredRows() {
    if (busy_ || running_) return;
    const long long member = Memb(), line = Action(), receipt = receiptOfCurrentRow();
    const int donorRow = ReshetTormimRow();
    // The grids stand on the same member, line and receipt as before.
    סנן_תורמים();
    const int m = RowOf(DbTormimModel, QStringLiteral("Memb"), member);
    if (m >= 0)
        ReshetTormim->setCurrentIndex(DbTormimModel->index(m, 5));
    else if (donorRow >= 0)
        setReshetTormimRow(donorRow);
    const int l = RowOf(DbTrumotModel, QStringLiteral("Action"), line);
    if (l >= 0) ReshetTrumot->setCurrentIndex(DbTrumotModel->index(l, 7));
    const bool original = Original->isChecked();
    עדכון_רשת_קבלות();
    Original->setChecked(original);
    const int k = RowOf(DBקבלותModel, QStringLiteral("ID"), receipt);
    if (k >= 0) רשת_קבלות->setCurrentIndex(DBקבלותModel->index(k, 7));
}

void FrmMany::enableLaunchers() {
    const bool receipts = reports::FindReport(QStringLiteral("דוח_קבלות")) != nullptr;
    הצג_קבלה->setEnabled(receipts);
    Account[0]->setEnabled(reports::FindReport(QStringLiteral("Account")) != nullptr);
    Account[1]->setEnabled(Account[0]->isEnabled());
    Account[2]->setEnabled(reports::FindReport(QStringLiteral("Balance")) != nullptr);
    Account[3]->setEnabled(reports::FindReport(QStringLiteral("BalanceAll")) != nullptr);
    // "הכנסות כללי" launches nothing in this system: it stays disabled.
    Account[4]->setEnabled(false);
}

void FrmMany::Tab1_Click(int tab) {
    shownTab_ = tab;
    QWidget* pages[] = {page1, page2, page3, page5};
    for (int i = 0; i < 4; ++i) {
        pages[i]->move(-twipsToPixels(30), -twipsToPixels(30));
        pages[i]->setVisible(i == tab - 1);
    }
    QSqlDatabase db = DbMain();
    switch (tab) {
    case 1: {
        // The stored sorts go back to member number and date, ascending.
        if (HasSettingsRow(db)) {
            Transaction t(db);
            SetSetting(db, QStringLiteral("SrtTormim"), false);
            SetSetting(db, QStringLiteral("FldSrtTormim"), 5);
            SetSetting(db, QStringLiteral("SrtTrumot"), false);
            SetSetting(db, QStringLiteral("FldSrtTrumot"), 6);
            t.commit();
        }
        if (donorsShown_) {
            // Back from another page: the period shown, typed or picked, is
            // the one the lists and the account reports go on using.
            סנן_תורמים();
            break;
        }
        donorsShown_ = true;
        const QString year = ThisShna();
        if (שנה_תרומות->text() != year)
            donorsPicker_->setYear(year);
        else
            donorsPicker_->runChange();
        break;
    }
    case 2:
        expenses_->tabShown();
        break;
    case 3:
        showReceiptsPage();
        break;
    case 4:
        reports_->tabShown();
        break;
    default:
        break;
    }
}

void FrmMany::fitCaptions() {
    for (QAbstractButton* b : findChildren<QAbstractButton*>())
        if (qobject_cast<QCheckBox*>(b) || qobject_cast<WrapButton*>(b)) FitCaption(b);
}

void FrmMany::שפה_Click() {
    const int v = שפה->isChecked() ? 1 : 0;
    if (busy_) return;
    QString error;
    GetLang(v, &error);
    if (!error.isEmpty()) {
        MsgBox(error, vb::vbCritical + kMsgStyleDefault, applicationTitle(), this);
        return;
    }
    busy_ = true;
    ApplyLang(this);
    fitCaptions();
    if (mainMenuLanguage_) mainMenuLanguage_();
    שפה->setChecked(v == 1);
    busy_ = false;
    עדכון_רשת_קבלות();
    סנן_תורמים();
    סנן_תרומות();
    expenses_->languageSwitched();
    reports_->languageSwitched();
}

void FrmMany::סגור_Click() {
    // An honour stays linked only to a money line of its own member.
    QString error;
    if (!RunSql(DbMain(),
                QStringLiteral("UPDATE TBaliot SET IDתרומה = NULL WHERE EXISTS (SELECT 1 FROM "
                               "TBteromot WHERE TBteromot.ID = TBaliot.IDתרומה AND "
                               "TBteromot.IDחבר <> TBaliot.IDחבר)"),
                {}, &error))
        MsgBox(error, vb::vbCritical + kMsgStyleDefault, applicationTitle(), this);
    accept();
}

void FrmMany::closeEvent(QCloseEvent* e) {
    // An issue run finishes before the window goes.
    if (running_) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

void FrmMany::לוח_מחשבון_Click() {
    activateWindow();
    QClipboard* clip = QGuiApplication::clipboard();
    const QString kept = clip->text();
    clip->clear();
    calwindow::ShowCalendar(this);
    clip->setText(kept);
    Original->setChecked(false);
}

void FrmMany::עדכן_מיון_הוצאות() {
    expenses_->עדכן_מיון_הוצאות();
}

void FrmMany::מחק_הוצאה(long long id, QWidget* parent) {
    expenses_->מחק_הוצאה(id, parent);
}

void ShowFrmMany(QWidget* parent, std::function<void()> mainMenuLanguage) {
    FrmMany w(parent, std::move(mainMenuLanguage));
    w.Form_Load();
    w.exec();
}

} // namespace tovel::finance
