/*
 * Shows the synagogue diary dialog, where the user picks a Hebrew year, a weekly portion, a place
 * and a clock, and numbered buttons start printouts or open other windows. A change of year
 * refills the portion list, while place, clock and the sunset flag are stored as settings the
 * moment the user changes them. A click goes through יומן_Click: the occasion and yearly sun-time
 * reports first have a builder refill the TBtmp scratch table, and launch opens the report only
 * when the build's outcome allows it. The other reports get just a date or a year as their
 * parameter. Both kinds of build drive the same progress bar.
 */
#include "schedule/diary/frmyomn.h"

#include "calendar/luh.h"
#include "common/combofind.h"
#include "common/dbmain.h"
#include "common/global.h"
#include "common/hebdate.h"
#include "common/value.h"
#include "common/vbvalue.h"
#include "common/yearbox.h"
#include "db/settings.h"
#include "platform/fittext.h"
#include "platform/msgbox.h"
#include "platform/twips.h"
#include "print/print.h"
#include "reports/engine/report.h"
#include "reports/engine/reportregistry.h"
#include "schedule/diary/annualtimes.h"
#include "schedule/diary/occasions.h"
#include "schedule/week/frmweek.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

namespace tovel::diary {
namespace {

// The caption belongs to the button's own number, the one יומן_Click switches on, not to its place
// in the window. A number added to kButtons needs a case here and one there; without the first its
// button stays blank.
const char* buttonTitle(int index) {
    switch (index) {
    case 0:
        return "דוח שמחות";
    case 1:
        return "דוח חיובים";
    case 2:
        return "מיכתבים";
    case 4:
        return "ארועי השבוע קליטה/עדכון/דוח";
    case 7:
        return "לוח שקיעה שנתי";
    case 9:
        return "לוח הדלקת נרות שנתי";
    case 10:
        return "לוח חודשי";
    case 11:
        return "לוח שבועי";
    case 12:
        return "הנץ הניראה שנתי";
    case 13:
        return "כרטיסי ברכה";
    default:
        return "";
    }
}

const QString kInputStyle = QStringLiteral("background-color: #E0E0E0; color: #400000;");

} // namespace

FrmYomn::FrmYomn(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmYomn"));
    setWindowTitle(QStringLiteral("יומן בית כנסת"));
    setLayoutDirection(Qt::RightToLeft);
    // The order matters: Form_Load fills the widgets made here, and it counts on the yearChanged
    // connection to fill the portion list.
    buildWindow();
    Form_Load();
}

// A number outside the array gives nullptr, which יומן_Click takes as nothing to do.
QPushButton* FrmYomn::יומן(int index) const {
    return index >= 0 && index < static_cast<int>(buttons_.size()) ? buttons_[index] : nullptr;
}

void FrmYomn::buildWindow() {
    resize(twipsToPixels(7260), twipsToPixels(5280));
    auto* main = new QVBoxLayout(this);

    // The headline, drawn twice as a shadow.
    auto* head = new QWidget(this);
    head->setMinimumHeight(44);
    QFont headFont(QStringLiteral("David"));
    headFont.setPointSizeF(20);
    headFont.setBold(true);
    // The shadow is created before the coloured label, so that the later sibling lies on top of
    // it.
    auto* shadow = new QLabel(QStringLiteral("יומן בית הכנסת"), head);
    shadow->setObjectName(QStringLiteral("כותרת1"));
    shadow->setStyleSheet(QStringLiteral("color: #FFFFC0;"));
    auto* top = new QLabel(QStringLiteral("יומן בית הכנסת"), head);
    top->setObjectName(QStringLiteral("כותרת2"));
    top->setStyleSheet(QStringLiteral("color: #CC0000;"));
    for (QLabel* l : {shadow, top}) {
        l->setFont(headFont);
        l->setAlignment(Qt::AlignCenter);
        l->setGeometry(0, 0, twipsToPixels(7000), 40);
    }
    const int off = twipsToPixels(30);
    shadow->move(off, off);
    main->addWidget(head);

    auto* g = new QGridLayout;
    auto label = [&](const char* name, const char* text, int row) {
        auto* l = new QLabel(QString::fromUtf8(text), this);
        l->setObjectName(QString::fromUtf8(name));
        g->addWidget(l, row, 0);
    };
    label("Label7", "שנה עברית:", 0);
    שנה = new YearBox(this);
    שנה->setObjectName(QStringLiteral("שנה"));
    שנה->setEnterMode(YearBox::EnterMode::Ignore);
    שנה->setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
    שנה->setStyleSheet(kInputStyle);
    g->addWidget(שנה, 0, 1);
    mp_shna = new YearUpDown(שנה, this);
    mp_shna->setObjectName(QStringLiteral("mp_shna"));
    g->addWidget(mp_shna, 0, 2);
    label("Label6", "פרשה:", 1);
    רשימת_פרשיות = new QComboBox(this);
    רשימת_פרשיות->setObjectName(QStringLiteral("רשימת_פרשיות"));
    רשימת_פרשיות->setEditable(true);
    רשימת_פרשיות->setInsertPolicy(QComboBox::NoInsert);
    רשימת_פרשיות->setStyleSheet(kInputStyle);
    g->addWidget(רשימת_פרשיות, 1, 1, 1, 2);
    label("Label1", "עיר/ישוב:", 2);
    מקום = new QComboBox(this);
    מקום->setObjectName(QStringLiteral("מקום"));
    מקום->setStyleSheet(kInputStyle);
    g->addWidget(מקום, 2, 1, 1, 2);
    label("Label2", "שעון:", 3);
    שעון = new QComboBox(this);
    שעון->setObjectName(QStringLiteral("שעון"));
    שעון->addItems({QStringLiteral("חורף"), QStringLiteral("קיץ")});
    שעון->setStyleSheet(kInputStyle);
    g->addWidget(שעון, 3, 1, 1, 2);
    שקיעה_בהדלקת_נרות = new QCheckBox(QStringLiteral("הצג שקיעה בדו\"ח הדלקת נרות "), this);
    שקיעה_בהדלקת_נרות->setObjectName(QStringLiteral("שקיעה_בהדלקת_נרות"));
    g->addWidget(שקיעה_בהדלקת_נרות, 4, 0, 1, 3, Qt::AlignLeading);
    main->addLayout(g);

    // Two columns of five buttons: the first five on the right.
    auto* columns = new QGridLayout;
    QFont buttonFont(QStringLiteral("David"));
    buttonFont.setPointSizeF(14.25);
    buttonFont.setBold(true);
    for (int n = 0; n < static_cast<int>(kButtons.size()); ++n) {
        // n is the place in the grid and index the button's number. For example n = 7 stands in
        // row 7 % 5 = 2 of column 7 / 5 = 1, the left-hand column in this right-to-left window.
        const int index = kButtons[n];
        // A caption too long for its button shrinks, clear of the edges.
        auto* b = new FitButton(QString::fromUtf8(buttonTitle(index)), this);
        b->setObjectName(QStringLiteral("יומן(%1)").arg(index));
        b->setFont(buttonFont);
        b->setMinimumSize(twipsToPixels(3495), twipsToPixels(465));
        columns->addWidget(b, n % 5, n / 5);
        // The number is captured by value, as each button must keep its own after the loop moves
        // on.
        connect(b, &QPushButton::clicked, this, [this, index] { יומן_Click(index); });
        buttons_[index] = b;
    }
    main->addLayout(columns);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    סיים = new QPushButton(QStringLiteral("חזור"), this);
    סיים->setObjectName(QStringLiteral("סיים"));
    סיים->setAutoDefault(false);
    bottom->addWidget(סיים);
    main->addLayout(bottom);
    ps = new QProgressBar(this);
    ps->setObjectName(QStringLiteral("ps"));
    ps->setTextVisible(false);
    ps->setValue(0);
    main->addWidget(ps);

    // Push buttons in a dialog are auto-default unless told otherwise; with that off, Enter in an
    // input field does not press one of them.
    for (QPushButton* b : buttons_)
        if (b) b->setAutoDefault(false);

    connect(שנה, &YearBox::yearChanged, this, &FrmYomn::yearChanged);
    // The signals activated and clicked follow the user's own action and not a value set by code,
    // so filling the window does not store anything.
    connect(מקום, &QComboBox::activated, this, [](int index) {
        if (index >= 0) SetSetting(DbMain(), QStringLiteral("city"), index);
    });
    connect(שעון, &QComboBox::activated, this, [](int index) {
        if (index >= 0) SetSetting(DbMain(), QStringLiteral("clk"), index);
    });
    connect(שקיעה_בהדלקת_נרות, &QCheckBox::clicked, this,
            [](bool checked) { // Stored as the data file keeps its truth values: -1 true, 0 false.
                SetSetting(DbMain(), QStringLiteral("shekiaBnrot"), checked ? -1 : 0);
            });
    connect(סיים, &QPushButton::clicked, this, &QDialog::reject);

    // Double-clicks and focus on the year box and the portion list.
    שנה->installEventFilter(this);
    רשימת_פרשיות->installEventFilter(this);
    // An editable combo box holds a line edit that gets the mouse and focus events itself, so both
    // are watched.
    רשימת_פרשיות->lineEdit()->installEventFilter(this);

    // A button whose window or report this build holds is usable.
    const bool annual = reports::FindReport(QStringLiteral("דוח_זמן_שנתי")) != nullptr;
    // Availability is looked up once, here, so the reports have to be registered before the window
    // is made. The slots are used without a null check: every number named in this block must stay
    // in kButtons. Buttons 7 and 12 share one report and differ in the time of day they build.
    buttons_[7]->setEnabled(annual);
    buttons_[12]->setEnabled(annual);
    buttons_[0]->setEnabled(reports::FindReport(QStringLiteral("דוח_שמחות")) != nullptr);
    buttons_[1]->setEnabled(reports::FindReport(QStringLiteral("דוח_חיובים")) != nullptr);
    buttons_[13]->setEnabled(reports::FindReport(QStringLiteral("דוח_כרטיסי_ברכה")) != nullptr);
    buttons_[9]->setEnabled(reports::FindReport(QStringLiteral("ReNerot")) != nullptr);
    buttons_[10]->setEnabled(reports::FindReport(QStringLiteral("ReMon")) != nullptr);
    buttons_[11]->setEnabled(reports::FindReport(QStringLiteral("ReWeek")) != nullptr);
}

void FrmYomn::Form_Load() {
    // Centred on the main window.
    if (QWidget* frame = parentWidget() ? parentWidget()->window() : nullptr) {
        const QRect f = frame->geometry();
        move(f.left() + (f.width() - width()) / 2, f.top() + (f.height() - height()) / 2);
    }
    // Today's year fills the portion list; today's portion then overrides
    // the first entry.
    שנה->setText(ThisShna());
    רשימת_פרשיות->setEditText(ThisPrsha());
    // The places of the calendar, in index order; the stored place, clock
    // and flag shown without writing them back.
    const QSignalBlocker b1(מקום), b2(שעון), b3(שקיעה_בהדלקת_נרות);
    מקום->clear();
    LUH luh;
    // NCitys is used as the highest index and not as a count: a value of 3 gives four items, 0 to
    // 3. An item's position is the place index that the "city" setting and BuildAnnualTimes work
    // with, so the list must not be sorted or filtered.
    const int last = static_cast<int>(luh.NCitys());
    for (int i = 0; i <= last; ++i)
        מקום->addItem(QString::fromStdString(luh.City_Name(i)));
    QSqlDatabase db = DbMain();
    const int city = static_cast<int>(ValNoNull(SettingValue(db, QStringLiteral("city"))));
    const int clk = static_cast<int>(ValNoNull(SettingValue(db, QStringLiteral("clk"))));
    // A stored place outside the list shows as the first one, and any clock value but 1 shows as
    // winter. The stored setting itself stays as it is until the user chooses again.
    מקום->setCurrentIndex(city >= 0 && city < מקום->count() ? city : 0);
    שעון->setCurrentIndex(clk == 1 ? 1 : 0);
    // Any value but 0 counts as set, which takes in the -1 that a click stores.
    שקיעה_בהדלקת_נרות->setChecked(ValNoNull(SettingValue(db, QStringLiteral("shekiaBnrot"))) != 0);
}

void FrmYomn::מעדכן_רשימת_פרשות() {
    // Listeners do not see the list while it is emptied and refilled; choosing the current entry
    // is left to yearChanged.
    const QSignalBlocker block(רשימת_פרשיות);
    רשימת_פרשיות->clear();
    LUH luh;
    luh.פרשיות_השנה(static_cast<double>(שנה->fullYear()));
    for (const std::string& name : luh.פרשות_השנה())
        רשימת_פרשיות->addItem(QString::fromStdString(name));
}

void FrmYomn::yearChanged() {
    מעדכן_רשימת_פרשות();
    // The portion chosen or typed for the former year is dropped for the new year's first one. A
    // year that yields no portions leaves nothing to select.
    if (רשימת_פרשיות->count() > 0) רשימת_פרשיות->setCurrentIndex(0);
}

bool FrmYomn::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    const bool portion = watched == רשימת_פרשיות || watched == רשימת_פרשיות->lineEdit();
    // A double-click on the year box brings back today's year and portion, in that order because
    // the year refills the list. On the portion it brings back the portion alone and keeps the
    // year. Returning true stops the event, so the line edit does not select a word as it normally
    // would.
    if (type == QEvent::MouseButtonDblClick) {
        if (watched == שנה) {
            שנה->setText(ThisShna());
            רשימת_פרשיות->setEditText(ThisPrsha());
            return true;
        }
        if (portion) {
            רשימת_פרשיות->setEditText(ThisPrsha());
            return true;
        }
    } else if (type == QEvent::FocusIn && portion) {
        SetKeyboard();
        QPointer<QLineEdit> e = רשימת_פרשיות->lineEdit();
        // The selection waits for the next turn of the event loop: when a mouse click gave the
        // focus, its press is handled after this event and would undo a selection made now. The
        // QPointer covers a line edit that is gone by then.
        QTimer::singleShot(0, this, [e] {
            if (e) e->selectAll();
        });
    }
    return QDialog::eventFilter(watched, event);
}

