/*
 * Converts dates and times to the data file's day and minute numbers, with the serial date as the
 * bridge; serial 0 is anchored at its Julian day.
 */
#include "platform/data/DataFileDate.h"

namespace brantock::platform {

namespace {
// The Julian day of 30 December 1899, serial date 0.
const qint64 SerialZeroJulianDay = QDate(1899, 12, 30).toJulianDay();
} // namespace

std::int32_t DataFileDate::dayNumber(const QDate& date) {
    // 2 January 2000 is serial 36527, so day 36527 - 36526 = 1.
    return std::int32_t(dayOfSerial(date.toJulianDay() - SerialZeroJulianDay));
}

QDate DataFileDate::date(std::int32_t day) {
    return QDate::fromJulianDay(serialOfDay(day) + SerialZeroJulianDay);
}

std::int32_t DataFileDate::minuteOfDay(const QTime& time) {
    return time.msecsSinceStartOfDay() / 1000 / 60;
}

QTime DataFileDate::time(std::int32_t minute) {
    // 1500 minutes gives 60, so 01:00 of the next day.
    const std::int32_t inDay = minute % MinutesPerDay;
    return QTime(0, 0).addSecs((inDay < 0 ? inDay + MinutesPerDay : inDay) * 60);
}

} // namespace brantock::platform
