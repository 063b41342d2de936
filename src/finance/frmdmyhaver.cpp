/*
 * Runs the dialog that charges, re-prices or deletes the yearly membership fee for one member or
 * for the whole list. Form_Load fills the member list and sets the year, and choosing a member
 * copies his tariff price into the fixed-sum box. Action_Click then checks the input, counts with
 * PreviewFees what the run would do, asks the user, and gives RunFees exactly the members counted.
 * Both steps share the chosen option's index, which picks the action and its question. After a run
 * or a refused question the hub's grids are rebuilt with their row kept.
 */
#include "finance/frmdmyhaver.h"

#include "calendar/luh.h"
#include "common/combofind.h"
#include "common/dbmain.h"
#include "common/flagguard.h"
#include "common/global.h"
#include "common/hebdate.h"
#include "common/lang.h"
#include "common/money.h"
#include "common/vbvalue.h"
#include "db/folderaccess.h"
#include "db/lookups.h"
#include "finance/amount.h"
#include "finance/feerun.h"
#include "finance/financehub.h"
#include "finance/frmpricename.h"
#include "platform/apptitle.h"
#include "platform/dialogsetup.h"
#include "platform/entryrule.h"
#include "platform/fonts.h"
#include "platform/inputbox.h"
#include "platform/msgbox.h"
#include "platform/runprogress.h"
#include "platform/shadowtitle.h"
#include "platform/twips.h"
#include "platform/vbcolor.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QStyle>
#include <QTimer>

namespace tovel::finance {

namespace {

// Serves both as row 0 of the member list and as the text Action_Click compares with what was
// typed, so the two cannot drift apart. notInListText spells the same word out in its messages and
// has to follow a change here.
const QString kAll = QStringLiteral("כולם");
// Compared letter for letter with column status of TBmitpall; it decides which column gives the
// first name in the member list.
const QString kDeceased = QStringLiteral("נפטר");
const QString kLabelTag = QStringLiteral("*1*1*1*1");
const QString kFieldTag = QStringLiteral("-*0*1*1*1");

// Sizes are in twips. The boxes span 150 to 2750 and the labels 2850 to 4150, so the window's 4290
// leaves a margin of 140 at the right, where Hebrew reading starts.
constexpr int kWidth = 4290, kHeight = 3990;
constexpr int kLabX = 2850, kLabW = 1300, kBoxX = 150, kBoxW = 2600, kRowH = 315;

// Indexed by the chosen option: 0 new, 1 update, 2 delete. The English questions below, the Act
// buttons and the actions table in Action_Click keep the same order; moving an entry in one of
// them would ask about one action and run another.
const char* const kQuestions[] = {
    "אתה עומד לחייב את חשבונות החברים בדמי חבר לשנה לפי תעריף!!!",
    "אתה עומד לעדכן את חשבונות החברים בדמי חבר לשנה לפי תעריף!!!",
    "אתה עומד למחוק  חיוב בדמי חבר מחשבונות החברים לשנה לפי תעריף!!!",
};
const char* const kQuestionsEnglish[] = {
    "You are about to charge the members' accounts with the membership fee of the year!!!",
    "You are about to update the membership fee of the year in the members' accounts!!!",
    "You are about to delete the membership-fee charge of the year from the members' accounts!!!",
};

QString notInListText(bool english) {
    return english ? QStringLiteral("Choose a member from the list (or \"כולם\" for all) !!!")
                   : QStringLiteral("בחר חבר מהרשימה (או \"כולם\") !!!");
}
QString memberGoneText(bool english) {
    return english ? QStringLiteral("This member was deleted from the member list; choose "
                                    "another member !!!")
                   : QStringLiteral("החבר שנבחר נמחק מרשימת החברים, בחר חבר אחר !!!");
}
QString negativeText(bool english) {
    return english ? QStringLiteral("The fixed sum cannot be below 0 !!!")
                   : QStringLiteral("הסכום הקבוע אינו יכול להיות שלילי !!!");
}
// Fits a failed preview, and a run whose counts of added, updated and deleted rows are all 0. Once
// a batch has been stored, failedAfterText is the one to use.
QString failedText(const QString& error, bool english) {
    return (english ? QStringLiteral("The run failed and changed nothing:\r\n")
                    : QStringLiteral("הפעולה נכשלה ולא שינתה דבר:\r\n")) +
           DataFilesOutcomeText(DbMain(), error, english ? 1 : 0);
}

// A run that failed after it had stored some members whole: why, then what
// it stored.
QString failedAfterText(FeeAction action, const FeeOutcome& out, bool english) {
    // Joins the reason of the failure with the counts in `out`, which hold the members of the
    // batches stored before the one that failed.
    return (english ? QStringLiteral("The run failed; what it did until then is stored:\r\n")
                    : QStringLiteral("הפעולה נכשלה; מה שעשתה עד אז נשמר:\r\n")) +
           DataFilesOutcomeText(DbMain(), out.error, english ? 1 : 0) + QStringLiteral("\r\n") +
           FeeOutcomeText(action, out, english);
}

} // namespace

// ---------------------------------------------------------------- year box

FeeYearBox::FeeYearBox(QWidget* parent) : YearBox(parent) {
    // Enter arrives as the enterPressed signal, which build() connects to move the focus to the
    // first action; the window's event filter does not watch this box.
    setEnterMode(EnterMode::Signal);
    // Entering the box switches the keyboard to Hebrew: its letters alone.
    setLatinKeys(false);
}

void FeeYearBox::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    // Selecting is put off until the event loop turns, because the mouse press that brings the
    // focus would place the cursor afterwards and drop the selection. By then the focus may have
    // moved on, hence the test; with `this` as context the call lapses if the box is destroyed
    // first.
    QTimer::singleShot(0, this, [this] {
        if (hasFocus()) selectAll();
    });
    SetKeyboard();
}

