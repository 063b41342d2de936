/*
 * Collects the inputs for the list of candidates for being called to the Torah, keeps most of them
 * in the settings, and starts one of four reports. Form_Load fills the controls from the settings,
 * and the handlers write each later change back at once, so there is no separate save step. The
 * flags loading_ and checking_ mark changes made by the code itself, which must not be saved as if
 * the user had made them. הצג_Click then reads the controls and passes them to MakeOlim, or passes
 * just the year to one of the annual reports.
 */
#include "honours/frmselectofweek.h"

#include "calendar/luh.h"
#include "common/combofind.h"
#include "common/dbmain.h"
#include "common/global.h"
#include "common/hebdate.h"
#include "common/vbvalue.h"
#include "common/yearbox.h"
#include "db/settings.h"
#include "honours/olim.h"
#include "members/listkit.h"
#include "platform/entryrule.h"
#include "platform/fittext.h"
#include "platform/fonts.h"
#include "platform/framelines.h"
#include "platform/help.h"
#include "platform/mdichild.h"
#include "platform/twips.h"
#include "reports/engine/reportregistry.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTimer>
#include <algorithm>

namespace tovel::honours {

namespace {

constexpr int kDesignWidth = 6165;
constexpr int kDesignHeight = 3840;
// Length of the stored text of column flags, one '0' or '1' for each column; the list here shows
// the first ten.
constexpr int kFlagLength = 25;

// Setting names in the order of the four count boxes; loading and saving both pair them by index.
const char* const kCountFields[4] = {"תור_כהן", "תור_לוי", "תור", "TorBnHaver"};
// Item 0 means all columns and has no flag of its own. Item k, from 1 to 10, belongs to character
// k - 1 of the flags text.
const char* const kFlagItems[11] = {"כולם",    "מספר חבר",   "סטטוס",    "מעמד הלכתי",
                                    "משפחה",   "פרטי",       "שם אב",    "שם אם",
                                    "שם רעיה", "שם אב רעיה", "סיבת עליה"};
// Family name, first name and reason for the call: flds_ItemCheck ticks these three again whenever
// any tick changes, so the user cannot switch them off.
bool alwaysOn(int k) {
    return k == 4 || k == 5 || k == 10;
}

// A caption our fonts draw wider than its place shrinks to fit it.
QLabel* caption(QWidget* parent, const QString& text, int l, int t, int w, int h) {
    auto* lb = new FitLabel(parent);
    lb->setFloorPoints(kLegiblePoints);
    lb->setText(text);
    lb->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    placeTwips(lb, l, t, w, h);
    return lb;
}

// A count box that gets the focus selects its whole text.
class SelectOnFocus : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::FocusIn)
            if (auto* box = qobject_cast<QLineEdit*>(watched))
                QTimer::singleShot(0, box, [box] { box->selectAll(); });
        return false;
    }
};

// An empty text gives false, although the loop finds nothing wrong in it.
bool digitsOnly(const QString& text) {
    for (QChar c : text)
        if (!c.isDigit()) return false;
    return !text.isEmpty();
}

} // namespace

// Digits shorter than 25 are taken as a text that lost its leading zeros, as happens when it is
// held as a number, and get them back on the left. Flags starting "0001" may come back as 22
// digits; three zeros in front return each flag to its place. An empty value means all columns
// off, and text with other characters or of full length is returned as it is.
QString ReadColumnFlags(const QVariant& stored) {
    const QString text = NoNull(stored).toString();
    if (text.isEmpty()) return QString(kFlagLength, u'0');
    if (digitsOnly(text) && text.size() < kFlagLength)
        return QString(kFlagLength - text.size(), u'0') + text;
    return text;
}

