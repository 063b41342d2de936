// The calendar window's six entry fields, their up-downs and the Hebrew key
// filter.
#include "calwindow/kezv.h"

#include "common/hebdate.h"
#include "common/yearbox.h"
#include "platform/fittext.h"
#include "platform/fonts.h"
#include "platform/twips.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <algorithm>
#include <tuple>

namespace tovel::calwindow {

namespace {
// The tops of the frame's title, the fields' captions and the fields in
// their frame: the title above the captions, the captions above the fields,
// none over another, and the title two pixels clear of the frame's border.
constexpr int kTitleTop = 15;
constexpr int kTitleInset = 90;
constexpr int kCaptionTop = 240;
constexpr int kFieldTop = 465;

QString q(const std::string& s) {
    return QString::fromStdString(s);
}

QFrame* frame(QWidget* parent, const QString& caption, int l, int t, int w, int h) {
    auto* f = new QFrame(parent);
    f->setFrameShape(QFrame::Box);
    f->setObjectName(caption);
    placeTwips(f, l, t, w, h);
    auto* title = new QLabel(caption, f);
    title->setFont(makeFont(QStringLiteral("David"), 11.25, true));
    // A Hebrew frame's title stands at its right, inside its border.
    title->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignTop);
    // The title ends where the fields' captions begin.
    placeTwips(title, kTitleInset, kTitleTop, w - 2 * kTitleInset, kCaptionTop - kTitleTop);
    return f;
}

void caption(QWidget* parent, const QString& text, int l, int w) {
    auto* c = new QLabel(text, parent);
    c->setAlignment(Qt::AlignCenter);
    placeTwips(c, l, kCaptionTop, w, kFieldTop - kCaptionTop);
}

QComboBox* combo(QWidget* parent, const QString& name, int l, int w) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setCompleter(nullptr);
    c->setProperty("Tag", QStringLiteral("0"));
    placeTwips(c, l, kFieldTop, w, 315);
    return c;
}

QLineEdit* edit(QWidget* parent, const QString& name, int l, int w) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
    placeTwips(e, l, kFieldTop, w, 315);
    return e;
}
} // namespace

UpDown::UpDown(const QString& name, QWidget* parent) : QWidget(parent) {
    setObjectName(name);
    std::tie(up_, down_) = AddArrowButtons(this);
    connect(up_, &QToolButton::clicked, this, [this] {
        if (onStep) onStep(true);
    });
    connect(down_, &QToolButton::clicked, this, [this] {
        if (onStep) onStep(false);
    });
}

void UpDown::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    const int h = height() / 2;
    up_->setGeometry(0, 0, width(), h);
    down_->setGeometry(0, h, width(), height() - h);
}

