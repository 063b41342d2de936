// The weekly events window: its pages, controls and the Enter order.
#include "schedule/week/frmweek.h"

#include "common/dbmain.h"
#include "common/hebdate.h"
#include "common/value.h"
#include "common/vbvalue.h"
#include "common/yearbox.h"
#include "db/fieldlength.h"
#include "db/lookups.h"
#include "db/schema.h"
#include "db/settings.h"
#include "db/storedrows.h"
#include "platform/entryrule.h"
#include "platform/fittext.h"
#include "platform/inputbox.h"
#include "platform/msgbox.h"
#include "platform/typedstate.h"
#include "reports/engine/report.h"
#include "reports/engine/reportregistry.h"
#include "schedule/week/weekstore.h"
#include "schedule/week/weektimes.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

namespace tovel::week {

namespace {

// The index is the zero-based array position, so indexed("סכום", 4) gives "סכום(4)", the object
// name of the fifth amount box. Field names that carry a number are written without brackets and
// do not come from here.
QString indexed(const QString& name, int i) {
    return QStringLiteral("%1(%2)").arg(name).arg(i);
}

// The parent given here owns the box; the window's arrays and hashes hold plain pointers to it and
// must not delete it.
QLineEdit* makeText(QWidget* parent, const QString& name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}

// A text box as long as the field it stores (a longer text is said at once).
QLineEdit* makeField(QWidget* parent, const QString& name, const char* table,
                     const QString& field) {
    auto* e = makeText(parent, name);
    KeepFieldLength(e, QString::fromUtf8(table), field, [] { return false; });
    return e;
}

// Makes a box for a time of day. The mask fixes the colon and takes digits in the four places, but
// it does not check the range: 27:80 fits it, so whoever reads the box has to test the time. An
// empty box still returns the colon from text(), so isEmpty() does not tell whether a time was
// entered.
QLineEdit* makeTime(QWidget* parent, const QString& name) {
    auto* e = makeText(parent, name);
    e->setInputMask(QStringLiteral("99:99;_"));
    // Digits only, however they come in; anything else is said.
    KeepEntryRule(e, MaskRule(e, [] {
                      return QStringLiteral("בתיבת שעה רק ספרות, במבנה לדוגמא "
                                            "18:30 !!!");
                  }));
    e->setAlignment(Qt::AlignCenter);
    e->setFixedWidth(60);
    return e;
}

QLabel* makeLabel(QWidget* parent, const QString& text) {
    auto* l = new QLabel(text, parent);
    return l;
}

} // namespace

// The order of the steps matters. offsets_ is filled first because buildSabbathPage searches it by
// timeField and puts the option buttons and the box into the entry it finds. buildWindow must come
// before buildEnterOrder, which copies the pointers of the finished boxes into its targets, and
// Form_Load runs once the controls and the Enter order exist.
FrmWeek::FrmWeek(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("FrmWeek"));
    // Closing deletes the window, so a pointer to it is not valid after an accepted close.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("אירועי השבוע"));
    // Layouts mirror under this direction: column 0 of a grid and the first widget of a row stand
    // at the right.
    setLayoutDirection(Qt::RightToLeft);
    // Each entry ties an offset to the prayer time it drives and to a cell of the times table. The
    // labels do not exist yet, so the entry keeps the address of the column array and a row rather
    // than a label; buildTimesTable fills the same arrays later. Row 0 is Friday and row 1 the
    // Sabbath, so הפרש_שחרית counts from זריחה[1], the Sabbath's sunrise.
    offsets_ = {{
        {QStringLiteral("הפרש_מנחה"), QStringLiteral("מנחה"), QStringLiteral("זמן_מנחה_וקבלת_שבת"),
         נוסף.data(), 0},
        {QStringLiteral("הפרש_שחרית"), QStringLiteral("שחרית"), QStringLiteral("זמן_שחרית_מניין_א"),
         זריחה.data(), 1},
        {QStringLiteral("הפרש_מנחה_מוצש"), QStringLiteral("מנחה_מוצש"),
         QStringLiteral("זמן_מנחה_מניין_ג"), שקיעה.data(), 1},
        {QStringLiteral("הפרש_ערבית"), QStringLiteral("ערבית"), QStringLiteral("זמן_ערבית_מוצש"),
         נוסף.data(), 1},
    }};
    buildWindow();
    buildEnterOrder();
    // A text past a box's length is said, never cut unsaid.
    SayWhenFullInAll(this, [] { return false; });
    Form_Load();
    // The close box asks about the record's typing not yet saved (Escape
    // closes nothing here); the fixed events, the sold roles and the settings
    // store themselves as typed.
    LeaveCheck check;
    check.save = [this] { שמור_Click(); };
    check.escapeCloses = false;
    // The portion and the year choose the week shown.
    check.ignore = {רשימת_פרשיות->objectName(), שנה->objectName()};
    check.state = [this] { return recordTyping(); };
    // The check is moved away here, so its members must be set before this call; changes to the
    // local object afterwards have no effect.
    KeepLeaveCheck(this, std::move(check));
    // Coming back to the window shows the fixed events and the sold roles as
    // another station stored them meanwhile.
    ShowStoredRowsOnActivation(this, DbMain(), [this] { showStoredSlots(); });
}

