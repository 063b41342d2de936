/*
 * Keeps eight read-only boxes in step with one member and one Hebrew year, and starts three
 * reports. A name typed in the member box goes through chooseByName and a list choice through
 * chooseItem; both load the member's row into RsHaver and then call ShowEvents, as a change of the
 * year does. ShowEvents reads only RsHaver and the year box, so an empty one of either leaves the
 * boxes blank. The personal report takes its member from the list's current item instead, and the
 * two annual reports need only the year.
 */
#include "honours/frmevents.h"

#include "common/dbmain.h"
#include "common/global.h"
#include "common/hebdate.h"
#include "common/lang.h"
#include "common/yearbox.h"
#include "honours/personalreport.h"
#include "platform/apptitle.h"
#include "platform/fittext.h"
#include "platform/fonts.h"
#include "platform/msgbox.h"
#include "platform/twips.h"
#include "platform/wrapbutton.h"
#include "reports/engine/report.h"

#include "platform/mdichild.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QSqlQuery>

namespace tovel::honours {

namespace {

// Window size in twips; the progress bar at 5760 with its height of 165 ends exactly at 5925.
constexpr int kWidth = 5010;
constexpr int kHeight = 5925;

// Box names in the order of PersonalEventValues, with their label and tops.
struct EventRow {
    const char* box;
    const char* label;
    const char* text;
    int top;
};
// The order is relied on twice: ShowEvents puts values[i] in the box of row i, and the last three
// rows, 5 to 7, are the further obligations whose labels are kept in the label array at 0 to 2. A
// row moved or added here must move those indices too.
constexpr EventRow kRows[8] = {
    {"הולדת", "Label8", "יום הולדת", 1695},
    {"בר_מצוה", "Label2", "פ' בר מצווה", 2070},
    {"נישואין", "Label3", "פ' יום נישואין", 2445},
    {"חיוב_אב", "Label4", "פ' חיוב אבא", 2820},
    {"חיוב_אם", "Label5", "פ' חיוב אמא", 3195},
    {"חיוב_נוסף(0)", "תיאור_חיוב(0)", "פ' חיוב נוסף", 3570},
    {"חיוב_נוסף(1)", "תיאור_חיוב(1)", "פ' חיוב נוסף", 3945},
    {"חיוב_נוסף(2)", "תיאור_חיוב(2)", "פ' חיוב נוסף", 4320},
};

QLabel* label(QWidget* parent, const QString& name, const QString& text, int l, int t, int w, int h,
              const QString& tagText) {
    // A text our fonts draw wider than its place shrinks to fit it.
    auto* lb = new FitLabel(parent);
    lb->setFloorPoints(kLegiblePoints);
    lb->setText(text);
    lb->setObjectName(name);
    lb->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // A label reaching past the window's edge would lose the start of its
    // right-aligned text: it ends at the edge instead.
    if (l + w > kWidth - 150) w = kWidth - 150 - l; // mirrored, it stays inside too
    placeTwips(lb, l, t, w, h);
    setTag(lb, tagText);
    return lb;
}

// Enter in the member box shows the events of what it holds.
class EnterFilter : public QObject {
public:
    EnterFilter(QObject* parent, std::function<void()> onEnter)
        : QObject(parent), onEnter_(std::move(onEnter)) {}
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(e)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) onEnter_();
        }
        // False passes the key on, so the line edit still handles Enter itself after the events
        // are shown.
        return false;
    }

private:
    std::function<void()> onEnter_;
};

} // namespace

