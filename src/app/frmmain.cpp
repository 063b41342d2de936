/*
 * Builds the main menu and opens the program's other windows from it. The constructor makes the
 * controls; Form_Load() then fills them from the data file and can run again, as the settings
 * window is handed a way to call it. Most menu buttons meet in Command1_Click(), which picks the
 * window by the button's index. langBusy_ is shared by the places that set the language button
 * from code, so that its toggled signal does not start another language change. The intro movie
 * runs beside this: its end starts a timer that closes it.
 */
#include "app/frmmain.h"

#include "app/frmabout.h"
#include "app/frmtovel.h"
#include "app/intromovie.h"
#include "app/services.h"
#include "app/startupdata.h"
#include "app/version.h"
#include "calwindow/kezv.h"
#include "common/dbmain.h"
#include "common/lang.h"
#include "common/value.h"
#include "db/swap/swap.h"
#include "display/ply.h"
#include "finance/frmmany.h"
#include "finance/frmpricename.h"
#include "honours/frmevents.h"
#include "honours/frmselectofweek.h"
#include "honours/frmtogoup.h"
#include "members/frmticket.h"
#include "members/members.h"
#include "platform/fittext.h"
#include "platform/fonts.h"
#include "platform/help.h"
#include "platform/inputbox.h"
#include "platform/ltr.h"
#include "platform/msgbox.h"
#include "platform/programfolder.h"
#include "platform/twips.h"
#include "reports/engine/formmail.h"
#include "reports/engine/report.h"
#include "reports/engine/reportregistry.h"
#include "schedule/diary/frmyomn.h"
#include "seating/frmmappinggraphics.h"
#include "settings/frmcontrol.h"

#include "platform/shadowtitle.h"
#include "platform/vbcolor.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPushButton>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QStyle>
#include <QUrl>

namespace tovel {

// Stays 0 until Form_Load() sets the default style. It is added to the icon flag of the Hebrew
// message boxes; those that can appear in English leave it out when they do.
int MsgStyle = 0;

namespace {

// The text as the read-only box shows it from its start: whole where it
// fits the box's text room, else its start and "…" (a box would scroll to
// show a long text's end, cut at its start without a mark). The room keeps
// a pixel for the cursor.
QString startOfText(QLineEdit* box, const QString& text) {
    return box->fontMetrics().elidedText(text, Qt::ElideRight, LineEditTextRoom(box) - 1);
}

// Main buttons: index, left, top, Hebrew caption, English caption.
struct MainButton {
    // The index is at once the slot in command1_, the number in the object name and the case in
    // Command1_Click(), so the three have to agree. It does not follow the order of the rows.
    int index;
    int left;
    int top;
    const char* hebrew;
    const char* english;
};
// Qt's tab order follows creation order, so the rows run down one column and then the other. Index
// 10 is made with the small buttons at the foot, and 11 has no button.
constexpr MainButton kMainButtons[] = {
    {0, 7425, 2070, "אלפון / עדכון פרטים", "Phonebook / Update Details"},
    {1, 7425, 2610, "קליטת נתונים", "Details input"},
    {2, 7425, 3150, "הנהלת חשבונות", "Account managing"},
    {3, 7425, 3690, "ארועים אישיים", "Personal events"},
    {8, 7425, 4230, "ניהול עליות וכיבודים", "Aliot and Kibudim managing"},
    {4, 3450, 2070, "רשימת מתפללים / מדבקות", "Worshipers list / Labels"},
    {5, 3450, 2610, "כרטיסי חבר", "Membership cards"},
    {6, 3450, 3150, "מועמדים לעליה לתורה", "Reading the torah turns"},
    {7, 3450, 3690, "ראשי משפחה", "Families list"},
    {9, 3450, 4230, "יומן ביה\"כ", "Synagogue's diary"},
    {12, 3450, 4770, "מיפוי מקומות ישיבה", "Seats mapping"},
};

} // namespace

BannerBox::BannerBox(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::black);
    setPalette(p);
}

// Keeps the text instead of drawing it at once: paintEvent() draws it from there whenever the
// window needs repainting.
void BannerBox::ShadowPrint(const QString& text) {
    text_ = text;
    update();
}

