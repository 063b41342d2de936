/*
 * Builds the controls the list windows have in common and ties them to the settings row and the
 * member filter. A left click on a header label leaves SortHeaderRow as clicked(i); the window
 * stores it with ClickSortHeader, queries again and hands the result of ReadSortChoice to
 * markSorted. layoutOver has to run before markSorted, which reads the labels' sizes and hidden
 * state. The sex and status boxes are looked up by object name under the window, so those names
 * must match the ones used here.
 */
#include "members/listkit.h"

#include "common/combofind.h"
#include "common/dbmain.h"
#include "db/settings.h"
#include "platform/fittext.h"
#include "platform/fonts.h"
#include "platform/gridkeys.h"
#include "platform/twips.h"
#include "platform/vbcolor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>
#include <QSqlQuery>
#include <QStyle>
#include <QTableView>
#include <QTimer>

namespace tovel::members {

namespace {

// The number a settings value begins with (empty and Null read 0).
double leadingNumber(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return 0;
    const QString t = v.toString().trimmed();
    int end = 0;
    if (end < t.size() && (t[end] == '-' || t[end] == '+')) ++end;
    // Takes digits and points up to the first other character, so "12abc" gives 12. A run that is
    // no number, such as "-" or "1.2.3", fails the conversion below and gives 0.
    while (end < t.size() && (t[end].isDigit() || t[end] == '.'))
        ++end;
    bool ok = false;
    const double n = t.left(end).toDouble(&ok);
    return ok ? n : 0;
}

// Accepts a flag stored as the word true, in any letter case, or as a number: "True", "-1" and "1"
// read true, while "0", "yes", empty text and Null read false.
bool truthy(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return false;
    const QString t = v.toString().trimmed().toLower();
    if (t == QLatin1String("true")) return true;
    return leadingNumber(v) != 0;
}

// The direction picture: a small filled triangle, point down for descending.
QPixmap arrow(bool descending, QSize size) {
    QPixmap pix(size);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x00, 0x00, 0x80));
    const int w = size.width(), h = size.height();
    QPolygon tri;
    if (descending)
        tri << QPoint(0, 0) << QPoint(w, 0) << QPoint(w / 2, h);
    else
        tri << QPoint(w / 2, 0) << QPoint(w, h) << QPoint(0, h);
    p.drawPolygon(tri);
    return pix;
}

// Watches the line edit of an editable combo box. The filter answers false throughout, so the edit
// still handles the event itself and the selecting comes on top of it.
class FocusSelect : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* edit = qobject_cast<QLineEdit*>(watched);
        if (!edit) return false;
        switch (event->type()) {
        case QEvent::FocusIn:
            SetKeyboard();
            // After the click that gave the focus has placed the cursor.
            QTimer::singleShot(0, edit, [edit] { edit->selectAll(); });
            break;
        case QEvent::MouseButtonRelease:
            // A click into the box selects its text too, also when the box
            // already has the focus, so what is typed next replaces it; a
            // drag keeps the part it selected.
            if (!edit->hasSelectedText()) edit->selectAll();
            break;
        default:
            break;
        }
        return false;
    }
};

const char* const kSexBoxes[2] = {"זכר", "נקבה"};
const char* const kStatusBoxes[5] = {"חבר", "בן_חבר", "חבר_זמני", "נפטר", "אחר"};

QCheckBox* tickBox(const QWidget* window, const char* name) {
    return window->findChild<QCheckBox*>(QString::fromUtf8(name));
}

// A missing box counts as ticked, so a window without it does not filter by it.
// KeepSexStatusTicked relies on this as well.
bool ticked(const QWidget* window, const char* name) {
    const QCheckBox* c = tickBox(window, name);
    return !c || c->isChecked();
}

} // namespace

// The box must be editable beforehand: a combo box without a line edit is left alone. The filter
// is a child of the box and is deleted with it.
void selectAllOnFocus(QComboBox* box) {
    if (!box || !box->lineEdit()) return;
    box->lineEdit()->installEventFilter(new FocusSelect(box));
}

QLabel* CaptionLabel(QWidget* parent, const QString& name, const QString& text, int left, int top,
                     int width, int height) {
    auto* lb = new QLabel(text, parent);
    lb->setObjectName(name);
    // AlignAbsolute keeps the text at the right in a right-to-left window too, where Qt would
    // otherwise mirror AlignRight to the left.
    lb->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    placeTwips(lb, left, top, width, height);
    return lb;
}

