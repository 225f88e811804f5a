#include "reports/core/modbrUtilsReports.h"

#include "foundation/ReportingHandler.h"
#include "platform/data/DataFileDate.h"
#include "runtime/Conversions.h"
#include "runtime/RuntimeError.h"

#include <limits>

namespace brantock::reports {

using platform::DataFileDate;

std::int32_t ClngTriggerDate(const DateValue& value) {
    std::int32_t result = 0;
    ReportingHandler("ClngTriggerDate&").run([&] {
        const std::int64_t day = DataFileDate::dayOfSerial(RoundToInt32(value.serial()));
        if (day < std::numeric_limits<std::int32_t>::min())
            throw RuntimeError::of(err::Overflow);
        result = std::int32_t(day);
    });
    return result;
}

std::int32_t ClngTriggerTime(const DateValue& value) {
    std::int32_t result = 0;
    ReportingHandler("ClngTriggerTime&").run([&] {
        // A value outside the date range has no time of day; as a date it would not convert.
        if (!value.isValid())
            throw RuntimeError::of(err::Overflow);
        result = DataFileDate::minuteOfDay(value.time());
    });
    return result;
}

DateValue CDateTriggerTime(const std::int32_t& minutes) {
    DateValue result;
    ReportingHandler("CDateTriggerTime&").run([&] {
        // On day 0, or for a negative remainder on the evening before: as a negative fraction
        // of day 0 it would read as that many minutes after 00:00.
        const QDate day =
            minutes % DataFileDate::MinutesPerDay < 0 ? QDate(1899, 12, 29) : QDate(1899, 12, 30);
        result = DateValue::fromDateTime(day, DataFileDate::time(minutes));
    });
    return result;
}

} // namespace brantock::reports
