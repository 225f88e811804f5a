/*
 * Installs the built suite once, into a prefix with a space in its path, and checks the result as
 * users get it. It checks which files land where, what the desktop and activation files name, and
 * that the installed programs start, count from a simulated serial port, answer on a private
 * message bus and end with code 0 on SIGTERM. Each program run uses ProgramEnvironment::under a
 * scratch home whose registry hives are written as files beneath it. The test then watches those
 * files and the data file from outside.
 */
#include "tests/support/DataFiles.h"
#include "tests/support/PrivateBus.h"
#include "tests/support/ProgramEnvironment.h"
#include "tests/support/TestEnvironment.h"

#include "platform/data/Connection.h"
#include "platform/data/Recordset.h"
#include "tools/portsim/PeerServer.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>

using namespace brantock;
using namespace brantock::testsupport;
using namespace std::chrono_literals;

namespace {

// A missing or unreadable file reads as empty text, so waits that poll for content simply keep
// waiting.
QString read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Makes the parent folders first, since the hive paths under a fresh scratch home do not exist
// yet.
void write(const QString& path, const QString& text) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
}

// The suite installed once into a prefix with a blank in its name, as a user's may have.
class Installed : public ::testing::Test {
protected:
    // Runs the install step once for the whole suite, with up to 120000 ms (two minutes) to
    // finish. The outcome and merged output are kept, so each test can fail with the installer's
    // output instead of the suite aborting.
    static void SetUpTestSuite() {
        folder = new ScratchFolder;
        prefix = folder->file("my prefix");
        QProcess install;
        install.setProcessChannelMode(QProcess::MergedChannels);
        install.start(BRANTOCK_CMAKE, {"--install", BRANTOCK_BUILD_DIR, "--prefix", prefix});
        installed = install.waitForFinished(120000) &&
                    install.exitStatus() == QProcess::NormalExit && install.exitCode() == 0;
        output = QString::fromUtf8(install.readAll());
    }
    // The scratch folder is held on the heap so the installed tree outlives each test and goes
    // only when the suite ends.
    static void TearDownTestSuite() {
        delete folder;
        folder = nullptr;
    }
    // Each test stops at once if the install failed and prints what the installer wrote.
    void SetUp() override { ASSERT_TRUE(installed) << output.toStdString(); }

    // The one folder where the programs and the files they look for beside them are installed.
    static QString programs() { return prefix + "/lib/brantock"; }

    static inline ScratchFolder* folder = nullptr;
    static inline QString prefix;
    static inline bool installed = false;
    static inline QString output;
};

} // namespace

// Each program must be executable, and each support file must be present beside them under the
// same folder.
TEST_F(Installed, TheProgramsAndWhatTheyFindBesideThemShareOneFolder) {
    for (const char* program :
         {"brantock", "brantockreports", "brantockmultiportconfig", "brantockmultiportloader"})
        EXPECT_TRUE(QFileInfo(programs() + "/" + program).isExecutable()) << program;
    for (const char* file : {"empty.hbt", "sounds/chime.wav", "sounds/Tones/high.wav",
                             "help/brantock.html", "BrantockReports.clsBrantockReports.service"})
        EXPECT_TRUE(QFileInfo::exists(programs() + "/" + file)) << file;
    // The template is the built one, a data file the programs accept once copied.
    EXPECT_EQ(read(programs() + "/empty.hbt").size(), read(DataFiles::templatePath()).size());
    EXPECT_TRUE(QFileInfo::exists(prefix + "/share/icons/hicolor/128x128/apps/brantock.png"));
    // Nothing of the tests or the tools is installed.
    EXPECT_FALSE(QFileInfo::exists(programs() + "/brantock-portsim"));
}

// Each desktop entry must open with the two fixed lines and quote its Exec path, which the space
// in the prefix makes necessary. Both copies of the activation file must quote the reports program
// too.
TEST_F(Installed, TheDesktopEntriesAndTheActivationFileNameTheInstalledPrograms) {
    const std::pair<const char*, const char*> entries[] = {
        {"brantock.desktop", "brantock"},
        {"brantockreports.desktop", "brantockreports"},
        {"brantockmultiportconfig.desktop", "brantockmultiportconfig"},
    };
    for (const auto& [entry, program] : entries) {
        const QString text = read(prefix + "/share/applications/" + entry);
        EXPECT_TRUE(text.startsWith("[Desktop Entry]\nType=Application\n")) << entry;
        EXPECT_TRUE(text.contains("\nExec=\"" + programs() + "/" + program + "\"\n")) << entry;
        EXPECT_TRUE(text.contains("\nIcon=brantock\n")) << entry;
    }
    for (const QString& service :
         {prefix + "/share/dbus-1/services/BrantockReports.clsBrantockReports.service",
          programs() + "/BrantockReports.clsBrantockReports.service"})
        EXPECT_TRUE(read(service).contains("Exec=\"" + programs() + "/brantockreports\""))
            << service.toStdString();
}