std::array<QFrame*, 2> AddTitleRule(QWidget* parent, const std::array<QString, 2>& names,
                                    const std::array<int, 2>& tops, int width) {
    std::array<QFrame*, 2> lines{};
    for (int i = 0; i < 2; ++i) {
        auto* line = new QFrame(parent);
        line->setObjectName(names[i]);
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(i == 0 ? QFrame::Plain : QFrame::Sunken);
        placeTwips(line, 0, tops[i], width, 15);
        lines[i] = line;
    }
    return lines;
}

void SetBoxColours(QWidget* w, long base, long text) {
    QPalette p = w->palette();
    // Without a colour group the colour applies to the active, inactive and disabled states alike.
    p.setColor(QPalette::Base, vbColor(base));
    if (text >= 0) p.setColor(QPalette::Text, vbColor(text));
    w->setPalette(p);
}

QTableView* AddListGrid(QWidget* parent, int left, int top, int width, int height) {
    auto* grid = new QTableView(parent);
    grid->setObjectName(QStringLiteral("Reshet"));
    // Keeps column 0 at the left even under a right-to-left parent; SortHeaderRow::layoutOver
    // counts its labels from the left edge in the same way.
    grid->setLayoutDirection(Qt::LeftToRight);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    UseGridKeys(grid);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->hide();
    // The hidden headers still govern column widths and row heights, so their resize mode matters
    // although they are not seen.
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->setFont(makeFont("David", 9.75, false));
    // A text longer than its cell stands on the cell's one line, cut with
    // the mark.
    grid->setWordWrap(false);
    placeTwips(grid, left, top, width, height);
    return grid;
}

QLabel* AddCountLine(QWidget* parent, int left, int top, int width, int height) {
    auto* count = new QLabel(parent);
    count->setObjectName(QStringLiteral("DbData"));
    count->setFrameShape(QFrame::Panel);
    count->setFrameShadow(QFrame::Raised);
    count->setAlignment(Qt::AlignCenter);
    placeTwips(count, left, top, width, height);
    return count;
}

QComboBox* AddMemberBox(QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QStringLiteral("רשימת_חברים"));
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setFont(makeFont("David", 14.25, false));
    SetBoxColours(box, 0xE0E0E0, 0x000040);
    selectAllOnFocus(box);
    return box;
}

// Tests the display value of each row the model holds at the moment; a model that loads its rows
// in portions has to be loaded fully first.
int FindRow(const QAbstractItemModel* model, int column,
            const std::function<bool(const QVariant&)>& match) {
    for (int r = 0; r < model->rowCount(); ++r)
        if (match(model->index(r, column).data())) return r;
    return -1;
}

// The grid must have its model set before this is called.
void GoToCell(QTableView* grid, int row, int column) {
    grid->setCurrentIndex(grid->model()->index(row, column));
    grid->scrollTo(grid->currentIndex());
}

// A missing box overrides the defaults of SexStatusChoice: without a נפטר box, deceased comes back
// true, not false.
SexStatusChoice ReadSexStatus(const QWidget* window) {
    SexStatusChoice c;
    c.male = ticked(window, "זכר");
    c.female = ticked(window, "נקבה");
    c.member = ticked(window, "חבר");
    c.son = ticked(window, "בן_חבר");
    c.temporary = ticked(window, "חבר_זמני");
    c.deceased = ticked(window, "נפטר");
    c.other = ticked(window, "אחר");
    return c;
}

// Setting a tick in code emits toggled but not clicked. Windows connected with TickChanges::Clicks
// therefore hear nothing, while with TickChanges::All their `after` runs once for each box that
// really changes.
void TickAllSexStatus(QWidget* window) {
    for (const char* name : kSexBoxes)
        if (QCheckBox* c = tickBox(window, name)) c->setChecked(true);
    for (const char* name : kStatusBoxes)
        if (QCheckBox* c = tickBox(window, name)) c->setChecked(true);
}