void BannerBox::paintEvent(QPaintEvent*) {
    if (text_.isEmpty()) return;
    QPainter p(this);
    p.setFont(font());
    p.setLayoutDirection(Qt::RightToLeft);
    const int off = twipsToPixels(25);
    const QRect r = rect();
    // AlignAbsolute holds the text at the physical right edge; without it Qt may mirror AlignRight
    // in a right-to-left layout. The black copy is drawn first so that the white one, shifted left
    // and down, lies on top.
    const int flags = Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignTop;
    p.setPen(Qt::black);
    p.drawText(r, flags, text_);
    p.setPen(Qt::white);
    p.drawText(r.translated(-off, off), flags, text_);
}

FrmMain::FrmMain(FrmTovel* mainWindow, QWidget* parent) : QWidget(parent), main_(mainWindow) {
    setObjectName(QStringLiteral("FrmMain"));
    setLayoutDirection(Qt::RightToLeft);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    resize(twipsToPixels(13035), twipsToPixels(10950));
    buildControls();
    movie_ = new IntroMovie(this);
    connect(movie_, &IntroMovie::finished, this, &FrmMain::mciDone);
    // The timer is only prepared here. mciDone() gives it a real interval and starts it when the
    // movie reports its end.
    timer1_.setInterval(0);
    connect(&timer1_, &QTimer::timeout, this, &FrmMain::Timer1_Timer);
}

FrmMain::~FrmMain() = default;

