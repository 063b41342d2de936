// The calendar window: building, loading, menus, views, answers and closing.
#include "calwindow/kezv.h"

#include "calwindow/handover.h"
#include "common/dbmain.h"
#include "common/global.h"
#include "db/placeclock.h"
#include "db/settings.h"
#include "platform/fonts.h"
#include "platform/msgbox.h"
#include "platform/regional.h"
#include "platform/twips.h"
#include "reports/engine/report.h"
#include "reports/engine/reportregistry.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace tovel::calwindow {

namespace {
// One slot for the whole run, made on first use and handed out by reference, so that
// setReportRunner and the report menu reach the same object. Empty means that the report window is
// shown with exec().
std::function<void(reports::report&)>& reportRunner() {
    static std::function<void(reports::report&)> r;
    return r;
}
std::function<void(kezv&)>& shownHook() {
    static std::function<void(kezv&)> h;
    return h;
}
// Form_Load reads this while a window is being constructed, so a date set later reaches the next
// window and not an open one.
std::optional<QString>& starStart() {
    static std::optional<QString> s;
    return s;
}

// The two captions double as the state of the sunset toggle: the menu handler compares the item's
// text with them. Each names what the next click does, so "בטל" stands while the sunset is on.
// Rewording a caption here changes both sides together; a literal elsewhere would break the
// comparison.
const QString kSunsetOn = QStringLiteral("בטל שקיעה בהד\"נ");
const QString kSunsetOff = QStringLiteral("הוסף שקיעה בהד\"נ");

// Room that the window's caption and borders take of its outer height.
constexpr int kOuterAllowance = 600;
} // namespace

// Every number but 1 gives the winter name, so a value outside 0 and 1 still has a caption.
QString ClockName(int clock) {
    return clock == 1 ? QStringLiteral("קיץ") : QStringLiteral("חורף");
}

void kezv::setReportRunner(std::function<void(reports::report&)> runner) {
    reportRunner() = std::move(runner);
}
void kezv::setShownHook(std::function<void(kezv&)> hook) {
    shownHook() = std::move(hook);
}
void kezv::setCommandLineStart(std::optional<QString> text) {
    starStart() = std::move(text);
}
std::optional<QString> kezv::commandLineStart() {
    return starStart();
}

