// tovel: the synagogue administration program.
#include "app/qttranslations.h"
#include "app/services.h"
#include "app/startup.h"
#include "calwindow/handover.h"
#include "calwindow/kezv.h"
#include "calwindow/owndb.h"
#include "common/combofind.h"
#include "common/lang.h"
#include "platform/activation.h"
#include "platform/apptitle.h"
#include "platform/captiondirection.h"
#include "platform/enterbuttons.h"
#include "platform/fonts.h"
#include "platform/heap.h"
#include "platform/msgbox.h"
#include "platform/programfolder.h"
#include "platform/regional.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char** argv) {
    tovel::KeepFreedHeap();
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tovel"));
    // The program's own faces, before any window (a message about the
    // program folder included).
    tovel::UseProgramFonts();
    tovel::setApplicationTitle(tovel::kApplicationTitle);
    tovel::UseQtTranslations(0);
    tovel::UseCaptionDirectionStyle();
    tovel::UseEnterOnButtons();
    tovel::UseWindowActivation();

    QString error;
    const QString folder = tovel::resolveProgramFolder(app.arguments(), &error);
    if (folder.isEmpty()) {
        std::fprintf(stderr, "tovel: %s\n", qPrintable(error));
        tovel::MsgBox(error, vb::vbCritical + kMsgStyleDefault);
        return 1;
    }
    tovel::setProgramFolder(folder);

    // The run's date format is the program's own setting; the system's is
    // never touched.
    QString savedDateFormat;
    tovel::GetLocale(tovel::LOCALE_SSHORTDATE, savedDateFormat);
    tovel::SetLocale(tovel::LOCALE_SSHORTDATE, QStringLiteral("dd/MM/yyyy"));

    tovel::setKeyboardLanguageSource([] { return tovel::GetLang(-1); });

    // The calendar's command line. "?" with a date and a key is answered
    // once, here, before any window or data file, also while another copy
    // runs; then the program ends. "*" with a date opens every calendar
    // window of the run on that date.
    const QString com = tovel::calwindow::CalendarCommandLine(app.arguments());
    if (com.startsWith(QChar('?'))) {
        QString answerError;
        const bool written = tovel::calwindow::exep(com.mid(1), &answerError);
        tovel::SetLocale(tovel::LOCALE_SSHORTDATE, savedDateFormat);
        if (!written) {
            std::fprintf(stderr, "tovel: %s\n", qPrintable(answerError));
            return 1;
        }
        return 0;
    }
    if (com.startsWith(QChar('*'))) tovel::calwindow::kezv::setCommandLineStart(com.mid(1));

    // Under its own name the calendar is a program of its own, on its own
    // data file.
    if (tovel::calwindow::IsOwnCalendarName(app.arguments().value(0))) {
        const int own = tovel::calwindow::RunOwnCalendar(folder);
        tovel::SetLocale(tovel::LOCALE_SSHORTDATE, savedDateFormat);
        return own;
    }

    // Start-up runs the single-copy check at its step: a second copy on the
    // same folder raises the first one's window and ends with exit code 0.
    const int rc = tovel::RunTovel(app, folder);
    tovel::SetLocale(tovel::LOCALE_SSHORTDATE, savedDateFormat);
    return rc;
}