// ---------------------------------------------------------------- building

FrmDmyHaver::FrmDmyHaver(FinanceHub* hub, QWidget* parent) : QDialog(parent), hub_(hub) {
    SetUpFixedDialog(this, QStringLiteral("FrmDmyHaver"), QStringLiteral("דמי חבר"), kWidth,
                     kHeight);
    setTag(this, QStringLiteral("Membership fee*1*1*1*1"));
    build();
    // A text past a box's length is said, never cut unsaid.
    SayWhenFullInAll(this, [this] { return english(); });
}

FrmDmyHaver::~FrmDmyHaver() {
    // This body runs before the QWidget base deletes the child widgets, so the children and the
    // members of this class still exist here.
    DetachChildren(this);
}

void FrmDmyHaver::build() {
    // The widgets are made first, then the default-button loop and the event filters that need
    // them to exist, and the signals last. Form_Load counts on those connections when it sets the
    // first values.
    for (QLabel* t :
         AddShadowTitle(this, {.names = {QStringLiteral("Label1(0)"), QStringLiteral("Label1(1)")},
                              .text = QStringLiteral("דמי חבר"),
                              .font = makeFont(QStringLiteral("David"), 18, true),
                              .colours = {vbColor(0xFFFFFF), vbColor(0x656565)},
                              .left = {900, 915},
                              .top = {90, 105},
                              .width = 2500,
                              .height = 500}))
        setTag(t, QStringLiteral("Membership fee*1*1*1*1"));
    auto label = [this](const char* name, const char* hebrew, const char* english, int y) {
        auto* l = new QLabel(QString::fromUtf8(hebrew), this);
        l->setObjectName(QString::fromUtf8(name));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        placeTwips(l, kLabX, y, kLabW, kRowH);
        setTag(l, QString::fromUtf8(english) + kLabelTag);
    };
    // Hands back the widget in its own type, so creation and assignment to the member stay one
    // statement. The tag set here is the one for a field without a caption; buttons that have a
    // caption set their own afterwards.
    auto field = [this]<class T>(T* c, const char* name, int x, int y, int w, int h) {
        c->setObjectName(QString::fromUtf8(name));
        placeTwips(c, x, y, w, h);
        setTag(c, kFieldTag);
        return c;
    };

    // Rows stand at 750, 1170 and 1590, and the action group at 2010. The group is 620 high and
    // ends at 2630, clear of the buttons at 3000.
    constexpr int y0 = 750, step = 420;
    label("Label3", "בחר חבר", "member ", y0);
    מתפלל_דמי_חבר = field(new QComboBox(this), "מתפלל_דמי_חבר", kBoxX, y0, kBoxW, kRowH);
    // Editable so that a name can be typed, while NoInsert keeps Enter from adding the typed text
    // as a row: a row made that way would carry no member number.
    מתפלל_דמי_חבר->setEditable(true);
    מתפלל_דמי_חבר->setInsertPolicy(QComboBox::NoInsert);
    מתפלל_דמי_חבר->setMaxVisibleItems(20);
    installComboFind(מתפלל_דמי_חבר);

    label("Label4", "סכום קבוע", "Fixed", y0 + step);
    סכום_קבוע =
        field(new QLineEdit(this), "סכום_קבוע", kBoxX + kBoxW - 1500, y0 + step, 1500, kRowH);
    // The button lies just left of the sum box: it starts at 150 + 2600 - 1500 - 300 = 950 and is
    // 280 wide, ending at 1230, 20 short of the box at 1250. The year's arrows further down are
    // placed in the same way.
    Command1 =
        field(new QPushButton(this), "Command1", kBoxX + kBoxW - 1500 - 300, y0 + step, 280, kRowH);
    Command1->setIcon(style()->standardIcon(QStyle::SP_LineEditClearButton));
    Command1->setToolTip(QStringLiteral("נקה"));

    label("Label7(4)", "שנה עברית:", "Heb Year", y0 + 2 * step);
    shana = field(new FeeYearBox(this), "shana", kBoxX + kBoxW - 1000, y0 + 2 * step, 1000, kRowH);
    mp_shna_קבלות = field(new YearUpDown(shana, this), "mp_shna_קבלות", kBoxX + kBoxW - 1000 - 260,
                          y0 + 2 * step, 240, kRowH);
    // Stays hidden; yearChanged writes the date of 1 Tishrei into it. The run takes its year from
    // the letters in shana, not from here.
    שנה = field(new QLineEdit(this), "שנה", kBoxX, y0 + 2 * step, 1200, kRowH);
    שנה->setReadOnly(true);
    שנה->setEnabled(false);
    שנה->hide();

    Bkact = field(new QGroupBox(QStringLiteral("פעולה"), this), "Bkact", kBoxX, y0 + 3 * step,
                  kWidth - 2 * kBoxX, 620);
    Bkact->setStyleSheet(QStringLiteral("QGroupBox { color: rgb(204, 0, 0); }"));
    setTag(Bkact, QStringLiteral("Action*1*1*1*1"));
    const char* const acts[][2] = {{"הכנס חדש", "New"}, {"עדכן", "Update"}, {"מחק", "Delete"}};
    // Three equal parts of the group's inner width: (4290 - 300 - 200) / 3 = 1263. The options
    // then start at 2626, 1363 and 100.
    const int actW = (kWidth - 2 * kBoxX - 200) / 3;
    for (int i = 0; i < 3; ++i) {
        Act[i] = new QRadioButton(QString::fromUtf8(acts[i][0]), Bkact);
        Act[i]->setObjectName(QStringLiteral("Act(%1)").arg(i));
        // Right to left: the first option stands at the right end.
        placeTwips(Act[i], 100 + (2 - i) * actW, 250, actW, kRowH);
        setTag(Act[i], QString::fromUtf8(acts[i][1]) + QStringLiteral("*1*1*0*0"));
    }

    constexpr int cmdY = 3000, cmdH = 630;
    Action =
        field(new QPushButton(QStringLiteral("אישור"), this), "Action", 2750, cmdY, 1390, cmdH);
    Action->setFont(makeFont(QStringLiteral("David"), 27.75, true));
    setTag(Action, QStringLiteral("Ok*1*1*1*1"));
    הגדרת_תעריפים = field(new QPushButton(QStringLiteral("הגדרת תעריפים"), this), "הגדרת_תעריפים",
                          1250, cmdY, 1400, cmdH);
    setTag(הגדרת_תעריפים, QStringLiteral("Cost define*1*1*1*1"));
    סגור = field(new QPushButton(QStringLiteral("חזור"), this), "סגור", 150, cmdY, 1000, cmdH);
    סגור->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
    setTag(סגור, QStringLiteral("Exit*1*1*1*1"));

    שפה = field(new QPushButton(QStringLiteral("E"), this), "שפה", 100, 100, 450, 400);
    שפה->setCheckable(true);
    שפה->setToolTip(QStringLiteral("שפה"));
    שפה->setFont(makeFont(QStringLiteral("David"), 12, true));
    שפה->setStyleSheet(QStringLiteral("QPushButton { color: #C000C0; }"));
    setTag(שפה, QStringLiteral("ע*1*0*0*0"));

    // A QDialog makes its push buttons automatic defaults, so Enter in a field would press one of
    // them. Here Enter only moves to the next field, so the property is taken off, after the last
    // button was made so that findChildren meets them all.
    for (QPushButton* b : findChildren<QPushButton*>()) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    for (QWidget* w : {static_cast<QWidget*>(מתפלל_דמי_חבר), static_cast<QWidget*>(סכום_קבוע),
                       static_cast<QWidget*>(Act[0]), static_cast<QWidget*>(Act[1]),
                       static_cast<QWidget*>(Act[2])})
        w->installEventFilter(this);
    // The line edit inside the combo is an object of its own, and a filter on the combo does not
    // see the events sent to it; eventFilter tests for both.
    if (QLineEdit* e = מתפלל_דמי_חבר->lineEdit()) e->installEventFilter(this);

    connect(מתפלל_דמי_חבר, &QComboBox::currentIndexChanged, this, [this] { memberChosen(); });
    connect(shana, &YearBox::yearChanged, this, [this] { yearChanged(); });
    connect(shana, &YearBox::enterPressed, this, [this] { Act[0]->setFocus(); });
    connect(Command1, &QPushButton::clicked, this, [this] { סכום_קבוע->clear(); });
    connect(Action, &QPushButton::clicked, this, [this] { Action_Click(); });
    connect(הגדרת_תעריפים, &QPushButton::clicked, this, [this] { ShowFrmPricename(this, true); });
    connect(סגור, &QPushButton::clicked, this, [this] { reject(); });
    connect(שפה, &QPushButton::clicked, this, [this] { onLanguage(); });
}