void FrmYomn::יומן_Click(int index) {
    QPushButton* b = יומן(index);
    // A disabled button does not send clicks; the check also stops a direct call for a report that
    // is not registered.
    if (!b || !b->isEnabled()) return;
    const long long year = שנה->fullYear();
    const QString portion = רשימת_פרשיות->currentText();
    QString date;
    // Only these two reports are given the portion's date, so an empty portion stops them here,
    // before any lookup.
    if (index == 10 || index == 11) {
        if (portion.isEmpty()) {
            MsgBox(QStringLiteral("הכנס פרשת שבוע"), vb::vbOKOnly + kMsgStyleDefault, QString(),
                   this);
            רשימת_פרשיות->setFocus(Qt::OtherFocusReason);
            return;
        }
        LUH luh;
        date = QString::fromStdString(
            luh.Date_prsha(portion.toStdString(), static_cast<double>(year)).value_or(""));
    }
    QWidget* owner = parentWidget();
    switch (index) {
    case 0:
    case 13: {
        // An empty week still shows its (empty) list, but no cards.
        const OccasionBuild b = buildOccasions(false, portion);
        if (b.outcome == OccasionBuild::Ready ||
            (index == 0 && b.outcome == OccasionBuild::NoRows)) {
            // The cards get a null parameter, which makes launch leave the description field
            // alone; the list gets the title with the portion's name.
            const QString title = QStringLiteral("שמחות לשבוע שאחרי פרשת ") + portion;
            launch(index == 0 ? QStringLiteral("דוח_שמחות") : QStringLiteral("דוח_כרטיסי_ברכה"),
                   index == 0 ? &title : nullptr);
        }
        break;
    }
    case 1: {
        const OccasionBuild b = buildOccasions(true, portion);
        // NoRows launches the report too: drawList draws the page frame even when the table is
        // empty.
        if (b.outcome == OccasionBuild::Ready || b.outcome == OccasionBuild::NoRows) {
            const QString title = QStringLiteral("אזכרות לשבוע שאחרי פרשת ") + portion;
            launch(QStringLiteral("דוח_חיובים"), &title);
        }
        break;
    }
    case 2:
        // Closing only hides the diary and ends its modal loop; with ShowFrmYomn the object lives
        // on until this handler has returned. The next window gets the diary's parent as its
        // owner, not the hidden diary.
        close();
        print::ShowFrmdoc(owner);
        break;
    case 4:
        close();
        week::ShowFrmWeek(owner);
        break;
    case 9: {
        // This report takes the full year in digits, such as "5785", and not the year box's own
        // text.
        const QString y = QString::number(year);
        launch(QStringLiteral("ReNerot"), &y);
        break;
    }
    case 10:
        launch(QStringLiteral("ReMon"), &date);
        break;
    case 11:
        launch(QStringLiteral("ReWeek"), &date);
        break;
    case 7:
    case 12: {
        // Button 7 asks for time 9, sunset, and button 12 for time 2, visible sunrise. When the
        // build fails the user has already seen a message, so the report is simply not opened.
        if (!עדכן_זמן_שנתי(שנה, index == 7 ? 9 : 2)) break;
        const QString title = (index == 7 ? QStringLiteral("זמני שקיעה לשנת  ")
                                          : QStringLiteral("הנץ הניראה לשנת  ")) +
                              שנה->text() + QStringLiteral("  ב") + מקום->currentText() +
                              QStringLiteral(" בשעון ") + שעון->currentText();
        launch(QStringLiteral("דוח_זמן_שנתי"), &title);
        break;
    }
    default:
        break;
    }
}

