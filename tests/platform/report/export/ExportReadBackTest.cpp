/*
 * Exports the report that TableReport::ran gives to each file kind and reads every file back with
 * outside tools or parsers, checking that texts, numbers, the chart and the page setup arrive
 * where the report put them. ReadBack::exported writes one file per call into the fixture's
 * scratch folder. The free helpers rowOf, totals, Titles and ChartTitles build the expected cells
 * from TableReport's own values, while columnsOf and hasLine turn fixed-width text lines into
 * cells. elementsOf flattens an XML part into elements by name for the spreadsheet's page-setup
 * and number checks.
 */
#include "tests/platform/report/export/ExportReader.h"
#include "tests/platform/report/TableReport.h"
#include "tests/support/CommaDecimalLocale.h"
#include "tests/support/TestEnvironment.h"

#include "platform/report/export/ExportFilters.h"

#include <QColor>
#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <memory>

using namespace brantock;
using namespace brantock::platform;
using namespace brantock::testsupport;

namespace {

// The table report run once, and a folder to export it into.
class ReadBack : public ::testing::Test {
protected:
    // Creates a fresh filter on each call and returns the path, which is written by the time
    // Export has returned.
    QString exported(const QString& classId, const QString& name) const {
        const std::unique_ptr<ExportFilter> filter = ExportFilters::create(classId);
        filter->SetFileName(folder.file(name));
        filter->Export(TableReport::ran().Pages());
        return folder.file(name);
    }

