/*
 * Reads exported PDF, spreadsheet and rich text files back, either by running outside programs
 * (pdftotext, pdftoppm, unzip) through run or by scanning the rich text by hand. run is the only
 * way out to a program: any failure adds a non-fatal test failure and returns empty output, so
 * callers carry on parsing nothing rather than stopping. sheetCells first builds the list of
 * shared strings and then resolves each cell's value against it. richText is richLayout with
 * everything but the texts dropped.
 */
#include "tests/platform/report/export/ExportReader.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <cctype>
#include <utility>

namespace brantock::testsupport {

// Waits at most 60 seconds. A timeout, a crash or a nonzero exit code all count as failure.
// ADD_FAILURE does not end the test, so the caller gets an empty byte array and goes on.
QByteArray ExportReader::run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " failed (is it installed?): "
                      << process.readAllStandardError().toStdString();
        return {};
    }
    return process.readAllStandardOutput();
}

// pdftotext ends every page with a form feed, so the split leaves one blank piece after the last
// page. For example, "a\fb\f" splits into "a", "b", "" and gives two pages. Failed output splits
// into [""], which is dropped the same way, giving an empty list.
QStringList ExportReader::pdfPages(const QString& path) {
    QStringList pages = QString::fromUtf8(run(QStringLiteral("pdftotext"),
                                              {QStringLiteral("-layout"), QStringLiteral("-enc"),
                                               QStringLiteral("UTF-8"), path, QStringLiteral("-")}))
                            .split(u'\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// -f and -l both name the page, so only that page is rendered. -singlefile makes pdftoppm write
// prefix.png with no page number added. The temporary folder is removed when it goes out of scope,
// after QImage has loaded the file. If the run failed, the file is missing and the image is null.
QImage ExportReader::pdfImage(const QString& path, int page, int dotsPerInch) {
    QTemporaryDir folder;
    const QString prefix = folder.filePath(QStringLiteral("page"));
    run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dotsPerInch),
         QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page),
         QStringLiteral("-singlefile"), path, prefix});
    return QImage(prefix + QStringLiteral(".png"));
}

std::map<QString, ExportReader::SheetCell> ExportReader::sheetCells(const QString& path,
                                                                    int sheetNumber) {
    QStringList shared;
    // A workbook without texts has no table of them.
    const QStringList parts =
        QString::fromUtf8(run(QStringLiteral("unzip"), {QStringLiteral("-Z1"), path})).split(u'\n');
    QXmlStreamReader strings(
        parts.contains(QStringLiteral("xl/sharedStrings.xml"))
            ? run(QStringLiteral("unzip"), {QStringLiteral("-p"), path, "xl/sharedStrings.xml"})
            : QByteArray());
    // Each si element opens a new shared string, and every t inside it is appended to it. A string
    // stored as several formatted runs therefore reads back as one text, at the index the sheet
    // uses.
    while (!strings.atEnd()) {
        strings.readNext();
        if (strings.isStartElement() && strings.name() == u"si")
            shared << QString();
        else if (strings.isStartElement() && strings.name() == u"t")
            shared.last() += strings.readElementText();
    }

    std::map<QString, SheetCell> cells;
    QXmlStreamReader sheet(run(QStringLiteral("unzip"),
                               {QStringLiteral("-p"), path,
                                QStringLiteral("xl/worksheets/sheet%1.xml").arg(sheetNumber)}));
    QString reference;
    QString type;
    while (!sheet.atEnd()) {
        sheet.readNext();
        // The c element carries the cell's reference and type. They are kept for the v element
        // that follows inside it, so cells with no v never enter the map.
        if (sheet.isStartElement() && sheet.name() == u"c") {
            reference = sheet.attributes().value(QStringLiteral("r")).toString();
            type = sheet.attributes().value(QStringLiteral("t")).toString();
        } else if (sheet.isStartElement() && sheet.name() == u"v") {
            const QString value = sheet.readElementText();
            SheetCell& cell = cells[reference];
            // Type "s" indexes the shared list; for example <c r="B7" t="s"><v>3</v></c> gives
            // cells["B7"].text = shared[3], and an index out of range yields an empty text. No
            // type or "n" is a number. Any other type keeps the raw value as text.
            if (type == u"s")
                cell.text = shared.value(value.toInt());
            else if (type.isEmpty() || type == u"n")
                cell.number = value.toDouble();
            else
                cell.text = value;
        }
    }
    EXPECT_FALSE(sheet.hasError()) << sheet.errorString().toStdString();
    return cells;
}