// ---------------------------------------------------------------- loading

void FrmDmyHaver::Form_Load() {
    LoadWindowLang(this, שפה, loading_);
    // Centres the window over its owner: an owner at x 100 and 1000 wide puts a window 300 wide at
    // 100 + 700 / 2 = 450. Without an owner the position is left to the platform.
    if (QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr) {
        const QRect g = owner->geometry();
        move(g.x() + (g.width() - width()) / 2, g.y() + (g.height() - height()) / 2);
    }
    // The refill leaves no row chosen, so setting row 0 next is a real change of index: it runs
    // memberChosen, which empties the fixed sum.
    UpDataמתפלל_דמי_חבר();
    מתפלל_דמי_חבר->setCurrentIndex(0);
    // The empty box takes the current year at once.
    yearChanged();
    Act[0]->setChecked(true);
    סכום_קבוע->clear();
}

void FrmDmyHaver::UpDataמתפלל_דמי_חבר() {
    // Clearing and filling move the current index, and without the block memberChosen would run on
    // a half-filled list. The caller chooses a row afterwards, with signals on again.
    const QSignalBlocker block(מתפלל_דמי_חבר);
    מתפלל_דמי_חבר->clear();
    // Number 0 is what FeeRun takes for every member. This row is added before the query, so it is
    // there even when the query fails.
    מתפלל_דמי_חבר->addItem(kAll, QVariant::fromValue<qlonglong>(0));
    QSqlQuery q(DbMain());
    q.setForwardOnly(true);
    if (q.exec(QStringLiteral(
            "SELECT ID, family, privt, woman, status FROM TBmitpall ORDER BY family, privt;"))) {
        while (q.next()) {
            const qlonglong id = q.value(0).toLongLong();
            // A member with this status is listed under the name in column woman instead of privt.
            // The sort order still goes by privt.
            const bool deceased = NoNull(q.value(4)).toString() == kDeceased;
            const QString first = NoNull(q.value(deceased ? 3 : 2)).toString();
            // The number in brackets keeps two members of the same name apart, as in "family first
            // (12)" and "family first (37)"; Action_Click finds the member by this whole text.
            מתפלל_דמי_חבר->addItem(NoNull(q.value(1)).toString() + u' ' + first +
                                       QStringLiteral(" (") + QString::number(id) + u')',
                                   id);
        }
    }
    מתפלל_דמי_חבר->setCurrentIndex(-1);
}

