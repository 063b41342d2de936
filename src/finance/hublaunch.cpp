/*
 * Puts a report's key and title into a report window made on the stack, then shows it, prints it
 * at once, or prints it part by part as one run. That window is gone when the launching function
 * returns, so the caller gets only a result back. The helpers at the end show the hub's short
 * messages.
 */
#include "finance/hublaunch.h"

#include "common/lang.h"
#include "finance/datebox.h"
#include "platform/apptitle.h"
#include "platform/msgbox.h"
#include "platform/runprogress.h"
#include "reports/engine/report.h"
#include "reports/engine/reportregistry.h"

#include <QLabel>
#include <QLineEdit>

namespace tovel::finance {

bool HasReport(const QString& key) {
    return reports::FindReport(key) != nullptr;
}

bool LaunchReport(const QString& key, const QString& title, QWidget* parent, bool print) {
    reports::report rep(parent ? parent->window() : nullptr);
    rep.תיאור_דוח->setText(title);
    rep.שם_דוח->setText(key);
    rep.הפעל_דוח(rep.הצג(), 1);
    rep.מ_->setText(QStringLiteral("1"));
    // Copied after the run above, so that the range ends at the count the label holds then: 7
    // pages give 1 to 7.
    rep.עד_->setText(rep.מספר_הדפים->text());
    if (print) return rep.הדפס_Click();
    rep.exec();
    return true;
}

int PrintReportRun(const QString& key, int parts,
                   const std::function<bool(int part, QString* title)>& prepare, QWidget* parent,
                   const QString& what, const QString& stopped) {
    reports::report rep(parent ? parent->window() : nullptr);
    rep.שם_דוח->setText(key);
    const reports::report::RunResult run = rep.PrintRun(
        [&](int part) {
            QString title;
            if (!prepare(part, &title)) return false;
            rep.תיאור_דוח->setText(title);
            return true;
        },
        parts, what);
    // A run not handed over ends here with no message from this function. Only one handed over and
    // then cancelled has its count told below, and it too returns -1, even when some parts were
    // printed.
    if (!run.handedOver) return -1;
    if (run.cancelled) {
        MsgBox(stopped.arg(RunProgress::CountText(run.printed, parts, GetLang(-1) == 1)),
               vb::vbInformation + kMsgStyleDefault, kApplicationTitle.trimmed(), parent);
        return -1;
    }
    return run.printed;
}

void SayNoRows(QWidget* parent) {
    MsgBox(QStringLiteral("אין רשומות!!!"), kMsgStyleDefault, kApplicationTitle.trimmed(), parent);
}

void SayBadDate(QWidget* parent) {
    MsgBox(kDateMessage, kMsgStyleDefault, QString(), parent);
}

void SayError(const QString& error, QWidget* parent) {
    MsgBox(error, kMsgStyleDefault + vb::vbCritical, QString(), parent);
}

} // namespace tovel::finance
