/*
 * Builds the controls of a page that lists expenses and investments and connects them to one
 * rebuild method, עדכן_מיון_הוצאות. Changes of dates, kinds or sort lead there: it gathers the
 * choice, runs the statement in the model, lays out the headings and updates the row counter. The
 * sort lives in stored settings and is read again at each rebuild, while sortColumn_ and
 * descending_ hold the last one read for the headings. Deleting, and returning to the window, go
 * through rebuildStanding, which adds keeping the current row. Opening entries and launching
 * reports go out through the host and the hub's helpers.
 */
#include "finance/expensespage.h"

#include "common/dbmain.h"
#include "common/lang.h"
#include "common/vbvalue.h"
#include "common/yearbox.h"
#include "db/keys.h"
#include "db/storedrows.h"
#include "finance/datebox.h"
#include "finance/hubgrid.h"
#include "finance/hublaunch.h"
#include "members/listkit.h"
#include "platform/gridkeys.h"
#include "platform/twips.h"

#include <QCheckBox>
#include <QFont>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>

namespace tovel::finance {
namespace {

// A click on a heading stores the sort under these fields, and choice() reads it back through the
// constant of the same name in expensegrid.cpp. The two have to stay equal, or a click would have
// no effect on the order.
const members::SortFields kSort{QStringLiteral("שדה_מיון_הוצאות"),
                                QStringLiteral("עולה_יורד_הוצאות"), kExpenseIdColumn,
                                kExpenseIdColumn};

// The page's geometry (twips, Hebrew design).
constexpr int kGridLeft = 2100;
constexpr int kHeaderTop = 1080;
constexpr int kHeaderHeight = 330;
// The headings stand directly on the grid: 1080 + 330 = 1410. The grid ends at 1410 + 5270 = 6680,
// and the counter starts 80 below, at 6760.
constexpr int kGridTop = kHeaderTop + kHeaderHeight;
constexpr int kGridWidth = 9500;
constexpr int kGridHeight = 5270;

// The texts are UTF-8 literals and go through fromUtf8 before use.
struct Launcher {
    const char* caption;
    const char* key;
    const char* title; // the title's head; the period follows
};
// The position is the report number k that report() branches on, so the order matters. The last
// entry has no title head because report() composes that title from the ticked kinds and returns
// before reading this field.
const Launcher kLaunchers[] = {
    {"הצג הוצאות", "דוח_כספים_הוצאות", "דוח הוצאות "},
    {"הצג השקעות", "דוח_כספים_השקעות", "דוח השקעות "},
    {"הצג סיכום", "דוח_כספים_סיכומים", "דוח סיכומים "},
    {"הצג הוצאות השקעות", "דוח_הוצאות_השקעות", nullptr},
};

// The label belongs to the page, which deletes it; callers need not keep the pointer. An empty
// tagText leaves the label without a tag.
QLabel* MakeLabel(QWidget* page, const QString& name, const QString& text, int l, int t, int w,
                  int h, const QString& tagText) {
    auto* label = new QLabel(text, page);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    placeTwips(label, l, t, w, h);
    if (!tagText.isEmpty()) setTag(label, tagText);
    return label;
}

QPushButton* MakeButton(QWidget* page, const QString& name, const QString& text, int l, int t,
                        int w, int h, const QString& tagText) {
    auto* b = new QPushButton(text, page);
    b->setObjectName(name);
    placeTwips(b, l, t, w, h);
    if (!tagText.isEmpty()) setTag(b, tagText);
    return b;
}

} // namespace

// The view is a child of the page and is deleted with it. The constructor lays out headings but
// runs no statement, so the grid stays empty until the first call of עדכן_מיון_הוצאות.
ExpensesView::ExpensesView(QWidget* page, PageHost host)
    : QObject(page), host_(std::move(host)), page_(page) {
    MakeLabel(page, QStringLiteral("Label13"), QStringLiteral("הוצאות/השקעות"), 8600, 120, 3000,
              420, QStringLiteral("removal/investment*1*0*0*0"))
        ->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 12pt;"));

    MakeLabel(page, QStringLiteral("Label7(1)"), QStringLiteral("שנה עברית:"), 10450, 600, 1150,
              330, QStringLiteral("Heb Year*1*0*1*1"));
    year_ = new YearBox(page);
    year_->setObjectName(QStringLiteral("שנה_הוצאות"));
    placeTwips(year_, 9450, 600, 950, 330);
    setTag(year_, QStringLiteral("-*0*0*1*1"));
    upDown_ = new YearUpDown(year_, page);
    upDown_->setObjectName(QStringLiteral("mp_shna_הוצאות"));
    placeTwips(upDown_, 9150, 600, 280, 330);

    MakeLabel(page, QStringLiteral("Label4"), QStringLiteral("מ..."), 8550, 600, 500, 330,
              QStringLiteral("of...*1*0*1*1"));
    from_ = new DateBox(page);
    from_->setObjectName(QStringLiteral("מהוצאות"));
    placeTwips(from_, 7300, 600, 1230, 330);
    setTag(from_, QStringLiteral("-*0*0*1*1"));
    MakeLabel(page, QStringLiteral("Label3"), QStringLiteral("עד..."), 6700, 600, 550, 330,
              QStringLiteral("to...*1*0*1*1"));
    to_ = new DateBox(page);
    to_->setObjectName(QStringLiteral("עד_הוצאות"));
    placeTwips(to_, 5450, 600, 1230, 330);
    setTag(to_, QStringLiteral("-*0*0*1*1"));

    expenses_ = new QCheckBox(QStringLiteral("הוצאות"), page);
    expenses_->setObjectName(QStringLiteral("גם_הוצאות"));
    placeTwips(expenses_, 4200, 600, 1100, 330);
    investments_ = new QCheckBox(QStringLiteral("השקעות"), page);
    investments_->setObjectName(QStringLiteral("גם_השקעות"));
    placeTwips(investments_, 3000, 600, 1100, 330);
    // Ticked before the toggled signals are connected further down, so no rebuild starts while the
    // page is still being put together.
    expenses_->setChecked(true);
    investments_->setChecked(true);
    all_ = MakeButton(page, QStringLiteral("כל_ההוצאות"), QStringLiteral("הכל"), 2100, 570, 800,
                      390, QString());

    header_ = new members::SortHeaderRow(page, int(ExpenseColumns().size()));
    // The grid and its labels in a small font, so that a date fits its
    // column.
    QFont small = page->font();
    small.setPointSizeF(8);
    for (int i = 0; i < header_->count(); ++i) {
        header_->label(i)->setFont(small);
        header_->label(i)->setObjectName(QStringLiteral("SortFld1(%1)").arg(i));
        setTag(header_->label(i), QStringLiteral("-*0*0*1*1"));
    }

    grid_ = new QTableView(page);
    grid_->setObjectName(QStringLiteral("רשת_הוצאות"));
    setTag(grid_, QStringLiteral("-*0*0*0*0"));
    // The columns stand left to right in both languages, under their labels.
    grid_->setLayoutDirection(Qt::LeftToRight);
    grid_->setFont(small);
    grid_->horizontalHeader()->hide();
    grid_->verticalHeader()->hide();
    grid_->verticalHeader()->setDefaultSectionSize(twipsToPixels(300));
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    UseGridKeys(grid_);
    grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    placeTwips(grid_, kGridLeft, kGridTop, kGridWidth, kGridHeight);
    model_ = new ExpenseGridModel(grid_);
    grid_->setModel(model_);
    FitCellsToColumns(grid_);
    // Has to follow setModel, which gives the view a new selection model; a connection made
    // earlier would listen to the old one.
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { rowChanged(); });
    // A double click does what the update button does, and is ignored when that button is
    // disabled. The entry buttons are created further down, but this runs no sooner than a click.
    connect(grid_, &QTableView::doubleClicked, this, [this] {
        if (entry_[1]->isEnabled()) openEntry(1);
    });

