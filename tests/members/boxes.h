// Answers the message boxes of a test and keeps what they said.
#pragma once
#include "platform/msgbox.h"

#include <QStringList>
#include <QVector>
#include <deque>

namespace membertest {

class Boxes {
public:
    // Every box gets `answer` unless answers were queued with next().
    explicit Boxes(int answer = vb::vbYes) : answer_(answer) {
        tovel::setMsgBoxHandler([this](const tovel::MsgBoxCall& c) {
            calls.push_back(c);
            if (!queue_.empty()) {
                const int a = queue_.front();
                queue_.pop_front();
                return a;
            }
            return answer_;
        });
    }
    ~Boxes() { tovel::setMsgBoxHandler({}); }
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

private:
    int answer_;
    std::deque<int> queue_;
};

} // namespace membertest