void FrmDmyHaver::memberChosen() {
    const int i = מתפלל_דמי_חבר->currentIndex();
    // Covers row 0 (everyone) and -1 (no row). An empty sum leaves the amounts to the members'
    // tariffs, as no single price fits them all.
    if (i <= 0) {
        סכום_קבוע->clear();
        return;
    }
    QSqlQuery q(DbMain());
    q.prepare(QStringLiteral("SELECT tariff FROM TBmitpall WHERE ID = ?;"));
    q.addBindValue(מתפלל_דמי_חבר->itemData(i).toLongLong());
    if (!q.exec() || !q.next()) {
        סכום_קבוע->clear();
        return;
    }
    // Column tariff holds a tariff's number, not an amount; TarifPrice turns it into the price.
    // The price goes into the box as an ordinary sum, so the user may change it, and when above 0
    // the run takes it as the fixed sum.
    const QVariant price =
        TarifPrice(QVariant::fromValue<qlonglong>(static_cast<qlonglong>(ValNoNull(q.value(0)))));
    סכום_קבוע->setText(PlainAmount(ValNoNull(price)));
}

void FrmDmyHaver::yearChanged() {
    const QString text = shana->text();
    // A year typed with its thousands, such as ה'תשפ"ה, is not shortened but replaced by the
    // current year, since FirstOfTishrei takes letters without the thousands. ThisShna() itself
    // must therefore give text that is neither empty nor holds a geresh, or the replacement would
    // be turned down in its turn.
    if (text.isEmpty() || text.contains(u'\'')) {
        // The replacement is a change of its own and comes back here. Chosen
        // whole, so that what is typed or pasted next takes its place.
        shana->setText(ThisShna());
        if (shana->hasFocus()) shana->selectAll();
        return;
    }
    // Letters that give no valid date leave this text empty, as QDate formats an invalid date as
    // an empty string.
    שנה->setText(FirstOfTishrei(text).toString(QStringLiteral("dd/MM/yyyy")));
}

