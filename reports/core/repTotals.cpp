/*
 * Builds the totals report: the triggers of a date range that fall in a daily time window, added
 * up into groups of a chosen number of periods, with a row per group showing its start date and
 * total, and a grand total in the footer. The constructor lays out the labels and fields and ties
 * ReportStart to ActiveReport_ReportStart. That method queues the caption steps, the half-count
 * steps and the steps that turn the window's period word and unit count into what CountGroups
 * needs, then hands them to runStart with the in-memory table. CountGroups builds the groups, runs
 * one per-day count query and folds its rows into them.
 */
#include "reports/core/repTotals.h"

#include "foundation/ReportingHandler.h"
#include "platform/data/Connection.h"
#include "platform/data/MemoryRecordset.h"
#include "platform/data/Recordset.h"
#include "platform/report/ReportField.h"
#include "platform/report/ReportLabel.h"
#include "reports/core/modbrUtilsReports.h"
#include "reports/core/SlotCounter.h"
#include "runtime/DateFormat.h"
#include "runtime/DateMath.h"

#include <vector>

namespace brantock::reports {

using platform::MemoryField;
using platform::MemoryRecordset;

namespace {

const QString PeriodField = QStringLiteral("Period");
const QString TotalField = QStringLiteral("Total");
constexpr int ChartTop = 1350;
constexpr int PeriodLeft = 142;
constexpr int PeriodWidth = 1417;
constexpr int TotalLeft = 1701;
constexpr int TotalWidth = 1063;
constexpr int ActiveLeft = 3000;
constexpr int ActiveWidth = 1100;

// The interval code of the window's period word.
QString intervalOf(const QString& period) {
    // Compared upper-cased, so "Weeks" and "WEEKS" both give "WW"; any word not listed falls back
    // to "D".
    const QString word = period.toUpper();
    if (word == u"YEARS")
        return QStringLiteral("YYYY");
    if (word == u"MONTHS")
        return QStringLiteral("M");
    if (word == u"WEEKS")
        return QStringLiteral("WW");
    if (word == u"HOURS")
        return QStringLiteral("H");
    return QStringLiteral("D");
}

} // namespace

// A search of the index for each day, within the window: the entries outside it are never
// read.
const QString repTotals::CountStatement =
    QStringLiteral("WITH RECURSIVE Days(Day) AS (SELECT ?3 WHERE ?3 < ?4 "
                   "UNION ALL SELECT Day + 1 FROM Days WHERE Day + 1 < ?4) "
                   "SELECT Day AS TriggerDate, (SELECT count(*) FROM Triggers "
                   "WHERE TriggerDate = Day AND TriggerTime BETWEEN ?1 AND ?2) AS TotalCount "
                   "FROM Days");

// Without an index that starts with the day, one pass over the table: a search per day
// would read the whole table for each.
const QString repTotals::ScanStatement =
    QStringLiteral("SELECT TriggerDate, count(*) AS TotalCount FROM Triggers "
                   "WHERE (TriggerTime BETWEEN ?1 AND ?2) AND "
                   "(TriggerDate >= ?3 AND TriggerDate < ?4) "
                   "GROUP BY TriggerDate ORDER BY TriggerDate");

// Both statements take the same four values in the same order and give a day number and its count
// in day order. The search also gives a zero row for each day without triggers, while the scan
// leaves such days out; CountGroups handles either.
const QString& repTotals::CountStatementFor(platform::Connection& connection) {
    return SlotCounter::IndexedByDay(connection) ? CountStatement : ScanStatement;
}

repTotals::repTotals()
    : CountReport(QStringLiteral("Brantock - Totals Report"), QStringLiteral("Totals Report"),
                  ChartTop),
      lblGroup(ReportHeader().AddLabel(QStringLiteral("lblGroup"), QString(), 71, 567, 4606,
                                       TextHeight)),
      lblTime(ReportHeader().AddLabel(QStringLiteral("lblTime"), QString(), 4677, 921, 4252,
                                      TextHeight)),
      lblPeriod(PageHeader().AddLabel(QStringLiteral("lblPeriod"), PeriodField, PeriodLeft,
                                      TitleTop, PeriodWidth, TextHeight)),
      lblTotal(PageHeader().AddLabel(QStringLiteral("lblTotal"), TotalField, 1913, TitleTop,
                                     TotalLeft + TotalWidth - 1913, TextHeight)),
      lblActive(PageHeader().AddLabel(QStringLiteral("lblActive"), QStringLiteral("% Active"),
                                      ActiveLeft, TitleTop, ActiveWidth, TextHeight)),
      txtPeriod(Detail().AddField(QStringLiteral("txtPeriod"), PeriodField, PeriodLeft, 0,
                                  PeriodWidth, TextHeight)),
      txtTotal(Detail().AddField(QStringLiteral("txtTotal"), TotalField, TotalLeft, 0, TotalWidth,
                                 TextHeight)),
      txtActive(Detail().AddField(QStringLiteral("txtActive"), QString(), ActiveLeft, 0,
                                  ActiveWidth, TextHeight)),
      lblGrandTotal(ReportFooter().AddLabel(QStringLiteral("lblGrandTotal"),
                                            QStringLiteral("Totals"), PeriodLeft, TotalsTop,
                                            PeriodWidth, TextHeight)),
      txtGrandTotal(ReportFooter().AddField(QStringLiteral("txtGrandTotal"), TotalField, TotalLeft,
                                            TotalsTop, TotalWidth, TextHeight)) {
    // Puts the inherited date range at the same top as lblTime.
    lblDateRange.SetTop(921);
    // The footer field is set to a grand-total summary of the Total data it is bound to.
    txtGrandTotal.SetSummaryType(platform::ReportField::Summary::GrandTotal);
    layTableBands();
    style(lblGroup, false);
    style(lblTime, false, true);
    style(lblPeriod, true);
    style(lblTotal, true, true);
    style(lblActive, true, true);
    style(lblGrandTotal, true);
    style(txtPeriod, false);
    style(txtTotal, false, true);
    style(txtActive, false, true);
    style(txtGrandTotal, true, true);

    connect(this, &Report::ReportStart, this, &repTotals::ActiveReport_ReportStart);
}

repTotals::~repTotals() = default;

void repTotals::ActiveReport_ReportStart() {
    MemoryRecordset rows;
    // Steps run in order, so the captions read Period and Units before the count steps overwrite
    // them. For Units 2 and Period "Weeks", the caption reads "Grouped into 2 week periods": the
    // word loses its last character and is then trimmed and lowered.
    Steps steps{
        dateRangeStep(),
        [&] {
            // From the values as the window gave them, before they are corrected below.
            lblGroup.SetCaption(QStringLiteral("Grouped into ") + QString::number(Units) + u' ' +
                                Period.left(Period.size() - 1).trimmed().toLower() +
                                QStringLiteral(" periods"));
        },
        [&] {
            // The same two times bound TriggerTime in the count query.
            lblTime.SetCaption(QStringLiteral("From ") + DateFormat::MediumTime(StartTime) +
                               QStringLiteral(" to ") + DateFormat::MediumTime(EndTime));
        },
    };
    // The half-count steps, sized to ReportWidth, go after the captions and before the count
    // steps.
    for (Step& step : halfCountSteps(ReportWidth))
        steps.push_back(std::move(step));
    // Period becomes an interval code for DateMath::DateAdd, and Units is raised to at least 1, so
    // each DateAdd in CountGroups adds at least one unit.
    const Steps countSteps{
        [&] { Period = intervalOf(Period); },
        [&] { Units = std::max(Units, std::int32_t(1)); },
        [&] {
            // These data names are the ones txtPeriod, txtTotal and txtGrandTotal were bound to in
            // the constructor.
            rows.AppendField(PeriodField, MemoryField::Type::Text, 250);
            rows.AppendField(TotalField, MemoryField::Type::Integer);
        },
    };
    steps.insert(steps.end(), countSteps.begin(), countSteps.end());
    // The lambda passes CountGroups the connection runStart gives it and the same rows the steps
    // set up.
    runStart("repTotals - ReportStart&", std::move(steps), rows,
             [&](platform::Connection& cn) { CountGroups(cn, rows); });
}

void repTotals::CountGroups(platform::Connection& connection, MemoryRecordset& rows) {
    // Each group runs from its first day up to the next group's; a group that starts on or
    // before the end date counts whole, past the end date.
    struct Group {
        // Shown in the Period column.
        DateValue start;
        // Trigger-date numbers bounding the group's days, from included and to excluded; each to
        // is the next group's from.
        std::int32_t from;
        std::int32_t to;
        qint64 count = 0;
    };
    std::vector<Group> groups;
    // With StartDate 1 March, EndDate 10 March, Units 1 and Period "WW", the groups are 1–8 and
    // 8–15 March. The second counts 8 to 14 March. A StartDate after EndDate gives no groups.
    for (DateValue d = StartDate; d <= EndDate;) {
        const DateValue next = DateMath::DateAdd(Period, Units, d);
        groups.push_back({d, ClngTriggerDate(d), ClngTriggerDate(next)});
        d = next;
    }
    // No groups means no query and no rows.
    if (groups.empty())
        return;
    // One query counts the window's triggers of each day the groups cover, in day order;
    // the days are added up into their groups.
    platform::Recordset days = connection.Query(
        CountStatementFor(connection), {ClngTriggerTime(StartTime), ClngTriggerTime(EndTime),
                                        groups.front().from, groups.back().to});
    // Days arrive in day order and the groups are contiguous, so one pointer walks both once. Each
    // day passes the groups that end at or before it, a day past the last group stops the walk,
    // and a day before the current group's from is skipped.
    auto group = groups.begin();
    for (; !days.IsEOF(); days.MoveNext()) {
        const qint64 day = days.Fields(0).toLongLong();
        while (group != groups.end() && day >= group->to)
            ++group;
        if (group == groups.end())
            break;
        if (day >= group->from)
            group->count += days.Fields(1).toLongLong();
    }
    // Every group gets a row, a group with no triggers too. Under HalfCount, the count is halved
    // as a double, so 7 shows as 3.5.
    for (const Group& g : groups)
        rows.AddNew({PeriodField, TotalField},
                    {DateFormat::DayMonthYear(g.start),
                     HalfCount ? QVariant(double(g.count) / 2) : QVariant(g.count)});
}

} // namespace brantock::reports
