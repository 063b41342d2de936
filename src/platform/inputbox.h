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
// The same in the language `english` tells at the time (empty: as the
// message boxes read, msgBoxesLeftToRight).
void SayWhenFull(QLineEdit* box, std::function<bool()> english);
// SayWhenFull on every text box of `window` (and of its lists), whatever
// length each is given now or later.
void SayWhenFullInAll(QWidget* window, std::function<bool()> english = {});
// What a full box says, and saying it over the box's window: for a text the
// program puts into a box that cannot hold it whole.
QString FullBoxText(int maxLength, bool english);
void SayBoxFull(QLineEdit* box, bool english);

using InputBoxHandler = std::function<std::optional<QString>(const InputBoxCall&)>;
void setInputBoxHandler(InputBoxHandler handler);

} // namespace tovel
