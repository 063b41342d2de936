#include "platform/fonts.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <cstdlib>
#include <limits>

namespace tovel {

QList<FontSubstitution> fontSubstitutionTable() {
    // David and Narkisim are Hebrew text faces (serif and sans); MS Serif and
    // MS Sans Serif are the small dialog faces; Arial the plain sans.
    return {
        {QStringLiteral("David"), {QStringLiteral("David CLM"), QStringLiteral("DejaVu Serif")}},
        {QStringLiteral("Narkisim"),
         {QStringLiteral("Simple CLM"), QStringLiteral("Nachlieli CLM"),
          QStringLiteral("DejaVu Sans")}},
        {QStringLiteral("MS Serif"),
         {QStringLiteral("Frank Ruehl CLM"), QStringLiteral("David CLM"),
          QStringLiteral("DejaVu Serif")}},
        {QStringLiteral("MS Sans Serif"),
         {QStringLiteral("Nachlieli CLM"), QStringLiteral("Simple CLM"),
          QStringLiteral("DejaVu Sans")}},
        {QStringLiteral("Arial"),
         {QStringLiteral("Nachlieli CLM"), QStringLiteral("Simple CLM"),
          QStringLiteral("DejaVu Sans")}},
    };
}

QStringList installedSubstitutes(const QString& name) {
    const QStringList families = QFontDatabase::families();
    QStringList out;
    for (const FontSubstitution& s : fontSubstitutionTable()) {
        if (s.name.compare(name, Qt::CaseInsensitive) != 0) continue;
        for (const QString& c : s.candidates)
            if (families.contains(c, Qt::CaseInsensitive)) out << c;
    }
    return out;
}

QStringList installFontSubstitutions() {
    QStringList missing;
    for (const FontSubstitution& s : fontSubstitutionTable()) {
        const QStringList subs = installedSubstitutes(s.name);
        if (subs.isEmpty()) {
            missing << s.name;
            continue;
        }
        QFont::removeSubstitutions(s.name);
        QFont::insertSubstitutions(s.name, subs);
    }
    return missing;
}

QFont windowFont() {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(9);
    return f;
}

QStringList programFaces() {
    QStringList faces{windowFont().family()};
    for (const FontSubstitution& s : fontSubstitutionTable())
        for (const QString& c : s.candidates)
            if (!faces.contains(c)) faces << c;
    return faces;
}

QStringList UseProgramFonts() {
    QApplication::setFont(windowFont());
    return installFontSubstitutions();
}

QFont makeFont(const QString& family, double points, bool bold) {
    QFont f(family);
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

QFont dialogFont(const QFont& stored) {
    QFont f = stored;
    QString family = stored.family();
    if (!QFontDatabase::families().contains(family, Qt::CaseInsensitive)) {
        const QStringList subs = installedSubstitutes(family);
        if (subs.isEmpty()) return f;
        family = subs.first();
        f.setFamilies({family});
    }
    // The dialog finds its style by name. A face whose upright weight has
    // another name than the weight's own ("Medium" where a plain face is
    // asked for) would open on the family's first style, an italic one
    // perhaps: the nearest style of the same slant is named instead.
    QString nearest;
    int best = std::numeric_limits<int>::max();
    for (const QString& style : QFontDatabase::styles(family)) {
        const int distance = std::abs(QFontDatabase::weight(family, style) - int(stored.weight())) +
                             (QFontDatabase::italic(family, style) != stored.italic() ? 10000 : 0);
        if (distance < best) {
            best = distance;
            nearest = style;
        }
    }
    if (!nearest.isEmpty()) f.setStyleName(nearest);
    return f;
}

QString storedFamily(const QString& storedName, const QString& chosenFamily) {
    if (chosenFamily.compare(storedName, Qt::CaseInsensitive) == 0) return storedName;
    if (installedSubstitutes(storedName).contains(chosenFamily, Qt::CaseInsensitive))
        return storedName;
    return chosenFamily;
}

} // namespace tovel
