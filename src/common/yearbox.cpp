#include "common/yearbox.h"

#include "calendar/luh.h"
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
// The marks a year may be written with: the geresh stands for the
// apostrophe of the thousands, the gershayim for the quote before the last
// letter.
constexpr QChar kGeresh(0x05F3);
constexpr QChar kGershayim(0x05F4);
const QString kLatin = QStringLiteral("W,AREM.P;GXBINOKFLHYJZUVSDCT");

// A year's thousands part (the letter before the apostrophe, "ה'") is not
// part of the box's year: "ה'תשפה" is the year "תשפה", as ThisShna writes
// it and FullShna reads it.
long long valueOf(const QString& text) {
    return LUH::Valst(text.toStdString()) % 1000;
}

QString numeral(long long n) {
    return QString::fromStdString(LUH::geTrgom(static_cast<double>(n)));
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

bool YearBox::readsAsYear(const QString& text) {
    const qsizetype mark = std::max(text.lastIndexOf(u'\''), text.lastIndexOf(kGeresh));
    long long last = -1;
    for (const QChar c : text.mid(mark + 1)) {
        if (c < QChar(0x05D0) || c > QChar(0x05EA)) continue;
        const long long v = LUH::Valst(QString(c).toStdString());
        if (last >= 0 && v > last) return false;
        last = v;
    }
    return true;
}

bool YearBox::holdsYear(const QString& text) {
    // The thousands come only before an apostrophe, as one letter ("ה'");
    // the year's own letters after it, or the whole text without one, are at
    // most 999 (an apostrophe with nothing before it adds nothing).
    const qsizetype mark = text.indexOf(QLatin1Char('\''));
    const QString yearLetters = mark < 0 ? text : text.mid(mark + 1);
    const long long thousands = mark < 0 ? 0 : LUH::Valst(text.left(mark).toStdString());
    const long long v = LUH::Valst(yearLetters.toStdString());
    return yearLetters.indexOf(QLatin1Char('\'')) < 0 && v <= maxValue() && thousands <= 9;
}

QString YearBox::refusedYearText(bool english) {
    return english ? QStringLiteral("A Hebrew year is written in Hebrew letters, from the highest "
                                    "down, up to תתקצט, for example תשפה !!!")
                   : QStringLiteral("שנה עברית נכתבת באותיות עבריות, מהגדולה אל הקטנה, עד "
                                    "תתקצט, לדוגמא תשפה !!!");
}

std::optional<QString> YearBox::take(const QString& inserted) const {
    QString mapped;
    for (const QChar c : inserted) {
        if (c == kGeresh) {
            mapped += u'\'';
            continue;
        }
        if (c == u'"' || c == kGershayim) continue; // left out by the normal form
        const QChar k = mapKey(c);
        if (k.isNull()) return std::nullopt;
        mapped += k;
    }
    // Letters pasted at once stand as the year is written; a key typed alone
    // joins the letters before it, whatever their order.
    if (inserted.size() > 1 && !readsAsYear(mapped)) return std::nullopt;
    if (!holdsYear(TextAfterInsert(this, mapped))) return std::nullopt;
    return mapped;
}

long long YearBox::maxValue() {
    return 999;
}

long long YearBox::value() const {
    return valueOf(text());
}

QChar YearBox::mapKey(QChar typed) {
    if (kAccepted.contains(typed)) return typed;
    const int at = kLatin.indexOf(typed.toUpper());
    return at >= 0 ? kAccepted.at(at) : QChar();
}

QString YearBox::normalForm(const QString& text) {
    return numeral(valueOf(text));
}

void YearBox::onTextChanged(const QString& text) {
    if (normalising_) return;
    // A text that is no year of the calendar (set by the program; what is
    // typed, pasted or dropped is refused before it comes in): the text
    // before the change stays.
    const qsizetype mark = text.indexOf(QLatin1Char('\''));
    const QString yearLetters = mark < 0 ? text : text.mid(mark + 1);
    const long long thousands = mark < 0 ? 0 : LUH::Valst(text.left(mark).toStdString());
    const long long v = LUH::Valst(yearLetters.toStdString());
    if (!holdsYear(text)) {
        normalising_ = true;
        setText(accepted_);
        normalising_ = false;
        setCursorPosition(static_cast<int>(accepted_.size()));
        return;
    }
    // A thousands letter alone ("ה'", typed before the year's letters)
    // stays as typed until the year's letters follow; it counts as no year.
    if (thousands >= 1 && v == 0) {
        accepted_ = text;
        setCursorPosition(static_cast<int>(text.size()));
        return;
    }
    const QString normal = numeral(v);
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
