// Qt's own words (standard buttons and the like) in Hebrew, as a Hebrew run of
// the program shows them, for as long as the object lives.
#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QString>
#include <QTranslator>
#include <memory>

namespace testsupport {

class HebrewQtWords {
public:
    HebrewQtWords() {
        const QString file = QDir(QLibraryInfo::path(QLibraryInfo::TranslationsPath))
                                 .filePath(QStringLiteral("qtbase_he.qm"));
        auto t = std::make_unique<QTranslator>();
        if (t->load(file) && QCoreApplication::installTranslator(t.get()))
            translator_ = std::move(t);
    }
    ~HebrewQtWords() {
        if (translator_) QCoreApplication::removeTranslator(translator_.get());
    }
    HebrewQtWords(const HebrewQtWords&) = delete;
    HebrewQtWords& operator=(const HebrewQtWords&) = delete;

    bool loaded() const { return translator_ != nullptr; }

private:
    std::unique_ptr<QTranslator> translator_;
};

// The letter a standard button's caption marks as its key ("&Yes" gives "Y"),
// in the words Qt uses now; empty when the caption marks none.
inline QString MarkedLetter(const char* caption) {
    const QString words = QCoreApplication::translate("QPlatformTheme", caption);
    const int at = words.indexOf(QChar('&'));
    return at >= 0 && at + 1 < words.size() ? words.mid(at + 1, 1) : QString();
}

} // namespace testsupport
