#include "schedule/week/frmweek.h"

#include "calendar/luh.h"
#include "common/dbmain.h"
#include "common/global.h"
#include "common/hebdate.h"
#include "common/value.h"
#include "common/vbvalue.h"
#include "common/yearbox.h"
#include "db/settings.h"
#include "platform/msgbox.h"
#include "reports/engine/report.h"
#include "reports/engine/reportregistry.h"
#include "schedule/week/weekstore.h"
#include "schedule/week/weektimes.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace tovel::week {
namespace {

constexpr int kMaxOffset = 1439; // minutes in a day, less one

QString indexed(const QString& name, int i) {
    return QStringLiteral("%1(%2)").arg(name).arg(i);
}

QLineEdit* makeText(QWidget* parent, const QString& name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}

QLineEdit* makeTime(QWidget* parent, const QString& name) {
    auto* e = makeText(parent, name);
    e->setInputMask(QStringLiteral("99:99;_"));
    e->setAlignment(Qt::AlignCenter);
    e->setFixedWidth(60);
    return e;
}

QLabel* makeLabel(QWidget* parent, const QString& text) {
    auto* l = new QLabel(text, parent);
    return l;
}

// "HH:MM" + minutes, within the day.
QString plusMinutes(const QString& hhmm, long minutes) {
    const long base =
        static_cast<long>(Val(hhmm.left(2))) * 60 + static_cast<long>(Val(hhmm.mid(3, 2)));
    long t = (base + minutes) % 1440;
    if (t < 0) t += 1440;
    return QStringLiteral("%1:%2")
        .arg(t / 60, 2, 10, QLatin1Char('0'))
        .arg(t % 60, 2, 10, QLatin1Char('0'));
}

bool isTime(const QString& text) {
    return text.size() == 5 && text.at(2) == QLatin1Char(':') && text.at(0).isDigit() &&
           text.at(1).isDigit() && text.at(3).isDigit() && text.at(4).isDigit();
}

QPointer<FrmWeek>& openWindow() {
    static QPointer<FrmWeek> w;
    return w;
}

const QString kSalesKey = QStringLiteral("דוח_מכירות");
const QString kNoticeKey = QStringLiteral("דוח_אירועי_השבוע");

} // namespace

FrmWeek::FrmWeek(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("FrmWeek"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("אירועי השבוע"));
    setLayoutDirection(Qt::RightToLeft);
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
    Form_Load();
}

FrmWeek::~FrmWeek() {
    // Closing must not store anything: the change handlers stop here, and
    // the focus moves while the controls go reach no handler.
    loading_ = true;
    disconnect(focusWatch_);
}

// --- Building --------------------------------------------------------------

