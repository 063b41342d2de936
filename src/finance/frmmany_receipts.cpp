// The receipts page of the finance hub, with the issue run.
#include "common/dbmain.h"
#include "common/global.h"
#include "common/hebdate.h"
#include "common/lang.h"
#include "common/vbvalue.h"
#include "common/yearbox.h"
#include "db/folderaccess.h"
#include "db/lookups.h"
#include "db/settings.h"
#include "finance/datebox.h"
#include "finance/frmmany.h"
#include "finance/frmstkbla.h"
#include "finance/frmtrumotd.h"
#include "finance/hubgrid.h"
#include "finance/hubpicker.h"
#include "finance/issuerun.h"
#include "finance/receipts.h"
#include "members/listkit.h"
#include "platform/apptitle.h"
#include "platform/entryrule.h"
#include "platform/msgbox.h"
#include "platform/runprogress.h"
#include "platform/twips.h"
#include "platform/waitpointer.h"
#include "reports/engine/report.h"
#include "reports/engine/reportregistry.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>

namespace tovel::finance {

// Builds the receipts page of FrmMany and carries out its actions: listing, showing, reprinting,
// cancelling and issuing receipts. buildReceiptsPage must run first, since the other methods use
// the widgets and model it creates. A changed filter leads to עדכון_רשת_קבלות, which gathers the
// choices, runs the list query into the model and selects a row; that selection leads to
// receiptRowChanged, whose caption on בטל is read again by בטל_Click. Three flags keep these paths
// apart: holdReceipts delays the list while several filters are set, rebuilding_ silences row
// changes during a query, and running_ keeps a second issue run from starting inside the first.
QTableView* makeHubGrid(QWidget* page, const QString& name, HubGridModel* model, int x, int y,
                        int w, int h);

namespace {

// Passed both to ClickSortHeader when a header is clicked and to ReadSortChoice in receiptChoices.
// The two calls must share it, or the list would not follow the clicked header.
const members::SortFields kReceiptSort{QStringLiteral("שדה_מיון_קבלות"),
                                       QStringLiteral("עולה_יורד_קבלות"), 7, 7};

// Sets a flag for the life of a scope.
class Hold {
public:
    explicit Hold(bool& flag) : flag_(flag), old_(flag) { flag_ = true; }
    // Puts back the former value rather than false, so holds can nest. showReceiptsPage holds
    // holdReceipts and calls כולם_Click, which holds it again; when the inner hold ends the flag
    // is still true, and the list stays unbuilt until the outer one ends.
    ~Hold() { flag_ = old_; }

private:
    // A reference, so the flag must outlive the Hold. It serves the form's member running_ as well
    // as holdReceipts.
    bool& flag_;
    bool old_;
};

// Runs a function when the watched widget is double-clicked, without subclassing that widget. Its
// parent owns it, so a hook made with the watched box as parent is deleted along with the box.
class DoubleClickHook : public QObject {
public:
    DoubleClickHook(QObject* parent, std::function<void()> run)
        : QObject(parent), run_(std::move(run)) {}

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::MouseButtonDblClick) {
            run_();
            // Returning true ends the event here, so the line edit does not also apply its own
            // double-click handling, which would select text in the value just set.
            return true;
        }
        return QObject::eventFilter(o, e);
    }

private:
    std::function<void()> run_;
};

// File-wide, so a hold applies to any FrmMany. showReceiptsPage raises it too, and עדכון_רשת_קבלות
// is where it is tested.
bool holdReceipts = false; // כולם sets every filter, then builds the list once

} // namespace

