// The seating editor's name boxes while another station works on the same
// data folder (this test program run again as a second process): each box
// waits for its user with the file free, so the other station's save goes
// through while it is up.
#include "editor.h"
#include "support/otherstation.h"

#include <QAction>

using namespace tovel::seating;

TEST_F(EditorTest, AnotherStationSavesWhileAHallNameBoxWaits) {
    addHall(1, "א");
    exec("INSERT INTO TBmitpall (ID, family, privt) VALUES (1, 'כהן', 'משה')");
    FrmMappingGraphics& w = open();
    // The menu items that ask for a hall's name: add, rename, duplicate.
    const struct {
        const char* name;
        int item;
    } cases[] = {{"add", 0}, {"rename", 2}, {"duplicate", 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        exec("UPDATE TBmitpall SET city = NULL WHERE ID = 1");
        {
            testsupport::SaveWhileEachInputBoxWaits other(
                QStringLiteral("UPDATE TBmitpall SET city = 'צפת' WHERE ID = 1"), std::nullopt);
            testsupport::ChooseMenuItem(w.הוסף_מחק_אזור[c.item]);
            EXPECT_EQ(other.asked, 1);
            EXPECT_EQ(other.saved, QString());
        }
        EXPECT_EQ(value("SELECT city FROM TBmitpall WHERE ID = 1").toString(), "צפת");
    }
}
