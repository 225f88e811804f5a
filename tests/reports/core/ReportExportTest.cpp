/*
 * Runs the day and totals reports over a week with a trigger every hour, swaps their counts for
 * large texts and exports the pages as RTF. It then reads the layout back and checks three things:
 * each non-empty cell fits its text in the named font, no row runs past the right margin, and each
 * expected text appears. The fixture fills the trigger file before each test, and each report
 * builder runs its report so its pages are ready to export.
 */
#include "tests/platform/report/export/ExportReader.h"
#include "tests/reports/support/TriggerFile.h"
#include "tests/support/ScriptedErrors.h"
#include "tests/support/ScriptedMessages.h"

#include "platform/report/export/ExportFilters.h"
#include "reports/core/repDay.h"
#include "reports/core/repTotals.h"

#include <QFile>
#include <QFont>
#include <QFontMetricsF>

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

using namespace brantock::reports;
using brantock::DateValue;
using brantock::reports::testsupport::Trigger;
using brantock::reports::testsupport::TriggerFile;
using brantock::testsupport::ExportReader;
using brantock::testsupport::ScriptedErrors;
using brantock::testsupport::ScriptedMessages;
namespace platform = brantock::platform;

namespace {

// A week of 1 March 2026 with a trigger in every hour, so that every slot prints.
const QDate First(2026, 3, 1);
const QDate Last(2026, 3, 7);

// Each trigger is stored as its day's distance from 1 January 2000 and a minute of the day at half
// past each hour: 1 March 2026 at 00:30 is day 9556, minute 30, and the week gives 168 triggers.
std::vector<Trigger> everyHour() {
    std::vector<Trigger> triggers;
    for (QDate d = First; d <= Last; d = d.addDays(1))
        for (int hour = 0; hour < 24; ++hour)
            triggers.push_back({std::int32_t(QDate(2000, 1, 1).daysTo(d)), hour * 60 + 30});
    return triggers;
}

// The counts a shop's door gives over years: the figures of the laid-out pages made as
// large as the texts a busy site prints.
platform::ReportDocument withBigCounts(platform::ReportDocument pages) {
    // Matched by control name: the listed controls get these texts, any other control starting
    // with txtDay gets 409489, or 4094894 when it also ends in Total, and all others keep their
    // laid-out text.
    const std::map<QString, QString> texts = {
        {QStringLiteral("txtTotal"), QStringLiteral("2866426")},
        {QStringLiteral("txtGrandTotal"), QStringLiteral("28664260")},
        {QStringLiteral("txtActive"), QStringLiteral("100")},
    };
    for (platform::ReportPage& page : pages.pages)
        for (platform::PageItem& item : page.items) {
            const auto text = texts.find(item.source.control);
            if (text != texts.end())
                item.text = text->second;
            else if (item.source.control.startsWith(QStringLiteral("txtDay")))
                item.text = item.source.control.endsWith(QStringLiteral("Total"))
                                ? QStringLiteral("4094894")
                                : QStringLiteral("409489");
        }
    // The pages came in by value, so the changed copy is returned.
    return pages;
}

std::unique_ptr<platform::Report> dayReport() {
    auto report = std::make_unique<repDay>();
    report->StartDate = DateValue::fromDate(First);
    report->EndDate = DateValue::fromDate(Last);
    // Every weekday is included and the window runs from midnight to 23:59, so the 23:30 trigger
    // of each day is counted too.
    report->IncludeMonday = report->IncludeTuesday = report->IncludeWednesday =
        report->IncludeThursday = report->IncludeFriday = report->IncludeSaturday =
            report->IncludeSunday = true;
    report->StartTime = DateValue::fromTime(0, 0, 0);
    report->EndTime = DateValue::fromTime(23, 59, 0);
    report->TimeUnits = 60;
    report->ChartType = 1;
    report->ShowDetails = true;
    // Run must come before Pages() is read, or there is nothing laid out to export.
    report->Run();
    return report;
}

std::unique_ptr<platform::Report> totalsReport() {
    auto report = std::make_unique<repTotals>();
    report->StartDate = DateValue::fromDate(First);
    report->EndDate = DateValue::fromDate(Last);
    report->StartTime = DateValue::fromTime(0, 0, 0);
    report->EndTime = DateValue::fromTime(23, 59, 0);
    report->Units = 1;
    report->Period = QStringLiteral("Days");
    report->ChartType = 1;
    report->ShowDetails = true;
    report->Run();
    return report;
}

// The text's width in twips in the font the file names, as a word processor sets it.
double widthOf(const ExportReader::RichCell& cell) {
    QFont font(cell.font);
    // A point is 20 twips, so ten times the half-points is the size in twips: 9 pt is 18
    // half-points, set as 180 pixels, and the advance then comes out in twips.
    font.setPixelSize(cell.halfPoints * 10);
    font.setBold(cell.bold);
    font.setItalic(cell.italic);
    // No hinting, so the width is the font's own advance, not one rounded to a screen's pixels.
    font.setHintingPreference(QFont::PreferNoHinting);
    return QFontMetricsF(font).horizontalAdvance(cell.text);
}

class ReportExport : public ::testing::Test {
protected:
    // Fills the trigger file before the test body runs any report.
    ReportExport() { file.add(everyHour()); }
    TriggerFile file;
    ScriptedErrors errors;
    ScriptedMessages boxes;
};

} // namespace

