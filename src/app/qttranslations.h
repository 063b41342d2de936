// Qt's own texts (standard buttons, the file, colour, font and print dialogs,
// context menus) in the program's language: Qt's Hebrew translation for a
// Hebrew run, its English one after the switch to English.
#pragma once
#include <QString>

namespace tovel {

// The translation file of Qt's own texts for a language (0 Hebrew,
// 1 English), from Qt's translations folder; empty when it is not installed.
QString QtTranslationFile(int lang);

// Installs Qt's translation for the language in place of the one installed
// before. False when its file is missing: Qt then shows its built-in English
// texts.
bool UseQtTranslations(int lang);

// The language whose translation is installed, or -1 when none is.
int QtTranslationsLanguage();

} // namespace tovel
