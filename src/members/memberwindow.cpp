#include "members/memberwindow.h"

#include "common/combofind.h"
#include "common/dbmain.h"
#include "common/flagguard.h"
#include "common/global.h"
#include "common/hebdate.h"
#include "common/lang.h"
#include "members/frmfather.h"
#include "members/memberfields.h"
#include "members/memberlayout.h"
#include "members/memberstore.h"
#include "platform/apptitle.h"
#include "platform/dialogsetup.h"
#include "platform/fitlabel.h"
#include "platform/msgbox.h"
#include "platform/twips.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFrame>
#include <QHash>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPushButton>
#include <QSqlQuery>
#include <QStyle>
#include <QTimer>

namespace tovel::members {

namespace {

const QString kSon = QStringLiteral("בן-חבר");
const QString kAskAlfon = QStringLiteral("אשר אם ברצונך לשמור שינויים ברשומה זו !!!");
const QString kAskDetails = QStringLiteral("אשר אם ברצונך לשמור את הנתונים שבטופס !!!");
const QString kFormatMsg = QStringLiteral("התאריך חייב להיות במבנה לדוגמא 04/09/1954 !!!");
const QString kCrLf = QStringLiteral("\r\n");

MemberWindow::DatePicker& datePicker() {
    static MemberWindow::DatePicker p;
    return p;
}
MemberWindow::EventsRebuilder& eventsRebuilder() {
    static MemberWindow::EventsRebuilder r;
    return r;
}

MemberWindow::TariffWindow& tariffWindow() {
    static MemberWindow::TariffWindow t;
    return t;
}
MemberWindow::MailWindow& mailWindow() {
    static MemberWindow::MailWindow m;
    return m;
}
MemberWindow::PictureChooser& pictureChooser() {
    static MemberWindow::PictureChooser c;
    return c;
}

bool truthy(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return false;
    if (v.typeId() == QMetaType::Bool) return v.toBool();
    const QString s = v.toString().trimmed().toLower();
    if (s == QLatin1String("true")) return true;
    return s.toLongLong() != 0;
}

QString storedText(const QVariant& v) {
    return (!v.isValid() || v.isNull()) ? QString() : v.toString();
}

// Loading sets the window's loading state and always clears it again.
const QStringList kStatuses{"חבר", "בן-חבר", "חבר זמני", "נפטר", "אחר"};
const QStringList kKinds{"כהן", "לוי", "ישראל"};
const QStringList kRelations{"",   "רעיה", "חותן", "חותנת", "אח",  "אחות",
                             "בן", "בת",   "גיס",  "גיסה",  "נוסף"};

// Text boxes that select their text and switch the keyboard on focus.
const QStringList kFocusRule{"משפחה",
                             "פרטי",
                             "פרטי1",
                             "zhot",
                             "רעיה",
                             "רעיה1",
                             "שם_אב_רעיה",
                             "שם_אב_רעיה1",
                             "שם_אם_רעיה",
                             "שם_אם_רעיה1",
                             "שם_אב",
                             "שם_אב1",
                             "שם_אם",
                             "שם_אם1",
                             "שם_חיוב_ראשון(0)",
                             "שם_חיוב_ראשון(1)",
                             "שם_חיוב_ראשון(2)",
                             "שם_חיוב_שני(0)",
                             "שם_חיוב_שני(1)",
                             "שם_חיוב_שני(2)",
                             "כתובת",
                             "עיר",
                             "טלפון",
                             "סלולרי",
                             "work_woman",
                             "tl_work_woman",
                             "tl_selolar_woman",
                             "zip_cod",
                             "address_work",
                             "tel_work",
                             "ID"};

// Date boxes and, for each, its Hebrew label and the message when the
// calendar gives no Hebrew date.
struct DateBoxInfo {
    QString box, hebrew, picker, message;
};
const QVector<DateBoxInfo>& dateBoxes() {
    static const QVector<DateBoxInfo> v = [] {
        QVector<DateBoxInfo> d{
            {"תאריך_לידה", "עברי_לידה", "עדכן_תאריך_לידה", "הכנס 'תאריך לידה' חוקי"},
            {"תאריך_נישואין", "עברי_נישואים", "עדכן_תאריך_נישואין", "הכנס 'תאריך נישואין' חוקי"},
            {"לידה_לועזי_רעיה", "לידה_עברי_רעיה", "עדכן_לידה_רעיה", "הכנס 'תאריך לידת רעיה' חוקי"},
            {"תאריך_פטירה_אב", "עברי_אב", "עדכן_תאריך_פטירת_אב", "הכנס 'תאריך פטירה אב' חוקי"},
            {"תאריך_פטירה_אם", "עברי_אם", "עדכן_תאריך_פטירת_אם", "הכנס 'תאריך פטירה אם' חוקי"}};
        for (int i = 0; i < 3; ++i) {
            const QString idx = QStringLiteral("(%1)").arg(i);
            d.push_back({"תאריך_חיוב_לועזי" + idx, "תאריך_חיוב_עברי" + idx, "עדכן_תאריך_חיוב" + idx,
                         "הכנס 'תאריך חיוב' חוקי"});
        }
        return d;
    }();
    return v;
}
const DateBoxInfo* dateInfo(const QString& box) {
    for (const auto& d : dateBoxes())
        if (d.box == box || d.picker == box) return &d;
    return nullptr;
}

QFont davidFont(double points, bool bold) {
    QFont f(QStringLiteral("David"));
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

} // namespace

// ---------------------------------------------------------------- services

void MemberWindow::setDatePicker(DatePicker picker) {
    datePicker() = std::move(picker);
    // Windows already open offer their date buttons from now on (or no more).
    for (QWidget* w : QApplication::allWidgets())
        if (auto* m = qobject_cast<MemberWindow*>(w)) m->enableServiceButtons();
}

void MemberWindow::enableServiceButtons() {
    // A date button opens the calendar to choose a date: without one installed
    // it would do nothing, so it is offered only with it.
    const bool offered = static_cast<bool>(datePicker());
    for (const auto& d : dateBoxes())
        if (auto* b = w<QPushButton>(d.picker)) b->setEnabled(offered);
    // Likewise the tariff button, which opens the tariffs window.
    const QString tariffButton = isAlfon() ? "עדכן_תעריף" : "עדכן_תעריף(2)";
    if (auto* b = w<QPushButton>(tariffButton)) b->setEnabled(static_cast<bool>(tariffWindow()));
}
void MemberWindow::setEventsRebuilder(EventsRebuilder rebuilder) {
    eventsRebuilder() = std::move(rebuilder);
}

void MemberWindow::setTariffWindow(TariffWindow window) {
    tariffWindow() = std::move(window);
    for (QWidget* w : QApplication::allWidgets())
        if (auto* m = qobject_cast<MemberWindow*>(w)) m->enableServiceButtons();
}
void MemberWindow::setMailWindow(MailWindow window) {
    mailWindow() = std::move(window);
}
void MemberWindow::setPictureChooser(PictureChooser chooser) {
    pictureChooser() = std::move(chooser);
}

QByteArray MemberWindow::placeholderPicture() {
    static const QByteArray bytes = [] {
        QImage img(108, 108, QImage::Format_RGB32);
        img.fill(QColor(0xE0, 0xE0, 0xE0));
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xA0, 0xA0, 0xA0));
        p.drawEllipse(QRectF(34, 14, 40, 40));
        p.drawRoundedRect(QRectF(18, 60, 72, 48), 20, 20);
        p.end();
        QByteArray out;
        QBuffer buf(&out);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, "PNG");
        return out;
    }();
    return bytes;
}

// ---------------------------------------------------------------- building

