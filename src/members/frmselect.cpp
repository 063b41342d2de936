/*
 * Moves members between a proposal list and a chosen list, and stores the chosen ones as the
 * station's choice on confirming. fillSource reads the proposals from the marks the caller made,
 * leaving out whoever already stands in the chosen list, and runs again when the window is
 * returned to. Each list entry carries its member's number, row id and name, so moving the entry
 * is all a move needs. The marks stay untouched while the user picks; only Action_Click and done
 * write them. Every change to the lists ends in enableButtons.
 */
#include "members/frmselect.h"

#include "common/dbmain.h"
#include "common/lang.h"
#include "db/chosenlist.h"
#include "db/membermarks.h"
#include "db/stationwait.h"
#include "db/storedrows.h"
#include "platform/apptitle.h"
#include "platform/msgbox.h"
#include "platform/twips.h"

#include <QCheckBox>
#include <QCollator>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQuery>
#include <algorithm>

namespace tovel::members {

namespace {
QRect tw(int x, int y, int w, int h) {
    return {twipsToPixels(x), twipsToPixels(y), twipsToPixels(w), twipsToPixels(h)};
}
// takeItem hands over ownership of the entry and addItem gives it to the other list, so the same
// object moves with its stored member. A row out of range yields null and moves nothing.
void moveEntry(QListWidget* from, QListWidget* to, int row) {
    QListWidgetItem* it = from->takeItem(row);
    if (it) to->addItem(it);
}
} // namespace

FrmSelect::FrmSelect(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmSelect"));
    setWindowTitle(QStringLiteral("בחר חברים"));
    setLayoutDirection(Qt::RightToLeft);
    setFixedSize(twipsToPixels(8235), twipsToPixels(3810));
    setTag(this, QStringLiteral("Members Select*1*0*1*0"));

    QFont head(QStringLiteral("David"));
    head.setPointSizeF(26.25);
    head.setBold(true);
    // The white copy, 1, is made first and 30 twips off, so that the dark text, 0, is drawn over
    // it.
    for (int i : {1, 0}) {
        auto* l = new QLabel(QStringLiteral("בחר חברים"), this);
        l->setObjectName(QStringLiteral("Label1(%1)").arg(i));
        l->setFont(head);
        l->setAlignment(Qt::AlignCenter);
        // Dark grey over a white highlight: white text is lost on the grey.
        l->setStyleSheet(i == 0 ? QStringLiteral("color: #595959;")
                                : QStringLiteral("color: white;"));
        // The shadow copy ends where the list captions begin.
        l->setGeometry(tw(2000 + (i ? 30 : 0), 30 + (i ? 30 : 0), 4200, 540));
        setTag(l, QStringLiteral("Members Select*1*1*1*1"));
    }
    QFont green(QStringLiteral("David"));
    green.setPointSizeF(15.75);
    green.setBold(true);
    // The x given here must match that of the list beneath: 4800 for the proposals, 100 for the
    // chosen.
    auto mkLabel = [&](const char* name, const char* text, const char* eng, int x) {
        auto* l = new QLabel(QString::fromUtf8(text), this);
        l->setObjectName(QString::fromUtf8(name));
        l->setFont(green);
        l->setStyleSheet(QStringLiteral("color: #007600;"));
        l->setAlignment(Qt::AlignCenter);
        l->setGeometry(tw(x, 600, 3300, 360));
        setTag(l, QString::fromUtf8(eng) + QStringLiteral("*1*1*1*1"));
    };
    mkLabel("Label3", "רשימת חברים", "Members List", 4800);
    mkLabel("Label2", "נבחרו", "to be selected", 100);
    source_ = new QListWidget(this);
    source_->setObjectName(QStringLiteral("source"));
    source_->setGeometry(tw(4800, 1000, 3300, 1900));
    target_ = new QListWidget(this);
    target_->setObjectName(QStringLiteral("target"));
    target_->setGeometry(tw(100, 1000, 3300, 1900));
    for (auto* l : {source_, target_})
        setTag(l, QStringLiteral("-*0*1*1*1"));

    const char* buttons[][2] = {
        {"Copy1", ">"}, {"CopyAll", ">>"}, {"ReCopy1", "<"}, {"ReCopyAll", "<<"}};
    // The buttons stand 470 twips apart, at 1000, 1470, 1940 and 2410; the last ends at 2810,
    // inside the lists' lower edge at 2900. enableButtons and the connections below find them by
    // these names.
    for (int i = 0; i < 4; ++i) {
        auto* b = new QPushButton(QString::fromUtf8(buttons[i][1]), this);
        b->setObjectName(QString::fromUtf8(buttons[i][0]));
        b->setGeometry(tw(3700, 1000 + i * 470, 800, 400));
        // Keeps a focused arrow button from taking over as the default, so Enter stays with the
        // confirm button.
        b->setAutoDefault(false);
        setTag(b, QStringLiteral("-*0*1*1*1"));
    }
    auto* action = new QPushButton(QStringLiteral("אישור"), this);
    action->setObjectName(QStringLiteral("Action"));
    QFont big(QStringLiteral("David"));
    big.setPointSizeF(21.75);
    big.setBold(true);
    action->setFont(big);
    action->setGeometry(tw(100, 3000, 8000, 560));
    action->setDefault(true);
    setTag(action, QStringLiteral("Ok*1*1*1*1"));
    auto* lang = new QCheckBox(QStringLiteral("E"), this);
    lang->setObjectName(QStringLiteral("שפה"));
    lang->setToolTip(QStringLiteral("שפה"));
    lang->setGeometry(tw(7500, 100, 600, 360));
    setTag(lang, QStringLiteral("ע*1*0*0*0"));

    connect(findChild<QPushButton*>("Copy1"), &QPushButton::clicked, this,
            [this] { Copy1_Click(); });
    connect(findChild<QPushButton*>("CopyAll"), &QPushButton::clicked, this,
            [this] { CopyAll_Click(); });
    connect(findChild<QPushButton*>("ReCopy1"), &QPushButton::clicked, this,
            [this] { ReCopy1_Click(); });
    connect(findChild<QPushButton*>("ReCopyAll"), &QPushButton::clicked, this,
            [this] { ReCopyAll_Click(); });
    connect(action, &QPushButton::clicked, this, [this] { Action_Click(); });
    connect(source_, &QListWidget::itemDoubleClicked, this, [this] { Copy1_Click(); });
    connect(target_, &QListWidget::itemDoubleClicked, this, [this] { ReCopy1_Click(); });
    // Both signals are needed: a mouse press can make an entry current before it is selected, so
    // the check on currentRowChanged may come too early, and itemClicked repeats it once the
    // selection is settled.
    connect(source_, &QListWidget::currentRowChanged, this, [this] { enableButtons(); });
    connect(target_, &QListWidget::currentRowChanged, this, [this] { enableButtons(); });
    connect(source_, &QListWidget::itemClicked, this, [this] { enableButtons(); });
    connect(target_, &QListWidget::itemClicked, this, [this] { enableButtons(); });
    connect(lang, &QCheckBox::clicked, this, [this] { onLanguage(); });

    // The language is applied after all widgets are made and tagged; one added below this point
    // would miss it. While loading_ is set, onLanguage does nothing.
    loading_ = true;
    lang->setChecked(GetLang(-1) == 1);
    MakeLangTbl(this);
    ApplyLang(this);
    loading_ = false;

    fillSource();
    // Back at the window, the proposals are the members as stored now: one
    // deleted or replaced meanwhile is no longer offered.
    ShowStoredRowsOnActivation(this, DbMain(), [this] { fillSource(); });
}

// Rebuilds the proposals from the database without touching the chosen list. If the query fails,
// the proposal list is left empty and its copy buttons are disabled.
void FrmSelect::fillSource() {
    // The members already chosen stay where they are.
    QVector<ChosenMember> chosen;
    for (int i = 0; i < target_->count(); ++i)
        chosen << ChosenEntry(target_->item(i));
    // Number and row id must both match. If 12 was chosen at row id 40 and the table now holds 12
    // at row id 55, that is another record, and it is offered as a new proposal.
    const auto isChosen = [&chosen](long long id, qint64 rowid) {
        return std::any_of(chosen.cbegin(), chosen.cend(),
                           [&](const ChosenMember& m) { return m.id == id && m.rowid == rowid; });
    };
    source_->clear();
    struct Row {
        long long id;
        QString family, privt;
        qint64 rowid;
    };
    QVector<Row> rows;
    QSqlQuery q(DbMain());
    if (q.exec(QStringLiteral("SELECT ID, family, privt, rowid FROM TBmitpall WHERE ") +
               MarkedCondition(DbMain())))
        while (q.next())
            rows.push_back({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(),
                            q.value(3).toLongLong()});
    QCollator coll(QLocale(QLocale::Hebrew));
    // Sorts by family name in Hebrew order, and by first name only when the family names compare
    // equal. Full namesakes keep the order in which the query gave them.
    std::stable_sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) {
        if (int c = coll.compare(a.family, b.family)) return c < 0;
        return coll.compare(a.privt, b.privt) < 0;
    });
    for (const Row& r : rows) {
        if (isChosen(r.id, r.rowid)) continue;
        // The number in brackets tells namesakes apart on screen, as in "כהן דוד (12)"; the name
        // kept with the entry is without it.
        auto* it = new QListWidgetItem(r.family + ' ' + r.privt + QStringLiteral(" (") +
                                       QString::number(r.id) + ')');
        SetChosenEntry(it, {r.id, r.rowid, r.family + ' ' + r.privt});
        source_->addItem(it);
    }
    // No proposal starts as current, so the single copy button waits for a pick. enableButtons is
    // called directly because no signal comes when the row was already -1.
    source_->setCurrentRow(-1);
    enableButtons();
}

