/*
 * Builds the day report, which adds up to the shared chart and a table. The table has one row per
 * slot of the chosen time window and a count column per included weekday. It also shows totals per
 * slot and per day, and the share of each slot in which the application was active. At ReportStart
 * the steps clamp TimeUnits, compute MaxActive, set the header, create a memory table with one
 * zero row per slot, have SlotCounter fill it through CountSlots, and bind it. While printing,
 * Detail_Format sums each row, hides rows without triggers and asks GetActive for the percentage.
 * GetActive queries the AppActivity periods once per run and filters them per slot, and ReportEnd
 * drops the cached periods.
 */
#include "reports/core/repDay.h"

#include "foundation/ErrorsIgnored.h"
#include "foundation/modbrUtilsData.h"
#include "foundation/ReportingHandler.h"
#include "platform/data/Connection.h"
#include "platform/data/Recordset.h"
#include "platform/report/ReportField.h"
#include "platform/report/ReportLabel.h"
#include "reports/core/modbrUtilsReports.h"
#include "reports/core/SlotCounter.h"
#include "runtime/Conversions.h"
#include "runtime/DateFormat.h"
#include "runtime/DateMath.h"
#include "runtime/RuntimeError.h"

#include <QRegularExpression>

namespace brantock::reports {

using platform::MemoryField;
using platform::MemoryRecordset;

namespace {

// Serves both as the page-header title and as the name of the table's text field that txtTime
// shows.
const QString Time = QStringLiteral("Time");
// The right end of the header's text line.
constexpr int HeaderRight = 8929;
// The chart's top, below the date-range line; the shared header stretches the chart down to its
// bottom.
constexpr int ChartTop = 921;
// The columns take the header's whole width, so that a day's count of eight digits and a
// total of ten fit their boxes.
constexpr int TimeLeft = 142;
constexpr int TimeWidth = 900;
// Seven day columns at a pitch of 820: Monday starts at 1080 and Sunday at 1080 + 6 × 820 = 6000,
// ending at 6780, before the Total column at 6880.
constexpr int DayLeft = 1080;
constexpr int DayPitch = 820;
constexpr int DayWidth = 780;
constexpr int TotalLeft = 6880;
constexpr int TotalWidth = 1000;
constexpr int ActiveLeft = 7980;
constexpr int ActiveWidth = 949;
// Grey for the titles of weekdays the report leaves out.
const QColor Excluded(0x7F, 0x7F, 0x7F);

// The weekday code of each column, Monday first.
constexpr int weekdayCode(std::size_t column) {
    // Column 0 (Monday) gives code 2, column 5 (Saturday) gives 0 and column 6 (Sunday) gives 1,
    // the codes SlotCounter uses; the inverse is (code + 5) % 7.
    return int(column + 2) % 7;
}

// The 64-bit value goes through RoundToInt32 as a double, the same conversion used for the
// report's other numbers.
std::int32_t checkedLong(std::int64_t value) {
    return RoundToInt32(double(value));
}

// The minute of the day of a slot's "H:NN AM/PM" text, as the platform reads a time text.
std::int32_t minuteOfText(const QString& text) {
    // Matches a hour of one or two digits and two-digit minutes, with optional seconds that are
    // then ignored. An optional AM or PM may follow in any letter case, and spaces are allowed
    // around the text.
    static const QRegularExpression time(
        QStringLiteral("^\\s*(\\d{1,2}):(\\d{2})(?::\\d{2})?\\s*([AP]M)?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = time.match(text);
    if (!m.hasMatch())
        throw RuntimeError::of(err::TypeMismatch);
    int hour = m.captured(1).toInt();
    const int minute = m.captured(2).toInt();
    const QString half = m.captured(3).toUpper();
    if (!half.isEmpty()) {
        if (hour < 1 || hour > 12)
            throw RuntimeError::of(err::TypeMismatch);
        // 12 AM becomes hour 0 and 12 PM hour 12, so "12:30 AM" gives 0:30 and "1:05 PM" gives
        // 13:05.
        hour = hour % 12 + (half == u"PM" ? 12 : 0);
    }
    // Without AM or PM the hour is read on a 24-hour clock, 0 to 23.
    if (hour > 23 || minute > 59)
        throw RuntimeError::of(err::TypeMismatch);
    // Converted the same way as the start and end times, so the result matches the slot minutes
    // the table rows were made from.
    return ClngTriggerTime(DateValue::fromTime(hour, minute, 0));
}

} // namespace

// The memory table's field names and the data fields of the detail and footer day fields, Monday
// first, in the same order as included().
const std::array<QString, 7> repDay::DayColumns = {
    QStringLiteral("Monday"),   QStringLiteral("Tuesday"), QStringLiteral("Wednesday"),
    QStringLiteral("Thursday"), QStringLiteral("Friday"),  QStringLiteral("Saturday"),
    QStringLiteral("Sunday")};

repDay::repDay()
    : CountReport(QStringLiteral("Brantock - Day Report"), QStringLiteral("Day Report"), ChartTop),
      lblTime(PageHeader().AddLabel(QStringLiteral("lblTime"), Time, TimeLeft, TitleTop, TimeWidth,
                                    TextHeight)),
      lblTotal(PageHeader().AddLabel(QStringLiteral("lblTotal"), QStringLiteral("Total"), TotalLeft,
                                     TitleTop, TotalWidth, TextHeight)),
      lblActive(PageHeader().AddLabel(QStringLiteral("lblActive"), QStringLiteral("% Active"),
                                      ActiveLeft, TitleTop, ActiveWidth, TextHeight)),
      txtTime(
          Detail().AddField(QStringLiteral("txtTime"), Time, TimeLeft, 0, TimeWidth, TextHeight)),
      txtTotal(Detail().AddField(QStringLiteral("txtTotal"), QString(), TotalLeft, 0, TotalWidth,
                                 TextHeight)),
      txtActive(Detail().AddField(QStringLiteral("txtActive"), QString(), ActiveLeft, 0,
                                  ActiveWidth, TextHeight)),
      lblGrandTotal(ReportFooter().AddLabel(QStringLiteral("lblGrandTotal"),
                                            QStringLiteral("Totals"), TimeLeft, TotalsTop,
                                            TimeWidth, TextHeight)),
      txtGrandTotal(ReportFooter().AddField(QStringLiteral("txtGrandTotal"), QString(), TotalLeft,
                                            TotalsTop, TotalWidth, TextHeight)) {
    static const std::array<QString, 7> titles = {
        QStringLiteral("Mon"), QStringLiteral("Tue"), QStringLiteral("Wed"), QStringLiteral("Thu"),
        QStringLiteral("Fri"), QStringLiteral("Sat"), QStringLiteral("Sun")};
    layTableBands();
    for (std::size_t d = 0; d < DayColumns.size(); ++d) {
        const int left = DayLeft + int(d) * DayPitch;
        const QString n = QString::number(d + 1);
        // Controls get a 1-based suffix: lblDay1 … lblDay7, txtDay1 … txtDay7 and txtDay1Total …
        // txtDay7Total.
        lblDay[d] = &PageHeader().AddLabel(QStringLiteral("lblDay") + n, titles[d], left, TitleTop,
                                           DayWidth, TextHeight);
        txtDay[d] = &Detail().AddField(QStringLiteral("txtDay") + n, DayColumns[d], left, 0,
                                       DayWidth, TextHeight);
        txtDayTotal[d] =
            &ReportFooter().AddField(QStringLiteral("txtDay%1Total").arg(n), DayColumns[d], left,
                                     TotalsTop, DayWidth, TextHeight);
        // Each footer day field is a grand total of its column; ReportFooter_Format adds these up.
        txtDayTotal[d]->SetSummaryType(platform::ReportField::Summary::GrandTotal);
        style(*lblDay[d], true, true);
        style(*txtDay[d], false, true);
        style(*txtDayTotal[d], true, true);
    }
    style(lblTime, true);
    style(lblTotal, true, true);
    style(lblActive, true, true);
    style(lblGrandTotal, true);
    style(txtTime, false);
    style(txtTotal, false, true);
    style(txtActive, false, true);
    style(txtGrandTotal, true, true);

    connect(this, &Report::ReportStart, this, &repDay::ActiveReport_ReportStart);
    connect(&Detail(), &platform::ReportSection::Format, this, &repDay::Detail_Format);
    connect(&ReportFooter(), &platform::ReportSection::Format, this, &repDay::ReportFooter_Format);
    connect(this, &Report::ReportEnd, this, &repDay::ActiveReport_ReportEnd);
}

repDay::~repDay() = default;

std::array<bool, 7> repDay::included() const {
    // Monday first, in the order of DayColumns and the column loops.
    return {IncludeMonday, IncludeTuesday,  IncludeWednesday, IncludeThursday,
            IncludeFriday, IncludeSaturday, IncludeSunday};
}

void repDay::ActiveReport_ReportStart() {
    MemoryRecordset table;
    Steps steps{
        // The slots step by TimeUnits, and the count statement divides by it.
        [&] { TimeUnits = std::max(TimeUnits, std::int32_t(1)); },
        [&] {
            // MaxActive is needed only for the % Active column, which prints only with the
            // details.
            if (ShowDetails)
                CalcMaxActive();
        },
        dateRangeStep(),
    };
    for (Step& step : halfCountSteps(HeaderRight))
        steps.push_back(std::move(step));
    const Steps tableSteps{
        [&] {
            const std::array<bool, 7> days = included();
            for (std::size_t d = 0; d < days.size(); ++d)
                if (!days[d]) {
                    // An excluded day keeps its place in the layout: its title is greyed and its
                    // total hidden, while the table has no field for it.
                    lblDay[d]->SetForeColor(Excluded);
                    txtDayTotal[d]->SetVisible(false);
                }
        },
        [&] {
            // Time is a text field of size 250. Only included days get a count field, so
            // CountSlots skips codes that have no column.
            table.AppendField(Time, MemoryField::Type::Text, 250);
            const std::array<bool, 7> days = included();
            for (std::size_t d = 0; d < days.size(); ++d)
                if (days[d])
                    table.AppendField(DayColumns[d], MemoryField::Type::Integer);
        },
        [&] {
            // A slot of each TimeUnits minutes from the start time's minute up to the end
            // time's, so that every minute the count statement counts has its row.
            QStringList names;
            QVariantList values;
            // names and values cover every field: a time text placeholder, then 0 for each day, so
            // slots without triggers hold 0.
            for (int i = 0; i < table.FieldCount(); ++i) {
                names << table.FieldName(i);
                values << (i == 0 ? QVariant(QStringLiteral("0:00")) : QVariant(0));
            }
            const std::int32_t last = ClngTriggerTime(EndTime);
            // t is 64-bit, so stepping past the last minute cannot wrap. For start minute 480, end
            // 599 and units of 30 this adds rows for 480, 510, 540 and 570, the four slots
            // SlotCounter counts.
            for (std::int64_t t = ClngTriggerTime(StartTime); t <= last; t += TimeUnits) {
                values[0] = DateFormat::HourMinuteAmPm(CDateTriggerTime(std::int32_t(t)));
                table.AddNew(names, values);
            }
            table.MoveFirst();
        },
    };
    steps.insert(steps.end(), tableSteps.begin(), tableSteps.end());
    // These steps fill the table before runStart's count step runs CountSlots on it. The table,
    // and the lambdas' references to it, live until runStart returns.
    runStart("repDay - ReportStart&", std::move(steps), table,
             [&](platform::Connection& cn) { CountSlots(cn, table); });
}

QString repDay::ActivityStatement(int weekdays) {
    // With all seven days included the weekday condition is left out, and ActivityValues binds no
    // codes. Otherwise the codes bind from ?5, after the two minutes and the two days.
    const QString days = weekdays >= 7
                             ? QString()
                             : QStringLiteral("AND (%1 IN (%2)) ")
                                   .arg(SlotCounter::WeekdayCodeOf(QStringLiteral("ActiveDate")),
                                        SlotCounter::Marks(5, weekdays));
    // The periods of the report's days and weekdays that reach into its time window.
    return QStringLiteral("SELECT ActiveFrom, ActiveTo FROM AppActivity "
                          "WHERE (ActiveDate BETWEEN ?3 AND ?4) %1"
                          "AND (((ActiveFrom < ?1) AND (ActiveTo > ?2)) OR "
                          "(ActiveFrom >= ?1 AND ActiveFrom <= ?2) OR "
                          "(ActiveTo >= ?1 AND ActiveTo <= ?2) OR "
                          "((ActiveFrom >= ?1) AND (ActiveTo <= ?2))) "
                          "ORDER BY ActiveFrom, ActiveTo, ActiveDate")
        .arg(days);
}

void repDay::CountSlots(platform::Connection& connection, MemoryRecordset& table) {
    SlotCounter::Shape shape{ClngTriggerDate(StartDate), ClngTriggerDate(EndDate),
                             ClngTriggerTime(StartTime), ClngTriggerTime(EndTime), TimeUnits};
    QStringList columns;
    const std::array<bool, 7> days = included();
    for (std::size_t d = 0; d < days.size(); ++d)
        if (days[d]) {
            // Maps column d to its weekday code; columns keeps the included field names for the
            // check below.
            shape.codes[std::size_t(weekdayCode(d))] = true;
            columns << DayColumns[d];
        }
    // The rows come in slot order: the table's cursor walks forward to each one's slot.
    std::int64_t row = 0;
    table.MoveFirst();
    for (const SlotCounter::Row& counted : SlotCounter::Count(connection, shape)) {
        // A row's slot index: minute 540 with start 480 and units of 30 is slot 2, the table's
        // third row.
        const std::int64_t slot = (counted.minute - shape.startMinute) / shape.units;
        // Rows arrive in slot order, so the cursor normally only moves forward; a smaller slot
        // rewinds it to the first row.
        if (slot < row) {
            table.MoveFirst();
            row = 0;
        }
        for (; row < slot && !table.IsEOF(); ++row)
            table.MoveNext();
        // A slot past the table's last row has no row to take its count.
        if (table.IsEOF())
            continue;
        const std::int64_t code = counted.code;
        // Maps the code back to a column: code 0 gives (0 + 5) % 7 = 5, Saturday, and code 2 gives
        // 0, Monday. A code outside 0..6 maps to no column and is skipped.
        const QString day =
            code >= 0 && code < 7 ? DayColumns[std::size_t(code + 5) % 7] : QString();
        if (!columns.contains(day))
            continue;
        const qint64 count = counted.count;
        // A halved count is a real number; the integer column rounds it half to even.
        table.SetField(day, HalfCount ? QVariant(double(count) / 2) : QVariant(count));
    }
    // Ends on the first row, so the bind step's commit, which needs a current record, applies the
    // edits.
    table.MoveFirst();
}

void repDay::Detail_Format() {
    // Without details, bindSteps hides the detail band, so the row needs no totals.
    if (!ShowDetails)
        return;
    std::int32_t total = 0;
    if (!ReportingHandler("repDay - Format&")
             .run({
                 [&] {
                     double sum = 0;
                     // The row's total is read back from the text of the day fields with
                     // LeadingNumber.
                     for (const platform::ReportField* field : txtDay)
                         sum += LeadingNumber(field->Text());
                     total = RoundToInt32(sum);
                 },
                 [&] {
                     if (total > 0) {
                         // Shown again explicitly, because an earlier row without triggers may
                         // have hidden the band.
                         Detail().SetVisible(true);
                         txtTotal.SetText(QString::number(total));
                         // The slot's start is parsed back from the row's time text, and its end
                         // is start + TimeUnits: the 8:30 row in units of 30 asks GetActive about
                         // 510 to 540.
                         const std::int32_t s = minuteOfText(txtTime.Text());
                         const std::int32_t e = checkedLong(std::int64_t(s) + TimeUnits);
                         txtActive.SetText(GetActive(s, e));
                     } else {
                         // Slots without triggers are not printed.
                         Detail().SetVisible(false);
                     }
                 },
             }))
        Cancel();
}

void repDay::ReportFooter_Format() {
    if (!ShowDetails)
        return;
    // The grand total sums the text of the footer day fields and is formatted by
    // ReportField::TextOf.
    if (!ReportingHandler("repDay - ReportFooter_Format()&").run({[&] {
            double sum = 0;
            for (const platform::ReportField* field : txtDayTotal)
                sum += LeadingNumber(field->Text());
            txtGrandTotal.SetText(platform::ReportField::TextOf(sum));
        }}))
        Cancel();
}

void repDay::ActiveReport_ReportEnd() {
    // Dropping the cached activity periods makes the next run query them again with its own
    // options.
    RunIgnoringErrors({[&] { ActiveRecordset.reset(); }});
}

void repDay::CalcMaxActive() {
    if (!ReportingHandler("repDay - CalcMaxActive&").run({[&] {
            // Weekday numbers count from Sunday: 1 Sunday ... 7 Saturday.
            const std::array<bool, 7> days = included();
            // DateMath::Weekday runs from 1 Sunday to 7 Saturday, so index 1 takes days[6]
            // (Sunday) and index 2 takes days[0] (Monday); index 0 is unused.
            const std::array<bool, 8> byWeekday = {false,   days[6], days[0], days[1],
                                                   days[2], days[3], days[4], days[5]};
            std::int64_t count = 0;
            for (DateValue d = StartDate; d <= EndDate;) {
                if (byWeekday[DateMath::Weekday(d)])
                    ++count;
                // The last day a date can hold has no next day to step to.
                if (d.serial() + 1 >= DateValue::MaxSerial)
                    break;
                d = DateMath::DateAdd(QStringLiteral("d"), 1, d);
            }
            // MaxActive is the number of minutes one slot spans over all included days: 10 such
            // days in units of 30 give 300, the denominator of GetActive's percentage.
            MaxActive = checkedLong(count * TimeUnits);
        }}))
        Cancel();
}

QVariantList repDay::ActivityValues() const {
    // ?1 and ?2 are the window's minutes and ?3 and ?4 the day range, as ActivityStatement reads
    // them.
    QVariantList values{ClngTriggerTime(StartTime), ClngTriggerTime(EndTime),
                        ClngTriggerDate(StartDate), ClngTriggerDate(EndDate)};
    // The included weekdays, Saturday first; none when every day is included.
    const std::array<bool, 7> days = included();
    // Codes are added in code order, Saturday's 0 first, and mapped to Monday-first columns by
    // (code + 5) % 7. With all seven days included, none are added, which matches the statement's
    // missing condition.
    if (std::find(days.begin(), days.end(), false) != days.end())
        for (int code = 0; code < 7; ++code)
            if (days[std::size_t(code + 5) % 7])
                values << code;
    return values;
}

QString repDay::GetActive(const std::int32_t& s, const std::int32_t& e) {
    QString result;
    DataConnection cn;
    std::int64_t sum = 0;
    if (!ReportingHandler("repDay - GetActive&")
             .run({
                 [&] {
                     // Without a denominator the result is 0 and the remaining steps are skipped.
                     if (MaxActive >= 1)
                         return Flow::Next;
                     result = QStringLiteral("0");
                     return Flow::Leave;
                 },
                 [&] {
                     // The periods are queried once per run and kept in ActiveRecordset until
                     // ReportEnd.
                     if (ActiveRecordset)
                         return;
                     const QVariantList values = ActivityValues();
                     const std::array<bool, 7> days = included();
                     const QString sql =
                         ActivityStatement(int(std::count(days.begin(), days.end(), true)));
                     // If the connection does not open, ActiveRecordset stays empty and this row's
                     // result stays an empty text.
                     if (OpenCN(cn, QString())) {
                         ActiveRecordset = MemoryRecordset::FromQuery(*cn, sql, values);
                         CloseCN(cn);
                     }
                 },
                 // The next line tries again.
                 [&] { return ActiveRecordset ? Flow::Next : Flow::Leave; },
                 [&] {
                     // The filter keeps the periods that touch the slot from s to e, using the
                     // same four overlap cases the statement uses for the whole window.
                     ActiveRecordset->SetFilter(
                         QStringLiteral("(ActiveFrom < %1 AND ActiveTo > %2) OR "
                                        "(ActiveFrom >= %1 AND ActiveFrom <= %2) OR "
                                        "(ActiveTo >= %1 AND ActiveTo <= %2) OR "
                                        "(ActiveFrom >= %1 AND ActiveTo <= %2) ")
                             .arg(s)
                             .arg(e));
                 },
                 [&] {
                     MemoryRecordset& rows = *ActiveRecordset;
                     for (rows.MoveFirst(); !rows.IsEOF(); rows.MoveNext()) {
                         const std::int64_t from = rows.Fields(0).toLongLong();
                         const std::int64_t to = rows.Fields(1).toLongLong();
                         // Each period adds its minutes inside the slot. With s 480, e 510 and
                         // units of 30: 470–520 adds 30, 470–495 adds 15, 490–520 adds 20 and
                         // 485–500 adds 15.
                         if (from <= s)
                             sum += to > e ? TimeUnits : to - s;
                         else
                             sum += to > e ? e - from : to - from;
                         checkedLong(sum);
                     }
                 },
                 [&] {
                     // An integer percentage of MaxActive, clamped to 0..100: a sum of 150 against
                     // a MaxActive of 300 gives 50.
                     const std::int64_t pct = checkedLong(sum * 100) / MaxActive;
                     result = QString::number(std::clamp<std::int64_t>(pct, 0, 100));
                 },
             }))
        Cancel();
    return result;
}

} // namespace brantock::reports