// Controls must exist before Form_Load, which fills them and calls the menu handlers on them.
// Deletion on close stays off because GetDate and ShowCalendar hold the window on the stack, and
// GetDate reads the answer after exec() returns.
kezv::kezv(QWidget* parent, std::optional<QString> start) : QDialog(parent) {
    setObjectName(QStringLiteral("kezv"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    setLayoutDirection(Qt::RightToLeft);
    buildWindow();
    Form_Load(start);
}

// Form_Unload does nothing here when done() or closeEvent() has run it. A window destroyed without
// being closed still gets its empty answer written and the date format put back.
kezv::~kezv() {
    Form_Unload();
    // The controls go first, while the calendar object they report to lives.
    QWidget* body = body_;
    // The member is cleared before the delete because removing the fields can still send them
    // events: eventFilter and layoutStrips both return at once when body_ is null.
    body_ = nullptr;
    delete body;
}

void kezv::buildWindow() {
    menu_ = new QMenuBar(this);
    menu_->setObjectName(QStringLiteral("menu"));
    // layoutStrips places the bar by hand and applyView adds its height to the window's, so it has
    // to stay a widget inside the window.
    menu_->setNativeMenuBar(false);
    body_ = new QWidget(this);
    body_->setObjectName(QStringLiteral("body"));
    buildMenus();
    buildFields(body_);
    buildPanels(body_);
    buildGrid(body_);

    picture2_ = new QWidget(body_);
    picture2_->setObjectName(QStringLiteral("Picture2"));
    אסמכתא_ = new QPushButton(
        QStringLiteral(" זמני היום חושבו לשיטת הגר\"א       אין לסמוך במדוייק ללא בדיקה        לחץ "
                       "כאן להסבר"),
        picture2_);
    אסמכתא_->setObjectName(QStringLiteral("אסמכתא"));
    connect(אסמכתא_, &QPushButton::clicked, this, [this] { אסמכתא_Click(); });

    רקע_SW_ = new QWidget(body_);
    רקע_SW_->setObjectName(QStringLiteral("רקע_SW"));
    אישור_ = new QPushButton(QStringLiteral("אישור"), רקע_SW_);
    אישור_->setObjectName(QStringLiteral("אישור"));
    אישור_->setFont(makeFont(QStringLiteral("David"), 18, true));
    בטל_ = new QPushButton(QStringLiteral("ביטול"), רקע_SW_);
    בטל_->setObjectName(QStringLiteral("בטל"));
    בטל_->setFont(makeFont(QStringLiteral("David"), 18, true));
    connect(אישור_, &QPushButton::clicked, this, [this] { אישור_Click(); });
    connect(בטל_, &QPushButton::clicked, this, [this] { בטל_Click(); });

    text10_ = new QLineEdit(body_);
    text10_->setObjectName(QStringLiteral("Text1(10)"));
    text10_->setReadOnly(true);
    placeTwips(text10_, 3495, 9015, 1215, 315);
    auto* daysLabel = new QLabel(QStringLiteral("ימים מהבריאה"), body_);
    placeTwips(daysLabel, 4710, 9075, 1215, 255);
    // Both lie below the window's visible area: the box keeps the day number
    // for whoever reads it, out of the user's way.
    text10_->hide();
    daysLabel->hide();
}

void kezv::buildMenus() {
    auto action = [this](const QString& name, const QString& caption) {
        auto* a = new QAction(caption, this);
        a->setObjectName(name);
        return a;
    };
    היום_ = action(QStringLiteral("היום"), QStringLiteral("היום"));
    connect(היום_, &QAction::triggered, this, [this] { היום_Click(); });
    menu_->addAction(היום_);

    view_[0] = action(QStringLiteral("זמנים_ארועים_חודשי(0)"), QStringLiteral("זמנים\\ארועים"));
    view_[1] = action(QStringLiteral("זמנים_ארועים_חודשי(1)"), QStringLiteral("חודשי"));
    for (int i = 0; i < 2; ++i) {
        connect(view_[i], &QAction::triggered, this, [this, i] { זמנים_ארועים_חודשי_Click(i); });
        menu_->addAction(view_[i]);
    }
    kind_ = action(QStringLiteral("אזרחי_עברי"), QStringLiteral("אזרחי"));
    connect(kind_, &QAction::triggered, this, [this] { אזרחי_עברי_Click(); });
    menu_->addAction(kind_);

    בחר_מקום_ = menu_->addMenu(QString());
    בחר_מקום_->setObjectName(QStringLiteral("בחר_מקום"));
    // The index is the city number passed to luh_.setcity and also the position in places_, which
    // holds exactly 77 entries, 0 to 76.
    for (int i = 0; i <= 76; ++i) {
        QAction* a = action(QStringLiteral("מקומות(%1)").arg(i), PlaceDisplayName(i));
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, [this, i] { מקומות_Click(i); });
        בחר_מקום_->addAction(a);
        places_[static_cast<std::size_t>(i)] = a;
    }

    בחר_שעון_ = menu_->addMenu(QString());
    בחר_שעון_->setObjectName(QStringLiteral("בחר_שעון"));
    for (int i = 0; i < 2; ++i) {
        QAction* a = action(QStringLiteral("שעונים(%1)").arg(i), ClockName(i));
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, [this, i] { שעונים_Click(i); });
        בחר_שעון_->addAction(a);
        clocks_[static_cast<std::size_t>(i)] = a;
    }
    // The separator takes slot 0 so that slots 1 to 3 match the offset in hours. It also lets
    // שעונים_Click hide the line together with the three offsets.
    offsets_[0] = בחר_שעון_->addSeparator();
    offsets_[0]->setObjectName(QStringLiteral("קיץ(0)"));
    for (int i = 1; i <= 3; ++i) {
        QAction* a = action(QStringLiteral("קיץ(%1)").arg(i),
                            QStringLiteral(" הפרש שעון קיץ %1 שעות").arg(i));
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, [this, i] { קיץ_Click(i); });
        בחר_שעון_->addAction(a);
        offsets_[static_cast<std::size_t>(i)] = a;
    }

    הדפס_ = menu_->addMenu(QStringLiteral("דוחות"));
    הדפס_->setObjectName(QStringLiteral("הדפס"));
    // The order must match the report keys in הצג_דוחות_Click, since the two lists are joined by
    // index alone.
    const char* captions[] = {"זמני היום", "לוח שבועי", "חודשי", "הדלקת נרות שנתי"};
    for (int i = 0; i < 4; ++i) {
        QAction* a = action(QStringLiteral("הצג_דוחות(%1)").arg(i), QString::fromUtf8(captions[i]));
        connect(a, &QAction::triggered, this, [this, i] { הצג_דוחות_Click(i); });
        הדפס_->addAction(a);
        reports_[static_cast<std::size_t>(i)] = a;
    }
    הדפס_->addSeparator();
    sunset_ = action(QStringLiteral("שקיעה_בהדלקת_נרות"), QStringLiteral("הוסף שקיעה לדוח הד\"נ"));
    connect(sunset_, &QAction::triggered, this, [this] { שקיעה_בהדלקת_נרות_Click(); });
    הדפס_->addAction(sunset_);

    סגור_ = action(QStringLiteral("סגור"), QStringLiteral("סגור"));
    connect(סגור_, &QAction::triggered, this, [this] { סגור_Click(); });
    menu_->addAction(סגור_);
}