FrmWeek::~FrmWeek() {
    // Closing must not store anything: the change handlers stop here, and
    // the focus moves while the controls go reach no handler.
    loading_ = true;
    // The base class deletes the child widgets after this body, while Qt drops the connections
    // aimed at this object only later still. Without the explicit disconnect, a focus change
    // during that deletion would run the lambda on members that are already destroyed.
    disconnect(focusWatch_);
}

// --- Building --------------------------------------------------------------

void FrmWeek::buildWindow() {
    // The page builders do more than lay out: they fill fieldBox, captions_, roleBoxes_ and
    // selectOnFocus_. The loop that installs the event filter at the end therefore has to stay
    // after the four addTab calls, or the boxes of a page built later would miss it.
    auto* main = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(buildWeekChoice(), 0, Qt::AlignTop);
    top->addWidget(buildTimesTable(), 1);
    main->addLayout(top);

    כרטיסיה_שבת_שבוע = new QTabWidget(this);
    כרטיסיה_שבת_שבוע->setObjectName(QStringLiteral("כרטיסיה_שבת_שבוע"));
    כרטיסיה_שבת_שבוע->addTab(buildSabbathPage(), QStringLiteral("ארועי השבת"));
    כרטיסיה_שבת_שבוע->addTab(buildWeekdayPage(), QStringLiteral("ארועי השבוע"));
    כרטיסיה_שבת_שבוע->addTab(buildFixedPage(), QStringLiteral("ארועים קבועים"));
    כרטיסיה_שבת_שבוע->addTab(buildSalesPage(), QStringLiteral("רשימת מכירות"));
    main->addWidget(כרטיסיה_שבת_שבוע, 1);
    // Connected after the pages are added, because adding the first tab to an empty tab widget
    // already emits currentChanged; connected earlier, tabClicked would run in a half-built
    // window.
    connect(כרטיסיה_שבת_שבוע, &QTabWidget::currentChanged, this, &FrmWeek::tabClicked);

    auto* buttons = new QHBoxLayout;
    auto* idCaption = makeLabel(this, QStringLiteral("מספר הרשומה:"));
    ID = makeLabel(this, QString());
    ID->setObjectName(QStringLiteral("ID"));
    ID->setMinimumWidth(40);
    buttons->addWidget(idCaption);
    buttons->addWidget(ID);
    buttons->addStretch(1);
    // Adds the button to the row as it makes it, so the order of the calls below is the order on
    // the screen. The stretch added before pushes them to the end opposite the record number.
    auto button = [&](const char* name, const char* text) {
        auto* b = new QPushButton(QString::fromUtf8(text), this);
        b->setObjectName(QString::fromUtf8(name));
        buttons->addWidget(b);
        return b;
    };
    שמור = button("שמור", "שמור");
    מחק = button("מחק", "מחק");
    הצג = button("הצג", "דוח אירועים שבועי");
    השבוע = button("השבוע", "היום");
    סיום = button("סיום", "חזור");
    main->addLayout(buttons);
    connect(שמור, &QPushButton::clicked, this, [this] { שמור_Click(); });
    connect(מחק, &QPushButton::clicked, this, [this] { מחק_Click(); });
    connect(הצג, &QPushButton::clicked, this, [this] { הצג_Click(); });
    connect(השבוע, &QPushButton::clicked, this, [this] { השבוע_Click(); });
    // close() sends the same close event as the title bar's box, so leaving by this button is
    // asked the same question about unsaved typing.
    connect(סיום, &QPushButton::clicked, this, [this] { close(); });

    // The entry fields select their whole text when they get the focus.
    for (QLineEdit* e : selectOnFocus_)
        e->installEventFilter(this);
}

