// Pictures of the honours list and the honour entry window on a small
// fixture, for a person to look at: written only when TOVEL_SHOT_DIR names
// a folder.
#include "entrydriver.h"

#include <QDir>

using namespace tovel::honours;
using namespace honourstest;

namespace {

// Adds nothing to the base fixture; the class gives the pictures a suite name of their own, so a
// test filter can pick them out.
class HonourShots : public AnsweringFixture {};

TEST_F(HonourShots, ListAndEntryWindows) {
    const QString dir = qEnvironmentVariable("TOVEL_SHOT_DIR");
    if (dir.isEmpty()) GTEST_SKIP() << "pictures only when TOVEL_SHOT_DIR is set";
    setSetting("FldSrtAliot", 4);
    const char* families[] = {"כהן", "לוי", "אברהם", "ברק", "גולן", "דהן"};
    const char* names[] = {"משה", "דוד", "יוסף", "אבי", "חיים", "יעקב"};
    for (int i = 0; i < 6; ++i)
        addMember({{"ID", i + 1}, {"family", families[i]}, {"privt", names[i]}});
    const char* kinds[] = {"כהן", "לוי", "שלישי", "רביעי", "חמישי", "שישי", "שביעי", "מפטיר"};
    const char* portions[] = {"בראשית", "נח", "לך לך", "וירא"};
    const char* dates[] = {"2024-10-26", "2024-11-02", "2024-11-09", "2024-11-16"};
    // id runs on over both loops, 1 to 32, and picks the member as 1 + id % 6: honour 1 goes to
    // member 2, honour 5 to member 6, honour 6 to member 1.
    int id = 1;
    for (int p = 0; p < 4; ++p)
        for (int k = 0; k < 8; ++k, ++id) {
            exec("INSERT INTO TBaliot (ID, IDחבר, עליה, עליהID, שנה, פרשה, תאריך, הערה, IDתרומה) "
                 "VALUES (?, ?, ?, ?, 'תשפה', ?, ?, ?, ?)",
                 {id, 1 + (id % 6), kinds[k], k, portions[p], dates[p],
                  QString(kinds[k]) + "," + portions[p], k % 3 == 0 ? id : 0});
            // Kinds 0, 3 and 6 carry a pledge, stored under the honour's own ID so the two rows
            // match; the sums are 18, 72 and 126. The other kinds keep 0 and get no pledge row.
            if (k % 3 == 0)
                exec("INSERT INTO TBteromot (ID, IDחבר, סכום, סיבה, תאריך_התחייבות, type) VALUES "
                     "(?, ?, ?, ?, ?, 1)",
                     {id, 1 + (id % 6), 18 * (k + 1), QString(kinds[k]) + "," + portions[p],
                      dates[p]});
        }
    EntryWindows e(3);
    // Saving a picture does not create folders, so the folder is made first.
    QDir().mkpath(dir);
    e.list->grab().save(dir + "/FrmToGoUp.png");
    e.entry->grab().save(dir + "/FrmToGoUpD.png");
}

} // namespace