FrmSelectOfWeek::FrmSelectOfWeek(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FrmSelectOfWeek"));
    setWindowTitle(QStringLiteral("מועמדים לעליה לתורה"));
    setLayoutDirection(Qt::RightToLeft);
    setFixedSize(twipsToPixels(kDesignWidth), twipsToPixels(kDesignHeight));

    hlp = new QPushButton(QStringLiteral("?"), this);
    hlp->setObjectName(QStringLiteral("hlp"));
    hlp->setFont(makeFont(QStringLiteral("David"), 14.25, true));
    hlp->setToolTip(QStringLiteral("עזרה"));
    placeTwips(hlp, 120, 60, 435, 375);
    connect(hlp, &QPushButton::clicked, this, [this] { hlp_Click(); });

    const QFont david = makeFont(QStringLiteral("David"), 14.25, false);
    שנה = new YearBox(this);
    שנה->setObjectName(QStringLiteral("שנה"));
    שנה->setFont(david);
    // In a right-to-left window Qt swaps left and right alignment; AlignAbsolute keeps the year at
    // the real right, away from the up-down.
    שנה->setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
    שנה->setEnterMode(YearBox::EnterMode::Ignore);
    placeTwips(שנה, 1410, 75, 1815, 405);
    שנה->setTextMargins(twipsToPixels(270), 0, 0, 0); // clear of the up-down
    // The up-down stands over the box's left end and belongs to the box.
    mp_shna = new YearUpDown(שנה, שנה);
    mp_shna->setObjectName(QStringLiteral("mp_shna"));
    // Relative to the box, its parent: left 30 plus width 240 ends at 270, just where the text
    // margin ends.
    placeTwips(mp_shna, 1440 - 1410, 105 - 75, 240, 345);
    mp_shna->raise();
    connect(שנה, &YearBox::yearChanged, this, [this] { מעדכן_רשימת_פרשות(); });
    connect(שנה, &YearBox::upDownPressed, this, [this] { שנה->setFocus(); });
    caption(this, QStringLiteral("שנה עברית:"), 3240, 150, 900, 285);

    רשימת_פרשיות = new QComboBox(this);
    רשימת_פרשיות->setObjectName(QStringLiteral("רשימת_פרשיות"));
    רשימת_פרשיות->setEditable(true);
    רשימת_פרשיות->setInsertPolicy(QComboBox::NoInsert);
    רשימת_פרשיות->setFont(david);
    רשימת_פרשיות->setMaxVisibleItems(20);
    placeTwips(רשימת_פרשיות, 120, 510, 3105, 405);
    members::selectAllOnFocus(רשימת_פרשיות);
    caption(this, QStringLiteral("פרשיות:"), 3240, 555, 900, 285);

    auto* queue = new QGroupBox(QStringLiteral("ניהול תור עליות"), this);
    queue->setObjectName(QStringLiteral("Frame1"));
    queue->setFont(makeFont(QStringLiteral("David"), 9.75, false));
    placeTwips(queue, 90, 930, 3990, 1380);
    const int tops[4] = {180, 465, 750, 1035};
    const char* const after[4] = {"מועמדים לעליית כהן", "מועמדים לעליית לוי",
                                  "מועמדים לעליית ישראל", "בני חבר"};
    // One filter serves all four boxes, as it takes the box to select from the watched object.
    auto* select = new SelectOnFocus(this);
    for (int i = 0; i < 4; ++i) {
        auto* box = new QLineEdit(QStringLiteral("0"), queue);
        box->setObjectName(QStringLiteral("תור(%1)").arg(i));
        box->setAlignment(Qt::AlignCenter);
        box->setMaxLength(3);
        placeTwips(box, 2325, tops[i], 510, 285);
        box->installEventFilter(select);
        // A count: what is no whole number is refused with a word.
        KeepNumberRule(box);
        connect(box, &QLineEdit::textChanged, this, [this, i] { תור_Change(i); });
        תור[i] = box;
        // The first three boxes say how many candidates to add for each kind of call; the fourth
        // is an upper limit, hence its other wording.
        caption(queue, QString::fromUtf8(i < 3 ? "הוסף" : "לא יותר מ"), 2880, tops[i], 1050, 285);
        caption(queue, QString::fromUtf8(after[i]), 90, tops[i], 2190, 285);
    }

    LosAliya = new QCheckBox(QStringLiteral("הצג את מי שהפסיד עליה"), this);
    LosAliya->setObjectName(QStringLiteral("LosAliya"));
    LosAliya->setFont(makeFont(QStringLiteral("MS Serif"), 8.25, false));
    placeTwips(LosAliya, 105, 2355, 1920, 195);
    connect(LosAliya, &QCheckBox::clicked, this, [this] { LosAliya_Click(); });

    auto* reportsFrame = new QGroupBox(QStringLiteral("דוחות"), this);
    reportsFrame->setObjectName(QStringLiteral("Frame2"));
    // Below the check box above it, which reaches 2550.
    placeTwips(reportsFrame, 90, 2550, 3990, 1080);
    reports_ = new QButtonGroup(this);
    const char* const options[4] = {"רשימת מועמדים", "כרטיסים לפי רשימה", "שנתי לפי שם",
                                    "שנתי לפי פרשה"};
    const int optionTops[4] = {195, 405, 615, 840};
    for (int i = 0; i < 4; ++i) {
        auto* b = new QRadioButton(QString::fromUtf8(options[i]), reportsFrame);
        b->setObjectName(QStringLiteral("דוח(%1)").arg(i));
        placeTwips(b, 2040, optionTops[i], 1890, 210);
        // The ids 0 to 3 are what דוח_Click and הצג_Click test, so the order of the options is
        // fixed by those methods.
        reports_->addButton(b, i);
        דוח[i] = b;
    }
    דוח[0]->setChecked(true);
    // idClicked answers only to the user's clicks, so checking option 0 in code does not resize
    // the window.
    connect(reports_, &QButtonGroup::idClicked, this, [this](int i) { דוח_Click(i); });
    הצג = new QPushButton(QStringLiteral("הצג"), reportsFrame);
    הצג->setObjectName(QStringLiteral("הצג"));
    הצג->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    placeTwips(הצג, 930, 165, 855, 855);
    connect(הצג, &QPushButton::clicked, this, [this] { הצג_Click(); });
    בטל = new QPushButton(QStringLiteral("חזור"), reportsFrame);
    בטל->setObjectName(QStringLiteral("בטל"));
    בטל->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    placeTwips(בטל, 75, 165, 855, 855);
    connect(בטל, &QPushButton::clicked, this, [this] {
        if (QWidget* w = callerWindow()) w->close();
    });

    auto* data = new QGroupBox(QStringLiteral("נתוני דוח"), this);
    data->setObjectName(QStringLiteral("נתוני_דוח"));
    data->setFont(makeFont(QStringLiteral("MS Sans Serif"), 8.25, true));
    QPalette pal = data->palette();
    pal.setColor(QPalette::WindowText, QColor(128, 0, 0));
    data->setPalette(pal);
    placeTwips(data, 4185, 90, 1680, 3480);
    נתוני_דוח = data;
    flds = new QListWidget(data);
    flds->setObjectName(QStringLiteral("flds"));
    flds->setFont(makeFont(QStringLiteral("MS Sans Serif"), 8.25, false));
    QPalette listPal = flds->palette();
    listPal.setColor(QPalette::Text, QColor(0, 0, 0));
    flds->setPalette(listPal);
    placeTwips(flds, 60, 210, 1560, 3210);
    connect(flds, &QListWidget::itemChanged, this,
            [this](QListWidgetItem* item) { flds_ItemCheck(item); });

    // The frames' rows stand below their titles' lines, the check box is as
    // high as its mark, and what lies below moves down by what they grew;
    // the column list's frame and the window grow by as much, the list
    // starting below its frame's title line.
    const int queueBottom = queue->geometry().bottom();
    // The old bottom is measured before the frame is adjusted, so the difference is what the frame
    // grew, and the check box moves down by that much.
    const int queueGrowth = KeepInsideFrameLines(queue) - queueBottom;
    const int markHeight =
        LosAliya->style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, LosAliya);
    LosAliya->setGeometry(LosAliya->x(), LosAliya->y() + queueGrowth, LosAliya->width(),
                          std::max(LosAliya->height(), markHeight));
    // Taken before the frame moves, so that grown holds both its move and its own growth. If it
    // moves down 6 pixels and grows 4, grown is 10, and the column frame, the window and the
    // progress bar all follow by 10.
    const int reportsBottom = reportsFrame->geometry().bottom();
    // The second value matters when the check box was made higher to fit its mark: the frame then
    // starts right below it instead of covering it.
    reportsFrame->move(reportsFrame->x(), std::max(reportsFrame->y() + queueGrowth,
                                                   LosAliya->geometry().bottom() + 1));
    const int grown = KeepInsideFrameLines(reportsFrame) - reportsBottom;
    data->resize(data->width(), data->height() + grown);
    const QRect listRoom = FrameClearArea(data);
    const int listTop = std::max(flds->y(), listRoom.top());
    const int listBottom = std::min(flds->geometry().bottom() + grown, listRoom.bottom());
    // QRect's bottom is the last row inside the rectangle, so the height needs the added 1.
    flds->setGeometry(flds->x(), listTop, flds->width(), listBottom + 1 - listTop);
    setFixedHeight(height() + grown);

    ps_ = new QProgressBar(this);
    ps_->setObjectName(QStringLiteral("ps"));
    ps_->setTextVisible(false);
    ps_->setValue(0);
    placeTwips(ps_, 0, kDesignHeight - 165, kDesignWidth, 165);
    // The place above is counted from the design height, so the growth of the window is added
    // here.
    ps_->move(ps_->x(), ps_->y() + grown);

    // The window sees the keys before its controls: F1 anywhere opens the
    // help page, Escape is the cancel key.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);

    Form_Load();
}