QWidget* FrmWeek::buildWeekChoice() {
    auto* box = new QWidget(this);
    auto* g = new QGridLayout(box);
    g->addWidget(makeLabel(box, QStringLiteral("עיר/ישוב:")), 0, 0);
    מקום = new QComboBox(box);
    מקום->setObjectName(QStringLiteral("מקום"));
    g->addWidget(מקום, 0, 1, 1, 2);
    g->addWidget(makeLabel(box, QStringLiteral("שעון:")), 1, 0);
    שעון = new QComboBox(box);
    שעון->setObjectName(QStringLiteral("שעון"));
    שעון->addItems({QStringLiteral("חורף"), QStringLiteral("קיץ")});
    g->addWidget(שעון, 1, 1, 1, 2);
    g->addWidget(makeLabel(box, QStringLiteral("שנה עברית:")), 2, 0);
    שנה = new YearBox(box);
    שנה->setObjectName(QStringLiteral("שנה"));
    // In this mode Enter is reported by enterPressed, which is connected below to move the focus
    // on to the portion list.
    שנה->setEnterMode(YearBox::EnterMode::Signal);
    g->addWidget(שנה, 2, 1);
    // Takes the year box it belongs to, so the year box has to exist first.
    mp_shna = new YearUpDown(שנה, box);
    mp_shna->setObjectName(QStringLiteral("mp_shna"));
    g->addWidget(mp_shna, 2, 2);
    g->addWidget(makeLabel(box, QStringLiteral("פרשיות:")), 3, 0);
    רשימת_פרשיות = new QComboBox(box);
    רשימת_פרשיות->setObjectName(QStringLiteral("רשימת_פרשיות"));
    רשימת_פרשיות->setEditable(true);
    // Without this, Enter on a typed text would add that text to the list as a new item, and the
    // list would no longer hold just the portions of the year.
    רשימת_פרשיות->setInsertPolicy(QComboBox::NoInsert);
    רשימת_פרשיות->setMinimumWidth(150);
    g->addWidget(רשימת_פרשיות, 3, 1, 1, 2);
    KeepFieldLength(רשימת_פרשיות->lineEdit(), QStringLiteral("TBeroeihashboa"),
                    QStringLiteral("פרשה"), [] { return false; });
    // The combo box and the line edit inside it are separate widgets with their own events, and a
    // filter on one does not see what is delivered to the other, so both are watched.
    רשימת_פרשיות->lineEdit()->installEventFilter(this);
    רשימת_פרשיות->installEventFilter(this);

    // currentIndexChanged also fires when code changes the index. שעון got its two items above,
    // before this connection, so the move from no item to the first one does not reach
    // clockClicked while the window is being built.
    connect(מקום, &QComboBox::currentIndexChanged, this, &FrmWeek::placeClicked);
    connect(שעון, &QComboBox::currentIndexChanged, this, &FrmWeek::clockClicked);
    connect(שנה, &YearBox::yearChanged, this, &FrmWeek::yearChanged);
    // stepped and upDownPressed load the record directly, while yearChanged goes to a handler of
    // its own.
    connect(שנה, &YearBox::stepped, this, [this] { עדכן_record(); });
    connect(שנה, &YearBox::upDownPressed, this, [this] { עדכן_record(); });
    connect(שנה, &YearBox::enterPressed, this, [this] {
        if (רשימת_פרשיות->isVisible()) רשימת_פרשיות->setFocus(Qt::OtherFocusReason);
    });
    // activated fires for a choice made by the user, even when the same portion is chosen again,
    // and not when code sets the index. editTextChanged below fires for both typing and code, so
    // the sold roles' enabled state follows the text whichever way it changed.
    connect(רשימת_פרשיות, &QComboBox::activated, this, [this] { portionChosen(); });
    connect(רשימת_פרשיות, &QComboBox::editTextChanged, this, [this] { updateSoldRolesEnabled(); });
    return box;
}

// Builds the empty table; the texts come from עדכן_זמנים. Grid row 0 holds the headings and day i
// stands in row i + 1, so the Sabbath, index 1, is in grid row 2. The days run from Friday to
// Thursday, an order on which the rows stored in offsets_ depend.
QWidget* FrmWeek::buildTimesTable() {
    כותרת_זמנים = new QGroupBox(this);
    כותרת_זמנים->setObjectName(QStringLiteral("כותרת_זמנים"));
    auto* g = new QGridLayout(כותרת_זמנים);
    g->setVerticalSpacing(1);
    const QStringList headers = {QString(),
                                 QString(),
                                 QString(),
                                 QStringLiteral("זריחה"),
                                 QStringLiteral("שקיעה"),
                                 QStringLiteral("מנחה ג'"),
                                 QString(),
                                 QStringLiteral("שעה זמנית")};
    for (int c = 0; c < headers.size(); ++c)
        if (!headers[c].isEmpty()) g->addWidget(makeLabel(כותרת_זמנים, headers[c]), 0, c);
    const QStringList days = {"שישי", "שבת", "ראשון", "שני", "שלישי", "רביעי", "חמישי"};
    // The column is taken by reference so that the label lands in the member array itself;
    // offsets_ already holds the addresses of three of these arrays.
    auto cell = [&](std::array<QLabel*, 7>& column, const char* name, int i, int c) {
        column[i] = makeLabel(כותרת_זמנים, QString());
        column[i]->setObjectName(indexed(QString::fromUtf8(name), i));
        g->addWidget(column[i], i + 1, c);
    };
    for (int i = 0; i < 7; ++i) {
        g->addWidget(makeLabel(כותרת_זמנים, days[i]), i + 1, 0);
        cell(יום, "יום", i, 1);
        cell(חודש, "חודש", i, 2);
        cell(זריחה, "זריחה", i, 3);
        cell(שקיעה, "שקיעה", i, 4);
        cell(מנחה_ג, "מנחה_ג", i, 5);
        // The first two rows of the last column have captions of their own beside them, apart from
        // the column's heading. These two cells are the reference times of הפרש_מנחה and
        // הפרש_ערבית, whose captions on the Sabbath page read as relative to candle lighting and
        // to the end of the Sabbath.
        if (i == 0) g->addWidget(makeLabel(כותרת_זמנים, QStringLiteral("ה\"נ")), i + 1, 6);
        if (i == 1) g->addWidget(makeLabel(כותרת_זמנים, QStringLiteral("מוצ\"ש")), i + 1, 6);
        cell(נוסף, "נוסף", i, 7);
    }
    return כותרת_זמנים;
}