MemberWindow::MemberWindow(Variant variant, QWidget* parent) : QDialog(parent), variant_(variant) {
    setObjectName(isAlfon() ? QStringLiteral("FrmAlfonD") : QStringLiteral("FrmDetails"));
    setWindowTitle(QStringLiteral("הצגת חברים"));
    setLayoutDirection(Qt::RightToLeft);
    build();
    wire();
    enableServiceButtons();

    FlagGuard guard(loading_);
    EnsureTariffOne();
    if (!isAlfon()) {
        w<QCheckBox>("שפה")->setChecked(GetLang(-1) == 1);
        setTag(this, QStringLiteral("-*0*0*1*0"));
    }
    עדכן_רשימות();
    UpDataListID();
    UpDataתעריף();
    setDefaults();
    setShownPicture(placeholderPicture());
    rememberedBirth_ = edit("תאריך_לידה")->displayText();
    showObligationRows(false, true);
    עדכן_רעיה();
    עדכן_מצוה();
    if (!isAlfon()) {
        MakeLangTbl(this);
        ApplyLang(this);
        עדכן_מצוה();
    }
}

MemberWindow::~MemberWindow() {
    DetachChildren(this);
}

void MemberWindow::build() {
    const WindowSpec& spec = MemberLayout(isAlfon());
    setFixedSize(twipsToPixels(spec.width), twipsToPixels(spec.height));
    QHash<QString, QWidget*> panels;
    for (const ControlSpec& c : spec.controls) {
        QWidget* parent = c.container.isEmpty() ? this : panels.value(c.container, this);
        QWidget* wdg = nullptr;
        switch (c.type) {
        case CtlType::Label:
        case CtlType::Heading:
        case CtlType::Motto: {
            // A caption keeps to one line and shrinks to fit its place, in
            // either language; so does the Hebrew date beside a date box,
            // derived text of any length.
            const bool derived = c.text.isEmpty() && c.type == CtlType::Label;
            QLabel* l = c.type == CtlType::Label ? new FitLabel(parent) : new QLabel(parent);
            l->setText(c.text);
            l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (c.type == CtlType::Heading) {
                l->setFont(davidFont(isAlfon() ? 20.25 : 18, true));
                l->setAlignment(Qt::AlignCenter);
                const bool shadow = c.name == "כותרת2" || c.name == "Label1(2)";
                l->setStyleSheet(shadow ? QStringLiteral("color: white;")
                                        : QStringLiteral("color: black;"));
            } else if (c.type == CtlType::Motto) {
                l->setFont(davidFont(isAlfon() ? 16 : 14, true));
                l->setWordWrap(true);
                l->setAlignment(Qt::AlignCenter);
                l->setAttribute(Qt::WA_TransparentForMouseEvents);
                const bool light = c.name.endsWith(QStringLiteral("(0)"));
                l->setStyleSheet(light
                                     ? QStringLiteral("color: #c8c8c8; background: transparent;")
                                     : QStringLiteral("color: #606060; background: transparent;"));
            }
            if (c.name == "ID" || c.name == "תווית_ID") l->setFont(davidFont(10, true));
            if (derived) {
                QFont small = l->font();
                small.setPointSizeF(8);
                l->setFont(small);
            }
            wdg = l;
            break;
        }
        case CtlType::Edit:
        case CtlType::Locked:
        case CtlType::Hidden:
        case CtlType::DateBox: {
            auto* e = new QLineEdit(parent);
            if (c.type == CtlType::DateBox) {
                e->setInputMask(QStringLiteral("99/99/9999;_"));
                // Dates read left to right in both languages.
                e->setLayoutDirection(Qt::LeftToRight);
            }
            if (c.type == CtlType::Locked) {
                // A derived line shows from its start, and whole as a tooltip.
                e->setReadOnly(true);
                connect(e, &QLineEdit::textChanged, e, [e](const QString& t) {
                    e->setCursorPosition(0);
                    e->setToolTip(t);
                });
            }
            if (c.maxLength > 0) e->setMaxLength(c.maxLength);
            if (c.type == CtlType::Hidden) {
                e->setText(c.text);
                e->hide();
            }
            if (c.name == "ID") {
                e->setFont(davidFont(10, true));
                e->setStyleSheet(QStringLiteral("background: #c0c0c0;"));
            }
            wdg = e;
            break;
        }
        case CtlType::Choice:
        case CtlType::EditCombo: {
            auto* cb = new QComboBox(parent);
            cb->setEditable(c.type == CtlType::EditCombo);
            cb->setInsertPolicy(QComboBox::NoInsert);
            cb->setMaxVisibleItems(20);
            wdg = cb;
            break;
        }
        case CtlType::Check: {
            auto* ch = new QCheckBox(c.text, parent);
            wdg = ch;
            break;
        }
        case CtlType::Button:
        case CtlType::IconButton: {
            auto* b = new QPushButton(c.text, parent);
            b->setAutoDefault(false);
            b->setDefault(false);
            if (c.type == CtlType::IconButton) {
                QStyle::StandardPixmap icon = QStyle::SP_FileDialogDetailedView;
                if (c.name.startsWith(QStringLiteral("SlctPic(0)")) ||
                    c.name == QStringLiteral("בחר_תמונה(0)"))
                    icon = QStyle::SP_DirOpenIcon;
                else if (c.name == QStringLiteral("SlctPic(1)") ||
                         c.name == QStringLiteral("בחר_תמונה(1)"))
                    icon = QStyle::SP_DialogDiscardButton;
                else if (c.name == QStringLiteral("SlctPic(2)"))
                    icon = QStyle::SP_ComputerIcon;
                else if (c.name == QStringLiteral("send"))
                    icon = QStyle::SP_ArrowForward;
                else if (c.name.startsWith(QStringLiteral("עדכן_תעריף")))
                    icon = QStyle::SP_FileDialogListView;
                b->setIcon(style()->standardIcon(icon));
            }
            wdg = b;
            break;
        }
        case CtlType::Image: {
            auto* l = new QLabel(parent);
            l->setScaledContents(true);
            l->setFrameShape(QFrame::Box);
            if (c.name != "תמונה") l->hide();
            wdg = l;
            break;
        }
        case CtlType::Panel: {
            auto* f = new QFrame(parent);
            f->setFrameShape(QFrame::StyledPanel);
            panels.insert(c.name, f);
            wdg = f;
            break;
        }
        }
        wdg->setObjectName(c.name);
        wdg->setGeometry(twipsToPixels(c.x), twipsToPixels(c.y), twipsToPixels(c.w),
                         twipsToPixels(c.h));
        if (!c.toolTip.isEmpty()) wdg->setToolTip(c.toolTip);
        if (!c.tag.isEmpty()) setTag(wdg, c.tag);
        if (c.type == CtlType::Panel || c.type == CtlType::Motto) wdg->lower();
    }
    // The mottos lie behind the areas that cover them.
    for (const char* n :
         {"תווית_כל_מי(1)", "תווית_כל_מי(0)", "תווית_המקום_ינחם(1)", "תווית_המקום_ינחם(0)"})
        if (auto* l = w<QLabel>(QString::fromUtf8(n))) l->lower();
    for (int i = 0; i < 3; ++i) {
        auto* rel = combo(QStringLiteral("תיאור_חיוב(%1)").arg(i));
        rel->addItems(kRelations);
        rel->setCurrentIndex(-1);
    }
}

