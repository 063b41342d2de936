#include "print/frmdoc.h"

#include "common/dbmain.h"
#include "db/chosenlist.h"
#include "db/folderaccess.h"
#include "db/storedrows.h"
#include "platform/fonts.h"
#include "platform/framelines.h"
#include "platform/inputbox.h"
#include "platform/leavecheck.h"
#include "platform/msgbox.h"
#include "platform/twips.h"
#include "platform/typedstate.h"
#include "print/letterstore.h"
#include "print/print.h"
#include "reports/engine/report.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>
#include <algorithm>

namespace tovel::print {

namespace {

const QString kNoTitle = QStringLiteral("נושא המכתב");
const QString kAll = QStringLiteral("סמן את כל הרשימה");

Frmdoc::ReportShower& shower() {
    static Frmdoc::ReportShower f;
    return f;
}

// The letter text as stored (lines end in CR LF) and as the box shows it.
QString stored(const QString& shown) {
    return QString(shown).replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
}
QString shown(const QString& storedText) {
    return QString(storedText).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

void tell(const QString& text, QWidget* owner) {
    MsgBox(text, vb::vbOKOnly + kMsgStyleDefault, QString(), owner);
}

// A letter's text in the question about a change made at two stations: its
// start on one line, enough to tell the two apart.
QString questionText(const QString&, const QVariant& value) {
    QString t = shown(value.isNull() ? QString() : value.toString()).simplified();
    if (t.isEmpty()) return QStringLiteral("(ריק)");
    constexpr int kShown = 60;
    if (t.size() > kShown) t = t.left(kShown).trimmed() + QStringLiteral("…");
    return t;
}

} // namespace

void Frmdoc::setReportShower(ReportShower s) {
    shower() = std::move(s);
}

Frmdoc::Frmdoc(QWidget* parent) : QDialog(parent) {
    buildWindow();
    // A text past a box's length is said, never cut unsaid.
    SayWhenFullInAll(this, [] { return false; });
    // The load.
    if (parent) {
        const QWidget* main = parent->window();
        move(main->x() + (main->width() - width()) / 2,
             main->y() + (main->height() - height()) / 2);
    }
    update_חברים();
    updateכותרות();
    כותרות->setCurrentIndex(0);
    כותרות_Click();
    // The close box and Escape ask about a letter's text not yet saved; the
    // titles are stored as they are typed.
    LeaveCheck check;
    // Yes: stored, or the window stays with the typing.
    check.save = [this] { storeText(); };
    check.state = [this] {
        return !shownTitle_.isEmpty() && changed() ? QStringList{מכתב->toPlainText()}
                                                   : QStringList();
    };
    KeepLeaveCheck(this, std::move(check));
    // Back at the window, the recipients are the members as stored now; the
    // ticked ones keep their ticks, and those deleted or replaced meanwhile
    // are said at the print.
    ShowStoredRowsOnActivation(this, DbMain(), [this] {
        const QVector<ChosenMember> ticked = TickedEntries(רשימת_חברים, 1) + goneTicked_;
        update_חברים();
        filling_ = true;
        goneTicked_ = TickAgain(רשימת_חברים, 1, ticked);
        filling_ = false;
    });
}

void Frmdoc::buildWindow() {
    setObjectName(QStringLiteral("Frmdoc"));
    setWindowTitle(QStringLiteral("מכתבים"));
    setLayoutDirection(Qt::RightToLeft);
    setWindowFlags((windowFlags() | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) &
                   ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                     Qt::WindowContextHelpButtonHint));
    setFixedSize(twipsToPixels(9705), twipsToPixels(6200));

    for (int i = 0; i < 2; ++i) {
        auto* h = new QLabel(QStringLiteral("מכתבים"), this);
        h->setObjectName(QStringLiteral("כותרת_%1").arg(i));
        h->setFont(makeFont(QStringLiteral("David"), 24, true));
        h->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QPalette pal = h->palette();
        pal.setColor(QPalette::WindowText, i == 0 ? QColor(192, 192, 192) : QColor(0, 0, 128));
        h->setPalette(pal);
        placeTwips(h, i == 0 ? 6330 : 6300, i == 0 ? 90 : 60, 3300, 620);
    }

