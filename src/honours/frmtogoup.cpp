/*
 * Turns the filter, year and sort choices into one query over the honours and shows its rows in a
 * grid with clickable headers and a count line. The boxes are read by choice(), HonoursQuery makes
 * the SQL from that and the stored sort, and סנן runs it; the result stays in query_, which the
 * report reuses. The flag filling_ keeps the boxes' handlers quiet while code refills them.
 * Widgets must exist before the first load, and years must be filled before the first filter,
 * because the filter reads the year box. Deletes go by the honour's identity and end with a
 * rebuild of the grid.
 */
#include "honours/frmtogoup.h"

#include "db/folderaccess.h"
#include "db/keys.h"
#include "db/storedrows.h"
#include "db/wholemodel.h"
#include "honours/frmtogoupd.h"

#include "calendar/luh.h"
#include "common/combofind.h"
#include "common/dbmain.h"
#include "common/hebdate.h"
#include "common/lang.h"
#include "db/lookups.h"
#include "members/listkit.h"
#include "platform/buttonrow.h"
#include "platform/fittext.h"
#include "platform/fonts.h"
#include "platform/help.h"
#include "platform/msgbox.h"
#include "platform/twips.h"
#include "reports/engine/report.h"
#include "reports/engine/reportregistry.h"

#include "platform/shadowtitle.h"
#include "platform/vbcolor.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSqlError>
#include <QSqlQuery>
#include <QStyle>
#include <QTableView>

namespace tovel::honours {

using members::SortChoice;
using members::SortHeaderRow;

namespace {

const QString kProduct = QStringLiteral("טובלון");
// The header row has this many labels whatever the number of honour columns; labels from
// kHonourColumns on get an empty caption and width 0.
constexpr int kHeaders = 15;

// Changes a copy of the widget's own palette, so roles not named here keep their colours. Base and
// Button get the same colour because a combo box may paint its face with either.
void setColors(QWidget* w, unsigned base, unsigned text) {
    QPalette p = w->palette();
    p.setColor(QPalette::Base, vbColor(base));
    p.setColor(QPalette::Button, vbColor(base));
    p.setColor(QPalette::Text, vbColor(text));
    p.setColor(QPalette::ButtonText, vbColor(text));
    w->setPalette(p);
}

using members::CaptionLabel;

// The boxes are editable so the user can type to find an entry; NoInsert keeps Enter from adding
// the typed text to the list as a new entry without item data.
QComboBox* combo(QWidget* parent, const QString& name, int l, int t, int w, int h) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setMaxVisibleItems(20);
    placeTwips(c, l, t, w, h);
    installComboFind(c);
    members::selectAllOnFocus(c);
    return c;
}

// The grid's cells stand at the right of their columns; the donations show
// whole (ShownQueryModel).
class RightAlignedModel : public ShownQueryModel {
public:
    using ShownQueryModel::ShownQueryModel;
    // Alignment is answered here for all cells; other roles go to the base model. AlignAbsolute is
    // needed because the window is laid out right to left, where Qt would otherwise mirror
    // AlignRight to the left.
    QVariant data(const QModelIndex& index, int role) const override {
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
        return ShownQueryModel::data(index, role);
    }
};

} // namespace

// build() creates the widgets Form_Load fills, so their order is fixed. The activation callback is
// registered last, when there is already a filled grid to refresh.
FrmToGoUp::FrmToGoUp(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmToGoUp"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("עליות וכיבודים"));
    build();
    Form_Load();
    // Honours other stations store or change show when the user comes back
    // to the list, which stands on the honour it stood on.
    ShowStoredRowsOnActivation(this, DbMain(), [this] {
        // The number is taken just when a row is really current: currentId() falls back to the
        // first row, and without this test a refresh would select a row the user had not chosen.
        // It is read before סנן, which replaces the rows; the row is then found again by number
        // because its position may have changed.
        const long long id = Reshet->currentIndex().isValid() ? currentId() : 0;
        סנן();
        if (id != 0) FindFirst(id);
    });
}

FrmToGoUp::~FrmToGoUp() = default;