// ---------------------------------------------------------------- the action

void FrmDmyHaver::Action_Click() {
    // Option 0 stands if no button is checked.
    int option = 0;
    for (int i = 0; i < 3; ++i)
        if (Act[i]->isChecked()) option = i;

    // What the run needs is checked before it is asked for.
    const QString typed = מתפלל_דמי_חבר->currentText();
    // The member is taken from the text and not from the current index, because in an editable
    // combo the typed text may differ from the row last chosen. Empty text and כולם both leave 0,
    // every member.
    long long member = 0;
    if (!typed.isEmpty() && typed != kAll) {
        const int at = מתפלל_דמי_חבר->findText(typed, Qt::MatchExactly);
        if (at < 0) {
            say(notInListText(english()));
            מתפלל_דמי_חבר->setFocus();
            return;
        }
        member = מתפלל_דמי_חבר->itemData(at).toLongLong();
        // The list was read when the window opened, and the member may have been deleted at
        // another station since. A query that fails is treated the same way, so the run does not
        // start on an unconfirmed member.
        QSqlQuery q(DbMain());
        q.prepare(QStringLiteral("SELECT 1 FROM TBmitpall WHERE ID = ?;"));
        q.addBindValue(member);
        if (member > 0 && (!q.exec() || !q.next())) {
            say(memberGoneText(english()));
            // The refill drops the deleted member from the list; going back to row 0 also empties
            // the sum that was his.
            UpDataמתפלל_דמי_חבר();
            מתפלל_דמי_חבר->setCurrentIndex(0);
            מתפלל_דמי_חבר->setFocus();
            return;
        }
    }
    double fixed = 0;
    // A deletion needs no amount, so a wrong text in the sum box does not hold it up. For the
    // other two actions 0 passes and means the tariffs.
    if (option != 2) {
        // Read once, so that the amount and the message about it go by the same number of
        // decimals.
        const MoneyFormat format = CurrentMoneyFormat();
        const AmountRead sum = ReadAmount(סכום_קבוע->text(), format);
        if (!sum.ok()) {
            say(AmountErrorText(sum.error, format.decimals, english()));
            סכום_קבוע->setFocus();
            return;
        }
        if (sum.value < 0) {
            say(negativeText(english()));
            סכום_קבוע->setFocus();
            return;
        }
        fixed = sum.value;
    }

    static const FeeAction actions[] = {FeeAction::Create, FeeAction::Update, FeeAction::Delete};
    const FeeRun run{actions[option], shana->text(), member, fixed};
    // The question names the amount and how many members the run charges.
    // A long count shows its progress; Cancel there changes nothing and asks
    // nothing.
    FeeOutcome preview;
    {
        // Starts with a total of 0, because the number of members is known only at the first
        // progress call, which sets it. The inner block ends the progress window before any
        // message or question opens.
        RunProgress counting(english() ? QStringLiteral("Counting the membership fees to charge")
                                       : QStringLiteral("ספירת דמי החבר לחיוב"),
                             0, english(), this);
        preview = PreviewFees(DbMain(), run, [&counting](int done, int total) {
            if (counting.total() != total) counting.setTotal(total);
            return counting.advance(done);
        });
        // Tested before preview.ok: a stopped preview is not ok either, and would otherwise be
        // announced as a failure.
        if (counting.cancelled()) return;
    }
    if (!preview.ok) {
        say(failedText(preview.error, english()), vb::vbCritical);
        return;
    }
    // No is the default button, so a stray Enter does not start the run.
    const bool yes = say(FeeQuestionText(QString::fromUtf8(english() ? kQuestionsEnglish[option]
                                                                     : kQuestions[option]),
                                         run, preview, english()),
                         vb::vbYesNo + vb::vbDefaultButton2 + kMsgButtonsOnly) == vb::vbYes;
    if (yes) {
        // Its progress counts the members; Cancel stops after the member under
        // way, and what was done until then is stored and said.
        FeeOutcome out;
        {
            RunProgress charging(english() ? QStringLiteral("Charging the membership fees")
                                           : QStringLiteral("חיוב דמי חבר"),
                                 0, english(), this);
            // The count moves after each member; the window takes its events
            // between the run's batches, with nothing of the file held.
            // The run does for the members its question counted, no others.
            FeeRun counted = run;
            // A list with no members is still a list: the run then acts for no one, whereas
            // `counted` left unset means every member. Members who came to need the run while the
            // question stood open are left alone and counted in notCounted.
            counted.counted = preview.acted;
            out = RunFees(
                DbMain(), counted,
                [&charging](int done, int total) {
                    if (charging.total() != total) charging.setTotal(total);
                    // count() and not advance() as in the preview: this call comes inside a write
                    // batch, where the event loop must not turn. A false result stops the run
                    // after this member.
                    return charging.count(done);
                },
                charging.between());
        }
        if (!out.ok) {
            // Batches stored before the failure stay in the file. With 40 rows added and the next
            // batch failing the sum is 40, and the message says that part of the work is stored;
            // with a sum of 0 it says that nothing changed.
            const bool stored = out.added + out.updated + out.deleted > 0;
            say(stored ? failedAfterText(actions[option], out, english())
                       : failedText(out.error, english()),
                vb::vbCritical);
            // The grids are rebuilt even after a failure, since earlier batches may have changed
            // the ledger. The window stays open with its input.
            refreshHub();
            return;
        }
        // The run says what it did, also when it found nothing to do.
        say(FeeOutcomeText(actions[option], out, english()));
    }
    // Reached after No as well as after a finished run. Create and Update then close the window; a
    // deletion leaves it open, ready for another member.
    מתפלל_דמי_חבר->setFocus();
    refreshHub();
    // No leaves the window as it was, for the user to change the run.
    if (yes && option != 2) accept();
}

