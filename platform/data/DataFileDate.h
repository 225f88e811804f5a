#pragma once

#include <QDate>
#include <QTime>

#include <cstdint>

namespace brantock::platform {

// When a row of the data file happened, as the file keeps it: a day number, whole days since
// 1 January 2000 (day 0; 31 December 1999 is day -1), and a minute of the day, 0 for 00:00
// through 1439 for 23:59. The counter writes them, the generator makes them up and the
// reports read them back, all through these.
class DataFileDate {
public:
    // The date value's serial date of day 0 (serial dates count days from 30 December 1899).
    static constexpr std::int32_t FirstDaySerial = 36526;
    static constexpr std::int32_t MinutesPerDay = 1440;

    // The day number of a serial date, and back; 64-bit, so that a caller can tell a day
    // beyond the 32-bit range.
    static constexpr std::int64_t dayOfSerial(std::int64_t serialDate) {
        return serialDate - FirstDaySerial;
    }
    static constexpr std::int64_t serialOfDay(std::int64_t day) { return day + FirstDaySerial; }

    // The day number of a date, and the date of a day number.
    static std::int32_t dayNumber(const QDate& date);
    static QDate date(std::int32_t day);

    // The whole minutes since midnight of a time: the seconds and their fraction dropped.
    static std::int32_t minuteOfDay(const QTime& time);
    // The time of day of a minute number, taken modulo one day; a negative remainder counts
    // back from midnight (-60 is 23:00).
    static QTime time(std::int32_t minute);
};

} // namespace brantock::platform
