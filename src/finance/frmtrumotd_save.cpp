// The money line window's handlers that change stored data: the save, the
// receipt of the shown line, and the resolving of a typed addressee.
#include "common/dbmain.h"
#include "common/global.h"
#include "common/vbvalue.h"
#include "db/folderaccess.h"
#include "db/keys.h"
#include "finance/amount.h"
#include "finance/datebox.h"
#include "finance/financehub.h"
#include "finance/frmtrumotd.h"
#include "finance/moneyline.h"
#include "finance/receipts.h"
#include "members/memberfields.h"
#include "members/members.h"
#include "platform/msgbox.h"
#include "platform/typedstate.h"
#include "reports/engine/report.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>

namespace tovel::finance {

namespace {

const QString kChooseAction = QStringLiteral("בחר סוג פעולה!!!");
const QString kChooseMember = QStringLiteral("בחר מתפלל");
const QString kTypeAmount = QStringLiteral("הקלד סכום");
const QString kChooseMeans = QStringLiteral("בחר אמצעי תשלום");
const QString kTypeValueDate = QStringLiteral("הקלד תאריך פרעון");
const QString kDatesWarning = QStringLiteral("שים לב תאריך התשלום מאוחר מתאריך הפרעון !!!");
const QString kConfirmEdit = QStringLiteral("אשר שמירת שינוי ברשומה קיימת !!");
const QString kReceiptWarning =
    QStringLiteral("לרשומה זו הופקה קבלה ולא ישמרו שינויי סכום ותאריך!!!");
const QString kNoDiscountReceipt = QStringLiteral("לא ניתן להפיק קבלה על 'הנחה'!!!");
const QString kTypeNames = QStringLiteral("הקלד שם משפחה ופרטי!!!");
const QString kCash = QStringLiteral("מזומן");

QString negativeText(bool english) {
    return english ? QStringLiteral("The sum must be above 0: press Enter in the sum to drop "
                                    "its minus sign !!!")
                   : QStringLiteral("הסכום חייב להיות גדול מ-0: הקש Enter בתיבת הסכום כדי "
                                    "להסיר את סימן המינוס !!!");
}
QString memberGoneText(bool english) {
    return english ? QStringLiteral("This member was deleted from the member list; choose "
                                    "another member !!!")
                   : QStringLiteral("המתפלל שנבחר נמחק מרשימת המתפללים, בחר מתפלל אחר !!!");
}
QString addresseeGoneText(bool english) {
    return english ? QStringLiteral("The member named for the receipt was deleted from the member "
                                    "list; choose another name !!!")
                   : QStringLiteral("המתפלל שעל שמו הקבלה נמחק מרשימת המתפללים, בחר שם אחר !!!");
}

QVariant textOrNull(const QString& text) {
    return text.isEmpty() ? QVariant::fromValue(nullptr) : QVariant(text);
}

// The fields as the question about another station's changes names them.
QList<FieldCaption> lineCaptions() {
    QList<FieldCaption> out = PaymentCaptions();
    out.append({
        {QStringLiteral("IDחבר"), QStringLiteral("מתפלל"), QStringLiteral("Member")},
        {QStringLiteral("סיבה"), QStringLiteral("הערה/סיבת תרומה"),
         QStringLiteral("Remark/Reason")},
        {QStringLiteral("תאריך_התחייבות"), QStringLiteral("תאריך התחייבות"),
         QStringLiteral("Duty Date")},
        {QStringLiteral("שולם"), QStringLiteral("זכות/חובה"), QStringLiteral("Credit/Debt")},
        {QStringLiteral("type"), QStringLiteral("סוג תנועה"), QStringLiteral("Type")},
        {QStringLiteral("IDעל_שם"), QStringLiteral("קבלה על שם"), QStringLiteral("In The Name Of")},
        {QStringLiteral("בנק"), QStringLiteral("הופקד בבנק"), QStringLiteral("To Be Deposited")},
    });
    return out;
}

} // namespace

void FrmTrumotD::שמור_תרומת_מתפלל_Click() {
    סיבה_תרומות->setText(KillChr(סיבה_תרומות->text(), QStringLiteral("'")));
    if (פעולה->currentIndex() < 0) {
        say(kChooseAction);
        פעולה->setFocus();
        return;
    }
    if (Typ->currentIndex() < 0) {
        say(kChooseAction);
        Typ->setFocus();
        return;
    }
    const long long member = chosenMember(מתפלל);
    if (member == 0) {
        say(kChooseMember);
        מתפלל->setFocus();
        return;
    }
    const MoneyFormat format = CurrentMoneyFormat();
    const bool untouched = סכום->text() == shownAmount_;
    const AmountRead amount =
        untouched ? AmountRead{storedAmount_, AmountError::None} : ReadAmount(סכום->text(), format);
    if (!amount.ok()) {
        say(AmountErrorText(amount.error, format.decimals, english()));
        סכום->setFocus();
        return;
    }
    if (amount.value == 0) {
        say(kTypeAmount);
        סכום->setFocus();
        return;
    }
    if (amount.value < 0) {
        say(negativeText(english()));
        סכום->setFocus();
        return;
    }
    const bool paid = פעולה->currentIndex() == 1;
    // A box emptied by the refusal of its date is not read as one left
    // empty: the date is typed first, so today is never stored unseen.
    for (DateBox* d :
         paid ? QList<DateBox*>{תאריך_תשלום, תאריך_פרעון} : QList<DateBox*>{תאריך_התחייבות}) {
        if (d->wasRefused()) {
            say(RefusedDateText(english()));
            d->setFocus();
            return;
        }
        if (!d->checkOnLeave()) return;
    }
    if (!תאריך_התחייבות->isValidDate()) תאריך_התחייבות->setToday();
    if (תאריך_פרעון->isValidDate() && !תאריך_תשלום->isValidDate())
        תאריך_תשלום->setText(תאריך_פרעון->shown());
    if (!paid) {
        אמצעי_תשלום->setCurrentIndex(-1);
        תאריך_תשלום->setEmpty();
        תאריך_פרעון->setEmpty();
    } else {
        if (אמצעי_תשלום->currentIndex() < 0) {
            say(kChooseMeans);
            אמצעי_תשלום->setFocus();
            return;
        }
        if (!תאריך_תשלום->isValidDate()) תאריך_תשלום->setToday();
        if (!תאריך_פרעון->isValidDate()) {
            if (אמצעי_תשלום->currentText() == kCash) {
                תאריך_פרעון->setToday();
            } else {
                say(kTypeValueDate);
                תאריך_פרעון->setFocus();
                return;
            }
        }
        if (תאריך_תשלום->date().daysTo(תאריך_פרעון->date()) < 0 &&
            say(kDatesWarning, vb::vbYesNo) == vb::vbNo) {
            תאריך_פרעון->setFocus();
            return;
        }
    }

    MoneyLineEntry e = windowEntry(amount.value);
    e.id = shownNumber();
    // Only a line shown for editing is changed; a new line is added even
    // when another station stored a line under its number meanwhile.
    e.newLine = loadedLine_ == 0 || loadedLine_ != e.id;
    if (!e.newLine && !ShownRowChanged(lineRow_, MoneyLineValues(e, e.receipted)) &&
        LoadMoneyLine(e.id).rowid == lineRow_.rowid) {
        // Nothing of this user's to store over the line as stored: no
        // question about changing it; the window shows it as stored now.
        say(NothingChangedText(english()));
        הצג_רשומה();
        return;
    }
    if (!e.newLine) {
        QString question = kConfirmEdit;
        if (הופק_תרומות->isChecked()) question += NewLines(1) + kReceiptWarning;
        if (say(question, vb::vbYesNo + vb::vbDefaultButton2 + kMsgButtonsOnly) != vb::vbYes)
            return;
    }

    const SaveOutcome out =
        StoreMoneyLine(e, &lineRow_, AskOnBox(this, english(), lineCaptions(), lineValueText()));
    switch (out.result) {
    case SaveResult::Saved:
        break;
    case SaveResult::KeptTheirs:
        // The other station's values are kept: the window shows them.
        הצג_רשומה();
        refreshHub();
        return;
    case SaveResult::Dropped:
        // The line is gone and the change dropped.
        NewRec_Click();
        refreshHub();
        return;
    case SaveResult::MemberGone:
        refillMembersKeeping();
        say(memberGoneText(english()));
        מתפלל->setFocus();
        return;
    case SaveResult::AddresseeGone:
        refillMembersKeeping();
        say(addresseeGoneText(english()));
        focusTo(על_שם);
        return;
    case SaveResult::Failed:
        say(NotStoredText(DbMain(), out.error, english() ? 1 : 0));
        return;
    }
    // The window stands on the number the line was stored under, which may
    // differ from the one shown when another line took it meanwhile.
    {
        const bool old = loading_;
        loading_ = true;
        ID->setText(QString::number(out.id));
        loading_ = old;
    }
    הצג_רשומה();
    refreshHub();
    if (out.asNew)
        say(StoredAsNewText(out.id, english()));
    else if (out.taken)
        say(TakenNumberText(e.id, out.id, english()));
    // The window shows the line as its receipt has it; what was typed and
    // not stored is said.
    if (!out.notStored.isEmpty())
        say(NotStoredForReceiptText(out.notStored, english(), lineCaptions()));
    NewRec->setFocus();
}

std::function<QString(const QString&, const QVariant&)> FrmTrumotD::lineValueText() const {
    return [this](const QString& field, const QVariant& v) {
        if (v.isValid() && !v.isNull() && (field == u"IDחבר" || field == u"IDעל_שם")) {
            const int i = מתפלל->findData(QVariant::fromValue<qlonglong>(v.toLongLong()));
            return i < 0 ? v.toString() : מתפלל->itemText(i);
        }
        if (v.isValid() && !v.isNull() && field == u"type") {
            const int i = v.toInt() - 1;
            return i >= 0 && i < Typ->count() ? Typ->itemText(i) : v.toString();
        }
        return PaymentValueText(field, v, english());
    };
}

MoneyLineEntry FrmTrumotD::windowEntry(double amount) const {
    const bool paid = פעולה->currentIndex() == 1;
    MoneyLineEntry e;
    e.member = chosenMember(מתפלל);
    e.amount = amount;
    e.reason = textOrNull(סיבה_תרומות->text());
    // The dates the save puts into boxes left without one: today for the
    // pledge date; for a payment, the value date for its payment date, else
    // today, and today for the value date of a cash payment. A pledge has
    // neither.
    const QVariant today = members::DateFieldValue(TodayText());
    e.pledgeDate = תאריך_התחייבות->isValidDate() ? תאריך_התחייבות->fieldValue() : today;
    e.paid = paid;
    e.means = paid ? textOrNull(אמצעי_תשלום->currentText()) : QVariant::fromValue(nullptr);
    e.reference = textOrNull(אסמכתא_תרומות->text());
    const QVariant none = QVariant::fromValue(nullptr);
    const bool valueDated = תאריך_פרעון->isValidDate();
    e.paymentDate = !paid                        ? none
                    : תאריך_תשלום->isValidDate() ? תאריך_תשלום->fieldValue()
                    : valueDated                 ? תאריך_פרעון->fieldValue()
                                                 : today;
    e.valueDate = !paid                                 ? none
                  : valueDated                          ? תאריך_פרעון->fieldValue()
                  : אמצעי_תשלום->currentText() == kCash ? today
                                                        : תאריך_פרעון->fieldValue();
    e.kind = Typ->currentIndex() + 1;
    e.addressee = chosenMember(על_שם);
    e.bank = בנק_תרומות->isChecked();
    e.receipted = הופק_תרומות->isChecked();
    return e;
}

void FrmTrumotD::הופק_תרומות_Click(bool checked) {
    הופק_תרומות->setText(QStringLiteral("לא הופקה קבלה"));
    if (!checked) return;
    const long long line = shownNumber();
    auto refuse = [this] { הופק_תרומות->setChecked(false); };
    // A line not saved yet has no receipt; its number may be another
    // station's line by now.
    if (loadedLine_ == 0 || loadedLine_ != line || lineRow_.isNew()) {
        refuse();
        return;
    }
    // The line is the row the window loaded, by its identity: one deleted at
    // another station, whose number a new line took since, is gone, and the
    // new line is not receipted for it.
    const qint64 identity = lineRow_.rowid;
    auto gone = [this, line, &refuse] {
        say(DeletedMeanwhileText(line, english()));
        refuse();
    };
    QString error;
    switch (ReceiptCheck(line, &error, identity)) {
    case ReceiptResult::Issued:
        break;
    case ReceiptResult::Gone:
        gone();
        return;
    case ReceiptResult::NotReceiptable:
        refuse();
        receiptRefused(line);
        return;
    case ReceiptResult::Discount:
        say(kNoDiscountReceipt);
        refuse();
        return;
    case ReceiptResult::Failed:
        say(NotStoredText(DbMain(), error, english() ? 1 : 0));
        refuse();
        return;
    }
    if (say(QStringLiteral("אשר הפקת קבלה!!!") + NewLines(1) + QStringLiteral("לחשבון מספר ") +
                QString::number(line),
            vb::vbYesNo) != vb::vbYes) {
        refuse();
        return;
    }
    // The first-number question comes before the data file is locked.
    const long long first = NxtIdKabala(true, this, &error);
    const ReceiptOutcome out = ReceiptMoneyLine(line, first < 1 ? 1 : first, true, identity);
    if (out.result == ReceiptResult::Gone) {
        gone();
        return;
    }
    if (out.result != ReceiptResult::Issued) {
        if (out.result == ReceiptResult::Discount)
            say(kNoDiscountReceipt);
        else if (out.result == ReceiptResult::Failed)
            say(NotStoredText(DbMain(), out.error, english() ? 1 : 0));
        refuse();
        if (out.result == ReceiptResult::NotReceiptable) receiptRefused(line);
        return;
    }
    ShowReceiptReport(this);
    הופק_תרומות->setText(QStringLiteral("הופקה קבלה"));
}

void FrmTrumotD::receiptRefused(long long line) {
    const ShownRow now = LoadMoneyLine(line);
    const bool typing = HasUnsavedTyping(this);
    say(ReceiptRefusedText(line, lineRow_, now, english(), typing));
    // The window shows the line as stored now, its receipt too; typing
    // stays, and its save says what a receipted line does not take.
    if (!typing) הצג_רשומה();
}

void FrmTrumotD::refillMembersKeeping() {
    const long long member = chosenMember(מתפלל);
    const long long addressee = chosenMember(על_שם);
    const bool old = loading_;
    loading_ = true;
    UpDataמתפלל();
    chooseMember(מתפלל, member);
    chooseMember(על_שם, addressee);
    loading_ = old;
}

void FrmTrumotD::אתר_על_שם() {
    const QString text = על_שם->currentText().trimmed();
    if (text.isEmpty()) return;
    // An entry of the list names its member; the save checks that he still
    // exists.
    if (const int i = על_שם->findText(text, Qt::MatchExactly); i >= 0) {
        על_שם->setCurrentIndex(i);
        return;
    }
    QSqlQuery q(DbMain());
    q.prepare(QStringLiteral(
        "SELECT ID FROM TBmitpall WHERE upper(coalesce(family, '') || ' ' || coalesce(privt, '')) "
        "= upper(?) OR upper(coalesce(family, '') || ' ' || coalesce(privt, '') || ' (' || ID || "
        "')') = upper(?) ORDER BY ID"));
    q.addBindValue(text);
    q.addBindValue(text);
    if (q.exec() && q.next()) {
        chooseMember(על_שם, q.value(0).toLongLong());
        return;
    }
    const int words = SplitItem(text, 0, QStringLiteral(" ")).toInt();
    if (words < 2) {
        say(kTypeNames);
        return;
    }
    auto word = [&](int n) { return SplitItem(text, n, QStringLiteral(" ")).toString().trimmed(); };
    QString family = word(1);
    if (words > 2) family += u' ' + word(2);
    const QString privt = word(words);
    const long long added = members::ShowFrmNewID(this, family, privt);
    // The lists take the new member; what the user entered so far stays.
    refillMembersKeeping();
    על_שם->setFocus();
    if (added > 0)
        chooseMember(על_שם, added);
    else
        על_שם->setEditText(text);
}

void ShowReceiptReport(QWidget* parent, bool wholeQueue) {
    reports::report rep(parent);
    rep.תיאור_דוח->setText(QStringLiteral("קבלה"));
    rep.שם_דוח->setText(QStringLiteral("דוח_קבלות"));
    rep.הפעל_דוח(rep.הצג(), 1);
    rep.מ_->setText(QStringLiteral("1"));
    rep.עד_->setText(wholeQueue ? rep.מספר_הדפים->text() : QStringLiteral("1"));
    rep.exec();
}

} // namespace tovel::finance
