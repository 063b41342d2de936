/*
 * Keeps at most one Qt translator installed and remembers its language beside it. A change of
 * language removes the old translator before the new file is looked up, so when that file is
 * missing none is left and QtTranslationsLanguage() returns -1.
 */
#include "app/qttranslations.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

namespace tovel {

namespace {

// The translator is a child of the application and is deleted with it; the QPointer then reads
// null, and installedLang is no longer consulted.
QPointer<QTranslator>& installed() {
    static QPointer<QTranslator> t;
    return t;
}
int installedLang = -1;

} // namespace

QString QtTranslationFile(int lang) {
    const QString name =
        lang == 1 ? QStringLiteral("qtbase_en.qm") : QStringLiteral("qtbase_he.qm");
    const QString path = QDir(QLibraryInfo::path(QLibraryInfo::TranslationsPath)).filePath(name);
    return QFileInfo(path).isFile() ? path : QString();
}

bool UseQtTranslations(int lang) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return false;
    // Any value but 1 counts as Hebrew: -1 becomes 0.
    lang = lang == 1 ? 1 : 0;
    if (installed() && installedLang == lang) return true;
    if (installed()) {
        QCoreApplication::removeTranslator(installed());
        delete installed();
        installedLang = -1;
    }
    const QString file = QtTranslationFile(lang);
    if (file.isEmpty()) return false;
    auto* t = new QTranslator(app);
    if (!t->load(file)) {
        delete t;
        return false;
    }
    QCoreApplication::installTranslator(t);
    installed() = t;
    installedLang = lang;
    return true;
}

int QtTranslationsLanguage() {
    return installed() ? installedLang : -1;
}

} // namespace tovel