void FrmToGoUp::build() {
    setLayoutDirection(Qt::RightToLeft);

    AddButtonRow(this,
                 {
                     {QStringLiteral("סיים"), "סיים", 15, "סיים עבודה בחלון זה"},
                     {QStringLiteral("מחק"), "מחק", 675, "מחק את העליה שנבחרה"},
                     {QStringLiteral("NewRec(0)"), "חדש", 1335, "עליה חדשה"},
                     {QStringLiteral("NewRec(1)"), "עדכן", 1995, "עדכון העליה שנבחרה"},
                     {QStringLiteral("דוח"), "דוח", 2655, "דוח עליות לפי הסינון והמיון"},
                     {QStringLiteral("hlp"), "עזרה", 3315, "עזרה"},
                 },
                 0, 660, 666, makeFont("MS Serif", 8.25, false));
    // Finds a button by the object name given to AddButtonRow above. The names must match letter
    // for letter: an unknown one gives a null pointer, which the setEnabled call below would
    // dereference.
    auto button = [this](const char* name) {
        return findChild<QPushButton*>(QString::fromUtf8(name));
    };
    connect(button("סיים"), &QPushButton::clicked, this, &QDialog::reject);
    // On an empty grid currentId() gives 0, which DelRec ignores.
    connect(button("מחק"), &QPushButton::clicked, this, [this] { DelRec(currentId()); });
    connect(button("NewRec(0)"), &QPushButton::clicked, this, [this] { openEntry(true); });
    connect(button("NewRec(1)"), &QPushButton::clicked, this, [this] { openEntry(false); });
    connect(button("דוח"), &QPushButton::clicked, this, [this] { דוח_Click(); });
    connect(button("hlp"), &QPushButton::clicked, this,
            [this] { ShowHelpPage(QStringLiteral("aliya.html"), GetLang(-1) == 1, this); });
    // The report button waits for its report.
    button("דוח")->setEnabled(reports::FindReport(QStringLiteral("דוח_עליות")) != nullptr);

    auto* tikun = new QPushButton(this);
    tikun->setObjectName(QStringLiteral("tikun"));
    tikun->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    tikun->setToolTip(QStringLiteral("תיקון קישורים בעליות"));
    // Push buttons in a QDialog are auto-default, so Enter in one of the boxes could press this
    // one and start the repair; switching that off prevents it.
    tikun->setAutoDefault(false);
    placeTwips(tikun, 3975, 15, 345, 255);
    connect(tikun, &QPushButton::clicked, this, [this] { תיקון_עליות(); });

    const QFont boxFont = makeFont("David", 9.75, false);
    חפש_לפי = combo(this, QStringLiteral("חפש_לפי"), 5115, 30, 1890, 315);
    סינון = combo(this, QStringLiteral("סינון"), 4170, 360, 2835, 315);
    for (QComboBox* c : {חפש_לפי, סינון}) {
        c->setFont(boxFont);
        setColors(c, 0xE0E0E0, 0x0000FF);
    }
    CaptionLabel(this, QStringLiteral("Label5"), QStringLiteral("סנן:"), 7020, 45, 495, 255);
    תווית_סינון = CaptionLabel(this, QStringLiteral("תווית_סינון"), QStringLiteral("לפי:"), 7020,
                               360, 495, 255);
    שנה = combo(this, QStringLiteral("שנה"), 7605, 90, 1200, 315);
    שנה->setFont(boxFont);
    CaptionLabel(this, QStringLiteral("Label2"), QStringLiteral("שנה :"), 8820, 135, 600, 255);

    // activated comes from a choice by the user, not from setCurrentIndex in code, so Form_Load
    // has to call the handler itself.
    connect(חפש_לפי, &QComboBox::activated, this, [this] { חפש_לפי_Click(); });
    connect(חפש_לפי->lineEdit(), &QLineEdit::returnPressed, this, [this] {
        // Typed text that matches an entry is made the current index first, because the handler
        // reads currentIndex. Without a match the handler runs on the old index, and choice() then
        // leaves the filter at its default because the text and the index disagree.
        const int i = ShownEntry(חפש_לפי);
        if (i >= 0) חפש_לפי->setCurrentIndex(i);
        חפש_לפי_Click();
    });
    // A choice in either box filters at once unless a refill is under way. Enter filters too, so a
    // typed portion can be used without picking it from the list.
    for (QComboBox* c : {סינון, שנה}) {
        connect(c, &QComboBox::activated, this, [this] {
            if (!filling_) סנן();
        });
        connect(c->lineEdit(), &QLineEdit::returnPressed, this, [this] { סנן(); });
    }

    // The light-yellow copy hardly shows on the window's light face: the dark
    // one lies over it, so the title reads dark with a light edge.
    const auto title =
        AddShadowTitle(this, {.names = {QStringLiteral("Label1(0)"), QStringLiteral("Label1(1)")},
                              .text = QStringLiteral("עליות לתורה קליטה ועריכה"),
                              .font = makeFont("David", 18, true),
                              .colours = {vbColor(0x404040), vbColor(0xC0FFFF)},
                              // Clear of the window's right edge.
                              .left = {9450, 9420},
                              .top = {30, 45},
                              .width = 2145,
                              .height = 690,
                              .alignment = Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter,
                              .wordWrap = true,
                              .fit = true});
    title[0]->raise();
    members::AddTitleRule(this, {QStringLiteral("Line1"), QStringLiteral("Line2")}, {735, 750},
                          11640);

    head_ = new SortHeaderRow(this, kHeaders);
    for (int i = 0; i < kHeaders; ++i)
        head_->label(i)->setFont(makeFont("David", 9.75, false));
    // The signal carries the label's index, which sortClicked stores as the sort column.
    connect(head_, &SortHeaderRow::clicked, this, &FrmToGoUp::sortClicked);

    // Column 0 stands at the left edge, the honour's number at the right.
    Reshet = members::AddListGrid(this, 0, 1335, 11640, 5535);
    model_ = new RightAlignedModel(this);
    // The model is attached once; סנן runs new queries inside the same object, so the view and its
    // delegates stay connected.
    Reshet->setModel(model_);
    // The donation's sum and the numbers show whole: their cells shrink the
    // text to the column's width.
    auto* fit = new FitTextDelegate(Reshet);
    for (int column : {2, 8, 9})
        Reshet->setItemDelegateForColumn(column, fit);
    connect(Reshet, &QTableView::doubleClicked, this, [this] { openEntry(false); });

    DbData = members::AddCountLine(this, 0, 6885, 11640, 315);

    setFixedSize(twipsToPixels(11640), twipsToPixels(7200));
    if (QScreen* s = QApplication::primaryScreen()) {
        // availableGeometry leaves out the taskbar, and its origin is added because it need not be
        // 0,0. At 15 twips to a pixel the window is 776 by 480, so on a free area 1920 wide it
        // starts 572 pixels from the left.
        const QRect a = s->availableGeometry();
        move(a.x() + (a.width() - width()) / 2, a.y() + (a.height() - height()) / 2);
    }
}

