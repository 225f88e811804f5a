#include "platform/report/export/ExcelExport.h"

#include "platform/report/export/ReportTable.h"
#include "platform/report/ReportError.h"
#include "runtime/CNumericLocale.h"

#include <QFile>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <numeric>
#include <tuple>
#include <utility>

namespace brantock::platform {

namespace {

constexpr qsizetype MaxCellText = 32767;
constexpr qsizetype MaxSheetName = 31;
// Column widths, in the sheet's characters.
constexpr double MinColumnWidth = 8;
constexpr double MaxColumnWidth = 60;
// Paper sizes in twips and the sheet's codes for them.
constexpr struct {
    int shortSide;
    int longSide;
    std::uint8_t code;
} Papers[] = {{12240, 15840, 1}, {11906, 16838, 9}, {16838, 23811, 8}, {12240, 20160, 5}};
constexpr int PaperSlack = 60;
const QString ChartSheet = QStringLiteral("Chart");
// A page header holds 255 characters, codes included.
constexpr qsizetype MaxHeaderText = 120;

RuntimeError failure(const QString& why) {
    return ReportError::make(err::PathFileAccessError,
                             QStringLiteral("The spreadsheet could not be made (%1).").arg(why));
}

void check(lxw_error error) {
    if (error != LXW_NO_ERROR)
        throw failure(QString::fromUtf8(lxw_strerror(error)));
}

// A text as a cell holds it: no control characters but tab and line break, and no longer
// than a cell may be.
QByteArray cellText(QString text) {
    text.removeIf([](QChar c) { return c.unicode() < 0x20 && c != u'\t' && c != u'\n'; });
    return text.left(MaxCellText).toUtf8();
}

// Writes the workbook into a private folder and closes it exactly once.
class Workbook {
public:
    explicit Workbook(const QTemporaryDir& folder)
        : path_(QFile::encodeName(folder.filePath(QStringLiteral("report.xlsx")))),
          tmpdir_(QFile::encodeName(folder.path())) {
        lxw_workbook_options options{};
        options.tmpdir = tmpdir_.data();
        book_ = workbook_new_opt(path_.constData(), &options);
        if (!book_)
            throw failure(QStringLiteral("no workbook"));
    }
    ~Workbook() {
        if (book_)
            workbook_close(book_);
    }
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    lxw_workbook* get() const { return book_; }

    // The cell format of a text's weight, slant and alignment across its column.
    lxw_format* format(const ItemStyle& style) {
        const int align = style.alignment & Qt::AlignHorizontal_Mask;
        const bool right = align & Qt::AlignRight;
        const bool centre = align & Qt::AlignHCenter;
        if (!style.bold && !style.italic && !right && !centre)
            return nullptr;
        lxw_format*& made = formats_[{style.bold, style.italic, right, centre}];
        if (!made) {
            made = workbook_add_format(book_);
            if (style.bold)
                format_set_bold(made);
            if (style.italic)
                format_set_italic(made);
            if (right)
                format_set_align(made, LXW_ALIGN_RIGHT);
            else if (centre)
                format_set_align(made, LXW_ALIGN_CENTER);
        }
        return made;
    }

