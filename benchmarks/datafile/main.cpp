// Measures the counter's way of logging (open a connection, insert one row, close) against
// one insert on a connection kept open, for the data layer's settings and the alternatives
// they were chosen from. Prints a "## Data file" section; with --write FILE it also puts
// that section into FILE in place of the old one.
// Usage: bench_datafile [--rows N] [--rounds R] [--folder DIR] [--write FILE]
#include "benchmarks/support/BenchmarkPage.h"
#include "benchmarks/support/Figures.h"
#include "platform/data/Connection.h"
#include "platform/data/PasswordRecord.h"
#include "runtime/ProductConfig.h"
#include "runtime/RuntimeError.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <vector>

using brantock::platform::Connection;

namespace {

// One set of data-layer options to measure, the label printed for it in the table, and whether it
// is the layer's own setting; that flag only adds " (the layer's setting)" to the row.
struct Candidate {
    QString name;
    Connection::Settings settings;
    bool chosen = false;
};

// Results for one candidate: the two medians in milliseconds per row, plus each round's ratio kept
// whole so the table can show the spread rather than a single ratio.
struct Figures {
    double openInsertClose = 0; // ms per row, median of the rounds
    double keptOpen = 0;
    std::vector<double> ratios; // each round's open-insert-close over its kept connection
};

// The Triggers insert with five bound values. Both ways of logging run the very same statement, so
// the difference between them is the opening and closing of connections.
const QString Insert = QStringLiteral("INSERT INTO Triggers (TriggerDate, TriggerTime, SensorID, "
                                      "SiteID, CountUp) VALUES (?, ?, ?, ?, ?)");

// Row i's values. The date advances by one every 1440 rows and the time cycles from 0 to 1439, so
// rows stay distinct. For example, i = 1500 gives 9101, 60, sensor 1, site 0, CountUp true.
QVariantList rowValues(int i) {
    return {9100 + i / 1440, i % 1440, 1 + i % 3, 0, i % 2 == 0};
}

// A Jet-style connection string built around the file path and the configured data password. Every
// connection opened in this benchmark uses it.
QString connectionText(const QString& path) {
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0; Data Source=%1; Jet OLEDB:Database "
                          "Password = %2")
        .arg(path, QLatin1String(brantock::config::DataPassword));
}

// Takes its argument by value so the caller's order is left alone. For an even count it returns
// the upper middle value: four values give index 2. It needs a non-empty list, which the check
// that rounds is at least 1 guarantees.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Each round times rows open-insert-close cycles, then rows inserts on one connection whose Open
// sits outside the timer. Both figures are divided by rows to give milliseconds per row. The
// round's ratio pairs figures taken moments apart: 2.0 ms against 0.5 ms gives 4.0.
Figures measure(const Candidate& candidate, const QString& file, int rows, int rounds) {
    const QString text = connectionText(file);
    std::vector<double> perOpen, perKept;
    // next runs across both loops and every round, so no row repeats another's values.
    int next = 0;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        // Each row gets a connection of its own with the candidate's settings, so the time
        // includes Open, setSettings and Close as well as the insert.
        for (int i = 0; i < rows; ++i) {
            Connection connection;
            connection.setSettings(candidate.settings);
            connection.Open(text);
            connection.Execute(Insert, rowValues(next++));
            connection.Close();
        }
        perOpen.push_back(double(timer.nsecsElapsed()) / 1e6 / rows);

        // The kept connection is created anew each round, is opened before the timer restarts, and
        // goes out of scope at the end of the round.
        Connection kept;
        kept.setSettings(candidate.settings);
        kept.Open(text);
        timer.restart();
        for (int i = 0; i < rows; ++i)
            kept.Execute(Insert, rowValues(next++));
        perKept.push_back(double(timer.nsecsElapsed()) / 1e6 / rows);
    }
    // Ratios are paired by round index. perOpen and perKept always have the same length because
    // both are pushed once per round.
    std::vector<double> ratios;
    for (std::size_t i = 0; i < perOpen.size(); ++i)
        ratios.push_back(perOpen[i] / perKept[i]);
    return {median(perOpen), median(perKept), ratios};
}

// Microseconds the password check's hash takes, on each open.
double hashMicroseconds() {
    const QByteArray salt = brantock::platform::PasswordRecord::newSalt();
    const int times = 20000;
    QElapsedTimer timer;
    timer.start();
    QByteArray last;
    for (int i = 0; i < times; ++i)
        last = brantock::platform::PasswordRecord::hash(
            salt, QString::fromLatin1(brantock::config::DataPassword));
    // Average microseconds per hash over 20000 calls. Adding 1 when the last hash is empty makes
    // the result depend on the hashing output.
    return double(timer.nsecsElapsed()) / 1e3 / times + (last.isEmpty() ? 1 : 0);
}

