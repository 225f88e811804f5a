/*
 * Lays out the header, chart and page footer that the count reports share, and supplies the steps
 * their ReportStart handlers run. A derived report's start builds its own Steps, such as
 * dateRangeStep and halfCountSteps, and hands them to runStart with its memory recordset and a
 * count callback. runStart appends the connection's open, count and close steps and then
 * bindSteps, and runs the whole list under one ReportingHandler. Each step is a lambda that reads
 * the option fields when it runs, not when it is built, so the options the window set before the
 * run are the ones printed. A failed run cancels the report, and the Error signal is shown in a
 * message box.
 */
#include "reports/core/CountReport.h"

#include "foundation/ErrorsIgnored.h"
#include "foundation/modbrUtilsData.h"
#include "platform/data/Connection.h"
#include "platform/data/MemoryRecordset.h"
#include "platform/dialogs/MessageBoxService.h"
#include "platform/report/ReportChart.h"
#include "platform/report/ReportField.h"
#include "platform/report/ReportLabel.h"
#include "platform/report/ReportLine.h"
#include "runtime/DateFormat.h"

namespace brantock::reports {

namespace {

// Top of the date-range and half-count labels, one line below the 540-high report name.
constexpr int HeaderLine = 567;
constexpr int ChartLeft = 75;
// The chart spans the report's width from 75 to 9000. The report header ends at the chart's
// bottom, so the chart's height is ChartBottom minus the derived report's chartTop, 8145 − 921 =
// 7224 for the day report.
constexpr int ChartWidth = 8925;
constexpr int ChartBottom = 8145;
constexpr int FooterHeight = 600;
// Charts of more slots or groups than this leave the painter to space the labels.
constexpr int SpacedCategories = 12;

} // namespace

// The controls are made in the member initializers so that the reference members bind to what
// AddLabel, AddChart and AddField return; the initializers run in the members' declaration order.
CountReport::CountReport(const QString& caption, const QString& reportName, int chartTop)
    : lblReportName(
          ReportHeader().AddLabel(QStringLiteral("lblReportName"), reportName, 71, 0, 4000, 540)),
      lblDateRange(ReportHeader().AddLabel(QStringLiteral("lblDateRange"), QString(), 71,
                                           HeaderLine, 4464, TextHeight)),
      lblHalfCount(ReportHeader().AddLabel(QStringLiteral("lblHalfCount"),
                                           QStringLiteral("Half count"), 7512, HeaderLine, 1417,
                                           TextHeight)),
      chrtReport(ReportHeader().AddChart(QStringLiteral("chrtReport"), ChartLeft, chartTop,
                                         ChartWidth, ChartBottom - chartTop)),
      lblBrantock(PageFooter().AddLabel(QStringLiteral("lblBrantock"), QStringLiteral("Brantock"),
                                        0, 100, 3000, TextHeight)),
      lblPage(PageFooter().AddLabel(QStringLiteral("lblPage"), QStringLiteral("Page"), 6900, 100,
                                    550, TextHeight)),
      txtPageNumber(PageFooter().AddField(QStringLiteral("txtPageNumber"), QString(), 7450, 100,
                                          550, TextHeight)),
      txtPageCount(PageFooter().AddField(QStringLiteral("txtPageCount"), QString(), 8400, 100, 600,
                                         TextHeight)) {
    SetCaption(caption);
    // The header is exactly as tall as the chart's bottom, so the chart is its lowest control.
    ReportHeader().SetHeight(ChartBottom);
    lblReportName.SetFont(designFont(22, true));
    lblDateRange.SetFont(designFont(9));
    lblHalfCount.SetFont(designFont(9));
    // The default left of 7512 plus the width of 1417 puts the right edge at 8929, where
    // halfCountSteps keeps it for the day report.
    lblHalfCount.SetAlignment(Qt::AlignRight | Qt::AlignTop);

    PageFooter().SetHeight(FooterHeight);
    PageFooter().AddLine(QStringLiteral("linPageFooter"), 0, 40, ReportWidth, 40);
    // Footer controls that need no member are held only in these local references, long enough to
    // set their fonts.
    auto& product =
        PageFooter().AddLabel(QStringLiteral("lblProduct"), QStringLiteral("Event counter reports"),
                              0, 330, 3000, TextHeight);
    auto& of = PageFooter().AddLabel(QStringLiteral("lblOf"), QStringLiteral("of"), 8050, 100, 300,
                                     TextHeight);
    lblBrantock.SetFont(designFont(8, true));
    for (platform::ReportLabel* label : {&product, &lblPage, &of})
        label->SetFont(designFont(8));
    for (platform::ReportField* field : {&txtPageNumber, &txtPageCount})
        field->SetFont(designFont(8));
    // These two fields have no text of their own; the report fills them at print time from their
    // summary types.
    txtPageNumber.SetSummaryType(platform::ReportField::Summary::PageNumber);
    txtPageCount.SetSummaryType(platform::ReportField::Summary::PageCount);

    connect(this, &Report::Error, this, &CountReport::ActiveReport_Error);
}

void CountReport::layTableBands() {
    // The page header is 645 high with its rule at 600, just below the column titles, which end at
    // TitleTop 283 + TextHeight 285 = 568.
    PageHeader().SetHeight(645);
    Detail().SetHeight(TextHeight);
    ReportFooter().SetHeight(500);
    PageHeader().AddLine(QStringLiteral("linPageHeader"), 0, 600, ReportWidth, 600);
    // Each detail row is ruled in light grey at 280, 5 above the bottom of its 285 height.
    Detail()
        .AddLine(QStringLiteral("linDetail"), 0, TextHeight - 5, ReportWidth, TextHeight - 5)
        .SetLineColor(QColor(0xD0, 0xD0, 0xD0));
    ReportFooter().AddLine(QStringLiteral("linReportFooter"), 0, 30, ReportWidth, 30);
}

void CountReport::style(platform::ReportTextControl& control, bool bold, bool right) {
    control.SetFont(designFont(9, bold));
    if (right)
        control.SetAlignment(Qt::AlignRight | Qt::AlignTop);
}

QFont CountReport::designFont(double points, bool bold) {
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

CountReport::Step CountReport::dateRangeStep() {
    // The caption is built when the step runs, so it uses StartDate and EndDate as they stand at
    // report start.
    return [this] {
        lblDateRange.SetCaption(QStringLiteral("From ") + DateFormat::ShortDate(StartDate) +
                                QStringLiteral(" to ") + DateFormat::ShortDate(EndDate));
    };
}

CountReport::Steps CountReport::halfCountSteps(int rightEdge) {
    return {
        [this, rightEdge] { lblHalfCount.SetLeft(rightEdge - lblHalfCount.Width()); },
        [this] {
            lblHalfCount.SetCaption(HalfCount ? QStringLiteral("Half count")
                                              : QStringLiteral("Full count"));
        },
    };
}

void CountReport::runStart(const char* trail, Steps steps, platform::MemoryRecordset& rows,
                           const std::function<void(platform::Connection&)>& count) {
    // cn, opened and count are captured by reference; they outlive the steps because run finishes
    // before this function returns.
    DataConnection cn;
    bool opened = false;
    const Steps countSteps{
        [&] { opened = OpenCN(cn, QString()); },
        [&] {
            // Count and close run only if the open succeeded. The bind steps that follow still
            // run, on whatever the table holds.
            if (opened)
                count(*cn);
        },
        [&] {
            if (opened)
                CloseCN(cn);
        },
    };
    // The order is the start's own steps (which build the table), then open, count and close, then
    // binding. The report and the chart therefore get the rows only after they have been counted.
    steps.insert(steps.end(), countSteps.begin(), countSteps.end());
    for (Step& step : bindSteps(rows))
        steps.push_back(std::move(step));
    if (!ReportingHandler(trail).run(steps))
        Cancel();
}

CountReport::Steps CountReport::bindSteps(platform::MemoryRecordset& rows) {
    return {
        [&rows] {
            // Pending edits are committed only when the cursor is on a record. A start that leaves
            // the cursor on the first row makes this apply whenever the table has rows.
            if (!rows.IsBOF() && !rows.IsEOF() && rows.HasPendingEdits())
                rows.UpdateBatch();
        },
        [this, &rows] { datReport.SetRecordset(rows.Clone()); },
        [this] { Detail().SetVisible(ShowDetails); },
        [this] { PageHeader().SetVisible(ShowDetails); },
        [this] { ReportFooter().SetVisible(ShowDetails); },
        [this] { PageSettings().SetOrientation(platform::ReportPageSettings::Portrait); },
        [this] { chrtReport.SetChartType(ChartType); },
        [this] { chrtReport.Legend().SetLocationType(platform::ChartLegend::Bottom); },
        [this, &rows] {
            // A day report from 8:00 to 17:59 in units of 30 has 20 rows, so both spacings go to
            // 0. Twelve rows or fewer keep the chart's own spacing.
            if (rows.RecordCount() > SpacedCategories) {
                chrtReport.Axis(0).SetLabelSpacing(0);
                chrtReport.Axis(0).SetTickSpacing(0);
            }
        },
        [this, &rows] { chrtReport.SetDataSource(rows); },
    };
}

void CountReport::ActiveReport_Error(int Number, const QString& Description, int Scode,
                                     const QString& Source, const QString& HelpFile,
                                     int HelpContext, bool& CancelDisplay) {
    // The message and the CancelDisplay flag are separate steps of RunIgnoringErrors.
    // CancelDisplay is written through the reference the Error signal passes.
    RunIgnoringErrors({
        [&] {
            platform::MessageBoxService::current().show(
                {QStringLiteral("There was a problem building your report. \nDescription: ") +
                     Description,
                 ErrorStyle, ErrorTitle});
        },
        [&] { CancelDisplay = true; },
    });
}

} // namespace brantock::reports