QWidget* FrmWeek::buildSabbathPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("מסגרת_השבת"));
    auto* lay = new QVBoxLayout(page);
    lay->addWidget(makeLabel(page, QStringLiteral("קליטה ועדכון ארועי השבת")));
    auto* row = new QHBoxLayout;
    lay->addLayout(row, 1);

    auto* times = new QGroupBox(QStringLiteral("זמני תפילות לשבת"), page);
    times->setObjectName(QStringLiteral("מסגרת_זמני_שבת"));
    auto* g = new QGridLayout(times);
    g->setVerticalSpacing(2);
    // The name in each pair serves as the object name, as the key in fieldBox and as the field of
    // the weekly record, so the three cannot be changed apart. The order here is the order of the
    // rows on the page.
    const std::pair<const char*, const char*> sabbathTimes[] = {
        {"זמן_מנחה_גדולה_ערב_שבת", "מנחה גדולה ערב שבת:"},
        {"זמן_מנחה_וקבלת_שבת", "מנחה וקבלת שבת:"},
        {"זמן_שחרית_מניין_א", "שחרית מניין ראשון:"},
        {"זמן_שחרית_מניין_ב", "שחרית מניין שני:"},
        {"זמן_מנחה_מניין_א", "מנחה מניין ראשון:"},
        {"זמן_מנחה_מניין_ב", "מנחה מניין שני:"},
        {"זמן_מנחה_מניין_ג", "מנחה מניין שלישי:"},
        {"זמן_ערבית_מוצש", "ערבית מוצש:"},
    };
    // The keys must match the timeField values set in the constructor. A time listed here gets a
    // pair of sign options, a minutes box and this caption beside it; the other times stand alone.
    const QHash<QString, QString> offsetCaption = {
        {"זמן_מנחה_וקבלת_שבת", "יחסית להדלקת נרות"},
        {"זמן_שחרית_מניין_א", "יחסית להנץ החמה"},
        {"זמן_מנחה_מניין_ג", "יחסית לשקיעת החמה"},
        {"זמן_ערבית_מוצש", "יחסית לצאת השבת"},
    };
    // Runs on through both loops of this frame: the eight prayer times take rows 0 to 7 and the
    // four additional events rows 8 to 11.
    int r = 0;
    for (const auto& [name, caption] : sabbathTimes) {
        const QString field = QString::fromUtf8(name);
        g->addWidget(makeLabel(times, QString::fromUtf8(caption)), r, 0);
        QLineEdit* box = makeTime(times, field);
        fieldBox.insert(field, box);
        selectOnFocus_ << box;
        // The caption without its closing colon, so that it can stand inside a message: "מנחה
        // מניין שני:" becomes "מנחה מניין שני". A caption added to the table has to end in a
        // colon, or it loses its last letter.
        captions_.insert(box, QString::fromUtf8(caption).chopped(1));
        g->addWidget(box, r, 1);
        if (offsetCaption.contains(field)) {
            // The pointer goes into offsets_ itself, so the controls made below are stored in the
            // entry for good. The search has to find an entry, since the pointer is used straight
            // after it.
            Offset* o = nullptr;
            for (Offset& x : offsets_)
                if (x.timeField == field) o = &x;
            auto* holder = new QWidget(times);
            holder->setObjectName(QStringLiteral("מסגרת_") + o->field);
            auto* h = new QHBoxLayout(holder);
            h->setContentsMargins(0, 0, 0, 0);
            o->plus = new QRadioButton(QStringLiteral("+"), holder);
            o->plus->setObjectName(indexed(o->pair, 0));
            o->minus = new QRadioButton(QStringLiteral("-"), holder);
            o->minus->setObjectName(indexed(o->pair, 1));
            // The ids are the numbers in the buttons' names: 0 is plus and 1 is minus. The group
            // also keeps the two exclusive of each other.
            o->group = new QButtonGroup(holder);
            o->group->addButton(o->plus, 0);
            o->group->addButton(o->minus, 1);
            o->box = makeText(holder, o->field);
            o->box->setFixedWidth(50);
            // Minutes, in digits; the sign is the options'.
            KeepNumberRule(o->box, {}, [] { return false; });
            h->addWidget(o->plus);
            h->addWidget(o->minus);
            h->addWidget(o->box);
            h->addWidget(makeLabel(holder, offsetCaption.value(field)));
            h->addStretch(1);
            g->addWidget(holder, r, 2);
            const QString key = o->field;
            // idClicked follows a click and not a setChecked from code, so showing a stored sign
            // does not write it back. The field name is captured by value because the lambda
            // outlives this loop, and the entry is looked up again at the click.
            connect(o->group, &QButtonGroup::idClicked, this,
                    [this, key] { writeOffset(offset(key)); });
            // The offset boxes are not in selectOnFocus_, so buildWindow does not reach them and
            // the filter is installed here.
            o->box->installEventFilter(this);
        }
        ++r;
    }
    // Two numberings meet here: object names count from 0 and field names from 1. The box
    // "ארוע_נוסף(0)" stores the field ארוע_נוסף1, and "זמן_נוסף(3)" stores זמן_נוסף4. fieldBox
    // goes by the field name.
    for (int i = 0; i < 4; ++i) {
        g->addWidget(makeLabel(times, QStringLiteral("אירוע נוסף:")), r, 0);
        QLineEdit* ev = makeField(times, indexed(QStringLiteral("ארוע_נוסף"), i), "TBeroeihashboa",
                                  QStringLiteral("ארוע_נוסף%1").arg(i + 1));
        QLineEdit* tm = makeTime(times, indexed(QStringLiteral("זמן_נוסף"), i));
        fieldBox.insert(QStringLiteral("ארוע_נוסף%1").arg(i + 1), ev);
        fieldBox.insert(QStringLiteral("זמן_נוסף%1").arg(i + 1), tm);
        captions_.insert(ev, QStringLiteral("אירוע נוסף %1").arg(i + 1));
        captions_.insert(tm, QStringLiteral("שעת אירוע נוסף %1").arg(i + 1));
        selectOnFocus_ << ev << tm;
        g->addWidget(tm, r, 1);
        g->addWidget(ev, r, 2);
        ++r;
    }
    row->addWidget(times, 3);

    auto* roles = new QGroupBox(QStringLiteral("בעלי תפקיד"), page);
    roles->setObjectName(QStringLiteral("מסגרת_תפקידים"));
    auto* rg = new QGridLayout(roles);
    const std::pair<const char*, const char*> roleBoxes[] = {
        {"קורא_בתורה", "קריאת התורה:"},    {"חזן_ערבית", "חזן ערבית:"},
        {"חזן_שחרית", "חזן שחרית:"},       {"חזן_מוסף", "חזן מוסף:"},
        {"סעודה_שלישית", "סעודה שלישית:"}, {"דבר_תורה", "דבר תורה:"},
    };
    r = 0;
    for (const auto& [name, caption] : roleBoxes) {
        rg->addWidget(makeLabel(roles, QString::fromUtf8(caption)), r, 0);
        QLineEdit* box =
            makeField(roles, QString::fromUtf8(name), "TBeroeihashboa", QString::fromUtf8(name));
        box->setMinimumWidth(180);
        fieldBox.insert(box->objectName(), box);
        captions_.insert(box, QString::fromUtf8(caption).chopped(1));
        // The order of this list is also the Enter order of the role boxes, and its first box
        // leads the chain that buildEnterOrder makes.
        roleBoxes_ << box;
        box->installEventFilter(this);
        rg->addWidget(box, r, 1);
        ++r;
    }
    rg->setRowStretch(r, 1);
    // One member list serves the six role boxes; it lies over the box being
    // edited and is hidden otherwise.
    רשימת_חברים = new QComboBox(roles);
    רשימת_חברים->setObjectName(QStringLiteral("רשימת_חברים"));
    רשימת_חברים->setEditable(true);
    רשימת_חברים->setInsertPolicy(QComboBox::NoInsert);
    // Tag tells whether the list is serving a role box; empty means that it serves none, and the
    // focus watch below then does nothing.
    רשימת_חברים->setProperty("Tag", QString());
    רשימת_חברים->hide();
    רשימת_חברים->installEventFilter(this);
    רשימת_חברים->lineEdit()->installEventFilter(this);
    // What is typed into the list goes into the role box it serves: it takes
    // that box's field's letters (roleFocused).
    KeepFieldLength(רשימת_חברים->lineEdit(), QStringLiteral("TBeroeihashboa"),
                    roleBoxes_.first()->objectName(), [] { return false; });
    // The keys and clicks of an open drop-down go to its view and not to the combo box, so the
    // filter on the list alone would not see them.
    רשימת_חברים->view()->installEventFilter(this);
    // The drop-down's own window, for a press outside it.
    רשימת_חברים->view()->window()->installEventFilter(this);
    // The list is left when the focus goes anywhere but to the list or its
    // drop-down (by mouse, Tab or Enter).
    focusWatch_ = connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        // A null widget means that the focus left the application's widgets altogether, for
        // instance on a switch to another program. That does not count as leaving the list, which
        // stays open over its box.
        if (!now || רשימת_חברים->property("Tag").toString().isEmpty()) return;
        if (now == רשימת_חברים || רשימת_חברים->isAncestorOf(now)) return;
        // The drop-down is a window of its own, and isAncestorOf does not look across windows, so
        // the test above does not recognise it. Without this one, opening the drop-down could
        // count as leaving the list.
        if (QWidget* popup = רשימת_חברים->view()->window();
            popup && (now == popup || popup->isAncestorOf(now)))
            return;
        roleListLeft();
    });
    row->addWidget(roles, 2);
    return page;
}

