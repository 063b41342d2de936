// The donors and accounts page of the finance hub.
#include "calendar/today.h"
#include "common/dbmain.h"
#include "common/global.h"
#include "common/lang.h"
#include "common/vbvalue.h"
#include "common/yearbox.h"
#include "db/keys.h"
#include "db/membermarks.h"
#include "db/settings.h"
#include "db/shownrow.h"
#include "finance/datebox.h"
#include "finance/frmdmyhaver.h"
#include "finance/frmmany.h"
#include "finance/frmtrumotd.h"
#include "finance/hubgrid.h"
#include "finance/hublaunch.h"
#include "finance/hubpicker.h"
#include "members/frmselect.h"
#include "members/listkit.h"
#include "platform/apptitle.h"
#include "platform/entryrule.h"
#include "platform/gridkeys.h"
#include "platform/msgbox.h"
#include "platform/twips.h"
#include "platform/waitpointer.h"
#include "reports/engine/report.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace tovel::finance {

namespace {

// The sort choice lives in the settings under these two names, one for the column and one for the
// direction. Tab1_Click writes the same names when the donors tab is shown, so renaming one here
// must be matched there.
const members::SortFields kDonorSort{QStringLiteral("FldSrtTormim"), QStringLiteral("SrtTormim"), 5,
                                     5};
// The line grid keeps its sort apart from the donors' sort, under its own pair of settings names,
// so sorting one grid leaves the other's order alone.
const members::SortFields kLineSort{QStringLiteral("FldSrtTrumot"), QStringLiteral("SrtTrumot"), 7,
                                    7};

// Grid places (twips, Hebrew design).
constexpr int kGridLeft = 5850;
// The grids end at 5850 + 5750 = 11600, inside the page's width of 11715. The row counters reuse
// this right edge: they start at 8400 and are 11600 - 8400 = 3200 wide.
constexpr int kGridWidth = 5750;
// The two tops stack the page's right side. The donors grid runs from 615 to 3315 with its counter
// at 3330; the lines' caption stands at 3955 - 255 - 300 = 3400 and their headings at 3700.
// Counter and caption share a height but not a column, since the caption ends at 8350 and the
// counter starts at 8400.
constexpr int kDonorsTop = 615;
constexpr int kLinesTop = 3955;
constexpr int kHeadHeight = 255;
constexpr int kCounterLeft = 8400;

// Gives the text form the date boxes are filled with, such as 05/03/2024. The "show all" button
// compares box text with literals of this form.
QString dmy(const QDate& d) {
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

// Turns the application's own notion of today into a QDate, whose month lengths and year
// arithmetic the period handlers below use.
QDate todayDate() {
    const CivilDate t = Today();
    return QDate(t.year, t.month, t.day);
}

// Runs a callback on a double click or on Enter.
class EventHook : public QObject {
public:
    // Handing the parent to QObject gives it the hook's ownership, so no caller has to delete one.
    EventHook(QObject* parent, QEvent::Type type, std::function<bool(QEvent*)> run)
        : QObject(parent), type_(type), run_(std::move(run)) {}

protected:
    // A callback that returns true swallows the event: the watched widget does not get it. False,
    // or another event type, lets the event go on as usual.
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == type_ && run_(e)) return true;
        return QObject::eventFilter(o, e);
    }

private:
    QEvent::Type type_;
    std::function<bool(QEvent*)> run_;
};

// The widget is both the watched object and the hook's owner, so the hook goes when the widget
// goes. The callback may therefore use the window's members, since the window owns the widgets
// hooked on this page.
void onEvent(QWidget* w, QEvent::Type type, std::function<bool(QEvent*)> run) {
    w->installEventFilter(new EventHook(w, type, std::move(run)));
}

} // namespace

// Builds a grid whose own top left corner is to stand at x, y on the page, and returns it without
// headings. The caller puts the heading row into the grid's parentWidget(), which is the box made
// here, and layoutGrid later sets the column widths.
QTableView* makeHubGrid(QWidget* page, const QString& name, HubGridModel* model, int x, int y,
                        int w, int h) {
    // The grid, its headings and the sort mark share a box of their own, in
    // which the mark is the last child: raising it over the grid keeps the
    // order of the window's controls that the language layout counts on.
    auto* box = new QWidget(page);
    // The box starts one heading height above the grid and is taller by the same amount. For the
    // donors grid at 615, 2700 high, the box stands at 360 and is 2955 high.
    placeTwips(box, x, y - kHeadHeight, w, h + kHeadHeight);
    auto* g = new QTableView(box);
    g->setObjectName(name);
    setTag(g, QStringLiteral("-*0*0*0*0"));
    // Column 0 stands at the grid's left edge, under the first heading.
    g->setLayoutDirection(Qt::LeftToRight);
    // A small font, so that a date fits its narrow column.
    QFont small = g->font();
    small.setPointSizeF(7.5);
    g->setFont(small);
    g->horizontalHeader()->hide();
    g->verticalHeader()->hide();
    g->verticalHeader()->setDefaultSectionSize(twipsToPixels(255));
    // Fixed sections cannot be dragged by the user, which keeps the columns under the separate
    // heading labels; layoutGrid can still set their widths from code.
    g->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // One whole row at a time is chosen, so the grid's current index is enough to name a member or
    // a line. Memb() and Action() rely on that.
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    UseGridKeys(g);
    // The model must be set before anyone connects to selectionModel(), because setModel gives the
    // view a new selection model. A later change of model would silently cut off donorsRowChanged.
    g->setModel(model);
    // Scrolled by pixels, the scroll range reaches every column whole.
    g->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    FitCellsToColumns(g);
    // Inside the box the grid starts below the strip of heading height; layoutGrid computes the
    // headings' top from this position.
    placeTwips(g, 0, kHeadHeight, w, h);
    return g;
}