void FrmMain::buildControls() {
    // The shadowed product name: grey below, light grey above.
    AddShadowTitle(this, {.names = {QStringLiteral("Label1(0)"), QStringLiteral("Label1(1)")},
                          .text = QStringLiteral("טובלון"),
                          .font = makeFont("David", 48, true),
                          .colours = {vbColor(0x969696), vbColor(0xE0E0E0)},
                          .left = {3915, 3930},
                          .top = {225, 210},
                          .width = 7155,
                          // Tall enough for the descender of its final nun.
                          .height = 1020,
                          .alignment = Qt::AlignHCenter | Qt::AlignTop});

    ver_ = new QLabel(this);
    ver_->setObjectName(QStringLiteral("ver"));
    {
        QPalette p = ver_->palette();
        p.setColor(QPalette::WindowText, vbColor(0x969696));
        ver_->setPalette(p);
    }
    ver_->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    placeTwips(ver_, 1290, 720, 2385, 240);

    title_ = new QLineEdit(this);
    title_->setObjectName(QStringLiteral("שם_בית_כנסת"));
    title_->setReadOnly(true);
    title_->setFont(makeFont("David", 12, true));
    title_->setAlignment(Qt::AlignHCenter);
    title_->setStyleSheet(QStringLiteral("QLineEdit { color: white; background: black; }"));
    placeTwips(title_, 2565, 1410, 8805, 405);

    // Makes slots 0 to 12, all null. Slot 11 stays null, which is why loops over the list and
    // callers of Command1() have to test the pointer.
    command1_.fill(nullptr, 13);
    for (const MainButton& b : kMainButtons) {
        auto* w = new QPushButton(QString::fromUtf8(b.hebrew), this);
        w->setObjectName(QStringLiteral("Command1(%1)").arg(b.index));
        w->setFont(makeFont("Arial", 14.25, false));
        setTag(w, QString::fromUtf8(b.english) + QStringLiteral("*1"));
        placeTwips(w, b.left, b.top, 3975, 540);
        command1_[b.index] = w;
        connect(w, &QPushButton::clicked, this, [this, i = b.index] { Command1_Click(i); });
    }

    hlp_ = new QPushButton(QStringLiteral("עזרה"), this);
    hlp_->setObjectName(QStringLiteral("hlp"));
    setTag(hlp_, QStringLiteral("Help*1"));
    placeTwips(hlp_, 7425, 4770, 1335, 540);
    connect(hlp_, &QPushButton::clicked, this, &FrmMain::hlp_Click);

    display_ = new QPushButton(QStringLiteral("מצגת"), this);
    display_->setObjectName(QStringLiteral("מצגת"));
    setTag(display_, QStringLiteral("Display*1"));
    placeTwips(display_, 8760, 4770, 1335, 540);
    connect(display_, &QPushButton::clicked, this, [this] { display::ShowPly(window()); });

    sendTo_ = new QPushButton(QStringLiteral("משוב"), this);
    sendTo_->setObjectName(QStringLiteral("send_to"));
    setTag(sendTo_, QStringLiteral("Feedback*1"));
    placeTwips(sendTo_, 10095, 4770, 1305, 540);
    // The filter is what catches a right click on this button; see eventFilter().
    sendTo_->installEventFilter(this);
    connect(sendTo_, &QPushButton::clicked, this, &FrmMain::send_to_Click);

    banner_ = new BannerBox(this);
    banner_->setObjectName(QStringLiteral("כותרת"));
    banner_->setFont(makeFont("David", 14.25, false));
    placeTwips(banner_, 2535, 5400, 8850, 420);
    banner_->hide();

    auto* picture4 = new QLabel(this);
    picture4->setObjectName(QStringLiteral("Picture4"));
    picture4->move(twipsToPixels(6045), twipsToPixels(5805));
    picture4->resize(0, 0);

    struct Small {
        QString name;
        const char* caption;
        const char* tag;
        int left;
    };
    const Small smalls[] = {
        {QStringLiteral("יציאה"), "יציאה", "Exit*1*0*1*1", 225},
        {QStringLiteral("אודות"), "אודות", "About*1*0*1*1", 1125},
        {QStringLiteral("לוח_מחשבון"), "מחשבון", "Calc*1*0*1*1", 2025},
        {QStringLiteral("Command1(10)"), "בקרה", "Control*1*0*1*1", 2925},
    };
    for (const Small& s : smalls) {
        auto* w = new QPushButton(QString::fromUtf8(s.caption), this);
        w->setObjectName(s.name);
        w->setFont(makeFont("David", 12, true));
        setTag(w, QString::fromUtf8(s.tag));
        placeTwips(w, s.left, 7305, 900, 885);
        // Each small button is wired by its object name, so a name changed in the table above has
        // to change here too, or the button does nothing. The control button also goes into slot
        // 10, where the enabling code below expects it.
        if (s.name == QStringLiteral("יציאה"))
            connect(w, &QPushButton::clicked, this, &FrmMain::יציאה_Click);
        if (s.name == QStringLiteral("אודות"))
            connect(w, &QPushButton::clicked, this, &FrmMain::אודות_Click);
        if (s.name == QLatin1String("Command1(10)")) {
            command1_[10] = w;
            connect(w, &QPushButton::clicked, this, [this] { Command1_Click(10); });
        }
        if (s.name == QStringLiteral("לוח_מחשבון"))
            connect(w, &QPushButton::clicked, this, [this] { calwindow::ShowCalendar(window()); });
    }

    auto* play = new QPushButton(this);
    play->setObjectName(QStringLiteral("הפעל_סרט"));
    play->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    placeTwips(play, 30, 30, 555, 555);
    connect(play, &QPushButton::clicked, this, &FrmMain::הפעל_סרט_Click);

    lang_ = new QPushButton(QStringLiteral("E"), this);
    lang_->setObjectName(QStringLiteral("שפה"));
    lang_->setCheckable(true);
    lang_->setToolTip(QStringLiteral("שפה"));
    setTag(lang_, QStringLiteral("ע*1*0*0*0"));
    placeTwips(lang_, 11505, 15, 300, 300);
    // toggled fires on setChecked() from code as well as on a user's click, hence the langBusy_
    // test in שפה_Click().
    connect(lang_, &QPushButton::toggled, this, &FrmMain::שפה_Click);

    logo_ = new QLabel(this);
    logo_->setObjectName(QStringLiteral("logo"));
    logo_->setScaledContents(true);
    logo_->setFrameShape(QFrame::Box);
    placeTwips(logo_, 11715, 9975, 855, 855);

    // Buttons whose windows this build does not hold stay disabled:
    // Command1(7) is enabled at load when its report "Re_bet_av" is registered.
    for (QPushButton* b : command1_)
        if (b) b->setEnabled(false);
    // All command buttons have just been switched off, so a new index needs its own line here to
    // be usable. These lines use the pointers untested: each index named must have been created
    // above.
    command1_[0]->setEnabled(true);
    command1_[1]->setEnabled(true);
    command1_[2]->setEnabled(true);
    command1_[3]->setEnabled(true);
    command1_[4]->setEnabled(true);
    command1_[5]->setEnabled(true);
    command1_[6]->setEnabled(true);
    command1_[8]->setEnabled(true);
    command1_[9]->setEnabled(true);
    command1_[10]->setEnabled(true);
    command1_[12]->setEnabled(true);
    display_->setEnabled(true);
}

