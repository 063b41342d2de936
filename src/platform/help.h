// Help pages: our own HTML pages shipped with the program, opened in the
// desktop's browser. Every window's help button and F1 go through here.
#pragma once
#include <QString>
#include <QUrl>
#include <functional>

class QWidget;

namespace tovel {

// The path of the named page: the program folder first, then beside the
// executable and in the install's share folder ("../share/tovel/help" and
// "../share/tovel"). Empty when no folder holds it.
QString FindHelpPage(const QString& name);

// Opens the named page in the desktop's browser. A missing page, or one no
// browser opened, gets a message in the window's language (the desktop's
// opener tells a missing browser when it ends, so that message may come
// after the return). Returns true when the page was handed to the opener.
bool ShowHelpPage(const QString& name, bool english, QWidget* parent = nullptr);

// Opens a document with the desktop's handler (QDesktopServices by default);
// tests install one that records the address.
using UrlOpener = std::function<bool(const QUrl& url)>;
bool OpenUrl(const QUrl& url);
void setUrlOpener(UrlOpener opener);

} // namespace tovel