// Keeps the paragraphs and copies only each cell's text, row by row, dropping widths and styles.
ExportReader::RichText ExportReader::richText(const QByteArray& rtf) {
    const RichLayout layout = richLayout(rtf);
    RichText out{layout.paragraphs, {}};
    for (const auto& row : layout.rows) {
        QStringList texts;
        for (const RichCell& cell : row)
            texts << cell.text;
        out.rows.push_back(texts);
    }
    return out;
}

// Single pass over the bytes. A '{' pushes a copy of the current State and a '}' pops it, so a
// property set inside a group ends with the group. Control words change the top State, the row
// being built or the page fields. Characters go through put.
ExportReader::RichLayout ExportReader::richLayout(const QByteArray& rtf) {
    // What a group sets; an inner group starts with its outer one's.
    struct State {
        int font = 0;
        // 24 half points is 12 points, the rich text default size; \plain at the reset below
        // restores the same values.
        int halfPoints = 24;
        bool bold = false;
        bool italic = false;
        bool fontTable = false;
        bool skipped = false; // its text is not the document's
    };
    RichLayout out;
    std::map<int, QString> fonts;
    // Starts with one base State, and the pop below never removes it, so states.back() is valid
    // even after unbalanced closing braces.
    std::vector<State> states{State()};
    // While this is a font number, text in the font table is that font's name, up to its ';'.
    int fontBeingNamed = -1;
    int skipNext = 0; // fallback characters after a \u escape
    // The row being read: its definition and its cells so far.
    int gap = 0;
    int left = 0;
    std::vector<int> edges;
    std::vector<RichCell> cells;
    // One font number per cell, in the order cells are finished across all rows. The numbers are
    // turned into names only after the scan, once the whole font table is known.
    std::vector<int> cellFonts;
    QString text;
    RichCell style; // of the cell's first character
    int styleFont = 0;

    const auto put = [&](QChar c) {
        const State& s = states.back();
        if (s.fontTable) {
            if (c == u';')
                fontBeingNamed = -1;
            else if (fontBeingNamed >= 0)
                fonts[fontBeingNamed] += c;
            return;
        }
        if (s.skipped)
            return;
        if (skipNext > 0) {
            --skipNext;
            return;
        }
        // The first character of a cell fixes the cell's style, so a later change in the middle of
        // the cell does not alter what is reported.
        if (text.isEmpty()) {
            styleFont = s.font;
            style.halfPoints = s.halfPoints;
            style.bold = s.bold;
            style.italic = s.italic;
        }
        text += c;
    };
    for (qsizetype i = 0; i < rtf.size(); ++i) {
        const char c = rtf[i];
        if (c == '{') {
            states.push_back(states.back());
        } else if (c == '}') {
            if (states.size() > 1)
                states.pop_back();
        } else if (c == '\\' && i + 1 < rtf.size() && !std::isalpha(uchar(rtf[i + 1]))) {
            put(QChar::fromLatin1(rtf[++i]));
        } else if (c == '\\') {
            qsizetype end = i + 1;
            while (end < rtf.size() && std::isalpha(uchar(rtf[end])))
                ++end;
            // For "\fs20 Hello" this gives word "fs", parameter 20 and hasParameter true. i stops
            // on the blank, so the loop's ++i resumes at 'H'. Without a blank, i stops one before
            // the next character for the same reason.
            const QByteArray word = rtf.mid(i + 1, end - i - 1);
            qsizetype numberEnd = end;
            if (numberEnd < rtf.size() && rtf[numberEnd] == '-')
                ++numberEnd;
            while (numberEnd < rtf.size() && std::isdigit(uchar(rtf[numberEnd])))
                ++numberEnd;
            const bool hasParameter = numberEnd > end;
            const int parameter = rtf.mid(end, numberEnd - end).toInt();
            // A blank ends the control word and is part of it.
            i = numberEnd < rtf.size() && rtf[numberEnd] == ' ' ? numberEnd : numberEnd - 1;
            State& s = states.back();
            // The flag lives on the current group's State, so it ends when the font table's group
            // closes.
            if (word == "fonttbl") {
                s.fontTable = true;
            } else if (word == "colortbl" || word == "info") {
                s.skipped = true;
            } else if (word == "f" && s.fontTable) {
                fontBeingNamed = parameter;
                fonts[parameter].clear();
            } else if (word == "u") {
                put(QChar(char16_t(parameter)));
                skipNext = s.skipped || s.fontTable ? 0 : 1;
            } else if (word == "tab") {
                put(u'\t');
            } else if (word == "line") {
                put(u'\n');
            } else if (s.skipped || s.fontTable) {
                // Any other control word inside the font table or a skipped group is ignored, so
                // their \f or \b cannot change the document's style.
                continue;
            } else if (word == "f") {
                s.font = parameter;
            } else if (word == "fs") {
                s.halfPoints = parameter;
            } else if (word == "b") {
                // \b and \b1 turn bold on, and \b0 turns it off; \i works the same way.
                s.bold = !hasParameter || parameter != 0;
            } else if (word == "i") {
                s.italic = !hasParameter || parameter != 0;
            } else if (word == "plain") {
                s.font = 0;
                s.halfPoints = 24;
                s.bold = s.italic = false;
            } else if (word == "paperw") {
                out.paperWidth = parameter;
            } else if (word == "margl") {
                out.leftMargin = parameter;
            } else if (word == "margr") {
                out.rightMargin = parameter;
            } else if (word == "trowd") {
                // A new row definition. The previous row's cells were already moved out at \row.
                gap = left = 0;
                edges.clear();
            } else if (word == "trgaph") {
                gap = parameter;
            } else if (word == "trleft") {
                left = parameter;
            } else if (word == "cellx") {
                edges.push_back(parameter);
            } else if (word == "cell") {
                const std::size_t index = cells.size();
                // Exchanging resets style and text so the next cell starts empty and takes its own
                // first character's style.
                RichCell cell = std::exchange(style, RichCell());
                cell.text = std::exchange(text, QString());
                cell.gap = gap;
                // \cellx values are absolute right edges. For \trleft100 \cellx2000 \cellx5000,
                // the widths are 2000-100 = 1900 and 5000-2000 = 3000. A cell beyond the defined
                // edges gets width 0.
                cell.width = index < edges.size()
                                 ? edges[index] - (index == 0 ? left : edges[index - 1])
                                 : 0;
                cells.push_back(cell);
                cellFonts.push_back(styleFont);
            } else if (word == "row") {
                out.rowLefts.push_back(left);
                out.rows.push_back(std::exchange(cells, {}));
            } else if (word == "par") {
                // Text still pending when \par arrives becomes a paragraph; cell text has already
                // been taken by \cell.
                out.paragraphs << std::exchange(text, QString());
            }
        } else if (c != '\n' && c != '\r') {
            put(QChar::fromLatin1(c));
        }
    }
    std::size_t next = 0;
    for (auto& row : out.rows)
        for (RichCell& cell : row)
            cell.font = fonts[cellFonts[next++]].trimmed();
    return out;
}

std::map<QString, QByteArray> ExportReader::sheetParts(const QString& path) {
    std::map<QString, QByteArray> parts;
    // Only XML and relationship entries are read. A name such as "[Content_Types].xml" is why the
    // brackets are escaped.
    for (const QString& name :
         QString::fromUtf8(run(QStringLiteral("unzip"), {QStringLiteral("-Z1"), path}))
             .split(u'\n', Qt::SkipEmptyParts))
        if (name.endsWith(QStringLiteral(".xml")) || name.endsWith(QStringLiteral(".rels")))
            // unzip reads a name as a pattern, where "[" opens a set.
            parts[name] =
                run(QStringLiteral("unzip"), {QStringLiteral("-p"), path,
                                              QString(name).replace(u'[', QStringLiteral("\\["))});
    return parts;
}

} // namespace brantock::testsupport