// Null for an index outside the list and for the empty slot 11.
QPushButton* FrmMain::Command1(int index) const {
    return index >= 0 && index < command1_.size() ? command1_[index] : nullptr;
}

// Needs the controls made by buildControls(). Size, message style, banner and the family heads
// button are set even when there is no settings row; language, name, title, version and logo are
// not. Each step sets its control afresh, so a second run replaces what the first one showed.
void FrmMain::Form_Load() {
    // 1. Fill the main window's inner area.
    if (QWidget* sub = parentWidget()) sub->move(0, 0);
    move(0, 0);
    if (main_) resize(twipsToPixels(main_->wid()), twipsToPixels(main_->hig()));
    command1_[7]->setEnabled(reports::FindReport(QStringLiteral("Re_bet_av")) != nullptr);
    // 2. The shared message-box style.
    MsgStyle = kMsgStyleDefault;
    // 3. Shabbat Mevarchim banner.
    QVariant molad;
    if (services().shabbatMevarchim) molad = services().shabbatMevarchim(Today());
    // A missing service, an invalid or null value and an empty text all hide the banner, so a
    // reload also clears one shown earlier.
    if (molad.isValid() && !molad.isNull() && !molad.toString().isEmpty()) {
        banner_->ShadowPrint(QStringLiteral("שבת מברכים: ") + molad.toString());
        banner_->show();
    } else {
        banner_->hide();
    }
    // 5. The settings row; without it the load stops here.
    QSqlDatabase db = DbMain();
    // Leaves before loaded_ is set, so if no load has got past this point yet, the next one that
    // finds the row still counts as the first and may ask for the name.
    if (!HasSettingsRow(db)) return;
    // 7. Language.
    langBusy_ = true;
    // GetLang(-1) reads the language, while 0 or 1 stores it. langBusy_ is already true, as
    // setChecked() would otherwise run שפה_Click() and store the value just read.
    lang_->setChecked(GetLang(-1) == 1);
    // Loaded again (after a restore of the data file): back to the Hebrew
    // design before the table is rebuilt.
    if (!LangTbl(objectName()).isEmpty()) ApplyLang(this, nullptr, 0);
    MakeLangTbl(this);
    ApplyLang(this);
    langBusy_ = false;
    // 8. First run: the institution's name. Asked at the start, and on a
    // reload only when another file took the data file's place (a restore):
    // a reload over the same file, after an action of the settings window
    // that was refused or left the file as it was, keeps a cancelled answer
    // for the next start.
    const QString file = FileIdentity(db.databaseName());
    const bool anotherFile = !loaded_ || file != loadedFile_;
    // Both marks are updated only after anotherFile has been worked out from their old values; the
    // other way round it would always be false.
    loaded_ = true;
    loadedFile_ = file;
    if (anotherFile &&
        SettingValue(db, QStringLiteral("שם_בית_כנסת")).toString().trimmed().isEmpty()) {
        // The box takes no more than the field stores.
        const std::optional<QString> answer =
            InputBox(QStringLiteral("להפעלה ראשונית הקלד את שם בית הכנסת"),
                     QStringLiteral("ברוך הבא לטובלון"), this, QString(), InstitutionNameLength());
        // A cancelled or empty answer leaves the name Null, yet StoreFirstName() is still called.
        // A name that another station stored meanwhile then comes back in standing and is shown to
        // this user too.
        QVariant name = NullValue();
        if (answer && !answer->isEmpty()) name = answer->trimmed();
        // Another station starting on the same new folder may have stored
        // its answer meanwhile: that one stands, and this user is told it.
        bool stored = false;
        QString notStored;
        const QString standing = StoreFirstName(db, name, &stored, &notStored, GetLang(-1));
        // Suppose this user types A. A store error names A and the reason; if B already stands,
        // the second message shows B; if A itself stands, or A was stored, nothing is said.
        if (!notStored.isEmpty()) {
            // What was typed is not dropped unsaid.
            const bool en = GetLang(-1) == 1;
            // The name and the reason go into one arg() call, which fills both places in a single
            // pass. With two chained calls, a "%2" typed in the name would be taken for a place to
            // fill.
            MsgBox((en ? QStringLiteral("The synagogue's name was not stored:\n%1\n%2\nThe "
                                        "question comes again at the next start.")
                       : QStringLiteral("שם בית הכנסת לא נשמר:\n%1\n%2\nהשאלה תחזור בהפעלה "
                                        "הבאה."))
                       .arg(name.toString(), notStored),
                   vb::vbExclamation + (en ? 0 : kMsgStyleDefault), QString(), this);
        } else if (!stored && !standing.isEmpty() && standing != name.toString()) {
            const bool en = GetLang(-1) == 1;
            MsgBox((en ? QStringLiteral("Another station stored the synagogue's name "
                                        "meanwhile:\n%1\nThat name is kept.")
                       : QStringLiteral("בינתיים נשמר בתחנה אחרת שם בית הכנסת:\n%1\nשם זה "
                                        "נשאר."))
                       .arg(standing),
                   vb::vbInformation + (en ? 0 : kMsgStyleDefault), QString(), this);
        }
    }
    // 9. Title.
    if (services().institutionTitle)
        title_->setText(startOfText(title_, services().institutionTitle()));
    // 10. Version.
    ver_->setText(QStringLiteral("Ver ") + VersionText());
    // 11. Logo: only the stored picture.
    loadLogo();
}