TEST_F(Installed, TheInstalledReportsProgramAnswersThroughItsActivationFile) {
    // The private bus's service folder is the installed one, so calling Run on the reports service
    // makes the bus start the program from its activation file.
    PrivateBus bus(prefix + "/share/dbus-1/services");
    ASSERT_TRUE(bus.started());
    QDBusConnection connection = bus.connect();
    ASSERT_TRUE(connection.isConnected());
    const QDBusMessage reply = connection.call(
        QDBusMessage::createMethodCall("BrantockReports.clsBrantockReports", "/clsBrantockReports",
                                       "BrantockReports._clsBrantockReports", "Run"),
        QDBus::Block, 30000);
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    // The pid the bus reports is resolved through /proc to show that the installed binary
    // answered; SIGTERM then ends it, since nothing else closes it.
    const uint pid = connection.interface()->servicePid("BrantockReports.clsBrantockReports");
    ASSERT_GT(pid, 0u);
    EXPECT_EQ(QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget(),
              programs() + "/brantockreports");
    ::kill(pid_t(pid), SIGTERM);
}

// The user hive names the data file, port 1, a debounce of 0 and a sound from the installed Tones
// theme, and the machine hive maps port 1 to the simulator's socket.
TEST_F(Installed, TheInstalledCounterFindsItsSoundsCountsFromASimulatedPortAndEndsOnSigterm) {
    ScratchFolder home;
    const QString data = home.file("data.hbd");
    ASSERT_TRUE(DataFiles::copyTemplate(data));
    const QString sound = programs() + "/sounds/Tones/high.wav";
    const QString socket = home.file("com1.sock");
    write(home.file("config/halvern/user.reg"),
          QStringLiteral("Windows Registry Editor Version 5.00\n\n"
                         "[HKEY_CURRENT_USER\\Software\\Halvern\\Brantock]\n"
                         "\"DatabasePath\"=\"%1\"\n\"ComPort\"=\"1\"\n\"DebounceTime\"=\"0\"\n"
                         "\"ThemeFolder\"=\"Tones\"\n\"TriggerSound\"=\"%2\"\n")
              .arg(data, sound));
    write(home.file("xdg/halvern/machine.reg"),
          QStringLiteral("Windows Registry Editor Version 5.00\n\n"
                         "[HKEY_LOCAL_MACHINE\\Software\\Halvern\\Brantock\\Ports]\n"
                         "\"Com1\"=\"sim:%1\"\n")
              .arg(socket));
    // The peer listens on the socket before the counter starts, so the counter's port check has
    // something to connect to.
    portsim::PeerServer peer(socket.toStdString());

    QProcess counter;
    const QProcessEnvironment env = ProgramEnvironment::under(home.path());
    counter.setProcessEnvironment(env);
    counter.setProcessChannelMode(QProcess::ForwardedChannels);
    counter.start(programs() + "/brantock", {});
    ASSERT_TRUE(counter.waitForStarted(5000));

    // Counting has started once the window's load wrote the sound selector's switch.
    const QString hive = home.file("config/halvern/user.reg");
    ASSERT_TRUE(QTest::qWaitFor([&] { return read(hive).contains("SoundSelector"); }, 20000))
        << read(hive).toStdString();
    // The counter must also have connected to the simulated port.
    ASSERT_TRUE(peer.waitClient(5s));
    EXPECT_TRUE(read(hive).contains("\"ThemeFolder\"=\"Tones\"")) << "the theme was found";
    EXPECT_TRUE(read(hive).contains(sound)) << "the sound was found";

    // Opens a fresh connection for each count, so each poll sees what the counter has written so
    // far.
    const auto rows = [&](const char* table) {
        platform::Connection cn;
        cn.Open(DataFiles::connectionText(data));
        return cn.Query(QStringLiteral("SELECT count(*) FROM ") + table).Fields(0).toLongLong();
    };
    // The first minute's activity row follows the start of counting.
    ASSERT_TRUE(QTest::qWaitFor([&] { return rows("AppActivity") > 0; }, 20000));
    // Three DSR pulses with no gap between them; with the debounce at 0, each is expected as its
    // own trigger row.
    peer.pulse(portsim::PeerServer::Line::Dsr, 3, 0us);
    EXPECT_TRUE(QTest::qWaitFor([&] { return rows("Triggers") == 3; }, 20000));
    // SIGTERM, as the session's end sends it: the window unloads and the program ends as by
    // any other way out, with what it logged kept.
    counter.terminate();
    // Ten seconds to end. Exit code 0, exactly one activity row, the three triggers kept and an
    // empty errors.log together show that the signal ended the program cleanly.
    ASSERT_TRUE(counter.waitForFinished(10000));
    EXPECT_EQ(counter.exitStatus(), QProcess::NormalExit) << "ended by the signal";
    EXPECT_EQ(counter.exitCode(), 0);
    EXPECT_EQ(rows("Triggers"), 3);
    EXPECT_EQ(rows("AppActivity"), 1);
    EXPECT_TRUE(read(home.file("state/halvern/errors.log")).isEmpty());
}