// Builds a grid of three prayers by three minyanim and five event rows under it. The boxes go into
// fieldBox by field name, which makes them part of the weekly record together with those of the
// Sabbath page.
QWidget* FrmWeek::buildWeekdayPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("מסגרת_חול"));
    auto* lay = new QVBoxLayout(page);
    lay->addWidget(makeLabel(page, QStringLiteral("קליטה ועדכון ארועי השבוע")));
    auto* frame = new QGroupBox(QStringLiteral("זמני תפילות לימי החול"), page);
    frame->setObjectName(QStringLiteral("מסגרת_זמני_חול"));
    auto* g = new QGridLayout(frame);
    const QStringList minyan = {"מניין ראשון", "מניין שני", "מניין שלישי"};
    for (int k = 0; k < 3; ++k)
        g->addWidget(makeLabel(frame, minyan[k]), 0, k + 1);
    const std::pair<const char*, const char*> prayers[] = {
        {"שחרית", "שחרית"}, {"מנחה", "מנחה"}, {"ערבית", "ערבית"}};
    int r = 1;
    for (const auto& [name, caption] : prayers) {
        const QString p = QString::fromUtf8(name);
        g->addWidget(makeLabel(frame, QString::fromUtf8(caption) + QStringLiteral(":")), r, 0);
        for (int k = 0; k < 3; ++k) {
            QLineEdit* box = makeTime(frame, indexed(p + QStringLiteral("_חול"), k));
            // The field counts the minyanim from 1 and the object name from 0: the second
            // afternoon prayer is the box "מנחה_חול(1)" and the field זמן_מנחה_חול2.
            fieldBox.insert(QStringLiteral("זמן_%1_חול%2").arg(p).arg(k + 1), box);
            captions_.insert(box,
                             QStringLiteral("%1 %2").arg(QString::fromUtf8(caption), minyan[k]));
            selectOnFocus_ << box;
            g->addWidget(box, r, k + 1);
        }
        ++r;
    }
    // Unlike the additional events of the Sabbath, these fields count from 0: the first event is
    // ארועי_השבוע0 with זמן_ארועי_השבוע0. Its caption still counts from 1.
    for (int i = 0; i < 5; ++i) {
        g->addWidget(makeLabel(frame, QStringLiteral("אירוע:")), r, 0);
        QLineEdit* ev = makeField(frame, indexed(QStringLiteral("ארוע"), i), "TBeroeihashboa",
                                  QStringLiteral("ארועי_השבוע%1").arg(i));
        QLineEdit* tm = makeTime(frame, indexed(QStringLiteral("זמן_ארוע"), i));
        fieldBox.insert(QStringLiteral("ארועי_השבוע%1").arg(i), ev);
        fieldBox.insert(QStringLiteral("זמן_ארועי_השבוע%1").arg(i), tm);
        captions_.insert(ev, QStringLiteral("אירוע %1").arg(i + 1));
        captions_.insert(tm, QStringLiteral("שעת אירוע %1").arg(i + 1));
        selectOnFocus_ << ev << tm;
        g->addWidget(tm, r, 1);
        g->addWidget(ev, r, 2, 1, 2);
        ++r;
    }
    g->setRowStretch(r, 1);
    // Column 4 is empty and takes the spare width, so the time boxes stay together beside their
    // captions.
    g->setColumnStretch(4, 1);
    lay->addWidget(frame, 1);
    return page;
}