// Creates the page's controls and wires them. The check boxes and radio buttons get their first
// state before their handlers are connected, so setting them up builds no list; the first build
// comes when Tab1_Click shows the page.
void FrmMany::buildDonorsPage(QWidget* p) {
    DbTormimModel = new HubGridModel(this);
    DbTrumotModel = new HubGridModel(this);
    label(p, QStringLiteral("Label17"), QStringLiteral("תרומות מתפללים"),
          QStringLiteral("money*1*0*0*0"), kGridLeft, 60, 2500, 285);
    // The headings stand over their grid (the sort mark reaches into it).
    ReshetTormim = makeHubGrid(p, QStringLiteral("ReshetTormim"), DbTormimModel, kGridLeft,
                               kDonorsTop, kGridWidth, 2700);
    SortFld = new members::SortHeaderRow(ReshetTormim->parentWidget(), 6);
    for (int i = 0; i < 6; ++i)
        setTag(SortFld->label(i), QStringLiteral("-*0*0*1*1"));
    // The row counters stand right under their grid, beside the captions.
    DbTormim = label(p, QStringLiteral("DbTormim"), QString(), QStringLiteral("-*0*0*0*0"),
                     kCounterLeft, kDonorsTop + 2715, kGridLeft + kGridWidth - kCounterLeft, 285);
    label(p, QStringLiteral("Label18"), QStringLiteral("תרומות מתפללים"),
          QStringLiteral("money*1*0*0*0"), kGridLeft, kLinesTop - kHeadHeight - 300, 2500, 285);
    ReshetTrumot = makeHubGrid(p, QStringLiteral("ReshetTrumot"), DbTrumotModel, kGridLeft,
                               kLinesTop, kGridWidth, 2500);
    SortFldM = new members::SortHeaderRow(ReshetTrumot->parentWidget(), 8);
    for (int i = 0; i < 8; ++i) {
        SortFldM->label(i)->setObjectName(QStringLiteral("SortFldM(%1)").arg(i));
        setTag(SortFldM->label(i), QStringLiteral("-*0*0*1*1"));
    }
    SortFldM->mark()->setObjectName(QStringLiteral("srtUpDnM"));
    DbTrumot = label(p, QStringLiteral("DbTrumot"), QString(), QStringLiteral("-*0*0*0*0"),
                     kCounterLeft, kLinesTop + 2515, kGridLeft + kGridWidth - kCounterLeft, 285);
    סטטוס = label(p, QStringLiteral("סטטוס"), QString(), QString(), 2200, 6850, 9400, 300);

    // The click changes the stored sort choice, and the rebuild reads it back through
    // donorChoices(). Nothing about the sort is kept in the window itself.
    connect(SortFld, &members::SortHeaderRow::clicked, this, [this](int i) {
        members::ClickSortHeader(kDonorSort, i);
        סנן_תורמים();
    });
    // Sorting the lines rebuilds their grid alone, so the current member stays where he is.
    connect(SortFldM, &members::SortHeaderRow::clicked, this, [this](int i) {
        members::ClickSortHeader(kLineSort, i);
        סנן_תרומות();
    });
    // This connection ties the two grids together: a move to another member, by mouse, key or
    // code, ends in a rebuild of that member's lines.
    connect(ReshetTormim->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { donorsRowChanged(); });
    // A double click on a member does what the New button does (0), and one on a line does what
    // the Update button does (1).
    connect(ReshetTormim, &QTableView::doubleClicked, this, [this] { openMoneyLine(0); });
    connect(ReshetTrumot, &QTableView::doubleClicked, this, [this] { openMoneyLine(1); });

    // Year and dates. They stand in a box of their own on the controls' side:
    // in English they mirror inside it and stay clear of the grids.
    auto* dates = new QWidget(p);
    placeTwips(dates, 1250, 100, 4400, 1150);
    label(dates, QStringLiteral("Label5"), QStringLiteral("שנה עברית"),
          QStringLiteral("Heb Year*1*1*1*1"), 3250, 20, 1100, 285);
    שנה_תרומות = new YearBox(dates);
    שנה_תרומות->setObjectName(QStringLiteral("שנה_תרומות"));
    setTag(שנה_תרומות, QStringLiteral("-*0*1*1*1"));
    placeTwips(שנה_תרומות, 2250, 20, 900, 315);
    mp_shna_תרומות = new YearUpDown(שנה_תרומות, dates);
    mp_shna_תרומות->setObjectName(QStringLiteral("mp_shna_תרומות"));
    setTag(mp_shna_תרומות, QStringLiteral("-*0*1*1*1"));
    placeTwips(mp_shna_תרומות, 1950, 20, 255, 315);
    auto* tFrom = label(dates, QStringLiteral("T_מ"), QStringLiteral("מ..."),
                        QStringLiteral("Of...*1*1*1*1"), 1250, 20, 650, 285);
    מ_תרומות = new DateBox(dates);
    מ_תרומות->setObjectName(QStringLiteral("מ_תרומות"));
    setTag(מ_תרומות, QStringLiteral("-*0*1*1*1"));
    placeTwips(מ_תרומות, 50, 20, 1150, 315);
    auto* tTo = label(dates, QStringLiteral("T_עד"), QStringLiteral("עד..."),
                      QStringLiteral("To...*1*1*1*1"), 1250, 400, 650, 285);
    עד_תרומות = new DateBox(dates);
    עד_תרומות->setObjectName(QStringLiteral("עד_תרומות"));
    setTag(עד_תרומות, QStringLiteral("-*0*1*1*1"));
    placeTwips(עד_תרומות, 50, 400, 1150, 315);
    // The picker joins the Hebrew year to the two date boxes. Tab1_Click opens the page's period
    // through it, with setYear when the year shown differs from the current one and with runChange
    // when it does not.
    donorsPicker_ = new HubYearPicker(שנה_תרומות, mp_shna_תרומות, מ_תרומות, עד_תרומות, this);

    auto* yearL = label(dates, QStringLiteral("שנהL"), QStringLiteral("שנה"),
                        QStringLiteral("Year*1*1*1*1"), 3250, 400, 650, 285);
    שנה = new QLineEdit(dates);
    שנה->setObjectName(QStringLiteral("שנה"));
    setTag(שנה, QStringLiteral("-*0*1*1*1"));
    placeTwips(שנה, 2450, 400, 700, 315);
    auto* mp = new QWidget(dates);
    mp->setObjectName(QStringLiteral("mp_shna"));
    setTag(mp, QStringLiteral("-*0*1*1*1"));
    placeTwips(mp, 2200, 400, 240, 315);
    auto* lay = new QVBoxLayout(mp);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    mp_shna_up = new QToolButton(mp);
    mp_shna_up->setObjectName(QStringLiteral("up"));
    mp_shna_up->setArrowType(Qt::UpArrow);
    mp_shna_down = new QToolButton(mp);
    mp_shna_down->setObjectName(QStringLiteral("down"));
    mp_shna_down->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {mp_shna_up, mp_shna_down}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        lay->addWidget(b);
    }
    auto* monthL = label(dates, QStringLiteral("חודשL"), QStringLiteral("חודש"),
                         QStringLiteral("Month*1*1*1*1"), 3250, 780, 650, 285);
    חודש = new QComboBox(dates);
    חודש->setObjectName(QStringLiteral("חודש"));
    setTag(חודש, QStringLiteral("-*0*1*1*1"));
    // Items 0 to 12 make the index equal to the month number, so SetDat can use currentIndex()
    // directly as a month. Item 0 stands for the whole year, as does no choice (-1).
    for (int m = 0; m <= 12; ++m)
        חודש->addItem(QString::number(m));
    חודש->setCurrentIndex(-1);
    placeTwips(חודש, 2450, 780, 700, 315);

    // textChanged comes for typing and for setText alike, so code that writes a date into a box
    // rebuilds the lists without calling them itself.
    connect(מ_תרומות, &QLineEdit::textChanged, this, [this] { donorDateChanged(מ_תרומות); });
    connect(עד_תרומות, &QLineEdit::textChanged, this, [this] { donorDateChanged(עד_תרומות); });
    // Enter moves to the other date box. Returning true keeps the key from the dialog, where Enter
    // would otherwise press its default button.
    onEvent(מ_תרומות, QEvent::KeyPress, [this](QEvent* e) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k != Qt::Key_Return && k != Qt::Key_Enter) return false;
        עד_תרומות->setFocus();
        return true;
    });
    onEvent(עד_תרומות, QEvent::KeyPress, [this](QEvent* e) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k != Qt::Key_Return && k != Qt::Key_Enter) return false;
        מ_תרומות->setFocus();
        return true;
    });
    // A double click on the "from" caption ends the range with the month of the "from" date: with
    // 10/02/2024 there, the "to" box becomes 29/02/2024. An invalid date changes nothing.
    onEvent(tFrom, QEvent::MouseButtonDblClick, [this](QEvent*) {
        if (מ_תרומות->isValidDate()) {
            const QDate d = מ_תרומות->date();
            עד_תרומות->setText(dmy(QDate(d.year(), d.month(), d.daysInMonth())));
        }
        return true;
    });
    // The counterpart for the "to" caption starts the range on the first of the "to" date's month:
    // 10/02/2024 gives 01/02/2024.
    onEvent(tTo, QEvent::MouseButtonDblClick, [this](QEvent*) {
        if (עד_תרומות->isValidDate()) {
            const QDate d = עד_תרומות->date();
            מ_תרומות->setText(dmy(QDate(d.year(), d.month(), 1)));
        }
        return true;
    });
    // The civil year filters the lines: a whole number, and what is none is
    // refused with a word.
    KeepNumberRule(שנה, {}, [this] { return english(); });
    // SetDat runs on each change of the text, typed or set by code. Typing 2024 therefore passes
    // through three short texts, which give the fallback period, before the fourth digit selects
    // the year.
    connect(שנה, &QLineEdit::textChanged, this, [this] { SetDat(); });
    // activated is sent for the user's choice and not for setCurrentIndex. SetDat and the year
    // handlers can thus clear the month from code without starting SetDat again.
    connect(חודש, &QComboBox::activated, this, [this] { SetDat(); });
    connect(mp_shna_up, &QToolButton::clicked, this, [this] { civilYearStep(1); });
    connect(mp_shna_down, &QToolButton::clicked, this, [this] { civilYearStep(-1); });
    // A press on the year caption shows the whole current year. The month is cleared first because
    // setText runs SetDat, which reads it; when the year is already shown, setText would signal
    // nothing, so SetDat is called directly.
    onEvent(yearL, QEvent::MouseButtonPress, [this](QEvent*) {
        חודש->setCurrentIndex(-1);
        const QString y = QString::number(todayDate().year());
        if (שנה->text() != y)
            שנה->setText(y);
        else
            SetDat();
        return true;
    });
    // A press on the month caption shows the current month. The year's signal is blocked so that
    // SetDat does not run with the new year and the old month, but once, after both are set.
    onEvent(monthL, QEvent::MouseButtonPress, [this](QEvent*) {
        const QSignalBlocker block(שנה);
        שנה->setText(QString::number(todayDate().year()));
        חודש->setCurrentIndex(todayDate().month());
        SetDat();
        return true;
    });

    // Kinds and filters.
    const char* kinds[] = {"תרומות", "דמי חבר", "הכנסות"};
    // The index is the kind: lineChoices() reads 0 as donations, 1 as fees and 2 as income.
    for (int i = 0; i < 3; ++i) {
        Typ[i] = check(p, QStringLiteral("Typ(%1)").arg(i), QString::fromUtf8(kinds[i]), QString(),
                       4400 - i * 1300, 1300, 1200, 285);
        Typ[i]->setChecked(true);
        // Rebuilding the donors first puts that grid back on its first member; the lines are then
        // rebuilt for him with the kinds now ticked.
        connect(Typ[i], &QCheckBox::toggled, this, [this] {
            סנן_תורמים();
            סנן_תרומות();
        });
    }
    auto* all = button(p, QStringLiteral("all"), QStringLiteral("הצג הכל"), QString(), 300, 1270,
                       1300, 345);
    connect(all, &QPushButton::clicked, this, [this] {
        // Every choice is set first, and the grids built once after, when
        // one of them changed.
        bool changed = false;
        {
            // While busy_ is set the list builders return at once, so the changes below signal
            // without running a query. The hold must end with this block, before the rebuild after
            // it, or that rebuild would do nothing too.
            const QScopedValueRollback<bool> hold(busy_, true);
            for (QCheckBox* c : Typ) {
                // The old state is read before it is overwritten; in the other order nothing would
                // ever count as changed. The dates below follow the same order.
                changed = changed || !c->isChecked();
                c->setChecked(true);
            }
            for (auto [box, date] :
                 {std::pair{מ_תרומות, "01/01/1900"}, {עד_תרומות, "01/01/3000"}}) {
                changed = changed || box->text() != QLatin1String(date);
                box->setText(QString::fromLatin1(date));
            }
        }
        // With all kinds ticked and the widest range already shown, the grids are left alone and
        // the user keeps his current rows.
        if (!changed) return;
        const WaitPointer wait;
        סנן_תורמים();
    });

    auto* balances = new QGroupBox(QStringLiteral("הצג יתרות"), p);
    balances->setObjectName(QStringLiteral("מסגרת_יתרות"));
    placeTwips(balances, 3000, 1700, 2650, 1200);
    const char* bl[] = {"הכל", "חובה", "זכות", "אפס"};
    // The button's index is cast straight to BalanceFilter in donorChoices(), so the order of
    // these captions must stay that of the enum. They are laid out two by two: button 3 stands at
    // 1350 - 1250 = 100 across and 300 + 400 = 700 down.
    for (int i = 0; i < 4; ++i) {
        blns[i] = new QRadioButton(QString::fromUtf8(bl[i]), balances);
        blns[i]->setObjectName(QStringLiteral("blns(%1)").arg(i));
        placeTwips(blns[i], 1350 - (i % 2) * 1250, 300 + (i / 2) * 400, 1150, 300);
        // "הכל" is chosen before the list follows the choice: the list is
        // built once, by the load.
        if (i == 0) blns[i]->setChecked(true);
        // Choosing one button also switches another off, and both signal toggled. Acting on the
        // one switched on alone builds the list once.
        connect(blns[i], &QRadioButton::toggled, this, [this](bool on) {
            if (on) סנן_תורמים();
        });
    }
    auto* order = new QGroupBox(QStringLiteral("תנועות כללי לפי"), p);
    order->setObjectName(QStringLiteral("מסגרת_תנועות"));
    placeTwips(order, 300, 1700, 2600, 1200);
    const char* ord[] = {"פעולות", "שם"};
    // This choice has no handler: Account_Click reads it when the general movements report is
    // launched.
    for (int i = 0; i < 2; ++i) {
        order_all[i] = new QRadioButton(QString::fromUtf8(ord[i]), order);
        order_all[i]->setObjectName(QStringLiteral("order_all(%1)").arg(i));
        placeTwips(order_all[i], 1300 - i * 1200, 400, 1100, 300);
    }
    order_all[0]->setChecked(true);

    auto* filter = new QGroupBox(QStringLiteral("סינון נמענים"), p);
    filter->setObjectName(QStringLiteral("סינוןמתפללים"));
    placeTwips(filter, 300, 3000, 5350, 1300);
    const char* st[] = {"חבר", "בן חבר", "חבר זמני", "נפטר", "אחר"};
    QVector<QCheckBox*> filterBoxes;
    for (int i = 0; i < 5; ++i) {
        auto* c = check(filter, QStringLiteral("status(%1)").arg(i), QString::fromUtf8(st[i]),
                        QString(), 4250 - i * 1000, 300, 950, 285);
        c->setChecked(true);
        filterBoxes << c;
    }
    const char* mn[] = {"זכר", "נקבה"};
    for (int i = 0; i < 2; ++i) {
        auto* c = check(filter, QStringLiteral("min(%1)").arg(i), QString::fromUtf8(mn[i]),
                        QString(), 4250 - i * 1000, 650, 950, 285);
        c->setChecked(true);
        filterBoxes << c;
    }
    check(filter, QStringLiteral("blns000"), QStringLiteral("הצג יתרות חובה בלבד"), QString(), 400,
          650, 2600, 285);
    auto* clear = button(filter, QStringLiteral("alllstatus"), QStringLiteral("הסר סינון"),
                         QString(), 150, 950, 1500, 320);
    // The lambda keeps its own copy of the list of pointers, because filterBoxes is local to this
    // function and gone by the time of a click.
    connect(clear, &QPushButton::clicked, this, [filterBoxes] {
        for (QCheckBox* c : filterBoxes)
            c->setChecked(true);
    });

    // Buttons.
    const char* acc[][2] = {{"הצג חשבון חבר", "Member Account Display*1*0*0*0"},
                            {"הדפס חשבון חברים", "Member Account Print*1*0*0*0"},
                            {"יתרות חברים", "Balance Member*1*0*0*0"},
                            {"תנועות כללי", "Balance general*1*0*0*0"},
                            {"הכנסות כללי", "Bringing in*1*0*0*0"}};
    const int colX[] = {3900, 2100, 300};
    // Three buttons go to a row: button 4 falls in column 4 % 3 = 1, at 2100, and in the second
    // row, at 4450 + 500 = 4950. The place left free in that row, at 300, is taken by Demy_Hver.
    // The index is also what Account_Click switches on.
    for (int i = 0; i < 5; ++i) {
        Account[i] =
            button(p, QStringLiteral("Account(%1)").arg(i), QString::fromUtf8(acc[i][0]),
                   QString::fromUtf8(acc[i][1]), colX[i % 3], 4450 + (i / 3) * 500, 1700, 420);
        connect(Account[i], &QPushButton::clicked, this, [this, i] { Account_Click(i); });
    }
    Demy_Hver = button(p, QStringLiteral("Demy_Hver"), QStringLiteral("חייב דמי חבר"),
                       QStringLiteral("Member ship fee*1*0*0*0"), 300, 4950, 1700, 420);
    חדש_תרומת_מתפלל[0] = button(p, QStringLiteral("חדש_תרומת_מתפלל(0)"), QStringLiteral("חדש"),
                                QStringLiteral("New*1*0*0*0"), 3900, 5450, 1700, 420);
    חדש_תרומת_מתפלל[1] = button(p, QStringLiteral("חדש_תרומת_מתפלל(1)"), QStringLiteral("עדכן"),
                                QStringLiteral("Update*1*0*0*0"), 2100, 5450, 1700, 420);
    מחק_תרומת_מתפלל = button(p, QStringLiteral("מחק_תרומת_מתפלל"), QStringLiteral("מחק"),
                             QStringLiteral("Delet*1*0*0*0"), 300, 5450, 1700, 420);
    connect(חדש_תרומת_מתפלל[0], &QPushButton::clicked, this, [this] { openMoneyLine(0); });
    connect(חדש_תרומת_מתפלל[1], &QPushButton::clicked, this, [this] { openMoneyLine(1); });
    connect(מחק_תרומת_מתפלל, &QPushButton::clicked, this, [this] { מחק_תרומת_מתפלל_Click(); });
    connect(Demy_Hver, &QPushButton::clicked, this, [this] { Demy_Hver_Click(); });
}