    auto button = [this](const QString& name, const QString& text, int x, int y, int w, int h) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        placeTwips(b, x, y, w, h);
        return b;
    };
    חדש = button(QStringLiteral("חדש"), QStringLiteral("חדש"), 8750, 760, 850, 360);
    מחק = button(QStringLiteral("מחק"), QStringLiteral("מחק"), 7850, 760, 850, 360);
    שמור = button(QStringLiteral("שמור"), QStringLiteral("שמור"), 6950, 760, 850, 360);
    auto* subject = new QLabel(QStringLiteral("הנדון:"), this);
    subject->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    placeTwips(subject, 6150, 780, 750, 330);
    כותרות = new QComboBox(this);
    כותרות->setObjectName(QStringLiteral("כותרות"));
    כותרות->setEditable(true);
    כותרות->setInsertPolicy(QComboBox::NoInsert);
    QFont titleFont = makeFont(QStringLiteral("David"), 12, false);
    titleFont.setUnderline(true);
    כותרות->setFont(titleFont);
    placeTwips(כותרות, 3500, 760, 2600, 380);
    כותרות->installEventFilter(this);
    כותרות->lineEdit()->installEventFilter(this);

    מכתב = new QPlainTextEdit(this);
    מכתב->setObjectName(QStringLiteral("מכתב"));
    מכתב->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    מכתב->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    מכתב->setLineWrapMode(QPlainTextEdit::NoWrap);
    מכתב->setLayoutDirection(Qt::RightToLeft);
    {
        // Unwrapped lines are laid out as wide as the box only when the
        // document itself is told to align right; otherwise Hebrew stands
        // flush left.
        QTextOption option = מכתב->document()->defaultTextOption();
        option.setAlignment(Qt::AlignRight);
        מכתב->document()->setDefaultTextOption(option);
    }
    placeTwips(מכתב, 3500, 1240, 6100, 4850);
    מכתב->installEventFilter(this);

    auto* filter = new QGroupBox(QStringLiteral("סינון נמענים"), this);
    filter->setObjectName(QStringLiteral("סינון"));
    placeTwips(filter, 1300, 60, 2100, 1900);
    auto check = [filter](const QString& name, const QString& text, bool on, int x, int y) {
        auto* c = new QCheckBox(text, filter);
        c->setObjectName(name);
        c->setChecked(on);
        placeTwips(c, x, y, x > 500 ? 1000 : 900, 280);
        return c;
    };
    זכר = check(QStringLiteral("זכר"), QStringLiteral("זכר"), true, 1000, 260);
    נקבה = check(QStringLiteral("נקבה"), QStringLiteral("נקבה"), false, 80, 260);
    חבר = check(QStringLiteral("חבר"), QStringLiteral("חבר"), true, 1000, 620);
    בן_חבר = check(QStringLiteral("בן_חבר"), QStringLiteral("בן חבר"), true, 80, 620);
    חבר_זמני = check(QStringLiteral("חבר_זמני"), QStringLiteral("חבר זמני"), true, 1000, 940);
    נפטר = check(QStringLiteral("נפטר"), QStringLiteral("נפטר"), false, 80, 940);
    אחר = check(QStringLiteral("אחר"), QStringLiteral("אחר"), true, 1000, 1260);
    כולם = new QPushButton(QStringLiteral("הסר סינון"), filter);
    כולם->setObjectName(QStringLiteral("כולם"));
    כולם->setAutoDefault(false);
    // Below the last row of boxes, which reaches 1540.
    placeTwips(כולם, 80, 1540, 1900, 320);