// Builds Settings for a journal mode and a sync level. Every other field keeps the default of
// Connection::Settings.
Connection::Settings settings(const QString& journal, const QString& sync) {
    Connection::Settings s;
    s.journalMode = journal;
    s.synchronous = sync;
    return s;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int rows = 200, rounds = 5;
    QString folder, update;
    const QStringList args = app.arguments();
    // Options are read as flag-value pairs. A flag left without a value at the end is ignored, an
    // unknown flag skips its value, and a non-numeric number becomes 0, which the check below
    // rejects.
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--rows"))
            rows = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--rounds"))
            rounds = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--folder"))
            folder = args[i + 1];
        else if (args[i] == QLatin1String("--write"))
            update = args[i + 1];
    }
    // Zero or negative rows or rounds would divide by zero and leave median with an empty list, so
    // the program exits with code 2.
    if (rows < 1 || rounds < 1) {
        std::fprintf(stderr, "bench_datafile: rows and rounds must be 1 or more\n");
        return 2;
    }
    // The XXXXXX placeholder is filled in by QTemporaryDir, which removes the folder and its data
    // files when main returns.
    QTemporaryDir scratch(folder.isEmpty() ? QDir::tempPath() + QStringLiteral("/bench-XXXXXX")
                                           : folder + QStringLiteral("/bench-XXXXXX"));
    // The template path is fixed when the program is built, from BRANTOCK_PROGRAM_DIR.
    const QString templatePath = QStringLiteral(BRANTOCK_PROGRAM_DIR "/empty.hbt");

    // Only the first candidate uses default-constructed Settings and is marked chosen. The others
    // set their journal and sync through settings().
    const std::vector<Candidate> candidates = {
        {QStringLiteral("rollback journal TRUNCATE, synchronous FULL"), Connection::Settings{},
         true},
        {QStringLiteral("rollback journal DELETE, synchronous EXTRA"), settings("DELETE", "EXTRA")},
        {QStringLiteral("rollback journal PERSIST, synchronous FULL"), settings("PERSIST", "FULL")},
        {QStringLiteral("WAL, synchronous FULL"), settings("WAL", "FULL")},
    };

    QString section;
    QTextStream out(&section);
    out << "## Data file\n\n"
        << "Program: `build/benchmarks/bench_datafile [--rows N] [--rounds R] [--write "
           "docs/benchmarks.md]` (built with `BRANTOCK_BUILD_BENCHMARKS`, "
        << brantock::benchmarks::BenchmarkPage::buildType() << "; here " << rows << " rows, "
        << rounds << " rounds).\n\n"
        << "Method: one full-format Triggers insert with bound values, from a copy of the "
           "template; per round "
        << rows
        << " rows each on a connection of its own (open, "
           "insert, close: the counter's way of logging) and then "
        << rows
        << " on one kept "
           "connection, the floor, with the same journal and sync settings; median of the "
           "rounds, milliseconds per row, and the spread (min / median / max) of the rounds' "
           "ratio of the two. The file lies in "
        << QFileInfo(scratch.path()).absolutePath() << " on " << QSysInfo::prettyProductName()
        << ", " << brantock::benchmarks::BenchmarkPage::cpuModel() << ".\n\n"
        << "| journal and sync | open, insert, close | floor: insert on a kept connection | "
           "ratio, min / median / max |\n"
        << "|---|---|---|---|\n";
    try {
        for (std::size_t i = 0; i < candidates.size(); ++i) {
            const Candidate& c = candidates[i];
            // Each candidate gets its own fresh copy of the template (bench0.hbd, bench1.hbd, and
            // so on), so one candidate's rows never grow another's file.
            const QString file = scratch.filePath(QStringLiteral("bench%1.hbd").arg(i));
            // A failed copy ends the run with code 1 before anything is printed.
            if (!QFile::copy(templatePath, file)) {
                std::fprintf(stderr, "bench_datafile: no template at %s\n",
                             qPrintable(templatePath));
                return 1;
            }
            const Figures f = measure(c, file, rows, rounds);
            // Writes the Markdown table row: label, both medians to three decimals, and the ratio
            // spread to two.
            out << "| " << c.name << (c.chosen ? " (the layer's setting)" : "") << " | "
                << QString::number(f.openInsertClose, 'f', 3) << " | "
                << QString::number(f.keptOpen, 'f', 3) << " | "
                << brantock::benchmarks::Figures::spread(f.ratios, 2) << " |\n";
            out.flush();
            // Progress goes to stderr, so stdout carries only the finished section.
            std::fprintf(stderr, "%s: %.3f / %.3f ms\n", qPrintable(c.name), f.openInsertClose,
                         f.keptOpen);
        }
    } catch (const brantock::RuntimeError& e) {
        std::fprintf(stderr, "bench_datafile: %s\n", e.what());
        return 1;
    }
    out << "\nWhat the figures are: the time one committed and synced row costs the data layer "
           "on this disk, with its file in the page cache. What they are not: the counter's "
           "delay from a line change to its row, nor its logging rate (they add the port, the "
           "count and the window's work: section \"Counter\"). Both pay a sync per row, and "
           "the disk's sync time moves from round to round with other work on the machine, so "
           "the ratio of one round does not reproduce: read the spread of the rounds. The password "
           "check's salted "
           "SHA-256 takes "
        << QString::number(hashMicroseconds(), 'f', 2)
        << " µs of each open. Why the layer uses its setting: docs/platform.md, section \"Data "
           "file\".\n";
    // Flushes the stream's buffer into section before it is printed and written.
    out.flush();
    std::printf("%s", qPrintable(section));
    // A failure to replace the section is only reported; the exit code stays 0.
    if (!update.isEmpty() && !brantock::benchmarks::BenchmarkPage::replaceSection(update, section))
        std::fprintf(stderr, "bench_datafile: cannot write %s\n", qPrintable(update));
    return 0;
}