void FrmWeek::buildWindow() {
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
    connect(כרטיסיה_שבת_שבוע, &QTabWidget::currentChanged, this, &FrmWeek::tabClicked);

    auto* buttons = new QHBoxLayout;
    auto* idCaption = makeLabel(this, QStringLiteral("מספר הרשומה:"));
    ID = makeLabel(this, QString());
    ID->setObjectName(QStringLiteral("ID"));
    ID->setMinimumWidth(40);
    buttons->addWidget(idCaption);
    buttons->addWidget(ID);
    buttons->addStretch(1);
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
    שנה->setEnterMode(YearBox::EnterMode::Signal);
    g->addWidget(שנה, 2, 1);
    mp_shna = new YearUpDown(שנה, box);
    mp_shna->setObjectName(QStringLiteral("mp_shna"));
    g->addWidget(mp_shna, 2, 2);
    g->addWidget(makeLabel(box, QStringLiteral("פרשיות:")), 3, 0);
    רשימת_פרשיות = new QComboBox(box);
    רשימת_פרשיות->setObjectName(QStringLiteral("רשימת_פרשיות"));
    רשימת_פרשיות->setEditable(true);
    רשימת_פרשיות->setInsertPolicy(QComboBox::NoInsert);
    רשימת_פרשיות->setMinimumWidth(150);
    g->addWidget(רשימת_פרשיות, 3, 1, 1, 2);
    רשימת_פרשיות->lineEdit()->installEventFilter(this);
    רשימת_פרשיות->installEventFilter(this);

    connect(מקום, &QComboBox::currentIndexChanged, this, &FrmWeek::placeClicked);
    connect(שעון, &QComboBox::currentIndexChanged, this, &FrmWeek::clockClicked);
    connect(שנה, &YearBox::yearChanged, this, &FrmWeek::yearChanged);
    connect(שנה, &YearBox::stepped, this, [this] { עדכן_record(); });
    connect(שנה, &YearBox::upDownPressed, this, [this] { עדכן_record(); });
    connect(שנה, &YearBox::enterPressed, this, [this] {
        if (רשימת_פרשיות->isVisible()) רשימת_פרשיות->setFocus(Qt::OtherFocusReason);
    });
    connect(רשימת_פרשיות, &QComboBox::activated, this, [this] { portionChosen(); });
    connect(רשימת_פרשיות, &QComboBox::editTextChanged, this, [this] { updateSoldRolesEnabled(); });
    return box;
}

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
    const QHash<QString, QString> offsetCaption = {
        {"זמן_מנחה_וקבלת_שבת", "יחסית להדלקת נרות"},
        {"זמן_שחרית_מניין_א", "יחסית להנץ החמה"},
        {"זמן_מנחה_מניין_ג", "יחסית לשקיעת החמה"},
        {"זמן_ערבית_מוצש", "יחסית לצאת השבת"},
    };
    int r = 0;
    for (const auto& [name, caption] : sabbathTimes) {
        const QString field = QString::fromUtf8(name);
        g->addWidget(makeLabel(times, QString::fromUtf8(caption)), r, 0);
        QLineEdit* box = makeTime(times, field);
        fieldBox.insert(field, box);
        selectOnFocus_ << box;
        captions_.insert(box, QString::fromUtf8(caption).chopped(1));
        g->addWidget(box, r, 1);
        if (offsetCaption.contains(field)) {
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
            o->group = new QButtonGroup(holder);
            o->group->addButton(o->plus, 0);
            o->group->addButton(o->minus, 1);
            o->box = makeText(holder, o->field);
            o->box->setFixedWidth(50);
            h->addWidget(o->plus);
            h->addWidget(o->minus);
            h->addWidget(o->box);
            h->addWidget(makeLabel(holder, offsetCaption.value(field)));
            h->addStretch(1);
            g->addWidget(holder, r, 2);
            const QString key = o->field;
            connect(o->group, &QButtonGroup::idClicked, this,
                    [this, key] { writeOffset(offset(key)); });
            connect(o->box, &QLineEdit::textChanged, this,
                    [this, key] { writeOffset(offset(key)); });
            o->box->installEventFilter(this);
        }
        ++r;
    }
    for (int i = 0; i < 4; ++i) {
        g->addWidget(makeLabel(times, QStringLiteral("אירוע נוסף:")), r, 0);
        QLineEdit* ev = makeText(times, indexed(QStringLiteral("ארוע_נוסף"), i));
        QLineEdit* tm = makeTime(times, indexed(QStringLiteral("זמן_נוסף"), i));
        fieldBox.insert(QStringLiteral("ארוע_נוסף%1").arg(i + 1), ev);
        fieldBox.insert(QStringLiteral("זמן_נוסף%1").arg(i + 1), tm);
        captions_.insert(tm, QStringLiteral("אירוע נוסף %1").arg(i + 1));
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
        QLineEdit* box = makeText(roles, QString::fromUtf8(name));
        box->setMinimumWidth(180);
        fieldBox.insert(box->objectName(), box);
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
    רשימת_חברים->setProperty("Tag", QString());
    רשימת_חברים->hide();
    רשימת_חברים->lineEdit()->installEventFilter(this);
    // The list is left when the focus goes anywhere but to the list or its
    // drop-down (by mouse, Tab or Enter).
    focusWatch_ = connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (!now || רשימת_חברים->property("Tag").toString().isEmpty()) return;
        if (now == רשימת_חברים || רשימת_חברים->isAncestorOf(now)) return;
        if (QWidget* popup = רשימת_חברים->view()->window();
            popup && (now == popup || popup->isAncestorOf(now)))
            return;
        roleListLeft();
    });
    row->addWidget(roles, 2);
    return page;
}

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
            fieldBox.insert(QStringLiteral("זמן_%1_חול%2").arg(p).arg(k + 1), box);
            captions_.insert(box,
                             QStringLiteral("%1 %2").arg(QString::fromUtf8(caption), minyan[k]));
            selectOnFocus_ << box;
            g->addWidget(box, r, k + 1);
        }
        ++r;
    }
    for (int i = 0; i < 5; ++i) {
        g->addWidget(makeLabel(frame, QStringLiteral("אירוע:")), r, 0);
        QLineEdit* ev = makeText(frame, indexed(QStringLiteral("ארוע"), i));
        QLineEdit* tm = makeTime(frame, indexed(QStringLiteral("זמן_ארוע"), i));
        fieldBox.insert(QStringLiteral("ארועי_השבוע%1").arg(i), ev);
        fieldBox.insert(QStringLiteral("זמן_ארועי_השבוע%1").arg(i), tm);
        captions_.insert(tm, QStringLiteral("אירוע %1").arg(i + 1));
        selectOnFocus_ << ev << tm;
        g->addWidget(tm, r, 1);
        g->addWidget(ev, r, 2, 1, 2);
        ++r;
    }
    g->setRowStretch(r, 1);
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
    for (int i = 0; i < 9; ++i) {
        g->addWidget(makeLabel(frame, QString::number(i + 1)), i, 0);
        ארוע_קבוע[i] = makeText(frame, indexed(QStringLiteral("ארוע_קבוע"), i));
        זמן_ארוע_קבוע[i] = makeTime(frame, indexed(QStringLiteral("זמן_ארוע_קבוע"), i));
        selectOnFocus_ << ארוע_קבוע[i] << זמן_ארוע_קבוע[i];
        g->addWidget(ארוע_קבוע[i], i, 1);
        g->addWidget(זמן_ארוע_קבוע[i], i, 2);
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
    connect(הצג_סכום, &QCheckBox::clicked, this, &FrmWeek::showSumsClicked);
    for (int i = 0; i < 17; ++i) {
        g->addWidget(makeLabel(honours, QString::number(i + 1)), i + 1, 0);
        עליה[i] = makeText(honours, indexed(QStringLiteral("עליה"), i));
        שם_עליה[i] = makeText(honours, indexed(QStringLiteral("שם_עליה"), i));
        סכום[i] = makeText(honours, indexed(QStringLiteral("סכום"), i));
        סכום[i]->setFixedWidth(80);
        selectOnFocus_ << עליה[i] << שם_עליה[i];
        g->addWidget(עליה[i], i + 1, 1);
        g->addWidget(שם_עליה[i], i + 1, 2);
        g->addWidget(סכום[i], i + 1, 3);
    }
    row->addWidget(honours, 3);

    auto* sold = new QGroupBox(QStringLiteral("מכירת תפקידים נוספים"), page);
    auto* s = new QGridLayout(sold);
    s->setVerticalSpacing(2);
    for (int i = 0; i < 7; ++i) {
        s->addWidget(makeLabel(sold, QString::number(i + 1)), i, 0);
        מכירה[i] = makeText(sold, indexed(QStringLiteral("מכירה"), i));
        שם_מכירה[i] = makeText(sold, indexed(QStringLiteral("שם_מכירה"), i));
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

// --- Enter order -------------------------------------------------------------

void FrmWeek::buildEnterOrder() {
    auto box = [this](const QString& field) { return fieldBox.value(field); };
    auto to = [this](QWidget* from, std::function<QWidget*()> target) {
        enterOrder_.insert(from, std::move(target));
    };
    auto fixed = [](QWidget* target) { return [target] { return target; }; };
    // "the first when enabled, else the second"
    auto either = [](QWidget* first, QWidget* second) {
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
    for (int k = 1; k <= 4; ++k) {
        to(box(QStringLiteral("ארוע_נוסף%1").arg(k)),
           fixed(box(QStringLiteral("זמן_נוסף%1").arg(k))));
        to(box(QStringLiteral("זמן_נוסף%1").arg(k)),
           fixed(k < 4 ? static_cast<QWidget*>(box(QStringLiteral("ארוע_נוסף%1").arg(k + 1)))
                       : שמור));
    }
    const QStringList prayers = {"שחרית", "מנחה", "ערבית"};
    for (int p = 0; p < 3; ++p)
        for (int k = 1; k <= 3; ++k) {
            QWidget* next = k < 3 ? box(QStringLiteral("זמן_%1_חול%2").arg(prayers[p]).arg(k + 1))
                            : p < 2 ? box(QStringLiteral("זמן_%1_חול1").arg(prayers[p + 1]))
                                    : box("ארועי_השבוע0");
            to(box(QStringLiteral("זמן_%1_חול%2").arg(prayers[p]).arg(k)), fixed(next));
        }
    for (int k = 0; k < 5; ++k) {
        to(box(QStringLiteral("ארועי_השבוע%1").arg(k)),
           fixed(box(QStringLiteral("זמן_ארועי_השבוע%1").arg(k))));
        to(box(QStringLiteral("זמן_ארועי_השבוע%1").arg(k)),
           fixed(k < 4 ? static_cast<QWidget*>(box(QStringLiteral("ארועי_השבוע%1").arg(k + 1)))
                       : שמור));
    }
    for (int i = 0; i < 9; ++i) {
        to(ארוע_קבוע[i], fixed(זמן_ארוע_קבוע[i]));
        to(זמן_ארוע_קבוע[i], fixed(ארוע_קבוע[(i + 1) % 9]));
    }
    for (int i = 0; i < 17; ++i) {
        to(עליה[i], fixed(שם_עליה[i]));
        to(שם_עליה[i], fixed(עליה[(i + 1) % 17]));
    }
    for (int i = 0; i < 7; ++i) {
        to(מכירה[i], fixed(שם_מכירה[i]));
        to(שם_מכירה[i], fixed(מכירה[(i + 1) % 7]));
    }
}

QWidget* FrmWeek::nextAfter(QWidget* from) {
    const auto it = enterOrder_.constFind(from);
    return it == enterOrder_.constEnd() ? nullptr : (*it)();
}

void FrmWeek::moveFocusOn(QWidget* from) {
    QWidget* next = nextAfter(from);
    // A target that is disabled or sits on a hidden page is skipped: the
    // focus stays.
    if (next && next->isEnabled() && next->isVisible()) next->setFocus(Qt::OtherFocusReason);
}

bool FrmWeek::eventFilter(QObject* watched, QEvent* event) {
    auto* w = qobject_cast<QWidget*>(watched);
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (w == רשימת_חברים->lineEdit()) {
                roleListEnter();
                return true;
            }
            if (w == רשימת_פרשיות->lineEdit() || w == רשימת_פרשיות) {
                if (כרטיסיה_שבת_שבוע->currentIndex() == 0)
                    fieldBox.value(QStringLiteral("קורא_בתורה"))->setFocus(Qt::OtherFocusReason);
                else if (כרטיסיה_שבת_שבוע->currentIndex() == 2)
                    ארוע_קבוע[0]->setFocus(Qt::OtherFocusReason);
                return true;
            }
            if (enterOrder_.contains(w)) {
                moveFocusOn(w);
                return true;
            }
        }
    } else if (type == QEvent::FocusIn) {
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            for (int i = 0; i < 9; ++i)
                if (e == זמן_ארוע_קבוע[i] && i < fixedTimesStored_.size()) {
                    fixedTimesAtFocus_.resize(9);
                    fixedTimesAtFocus_[i] = fixedTimesStored_[i];
                }
            if (roleBoxes_.contains(e)) {
                roleFocused(e);
            } else if (selectOnFocus_.contains(e)) {
                // After the box's own focus handling, which may move the caret.
                QPointer<QLineEdit> guard(e);
                QTimer::singleShot(0, e, [guard] {
                    if (guard && guard->hasFocus()) guard->selectAll();
                });
                e->selectAll();
            } else if (w == רשימת_פרשיות->lineEdit()) {
                QTimer::singleShot(0, e, [e] { e->selectAll(); });
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

// --- Opening -------------------------------------------------------------------

void FrmWeek::Form_Load() {
    // 1. Centred on the screen.
    adjustSize();
    if (QScreen* s = QApplication::primaryScreen()) {
        const QRect a = s->availableGeometry();
        move(a.left() + (a.width() - width()) / 2, a.top() + (a.height() - height()) / 2);
    }
    // 2.-3. The loading flag; the settings row is read afresh below.
    loading_ = true;
    QSqlDatabase db = DbMain();
    // 4. The calendar's places, in index order.
    {
        const QSignalBlocker block(מקום);
        מקום->clear();
        LUH luh;
        const int last = static_cast<int>(luh.NCitys());
        for (int i = 0; i <= last; ++i)
            מקום->addItem(QString::fromStdString(luh.City_Name(i)));
        מקום->setCurrentIndex(-1);
    }
    {
        const QSignalBlocker block(שעון);
        שעון->setCurrentIndex(-1);
    }
    // 5. Place and clock from the settings; their handlers store them back.
    const int city = static_cast<int>(ValNoNull(SettingValue(db, QStringLiteral("city"))));
    const int clk = static_cast<int>(ValNoNull(SettingValue(db, QStringLiteral("clk"))));
    מקום->setCurrentIndex(city >= 0 && city < מקום->count() ? city : 0);
    שעון->setCurrentIndex(clk == 1 ? 1 : 0);
    // 6. Today's year: runs the year change (the sold-roles loader clears
    // the loading flag).
    שנה->setText(ThisShna());
    // 7. Today's portion.
    רשימת_פרשיות->setEditText(ThisPrsha());
    // 8. The role holder list.
    loading_ = true;
    UpDataListID();
    // 9. The stored offsets.
    showOffsets();
    // 10. The week.
    loading_ = false;
    עדכן_record();
    LoadKvoeim();
    LoadAliot();
    LoadMecirot();
    // 11. Page 1.
    כרטיסיה_שבת_שבוע->setCurrentIndex(0);
    // 12. The sums choice, shown inverted.
    const QVariant hide = SettingValue(db, QStringLiteral("show_scum_bmcirot"));
    הצג_סכום->setChecked(!(hide.isValid() && !hide.isNull() && ValNoNull(hide) != 0));
    updateSoldRolesEnabled();
}

void FrmWeek::showOffsets() {
    for (Offset& o : offsets_) {
        const QVariant v = SettingValue(DbMain(), o.field);
        const double n = ValNoNull(v);
        (n > 0 ? o.plus : o.minus)->setChecked(true);
        const QString text = (!v.isValid() || v.isNull())
                                 ? QString()
                                 : QString::number(static_cast<long>(std::fabs(n)));
        o.box->setText(text);
        o.accepted = text;
    }
}

// --- Week choice -----------------------------------------------------------------

void FrmWeek::מעדכן_רשימת_פרשות() {
    const QSignalBlocker block(רשימת_פרשיות);
    רשימת_פרשיות->clear();
    LUH luh;
    luh.פרשיות_השנה(static_cast<double>(שנה->fullYear()));
    for (const std::string& name : luh.פרשות_השנה())
        רשימת_פרשיות->addItem(QString::fromStdString(name));
    רשימת_פרשיות->setCurrentIndex(-1);
    רשימת_פרשיות->clearEditText();
    updateSoldRolesEnabled();
}

void FrmWeek::yearChanged() {
    מעדכן_רשימת_פרשות();
    loadWeekParts();
}

void FrmWeek::portionChosen() {
    loadWeekParts();
}

void FrmWeek::loadWeekParts() {
    עדכן_record();
    LoadAliot();
    LoadMecirot();
}

void FrmWeek::השבוע_Click() {
    שנה->setText(ThisShna());
    רשימת_פרשיות->setEditText(ThisPrsha());
    loadWeekParts();
}

void FrmWeek::placeClicked(int index) {
    if (index < 0) return;
    SetSetting(DbMain(), QStringLiteral("city"), index);
    עדכן_זמנים();
}

void FrmWeek::clockClicked(int index) {
    if (index < 0) return;
    SetSetting(DbMain(), QStringLiteral("clk"), index);
    עדכן_זמנים();
}

void FrmWeek::tabClicked(int) {
    // QTabWidget shows exactly the selected page.
    updateReportButton();
}

void FrmWeek::updateReportButton() {
    bool on = hasRecord_;
    // The honours-sold list is launched from the sales page only while its
    // report is installed.
    if (כרטיסיה_שבת_שבוע->currentIndex() == 3 && !reports::FindReport(kSalesKey)) on = false;
    הצג->setEnabled(on);
}

void FrmWeek::updateSoldRolesEnabled() {
    // Sold roles belong to a week: with no portion there is none to file
    // them under.
    const bool on = !רשימת_פרשיות->currentText().trimmed().isEmpty();
    for (int i = 0; i < 7; ++i) {
        מכירה[i]->setEnabled(on);
        שם_מכירה[i]->setEnabled(on);
    }
}

// --- Times table ---------------------------------------------------------------

void FrmWeek::עדכן_זמנים() {
    if (loading_) return;
    const QString portion = רשימת_פרשיות->currentText();
    if (portion.isEmpty()) return;
    QSqlDatabase db = DbMain();
    const WeekTimes w = WeekOfPortion(
        שנה->text(), portion, static_cast<int>(ValNoNull(SettingValue(db, QStringLiteral("city")))),
        static_cast<int>(ValNoNull(SettingValue(db, QStringLiteral("clk")))));
    for (int i = 0; i < 7; ++i) {
        const DayTimes& r = w.rows[static_cast<std::size_t>(i)];
        זריחה[i]->setText(r.sunrise);
        שקיעה[i]->setText(r.sunset);
        מנחה_ג[i]->setText(r.minchaG);
        נוסף[i]->setText(r.last);
        חודש[i]->setText(r.month);
        יום[i]->setText(r.day);
    }
    כותרת_זמנים->setTitle(w.caption());
}

// --- Offsets ---------------------------------------------------------------------

FrmWeek::Offset& FrmWeek::offset(const QString& field) {
    for (Offset& o : offsets_)
        if (o.field == field) return o;
    return offsets_[0];
}

void FrmWeek::writeOffset(Offset& o) {
    if (loading_) return;
    QVariant value = NullValue();
    const QString text = o.box->text();
    if (!text.isEmpty()) {
        const double minutes = std::trunc(std::fabs(Val(text)));
        if (minutes > kMaxOffset) {
            // Beyond a day: refused, the last offset stays.
            MsgBox(QStringLiteral("ההפרש צריך להיות בין 0 ל-%1 דקות").arg(kMaxOffset),
                   vb::vbOKOnly + kMsgStyleDefault, QString(), this);
            loading_ = true;
            o.box->setText(o.accepted);
            loading_ = false;
            return;
        }
        value = o.plus->isChecked() ? minutes : -minutes;
    }
    o.accepted = text;
    SetSetting(DbMain(), o.field, value);
    runOffset(o);
}

void FrmWeek::runOffset(const Offset& o) {
    QLineEdit* target = fieldBox.value(o.timeField);
    const long minutes = static_cast<long>(ValNoNull(SettingValue(DbMain(), o.field)));
    const QString reference = o.reference[o.row]->text();
    if (o.box->text().isEmpty() || !isTime(reference)) {
        // No offset (or no times table yet): the time is typed by hand.
        target->setEnabled(true);
        return;
    }
    target->setText(plusMinutes(reference, minutes));
    target->setEnabled(false);
}

void FrmWeek::עדכן_מנחה() {
    runOffset(offset(QStringLiteral("הפרש_מנחה")));
}
void FrmWeek::עדכן_שחרית() {
    runOffset(offset(QStringLiteral("הפרש_שחרית")));
}
void FrmWeek::עדכן_מנחה_מוצש() {
    runOffset(offset(QStringLiteral("הפרש_מנחה_מוצש")));
}
void FrmWeek::עדכן_ערבית() {
    runOffset(offset(QStringLiteral("הפרש_ערבית")));
}

// --- The weekly record -------------------------------------------------------------

void FrmWeek::עדכן_record() {
    if (loading_) return;
    hasRecord_ = false;
    הצג->setEnabled(false);
    עדכן_זמנים();
    ID->clear();
    for (QLineEdit* r : roleBoxes_)
        r->clear();
    const QStringList& fields = RecordFields();
    for (int i = 6; i < 14; ++i)
        fieldBox.value(fields[i])->clear();
    עדכן_מנחה();
    עדכן_שחרית();
    עדכן_מנחה_מוצש();
    עדכן_ערבית();
    for (int i = 14; i < fields.size(); ++i)
        fieldBox.value(fields[i])->clear();

    QSqlDatabase db = DbMain();
    const qint64 id = FindWeek(db, שנה->text(), רשימת_פרשיות->currentText());
    if (id <= 0) return;
    const FieldValues row = LoadWeek(db, id);
    if (row.isEmpty()) return;
    hasRecord_ = true;
    updateReportButton();
    ID->setText(QString::number(id));
    auto valueOf = [&row](const QString& field) {
        for (const auto& [f, v] : row)
            if (f == field) return v;
        return QVariant();
    };
    for (const QString& f : fields) {
        QLineEdit* box = fieldBox.value(f);
        const QVariant v = valueOf(f);
        box->setText(IsTimeField(f) ? TimeBoxText(v) : VbText(NoNull(v)));
        if (f == QStringLiteral("זמן_מנחה_וקבלת_שבת")) עדכן_מנחה();
        if (f == QStringLiteral("זמן_ערבית_מוצש")) עדכן_ערבית();
    }
}

QString FrmWeek::boxCaption(const QLineEdit* box) const {
    return captions_.value(const_cast<QLineEdit*>(box), box->objectName());
}

void FrmWeek::שמור_Click() {
    if (שנה->value() < 1) {
        MsgBox(QStringLiteral("בחר שנה"), vb::vbOKOnly + kMsgStyleDefault, QString(), this);
        שנה->setFocus(Qt::OtherFocusReason);
        return;
    }
    const QString portion = רשימת_פרשיות->currentText();
    if (portion.trimmed().isEmpty()) {
        MsgBox(QStringLiteral("בחר פרשה מתאימה לשנה זו"), vb::vbOKOnly + kMsgStyleDefault,
               QString(), this);
        רשימת_פרשיות->setFocus(Qt::OtherFocusReason);
        return;
    }
    FieldValues values;
    for (const QString& f : RecordFields()) {
        QLineEdit* box = fieldBox.value(f);
        QVariant v;
        if (IsTimeField(f)) {
            if (!StoredTime(box->displayText(), &v)) {
                QWidget* page = box;
                while (page && page->parentWidget() && כרטיסיה_שבת_שבוע->indexOf(page) < 0)
                    page = page->parentWidget();
                if (כרטיסיה_שבת_שבוע->indexOf(page) >= 0) כרטיסיה_שבת_שבוע->setCurrentWidget(page);
                MsgBox(QStringLiteral(
                           "השעה בתיבה \"%1\" אינה תקינה: %2\r\nשעות 00 עד 23, דקות 00 עד 59")
                           .arg(boxCaption(box), box->displayText()),
                       vb::vbOKOnly + kMsgStyleDefault, QString(), this);
                box->setFocus(Qt::OtherFocusReason);
                return;
            }
        } else {
            v = box->text().isEmpty() ? NullValue() : QVariant(box->text());
        }
        values.append({f, v});
    }
    QString error;
    if (StoreWeek(DbMain(), שנה->text(), portion, values, &error) < 0) {
        MsgBox(QStringLiteral("השבוע לא נשמר: ") + error,
               vb::vbOKOnly + vb::vbCritical + kMsgStyleDefault, QString(), this);
        return;
    }
    עדכן_record();
    שנה->setFocus(Qt::OtherFocusReason);
}

void FrmWeek::מחק_Click() {
    const qint64 id = static_cast<qint64>(Val(ID->text()));
    if (id <= 0) return;
    QSqlDatabase db = DbMain();
    const FieldValues row = LoadWeek(db, id);
    if (row.isEmpty()) return;
    QString year, portion;
    for (const auto& [f, v] : row) {
        if (f == QStringLiteral("שנה")) year = VbText(v);
        if (f == QStringLiteral("פרשה")) portion = VbText(v);
    }
    const int answer =
        MsgBox(QStringLiteral("אשר אם ברצונך למחוק רשומה זו !!!\r\nארועי שבת פרשת ") + portion +
                   QStringLiteral("\r\nבשנת ") + year,
               vb::vbYesNo + kMsgStyleDefault, QString(), this);
    if (answer == vb::vbNo) return;
    QString error;
    if (!DeleteWeek(db, id, &error)) {
        MsgBox(QStringLiteral("הרשומה לא נמחקה: ") + error,
               vb::vbOKOnly + vb::vbCritical + kMsgStyleDefault, QString(), this);
        return;
    }
    עדכן_record();
}

// --- Fixed events, sold roles, honours -----------------------------------------------

void FrmWeek::LoadKvoeim() {
    loading_ = true;
    const QVector<Slot> entries = LoadFixedEvents(DbMain());
    fixedTimesStored_.clear();
    for (int i = 0; i < 9; ++i) {
        ארוע_קבוע[i]->setText(VbText(NoNull(entries[i].first)));
        זמן_ארוע_קבוע[i]->setText(TimeBoxText(entries[i].second));
        fixedTimesStored_ << entries[i].second;
    }
    fixedTimesAtFocus_ = fixedTimesStored_;
    loading_ = false;
}

void FrmWeek::SaveKvoeim() {
    if (loading_) return;
    QVector<Slot> entries(9);
    fixedTimesStored_.resize(9);
    for (int i = 0; i < 9; ++i) {
        const QString event = ארוע_קבוע[i]->text();
        entries[i].first = event.isEmpty() ? NullValue() : QVariant(event);
        QVariant time;
        if (StoredTime(זמן_ארוע_קבוע[i]->displayText(), &time)) {
            זמן_ארוע_קבוע[i]->setStyleSheet(QString());
            זמן_ארוע_קבוע[i]->setToolTip(QString());
            fixedTimesStored_[i] = time;
        } else {
            // Out of range: marked, and the slot keeps the time it held
            // when its box got the focus.
            fixedTimesStored_[i] = fixedTimesAtFocus_.value(i);
            זמן_ארוע_קבוע[i]->setStyleSheet(QStringLiteral("color: red"));
            זמן_ארוע_קבוע[i]->setToolTip(
                QStringLiteral("שעה לא תקינה: שעות 00 עד 23, דקות 00 עד 59"));
        }
        entries[i].second = fixedTimesStored_[i].isValid() ? fixedTimesStored_[i] : NullValue();
    }
    QString error;
    if (!SaveFixedEvents(DbMain(), entries, &error))
        MsgBox(QStringLiteral("האירועים הקבועים לא נשמרו: ") + error,
               vb::vbOKOnly + vb::vbCritical + kMsgStyleDefault, QString(), this);
}

void FrmWeek::LoadAliot() {
    for (int i = 0; i < 17; ++i) {
        עליה[i]->clear();
        שם_עליה[i]->clear();
        סכום[i]->clear();
    }
    const QVector<Honour> honours = LoadHonours(שנה->text(), רשימת_פרשיות->currentText());
    for (int i = 0; i < honours.size() && i < 17; ++i) {
        עליה[i]->setText(honours[i].honour);
        שם_עליה[i]->setText(honours[i].member);
        סכום[i]->setText(honours[i].amount);
    }
}

void FrmWeek::LoadMecirot() {
    loading_ = true;
    for (int i = 0; i < 7; ++i) {
        מכירה[i]->clear();
        שם_מכירה[i]->clear();
    }
    const QVector<Slot> entries = LoadSoldRoles(DbMain(), שנה->text(), רשימת_פרשיות->currentText());
    for (int i = 0; i < entries.size() && i < 7; ++i) {
        מכירה[i]->setText(VbText(NoNull(entries[i].first)));
        שם_מכירה[i]->setText(VbText(NoNull(entries[i].second)));
    }
    loading_ = false;
}

void FrmWeek::SaveMecirot() {
    if (loading_) return;
    const QString portion = רשימת_פרשיות->currentText();
    if (portion.trimmed().isEmpty()) return;
    QVector<Slot> entries(7);
    for (int i = 0; i < 7; ++i) {
        const QString role = מכירה[i]->text(), buyer = שם_מכירה[i]->text();
        entries[i] = {role.isEmpty() ? NullValue() : QVariant(role),
                      buyer.isEmpty() ? NullValue() : QVariant(buyer)};
    }
    QString error;
    if (!SaveSoldRoles(DbMain(), שנה->text(), portion, entries, &error))
        MsgBox(QStringLiteral("רשימת התפקידים לא נשמרה: ") + error,
               vb::vbOKOnly + vb::vbCritical + kMsgStyleDefault, QString(), this);
}

void FrmWeek::showSumsClicked(bool checked) {
    SetSetting(DbMain(), QStringLiteral("show_scum_bmcirot"), !checked);
}

// --- Role holder list ---------------------------------------------------------------

void FrmWeek::UpDataListID() {
    רשימת_חברים->clear();
    const QStringList names = RoleHolderNames(DbMain());
    for (const QString& n : names)
        רשימת_חברים->addItem(n);
}

void FrmWeek::roleFocused(QLineEdit* box) {
    box->selectAll();
    רשימת_חברים->setGeometry(box->geometry().left(), box->geometry().top(), box->width(),
                             רשימת_חברים->sizeHint().height());
    רשימת_חברים->show();
    רשימת_חברים->raise();
    רשימת_חברים->setProperty("Tag", box->objectName());
    רשימת_חברים->setCurrentIndex(-1);
    רשימת_חברים->setEditText(box->text());
    רשימת_חברים->setFocus(Qt::OtherFocusReason);
    רשימת_חברים->lineEdit()->selectAll();
    // The list opens its drop-down when it takes the focus.
    רשימת_חברים->showPopup();
}

void FrmWeek::roleListEnter() {
    const QString tag = רשימת_חברים->property("Tag").toString();
    QLineEdit* box = nullptr;
    for (QLineEdit* r : roleBoxes_)
        if (r->objectName() == tag) box = r;
    if (!box) return;
    רשימת_חברים->hidePopup();
    box->setText(רשימת_חברים->currentText());
    moveFocusOn(box);
}

void FrmWeek::roleListLeft() {
    const QString tag = רשימת_חברים->property("Tag").toString();
    for (QLineEdit* r : roleBoxes_)
        if (r->objectName() == tag) r->setText(רשימת_חברים->currentText());
    רשימת_חברים->hidePopup();
    רשימת_חברים->hide();
    רשימת_חברים->setProperty("Tag", QString());
    רשימת_חברים->setCurrentIndex(-1);
}

// --- Report button -------------------------------------------------------------------

void FrmWeek::הצג_Click() {
    QString key, parameter;
    if (כרטיסיה_שבת_שבוע->currentIndex() == 3) {
        key = kSalesKey;
        parameter = שנה->text() + QStringLiteral(":") + רשימת_פרשיות->currentText();
    } else {
        key = kNoticeKey;
        parameter = ID->text();
    }
    reports::report rep(this);
    rep.שם_דוח->setText(key);
    rep.תיאור_דוח->setText(parameter);
    rep.הפעל_דוח(rep.הצג(), 1);
    rep.מ_->setText(QStringLiteral("1"));
    rep.עד_->setText(rep.מספר_הדפים->text());
    rep.exec();
}

FrmWeek* ShowFrmWeek(QWidget* parent) {
    QPointer<FrmWeek>& w = openWindow();
    if (!w) w = new FrmWeek(parent);
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}

} // namespace tovel::week
