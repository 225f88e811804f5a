/*
 * Checks that a CNumericLocale makes C-library formatting and parsing use a decimal point while it
 * exists, even under a locale whose decimal mark is a comma. It restores the comma once the last
 * instance goes, and keepForProcess keeps the point from then on. Both tests skip when the machine
 * has no decimal-comma locale.
 */
#include "tests/support/CommaDecimalLocale.h"

#include "runtime/CNumericLocale.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

using brantock::CNumericLocale;
using brantock::testsupport::CommaDecimalLocale;

namespace {

std::string printed(double value) {
    char text[32];
    // %g keeps six significant digits, so 12.7109375 prints as "12.7109".
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

} // namespace

// What the spreadsheet writer and any other C-library printing meet under a German desktop.
TEST(CNumericLocale, TheCLibraryPrintsAndReadsAPointWhileItLivesAndTheLocalesWayAfter) {
    CommaDecimalLocale comma;
    if (!comma.available())
        GTEST_SKIP() << "no locale with a decimal comma on this machine";
    // Shows that CommaDecimalLocale took effect before CNumericLocale is tested.
    ASSERT_EQ(printed(0.7), "0,7");
    {
        const CNumericLocale numbers;
        EXPECT_EQ(printed(0.7), "0.7");
        EXPECT_EQ(printed(12.7109375), "12.7109");
        EXPECT_DOUBLE_EQ(std::strtod("0.75", nullptr), 0.75);
        // A second, nested instance must not undo the first; the comma returns only after both
        // scopes end.
        const CNumericLocale nested;
        EXPECT_EQ(printed(0.5), "0.5");
    }
    EXPECT_EQ(printed(0.7), "0,7");
}

TEST(CNumericLocale, AProgramKeepsThePointForTheWholeProcess) {
    CommaDecimalLocale comma; // restores the locale it found when the test ends
    if (!comma.available())
        GTEST_SKIP() << "no locale with a decimal comma on this machine";
    // Nothing restores this point afterwards; the comma locale object switches back when the test
    // ends.
    CNumericLocale::keepForProcess();
    EXPECT_EQ(printed(0.7), "0.7");
    EXPECT_STREQ(std::localeconv()->decimal_point, ".");
}
