#include "platform/report/export/RtfExport.h"

#include "platform/report/export/ReportTable.h"

#include "platform/report/TwipsFont.h"

#include <QColor>
#include <QFontMetricsF>
#include <QStringList>

#include <algorithm>
#include <climits>
#include <cmath>
#include <numeric>
#include <vector>

namespace brantock::platform {

namespace {

// Cells narrower than this would not show a digit.
constexpr int MinCellWidth = 120;
// The room on either side of a cell's text (\trgaph), in twips.
constexpr int CellGap = 60;
// What a word processor may lay a text out wider than it measures here: a share of the text
// and a little beside it.
constexpr double LayoutSlack = 0.04;
constexpr int LayoutSlackTwips = 30;
// The smallest size a text is made to fit its cell, in half points, and how far titles and
// totals are made smaller together before every cell shrinks (as far as the PDF shrinks).
constexpr int MinHalfPoints = 8;
constexpr double MinScale = 0.5;
// A4's width, for a document without pages.
constexpr int DefaultPaperWidth = 11906;

const QString DefaultFamily = QStringLiteral("Helvetica");

QString familyOf(const ItemStyle& style) {
    return style.fontFamily.isEmpty() ? DefaultFamily : style.fontFamily;
}

// The text's width in twips in the font the file names, at a size in half points.
double textWidth(const ReportTable::Cell& cell, int halfPoints) {
    const ItemStyle& s = cell.style;
    const QFont font =
        TwipsFont::make(familyOf(s), halfPoints / 2.0, s.bold, s.italic, s.underline);
    return QFontMetricsF(font).horizontalAdvance(cell.text);
}

int halfPointsOf(const ItemStyle& style) {
    return int(std::lround(style.fontSize * 2));
}

// The width a cell needs for a text of this width not to break: the text, its gaps and the
// slack.
int widthFor(double textTwips) {
    return int(std::ceil(textTwips * (1 + LayoutSlack))) + 2 * CellGap + LayoutSlackTwips;
}

int cellWidthFor(const ReportTable::Cell& cell, int halfPoints) {
    return cell.text.isEmpty() ? MinCellWidth : widthFor(textWidth(cell, halfPoints));
}

// The fonts and colours the texts use, as the document's tables number them.
class Styles {
public:
    int font(const QString& family) { return indexOf(fonts_, family); }
    // Colour 0 of the table is the automatic one; the colours follow it.
    int color(QRgb rgb) { return indexOf(colors_, rgb & 0xffffff) + 1; }

    QByteArray tables() const {
        QByteArray out = "{\\fonttbl";
        if (fonts_.empty())
            out += "{\\f0\\fswiss\\fcharset0 " + RtfExport::escaped(DefaultFamily) + ";}";
        for (std::size_t i = 0; i < fonts_.size(); ++i)
            out += "{\\f" + QByteArray::number(qsizetype(i)) + "\\fswiss\\fcharset0 " +
                   RtfExport::escaped(fonts_[i]) + ";}";
        out += "}\n{\\colortbl;";
        for (QRgb rgb : colors_)
            out += "\\red" + QByteArray::number(qRed(rgb)) + "\\green" +
                   QByteArray::number(qGreen(rgb)) + "\\blue" + QByteArray::number(qBlue(rgb)) +
                   ";";
        return out + "}\n";
    }

private:
    template <class T> static int indexOf(std::vector<T>& list, const T& value) {
        const auto at = std::find(list.begin(), list.end(), value);
        if (at != list.end())
            return int(at - list.begin());
        list.push_back(value);
        return int(list.size() - 1);
    }