// Returning true keeps F1 and Escape from the control that has the focus; all other events go on
// to it.
bool FrmSelectOfWeek::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_F1) {
            hlp_Click();
            return true;
        }
        if (key == Qt::Key_Escape) {
            בטל->click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Serves the same two keys when the window itself has the focus, since the filter is installed on
// its children only.
void FrmSelectOfWeek::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        hlp_Click();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        בטל->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

FrmSelectOfWeek::~FrmSelectOfWeek() {
    // No signal may reach a half-destroyed window.
    שנה->disconnect(this);
    flds->disconnect(this);
    for (QLineEdit* box : תור)
        box->disconnect(this);
}

// Gives the MDI frame around the window, or the window itself when there is none; דוח_Click tells
// the two apart by a cast.
QWidget* FrmSelectOfWeek::callerWindow() {
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) return sub;
    return this;
}

void FrmSelectOfWeek::Form_Load() {
    // Must come before the portion is set, because refilling the list empties the portion box.
    שנה->setText(ThisShna()); // fills the portion list
    רשימת_פרשיות->setEditText(ThisPrsha());
    QSqlDatabase db = DbMain();
    // Without this flag each setText would make תור_Change save all four boxes, including those
    // not loaded yet. With 3, 2, 5 and 1 stored, filling the first box would write 3, 0, 0 and 0
    // and lose the rest.
    loading_ = true;
    for (int i = 0; i < 4; ++i)
        תור[i]->setText(
            QString::number(int(ValNoNull(SettingValue(db, QString::fromUtf8(kCountFields[i]))))));
    loading_ = false;
    Setflds();
    // setChecked does not emit clicked, so loading the tick does not write it back.
    LosAliya->setChecked(ValNoNull(SettingValue(db, QStringLiteral("LosAliya"))) != 0);
    // The member cards come from their own report; without it the option
    // has nothing to show.
    דוח[1]->setEnabled(reports::FindReport(kCardsKey) != nullptr);
}