FrmEvents::FrmEvents(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FrmEvents"));
    setWindowTitle(QStringLiteral("ארועים אישיים"));
    setTag(this, QStringLiteral("Personal events*1*1*1*1"));
    setLayoutDirection(Qt::RightToLeft);
    setFixedSize(twipsToPixels(kWidth), twipsToPixels(kHeight));

    // Shadowed title: index 1 a little further left and lower, in grey.
    for (int i = 0; i < 2; ++i) {
        auto* t = label(this, QStringLiteral("Label1(%1)").arg(i), QStringLiteral("ארועים אישיים"),
                        i == 0 ? 1110 : 1065, i == 0 ? 30 : 75, 3360, 525,
                        QStringLiteral("Personal events*1*1*1*1"));
        t->setFont(makeFont(QStringLiteral("David"), 26.25, true));
        t->setAlignment(Qt::AlignCenter);
        t->setAttribute(Qt::WA_TransparentForMouseEvents);
        QPalette p = t->palette();
        p.setColor(QPalette::WindowText, i == 0 ? QColor(0, 0, 128) : QColor(128, 128, 128));
        t->setPalette(p);
        // Created second, the grey copy would be painted over the blue title; lowering it puts it
        // behind.
        if (i == 1) t->lower();
    }

    שפה = new QPushButton(QStringLiteral("E"), this);
    שפה->setObjectName(QStringLiteral("שפה"));
    שפה->setCheckable(true);
    שפה->setToolTip(QStringLiteral("שפה"));
    שפה->setFont(makeFont(QStringLiteral("David"), 12, true));
    placeTwips(שפה, 4710, 0, 300, 300);
    setTag(שפה, QStringLiteral("ע*1*0*0*0"));
    connect(שפה, &QPushButton::clicked, this, [this] { שפה_Click(); });

    label(this, QStringLiteral("Label7"), QStringLiteral("שנה עברית"), 4110, 690, 1200, 315,
          QStringLiteral("שנה עברית*1*1*1*1"));
    שנה = new YearBox(this);
    שנה->setObjectName(QStringLiteral("שנה"));
    שנה->setFont(makeFont(QStringLiteral("David"), 14.25, false));
    שנה->setEnterMode(YearBox::EnterMode::Signal);
    placeTwips(שנה, 1350, 660, 2745, 405);
    // The up-down sits over one end of the box (either, by language): the
    // text keeps clear of it.
    שנה->setTextMargins(twipsToPixels(270), 0, twipsToPixels(270), 0);
    setTag(שנה, QStringLiteral("-*0*1*1*1"));
    // The up-down stands over one end of the box and belongs to the box (in
    // English it mirrors within it).
    mp_shna = new YearUpDown(שנה, שנה);
    mp_shna->setObjectName(QStringLiteral("mp_shna"));
    // A child is placed relative to its parent, so the box's own origin (1350, 660) is subtracted.
    // The up-down ends at 15 + 240 = 255 twips, within the 270 kept free of text.
    placeTwips(mp_shna, 1365 - 1350, 690 - 660, 240, 345);
    setTag(mp_shna, QStringLiteral("-*1*1*1*1"));
    mp_shna->raise();
    connect(שנה, &YearBox::yearChanged, this, [this] { שנה_Change(); });
    connect(שנה, &YearBox::enterPressed, this, [this] { ShowEvents(); });

    label(this, QStringLiteral("Label6"), QStringLiteral("חבר"), 4110, 1095, 735, 315,
          QStringLiteral("חבר*1*1*1*1"));
    רשימת_חברים = new QComboBox(this);
    רשימת_חברים->setObjectName(QStringLiteral("רשימת_חברים"));
    רשימת_חברים->setEditable(true);
    רשימת_חברים->setInsertPolicy(QComboBox::NoInsert);
    רשימת_חברים->setFont(makeFont(QStringLiteral("David"), 14.25, false));
    placeTwips(רשימת_חברים, 105, 1095, 3975, 405);
    setTag(רשימת_חברים, QStringLiteral("-*0*1*1*1"));
    // textEdited comes only from the user's typing, so filling the list or picking an item does
    // not start a search by name. The line edit exists only once the box is editable, hence
    // setEditable comes first.
    connect(רשימת_חברים->lineEdit(), &QLineEdit::textEdited, this,
            [this](const QString& t) { chooseByName(t); });
    connect(רשימת_חברים, qOverload<int>(&QComboBox::activated), this,
            [this](int i) { chooseItem(i); });
    רשימת_חברים->lineEdit()->installEventFilter(new EnterFilter(this, [this] { ShowEvents(); }));

    for (int i = 0; i < 8; ++i) {
        const EventRow& r = kRows[i];
        auto* lb =
            label(this, QString::fromUtf8(r.label), QString::fromUtf8(r.text), 3360, r.top + 45,
                  1395, 345, QString::fromUtf8(r.text) + QStringLiteral("*1*1*1*1"));
        if (i >= 5) תיאור_חיוב[i - 5] = lb;
        auto* box = new QLineEdit(this);
        box->setObjectName(QString::fromUtf8(r.box));
        box->setReadOnly(true);
        box->setAlignment(Qt::AlignRight);
        placeTwips(box, 465, r.top, 2835, 345);
        setTag(box, QStringLiteral("-*0*1*1*1"));
        boxes_[i] = box;
    }

    auto* note =
        label(this, QStringLiteral("Label9"), QStringLiteral("מוצגת פרשת השבוע שלפני האירוע"), 3600,
              4980, 1125, 600, QStringLiteral("מוצגת פרשת השבוע שלפני האירוע*1*1*1*1"));
    note->setFont(makeFont(QStringLiteral("MS Serif"), 8.25, false));
    note->setAlignment(Qt::AlignCenter);
    note->setWordWrap(true);

    const char* const reportCaptions[3] = {"שנתי לפי שם", "שנתי לפי פרשה", "דוח ארועים אישי"};
    // Each button is 780 wide, so the lefts 825, 1605 and 2385 continue without gaps from the exit
    // button at 45.
    const int reportLefts[3] = {2385, 1605, 825};
    for (int i = 0; i < 3; ++i) {
        auto* b = new WrapButton(QString::fromUtf8(reportCaptions[i]), this);
        b->setObjectName(QStringLiteral("הצג_שנתי(%1)").arg(i));
        placeTwips(b, reportLefts[i], 4815, 780, 915);
        setTag(b, QString::fromUtf8(reportCaptions[i]) + QStringLiteral("*1*1*1*1"));
        connect(b, &QPushButton::clicked, this, [this, i] { הצג_שנתי_Click(i); });
        הצג_שנתי[i] = b;
    }
    סיום = new WrapButton(QStringLiteral("חזור"), this);
    סיום->setObjectName(QStringLiteral("סיום"));
    placeTwips(סיום, 45, 4815, 780, 915);
    setTag(סיום, QStringLiteral("Exit*1*1*1*1"));
    connect(סיום, &QPushButton::clicked, this, [this] {
        if (QWidget* w = callerWindow()) w->close();
    });
    // Escape is the window's cancel key.
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Limits Escape to the time the focus is in this window or its children, so it does not close
    // another window of the MDI area.
    esc->setContext(Qt::WidgetWithChildrenShortcut);
    connect(esc, &QShortcut::activated, סיום, &QPushButton::click);

    ps_ = new QProgressBar(this);
    ps_->setObjectName(QStringLiteral("ps"));
    ps_->setTextVisible(false);
    ps_->setValue(0);
    // Mirrored in English a control moves to the window's width less its
    // left, its width and 90 twips: the bar leaves those 90 twips, so that it
    // stays whole inside the window in either language.
    placeTwips(ps_, 0, 5760, kWidth - 90, 165);
    setTag(ps_, QStringLiteral("-*1*1*1*1"));

    // Has to come last: it uses the widgets made above, and setting the year relies on the
    // connections being in place.
    Form_Load();
}