void kezv::Form_Load(const std::optional<QString>& start) {
    // 1.-2. Answer state; the run's date format, put back at closing.
    answered_ = false;
    // The read must come before the write: the other way round, Form_Unload would put back
    // "dd/MM/yyyy" and the run's own format would be lost.
    GetLocale(LOCALE_SSHORTDATE, savedDatFrmt_);
    SetLocale(LOCALE_SSHORTDATE, QStringLiteral("dd/MM/yyyy"));
    // 4. Caption.
    setWindowTitle(QStringLiteral("לוח שנה נצחי"));
    // 5.-7. Start date: a "*" date of the run, else the caller's; a start
    // that is no date opens on today, still in picker use.
    const QString today = FrmtDat(QVariant(QStringLiteral("היום")));
    QString s = today;
    // A "*" date wins even over the start passed by GetDate, and it turns a window opened by
    // ShowCalendar into picker use, with OK and Cancel.
    const std::optional<QString> given = starStart() ? starStart() : start;
    noDateIn_ = !given.has_value();
    if (given && LUH::IsKezv(given->toStdString())) s = FrmtDat(QVariant(*given));
    startDat_ = s;
    // 8. OK and Cancel in picker use only.
    רקע_SW_->setVisible(!noDateIn_);
    // 10. The design columns.
    for (int k = 1; k <= 7; ++k)
        headers_[static_cast<std::size_t>(k - 1)]->setTag(QString::number(DesignColumnLeft(k)));
    // The week calendar belongs to the weekly schedule: offered once its
    // report is there.
    reports_[1]->setEnabled(reports::FindReport(QStringLiteral("ReWeek")) != nullptr);
    // 13.-14. Settings: the sunset toggle's caption.
    QSqlDatabase db = DbMain();
    sunset_->setText(SettingValue(db, QStringLiteral("shekiaBnrot")).toBool() ? kSunsetOn
                                                                              : kSunsetOff);
    // 15.-19. Place, clock and summer offset.
    menusReady_ = false;
    SetPlaceClock(luh_, StoredPlaceClock(db));
    // Going through the click handlers sets the check marks, the menu titles and luh_ as a user's
    // choice would, and stores the place and clock again. While menusReady_ is false they skip
    // RefreshDay, because the start date has not been put into luh_ yet.
    מקומות_Click(static_cast<int>(luh_.city()));
    שעונים_Click(luh_.Clock());
    for (int i = 1; i <= 3; ++i) {
        offsets_[static_cast<std::size_t>(i)]->setVisible(luh_.Clock() == 1);
        offsets_[static_cast<std::size_t>(i)]->setChecked(false);
    }
    // An offset outside 1 to 3, such as 0, leaves the three items unchecked and never indexes past
    // the array.
    const int n = static_cast<int>(luh_.Nקיץ());
    if (n >= 1 && n <= 3) offsets_[static_cast<std::size_t>(n)]->setChecked(true);
    menusReady_ = true;
    // 20.-21. The date.
    if (!SetCivilDate(luh_, startDat_)) {
        startDat_ = FrmtDat(QVariant(QStringLiteral("היום")));
        SetCivilDate(luh_, startDat_);
    }
    luh_.setDATswp(false);
    RefreshDay();
    // 22. The day panel; collapsed in picker use.
    זמנים_ארועים_חודשי_Click(0);
    // timesFlag_ starts false, so the first call opens the day panel and this second one, finding
    // no grid, closes it again. In picker use the outer height thus goes from 8370 twips to 1910.
    if (!noDateIn_) זמנים_ארועים_חודשי_Click(0);
    // 9. Centred on the screen (after the first size is known).
    if (QScreen* sc = QApplication::primaryScreen()) {
        const QRect a = sc->availableGeometry();
        move(a.x() + (a.width() - width()) / 2, a.y() + (a.height() - height()) / 2);
    }
}

