/*
 * Tests HiveFileRegistry, a RegistryApi that keeps each registry root as a text hive file in the
 * .reg format and turns Run key values into autostart desktop entries. Each test works through
 * TemporaryRegistry, which provides the registry, its paths and a way to write or read a hive
 * file. The StoredHive fixture adds a filled user hive with a key already open for writing. The
 * tests cover result codes, changes made outside the registry object, damaged lines kept through
 * rewrites, concurrent writers run as the hive_writer helper program, files that are unreadable or
 * not plain files, ownership, permissions and cleanup of temporary files.
 */
#include "tests/support/TemporaryRegistry.h"

#include "platform/settings/HiveFileRegistry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <functional>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace brantock::platform;
using brantock::testsupport::ScratchFolder;
using brantock::testsupport::TemporaryRegistry;

namespace {

// The key path under each root; each doubled backslash is the C++ escape for one separator.
const std::string Product = "Software\\Halvern\\Brantock";

// Stores the string's bytes without a terminating zero. The first test expects the value "3" to
// report size 1.
std::int32_t setText(RegistryApi& r, HKEY key, const std::string& name, const std::string& text) {
    return r.RegSetValueEx(key, name, REG_SZ, reinterpret_cast<const std::uint8_t*>(text.data()),
                           std::uint32_t(text.size()));
}

// Uses the two-call pattern: the first query has no buffer and only learns the size, the second
// fills a buffer of that size. Any failure returns an empty string. The last result code goes to
// *code when it is given, so a test can tell a missing value from an empty one. The key is closed
// only if it was opened.
std::string queryText(RegistryApi& r, HKEY root, const std::string& path, const std::string& name,
                      std::int32_t* code = nullptr) {
    HKEY key = 0;
    std::int32_t rc = r.RegOpenKeyEx(root, path, KEY_READ, &key);
    std::string out;
    if (rc == ERROR_SUCCESS) {
        std::uint32_t type = 0, size = 0;
        rc = r.RegQueryValueEx(key, name, &type, nullptr, &size);
        if (rc == ERROR_SUCCESS) {
            out.resize(size);
            rc = r.RegQueryValueEx(key, name, &type, reinterpret_cast<std::uint8_t*>(out.data()),
                                   &size);
        }
        r.RegCloseKey(key);
    }
    if (code)
        *code = rc;
    return out;
}

// The fixture's hive. Tests compare the file byte for byte with this text to show that refused
// operations rewrote nothing.
const QByteArray StoredText = "Windows Registry Editor Version 5.00\n\n"
                              "[HKEY_CURRENT_USER\\Software\\Halvern\\Brantock]\n"
                              "\"SiteName\"=\"North\"\n"
                              "\"Limit\"=dword:000001f4\n\n"
                              "[HKEY_CURRENT_USER\\Software\\Halvern\\Brantock\\Ports]\n"
                              "\"Port1\"=\"/dev/ttyS0\"\n\n";

// A user hive holding a few values, and a key of it opened for writing before each case
// spoils something.
class StoredHive : public ::testing::Test {
protected:
    // The hive is written before the key is opened, so the handle refers to existing content.
    // Tests then damage the file and write through this handle.
    void SetUp() override {
        temp.writeHive(HKEY_CURRENT_USER, StoredText);
        ASSERT_EQ(temp.registry().RegOpenKeyEx(HKEY_CURRENT_USER, Product, KEY_WRITE_ACCESS, &key),
                  ERROR_SUCCESS);
    }
    void TearDown() override { temp.registry().RegCloseKey(key); }

    QString file() const { return QString::fromStdString(temp.paths().user); }
    // Drops the file name, for example "/s/halvern/user.reg" becomes "/s/halvern".
    QString folder() const { return file().section('/', 0, -2); }
    // Hidden files are included, so temporaries whose names start with a dot would also show.
    QStringList folderEntries() const {
        return QDir(folder()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot |
                                        QDir::Hidden);
    }
    // Every way of changing the hive, each of which must answer expected.
    void expectEveryWriteAnswers(std::int32_t expected) {
        RegistryApi& r = temp.registry();
        HKEY created = 0;
        // Four different writes: creating a subkey, changing an existing value, adding a value and
        // deleting one.
        EXPECT_EQ(
            r.RegCreateKeyEx(HKEY_CURRENT_USER, Product + "\\New", KEY_WRITE_ACCESS, &created),
            expected);
        EXPECT_EQ(setText(r, key, "SiteName", "South"), expected);
        EXPECT_EQ(setText(r, key, "Added", "1"), expected);
        EXPECT_EQ(r.RegDeleteValue(key, "Limit"), expected);
    }

    TemporaryRegistry temp;
    HKEY key = 0;
};

} // namespace