    // A file that cannot be opened reads as an empty array, so a check on its start or content
    // fails rather than throws.
    static QByteArray bytesOf(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static QString number(double value) { return QString::number(value); }

    ScratchFolder folder;
};

// The cells of a text line, columns being two or more blanks apart.
QStringList columnsOf(const QString& line) {
    // Splits only on runs of two or more blanks, so a single blank inside a place or title stays
    // in its cell; trimming first keeps leading padding from making an empty first cell. For
    // example, "  Place   Mon" gives Place and Mon.
    return line.trimmed().split(QRegularExpression(QStringLiteral("\\s{2,}")));
}

// One table row as text: the place, then the Monday and Tuesday counts and the share, each
// formatted with QString::number, the form the text comparisons expect.
QStringList rowOf(int row) {
    return {TableReport::place(row), QString::number(TableReport::monday(row)),
            QString::number(TableReport::tuesday(row)), QString::number(TableReport::share(row))};
}

// The table's own column titles, which differ from the chart's series names below.
const QStringList Titles{"Place", "Mon", "Tue", "Share"};

// The chart's numbers as the formats without pictures give them: its series across, a row
// per category, before the table.
const QStringList ChartTitles{"Monday", "Tuesday", "Share"};
// One row of series titles plus one per category; the RTF and text checks use it as the offset at
// which the table begins.
constexpr int ChartRows = 1 + TableReport::Rows;

// The report footer's row, built like rowOf from the column totals.
QStringList totals() {
    return {"Totals", QString::number(TableReport::mondayTotal()),
            QString::number(TableReport::tuesdayTotal()),
            QString::number(TableReport::shareTotal())};
}

// True when some line of the page splits into exactly these cells in this order; lines are split
// on '\n', so the page text must keep its line breaks.
bool hasLine(const QString& page, const QStringList& cells) {
    for (const QString& line : page.split(u'\n'))
        if (columnsOf(line) == cells)
            return true;
    return false;
}

} // namespace

TEST_F(ReadBack, ThePdfHoldsEveryPagesTextsTheTitleAndTheChart) {
    ASSERT_EQ(TableReport::ran().Pages().Count(), 2);
    const QString path = exported(ExportFilters::PdfClassId, QStringLiteral("report.pdf"));
    const QStringList pages = ExportReader::pdfPages(path);
    // The report fills two pages, and the PDF must hold one text page for each.
    ASSERT_EQ(pages.size(), 2);

    const QString& first = pages[0];
    EXPECT_TRUE(first.contains(TableReport::Title)) << first.toStdString();
    EXPECT_TRUE(first.contains(TableReport::Range));
    EXPECT_TRUE(first.contains(TableReport::Count));
    // The chart's legend names its series after the columns.
    EXPECT_TRUE(first.contains(QStringLiteral("Monday")));
    EXPECT_TRUE(first.contains(QStringLiteral("Tuesday")));
    EXPECT_TRUE(hasLine(first, Titles));
    EXPECT_TRUE(hasLine(first, rowOf(0))) << first.toStdString();
    EXPECT_TRUE(hasLine(first, rowOf(2)));
    // The pattern allows any run of blanks before the number and needs a newline after it, so a
    // page numbered 12 would not satisfy a check for 1.
    EXPECT_TRUE(first.contains(QRegularExpression(QStringLiteral("Page +1\n"))));

    const QString& second = pages[1];
    EXPECT_TRUE(hasLine(second, Titles)) << "the column titles head every page";
    EXPECT_TRUE(hasLine(second, rowOf(TableReport::Rows - 1))) << second.toStdString();
    EXPECT_TRUE(hasLine(second, totals()));
    EXPECT_TRUE(second.contains(QRegularExpression(QStringLiteral("Page +2\n"))));
    // The title belongs to the report header and so must not recur on the second page.
    EXPECT_FALSE(second.contains(TableReport::Title));

    const QString info = QString::fromUtf8(ExportReader::run(QStringLiteral("pdfinfo"), {path}));
    // pdfinfo prints the file's information fields, and the report caption must be among them.
    EXPECT_TRUE(info.contains(QStringLiteral("Brantock - Table Report"))) << info.toStdString();

    // The chart is drawn in colour in its box in the report header; everything else on the
    // page is black on white.
    const int dpi = 40;
    // Page 1 is rendered at 40 dots per inch, and the image is null if rendering fails.
    const QImage image = ExportReader::pdfImage(path, 1, dpi);
    ASSERT_FALSE(image.isNull());
    // Report positions are in twips, 1440 to the inch, so at 40 dpi one twip is 40/1440 pixel: the
    // box's left edge at 1515 twips falls at about 42.1 pixels, and its 8925-twip width spans
    // about 247.9 pixels.
    const double perTwip = dpi / 1440.0;
    const QRect chart =
        QRectF(QPointF(1440 + 75, 1440 + 950) * perTwip, QSizeF(8925, 3550) * perTwip)
            .toAlignedRect();
    int inChart = 0;
    int elsewhere = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (QColor(image.pixel(x, y)).hsvSaturation() > 100)
                ++(chart.contains(x, y) ? inChart : elsewhere);
    // More than 500 coloured pixels must fall inside the box, so an empty or missing chart fails
    // here.
    EXPECT_GT(inChart, 500);
    EXPECT_EQ(elsewhere, 0);
}

TEST_F(ReadBack, TheSpreadsheetHoldsTheNumbersAsNumbersAndTheTextsAsText) {
    const QString path = exported(ExportFilters::ExcelClassId, QStringLiteral("report.xlsx"));
    EXPECT_TRUE(bytesOf(path).startsWith("PK\x03\x04"));
    // The report's table on the first sheet, the chart's numbers on the second; each under
    // the header's texts, every one on a row of its own so that no cell beside it cuts it.
    const auto table = ExportReader::sheetCells(path, 1);
    // Both sheets share the header layout, so the same checks run over each.
    const auto chart = ExportReader::sheetCells(path, 2);
    for (const auto* cells : {&table, &chart}) {
        const auto text = [&](const QString& ref) {
            const auto at = cells->find(ref);
            return at == cells->end() || at->second.number ? QStringLiteral("<none>")
                                                           : at->second.text;
        };
        EXPECT_EQ(text("A1"), TableReport::Title);
        EXPECT_EQ(text("A2"), TableReport::Range);
        EXPECT_EQ(text("A3"), TableReport::Count);
        // B2 is empty because the header's text sits in column A alone, merged across the columns
        // in the file.
        EXPECT_EQ(cells->count("B2"), 0u);
        EXPECT_EQ(cells->count("A4"), 0u) << "a blank row between the header and the numbers";
    }
    // Pairs a text getter and a number getter over one sheet; both hold the map by reference, so
    // the map must outlive the pair, as the local table and chart do.
    const auto reader = [](const std::map<QString, ExportReader::SheetCell>& cells) {
        return std::pair{[&cells](const QString& ref) {
                             const auto at = cells.find(ref);
                             return at == cells.end() || at->second.number
                                        ? QStringLiteral("<none>")
                                        : at->second.text;
                         },
                         [&cells](const QString& ref) {
                             const auto at = cells.find(ref);
                             // Gives nullopt for an absent cell and the cell's optional number
                             // otherwise, so an expected number matches only a cell stored as a
                             // number.
                             return at == cells.end() ? std::nullopt : at->second.number;
                         }};
    };

    {
        const auto [text, value] = reader(chart);
        // The corner above the categories stays empty while B5 to D5 carry the series names.
        EXPECT_EQ(chart.count("A5"), 0u);
        EXPECT_EQ(text("B5"), "Monday");
        EXPECT_EQ(text("C5"), "Tuesday");
        EXPECT_EQ(text("D5"), "Share");
        for (int row = 0; row < TableReport::Rows; ++row) {
            const QString line = QString::number(row + 6);
            EXPECT_EQ(text("A" + line), TableReport::place(row));
            EXPECT_EQ(value("B" + line), TableReport::monday(row)) << row;
            EXPECT_EQ(value("D" + line), TableReport::share(row)) << row;
        }
        // Three header texts, three series names and four cells per category, so no chart cell
        // lies anywhere else.
        EXPECT_EQ(chart.size(), 3u + 3u + 4u * TableReport::Rows);
    }

    const auto [text, value] = reader(table);
    EXPECT_EQ(text("A5"), "Place");
    EXPECT_EQ(text("B5"), "Mon");
    EXPECT_EQ(text("C5"), "Tue");
    EXPECT_EQ(text("D5"), "Share");
    for (int row = 0; row < TableReport::Rows; ++row) {
        const QString line = QString::number(6 + row);
        EXPECT_EQ(text("A" + line), TableReport::place(row));
        EXPECT_EQ(value("B" + line), TableReport::monday(row)) << row;
        EXPECT_EQ(value("C" + line), TableReport::tuesday(row)) << row;
        EXPECT_EQ(value("D" + line), TableReport::share(row)) << row;
    }
    // Categories take rows 6 to 5 + Rows, so the totals follow on 6 + Rows.
    const int last = 6 + TableReport::Rows;
    EXPECT_EQ(text("A" + QString::number(last)), "Totals");
    EXPECT_EQ(value("B" + QString::number(last)), TableReport::mondayTotal());
    EXPECT_EQ(value("C" + QString::number(last)), TableReport::tuesdayTotal());
    EXPECT_EQ(value("D" + QString::number(last)), TableReport::shareTotal());
    // Nothing of the page footers, nothing after the totals.
    for (const auto& [ref, cell] : table) {
        EXPECT_NE(cell.text, "Page") << ref.toStdString();
        // mid(1) drops the one-letter column, A to D here, leaving the row number, which must not
        // pass the totals row.
        EXPECT_LE(ref.mid(1).toInt(), last) << ref.toStdString();
    }

    // unzip -p prints one part of the archive to standard output.
    const QString workbook = QString::fromUtf8(ExportReader::run(
        QStringLiteral("unzip"), {QStringLiteral("-p"), path, QStringLiteral("xl/workbook.xml")}));
    // The first sheet takes the report caption as its name and the second is named Chart.
    EXPECT_TRUE(workbook.contains(QStringLiteral("name=\"Brantock - Table Report\"")));
    EXPECT_TRUE(workbook.contains(QStringLiteral("name=\"Chart\"")));
}

// The elements of an XML part by name, each with its attributes and text.
struct Element {
    // attributes holds the element's attributes, and text holds the characters directly inside it.
    QXmlStreamAttributes attributes;
    QString text;
};
// Reads the part into one multimap keyed by local name, in document order within each name. open
// holds iterators to the elements not yet closed; multimap iterators stay valid as more elements
// are inserted, so characters go to the innermost open element, and text inside a child belongs to
// the child only.
std::multimap<QString, Element> elementsOf(const QByteArray& xml) {
    std::multimap<QString, Element> elements;
    QXmlStreamReader reader(xml);
    std::vector<std::multimap<QString, Element>::iterator> open;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement())
            open.push_back(
                elements.emplace(reader.name().toString(), Element{reader.attributes(), {}}));
        else if (reader.isEndElement())
            open.pop_back();
        else if (reader.isCharacters() && !open.empty())
            open.back()->second.text += reader.text();
    }
    // A malformed part fails the calling test, but the elements read before the error are still
    // returned.
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    return elements;
}