void kezv::buildFields(QWidget* body) {
    hebFrame_ = frame(body, QStringLiteral("תאריך עברי"), 3570, 30, 5505, 825);
    civFrame_ = frame(body, QStringLiteral("תאריך אזרחי"), 15, 30, 3465, 825);

    אלפים_ = new QLabel(QStringLiteral("ה"), hebFrame_);
    אלפים_->setObjectName(QStringLiteral("אלפים"));
    אלפים_->setAlignment(Qt::AlignCenter);
    אלפים_->setFrameShape(QFrame::Box);
    אלפים_->setAutoFillBackground(true);
    אלפים_->setStyleSheet(QStringLiteral("background-color: #E0E0E0"));
    // The design's face, from its 8.25 points up to the size at which the
    // letter of the thousands stands as tall as a legible text beside the
    // window's own: at 8.25 points the face draws "ה" a row and more lower.
    QFont thousands = makeFont(QStringLiteral("MS Serif"), 8.25, false);
    thousands.setPointSizeF(std::max(LegiblePoints(thousands, QStringLiteral("ה"), 8.25),
                                     LegiblePoints(thousands, QStringLiteral("ו"), 8.25)));
    אלפים_->setFont(thousands);
    placeTwips(אלפים_, 4860, kFieldTop, 540, 315);
    caption(hebFrame_, QStringLiteral("אלפים"), 4860, 540);

    weekday_ = edit(hebFrame_, QStringLiteral("Text1(9)"), 3405, 1395);
    weekday_->setReadOnly(true);
    weekday_->setFocusPolicy(Qt::NoFocus);
    weekday_->setStyleSheet(QStringLiteral("background-color: #E0E0E0"));

    יום_ = combo(hebFrame_, QStringLiteral("יום"), 2415, 930);
    caption(hebFrame_, QStringLiteral("יום"), 2415, 930);
    חודש_ = combo(hebFrame_, QStringLiteral("חודש"), 1230, 1125);
    caption(hebFrame_, QStringLiteral("חודש"), 1230, 1125);
    שנה_ = edit(hebFrame_, QStringLiteral("שנה"), 75, 1095);
    caption(hebFrame_, QStringLiteral("שנה"), 75, 1095);

    yer_ = edit(civFrame_, QStringLiteral("yer"), 2280, 1095);
    caption(civFrame_, QStringLiteral("Year"), 2280, 1095);
    mon_ = combo(civFrame_, QStringLiteral("mon"), 930, 1290);
    caption(civFrame_, QStringLiteral("Mon"), 930, 1290);
    dey_ = combo(civFrame_, QStringLiteral("dey"), 75, 795);
    caption(civFrame_, QStringLiteral("Day"), 75, 795);

    // Each up-down stands over the left end of its field (over a list's
    // drop-down arrow) and belongs to the field, so that the two are one
    // control where the window lays them out.
    struct Step {
        UpDown** box;
        const char* name;
        QWidget* field;
        int fieldLeft;
        int left, top;
        void (LUH::*step)(bool);
        bool civil;
    };
    const Step steps[] = {
        {&mp_yom_, "mp_yom", יום_, 2415, 2445, kFieldTop + 45, &LUH::PMyom, false},
        {&mp_hodsh_, "mp_hodsh", חודש_, 1230, 1260, kFieldTop + 30, &LUH::PMhodsh, false},
        {&mp_shna_, "mp_shna", שנה_, 75, 105, kFieldTop + 30, &LUH::PMshna, false},
        {&mp_dey_, "mp_dey", dey_, 75, 105, kFieldTop + 45, &LUH::PMDey, true},
        {&mp_mon_, "mp_mon", mon_, 930, 975, kFieldTop + 30, &LUH::PMMon, true},
        {&mp_yer_, "mp_yer", yer_, 2280, 2310, kFieldTop + 30, &LUH::PMYer, true},
    };
    for (const Step& s : steps) {
        auto* u = new UpDown(QString::fromUtf8(s.name), s.field);
        placeTwips(u, s.left - s.fieldLeft, s.top - kFieldTop, 240, 255);
        // In a year box the year is shown at the right end, clear of it.
        if (auto* year = qobject_cast<QLineEdit*>(s.field)) {
            year->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
            year->setTextMargins(u->geometry().right() + 1, 0, 0, 0);
        }
        const auto step = s.step;
        const bool civil = s.civil;
        u->onStep = [this, step, civil](bool forward) {
            (luh_.*step)(forward);
            RefreshDay();
            (civil ? yer_ : שנה_)->setFocus();
        };
        *s.box = u;
    }

    for (QWidget* w : std::initializer_list<QWidget*>{יום_, חודש_, שנה_, yer_, mon_, dey_}) {
        w->installEventFilter(this);
        w->setLayoutDirection(Qt::RightToLeft);
    }
    for (QComboBox* c : {יום_, חודש_, mon_, dey_}) {
        c->lineEdit()->installEventFilter(this);
        connect(c, &QComboBox::activated, this, [this, c](int) {
            if (filling_ || unloaded_) return;
            applyCombo(c);
        });
    }
}