// Opening a missing key reports FILE_NOT_FOUND. Value names match regardless of case. A buffer
// announced as zero bytes gets MORE_DATA along with the size it needs. A second delete or close
// reports that nothing is there, and a closed handle refuses use. A handle opened for reading
// refuses writes.
TEST(HiveFileRegistry, AnswersWithTheRegistryResultCodes) {
    TemporaryRegistry temp;
    RegistryApi& r = temp.registry();
    HKEY key = 0;
    EXPECT_EQ(r.RegOpenKeyEx(HKEY_CURRENT_USER, Product, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    // The trailing backslash still names Product, since the later read-only open of Product
    // succeeds.
    ASSERT_EQ(r.RegCreateKeyEx(HKEY_CURRENT_USER, Product + "\\", KEY_WRITE_ACCESS, &key),
              ERROR_SUCCESS);
    EXPECT_EQ(setText(r, key, "ComPort", "3"), ERROR_SUCCESS);

    std::uint32_t type = 0, size = 0;
    EXPECT_EQ(r.RegQueryValueEx(key, "comport", &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(size, 1u);
    std::uint8_t small[1];
    // The buffer has room for one byte, but its size is given as zero.
    std::uint32_t none = 0;
    EXPECT_EQ(r.RegQueryValueEx(key, "ComPort", &type, small, &none), ERROR_MORE_DATA);
    EXPECT_EQ(none, 1u);
    EXPECT_EQ(r.RegQueryValueEx(key, "Missing", &type, nullptr, &size), ERROR_FILE_NOT_FOUND);

    EXPECT_EQ(r.RegDeleteValue(key, "ComPort"), ERROR_SUCCESS);
    EXPECT_EQ(r.RegDeleteValue(key, "ComPort"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(r.RegCloseKey(key), ERROR_SUCCESS);
    EXPECT_EQ(r.RegCloseKey(key), ERROR_INVALID_HANDLE);
    EXPECT_EQ(r.RegQueryValueEx(key, "ComPort", &type, nullptr, &size), ERROR_INVALID_HANDLE);

    HKEY readOnly = 0;
    ASSERT_EQ(r.RegOpenKeyEx(HKEY_CURRENT_USER, Product, KEY_READ, &readOnly), ERROR_SUCCESS);
    EXPECT_EQ(setText(r, readOnly, "X", "1"), ERROR_ACCESS_DENIED);
    r.RegCloseKey(readOnly);
}

// A value created under the machine root goes only into the machine hive, in readable .reg text;
// the user hive stays empty.
TEST(HiveFileRegistry, KeepsEachHiveInItsOwnReadableFile) {
    TemporaryRegistry temp;
    RegistryApi& r = temp.registry();
    HKEY key = 0;
    ASSERT_EQ(
        r.RegCreateKeyEx(HKEY_LOCAL_MACHINE, Product + "\\MultiPortStub", KEY_WRITE_ACCESS, &key),
        ERROR_SUCCESS);
    setText(r, key, "Port1Tag", "First door");
    r.RegCloseKey(key);

    const QString machine = temp.readHive(HKEY_LOCAL_MACHINE);
    EXPECT_TRUE(machine.startsWith("Windows Registry Editor Version 5.00\n"));
    EXPECT_TRUE(
        machine.contains("[HKEY_LOCAL_MACHINE\\Software\\Halvern\\Brantock\\MultiPortStub]\n"
                         "\"Port1Tag\"=\"First door\"\n"));
    EXPECT_TRUE(temp.readHive(HKEY_CURRENT_USER).isEmpty());

    // Another process (here: another registry object) sees the value at once.
    HiveFileRegistry other(temp.paths());
    // The second object gets the value from the file, not from anything the first object holds in
    // memory.
    EXPECT_EQ(queryText(other, HKEY_LOCAL_MACHINE, Product + "\\MultiPortStub", "Port1Tag"),
              "First door");
}

// The second hand-written file lacks the version header, yet its value is read. Each query picks
// up the file's current content.
TEST(HiveFileRegistry, SeesChangesMadeByHandToTheFile) {
    TemporaryRegistry temp;
    temp.writeHive(HKEY_CURRENT_USER, "Windows Registry Editor Version 5.00\n\n"
                                      "[HKEY_CURRENT_USER\\Software\\Halvern\\Brantock]\n"
                                      "\"SiteName\"=\"North\"\n");
    EXPECT_EQ(queryText(temp.registry(), HKEY_CURRENT_USER, Product, "SiteName"), "North");
    temp.writeHive(HKEY_CURRENT_USER, "[HKEY_CURRENT_USER\\Software\\Halvern\\Brantock]\n"
                                      "\"SiteName\"=\"South gate\"\n");
    EXPECT_EQ(queryText(temp.registry(), HKEY_CURRENT_USER, Product, "SiteName"), "South gate");
}

// The value type that is not understood and the cut-off last line must still appear in the file
// after a write that adds a value.
TEST(HiveFileRegistry, WriteKeepsDamagedFileContent) {
    TemporaryRegistry temp;
    temp.writeHive(HKEY_CURRENT_USER, "Windows Registry Editor Version 5.00\n\n"
                                      "[HKEY_CURRENT_USER\\Software\\Halvern\\Brantock]\n"
                                      "\"Keep\"=\"yes\"\n"
                                      "\"Unknown\"=float:1.5\n"
                                      "\"Cut\"=\"half a val");
    HKEY key = 0;
    ASSERT_EQ(temp.registry().RegCreateKeyEx(HKEY_CURRENT_USER, Product, KEY_WRITE_ACCESS, &key),
              ERROR_SUCCESS);
    EXPECT_EQ(setText(temp.registry(), key, "Added", "1"), ERROR_SUCCESS);
    temp.registry().RegCloseKey(key);

    EXPECT_EQ(queryText(temp.registry(), HKEY_CURRENT_USER, Product, "Keep"), "yes");
    EXPECT_EQ(queryText(temp.registry(), HKEY_CURRENT_USER, Product, "Added"), "1");
    const QString text = temp.readHive(HKEY_CURRENT_USER);
    EXPECT_TRUE(text.contains("\"Unknown\"=float:1.5"));
    EXPECT_TRUE(text.contains("\"Cut\"=\"half a val"));
}

// HivePaths::under places every hive in the scratch folder. Only the machine hive and the
// autostart folder are then moved below a plain file, so only they cannot be created.
TEST(HiveFileRegistry, HiveThatCannotBeWrittenAnswersAccessDenied) {
    ScratchFolder folder;
    HivePaths paths = HivePaths::under(folder.stdPath());
    // The hive's folder is taken by a plain file, so nothing can be created there.
    QFile blocker(folder.file("blocked"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    paths.machine = folder.stdPath() + "/blocked/halvern/machine.reg";
    paths.autostart = folder.stdPath() + "/blocked/autostart";
    HiveFileRegistry r(paths);

    HKEY key = 0;
    EXPECT_EQ(r.RegCreateKeyEx(HKEY_LOCAL_MACHINE, Product, KEY_WRITE_ACCESS, &key),
              ERROR_ACCESS_DENIED);
    EXPECT_EQ(
        r.RegCreateKeyEx(HKEY_LOCAL_MACHINE, HiveFileRegistry::RunKey, KEY_WRITE_ACCESS, &key),
        ERROR_ACCESS_DENIED);
    EXPECT_EQ(r.RegOpenKeyEx(HKEY_LOCAL_MACHINE, HiveFileRegistry::RunKey, KEY_WRITE_ACCESS, &key),
              ERROR_ACCESS_DENIED);
    // Reading the same hive is no error: there is simply nothing in it.
    EXPECT_EQ(r.RegOpenKeyEx(HKEY_LOCAL_MACHINE, Product, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    // The user's hive is unaffected.
    EXPECT_EQ(r.RegCreateKeyEx(HKEY_CURRENT_USER, Product, KEY_WRITE_ACCESS, &key), ERROR_SUCCESS);
}

TEST(HiveFileRegistry, ReadOnlyFolderAnswersAccessDeniedForOrdinaryUsers) {
    // Root ignores the mode bits, so the refusal could not be seen.
    if (::geteuid() == 0)
        GTEST_SKIP() << "file permissions do not bind root";
    TemporaryRegistry temp;
    HKEY key = 0;
    ASSERT_EQ(temp.registry().RegCreateKeyEx(HKEY_LOCAL_MACHINE, Product, KEY_WRITE_ACCESS, &key),
              ERROR_SUCCESS);
    temp.registry().RegCloseKey(key);
    const QString folder = QString::fromStdString(temp.paths().machine).section('/', 0, -2);
    // 0500 on the hive's folder: the file stays readable, but nothing in the folder can be written
    // or replaced.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    EXPECT_EQ(temp.registry().RegOpenKeyEx(HKEY_LOCAL_MACHINE, Product, KEY_WRITE_ACCESS, &key),
              ERROR_ACCESS_DENIED);
    // Gives the owner write permission back. The EXPECT before it does not stop the test, so this
    // runs either way.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST(HiveFileRegistry, TwoProcessesWritingAtOnceLoseNothing) {
    TemporaryRegistry temp;
    // Drops three trailing path parts. For example, "/s/cfg/halvern/user.reg" becomes "/s", the
    // folder hive_writer takes.
    const QString folder = QString::fromStdString(temp.paths().user).section('/', 0, -4);
    const QString writer = QCoreApplication::applicationDirPath() + "/hive_writer";
    QProcess a, b;
    // Each helper writes 500 values, named by the prefix and a number and holding that number, as
    // the checks below read them back. Both run at once, so every read-modify-write must keep the
    // other's values.
    a.start(writer, {folder, "A", "500"});
    b.start(writer, {folder, "B", "500"});
    ASSERT_TRUE(a.waitForFinished(120000));
    ASSERT_TRUE(b.waitForFinished(120000));
    ASSERT_EQ(a.exitCode(), 0) << a.readAllStandardError().toStdString();
    ASSERT_EQ(b.exitCode(), 0) << b.readAllStandardError().toStdString();

    int found = 0;
    for (const char* prefix : {"A", "B"})
        for (int i = 0; i < 500; ++i)
            if (queryText(temp.registry(), HKEY_CURRENT_USER, Product,
                          prefix + std::to_string(i)) == std::to_string(i))
                ++found;
    // 1000 is 500 values from each of the two writers.
    EXPECT_EQ(found, 1000);
}

// A Run key value becomes a Brantock.desktop file named after the value and is not stored in the
// hive. Reading and deleting match the name regardless of case, and deleting removes the file.
TEST(HiveFileRegistry, RunKeyValuesAreAutostartEntries) {
    TemporaryRegistry temp;
    RegistryApi& r = temp.registry();
    HKEY key = 0;
    ASSERT_EQ(
        r.RegCreateKeyEx(HKEY_LOCAL_MACHINE, HiveFileRegistry::RunKey, KEY_WRITE_ACCESS, &key),
        ERROR_SUCCESS);
    const std::string command = "\"/opt/brantock/brantockmultiportloader\" now\\then";
    EXPECT_EQ(setText(r, key, "Brantock", command), ERROR_SUCCESS);

    QFile entry(QString::fromStdString(temp.paths().autostart) + "/Brantock.desktop");
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    const QString content = QString::fromUtf8(entry.readAll());
    EXPECT_TRUE(content.startsWith("[Desktop Entry]\n"));
    EXPECT_TRUE(content.contains("\nType=Application\n"));
    // The command runs as it reads: "now\then" is one argument, quoted for its backslash.
    EXPECT_TRUE(
        content.contains("\nExec=/opt/brantock/brantockmultiportloader \"now\\\\\\\\then\"\n"));
    EXPECT_FALSE(temp.readHive(HKEY_LOCAL_MACHINE).contains("Brantock.desktop"));

    // The query gives back the exact command, quotes and backslash included, even though the Exec
    // line holds it differently.
    EXPECT_EQ(queryText(r, HKEY_LOCAL_MACHINE, HiveFileRegistry::RunKey, "BRANTOCK"), command);
    EXPECT_EQ(r.RegDeleteValue(key, "brantock"), ERROR_SUCCESS);
    EXPECT_FALSE(entry.exists());
    EXPECT_EQ(r.RegDeleteValue(key, "Brantock"), ERROR_FILE_NOT_FOUND);
    std::int32_t rc = 0;
    queryText(r, HKEY_LOCAL_MACHINE, HiveFileRegistry::RunKey, "Brantock", &rc);
    EXPECT_EQ(rc, ERROR_FILE_NOT_FOUND);
    r.RegCloseKey(key);
}

TEST(HiveFileRegistry, AProgramPathRunsAsOneArgumentAndReadsBackExactly) {
    TemporaryRegistry temp;
    RegistryApi& r = temp.registry();
    HKEY key = 0;
    ASSERT_EQ(
        r.RegCreateKeyEx(HKEY_LOCAL_MACHINE, HiveFileRegistry::RunKey, KEY_WRITE_ACCESS, &key),
        ERROR_SUCCESS);
    // The Exec= line as the file holds it: string escapes (\\ for \) over the quoting.
    const std::pair<std::string, std::string> cases[] = {
        {"/opt/brantock/brantock", "/opt/brantock/brantock"},
        {"/tmp/My Apps/brantock", "\"/tmp/My Apps/brantock\""},
        {"/tmp/my bin $HOME %f/brantock", "\"/tmp/my bin \\\\$HOME %%f/brantock\""},
        {"/tmp/a\"b`c\\d/brantock", "\"/tmp/a\\\\\"b\\\\`c\\\\\\\\d/brantock\""},
        {"/tmp/100%/brantock", "/tmp/100%%/brantock"},
        {" /lead", "\" /lead\""},
    };
    const QString file = QString::fromStdString(temp.paths().autostart) + "/Brantock.desktop";
    for (const auto& [path, exec] : cases) {
        // Each case overwrites the same value, so the entry file is rewritten every time.
        ASSERT_EQ(setText(r, key, "Brantock", path), ERROR_SUCCESS) << path;
        QFile entry(file);
        ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
        const QString content = QString::fromUtf8(entry.readAll());
        EXPECT_TRUE(content.contains(QString::fromStdString("\nExec=" + exec + "\n")))
            << path << "\n"
            << content.toStdString();
        EXPECT_EQ(queryText(r, HKEY_LOCAL_MACHINE, HiveFileRegistry::RunKey, "Brantock"), path);
    }
    r.RegCloseKey(key);
}

// A desktop entry written by hand reads back as the command it runs: quotes are removed and
// escapes undone, so "\\$d" in the file becomes "$d" and "%%" becomes "%". An entry without an
// Exec line reads as an empty value.
TEST(HiveFileRegistry, AnEntryWrittenByHandReadsAsTheCommandItRuns) {
    TemporaryRegistry temp;
    const QString folder = QString::fromStdString(temp.paths().autostart);
    QDir().mkpath(folder);
    const std::pair<const char*, std::string> cases[] = {
        {"Exec=\"/tmp/My Apps/brantock\"", "/tmp/My Apps/brantock"},
        {"Exec=/usr/bin/brantock", "/usr/bin/brantock"},
        {"Exec=\"/a b/c\\\\$d 5%%\" --x 50%%", "/a b/c$d 5% --x 50%"},
        {"Name=Brantock", ""},
    };
    for (const auto& [line, value] : cases) {
        QFile entry(folder + "/Brantock.desktop");
        ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
        entry.write(QByteArray("[Desktop Entry]\nType=Application\n") + line + "\n");
        entry.close();
        EXPECT_EQ(
            queryText(temp.registry(), HKEY_LOCAL_MACHINE, HiveFileRegistry::RunKey, "Brantock"),
            value)
            << line;
    }
}

// Relative entries in XDG_CONFIG_DIRS are passed over and the first absolute one wins. The
// trailing slash of XDG_CONFIG_HOME is not doubled. An empty XDG_CONFIG_HOME falls back to
// $HOME/.config, and an unset XDG_CONFIG_DIRS falls back to /etc/xdg.
TEST(HivePaths, FollowTheXdgFolders) {
    const QByteArray home = qgetenv("XDG_CONFIG_HOME");
    const QByteArray dirs = qgetenv("XDG_CONFIG_DIRS");
    qputenv("XDG_CONFIG_HOME", "/cfg/home/");
    qputenv("XDG_CONFIG_DIRS", "relative:/etc/first:/etc/second");
    HivePaths p = HivePaths::fromEnvironment();
    EXPECT_EQ(p.user, "/cfg/home/halvern/user.reg");
    EXPECT_EQ(p.machine, "/etc/first/halvern/machine.reg");
    EXPECT_EQ(p.classes, "/etc/first/halvern/classes.reg");
    EXPECT_EQ(p.autostart, "/etc/first/autostart");
    qunsetenv("XDG_CONFIG_DIRS");
    qputenv("XDG_CONFIG_HOME", "");
    p = HivePaths::fromEnvironment();
    EXPECT_EQ(p.machine, "/etc/xdg/halvern/machine.reg");
    EXPECT_EQ(p.user, qgetenv("HOME").toStdString() + "/.config/halvern/user.reg");
    // Puts the variables back for later tests. EXPECT failures do not stop the test before this.
    qputenv("XDG_CONFIG_HOME", home);
    qputenv("XDG_CONFIG_DIRS", dirs);
}

TEST_F(StoredHive, DirectoryInPlaceOfTheFileRefusesWritesAndIsLeftAlone) {
    // A hive that exists but cannot be read whole; a directory does this even for root.
    ASSERT_TRUE(QFile::remove(file()));
    ASSERT_TRUE(QDir().mkdir(file()));
    QFile inside(file() + "/keep");
    ASSERT_TRUE(inside.open(QIODevice::WriteOnly));
    inside.close();

    expectEveryWriteAnswers(ERROR_ACCESS_DENIED);
    // A write must neither remove the directory nor replace it with a hive file.
    EXPECT_TRUE(QFileInfo(file()).isDir());
    EXPECT_TRUE(QFile::exists(file() + "/keep"));
    std::int32_t rc = 0;
    queryText(temp.registry(), HKEY_CURRENT_USER, Product, "SiteName", &rc);
    // A hive that cannot be read counts as absent for reading.
    EXPECT_EQ(rc, ERROR_FILE_NOT_FOUND);
}

TEST_F(StoredHive, PipeOrDeviceInPlaceOfTheFileIsNeitherReadNorReplaced) {
    // A pipe would hold every read and write up for ever, a device would never end.
    for (const char* kind : {"fifo", "/dev/zero", "/dev/null"}) {
        SCOPED_TRACE(kind);
        // Removes whatever the previous kind left, so the path is free for mkfifo or the link.
        QFile::remove(file());
        if (QByteArray(kind) == "fifo")
            ASSERT_EQ(::mkfifo(QFile::encodeName(file()).constData(), 0600), 0);
        else
            ASSERT_TRUE(QFile::link(kind, file()));
        std::int32_t rc = 0;
        queryText(temp.registry(), HKEY_CURRENT_USER, Product, "SiteName", &rc);
        EXPECT_EQ(rc, ERROR_FILE_NOT_FOUND);
        expectEveryWriteAnswers(ERROR_ACCESS_DENIED);
        // Nothing may have put a freshly written regular file in place of the fifo or the link.
        EXPECT_FALSE(QFileInfo(file()).isFile() && !QFileInfo(file()).isSymLink());
    }
}

// The link must stay a link, and the write must reach its target with the old values kept.
TEST_F(StoredHive, ALinkedHiveIsWrittenThroughItsLink) {
    const QString real = folder() + "/real.reg";
    ASSERT_TRUE(QFile::rename(file(), real));
    ASSERT_TRUE(QFile::link(real, file()));
    EXPECT_EQ(setText(temp.registry(), key, "Added", "1"), ERROR_SUCCESS);
    EXPECT_TRUE(QFileInfo(file()).isSymLink());
    QFile target(real);
    ASSERT_TRUE(target.open(QIODevice::ReadOnly));
    const QByteArray text = target.readAll();
    EXPECT_TRUE(text.contains("\"Added\"=\"1\""));
    EXPECT_TRUE(text.contains("\"SiteName\"=\"North\""));
}

// After root rewrites the hive, the file must still have its earlier user and group as owner.
TEST_F(StoredHive, RootRewritingAUsersHiveLeavesItTheUsers) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a file to another user";
    const passwd* nobody = ::getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    ASSERT_EQ(::chown(QFile::encodeName(file()).constData(), nobody->pw_uid, nobody->pw_gid), 0);
    EXPECT_EQ(setText(temp.registry(), key, "Added", "1"), ERROR_SUCCESS);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(file()).constData(), &st), 0);
    EXPECT_EQ(st.st_uid, nobody->pw_uid);
    EXPECT_EQ(st.st_gid, nobody->pw_gid);
}

TEST_F(StoredHive, FileWhoseReadingFailsRefusesWritesAndIsLeftAlone) {
    // Reading a process's own memory at offset 0 fails with an I/O error, for root too.
    ASSERT_TRUE(QFile::remove(file()));
    ASSERT_TRUE(QFile::link("/proc/self/mem", file()));

    expectEveryWriteAnswers(ERROR_ACCESS_DENIED);
    // The link is left as it was, not replaced by a written file.
    EXPECT_EQ(QFileInfo(file()).symLinkTarget(), "/proc/self/mem");
    std::int32_t rc = 0;
    queryText(temp.registry(), HKEY_CURRENT_USER, Product, "SiteName", &rc);
    EXPECT_EQ(rc, ERROR_FILE_NOT_FOUND);
}

TEST_F(StoredHive, FileThatCannotBeReadOrWrittenRefusesWritesForOrdinaryUsers) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "file permissions do not bind root";
    struct Case {
        QFile::Permissions mode;
        bool readable;
    };
    // A readable but unwritable file (0444) refuses writes but still serves reads. Unreadable
    // modes (0200 and 0000) make the hive count as absent, so opening for write reports
    // FILE_NOT_FOUND rather than ACCESS_DENIED.
    const Case cases[] = {
        {QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther, true}, // 0444
        {QFile::WriteOwner, false},                                     // 0200
        {{}, false},                                                    // 0000
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode));
        // Restores the content on each pass, after the previous pass set the owner's read and
        // write bits back.
        temp.writeHive(HKEY_CURRENT_USER, StoredText);
        ASSERT_TRUE(QFile::setPermissions(file(), c.mode));

        expectEveryWriteAnswers(ERROR_ACCESS_DENIED);
        HKEY other = 0;
        EXPECT_EQ(
            temp.registry().RegOpenKeyEx(HKEY_CURRENT_USER, Product, KEY_WRITE_ACCESS, &other),
            c.readable ? ERROR_ACCESS_DENIED : ERROR_FILE_NOT_FOUND);
        std::int32_t rc = 0;
        const std::string site =
            queryText(temp.registry(), HKEY_CURRENT_USER, Product, "SiteName", &rc);
        EXPECT_EQ(rc, c.readable ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND);
        EXPECT_EQ(site, c.readable ? "North" : "");

        // The owner needs read and write back for readHive here and for the next pass's writeHive.
        ASSERT_TRUE(QFile::setPermissions(file(), QFile::ReadOwner | QFile::WriteOwner));
        EXPECT_EQ(temp.readHive(HKEY_CURRENT_USER).toUtf8(), StoredText);
    }
}

TEST_F(StoredHive, NamesWithControlCharactersAreRefusedAndTouchNothing) {
    // Newline, carriage return, tab, zero and delete are refused as value names, key names and
    // subkey paths alike. The second name, written raw, would start a new key line in the file and
    // set SiteName there. The std::string constructor with a length keeps the zero byte, which a
    // plain literal would end at.
    const std::string names[] = {
        "Line\nbreak",
        "\n[HKEY_CURRENT_USER\\Software\\Halvern\\Brantock]\n\"SiteName\"",
        "Carriage\rreturn",
        "Tab\there",
        std::string("Zero\0byte", 9),
        "Delete\x7f",
    };
    RegistryApi& r = temp.registry();
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        EXPECT_EQ(setText(r, key, name, "Overwritten"), ERROR_INVALID_PARAMETER);
        HKEY created = 0;
        EXPECT_EQ(
            r.RegCreateKeyEx(HKEY_CURRENT_USER, Product + "\\" + name, KEY_WRITE_ACCESS, &created),
            ERROR_INVALID_PARAMETER);
        EXPECT_EQ(r.RegCreateKeyEx(key, name + "\\Below", KEY_WRITE_ACCESS, &created),
                  ERROR_INVALID_PARAMETER);
    }
    // The unchanged file and values show that no refused call wrote anything.
    EXPECT_EQ(temp.readHive(HKEY_CURRENT_USER).toUtf8(), StoredText);
    EXPECT_EQ(queryText(r, HKEY_CURRENT_USER, Product, "SiteName"), "North");
    EXPECT_EQ(queryText(r, HKEY_CURRENT_USER, Product + "\\Ports", "Port1"), "/dev/ttyS0");
}

TEST_F(StoredHive, WhatAnotherWriterChangedIsReadAndKeptByTheNextWrite) {
    RegistryApi& r = temp.registry();
    const QString hiveWriter = QCoreApplication::applicationDirPath() + "/hive_writer";
    const struct {
        const char* writer;
        std::function<void()> change;
        std::string name, expected;
    } cases[] = {
        {"another registry, replacing the file",
         [&] {
             HiveFileRegistry other(temp.paths());
             HKEY k = 0;
             ASSERT_EQ(other.RegOpenKeyEx(HKEY_CURRENT_USER, Product, KEY_WRITE_ACCESS, &k),
                       ERROR_SUCCESS);
             ASSERT_EQ(setText(other, k, "SiteName", "South"), ERROR_SUCCESS);
             other.RegCloseKey(k);
         },
         "SiteName", "South"},
        {"another process",
         [&] {
             QProcess writer;
             // A count of 1 makes the helper write Other0 = "0".
             writer.start(hiveWriter, {file().section('/', 0, -4), "Other", "1"});
             ASSERT_TRUE(writer.waitForFinished(60000));
             ASSERT_EQ(writer.exitCode(), 0);
         },
         "Other0", "0"},
        // An editor writing in place, at the same size, within one tick of the file clock.
        {"in place, keeping the file's size, inode and times",
         [&] {
             const QByteArray path = QFile::encodeName(file());
             struct stat before {};
             ASSERT_EQ(::stat(path.constData(), &before), 0);
             QFile f(file());
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             const QByteArray text = f.readAll().replace("\"North\"", "\"South\"");
             ASSERT_TRUE(f.seek(0));
             ASSERT_EQ(f.write(text), text.size());
             f.close();
             // Puts back the old times. "North" and "South" have the same length and the inode
             // stays the same, so the change cannot be seen from size, inode or time.
             const timespec times[2] = {before.st_atim, before.st_mtim};
             ASSERT_EQ(::utimensat(AT_FDCWD, path.constData(), times, 0), 0);
             struct stat after {};
             ASSERT_EQ(::stat(path.constData(), &after), 0);
             ASSERT_EQ(after.st_ino, before.st_ino);
             ASSERT_EQ(after.st_size, before.st_size);
         },
         "SiteName", "South"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.writer);
        // Restores the file so that one case's change does not carry into the next.
        temp.writeHive(HKEY_CURRENT_USER, StoredText);
        // This process has written the hive and read it since, so it holds it parsed.
        ASSERT_EQ(setText(r, key, "Added", "1"), ERROR_SUCCESS);
        ASSERT_EQ(queryText(r, HKEY_CURRENT_USER, Product, "SiteName"), "North");

        c.change();
        // The first query must see the outside change. After this process's own write it must
        // still be there, both for this object and for a fresh one that knows only the file.
        EXPECT_EQ(queryText(r, HKEY_CURRENT_USER, Product, c.name), c.expected);
        ASSERT_EQ(setText(r, key, "Added", "2"), ERROR_SUCCESS);
        EXPECT_EQ(queryText(r, HKEY_CURRENT_USER, Product, c.name), c.expected);
        HiveFileRegistry fresh(temp.paths());
        EXPECT_EQ(queryText(fresh, HKEY_CURRENT_USER, Product, c.name), c.expected);
        EXPECT_EQ(queryText(fresh, HKEY_CURRENT_USER, Product, "Added"), "2");
    }
}

TEST(HiveFileRegistry, DamagedLinesSurviveARewriteByteForByte) {
    using namespace std::string_literals;
    // Each is a line's bytes up to its "\n": carriage returns at either end, alone inside,
    // doubled before the line feed, bytes that are not UTF-8, a zero, a broken hex list.
    const std::string damaged[] = {
        "trailing carriage return\r"s,
        "two of them\r\r"s,
        "lone\rcarriage return inside"s,
        "\rleading carriage return"s,
        "\"Bad\"=dword:xyz\r"s,
        "\"Torn\"=\"C:\\\\da\r"s,
        "not UTF-8 \xff\xfe \xc3 \xc0\xaf\r"s,
        "\x01\x02 a zero \0 and junk"s,
        "\"Cut\"=hex:01,02,\\\r"s,
        "0g,zz\r"s,
        "[not a header\r"s,
        "\r\r\r x"s,
    };
    const std::size_t count = std::size(damaged);
    // Every line takes its turn as the last one, which has no line feed.
    for (std::size_t last = 0; last < count; ++last) {
        SCOPED_TRACE(last);
        // The header lines end in "\r\n", and "Good" must still read as "1", so these line ends
        // are accepted.
        std::string file = "Windows Registry Editor Version 5.00\r\n\r\n"
                           "[HKEY_CURRENT_USER\\Software\\Halvern\\Brantock]\r\n"
                           "\"Good\"=\"1\"\r\n";
        // Starts at damaged[last + 1] and wraps around, so damaged[last] comes at the end. For
        // count 12 and last 0, the order is 1, 2, …, 11, 0.
        for (std::size_t i = 1; i <= count; ++i) {
            file += damaged[(last + i) % count];
            if (i < count)
                file += '\n';
        }
        TemporaryRegistry temp;
        temp.writeHive(HKEY_CURRENT_USER, QByteArray::fromStdString(file));
        RegistryApi& r = temp.registry();
        HKEY key = 0;
        ASSERT_EQ(r.RegOpenKeyEx(HKEY_CURRENT_USER, Product, KEY_WRITE_ACCESS, &key),
                  ERROR_SUCCESS);
        ASSERT_EQ(setText(r, key, "Added", "2"), ERROR_SUCCESS);
        r.RegCloseKey(key);

        QFile hive(QString::fromStdString(temp.paths().user));
        ASSERT_TRUE(hive.open(QIODevice::ReadOnly));
        const std::string rewritten = hive.readAll().toStdString();
        for (const std::string& line : damaged) {
            // Each line must appear exactly once between line feeds, so after the rewrite the
            // former last line is followed by a line feed. The second find, starting past the
            // first hit, rules out a copy.
            const std::size_t at = rewritten.find('\n' + line + '\n');
            EXPECT_NE(at, std::string::npos) << testing::PrintToString(line);
            EXPECT_EQ(rewritten.find('\n' + line + '\n', at + 1), std::string::npos);
        }
        EXPECT_EQ(queryText(r, HKEY_CURRENT_USER, Product, "Good"), "1");
        EXPECT_EQ(queryText(r, HKEY_CURRENT_USER, Product, "Added"), "2");
    }
}

TEST_F(StoredHive, WriterRemovesTheTemporaryFilesOfDeadWriters) {
    // What a writer killed between making its copy and renaming it leaves behind.
    const QStringList leftovers = {"user.reg.tmp-a8Fk2Q", "user.reg.tmp-000000"};
    // Not this hive's temporaries: a person's copy, and names of another shape.
    const QStringList others = {"user.reg.backup", "user.reg.tmp-short", "user.reg.tmp-a8Fk2Q.txt",
                                "other.reg.tmp-a8Fk2Q"};
    for (const QString& name : leftovers + others) {
        QFile f(folder() + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(StoredText);
    }
    EXPECT_EQ(setText(temp.registry(), key, "Added", "1"), ERROR_SUCCESS);

    QStringList expected = others;
    // Besides the hive, the write leaves its lock file, user.reg.lock.
    expected << "user.reg"
             << "user.reg.lock";
    expected.sort();
    EXPECT_EQ(folderEntries(), expected);
}

TEST(HiveFileRegistry, NewHiveAndItsLockFollowTheUmask) {
    const struct {
        ::mode_t umask;
        QFile::Permissions mode;
    } cases[] = {
        {077, QFile::ReadOwner | QFile::WriteOwner},
        {022, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther},
        {002, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup |
                  QFile::ReadOther},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.umask);
        TemporaryRegistry temp;
        // The umask is set only around the create and put back before the ASSERT, so a failed case
        // cannot leave it changed for later tests.
        const ::mode_t before = ::umask(c.umask);
        HKEY key = 0;
        const std::int32_t rc =
            temp.registry().RegCreateKeyEx(HKEY_CURRENT_USER, Product, KEY_WRITE_ACCESS, &key);
        ::umask(before);
        ASSERT_EQ(rc, ERROR_SUCCESS);
        temp.registry().RegCloseKey(key);
        const QString file = QString::fromStdString(temp.paths().user);
        const auto owner = [](const QString& path) {
            // Qt adds the user's own bits to the owner's; compare the real mode.
            return QFileInfo(path).permissions() &
                   ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
        };
        EXPECT_EQ(owner(file), c.mode);
        EXPECT_EQ(owner(file + ".lock"), c.mode);
    }
}
