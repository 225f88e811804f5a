/*
 * Reads text in the registry export format into keys, each holding its values in file order and
 * the raw lines it could not read, and writes them back out. parse splits the text into lines,
 * skips the format header, and lets readHeader open a section for each bracketed line and
 * readValue take the value lines under it. A hex value may run over several lines. Keys are found
 * case-insensitively through folded names: keyIndex_ maps a key's path to its slot in keys_, and
 * valueIndex_ runs parallel to keys_ with one name map per key. parents_ records each ancestor of
 * a stored key. Unread lines remember how many values came before them, so serialize can put them
 * back between the same neighbours.
 */
#include "platform/settings/HiveFile.h"

#include <QUtf8StringView>

#include <algorithm>
#include <cstdio>

namespace brantock::platform {

namespace {

// serialize always writes this header; firstBodyLine also accepts OldHeader when reading.
constexpr std::string_view Header = "Windows Registry Editor Version 5.00";
constexpr std::string_view OldHeader = "REGEDIT4";

// Only A to Z are folded. Bytes above 0x7F pass through unchanged, so every name comparison here
// ignores case for ASCII letters only.
char lowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

// A newline is not trimmed because splitLines has already cut lines at '\n'; this removes the
// carriage return that splitLines leaves on a line.
std::string_view trimmed(std::string_view s) {
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!s.empty() && isSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    c = lowerAscii(c);
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Reads the quoted text at the start of s into out, undoing the "\\" and "\"" escapes; returns
// the position after the closing quote, npos when there is none (a torn line).
template <class Out> std::size_t scanQuoted(std::string_view s, Out& out) {
    // Example: for "a\"b"=x the name a"b is read and 6 is returned, the position of '='. A
    // backslash before any other character is kept literally.
    if (s.empty() || s.front() != '"')
        return std::string_view::npos;
    for (std::size_t i = 1; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '\\' && i + 1 < s.size() && (s[i + 1] == '\\' || s[i + 1] == '"'))
            out.push_back(typename Out::value_type(s[++i]));
        else if (c == '"')
            return i + 1;
        else
            out.push_back(typename Out::value_type(c));
    }
    return std::string_view::npos;
}

// Reads `@` or a quoted name; pos ends after the "=" and the blanks behind it.
bool parseName(std::string_view s, std::size_t& pos, std::string& name) {
    name.clear();
    // '@' names the default value, which keeps the empty name; serializeValue writes an empty name
    // back as '@'.
    pos = !s.empty() && s.front() == '@' ? 1 : scanQuoted(s, name);
    if (pos == std::string_view::npos)
        return false;
    while (pos < s.size() && (s[pos] == ' ' || s[pos] == '\t'))
        ++pos;
    if (pos >= s.size() || s[pos] != '=')
        return false;
    ++pos;
    while (pos < s.size() && (s[pos] == ' ' || s[pos] == '\t'))
        ++pos;
    return true;
}

bool parseQuoted(std::string_view s, std::vector<std::uint8_t>& out) {
    const std::size_t end = scanQuoted(s, out);
    // Anything but blanks after the closing quote rejects the value, so "a" x is kept as an unread
    // line.
    return end != std::string_view::npos && trimmed(s.substr(end)).empty();
}

// Each byte is exactly two hex digits, with commas between bytes. "01, ff" gives {0x01, 0xff};
// "1,2" fails because ',' is not a digit, and "01,,02" fails at the second comma.
bool parseHexBytes(std::string_view s, std::vector<std::uint8_t>& out) {
    std::size_t i = 0;
    bool expectByte = true;
    while (i < s.size()) {
        const char c = s[i];
        if (c == ' ' || c == '\t') {
            ++i;
        } else if (c == ',') {
            if (expectByte)
                return false;
            expectByte = true;
            ++i;
        } else {
            if (!expectByte || i + 1 >= s.size())
                return false;
            const int hi = hexDigit(s[i]);
            const int lo = hexDigit(s[i + 1]);
            if (hi < 0 || lo < 0)
                return false;
            out.push_back(std::uint8_t(hi * 16 + lo));
            expectByte = false;
            i += 2;
        }
    }
    // A trailing comma such as "01," fails; an empty or all-blank list is accepted with no bytes.
    return !expectByte || out.empty();
}

// The file's lines without their "\n", after a byte order mark. A carriage return stays with
// its line: readers trim it, and a line kept unread is written back with every byte it had.
std::vector<std::string_view> splitLines(std::string_view text) {
    if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    std::vector<std::string_view> lines;
    // A last line without a newline is still kept, and a text ending in "\n" adds no empty line
    // after it.
    while (!text.empty()) {
        const std::size_t nl = text.find('\n');
        lines.push_back(text.substr(0, nl));
        if (nl == std::string_view::npos)
            break;
        text.remove_prefix(nl + 1);
    }
    return lines;
}

// The first line after the blank lines and the format's header line.
std::size_t firstBodyLine(const std::vector<std::string_view>& lines) {
    std::size_t i = 0;
    while (i < lines.size() && trimmed(lines[i]).empty())
        ++i;
    // Only one header line is skipped, compared after trimming; a second copy would be read as a
    // value line and kept.
    if (i < lines.size() && (trimmed(lines[i]) == Header || trimmed(lines[i]) == OldHeader))
        ++i;
    return i;
}

bool isHeader(std::string_view line) {
    // At least one character must sit between the brackets, so "[]" is not a header.
    return line.size() > 2 && line.front() == '[' && line.back() == ']';
}

// What a hex list may carry on into the next line: bytes, commas and perhaps another "\".
bool isHexContinuation(std::string_view line) {
    // Only a line that could be hex data is joined, so a following line such as "b"=... is never
    // swallowed into a continued list.
    if (!line.empty() && line.back() == '\\')
        line.remove_suffix(1);
    return !line.empty() && std::all_of(line.begin(), line.end(), [](char c) {
        return hexDigit(c) >= 0 || c == ',' || c == ' ' || c == '\t';
    });
}

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (lowerAscii(s[i]) != lowerAscii(prefix[i]))
            return false;
    return true;
}

bool parseData(std::string_view s, HiveFile::Value& value) {
    value.data.clear();
    if (!s.empty() && s.front() == '"') {
        value.type = HiveFile::Text;
        return parseQuoted(s, value.data);
    }
    // Up to 8 hex digits, stored as 4 little-endian bytes; dword:1 becomes {01,00,00,00}. More
    // than 8 digits is rejected, so the value cannot overflow.
    if (startsWithNoCase(s, "dword:")) {
        const std::string_view digits = trimmed(s.substr(6));
        if (digits.empty() || digits.size() > 8)
            return false;
        std::uint32_t n = 0;
        for (const char c : digits) {
            const int d = hexDigit(c);
            if (d < 0)
                return false;
            n = n * 16 + std::uint32_t(d);
        }
        value.type = HiveFile::Number;
        for (int b = 0; b < 4; ++b)
            value.data.push_back(std::uint8_t((n >> (8 * b)) & 0xFF));
        return true;
    }
    if (startsWithNoCase(s, "hex:")) {
        value.type = HiveFile::Binary;
        return parseHexBytes(s.substr(4), value.data);
    }
    if (startsWithNoCase(s, "hex(")) {
        const std::size_t close = s.find("):");
        // close == 4 is an empty "hex():" and close > 12 means more than 8 digits, so the type
        // always fits 32 bits. For example, hex(7):00 gives type 7 with one byte.
        if (close == std::string_view::npos || close == 4 || close > 12)
            return false;
        std::uint32_t type = 0;
        for (const char c : s.substr(4, close - 4)) {
            const int d = hexDigit(c);
            if (d < 0)
                return false;
            type = type * 16 + std::uint32_t(d);
        }
        value.type = type;
        return parseHexBytes(s.substr(close + 2), value.data);
    }
    return false;
}

// Text the quoted form holds as it is: UTF-8 without control characters (a line break would
// end the line).
bool isQuotableText(const std::vector<std::uint8_t>& bytes) {
    // A text that fails this test is written as hex with its type number instead of in quotes.
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return HiveFile::isStorableName(text) && QUtf8StringView(text).isValidUtf8();
}

std::string quoted(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '\\' || c == '"')
            out += '\\';
        out += c;
    }
    out += '"';
    return out;
}