void MemberWindow::wire() {
    // The window sees every key and focus change of its fields first.
    for (QWidget* c : findChildren<QWidget*>()) {
        if (c->objectName().isEmpty() || c->objectName().startsWith(QStringLiteral("qt_")))
            continue;
        c->installEventFilter(this);
        if (auto* cb = qobject_cast<QComboBox*>(c); cb && cb->lineEdit())
            cb->lineEdit()->installEventFilter(this);
    }
    connect(w<QPushButton>("חדש"), &QPushButton::clicked, this, [this] { חדש_Click(); });
    connect(w<QPushButton>("שמור"), &QPushButton::clicked, this, [this] { שמור_Click(); });
    connect(w<QPushButton>("מחק"), &QPushButton::clicked, this, [this] { מחק_Click(); });
    connect(w<QPushButton>("סיום"), &QPushButton::clicked, this, [this] { close(); });
    connect(check("מין"), &QCheckBox::clicked, this, [this] { onSex(); });
    connect(check("נשוי"), &QCheckBox::clicked, this, [this] { onMarried(); });
    connect(check("חיוב_נוסף"), &QCheckBox::clicked, this, [this] { onObligations(); });
    connect(combo("סטטוס"), &QComboBox::currentIndexChanged, this, [this] { onStatus(); });
    auto* members = combo("רשימת_חברים");
    // The modal variant completes a typed name to the first member it begins.
    if (isAlfon()) installComboFind(members);
    connect(members, &QComboBox::editTextChanged, this, [this] { onMemberSelection(); });
    connect(members, &QComboBox::activated, this, [this] { onMemberSelection(); });
    const QString tariffButton = isAlfon() ? "עדכן_תעריף" : "עדכן_תעריף(2)";
    connect(w<QPushButton>(tariffButton), &QPushButton::clicked, this,
            [this] { onTariffButton(); });
    for (const auto& d : dateBoxes()) {
        const QString box = d.box;
        connect(w<QPushButton>(d.picker), &QPushButton::clicked, this,
                [this, box] { onPicker(box); });
    }
    const QString pick = isAlfon() ? "SlctPic" : "בחר_תמונה";
    connect(w<QPushButton>(pick + "(0)"), &QPushButton::clicked, this,
            [this] { onChoosePicture(); });
    connect(w<QPushButton>(pick + "(1)"), &QPushButton::clicked, this,
            [this] { onClearPicture(); });
    if (isAlfon()) {
        // The scanner button has nothing to start: it stays disabled.
        w<QPushButton>("SlctPic(2)")->setEnabled(false);
    } else {
        connect(w<QPushButton>("send"), &QPushButton::clicked, this, [this] { onMail(); });
        connect(check("שפה"), &QCheckBox::clicked, this, [this] { onLanguage(); });
    }
}

// ---------------------------------------------------------------- helpers

QLineEdit* MemberWindow::edit(const QString& name) const {
    return findChild<QLineEdit*>(name);
}
QComboBox* MemberWindow::combo(const QString& name) const {
    return findChild<QComboBox*>(name);
}
QCheckBox* MemberWindow::check(const QString& name) const {
    return findChild<QCheckBox*>(name);
}
QLabel* MemberWindow::label(const QString& name) const {
    return findChild<QLabel*>(name);
}

void MemberWindow::focusTo(const QString& name) {
    if (QWidget* c = findChild<QWidget*>(name)) c->setFocus(Qt::OtherFocusReason);
}

bool MemberWindow::visibleEnabled(const QString& name) const {
    QWidget* c = findChild<QWidget*>(name);
    return c && c->isVisibleTo(const_cast<MemberWindow*>(this)) && c->isEnabled();
}

QString MemberWindow::appTitle() const {
    const QString t = applicationTitle().trimmed();
    return t.isEmpty() ? kApplicationTitle.trimmed() : t;
}

int MemberWindow::msg(const QString& text, int buttons, const QString& title) {
    return MsgBox(text, kMsgStyleDefault + buttons, title.isEmpty() ? appTitle() : title, this);
}

void MemberWindow::setShownPicture(const QByteArray& bytes) {
    picture_ = bytes;
    QPixmap pm;
    if (!bytes.isEmpty()) pm.loadFromData(bytes);
    label("תמונה")->setPixmap(pm);
}

