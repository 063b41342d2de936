/*
 * Stores the texts as a dynamic property on the control itself, so they go when it does; without
 * the property the result is empty.
 */
#include "platform/drawntext.h"

#include <QVariant>
#include <QWidget>

// QVariant needs this to carry the vector.
Q_DECLARE_METATYPE(QVector<tovel::DrawnText>)

namespace tovel {

namespace {
constexpr const char* kProperty = "tovelDrawnTexts";
}

void SetDrawnTexts(QWidget* control, const QVector<DrawnText>& texts) {
    if (control) control->setProperty(kProperty, QVariant::fromValue(texts));
}

QVector<DrawnText> DrawnTexts(const QWidget* control) {
    if (!control) return {};
    return control->property(kProperty).value<QVector<DrawnText>>();
}

} // namespace tovel
