#include "platform/fonts.h"

#include <QFont>
#include <QFontDatabase>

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

QFont makeFont(const QString& family, double points, bool bold) {
    QFont f(family);
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

QFont dialogFont(const QFont& stored) {
    QFont f = stored;
    const QString name = stored.family();
    if (QFontDatabase::families().contains(name, Qt::CaseInsensitive)) return f;
    const QStringList subs = installedSubstitutes(name);
    if (!subs.isEmpty()) f.setFamilies({subs.first()});
    return f;
}

QString storedFamily(const QString& storedName, const QString& chosenFamily) {
    if (chosenFamily.compare(storedName, Qt::CaseInsensitive) == 0) return storedName;
    if (installedSubstitutes(storedName).contains(chosenFamily, Qt::CaseInsensitive))
        return storedName;
    return chosenFamily;
}

} // namespace tovel
