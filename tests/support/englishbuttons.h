// Buttons that carry one of Qt's English standard words ("OK", "Cancel",
// "Yes" ...), which a window of a Hebrew run must not show.
#pragma once
#include "support/press.h"

#include <QAbstractButton>
#include <QStringList>
#include <QWidget>

namespace testsupport {

// The visible buttons of the window (its own and its children's) whose
// caption, mnemonic left out, is one of Qt's English standard words; each
// as its name and caption.
inline QStringList EnglishStandardButtons(QWidget* window) {
    static const QStringList english = {QStringLiteral("OK"),
                                        QStringLiteral("Cancel"),
                                        QStringLiteral("Yes"),
                                        QStringLiteral("No"),
                                        QStringLiteral("Close"),
                                        QStringLiteral("Apply"),
                                        QStringLiteral("Save"),
                                        QStringLiteral("Open"),
                                        QStringLiteral("Abort"),
                                        QStringLiteral("Retry"),
                                        QStringLiteral("Ignore"),
                                        QStringLiteral("Help"),
                                        QStringLiteral("Reset"),
                                        QStringLiteral("Discard"),
                                        QStringLiteral("Yes to All"),
                                        QStringLiteral("No to All"),
                                        QStringLiteral("Save All"),
                                        QStringLiteral("Choose"),
                                        QStringLiteral("Restore Defaults")};
    QStringList out;
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
        if (!b->isVisible()) continue;
        QString t = b->text();
        t.remove(QLatin1Char('&'));
        if (english.contains(t.trimmed(), Qt::CaseInsensitive))
            out << WidgetName(b) + QStringLiteral(" \"") + b->text() + u'"';
    }
    return out;
}

} // namespace testsupport