// Works out the widths in two passes, first for the headings and then for the figures, and applies
// the same widths to the grid and to the heading labels above it. It needs the model already
// filled, because the room and the figures' needs depend on its rows, so the list builders call it
// after each successful query.
void FrmMany::layoutGrid(QTableView* grid, HubGridModel* model, members::SortHeaderRow* head,
                         const QVector<GridColumn>& cols, const QVector<int>& rightInEnglish,
                         const QVector<int>& otherFigures, int sortColumn, bool descending) {
    const bool en = english();
    QVector<bool> right;
    QStringList captions;
    QVector<int> widths;
    for (int i = 0; i < cols.size(); ++i) {
        // In Hebrew all columns are right-aligned; in English only the listed number columns are.
        right << (!en || rightInEnglish.contains(i));
        // A column's key serves as its English caption as well, so changing a key changes a
        // heading.
        captions << (en ? cols[i].key : cols[i].hebrew);
        widths << cols[i].width;
    }
    // Our fonts need more room for some headings than their columns had: the
    // grid's spare room and its widest columns make it up.
    const QFont headingFont = head->label(0)->parentWidget()->font();
    // The columns share the room beside the vertical scroll bar, and the
    // figures (the numbers, right-aligned in both languages, the dates and
    // the receipt numbers) show whole.
    const int room = ColumnRoomTwips(grid, model->rowCount());
    // The sorted column needs extra room for the sort mark, so the widths can differ with the sort
    // even when the rows are the same.
    widths = HeadingWidths(widths, captions, headingFont, room, sortColumn, head->markRoom());
    const QVector<int> figures = rightInEnglish + otherFigures;
    QVector<int> needs, least;
    for (int i = 0; i < cols.size(); ++i) {
        needs << ColumnNeedTwips(grid, model, i);
        // A least width of 0 marks a text column, which sets no minimum of its own here, while a
        // figure column brings the width its cells need.
        least << (figures.contains(i) ? ColumnLeastTwips(grid, model, i) : 0);
    }
    widths = FitFigureColumns(widths, figures, needs, least, room,
                              HeadingFloors(captions, headingFont, sortColumn, head->markRoom()));
    for (int i = 0; i < cols.size(); ++i) {
        grid->setColumnWidth(i, twipsToPixels(widths[i]));
        // Columns are shown again explicitly, since an earlier layout may have hidden them.
        grid->setColumnHidden(i, false);
    }
    model->right = right;
    // A query may return more columns than are laid out. They are hidden and not dropped, because
    // other code reads cells by column name, whether shown or not.
    for (int i = static_cast<int>(cols.size()); i < model->columnCount(); ++i)
        grid->setColumnHidden(i, true);
    const int top = pixelsToTwips(grid->y()) - kHeadHeight;
    // The headings start after the grid's frame, so that each stands over its column and not a
    // frame's width beside it.
    head->layoutOver(grid->x() + grid->frameWidth(), top, kHeadHeight, captions, widths,
                     QVector<bool>(captions.size(), false));
    // The sort mark takes its room in its heading before the captions fit.
    head->markSorted({sortColumn, descending});
    QVector<QLabel*> headings;
    for (int i = 0; i < captions.size() && i < head->count(); ++i)
        headings << head->label(i);
    FitHeadings(headings, headingFont);
}