void FrmMain::loadLogo() {
    // Starts from an empty picture, so a null setting or data that cannot be read as an image
    // clears the logo left by an earlier load.
    QPixmap pix;
    const QVariant v = SettingValue(DbMain(), QStringLiteral("לוגו"));
    if (v.isValid() && !v.isNull()) pix.loadFromData(v.toByteArray());
    logo_->setPixmap(pix);
}

QPixmap FrmMain::logoPixmap() const {
    return logo_->pixmap();
}

void FrmMain::hlp_Click() {
    ShowHelpPage(QStringLiteral("HlpMain.html"), GetLang(-1) == 1, this);
}

// Without a main window the openers that take its MDI area get null. Cases that break go on to the
// cursor reset at the end; restoreOverrideCursor() takes off one level and does nothing when none
// is set.
void FrmMain::Command1_Click(int index) {
    switch (index) {
    case 0:
        members::OpenMemberList(main_ ? main_->mdiArea() : nullptr, window());
        break;
    case 4:
        members::OpenMemberQuery(main_ ? main_->mdiArea() : nullptr);
        break;
    case 5:
        members::ShowFrmTicket(main_ ? main_->mdiArea() : nullptr);
        break;
    case 1:
        members::OpenMemberEntry(main_ ? main_->mdiArea() : nullptr, window());
        break;
    case 2:
        // The finance hub switches the main menu's language with its own.
        finance::ShowFrmMany(window(), [this] {
            // The guard covers setChecked(), whose signal would otherwise store and apply the
            // language a second time.
            langBusy_ = true;
            ApplyLang(this);
            lang_->setChecked(GetLang(-1) == 1);
            langBusy_ = false;
        });
        break;
    case 3:
        honours::ShowFrmEvents(main_ ? main_->mdiArea() : nullptr);
        break;
    case 6:
        honours::ShowFrmSelectOfWeek(main_ ? main_->mdiArea() : nullptr);
        break;
    case 7:
        FamilyHeads();
        return; // the pointer is set back inside
    case 8:
        honours::ShowFrmToGoUp(window());
        break;
    case 9:
        diary::ShowFrmYomn(window());
        break;
    case 12:
        seating::ShowFrmMappingGraphics(window());
        break;
    case 10:
        // Hands the settings window this menu and three actions: reload the menu, leave the
        // program, open the price names. The owner is a QPointer, which turns null if the window
        // is deleted before the last action is called.
        ShowFrmControl(
            {this, [this] { Form_Load(); }, [this] { יציאה_Click(); },
             [owner = QPointer<QWidget>(window())] { finance::ShowFrmPricename(owner, false); }},
            window());
        break;
    default:
        break;
    }
    QApplication::restoreOverrideCursor();
}

