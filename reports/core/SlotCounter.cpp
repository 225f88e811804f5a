/*
 * Counts triggers per slot of a minute window and per weekday code, over a range of day numbers,
 * by three interchangeable methods. Choose picks the SQL count statement when no index starts with
 * TriggerDate. Otherwise it samples up to 16 included days with the search statement and compares
 * the entries per day and slot against SearchWorthEntries. Count then either reads the grouped
 * rows straight from the statement, or fills seven weekday blocks of slot counts inside one read
 * transaction. It fills them by one search per day and slot, or by a registered tally of each
 * day's minutes, and turns the nonzero cells into Rows in slot, then weekday, order.
 */
#include "reports/core/SlotCounter.h"

#include "platform/data/Connection.h"
#include "platform/data/CountQuery.h"
#include "platform/data/ReadTransaction.h"
#include "platform/data/Recordset.h"
#include "platform/data/ValueTally.h"

#include <QStringList>

#include <algorithm>

namespace brantock::reports {

namespace {

// The aggregate's name: TallyStatement calls it, and the DayTallies count registers it through
// ValueTally.
const QString Tally = QStringLiteral("BrantockSlotTally");
// Days sampled to judge how many entries a slot holds.
constexpr std::size_t SampleDays = 16;

// The remainder is made non-negative, as WeekdayCodeOf does in SQL: day −1 gives (−1 + 7) % 7 = 6,
// and day 9 gives 2.
int codeOf(std::int64_t day) {
    return int(((day % 7) + 7) % 7);
}

// The included days of the range, in order.
std::vector<std::int32_t> includedDays(const SlotCounter::Shape& shape) {
    std::vector<std::int32_t> days;
    // d is 64-bit, so a range that ends at the largest int32 day stops instead of wrapping.
    for (std::int64_t d = shape.firstDay; d <= shape.lastDay; ++d)
        if (shape.codes[std::size_t(codeOf(d))])
            days.push_back(std::int32_t(d));
    return days;
}

std::int64_t slotCount(const SlotCounter::Shape& shape) {
    // An end before the start gives no slots, and the last slot may be short. For example, 480 to
    // 1019 in units of 60 is 539 / 60 + 1 = 9 slots, while 480 to 1020 gives 10, the last one
    // minute long.
    if (shape.endMinute < shape.startMinute)
        return 0;
    return (std::int64_t(shape.endMinute) - shape.startMinute) / shape.units + 1;
}

// The counts per weekday code and slot, as rows with triggers in the statement's order.
std::vector<SlotCounter::Row> rowsOf(const SlotCounter::Shape& shape,
                                     const std::vector<qint64>& counts, std::int64_t slots) {
    std::vector<SlotCounter::Row> rows;
    // Slots form the outer loop and codes the inner one, the same order as the statement's ORDER
    // BY TimeOfDay, DayOfWeek. Zero cells are left out, just as the grouped statement has no row
    // for them.
    for (std::int64_t k = 0; k < slots; ++k)
        for (int code = 0; code < 7; ++code)
            if (const qint64 n = counts[std::size_t(code * slots + k)]; n > 0)
                rows.push_back({shape.startMinute + k * shape.units, code, n});
    return rows;
}

} // namespace

// Counts one day's entries between two minutes, with both bounds inclusive.
const QString SlotCounter::SearchStatement = QStringLiteral(
    "SELECT count(*) FROM Triggers WHERE TriggerDate = ?1 AND TriggerTime BETWEEN ?2 AND ?3");

const QString SlotCounter::TallyStatement =
    QStringLiteral("SELECT %1(TriggerTime) FROM Triggers "
                   "WHERE TriggerDate = ?1 AND TriggerTime BETWEEN ?2 AND ?3")
        .arg(Tally);

// Days is empty when ?3 > ?4. A minute's slot is ((TriggerTime − ?1) / ?2) * ?2 + ?1: with ?1 480
// and ?2 60, minute 545 falls in slot 540.
QString SlotCounter::CountStatement(int weekdays) {
    // The index is searched day by day, the included days only, each within the window; the
    // minutes come grouped in the index's order, so that only the minutes that had triggers
    // are grouped again into slots and weekdays.
    return QStringLiteral(
               "WITH RECURSIVE Days(Day) AS (SELECT ?3 WHERE ?3 <= ?4 "
               "UNION ALL SELECT Day + 1 FROM Days WHERE Day < ?4) "
               "SELECT ((TriggerTime - ?1) / ?2) * ?2 + ?1 AS TimeOfDay, %1 AS DayOfWeek, "
               "sum(Triggered) AS TotalCount "
               "FROM (SELECT TriggerDate, TriggerTime, count(*) AS Triggered FROM Triggers "
               "WHERE TriggerDate IN (SELECT Day FROM Days WHERE %2 IN (%3)) "
               "AND (TriggerTime BETWEEN ?1 AND ?5) "
               "GROUP BY TriggerDate, TriggerTime) "
               "GROUP BY TimeOfDay, DayOfWeek ORDER BY TimeOfDay, DayOfWeek")
        .arg(WeekdayCodeOf(QStringLiteral("TriggerDate")), WeekdayCodeOf(QStringLiteral("Day")),
             Marks(6, weekdays));
}

QString SlotCounter::WeekdayCodeOf(const QString& column) {
    return QStringLiteral("((%1 % 7) + 7) % 7").arg(column);
}

// Marks(6, 3) gives "?6, ?7, ?8", the marks for three weekday codes after the five fixed values.
QString SlotCounter::Marks(int first, int count) {
    QStringList marks;
    for (int i = 0; i < count; ++i)
        marks << QStringLiteral("?%1").arg(first + i);
    return marks.join(QStringLiteral(", "));
}

bool SlotCounter::IndexedByDay(platform::Connection& connection) {
    // Joins each index on Triggers with its columns and counts those whose first column (seqno 0)
    // is TriggerDate in any letter case. An index that holds TriggerDate only in a later column
    // does not count.
    return connection
               .Query(QStringLiteral(
                   "SELECT count(*) FROM pragma_index_list('Triggers') AS List, "
                   "pragma_index_info(List.name) AS Info "
                   "WHERE Info.seqno = 0 AND Info.name = 'TriggerDate' COLLATE NOCASE"))
               .Fields(0)
               .toLongLong() > 0;
}

SlotCounter::Method SlotCounter::Choose(platform::Connection& connection, const Shape& shape) {
    if (!IndexedByDay(connection))
        return Method::Statement;
    const std::vector<std::int32_t> days = includedDays(shape);
    const std::int64_t slots = slotCount(shape);
    // With nothing to count, DayTallies is returned because Count then returns no rows before
    // running any query.
    if (days.empty() || slots == 0)
        return Method::DayTallies;
    // The window's entries on days spread evenly over the range.
    const std::size_t sampled = std::min(days.size(), SampleDays);
    platform::CountQuery search(connection, SearchStatement);
    qint64 entries = 0;
    for (std::size_t i = 0; i < sampled; ++i)
        entries +=
            search.count({days[i * days.size() / sampled], shape.startMinute, shape.endMinute});
    // With 16 days sampled and 9 slots, SlotSearches needs at least 60 × 16 × 9 = 8640 entries in
    // the sample.
    return entries >= SearchWorthEntries * qint64(sampled) * slots ? Method::SlotSearches
                                                                   : Method::DayTallies;
}

std::vector<SlotCounter::Row> SlotCounter::Count(platform::Connection& connection,
                                                 const Shape& shape) {
    return Count(connection, shape, Choose(connection, shape));
}

std::vector<SlotCounter::Row> SlotCounter::Count(platform::Connection& connection,
                                                 const Shape& shape, Method method) {
    std::vector<Row> rows;
    if (method == Method::Statement) {
        // The values bind as ?1 start minute, ?2 units, ?3 first day, ?4 last day and ?5 end
        // minute, then the included codes from ?6. values.size() − 5 is therefore the number of
        // code marks the statement gets.
        QVariantList values{shape.startMinute, shape.units, shape.firstDay, shape.lastDay,
                            shape.endMinute};
        for (int code = 0; code < 7; ++code)
            if (shape.codes[std::size_t(code)])
                values << code;
        for (platform::Recordset rs =
                 connection.Query(CountStatement(int(values.size()) - 5), values);
             !rs.IsEOF(); rs.MoveNext())
            rows.push_back(
                {rs.Fields(0).toLongLong(), rs.Fields(1).toLongLong(), rs.Fields(2).toLongLong()});
        return rows;
    }
    const std::int64_t slots = slotCount(shape);
    const std::vector<std::int32_t> days = includedDays(shape);
    if (slots == 0 || days.empty())
        return rows;
    // Seven blocks of slots cells, one block per weekday code; the cell for code and slot k is
    // code * slots + k.
    std::vector<qint64> counts(std::size_t(7 * slots), 0);
    // The days' counts from one reading of the file.
    platform::ReadTransaction read(connection);
    if (method == Method::SlotSearches) {
        platform::CountQuery search(connection, SearchStatement);
        for (const std::int32_t day : days) {
            // row points at the day's weekday block, so days with the same weekday add into the
            // same cells.
            qint64* row = &counts[std::size_t(codeOf(day) * slots)];
            for (std::int64_t k = 0; k < slots; ++k) {
                const std::int64_t from = shape.startMinute + k * shape.units;
                // Each slot's range is clamped to the end minute: the last slot of 480 to 1020 in
                // units of 60 searches 1020 to 1020 only.
                const std::int64_t to =
                    std::min<std::int64_t>(from + shape.units - 1, shape.endMinute);
                row[k] += search.count({day, from, to});
            }
        }
    } else {
        // Tallied by minute, which needs no division per entry, and summed into slots after.
        const std::int64_t width = std::int64_t(shape.endMinute) - shape.startMinute + 1;
        // byMinute uses the same layout as counts, with width minutes per code instead of slots.
        std::vector<qint64> byMinute(std::size_t(7 * width), 0);
        qint64* row = nullptr;
        // The callback writes through row, which is captured by reference and set to the current
        // day's block before each search runs.
        platform::ValueTally tally(connection, Tally, [&](qint64 minute) {
            // A minute below the start wraps to a huge unsigned offset, so both it and any minute
            // past the end fail the width test and are dropped.
            const std::uint64_t m = std::uint64_t(minute - shape.startMinute);
            if (m < std::uint64_t(width))
                ++row[m];
        });
        platform::CountQuery search(connection, TallyStatement);
        for (const std::int32_t day : days) {
            row = &byMinute[std::size_t(codeOf(day) * width)];
            search.count({day, shape.startMinute, shape.endMinute});
        }
        // Folding minutes into slots: offset m goes to slot m / units, so offset 125 in units of
        // 60 goes to slot 2.
        for (int code = 0; code < 7; ++code)
            for (std::int64_t m = 0; m < width; ++m)
                counts[std::size_t(code * slots + m / shape.units)] +=
                    byMinute[std::size_t(code * width + m)];
    }
    return rowsOf(shape, counts, slots);
}

} // namespace brantock::reports