// The current member's number, read by column name so that the display order does not matter. 0
// stands for no current row, and set_סטטוס and Account_Click accept 1 and up.
long long FrmMany::Memb() const {
    const QModelIndex i = ReshetTormim->currentIndex();
    if (!i.isValid()) return 0;
    return static_cast<long long>(ValNoNull(DbTormimModel->cell(i.row(), QStringLiteral("Memb"))));
}

// The current line's number, or 0 without a current line. The delete uses it as the ID in
// TBteromot.
long long FrmMany::Action() const {
    const QModelIndex i = ReshetTrumot->currentIndex();
    if (!i.isValid()) return 0;
    return static_cast<long long>(
        ValNoNull(DbTrumotModel->cell(i.row(), QStringLiteral("Action"))));
}

// The position in the list, not the member's number; -1 without a current row. Callers keep it
// over a rebuild and hand it to setReshetTormimRow.
int FrmMany::ReshetTormimRow() const {
    const QModelIndex i = ReshetTormim->currentIndex();
    return i.isValid() ? i.row() : -1;
}

// Makes a row current by position, within the list's bounds, and so also brings up that member's
// lines. -1 becomes the first row, and an empty list is left without one.
void FrmMany::setReshetTormimRow(int row) {
    const int rows = DbTormimModel->rowCount();
    if (rows == 0) return;
    // A row beyond the list (its last member went) becomes the last row.
    if (row < 0) row = 0;
    // With 10 rows left, a remembered row 10 becomes 9, the last.
    if (row >= rows) row = rows - 1;
    ReshetTormim->setCurrentIndex(DbTormimModel->index(row, 5));
}

