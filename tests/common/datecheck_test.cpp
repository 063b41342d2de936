// The check of a masked date box's text and its messages: a text of the
// right form that names no day is told so, in the window's language.
#include "common/datecheck.h"

#include <gtest/gtest.h>

using namespace tovel;

namespace {

// The form is judged before the calendar. "31/02/19__" is WrongForm though 31 February never
// exists, while "29/02/2023" fills the form and fails only because 2023 is no leap year. One
// trailing blank or a missing leading zero already spoils the form. Year 0100 passes and 0099 does
// not.
TEST(DateCheck, TellsAWrongFormFromADayThatDoesNotExist) {
    const struct {
        const char* shown;
        DateTextCheck check;
    } cases[] = {
        {"__/__/____", DateTextCheck::Empty},      {"", DateTextCheck::Empty},
        {"04/09/1954", DateTextCheck::Valid},      {"29/02/2024", DateTextCheck::Valid},
        {"31/12/0100", DateTextCheck::Valid},      {"31/02/1990", DateTextCheck::NoSuchDate},
        {"29/02/2023", DateTextCheck::NoSuchDate}, {"00/05/2000", DateTextCheck::NoSuchDate},
        {"12/13/2000", DateTextCheck::NoSuchDate}, {"01/01/0099", DateTextCheck::NoSuchDate},
        {"31/02/19__", DateTextCheck::WrongForm},  {"3/02/1990", DateTextCheck::WrongForm},
        {"31-02-1990", DateTextCheck::WrongForm},  {"__/02/1990", DateTextCheck::WrongForm},
        {"31/02/1990 ", DateTextCheck::WrongForm},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckDateText(QString::fromUtf8(c.shown)), c.check) << c.shown;
}

// The second argument turns the message about a missing day into English, with the text of the
// date put into it. The message about the form is the same Hebrew text either way.
TEST(DateCheck, MessagesNameTheDayOrTheForm) {
    const QString form = "התאריך חייב להיות במבנה לדוגמא 04/09/1954 !!!";
    EXPECT_EQ(DateFormMessage(), form);
    EXPECT_EQ(DateCheckMessage("31/02/19__"), form);
    EXPECT_EQ(DateCheckMessage("31/02/19__", true), form);
    EXPECT_EQ(DateCheckMessage("31/02/1990"), "התאריך 31/02/1990 אינו קיים בלוח השנה !!!");
    EXPECT_EQ(DateCheckMessage("31/02/1990", true), "There is no such date as 31/02/1990 !!!");
    // A user who filled the form correctly must not be told that the form is wrong.
    EXPECT_FALSE(DateCheckMessage("31/02/1990").contains("במבנה"));
}

} // namespace