// Reached from done(), closeEvent() and the destructor, often more than once for one closing. The
// flag is set before anything else because the message box in answerWith can take the focus from a
// field, and the field's focus-out handler ignores an unloaded window.
void kezv::Form_Unload() {
    if (unloaded_) return;
    unloaded_ = true;
    // OK and Cancel have set answered_ by now. Esc, the close button and סגור have not, so an
    // empty answer replaces the one that an earlier window left in link.kezv.
    if (!answered_) answerWith(QString());
    SetLocale(LOCALE_SSHORTDATE, savedDatFrmt_);
}

// The answer is kept in memory before the file is tried, so a failed write costs the outside
// program its answer but GetDate still returns the date.
void kezv::answerWith(const QString& text) {
    answer_ = text;
    QString error;
    if (!PutDate(text, &error))
        MsgBox(error, vb::vbExclamation + kMsgStyleDefault, QString(), this);
}

// accept() and reject() both end here, which makes this the common way out for the buttons, Esc
// and סגור.
void kezv::done(int r) {
    Form_Unload();
    QDialog::done(r);
}

void kezv::closeEvent(QCloseEvent* e) {
    Form_Unload();
    QDialog::closeEvent(e);
}

void kezv::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (שנה_) שנה_->setFocus();
    if (shownHook()) {
        // The hook is copied and run from the event loop, after this event is finished. Having the
        // window as context drops the call if the window is destroyed first.
        auto hook = shownHook();
        QTimer::singleShot(0, this, [this, hook] { hook(*this); });
    }
}

void kezv::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    layoutStrips();
}

// Strips are stacked upwards from the bottom edge: OK and Cancel lowest, the אסמכתא button above
// them, or at the very bottom when the first strip is hidden.
void kezv::layoutStrips() {
    if (!menu_ || !body_) return;
    const int mh = menu_->sizeHint().height();
    menu_->setGeometry(0, 0, width(), mh);
    body_->setGeometry(0, mh, width(), std::max(0, height() - mh));
    int bottom = body_->height();
    const int w = body_->width();
    // isVisibleTo tells whether the strip would show with its window. isVisible would be false for
    // everything during Form_Load, when the window is not on the screen yet.
    if (רקע_SW_->isVisibleTo(this)) {
        const int h = twipsToPixels(405);
        bottom -= h;
        רקע_SW_->setGeometry(0, bottom, w, h);
        // This half takes the odd pixel: a width of 607 gives 303 to Cancel and 304 to OK, with no
        // gap between them.
        אישור_->setGeometry(w / 2, 0, w - w / 2, h);
        בטל_->setGeometry(0, 0, w / 2, h);
    }
    if (picture2_->isVisibleTo(this)) {
        const int h = twipsToPixels(330);
        bottom -= h;
        picture2_->setGeometry(0, bottom, w, h);
        אסמכתא_->setGeometry(0, 0, w, h);
    }
}

bool kezv::gridShown() const {
    return חודשי_ && חודשי_->isVisibleTo(this);
}

// Handlers that change the date, place or clock alter luh_ first and then call this to bring the
// fields, the day panel and the grid into line with it.
void kezv::RefreshDay() {
    luh_.setDATswp(false);
    fillFields();
    fillDayPanel();
    גלה_לחצנים();
    עדכן_תאריך();
}

// --- Menus ------------------------------------------------------------------

void kezv::היום_Click() {
    SetCivilDate(luh_, FrmtDat(QVariant(QStringLiteral("היום"))));
    luh_.setDATswp(false);
    RefreshDay();
}

// The choice is held in the caption itself, which buildMenus starts as "אזרחי"; there is no
// separate flag.
void kezv::אזרחי_עברי_Click() {
    kind_->setText(kind_->text() == QStringLiteral("אזרחי") ? QStringLiteral("עברי")
                                                            : QStringLiteral("אזרחי"));
    עדכן_תאריך();
}

void kezv::סגור_Click() {
    reject();
}

void kezv::אישור_Click() {
    // Both steps must come before accept(), which runs Form_Unload: with answered_ still false,
    // that would overwrite the chosen date with an empty answer.
    answerWith(QString::fromStdString(luh_.Dforeign()));
    answered_ = true;
    accept();
}

