// Messages that name a file or folder show its path as one left-to-right run
// inside the Hebrew sentence, and a bracketed English detail with its
// brackets around it. Each message is laid out as its box lays it out (the
// box's font and reading order, one paragraph per line) and drawn with the
// first character of the run in one colour and its last in another: in the
// pixels the first must stand left of the last.
#include "app/frmtovel.h"
#include "app/startup.h"
#include "db/backup.h"
#include "db/jetconvert.h"
#include "db/newdb.h"
#include "settings/frmcontrol.h"
#include "shellfixture.h"
#include "support/dbtestutil.h"
#include "support/jetfixture.h"
#include "support/press.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTextLayout>
#include <random>

using namespace tovel;

namespace {

QColor kFirst(255, 0, 0), kLast(0, 0, 255);

// The ink columns of one colour in an image: [left, right], or {-1, -1}.
std::pair<int, int> InkOf(const QImage& image, const QColor& colour) {
    int left = -1, right = -1;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y) {
            const QColor c = image.pixelColor(x, y);
            // Anti-aliased ink of the colour: its channel strong, the others weak.
            const bool ink = colour == kFirst ? c.red() > 160 && c.green() < 120 && c.blue() < 120
                                              : c.blue() > 160 && c.red() < 120 && c.green() < 120;
            if (!ink) continue;
            if (left < 0) left = x;
            right = x;
            break;
        }
    return {left, right};
}

// Where the first and the last character of text[from, from + length) are
// drawn when the line is laid out in `direction` with `font`: the middle
// of each one's ink.
std::pair<double, double> DrawnEnds(const QString& line, qsizetype from, qsizetype length,
                                    Qt::LayoutDirection direction, const QFont& font) {
    QTextLayout layout(line, font);
    QTextOption option;
    option.setTextDirection(direction);
    layout.setTextOption(option);
    QTextCharFormat first, last;
    first.setForeground(kFirst);
    last.setForeground(kLast);
    QTextLayout::FormatRange a{static_cast<int>(from), 1, first};
    QTextLayout::FormatRange b{static_cast<int>(from + length - 1), 1, last};
    layout.setFormats({a, b});
    layout.beginLayout();
    QTextLine l = layout.createLine();
    l.setLineWidth(100000);
    layout.endLayout();
    const int width = static_cast<int>(l.naturalTextWidth()) + 20;
    QImage image(width, static_cast<int>(l.height()) + 4, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        p.setPen(Qt::black);
        // Right to left: the line ends at the right edge of the box.
        layout.draw(
            &p,
            QPointF(direction == Qt::RightToLeft ? width - 10 - l.naturalTextWidth() - l.x() : 10,
                    2));
    }
    const auto [l1, r1] = InkOf(image, kFirst);
    const auto [l2, r2] = InkOf(image, kLast);
    return {l1 < 0 ? -1 : (l1 + r1) / 2.0, l2 < 0 ? -1 : (l2 + r2) / 2.0};
}

// The message's last bracketed detail, brackets included.
QString LastDetail(const QString& prompt) {
    const qsizetype open = prompt.lastIndexOf(u'(');
    const qsizetype close = prompt.indexOf(u')', open);
    return open < 0 || close < 0 ? QString() : prompt.mid(open, close - open + 1);
}

// Checks that each of `runs` in the message reads left to right: its first
// character drawn left of its last ("<detail>" stands for the message's last
// bracketed detail). Returns what failed.
QStringList WrongRuns(const MsgBoxCall& box, QStringList runs) {
    for (QString& r : runs)
        if (r == QLatin1String("<detail>")) r = LastDetail(box.prompt);
    const Qt::LayoutDirection direction =
        box.style & vb::vbMsgBoxRtlReading ? Qt::RightToLeft : Qt::LeftToRight;
    QMessageBox shown;
    const QFont font = shown.font();
    QStringList wrong;
    for (const QString& run : runs) {
        bool found = false;
        for (const QString& line : box.prompt.split(u'\n')) {
            const qsizetype at = line.indexOf(run);
            if (at < 0) continue;
            found = true;
            const auto [first, last] = DrawnEnds(line, at, run.size(), direction, font);
            if (first < 0 || last < 0 || first >= last)
                wrong << QStringLiteral("%1: first at %2, last at %3 in \"%4\"")
                             .arg(run)
                             .arg(first)
                             .arg(last)
                             .arg(line);
        }
        if (!found || run.isEmpty())
            wrong << run + QStringLiteral(": not in the message ") + box.prompt;
    }
    return wrong;
}