    QByteArray close() {
        lxw_workbook* book = std::exchange(book_, nullptr);
        check(workbook_close(book));
        QFile file(QFile::decodeName(path_));
        if (!file.open(QIODevice::ReadOnly))
            throw failure(file.errorString());
        return file.readAll();
    }

private:
    QByteArray path_;
    QByteArray tmpdir_;
    lxw_workbook* book_ = nullptr;
    std::map<std::tuple<bool, bool, bool, bool>, lxw_format*> formats_;
};

// The room a text takes in the sheet's characters: capitals and bold type run wider than
// the digit the unit is.
double textWidth(const ReportTable::Cell& cell) {
    double width = 1;
    for (QChar c : cell.text)
        width += c.isUpper() || c == u'%' || c == u'm' || c == u'w' ? 1.3 : 1.0;
    return cell.style.bold ? width * 1.1 : width;
}

// A header or footer text as the sheet reads it: "&" starts a code there.
QByteArray headerText(const QString& text) {
    QString plain = text.left(MaxHeaderText);
    plain.replace(u'&', QStringLiteral("&&"));
    return plain.toUtf8();
}

// Printed as the report is: its paper and orientation, one page wide and as many long as
// it takes, its title above and the page numbers below.
void pageSetup(lxw_worksheet* sheet, const ReportDocument& pages, const QString& caption) {
    if (!pages.pages.empty()) {
        const ReportPage& page = pages.pages.front();
        if (page.width > page.height)
            worksheet_set_landscape(sheet);
        else
            worksheet_set_portrait(sheet);
        const int shortSide = std::min(page.width, page.height);
        const int longSide = std::max(page.width, page.height);
        for (const auto& paper : Papers)
            if (std::abs(paper.shortSide - shortSide) <= PaperSlack &&
                std::abs(paper.longSide - longSide) <= PaperSlack)
                worksheet_set_paper(sheet, paper.code);
    }
    worksheet_fit_to_pages(sheet, 1, 0);
    check(worksheet_set_header(sheet, ("&C" + headerText(caption)).constData()));
    check(worksheet_set_footer(sheet, "&CPage &P of &N"));
}

// One sheet: the header's texts, each on a row of its own across the used columns so that no
// cell beside it cuts it, then the tables a blank row apart; the last table's column titles
// head every printed page.
void fillSheet(Workbook& book, const QString& name,
               const std::vector<std::vector<ReportTable::Cell>>& lines,
               const std::vector<const std::vector<ReportTable::Row>*>& grids,
               const ReportDocument& pages, const QString& caption) {
    lxw_worksheet* sheet = workbook_add_worksheet(book.get(), name.toUtf8().constData());
    if (!sheet)
        throw failure(QStringLiteral("no worksheet"));
    const auto put = [&](lxw_row_t row, lxw_col_t column, const ReportTable::Cell& cell) {
        if (cell.text.isEmpty())
            return;
        lxw_format* format = book.format(cell.style);
        if (const std::optional<double> number = ReportTable::numberOf(cell.text))
            check(worksheet_write_number(sheet, row, column, *number, format));
        else
            check(worksheet_write_string(sheet, row, column, cellText(cell.text).constData(),
                                         format));
    };

    // The columns the tables use, each as wide as its widest text; widened together where
    // a header text needs more than they give.
    std::vector<double> widths;
    for (const std::vector<ReportTable::Row>* rows : grids)
        for (const ReportTable::Row& line : *rows) {
            if (widths.size() < line.cells.size())
                widths.resize(line.cells.size(), 0);
            for (std::size_t i = 0; i < line.cells.size(); ++i)
                widths[i] = std::max(widths[i], double(line.cells[i].text.size()));
        }
    if (widths.empty())
        widths.push_back(0);
    for (double& width : widths)
        width = std::clamp(width + 2, MinColumnWidth, MaxColumnWidth);
    double header = 0;
    for (const auto& line : lines)
        for (const ReportTable::Cell& cell : line)
            header = std::max(header, textWidth(cell));
    const double across = std::accumulate(widths.begin(), widths.end(), 0.0);
    if (header > across)
        for (double& width : widths)
            width += (header - across) / double(widths.size());
    const auto lastColumn = lxw_col_t(widths.size() - 1);

    lxw_row_t row = 0;
    for (const auto& line : lines)
        for (const ReportTable::Cell& cell : line) {
            if (lastColumn > 0)
                check(worksheet_merge_range(sheet, row, 0, row, lastColumn, "",
                                            book.format(cell.style)));
            put(row, 0, cell);
            ++row;
        }
    std::optional<lxw_row_t> titles;
    for (const std::vector<ReportTable::Row>* rows : grids) {
        if (rows->empty())
            continue;
        if (row > 0)
            ++row;
        for (const ReportTable::Row& line : *rows) {
            if (&line == &rows->front() && line.section != ReportSectionKind::Detail &&
                line.section != ReportSectionKind::ReportFooter)
                titles = row;
            for (std::size_t i = 0; i < line.cells.size(); ++i)
                put(row, lxw_col_t(i), line.cells[i]);
            ++row;
        }
    }
    for (std::size_t i = 0; i < widths.size(); ++i)
        check(worksheet_set_column(sheet, lxw_col_t(i), lxw_col_t(i), widths[i], nullptr));
    pageSetup(sheet, pages, caption);
    if (titles)
        check(worksheet_repeat_rows(sheet, *titles, *titles));
}

} // namespace

QString ExcelExport::sheetName(const QString& caption) {
    QString name = caption;
    name.removeIf([](QChar c) {
        return QStringView(u"[]:*?/\\").contains(c) || c.category() == QChar::Other_Control;
    });
    name = name.trimmed();
    while (name.startsWith(u'\''))
        name.remove(0, 1);
    name = name.left(MaxSheetName).trimmed();
    while (name.endsWith(u'\''))
        name.chop(1);
    return name.isEmpty() ? QStringLiteral("Report") : name;
}

QByteArray ExcelExport::render(const ReportDocument& pages) const {
    // The workbook's XML prints its widths and margins through the C library.
    const CNumericLocale numbers;
    const ReportTable table = ReportTable::of(pages);
    QTemporaryDir folder;
    if (!folder.isValid())
        throw failure(folder.errorString());
    Workbook book(folder);

    const QByteArray title = table.caption.toUtf8();
    lxw_doc_properties properties{};
    properties.title = const_cast<char*>(title.constData());
    check(workbook_set_properties(book.get(), &properties));

    // The report's table on the first sheet and the chart's numbers on a second, so that
    // each prints with its own column titles on every page; a report without its table
    // gives the chart's numbers on the first.
    std::vector<const std::vector<ReportTable::Row>*> charts;
    for (const ReportTable::Grid& chart : table.charts)
        charts.push_back(&chart.rows);
    const QString name = sheetName(table.caption);
    if (table.rows.empty()) {
        fillSheet(book, name, table.lines, charts, pages, table.caption);
    } else {
        fillSheet(book, name, table.lines, {&table.rows}, pages, table.caption);
        if (!charts.empty())
            fillSheet(book, name == ChartSheet ? QStringLiteral("Chart numbers") : ChartSheet,
                      table.lines, charts, pages, table.caption);
    }
    return book.close();
}

} // namespace brantock::platform