    std::vector<QString> fonts_;
    std::vector<QRgb> colors_;
};

// A text in its style, as one group.
QByteArray run(Styles& styles, const ReportTable::Cell& cell) {
    const ItemStyle& s = cell.style;
    QByteArray out = "{\\f" + QByteArray::number(styles.font(familyOf(s))) + "\\fs" +
                     QByteArray::number(halfPointsOf(s));
    if (s.bold)
        out += "\\b";
    if (s.italic)
        out += "\\i";
    if (s.underline)
        out += "\\ul";
    out += "\\cf" + QByteArray::number(styles.color(s.color)) + ' ' + RtfExport::escaped(cell.text);
    return out + '}';
}

QByteArray alignment(const ItemStyle& style) {
    if (style.alignment & Qt::AlignRight)
        return "\\qr";
    if (style.alignment & Qt::AlignHCenter)
        return "\\qc";
    return "\\ql";
}

} // namespace

QByteArray RtfExport::escaped(const QString& text) {
    QByteArray out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\\' || u == u'{' || u == u'}') {
            out += '\\';
            out += char(u);
        } else if (u == u'\t') {
            out += "\\tab ";
        } else if (u == u'\n') {
            out += "\\line ";
        } else if (u < 0x20 || u == 0x7f) {
            continue;
        } else if (u < 0x80) {
            out += char(u);
        } else {
            out += "\\u" + QByteArray::number(qint16(u)) + '?';
        }
    }
    return out;
}

namespace {

// The cells' widths: each at least as wide as its widest text needs and as wide as the page
// has it, within the room up to the right margin. Where the texts need more than that room,
// the data rows keep what they need and the titles and totals are set smaller, all by one
// scale, as far as the PDF would make them; where even that is too wide, every cell shrinks
// in proportion and its texts are set as large as they then fit.
std::vector<int> cellWidths(const std::vector<ReportTable::Column>& columns,
                            const std::vector<ReportTable::Row>& rows, int room) {
    const std::size_t count = columns.size();
    std::vector<int> dataNeeds(count, MinCellWidth);
    std::vector<double> otherTexts(count, 0); // the widest title or total, in twips
    for (std::size_t i = 0; i < count; ++i)
        for (const ReportTable::Row& row : rows) {
            if (i >= row.cells.size() || row.cells[i].text.isEmpty())
                continue;
            const ReportTable::Cell& cell = row.cells[i];
            if (row.section == ReportSectionKind::Detail)
                dataNeeds[i] = std::max(dataNeeds[i], cellWidthFor(cell, halfPointsOf(cell.style)));
            else
                otherTexts[i] = std::max(otherTexts[i], textWidth(cell, halfPointsOf(cell.style)));
        }
    const auto widthsAt = [&](double scale) {
        std::vector<int> widths(count);
        for (std::size_t i = 0; i < count; ++i)
            widths[i] = std::max(dataNeeds[i], otherTexts[i] > 0 ? widthFor(otherTexts[i] * scale)
                                                                 : MinCellWidth);
        return widths;
    };
    const auto total = [](const std::vector<int>& list) {
        return std::accumulate(list.begin(), list.end(), 0LL);
    };

    const std::vector<int> needs = widthsAt(1);
    std::vector<int> widths(count);
    for (std::size_t i = 0; i < count; ++i) {
        const ReportTable::Column& column = columns[i];
        const int end = i + 1 < count ? columns[i + 1].left : column.left + column.width;
        widths[i] = std::max(end - column.left, needs[i]);
    }
    if (total(widths) <= room)
        return widths;
    // Only what the page gave beyond the texts' needs goes.
    const long long needed = total(needs);
    if (needed <= room) {
        const double share = double(total(widths) - room) / double(total(widths) - needed);
        for (std::size_t i = 0; i < count; ++i)
            widths[i] -= int(std::ceil((widths[i] - needs[i]) * share));
        return widths;
    }
    if (total(widthsAt(MinScale)) <= room) {
        double fits = MinScale;
        double wide = 1;
        for (int step = 0; step < 20; ++step) {
            const double middle = (fits + wide) / 2;
            (total(widthsAt(middle)) <= room ? fits : wide) = middle;
        }
        return widthsAt(fits);
    }
    widths = widthsAt(MinScale);
    const double scale = double(room) / double(total(widths));
    for (int& width : widths)
        width = std::max(MinCellWidth, int(width * scale));
    return widths;
}

// The cell's text at the largest size, up to its own, that does not break in the width.
ReportTable::Cell fitted(ReportTable::Cell cell, int width) {
    int halfPoints = halfPointsOf(cell.style);
    while (halfPoints > MinHalfPoints && cellWidthFor(cell, halfPoints) > width)
        --halfPoints;
    cell.style.fontSize = halfPoints / 2.0;
    return cell;
}

// A table, a row of cells at a time; its column titles head it again on every page. `room`
// is the width from the page's left margin to its right one.
QByteArray gridRtf(Styles& styles, int margin, int room,
                   const std::vector<ReportTable::Column>& columns,
                   const std::vector<ReportTable::Row>& rows) {
    QByteArray body;
    QByteArray rowDefinition;
    std::vector<int> widths;
    if (!columns.empty()) {
        const int left = columns.front().left - margin;
        widths = cellWidths(columns, rows, std::max(MinCellWidth, room - std::max(0, left)));
        rowDefinition =
            "\\trgaph" + QByteArray::number(CellGap) + "\\trleft" + QByteArray::number(left);
        int edge = left;
        for (int width : widths) {
            edge += width;
            rowDefinition += "\\cellx" + QByteArray::number(edge);
        }
    }
    for (const ReportTable::Row& row : rows) {
        body += "\\trowd";
        // The column titles head the table again on every page.
        if (row.section == ReportSectionKind::PageHeader)
            body += "\\trhdr";
        body += rowDefinition + '\n';
        for (std::size_t i = 0; i < row.cells.size(); ++i) {
            const ReportTable::Cell& cell = row.cells[i];
            body += "\\pard\\plain\\intbl" + alignment(cell.style) + ' ';
            if (!cell.text.isEmpty())
                body += run(styles, i < widths.size() ? fitted(cell, widths[i]) : cell);
            body += "\\cell\n";
        }
        body += "\\row\n";
    }

    return body;
}

} // namespace

