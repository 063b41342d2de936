// A one-line question to the user, read right to left. Tests install a
// handler that answers instead of the user.
#pragma once
#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace tovel {

struct InputBoxCall {
    QString prompt;
    QString title;
    QString defaultText;
};

// The typed answer, or std::nullopt when the user cancelled. The box opens
// holding defaultText, selected, so typing replaces it.
std::optional<QString> InputBox(const QString& prompt, const QString& title,
                                QWidget* parent = nullptr, const QString& defaultText = QString());

using InputBoxHandler = std::function<std::optional<QString>(const InputBoxCall&)>;
void setInputBoxHandler(InputBoxHandler handler);

} // namespace tovel