// Rebuilds the list for the year in the box. The first added item would become current, so the
// index and the text are reset and no portion counts as chosen until one is picked or typed.
void FrmSelectOfWeek::מעדכן_רשימת_פרשות() {
    רשימת_פרשיות->clear();
    LUH luh;
    luh.פרשיות_השנה(שנה->fullYear());
    for (const std::string& reading : luh.פרשות_השנה())
        רשימת_פרשיות->addItem(QString::fromStdString(reading));
    רשימת_פרשיות->setCurrentIndex(-1);
    רשימת_פרשיות->setEditText(QString());
}

void FrmSelectOfWeek::hlp_Click() {
    ShowHelpPage(QStringLiteral("moomadim.html"), false, this);
}

// Brings a count into the range 0 to 255 and then saves all four. "300" becomes "255", "007"
// becomes "7" and an empty box "0". A correction calls this method again through textChanged; that
// inner call finds the text right and saves it, so the outer one just returns. Without a settings
// row nothing is corrected or saved.
void FrmSelectOfWeek::תור_Change(int index) {
    if (loading_) return;
    QSqlDatabase db = DbMain();
    if (!HasSettingsRow(db)) return;
    QLineEdit* box = תור[index];
    const double v = Val(box->text());
    const QString corrected = v > 255 ? QStringLiteral("255")
                              : v < 0 ? QStringLiteral("0")
                                      : QString::number(int(v));
    if (box->text() != corrected) {
        // Comes back here once and changes nothing. A "0" that stands for
        // what was no number is selected, so the next digit replaces it.
        const bool fresh = corrected == QStringLiteral("0") && v == 0;
        box->setText(corrected);
        if (fresh) box->selectAll();
        return;
    }
    for (int i = 0; i < 4; ++i)
        SetSetting(db, QString::fromUtf8(kCountFields[i]), int(Val(תור[i]->text())));
}

void FrmSelectOfWeek::LosAliya_Click() {
    SetSetting(DbMain(), QStringLiteral("LosAliya"), LosAliya->isChecked());
}