TEST_F(ReadBack, EachSheetPrintsOnePageWideWithItsTitleAndPageNumbersAndColumnTitles) {
    const ReportDocument& ran = TableReport::ran().Pages();
    const struct {
        const char* orientation;
        bool turned;
    } cases[] = {{"portrait", false}, {"landscape", true}};
    for (const auto& c : cases) {
        // A copy of the run's pages is turned by swapping each page's width and height, so the
        // landscape case starts from the original pages.
        ReportDocument pages = ran;
        if (c.turned)
            for (ReportPage& page : pages.pages)
                std::swap(page.width, page.height);
        const std::unique_ptr<ExportFilter> filter =
            ExportFilters::create(ExportFilters::ExcelClassId);
        filter->SetFileName(folder.file(QStringLiteral("report.xlsx")));
        filter->Export(pages);
        const auto parts = ExportReader::sheetParts(folder.file(QStringLiteral("report.xlsx")));
        const auto book = elementsOf(parts.at(QStringLiteral("xl/workbook.xml")));
        QStringList printTitles;
        // One Print_Titles defined name per sheet is expected; sorting makes the order of sheets
        // in the workbook irrelevant.
        for (auto [at, end] = book.equal_range(QStringLiteral("definedName")); at != end; ++at)
            if (at->second.attributes.value(QStringLiteral("name")) == u"_xlnm.Print_Titles")
                printTitles << at->second.text;
        printTitles.sort();
        // Each sheet's column titles, after the header's three rows and a blank one, head
        // every page.
        EXPECT_EQ(printTitles, (QStringList{"'Brantock - Table Report'!$5:$5", "Chart!$5:$5"}))
            << c.orientation;

        for (const char* part : {"xl/worksheets/sheet1.xml", "xl/worksheets/sheet2.xml"}) {
            const auto sheet = elementsOf(parts.at(QString::fromLatin1(part)));
            const std::string what = std::string(c.orientation) + ", " + part;
            // The header's texts run across the four columns.
            QStringList merged;
            for (auto [at, end] = sheet.equal_range(QStringLiteral("mergeCell")); at != end; ++at)
                merged << at->second.attributes.value(QStringLiteral("ref")).toString();
            merged.sort();
            // Row 1, row 2 and row 3 are each merged across columns A to D, and no other range is
            // merged.
            EXPECT_EQ(merged, (QStringList{"A1:D1", "A2:D2", "A3:D3"})) << what;

            ASSERT_EQ(sheet.count(QStringLiteral("pageSetup")), 1u) << what;
            const QXmlStreamAttributes setup =
                sheet.find(QStringLiteral("pageSetup"))->second.attributes;
            EXPECT_EQ(setup.value(QStringLiteral("orientation")),
                      QString::fromLatin1(c.orientation))
                << what;
            EXPECT_EQ(setup.value(QStringLiteral("paperSize")), u"9") << what << ": A4";
            // One page wide is the sheet's default, which the file may leave out.
            EXPECT_TRUE(setup.value(QStringLiteral("fitToWidth")).isEmpty() ||
                        setup.value(QStringLiteral("fitToWidth")) == u"1")
                << what;
            EXPECT_EQ(setup.value(QStringLiteral("fitToHeight")), u"0")
                << what << ": as many pages long as it takes";
            ASSERT_EQ(sheet.count(QStringLiteral("pageSetUpPr")), 1u) << what;
            // fitToPage switches the sheet to the fitToWidth and fitToHeight values checked above.
            EXPECT_EQ(sheet.find(QStringLiteral("pageSetUpPr"))
                          ->second.attributes.value(QStringLiteral("fitToPage")),
                      u"1")
                << what;
            ASSERT_EQ(sheet.count(QStringLiteral("oddHeader")), 1u) << what;
            // &C centres the text; in the footer, &P and &N are the page number and the page
            // count.
            EXPECT_EQ(sheet.find(QStringLiteral("oddHeader"))->second.text,
                      QStringLiteral("&CBrantock - Table Report"))
                << what;
            ASSERT_EQ(sheet.count(QStringLiteral("oddFooter")), 1u) << what;
            EXPECT_EQ(sheet.find(QStringLiteral("oddFooter"))->second.text,
                      QStringLiteral("&CPage &P of &N"))
                << what;
        }
    }
}