    counter_ = new QLabel(page);
    counter_->setObjectName(QStringLiteral("DBהוצאות"));
    counter_->setFrameShape(QFrame::Panel);
    counter_->setFrameShadow(QFrame::Sunken);
    counter_->setAlignment(Qt::AlignCenter);
    placeTwips(counter_, kGridLeft, kGridTop + kGridHeight + 80, kGridWidth, 330);

    const int bl = 150, bw = 1800, bh = 420;
    // Index 0 is the button for a new entry and 1 the one for the current row, the same numbers
    // that openEntry takes.
    entry_ << MakeButton(page, QStringLiteral("חדש_הוצאות(0)"), QStringLiteral("חדש"), bl, kGridTop,
                         bw, bh, QStringLiteral("New*1*0*0*0"))
           << MakeButton(page, QStringLiteral("חדש_הוצאות(1)"), QStringLiteral("עדכן"), bl,
                         kGridTop + 480, bw, bh, QStringLiteral("UpDate*1*0*0*0"));
    delete_ = MakeButton(page, QStringLiteral("מחק_הוצאות"), QStringLiteral("מחק"), bl,
                         kGridTop + 960, bw, bh, QStringLiteral("Delete*1*0*0*0"));
    // The four buttons stand 480 apart, from 1410 + 1800 = 3210 down to 4650.
    for (int k = 0; k < 4; ++k)
        reports_ << MakeButton(page, QStringLiteral("דוח_הוצאות(%1)").arg(k),
                               QString::fromUtf8(kLaunchers[k].caption), bl,
                               kGridTop + 1800 + k * 480, bw, bh, QStringLiteral("UpDate*1*0*0*0"));