// A text wider than its cell breaks in a word processor ("28664" over "26"): every cell
// is as wide as its text needs in the font the file names, and the table stays on the page.
TEST_F(ReportExport, NoRichTextCellIsNarrowerThanItsTextInTheNamedFont) {
    const struct {
        const char* name;
        std::unique_ptr<platform::Report> (*make)();
        QStringList texts; // that must print, whole, in a cell
    } cases[] = {
        {"day",
         &dayReport,
         {"Time", "% Active", "10:00 AM", "12:00 PM", "2866426", "28664260", "4094894"}},
        {"totals", &totalsReport, {"Period", "% Active", "2866426", "28664260"}},
    };
    for (const auto& c : cases) {
        const std::unique_ptr<platform::Report> report = c.make();
        const QString path = file.folder() + QStringLiteral("/report.rtf");
        const auto filter = platform::ExportFilters::create(platform::ExportFilters::RtfClassId);
        filter->SetFileName(path);
        filter->Export(withBigCounts(report->Pages()));
        QFile written(path);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        const QByteArray rtf = written.readAll();
        const ExportReader::RichLayout layout = ExportReader::richLayout(rtf);
        ASSERT_FALSE(layout.rows.empty()) << c.name;
        // The width a row may take is the paper less both margins, in the same twips as the cell
        // widths.
        const int room = layout.paperWidth - layout.leftMargin - layout.rightMargin;
        QStringList seen;
        for (std::size_t r = 0; r < layout.rows.size(); ++r) {
            // The edge starts at the row's left offset and gains every cell's width, empty cells
            // included, so after the loop it is the row's right edge.
            int edge = layout.rowLefts[r];
            for (const ExportReader::RichCell& cell : layout.rows[r]) {
                edge += cell.width;
                if (cell.text.isEmpty())
                    continue;
                seen << cell.text;
                EXPECT_FALSE(cell.font.isEmpty()) << c.name;
                // The text and a gap on each side must fit: a 2000-twip cell with a 100-twip gap
                // holds at most 1800 twips of text.
                EXPECT_LE(widthOf(cell) + 2 * cell.gap, cell.width)
                    << c.name << ": \"" << cell.text.toStdString() << "\" in "
                    << cell.font.toStdString() << ' ' << cell.halfPoints / 2.0 << " pt";
                // 8 half-points, 4 pt, is the least size accepted.
                EXPECT_GE(cell.halfPoints, 8) << c.name << ": " << cell.text.toStdString();
            }
            EXPECT_LE(edge, room) << c.name << ": row " << r << " runs past the right margin";
        }
        // Each listed text must appear whole in some cell, so a number split across cells fails
        // here.
        for (const QString& text : c.texts)
            EXPECT_TRUE(seen.contains(text)) << c.name << ": " << text.toStdString();
    }
}