// Under a German locale the C library prints "0,7"; the sheet's XML takes only "0.7".
TEST_F(ReadBack, EveryNumberInTheSpreadsheetsXmlHasAPointUnderACommaLocale) {
    // comma.available() is false when the machine has no such locale, and the test is then skipped
    // rather than passed.
    CommaDecimalLocale comma;
    if (!comma.available())
        GTEST_SKIP() << "no locale with a decimal comma on this machine";
    const QString path = exported(ExportFilters::ExcelClassId, QStringLiteral("report.xlsx"));
    // A sign, a digit, then only digits, points and commas counts as number-like, so "0,7" is
    // caught here and then fails isNumber.
    static const QRegularExpression numberLike(QStringLiteral("^[-+]?[0-9][0-9.,]*$"));
    const auto isNumber = [](const QString& text) {
        bool ok = false;
        text.toDouble(&ok); // the "C" locale's syntax, whatever the process's
        return ok;
    };
    int numbers = 0;
    int fractions = 0;
    for (const auto& [name, xml] : ExportReader::sheetParts(path))
        for (const auto& [element, content] : elementsOf(xml)) {
            const auto check = [&](const QString& what, const QString& text) {
                if (!numberLike.match(text).hasMatch())
                    return;
                ++numbers;
                fractions += text.contains(u'.') ? 1 : 0;
                EXPECT_TRUE(isNumber(text)) << name.toStdString() << ": " << what.toStdString()
                                            << "=\"" << text.toStdString() << '"';
            };
            for (const QXmlStreamAttribute& attribute : content.attributes)
                check(element + u'@' + attribute.name().toString(), attribute.value().toString());
            if (element == u"v")
                check(element, content.text);
        }
    // The lower bounds show that the scan reached the numbers, so an empty or unread workbook
    // cannot pass.
    EXPECT_GT(numbers, 100);
    // The column widths, the margins and the shares at least.
    EXPECT_GT(fractions, 20);
}