    for (int k = 0; k < 2; ++k) {
        entry_[k]->setEnabled(bool(host_.openEntry));
        connect(entry_[k], &QPushButton::clicked, this, [this, k] { openEntry(k); });
    }
    // With no current row the id is 0 and nothing is asked. The focus goes back to the grid in
    // either case, so the keyboard works on the rows again.
    connect(delete_, &QPushButton::clicked, this, [this] {
        const long long id = currentId();
        if (id > 0) מחק_הוצאה(QString::number(id));
        grid_->setFocus();
    });
    // Rows other stations store or delete show when the user comes back to
    // the window.
    if (host_.window)
        ShowStoredRowsOnActivation(host_.window, DbMain(), [this] { showStoredRows(); });
    for (int k = 0; k < 4; ++k) {
        reports_[k]->setEnabled(HasReport(QString::fromUtf8(kLaunchers[k].key)));
        connect(reports_[k], &QPushButton::clicked, this, [this, k] { report(k); });
    }
    // When the new sort cannot be stored, the error is shown and the rebuild still runs, using
    // whatever sort the settings hold.
    connect(header_, &members::SortHeaderRow::clicked, this, [this](int i) {
        QString error;
        if (!members::ClickSortHeader(kSort, i, &error)) SayError(error, host_.window);
        עדכן_מיון_הוצאות();
    });
    connect(expenses_, &QCheckBox::toggled, this, [this] { עדכן_מיון_הוצאות(); });
    connect(investments_, &QCheckBox::toggled, this, [this] { עדכן_מיון_הוצאות(); });
    connect(all_, &QPushButton::clicked, this, [this] { כל_ההוצאות_Click(); });
    // A date typed into a box and left (or entered) takes effect at once.
    for (DateBox* box : {from_, to_})
        connect(box, &QLineEdit::editingFinished, this, [this] { עדכן_מיון_הוצאות(); });

    // Gives the headings their captions and places before any rows have been read.
    layoutHeaders();
}

// With both boxes empty the period runs from 0001-01-01 to 9999-12-31. The sort is taken from the
// settings, not from the members that remember the last one shown.
ExpenseGridChoice ExpensesView::choice() const {
    ExpenseGridChoice c;
    // An empty box leaves its side open.
    c.period.from = from_->isValidDate() ? from_->date() : QDate(1, 1, 1);
    c.period.to = to_->isValidDate() ? to_->date() : QDate(9999, 12, 31);
    c.expenses = expenses_->isChecked();
    c.investments = investments_->isChecked();
    return StoredExpenseSort(c);
}

// Rebuilds the grid from the controls. The sort members are set before layoutHeaders, which uses
// them for the width and the mark of the sorted heading. It makes the first row current, so
// callers that want to stay on a row go through rebuildStanding.
void ExpensesView::עדכן_מיון_הוצאות() {
    // Leaves the grid untouched while the host reports that a language change is in progress.
    if (host_.languageBusy && host_.languageBusy()) return;
    const ExpenseGridChoice c = choice();
    sortColumn_ = c.sortColumn;
    descending_ = c.descending;
    query_ = ExpenseGridQuery(c);
    // GetLang gives 0 for Hebrew, whose cells align right. The model reads this flag when it is
    // asked for a cell's alignment.
    model_->alignRight = GetLang(-1) == 0;
    QString error;
    if (!model_->run(query_, &error)) SayError(error, host_.window);
    const QVector<ExpenseColumn>& cols = ExpenseColumns();
    for (int i = 0; i < cols.size(); ++i)
        model_->setHeaderData(i, Qt::Horizontal, cols[i].caption);
    // The columns come from the statement just run, so the rowid column is hidden here and not
    // once in the constructor.
    grid_->setColumnHidden(kExpenseRowidColumn, true);
    layoutHeaders();
    if (model_->rowCount() > 0) grid_->setCurrentIndex(model_->index(0, kExpenseIdColumn));
    // Called directly as well, because an empty list has no row to make current and the counter
    // would otherwise keep its old text.
    rowChanged();
}