void FrmToGoUp::Form_Load() {
    // 1.-2. Honours of members gone, and every member's last honour.
    QString error;
    // A failed clean-up is reported but does not stop the load; the list still opens with the
    // honours as stored.
    if (!CleanUpHonours(&error))
        MsgBox(DataFilesOutcomeText(DbMain(), error, 0), vb::vbCritical + kMsgStyleDefault,
               kProduct, this);
    // 4. The years, the last one chosen.
    מעדכן_רשימת_שנים();
    {
        const bool was = filling_;
        filling_ = true;
        // Entry 0 is "כולם", so with three years the count is 4 and index 3 is the last year. With
        // no years the count is 1 and index 0 shows all. This must precede חפש_לפי_Click, whose
        // filter reads the year.
        שנה->setCurrentIndex(שנה->count() - 1);
        filling_ = was;
    }
    // 5. "כולם": the value box hides and the grid fills.
    מעדכן_רשימת_סינון();
    חפש_לפי->setCurrentIndex(0);
    חפש_לפי_Click();
    // 6. The kinds wait in the hidden value box.
    מעדכן_רשימת_עליות();
}

// Reads the boxes into a plain value without changing them. What cannot be matched to an entry is
// left as HonoursChoice constructs it.
HonoursChoice FrmToGoUp::choice() const {
    HonoursChoice c;
    const int kind = חפש_לפי->currentIndex();
    // The cast ties the order of the entries in מעדכן_רשימת_סינון to the values of HonourFilter:
    // entry 2, "פרשה", becomes the filter with value 2. Changing one order means changing the
    // other and the switch in חפש_לפי_Click. The second test rejects typed text that no longer
    // shows the current entry.
    if (kind >= 0 && kind <= 4 && ShownEntry(חפש_לפי) == kind)
        c.filter = static_cast<HonourFilter>(kind);
    const int entry = ShownEntry(סינון);
    switch (c.filter) {
    case HonourFilter::Member:
        // A member is filtered by the number kept as item data, not by the name, since two members
        // may share a name.
        if (entry >= 0) c.number = סינון->itemData(entry).toLongLong();
        break;
    case HonourFilter::Portion:
        // The portion entries hold no number, so the text in the box is the filter, typed or
        // chosen.
        c.text = סינון->currentText();
        break;
    case HonourFilter::Kind:
        if (entry >= 0) c.number = סינון->itemData(entry).toLongLong();
        c.text = סינון->currentText();
        break;
    default:
        break;
    }
    // Above 0 excludes both "כולם" at index 0 and text that matches no entry, which gives a
    // negative index; in both cases no year is set.
    if (ShownEntry(שנה) > 0) c.year = שנה->currentText();
    return c;
}