    הצג_דוח = button(QStringLiteral("הצג_דוח"), QStringLiteral("הצג  מכתב"), 60, 200, 1180, 800);
    רשימת_חברים = new QListWidget(this);
    רשימת_חברים->setObjectName(QStringLiteral("רשימת_חברים"));
    QPalette pal = רשימת_חברים->palette();
    pal.setColor(QPalette::Base, QColor(0xE0, 0xE0, 0xE0));
    רשימת_חברים->setPalette(pal);
    placeTwips(רשימת_חברים, 60, 2050, 3340, 3550);
    // The filter's rows below its title's line; the frame grows down to hold
    // them, and the list starts under it, ending where it was designed to.
    const int filterBottom = KeepInsideFrameLines(filter);
    const int listTop = std::max(רשימת_חברים->y(), filterBottom + 4);
    רשימת_חברים->setGeometry(רשימת_חברים->x(), listTop, רשימת_חברים->width(),
                             רשימת_חברים->geometry().bottom() + 1 - listTop);
    בטל = button(QStringLiteral("בטל"), QStringLiteral("חזור"), 60, 5700, 1500, 390);

    connect(חדש, &QPushButton::clicked, this, [this] { חדש_Click(); });
    connect(מחק, &QPushButton::clicked, this, [this] { מחק_Click(); });
    connect(שמור, &QPushButton::clicked, this, [this] { שמור_Click(); });
    connect(הצג_דוח, &QPushButton::clicked, this, [this] { הצג_דוח_Click(); });
    connect(בטל, &QPushButton::clicked, this, [this] {
        if (typingLeft()) reject();
    });
    connect(כותרות, &QComboBox::activated, this, [this] { כותרות_Click(); });
    connect(כותרות->lineEdit(), &QLineEdit::returnPressed, this, [this] {
        כותרות_LostFocus();
        מכתב->setFocus();
    });
    connect(זכר, &QCheckBox::clicked, this, [this] {
        if (!זכר->isChecked()) נקבה->setChecked(true);
        update_חברים();
    });
    connect(נקבה, &QCheckBox::clicked, this, [this] {
        if (!נקבה->isChecked()) זכר->setChecked(true);
        update_חברים();
    });
    for (QCheckBox* c : {חבר, בן_חבר, חבר_זמני, נפטר, אחר})
        connect(c, &QCheckBox::clicked, this, [this, c] { statusClicked(c); });
    connect(כולם, &QPushButton::clicked, this, [this] {
        for (QCheckBox* c : {זכר, נקבה, חבר, בן_חבר, חבר_זמני, נפטר, אחר})
            c->setChecked(true);
        update_חברים();
    });
    connect(רשימת_חברים, &QListWidget::itemChanged, this,
            [this](QListWidgetItem* item) { listItemChanged(item); });
}

void Frmdoc::statusClicked(QCheckBox* box) {
    if (!חבר->isChecked() && !בן_חבר->isChecked() && !חבר_זמני->isChecked() && !נפטר->isChecked() &&
        !אחר->isChecked())
        (box == חבר ? בן_חבר : חבר)->setChecked(true);
    update_חברים();
}

void Frmdoc::listItemChanged(QListWidgetItem* item) {
    if (filling_ || רשימת_חברים->row(item) != 0) return;
    filling_ = true;
    רשימת_חברים->setVisible(false);
    const Qt::CheckState state = item->checkState();
    for (int i = 1; i < רשימת_חברים->count(); ++i)
        רשימת_חברים->item(i)->setCheckState(state);
    רשימת_חברים->setVisible(true);
    filling_ = false;
}

void Frmdoc::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    חדש_Click();
}

bool Frmdoc::eventFilter(QObject* watched, QEvent* event) {
    if (watched == כותרות || watched == כותרות->lineEdit()) {
        if (event->type() == QEvent::FocusIn)
            כותרות->lineEdit()->selectAll();
        else if (event->type() == QEvent::FocusOut) {
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            // The list of titles dropping down, or a message box or another
            // window taking the focus for a while, is not leaving the box.
            // A title refused with a message keeps the focus for its fix;
            // otherwise the press that left the box acts after any question.
            if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason &&
                watched == כותרות)
                AskOnLeave(כותרות, reason, [this] { return כותרות_LostFocus(); });
        }
    } else if (watched == מכתב && event->type() == QEvent::FocusIn) {
        QTextCursor c = מכתב->textCursor();
        c.movePosition(QTextCursor::StartOfLine);
        מכתב->setTextCursor(c);
    }
    return QDialog::eventFilter(watched, event);
}

