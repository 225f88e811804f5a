#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <vector>

namespace brantock::testsupport {

// Reads exported files back with programs and parsers that owe nothing to the exports:
// poppler's pdftotext and pdftoppm for a PDF, unzip and the sheet's XML for a spreadsheet,
// the groups and control words of a rich text file.
class ExportReader {
public:
    // A program's standard output; fails the test when it cannot run or fails.
    static QByteArray run(const QString& program, const QStringList& arguments);

    // The PDF's text as pdftotext lays it out, page by page (split at form feeds).
    static QStringList pdfPages(const QString& path);
    // One page of the PDF as pdftoppm renders it.
    static QImage pdfImage(const QString& path, int page, int dotsPerInch);

    // A spreadsheet's cells by their reference ("B7"): a number cell's value, or its text; of
    // the first sheet or another.
    struct SheetCell {
        std::optional<double> number;
        QString text;
    };
    static std::map<QString, SheetCell> sheetCells(const QString& path, int sheet = 1);

    // A rich text file's paragraphs outside tables and its table rows, cell by cell, with the
    // \u escapes, \tab and \line read back into characters; font, colour and information
    // groups skipped.
    struct RichText {
        QStringList paragraphs;
        std::vector<QStringList> rows;
    };
    static RichText richText(const QByteArray& rtf);

    // The same file as a word processor lays it out: its paragraphs, and each table cell's
    // text, its width from the row's definition (from the row's left edge or the cell before
    // to its own right edge), the room either side of its text (\trgaph), and its text's font
    // (by the name in the font table), size in half points, weight and slant; with the page's
    // width and side margins.
    struct RichCell {
        QString text;
        int width = 0;
        int gap = 0;
        QString font;
        int halfPoints = 24;
        bool bold = false;
        bool italic = false;
    };
    struct RichLayout {
        QStringList paragraphs;
        int paperWidth = 12240;
        int leftMargin = 1800;
        int rightMargin = 1800;
        std::vector<int> rowLefts;
        std::vector<std::vector<RichCell>> rows;
    };
    static RichLayout richLayout(const QByteArray& rtf);

    // The names and contents of a spreadsheet's XML parts.
    static std::map<QString, QByteArray> sheetParts(const QString& path);
};

} // namespace brantock::testsupport
