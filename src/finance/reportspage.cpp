/*
 * Builds the finance reports tab on a given page and runs the report the user picks. The choices
 * and check boxes are kept in settings fields, from which loadSettings restores them. The filter
 * boxes decide which members are listed, and the rows checked in that list feed the member
 * reports. הצג_Click reads the period, has a builder of reportdata fill a scratch table and then
 * launches or prints the report. The scratch tables are shared between reports, so a build comes
 * right before its launch.
 */
#include "finance/reportspage.h"

#include "common/dbmain.h"
#include "common/global.h"
#include "common/lang.h"
#include "common/vbvalue.h"
#include "common/yearbox.h"
#include "db/settings.h"
#include "finance/datebox.h"
#include "finance/hublaunch.h"
#include "finance/reportdata.h"
#include "platform/twips.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSqlError>
#include <QSqlQuery>
#include <QStyleOption>

namespace tovel::finance {
namespace {

// Holds one character per filter box, in the order of kFilters: character 1 belongs to its first
// entry.
const QString kFilterField = QStringLiteral("fltr_stt_report");
// Character 1 is the paid box and character 2 the unpaid box.
const QString kPaidField = QStringLiteral("pirot_sholam_report");
// The same key as in the first three entries of kOptions; the two must stay equal, since the
// button is enabled by one and the report launched by the other.
const QString kMembersKey = QStringLiteral("דוח_כספים_פעולות");

struct Option {
    const char* caption;
    // Names the report to launch. Bank and cash box share one key and differ in the title and in
    // the flag given to עדכן_דוח_בנק.
    const char* key;
    const char* title; // options 3 to 8: the title's head; the period follows
};
// The index is the option number: it is stored in slct_re_report, compared with 2 to tell member
// reports apart, and used by the switch in הצג_Click. Reordering the entries would change what a
// stored choice means.
const Option kOptions[] = {
    {"תרומות חבר ודמי חבר", "דוח_כספים_פעולות", nullptr},
    {"דמי חבר בלבד", "דוח_כספים_פעולות", nullptr},
    {"תרומות חבר בלבד", "דוח_כספים_פעולות", nullptr},
    {"דוח פעילות בנק", "דוח_כספים_בנק", "דוח פעולות בנק"},
    {"דוח קופה", "דוח_כספים_בנק", "דוח פעולות קופה"},
    {"הכנסות", "דוח_כספים_הכנסות", "דוח הכנסות ממקורות שונים "},
    {"הוצאות", "דוח_כספים_הוצאות", "דוח הוצאות "},
    {"השקעות", "דוח_כספים_השקעות", "דוח השקעות "},
    {"סיכומים", "דוח_כספים_סיכומים", "דוח סיכומים "},
};
// Indexed by report options 0 to 2, the member reports, for the title.
const char* const kSubjects[] = {"תרומות חבר ודמי חבר", "דמי חבר", "תרומות חבר"};
// The index is stored in pirot_haver_report and passed on as MemberLinesRequest::detail, so the
// order must match the meanings given there.
const char* const kDetails[] = {"סיכום פעולות לחברים", "סיכום פעולות לחבר ", "חובות חברים"};

// The filter boxes: name, caption and the stored status text (sex boxes
// have none).
struct Filter {
    const char* name;
    const char* caption;
    // Compared with the status column as it is stored, which may differ from the caption: the box
    // "בן חבר" stands for "בן-חבר".
    const char* status;
};
// An entry's place fixes its character in the stored flag text, one higher than the index. Entries
// 0 and 1 are the sexes, 2 to 6 the statuses, and the filter rules rely on that split.
const Filter kFilters[] = {
    {"זכר", "זכר", nullptr},
    {"נקבה", "נקבה", nullptr},
    {"חבר", "חבר", "חבר"},
    {"בן_חבר", "בן חבר", "בן-חבר"},
    {"חבר_זמני", "חבר זמני", "חבר זמני"},
    {"נפטר", "נפטר", "נפטר"},
    {"אחר", "אחר", "אחר"},
};
// The status boxes in the order the list condition names them.
constexpr int kStatusOrder[] = {2, 3, 4, 5, 6};

QString U(const char* s) {
    return QString::fromUtf8(s);
}

// The flag text of a settings field: character k (from 1) is "1", or the
// whole text is longer than ten characters.
bool FlagAt(const QString& text, int k) {
    if (text.size() > 10) return false;
    return text.mid(k - 1, 1) == QLatin1String("1");
}

} // namespace

// Overwrites the flags from position k (counted from 1) and leaves the others alone. The text is
// first filled up with zeros to ten characters, so that position k exists: "101" with k = 2 and c
// = "1" becomes "1010000000" and then "1110000000". A longer c sets neighbouring flags in one
// write. False comes back when there is no settings row.
bool WriteFlag(const QString& field, int k, const QString& c) {
    QSqlDatabase db = DbMain();
    if (!HasSettingsRow(db)) return false;
    QString text = NoNull(SettingValue(db, field)).toString();
    text = text.left(10).leftJustified(10, u'0');
    text.replace(k - 1, c.size(), c);
    return SetSetting(db, field, text.left(10));
}

namespace {

// A frame whose title keeps the blanks at its ends but draws without them:
// the style leaves a title only the room its letters take.
class TitleBox : public QGroupBox {
public:
    using QGroupBox::QGroupBox;

protected:
    void initStyleOption(QStyleOptionGroupBox* option) const override {
        QGroupBox::initStyleOption(option);
        option->text = option->text.trimmed();
    }
};

} // namespace

// The page is the parent of this object and of the widgets, so they are deleted with it. Handlers
// capture plain indexes that match the tables above.
ReportsView::ReportsView(QWidget* page, PageHost host)
    : QObject(page), host_(std::move(host)), page_(page) {
    // The report options.
    auto* options = new QGroupBox(page);
    options->setObjectName(QStringLiteral("Frame_דוח"));
    placeTwips(options, 8450, 120, 3150, 3700);
    for (int i = 0; i < 9; ++i) {
        auto* r = new QRadioButton(U(kOptions[i].caption), options);
        r->setObjectName(QStringLiteral("דוח(%1)").arg(i));
        placeTwips(r, 150, 120 + i * 390, 2850, 360);
        reports_ << r;
        // Uses clicked and not toggled: דוח_Click checks the button itself, and setChecked() does
        // not emit clicked, so the handler is not entered again.
        connect(r, &QRadioButton::clicked, this, [this, i] { דוח_Click(i); });
    }
    // A frame of its own matters here: Qt makes radio buttons exclusive among siblings, so report
    // and detail can each keep a choice.
    auto* details = new QGroupBox(page);
    details->setObjectName(QStringLiteral("Frame_פירוט"));
    placeTwips(details, 8450, 3900, 3150, 1350);
    for (int d = 0; d < 3; ++d) {
        auto* r = new QRadioButton(U(kDetails[d]), details);
        r->setObjectName(QStringLiteral("פירוט(%1)").arg(d));
        placeTwips(r, 150, 100 + d * 390, 2850, 360);
        details_ << r;
        connect(r, &QRadioButton::clicked, this, [this, d] { פירוט_Click(d); });
    }
    // The title ends in a blank, which TitleBox leaves out when drawing.
    paidFrame_ = new TitleBox(QStringLiteral("סינון "), page);
    paidFrame_->setObjectName(QStringLiteral("סינון_שולם_דוחות"));
    placeTwips(paidFrame_, 8450, 5330, 3150, 750);
    paid_ = new QCheckBox(QStringLiteral("שולם"), paidFrame_);
    paid_->setObjectName(QStringLiteral("שולם_דוחות"));
    placeTwips(paid_, 1650, 300, 1350, 360);
    unpaid_ = new QCheckBox(QStringLiteral("לא שולם"), paidFrame_);
    unpaid_->setObjectName(QStringLiteral("לא_שולם_דוחות"));
    placeTwips(unpaid_, 150, 300, 1400, 360);
    // Uses toggled, so changes made by code, as in פירוט_Click, are stored too. loadSettings
    // blocks the signal while it restores the boxes.
    connect(paid_, &QCheckBox::toggled, this, [](bool on) {
        WriteFlag(kPaidField, 1, on ? QStringLiteral("1") : QStringLiteral("0"));
    });
    connect(unpaid_, &QCheckBox::toggled, this, [](bool on) {
        WriteFlag(kPaidField, 2, on ? QStringLiteral("1") : QStringLiteral("0"));
    });

    // The period.
    auto* yearLabel = new QLabel(QStringLiteral("שנה עברית:"), page);
    yearLabel->setObjectName(QStringLiteral("Label_שנה_דוחות"));
    placeTwips(yearLabel, 7000, 150, 1250, 330);
    year_ = new YearBox(page);
    year_->setObjectName(QStringLiteral("שנה_דוחות"));
    placeTwips(year_, 6000, 150, 950, 330);
    upDown_ = new YearUpDown(year_, page);
    upDown_->setObjectName(QStringLiteral("mp_shna_דוחות"));
    placeTwips(upDown_, 5700, 150, 280, 330);
    auto* fromLabel = new QLabel(QStringLiteral("מ..."), page);
    fromLabel->setObjectName(QStringLiteral("Label_מתאריך"));
    placeTwips(fromLabel, 7600, 560, 650, 330);
    from_ = new DateBox(page);
    from_->setObjectName(QStringLiteral("מתאריך"));
    placeTwips(from_, 6300, 560, 1250, 330);
    auto* toLabel = new QLabel(QStringLiteral("עד..."), page);
    toLabel->setObjectName(QStringLiteral("Label_עד_תאריך"));
    placeTwips(toLabel, 5600, 560, 600, 330);
    to_ = new DateBox(page);
    to_->setObjectName(QStringLiteral("עד_תאריך"));
    placeTwips(to_, 4300, 560, 1250, 330);

    // The members.
    list_ = new QListWidget(page);
    list_->setObjectName(QStringLiteral("רשימת_מתפללים"));
    placeTwips(list_, 4300, 1000, 3950, 5080);
    connect(list_, &QListWidget::itemChanged, this,
            [this](QListWidgetItem* item) { itemChecked(item); });

    filterFrame_ = new QGroupBox(QStringLiteral("סינון מתפללים"), page);
    filterFrame_->setObjectName(QStringLiteral("סינון_מתפללים"));
    placeTwips(filterFrame_, 150, 1000, 3950, 3250);
    // Statuses stand two to a row. For i = 5, (5 - 2) % 2 = 1 gives x = 300 and (5 - 2) / 2 = 1
    // gives y = 1220.
    for (int i = 0; i < 7; ++i) {
        auto* c = new QCheckBox(U(kFilters[i].caption), filterFrame_);
        c->setObjectName(U(kFilters[i].name));
        // Sex on the first row, the statuses below.
        if (i < 2)
            placeTwips(c, 2100 - i * 1800, 330, 1650, 360);
        else
            placeTwips(c, 2100 - ((i - 2) % 2) * 1800, 800 + ((i - 2) / 2) * 420, 1650, 360);
        filters_ << c;
        // Positions count from 1, as the characters of the stored text do.
        connect(c, &QCheckBox::toggled, this, [this, i] { filterClicked(i + 1); });
    }
    allMembers_ = new QPushButton(QStringLiteral("הסר סינון"), filterFrame_);
    allMembers_->setObjectName(QStringLiteral("כל_החברים"));
    placeTwips(allMembers_, 1000, 2350, 1950, 450);
    // Boxes that change here run filterClicked one after the other, which stores their flags and
    // refills the list; boxes already checked stay silent.
    connect(allMembers_, &QPushButton::clicked, this, [this] {
        for (QCheckBox* c : filters_)
            c->setChecked(true);
    });

    show_ = new QPushButton(QStringLiteral("הצג"), page);
    show_->setObjectName(QStringLiteral("הצג"));
    placeTwips(show_, 1100, 4500, 2000, 600);
    connect(show_, &QPushButton::clicked, this, [this] { הצג_Click(); });

    progress_ = new QProgressBar(page);
    progress_->setObjectName(QStringLiteral("ps_Re"));
    progress_->setTextVisible(false);
    placeTwips(progress_, 150, 6300, 11450, 250);
    // A range of 0 to 0 would make Qt show a busy bar, so an idle bar gets 0 to 1.
    progress_->setRange(0, 1);
    progress_->setValue(0);

    // Checking in code emits no clicked signal, so these defaults do not overwrite the stored
    // choices before loadSettings has read them.
    reports_[0]->setChecked(true);
    details_[0]->setChecked(true);
    show_->setEnabled(HasReport(U(kOptions[0].key)));
    setShowCaption();
}

// Gives the index into kOptions, or -1 when no button is checked; callers must test for that
// before indexing.
int ReportsView::chosenReport() const {
    for (int i = 0; i < reports_.size(); ++i)
        if (reports_[i]->isChecked()) return i;
    return -1;
}

int ReportsView::chosenDetail() const {
    for (int d = 0; d < details_.size(); ++d)
        if (details_[d]->isChecked()) return d;
    return 0;
}

void ReportsView::setShowCaption() {
    // With detail 1 the member reports go straight to the printer, one per checked member, so the
    // button then says print instead of show.
    const int i = chosenReport();
    show_->setText(details_[1]->isChecked() && i >= 0 && i <= 2 ? QStringLiteral("הדפס")
                                                                : QStringLiteral("הצג"));
}

// Also called by loadSettings and tabShown to restore the stored option. Without a settings row it
// changes nothing.
void ReportsView::דוח_Click(int i) {
    if (i < 0 || i >= reports_.size()) return;
    QSqlDatabase db = DbMain();
    if (!HasSettingsRow(db)) return;
    SetSetting(db, QStringLiteral("slct_re_report"), i);
    reports_[i]->setChecked(true);
    // The frame belongs to the window and not to this page, so it is looked up by name and may be
    // absent.
    QWidget* donorsFrame =
        host_.window ? host_.window->findChild<QWidget*>(QStringLiteral("סינוןמתפללים")) : nullptr;
    const bool members = i <= 2;
    list_->setEnabled(members);
    // The list's background is set by hand to the button colour, so that the whole list looks
    // switched off for reports that take no members.
    QPalette pal = list_->palette();
    pal.setColor(QPalette::Base,
                 members ? QColor(Qt::white) : page_->palette().color(QPalette::Button));
    list_->setPalette(pal);
    filterFrame_->setEnabled(members);
    if (donorsFrame) donorsFrame->setEnabled(members);
    // Asked for just when the list is visible, since this also runs while settings are being
    // loaded.
    if (members && list_->isVisible()) list_->setFocus();
    show_->setEnabled(HasReport(U(kOptions[i].key)));
    setShowCaption();
}

void ReportsView::פירוט_Click(int d) {
    if (d < 0 || d >= details_.size()) return;
    QSqlDatabase db = DbMain();
    if (!HasSettingsRow(db)) return;
    SetSetting(db, QStringLiteral("pirot_haver_report"), d);
    details_[d]->setChecked(true);
    setShowCaption();
    // Debts are made of unpaid lines, so the paid filter has no say there: its frame is disabled
    // and both boxes are checked.
    paidFrame_->setEnabled(d != 2);
    if (d == 2) {
        paid_->setChecked(true);
        unpaid_->setChecked(true);
        // A box that was already checked emits no signal and would store nothing, so both flags
        // are written here in one go.
        WriteFlag(kPaidField, 1, QStringLiteral("11"));
    }
}

void ReportsView::filterClicked(int position) {
    QCheckBox* box = filters_[position - 1];
    // The state is stored first. The rules below may check another box, whose toggled signal
    // enters this method again with that box's position and stores it too; as that box is now
    // checked, the rules do not go on from there.
    WriteFlag(kFilterField, position, box->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    // One of the two sexes and one status at least stay checked.
    if (position == 1 && !box->isChecked()) filters_[1]->setChecked(true);
    if (position == 2 && !box->isChecked()) filters_[0]->setChecked(true);
    bool anyStatus = false;
    for (int s : kStatusOrder)
        anyStatus = anyStatus || filters_[s]->isChecked();
    // Clearing the last status checks the first status box again. If that was the one just
    // cleared, the next one is checked, so the user's click is not undone.
    if (!anyStatus) (position == 3 ? filters_[3] : filters_[2])->setChecked(true);
    UpDatרשימת_מתפללים();
}

// Refills the list from the filter boxes. Check marks set before are lost, since the rows are made
// anew and unchecked.
void ReportsView::UpDatרשימת_מתפללים() {
    // A condition that holds for any row with an ID, so that the others can all be added with AND.
    QString condition = QStringLiteral("ID = ID");
    QVariantList binds;
    // A min other than 0 goes with the first box; 0 and Null go with the second. Clearing a box
    // leaves just the rows of the other.
    if (!filters_[0]->isChecked()) condition += QStringLiteral(" AND coalesce(min, 0) = 0");
    if (!filters_[1]->isChecked()) condition += QStringLiteral(" AND coalesce(min, 0) <> 0");
    for (int s : kStatusOrder)
        if (!filters_[s]->isChecked()) {
            condition += QStringLiteral(" AND status <> ?");
            // Collected in the order of the placeholders, because addBindValue fills them from
            // left to right.
            binds << U(kFilters[s].status);
        }
    QSqlQuery q(DbMain());
    q.setForwardOnly(true);
    bool ok =
        q.prepare(QStringLiteral("SELECT ID, family, privt FROM TBmitpall WHERE ") + condition +
                  QStringLiteral(" ORDER BY family COLLATE HEBREW, privt COLLATE HEBREW"));
    for (const QVariant& b : binds)
        q.addBindValue(b);
    ok = ok && q.exec();
    // Without this, setting the check states below would call itemChecked for rows that are still
    // being built. It holds until the method returns.
    const QSignalBlocker block(list_);
    list_->clear();
    // Row 0 checks the whole list and is no member; its ID is 0, and code that collects members
    // starts at row 1.
    auto* all = new QListWidgetItem(QStringLiteral("סמן את כל הרשימה"), list_);
    all->setData(Qt::UserRole, 0);
    all->setFlags(all->flags() | Qt::ItemIsUserCheckable);
    all->setCheckState(Qt::Unchecked);
    // The list then holds row 0 alone, which הצג_Click treats as having no members.
    if (!ok) {
        SayError(q.lastError().text(), host_.window);
        return;
    }
    while (q.next()) {
        auto* item = new QListWidgetItem(q.value(1).toString() + QStringLiteral(" ") +
                                             q.value(2).toString() + QStringLiteral(" - ") +
                                             q.value(0).toString(),
                                         list_);
        // The member's ID travels with the row, so nothing has to be read back from the displayed
        // text.
        item->setData(Qt::UserRole, q.value(0).toLongLong());
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

void ReportsView::itemChecked(QListWidgetItem* item) {
    // Setting the other rows' states emits itemChanged again for each row that changes; the guard
    // drops those nested calls.
    if (checkGuard_) return;
    checkGuard_ = true;
    const int n = list_->row(item);
    list_->setUpdatesEnabled(false);
    // Row 0 hands its state to all members, checked or not. Checking a single member does not
    // alter row 0.
    if (n == 0)
        for (int i = 1; i < list_->count(); ++i)
            list_->item(i)->setCheckState(item->checkState());
    setShowCaption();
    list_->setUpdatesEnabled(true);
    list_->setCurrentRow(n);
    checkGuard_ = false;
}

// Fills TBtmp for a member report from the current boxes. The member argument counts for detail 1
// alone; otherwise the checked rows are taken. A refused statement is reported here, and the
// caller just gets false.
bool ReportsView::עדכן_דוח_חברים_נבחרים(int kind, long long member) {
    const auto period = ReadPeriod(from_->shown(), to_->shown());
    if (!period) return false;
    MemberLinesRequest r;
    r.kind = kind;
    r.detail = chosenDetail();
    r.paid = paid_->isChecked();
    r.unpaid = unpaid_->isChecked();
    r.period = *period;
    // Runs parallel to r.members and holds the list row of each, so that progress follows the
    // place in the list and not the count of members.
    QVector<int> lines;
    if (r.detail == 1) {
        r.members << member;
        lines << 1;
    } else {
        for (int i = 1; i < list_->count(); ++i)
            if (list_->item(i)->checkState() == Qt::Checked) {
                r.members << list_->item(i)->data(Qt::UserRole).toLongLong();
                lines << i;
            }
    }
    // The bar spans the whole list. With 12 rows, of which 2, 5 and 9 are checked, it moves to 2,
    // 5 and 9 and is then set back to 0.
    progress_->setRange(0, qMax(1, list_->count()));
    progress_->setValue(0);
    QString error;
    const bool found = BuildMemberLines(
        r, [&](int i) { progress_->setValue(lines.value(i)); }, &error);
    progress_->setValue(0);
    if (!error.isEmpty()) SayError(error, host_.window);
    return found;
}

// The option must be 0 to 2, the range of kSubjects.
QString ReportsView::memberTitle(int option) const {
    QString suffix;
    // The title names the filter when exactly one of the two boxes is checked; with both or
    // neither it stays without a suffix.
    if (paid_->isChecked() && !unpaid_->isChecked()) suffix = QStringLiteral(" ששולמו");
    if (!paid_->isChecked() && unpaid_->isChecked()) suffix = QStringLiteral(" שלא שולמו");
    return (details_[2]->isChecked() ? QStringLiteral("חובות ") : QStringLiteral("פרוט פעולות ")) +
           U(kSubjects[option]) + suffix + QStringLiteral(" מ ") + from_->shown() +
           QStringLiteral(" עד ") + to_->shown();
}

void ReportsView::הצג_Click() {
    const int i = chosenReport();
    if (i < 0) return;
    QWidget* parent = host_.window;
    // Row 0 is always there, so a count of 1 means that the filter left no member.
    if (i <= 2 && list_->count() <= 1) {
        SayNoRows(parent);
        return;
    }
    // Checked before anything is built, so that a wrong date leaves the scratch tables alone.
    const auto period = ReadPeriod(from_->shown(), to_->shown());
    if (!period) {
        SayBadDate(parent);
        return;
    }
    const QString key = U(kOptions[i].key);
    if (i >= 3) {
        QString error;
        bool found = false;
        // The case numbers are indexes into kOptions; the default is option 8, the summary.
        switch (i) {
        case 3:
            found = עדכן_דוח_בנק(true, *period, &error);
            break;
        case 4:
            found = עדכן_דוח_בנק(false, *period, &error);
            break;
        case 5:
            found = עדכן_דוח_כספים_הכנסות(*period, &error);
            break;
        case 6:
            found = עדכן_דוח_כספים_הוצאות(*period, &error);
            break;
        case 7:
            found = עדכן_דוח_כספים_השקעות(*period, &error);
            break;
        default:
            found = עדכן_דוח_כספים_סיכומים(*period, &error);
            break;
        }
        // Tested before found, because a refused statement and an empty result both come back as
        // false.
        if (!error.isEmpty()) {
            SayError(error, parent);
            return;
        }
        if (!found) {
            SayNoRows(parent);
            return;
        }
        LaunchReport(key,
                     U(kOptions[i].title) + QStringLiteral(" מ ") + from_->shown() +
                         QStringLiteral(" עד ") + to_->shown(),
                     parent);
        return;
    }
    if (details_[1]->isChecked()) {
        // One printed report per checked member with lines, the others
        // passed over; all of them in one print run.
        QVector<long long> checked;
        for (int n = 1; n < list_->count(); ++n)
            if (list_->item(n)->checkState() == Qt::Checked)
                checked << list_->item(n)->data(Qt::UserRole).toLongLong();
        // Nothing checked means nothing to print, and no message is shown.
        if (checked.isEmpty()) return;
        const bool en = GetLang(-1) == 1;
        const int printed = PrintReportRun(
            kMembersKey, int(checked.size()),
            [&](int part, QString* title) {
                // Each call refills TBtmp for one member, so a part has to be printed before the
                // next one is built.
                if (!עדכן_דוח_חברים_נבחרים(i, checked[part])) return false;
                *title = memberTitle(i);
                return true;
            },
            parent,
            en ? QStringLiteral("Printing the reports of the members checked")
               : QStringLiteral("הדפסת הדוחות של החברים שסומנו"),
            en ? QStringLiteral("The printing of the reports was stopped. Members whose report "
                                "was printed: %1. Each report printed is whole; the others "
                                "were not printed.")
               : QStringLiteral("הדפסת הדוחות הופסקה. חברים שהדוח שלהם הודפס: %1. כל דוח שהודפס "
                                "שלם; לשאר לא הודפס דוח."));
        // Not one of the members checked had lines: the run printed nothing.
        if (printed == 0) SayNoRows(parent);
        return;
    }
    // The 0 is a mere filler: with details 0 and 2 the members come from the checked rows.
    if (!עדכן_דוח_חברים_נבחרים(i, 0)) {
        SayNoRows(parent);
        return;
    }
    LaunchReport(kMembersKey, memberTitle(i), parent);
}

void ReportsView::loadSettings() {
    QSqlDatabase db = DbMain();
    if (!HasSettingsRow(db)) return;
    // A stored number outside the known range falls back to 0, as it would index the buttons
    // below.
    const int d = int(ValNoNull(SettingValue(db, QStringLiteral("pirot_haver_report"))));
    // Has to run before the paid flags are read: for detail 2 it writes "11" into them, and the
    // boxes must then show that.
    פירוט_Click(d >= 0 && d <= 2 ? d : 0);
    const int i = int(ValNoNull(SettingValue(db, QStringLiteral("slct_re_report"))));
    דוח_Click(i >= 0 && i <= 8 ? i : 0);
    // The boxes take their stored states as they are: the filter rules ran
    // when the states were stored, and running them on half-restored boxes
    // would change what was stored.
    const QString paidText = NoNull(SettingValue(db, kPaidField)).toString();
    const QString filterText = NoNull(SettingValue(db, kFilterField)).toString();
    {
        // Blocked so that restoring does not write the flags back one by one while the other boxes
        // still hold old states.
        const QSignalBlocker b1(paid_), b2(unpaid_);
        paid_->setChecked(FlagAt(paidText, 1));
        unpaid_->setChecked(FlagAt(paidText, 2));
        for (int k = 0; k < filters_.size(); ++k) {
            const QSignalBlocker b(filters_[k]);
            filters_[k]->setChecked(FlagAt(filterText, k + 1));
        }
    }
    // The filter boxes were set without signals, so the list has to be refilled here.
    UpDatרשימת_מתפללים();
    setShowCaption();
}

void ReportsView::tabShown() {
    // Members may have changed while another tab was open, so the list is read again; this also
    // clears the check marks.
    UpDatרשימת_מתפללים();
    // An optional hook that may be unset.
    if (showThisYear) showThisYear();
    const int i = int(ValNoNull(SettingValue(DbMain(), QStringLiteral("slct_re_report"))));
    // May give the focus to the member list, so the year box asks for it afterwards and keeps it.
    דוח_Click(i >= 0 && i <= 8 ? i : 0);
    if (year_->isVisible()) year_->setFocus();
}

} // namespace tovel::finance