// The single-move buttons need an entry that is both current and selected; the move-all buttons
// need only a list that is not empty.
void FrmSelect::enableButtons() {
    findChild<QPushButton*>("Copy1")->setEnabled(source_->count() > 0 && source_->currentItem() &&
                                                 source_->currentItem()->isSelected());
    findChild<QPushButton*>("CopyAll")->setEnabled(source_->count() > 0);
    findChild<QPushButton*>("ReCopy1")->setEnabled(target_->count() > 0 && target_->currentItem() &&
                                                   target_->currentItem()->isSelected());
    findChild<QPushButton*>("ReCopyAll")->setEnabled(target_->count() > 0);
}

// Tests the row itself, since a double click gets here without passing through the button's
// enabled state. After the move the list would make a neighbour current, so the row is cleared;
// otherwise a second press would move a member nobody picked.
void FrmSelect::Copy1_Click() {
    if (source_->currentRow() >= 0) moveEntry(source_, target_, source_->currentRow());
    source_->setCurrentRow(-1);
    enableButtons();
}
void FrmSelect::CopyAll_Click() {
    // Taking row 0 each time keeps the entries in order behind those already chosen.
    while (source_->count() > 0)
        moveEntry(source_, target_, 0);
    enableButtons();
}
// A returned member goes to the end of the proposals and takes his sorted place only at the next
// fillSource.
void FrmSelect::ReCopy1_Click() {
    if (target_->currentRow() >= 0) moveEntry(target_, source_, target_->currentRow());
    target_->setCurrentRow(-1);
    enableButtons();
}
void FrmSelect::ReCopyAll_Click() {
    while (target_->count() > 0)
        moveEntry(target_, source_, 0);
    enableButtons();
}