TEST_F(Installed, SigtermEndsEitherProgramWithZeroWhereverItWaitsOnTheUser) {
    // Where each waits: a counter whose port answers but which has no data file, in its
    // data-file dialog; the reports program in that dialog, and with its window open.
    enum class Waits { CounterDataFileDialog, ReportsDataFileDialog, ReportsWindow };
    for (const Waits waits :
         {Waits::CounterDataFileDialog, Waits::ReportsDataFileDialog, Waits::ReportsWindow}) {
        SCOPED_TRACE(int(waits));
        // Each case gets its own home, a hive that sets only the port (so no data file is stored),
        // a simulated port, and a private bus with no service files.
        ScratchFolder home;
        const QString hive = home.file("config/halvern/user.reg");
        const QString socket = home.file("com1.sock");
        write(hive, QStringLiteral("Windows Registry Editor Version 5.00\n\n"
                                   "[HKEY_CURRENT_USER\\Software\\Halvern\\Brantock]\n"
                                   "\"ComPort\"=\"1\"\n"));
        write(home.file("xdg/halvern/machine.reg"),
              QStringLiteral("Windows Registry Editor Version 5.00\n\n"
                             "[HKEY_LOCAL_MACHINE\\Software\\Halvern\\Brantock\\Ports]\n"
                             "\"Com1\"=\"sim:%1\"\n")
                  .arg(socket));
        portsim::PeerServer peer(socket.toStdString());
        PrivateBus bus(home.file("no-services"));
        ASSERT_TRUE(bus.started());
        QDBusConnection connection = bus.connect();
        const QString data = home.file("data.hbd");
        ASSERT_TRUE(DataFiles::copyTemplate(data));

        QProcess program;
        QProcessEnvironment env = ProgramEnvironment::under(home.path());
        // Points the program at the private bus's socket instead of the user's session bus.
        env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + bus.home().file("bus"));
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        // The counter and the reports program started without arguments have no stored data file
        // and stop at its dialog; with datapath= the reports program opens its window instead.
        if (waits == Waits::CounterDataFileDialog)
            program.start(programs() + "/brantock", {});
        else if (waits == Waits::ReportsDataFileDialog)
            program.start(programs() + "/brantockreports", {});
        else
            program.start(programs() + "/brantockreports", {"datapath=" + data});
        ASSERT_TRUE(program.waitForStarted(5000));

        if (waits == Waits::CounterDataFileDialog) {
            // The port has passed its check: the data file is asked for next.
            QByteArray sent;
            // The bytes are collected across polls until the program's name has been sent to the
            // peer, which marks the end of the port check.
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return (sent += peer.takeReceived()).contains("Brantock"); }, 20000));
        } else if (waits == Waits::ReportsWindow) {
            // The automation class is offered once the window has loaded.
            ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    // Polls the private bus until the reports service name is registered.
                    return connection.interface()
                        ->isServiceRegistered("BrantockReports.clsBrantockReports")
                        .value();
                },
                20000));
        }
        // A half-second pause lets the program settle into its wait before the signal.
        QTest::qWait(500);
        program.terminate();
        // A program still running after 10 s is taken as still waiting on the user.
        ASSERT_TRUE(program.waitForFinished(10000)) << "still waiting on the user";
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << "ended by the signal";
        EXPECT_EQ(program.exitCode(), 0);
        EXPECT_FALSE(read(hive).contains("DatabasePath")) << "nothing chosen is stored";
        EXPECT_TRUE(read(home.file("state/halvern/errors.log")).isEmpty());
        // Kills a program that outlived the signal, so the next case starts with no process left
        // behind.
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished(5000);
        }
    }
}

TEST_F(Installed, TheInstalledConfigurationProgramWritesTheInstalledLaunchersEntry) {
    ScratchFolder home;
    // An entry for the launcher in other letters: the window's load checks its box, and the
    // box's handler writes the entry again, naming the launcher beside the program.
    const QString loader = programs() + "/brantockmultiportloader";
    // The entry names the launcher in upper case; the test passes once the running configuration
    // program has rewritten it with the exact installed path, and then ends the program.
    const QString entry = home.file("xdg/autostart/Brantock.desktop");
    write(entry,
          "[Desktop Entry]\nType=Application\nName=Brantock\nExec=" + loader.toUpper() + "\n");
    QProcess config;
    const QProcessEnvironment env = ProgramEnvironment::under(home.path());
    config.setProcessEnvironment(env);
    config.start(programs() + "/brantockmultiportconfig", {});
    ASSERT_TRUE(config.waitForStarted(5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return read(entry).contains(loader); }, 20000))
        << read(entry).toStdString();
    config.terminate();
    config.waitForFinished(5000);
}