void ExpensesView::layoutHeaders() {
    const bool hebrew = GetLang(-1) == 0;
    QStringList captions;
    QVector<int> widths;
    for (const ExpenseColumn& c : ExpenseColumns()) {
        captions << (hebrew ? c.hebrew : c.caption);
        widths << c.width;
    }
    // Our fonts need more room for some headings than their columns had: the
    // grid's spare room and its widest columns make it up. The grid's font is
    // the headings' own size.
    const QFont headingFont = grid_->font();
    // The designed widths add up to 9250 twips against a grid of 9500, which leaves 250 less the
    // frame to share out. The room is measured in pixels inside both frame edges and converted to
    // twips, the unit of the widths.
    widths =
        HeadingWidths(widths, captions, headingFont,
                      static_cast<int>(pixelsToTwips(grid_->width() - 2 * grid_->frameWidth())),
                      sortColumn_, header_->markRoom());
    // The grid's columns and the heading labels take the same widths, which keeps each label over
    // its column.
    for (int i = 0; i < widths.size(); ++i)
        grid_->setColumnWidth(i, twipsToPixels(widths[i]));
    // The left edge is in pixels, taken from the grid's real place plus its frame, while the top,
    // the height and the widths are in twips.
    header_->layoutOver(grid_->x() + grid_->frameWidth(), kHeaderTop, kHeaderHeight, captions,
                        widths, QVector<bool>(captions.size(), false));
    // The sort mark takes its room in its heading before the captions fit.
    header_->markSorted({sortColumn_, descending_});
    QVector<QLabel*> headings;
    for (int i = 0; i < captions.size() && i < header_->count(); ++i)
        headings << header_->label(i);
    FitHeadings(headings, headingFont);
}

// Moves the current cell to the ID column of its row and writes the counter. For the third of 40
// rows the model row is 2, and the counter shows 3 and 40.
void ExpensesView::rowChanged() {
    const QModelIndex current = grid_->currentIndex();
    const int n = model_->rowCount();
    if (!current.isValid() || n == 0) {
        counter_->clear();
        return;
    }
    // This changes the column but not the row, so currentRowChanged is not sent again and the
    // method does not call itself in a loop.
    if (current.column() != kExpenseIdColumn)
        grid_->setCurrentIndex(model_->index(current.row(), kExpenseIdColumn));
    counter_->setText(QStringLiteral("שורה מס' ") + QString::number(current.row() + 1) +
                      QStringLiteral(" מ- ") + QString::number(n) + QStringLiteral(" שורות"));
}

// Returns 0 when there is no current row; callers take 0 or less as nothing to work on. The number
// is read from the model's ID column, which the date formatting does not touch.
long long ExpensesView::currentId() const {
    const QModelIndex current = grid_->currentIndex();
    if (!current.isValid()) return 0;
    return model_->index(current.row(), kExpenseIdColumn).data().toLongLong();
}

// Takes the number as text; text that does not begin with a number reads as 0, which deleteRow
// ignores.
void ExpensesView::מחק_הוצאה(const QString& id) {
    deleteRow(static_cast<long long>(Val(id)), host_.window);
}

// Uses the row as the grid shows it when it is listed, so that DeleteExpense can compare the
// stored row with what the user saw. Otherwise the row is loaded from the database, and nothing is
// asked if that fails.
void ExpensesView::deleteRow(long long id, QWidget* parent) {
    if (id <= 0) return;
    int row = -1;
    for (int r = 0; r < model_->rowCount() && row < 0; ++r)
        if (model_->index(r, kExpenseIdColumn).data().toLongLong() == id) row = r;
    ShownRow shown;
    if (row >= 0) {
        shown = model_->shownRow(row);
    } else {
        // A row the grid does not list (another period): as stored now.
        QStringList columns;
        // Starts at 1 because the bank entry is an expression with its own name, not a field that
        // can be loaded by name.
        for (int i = 1; i < kExpenseIdColumn; ++i)
            columns << ExpenseColumns().at(i).expression;
        shown = NewShownRow(QStringLiteral("TBhothahot"), NewKey::FirstFreeFrom1);
        if (!LoadShownRow(DbMain(), &shown, id, columns)) return;
    }
    // False means the user declined or the deletion failed; the list still stands and is not read
    // again.
    if (DeleteExpense(shown, parent)) rebuildStanding();
}