void FrmDmyHaver::refreshHub() {
    if (!hub_) return;
    // The row is read before the rebuild and set back last, after both grids are filled. It is a
    // position and not a member number; a negative one, meaning no row, becomes the first row.
    int row = hub_->ReshetTormimRow();
    if (row < 0) row = 0;
    hub_->סנן_תורמים();
    hub_->סנן_תרומות();
    hub_->setReshetTormimRow(row);
}

// ---------------------------------------------------------------- keys, language

bool FrmDmyHaver::english() const {
    // The checked state of the language button is what the messages go by, asked afresh at each
    // one, so a switch takes effect from the next message.
    return שפה->isChecked();
}

int FrmDmyHaver::say(const QString& text, int buttons) {
    // Returns the button pressed, which Action_Click compares with vbYes; `buttons` is added to
    // the common style.
    return MsgBox(text, kMsgStyleDefault + buttons, applicationTitle(), this);
}

bool FrmDmyHaver::eventFilter(QObject* watched, QEvent* event) {
    // Enter walks through the window: member, fixed sum, year, first action, then the Action
    // button. The step out of the year comes from enterPressed instead. Returning true ends the
    // key press here, so neither the widget nor the dialog acts on it; on an option it moves the
    // focus without checking that option.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == מתפלל_דמי_חבר || watched == מתפלל_דמי_חבר->lineEdit()) {
                סכום_קבוע->setFocus();
                return true;
            }
            if (watched == סכום_קבוע) {
                shana->setFocus();
                return true;
            }
            for (QRadioButton* a : Act)
                if (watched == a) {
                    Action->setFocus();
                    return true;
                }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void FrmDmyHaver::onLanguage() {
    // The hub's window is handed over so that its layout follows the switch; with no hub there is
    // none to follow.
    SwitchWindowLang(this, שפה, loading_, hub_ ? hub_->window() : nullptr);
}

void ShowFrmDmyHaver(FinanceHub* hub, QWidget* parent) {
    // Lives on the stack for one modal showing: Form_Load fills it before exec() shows it, and it
    // is destroyed on return. The result of exec() is not needed, as the window refreshes the hub
    // itself.
    FrmDmyHaver window(hub, parent);
    window.Form_Load();
    window.exec();
}

} // namespace tovel::finance