QString Frmdoc::title() const {
    return כותרות->currentText();
}

bool Frmdoc::isNoTitle(const QString& t) const {
    return t == kNoTitle || t.isEmpty();
}

bool Frmdoc::changed() const {
    return מכתב->toPlainText() != shownText_;
}

void Frmdoc::keepChanges() {
    if (!shownTitle_.isEmpty() && changed()) {
        const int answer = MsgBox(
            QStringLiteral("המכתב \"%1\" שונה. האם לשמור את השינויים ?").arg(shownTitle_),
            vb::vbYesNo + vb::vbQuestion + kMsgStyleDefault + kMsgButtonsOnly, QString(), this);
        if (answer == vb::vbYes) storeText();
    }
    shownText_ = מכתב->toPlainText();
}

bool Frmdoc::storeText() {
    const QString typed = מכתב->toPlainText();
    const ClashQuestion box = AskOnBox(
        this, false, {{QStringLiteral("מכתב"), QStringLiteral("המכתב"), QString()}}, questionText);
    // A letter gone is named with the letter now under its number, if any:
    // that one is kept whatever the answer. No, the default, makes nothing
    // again over the other station's delete.
    const ClashQuestion ask = [&](const StoreClash& clash) {
        if (clash.kind != StoreClash::Gone) return box(clash);
        const QString mine = letter_.value(QStringLiteral("כותרת")).toString();
        return MsgBox(LetterGoneText(mine, clash.id, LetterTitleAt(DbMain(), clash.id)),
                      vb::vbYesNo + vb::vbQuestion + vb::vbDefaultButton2 + kMsgStyleDefault +
                          kMsgButtonsOnly,
                      QString(), this) == vb::vbYes
                   ? ClashAnswer::StoreAsNew
                   : ClashAnswer::Drop;
    };
    const StoredShownRow r = StoreShownLetter(DbMain(), letter_, stored(typed), ask);
    switch (r.result) {
    case StoreResult::Saved:
        letter_ = r.row;
        // A text left as loaded is not stored over the other station's: the
        // box shows the stored one.
        if (r.merged) מכתב->setPlainText(shown(ShownLetterText(letter_)));
        shownText_ = מכתב->toPlainText();
        if (r.asNew) {
            tell(StoredAsNewText(r.id, false), this);
            updateכותרות();
        }
        return true;
    case StoreResult::Reload:
        // The other station's text is kept: the box shows it.
        letter_ = r.row;
        מכתב->setPlainText(shown(ShownLetterText(letter_)));
        shownText_ = מכתב->toPlainText();
        return false;
    case StoreResult::Dropped:
        // The letter was deleted at the other station and is not made again:
        // the titles are the file's, and the box keeps what was typed, which
        // the file holds nowhere; a save asks again, a close asks first.
        updateכותרות();
        shownText_.clear();
        return false;
    case StoreResult::Failed:
        // In the program's words and in Hebrew, as the rest of the window.
        tell(DataFilesOutcomeText(DbMain(), r.failure.isEmpty() ? r.error : r.failure, 0), this);
        return false;
    }
    return false;
}

void Frmdoc::lockText() {
    מכתב->setReadOnly(isNoTitle(title()) || title().size() > kTitleLength);
}

void Frmdoc::updateכותרות() {
    const bool blocked = כותרות->blockSignals(true);
    const QString typed = כותרות->currentText();
    כותרות->clear();
    כותרות->addItem(kNoTitle);
    כותרות->addItems(LetterTitles(DbMain()));
    כותרות->setEditText(typed);
    כותרות->blockSignals(blocked);
}