void ExpensesView::showStoredRows() {
    // A page that is out of sight is not read again when the window becomes active.
    if (page_->isVisible()) rebuildStanding();
}

// The id has to be read before the rebuild, which makes the first row current. If the row is no
// longer listed, the first row stays current.
void ExpensesView::rebuildStanding() {
    const long long id = currentId();
    עדכן_מיון_הוצאות();
    for (int r = 0; r < model_->rowCount(); ++r)
        if (model_->index(r, kExpenseIdColumn).data().toLongLong() == id) {
            grid_->setCurrentIndex(model_->index(r, kExpenseIdColumn));
            break;
        }
}

void ExpensesView::כל_ההוצאות_Click() {
    const QString text = QStringLiteral("כל השנים");
    // The callback is used when one is set. Without it the text goes straight into the year box,
    // with its signals blocked so that code listening to the box does not react to the change.
    if (showYearText)
        showYearText(text);
    else {
        const QSignalBlocker block(year_);
        year_->setText(text);
    }
    // The dates are set before the kinds, because ticking a cleared box starts a rebuild at once,
    // and that one should already use the wide period.
    from_->setText(QStringLiteral("01/01/1900"));
    to_->setText(QStringLiteral("31/12/3000"));
    expenses_->setChecked(true);
    investments_->setChecked(true);
    for (int k = 0; k < 4; ++k)
        reports_[k]->setEnabled(HasReport(QString::fromUtf8(kLaunchers[k].key)));
    // Setting text from code does not send editingFinished, and boxes that were already ticked
    // send no toggled, so without this call the new period might not reach the grid.
    עדכן_מיון_הוצאות();
}

// For k = 0 the host gets a free number for a new entry, otherwise the number of the current row.
void ExpensesView::openEntry(int k) {
    if (!host_.openEntry) return;
    long long id = 0;
    if (k == 0) {
        QString error;
        id = FreeID(QStringLiteral("TBhothahot"), DbMain(), -1, &error);
        // A negative number is FreeID's sign of failure; the error is shown and no entry is
        // opened.
        if (id < 0) {
            SayError(error, host_.window);
            return;
        }
    } else {
        id = currentId();
        // An empty list has no row to open.
        if (id <= 0) return;
    }
    host_.openEntry(id);
}

// Reports 0 to 2 have their data prepared for the period first, while report 3 receives the grid's
// own choice as text. A period that ReadPeriod does not accept stops the launch, unlike in the
// grid, where an empty box leaves its side open.
void ExpensesView::report(int k) {
    const auto period = ReadPeriod(from_->shown(), to_->shown());
    if (!period) {
        SayBadDate(host_.window);
        return;
    }
    const QString from = from_->shown(), to = to_->shown();
    const QString key = QString::fromUtf8(kLaunchers[k].key);
    const QString range = QStringLiteral(" מ ") + from + QStringLiteral(" עד ") + to;
    if (k == 3) {
        if (model_->rowCount() == 0) {
            SayNoRows(host_.window);
            return;
        }
        // The kinds and the stored sort come from choice(), and the period is replaced by the one
        // read above, so that the title and the choice text carry the same dates.
        ExpenseGridChoice c = choice();
        c.period = *period;
        const QString title =
            QStringLiteral("דוח ") + (c.expenses ? QStringLiteral("הוצאות") : QString()) +
            QStringLiteral(" ") + (c.investments ? QStringLiteral("השקעות") : QString()) + range;
        // The first part is the title and the part after "*" is what ReadExpenseChoiceText reads
        // back, for example "01/01/2024;31/12/2024;1;1;0;0".
        LaunchReport(key, title + QStringLiteral("*") + ExpenseChoiceText(c), host_.window);
        return;
    }
    QString error;
    const bool found = k == 0   ? עדכן_דוח_כספים_הוצאות(*period, &error)
                       : k == 1 ? עדכן_דוח_כספים_השקעות(*period, &error)
                                : עדכן_דוח_כספים_סיכומים(*period, &error);
    // The error is tested before found, so a failed preparation is told as an error and not as a
    // period without rows.
    if (!error.isEmpty()) {
        SayError(error, host_.window);
        return;
    }
    if (!found) {
        SayNoRows(host_.window);
        return;
    }
    LaunchReport(key, QString::fromUtf8(kLaunchers[k].title) + range, host_.window);
}

} // namespace tovel::finance