DonorChoices FrmMany::donorChoices() const {
    DonorChoices c;
    for (int i = 0; i < 4; ++i)
        if (blns[i]->isChecked()) c.balance = static_cast<BalanceFilter>(i);
    const members::SortChoice s = members::ReadSortChoice(kDonorSort);
    c.sortColumn = s.column;
    c.descending = s.descending;
    return c;
}

// The one description of which lines are shown. LineQuery builds the grid from it and SumLines the
// totals, so a new filter added here reaches both and they keep agreeing.
LineChoices FrmMany::lineChoices() const {
    LineChoices c;
    c.member = Memb();
    c.from = מ_תרומות->shown();
    c.to = עד_תרומות->shown();
    c.donations = Typ[0]->isChecked();
    c.fees = Typ[1]->isChecked();
    c.income = Typ[2]->isChecked();
    const members::SortChoice s = members::ReadSortChoice(kLineSort);
    c.sortColumn = s.column;
    c.descending = s.descending;
    return c;
}

// Rebuilds the donors grid from the stored sort and the balance option, then the lines below it.
// It always ends on the first row, so a caller that wants to stay on a member must save and
// restore the row itself. With an empty list no row change can come, and the lines are rebuilt
// directly. A failed query is reported and the lines are not rebuilt.
void FrmMany::סנן_תורמים() {
    if (busy_) return;
    const DonorChoices c = donorChoices();
    QString error;
    // The current row can change while the model is being refilled. The flag makes
    // donorsRowChanged ignore that, and is cleared again before the first row is chosen below,
    // whose change must get through.
    rebuilding_ = true;
    const bool ok = DbTormimModel->run(DonorQuery(c), &error);
    rebuilding_ = false;
    if (!ok) {
        MsgBox(error, vb::vbCritical + kMsgStyleDefault, applicationTitle(), this);
        return;
    }
    // A stored sort column outside 0 to 5 is laid out as column 5, so the sort mark has a heading
    // to stand in: 9 becomes 5, while 3 stays 3.
    layoutGrid(ReshetTormim, DbTormimModel, SortFld, DonorColumns(), {0, 3, 5}, {},
               c.sortColumn < 0 || c.sortColumn > 5 ? 5 : c.sortColumn, c.descending);
    // The first row becomes current; its row change builds the lines grid.
    if (DbTormimModel->rowCount() > 0)
        ReshetTormim->setCurrentIndex(DbTormimModel->index(0, 5));
    else
        סנן_תרומות();
}

