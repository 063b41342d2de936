// A one-line question to the user, read right to left. Tests install a
// handler that answers instead of the user.
#pragma once
#include <QString>
#include <functional>
#include <optional>

class QLineEdit;
class QWidget;

namespace tovel {

struct InputBoxCall {
    QString prompt;
    QString title;
    QString defaultText;
    int maxLength = 0;
};

// The typed answer, or std::nullopt when the user cancelled. The box opens
// holding defaultText, selected, so typing replaces it. With `maxLength`
// (the most characters the answer's field stores) the box takes no more,
// and says so (SayWhenFull).
std::optional<QString> InputBox(const QString& prompt, const QString& title,
                                QWidget* parent = nullptr, const QString& defaultText = QString(),
                                int maxLength = 0);

// A box that takes at most its maximum length says so when a letter more is
// typed or pasted into it: the limit, and that what went beyond it was not
// taken; once each time it is filled, in English or in Hebrew.
void SayWhenFull(QLineEdit* box, bool english);

using InputBoxHandler = std::function<std::optional<QString>(const InputBoxCall&)>;
void setInputBoxHandler(InputBoxHandler handler);

} // namespace tovel
