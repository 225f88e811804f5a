// Times the settings store on a large user hive: the first read of a value (the whole file is
// read and parsed) and the write of one value (checked under the lock, rewritten, flushed and
// renamed), each beside the bare reading and writing of the same bytes. Prints a "## Settings
// store" section for docs/benchmarks.md; with --write FILE it also puts it into FILE.
// Usage: settings_benchmark [--shape VALUESxKEYS]... [--rounds R] [--folder DIR] [--write FILE]
#include "benchmarks/support/BenchmarkPage.h"
#include "benchmarks/support/Figures.h"
#include "platform/os/AtomicFile.h"
#include "platform/settings/HiveFileRegistry.h"

#include <QString>

#include <sys/utsname.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

using namespace brantock::platform;
using brantock::benchmarks::BenchmarkPage;
using Spread = brantock::benchmarks::Figures;

namespace {

using Clock = std::chrono::steady_clock;

// Builds the path of site key number key under HKEY_CURRENT_USER, for example Site7 for key 7;
// hiveText names its keys with it and the benchmark opens one with it, so the two always agree.
std::string keyPath(int key) {
    return "Software\\Halvern\\Brantock\\Sites\\Site" + std::to_string(key);
}

// Text, numbers and byte lists in turn, as the programs store them.
std::string hiveText(int values, int keys) {
    // The hive is written as text in the registry export format, one bracketed key line followed
    // by its value lines.
    std::string text = "Windows Registry Editor Version 5.00\n\n";
    // Integer division, at least one, so the hive holds perKey times keys values: 100000 values in
    // 1000 keys give 100 per key, but 100 values in 30 keys give 3 per key and only 90 in all.
    const int perKey = std::max(1, values / keys);
    for (int k = 0; k < keys; ++k) {
        text += "[HKEY_CURRENT_USER\\" + keyPath(k) + "]\n";
        for (int v = 0; v < perKey; ++v) {
            char line[160];
            // The kind of value cycles with v: 0 text, 1 dword, 2 a 16-byte hex list. Since perKey
            // is at least 1, every key has the text value Tag0 that the rounds query and set.
            switch (v % 3) {
            case 0:
                std::snprintf(line, sizeof line, "\"Tag%d\"=\"Door %d of site %d\"\n", v, v, k);
                break;
            case 1:
                // The dword is v times 7 plus k, as eight hex digits, so keys differ in their
                // numbers.
                std::snprintf(line, sizeof line, "\"Limit%d\"=dword:%08x\n", v, v * 7 + k);
                break;
            default:
                // Only the first byte changes, being v kept to one byte; the other fifteen are the
                // same in every line.
                std::snprintf(line, sizeof line,
                              "\"Raw%d\"=hex:%02x,01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f\n",
                              v, v & 0xFF);
            }
            text += line;
        }
        // A blank line ends each key's block.
        text += "\n";
    }
    return text;
}

// Converts a steady-clock span to milliseconds with a fraction.
double milliseconds(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// Takes the vector by value and sorts the copy; with an even count it picks the upper middle, so
// four values give the third smallest. It needs at least one value, which rounds of at least 1
// guarantee.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The rfind at position 0 is a starts-with test; the text after the prefix comes from the first
// such line, and "unknown" comes back when the file cannot be read or no line matches.
std::string firstLineWith(const char* file, const std::string& prefix) {
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(prefix, 0) == 0)
            return line.substr(prefix.size());
    return "unknown";
}

// The count of logical CPUs is the number of /proc/cpuinfo lines that begin with "processor", one
// per CPU.
std::string machine() {
    std::string cpu = firstLineWith("/proc/cpuinfo", "model name\t: ");
    std::ifstream info("/proc/cpuinfo");
    int cpus = 0;
    for (std::string line; std::getline(info, line);)
        if (line.rfind("processor", 0) == 0)
            ++cpus;
    std::string os = firstLineWith("/etc/os-release", "PRETTY_NAME=");
    // os-release quotes its values, so the quotes are removed from the name.
    os.erase(std::remove(os.begin(), os.end(), '"'), os.end());
    utsname u{};
    ::uname(&u);
    std::ostringstream out;
    out << cpu << ", " << cpus << " logical CPUs, " << os << ", " << u.sysname << " " << u.release;
    return out.str();
}

// A file-local type, distinct from the shared Figures, which is reachable here as Spread. Every
// list gets exactly one entry per round in the same order, so index i of each list is the same
// round, which sum and ratioSpread rely on.
struct Figures {
    // Megabytes of 1,000,000 bytes, from the text's length.
    double size = 0; // MB
    // The store's: the first read of a process, a write after that read, a write of a
    // process that has not read the hive; the floors: the file's bytes read, written.
    std::vector<double> reads, writes, unreadWrites, rawReads, rawWrites;
};

// A failed call ends the program with status 1, so no round is ever recorded with a failed store
// call.
double timed(const std::function<bool()>& work) {
    const auto start = Clock::now();
    if (!work())
        std::exit(1);
    return milliseconds(Clock::now() - start);
}

// Sets Tag0 as REG_SZ to the string's bytes, without a terminating zero. The key is closed whether
// or not the write worked; when the key cannot be opened there is nothing to close and false comes
// back.
bool setTag(HiveFileRegistry& registry, const std::string& path, const std::string& value) {
    HKEY key = 0;
    if (registry.RegOpenKeyEx(HKEY_CURRENT_USER, path, KEY_SET_VALUE, &key) != ERROR_SUCCESS)
        return false;
    const bool done = registry.RegSetValueEx(key, "Tag0", REG_SZ,
                                             reinterpret_cast<const std::uint8_t*>(value.data()),
                                             std::uint32_t(value.size())) == ERROR_SUCCESS;
    registry.RegCloseKey(key);
    return done;
}

// Each round's order matters: the fresh registry's query is its first read; the raw read then
// finds the file already in the page cache; the same registry's write follows its own read; and
// the second registry writes with nothing read.
Figures measure(const std::string& folder, int values, int keys, int rounds) {
    const HivePaths paths = HivePaths::under(folder);
    // The parent folder is created before the hive is written into it.
    std::filesystem::create_directories(std::filesystem::path(paths.user).parent_path());
    const std::string text = hiveText(values, keys);
    // Truncates, so a previous shape's hive in the same folder is replaced whole; binary keeps the
    // bytes exactly as generated.
    std::ofstream(paths.user, std::ios::binary | std::ios::trunc) << text;
    // The floor file sits beside the hive, in the same folder, as the store's own rewrite does.
    const std::string floorFile = paths.user + ".floor";

    Figures f;
    f.size = double(text.size()) / 1e6;
    // The middle key, keys/2: Site500 for 1000 keys, Site0 for a single key.
    const std::string middle = keyPath(keys / 2);
    for (int round = 0; round < rounds; ++round) {
        HiveFileRegistry registry(paths); // a fresh process's store: nothing read yet
        f.reads.push_back(timed([&] {
            HKEY key = 0;
            std::uint32_t size = 0;
            const bool found =
                registry.RegOpenKeyEx(HKEY_CURRENT_USER, middle, KEY_READ, &key) == ERROR_SUCCESS &&
                registry.RegQueryValueEx(key, "Tag0", nullptr, nullptr, &size) == ERROR_SUCCESS;
            registry.RegCloseKey(key);
            return found;
        }));
        // Kept outside the lambda so the floor write writes exactly the hive bytes just read.
        std::string bytes;
        f.rawReads.push_back(timed([&] {
            int error = 0;
            bytes = AtomicFile::read(paths.user, error);
            return error == 0;
        }));
        f.writes.push_back(timed(
            [&] { return setTag(registry, middle, "written in round " + std::to_string(round)); }));
        f.rawWrites.push_back(
            timed([&] { return AtomicFile::write(floorFile, bytes, 0666) == 0; }));
        HiveFileRegistry other(paths); // another process's, which has not read the hive
        f.unreadWrites.push_back(timed(
            [&] { return setTag(other, middle, "rewritten in round " + std::to_string(round)); }));
    }
    // Only the floor file is removed here; the hive stays until the next shape replaces it or the
    // folder is removed.
    std::filesystem::remove(floorFile);
    return f;
}

// Largest figure; the list must not be empty.
double slowest(const std::vector<double>& v) {
    return *std::max_element(v.begin(), v.end());
}

// Min / median / max over the rounds of each round's figure over its floor.
std::string ratioSpread(const std::vector<double>& figure, const std::vector<double>& floor) {
    // Pairs the lists by index, one round each: a 12 ms figure over a 4 ms floor gives 3.0, and
    // the min, median and max of these ratios are shown with one decimal.
    std::vector<double> ratios;
    for (std::size_t i = 0; i < figure.size(); ++i)
        ratios.push_back(figure[i] / floor[i]);
    return Spread::spread(ratios, 1).toStdString();
}

// Adds the figures of both lists, round by round.
std::vector<double> sum(const std::vector<double>& a, const std::vector<double>& b) {
    // Sized by the first list; the second must be at least as long, which holds here since both
    // have one entry per round.
    std::vector<double> out(a.size());
    for (std::size_t i = 0; i < a.size(); ++i)
        out[i] = a[i] + b[i];
    return out;
}

} // namespace