QWidget* FrmWeek::buildFixedPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("מסגרת_קבועים"));
    auto* lay = new QVBoxLayout(page);
    lay->addWidget(makeLabel(page, QStringLiteral("אירועים קבועים")));
    auto* frame = new QGroupBox(QStringLiteral("אירועים קבועים"), page);
    frame->setObjectName(QStringLiteral("מסגרת_אירועים_קבועים"));
    auto* g = new QGridLayout(frame);
    g->setVerticalSpacing(2);
    // These boxes are left out of fieldBox because the fixed events belong to every week and have
    // a table of their own. They are reached through the two arrays, where event i and time i form
    // one slot.
    for (int i = 0; i < 9; ++i) {
        g->addWidget(makeLabel(frame, QString::number(i + 1)), i, 0);
        ארוע_קבוע[i] =
            makeField(frame, indexed(QStringLiteral("ארוע_קבוע"), i), "TBeroeimkvoeim", "אירוע");
        זמן_ארוע_קבוע[i] = makeTime(frame, indexed(QStringLiteral("זמן_ארוע_קבוע"), i));
        selectOnFocus_ << ארוע_קבוע[i] << זמן_ארוע_קבוע[i];
        g->addWidget(ארוע_קבוע[i], i, 1);
        g->addWidget(זמן_ארוע_קבוע[i], i, 2);
        // textChanged fires for text set by code as well as for typing, so filling one of these
        // boxes also calls SaveKvoeim. Both boxes of a slot call it, and the call does not say
        // which box changed.
        connect(ארוע_קבוע[i], &QLineEdit::textChanged, this, [this] { SaveKvoeim(); });
        connect(זמן_ארוע_קבוע[i], &QLineEdit::textChanged, this, [this] { SaveKvoeim(); });
    }
    g->setRowStretch(9, 1);
    g->setColumnStretch(1, 1);
    lay->addWidget(frame, 1);
    return page;
}