void MemberWindow::selectByText(QComboBox* box, const QString& text) {
    box->setCurrentIndex(box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

// ---------------------------------------------------------------- lists

void MemberWindow::עדכן_רשימות() {
    FlagGuard guard(loading_);
    auto refill = [](QComboBox* box, const QStringList& items) {
        const int pos = box->currentIndex();
        const QString text = box->currentText();
        box->clear();
        box->addItems(items);
        box->setCurrentIndex(pos < box->count() ? pos : -1);
        if (box->isEditable()) box->setEditText(text);
    };
    refill(combo("פרשת_בר_מצווה"), ReadingNames());
    refill(combo("סטטוס"), kStatuses);
    refill(combo("סוג"), kKinds);
    if (!isAlfon()) {
        for (int i = 0; i < 3; ++i)
            refill(combo(QStringLiteral("תיאור_חיוב(%1)").arg(i)), kRelations);
        UpDataתעריף();
    }
}

void MemberWindow::UpDataListID() {
    auto* box = combo("רשימת_חברים");
    QSignalBlocker block(box);
    box->clear();
    box->setEditText(QString());
    for (const ListEntry& e : MemberEntries())
        box->addItem(e.text, e.id);
    box->setCurrentIndex(-1);
    box->setEditText(QString());
}

void MemberWindow::UpDataתעריף() {
    auto* box = combo("תעריף");
    const QVariant keep = box->currentData();
    box->clear();
    for (const ListEntry& e : TariffEntries())
        box->addItem(e.text, e.id);
    // The chosen tariff is kept by its number, not by its place in the list:
    // after a tariff was added or removed the member keeps his own tariff.
    if (keep.isValid())
        box->setCurrentIndex(box->findData(keep));
    else
        box->setCurrentIndex(box->count() > 0 ? 0 : -1);
}

// ---------------------------------------------------------------- defaults and loading

void MemberWindow::setDefaults() {
    const WindowSpec& spec = MemberLayout(isAlfon());
    auto designMax = [&](const QString& name) {
        for (const auto& c : spec.controls)
            if (c.name == name) return c.maxLength;
        return 0;
    };
    edit("קוד_של_אבא")->setText(QStringLiteral("0"));
    for (const MemberField& f : MemberFieldMap()) {
        if (f.alfonOnly && !isAlfon()) continue;
        switch (f.kind) {
        case FieldKind::Text:
        case FieldKind::Date:
        case FieldKind::BirthDate:
            if (auto* e = edit(f.control)) {
                const int m = designMax(f.control);
                e->setMaxLength(m > 0 ? m : 32767);
                e->clear();
            }
            if (!f.hebrewLabel.isEmpty()) label(f.hebrewLabel)->clear();
            break;
        case FieldKind::Relation:
            combo(f.control)->setCurrentIndex(-1);
            break;
        default:
            break;
        }
    }
    check("מין")->setChecked(true);
    // A member without a stored kind shows "ישראל" in both windows: showing
    // the first entry would record him as a Kohen.
    selectByText(combo("סוג"), QStringLiteral("ישראל"));
    edit("תאריך_בר_מצווה")->clear();
    selectByText(combo("סטטוס"), QStringLiteral("חבר"));
    auto* tariff = combo("תעריף");
    tariff->setCurrentIndex(tariff->count() > 0 ? 0 : -1);
    check("קבוע")->setChecked(false);
    check("נשוי")->setChecked(false);
    combo("פרשת_בר_מצווה")->setCurrentIndex(-1);
    combo("פרשת_בר_מצווה")->setEditText(QStringLiteral(" "));
    check("חזן")->setChecked(false);
    check("דבר_תורה")->setChecked(false);
    if (!isAlfon()) check("קבוע")->hide();
    check("חזן")->hide();
    check("דבר_תורה")->hide();
    unmatched_.clear();
}

void MemberWindow::loadRow(const QVariantMap& row) {
    for (const MemberField& f : MemberFieldMap()) {
        if (f.alfonOnly && !isAlfon()) continue;
        const QVariant v = row.value(f.field);
        const bool null = !v.isValid() || v.isNull();
        switch (f.kind) {
        case FieldKind::FamilyHead:
            if (!null) edit(f.control)->setText(QString::number(LeadingNumber(v.toString())));
            break;
        case FieldKind::Text:
            if (!null) {
                auto* e = edit(f.control);
                // A longer text stored by other means is shown whole, so a
                // save does not cut it.
                if (v.toString().size() > e->maxLength()) e->setMaxLength(v.toString().size());
                e->setText(v.toString());
            }
            break;
        case FieldKind::Check:
            check(f.control)->setChecked(truthy(v));
            break;
        case FieldKind::Date:
        case FieldKind::BirthDate:
            if (!null) {
                const QString t = DateBoxText(v);
                if (t != kEmptyDate) {
                    edit(f.control)->setText(t);
                    label(f.hebrewLabel)->setText(HebDayMon(QVariant(t)));
                }
            }
            break;
        case FieldKind::Choice:
        case FieldKind::Relation: {
            auto* box = combo(f.control);
            const QString t =
                f.kind == FieldKind::Relation ? storedText(v).trimmed() : storedText(v);
            const int idx = null ? -2 : box->findText(t, Qt::MatchExactly | Qt::MatchCaseSensitive);
            if (idx >= 0)
                box->setCurrentIndex(idx);
            else {
                // The list cannot show the stored value: remember it, so an
                // untouched list stores it back unchanged.
                if (f.kind == FieldKind::Relation) box->setCurrentIndex(-1);
                unmatched_.insert(f.field, QVariantList{v, box->currentIndex()});
            }
            break;
        }
        case FieldKind::Tariff: {
            auto* box = combo(f.control);
            const int idx = box->findData(static_cast<long long>(ValNoNull(v)));
            if (idx >= 0 && !null)
                box->setCurrentIndex(idx);
            else {
                box->setCurrentIndex(box->count() > 0 ? 0 : -1);
                unmatched_.insert(f.field, QVariantList{v, box->currentIndex()});
            }
            break;
        }
        case FieldKind::Portion:
            if (!storedText(v).trimmed().isEmpty()) combo(f.control)->setEditText(v.toString());
            break;
        }
        if (f.field == "dat_married") {
            const bool male = check("מין")->isChecked();
            if (!isAlfon())
                check("קבוע")->setVisible(combo("סטטוס")->currentText() == kSon && male);
            check("חזן")->setVisible(male);
            check("דבר_תורה")->setVisible(male);
        }
    }
    // The obligation rows are in use when any of them holds something, so
    // a member whose first row is empty keeps his second and third.
    bool used = false;
    for (int i = 0; i < 3; ++i) {
        const QString idx = QStringLiteral("(%1)").arg(i);
        used = used ||
               !(edit("שם_חיוב_ראשון" + idx)->text() + edit("שם_חיוב_שני" + idx)->text() +
                 label("תאריך_חיוב_עברי" + idx)->text() + combo("תיאור_חיוב" + idx)->currentText())
                    .trimmed()
                    .isEmpty();
    }
    check("חיוב_נוסף")->setChecked(used);
    showObligationRows(used, false);
}

void MemberWindow::UpDaterecord(const QVariant& number) {
    if (!isAlfon() && !loading_ && !CompID(loaded_)) {
        if (msg(kAskDetails, vb::vbYesNo) == vb::vbYes) שמור_Click();
    }
    FlagGuard guard(loading_);
    const long long n = LeadingNumber(number.toString());
    edit("ID")->setText(n > 0 ? QString::number(n) : QString());
    loaded_ = n > 0 ? n : 0;

    QVariantMap row;
    const bool found = loaded_ > 0 && ReadMember(loaded_, &row);
    setShownPicture(placeholderPicture());
    if (found) {
        const QByteArray stored = ReadPicture(loaded_);
        if (!stored.isEmpty()) setShownPicture(stored);
    }
    setDefaults();
    const bool rowsShown = check("חיוב_נוסף")->isChecked();
    if (found)
        loadRow(row);
    else
        showObligationRows(rowsShown, false);
    if (isAlfon()) {
        const QString title =
            found ? QStringLiteral("עדכון פרטי חבר") : QStringLiteral("קליטת חבר חדש");
        label("כותרת1")->setText(title);
        label("כותרת2")->setText(title);
    }
    lockParents();
    rememberedBirth_ = edit("תאריך_לידה")->displayText();
    עדכן_רעיה();
    עדכן_מצוה();
}

// ---------------------------------------------------------------- values

QVariantMap MemberWindow::collectValues(QString* error, QWidget** badControl) {
    QVariantMap out;
    const QVariant null = QVariant::fromValue(nullptr);
    auto fail = [&](const QString& text, QWidget* c) {
        if (error) *error = text;
        if (badControl) *badControl = c;
        return QVariantMap();
    };
    for (const MemberField& f : MemberFieldMap()) {
        if (f.alfonOnly && !isAlfon()) continue;
        QVariant value;
        switch (f.kind) {
        case FieldKind::FamilyHead: {
            const QString t = edit(f.control)->text().trimmed();
            if (!IsNumberText(t))
                return fail(QStringLiteral("מספר ראש המשפחה אינו מספר"), edit(f.control));
            value = t.isEmpty() ? 0LL : t.toLongLong();
            break;
        }
        case FieldKind::Text: {
            const QString t = edit(f.control)->text();
            value = t.isEmpty() ? null : QVariant(t);
            break;
        }
        case FieldKind::Check:
            value = check(f.control)->isChecked();
            break;
        case FieldKind::Date:
        case FieldKind::BirthDate: {
            auto* box = edit(f.control);
            QString t = box->displayText();
            if (f.kind == FieldKind::BirthDate && t == kEmptyDate) t = kNoBirthDate;
            value = DateFieldValue(t);
            if (!value.isValid()) return fail(kFormatMsg, box);
            break;
        }
        case FieldKind::Choice:
        case FieldKind::Relation:
        case FieldKind::Tariff: {
            auto* box = combo(f.control);
            if (unmatched_.contains(f.field) &&
                unmatched_.value(f.field).toList().value(1).toInt() == box->currentIndex()) {
                value = unmatched_.value(f.field).toList().value(0);
                if (!value.isValid()) value = null;
            } else if (f.kind == FieldKind::Tariff) {
                value = box->currentIndex() >= 0 ? box->currentData() : QVariant(0LL);
            } else if (f.kind == FieldKind::Choice) {
                value = box->currentText();
            } else {
                const QString t = box->currentText();
                value = t.isEmpty() ? null : QVariant(t);
            }
            break;
        }
        case FieldKind::Portion: {
            // The one blank a new window shows is no portion.
            const QString t = combo(f.control)->currentText();
            value = t.trimmed().isEmpty() ? null : QVariant(t);
            break;
        }
        }
        if (f.size > 0 && !value.isNull() && value.toString().size() > f.size)
            return fail(
                QStringLiteral("הטקסט בשדה '%1' ארוך מדי: עד %2 תווים").arg(f.caption).arg(f.size),
                findChild<QWidget*>(f.control));
        out.insert(f.field, value);
    }
    if (error) error->clear();
    return out;
}

bool MemberWindow::isChanged() {
    QVariantMap row;
    if (loaded_ <= 0 || !ReadMember(loaded_, &row)) {
        // A new member with a name typed holds entries worth keeping.
        return !(edit("משפחה")->text().trimmed().isEmpty() &&
                 edit("פרטי")->text().trimmed().isEmpty());
    }
    for (const MemberField& f : MemberFieldMap()) {
        if (f.alfonOnly && !isAlfon()) continue;
        const QVariant v = row.value(f.field);
        const bool null = !v.isValid() || v.isNull();
        switch (f.kind) {
        case FieldKind::FamilyHead:
            if (LeadingNumber(edit(f.control)->text()) != (null ? 0 : LeadingNumber(v.toString())))
                return true;
            break;
        case FieldKind::Text:
            if (edit(f.control)->text() != storedText(v)) return true;
            break;
        case FieldKind::Check:
            if (check(f.control)->isChecked() != truthy(v)) return true;
            break;
        case FieldKind::Date:
        case FieldKind::BirthDate: {
            QString shown = edit(f.control)->displayText();
            if (!isAlfon() && !IsDateText(shown)) shown = kEmptyDate;
            if (shown != DateBoxText(v)) return true;
            break;
        }
        case FieldKind::Choice:
        case FieldKind::Relation:
        case FieldKind::Tariff: {
            auto* box = combo(f.control);
            if (unmatched_.contains(f.field) &&
                unmatched_.value(f.field).toList().value(1).toInt() == box->currentIndex())
                break;
            if (f.kind == FieldKind::Tariff) {
                const long long shown =
                    box->currentIndex() >= 0 ? box->currentData().toLongLong() : 0;
                if (shown != static_cast<long long>(ValNoNull(v))) return true;
            } else if (box->currentText() != storedText(v))
                return true;
            break;
        }
        case FieldKind::Portion: {
            const QString shown = combo(f.control)->currentText();
            if (shown.trimmed().isEmpty() ? !storedText(v).trimmed().isEmpty()
                                          : shown != storedText(v))
                return true;
            break;
        }
        }
    }
    // Picture: a picture added, removed or replaced counts; the placeholder
    // shown for a member without one does not.
    const QByteArray stored = ReadPicture(loaded_);
    if (stored.isEmpty()) return !(picture_.isEmpty() || picture_ == placeholderPicture());
    return stored != picture_;
}

void MemberWindow::TstRecord() {
    if (isChanged() && msg(kAskAlfon, vb::vbYesNo) == vb::vbYes) שמור_Click();
}

bool MemberWindow::CompID(const QVariant& number) {
    const long long n = LeadingNumber(number.toString());
    if (n != loaded_) {
        // Only the shown member can be compared with the window.
        QVariantMap row;
        return !ReadMember(n, &row);
    }
    if (loaded_ > 0 &&
        (edit("משפחה")->text().trimmed().isEmpty() || edit("פרטי")->text().trimmed().isEmpty()))
        return true;
    return !isChanged();
}

void MemberWindow::offerSave() {
    if (isAlfon())
        TstRecord();
    else if (!CompID(loaded_) && msg(kAskDetails, vb::vbYesNo) == vb::vbYes)
        שמור_Click();
}

// ---------------------------------------------------------------- commands

// An empty window for a new member, without asking about the one shown.
void MemberWindow::showNewMember() {
    {
        FlagGuard skipQuestion(loading_);
        UpDaterecord(0);
    }
    if (isAlfon()) {
        label("כותרת1")->setText(QStringLiteral("קליטת חבר חדש"));
        label("כותרת2")->setText(QStringLiteral("קליטת חבר חדש"));
    }
    focusTo("משפחה");
}

void MemberWindow::חדש_Click() {
    offerSave();
    if (!isAlfon()) raise();
    showNewMember();
}

void MemberWindow::שמור_Click() {
    auto* family = edit("משפחה");
    auto* privt = edit("פרטי");
    if (!isAlfon()) {
        family->setText(KillChr(family->text(), QStringLiteral("'")));
        privt->setText(KillChr(privt->text(), QStringLiteral("'")));
    }
    // The save always concerns the member the window shows, whatever number
    // was typed into the number box since.
    const long long n = loaded_;
    if (n > 0 && ChildrenCount(n) > 0)
        msg(QStringLiteral("לאדם זה יש רישום של צאצאים במאגר הרשומות") + kCrLf +
            QStringLiteral("בדוק אם יש צורך לעדכן את נתוניהם לאחר עדכון זה !!!"));
    if (family->text().isEmpty()) {
        msg(QStringLiteral("הכנס 'משפחה'"));
        family->setFocus();
        return;
    }
    if (privt->text().isEmpty()) {
        msg(QStringLiteral("הכנס 'פרטי'"));
        privt->setFocus();
        return;
    }
    auto* tariff = combo("תעריף");
    if (tariff->currentIndex() < 0 && tariff->count() > 0) tariff->setCurrentIndex(0);
    if (!isAlfon() && edit("תאריך_לידה")->displayText() == kEmptyDate)
        edit("תאריך_לידה")->setText(kNoBirthDate);

    QString error;
    QWidget* bad = nullptr;
    const QVariantMap values = collectValues(&error, &bad);
    if (!error.isEmpty()) {
        msg(error);
        if (bad) bad->setFocus();
        return;
    }
    const bool exists = n > 0 && ReadMember(n, nullptr);
    if (!exists) {
        if (NameExists(family->text(), privt->text()) &&
            msg(QStringLiteral("השם ") + family->text() + ' ' + privt->text() + kCrLf +
                    QStringLiteral("קיים ברשימת המתפללים "),
                vb::vbYesNo) == vb::vbNo)
            return;
    } else if (!isAlfon() && msg(QStringLiteral("שים לב אתה עומד לשנות נתונים ברשומה קיימת !!!"),
                                 vb::vbYesNo) == vb::vbNo) {
        UpDaterecord(n);
        UpDataListID();
        return;
    }
    const Outcome out = SaveMember(exists ? n : 0, values, picture_);
    if (!out.ok) {
        const bool busy = out.error.contains(QStringLiteral("locked"), Qt::CaseInsensitive) ||
                          out.error.contains(QStringLiteral("busy"), Qt::CaseInsensitive);
        msg(QStringLiteral("הרשומה לא נשמרה!!!") + kCrLf +
            (busy ? QStringLiteral("משתמש נוסף עורך רשומה זו!!!") : out.error));
        return;
    }
    // The member is stored; his personal events follow him. When they cannot
    // be rebuilt his old rows stay and the user is told.
    if (eventsRebuilder()) {
        QString error;
        if (!eventsRebuilder()(out.id, &error))
            msg((GetLang(-1) == 1 ? QStringLiteral("The member was saved, but his personal events "
                                                   "were not updated!!!")
                                  : QStringLiteral("הרשומה נשמרה, אך הארועים האישיים של החבר לא "
                                                   "עודכנו!!!")) +
                kCrLf + error);
    }
    edit("ID")->setText(QString::number(out.id));
    // The stored member is now the shown one, so the reload finds nothing
    // left to save.
    loaded_ = out.id;
    UpDaterecord(out.id);
    UpDataListID();
    if (isAlfon()) focusTo("משפחה");
}

void MemberWindow::מחק_Click() {
    // Delete the member the window shows, never a number only typed.
    const long long n = loaded_;
    const QString title = QStringLiteral("זהירות !!!");
    if (HasLedgerRows(n)) {
        msg(QStringLiteral("לא ניתן למחוק פרטי חבר!!!") + kCrLf +
                QStringLiteral("קיימים נתונים עליו בהנהלת חשבונות !"),
            0, title);
        return;
    }
    const QString ask = QStringLiteral("האם למחוק פרטי חבר?");
    const bool exists = n > 0 && ReadMember(n, nullptr);
    if (isAlfon()) {
        if (msg(ask, vb::vbYesNo, title) == vb::vbNo || !exists) return;
    } else {
        if (!exists || msg(ask, vb::vbYesNo, title) == vb::vbNo) return;
    }
    const Outcome out = DeleteMember(n);
    if (!out.ok) {
        msg(QStringLiteral("פרטי החבר לא נמחקו!!!") + kCrLf + out.error);
        return;
    }
    showNewMember();
    UpDataListID();
}

// ---------------------------------------------------------------- switches

void MemberWindow::onSex() {
    if (loading_) return;
    const bool male = check("מין")->isChecked();
    // The roles of a man follow the sex at once, for a new member too.
    check("חזן")->setVisible(male);
    check("דבר_תורה")->setVisible(male);
    if (!isAlfon()) check("קבוע")->setVisible(combo("סטטוס")->currentText() == kSon && male);
    עדכן_מצוה();
}

void MemberWindow::onMarried() {
    if (loading_) return;
    auto* married = check("נשוי");
    if (!married->isChecked() && edit("תאריך_נישואין")->displayText() != kEmptyDate) {
        married->setChecked(true);
        msg(QStringLiteral("מחק תאריך נישואים לפני שינוי סטטוס של נשוי !!!"));
        if (!isAlfon()) focusTo("תאריך_נישואין");
        return;
    }
    עדכן_רעיה();
    if (isAlfon()) {
        const QString next = married->isChecked() ? "רעיה" : "שם_אב";
        if (visibleEnabled(next)) focusTo(next);
    }
}

void MemberWindow::lockParents() {
    const bool son = combo("סטטוס")->currentText() == kSon;
    for (const char* n : {"שם_אב", "שם_אב1", "שם_אם", "שם_אם1"})
        edit(QString::fromUtf8(n))->setReadOnly(son);
}

void MemberWindow::onStatus() {
    if (loading_) return;
    lockParents();
    auto* head = edit("קוד_של_אבא");
    if (combo("סטטוס")->currentText() != kSon) {
        head->setText(QStringLiteral("0"));
        return;
    }
    Frmfather picker(this);
    picker.exec();
    if (LeadingNumber(head->text()) == 0) return;
    copyFamilyHead();
    focusTo("zhot");
}

void MemberWindow::copyFamilyHead() {
    auto* head = edit("קוד_של_אבא");
    QVariantMap row;
    if (!ReadMember(LeadingNumber(head->text()), &row)) return;
    head->setText(row.value("ID").toString());
    const char* map[][2] = {{"privt", "שם_אב"},    {"privt1", "שם_אב1"}, {"woman", "שם_אם"},
                            {"woman1", "שם_אם1"},  {"address", "כתובת"}, {"city", "עיר"},
                            {"telephone", "טלפון"}};
    for (auto& m : map) {
        const QVariant v = row.value(QString::fromUtf8(m[0]));
        if (!v.isNull()) edit(QString::fromUtf8(m[1]))->setText(v.toString());
    }
}

void MemberWindow::showObligationRows(bool shown, bool clear) {
    for (int i = 0; i < 3; ++i) {
        const QString idx = QStringLiteral("(%1)").arg(i);
        const QStringList parts{"מספר_חיוב",       "תיאור_חיוב",      "תווית_משפחה_חיוב",
                                "שם_חיוב_ראשון",   "תווית_פרטי_חיוב", "שם_חיוב_שני",
                                "תווית_תאריך_חיוב"};
        for (const QString& p : parts)
            findChild<QWidget*>(p + idx)->setVisible(shown);
        if (isAlfon())
            findChild<QWidget*>("Recחיוב" + idx)->setVisible(shown);
        else
            for (const QString& p :
                 {QStringLiteral("תאריך_חיוב_לועזי"), QStringLiteral("עדכן_תאריך_חיוב"),
                  QStringLiteral("תאריך_חיוב_עברי")})
                findChild<QWidget*>(p + idx)->setVisible(shown);
        if (clear) {
            edit("שם_חיוב_ראשון" + idx)->clear();
            edit("שם_חיוב_שני" + idx)->clear();
            edit("תאריך_חיוב_לועזי" + idx)->clear();
            label("תאריך_חיוב_עברי" + idx)->clear();
            combo("תיאור_חיוב" + idx)->setCurrentIndex(-1);
        }
    }
    label("תווית_המקום_ינחם(0)")->setVisible(!shown);
    label("תווית_המקום_ינחם(1)")->setVisible(!shown);
    if (!isAlfon()) check("חיוב_נוסף")->setVisible(!shown);
}

void MemberWindow::onObligations() {
    const bool ticked = check("חיוב_נוסף")->isChecked();
    showObligationRows(ticked, !ticked);
}

// ---------------------------------------------------------------- dates

bool MemberWindow::formatCheck(QLineEdit* box) {
    const QString t = box->displayText();
    if (t == kEmptyDate || IsDateText(t)) return true;
    msg(kFormatMsg);
    box->clear();
    box->setFocus();
    return false;
}

void MemberWindow::dateEnter(QLineEdit* box) {
    if (!formatCheck(box)) return;
    const DateBoxInfo* info = dateInfo(box->objectName());
    if (box->displayText() != kEmptyDate && !IsCalendarDate(box->displayText())) box->clear();
    label(info->hebrew)->setText(HebDayMon(QVariant(box->displayText())));
    const QString name = box->objectName();
    if (name == "תאריך_לידה") {
        if (visibleEnabled("פרשת_בר_מצווה")) focusTo("פרשת_בר_מצווה");
        return;
    }
    if (name == "תאריך_נישואין") {
        if (combo("סטטוס")->currentText() == kSon && !check("מין")->isChecked() &&
            box->displayText() != kEmptyDate)
            msg(QStringLiteral("מזל טוב לרגל נישואי הבת ") + kCrLf +
                QStringLiteral("נא לשמור את הכרטיס עם תאריך הנישואים,") + kCrLf +
                QStringLiteral(
                    "ופתח לחתן המבורך כרטיס חדש בסטטוס 'אחר' והזן נתונים של של רעיתו !!!"));
        if (isAlfon())
            focusTo("תעריף");
        else {
            check("קבוע")->setVisible(combo("סטטוס")->currentText() == kSon &&
                                      check("מין")->isChecked());
            focusTo(visibleEnabled("קבוע") ? "קבוע" : "שם_אב");
        }
        return;
    }
    if (box->displayText() != kEmptyDate && HebDat(QVariant(box->displayText())).isEmpty()) {
        msg(info->message);
        box->setFocus();
        box->clear();
        label(info->hebrew)->clear();
        return;
    }
    if (name == "לידה_לועזי_רעיה")
        focusTo(isAlfon() ? "work_woman" : "שם_אב_רעיה");
    else if (name == "תאריך_פטירה_אב")
        focusTo("שם_אם");
    else if (name == "תאריך_פטירה_אם") {
        if (visibleEnabled("חיוב_נוסף")) focusTo("חיוב_נוסף");
    } else {
        const int i = name.mid(name.indexOf('(') + 1, 1).toInt();
        const QString next = QStringLiteral("תיאור_חיוב(%1)").arg(i + 1);
        focusTo(i < 2 && visibleEnabled(next) ? next : QStringLiteral("כתובת"));
    }
}

void MemberWindow::setMarriedFromDate() {
    auto* married = check("נשוי");
    const bool has = edit("תאריך_נישואין")->displayText() != kEmptyDate;
    if (married->isChecked() != has) {
        married->setChecked(has);
        onMarried();
    }
}

void MemberWindow::onPicker(const QString& boxName) {
    auto* box = edit(boxName);
    if (boxName == "תאריך_לידה") rememberedBirth_ = box->displayText();
    if (!datePicker()) return;
    const QString shown = box->displayText();
    const QString start = IsDateText(shown) ? shown : FrmtDat(QVariant(QStringLiteral("היום")));
    const QString answer = datePicker()(this, start);
    if (answer.isEmpty()) return;
    box->setText(boxName == "תאריך_לידה" ? FrmtDat(QVariant(answer)) : answer);
    if (boxName == "תאריך_לידה") עדכן_מצוה();
    if (boxName == "תאריך_נישואין") {
        עדכן_רעיה();
        setMarriedFromDate();
    }
    dateEnter(box);
}

void MemberWindow::עדכן_מצוה() {
    const bool male = check("מין")->isChecked();
    QString caption;
    if (isAlfon())
        caption = male ? QStringLiteral("תאריך בר-מצווה:") : QStringLiteral("תאריך בת-מצווה:");
    else if (GetLang(-1) == 0)
        caption = male ? QStringLiteral("תאריך בר-מצווה") : QStringLiteral("תאריך בת-מצווה");
    else
        caption =
            male ? QStringLiteral("Bar-Mitzvah's Date") : QStringLiteral("Bat-Mitzvah's Date");
    label("תווית_בר_בת")->setText(caption);
    combo("פרשת_בר_מצווה")->setVisible(male);
    label("תווית_פרשת_בר_מצווה")->setVisible(male);
    auto* birth = edit("תאריך_לידה");
    auto* line = edit("תאריך_בר_מצווה");
    line->setText(MitzvaDay(QVariant(birth->displayText()), male));
    if (line->text().isEmpty()) {
        if (birth->displayText() != kEmptyDate) {
            msg(QStringLiteral("הכנס 'תאריך לידה' חוקי"));
            birth->setFocus();
        }
        birth->clear();
    }
    if (birth->displayText() != rememberedBirth_) עדכן_פרשה();
}

void MemberWindow::עדכן_פרשה() {
    auto* portion = combo("פרשת_בר_מצווה");
    portion->setCurrentIndex(-1);
    portion->setEditText(QString());
    auto* birth = edit("תאריך_לידה");
    const QString t = birth->displayText();
    if (t == kEmptyDate || t.isEmpty()) return;
    QString p;
    if (!IsDateText(t) || !BarMitzvahPortion(t, &p)) {
        msg(QStringLiteral("הכנס 'תאריך לידה' חוקי"));
        birth->setFocus();
        birth->clear();
        return;
    }
    portion->setEditText(p);
}

void MemberWindow::עדכן_רעיה() {
    const bool married = check("נשוי")->isChecked();
    if (isAlfon())
        findChild<QWidget*>("recנשוי")->setVisible(married);
    else {
        for (const char* n : {"רעיה", "רעיה1", "שם_אב_רעיה", "שם_אב_רעיה1", "שם_אם_רעיה",
                              "שם_אם_רעיה1", "לידה_לועזי_רעיה", "לידה_עברי_רעיה", "עדכן_לידה_רעיה"})
            findChild<QWidget*>(QString::fromUtf8(n))->setVisible(married);
        for (int i = 0; i < 7; ++i)
            findChild<QWidget*>(QStringLiteral("תווית_רעיה(%1)").arg(i))->setVisible(married);
    }
    label("תווית_כל_מי(0)")->setVisible(!married);
    label("תווית_כל_מי(1)")->setVisible(!married);
    auto* wedding = edit("תאריך_נישואין");
    label("עברי_נישואים")->setText(HebDat(QVariant(wedding->displayText())));
    if (label("עברי_נישואים")->text().isEmpty()) {
        if (wedding->displayText() != kEmptyDate) {
            msg(QStringLiteral("הכנס 'תאריך נישואין' חוקי"));
            wedding->setFocus();
        }
        wedding->clear();
    }
}

// ---------------------------------------------------------------- member combo, tariffs

void MemberWindow::onMemberSelection() {
    if (!isAlfon() && loading_) return;
    auto* box = combo("רשימת_חברים");
    if (box->signalsBlocked()) return;
    const QString text = box->currentText();
    int found = -1;
    if (!text.isEmpty())
        for (int i = 0; i < box->count() && found < 0; ++i)
            if (LikePrefix(box->itemText(i), text)) found = i;
    if (found < 0) {
        חדש_Click();
        return;
    }
    const long long id = box->itemData(found).toLongLong();
    if (isAlfon()) TstRecord();
    UpDaterecord(id);
    box->setFocus();
    if (box->lineEdit()) {
        box->lineEdit()->deselect();
        box->lineEdit()->setCursorPosition(box->currentText().size());
    }
}

void MemberWindow::onTariffButton() {
    if (!tariffWindow()) return;
    if (isAlfon()) {
        tariffWindow()(this, true);
        UpDataתעריף();
    } else
        tariffWindow()(this, false);
}

void MemberWindow::onTariffLeave() {
    auto* box = combo("תעריף");
    const int i = box->findText(box->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (i >= 0) box->setCurrentIndex(i);
}

// ---------------------------------------------------------------- number box and paging

void MemberWindow::onIdEntered(bool moveFocus) {
    auto* id = edit("ID");
    const QString t = id->text().trimmed();
    if (!IsNumberText(t)) {
        msg(QStringLiteral("מספר חבר חייב להיות מספר שלם"));
        id->setText(loaded_ > 0 ? QString::number(loaded_) : QString());
        return;
    }
    if (!t.isEmpty() && t.toLongLong() != loaded_) {
        auto* box = combo("רשימת_חברים");
        const int i = box->findData(t.toLongLong());
        if (i >= 0) box->setCurrentIndex(i);
    }
    if (moveFocus && isAlfon()) focusTo("משפחה");
}

void MemberWindow::onPage(bool up) {
    const long long n = LeadingNumber(edit("ID")->text());
    long long target = -1;
    if (up && n < LastMemberId()) target = n + 1;
    if (!up && n > 0) target = n - 1;
    if (target < 0) return;
    if (isAlfon()) {
        TstRecord();
        UpDaterecord(target);
        focusTo("משפחה");
    } else
        UpDaterecord(target);
}

// ---------------------------------------------------------------- pictures, mail, language

void MemberWindow::onChoosePicture() {
    QString file;
    if (pictureChooser())
        file = pictureChooser()(this);
    else
        file = QFileDialog::getOpenFileName(this, QStringLiteral("בחר קובץ תמונה"), QString(),
                                            QStringLiteral("Pictures (*.bmp *.ico *.jpg *.gif)"));
    if (file.isEmpty() || !QFile::exists(file)) return;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return;
    const QByteArray bytes = f.readAll();
    if (QImage::fromData(bytes).isNull()) {
        msg(QStringLiteral("הקובץ אינו תמונה"));
        return;
    }
    setShownPicture(bytes);
}

void MemberWindow::onClearPicture() {
    setShownPicture({});
}

void MemberWindow::onMail() {
    const QString address = edit("דואר_אלקטרוני")->text();
    if (address.trimmed().isEmpty() || !mailWindow()) return;
    mailWindow()(this, address);
}

void MemberWindow::onLanguage() {
    auto* box = check("שפה");
    if (!SwitchWindowLang(this, box, loading_)) return;
    const bool english = box->isChecked();
    עדכן_רשימות();
    // The mitzvah caption follows the language.
    const bool male = check("מין")->isChecked();
    label("תווית_בר_בת")
        ->setText(english ? (male ? "Bar-Mitzvah's Date" : "Bat-Mitzvah's Date")
                          : (male ? "תאריך בר-מצווה" : "תאריך בת-מצווה"));
}

// ---------------------------------------------------------------- events

void MemberWindow::onEnter(QWidget* field) {
    const QString n = field->objectName();
    const bool a = isAlfon();
    if (dateInfo(n) && qobject_cast<QLineEdit*>(field)) {
        dateEnter(static_cast<QLineEdit*>(field));
        return;
    }
    auto go = [this](const QString& next) { focusTo(next); };
    auto goIf = [this](const QString& next) {
        if (visibleEnabled(next)) focusTo(next);
    };
    static const QHash<QString, QString> common{{"משפחה", "פרטי"},
                                                {"פרטי", "פרטי1"},
                                                {"פרטי1", "סוג"},
                                                {"סוג", "מין"},
                                                {"מין", "סטטוס"},
                                                {"סטטוס", "zhot"},
                                                {"zhot", "תאריך_לידה"},
                                                {"פרשת_בר_מצווה", "תאריך_נישואין"},
                                                {"חזן", "דבר_תורה"},
                                                {"רעיה", "רעיה1"},
                                                {"רעיה1", "לידה_לועזי_רעיה"},
                                                {"שם_אב_רעיה", "שם_אב_רעיה1"},
                                                {"שם_אב_רעיה1", "שם_אם_רעיה"},
                                                {"שם_אם_רעיה", "שם_אם_רעיה1"},
                                                {"שם_אם_רעיה1", "שם_אב"},
                                                {"שם_אב", "שם_אב1"},
                                                {"שם_אב1", "תאריך_פטירה_אב"},
                                                {"שם_אם", "שם_אם1"},
                                                {"שם_אם1", "תאריך_פטירה_אם"},
                                                {"כתובת", "עיר"},
                                                {"טלפון", "סלולרי"},
                                                {"הערה", "שמור"}};
    static const QHash<QString, QString> alfon{{"עדכן_תעריף", "קבוע"},
                                               {"קבוע", "חזן"},
                                               {"דבר_תורה", "נשוי"},
                                               {"work_woman", "tl_work_woman"},
                                               {"tl_work_woman", "tl_selolar_woman"},
                                               {"tl_selolar_woman", "שם_אב_רעיה"},
                                               {"עיר", "zip_cod"},
                                               {"zip_cod", "טלפון"},
                                               {"סלולרי", "address_work"},
                                               {"address_work", "tel_work"},
                                               {"tel_work", "דואר_אלקטרוני"},
                                               {"דואר_אלקטרוני", "הערה"}};
    static const QHash<QString, QString> details{
        {"קבוע", "נשוי"}, {"דבר_תורה", "הערה"},        {"נשוי", "תעריף"},
        {"עיר", "טלפון"}, {"סלולרי", "דואר_אלקטרוני"}, {"דואר_אלקטרוני", "חזן"}};

    if (n == "רשימת_חברים") {
        onMemberSelection();
        go("משפחה");
    } else if (n == "ID") {
        onIdEntered(true);
    } else if (n == "חיוב_נוסף") {
        go(visibleEnabled("תיאור_חיוב(0)") ? "תיאור_חיוב(0)" : "כתובת");
    } else if (n == "תעריף") {
        onTariffLeave();
        if (a)
            go(combo("תעריף")->currentIndex() < 0 ? "עדכן_תעריף" : "קבוע");
        else
            go(visibleEnabled("רעיה") ? "רעיה" : "שם_אב");
    } else if (a && n == "נשוי") {
        if (check("נשוי")->isChecked())
            go("רעיה");
        else
            goIf("שם_אב");
    } else if (n.startsWith(QStringLiteral("תיאור_חיוב("))) {
        go("שם_חיוב_ראשון" + n.mid(n.indexOf('(')));
    } else if (n.startsWith(QStringLiteral("שם_חיוב_ראשון("))) {
        go("שם_חיוב_שני" + n.mid(n.indexOf('(')));
    } else if (n.startsWith(QStringLiteral("שם_חיוב_שני("))) {
        go("תאריך_חיוב_לועזי" + n.mid(n.indexOf('(')));
    } else if ((a ? alfon : details).contains(n)) {
        go((a ? alfon : details).value(n));
    } else if (common.contains(n)) {
        go(common.value(n));
    }
}

void MemberWindow::onFocusIn(QWidget* field) {
    const QString n = field->objectName();
    if (auto* e = qobject_cast<QLineEdit*>(field)) {
        if (n == "תאריך_לידה") rememberedBirth_ = e->displayText();
        if (dateInfo(n) || kFocusRule.contains(n))
            QTimer::singleShot(0, e, [e] {
                if (e->hasFocus()) e->selectAll();
            });
        // Date boxes read digits: they leave the keyboard alone.
        if (kFocusRule.contains(n)) SetKeyboard();
        return;
    }
    if (n == "רשימת_חברים") SetKeyboard();
    if (n == "פרשת_בר_מצווה") {
        SetKeyboard();
        auto* cb = static_cast<QComboBox*>(field);
        QTimer::singleShot(0, cb, [cb] {
            if (cb->hasFocus() && cb->isVisible()) cb->showPopup();
        });
    }
}

void MemberWindow::onFocusOut(QWidget* field) {
    const QString n = field->objectName();
    if (loading_) return;
    if (n == "ID") {
        onIdEntered(false);
        return;
    }
    if (n == "תעריף") {
        onTariffLeave();
        return;
    }
    auto* e = qobject_cast<QLineEdit*>(field);
    if (!e || !dateInfo(n)) return;
    if (!formatCheck(e)) return;
    if (n == "תאריך_לידה") עדכן_מצוה();
    if (n == "תאריך_נישואין") {
        עדכן_רעיה();
        setMarriedFromDate();
    }
}

bool MemberWindow::eventFilter(QObject* watched, QEvent* event) {
    QWidget* field = qobject_cast<QWidget*>(watched);
    if (!field) return false;
    // An editable combo's own line edit speaks for the combo.
    if (field->objectName().isEmpty() || field->objectName().startsWith(QStringLiteral("qt_")))
        if (auto* cb = qobject_cast<QComboBox*>(field->parentWidget())) field = cb;
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_PageUp || k->key() == Qt::Key_PageDown) {
            onPage(k->key() == Qt::Key_PageUp);
            return true;
        }
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            onEnter(field);
            return true;
        }
        return false;
    }
    case QEvent::FocusIn:
        if (watched == field) onFocusIn(field);
        return false;
    case QEvent::FocusOut: {
        auto* fe = static_cast<QFocusEvent*>(event);
        if (fe->reason() != Qt::PopupFocusReason && fe->reason() != Qt::ActiveWindowFocusReason &&
            (watched == field || !qobject_cast<QComboBox*>(field)))
            onFocusOut(field);
        return false;
    }
    default:
        return false;
    }
}

void MemberWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    if (event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown) {
        onPage(event->key() == Qt::Key_PageUp);
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return;
    QDialog::keyPressEvent(event);
}

void MemberWindow::showEvent(QShowEvent* event) {
    closing_ = false;
    QDialog::showEvent(event);
    QTimer::singleShot(0, this, [this] { focusTo("משפחה"); });
}

void MemberWindow::closeEvent(QCloseEvent* event) {
    // Every way of closing offers to keep the shown member's changes.
    if (!closing_) {
        closing_ = true;
        offerSave();
    }
    QDialog::closeEvent(event);
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (sub && !subClosing_) {
        subClosing_ = true;
        QTimer::singleShot(0, sub, [sub] { sub->close(); });
    }
}

} // namespace tovel::members