TEST_F(ReadBack, TheRichTextHoldsTheHeaderLinesAndTheTableCellByCell) {
    const QByteArray rtf =
        bytesOf(exported(ExportFilters::RtfClassId, QStringLiteral("report.rtf")));
    ASSERT_TRUE(rtf.startsWith("{\\rtf1"));
    EXPECT_TRUE(std::all_of(rtf.begin(), rtf.end(), [](char c) { return uchar(c) < 0x80; }))
        << "texts beyond ASCII are escaped";
    // The unescaped braces must balance: count('{') less the escaped "\{" must equal count('}')
    // less the escaped "\}", which is rearranged here.
    EXPECT_EQ(rtf.count('{'), rtf.count('}') + rtf.count("\\{") - rtf.count("\\}"));

    const ExportReader::RichText read = ExportReader::richText(rtf);
    ASSERT_GE(read.paragraphs.size(), 2);
    EXPECT_EQ(read.paragraphs[0], TableReport::Title);
    EXPECT_EQ(read.paragraphs[1], TableReport::Range + u'\t' + TableReport::Count);
    // The chart block, then the titles row, one row per table row, and the totals.
    ASSERT_EQ(read.rows.size(), std::size_t(ChartRows + TableReport::Rows + 2));
    // The chart's titles row starts with an empty corner cell above the places.
    EXPECT_EQ(read.rows.front(), QStringList{""} + ChartTitles);
    EXPECT_EQ(read.rows[1], rowOf(0)) << "the chart's numbers";
    EXPECT_EQ(read.rows[ChartRows], Titles);
    for (int row = 0; row < TableReport::Rows; ++row)
        EXPECT_EQ(read.rows[std::size_t(ChartRows + row) + 1], rowOf(row)) << row;
    EXPECT_EQ(read.rows.back(), totals());
    // The titles row repeats on every page; the others do not.
    EXPECT_EQ(rtf.count("\\trhdr"), 1);
}