// Creates the widgets in page order and makes most connections at the end. The order matters
// because the slots use widgets from all over the page: עדכון_רשת_קבלות, for one, touches
// Original, both date boxes and the grid, so it must not run before they exist.
void FrmMany::buildReceiptsPage(QWidget* p) {
    DBקבלותModel = new HubGridModel(this);

    label(p, QStringLiteral("Label7(4)"), QStringLiteral("שנה עברית:"),
          QStringLiteral("Heb Year*1*1*1*1"), 10400, 120, 1200, 285);
    שנה_קבלות = new YearBox(p);
    שנה_קבלות->setObjectName(QStringLiteral("שנה_קבלות"));
    setTag(שנה_קבלות, QStringLiteral("-*0*1*1*1"));
    placeTwips(שנה_קבלות, 9400, 120, 900, 315);
    mp_shna_קבלות = new YearUpDown(שנה_קבלות, p);
    mp_shna_קבלות->setObjectName(QStringLiteral("mp_shna_קבלות"));
    setTag(mp_shna_קבלות, QStringLiteral("-*0*1*1*1"));
    placeTwips(mp_shna_קבלות, 9130, 120, 255, 315);
    label(p, QStringLiteral("Label10"), QStringLiteral("מ..."), QStringLiteral("Of...*1*1*1*1"),
          8400, 120, 650, 285);
    מתאריך_קבלה = new DateBox(p);
    מתאריך_קבלה->setObjectName(QStringLiteral("מתאריך_קבלה"));
    setTag(מתאריך_קבלה, QStringLiteral("-*0*1*1*1"));
    placeTwips(מתאריך_קבלה, 7150, 120, 1200, 315);
    label(p, QStringLiteral("Label8"), QStringLiteral("עד..."), QStringLiteral("To...*1*1*1*1"),
          6400, 120, 700, 285);
    עד_תאריך_קבלה = new DateBox(p);
    עד_תאריך_קבלה->setObjectName(QStringLiteral("עד_תאריך_קבלה"));
    setTag(עד_תאריך_קבלה, QStringLiteral("-*0*1*1*1"));
    placeTwips(עד_תאריך_קבלה, 5150, 120, 1200, 315);
    // Takes the year box, its up-down and both date boxes, so it can be made only after all four.
    // showReceiptsPage later sets the year through it.
    receiptsPicker_ = new HubYearPicker(שנה_קבלות, mp_shna_קבלות, מתאריך_קבלה, עד_תאריך_קבלה, this);

    label(p, QStringLiteral("Label2"), QStringLiteral("מקבלה..."),
          QStringLiteral("Of Receipt*1*1*1*1"), 4100, 120, 1000, 285);
    מקבלה = new QLineEdit(p);
    מקבלה->setObjectName(QStringLiteral("מקבלה"));
    setTag(מקבלה, QStringLiteral("-*0*1*1*1"));
    placeTwips(מקבלה, 3300, 120, 750, 315);
    label(p, QStringLiteral("Label1"), QStringLiteral("עד קבלה..."),
          QStringLiteral("To Receipt *1*1*1*1"), 2150, 120, 1100, 285);
    עד_קבלה = new QLineEdit(p);
    עד_קבלה->setObjectName(QStringLiteral("עד_קבלה"));
    setTag(עד_קבלה, QStringLiteral("-*0*1*1*1"));
    placeTwips(עד_קבלה, 1350, 120, 750, 315);
    // The receipt numbers filter the list: a box takes a whole number in
    // digits and refuses, with a word, what it cannot read as one.
    for (QLineEdit* box : {מקבלה, עד_קבלה})
        KeepNumberRule(box, {}, [this] { return english(); });

    // One row per filter box. slot points at the form's own pointer, so the loop below both
    // creates the box and stores it where receiptChoices will look for it.
    struct Box {
        QCheckBox** slot;
        const char* name;
        const char* caption;
        const char* tag;
    };
    const Box boxes[] = {
        {&מבוטלים[0], "מבוטלים(0)", "תקפים", "Valids*1*1*1*0"},
        {&מבוטלים[1], "מבוטלים(1)", "מבוטלים", "Cancels*1*1*1*0"},
        {&מקור[0], "מקור(0)", "מקור", "Original*1*1*1*0"},
        {&מקור[1], "מקור(1)", "העתק", "Copy*1*1*1*0"},
        {&סוג[0], "סוג(0)", "דמי חבר", "Membership fee*1*1*1*0"},
        {&סוג[1], "סוג(1)", "תרומות", "Terumot*1*1*1*0"},
        {&סוג[2], "סוג(2)", "הכנסות", "abc*1*1*1*0"},
    };
    // The row of filter boxes stands in a box of its own, so that in English
    // it mirrors inside it and stays clear of `כולם`.
    auto* filters = new QWidget(p);
    placeTwips(filters, 2450, 560, 9100, 285);
    // x runs from the right edge to the left: each box first takes its width off x, then leaves a
    // gap of 50. The first box lies at 9100 - 1150 = 7950, the second at 7950 - 50 - 1150 = 6750,
    // and the last at 200. A further box of 1150 would not fit in the 9100 wide strip.
    int x = 9100;
    for (const Box& b : boxes) {
        // The membership-fee box has the longest English caption.
        const int w = b.slot == &סוג[0] ? 1700 : 1150;
        x -= w;
        *b.slot = check(filters, QString::fromUtf8(b.name), QString::fromUtf8(b.caption),
                        QString::fromUtf8(b.tag), x, 0, w, 285);
        (*b.slot)->setChecked(true);
        // Connected after setChecked(true) on purpose. The other way round, ticking the box would
        // call עדכון_רשת_קבלות while the grid and Original are not yet created.
        connect(*b.slot, &QCheckBox::toggled, this, [this] { עדכון_רשת_קבלות(); });
        x -= 50;
    }
    כולם = button(p, QStringLiteral("כולם"), QStringLiteral("כולם"), QStringLiteral("All*1*0*1*1"),
                  1150, 520, 1200, 360);

    label(p, QStringLiteral("Label16"), QStringLiteral("קבלות"), QStringLiteral("Receipts*1*0*1*1"),
          10100, 940, 1350, 285);
    רשת_קבלות = makeHubGrid(p, QStringLiteral("רשת_קבלות"), DBקבלותModel, 400, 1500, 11100, 4100);
    מיון_קבלות = new members::SortHeaderRow(רשת_קבלות->parentWidget(), 8);
    // One header label for each of the columns 0 to 7; the index i is also what
    // SortHeaderRow::clicked hands to ClickSortHeader.
    for (int i = 0; i < 8; ++i) {
        מיון_קבלות->label(i)->setObjectName(QStringLiteral("מיון_קבלות(%1)").arg(i));
        setTag(מיון_קבלות->label(i), QStringLiteral("-*1*0*1*1"));
    }
    DBקבלות = label(p, QStringLiteral("DBקבלות"), QString(), QStringLiteral("-*1*0*1*1"), 400, 5620,
                    5000, 285);
    label(p, QStringLiteral("Label11"), QStringLiteral("קבלות"), QStringLiteral("Receipts*1*0*1*1"),
          10100, 5620, 1350, 285);

    הפק_קבלות = button(p, QStringLiteral("הפק_קבלות"), QStringLiteral("הפק קבלות "),
                       QStringLiteral("Receipt create*1*0*1*1"), 9800, 6000, 1650, 420);
    הצג_קבלה = button(p, QStringLiteral("הצג_קבלה"), QStringLiteral("הצג"),
                      QStringLiteral("Show*1*0*1*1"), 8050, 6000, 1650, 420);
    בטל = button(p, QStringLiteral("בטל"), QStringLiteral("בטל"), QStringLiteral("Cancel*1*0*1*1"),
                 6300, 6000, 1650, 420);
    עיצוב_קבלות = button(p, QStringLiteral("עיצוב_קבלות"), QStringLiteral("עיצוב קבלות"),
                         QStringLiteral("Receipt design *1*0*1*1"), 4550, 6000, 1650, 420);
    UpDateKblot = button(p, QStringLiteral("UpDateKblot"), QStringLiteral("עדכן  סיבה בקבלות"),
                         QStringLiteral("Update reason*1*0*1*1"), 2800, 6000, 1650, 420);
    Original = check(p, QStringLiteral("Original"), QStringLiteral("הדפס מקור"),
                     QStringLiteral("Original Print*1*1*1*1"), 9800, 6500, 1650, 285);
    ps = new QProgressBar(p);
    ps->setObjectName(QStringLiteral("ps"));
    setTag(ps, QStringLiteral("-*1*0*1*1"));
    ps->setTextVisible(false);
    // The range is 0 to 1 because Qt draws a bar with both ends at 0 as a moving busy indicator.
    // With value 0 this one rests empty until a run sets the real count.
    ps->setRange(0, 1);
    ps->setValue(0);
    placeTwips(ps, 2200, 6900, 9250, 230);

    connect(מקבלה, &QLineEdit::textChanged, this, [this] { עדכון_רשת_קבלות(); });
    connect(עד_קבלה, &QLineEdit::textChanged, this, [this] { עדכון_רשת_קבלות(); });
    connect(מתאריך_קבלה, &QLineEdit::textChanged, this, [this] { עדכון_רשת_קבלות(); });
    connect(עד_תאריך_קבלה, &QLineEdit::textChanged, this, [this] { עדכון_רשת_קבלות(); });
    // A double click in מקבלה starts the range at 1; in עד_קבלה it copies the lower number,
    // narrowing the range to one receipt. Both go through setText, so a changed value rebuilds the
    // list like typing does.
    מקבלה->installEventFilter(
        new DoubleClickHook(מקבלה, [this] { מקבלה->setText(QStringLiteral("1")); }));
    עד_קבלה->installEventFilter(
        new DoubleClickHook(עד_קבלה, [this] { עד_קבלה->setText(מקבלה->text()); }));
    connect(מיון_קבלות, &members::SortHeaderRow::clicked, this, [this](int i) {
        members::ClickSortHeader(kReceiptSort, i);
        עדכון_רשת_קבלות();
    });
    // The selection model belongs to the view's present model. Setting another model on the view
    // would replace it and lose this connection, so the list is refreshed by running a new query
    // in the same model.
    connect(רשת_קבלות->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { receiptRowChanged(); });
    connect(רשת_קבלות, &QTableView::doubleClicked, this, [this] { reprintCurrentReceipt(); });
    connect(הפק_קבלות, &QPushButton::clicked, this, [this] { הפק_קבלות_Click(); });
    connect(הצג_קבלה, &QPushButton::clicked, this, [this] { הצג_קבלה_Click(); });
    connect(בטל, &QPushButton::clicked, this, [this] { בטל_Click(); });
    connect(עיצוב_קבלות, &QPushButton::clicked, this, [this] { עיצוב_קבלות_Click(); });
    connect(כולם, &QPushButton::clicked, this, [this] { כולם_Click(); });
    connect(UpDateKblot, &QPushButton::clicked, this, [this] { UpDateKblot_Click(); });
    // Passes on changes made by code too: each setChecked(false) on a ticked box also withdraws
    // the request for an original.
    connect(Original, &QCheckBox::toggled, this, [](bool on) { SetOriginalRequest(on); });
}