void FrmMain::FamilyHeads() {
    QString error;
    // Below zero means failure, with the reason in error; zero means there is nothing to list.
    // Only a positive count goes on to open the report.
    const int rows = FillFamilyHeads(DbMain(), &error);
    if (rows < 0) {
        MsgBox(error, vb::vbCritical + MsgStyle, QStringLiteral("טובלון"), this);
        return;
    }
    if (rows == 0) {
        MsgBox(QStringLiteral("אין רשומות!!!"), MsgStyle, QStringLiteral("טובלון"), this);
        return;
    }
    reports::report rep(window());
    // The same key that Form_Load() looks up before enabling the button, so the two have to stay
    // alike.
    rep.שם_דוח->setText(QStringLiteral("Re_bet_av"));
    rep.הפעל_דוח(rep.הצג(), 1);
    rep.מ_->setText(QStringLiteral("1"));
    // Read after the launch, since a report's drawing code is what writes the page count, as
    // דוח_עזרה() does. The range then runs from 1 to the last page.
    rep.עד_->setText(rep.מספר_הדפים->text());
    rep.exec();
    QApplication::restoreOverrideCursor();
}

void FrmMain::send_to_Click() {
    FormMail mail(window());
    mail.exec();
}

void FrmMain::אודות_Click() {
    setFocus();
    FrmAbout about(this, window());
    about.exec();
}

void FrmMain::יציאה_Click() {
    // Only asks the main window to close; its close event can still refuse, and the program then
    // goes on.
    if (main_) main_->close();
}

void FrmMain::שפה_Click(bool checked) {
    if (langBusy_) return;
    const int value = checked ? 1 : 0;
    QString error;
    // Stores the choice before any caption changes. If storing fails, the reason is shown and
    // ApplyLang() is not run, so the menu's captions stay as they were.
    GetLang(value, &error);
    if (!error.isEmpty()) {
        MsgBox(error, vb::vbCritical + MsgStyle, AppTitle().trimmed(), this);
        return;
    }
    langBusy_ = true;
    ApplyLang(this);
    lang_->setChecked(value == 1);
    langBusy_ = false;
}

void FrmMain::הפעל_סרט_Click() {
    // Ends a showing still under way before the film is opened again.
    movie_->stop();
    movie_->close();
    const QString film = JoinProgramPath(programFolder(), QStringLiteral("Tovel.avi"));
    if (movie_->openAndPlay(film)) return;
    // The button cannot play: it says why.
    const bool en = GetLang(-1) == 1;
    // Two causes are told apart after the failure: the film is not in the program folder, and then
    // its path is shown, or it is there but cannot be played.
    const QString why =
        !QFileInfo::exists(film)
            ? (en ? QStringLiteral("The program folder has no intro film, so there is nothing to "
                                   "play:\n%1")
                  : QStringLiteral("בתיקיית התוכנית אין סרט פתיחה, ולכן אין מה להציג:\n%1"))
                  .arg(PathText(film))
            : (en ? QStringLiteral("The intro film cannot be played on this computer: it has no "
                                   "support for playing films.")
                  : QStringLiteral("לא ניתן להציג את סרט הפתיחה במחשב זה: אין בו תמיכה בהצגת "
                                   "סרטים."));
    MsgBox(why, vb::vbInformation + (en ? 0 : MsgStyle), AppTitle().trimmed(), this);
}

void FrmMain::mciDone() {
    movieEnded_ = QDateTime::currentDateTime();
    // The movie is not closed at once. The timer looks every 100 ms at the time since movieEnded_
    // and closes it once more than 5000 ms have passed: a look at exactly 5000 does nothing, and
    // the next one closes it.
    timer1_.setInterval(100);
    timer1_.start();
}

void FrmMain::Timer1_Timer() {
    if (movieEnded_.msecsTo(QDateTime::currentDateTime()) > 5000) {
        movie_->stop();
        movie_->close();
        // Stopped before the interval goes back to 0, because a running timer with interval 0
        // fires on each pass of the event loop.
        timer1_.stop();
        timer1_.setInterval(0);
    }
}

void FrmMain::keyPressEvent(QKeyEvent* e) {
    // Qt passes a key that the focused control ignores up to its parent, so F1 opens the help from
    // the menu's buttons as well.
    if (e->key() == Qt::Key_F1) {
        hlp_Click();
        return;
    }
    QWidget::keyPressEvent(e);
}

bool FrmMain::eventFilter(QObject* watched, QEvent* e) {
    // A right press on the feedback button shows or hides the presentation button. The event type
    // is tested before the cast, which holds only for mouse events. Returning true keeps the press
    // from the button itself; other events go on as usual.
    if (watched == sendTo_ && e->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(e)->button() == Qt::RightButton) {
        display_->setVisible(!display_->isVisible());
        return true;
    }
    return QWidget::eventFilter(watched, e);
}

} // namespace tovel