// The one place where the grid's rows change; filter, sort, delete and the entry window's save all
// end here. The sort is read from the settings on each run, so callers store a new sort first and
// pass nothing.
void FrmToGoUp::סנן() {
    const SortChoice sort = members::ReadSortChoice(HonoursSort());
    query_ = HonoursQuery(choice(), sort);
    // The grid reads its rows whole, so the count line counts the rows it
    // holds: every row the query selects.
    QString error;
    // After a failure the message is shown and the layout below still runs, so headers and count
    // line match whatever rows the model then holds.
    const bool ran = model_->run(DbMain(), query_.sql, query_.binds, &error);
    if (!ran)
        MsgBox(DataFilesOutcomeText(DbMain(), error, 0), vb::vbCritical + kMsgStyleDefault,
               kProduct, this);
    const long long selected = model_->rowCount();

    QStringList captions;
    QVector<int> widths;
    // Headers and grid columns get their widths from the same HonourColumnAt entry, which keeps
    // the labels above their columns. It comes after the run, since Qt ignores widths and hiding
    // for columns the model does not yet have. A width of 0 or less hides the column.
    for (int i = 0; i < kHeaders; ++i) {
        if (i < kHonourColumns) {
            const HonourColumn& c = HonourColumnAt(i);
            captions << QString::fromUtf8(c.caption);
            widths << c.width;
            Reshet->setColumnHidden(i, c.width <= 0);
            if (c.width > 0) Reshet->setColumnWidth(i, twipsToPixels(c.width));
        } else {
            captions << QString();
            widths << 0;
        }
    }
    // The honour's identity, read for the delete.
    for (int i = kHonourColumns; i < model_->columnCount(); ++i)
        Reshet->setColumnHidden(i, true);
    head_->layoutOver(Reshet->x(), 825, 480, captions, widths);
    for (int i = 0; i < kHeaders; ++i)
        head_->label(i)->setToolTip(QStringLiteral("מיון לפי ") + captions[i]);
    head_->markSorted(sort);
    // The total counts the whole table without filter or year, so the line can set the rows shown
    // against all honours.
    const long long total = members::CountRows(DbMain(), QStringLiteral("SELECT 1 FROM TBaliot"));
    DbData->setText(members::CountLineText(selected, total, QStringLiteral("רשומות")));
}

// "כולם" must stay first: choice() and refreshYears treat index 0 as no year. The old value of
// filling_ is put back instead of false, so a fill inside another fill does not end the outer
// one's silence.
void FrmToGoUp::מעדכן_רשימת_שנים() {
    const bool was = filling_;
    filling_ = true;
    שנה->clear();
    שנה->addItem(QStringLiteral("כולם"));
    שנה->addItems(HonourYears());
    filling_ = was;
}