QWidget* FrmWeek::buildSalesPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("מסגרת_מכירות"));
    auto* lay = new QVBoxLayout(page);
    lay->addWidget(makeLabel(page, QStringLiteral("רשימת מכירות")));
    auto* row = new QHBoxLayout;
    lay->addLayout(row, 1);

    auto* honours = new QGroupBox(QStringLiteral("מכירת עליות וכיבודים"), page);
    auto* g = new QGridLayout(honours);
    g->setVerticalSpacing(0);
    הצג_סכום = new QCheckBox(QStringLiteral("הצג"), honours);
    הצג_סכום->setObjectName(QStringLiteral("הצג_סכום"));
    g->addWidget(הצג_סכום, 0, 3);
    // clicked, unlike toggled, does not fire when code sets the check mark, so the handler answers
    // the user alone.
    connect(הצג_סכום, &QCheckBox::clicked, this, &FrmWeek::showSumsClicked);
    // Row 0 of the grid belongs to the check box above the amounts, so honour i stands in row i +
    // 1. The amount boxes are left out of selectOnFocus_ and of the Enter order.
    for (int i = 0; i < 17; ++i) {
        g->addWidget(makeLabel(honours, QString::number(i + 1)), i + 1, 0);
        עליה[i] = makeText(honours, indexed(QStringLiteral("עליה"), i));
        שם_עליה[i] = makeText(honours, indexed(QStringLiteral("שם_עליה"), i));
        סכום[i] = makeText(honours, indexed(QStringLiteral("סכום"), i));
        selectOnFocus_ << עליה[i] << שם_עליה[i];
        g->addWidget(עליה[i], i + 1, 1);
        g->addWidget(שם_עליה[i], i + 1, 2);
        g->addWidget(סכום[i], i + 1, 3);
    }
    // Has to follow the loop above: it measures with the font of the first amount box and then
    // sets the width of all seventeen.
    sizeAmountBoxes();
    row->addWidget(honours, 3);

    auto* sold = new QGroupBox(QStringLiteral("מכירת תפקידים נוספים"), page);
    auto* s = new QGridLayout(sold);
    s->setVerticalSpacing(2);
    // As with the fixed events, a change to either box of a slot calls the save at once. The slots
    // are not in fieldBox, so the save button's record does not include them.
    for (int i = 0; i < 7; ++i) {
        s->addWidget(makeLabel(sold, QString::number(i + 1)), i, 0);
        מכירה[i] = makeField(sold, indexed(QStringLiteral("מכירה"), i), "TBmecirot", "תפקיד");
        שם_מכירה[i] =
            makeField(sold, indexed(QStringLiteral("שם_מכירה"), i), "TBmecirot", "שם_חבר");
        selectOnFocus_ << מכירה[i] << שם_מכירה[i];
        s->addWidget(מכירה[i], i, 1);
        s->addWidget(שם_מכירה[i], i, 2);
        connect(מכירה[i], &QLineEdit::textChanged, this, [this] { SaveMecirot(); });
        connect(שם_מכירה[i], &QLineEdit::textChanged, this, [this] { SaveMecirot(); });
    }
    s->setRowStretch(7, 1);
    row->addWidget(sold, 2);
    return page;
}

// The width holds for the money format in force at the call; after a change of format it has to be
// called again.
void FrmWeek::sizeAmountBoxes() {
    // Seven whole digits, the format's decimals and a minus, each digit the
    // widest of the box's font: no amount a pledge holds scrolls out of it.
    const QFontMetrics fm = סכום[0]->fontMetrics();
    // In a font with digits of unequal width the widest one is found by comparing them in turn; on
    // a tie the earlier digit stays.
    QChar widest = u'0';
    for (QChar d = u'1'; d <= u'9'; d = QChar(d.unicode() + 1))
        if (fm.horizontalAdvance(d) > fm.horizontalAdvance(widest)) widest = d;
    // The number is made of ones so that a single replace reaches its digits and leaves the
    // separators and the minus alone. With 8 as the widest digit and a format of two decimals and
    // thousands separators, -1,111,111.11 is measured as -8,888,888.88.
    QString largest = FormatNumber(-1111111.11, MoneyFrmt());
    largest.replace(u'1', widest);
    const int text = fm.horizontalAdvance(largest);
    // The box's width less its text room is what the frame and margins take. A box 100 wide with
    // room for 90, and a text of 80, gets 80 + 10 + 1 = 91.
    for (QLineEdit* box : סכום)
        box->setFixedWidth(text + box->width() - LineEditTextRoom(box) + 1);
}

// --- Enter order -------------------------------------------------------------