// Reads the filters as they stand now. The list query and the print condition are both built from
// this result, so what is shown and what is queued follow the same choices. The receipt numbers
// are handed over as typed text, not converted here.
ReceiptChoices FrmMany::receiptChoices() const {
    ReceiptChoices c;
    c.valid = מבוטלים[0]->isChecked();
    c.cancelled = מבוטלים[1]->isChecked();
    c.original = מקור[0]->isChecked();
    c.copy = מקור[1]->isChecked();
    c.fees = סוג[0]->isChecked();
    c.donations = סוג[1]->isChecked();
    c.income = סוג[2]->isChecked();
    c.fromNumber = מקבלה->text();
    c.toNumber = עד_קבלה->text();
    const members::SortChoice s = members::ReadSortChoice(kReceiptSort);
    c.sortColumn = s.column;
    c.descending = s.descending;
    return c;
}

// Rebuilds the list from the current filters and makes its first row current. While a date is
// incomplete it returns early and the former rows stay in the grid.
void FrmMany::עדכון_רשת_קבלות() {
    // Comes before the early returns, so even a held or refused refresh clears the tick. Original
    // therefore has to be ticked after the filters are set, not before.
    Original->setChecked(false);
    if (busy_ || holdReceipts) return;
    // The list is built only while the range holds two dates.
    if (!מתאריך_קבלה->isValidDate() || !עד_תאריך_קבלה->isValidDate()) return;
    const ReceiptChoices c = receiptChoices();
    QString error;
    // Replacing the rows can move the current index while the model is between two lists. With the
    // flag up, receiptRowChanged ignores such signals; the selection made below brings the button
    // and counter up to date.
    rebuilding_ = true;
    const bool ok = DBקבלותModel->run(ReceiptListQuery(c), &error);
    rebuilding_ = false;
    if (!ok) {
        MsgBox(error, vb::vbCritical + kMsgStyleDefault, applicationTitle(), this);
        return;
    }
    // A stored sort column outside 0 to 7 falls back to 7, so the header mark always lands on an
    // existing label: -1 and 8 both give 7, while 3 stays 3.
    layoutGrid(רשת_קבלות, DBקבלותModel, מיון_קבלות, ReceiptColumns(), {3, 5, 7}, {6},
               c.sortColumn < 0 || c.sortColumn > 7 ? 7 : c.sortColumn, c.descending);
    // With rows present, selecting the first one triggers receiptRowChanged through the selection
    // model. An empty list has no row to select, so the method is called directly to reset the
    // counter.
    if (DBקבלותModel->rowCount() > 0)
        רשת_קבלות->setCurrentIndex(DBקבלותModel->index(0, 7));
    else
        receiptRowChanged();
}