void Frmdoc::update_מכתב() {
    const QString t = title();
    // An edit of the letter shown stays until it is saved or given up.
    if (t == shownTitle_ && !shownTitle_.isEmpty() && changed()) return;
    keepChanges();
    showStored(t);
}

void Frmdoc::showStored(const QString& t) {
    מכתב->clear();
    shownTitle_.clear();
    letter_ = NewShownRow(QStringLiteral("TBdoc"), NewKey::FirstFreeFrom1);
    if (!isNoTitle(t)) {
        if (const std::optional<ShownRow> letter = LoadShownLetter(DbMain(), t)) {
            letter_ = *letter;
            מכתב->setPlainText(shown(ShownLetterText(letter_)));
            shownTitle_ = t;
        }
    }
    shownText_ = מכתב->toPlainText();
    QTextCursor c = מכתב->textCursor();
    c.movePosition(QTextCursor::Start);
    מכתב->setTextCursor(c);
}

void Frmdoc::update_חברים() {
    RecipientFilter f;
    f.male = זכר->isChecked();
    f.female = נקבה->isChecked();
    QCheckBox* const statuses[5] = {חבר, בן_חבר, חבר_זמני, נפטר, אחר};
    for (int i = 0; i < 5; ++i)
        f.status[i] = statuses[i]->isChecked();
    QString error;
    const QList<Recipient> members = FilteredMembers(DbMain(), f, &error);
    if (!error.isEmpty()) tell(error, this);
    filling_ = true;
    רשימת_חברים->clear();
    goneTicked_.clear();
    auto add = [this](const QString& text, qint64 id, qint64 rowid) {
        auto* item = new QListWidgetItem(text, רשימת_חברים);
        SetChosenEntry(item, {id, rowid, text});
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    };
    add(kAll, 0, 0);
    for (const Recipient& r : members)
        add(r.name, r.id, r.rowid);
    filling_ = false;
}

void Frmdoc::חדש_Click() {
    כותרות->setCurrentIndex(0);
    כותרות_Click();
    כותרות->setFocus();
}

void Frmdoc::כותרות_Click() {
    lockText();
    update_מכתב();
}

bool Frmdoc::כותרות_LostFocus() {
    const QString t = title();
    if (isNoTitle(t)) return true;
    if (t.size() > kTitleLength) {
        // The title would not fit the table: say so once and keep it typed.
        lockText();
        if (t == refusedTitle_) return true;
        refusedTitle_ = t;
        tell(QStringLiteral("כותרת המכתב יכולה להכיל עד %1 תווים !!!").arg(kTitleLength), this);
        return false;
    }
    if (!FindLetter(DbMain(), t)) keepChanges();
    // The answer may have stored the shown letter again under this title.
    if (!FindLetter(DbMain(), t)) {
        // The shown letter's edit is stored or given up by now: the new
        // letter starts empty and is not taken for an edit of the old one.
        מכתב->clear();
        shownTitle_.clear();
        shownText_.clear();
        QString error;
        if (CreateLetter(DbMain(), t, &error) < 0) {
            tell(DataFilesOutcomeText(DbMain(), error, 0), this);
            return true;
        }
        updateכותרות();
        כותרות->setEditText(t);
    }
    כותרות_Click();
    return true;
}

void Frmdoc::שמור_Click() {
    const QString t = title();
    if (isNoTitle(t)) {
        tell(QStringLiteral("בחר מכתב"), this);
        כותרות->setFocus();
        return;
    }
    // The letter shown is stored against the row as loaded, even when the
    // other station deleted it meanwhile (the question offers it back).
    if (t != shownTitle_) {
        // Another title typed: its letter is shown, the shown one's change
        // asked about first; a title too long for the file is said again.
        if (FindLetter(DbMain(), t))
            כותרות_Click();
        else if (t.size() > kTitleLength)
            tell(QStringLiteral("כותרת המכתב יכולה להכיל עד %1 תווים !!!").arg(kTitleLength), this);
        return;
    }
    if (!changed()) {
        const std::optional<ShownRow> now = LoadShownLetter(DbMain(), t);
        if (now && now->rowid == letter_.rowid) {
            // Nothing typed to store: said so, and the box shows the letter
            // as the file holds it now.
            tell(NothingChangedText(false), this);
            showStored(t);
            return;
        }
    }
    storeText();
}