bool FrmYomn::עדכן_זמן_שנתי(YearBox* year, int timeIndex) {
    // The bar moves and repaints per day; the build takes no user input.
    const AnnualBuild b = BuildAnnualTimes(
        DbMain(), year->fullYear(), timeIndex, std::max(0, מקום->currentIndex()),
        std::max(0, שעון->currentIndex()),
        [this](int done, int count) {
            // The first call comes with done = 0 and sets the range: a year of 355 days gives 0 to
            // 355, and the last day's call fills the bar. repaint draws at once, since the event
            // loop does not run during the build.
            if (done == 0) {
                ps->setMinimum(0);
                ps->setMaximum(count);
            }
            ps->setValue(done);
            ps->repaint();
        },
        this);
    // Only a database error is told here; for a year outside the calendar BuildAnnualTimes has
    // shown its own message.
    if (b.outcome == AnnualBuild::DbError)
        MsgBox(b.error, vb::vbOKOnly | vb::vbCritical | kMsgStyleDefault, QString(), this);
    return b.outcome == AnnualBuild::Ready;
}

// Rebuilds TBtmp with the week's celebrations or memorial days, the
// progress bar following the members. A portion without a date has been
// answered by the builder and leaves nothing to show; a failed statement is
// reported here.
OccasionBuild FrmYomn::buildOccasions(bool memorials, const QString& portion) {
    const OccasionProgress progress = [this](int done, int count) {
        // A progress bar whose range is 0 to 0 turns into a moving busy sign, so an empty count
        // gets a range of 1.
        ps->setRange(0, count > 0 ? count : 1);
        ps->setValue(done);
        ps->repaint();
    };
    // Both builders take the year as the text of the year box, unlike the yearly table, which
    // takes the number.
    const OccasionBuild b = memorials
                                ? BuildMemorials(DbMain(), שנה->text(), portion, progress, this)
                                : BuildCelebrations(DbMain(), שנה->text(), portion, progress, this);
    if (b.outcome == OccasionBuild::DbError)
        MsgBox(QStringLiteral("שגיאה בבניית הרשימה: ") + b.error, vb::vbCritical + kMsgStyleDefault,
               QString(), this);
    return b;
}

// The report launch: key, parameter, first page in the preview, the page
// range, and the report window shown modally over the diary.
void FrmYomn::launch(const QString& key, const QString* parameter) {
    // The description and the key are set before the run that uses them. The last page is read
    // after it, because drawing is what fills in the page count: 23 greeting cards at ten to a
    // page give (23 - 1) / 10 + 1 = 3.
    reports::report rep(this);
    if (parameter) rep.תיאור_דוח->setText(*parameter);
    rep.שם_דוח->setText(key);
    rep.הפעל_דוח(rep.הצג(), 1);
    rep.מ_->setText(QStringLiteral("1"));
    rep.עד_->setText(rep.מספר_הדפים->text());
    rep.exec();
}

void ShowFrmYomn(QWidget* parent) {
    // Each call makes a new window and returns when it is closed. Year and portion therefore start
    // from today every time, while place, clock and flag come back from the settings.
    FrmYomn w(parent);
    w.exec();
}

} // namespace tovel::diary
