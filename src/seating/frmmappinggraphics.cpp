// The seating editor window: its controls and menus, the opening sequence,
// the halls menu and the hall choice, building the floor, placing the ark
// and bimah and the menu enabling. The commands live beside it in
// seatcommands.cpp, hallcommands.cpp, marking.cpp and printmenu.cpp.
#include "seating/frmmappinggraphics.h"

#include "common/dbmain.h"
#include "common/global.h"
#include "db/folderaccess.h"
#include "platform/mdichild.h"
#include "platform/msgbox.h"
#include "platform/twips.h"
#include "reports/engine/reportregistry.h"
#include "seating/floorbars.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSqlQuery>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>

namespace tovel::seating {

namespace {

// A QPointer turns null by itself when the window is destroyed, so callers get either a living
// editor or null.
QPointer<FrmMappingGraphics>& openEditor() {
    static QPointer<FrmMappingGraphics> editor;
    return editor;
}

// Qt reads a single & in a menu text as a shortcut mark. A hall named "A&B" becomes "A&&B" and is
// displayed as typed.
QString menuText(const QString& text) {
    QString t = text;
    return t.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace

FrmMappingGraphics* OpenMappingEditor() {
    return openEditor().data();
}

// Brings up the editor, creating it if none is open. The wait cursor covers construction only and
// is restored before Form_Load, which may put questions to the user.
void ShowFrmMappingGraphics(QWidget* parent) {
    // One editor at a time: an open one comes forward as the user left it
    // (its hall, a marking begun, the floor's scroll), never replaced.
    if (FrmMappingGraphics* open = openEditor().data()) {
        BringWindowForward(open);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto* editor = new FrmMappingGraphics(parent);
    editor->setAttribute(Qt::WA_DeleteOnClose);
    // Registered before Form_Load, so a second request made while that still has a message or
    // question open finds this editor rather than creating another.
    openEditor() = editor;
    QApplication::restoreOverrideCursor();
    // Form_Load has already closed the editor in this case, and WA_DeleteOnClose deletes it, so
    // the pointer must not be used any further.
    if (!editor->Form_Load()) return;
    editor->show();
    editor->raise();
    editor->activateWindow();
}

FrmMappingGraphics::FrmMappingGraphics(QWidget* parent) : QMainWindow(parent, Qt::Window) {
    setObjectName(QStringLiteral("FrmMappingGraphics"));
    setWindowTitle(QStringLiteral("מיפוי מקומות ישיבה"));
    setLayoutDirection(Qt::RightToLeft);
    resize(twipsToPixels(9225), twipsToPixels(8355));

    area = new QWidget(this);
    area->setObjectName(QStringLiteral("area"));
    area->setLayoutDirection(Qt::LeftToRight); // the floor is placed from the left
    setCentralWidget(area);

    floorScroll = new QScrollArea(area);
    floorScroll->setObjectName(QStringLiteral("floorScroll"));
    floorScroll->setFrameShape(QFrame::NoFrame);
    // The canvas fills the view and is never smaller than the floor: the
    // scroll bars then cover exactly the floor that does not fit.
    floorScroll->setWidgetResizable(true);
    UseFloorBarLook(floorScroll->horizontalScrollBar());
    UseFloorBarLook(floorScroll->verticalScrollBar());
    auto* fill = new QGridLayout(area);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(floorScroll);
    // Created without a parent because setWidget takes ownership. The floor is a child of this
    // canvas and can therefore be moved about inside it.
    auto* canvas = new QWidget;
    canvas->setObjectName(QStringLiteral("floorCanvas"));
    floorScroll->setWidget(canvas);
    ריצפה = new FloorWidget(canvas);
    ריצפה->move(0, 0);
    // The canvas, and so the scroll bars, follow the floor's size.
    ריצפה->installEventFilter(this);
    // Each filter serves a different event: the canvas is watched for resizing, the scroll area
    // for the page keys and its viewport for the wheel. eventFilter tells them apart by object.
    canvas->installEventFilter(this);
    floorScroll->installEventFilter(this);
    floorScroll->viewport()->installEventFilter(this);
    connect(ריצפה, &FloorWidget::pressed, this, &FrmMappingGraphics::floorPressed);
    connect(ריצפה, &FloorWidget::moved, this, &FrmMappingGraphics::floorMoved);
    connect(ריצפה, &FloorWidget::released, this, &FrmMappingGraphics::floorReleased);
    connect(ריצפה, &FloorWidget::doubleClicked, this, &FrmMappingGraphics::floorDoubleClicked);
    connect(ריצפה->markButton(), &QToolButton::clicked, this, &FrmMappingGraphics::סמן_שטח_Click);

    // Not part of the grid layout: the panel is placed by hand and, being created after the scroll
    // area, lies above the floor.
    מסגרת_בחירה = new QFrame(area);
    מסגרת_בחירה->setObjectName(QStringLiteral("מסגרת_בחירה"));
    מסגרת_בחירה->setAutoFillBackground(true);
    מסגרת_בחירה->setLayoutDirection(Qt::RightToLeft);
    QPalette pal = מסגרת_בחירה->palette();
    pal.setColor(QPalette::Window, QColor(0, 0, 128));
    מסגרת_בחירה->setPalette(pal);
    // The design places the panel from the right edge of the window.
    placeTwips(מסגרת_בחירה, 9225 - 120 - 705 - 1695, 4140 - 600, 1695, 2430);
    Label1 = new QLabel(QStringLiteral("בחר אולם"), מסגרת_בחירה);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    QPalette white = Label1->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    Label1->setPalette(white);
    placeTwips(Label1, 60, 60, 1275, 285);
    Command1 = new QPushButton(QStringLiteral("-"), מסגרת_בחירה);
    Command1->setObjectName(QStringLiteral("Command1"));
    placeTwips(Command1, 1365, 45, 270, 270);
    רשימת_אולמות = new QListWidget(מסגרת_בחירה);
    רשימת_אולמות->setObjectName(QStringLiteral("רשימת_אולמות"));
    placeTwips(רשימת_אולמות, 60, 390, 1575, 1980);
    connect(Command1, &QPushButton::clicked, this, [this] { מסגרת_בחירה->hide(); });
    // The list's rows run parallel to the items of אזור1, as עדכן_אזורים fills both in one loop,
    // so the row number serves as the hall's index.
    connect(רשימת_אולמות, &QListWidget::itemClicked, this, [this] {
        אזור1_Click(רשימת_אולמות->currentRow());
        מסגרת_בחירה->hide();
    });

    ps = new QProgressBar(area);
    ps->setObjectName(QStringLiteral("ps"));
    ps->hide();

    buildMenus();
}

FrmMappingGraphics::~FrmMappingGraphics() = default;

// Builds the tools menu once. Numbered items pass their index to a shared click handler, so the
// order of the captions in the arrays must match what those handlers expect. The hall items are
// the exception: עדכן_אזורים recreates them whenever the halls are read.
void FrmMappingGraphics::buildMenus() {
    תפריט = menuBar()->addMenu(QStringLiteral("כלים"));
    תפריט->setObjectName(QStringLiteral("תפריט"));
    auto item = [this](QMenu* menu, const QString& name, const QString& caption) {
        auto* a = menu->addAction(caption);
        a->setObjectName(name);
        return a;
    };

    עידכון_כיסא = תפריט->addMenu(QStringLiteral("סידור מקומות"));
    עידכון_כיסא->setObjectName(QStringLiteral("עידכון_כיסא"));
    // The empty entry at 1 holds the separator's place, so the captions after it keep indexes 2 to
    // 5, the numbers עדכן_כיסא_Click receives.
    const QString seat[6] = {QStringLiteral("עדכן פירטי מקום"), QString(),
                             QStringLiteral("מלא מקום נבחר"),   QStringLiteral("מחק מקום נבחר"),
                             QStringLiteral("הגדר עמוד"),       QStringLiteral("בטל הגדרת עמוד")};
    for (int i = 0; i < 6; ++i) {
        if (i == 1) {
            עדכן_כיסא[i] = עידכון_כיסא->addSeparator();
            עדכן_כיסא[i]->setObjectName(QStringLiteral("עדכן_כיסא(1)"));
            continue;
        }
        עדכן_כיסא[i] = item(עידכון_כיסא, QStringLiteral("עדכן_כיסא(%1)").arg(i), seat[i]);
        connect(עדכן_כיסא[i], &QAction::triggered, this, [this, i] { עדכן_כיסא_Click(i); });
    }
    עידכון_כיסא->addSeparator();
    const QString rowCap[2] = {QStringLiteral("מלא שורה בכיסאות"),
                               QStringLiteral("מחק כיסאות בשורה")};
    const QString colCap[2] = {QStringLiteral("מלא טור בכיסאות"),
                               QStringLiteral("מחק כיסאות בטור")};
    for (int i = 0; i < 2; ++i) {
        עדכן_שורה[i] = item(עידכון_כיסא, QStringLiteral("עדכן_שורה(%1)").arg(i), rowCap[i]);
        connect(עדכן_שורה[i], &QAction::triggered, this, [this, i] { עדכן_שורה_Click(i); });
    }
    for (int i = 0; i < 2; ++i) {
        עדכן_טור[i] = item(עידכון_כיסא, QStringLiteral("עדכן_טור(%1)").arg(i), colCap[i]);
        connect(עדכן_טור[i], &QAction::triggered, this, [this, i] { עדכן_טור_Click(i); });
    }
    עידכון_כיסא->addSeparator();
    const QString allCap[2] = {QStringLiteral("מלא את כל המקומות"),
                               QStringLiteral("מחק את כל המקומות")};
    for (int i = 0; i < 2; ++i) {
        מלא_נקה_כיסאות[i] =
            item(עידכון_כיסא, QStringLiteral("מלא_נקה_כיסאות(%1)").arg(i), allCap[i]);
        connect(מלא_נקה_כיסאות[i], &QAction::triggered, this,
                [this, i] { מלא_נקה_כיסאות_Click(i); });
    }
    עידכון_כיסא->addSeparator();
    עדכן_סימון_כיסאות = item(עידכון_כיסא, QStringLiteral("עדכן_סימון_כיסאות"),
                             QStringLiteral("סמן מחדש את כל הכיסאות לפי המיקום"));
    connect(עדכן_סימון_כיסאות, &QAction::triggered, this,
            &FrmMappingGraphics::עדכן_סימון_כיסאות_Click);

    אזור = תפריט->addMenu(QStringLiteral("הגדרת אולם"));
    אזור->setObjectName(QStringLiteral("אזור"));
    halls_ = new QActionGroup(this);
    // The group does not enforce a single check mark; אזור1_Click clears the marks and sets the
    // one that counts.
    halls_->setExclusionPolicy(QActionGroup::ExclusionPolicy::None);
    // The name marks the end of the hall items: עדכן_אזורים looks this separator up and inserts
    // further halls before it.
    אזור->addSeparator()->setObjectName(QStringLiteral("סוף_אולמות"));
    גודל = item(אזור, QStringLiteral("גודל"), QStringLiteral("גודל אולם (רוחב x אורך)"));
    connect(גודל, &QAction::triggered, this, &FrmMappingGraphics::גודל_Click);
    אזור->addSeparator();
    const QString hallCap[4] = {QStringLiteral("הוסף אולם"), QStringLiteral("מחק אולם"),
                                QStringLiteral("שינוי שם אולם"), QStringLiteral("שכפל אולם נוכחי")};
    for (int i = 0; i < 4; ++i) {
        הוסף_מחק_אזור[i] = item(אזור, QStringLiteral("הוסף_מחק_אזור(%1)").arg(i), hallCap[i]);
        connect(הוסף_מחק_אזור[i], &QAction::triggered, this, [this, i] { הוסף_מחק_אזור_Click(i); });
    }
    אזור->addSeparator();
    גודל_ארון_ובימה = item(אזור, QStringLiteral("גודל_ארון_ובימה"),
                           QStringLiteral("גודל ארון ובימה (רוחב x אורך)"));
    connect(גודל_ארון_ובימה, &QAction::triggered, this, &FrmMappingGraphics::גודל_ארון_ובימה_Click);
    const QString arkCap[3] = {QStringLiteral("התחל ארון ובימה"), QStringLiteral("הסתר ארון ובימה"),
                               QStringLiteral("מרכז ארון ובימה")};
    for (int i = 0; i < 3; ++i) {
        ארון_בימה[i] = item(אזור, QStringLiteral("ארון_בימה(%1)").arg(i), arkCap[i]);
        connect(ארון_בימה[i], &QAction::triggered, this, [this, i] { ארון_בימה_Click(i); });
    }

    הצג = תפריט->addMenu(QStringLiteral("הצג / הדפס"));
    הצג->setObjectName(QStringLiteral("הצג"));
    const QString printCap[8] = {QStringLiteral("מקומות כללי"),
                                 QStringLiteral("מקומות ריקים"),
                                 QStringLiteral("מקומות שמורים"),
                                 QStringLiteral("מדבקות"),
                                 QStringLiteral("מפה"),
                                 QStringLiteral("מפת סימון כיסאות"),
                                 QStringLiteral("הדפס מפה - שם שני"),
                                 QStringLiteral("הדפס מפה - כללי")};
    for (int i = 0; i < 8; ++i) {
        הדפס[i] = item(הצג, QStringLiteral("הדפס(%1)").arg(i), printCap[i]);
        connect(הדפס[i], &QAction::triggered, this, [this, i] { הדפס_Click(i); });
    }
    // Hidden until the menu's aboutToShow handler below has read the setting.
    הדפס[6]->setVisible(false);
    הדפס[7]->setVisible(false);
    // The labels item works once the label sheet report is there.
    auto labelsReady = [this] {
        הדפס[3]->setEnabled(reports::FindReport(QStringLiteral("דוח_מדבקות")) != nullptr);
    };
    labelsReady();
    // Tested again whenever the submenu opens, so a report registered after the editor was built
    // still enables the item.
    connect(הצג, &QMenu::aboutToShow, this, labelsReady);
    הצג->addSeparator();
    const QString sortCap[2] = {QStringLiteral("מיין דוח מקומות לפי כיסא"),
                                QStringLiteral("מיין דוח מקומות לפי א.ב.ג...")};
    for (int i = 0; i < 2; ++i) {
        מיון_דוח[i] = item(הצג, QStringLiteral("מיון_דוח(%1)").arg(i), sortCap[i]);
        מיון_דוח[i]->setCheckable(true);
        connect(מיון_דוח[i], &QAction::triggered, this, [this, i] { מיון_דוח_Click(i); });
    }

    סמן_שטח = item(תפריט, QStringLiteral("סמן_שטח"), QStringLiteral("סמן שטח"));
    connect(סמן_שטח, &QAction::triggered, this, &FrmMappingGraphics::סמן_שטח_Click);
    בטל_סימון = item(תפריט, QStringLiteral("בטל_סימון"), QStringLiteral("בטל סימון שטח"));
    connect(בטל_סימון, &QAction::triggered, this, &FrmMappingGraphics::בטל_סימון_Click);
    עזרה = item(תפריט, QStringLiteral("עזרה"), QStringLiteral("עזרה"));
    connect(עזרה, &QAction::triggered, this, &FrmMappingGraphics::עזרה_Click);

    // The two extra map items follow the setting each time the menu opens.
    connect(תפריט, &QMenu::aboutToShow, this, [this] {
        // A failed query or a missing record leaves on false, and both items stay hidden.
        QSqlQuery q(DbMain());
        bool on = false;
        if (q.exec(QStringLiteral("SELECT Zorn FROM TBcontrol WHERE record = 1")) && q.next())
            on = ValNoNull(q.value(0)) != 0;
        הדפס[6]->setVisible(on);
        הדפס[7]->setVisible(on);
    });

    // The halls menu starts with one hidden, empty item.
    auto* first = new QAction(this);
    first->setObjectName(QStringLiteral("אזור1(0)"));
    first->setCheckable(true);
    first->setVisible(false);
    אזור->insertAction(אזור->actions().value(0), first);
    halls_->addAction(first);
    connect(first, &QAction::triggered, this, [this] { אזור1_Click(0); });
    אזור1 = {first};
}

// Reports the outcome of a data operation and hands ok back, so a caller can stop on false. A
// failure whose text equals HallReplacedText for the current hall takes its own path: it is said
// once, and later ones return false silently until the halls are shown again. A failure with an
// empty text is not announced.
bool FrmMappingGraphics::check(bool ok, const QString& error) {
    if (!ok && error == HallReplacedText(אולם_נוכחי())) {
        if (hallReplaced_) return false;
        hallReplaced_ = true;
        MsgBox(error, vb::vbExclamation + kMsgStyleDefault, QString(), this);
        // Delayed to the next turn of the event loop, so the command that called check() finishes
        // before its hall and menu items are rebuilt.
        QTimer::singleShot(0, this, [this] { showStoredHalls(); });
        return false;
    }
    // In the program's words (which file, why), never the driver's, and in
    // Hebrew as the rest of the editor.
    if (!ok && !error.isEmpty())
        MsgBox(QStringLiteral("הפעולה נכשלה ולא נשמר דבר:") + QLatin1Char('\n') +
                   DataFilesOutcomeText(DbMain(), error, 0),
               vb::vbCritical + kMsgStyleDefault, QString(), this);
    return ok;
}

// The check mark in the halls menu is the record of the current hall. The name comes from the
// item's data, since its text has doubled ampersands. The result is empty when no item is checked
// or when the hidden, nameless item 0 is.
QString FrmMappingGraphics::אולם_נוכחי() const {
    QString name;
    for (QAction* a : אזור1)
        if (a->isChecked()) name = a->data().toString();
    return name;
}

// The index of the checked item in אזור1, or -1 when none is checked. The hidden item 0 counts
// here as well, so 0 alone does not prove that a hall exists.
int FrmMappingGraphics::מספר_אולם_נוכחי() const {
    int n = -1;
    for (int i = 0; i < אזור1.size(); ++i)
        if (אזור1[i]->isChecked()) n = i;
    return n;
}

// X and Y count from 1, tile indexes from 0, row by row. With 10 columns, X = 3 and Y = 2 give 10
// * 1 + 3 - 1 = 12.
int FrmMappingGraphics::getID(int X, int Y) const {
    return C_ * (Y - 1) + X - 1;
}

// The hall identity that goes with a write. The row kept by אזור1_Click is used only while its
// name is still the checked one and no replacement has been noticed.
ShownHall FrmMappingGraphics::shownHall() const {
    const QString name = אולם_נוכחי();
    // Refused by the model: no hall row has the identity 0.
    if (hallReplaced_ || shownHall_.name != name) return {name, 0};
    return shownHall_;
}

void FrmMappingGraphics::showStoredHalls() {
    // Shown again meanwhile (the handler reloaded the halls itself).
    if (!hallReplaced_) return;
    // Read before the list is rebuilt, because עדכן_אזורים clears the check marks that the name
    // comes from.
    const QString name = אולם_נוכחי();
    hallReplaced_ = false;
    עדכן_אזורים();
    // אזור1_Click does nothing while the guard is set, so it is lifted before the hall is chosen
    // again. If no hall has the old name any more, the opening sequence runs anew.
    loadGuard_ = false;
    for (int k = 0; k < אזור1.size(); ++k)
        if (אזור1[k]->isVisible() && אזור1[k]->data().toString() == name) {
            אזור1_Click(k);
            menuEnabling();
            return;
        }
    Form_Load();
}

// Reads the row afresh from the data file on each call, unlike shownHall_, which keeps the
// identity found when the hall was chosen.
std::optional<Hall> FrmMappingGraphics::currentRow() const {
    const QString name = אולם_נוכחי();
    if (name.isEmpty()) return std::nullopt;
    return ReadHall(DbMain(), name);
}

QString FrmMappingGraphics::lineTag(const QString& line) const {
    if (line == QStringLiteral("למעלה")) return tagUp_;
    if (line == QStringLiteral("שמאל")) return tagLeft_;
    return QString();
}

// Opens the editor on the first hall. The loop repeats until a hall exists: each round rebuilds
// the menu, tries item 0 and, if that is hidden, asks for a new hall. Returns false after closing
// the window when the user gives up; the caller must then leave the editor alone.
bool FrmMappingGraphics::Form_Load() {
    for (;;) {
        // 1. Centre on the screen.
        if (QScreen* s = screen()) {
            const QRect g = s->availableGeometry();
            move(g.x() + (g.width() - width()) / 2, g.y() + (g.height() - height()) / 2);
        }
        // 2.-5.
        ריצפה->setFloor(0, 0, 0, 0);
        C_ = R_ = 0;
        עדכן_אזורים();
        // With no halls this picks the hidden item, whose name is empty; no row is found and the
        // floor stays empty.
        אזור1_Click(0);
        menuEnabling();
        // 6.-7.
        loadGuard_ = true;
        // loadGuard_ is set at this point, so a hall choice that arrives while addHall asks for a
        // name has no effect. עדכן_אזורים lifts it when at most one hall is found.
        const bool exists = !אזור1.isEmpty() && אזור1[0]->isVisible();
        עידכון_כיסא->menuAction()->setEnabled(exists);
        הצג->menuAction()->setEnabled(exists);
        if (exists) break;
        // 8. No hall yet: ask for one; giving up closes the editor. A name
        // the data file refused is asked again, the name typed proposed.
        if (!addHall()) {
            if (!typedHall_.isEmpty()) continue;
            loadGuard_ = false;
            close();
            return false;
        }
    }
    // 9.-11.
    marking_ = false;
    markStarted_ = false;
    loadGuard_ = false;
    QApplication::restoreOverrideCursor();
    current_ = 0;
    כיסא_MouseDown(0, Qt::NoButton);
    return true;
}

// Rereads the halls and rebuilds the menu items and the choice panel from them. Afterwards no hall
// is checked unless at most one was found, so with several halls the caller has to choose one
// through אזור1_Click.
void FrmMappingGraphics::עדכן_אזורים() {
    // Must run before the items are reset: once the marks are cleared the name would be empty each
    // time and the panel would always appear.
    מסגרת_בחירה->setVisible(אולם_נוכחי().isEmpty());
    רשימת_אולמות->clear();
    const QVector<Hall> halls = ReadHalls(DbMain());

    // Deleting an action also takes it out of the menu. Item 0 is spared and blanked below,
    // because its connection was made once in buildMenus.
    for (int i = int(אזור1.size()) - 1; i >= 1; --i) {
        halls_->removeAction(אזור1[i]);
        delete אזור1[i];
    }
    אזור1.resize(1);
    QAction* first = אזור1[0];
    first->setText(QString());
    first->setData(QString());
    first->setVisible(false);
    first->setChecked(false);

    QAction* end = nullptr;
    for (QAction* a : אזור->actions())
        if (a->objectName() == QStringLiteral("סוף_אולמות")) end = a;
    // The first hall reuses item 0 and later ones get new items. Three halls thus give items 0, 1
    // and 2, in the order ReadHalls returned them.
    for (int n = 0; n < halls.size(); ++n) {
        QAction* a = n == 0 ? first : new QAction(this);
        if (n > 0) {
            a->setObjectName(QStringLiteral("אזור1(%1)").arg(n));
            a->setCheckable(true);
            אזור->insertAction(end, a);
            halls_->addAction(a);
            // n is captured by value, so the item keeps its own index after the loop has moved on.
            connect(a, &QAction::triggered, this, [this, n] { אזור1_Click(n); });
            אזור1.push_back(a);
        }
        a->setText(menuText(halls[n].name));
        // The plain name, without the doubled ampersands of the text. Lookups in the data file
        // depend on it.
        a->setData(halls[n].name);
        a->setVisible(true);
        רשימת_אולמות->addItem(halls[n].name);
    }
    // Neutral captions, since no hall is chosen now. אזור1_Click puts the hall's name into them.
    הוסף_מחק_אזור[1]->setText(QStringLiteral("מחק אולם"));
    הוסף_מחק_אזור[2]->setText(QStringLiteral("שינוי שם אולם"));
    הוסף_מחק_אזור[3]->setText(QStringLiteral("שכפל אולם"));
    // A size of 1 means either one hall or none, because item 0 always exists. There is nothing to
    // choose between, so it is selected at once.
    if (אזור1.size() == 1) {
        loadGuard_ = false;
        אזור1_Click(0);
    }
}

// Makes hall k the current one: marks its menu item, reads its row, then builds the floor, places
// the furniture and ends any marking in progress. An index out of range, or a call while
// loadGuard_ is set, changes nothing.
void FrmMappingGraphics::אזור1_Click(int k) {
    if (loadGuard_) return;
    if (k < 0 || k >= אזור1.size()) return;
    current_ = 0;
    for (QAction* a : אזור1)
        a->setChecked(false);
    // Comes before the floor is built, because the methods called below find their hall through
    // אולם_נוכחי, which reads this mark.
    אזור1[k]->setChecked(true);
    const QString name = אזור1[k]->data().toString();
    setWindowTitle(QStringLiteral("מיפוי מקומות ישיבה ל") + name);
    הוסף_מחק_אזור[1]->setText(menuText(QStringLiteral("מחק אולם ששמו '") + name + "'"));
    הוסף_מחק_אזור[2]->setText(menuText(QStringLiteral("שינוי שם אולם ששמו '") + name + "'"));
    הוסף_מחק_אזור[3]->setText(menuText(QStringLiteral("שכפל אולם ששמו '") + name + "'"));
    const std::optional<Hall> row = ReadHall(DbMain(), name);
    // The hall the commands act on from now: the row read here.
    shownHall_ = row ? row->shown() : ShownHall{name, 0};
    hallReplaced_ = false;
    // Without a row the title and captions are already changed, but the floor is left as it was.
    if (!row) return;
    // A hall without a width or length of one tile at least has no floor:
    // it is said, and nothing of it is written until its size is set.
    if (row->columns() < 1 || row->rows() < 1) {
        // Zero columns also make עדכן_מיקום_כיסאות return before it writes anything.
        C_ = R_ = 0;
        ריצפה->setFloor(0, 0, 0, 0);
        menuEnabling();
        marking_ = false;
        markStarted_ = false;
        ריצפה->setMarkingLook(false);
        // Opening chooses the first hall twice; it is said once.
        if (noSizeSaid_ == name) return;
        noSizeSaid_ = name;
        MsgBox(QStringLiteral("לאולם \"%1\" אין רוחב ואורך של חצי מטר לפחות: קבע את גודלו "
                              "בפקודה \"גודל אולם\"")
                   .arg(name),
               kMsgStyleDefault + vb::vbExclamation, QString(), this);
        return;
    }
    // Forgets the last warning, so a hall without a size is announced again when it is chosen
    // after one that has a floor.
    noSizeSaid_.clear();
    // The floor comes first because it sets C_ and R_, and the seat positions are written from C_.
    עדכן_ריצפה();
    עדכן_מיקום_כיסאות();
    מקם_רהיטים();
    menuEnabling();
    עדכן_סימון();
    marking_ = false;
    markStarted_ = false;
    ריצפה->setMarkingLook(false);
    // A hall with no stored x1 has no marked area, so the marking is cancelled.
    if (row->x1.isNull() || !row->x1.isValid()) בטל_סימון_Click();
    // Exactly one of the two sort items ends up checked. setChecked does not emit triggered, so
    // מיון_דוח_Click is not run by this.
    מיון_דוח[0]->setChecked(!row->sortByName);
    מיון_דוח[1]->setChecked(row->sortByName);
}

// Redraws the floor from the stored hall and its places. Tiles without a stored place stay as
// setFloor left them, empty. Nothing happens when there is no current hall or its row cannot be
// read.
void FrmMappingGraphics::עדכן_ריצפה() {
    const QString name = אולם_נוכחי();
    if (name.isEmpty()) return;
    const std::optional<Hall> hall = ReadHall(DbMain(), name);
    if (!hall) return;
    // A hall narrower or shorter than two tiles has no floor to draw, and
    // its places are kept rather than cleaned up.
    if (!hall->drawable()) {
        C_ = R_ = 0;
        ריצפה->setFloor(0, 0, 0, 0);
        return;
    }
    C_ = hall->columns();
    R_ = hall->rows();
    // One unit of width is 600 twips, or two tiles. A width of 5 gives 3360 twips: the 300-twip
    // header band and ten tiles of 300 reach 3300, which leaves 60 at the edge.
    ריצפה->setFloor(C_, R_, 600 * hall->width + 360, 600 * hall->length + 360);
    const int n = C_ * R_;
    bool offFloor = false;
    // Place ids are tile indexes. On a floor of 10 x 8 tiles n is 80, so id 79 is the last one
    // drawn and 80 lies off the floor.
    for (const Place& p : ReadPlaces(DbMain(), name)) {
        if (p.id >= 0 && p.id < n)
            ריצפה->setTile(int(p.id), KindOf(p), PlaceTooltip(p));
        else
            offFloor = true;
    }
    QString error;
    // Done once after the loop, and only if a stray place was met, so an ordinary redraw removes
    // nothing.
    if (offFloor) check(RemoveOffFloor(DbMain(), shownHall(), n, &error), error);
    ריצפה->setArk(ריצפה->ark());
}

// Has the positions of the hall's places written for the present number of columns. It relies on
// C_ from עדכן_ריצפה and does nothing when the hall has no floor.
void FrmMappingGraphics::עדכן_מיקום_כיסאות() {
    const QString name = אולם_נוכחי();
    if (name.isEmpty() || C_ <= 0) return;
    QString error;
    check(WritePositions(DbMain(), shownHall(), C_, &error), error);
}

// Turns the stored places of ark and bimah into twips: 600 per unit, plus 300 for the header band.
// An arkX of 2 becomes 600 * 2 + 300 = 1500.
void FrmMappingGraphics::מקם_רהיטים() {
    const std::optional<Hall> h = currentRow();
    if (!h) return;
    // The ark's width and height serve for both pieces; the bimah has only a position of its own.
    const double w = 600 * h->arkW, ht = 600 * h->arkH;
    ריצפה->setArk(QRectF(600 * h->arkX + 300, 600 * h->arkY + 300, w, ht));
    ריצפה->setBimah(QRectF(600 * h->bimahX + 300, 600 * h->bimahY + 300, w, ht));
}

// Besides enabling the items it puts the floor back at its top-left corner, so a call also loses
// the user's scroll position. Adding and duplicating stay enabled without a hall; the other items
// set here need one.
void FrmMappingGraphics::menuEnabling() {
    ריצפה->move(0, 0);
    floorScroll->horizontalScrollBar()->setValue(0);
    floorScroll->verticalScrollBar()->setValue(0);
    const bool exists = !אזור1.isEmpty() && אזור1[0]->isVisible();
    הוסף_מחק_אזור[1]->setEnabled(exists);
    הוסף_מחק_אזור[2]->setEnabled(exists);
    מלא_נקה_כיסאות[0]->setEnabled(exists);
    מלא_נקה_כיסאות[1]->setEnabled(exists);
    גודל->setEnabled(exists);
    הוסף_מחק_אזור[0]->setEnabled(true);
    הוסף_מחק_אזור[3]->setEnabled(true);
}

void FrmMappingGraphics::showTools(const QPoint& globalPos) {
    תפריט->popup(globalPos);
}

void FrmMappingGraphics::contextMenuEvent(QContextMenuEvent* event) {
    // The floor pops the menu up itself on its right-button press.
    if (ריצפה->rect().contains(ריצפה->mapFrom(this, event->pos()))) return;
    showTools(event->globalPos());
}

// Handles three matters: the canvas takes the floor's size as its minimum, the floor is brought
// back to the edge when a side has no room to spare, and wheel and page keys may be turned
// sideways by scrollAcross.
bool FrmMappingGraphics::eventFilter(QObject* watched, QEvent* event) {
    QWidget* canvas = floorScroll ? floorScroll->widget() : nullptr;
    if (watched == ריצפה && event->type() == QEvent::Resize && canvas)
        canvas->setMinimumSize(ריצפה->size());
    // Along a side on which the floor no longer fits the view, the floor
    // goes back to the canvas's edge, where the scroll bar reaches all of it.
    if (watched == canvas && event->type() == QEvent::Resize) {
        // The axes are treated apart. A floor 500 wide on a canvas of 800 keeps its x, while one
        // of 900 on a canvas of 900 goes back to 0.
        QPoint pos = ריצפה->pos();
        if (ריצפה->width() >= canvas->width()) pos.setX(0);
        if (ריצפה->height() >= canvas->height()) pos.setY(0);
        ריצפה->move(pos);
    }
    // The scroll area is watched for keys and its viewport for the wheel. When scrollAcross has
    // dealt with the event it is swallowed here, so the view does not scroll a second time.
    if ((watched == floorScroll && event->type() == QEvent::KeyPress) ||
        (watched == floorScroll->viewport() && event->type() == QEvent::Wheel))
        if (scrollAcross(event)) return true;
    return QMainWindow::eventFilter(watched, event);
}

// Moves the floor by a distance in pixels, each axis by its own means: through the scroll bar
// where there is something to scroll, otherwise by moving the widget on the canvas.
void FrmMappingGraphics::moveFloorBy(QPoint delta) {
    QPoint pos = ריצפה->pos();
    auto along = [](QScrollBar* bar, int& at, int by) {
        if (bar->maximum() > 0) {
            // The bar's value runs against the movement: a shift of 20 to the right takes a value
            // of 100 to 80. The widget itself stays at 0 so that the bar still reaches the whole
            // floor.
            at = 0;
            bar->setValue(bar->value() - by);
        } else {
            at += by;
        }
    };
    along(floorScroll->horizontalScrollBar(), pos.rx(), delta.x());
    along(floorScroll->verticalScrollBar(), pos.ry(), delta.y());
    ריצפה->move(pos);
}

// Returns true when the event was used up and false when normal scrolling should go on. The caller
// must pass nothing but wheel and key-press events, since the casts below rely on it.
bool FrmMappingGraphics::scrollAcross(QEvent* event) {
    // A floor longer than the window but not deeper: the wheel and the page
    // keys, which scroll down, scroll across instead.
    QScrollBar* across = floorScroll->horizontalScrollBar();
    // Turning sideways makes sense only when there is nothing to scroll downwards and something to
    // scroll across.
    if (floorScroll->verticalScrollBar()->maximum() > 0 || across->maximum() <= 0) return false;
    if (event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        // A wheel movement that is mainly sideways, or equally strong both ways, is left to the
        // scroll area's own handling.
        if (qAbs(wheel->angleDelta().x()) >= qAbs(wheel->angleDelta().y())) return false;
        // A horizontal scroll bar also answers a purely vertical wheel step. If it does not accept
        // the event, false is returned and the usual handling follows.
        QCoreApplication::sendEvent(across, wheel);
        return wheel->isAccepted();
    }
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->matches(QKeySequence::MoveToNextPage))
        across->triggerAction(QAbstractSlider::SliderPageStepAdd);
    else if (key->matches(QKeySequence::MoveToPreviousPage))
        across->triggerAction(QAbstractSlider::SliderPageStepSub);
    else
        return false;
    return true;
}

void FrmMappingGraphics::keyPressEvent(QKeyEvent* event) {
    // Escape leaves the editor, as it leaves the program's other windows:
    // without a window manager there is no title bar to close it by.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

// Forgets the editor at once, because WA_DeleteOnClose destroys it only later. Without this, a
// request in between would bring a closing window forward. The comparison keeps one editor from
// clearing another's entry.
void FrmMappingGraphics::closeEvent(QCloseEvent* event) {
    if (openEditor().data() == this) openEditor() = nullptr;
    QMainWindow::closeEvent(event);
}

} // namespace tovel::seating