// Returns the ID of the current row, or 0 when no row is current. The cell is fetched by column
// name, so it does not depend on the order of the columns.
long long FrmMany::receiptOfCurrentRow() const {
    const QModelIndex i = רשת_קבלות->currentIndex();
    if (!i.isValid()) return 0;
    return static_cast<long long>(ValNoNull(DBקבלותModel->cell(i.row(), QStringLiteral("ID"))));
}

// Brings the counter and the cancel button in line with the current row. With no row, only the
// counter is reset, to 0 of 0, and the button keeps its last caption.
void FrmMany::receiptRowChanged() {
    if (rebuilding_) return;
    const QModelIndex i = רשת_קבלות->currentIndex();
    if (DBקבלותModel->rowCount() == 0 || !i.isValid()) {
        DBקבלות->setText(ReceiptCounterText(0, 0));
        return;
    }
    const bool cancelled =
        DBקבלותModel->cell(i.row(), QStringLiteral("Cancel")).toString() == QStringLiteral("מבוטל");
    const QString number = QString::number(receiptOfCurrentRow());
    // The caption carries state: for receipt 57 it reads "בטל 57" in black, or "מבוטל 57" in red
    // if already cancelled. בטל_Click looks for the word "מבוטל" in it, so a change of wording
    // here must be made there as well.
    בטל->setText((cancelled ? QStringLiteral("מבוטל ") : QStringLiteral("בטל ")) + number);
    QPalette pal = בטל->palette();
    pal.setColor(QPalette::ButtonText, cancelled ? QColor(255, 0, 0) : QColor(0, 0, 0));
    בטל->setPalette(pal);
    // Model rows count from 0 and the counter from 1, so the first of 20 rows is given as 1 and
    // 20.
    DBקבלות->setText(ReceiptCounterText(i.row() + 1, DBקבלותModel->rowCount()));
}

