/*
 * Keeps one picture in a settings value as PNG bytes, whatever format the chosen file had. The
 * database is written before either label changes, so a failed write leaves the old picture on
 * screen.
 */
#include "db/logo.h"

#include "common/dbmain.h"
#include "common/value.h"
#include "db/backup.h"
#include "db/settings.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QWidget>

namespace tovel {

QPixmap StoredLogo(QSqlDatabase db) {
    QPixmap pix;
    // An unset or Null setting skips the decoding, so the caller gets a null pixmap.
    const QVariant stored = SettingValue(db, QStringLiteral("לוגו"));
    if (stored.isValid() && !stored.isNull()) pix.loadFromData(stored.toByteArray());
    return pix;
}

bool ChooseLogo(int index, QWidget* parent, QLabel* box, QWidget* mainMenu, QString* error) {
    QByteArray png;
    if (index == 0) {
        const QString file =
            ChooseFile(parent, {false, QStringLiteral("בחר קובץ לוגו לבית הכנסת"),
                                QStringLiteral("Pictures (*.bmp *.ico *.jpg *.gif)")});
        if (file.isEmpty() || !QFileInfo(file).isFile()) return false;
        QImageReader reader(file);
        const QImage image = reader.read();
        if (image.isNull()) return false; // not a picture: the logo stays as it was
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        // The PNG is made in memory first, so a failed conversion returns before the settings are
        // touched.
        if (!image.save(&buffer, "PNG")) return false;
    } else if (index != 1) {
        return false;
    }
    // Index 1 arrives here with no bytes, which are stored as Null; the pixmap below then stays
    // null and blanks the labels.
    if (!SetSetting(DbMain(), QStringLiteral("לוגו"), png.isEmpty() ? NullValue() : QVariant(png),
                    error))
        return false;
    QPixmap pix;
    if (!png.isEmpty()) pix.loadFromData(png);
    if (box) box->setPixmap(pix);
    if (mainMenu)
        if (auto* menuLogo = mainMenu->findChild<QLabel*>(QStringLiteral("logo")))
            menuLogo->setPixmap(pix);
    return true;
}

} // namespace tovel