// Follows the user from member to member; changes that come from refilling the donors grid are
// left out.
void FrmMany::donorsRowChanged() {
    if (rebuilding_) return;
    סנן_תרומות();
}

// Rebuilds the lines of the current member for the range and kinds chosen, makes the first line
// current and refreshes the totals. Without a current member it still runs, with member number 0.
void FrmMany::סנן_תרומות() {
    if (busy_) return;
    // Without a valid range the lines stay as they are.
    if (!מ_תרומות->isValidDate() || !עד_תרומות->isValidDate()) return;
    const LineChoices c = lineChoices();
    QString error;
    if (!DbTrumotModel->run(LineQuery(c), &error)) {
        MsgBox(error, vb::vbCritical + kMsgStyleDefault, applicationTitle(), this);
        return;
    }
    // A receipt number is a figure, though left-aligned in English.
    layoutGrid(ReshetTrumot, DbTrumotModel, SortFldM, LineColumns(), {3, 4, 7}, {0, 1, 6},
               c.sortColumn < 0 || c.sortColumn > 7 ? 7 : c.sortColumn, c.descending);
    if (DbTrumotModel->rowCount() > 0) ReshetTrumot->setCurrentIndex(DbTrumotModel->index(0, 7));
    // The status comes last because the counters read the current rows of both grids.
    set_סטטוס();
}

// Sums the lines with the same choices as the grid and writes the totals and both counters. When
// the sum fails, the error is shown and the old texts stay.
void FrmMany::set_סטטוס() {
    // The totals are those of the lines the grid lists: without a member
    // (his last line deleted, or no member listed) it lists none, and the
    // totals are nothing, never the sums of lines gone.
    LineSums sums;
    // Without a member numbered 1 or more, the sums keep the state they were created with and no
    // query is run.
    if (ReshetTormim->currentIndex().isValid() && Memb() >= 1) {
        QString error;
        if (!SumLines(lineChoices(), &sums, &error)) {
            MsgBox(error, vb::vbCritical + kMsgStyleDefault, applicationTitle(), this);
            return;
        }
    }
    סטטוס->setText(StatusText(sums));
    // Rows count from 0 and the user's count from 1: the third of 12 rows shows 3 of 12, and no
    // current row shows 0.
    auto counter = [](const QTableView* g, const HubGridModel* m) {
        const QModelIndex i = g->currentIndex();
        return QStringLiteral("רשומה  ") + QString::number(i.isValid() ? i.row() + 1 : 0) +
               QStringLiteral("  מ-  ") + QString::number(m->rowCount()) +
               QStringLiteral("  רשומות");
    };
    DbTormim->setText(counter(ReshetTormim, DbTormimModel));
    DbTrumot->setText(counter(ReshetTrumot, DbTrumotModel));
}

// Rebuilds the lists once both dates are valid; the donors' rebuild brings the lines with it.
// While the user is still typing, the box has the focus and an incomplete date does nothing. When
// code leaves the dates invalid, the box that changed gets the focus so that the date can be
// completed.
void FrmMany::donorDateChanged(DateBox* box) {
    if (מ_תרומות->isValidDate() && עד_תרומות->isValidDate()) {
        סנן_תורמים();
    } else if (box->isVisible() && !box->hasFocus()) {
        box->setFocus();
    }
}

// Turns the civil year and month into the two date boxes, whose changes rebuild the lists. Both
// ends are written separately, so a change of both rebuilds twice. A year of fewer than four
// characters gives the year up to today: on 15/03/2024 the range is 15/03/2023 to 15/03/2024.
void FrmMany::SetDat() {
    const QString y = שנה->text().trimmed();
    if (y.size() < 4) {
        חודש->setCurrentIndex(-1);
        const QDate t = todayDate();
        עד_תרומות->setText(dmy(t));
        מ_תרומות->setText(dmy(t.addYears(-1)));
        return;
    }
    const int year = static_cast<int>(Val(y));
    // Four characters need not make a year: "0000" gives 0, and QDate has no year 0. The range
    // then stays as it was.
    if (!QDate(year, 1, 1).isValid()) return;
    const int month = חודש->currentIndex();
    // Year 2024 with month 2 gives 01/02/2024 to 29/02/2024. Month 0 or none gives 01/01/2024 to
    // 31/12/2024.
    if (month > 0) {
        const QDate first(year, month, 1);
        מ_תרומות->setText(dmy(first));
        עד_תרומות->setText(dmy(QDate(year, month, first.daysInMonth())));
    } else {
        מ_תרומות->setText(dmy(QDate(year, 1, 1)));
        עד_תרומות->setText(dmy(QDate(year, 12, 31)));
    }
}

// Steps the civil year and lets the text's change run SetDat. The month is cleared first, so that
// the range becomes the whole of the new year.
void FrmMany::civilYearStep(int delta) {
    חודש->setCurrentIndex(-1);
    const long long v = static_cast<long long>(Val(שנה->text()));
    // An empty year box reads as 0 and starts at the current year whichever arrow was pressed;
    // otherwise 2024 goes to 2025 or 2023.
    שנה->setText(QString::number(v == 0 ? todayDate().year() : v + delta));
}

// The window is passed twice, as the hub and as the parent widget. The number tells the entry
// window how it was opened: 0 from New, 1 from Update.
void FrmMany::openMoneyLine(short prmter) {
    ShowFrmTrumotD(this, prmter, this);
}