void KeepSexStatusTicked(QWidget* window, const std::function<void()>& after, TickChanges changes) {
    // clicked comes from the user alone, toggled also from setChecked. With toggled, ticking a
    // replacement box below runs that box's own handler first, so `after` is called twice for one
    // click.
    const auto signal = changes == TickChanges::All ? &QCheckBox::toggled : &QCheckBox::clicked;
    for (int i = 0; i < 2; ++i) {
        QCheckBox* c = tickBox(window, kSexBoxes[i]);
        QCheckBox* other = tickBox(window, kSexBoxes[1 - i]);
        // Each sex box needs its partner to fall back on; if one is missing, neither is connected
        // and `after` is not called for them.
        if (!c || !other) continue;
        QObject::connect(c, signal, window, [c, other, after] {
            if (!c->isChecked()) other->setChecked(true);
            if (after) after();
        });
    }
    for (const char* name : kStatusBoxes) {
        QCheckBox* c = tickBox(window, name);
        if (!c) continue;
        // The window is the connection's context, so the handler is dropped when the window is
        // destroyed.
        QObject::connect(c, signal, window, [window, c, after] {
            bool any = false;
            for (const char* n : kStatusBoxes)
                any = any || ticked(window, n);
            if (!any) {
                // Getting here means that all five status boxes exist, since a missing one reads
                // as ticked, so neither lookup gives null. The box just cleared is not ticked
                // again: clearing a lone חבר ticks בן_חבר, clearing a lone אחר ticks חבר.
                QCheckBox* first = tickBox(window, "חבר");
                (c == first ? tickBox(window, "בן_חבר") : first)->setChecked(true);
            }
            if (after) after();
        });
    }
}

SortChoice ReadSortChoice(const SortFields& fields) {
    QSqlDatabase db = DbMain();
    SortChoice c;
    const double k = leadingNumber(SettingValue(db, fields.column));
    // The range is tested before the cut to a whole number. With lastColumn 5, a stored 7 or -1
    // gives the fallback, "2.5" gives 2 and an empty value gives column 0.
    c.column = (k > fields.lastColumn || k < 0) ? fields.fallback : int(k);
    c.descending = truthy(SettingValue(db, fields.descending));
    return c;
}

bool ClickSortHeader(const SortFields& fields, int i, QString* error) {
    QSqlDatabase db = DbMain();
    const QVariant stored = SettingValue(db, fields.column);
    // An empty stored column is not the same as 0 here, although ReadSortChoice shows it as column
    // 0: the first click on header 0 then stores the 0 and leaves the direction alone.
    const bool same = stored.isValid() && !stored.isNull() &&
                      !stored.toString().trimmed().isEmpty() && leadingNumber(stored) == i;
    if (same) {
        const bool desc = truthy(SettingValue(db, fields.descending));
        // With column 3 stored ascending, a click on 3 writes descending 1; a later click on 5
        // skips this step and keeps the 1. If this write fails, the column is not touched.
        if (!SetSetting(db, fields.descending, desc ? 0 : 1, error)) return false;
    }
    return SetSetting(db, fields.column, i, error);
}

QString CountLineText(long long selected, long long total, const QString& word) {
    return QStringLiteral("נבחרו ") + QString::number(selected) + QStringLiteral(" מתוך ") +
           QString::number(total) + QLatin1Char(' ') + word;
}

QString UnreadListText(int language) {
    return language == 1 ? QStringLiteral("The list was not read from the data file")
                         : QStringLiteral("הרשימה לא נקראה מקובץ הנתונים");
}

long long CountRows(QSqlDatabase db, const QString& sql, const QVariantList& binds) {
    QSqlQuery q(db);
    // The query becomes a subquery, so it must be one whole SELECT without a closing semicolon.
    // The values are bound by position, in the order of its placeholders.
    if (!q.prepare(QStringLiteral("SELECT count(*) FROM (") + sql + QLatin1Char(')'))) return 0;
    for (const QVariant& b : binds)
        q.addBindValue(b);
    if (!q.exec() || !q.next()) return 0;
    return q.value(0).toLongLong();
}

SortHeaderRow::SortHeaderRow(QWidget* parent, int count) : QObject(parent) {
    for (int i = 0; i < count; ++i) {
        auto* l = new QLabel(parent);
        l->setObjectName(QStringLiteral("SortFld(%1)").arg(i));
        l->setFrameShape(QFrame::Box);
        l->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignTop);
        l->setCursor(Qt::PointingHandCursor);
        l->installEventFilter(this);
        labels_.push_back(l);
    }
    mark_ = new QLabel(parent);
    mark_->setObjectName(QStringLiteral("srtUpDn"));
    mark_->setToolTip(QStringLiteral("מאפשר מיון בסדר עולה או יורד"));
    // The size is set before the picture is drawn, because arrow fills exactly this size. The
    // minimum of 4 by 6 pixels keeps the triangle recognisable on a coarse scale.
    mark_->resize(qMax(4, twipsToPixels(75)), qMax(6, twipsToPixels(135)));
    // The mark lies on top of a header label, so clicks on it have to pass through to the label
    // and its event filter.
    mark_->setAttribute(Qt::WA_TransparentForMouseEvents);
    mark_->setPixmap(arrow(false, mark_->size()));
}