void FrmMany::כולם_Click() {
    {
        // Without the hold, each box and text changed below would run the list query on its own.
        // The inner scope ends before the refresh, which would otherwise return at once.
        const Hold hold(holdReceipts);
        מקבלה->setText(QStringLiteral("1"));
        // The upper bound is one below the number NxtIdKabala returns: 101 puts 100 in the box.
        עד_קבלה->setText(QString::number(NxtIdKabala(false, this) - 1));
        for (QCheckBox* c : {מבוטלים[0], מבוטלים[1], מקור[0], מקור[1], סוג[0], סוג[1], סוג[2]})
            c->setChecked(true);
        מתאריך_קבלה->setText(QStringLiteral("01/01/1900"));
        עד_תאריך_קבלה->setText(QStringLiteral("01/01/3000"));
    }
    עדכון_רשת_קבלות();
}

void FrmMany::showReceiptsPage() {
    {
        // Every filter is set first and the list built once, at the end.
        const Hold hold(holdReceipts);
        Original->setChecked(false);
        מקבלה->setText(QStringLiteral("1"));
        עד_קבלה->setText(QString::number(NxtIdKabala(false, this) - 1));
        כולם_Click();
        // Must follow כולם_Click, which writes the range 1900 to 3000 into the date boxes this
        // picker works with. In the other order the year's choice would be overwritten.
        receiptsPicker_->setYear(ThisShna());
    }
    if (שנה_קבלות->isVisible()) שנה_קבלות->setFocus();
    const WaitPointer wait;
    עדכון_רשת_קבלות();
}