// Deletes the current line unless it has a receipt. That is checked three times, each nearer to
// the delete: in the grid's copy, in the stored row before the question, and through notReceipted,
// which is handed to DeleteShownRow. The first two spare the user a useless question; the last
// covers the time the question was open.
void FrmMany::מחק_תרומת_מתפלל_Click() {
    const QModelIndex i = ReshetTrumot->currentIndex();
    if (!i.isValid()) return;
    const QString receipted = QStringLiteral("לא ניתן למחוק או לערוך חשבון שהופקה לו קבלה");
    if (ValNoNull(DbTrumotModel->cell(i.row(), QStringLiteral("Receipt"))) > 0) {
        MsgBox(receipted, vb::vbCritical + kMsgStyleDefault, applicationTitle(), this);
        return;
    }
    // The line as the grid shows it: its identity and stored fields.
    ShownRow line = NewShownRow(QStringLiteral("TBteromot"), NewKey::LargestPlusOne, Action());
    // The number alone does not identify the line, since another station could delete it and a new
    // line could get the same number. The row id and the identity fields as the grid read them go
    // along for the comparison.
    line.rowid = DbTrumotModel->cell(i.row(), QStringLiteral("rowid")).toLongLong();
    for (const QString& f : LineIdentityFields())
        line.loaded.append({f, DbTrumotModel->cell(i.row(), f)});
    const long long id = line.id;
    // Receipted meanwhile (another station): refused before anything is asked.
    {
        QSqlQuery q(DbMain());
        q.prepare(QStringLiteral("SELECT coalesce(מספר_קבלה, 0) FROM TBteromot WHERE ID = ?"));
        q.addBindValue(id);
        // A failed query is passed over here without a word; the check given to DeleteShownRow
        // asks again and reports its error.
        if (q.exec() && q.next() && q.value(0).toLongLong() > 0) {
            MsgBox(receipted, vb::vbCritical + kMsgStyleDefault, applicationTitle(), this);
            return;
        }
    }
    // The second button, No, is the default, so a hasty Enter deletes nothing.
    if (MsgBox(QStringLiteral("אשר מחיקת רשומה מס' ") + QString::number(id),
               vb::vbYesNo + vb::vbDefaultButton2 + kMsgStyleDefault + kMsgButtonsOnly,
               applicationTitle(), this) != vb::vbYes)
        return;
    // A line receipted while the question was up is refused as well.
    const auto notReceipted = [&receipted](qint64 number, bool, QString* error) {
        QSqlQuery q(DbMain());
        q.prepare(QStringLiteral(
            "SELECT count(*) FROM TBteromot WHERE ID = ? AND coalesce(מספר_קבלה, 0) > 0"));
        q.addBindValue(number);
        if (!q.exec() || !q.next()) {
            *error = q.lastError().text();
            return false;
        }
        // A count of 0 means the line has no receipt or is no longer stored; either way this check
        // does not object. With a receipt the count is 1 and the refusal text goes back as the
        // error.
        if (q.value(0).toLongLong() == 0) return true;
        *error = receipted;
        return false;
    };
    const QList<FieldCaption> captions{
        {QStringLiteral("IDחבר"), QStringLiteral("מתפלל"), QStringLiteral("Member")},
        {QStringLiteral("סכום"), QStringLiteral("סכום"), QStringLiteral("Sum")},
        {QStringLiteral("סיבה"), QStringLiteral("סיבה"), QStringLiteral("reason")},
        {QStringLiteral("שולם"), QStringLiteral("זכות/חובה"), QStringLiteral("Credit/Debt")},
        {QStringLiteral("מספר_קבלה"), QStringLiteral("קבלה"), QStringLiteral("Receipt")},
        {QStringLiteral("אסמכתא"), QStringLiteral("אסמכתא"), QStringLiteral("Reference")},
        {QStringLiteral("תאריך_התחייבות"), QStringLiteral("תאריך"), QStringLiteral("Date")},
        {QStringLiteral("תאריך_פרעון"), QStringLiteral("פרעון"), QStringLiteral("Date paid")},
        {QStringLiteral("type"), QStringLiteral("סוג תנועה"), QStringLiteral("Type")},
    };
    const DeletedShownRow d =
        DeleteShownRow(DbMain(), line, AskDeleteOnBox(this, english(), captions), notReceipted);
    // A failure, which includes the refusal of a receipted line, and a line already gone each get
    // their message. Other outcomes go on silently to the rebuild, which runs in all cases.
    if (d.result == DeleteResult::Failed) {
        MsgBox(d.error, vb::vbCritical + kMsgStyleDefault, applicationTitle(), this);
    } else if (d.result == DeleteResult::Gone) {
        MsgBox(DeletedMeanwhileText(id, english()), vb::vbExclamation + kMsgStyleDefault,
               applicationTitle(), this);
    }
    // The grids show the lines as stored now.
    const int row = ReshetTormimRow();
    סנן_תורמים();
    // The rebuild has moved to the first member, so the earlier position is restored. When the
    // member dropped off the list, the one now at his position becomes current.
    setReshetTormimRow(row);
    חדש_תרומת_מתפלל[0]->setFocus();
}

void FrmMany::Demy_Hver_Click() {
    // The fee window rebuilds both grids through the hub after each action.
    ShowFrmDmyHaver(this, this);
}

// Runs a report from its key and a description, a text of items joined by asterisks. A report
// shown in its window always returns true.
bool FrmMany::launch(const QString& key, const QString& description, bool print) {
    reports::report rep(this);
    rep.שם_דוח->setText(key);
    rep.תיאור_דוח->setText(description);
    // The report has to run before the page range is filled in, because the last page is taken
    // from its page count.
    rep.הפעל_דוח(rep.הצג(), 1);
    rep.מ_->setText(QStringLiteral("1"));
    rep.עד_->setText(rep.מספר_הדפים->text());
    if (print) return rep.הדפס_Click();
    rep.exec();
    return true;
}

void FrmMany::Account_Click(int i) {
    if (i == 4) return;
    // Both ends of the range must be dates.
    for (DateBox* box : {מ_תרומות, עד_תרומות}) {
        // The balances report (2) takes no dates, so an unfinished date does not hold it up. The
        // other reports put the range in their description.
        if (i != 2 && !box->isValidDate()) {
            MsgBox(kDateMessage, kMsgStyleDefault, applicationTitle(), this);
            box->setFocus();
            return;
        }
    }
    const QString range = מ_תרומות->shown() + QStringLiteral("*") + עד_תרומות->shown();
    switch (i) {
    case 0: {
        // Without a current member there is no statement to show.
        const long long m = Memb();
        if (m < 1) return;
        // The items are the member and the two ends of the range, so member 12 gives "12*from*to".
        // batchStatements builds its titles in the same form, and the two must stay alike.
        launch(QStringLiteral("Account"), QString::number(m) + QStringLiteral("*") + range, false);
        break;
    }
    case 1:
        batchStatements();
        break;
    case 2:
        // The report gets the donors grid's own balance option and sort, in text form.
        launch(QStringLiteral("Balance"), DonorChoicesText(donorChoices()), false);
        break;
    case 3:
        // The third item: "1" orders by member name, "0" by line number.
        launch(QStringLiteral("BalanceAll"),
               range + (order_all[1]->isChecked() ? QStringLiteral("*1") : QStringLiteral("*0")),
               false);
        break;
    default:
        break;
    }
}