class PathMessages : public RealStartupFixture {
protected:
    void TearDown() override {
        setFileChooser({});
        RealStartupFixture::TearDown();
    }
    QString Write(const QString& name, const QByteArray& bytes) {
        const QString path = other.file(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // The boxes a button of the settings window shows for a chosen file.
    std::vector<MsgBoxCall> SettingsBoxes(const char* button, const QString& chosen, int answer) {
        boxes.clear();
        setMsgBoxHandler([this, answer](const MsgBoxCall& c) {
            boxes.push_back(c);
            return (c.style & 0xF) == vb::vbYesNo ? answer : vb::vbOK;
        });
        setFileChooser([chosen](const FileRequest&) { return chosen; });
        // The window deletes itself when an action closes it.
        QPointer<FrmControl> window = new FrmControl(FrmControlHooks{nullptr, [] {}, [] {}, {}});
        window->show();
        auto* b = window->findChild<QPushButton*>(QString::fromUtf8(button));
        EXPECT_NE(b, nullptr);
        if (b) {
            b->show();
            testsupport::Press(b);
        }
        delete window.data();
        return boxes;
    }
    TempFolder other;
};

TEST_F(PathMessages, EveryPathReadsLeftToRightInTheBoxes) {
    QString error;
    ASSERT_TRUE(OpenDataFiles(folder.path(), &error)) << error.toStdString();
    const QString dat = folder.file("Tovel.dat");
    const QString text = Write("letter.dat", QByteArray("a letter, not a database\n").repeated(20));
    std::mt19937 random(3);
    QByteArray noise(20 * 2048, '\0');
    for (char& c : noise)
        c = static_cast<char>(random());
    const QByteArray jetHeader("\x00\x01\x00\x00Standard Jet DB\x00", 20);
    const QString damaged = Write("old.mdb", jetHeader + noise.mid(20));
    const QString copy = other.file("copy.dat");
    ASSERT_TRUE(QFile::copy(dat, copy));

    struct Case {
        const char* what;
        std::function<std::vector<MsgBoxCall>()> boxes;
        QStringList runs; // left-to-right runs the last box names
    };
    const Case cases[] = {
        {"a data file that is no database",
         [&] {
             return std::vector<MsgBoxCall>{{jet::UnknownFileError(text), kMsgStyleDefault, {}}};
         },
         {text}},
        {"an Access file that cannot be converted",
         [&] {
             QString e;
             jet::ConvertJetFile(damaged, other.file("out.dat"), {}, &e);
             return std::vector<MsgBoxCall>{{e, kMsgStyleDefault, {}}};
         },
         {damaged, "<detail>"}},
        {"the restore refusal", [&] { return SettingsBoxes("גיבוי(2)", text, vb::vbNo); }, {text}},
        {"the table-by-table restore refusal",
         [&] { return SettingsBoxes("גיבוי_שיחזור(1)", text, vb::vbNo); },
         {text}},
        {"the restore question", [&] { return SettingsBoxes("גיבוי(2)", copy, vb::vbNo); }, {copy}},
        {"the table-by-table restore question",
         [&] { return SettingsBoxes("גיבוי_שיחזור(1)", copy, vb::vbNo); },
         {copy}},
        {"the backup question",
         [&] { return SettingsBoxes("גיבוי_שיחזור(0)", copy, vb::vbNo); },
         {copy}},
        {"the deletion question", [&] { return SettingsBoxes("גיבוי(1)", "", vb::vbNo); }, {dat}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<MsgBoxCall> shown = c.boxes();
        ASSERT_FALSE(shown.empty());
        const QStringList wrong = WrongRuns(shown.back(), c.runs);
        EXPECT_TRUE(wrong.isEmpty()) << wrong.join("\n").toStdString();
    }
}

// The messages of start-up: a folder where the pictures folder should be,
// a data file put back after an interrupted action, a conversion.
TEST_F(PathMessages, StartUpNamesItsFilesLeftToRight) {
    {
        QFile f(folder.file("pic"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    {
        FrmTovel window;
        const StartupResult r = RunStartup(window, folder.path());
        ASSERT_FALSE(r.ok);
        const QStringList wrong = WrongRuns({r.error, kMsgStyleDefault, {}}, {folder.file("pic")});
        EXPECT_TRUE(wrong.isEmpty()) << wrong.join("\n").toStdString();
    }
    QFile::remove(folder.file("pic"));
    // A data file set aside a minute ago and the data file missing.
    {
        FrmTovel window;
        ASSERT_TRUE(RunStartup(window, folder.path()).ok);
    }
    CloseDataFiles();
    const QString aside = SetAsideName(folder.path(), QDateTime::currentDateTime().addSecs(-60));
    ASSERT_TRUE(QFile::rename(folder.file("Tovel.dat"), aside));
    boxes.clear();
    {
        FrmTovel window;
        ASSERT_TRUE(RunStartup(window, folder.path()).ok);
    }
    ASSERT_EQ(boxes.size(), 1u);
    const QStringList wrong =
        WrongRuns(boxes[0], {folder.file("Tovel.dat"), QFileInfo(aside).fileName()});
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join("\n").toStdString();
}

} // namespace