FrmEvents::~FrmEvents() {
    // The line edit's signals must not reach a half-destroyed window.
    רשימת_חברים->lineEdit()->disconnect(this);
    // The child widgets are deleted by the QWidget base destructor, after members such as RsHaver
    // are gone, so a late signal would run a handler on destroyed data.
    רשימת_חברים->disconnect(this);
    שנה->disconnect(this);
}

// Climbs the parents to the enclosing MDI subwindow, so that closing the result closes the frame
// with its content. Outside an MDI area it gives this window, so the result is never null.
QWidget* FrmEvents::callerWindow() {
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) return sub;
    return this;
}

void FrmEvents::Form_Load() {
    // Busy is handed to the language calls and not set in this class's own code; while it is true
    // ShowEvents leaves the boxes alone.
    LoadWindowLang(this, שפה, Busy);

    רשימת_חברים->clear();
    QSqlQuery q(DbMain());
    // coalesce keeps a missing family or first name from making the whole name null. The ID goes
    // into the item's data, where chooseItem and the personal report find it.
    if (!q.exec(QStringLiteral(
            "SELECT coalesce(family, '') || ' ' || coalesce(privt, '') AS שם, ID FROM TBmitpall "
            "WHERE status <> 'נפטר' AND min ORDER BY שם COLLATE HEBREW")))
        return;
    bool any = false;
    while (q.next()) {
        רשימת_חברים->addItem(q.value(0).toString(), q.value(1));
        any = true;
    }
    // Adding the first item to an empty combo box makes it current; -1 undoes that, so the window
    // opens with no member chosen.
    רשימת_חברים->setCurrentIndex(-1);
    if (!any) return;
    שנה->setText(ThisShna());
}

