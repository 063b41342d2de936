/*
 * Reads a variant as yes or no, with text taken by a path of its own.
 */
#include "print/truth.h"

#include <QString>

namespace tovel::print {

bool Truth(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return false;
    if (v.typeId() == QMetaType::QString) {
        const QString t = v.toString().trimmed().toLower();
        if (t == QLatin1String("true")) return true;
        bool ok = false;
        const double d = t.toDouble(&ok);
        // Text that is no number, such as "yes", counts as no.
        return ok && d != 0;
    }
    return v.toDouble() != 0;
}

} // namespace tovel::print
