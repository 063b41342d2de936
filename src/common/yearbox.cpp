#include "common/yearbox.h"

#include "calendar/luh.h"
#include "common/hebdate.h"
#include "common/lang.h"
#include "platform/entryrule.h"
#include "platform/fittext.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <tuple>

namespace tovel {
namespace {

const QString kAccepted = QStringLiteral("'תשרקצץפףעסנןמםלכךיטחזוהדגבא");
const QString kLatin = QStringLiteral("W,AREM.P;GXBINOKFLHYJZUVSDCT");

QString numeral(long long n) {
    return QString::fromStdString(LUH::geTrgom(static_cast<double>(n)));
}

bool isLetter(QChar c) {
    return c >= QChar(0x05D0) && c <= QChar(0x05EA);
}

long long sumOf(const QString& letters) {
    return LUH::Valst(letters.toStdString());
}

// The box's text with its marks as the box keeps them: a geresh in any form
// is the apostrophe, the gershayim is left out (as the normal form leaves it).
QString plainMarks(const QString& text) {
    QString plain;
    for (const QChar c : text) {
        if (IsGershayim(c)) continue;
        plain += IsGeresh(c) ? QChar(u'\'') : c;
    }
    return plain;
}

// A thousands letter alone, one letter of 1 to 9 and its geresh ("ה'"),
// typed before the year's letters.
bool thousandsAlone(const QString& plain) {
    if (plain.size() != 2 || plain.at(1) != u'\'' || !isLetter(plain.at(0))) return false;
    const long long v = sumOf(plain.left(1));
    return v >= 1 && v <= 9;
}

// The year the box's text stands for, without its thousands: the text read
// as a year is written (ReadHebrewYear), or the sum of letters typed one by
// one in any order; 0 for no letters yet (an empty text, the thousands
// alone). nullopt for a text that is no year of this thousand: letters
// worth more than 999, a thousands other than ה, a second apostrophe.
std::optional<long long> yearOf(const QString& text) {
    const QString plain = plainMarks(text);
    if (thousandsAlone(plain))
        return sumOf(plain.left(1)) == 5 ? std::optional<long long>(0) : std::nullopt;
    if (const std::optional<HebrewYear> year = ReadHebrewYear(text))
        return year->thousands == 0 || year->thousands == 5 ? std::optional(year->value)
                                                            : std::nullopt;
    const qsizetype mark = plain.indexOf(u'\'');
    const QString letters = mark < 0 ? plain : plain.mid(mark + 1);
    const QString thousands = mark < 0 ? QString() : plain.left(mark);
    for (const QChar c : thousands + letters)
        if (!isLetter(c)) return std::nullopt;
    const long long t = sumOf(thousands);
    if (mark >= 0 && t != 0 && t != 5) return std::nullopt;
    const long long v = sumOf(letters);
    if (v > YearBox::maxValue()) return std::nullopt;
    return v;
}

} // namespace

YearBox::YearBox(QWidget* parent) : QLineEdit(parent) {
    setLayoutDirection(Qt::RightToLeft);
    connect(this, &QLineEdit::textChanged, this, &YearBox::onTextChanged);
    // Keys, pastes and drops by one rule; a refusal is said.
    KeepEntryRule(this, {[this](const QString& inserted) { return take(inserted); },
                         [] { return refusedYearText(GetLang(-1) == 1); },
                         [] { return GetLang(-1) == 1; }});
}

bool YearBox::holdsYear(const QString& text) {
    return yearOf(text).has_value();
}

QString YearBox::refusedYearText(bool english) {
    return english ? QStringLiteral("A Hebrew year is written in Hebrew letters, from the highest "
                                    "down, up to תתקצט, for example תשפה !!!")
                   : QStringLiteral("שנה עברית נכתבת באותיות עבריות, מהגדולה אל הקטנה, עד "
                                    "תתקצט, לדוגמא תשפה !!!");
}

QChar YearBox::keyOf(QChar typed) const {
    if (latinKeys_) return mapKey(typed);
    return kAccepted.contains(typed) ? typed : QChar();
}

std::optional<QString> YearBox::take(const QString& inserted) const {
    if (inserted.size() == 1) {
        // A key typed (or one character pasted) joins the letters before it,
        // whatever their order; the year's marks stand as the box keeps them.
        const QChar c = inserted.at(0);
        QString mapped;
        if (IsGeresh(c))
            mapped = QStringLiteral("'");
        else if (!IsGershayim(c)) {
            const QChar k = keyOf(c);
            if (k.isNull()) return std::nullopt;
            mapped = k;
        }
        if (!yearOf(TextAfterInsert(this, mapped))) return std::nullopt;
        return mapped;
    }
    // A text that comes in at once: its letters, its marks and its blanks as
    // they are, other keys as typed keys are; the box's text it makes is
    // read as a year is written, so letters in any order ("אבגד") never add
    // up to a year nobody wrote.
    QString mapped;
    for (const QChar c : inserted) {
        if (isLetter(c) || IsGeresh(c) || IsGershayim(c) || c.isSpace()) {
            mapped += c;
            continue;
        }
        const QChar k = keyOf(c);
        if (k.isNull()) return std::nullopt;
        mapped += k;
    }
    const QString after = TextAfterInsert(this, mapped);
    if (!ReadHebrewYear(after) && !thousandsAlone(plainMarks(after))) return std::nullopt;
    if (!yearOf(after)) return std::nullopt;
    return mapped;
}

long long YearBox::maxValue() {
    return 999;
}

long long YearBox::value() const {
    return yearOf(text()).value_or(0);
}

QChar YearBox::mapKey(QChar typed) {
    if (kAccepted.contains(typed)) return typed;
    const int at = kLatin.indexOf(typed.toUpper());
    return at >= 0 ? kAccepted.at(at) : QChar();
}

QString YearBox::normalForm(const QString& text) {
    return numeral(yearOf(text).value_or(0));
}

void YearBox::onTextChanged(const QString& text) {
    if (normalising_) return;
    // A text that is no year of the calendar (set by the program; what is
    // typed, pasted or dropped is refused before it comes in): the text
    // before the change stays.
    const std::optional<long long> v = yearOf(text);
    if (!v) {
        normalising_ = true;
        setText(accepted_);
        normalising_ = false;
        setCursorPosition(static_cast<int>(accepted_.size()));
        return;
    }
    // A thousands letter alone ("ה'", typed before the year's letters)
    // stays as typed until the year's letters follow; it counts as no year.
    if (thousandsAlone(plainMarks(text))) {
        accepted_ = text;
        setCursorPosition(static_cast<int>(text.size()));
        return;
    }
    const QString normal = numeral(*v);
    if (normal != text) {
        normalising_ = true;
        setText(normal);
        normalising_ = false;
    }
    setCursorPosition(static_cast<int>(normal.size()));
    accepted_ = normal;
    FitLineEdit(this);
    emit yearChanged();
}

void YearBox::resizeEvent(QResizeEvent* event) {
    QLineEdit::resizeEvent(event);
    FitLineEdit(this);
}

bool YearBox::stepYear(int delta) {
    const long long v = value() + delta;
    if (v > maxValue()) return false;
    const QString next = numeral(v < 0 ? 0 : v);
    setFocus(Qt::OtherFocusReason);
    if (next != text()) setText(next);
    emit stepped();
    return true;
}

void YearBox::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (enterMode_ == EnterMode::Signal) emit enterPressed();
        event->accept();
        return;
    case Qt::Key_Up:
        stepYear(1);
        event->accept();
        return;
    case Qt::Key_Down:
        stepYear(-1);
        event->accept();
        return;
    default:
        break;
    }
    // A key the rule took (KeepEntryRule): the letter its key map enters.
    const QString typed = event->text();
    if (typed.size() == 1 && typed.at(0).isPrint() && !(event->modifiers() & Qt::ControlModifier)) {
        if (const std::optional<QString> taken = take(typed)) insert(*taken);
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void YearBox::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    deselect();
    setCursorPosition(static_cast<int>(text().size()));
}

void YearBox::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    const QString normal = normalForm(text());
    if (normal != text()) setText(normal);
}

std::pair<QToolButton*, QToolButton*> AddArrowButtons(QWidget* parent) {
    auto* up = new QToolButton(parent);
    up->setObjectName(QStringLiteral("up"));
    up->setArrowType(Qt::UpArrow);
    auto* down = new QToolButton(parent);
    down->setObjectName(QStringLiteral("down"));
    down->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {up, down})
        b->setFocusPolicy(Qt::NoFocus);
    return {up, down};
}

YearUpDown::YearUpDown(YearBox* box, QWidget* parent) : QWidget(parent), box_(box) {
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    std::tie(up_, down_) = AddArrowButtons(this);
    for (QToolButton* b : {up_, down_}) {
        b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        lay->addWidget(b);
        connect(b, &QToolButton::pressed, box_, [this] {
            box_->setFocus(Qt::OtherFocusReason);
            emit box_->upDownPressed();
        });
    }
    connect(up_, &QToolButton::clicked, box_, [this] { box_->stepYear(1); });
    connect(down_, &QToolButton::clicked, box_, [this] { box_->stepYear(-1); });
}

} // namespace tovel