void kezv::בטל_Click() {
    answerWith(QString());
    answered_ = true;
    reject();
}

// Three views come from two states. Collapsed: 0 opens the times, 1 the grid. Times showing: 0
// collapses, 1 goes to the grid. Grid showing: 0 goes back to the times, 1 collapses. timesFlag_
// is true in both open views, so the grid is never shown without it.
void kezv::זמנים_ארועים_חודשי_Click(int index) {
    bool grid = gridShown();
    if (!timesFlag_) {
        timesFlag_ = true;
        grid = index == 1;
    } else if (index == 0) {
        if (grid)
            grid = false;
        else
            timesFlag_ = false;
    } else {
        if (grid) {
            grid = false;
            timesFlag_ = false;
        } else {
            grid = true;
        }
    }
    view_[0]->setProperty("Tag", timesFlag_ ? QStringLiteral("-1") : QStringLiteral("0"));
    // The widget's own visibility is the record of the grid state that gridShown() reads, so it
    // has to be set before applyView asks.
    חודשי_->setVisible(grid);
    applyView();
}

void kezv::applyView() {
    const bool grid = gridShown();
    timesFrame_->setVisible(timesFlag_);
    eventsFrame_->setVisible(timesFlag_);
    mitzvaFrame_->setVisible(timesFlag_);
    // Outer height in twips: 7990 open and 1530 collapsed as a plain calendar, 8370 and 1910 in
    // picker use, where the OK and Cancel strip needs room.
    heightTwips_ = (timesFlag_ ? 7690 : 1230) + (noDateIn_ ? 300 : 680);
    // The fixed size is the inner one, so the caption and border allowance comes off and the menu
    // bar, measured in pixels, is added. A collapsed picker gets 1910 - 600 = 1310 twips below its
    // menu.
    setFixedSize(twipsToPixels(9090),
                 menu_->sizeHint().height() + twipsToPixels(heightTwips_ - kOuterAllowance));
    if (grid) עדכן_תאריך();
    kind_->setVisible(grid);
    picture2_->setVisible(timesFlag_);
    בחר_שעון_->menuAction()->setVisible(timesFlag_);
    בחר_מקום_->menuAction()->setVisible(timesFlag_);
    // Called directly because setFixedSize brings no resize event at once while the window is
    // hidden, nor when the size stays the same.
    layoutStrips();
}

void kezv::הצג_דוחות_Click(int index) {
    static const char* keys[] = {"ReTimDay", "ReWeek", "ReMon", "ReNerot"};
    if (index < 0 || index > 3) return;
    reports::report rep(this);
    rep.שם_דוח->setText(QString::fromUtf8(keys[index]));
    // The yearly candle report takes the Hebrew year of the chosen date; the other three take its
    // civil date.
    rep.תיאור_דוח->setText(index == 3 ? QString::number(luh_.DATshna())
                                      : QString::fromStdString(luh_.תאריך_לועזי(true)));
    rep.הפעל_דוח(rep.הצג(), 1);
    rep.מ_->setText(QStringLiteral("1"));
    rep.עד_->setText(rep.מספר_הדפים->text());
    if (reportRunner())
        reportRunner()(rep);
    else
        rep.exec();
}

void kezv::אסמכתא_Click() {
    setFocus();
    const QString rn = QStringLiteral("\r\n");
    const QString text =
        QStringLiteral("זמני הזריחה והשקיעה למקומות שלהלן ירושלים, תל-אביב, באר-שבע, חיפה, וטבריה, "
                       "מודיעין, ואשקלון.") +
        rn + rn +
        QStringLiteral("חושבו לפי הזמן האסטרונומי בתוספת ההפרש המתבקש מהגובה המקומי וגובה האופק "
                       "והמרחק שבניהם") +
        rn + rn + rn + QStringLiteral("בשאר המקומות החישוב נעשה על פי האסטרונומי בלבד") + rn + rn +
        QStringLiteral("ויש צורך לחשב את ההפרש כתוצאה מהגבהים והמרחקים המשתנים בעונות השנה") + rn +
        rn +
        QStringLiteral("אופק מוסתר בכיוון הזריחה גורם לזריחה מאוחרת תלוי בגובה ובמרחק ההרים "
                       "המסתירים") +
        rn + rn +
        QStringLiteral("וכן אם האופק מוסתר בכיוון השקיעה אזי השקיעה תוקדם בהתאם להסתרה!!!") + rn +
        rn + rn + QStringLiteral("שאלות וספקות יש לברר ברבנות המוסמכת המקומית!!!");
    MsgBox(text, vb::vbOKOnly + kMsgStyleDefault, QString(), this);
}