void FrmMany::UpDateKblot_Click() {
    // The result of FixKabalaReason decides whether the button stays on the page: on false it
    // disappears.
    UpDateKblot->setVisible(FixKabalaReason(1));
    עדכון_רשת_קבלות();
}

// Queues the receipts that match the filters and opens the receipt report on them. An empty list
// or a failed queue ends with a message before any report opens.
void FrmMany::הצג_קבלה_Click() {
    const int n = DBקבלותModel->rowCount();
    if (n == 0) {
        MsgBox(QStringLiteral("אין רשומות!!!"), kMsgStyleDefault, applicationTitle(), this);
        return;
    }
    const BoundQuery cond = ReceiptCondition(receiptChoices());
    QString error;
    if (!QueueReceipts(cond.sql, cond.binds, true, &error)) {
        MsgBox(error, vb::vbCritical + kMsgStyleDefault, applicationTitle(), this);
        return;
    }
    {
        reports::report rep(this);
        rep.תיאור_דוח->setText(QStringLiteral("קבלה"));
        rep.שם_דוח->setText(QStringLiteral("דוח_קבלות"));
        rep.הפעל_דוח(rep.הצג(), 1);
        rep.מ_->setText(QStringLiteral("1"));
        // Half the row count, rounded up: 1 row gives 1, 4 give 3 / 2 + 1 = 2, and 5 give 4 / 2 +
        // 1 = 3. The early return above guarantees that n is at least 1.
        rep.עד_->setText(QString::number((n - 1) / 2 + 1));
        rep.exec();
    }
    // The request for an original holds for one showing only; the tick is dropped once the report
    // closes.
    Original->setChecked(false);
    עדכון_רשת_קבלות();
}

// Shows a single receipt by narrowing the number filter to it for a while. With the range 1 to 100
// and receipt 57 current, both boxes become 57, the report runs, and the range returns to 1 to
// 100. The other filters stay in force throughout.
void FrmMany::reprintCurrentReceipt() {
    const int row = רשת_קבלות->currentIndex().row();
    const QString from = QString::number(Val(מקבלה->text()));
    const QString to = QString::number(Val(עד_קבלה->text()));
    // The row and number are read before the boxes change, because each changed box rebuilds the
    // list and moves the selection to its first row.
    const QString r = QString::number(receiptOfCurrentRow());
    מקבלה->setText(r);
    עד_קבלה->setText(r);
    הצג_קבלה_Click();
    מקבלה->setText(from);
    עד_קבלה->setText(to);
    // The refreshes above left the first row current, so the earlier position is selected again,
    // provided the list is still long enough to hold it.
    if (row >= 0 && row < DBקבלותModel->rowCount())
        רשת_קבלות->setCurrentIndex(DBקבלותModel->index(row, 7));
}