int main(int argc, char** argv) {
    // The asked-for shape first, then all values in one key and one value in each key.
    std::vector<std::pair<int, int>> shapes;
    // A shape without an x is remembered and rejects the whole run rather than being skipped.
    bool badShape = false;
    int rounds = 5;
    std::string folder;
    const QString writeTo = BenchmarkPage::option(argc, argv, "--write");
    // Options are read as name and value pairs; a last name without a value is ignored, and
    // unknown names such as --write are skipped with their values. atoi stops at the x, so
    // "100000x1000" gives 100000 values and 1000 keys.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--shape") {
            const std::string shape = argv[i + 1];
            const std::size_t x = shape.find('x');
            badShape = badShape || x == std::string::npos;
            if (x != std::string::npos)
                shapes.emplace_back(std::atoi(shape.c_str()), std::atoi(shape.c_str() + x + 1));
        } else if (option == "--rounds")
            rounds = std::atoi(argv[i + 1]);
        else if (option == "--folder")
            folder = argv[i + 1];
    }
    const bool askedShapes = !shapes.empty();
    // The default shapes: 1000 keys of 100 values, one key of 100000 values, and 100000 keys of
    // one value each.
    if (!askedShapes)
        shapes = {{100000, 1000}, {100000, 1}, {100000, 100000}};
    // Rounds must be at least 1 (atoi gives 0 for text that is not a number), and each shape needs
    // between 1 and its values in keys.
    const bool valid =
        rounds >= 1 && !badShape && std::all_of(shapes.begin(), shapes.end(), [](const auto& s) {
            return s.first >= 1 && s.second >= 1 && s.second <= s.first;
        });
    if (!valid) {
        std::fprintf(stderr, "usage: settings_benchmark [--shape VALUESxKEYS]... [--rounds R] "
                             "[--folder DIR] [--write docs/benchmarks.md]\n");
        // Status 2 marks wrong arguments, apart from status 1 for a failure while running.
        return 2;
    }
    if (folder.empty()) {
        // mkdtemp replaces the XXXXXX in the string itself, so the writable buffer of pattern then
        // holds the folder it made.
        std::string pattern = std::filesystem::temp_directory_path() / "settings-bench-XXXXXX";
        if (!::mkdtemp(pattern.data()))
            return 1;
        folder = pattern;
    }

    std::string section;
    // Each piece is formatted into 2048 bytes, so a longer piece would be cut short; the pieces
    // collect in section, which is printed only at the end.
    auto print = [&section](const char* format, auto... args) {
        char line[2048];
        std::snprintf(line, sizeof line, format, args...);
        section += line;
    };
    print("## Settings store\n\n");
    print("Program: `build/benchmarks/settings_benchmark [--shape VALUESxKEYS]... [--rounds R] "
          "[--write docs/benchmarks.md]` (built with `BRANTOCK_BUILD_BENCHMARKS`, %s; here %s and "
          "%d rounds).\n\n",
          BenchmarkPage::buildType().toUtf8().constData(),
          askedShapes ? "the shapes asked for" : "the default shapes", rounds);
    print("Method: a user hive in a folder under /tmp, its values text, dword and 16-byte hex in "
          "turn. Each round: a new `HiveFileRegistry` (a process that has not read the hive yet) "
          "opens a key and queries one value, which reads and parses the whole file (\"first "
          "read\"); the same registry then sets one value with `RegSetValueEx`, which takes the "
          "lock, reads the file's bytes, finds them unchanged since its read, changes the value, "
          "rewrites the file, flushes it and renames it into place (\"write after a read\"); "
          "then a second new registry sets the value without having read the hive, so it parses "
          "it first (\"write, hive not read\", as after another process changed it). Floors, in "
          "the same round: the hive's bytes read whole (`AtomicFile::read`), and the same bytes "
          "written the way the store must, to a file beside it (`AtomicFile::write`: a "
          "temporary file, flushed, renamed, the folder flushed). Median and slowest of the "
          "rounds, in milliseconds, and the spread (min / median / max) of the rounds' ratio "
          "of the figure to its floor of the same round.\n\n");
    print("Machine: %s.\n\n", machine().c_str());
    print("| values | keys | file (MB) | figure | median | slowest | floor | floor, median | "
          "floor, slowest | figure / floor, min / median / max |\n"
          "|---|---|---|---|---|---|---|---|---|---|\n");
    // The slowest write over every shape and both kinds of write, checked against the 300 ms aim
    // at the end.
    double slowestWrite = 0;
    for (const auto& [values, keys] : shapes) {
        const Figures f = measure(folder, values, keys, rounds);
        // A write with the hive not read must read and then rewrite it, so its floor is that
        // round's read plus its write.
        const std::vector<double> readAndWrite = sum(f.rawReads, f.rawWrites);
        // The rows refer to f's lists and to readAndWrite, which live through this pass of the
        // loop, where the rows are printed.
        const struct {
            const char* figure;
            const std::vector<double>& store;
            const char* floor;
            const std::vector<double>& bytes;
        } rows[] = {
            {"first read", f.reads, "bytes read", f.rawReads},
            {"write after a read", f.writes, "bytes written", f.rawWrites},
            {"write, hive not read", f.unreadWrites, "bytes read and written", readAndWrite},
        };
        for (const auto& row : rows)
            print("| %d | %d | %.1f | %s | %.1f | %.1f | %s | %.1f | %.1f | %s |\n", values, keys,
                  f.size, row.figure, median(row.store), slowest(row.store), row.floor,
                  median(row.bytes), slowest(row.bytes), ratioSpread(row.store, row.bytes).c_str());
        slowestWrite = std::max({slowestWrite, slowest(f.writes), slowest(f.unreadWrites)});
        // Progress goes to stderr, so stdout carries only the section.
        std::fprintf(stderr, "%d x %d done\n", values, keys);
    }
    print("\nWhat the figures are: the time the window thread waits for one call of the store "
          "on a hive of that size, the file in the page cache. What they are not: a cold disk, "
          "a hive on a network folder, or a writer waiting for another's lock (a write then "
          "waits for the other write first). The floor is what the same bytes cost with no "
          "parsing or rewriting; the figure less its floor is the store's own work. The figures "
          "move by a third and more from run to run with other work on the machine; compare "
          "the ratios and the slowest figures of several rounds, not one.\n\n");
    // Under 300 ms is met; between 250 and 300 it is met narrowly: 270 gives "met, though
    // narrowly", 310 gives "NOT met".
    print("The aim is under 0.3 s for each, since both run on the window thread and the write "
          "holds the hive's lock: the slowest write here took %.0f ms, so it is %s%s. A write "
          "parses the hive only when the file's bytes differ from those the process last read "
          "or wrote (docs/platform.md, \"Several processes at once\"), so only the write of a "
          "process that has not read the hive, or after another process changed it, parses "
          "it.\n",
          slowestWrite, slowestWrite < 300 ? "met" : "NOT met",
          slowestWrite < 300 && slowestWrite > 250 ? ", though narrowly" : "");
    // The whole folder is removed, the one given by --folder as well as a temporary one.
    std::filesystem::remove_all(folder);
    // The section is always printed first; failing to write it into the file then gives status 1.
    std::fputs(section.c_str(), stdout);
    if (!writeTo.isEmpty() &&
        !BenchmarkPage::replaceSection(writeTo, QString::fromStdString(section))) {
        std::fprintf(stderr, "cannot write %s\n", writeTo.toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
