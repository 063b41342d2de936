#include "common/yearbox.h"

#include "calendar/luh.h"
#include "platform/fittext.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <tuple>

namespace tovel {
namespace {

const QString kAccepted = QStringLiteral("'תשרקצץפףעסנןמםלכךיטחזוהדגבא");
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
    // The thousands come only before an apostrophe, as one letter ("ה'");
    // the year's own letters after it, or the whole text without one, are at
    // most 999 (an apostrophe with nothing before it adds nothing). Anything
    // else is no year of the calendar: the text before the change stays.
    const qsizetype mark = text.indexOf(QLatin1Char('\''));
    const QString yearLetters = mark < 0 ? text : text.mid(mark + 1);
    const long long thousands = mark < 0 ? 0 : LUH::Valst(text.left(mark).toStdString());
    const long long v = LUH::Valst(yearLetters.toStdString());
    const bool isYear =
        yearLetters.indexOf(QLatin1Char('\'')) < 0 && v <= maxValue() && thousands <= 9;
    if (!isYear) {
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
    const QString typed = event->text();
    if (typed.size() == 1 && typed.at(0).isPrint()) {
        const QChar c = mapKey(typed.at(0));
        if (!c.isNull()) insert(QString(c));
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
