#include "tests/reports/support/TriggerFile.h"
#include "tests/support/DataFiles.h"

#include "platform/data/Connection.h"
#include "reports/core/SlotCounter.h"

#include <QDate>
#include <QString>

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

using namespace brantock;
using namespace brantock::reports;
using namespace brantock::reports::testsupport;
using brantock::testsupport::DataFiles;
using Method = SlotCounter::Method;

namespace {

std::int32_t dayNumber(const QDate& date) {
    return std::int32_t(QDate(2000, 1, 1).daysTo(date));
}

// Triggers on every day from before 2000 to past a leap day, at random minutes and at the
// day's first and last minute, some days several in one minute; a day without any.
std::vector<Trigger> generated() {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> minute(0, 1439), many(0, 40);
    std::vector<Trigger> triggers;
    for (std::int32_t d = dayNumber(QDate(1999, 12, 20)); d <= dayNumber(QDate(2000, 1, 10)); ++d)
        for (int i = many(random); i > 0; --i)
            triggers.push_back({d, minute(random)});
    for (std::int32_t d = dayNumber(QDate(2023, 12, 20)); d <= dayNumber(QDate(2024, 3, 10)); ++d) {
        if (d == dayNumber(QDate(2024, 1, 17)))
            continue;
        for (int i = many(random); i > 0; --i)
            triggers.push_back({d, minute(random), i % 3 != 0});
        triggers.push_back({d, 0});
        triggers.push_back({d, 1439});
        triggers.push_back({d, 480});
        triggers.push_back({d, 480});
    }
    return triggers;
}

struct Range {
    const char* name;
    QDate first, last;
};

struct Window {
    const char* name;
    int start, end;
};

SlotCounter::Shape shapeOf(const Range& r, const Window& w, int units, unsigned codes) {
    SlotCounter::Shape shape{dayNumber(r.first), dayNumber(r.last), w.start, w.end, units};
    for (std::size_t code = 0; code < 7; ++code)
        shape.codes[code] = (codes >> code) & 1u;
    return shape;
}

std::string describe(const SlotCounter::Shape& s) {
    std::string codes;
    for (bool c : s.codes)
        codes += c ? '1' : '0';
    return "days " + std::to_string(s.firstDay) + ".." + std::to_string(s.lastDay) + ", minutes " +
           std::to_string(s.startMinute) + ".." + std::to_string(s.endMinute) + " by " +
           std::to_string(s.units) + ", codes " + codes;
}

} // namespace

// Every way of counting gives the one statement's rows, on both formats of file (the first
// has no index on the day), over the shapes a report can take.
TEST(SlotCounter, EveryMethodGivesTheStatementsRows) {
    const Range ranges[] = {
        {"across a year's end and a leap day", QDate(2023, 12, 25), QDate(2024, 3, 5)},
        {"the leap day", QDate(2024, 2, 29), QDate(2024, 2, 29)},
        {"before and after 1 January 2000", QDate(1999, 12, 22), QDate(2000, 1, 8)},
        {"a day without triggers", QDate(2024, 1, 17), QDate(2024, 1, 17)},
        {"empty: the end before the start", QDate(2024, 2, 10), QDate(2024, 2, 1)},
    };
    const Window windows[] = {
        {"the whole day", 0, 1439},      {"midnight's minute", 0, 0},
        {"the last minute", 1439, 1439}, {"08:00 to 17:00", 480, 1020},
        {"08:07 to 16:58", 487, 1018},   {"the end before the start", 1020, 480},
    };
    const int units[] = {1, 5, 7, 15, 60, 1440};
    const unsigned workdays = 0b1111100, weekend = 0b0000011, all = 0b1111111;
    for (const TriggerFile::Format format :
         {TriggerFile::Format::Full, TriggerFile::Format::First}) {
        TriggerFile file(format);
        std::vector<Trigger> triggers = generated();
        if (format == TriggerFile::Format::First)
            for (Trigger& t : triggers)
                t.countUp = true;
        file.add(triggers);
        platform::Connection cn;
        cn.Open(DataFiles::connectionText(file.path()));
        std::vector<SlotCounter::Shape> shapes;
        for (const Range& r : ranges)
            for (const Window& w : windows)
                for (int u : units)
                    for (unsigned codes : {workdays, weekend, all})
                        shapes.push_back(shapeOf(r, w, u, codes));
        // Every choice of weekdays, none included.
        for (unsigned codes = 0; codes < 128; ++codes)
            shapes.push_back(shapeOf(ranges[0], windows[4], 7, codes));
        for (const SlotCounter::Shape& shape : shapes) {
            const std::vector<SlotCounter::Row> expected =
                SlotCounter::Count(cn, shape, Method::Statement);
            for (Method method : {Method::SlotSearches, Method::DayTallies}) {
                // Without the index every slot's search reads the whole table; the program never
                // searches such a file, and a test of it would take minutes.
                if (method == Method::SlotSearches && format == TriggerFile::Format::First &&
                    shape.units < 60)
                    continue;
                ASSERT_EQ(SlotCounter::Count(cn, shape, method), expected)
                    << describe(shape) << ", method " << int(method) << ", format " << int(format);
            }
            ASSERT_EQ(SlotCounter::Count(cn, shape), expected) << describe(shape);
        }
    }
}

// The searches need the index on the day: without it the one statement reads the table once.
// With it, long slots are searched on their own, short ones bucketed.
TEST(SlotCounter, TheMethodSuitsTheFileAndTheSlots) {
    std::vector<Trigger> dense;
    const std::int32_t monday = dayNumber(QDate(2024, 1, 8));
    for (std::int32_t d = monday; d < monday + 7; ++d)
        for (int minute = 480; minute < 1020; ++minute)
            for (int i = 0; i < 4; ++i)
                dense.push_back({d, minute});
    const SlotCounter::Shape hours{monday, monday + 6, 480,
                                   1019,   60,         {true, true, true, true, true, true, true}};
    SlotCounter::Shape minutes = hours;
    minutes.units = 1;
    for (const TriggerFile::Format format :
         {TriggerFile::Format::Full, TriggerFile::Format::First}) {
        TriggerFile file(format);
        file.add(dense);
        platform::Connection cn;
        cn.Open(DataFiles::connectionText(file.path()));
        const bool indexed = format == TriggerFile::Format::Full;
        EXPECT_EQ(SlotCounter::Choose(cn, hours),
                  indexed ? Method::SlotSearches : Method::Statement);
        EXPECT_EQ(SlotCounter::Choose(cn, minutes),
                  indexed ? Method::DayTallies : Method::Statement);
        ASSERT_EQ(SlotCounter::Count(cn, hours).size(), 63u);
        EXPECT_EQ(SlotCounter::Count(cn, hours).front(), (SlotCounter::Row{480, 0, 240}));
    }
}