QByteArray RtfExport::render(const ReportDocument& pages) const {
    const ReportTable table = ReportTable::of(pages);
    Styles styles;

    // The page's left margin is where its leftmost text starts.
    int margin = INT_MAX;
    for (const auto& line : table.lines)
        for (const ReportTable::Cell& cell : line)
            margin = std::min(margin, cell.left);
    for (const ReportTable::Column& column : table.columns)
        margin = std::min(margin, column.left);
    for (const ReportTable::Grid& chart : table.charts)
        for (const ReportTable::Column& column : chart.columns)
            margin = std::min(margin, column.left);
    if (margin == INT_MAX)
        margin = 1440;
    const int paperWidth = pages.pages.empty() ? DefaultPaperWidth : pages.pages.front().width;
    const int room = paperWidth - 2 * margin;

    QByteArray body;
    for (const auto& line : table.lines) {
        body += "\\pard\\plain";
        for (std::size_t i = 1; i < line.size(); ++i)
            body += "\\tx" + QByteArray::number(std::max(0, line[i].left - margin));
        body += ' ';
        for (std::size_t i = 0; i < line.size(); ++i) {
            if (i > 0)
                body += "\\tab ";
            body += run(styles, line[i]);
        }
        body += "\\par\n";
    }
    // An empty paragraph between the header, each chart's numbers and the table.
    bool any = !table.lines.empty();
    const auto grid = [&](const std::vector<ReportTable::Column>& columns,
                          const std::vector<ReportTable::Row>& rows) {
        if (rows.empty())
            return;
        if (any)
            body += "\\pard\\plain\\par\n";
        any = true;
        body += gridRtf(styles, margin, room, columns, rows);
    };
    for (const ReportTable::Grid& chart : table.charts)
        grid(chart.columns, chart.rows);
    grid(table.columns, table.rows);

    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n";
    out += styles.tables();
    out += "{\\info{\\title " + escaped(table.caption) + "}}\n";
    if (!pages.pages.empty()) {
        const ReportPage& first = pages.pages.front();
        out += "\\paperw" + QByteArray::number(first.width) + "\\paperh" +
               QByteArray::number(first.height);
        if (first.width > first.height)
            out += "\\landscape";
    }
    const QByteArray side = QByteArray::number(margin);
    out += "\\margl" + side + "\\margr" + side + "\\margt1440\\margb1440\n";
    out += body;
    return out + "}\n";
}

} // namespace brantock::platform