// The cursor goes behind the last letter after every change, also one made in the middle of the
// text.
void FrmEvents::שנה_Change() {
    ShowEvents();
    שנה->setCursorPosition(שנה->text().size());
}

// Runs at each keystroke and needs the full name, joined just as Form_Load joins it for the list.
// RsHaver is emptied first, so a half-typed name blanks the boxes instead of leaving the former
// member's events. Of several members with the same name the lowest ID is taken.
void FrmEvents::chooseByName(const QString& text) {
    RsHaver = QSqlRecord();
    QSqlQuery q(DbMain());
    q.prepare(QStringLiteral("SELECT * FROM TBmitpall WHERE coalesce(family, '') || ' ' || "
                             "coalesce(privt, '') = ? ORDER BY ID LIMIT 1"));
    q.addBindValue(text);
    if (q.exec() && q.next()) RsHaver = q.record();
    ShowEvents();
}

// Looks up by the item's ID, not its text, so members with the same name stay apart. A negative
// index keeps the present member.
void FrmEvents::chooseItem(int index) {
    if (index < 0) return;
    RsHaver = QSqlRecord();
    QSqlQuery q(DbMain());
    q.prepare(QStringLiteral("SELECT * FROM TBmitpall WHERE ID = ?"));
    q.addBindValue(רשימת_חברים->itemData(index));
    if (q.exec() && q.next()) RsHaver = q.record();
    ShowEvents();
}

// The boxes are cleared before the check for a year and a member, so old events never stay beside
// a new choice. An empty RsHaver counts as ID 0, which means no member.
void FrmEvents::ShowEvents() {
    if (Busy) return;
    const qint64 id =
        RsHaver.isEmpty() ? 0 : static_cast<qint64>(ValNoNull(RsHaver.value(QStringLiteral("ID"))));
    for (QLineEdit* b : boxes_)
        b->clear();
    if (שנה->text().isEmpty() || id == 0) return;
    const PersonalEventValues e = PersonalEvents(RsHaver, שנה->text());
    for (int i = 0; i < 8; ++i)
        boxes_[i]->setText(e.values[i]);
    // A filled further obligation names its relation; an empty one keeps
    // its label as it was.
    for (int i = 0; i < 3; ++i)
        if (!e.values[5 + i].isEmpty())
            תיאור_חיוב[i]->setText(QStringLiteral("פ' חיוב ") + e.relations[i] + u':');
}

// The annual reports receive this window as their AnnualCaller, through which they can reach its
// progress bar and its MDI frame.
void FrmEvents::הצג_שנתי_Click(int index) {
    if (index == 0) {
        PrnEventsYear(שנה->text(), *this);
        return;
    }
    if (index == 1) {
        PrnEventsPrsha(שנה->text(), *this);
        return;
    }
    // The personal report needs a member chosen from the list.
    const int item = רשימת_חברים->currentIndex();
    // Typing over a chosen name can leave currentIndex on the old item, so the index alone could
    // print the wrong member. Only when the item's text still equals the text in the box is it
    // taken as the choice.
    if (item < 0 || רשימת_חברים->itemText(item) != רשימת_חברים->currentText()) {
        MsgBox(QStringLiteral("בחר אדם"), kMsgStyleDefault, kApplicationTitle.trimmed(), this);
        רשימת_חברים->setFocus();
        return;
    }
    const qint64 id = רשימת_חברים->itemData(item).toLongLong();
    reports::report rep(window());
    // The report is told its member and year as one text, so ID 17 gives "17:" followed by the
    // year. This text and the report key are set before the run; the last page is copied from the
    // page count only after it.
    rep.תיאור_דוח->setText(QString::number(id) + u':' + שנה->text());
    rep.שם_דוח->setText(kPersonalEventsKey);
    rep.הפעל_דוח(rep.הצג(), static_cast<int>(id));
    rep.מ_->setText(QStringLiteral("1"));
    rep.עד_->setText(rep.מספר_הדפים->text());
    rep.exec();
}

void FrmEvents::שפה_Click() {
    SwitchWindowLang(this, שפה, Busy);
}

FrmEvents* ShowFrmEvents(QMdiArea* area) {
    return ShowSingleMdiChild<FrmEvents>(area);
}

} // namespace tovel::honours