// Fills the list and ticks it from the stored flags. checking_ is set throughout, since each tick
// made here would otherwise run flds_ItemCheck and overwrite the setting with a half-filled list.
void FrmSelectOfWeek::Setflds() {
    checking_ = true;
    flds->clear();
    for (const char* text : kFlagItems) {
        auto* item = new QListWidgetItem(QString::fromUtf8(text), flds);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    const QString flags =
        ReadColumnFlags(SettingValue(DbMain(), QStringLiteral("שדות_דוח_מעומדים")));
    bool all = true;
    for (int k = 1; k <= 10; ++k) {
        // A flags text shorter than k counts as off for that column instead of being read past its
        // end.
        const bool on = k <= flags.size() && flags[k - 1] == u'1';
        flds->item(k)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
        all = all && on;
    }
    flds->item(0)->setCheckState(all ? Qt::Checked : Qt::Unchecked);
    flds->setCurrentRow(0);
    checking_ = false;
}

// Works out all ten flags anew after any tick and saves them. A tick on item 0 is first copied to
// every column, then the three fixed ones are ticked again, so clearing item 0 leaves "0001100001"
// in the first ten places. Characters 11 to 25 keep their stored values.
void FrmSelectOfWeek::flds_ItemCheck(QListWidgetItem* item) {
    // The ticks this handling sets itself do not run it again.
    if (checking_ || !item) return;
    checking_ = true;
    const int j = flds->row(item);
    QSqlDatabase db = DbMain();
    QString flags = ReadColumnFlags(SettingValue(db, QStringLiteral("שדות_דוח_מעומדים")));
    // Digit texts already come back at full length; this fills up a short text holding other
    // characters, so that the writes to flags[k - 1] stay inside it.
    if (flags.size() < kFlagLength) flags += QString(kFlagLength - flags.size(), u'0');
    const Qt::CheckState allState = flds->item(0)->checkState();
    bool all = true;
    for (int k = 1; k <= 10; ++k) {
        QListWidgetItem* it = flds->item(k);
        if (j == 0) it->setCheckState(allState);
        if (alwaysOn(k)) it->setCheckState(Qt::Checked);
        const bool on = it->checkState() == Qt::Checked;
        flags[k - 1] = on ? u'1' : u'0';
        all = all && on;
    }
    SetSetting(db, QStringLiteral("שדות_דוח_מעומדים"), flags.left(kFlagLength));
    // Item 0 follows the columns: ticking the last open column ticks it as well, and clearing it
    // leaves it clear.
    flds->item(0)->setCheckState(all ? Qt::Checked : Qt::Unchecked);
    checking_ = false;
}

// Option 0 gets the wide window and the others the narrow one. The progress bar was placed with a
// fixed width, so it is set along with the window, and the MDI frame, if there is one, is then
// fitted to the new size.
void FrmSelectOfWeek::דוח_Click(int index) {
    const int width = index == 0 ? kSelectWideWidth : kSelectNarrowWidth;
    setFixedWidth(twipsToPixels(width));
    ps_->setFixedWidth(twipsToPixels(width));
    if (auto* sub = qobject_cast<QMdiSubWindow*>(callerWindow())) sub->adjustSize();
}

void FrmSelectOfWeek::הצג_Click() {
    const int chosen = reports_->checkedId();
    // checkedId is -1 when no option is checked.
    if (chosen < 0) return;
    // Options 2 and 3 are the annual reports, which use only the year; the portion, the counts and
    // the missed-call tick matter just for options 0 and 1.
    if (chosen >= 2) {
        if (chosen == 2)
            PrnEventsYear(שנה->text(), *this);
        else
            PrnEventsPrsha(שנה->text(), *this);
        return;
    }
    OlimInputs in;
    in.year = שנה->text();
    // Takes the text in the box, so a portion typed by hand counts as well as one picked from the
    // list.
    in.portion = רשימת_פרשיות->currentText();
    in.kohanim = int(Val(תור[0]->text()));
    in.leviim = int(Val(תור[1]->text()));
    in.israelim = int(Val(תור[2]->text()));
    in.memberSonCap = int(Val(תור[3]->text()));
    in.missed = LosAliya->isChecked();
    // Here 0 or 1: the list of candidates or the cards made from it.
    in.choice = chosen;
    MakeOlim(in, *this);
}

FrmSelectOfWeek* ShowFrmSelectOfWeek(QMdiArea* area) {
    return ShowSingleMdiChild<FrmSelectOfWeek>(area);
}

} // namespace tovel::honours