void kezv::fillFields() {
    filling_ = true;
    auto fill = [](QComboBox* c, const QStringList& items, int current) {
        c->clear();
        c->addItems(items);
        c->setCurrentIndex(current);
    };
    QStringList days;
    for (int d = 1; d <= luh_.N_Yom(); ++d)
        days << q(LUH::geTrgom(d));
    fill(יום_, days, luh_.DATyom() - 1);
    QStringList months;
    const int nMonths = luh_.Pregnant() == "מעוברת" ? 13 : 12;
    for (int m = 1; m <= nMonths; ++m)
        months << q(luh_.StHodsh(m));
    fill(חודש_, months, luh_.DAThodsh() - 1);
    const int year = luh_.DATshna();
    שנה_->setText(q(LUH::geTrgom(year - 1000 * (year / 1000))));
    אלפים_->setText(q(LUH::geTrgom(year / 1000)));
    QStringList civilDays;
    for (int d = 1; d <= luh_.N_Dey(); ++d)
        civilDays << QString::number(d);
    fill(dey_, civilDays, luh_.DATdey() - 1);
    QStringList civilMonths;
    for (int m = 1; m <= 12; ++m)
        civilMonths << q(luh_.Stmon(m, true));
    fill(mon_, civilMonths, luh_.DATmon() - 1);
    yer_->setText(QString::number(luh_.DATyer()));
    // A year is never cut: a long one shrinks to its box.
    FitLineEdit(שנה_);
    FitLineEdit(yer_);
    weekday_->setText(hebyom(luh_.DayOfWeek()));
    filling_ = false;
}

void kezv::גלה_לחצנים() {
    for (UpDown* u : {mp_yom_, mp_hodsh_, mp_dey_, mp_mon_})
        u->show();
}

namespace {

// A month name as the month box compares it: without blanks (which cannot be
// typed there) and without a geresh, so that "אדרב" and "אדר ב'" are "אדר ב".
QString bareMonth(QString name) {
    name.remove(QLatin1Char(' '));
    name.remove(QLatin1Char('\''));
    name.remove(QChar(0x05F3)); // Hebrew geresh
    return name;
}

// The item of the month list that a typed month means, or -1. Adar is never
// refused for the year's kind: in a leap year plain "אדר" is the second Adar
// (a common year's Adar goes there when the year changes), and in a common
// year "אדר א" or "אדר ב" is its one Adar.
int typedMonth(const QComboBox* months, const QString& typed) {
    const int exact = months->findText(typed, Qt::MatchExactly);
    if (exact >= 0) return exact;
    const QString bare = bareMonth(typed);
    if (bare.isEmpty()) return -1;
    for (int i = 0; i < months->count(); ++i)
        if (bareMonth(months->itemText(i)) == bare) return i;
    const QString adar = QStringLiteral("אדר");
    const bool leap = months->count() == 13;
    if (leap && bare == adar) return 6;
    if (!leap && (bare == adar + QStringLiteral("א") || bare == adar + QStringLiteral("ב")))
        return 5;
    return -1;
}

} // namespace

void kezv::applyCombo(QComboBox* box) {
    גלה_לחצנים();
    box->setProperty("Tag", QStringLiteral("0"));
    const int i = box == חודש_ ? typedMonth(box, box->currentText())
                               : box->findText(box->currentText(), Qt::MatchExactly);
    if (i < 0) {
        // Refused: the field shows the chosen date again.
        fillFields();
        return;
    }
    if (box == יום_) {
        luh_.setDATyom(i + 1);
        luh_.setDATswp(true);
    } else if (box == חודש_) {
        luh_.setDAThodsh(i + 1);
        luh_.setDATswp(true);
    } else if (box == dey_) {
        luh_.setDATdey(i + 1);
        luh_.setDATswp(false);
    } else {
        luh_.setDATmon(i + 1);
        luh_.setDATswp(false);
    }
    RefreshDay();
}