// Once the current output line is wider than 76 characters after a comma, the list goes on after a
// backslash, a newline and two blanks, which readValue joins again. The first line's width
// includes the name in front of the data, because rfind finds no newline there.
void appendHex(std::string& line, const std::vector<std::uint8_t>& data) {
    constexpr char Digits[] = "0123456789abcdef";
    for (std::size_t i = 0; i < data.size(); ++i) {
        line += Digits[data[i] >> 4];
        line += Digits[data[i] & 0xF];
        if (i + 1 < data.size()) {
            line += ',';
            const std::size_t lineStart = line.rfind('\n');
            const std::size_t width =
                line.size() - (lineStart == std::string::npos ? 0 : lineStart + 1);
            if (width > 76)
                line += "\\\n  ";
        }
    }
}

std::string serializeValue(const HiveFile::Value& v) {
    std::string line = v.name.empty() ? "@" : quoted(v.name);
    line += '=';
    if (v.type == HiveFile::Text && isQuotableText(v.data)) {
        line += quoted(std::string(v.data.begin(), v.data.end()));
    } else if (v.type == HiveFile::Number && v.data.size() == 4) {
        const std::uint32_t n = std::uint32_t(v.data[0]) | (std::uint32_t(v.data[1]) << 8) |
                                (std::uint32_t(v.data[2]) << 16) | (std::uint32_t(v.data[3]) << 24);
        char buf[16];
        std::snprintf(buf, sizeof buf, "dword:%08x", n);
        line += buf;
    } else {
        if (v.type == HiveFile::Binary) {
            line += "hex:";
        } else {
            char buf[24];
            std::snprintf(buf, sizeof buf, "hex(%x):", v.type);
            line += buf;
        }
        appendHex(line, v.data);
    }
    return line;
}

} // namespace