// Prints the statements of several members in one run. The members with lines are marked and shown
// in the picker, those gone meanwhile are reported, the user confirms, and the marks are read
// again. The marked members are then matched against the donors list under the balance option
// shown, and each match is checked once more when its turn comes.
void FrmMany::batchStatements() {
    QSqlDatabase db = DbMain();
    QString error;
    // The picker offers the members with lines; the choice is this
    // station's own (db/membermarks.h), so the run prints the members its
    // user chose whatever another station chooses meanwhile.
    QVector<long long> proposed;
    {
        QSqlQuery q(db);
        if (q.exec(QStringLiteral(
                "SELECT ID FROM TBmitpall WHERE ID IN (SELECT IDחבר FROM TBteromot)")))
            while (q.next())
                proposed << q.value(0).toLongLong();
        else
            error = q.lastError().text();
    }
    // After a failed read the marks are not touched, because the first half of the condition
    // already decides; either error leads to the same message.
    if (!error.isEmpty() || !SetMarks(db, proposed, &error)) {
        MsgBox(QStringLiteral("לא ניתן היה להכין את רשימת החברים לבחירה!!!\r\n") + error,
               vb::vbCritical + kMsgStyleDefault, applicationTitle(), this);
        return;
    }
    {
        // How the picker was closed is not looked at: the marks as they stand afterwards are the
        // choice. The block destroys the picker before any message appears.
        members::FrmSelect picker(this);
        picker.exec();
    }
    // A member deleted or replaced since the picker read him is never
    // printed as the member now under his number. He is said once, at the
    // first look that finds him gone: before the question, after it, or
    // when the run comes to him.
    QSet<QPair<long long, qint64>> told;
    const auto tellGone = [&](const QSet<long long>& only = {}) {
        QVector<ChosenMember> fresh;
        for (const ChosenMember& m : GoneFromMarks(db)) {
            // An empty set means no restriction. The told key holds the row id besides the number,
            // so a second member who had the same number and also went is still reported.
            if ((!only.isEmpty() && !only.contains(m.id)) || told.contains({m.id, m.rowid}))
                continue;
            told.insert({m.id, m.rowid});
            fresh << m;
        }
        if (!fresh.isEmpty())
            MsgBox(GoneFromMarksText(fresh, english()), vb::vbExclamation + kMsgStyleDefault,
                   applicationTitle(), this);
    };
    tellGone();
    if (MarkedIds(db).isEmpty()) {
        MsgBox(QStringLiteral("לא ניבחרו דוחות להדפסה!!!"), kMsgStyleDefault, applicationTitle(),
               this);
        return;
    }
    if (MsgBox(QStringLiteral("אשר הדפסת חשבונות חבר לכל החברים שנבחרו!!!"),
               vb::vbYesNo + kMsgStyleDefault, applicationTitle(), this) != vb::vbYes)
        return;
    // The choice as it is after the question: another station may have
    // deleted a member chosen while it was up, and given his number to a
    // new one.
    tellGone();
    const QVector<long long> marked = MarkedIds(db);
    if (marked.isEmpty()) return;
    const QSet<long long> picked(marked.cbegin(), marked.cend());
    // A model of its own reads the list afresh, so the grid on the page keeps its rows and its
    // current member.
    HubGridModel rows;
    if (!rows.run(DonorQuery(donorChoices()), &error)) {
        MsgBox(error, vb::vbCritical + kMsgStyleDefault, applicationTitle(), this);
        return;
    }
    if (rows.rowCount() == 0) {
        MsgBox(QStringLiteral("אין רשומות להדפסה"), kMsgStyleDefault, applicationTitle(), this);
        return;
    }
    // The chosen members that the grid lists, in the grid's order.
    QVector<long long> chosen;
    // Going through the list and not through the marks gives the printing order. With 3, 7 and 9
    // marked and 9, 4, 3 listed, the statements come out as 9 and then 3; 7 is not listed and gets
    // none.
    for (int r = 0; r < rows.rowCount(); ++r) {
        const long long id =
            static_cast<long long>(ValNoNull(rows.cell(r, QStringLiteral("Memb"))));
        if (picked.contains(id)) chosen << id;
    }
    if (chosen.isEmpty()) {
        MsgBox(NoChosenStatementText(), kMsgStyleDefault, applicationTitle(), this);
        return;
    }
    // One print run for all of them: one print job, and printed to a file
    // one file, asked for once.
    const QString range = מ_תרומות->shown() + QStringLiteral("*") + עד_תרומות->shown();
    const bool en = english();
    // A member replaced while the run goes is passed over when it comes to
    // him, and said after it.
    QSet<long long> passed;
    PrintReportRun(
        QStringLiteral("Account"), int(chosen.size()),
        [&](int part, QString* title) {
            // False passes over this member, and his number is kept for the message after the run.
            // A message box here would hold up the printing.
            if (!StillMarked(db, chosen[part])) {
                passed.insert(chosen[part]);
                return false;
            }
            *title = QString::number(chosen[part]) + QStringLiteral("*") + range;
            return true;
        },
        this,
        en ? QStringLiteral("Printing the statements of the members chosen")
           : QStringLiteral("הדפסת חשבונות החברים שנבחרו"),
        en ? QStringLiteral("The printing of the statements was stopped. Members whose "
                            "statement was printed: %1. Each statement printed is whole; the "
                            "others were not printed.")
           : QStringLiteral("הדפסת החשבונות הופסקה. חברים שחשבונם הודפס: %1. כל חשבון שהודפס "
                            "שלם; לשאר לא הודפס חשבון."));
    // The check for an empty set is needed because tellGone takes an empty set as all members, and
    // would then report ones this run never passed over.
    if (!passed.isEmpty()) tellGone(passed);
}

// Names the balance frame, the option chosen and the "all" option by their captions on the screen,
// so the message follows a change of those captions by itself.
QString FrmMany::NoChosenStatementText() const {
    QString shown;
    for (QRadioButton* b : blns)
        if (b->isChecked()) shown = b->text();
    const auto* box = qobject_cast<const QGroupBox*>(blns[0]->parentWidget());
    const QString frame = box ? box->title() : QString();
    if (!english())
        return QStringLiteral("אף אחד מהחברים שנבחרו אינו מופיע ברשימה לפי \"%1\": %2. "
                              "לא הודפס דבר; בחר \"%3\" כדי להדפיס את חשבונותיהם.")
            .arg(frame, shown, blns[0]->text());
    // The Hebrew captions keep their own direction inside the English line.
    auto own = [](const QString& caption) { return QChar(0x2068) + caption + QChar(0x2069); };
    // The three texts are filled in by a single arg call, so a percent sign inside a caption is
    // not taken for another place marker.
    return QStringLiteral("None of the members chosen is listed under \"%1\": %2. Nothing was "
                          "printed; choose \"%3\" to print their statements.")
        .arg(own(frame), own(shown), own(blns[0]->text()));
}

} // namespace tovel::finance