void FrmMany::עיצוב_קבלות_Click() {
    ShowFrmStKbla(this);
    // Back from the design: the next print is not taken as the original.
    Original->setChecked(false);
}

// Cancels the current receipt after a question. The caption gives a quick answer for receipts
// listed as cancelled; the query then checks the table itself, as the list may be older than the
// data.
void FrmMany::בטל_Click() {
    const long long r = receiptOfCurrentRow();
    if (בטל->text().contains(QStringLiteral("מבוטל"))) return;
    QSqlQuery q(DbMain());
    // A null in בוטל counts as not cancelled. If no row comes back, because the number is unknown
    // or the receipt is already cancelled, the click ends with no question asked.
    q.prepare(QStringLiteral("SELECT 1 FROM TBkabalot WHERE ID = ? AND coalesce(בוטל, 0) = 0"));
    q.addBindValue(r);
    if (!q.exec() || !q.next()) return;
    // Releases the finished SELECT before the question, which may stay open for long, and before
    // CancelReceipt works on the data.
    q.finish();
    if (MsgBox(CancelQuestion(r),
               vb::vbYesNo + vb::vbDefaultButton2 + vb::vbCritical + kMsgStyleDefault +
                   kMsgButtonsOnly,
               applicationTitle(), this) != vb::vbYes)
        return;
    QString error;
    // Only Failed brings a message. With any other result the refreshed list shows how the receipt
    // now stands.
    if (CancelReceipt(r, &error) == CancelResult::Failed)
        MsgBox(error, vb::vbCritical + kMsgStyleDefault, applicationTitle(), this);
    עדכון_רשת_קבלות();
}