// With nothing in the chosen list, an empty choice is stored and the window still closes as
// accepted.
void FrmSelect::Action_Click() {
    // The chosen members become this station's choice, whole or not at all.
    // Each as the list read him: one deleted or replaced meanwhile is left
    // out of the print and said by the window that prints.
    QVector<ChosenMember> rows;
    for (int i = 0; i < target_->count(); ++i)
        rows << ChosenEntry(target_->item(i));
    QString error;
    if (!SetChosenMembers(DbMain(), rows, &error)) {
        const bool english = GetLang(-1) == 1;
        MsgBox((english ? QStringLiteral("The choice was not stored!!!\r\n")
                        : QStringLiteral("הבחירה לא נשמרה!!!\r\n")) +
                   (IsStationBusy(error) ? StationBusyText() : error),
               vb::vbExclamation + (english ? 0 : kMsgStyleDefault), applicationTitle(), this);
        // After a failure the window stays open with both lists as they were, so the user can
        // confirm again.
        return;
    }
    accept();
}

// Accepting, rejecting and the title bar's close button all end here in QDialog, so this one place
// covers every way of leaving without confirming.
void FrmSelect::done(int result) {
    // Closed without confirming: no member is chosen.
    if (result != QDialog::Accepted) SetChosenMembers(DbMain(), {});
    QDialog::done(result);
}

void FrmSelect::onLanguage() {
    if (loading_) return;
    auto* box = findChild<QCheckBox*>(QStringLiteral("שפה"));
    const bool english = box->isChecked();
    // Called with 0 or 1 this sets the language, while -1 elsewhere only asks for it. It must come
    // before ApplyLang, so that this window and the open ones named below are redrawn in the new
    // language.
    GetLang(english ? 1 : 0);
    loading_ = true;
    ApplyLang(this);
    ApplyLangToOpen({QStringLiteral("FrmMany"), QStringLiteral("FrmMain")});
    box->setChecked(english);
    loading_ = false;
}

} // namespace tovel::members