void FrmToGoUp::refreshYears() {
    // The chosen year is read before the refill, which clears the box.
    const bool chosen = ShownEntry(שנה) > 0;
    const QString year = שנה->currentText();
    מעדכן_רשימת_שנים();
    const bool was = filling_;
    filling_ = true;
    // The year is found by its text because a new year can shift the positions. A year no longer
    // in the list gives -1 and falls back to "כולם". The grid is not rebuilt here; the entry
    // window calls סנן right after.
    const int at = chosen ? שנה->findText(year) : 0;
    שנה->setCurrentIndex(at < 0 ? 0 : at);
    filling_ = was;
}

void FrmToGoUp::מעדכן_רשימת_סינון() {
    const bool was = filling_;
    filling_ = true;
    חפש_לפי->clear();
    for (const char* k : {"כולם", "חבר", "פרשה", "עליה", "עליה אחרונה"})
        חפש_לפי->addItem(QString::fromUtf8(k));
    filling_ = was;
}

void FrmToGoUp::מעדכן_רשימת_פרשות() {
    const bool was = filling_;
    filling_ = true;
    סינון->clear();
    LUH luh;
    for (const std::string& name : luh.פרשיות())
        סינון->addItem(QString::fromStdString(name));
    סינון->setCurrentIndex(0);
    filling_ = was;
    סנן();
    if (ShownEntry(שנה) > 0) סינון->setEditText(LastPrsha());
}

// The number in brackets tells members of the same name apart, and the item data carries it to
// choice(). ifnull is needed because joining a NULL name part would make the whole name NULL. A
// failed query leaves the list empty.
void FrmToGoUp::מעדכן_רשימת_מתפללים() {
    const bool was = filling_;
    filling_ = true;
    סינון->clear();
    QSqlQuery q(DbMain());
    if (q.exec(QStringLiteral(
            "SELECT ifnull(family, '') || ' ' || ifnull(privt, '') AS name, ID FROM TBmitpall "
            "WHERE min <> 0 AND status <> 'נפטר' ORDER BY name COLLATE HEBREW, ID")))
        while (q.next())
            סינון->addItem(q.value(0).toString() + QStringLiteral(" (") + q.value(1).toString() +
                               QLatin1Char(')'),
                           q.value(1).toLongLong());
    filling_ = was;
}

// Fills the list in the order of the kinds' numbers and keeps each number as item data. It does
// not filter; the caller picks an entry and then calls סנן.
void FrmToGoUp::מעדכן_רשימת_עליות() {
    const bool was = filling_;
    filling_ = true;
    סינון->clear();
    QSqlQuery q(DbMain());
    if (q.exec(QStringLiteral("SELECT Ups, ID FROM TBtypealiot ORDER BY ID")))
        while (q.next())
            סינון->addItem(q.value(0).toString(), q.value(1).toLongLong());
    filling_ = was;
}

void FrmToGoUp::חפש_לפי_Click() {
    const int kind = חפש_לפי->currentIndex();
    if (kind < 0) return;
    // Kinds 1 to 3, member, portion and honour, need a value; "כולם" and the last honour do not,
    // so the value box and its caption hide. The report's subtitle depends on this visibility.
    const bool withValue = kind >= 1 && kind <= 3;
    סינון->setVisible(withValue);
    תווית_סינון->setVisible(withValue);
    switch (kind) {
    case 0:
        סנן();
        break;
    case 1:
    case 3:
        if (kind == 1)
            מעדכן_רשימת_מתפללים();
        else
            מעדכן_רשימת_עליות();
        {
            const bool was = filling_;
            filling_ = true;
            // The first entry is chosen so the grid fills at once for one member or kind. An empty
            // list gives -1, and choice() then sets no number.
            סינון->setCurrentIndex(סינון->count() > 0 ? 0 : -1);
            filling_ = was;
        }
        סנן();
        break;
    case 2:
        מעדכן_רשימת_פרשות();
        סינון->setEditText(LastPrsha());
        break;
    case 4: {
        // The last-honour dates first, so the list shows them as they are.
        QString error;
        // A failure is reported and the list is built all the same, from the last-honour dates as
        // they stand.
        if (!SetLastAliya(&error))
            MsgBox(DataFilesOutcomeText(DbMain(), error, 0), vb::vbCritical + kMsgStyleDefault,
                   kProduct, this);
        סנן();
        break;
    }
    default:
        break;
    }
    // Before the window is shown the focus is left alone, so a call during loading cannot move it.
    if (withValue && isVisible()) סינון->setFocus(Qt::OtherFocusReason);
}

