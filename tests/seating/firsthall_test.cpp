// The first hall named at two stations on one data folder at once: the other
// station (this test program run again, driving its own seating editor)
// stores the proposed name while this user is still answering the question
// for it. One hall is stored, and this station's editor says so and shows it
// instead of closing without a word.
#include "editor.h"

#include "support/stations.h"

#include <QFileInfo>

namespace {

const char* const kVariable = "TOVEL_FIRST_HALL_STATION";
const QString kProposed = QStringLiteral("אולם תפילה");

// The other station: "FOLDER": opens the editor on a file without halls and
// takes the proposed name.
TEST(FirstHallStation, NamesTheHall) {
    const QString folder = qEnvironmentVariable(kVariable);
    if (folder.isEmpty()) GTEST_SKIP() << "runs only as the other station";
    QString error;
    ASSERT_TRUE(tovel::OpenDataFiles(folder, &error)) << error.toStdString();
    tovel::reports::setPrinterListProvider([] { return tovel::reports::PrinterList{}; });
    QVector<tovel::MsgBoxCall> boxes;
    tovel::setMsgBoxHandler([&boxes](const tovel::MsgBoxCall& c) {
        boxes << c;
        return vb::vbOK;
    });
    tovel::setInputBoxHandler(
        [](const tovel::InputBoxCall& c) -> std::optional<QString> { return c.defaultText; });
    {
        FrmMappingGraphics editor;
        EXPECT_TRUE(editor.Form_Load());
        EXPECT_EQ(editor.אולם_נוכחי(), kProposed);
    }
    EXPECT_TRUE(boxes.isEmpty());
    tovel::setMsgBoxHandler({});
    tovel::setInputBoxHandler({});
    tovel::reports::setPrinterListProvider({});
    tovel::CloseDataFiles();
}

class FirstHall : public EditorTest {};

TEST_F(FirstHall, NamedAtBothOneHallIsStoredAndThisEditorSaysSoAndShowsIt) {
    tovel::setInputBoxHandler([this](const tovel::InputBoxCall& c) -> std::optional<QString> {
        inputs.push_back(c);
        if (inputs.size() == 1) {
            const auto station =
                testsupport::StartStation("FirstHallStation.NamesTheHall", kVariable,
                                          QFileInfo(DbMain().databaseName()).path());
            EXPECT_TRUE(station->waitForStarted());
            EXPECT_TRUE(station->waitForFinished(120000));
            EXPECT_EQ(station->exitCode(), 0);
            EXPECT_EQ(value("SELECT count(*) FROM TBezormap").toInt(), 1);
        }
        return c.defaultText;
    });
    editor = std::make_unique<FrmMappingGraphics>();
    ASSERT_TRUE(editor->Form_Load());
    EXPECT_EQ(inputs.size(), 1);
    EXPECT_EQ(value("SELECT group_concat(אזור) FROM TBezormap").toString(), kProposed);
    EXPECT_EQ(editor->אולם_נוכחי(), kProposed);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].prompt,
              QStringLiteral("אולם תפילה בשם 'אולם תפילה' נוסף בעמדה אחרת בינתיים; הוא מוצג כאן."));
}

} // namespace
