// The guard every test runs under: a message box that shows the data files'
// driver's words fails the test that showed it.
#include "support/boxes.h"
#include "support/driverwords.h"

#include "platform/msgbox.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

using testsupport::DriverWordsIn;

TEST(DriverWordsGuard, KnowsTheDriversWordsInBothLanguages) {
    struct Case {
        const char* text;
        const char* words; // "" for a text that holds none
    };
    const Case cases[] = {
        {"הרשומה לא נשמרה!!! database or disk is full אין אפשרות להביא שורה",
         "database or disk is full"},
        {"הרשומה לא נשמרה!!! ספירת פרמטרים לא מתאימה", "ספירת פרמטרים לא מתאימה"},
        {"הרשומה לא נשמרה!!!\nאין אפשרות להביא שורה", "אין אפשרות להביא שורה"},
        {"Parameter count mismatch", "Parameter count mismatch"},
        {"x database is locked", "database is locked"},
        {"database disk image is malformed Unable to fetch row",
         "database disk image is malformed"},
        {"no such table: TBhaverim", "no such table"},
        {"UNIQUE constraint failed: TBhaverim.ID", "constraint failed"},
        {"attempt to write a readonly database", "attempt to write a readonly database"},
        // The program's own words, which name the same things its own way.
        {"אין בכונן מקום פנוי. השינוי לא נעשה, וקובץ הנתונים נשאר כפי שהיה.", ""},
        {"The data file is held by another station and was not freed in time", ""},
        {"the system answered: Permission denied", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DriverWordsIn(QString::fromUtf8(c.text)), QString::fromUtf8(c.words)) << c.text;
}

TEST(DriverWordsGuard, ABoxWithTheDriversWordsFailsTheTest) {
    testsupport::Boxes boxes(vb::vbOK);
    EXPECT_NONFATAL_FAILURE(tovel::MsgBox(QString::fromUtf8("הרשומה לא נשמרה!!! ספירת פרמטרים "
                                                            "לא מתאימה")),
                            "ספירת פרמטרים לא מתאימה");
    EXPECT_NONFATAL_FAILURE(tovel::MsgBox(QStringLiteral("Unable to fetch row")),
                            "Unable to fetch row");
    // The program's own wording passes, and the box was answered each time.
    tovel::MsgBox(QString::fromUtf8("הרשומה לא נשמרה!!!"));
    EXPECT_EQ(boxes.calls.size(), 3);
}

} // namespace