void SortHeaderRow::layoutOver(int gridLeftPx, int topTwips, int heightTwips,
                               const QStringList& captions, const QVector<int>& widthsTwips,
                               const QVector<bool>& wrap) {
    int x = gridLeftPx;
    for (int i = 0; i < labels_.size(); ++i) {
        QLabel* l = labels_[i];
        // A list shorter than the row is allowed: a missing width reads 0 and hides the label, a
        // missing caption is empty and a missing wrap flag means wrapping. At 15 twips a pixel, a
        // left edge of 10 and widths 300, 0, 600 place label 0 at 10 and label 2 at 30.
        const int w = twipsToPixels(widthsTwips.value(i));
        l->setText(captions.value(i));
        l->setWordWrap(wrap.value(i, true));
        l->setGeometry(x, twipsToPixels(topTwips), w, twipsToPixels(heightTwips));
        l->setVisible(w > 0);
        x += w;
    }
    mark_->raise();
}

void SortHeaderRow::markSorted(const SortChoice& choice) {
    descending_ = choice.descending;
    mark_->setPixmap(arrow(choice.descending, mark_->size()));
    // A column outside the row gives null: the picture has changed by then, but the mark stays
    // where it was.
    QLabel* l = labels_.value(choice.column);
    if (!l) return;
    // A header without width takes no room: the mark stands in the header
    // shown next to its place.
    for (int i = choice.column + 1; l->isHidden() && i < labels_.size(); ++i)
        if (!labels_[i]->isHidden()) l = labels_[i];
    for (int i = choice.column - 1; l->isHidden() && i >= 0; --i)
        if (!labels_[i]->isHidden()) l = labels_[i];
    // Frees the room that the previously sorted header kept for the mark.
    for (QLabel* other : labels_)
        other->setContentsMargins(0, 0, 0, 0);
    // The mark stands inside the sorted heading, so that it covers neither
    // the next heading nor the grid under the row: half its width in from
    // the side its caption leaves free and in the middle of the height, the
    // caption kept clear of it.
    if (mark_->parentWidget() != l) mark_->setParent(l);
    // Positions are relative to the header, now the mark's parent. For a header 60 wide with frame
    // 1 and a mark 5 wide, inset is 3: x is 3 beside a right-hand caption and 52 beside a
    // left-hand one.
    const int frame = l->frameWidth();
    const int inset = frame + mark_->width() / 2;
    const bool captionLeft =
        QStyle::visualAlignment(l->layoutDirection(), l->alignment()) & Qt::AlignLeft;
    const int x = captionLeft ? l->width() - inset - mark_->width() : inset;
    auto beside = [&] {
        l->setContentsMargins(captionLeft ? 0 : markRoom(), 0, captionLeft ? markRoom() : 0, 0);
        // The lower bound keeps the mark off the top frame when the header is lower than the mark.
        mark_->move(x, std::max(frame, (l->height() - mark_->height()) / 2));
    };
    beside();
    // The margins have to be set before each of these tests, as they decide the room left for the
    // caption. If neither place fits, beside() restores its own margins.
    if (!CaptionFits(l)) {
        // A heading too narrow for both: the mark stands under the caption
        // when the heading's height has room for both.
        l->setContentsMargins(0, 0, 0, mark_->height() + 2);
        if (CaptionFits(l))
            mark_->move(x, l->height() - frame - 1 - mark_->height());
        else
            beside();
    }
    // setParent hides a widget, so the mark must be shown again after a move to another header.
    mark_->show();
    mark_->raise();
}

int SortHeaderRow::markRoom() const {
    // Half its width clear at the frame, and a pixel clear of the caption.
    return mark_->width() / 2 + mark_->width() + 1;
}

// The release is consumed once clicked has been emitted; other buttons and events go on to the
// label. The cast pointer is used only for comparison with the labels.
bool SortHeaderRow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        const int i = labels_.indexOf(static_cast<QLabel*>(watched));
        if (i >= 0) {
            emit clicked(i);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tovel::members
