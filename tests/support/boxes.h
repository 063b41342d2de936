// Message and input boxes answered as a test says, and what they asked kept
// for the test to look at.
#pragma once

#include "platform/boxhandlers.h"
#include "platform/inputbox.h"
#include "platform/msgbox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QVector>
#include <deque>
#include <functional>
#include <optional>

namespace testsupport {

// Answers message boxes: the queued answers first, then `answer`.
class Boxes {
public:
    explicit Boxes(int answer = vb::vbYes) : answer_(answer) {
        tovel::setMsgBoxHandler([this](const tovel::MsgBoxCall& c) {
            calls.push_back(c);
            if (whenAsked) whenAsked(c);
            if (!queue_.empty()) {
                const int a = queue_.front();
                queue_.pop_front();
                return a;
            }
            return answer_;
        });
    }
    ~Boxes() { tovel::setMsgBoxHandler({}); }
    Boxes(const Boxes&) = delete;
    Boxes& operator=(const Boxes&) = delete;

    void next(int answer) { queue_.push_back(answer); }
    QStringList prompts() const {
        QStringList out;
        for (const auto& c : calls)
            out << c.prompt;
        return out;
    }
    bool said(const QString& text) const {
        for (const auto& c : calls)
            if (c.prompt.contains(text)) return true;
        return false;
    }
    void clear() { calls.clear(); }

    QVector<tovel::MsgBoxCall> calls;
    // Runs while each box is up, before it is answered: what happens
    // meanwhile at another station.
    std::function<void(const tovel::MsgBoxCall&)> whenAsked;

private:
    int answer_;
    std::deque<int> queue_;
};

// Answers input boxes: the queued answers first, then Cancel.
class Inputs {
public:
    Inputs() {
        tovel::setInputBoxHandler([this](const tovel::InputBoxCall& c) -> std::optional<QString> {
            calls.push_back(c);
            if (queue_.empty()) return std::nullopt;
            const auto a = queue_.front();
            queue_.pop_front();
            return a;
        });
    }
    ~Inputs() { tovel::setInputBoxHandler({}); }
    Inputs(const Inputs&) = delete;
    Inputs& operator=(const Inputs&) = delete;

    void next(std::optional<QString> answer) { queue_.push_back(answer); }

    QVector<tovel::InputBoxCall> calls;

private:
    std::deque<std::optional<QString>> queue_;
};

// Shows the real message boxes and answers each with Enter once it is up and
// has the keyboard, as a reflex key answers it: the box's default button
// (the one with the focus) is what the answer is. Keeps each box's text and
// the button the Enter pressed. Given a button, presses that one instead with
// the pointer at its place.
class EnterOnBoxes {
public:
    explicit EnterOnBoxes(std::optional<QMessageBox::StandardButton> click = std::nullopt)
        : previous_(tovel::msgBoxHandler()) {
        tovel::setMsgBoxHandler({});
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [this, click] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible() || box == answered_) return;
            if (!QTest::qWaitForWindowActive(box)) return;
            // The key goes where the keyboard is, once it is inside the box: a
            // box can be active a moment before its button has the focus, and
            // Enter then would press the window's own button beneath it.
            QWidget* focus = QApplication::focusWidget();
            if (!focus || focus->window() != box) return;
            answered_ = box;
            asked << box->text();
            if (click) {
                QPointer<QAbstractButton> b = box->button(*click);
                pressed << *click;
                QTimer::singleShot(0, box, [b] {
                    if (b) QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
                });
                return;
            }
            pressed << box->standardButton(qobject_cast<QAbstractButton*>(focus));
            // Pressed after this tick has ended, so that a box the answer
            // raises in its turn is seen by the next tick.
            QPointer<QWidget> target(focus);
            QTimer::singleShot(0, box, [target] {
                if (target) QTest::keyClick(target, Qt::Key_Return);
            });
        });
        timer_.start();
    }
    ~EnterOnBoxes() { tovel::setMsgBoxHandler(previous_); }
    EnterOnBoxes(const EnterOnBoxes&) = delete;
    EnterOnBoxes& operator=(const EnterOnBoxes&) = delete;

    QStringList asked;
    QList<QMessageBox::StandardButton> pressed;

private:
    tovel::MsgBoxHandler previous_;
    QTimer timer_;
    QPointer<QMessageBox> answered_;
};

// Shows the real message boxes and hands each one, once it is up and has the
// keyboard, to `answer` with the widget the keyboard is in; `answer` looks
// at it and answers it as a user does (a key to that widget, say), after
// this tick has ended.
class OnEachBox {
public:
    using Answer = std::function<void(QMessageBox* box, QWidget* keys)>;
    explicit OnEachBox(Answer answer)
        : previous_(tovel::msgBoxHandler()), answer_(std::move(answer)) {
        tovel::setMsgBoxHandler({});
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible() || box == seen_) return;
            if (!QTest::qWaitForWindowActive(box)) return;
            QWidget* keys = QApplication::focusWidget();
            if (!keys || keys->window() != box) return;
            seen_ = box;
            answer_(box, keys);
        });
        timer_.start();
    }
    ~OnEachBox() { tovel::setMsgBoxHandler(previous_); }
    OnEachBox(const OnEachBox&) = delete;
    OnEachBox& operator=(const OnEachBox&) = delete;

private:
    tovel::MsgBoxHandler previous_;
    Answer answer_;
    QTimer timer_;
    QPointer<QMessageBox> seen_;
};

// Shows the real box for each question whose text holds `text`, answered
// with Enter (its default) or by pressing `click` with the pointer, as
// EnterOnBoxes does; answers every other box with `others` without showing
// it. Keeps every box's call and what the real ones asked and pressed.
class RealBoxFor {
public:
    RealBoxFor(const QString& text, int others,
               std::optional<QMessageBox::StandardButton> click = std::nullopt)
        : text_(text), others_(others), click_(click) {
        tovel::setMsgBoxHandler([this](const tovel::MsgBoxCall& c) {
            // The real box's answering replaces this handler (and so this
            // closure) for its span: nothing captured is read after that.
            RealBoxFor* self = this;
            const tovel::MsgBoxCall call = c;
            self->calls.push_back(call);
            if (!call.prompt.contains(self->text_)) return self->others_;
            EnterOnBoxes real(self->click_);
            const int answer =
                tovel::MsgBox(call.prompt, call.style, call.title, QApplication::activeWindow());
            self->asked << real.asked;
            self->pressed << real.pressed;
            return answer;
        });
    }
    ~RealBoxFor() { tovel::setMsgBoxHandler({}); }
    RealBoxFor(const RealBoxFor&) = delete;
    RealBoxFor& operator=(const RealBoxFor&) = delete;

    QStringList prompts() const {
        QStringList out;
        for (const auto& c : calls)
            out << c.prompt;
        return out;
    }

    bool said(const QString& text) const {
        for (const auto& c : calls)
            if (c.prompt.contains(text)) return true;
        return false;
    }

    QVector<tovel::MsgBoxCall> calls;
    QStringList asked;
    QList<QMessageBox::StandardButton> pressed;

private:
    QString text_;
    int others_;
    std::optional<QMessageBox::StandardButton> click_;
};

} // namespace testsupport
