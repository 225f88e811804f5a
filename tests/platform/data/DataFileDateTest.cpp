#include "platform/data/DataFileDate.h"
#include "runtime/DateValue.h"

#include <gtest/gtest.h>

#include <limits>

using brantock::DateValue;
using brantock::platform::DataFileDate;

// Dates to day numbers and back, the same through the date value's serial date.
TEST(DataFileDate, DaysCountFromTheFirstOfJanuary2000) {
    struct Case {
        QDate date;
        std::int32_t day;
    };
    const Case cases[] = {
        {QDate(2000, 1, 1), 0},
        {QDate(1999, 12, 31), -1},
        {QDate(2000, 1, 2), 1},
        // 2000 and 2024 are leap years, 1900 and 2100 are not.
        {QDate(2000, 2, 29), 59},
        {QDate(2000, 3, 1), 60},
        {QDate(2000, 11, 1), 305},
        {QDate(2000, 12, 31), 365},
        {QDate(2001, 1, 1), 366},
        {QDate(2024, 1, 1), 8766},
        {QDate(2024, 2, 29), 8825},
        {QDate(2024, 3, 1), 8826},
        {QDate(2100, 2, 28), 36583},
        {QDate(2100, 3, 1), 36584},
        {QDate(1900, 2, 28), -36466},
        {QDate(1900, 3, 1), -36465},
        // Serial date 0, and the first and last days a date value holds.
        {QDate(1899, 12, 30), -36526},
        {QDate(1899, 12, 29), -36527},
        {QDate(100, 1, 1), -693960},
        {QDate(9999, 12, 31), 2921939},
    };
    for (const Case& c : cases) {
        const std::string what = c.date.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(DataFileDate::dayNumber(c.date), c.day) << what;
        EXPECT_EQ(DataFileDate::date(c.day), c.date) << what;
        const double serial = DateValue::fromDate(c.date).serial();
        EXPECT_EQ(DataFileDate::dayOfSerial(std::int64_t(serial)), c.day) << what;
        EXPECT_EQ(DataFileDate::serialOfDay(c.day), serial) << what;
    }
}

// Times to minutes of the day, the seconds dropped, and minutes back to times of one day.
TEST(DataFileDate, MinutesCountFromMidnight) {
    struct Case {
        QTime time;
        std::int32_t minute;
    };
    const Case cases[] = {
        {QTime(0, 0), 0},      {QTime(0, 0, 59, 999), 0},
        {QTime(0, 1), 1},      {QTime(8, 59, 59), 539},
        {QTime(12, 0), 720},   {QTime(17, 0, 30), 1020},
        {QTime(23, 59), 1439}, {QTime(23, 59, 59, 999), 1439},
    };
    for (const Case& c : cases) {
        const std::string what = c.time.toString(Qt::ISODateWithMs).toStdString();
        EXPECT_EQ(DataFileDate::minuteOfDay(c.time), c.minute) << what;
        EXPECT_EQ(DataFileDate::time(c.minute), QTime(c.time.hour(), c.time.minute())) << what;
    }

    struct Back {
        std::int32_t minute;
        QTime time;
    };
    const Back outside[] = {
        {1440, QTime(0, 0)},
        {1500, QTime(1, 0)},
        // A negative remainder counts back from midnight.
        {-1, QTime(23, 59)},
        {-60, QTime(23, 0)},
        {-1440, QTime(0, 0)},
        {-1500, QTime(23, 0)},
        {std::numeric_limits<std::int32_t>::max(), QTime(2, 7)},   // remainder 127
        {std::numeric_limits<std::int32_t>::min(), QTime(21, 52)}, // remainder -128
    };
    for (const Back& b : outside)
        EXPECT_EQ(DataFileDate::time(b.minute), b.time) << b.minute;
}
