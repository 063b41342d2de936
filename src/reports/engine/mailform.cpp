#include "reports/engine/mailform.h"

#include "platform/msgbox.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>

namespace tovel {

MailFormFields CreateMailFormFields(QWidget* window) {
    MailFormFields f;
    f.נושא = new QLineEdit(window);
    f.נושא->setObjectName(QStringLiteral("נושא"));
    f.הודעה = new QTextEdit(window);
    f.הודעה->setObjectName(QStringLiteral("הודעה"));
    f.הודעה->setAcceptRichText(false);
    f.שלח = new QPushButton(QStringLiteral("שלח"), window);
    f.שלח->setObjectName(QStringLiteral("שלח"));
    f.סיים = new QPushButton(QStringLiteral("סיים"), window);
    f.סיים->setObjectName(QStringLiteral("סיים"));
    f.sends = new QLabel(QStringLiteral("ההודעה נשלחה!!!"), window);
    f.sends->setObjectName(QStringLiteral("sends"));
    f.sends->setStyleSheet(QStringLiteral("color: #CC0000; font-weight: bold;"));
    f.sends->hide();
    return f;
}

void LayOutMailFormFields(QGridLayout* grid, int row, const MailFormFields& f, QWidget* window) {
    grid->addWidget(new QLabel(QStringLiteral("נושא"), window), row, 0);
    grid->addWidget(f.נושא, row, 1);
    grid->addWidget(new QLabel(QStringLiteral("הודעה"), window), row + 1, 0, Qt::AlignTop);
    grid->addWidget(f.הודעה, row + 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(f.שלח);
    buttons->addWidget(f.סיים);
    buttons->addStretch();
    buttons->addWidget(f.sends);
    grid->addLayout(buttons, row + 2, 0, 1, 2);
}

bool CheckSubjectAndMessage(const MailFormFields& f, QWidget* window) {
    if (f.נושא->text().isEmpty()) {
        SayMail(QStringLiteral("בחר נושא!!!"), window);
        return false;
    }
    if (f.הודעה->toPlainText().isEmpty()) {
        SayMail(QStringLiteral("בחר הודעה!!!"), window);
        return false;
    }
    return true;
}

int SayMail(const QString& text, QWidget* window) {
    return MsgBox(text, vb::vbOKOnly + kMsgStyleDefault, QString(), window);
}

} // namespace tovel