void FrmToGoUp::sortClicked(int i) {
    QString error;
    // The click is stored first and סנן reads it back. If storing fails, the grid keeps its rows
    // and order, so what is shown agrees with the stored sort.
    if (!members::ClickSortHeader(HonoursSort(), i, &error)) {
        MsgBox(DataFilesOutcomeText(DbMain(), error, 0), vb::vbCritical + kMsgStyleDefault,
               kProduct, this);
        return;
    }
    סנן();
}

long long FrmToGoUp::currentId() const {
    // Without a chosen row the grid stands on its first row.
    const QModelIndex cur = Reshet->currentIndex();
    const int row = cur.isValid() ? cur.row() : 0;
    // On an empty grid row 0 is not below a count of 0, so the result is 0, which callers take as
    // no honour.
    if (row >= model_->rowCount()) return 0;
    return model_->index(row, kHonourIdColumn).data().toLongLong();
}

// Searches the rows in the model by number. When the honour is filtered out, the current row stays
// as it was and the caller gets false.
bool FrmToGoUp::FindFirst(long long honourId) {
    for (int r = 0; r < model_->rowCount(); ++r) {
        if (model_->index(r, kHonourIdColumn).data().toLongLong() == honourId) {
            Reshet->setCurrentIndex(model_->index(r, kHonourIdColumn));
            Reshet->scrollTo(Reshet->currentIndex());
            return true;
        }
    }
    return false;
}

void FrmToGoUp::DelRec(long long id) {
    if (id <= 0) return;
    // The honour as the grid shows it; a number the grid does not show, as
    // stored now.
    for (int r = 0; r < model_->rowCount(); ++r) {
        if (model_->index(r, kHonourIdColumn).data().toLongLong() == id) {
            // The row goes on as the grid holds it, so the delete can compare what the user saw
            // with what is stored now.
            DelRec(ListedHonour(model_->record(r)));
            return;
        }
    }
    DelRec(StoredHonourRow(id));
}

void FrmToGoUp::DelRec(const ShownRow& shown) {
    // A window showing an honour not yet stored has nothing to delete.
    if (shown.isNew()) return;
    QString error;
    // The honour the user chose, by its identity: its question names it. One
    // deleted or replaced at another station meanwhile is left to the
    // delete, which asks or says so.
    const std::optional<HonourRecord> honour = ReadShownHonour(shown, &error);
    if (!error.isEmpty()) {
        MsgBox(DataFilesOutcomeText(DbMain(), error, 0), vb::vbCritical + kMsgStyleDefault,
               kProduct, this);
        return;
    }
    const QString refusal =
        QStringLiteral("אין אפשרות למחוק עליה שכוללת תרומה שהופקה קבלה עליה!!!");
    // Checked before the question, so the user is not asked to confirm a delete that would be
    // refused.
    if (honour && honour->pledgeProtected()) {
        MsgBox(refusal, vb::vbOKOnly + kMsgStyleDefault, QString(), this);
        return;
    }
    // The second button, No, is the default, so a hasty Enter deletes nothing.
    if (honour && MsgBox(DeleteQuestion(*honour),
                         vb::vbYesNo + vb::vbDefaultButton2 + kMsgStyleDefault + kMsgButtonsOnly,
                         QString(), this) == vb::vbNo)
        return;
    const bool english = GetLang(-1) == 1;
    const DeletedHonour d =
        DeleteHonour(shown,
                     AskDeleteOnBox(this, english, ListedHonourCaptions(),
                                    [english](const QString& field, const QVariant& v) {
                                        return HonourFieldText(field, v, english);
                                    }),
                     honour ? &*honour : nullptr);
    // The protection is looked at again in the delete's result, because a receipt may have been
    // issued while the question was open.
    if (d.protectedPledge)
        MsgBox(refusal, vb::vbOKOnly + kMsgStyleDefault, QString(), this);
    else if (d.result == DeleteResult::Failed)
        MsgBox(DataFilesOutcomeText(DbMain(), d.error, 0), vb::vbCritical + kMsgStyleDefault,
               kProduct, this);
    else if (d.result == DeleteResult::Gone)
        MsgBox(DeletedMeanwhileText(shown.id, english), vb::vbExclamation + kMsgStyleDefault,
               QString(), this);
    // Reached after each outcome of DeleteHonour, failure included, so the grid shows what is
    // stored; the earlier returns leave it untouched.
    סנן();
}

