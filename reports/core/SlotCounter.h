#pragma once

#include <QString>
#include <QtGlobal>

#include <array>
#include <cstdint>
#include <vector>

namespace brantock::platform {
class Connection;
}

namespace brantock::reports {

// The day report's count: the triggers of a range of days, of the chosen weekdays and within
// a window of minutes, per slot of the window and weekday. Three ways give the same rows; the
// one that reads least besides the index entries it must count is chosen for each report.
class SlotCounter {
public:
    // What is counted. Weekday codes: a day number modulo 7, 0 Saturday ... 6 Friday.
    struct Shape {
        std::int32_t firstDay = 0;
        std::int32_t lastDay = 0;
        std::int32_t startMinute = 0;
        std::int32_t endMinute = 0;
        // Slot length in minutes, 1 or more; slots are aligned to startMinute.
        std::int32_t units = 1;
        std::array<bool, 7> codes{};
    };

    // One weekday's count of one slot, as the count statement gives it.
    struct Row {
        qint64 minute;
        qint64 code;
        qint64 count;
        bool operator==(const Row&) const = default;
    };

    enum class Method {
        // The count statement: every minute of the window grouped, then regrouped into slots
        // and weekdays. The one way for a file without an index that starts with the day.
        Statement,
        // One counted search of the index for each day and slot.
        SlotSearches,
        // One search of the index for each day, its entries bucketed into slots as read.
        DayTallies,
    };

    // The rows with triggers in slot order, then weekday order; by the method that suits the
    // shape and the file.
    static std::vector<Row> Count(platform::Connection& connection, const Shape& shape);
    static std::vector<Row> Count(platform::Connection& connection, const Shape& shape,
                                  Method method);
    static Method Choose(platform::Connection& connection, const Shape& shape);

    // The count statement with that many weekday codes: ?1 the start minute, ?2 the slot
    // length, ?3 and ?4 the first and last day numbers, ?5 the end minute, then the codes.
    static QString CountStatement(int weekdays);
    // One day's count within minutes: ?1 the day, ?2 and ?3 the first and last minute.
    static const QString SearchStatement;
    // The same entries, each one's minute handed to the day's tally, an aggregate function the
    // count defines on the connection for its run.
    static const QString TallyStatement;
    // The statements' pieces: a day number column's weekday code, right for days before
    // 1 January 2000 too (SQLite's % keeps the sign); count marks ?first, ?first + 1, ...
    static QString WeekdayCodeOf(const QString& column);
    static QString Marks(int first, int count);
    // Whether Triggers has an index that starts with TriggerDate, which the searches need.
    static bool IndexedByDay(platform::Connection& connection);

    // A slot is searched on its own when a sample of the report's days holds at least this
    // many entries per day and slot; below it the searches cost more than bucketing.
    static constexpr qint64 SearchWorthEntries = 60;
};

} // namespace brantock::reports