void FrmWeek::buildEnterOrder() {
    // An unknown field name gives a null pointer and no error here, so the names used below must
    // match the keys the page builders inserted.
    auto box = [this](const QString& field) { return fieldBox.value(field); };
    // A box has one target: a second entry for the same box would replace the first.
    auto to = [this](QWidget* from, std::function<QWidget*()> target) {
        enterOrder_.insert(from, std::move(target));
    };
    auto fixed = [](QWidget* target) { return [target] { return target; }; };
    // "the first when enabled, else the second"
    auto either = [](QWidget* first, QWidget* second) {
        // The choice is made when Enter is pressed and not while the order is built, so it follows
        // the enabled state of that moment. The plain targets from fixed() are settled now.
        return [first, second]() -> QWidget* { return first->isEnabled() ? first : second; };
    };
    QWidget* offMincha = offset(QStringLiteral("הפרש_מנחה")).box;
    QWidget* offShacharit = offset(QStringLiteral("הפרש_שחרית")).box;
    QWidget* offMinchaMotzash = offset(QStringLiteral("הפרש_מנחה_מוצש")).box;
    QWidget* offArvit = offset(QStringLiteral("הפרש_ערבית")).box;

    // The role boxes, each to the next; the last to the first Sabbath time.
    for (int i = 0; i + 1 < roleBoxes_.size(); ++i)
        to(roleBoxes_[i], fixed(roleBoxes_[i + 1]));
    to(roleBoxes_.last(), fixed(box("זמן_מנחה_גדולה_ערב_שבת")));

    // Where a prayer time follows an offset, Enter can land in the offset box instead. If
    // זמן_מנחה_וקבלת_שבת is disabled, Enter in the box before it goes to הפרש_מנחה, and from there
    // on to זמן_שחרית_מניין_א.
    to(box("זמן_מנחה_גדולה_ערב_שבת"), either(box("זמן_מנחה_וקבלת_שבת"), offMincha));
    to(box("זמן_מנחה_וקבלת_שבת"), either(box("זמן_שחרית_מניין_א"), offShacharit));
    to(offMincha, fixed(box("זמן_שחרית_מניין_א")));
    to(box("זמן_שחרית_מניין_א"), fixed(box("זמן_שחרית_מניין_ב")));
    to(offShacharit, fixed(box("זמן_שחרית_מניין_ב")));
    to(box("זמן_שחרית_מניין_ב"), fixed(box("זמן_מנחה_מניין_א")));
    to(box("זמן_מנחה_מניין_א"), fixed(box("זמן_מנחה_מניין_ב")));
    to(box("זמן_מנחה_מניין_ב"), either(box("זמן_מנחה_מניין_ג"), offMinchaMotzash));
    to(box("זמן_מנחה_מניין_ג"), either(box("זמן_ערבית_מוצש"), offArvit));
    to(offMinchaMotzash, fixed(box("זמן_ערבית_מוצש")));
    to(box("זמן_ערבית_מוצש"), fixed(box("ארוע_נוסף1")));
    to(offArvit, fixed(box("ארוע_נוסף1")));
    // Enter goes from the event to its time, although the time stands first in the row, and then
    // to the next event. The time of the fourth event leads to the save button.
    for (int k = 1; k <= 4; ++k) {
        to(box(QStringLiteral("ארוע_נוסף%1").arg(k)),
           fixed(box(QStringLiteral("זמן_נוסף%1").arg(k))));
        // The cast gives both branches one type: a line edit and a button pointer have no common
        // type that the conditional operator would find by itself.
        to(box(QStringLiteral("זמן_נוסף%1").arg(k)),
           fixed(k < 4 ? static_cast<QWidget*>(box(QStringLiteral("ארוע_נוסף%1").arg(k + 1)))
                       : שמור));
    }
    const QStringList prayers = {"שחרית", "מנחה", "ערבית"};
    for (int p = 0; p < 3; ++p)
        for (int k = 1; k <= 3; ++k) {
            // Runs through the minyanim of one prayer before the next prayer: זמן_שחרית_חול3 leads
            // to זמן_מנחה_חול1, and זמן_ערבית_חול3, the last of the nine, to the first weekday
            // event.
            QWidget* next = k < 3 ? box(QStringLiteral("זמן_%1_חול%2").arg(prayers[p]).arg(k + 1))
                            : p < 2 ? box(QStringLiteral("זמן_%1_חול1").arg(prayers[p + 1]))
                                    : box("ארועי_השבוע0");
            to(box(QStringLiteral("זמן_%1_חול%2").arg(prayers[p]).arg(k)), fixed(next));
        }
    // Here k is the field's own number, from 0 to 4, so the last time is זמן_ארועי_השבוע4, and it
    // leads to the save button.
    for (int k = 0; k < 5; ++k) {
        to(box(QStringLiteral("ארועי_השבוע%1").arg(k)),
           fixed(box(QStringLiteral("זמן_ארועי_השבוע%1").arg(k))));
        to(box(QStringLiteral("זמן_ארועי_השבוע%1").arg(k)),
           fixed(k < 4 ? static_cast<QWidget*>(box(QStringLiteral("ארועי_השבוע%1").arg(k + 1)))
                       : שמור));
    }
    // This page stores itself on change, so its chain goes round instead of ending at the save
    // button: from the last time, i = 8, (8 + 1) % 9 = 0 leads back to the first event.
    for (int i = 0; i < 9; ++i) {
        to(ארוע_קבוע[i], fixed(זמן_ארוע_קבוע[i]));
        to(זמן_ארוע_קבוע[i], fixed(ארוע_קבוע[(i + 1) % 9]));
    }
    // Enter passes from the honour to the name and on to the next honour, skipping the amount; the
    // seventeenth name leads back to the first honour.
    for (int i = 0; i < 17; ++i) {
        to(עליה[i], fixed(שם_עליה[i]));
        to(שם_עליה[i], fixed(עליה[(i + 1) % 17]));
    }
    // The sold roles form a ring of their own: the name in slot 6 leads to the role in slot 0,
    // since (6 + 1) % 7 = 0.
    for (int i = 0; i < 7; ++i) {
        to(מכירה[i], fixed(שם_מכירה[i]));
        to(שם_מכירה[i], fixed(מכירה[(i + 1) % 7]));
    }
}

} // namespace tovel::week