void kezv::applyShna() {
    // The year's letters as every year box reads them (ReadHebrewYear): a
    // thousands written before them stands for the thousands shown beside;
    // letters typed in any order count by their sum.
    const QString letters = שנה_->text();
    long long thousands = LUH::Valst(אלפים_->text().toStdString());
    long long value = LUH::Valst(letters.toStdString());
    if (const std::optional<HebrewYear> read = ReadHebrewYear(letters)) {
        value = read->value;
        if (read->thousands > 0) thousands = read->thousands;
    }
    const long long year = value + 1000 * thousands;
    luh_.pm_shna(static_cast<std::int32_t>(year - luh_.DATshna()));
    luh_.setDATswp(true);
    RefreshDay();
}

void kezv::applyYer() {
    bool ok = false;
    const long long year = yer_->text().trimmed().toLongLong(&ok);
    if (!ok) {
        // No number: refused, the chosen year shows again.
        yer_->setText(QString::number(luh_.DATyer()));
        // A year is never cut: a long one shrinks to its box.
        FitLineEdit(שנה_);
        FitLineEdit(yer_);
        return;
    }
    const long long diff = year - luh_.DATyer();
    luh_.pm_yer(static_cast<std::int32_t>(std::clamp<long long>(diff, -200000, 200000)));
    luh_.setDATswp(false);
    RefreshDay();
}

void kezv::fieldKey(QObject* field, QKeyEvent* e, bool& handled) {
    handled = false;
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    if (enter) {
        handled = true;
        if (field == שנה_)
            חודש_->setFocus();
        else if (field == חודש_)
            יום_->setFocus();
        else if (field == יום_) {
            applyCombo(יום_);
            yer_->setFocus();
        } else if (field == yer_)
            mon_->setFocus();
        else if (field == mon_)
            dey_->setFocus();
        else if (field == dey_)
            שנה_->setFocus();
        return;
    }
    if (field == yer_ || field == dey_) return;
    // The Hebrew filter takes typed characters only: editing, moving and
    // selecting keys and the Ctrl shortcuts (Ctrl+A, copy, paste) work as in
    // any line edit.
    const Qt::KeyboardModifiers shortcut =
        e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (e->text().isEmpty() || !e->text().at(0).isPrint() || shortcut ||
        e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Delete || e->key() == Qt::Key_Tab ||
        e->key() == Qt::Key_Backtab)
        return;
    handled = true;
    const QChar c = YearBox::mapKey(e->text().at(0));
    if (c.isNull()) return;
    QLineEdit* line = field == שנה_ ? שנה_ : static_cast<QComboBox*>(field)->lineEdit();
    line->insert(QString(c));
}

bool kezv::eventFilter(QObject* watched, QEvent* event) {
    // The controls are going: nothing to filter.
    if (!body_) return false;
    QObject* field = watched;
    for (QComboBox* c : {יום_, חודש_, mon_, dey_})
        if (c && watched == c->lineEdit()) field = c;
    const bool isField = field == יום_ || field == חודש_ || field == שנה_ || field == yer_ ||
                         field == mon_ || field == dey_;
    if (!isField) return QDialog::eventFilter(watched, event);
    auto* combo = qobject_cast<QComboBox*>(field);
    switch (event->type()) {
    case QEvent::KeyPress: {
        bool handled = false;
        fieldKey(field, static_cast<QKeyEvent*>(event), handled);
        if (handled) return true;
        break;
    }
    case QEvent::FocusIn: {
        if (combo) {
            combo->lineEdit()->selectAll();
            if (combo == יום_) mp_yom_->hide();
            if (combo == חודש_) mp_hodsh_->hide();
            if (combo == dey_) mp_dey_->hide();
            if (combo == mon_) mp_mon_->hide();
            combo->setProperty("Tag", QStringLiteral("1"));
        } else {
            static_cast<QLineEdit*>(field)->selectAll();
        }
        break;
    }
    case QEvent::FocusOut: {
        if (filling_ || unloaded_) break;
        if (static_cast<QFocusEvent*>(event)->reason() == Qt::PopupFocusReason) break;
        if (combo)
            applyCombo(combo);
        else if (field == שנה_)
            applyShna();
        else
            applyYer();
        break;
    }
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace tovel::calwindow
