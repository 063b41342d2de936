#include "members/listkit.h"

#include "common/combofind.h"
#include "common/dbmain.h"
#include "db/settings.h"
#include "platform/twips.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>
#include <QSqlQuery>
#include <QTimer>

namespace tovel::members {

namespace {

// The number a settings value begins with (empty and Null read 0).
double leadingNumber(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return 0;
    const QString t = v.toString().trimmed();
    int end = 0;
    if (end < t.size() && (t[end] == '-' || t[end] == '+')) ++end;
    while (end < t.size() && (t[end].isDigit() || t[end] == '.'))
        ++end;
    bool ok = false;
    const double n = t.left(end).toDouble(&ok);
    return ok ? n : 0;
}

bool truthy(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return false;
    const QString t = v.toString().trimmed().toLower();
    if (t == QLatin1String("true")) return true;
    return leadingNumber(v) != 0;
}

// The direction picture: a small filled triangle, point down for descending.
QPixmap arrow(bool descending, QSize size) {
    QPixmap pix(size);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x00, 0x00, 0x80));
    const int w = size.width(), h = size.height();
    QPolygon tri;
    if (descending)
        tri << QPoint(0, 0) << QPoint(w, 0) << QPoint(w / 2, h);
    else
        tri << QPoint(w / 2, 0) << QPoint(w, h) << QPoint(0, h);
    p.drawPolygon(tri);
    return pix;
}

class FocusSelect : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn) {
            if (auto* edit = qobject_cast<QLineEdit*>(watched)) {
                SetKeyboard();
                // After the click that gave the focus has placed the cursor.
                QTimer::singleShot(0, edit, [edit] { edit->selectAll(); });
            }
        }
        return false;
    }
};

} // namespace

void selectAllOnFocus(QComboBox* box) {
    if (!box || !box->lineEdit()) return;
    box->lineEdit()->installEventFilter(new FocusSelect(box));
}

SortChoice ReadSortChoice(const SortFields& fields) {
    QSqlDatabase db = DbMain();
    SortChoice c;
    const double k = leadingNumber(SettingValue(db, fields.column));
    c.column = (k > fields.lastColumn || k < 0) ? fields.fallback : int(k);
    c.descending = truthy(SettingValue(db, fields.descending));
    return c;
}

bool ClickSortHeader(const SortFields& fields, int i, QString* error) {
    QSqlDatabase db = DbMain();
    const QVariant stored = SettingValue(db, fields.column);
    const bool same = stored.isValid() && !stored.isNull() &&
                      !stored.toString().trimmed().isEmpty() && leadingNumber(stored) == i;
    if (same) {
        const bool desc = truthy(SettingValue(db, fields.descending));
        if (!SetSetting(db, fields.descending, desc ? 0 : 1, error)) return false;
    }
    return SetSetting(db, fields.column, i, error);
}

QString CountLineText(long long selected, long long total, const QString& word) {
    return QStringLiteral("נבחרו ") + QString::number(selected) + QStringLiteral(" מתוך ") +
           QString::number(total) + QLatin1Char(' ') + word;
}

long long CountRows(QSqlDatabase db, const QString& sql, const QVariantList& binds) {
    QSqlQuery q(db);
    if (!q.prepare(QStringLiteral("SELECT count(*) FROM (") + sql + QLatin1Char(')'))) return 0;
    for (const QVariant& b : binds)
        q.addBindValue(b);
    if (!q.exec() || !q.next()) return 0;
    return q.value(0).toLongLong();
}

SortHeaderRow::SortHeaderRow(QWidget* parent, int count) : QObject(parent) {
    for (int i = 0; i < count; ++i) {
        auto* l = new QLabel(parent);
        l->setObjectName(QStringLiteral("SortFld(%1)").arg(i));
        l->setFrameShape(QFrame::Box);
        l->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignTop);
        l->setCursor(Qt::PointingHandCursor);
        l->installEventFilter(this);
        labels_.push_back(l);
    }
    mark_ = new QLabel(parent);
    mark_->setObjectName(QStringLiteral("srtUpDn"));
    mark_->setToolTip(QStringLiteral("מאפשר מיון בסדר עולה או יורד"));
    mark_->resize(qMax(4, twipsToPixels(75)), qMax(6, twipsToPixels(135)));
    mark_->setAttribute(Qt::WA_TransparentForMouseEvents);
    mark_->setPixmap(arrow(false, mark_->size()));
}

void SortHeaderRow::layoutOver(int gridLeftPx, int topTwips, int heightTwips,
                               const QStringList& captions, const QVector<int>& widthsTwips,
                               const QVector<bool>& wrap) {
    int x = gridLeftPx;
    for (int i = 0; i < labels_.size(); ++i) {
        QLabel* l = labels_[i];
        const int w = twipsToPixels(widthsTwips.value(i));
        l->setText(captions.value(i));
        l->setWordWrap(wrap.value(i, true));
        l->setGeometry(x, twipsToPixels(topTwips), w, twipsToPixels(heightTwips));
        l->setVisible(w > 0);
        x += w;
    }
    mark_->raise();
}

void SortHeaderRow::markSorted(const SortChoice& choice) {
    descending_ = choice.descending;
    mark_->setPixmap(arrow(choice.descending, mark_->size()));
    QLabel* l = labels_.value(choice.column);
    if (!l) return;
    mark_->move(l->x() + mark_->width() / 2, l->y() + int(1.5 * mark_->height()));
    mark_->show();
    mark_->raise();
}

bool SortHeaderRow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        const int i = labels_.indexOf(static_cast<QLabel*>(watched));
        if (i >= 0) {
            emit clicked(i);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tovel::members