bool Frmdoc::typingLeft() {
    // The window's leave check, asked at חזור as at the close box.
    return TypingLeft(this);
}

void Frmdoc::מחק_Click() {
    const QString t = title();
    if (isNoTitle(t)) return;
    // The letter shown, as loaded; for another title typed, its letter as
    // stored now.
    ShownRow letter = letter_;
    if (t != shownTitle_ || letter.isNew()) {
        const std::optional<ShownRow> typed = LoadShownLetter(DbMain(), t);
        if (!typed) return;
        letter = *typed;
    }
    const int answer = MsgBox(QStringLiteral("אשר אם ברצונך למחוק את המכתב \"%1\" !!!").arg(t),
                              vb::vbYesNo + vb::vbQuestion + vb::vbDefaultButton2 +
                                  kMsgStyleDefault + kMsgButtonsOnly,
                              QString(), this);
    if (answer != vb::vbYes) return;
    const DeletedShownRow d = DeleteShownLetter(
        DbMain(), letter,
        AskDeleteOnBox(this, false,
                       {{QStringLiteral("כותרת"), QStringLiteral("כותרת"), QString()},
                        {QStringLiteral("מכתב"), QStringLiteral("המכתב"), QString()}},
                       questionText));
    switch (d.result) {
    case DeleteResult::Failed:
        tell(d.error, this);
        return;
    case DeleteResult::Kept:
        // The other station's letter stays: the window shows it as stored.
        updateכותרות();
        showStored(t);
        return;
    case DeleteResult::Gone:
        tell(DeletedMeanwhileText(letter.id, false), this);
        break;
    case DeleteResult::Deleted:
        break;
    }
    // The deleted letter's text is given up with it.
    shownTitle_.clear();
    shownText_ = מכתב->toPlainText();
    updateכותרות();
    חדש_Click();
}

void Frmdoc::הצג_דוח_Click() {
    // Leaving the title box for this button stores a new title first.
    כותרות_LostFocus();
    const QString t = title();
    // The choices are checked before any member's mark is touched.
    if (isNoTitle(t) || t.size() > kTitleLength || !FindLetter(DbMain(), t)) {
        tell(QStringLiteral("בחר מכתב"), this);
        כותרות->setFocus();
        return;
    }
    const QVector<ChosenMember> ids = TickedEntries(רשימת_חברים, 1) + goneTicked_;
    if (ids.isEmpty()) {
        tell(QStringLiteral("אין רשימת מכותבים"), this);
        רשימת_חברים->setFocus();
        return;
    }
    // The report prints the stored text.
    keepChanges();
    QString error;
    if (!MarkRecipients(DbMain(), ids, &error)) {
        tell(error, this);
        return;
    }
    // A recipient deleted or replaced since the list was read is never
    // written to as the member now under his number.
    if (const QVector<ChosenMember> gone = GoneFromMarks(DbMain()); !gone.isEmpty())
        tell(GoneFromMarksText(gone, false), this);
    {
        reports::report rep(this);
        rep.תיאור_דוח->setText(t);
        rep.שם_דוח->setText(QStringLiteral("דוח_מכתבים"));
        rep.הפעל_דוח(rep.הצג(), 1);
        rep.מ_->setText(QStringLiteral("1"));
        rep.עד_->setText(rep.מספר_הדפים->text());
        if (shower())
            shower()(rep);
        else
            rep.exec();
    }
    accept();
}

void ShowFrmdoc(QWidget* parent) {
    Frmdoc w(parent);
    w.exec();
}

} // namespace tovel::print