// Issues receipts for the lines found ready and prints them, together with stored ones not yet
// printed if the user agrees. The questions come first, then the run, then its report in words,
// and the print last.
void FrmMany::הפק_קבלות_Click() {
    if (running_) return;
    // The message boxes and the progress window handle events, so the button could be clicked
    // again during a run; running_ turns that click away. As a scope object it is released on
    // every return below.
    const Hold guard(running_);
    QString error;
    QList<CountedLine> confirmed;
    QList<long long> unprinted;
    {
        const WaitPointer wait;
        confirmed = ReceiptableLines(&error);
        // Skipped if the first read failed, so that its error reaches the message unchanged. The
        // wait pointer ends with this block, before any message box appears.
        if (error.isEmpty()) unprinted = UnprintedReceipts(&error);
    }
    if (!error.isEmpty()) {
        MsgBox(error, vb::vbCritical + kMsgStyleDefault, applicationTitle(), this);
        return;
    }
    const long long n = confirmed.size();
    // Receipts an earlier run stored and no print made (the station was
    // stopped before it printed, or the print failed) are offered first.
    const bool printUnprinted =
        !unprinted.isEmpty() && MsgBox(UnprintedReceiptsQuestion(unprinted, n > 0, english()),
                                       vb::vbYesNo + vb::vbQuestion + kMsgStyleDefault,
                                       applicationTitle(), this) == vb::vbYes;
    // With nothing to issue, the only work left is printing the stored receipts, and only if the
    // user accepted it.
    if (n == 0) {
        if (printUnprinted) {
            if (!QueueReceipts(QString(), {}, true, &error) ||
                !QueueReceiptNumbers(unprinted, &error)) {
                MsgBox(DataFilesOutcomeText(DbMain(), error, english() ? 1 : 0),
                       vb::vbCritical + kMsgStyleDefault, applicationTitle(), this);
                return;
            }
            if (reports::FindReport(QStringLiteral("דוח_קבלות"))) ShowReceiptReport(this, true);
            כולם_Click();
            return;
        }
        // If unprinted receipts exist, the user has just declined them in a question, so a message
        // that nothing was found is left out.
        if (unprinted.isEmpty())
            MsgBox(QStringLiteral("לא נמצאו חשבונות להפקת קבלות!!!"), kMsgStyleDefault,
                   applicationTitle(), this);
        return;
    }
    // A refusal ends the whole click. Stored receipts accepted for printing in the earlier
    // question are not queued either, as that happens only after the run.
    if (MsgBox(QStringLiteral("אשר הפקת ") + QString::number(n) + QStringLiteral(" קבלות!!!"),
               vb::vbYesNo + kMsgStyleDefault, applicationTitle(), this) != vb::vbYes)
        return;
    // The first-number question comes before the file is locked.
    const long long first = NxtIdKabala(true, this, &error);
    if (first < 1) {
        MsgBox(error, vb::vbCritical + kMsgStyleDefault, applicationTitle(), this);
        return;
    }
    // Declared outside the block so the result outlives the progress window and wait pointer,
    // which are gone before the outcome is shown.
    IssueRunResult run;
    {
        const WaitPointer wait;
        ps->setRange(0, static_cast<int>(n));
        ps->setValue(0);
        // Its window counts the receipts; Cancel stops after the receipt
        // under way, and what was issued until then is stored and said.
        RunProgress progress(english() ? QStringLiteral("Issuing receipts")
                                       : QStringLiteral("הפקת קבלות"),
                             static_cast<int>(n), english(), this);
        // The count moves after each receipt; the window takes its events
        // between the run's batches, with nothing of the file held.
        run = IssueReceipts(
            first,
            [this, &progress](int done, int total) {
                // The total reported by the run can differ from the number of confirmed lines, so
                // the bar and the window both take it over when it changes. The value of
                // progress.count goes back to the run as the callback's answer.
                if (ps->maximum() != total) ps->setMaximum(total);
                ps->setValue(done);
                if (progress.total() != total) progress.setTotal(total);
                return progress.count(done);
            },
            confirmed, progress.between());
        ps->setValue(0);
    }
    // Three outcomes are told apart: a failure with no receipts stops here, full success gets the
    // plain text, and a failure after some receipts gets that text plus the error. The last case
    // goes on to the print, since those receipts exist.
    if (!run.ok && run.receipts.isEmpty()) {
        MsgBox((english() ? QStringLiteral("No receipt was issued:")
                          : QStringLiteral("לא הופקה אף קבלה:")) +
                   QStringLiteral("\r\n") +
                   DataFilesOutcomeText(DbMain(), run.error, english() ? 1 : 0),
               vb::vbCritical + kMsgStyleDefault, applicationTitle(), this);
        return;
    }
    // What this station issued, and what another one did meanwhile with the
    // lines confirmed here; a failure after some receipts says both.
    if (run.ok)
        MsgBox(IssueRunText(run, english()), vb::vbOKOnly, applicationTitle(), this);
    else
        MsgBox(IssueRunText(run, english()) + QStringLiteral("\r\n") +
                   (english() ? QStringLiteral("The run failed after them:")
                              : QStringLiteral("ההפקה נכשלה אחריהן:")) +
                   QStringLiteral("\r\n") +
                   DataFilesOutcomeText(DbMain(), run.error, english() ? 1 : 0),
               vb::vbCritical + kMsgStyleDefault, applicationTitle(), this);
    // A file replaced meanwhile is not the folder's data file: nothing of
    // it is printed or marked; the program closes after the run.
    if (run.replaced) return;
    // The receipts left unprinted go to the print with the new ones.
    if (printUnprinted && !QueueReceiptNumbers(unprinted, &error)) {
        MsgBox(DataFilesOutcomeText(DbMain(), error, english() ? 1 : 0),
               vb::vbCritical + kMsgStyleDefault, applicationTitle(), this);
        return;
    }
    // The report opens only if there is something to print and דוח_קבלות is registered. A run that
    // issued nothing still opens it when unprinted receipts were accepted.
    if ((!run.receipts.isEmpty() || printUnprinted) &&
        reports::FindReport(QStringLiteral("דוח_קבלות")))
        ShowReceiptReport(this, true);
    // Resets every filter to its widest, so the receipts just issued appear in the list whatever
    // was chosen before.
    כולם_Click();
}

} // namespace tovel::finance