TEST_F(ReadBack, TheTextHoldsTheHeaderLinesAndTheTableInAlignedColumns) {
    const QString text = QString::fromUtf8(
        bytesOf(exported(ExportFilters::TextClassId, QStringLiteral("report.txt"))));
    ASSERT_TRUE(text.endsWith(u'\n'));
    // The final newline is removed first, so the last element is the totals line and not an empty
    // string.
    const QStringList lines = text.chopped(1).split(u'\n');
    // Three header lines, the chart block, a blank line, the titles, a line per row, and the
    // totals.
    ASSERT_EQ(lines.size(), 3 + ChartRows + 1 + 1 + TableReport::Rows + 1);
    EXPECT_EQ(lines[0], TableReport::Title);
    EXPECT_EQ(lines[1], TableReport::Range + QStringLiteral("  ") + TableReport::Count);
    EXPECT_EQ(lines[2], QString());
    EXPECT_EQ(columnsOf(lines[3]), ChartTitles);
    for (int row = 0; row < TableReport::Rows; ++row)
        EXPECT_EQ(columnsOf(lines[4 + row]), rowOf(row)) << row;
    // The table's titles line comes after the header, the chart block and the blank line between
    // them.
    const int table = 3 + ChartRows + 1;
    EXPECT_EQ(lines[table - 1], QString());
    EXPECT_EQ(columnsOf(lines[table]), Titles);
    for (int row = 0; row < TableReport::Rows; ++row)
        EXPECT_EQ(columnsOf(lines[table + 1 + row]), rowOf(row)) << row;
    EXPECT_EQ(columnsOf(lines.last()), totals());
    // The numbers stand right-aligned, so every line of the table ends in the same column
    // (counted in characters: the clef is one), and each column starts where its title does.
    for (qsizetype i = table; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].toUcs4().size(), lines[table].toUcs4().size()) << lines[i].toStdString();
    // The first place begins at the same column as the Place title.
    EXPECT_EQ(lines[table + 1].indexOf(TableReport::place(0)), lines[table].indexOf("Place"));
    // Page footers are left out of the text file entirely.
    EXPECT_FALSE(text.contains(QStringLiteral("Page")));
}
