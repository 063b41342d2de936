/*
 * Runs the member list on one query model that feeds the grid, the member box, the count line and
 * the printout. A change of filter, sort order or stored member leads to filterRows, which builds
 * the query from the boxes and the stored sort, loads the model and then lays out everything that
 * depends on it. readShown wraps that read so that it can be tried again. Choosing or typing in
 * the member box moves the grid, and filling_ is raised while code refills that box so that its
 * signals are ignored.
 */
#include "members/frmalfon.h"

#include "common/combofind.h"
#include "common/dbmain.h"
#include "db/stationwait.h"
#include "db/storedrows.h"
#include "db/wholemodel.h"
#include "members/listkit.h"
#include "members/memberdelete.h"
#include "members/memberlists.h"
#include "members/memberreports.h"
#include "members/members.h"
#include "members/memberstore.h"
#include "platform/buttonrow.h"
#include "platform/fittext.h"
#include "platform/fonts.h"
#include "platform/framelines.h"
#include "platform/msgbox.h"
#include "platform/twips.h"
#include "reports/engine/report.h"

#include "platform/shadowtitle.h"
#include "platform/vbcolor.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QTimer>

namespace tovel::members {

namespace {

// Labels 0, 11 and 13 keep their caption on one line.
QVector<bool> headerWrap() {
    QVector<bool> wrap(kAlfonColumns, true);
    wrap[0] = wrap[11] = wrap[13] = false;
    return wrap;
}

} // namespace

Frmalfon::Frmalfon(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Frmalfon"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(QString());
    // The widgets must exist before the rest of the constructor runs: Form_Load fills the grid,
    // the boxes and the count line that build creates.
    build();
    // The printout reads like the grid: on a Hebrew page the member number
    // stands at the right, as it does in the grid.
    setAlfonSource([this] {
        AlfonPrintout p;
        // Captions, widths and row texts are all gathered from the last column down, skipping
        // columns without width, so the same position in each list means the same column. A change
        // to one loop must be made in the other.
        for (int i = kAlfonColumns - 1; i >= 0; --i) {
            const AlfonColumn& c = AlfonColumnAt(i);
            if (c.width <= 0) continue;
            p.captions << QString::fromUtf8(c.caption);
            p.widths << c.width;
        }
        for (int r = 0; r < rowCount(); ++r) {
            const QStringList all = rowTexts(r);
            QStringList shown;
            for (int i = kAlfonColumns - 1; i >= 0; --i)
                if (AlfonColumnAt(i).width > 0) shown << all.value(i);
            p.rows << shown;
        }
        return p;
    });
    Form_Load();
    // Watching the parent's top-level window is what lets eventFilter learn that it was activated
    // in place of this dialog.
    if (parent) parent->window()->installEventFilter(this);
    // Members other stations store or change show when the user comes back
    // to the list, which stands on the member it stood on and keeps the name
    // typed into the member box.
    ShowStoredRowsOnActivation(this, DbMain(), [this] {
        // What must survive the reload is read first. The member is kept by number and not by row,
        // because rows shift when members are added or removed. The validity test is needed
        // because currentId names the first row when no cell is current, and that member was not
        // chosen.
        const long long id = grid_->currentIndex().isValid() ? currentId() : 0;
        const int column =
            grid_->currentIndex().isValid() ? grid_->currentIndex().column() : kAlfonNameColumn;
        const QString typed = members_->currentText();
        סנן();
        // With filling_ raised, memberTyped ignores the restored text; otherwise it would move the
        // grid to a name beginning with that text.
        const bool was = filling_;
        filling_ = true;
        members_->setEditText(typed);
        filling_ = was;
        for (int r = 0; id != 0 && r < model_->rowCount(); ++r)
            if (model_->index(r, kAlfonIdColumn).data().toLongLong() == id) {
                grid_->setCurrentIndex(model_->index(r, column));
                break;
            }
    });
}

bool Frmalfon::eventFilter(QObject* watched, QEvent* e) {
    // The dialog comes forward only while it is itself the active modal window. When a message or
    // the record window is open above it, that one keeps its place.
    if (e->type() == QEvent::WindowActivate && isVisible() &&
        QApplication::activeModalWidget() == this)
        QTimer::singleShot(0, this, [this] {
            // This runs on a later turn of the event loop, after the parent's activation has been
            // handled. The list may have been closed or covered by then, so both conditions are
            // tested again.
            if (!isVisible() || QApplication::activeModalWidget() != this) return;
            raise();
            activateWindow();
        });
    return QDialog::eventFilter(watched, e);
}

Frmalfon::~Frmalfon() {
    // The printout's source captures this window, so it is replaced by an empty one before the
    // window goes away.
    setAlfonSource({});
}

void Frmalfon::build() {
    // 3. Right to left.
    setLayoutDirection(Qt::RightToLeft);

    auto* frame2 = new QGroupBox(this);
    frame2->setObjectName(QStringLiteral("Frame2"));
    placeTwips(frame2, 30, -60, 4605, 945);
    AddButtonRow(frame2,
                 {
                     {QStringLiteral("סיום"), "חזור", 60, "סיים עבודה בחלון זה"},
                     {QStringLiteral("מחק"), "מחק", 810, "מוחק אדם מהמערכת"},
                     {QStringLiteral("UpDateRec"), "עדכון פרטים", 1560, "עדכון פרטים לאדם שנבחר"},
                     {QStringLiteral("NewRec"), "חבר חדש", 2310, ""},
                     {QStringLiteral("דוח(0)"), "הצג", 3060, "הצג דוח פרוש לגובה לפני הדפסה"},
                     {QStringLiteral("דוח(1)"), "הצג", 3810, "הצג דוח פרוש לרוחב לפני הדפסה"},
                 },
                 150, 750, 750, makeFont("MS Serif", 8.25, false));
    // The buttons are found by the object names given in the row above. A name changed in one
    // place only makes findChild return null, and the button then does nothing.
    auto* close = frame2->findChild<QPushButton*>(QStringLiteral("סיום"));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // The member is looked up when the button is pressed, not when it is connected, so the row
    // current at that moment counts.
    connect(frame2->findChild<QPushButton*>(QStringLiteral("מחק")), &QPushButton::clicked, this,
            [this] { DelPerson(currentId()); });
    connect(frame2->findChild<QPushButton*>(QStringLiteral("UpDateRec")), &QPushButton::clicked,
            this, [this] { UpDateRec_Click(); });
    connect(frame2->findChild<QPushButton*>(QStringLiteral("NewRec")), &QPushButton::clicked, this,
            [this] { NewRec_Click(); });
    connect(frame2->findChild<QPushButton*>(QStringLiteral("דוח(0)")), &QPushButton::clicked, this,
            [this] { report_Click(1); });
    connect(frame2->findChild<QPushButton*>(QStringLiteral("דוח(1)")), &QPushButton::clicked, this,
            [this] { report_Click(2); });

    auto* frame1 = new QGroupBox(QStringLiteral("סינון"), this);
    frame1->setObjectName(QStringLiteral("Frame1"));
    frame1->setFont(makeFont("David", 9.75, true));
    setTextColor(frame1, 0xC00000);
    frame1->setToolTip(QStringLiteral("מסנן את רשימת החברים לפי בחירה"));
    placeTwips(frame1, 4770, 15, 2535, 825);
    const char* sexes[2] = {":זכר", ":נקבה"};
    const int sexLeft[2] = {1680, 705};
    for (int i = 0; i < 2; ++i) {
        srt_[i] = new QCheckBox(QString::fromUtf8(sexes[i]), frame1);
        srt_[i]->setObjectName(QStringLiteral("srt(%1)").arg(i));
        srt_[i]->setFont(makeFont("David", 9.75, false));
        srt_[i]->setChecked(true);
        placeTwips(srt_[i], sexLeft[i], 225, 735, 195);
        // A click raises clicked, but setChecked does not, so srtClicked can tick the other box
        // without being called again for it.
        connect(srt_[i], &QCheckBox::clicked, this, [this, i] { srtClicked(i); });
    }
    CaptionLabel(frame1, QStringLiteral("Label12"), QStringLiteral("סיווג:"), 1920, 495, 525, 195)
        ->setFont(makeFont("David", 9.75, false));
    status_ = new QComboBox(frame1);
    status_->setObjectName(QStringLiteral("status"));
    status_->setEditable(true);
    status_->setInsertPolicy(QComboBox::NoInsert);
    status_->setFont(makeFont("David", 9.75, false));
    placeTwips(status_, 60, 435, 1815, 315);
    // activated follows the user's choice and is not raised by setCurrentIndex, so refilling the
    // box from code does not start another read.
    connect(status_, &QComboBox::activated, this, [this] { סנן(); });
    // The sex boxes below the title's line, the status box under them; the
    // frame grows down towards the title rule to hold them.
    KeepInsideFrameLines(frame1);

    members_ = AddMemberBox(this);
    members_->setToolTip(QStringLiteral("בחר מהרשימה ולחץ עדכון פרטים"));
    placeTwips(members_, 7455, 255, 2520, 405);
    installComboFind(members_);
    connect(members_, &QComboBox::editTextChanged, this, &Frmalfon::memberTyped);
    // currentIndexChanged is also raised by code, which is why memberChosen tests filling_. Enter
    // is connected as well because the index does not change when the name is already the chosen
    // one.
    connect(members_, &QComboBox::currentIndexChanged, this, [this] { memberChosen(); });
    connect(members_->lineEdit(), &QLineEdit::returnPressed, this, [this] { memberChosen(); });
    CaptionLabel(this, QStringLiteral("Label6"), QStringLiteral("חפש חבר:"), 9990, 330, 735, 225);

    AddShadowTitle(this, {.names = {QStringLiteral("Label1(2)"), QStringLiteral("Label1(3)")},
                          .text = QStringLiteral("אלפון"),
                          .font = makeFont("David", 24, true),
                          .colours = {vbColor(0x969696), vbColor(0x800000)},
                          .left = {10755, 10725},
                          .top = {120, 165},
                          .width = 1140,
                          .height = 525,
                          .alignment = Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter});
    AddTitleRule(this, {QStringLiteral("Line1(0)"), QStringLiteral("Line1(1)")}, {945, 930}, 12000);

    head_ = new SortHeaderRow(this, kAlfonColumns);
    for (int i = 0; i < kAlfonColumns; ++i)
        head_->label(i)->setFont(makeFont("David", 9.75, false));
    connect(head_, &SortHeaderRow::clicked, this, &Frmalfon::sortClicked);

    // Column 0 stands at the left edge, the member number at the right.
    // 2. The grid reaches the top of the count line.
    grid_ = AddListGrid(this, 15, 1545, 11895, 8265 - 1545);
    SetBoxColours(grid_, 0xF0F0F0, 0x370000);
    model_ = new WholeQueryModel(this);
    grid_->setModel(model_);
    // Dates, phones and numbers show whole: their cells shrink the text to
    // the column's width.
    auto* fit = new FitTextDelegate(grid_);
    for (int column : {2, 9, 10, 11, 13})
        grid_->setItemDelegateForColumn(column, fit);
    connect(grid_, &QTableView::doubleClicked, this, [this] { UpDateRec_Click(); });
    // setModel creates the selection model, so this connection must come after it. Setting another
    // model later would replace the selection model and lose the connection.
    connect(grid_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { keepNameColumn(); });

    count_ = AddCountLine(this, 0, 8265, 11910, 360);

    // 1. Centred on the screen, then 12000 x 9000.
    setFixedSize(twipsToPixels(12000), twipsToPixels(9000));
    // The place is worked out from 11910 x 8625 twips, slightly less than the fixed size, so the
    // window stands 45 twips right of the exact centre and about 188 below it. Without a primary
    // screen it is not moved.
    if (QScreen* s = QApplication::primaryScreen()) {
        const QRect a = s->availableGeometry();
        move(a.x() + (a.width() - twipsToPixels(11910)) / 2,
             a.y() + (a.height() - twipsToPixels(8625)) / 2);
    }
}

void Frmalfon::Form_Load() {
    // 4.-7.
    readShown([this] {
        // Both steps are repeated on each try, but only the error of the row read is handed back.
        const QString error = filterRows();
        UpDatestatus();
        return error;
    });
    {
        const bool was = filling_;
        filling_ = true;
        status_->setCurrentIndex(0);
        status_->setEditText(QStringLiteral("כולם"));
        filling_ = was;
    }
    if (members_->count() > 0) {
        // Passing through -1 makes index 0 a real change, so the signal is raised and memberChosen
        // puts the grid on the first member.
        members_->setCurrentIndex(-1);
        members_->setCurrentIndex(0);
    }
    FitCaptions(this);
}

void Frmalfon::סנן() {
    readShown([this] { return filterRows(); });
}

void Frmalfon::readShown(const std::function<QString()>& reads) {
    // A list the file held past the wait kept from being read is said, and
    // read again when the user asks; given up, the count line says that the
    // list was not read, never that it is empty.
    if (!ReadUntilShown(DbMain(), 0, this, QStringLiteral("טובלון"), reads))
        count_->setText(UnreadListText(0));
}

QString Frmalfon::filterRows() {
    const SortChoice sort = ReadSortChoice(AlfonSort());
    // Entry 0 stands for all statuses. It and -1, no entry chosen, both pass an empty status to
    // the query.
    const QString status = status_->currentIndex() > 0 ? status_->currentText() : QString();
    const SqlText q = AlfonQuery(srt_[0]->isChecked(), srt_[1]->isChecked(), status, sort);
    sql_ = q.sql;
    binds_ = q.binds;
    QString error;
    // The steps below run even when the read fails, so the headers, the member box and the count
    // line still follow whatever rows the model holds. The caller gets the error at the end.
    model_->run(DbMain(), sql_, binds_, &error);

    QStringList captions;
    QVector<int> widths;
    for (int i = 0; i < kAlfonColumns; ++i) {
        const AlfonColumn& c = AlfonColumnAt(i);
        captions << QString::fromUtf8(c.caption);
        widths << c.width;
        // A column without width is hidden and its width left alone; the printout leaves out the
        // same columns.
        grid_->setColumnHidden(i, c.width <= 0);
        if (c.width > 0) grid_->setColumnWidth(i, twipsToPixels(c.width));
    }
    // The member's identity and names, read for the delete.
    for (int i = kAlfonColumns; i < model_->columnCount(); ++i)
        grid_->setColumnHidden(i, true);
    // Hidden columns stay in both lists, so position i is the same column here, in headerWrap and
    // in the number sortClicked receives. The header row starts at the grid's left edge to stand
    // over its columns.
    head_->layoutOver(grid_->x(), 1020, 500, captions, widths, headerWrap());
    head_->markSorted(sort);
    UpDataListID();
    // The total counts the rows of TBmitpall without the filters, so the line sets the rows shown
    // against all that are stored.
    const long long total = CountRows(DbMain(), QStringLiteral("SELECT 1 FROM TBmitpall"));
    count_->setText(CountLineText(model_->rowCount(), total, QStringLiteral("רשומות")));
    return error;
}

void Frmalfon::UpDataListID() {
    // Clearing and filling the box change its index and text, and each change would otherwise move
    // the grid. The earlier value of filling_ is put back, not false, so a caller that had already
    // raised it keeps it raised.
    const bool was = filling_;
    filling_ = true;
    members_->clear();
    // Each entry carries its member number, which lets memberChosen tell apart members with the
    // same name.
    for (int r = 0; r < model_->rowCount(); ++r)
        members_->addItem(model_->index(r, kAlfonNameColumn).data().toString(),
                          model_->index(r, kAlfonIdColumn).data().toLongLong());
    members_->setCurrentIndex(-1);
    filling_ = was;
}

void Frmalfon::UpDatestatus() {
    const bool was = filling_;
    filling_ = true;
    // The place in the list is kept across the refill. With four statuses, 3 stays 3 while 5 falls
    // back to 0; the -1 of the first load stays -1 until Form_Load sets 0.
    const int chosen = status_->currentIndex();
    const QStringList statuses = AlfonStatuses();
    status_->clear();
    status_->addItems(statuses);
    // A status that vanished meanwhile: back to "כולם".
    if (statuses.size() > 1) status_->setCurrentIndex(chosen < statuses.size() ? chosen : 0);
    filling_ = was;
}

long long Frmalfon::currentId() const {
    // Without a chosen row the grid stands on its first row.
    const QModelIndex cur = grid_->currentIndex();
    const int row = cur.isValid() ? cur.row() : 0;
    // In an empty list row 0 is not below a row count of 0, so the result is 0, on which DelPerson
    // does nothing.
    if (row >= model_->rowCount()) return 0;
    return model_->index(row, kAlfonIdColumn).data().toLongLong();
}

int Frmalfon::rowCount() const {
    return model_->rowCount();
}

QStringList Frmalfon::rowTexts(int row) const {
    QStringList out;
    // Hidden columns are included, so a text's position equals its column number; the printout
    // picks its texts by that number.
    for (int i = 0; i < kAlfonColumns; ++i)
        out << model_->index(row, i).data().toString();
    return out;
}

void Frmalfon::srtClicked(int i) {
    // At least one sex stays chosen.
    if (!srt_[i]->isChecked()) srt_[1 - i]->setChecked(true);
    סנן();
}

void Frmalfon::sortClicked(int i) {
    QString error;
    // The new order is stored and then read back by filterRows, so nothing is passed between them.
    // If it cannot be stored, the list is not reloaded and keeps its order.
    if (!ClickSortHeader(AlfonSort(), i, &error)) {
        MsgBox(error, vb::vbCritical + kMsgStyleDefault, QStringLiteral("טובלון"), this);
        return;
    }
    סנן();
}

void Frmalfon::keepNameColumn() {
    const QModelIndex cur = grid_->currentIndex();
    // Moving the cell raises currentChanged and calls this method again; the column test ends the
    // chain on the second call.
    if (cur.isValid() && cur.column() != kAlfonNameColumn)
        grid_->setCurrentIndex(model_->index(cur.row(), kAlfonNameColumn));
}

void Frmalfon::memberTyped(const QString& text) {
    // Every name starts with an empty text, so without this test clearing the box would move the
    // grid.
    if (filling_ || text.isEmpty()) return;
    // The text is taken literally: no character has a special meaning.
    const int r = FindRow(model_, kAlfonNameColumn,
                          [&](const QVariant& v) { return v.toString().startsWith(text); });
    if (r >= 0) GoToCell(grid_, r, kAlfonNameColumn);
}

void Frmalfon::memberChosen() {
    if (filling_) return;
    const int i = members_->currentIndex();
    if (i < 0) return;
    const long long id = members_->itemData(i).toLongLong();
    const int r =
        FindRow(model_, kAlfonIdColumn, [&](const QVariant& v) { return v.toLongLong() == id; });
    if (r >= 0) GoToCell(grid_, r, kAlfonNameColumn);
}

void Frmalfon::DelPerson(long long id) {
    if (id <= 0) return;
    // The member as the list shows him; a number the list does not show, as
    // stored now.
    const int r =
        FindRow(model_, kAlfonIdColumn, [&](const QVariant& v) { return v.toLongLong() == id; });
    // The record holds the hidden columns as well, among them the identity and names the deletion
    // needs.
    const ShownRow shown =
        r >= 0 ? ListedMember(model_->record(r), QStringLiteral("ID")) : LoadListedMember(id);
    if (AskAndDeleteMember(this, shown, QStringLiteral("טובלון"))) סנן();
}

void Frmalfon::UpDateRec_Click() {
    // Both values are read before the window opens, because Form_Load empties the member box and
    // then goes to the first member.
    const QString remembered = members_->currentText();
    const long long id = currentId();
    ShowFrmAlfonD(this, id);
    // The record window may have changed anything: load again.
    Form_Load();
    // filling_ is down here, so a changed text runs memberTyped, which brings the grid back to a
    // name beginning with it. An empty text leaves the grid on the first member.
    members_->setEditText(remembered);
}

void Frmalfon::NewRec_Click() {
    ShowFrmAlfonD(this, 0);
    // The filters stay as they were, so a new member appears only if he passes them.
    סנן();
}

void Frmalfon::report_Click(int orientation) {
    reports::report rep(this);
    rep.שם_דוח->setText(QStringLiteral("Re_alfon"));
    rep.תיאור_דוח->setText(QString::number(orientation));
    // The name and the orientation must be in their boxes before the run, and the last page is
    // copied after it from the page count box. The rows themselves come from the source set in the
    // constructor.
    rep.הפעל_דוח(rep.הצג(), 1);
    rep.מ_->setText(QStringLiteral("1"));
    rep.עד_->setText(rep.מספר_הדפים->text());
    rep.exec();
}

void Frmalfon::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(e);
}

} // namespace tovel::members