void FrmToGoUp::תיקון_עליות() {
    QString error;
    // The callback lets the window repaint while the repair runs. A negative result means failure;
    // success is not announced.
    if (RepairHonourLinks([] { QCoreApplication::processEvents(); }, &error) < 0)
        MsgBox(DataFilesOutcomeText(DbMain(), error, 0), vb::vbCritical + kMsgStyleDefault,
               kProduct, this);
}

void FrmToGoUp::openEntry(bool fresh) {
    // The list is passed twice: as the window to call back and as the Qt parent.
    FrmToGoUpD entry(this, this);
    QString error;
    // A new honour gets a number that is free now, and the flag makes the entry window start blank
    // instead of loading that number. The save may still end with another number if this one is
    // taken meanwhile.
    if (fresh)
        entry.setHonourId(FreeID(QStringLiteral("TBaliot"), DbMain(), -1, &error), true);
    else
        entry.setHonourId(currentId());
    // The entry's constructor has already loaded once without a number; this second load shows the
    // honour just set. Nothing is refreshed after exec because the entry window updates this list
    // itself.
    entry.Form_Load();
    entry.exec();
}

void FrmToGoUp::דוח_Click() {
    QString error;
    // Uses the query סנן last built, not the boxes, so text typed since without Enter does not
    // change the report's rows. Below 0 is a failure and 0 an empty list; both stop before the
    // report window is made.
    const int rows = FillHonoursTable(query_, &error);
    if (rows < 0) {
        MsgBox(DataFilesOutcomeText(DbMain(), error, 0), vb::vbCritical + kMsgStyleDefault,
               kProduct, this);
        return;
    }
    if (rows == 0) {
        MsgBox(QStringLiteral("אין רשומות!!!"), kMsgStyleDefault, kProduct, this);
        return;
    }
    const SortChoice sort = members::ReadSortChoice(HonoursSort());
    // The order is named by the column it follows; a sort column without a
    // caption of its own is named by the shown column that sorts alike.
    const QString by = DelDouble(HonourSortCaption(sort.column), u' ').trimmed();
    // With portion נח and an ascending sort this reads "דוח עליות סינון לפי פרשה נח מיון בסדר
    // עולה", followed by the column when it has a caption. The value is added when its box is
    // shown, because a hidden box may still hold text, such as the kinds loaded at the start.
    const QString subtitle = QStringLiteral("דוח עליות סינון לפי ") + חפש_לפי->currentText() +
                             QLatin1Char(' ') +
                             (סינון->isVisibleTo(this) ? סינון->currentText() : QString()) +
                             QStringLiteral(" מיון בסדר ") +
                             (sort.descending ? QStringLiteral("יורד") : QStringLiteral("עולה")) +
                             (by.isEmpty() ? QString() : QStringLiteral(" לפי ") + by);
    reports::report rep(this);
    // The name and subtitle are set before the run. The page range is set after it, since its end
    // is copied from מספר_הדפים.
    rep.שם_דוח->setText(QStringLiteral("דוח_עליות"));
    rep.תיאור_דוח->setText(subtitle);
    rep.הפעל_דוח(rep.הצג(), 1);
    rep.מ_->setText(QStringLiteral("1"));
    rep.עד_->setText(rep.מספר_הדפים->text());
    rep.exec();
}

void FrmToGoUp::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    // F1 reaches the window from every box that leaves it unused.
    if (e->key() == Qt::Key_F1) {
        ShowHelpPage(QStringLiteral("aliya.html"), GetLang(-1) == 1, this);
        return;
    }
    // Other keys go to QDialog, which handles Enter for the default button.
    QDialog::keyPressEvent(e);
}

void ShowFrmToGoUp(QWidget* parent) {
    // The window lives on the stack and exec returns when it closes, so each opening starts with a
    // fresh load.
    FrmToGoUp w(parent);
    w.exec();
}

} // namespace tovel::honours