// --- Place and clock ----------------------------------------------------------

QString kezv::placeCaption() const {
    return בחר_מקום_->title();
}

QString kezv::clockCaption() const {
    return בחר_שעון_->title();
}

void kezv::מקומות_Click(int index) {
    if (index < 0 || index > 76) return;
    // The items are in no action group, so the single check mark is kept by hand. Clicking the
    // place already chosen unchecks it first, and the next step checks it again.
    for (QAction* a : places_)
        a->setChecked(false);
    places_[static_cast<std::size_t>(index)]->setChecked(true);
    בחר_מקום_->setTitle(places_[static_cast<std::size_t>(index)]->text());
    luh_.setcity(index);
    QSqlDatabase db = DbMain();
    // The place is stored before the offset is read, because Getמקום_שעון is given no place of its
    // own. In the other order the offset of the previous place could end up in luh_.
    putמקום_שעון(db, static_cast<int>(luh_.city()), luh_.Clock());
    luh_.setNקיץ(Getמקום_שעון(db, 2).toInt());
    const int n = static_cast<int>(luh_.Nקיץ());
    for (int i = 1; i <= 3; ++i)
        offsets_[static_cast<std::size_t>(i)]->setChecked(i == n);
    if (menusReady_) RefreshDay();
}

void kezv::שעונים_Click(int index) {
    if (index < 0 || index > 1) return;
    for (int i = 0; i < 2; ++i)
        clocks_[static_cast<std::size_t>(i)]->setChecked(i == index);
    // The separator in slot 0 goes too, so winter time leaves no stray line at the end of the
    // menu.
    for (QAction* a : offsets_)
        a->setVisible(index == 1);
    בחר_שעון_->setTitle(clocks_[static_cast<std::size_t>(index)]->text());
    luh_.setClock(index);
    putמקום_שעון(DbMain(), static_cast<int>(luh_.city()), luh_.Clock());
    if (menusReady_) RefreshDay();
}

void kezv::קיץ_Click(int index) {
    if (index < 1 || index > 3) return;
    QSqlDatabase db = DbMain();
    // The offset is stored under the place's menu text and not its number, so changing a display
    // name also changes the key used here.
    SetPlaceOffset(db, places_[static_cast<std::size_t>(luh_.city())]->text(), index);
    for (int i = 1; i <= 3; ++i) {
        offsets_[static_cast<std::size_t>(i)]->setVisible(luh_.Clock() == 1);
        offsets_[static_cast<std::size_t>(i)]->setChecked(i == index);
    }
    luh_.setNקיץ(Getמקום_שעון(db, 2).toInt());
    RefreshDay();
}

void kezv::שקיעה_בהדלקת_נרות_Click() {
    sunset_->setText(sunset_->text() == kSunsetOff ? kSunsetOn : kSunsetOff);
    QSqlDatabase db = DbMain();
    // Without a settings row nothing is stored, though the caption has already changed in this
    // window.
    if (!HasSettingsRow(db)) return;
    SetSetting(db, QStringLiteral("shekiaBnrot"), sunset_->text() == kSunsetOn);
}

// --- Services -----------------------------------------------------------------

QString GetDate(const QVariant& start, const QVariant& tp, QWidget* parent) {
    // An invalid or null start becomes an empty text and goes through the same date test as any
    // other text.
    const QString text = start.isValid() && !start.isNull() ? start.toString() : QString();
    const QString s = LUH::IsKezv(text.toStdString()) ? FrmtDat(QVariant(text))
                                                      : FrmtDat(QVariant(QStringLiteral("היום")));
    // A date is passed even when the caller gave none, which is what brings up OK and Cancel; a
    // missing start would open the plain calendar.
    kezv w(parent, s);
    const double top = ValNoNull(tp);
    // The constructor has centred the window already, so the left edge is kept and just the top is
    // replaced.
    if (top > 0) w.move(w.x(), twipsToPixels(top));
    w.exec();
    return w.answer();
}

void ShowCalendar(QWidget* parent) {
    // With no start date the window opens as the plain calendar, unless the run has a "*" date.
    // Its answer is not returned, though closing still writes link.kezv.
    kezv w(parent);
    w.exec();
}

} // namespace tovel::calwindow