HiveFile::HiveFile(std::string rootName) : rootName_(std::move(rootName)) {}

bool HiveFile::sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lowerAscii(a[i]) != lowerAscii(b[i]))
            return false;
    return true;
}

std::string HiveFile::folded(std::string_view name) {
    std::string out(name);
    for (char& c : out)
        c = lowerAscii(c);
    return out;
}

bool HiveFile::isStorableName(std::string_view name) {
    return std::none_of(name.begin(), name.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

// Leading and trailing backslashes are dropped, so "\a\b\" becomes "a\b". A doubled backslash,
// which would be an empty key name, gives nullopt.
std::optional<std::string> HiveFile::normalisePath(std::string_view path) {
    while (!path.empty() && path.front() == '\\')
        path.remove_prefix(1);
    while (!path.empty() && path.back() == '\\')
        path.remove_suffix(1);
    if (path.find("\\\\") != std::string_view::npos)
        return std::nullopt;
    return std::string(path);
}

std::string HiveFile::fullPath(std::string_view path) const {
    return path.empty() ? rootName_ : rootName_ + "\\" + std::string(path);
}

std::size_t HiveFile::keyIndex(std::string_view full) const {
    const auto it = keyIndex_.find(folded(full));
    return it == keyIndex_.end() ? std::string::npos : it->second;
}

// Each folded prefix ending before a backslash goes into parents_, so keyExists finds "r\a" when
// only "r\a\b" was added. keys_ keeps the path as spelled, and valueIndex_ gains a slot so it
// stays parallel to keys_.
std::size_t HiveFile::addKey(std::string full) {
    std::string name = folded(full);
    for (std::size_t slash = name.find('\\'); slash != std::string::npos;
         slash = name.find('\\', slash + 1))
        parents_.insert(name.substr(0, slash));
    keyIndex_.emplace(std::move(name), keys_.size());
    keys_.push_back(Key{std::move(full), {}, {}});
    valueIndex_.emplace_back();
    return keys_.size() - 1;
}

// The key has an empty path and is not indexed, so no lookup reaches it. serialize writes no
// header for it, and its raw header line is its first kept line.
std::size_t HiveFile::addUnreadableSection() {
    keys_.push_back(Key{});
    valueIndex_.emplace_back();
    return keys_.size() - 1;
}

bool HiveFile::keyExists(std::string_view path) const {
    // The empty path stands for the root itself.
    if (path.empty())
        return true;
    const std::string full = folded(fullPath(path));
    return keyIndex_.count(full) != 0 || parents_.count(full) != 0;
}

const HiveFile::Value* HiveFile::findValue(std::string_view path, std::string_view name) const {
    const std::size_t key = keyIndex(fullPath(path));
    if (key == std::string::npos)
        return nullptr;
    const auto it = valueIndex_[key].find(folded(name));
    // The pointer refers into a vector, so adding a value to this key may invalidate it.
    return it == valueIndex_[key].end() ? nullptr : &keys_[key].values[it->second];
}

std::size_t HiveFile::ensureKeyIndex(std::string_view path) {
    std::string full = fullPath(path);
    const std::size_t key = keyIndex(full);
    return key == std::string::npos ? addKey(std::move(full)) : key;
}

HiveFile::Key& HiveFile::ensureKey(std::string_view path) {
    return keys_[ensureKeyIndex(path)];
}

void HiveFile::putValue(std::size_t key, Value value) {
    std::vector<Value>& values = keys_[key].values;
    // A name already present, in any case, keeps its position and its first spelling; only its
    // type and data are replaced.
    const auto [it, added] = valueIndex_[key].emplace(folded(value.name), values.size());
    if (added) {
        values.push_back(std::move(value));
        return;
    }
    values[it->second].type = value.type;
    values[it->second].data = std::move(value.data);
}

void HiveFile::setValue(std::string_view path, Value value) {
    putValue(ensureKeyIndex(path), std::move(value));
}

bool HiveFile::deleteValue(std::string_view path, std::string_view name) {
    const std::size_t key = keyIndex(fullPath(path));
    if (key == std::string::npos)
        return false;
    NameIndex& index = valueIndex_[key];
    const auto it = index.find(folded(name));
    if (it == index.end())
        return false;
    const std::size_t gone = it->second;
    index.erase(it);
    Key& k = keys_[key];
    k.values.erase(k.values.begin() + std::ptrdiff_t(gone));
    // Positions above the removed one move down in the name map and in the kept lines. With values
    // a, b, c and a kept line between b and c (position 2), deleting b moves c to 1 and the line
    // to 1, so the line is written after a and before c.
    for (auto& [_, position] : index)
        if (position > gone)
            --position;
    for (KeptLine& line : k.keptLines)
        if (line.position > gone)
            --line.position;
    return true;
}

std::size_t HiveFile::keptLineCount() const {
    std::size_t n = preamble_.size();
    for (const Key& k : keys_)
        n += k.keptLines.size();
    return n;
}

// Parsing never fails: every line it cannot read is kept and written back unchanged.
HiveFile HiveFile::parse(std::string_view text, std::string rootName) {
    HiveFile hive(std::move(rootName));
    const std::vector<std::string_view> lines = splitLines(text);
    Section section;
    for (std::size_t i = firstBodyLine(lines); i < lines.size();) {
        const std::string_view line = trimmed(lines[i]);
        if (line.empty()) {
            ++i;
        } else if (isHeader(line)) {
            section = hive.readHeader(lines[i]);
            ++i;
        } else {
            // readValue returns the line after the last one it used, which skips any hex
            // continuation lines.
            i = hive.readValue(lines, i, section);
        }
    }
    return hive;
}

HiveFile::Section HiveFile::readHeader(std::string_view raw) {
    const std::string_view line = trimmed(raw);
    // A "[-path]" header, an empty path and a path with a doubled backslash all open an unreadable
    // section, whose lines are kept as they are. The path is indexed as written, while the
    // accessors add rootName_ through fullPath.
    const auto path =
        line[1] == '-' ? std::nullopt : normalisePath(line.substr(1, line.size() - 2));
    if (path && !path->empty()) {
        const std::size_t key = keyIndex(*path);
        // A repeated header for the same key, in any case, adds its values to the first key.
        return Section{key == std::string::npos ? addKey(*path) : key, true};
    }
    const Section unreadable{addUnreadableSection(), false};
    keepLine(unreadable, raw);
    return unreadable;
}

std::size_t HiveFile::readValue(const std::vector<std::string_view>& lines, std::size_t first,
                                const Section& section) {
    const std::string_view line = trimmed(lines[first]);
    std::size_t pos = 0;
    Value value;
    // In an unreadable section no name is parsed, so every line there is kept.
    const bool named = section.readValues && parseName(line, pos, value.name);
    std::string logical(line);
    std::size_t last = first;
    // Only hex data may continue over lines; a quoted text must sit on one line.
    if (named && startsWithNoCase(line.substr(pos), "hex")) {
        while (!logical.empty() && logical.back() == '\\' && last + 1 < lines.size() &&
               isHexContinuation(trimmed(lines[last + 1]))) {
            logical.pop_back();
            ++last;
            logical += trimmed(lines[last]);
        }
    }
    if (named && parseData(std::string_view(logical).substr(pos), value)) {
        putValue(section.key, std::move(value));
    } else {
        // When a value fails to parse, all of its physical lines are kept raw, carriage returns
        // included.
        for (std::size_t k = first; k <= last; ++k)
            keepLine(section, lines[k]);
    }
    return last + 1;
}

void HiveFile::keepLine(const Section& section, std::string_view raw) {
    // Lines of a section without a key go to the preamble, which serialize writes before every
    // key.
    if (section.key == std::string::npos) {
        preamble_.emplace_back(raw);
        return;
    }
    Key& key = keys_[section.key];
    // The position is the count of values read so far, so the line is written back just before the
    // value that followed it.
    key.keptLines.push_back(KeptLine{key.values.size(), std::string(raw)});
}

std::string HiveFile::serialize() const {
    std::string out(Header);
    out += "\n\n";
    for (const std::string& line : preamble_) {
        out += line;
        out += '\n';
    }
    if (!preamble_.empty())
        out += '\n';
    for (const Key& key : keys_) {
        if (!key.path.empty()) {
            out += '[';
            out += key.path;
            out += "]\n";
        }
        auto kept = key.keptLines.begin();
        // v runs up to values.size() inclusive, so lines kept after the last value are still
        // written.
        for (std::size_t v = 0; v <= key.values.size(); ++v) {
            for (; kept != key.keptLines.end() && kept->position <= v; ++kept) {
                out += kept->text;
                out += '\n';
            }
            if (v < key.values.size()) {
                out += serializeValue(key.values[v]);
                out += '\n';
            }
        }
        out += '\n';
    }
    return out;
}

} // namespace brantock::platform
