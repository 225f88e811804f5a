/*
 * Tests the counter's options window: its designed layout, what it loads from stored settings when
 * the Tools menu opens it, and how each control writes its setting at once and changes the running
 * trigger engine. The tests also cover the lockout-time box's filtering and clamping, start-up
 * entries, the tray icon, the port and data-file dialogs, and closing. The OptionsWindow fixture
 * gives every test a temporary registry, simulated ports, scripted error and message sinks, a mock
 * clock and a scratch data file. Tests store any extra settings first, then call start(), then
 * assign open() to options before using ui(). Helpers read settings back from the registry and
 * count rows in the data file's Triggers table.
 */
#include "tests/counter/support/MainWindowFixture.h"
#include "tests/counter/support/RecordingSoundPlayer.h"
#include "tests/counter/support/SimulatedPorts.h"
#include "tests/support/DataFiles.h"
#include "tests/support/MockClock.h"
#include "tests/support/ScriptedErrors.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TemporaryRegistry.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TextFit.h"
#include "tests/support/WindowButtons.h"

#include "counter/core/CounterSettings.h"
#include "counter/core/CounterState.h"
#include "counter/core/DataLogger.h"
#include "counter/core/OptionsChoice.h"
#include "counter/core/TriggerEngine.h"
#include "counter/frmInterface.h"
#include "counter/frmMain.h"
#include "counter/frmOptions.h"
#include "datafile_dialog/BrowseButton.h"
#include "datafile_dialog/frmSelectData.h"
#include "foundation/App.h"
#include "foundation/modbrUtils.h"
#include "foundation/modbrUtilsData.h"
#include "foundation/modRegistry.h"
#include "foundation/StartupEntry.h"
#include "platform/data/Connection.h"
#include "platform/data/Recordset.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace brantock;
using namespace brantock::counter;
using namespace brantock::counter::testsupport;
using namespace brantock::testsupport;
using Icon = CounterWindow::Icon;

namespace {

// Builds a time on the given day of one fixed month, so a test can move the mock clock forward a
// whole day by changing only the day argument (2 to 3 in NoDailyReset).
DateValue at(int day, int h, int m) {
    return DateValue::fromDateTime(QDate(2026, 3, day), QTime(h, m));
}

// Collects a combo box's item texts in list order, so a list can be compared with a single
// QStringList.
QStringList entries(const QComboBox* list) {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->itemText(i);
    return texts;
}

// The whole counter, started on port 1 with a data file from the template, and its options
// window opened from the Tools menu.
class OptionsWindow : public counter::testsupport::MainWindowFixture {
public:
    // Runs before every test body: the data path points at a fresh copy of the template in the
    // scratch folder, and port 1 is stored so the start-up finds a configured interface.
    OptionsWindow() {
        CommandLineDataPath = files.file("data.hbd");
        DataFiles::copyTemplate(CommandLineDataPath);
        store(settings::ComPort, "1");
    }
    // The port is served before the main window exists so its start-up can open it. A fatal
    // assertion here returns only from start(), so engine and logger stay null when counting did
    // not start.
    void start() {
        ports.serve(1);
        form = std::make_unique<frmMain>();
        form->Show();
        ASSERT_TRUE(CountingStarted);
        engine = &form->engine();
        logger = &form->logger();
    }
    // The window the Tools menu shows; a closed one is gone first.
    frmOptions* open() {
        // An earlier window closed with deferred deletion would still be a child of the main
        // window; flushing those events first leaves findChild only the window just shown.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        form->mnuToolsOptions_Click();
        auto* options = form->findChild<frmOptions*>();
        // A non-fatal check, so a missing window fails the test but still returns null to the
        // caller.
        EXPECT_TRUE(options && options->isVisible());
        return options;
    }
    // Reads through the options member, which tests set from open(); calling it before that
    // dereferences null.
    const frmOptionsUi& ui() const { return options->ui(); }

    static void store(const Setting& setting, const QString& value) {
        SetRegSetting(setting, value, RegistryHive);
    }
    static QString stored(const Setting& setting) {
        // Reads from the same hive the fixture writes to. "<missing>" comes back only when the
        // value was never written, which tests use to prove that a change handler did not run.
        return GetRegSetting(setting.name, QStringLiteral("<missing>"), setting.section, true,
                             RegistryHive);
    }
    // Opens a new connection to whatever file CommandLineDataPath names at the moment of the call.
    // The condition is pasted into the SQL, and the default "1" counts every row.
    qint64 rows(const QString& where = "1") const {
        platform::Connection cn;
        cn.Open(ConnectionString(CommandLineDataPath));
        return cn.Query("SELECT count(*) FROM Triggers WHERE " + where).Fields(0).toLongLong();
    }
    QStringList history() const {
        QStringList lines;
        for (int i = 0; i < form->ui().lstHistory->count(); ++i)
            lines << form->ui().lstHistory->item(i)->text();
        return lines;
    }
    // Gives the DSR, CTS and DCD lockout intervals in milliseconds, in that order. Tests compare
    // them with three equal values because one lockout time sets all three.
    QList<int> intervals() const {
        return {engine->timDSRdebounce().interval(), engine->timCTSDebounce().interval(),
                engine->timDCDDebounce().interval()};
    }
    // A press and a release of a manual button.
    static void pressAndRelease(const std::function<void(bool)>& button) {
        // True then false is one full press cycle. Which half counts depends on the selected edge
        // and switch type.
        button(true);
        button(false);
    }
    // Sends real key events, so the line edit's input filter and change handler run as they would
    // for a user.
    void type(const QString& keys) { QTest::keyClicks(ui().txtDebounceTime, keys); }
    // Selecting everything first makes the typed keys replace the whole text instead of being
    // inserted at the caret.
    void retype(const QString& keys) {
        ui().txtDebounceTime->selectAll();
        type(keys);
    }
    QString autostartEntry() const {
        // The desktop file lives in the temporary registry's autostart folder, so the test never
        // touches the real desktop.
        return QString::fromStdString(registry.paths().autostart) + "/Brantock.desktop";
    }
    static void setRunEntry(const QString& command) {
        // Writes the Run value under HKEY_LOCAL_MACHINE before start(), so the options load sees
        // an entry; a status other than 0 fails the calling test.
        ASSERT_EQ(RegSetKeyValue(HKEY_LOCAL_MACHINE, StartupEntry::RunKey,
                                 StartupEntry::RunValueName, command, platform::REG_SZ, true),
                  0);
    }
    static QString runEntry() {
        return Reg_QueryValue(HKEY_LOCAL_MACHINE, StartupEntry::RunKey, StartupEntry::RunValueName,
                              true)
            .toString();
    }

    // Declared before ports because ports is built from it; members are constructed in declaration
    // order.
    TemporaryRegistry registry;
    SimulatedPorts ports{registry};
    ScriptedErrors errors;
    ScriptedMessages boxes;
    RecordingSoundPlayer player;
    // The counter starts at 9:00 on day 2, which NoDailyReset later advances to day 3.
    MockClock clock{at(2, 9, 0)};
    ScratchFolder files;
    std::unique_ptr<frmMain> form;
    // engine, logger and options are borrowed, not owned. engine and logger come from form in
    // start(), and options is set from open().
    TriggerEngine* engine = nullptr;
    DataLogger* logger = nullptr;
    frmOptions* options = nullptr;
};

} // namespace

// Builds the dialog from its UI description alone, without a running counter, so these are the
// design-time texts, parents and states before any load code runs.
TEST(OptionsLayout, TheFramesControlsTextsAndDesignStatesAreAsDesigned) {
    QDialog dialog;
    frmOptionsUi ui;
    ui.setupUi(&dialog);
    EXPECT_EQ(dialog.windowTitle(), "Options");
    EXPECT_FALSE(dialog.isModal());

    const std::pair<QGroupBox*, const char*> frames[] = {
        {ui.fraSensorSettings, "Sensor interface settings"},
        {ui.fraAdditionalSensors, "Additional sensors"},
        {ui.fraPreferences, "Counter settings"},
        {ui.fraApplication, "Application settings"},
        {ui.fraDataFile, "Data file"},
    };
    for (const auto& [frame, caption] : frames)
        EXPECT_EQ(frame->title(), caption);

    // The three controls of the lockout row share this tooltip.
    const QString lockoutTip = "Time delay before a second trigger is counted (in seconds)";
    struct Text {
        QWidget* control;
        QWidget* frame;
        QString text;
        QString tip;
    };
    // Labels, buttons and line edits give their text; any other widget gives an empty string.
    const auto textOf = [](QWidget* w) {
        if (auto* l = qobject_cast<QLabel*>(w))
            return l->text();
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            return b->text();
        if (auto* e = qobject_cast<QLineEdit*>(w))
            return e->text();
        return QString();
    };
    const Text texts[] = {
        {ui.Label2, ui.fraSensorSettings, "Interface", ""},
        {ui.lblComPort, ui.fraSensorSettings, "Not specified", ""},
        {ui.cmdSelectPort, ui.fraSensorSettings, "Change interface", ""},
        {ui.Label6, ui.fraSensorSettings, "Trigger edge", ""},
        {ui.Label5, ui.fraSensorSettings, "Switch is normally", ""},
        {ui.Label1, ui.fraSensorSettings, "Wait", lockoutTip},
        {ui.txtDebounceTime, ui.fraSensorSettings, "0", lockoutTip},
        {ui.Label3, ui.fraSensorSettings, "second(s) before accepting another count", lockoutTip},
        {ui.lblSecondSensor, ui.fraAdditionalSensors, "Sensor 2", ""},
        {ui.Label4, ui.fraAdditionalSensors, "Sensor 3", ""},
        {ui.chkStartMin, ui.fraPreferences, "Start minimized", ""},
        {ui.chkRunOnStartup, ui.fraPreferences, "Run at start-up", ""},
        {ui.chkReset, ui.fraPreferences, "Reset counter each day", ""},
        {ui.chkLog, ui.fraPreferences, "Store results in database",
         "Check to record all triggers in a database file for reporting."},
        {ui.chkScrollStatus, ui.fraApplication, "Scroll status bar",
         "Turn the status bar scrolling effect on or off"},
        {ui.chkMinToTray, ui.fraApplication, "Show system tray icon",
         "Just show tray icon when the application is minimised"},
        {ui.txtDataPath, ui.fraDataFile, "", ""},
        {ui.cmdChangeDataPath, ui.fraDataFile, "...", "Click to change data file"},
        {ui.cmdClose, &dialog, "&Close", ""},
    };
    for (const Text& t : texts) {
        EXPECT_EQ(textOf(t.control), t.text);
        // Streaming the expected text names the failing control in the message.
        EXPECT_EQ(t.control->toolTip(), t.tip) << t.text.toStdString();
        EXPECT_EQ(t.control->parentWidget(), t.frame) << t.text.toStdString();
    }

    const std::pair<QComboBox*, QStringList> lists[] = {
        {ui.cboEdge, {"trailing", "leading"}},
        {ui.cboNormallyOpen, {"closed", "open"}},
        {ui.cboSensor2, {"Not used", "Counts down", "Add to main count"}},
        {ui.cboSensor3, {"Not used", "Counts down", "Add to main count"}},
    };
    for (const auto& [list, items] : lists) {
        EXPECT_EQ(entries(list), items);
        // At design time no item is selected; the form's load is what picks one.
        EXPECT_EQ(list->currentIndex(), -1);
        EXPECT_FALSE(list->isEditable());
    }
    EXPECT_FALSE(ui.chkStartMin->isChecked());
    EXPECT_FALSE(ui.chkRunOnStartup->isChecked());
    // These design states matter later: the load fires a box's handler only when it sets a value
    // different from these.
    EXPECT_TRUE(ui.chkReset->isChecked());
    EXPECT_TRUE(ui.chkLog->isChecked());
    EXPECT_TRUE(ui.chkScrollStatus->isChecked());
    EXPECT_TRUE(ui.chkMinToTray->isChecked());
    EXPECT_TRUE(ui.txtDataPath->isReadOnly());

    // Every control lies inside its frame, and every frame inside the window.
    QList<QWidget*> placed;
    for (const Text& t : texts)
        placed << t.control;
    for (const auto& [list, items] : lists)
        placed << list;
    for (const auto& [frame, caption] : frames)
        placed << frame;
    // geometry() is in parent coordinates and rect() starts at the origin, so contains() checks
    // that the whole control lies within its parent.
    for (QWidget* w : placed)
        EXPECT_TRUE(w->parentWidget()->rect().contains(w->geometry()))
            << w->metaObject()->className() << " " << textOf(w).toStdString();
}

// Without a stored lockout time, the start-up uses 1000 ms. Opening the window offers 0.5 s,
// stores 500 and applies it to all three timers at once.
TEST_F(OptionsWindow, OnAFreshMachineTheWindowOffersHalfASecondAndAppliesIt) {
    start();
    ASSERT_EQ(intervals(), QList<int>({1000, 1000, 1000})); // the start-up's default
    options = open();
    EXPECT_EQ(ui().txtDebounceTime->text(), "0.5");
    EXPECT_EQ(stored(settings::DebounceTime), "500");
    EXPECT_EQ(intervals(), QList<int>({500, 500, 500}));

    // Lists and boxes show the running counter; the lists' first selection stored them.
    EXPECT_EQ(ui().cboEdge->currentText(), "trailing");
    EXPECT_EQ(ui().cboNormallyOpen->currentText(), "closed");
    EXPECT_EQ(ui().cboSensor2->currentText(), "Not used");
    EXPECT_EQ(ui().cboSensor3->currentText(), "Not used");
    EXPECT_EQ(stored(settings::SelectedEdge), "0");
    EXPECT_EQ(stored(settings::NormallyOpen), "0");
    EXPECT_EQ(stored(settings::SecondTriggerUse), "0");
    EXPECT_TRUE(ui().chkMinToTray->isChecked());
    EXPECT_TRUE(ui().chkReset->isChecked());
    EXPECT_TRUE(ui().chkLog->isChecked());
    EXPECT_FALSE(ui().chkRunOnStartup->isChecked());
    EXPECT_EQ(ui().lblComPort->text(), "Com 1");
    EXPECT_EQ(ui().txtDataPath->text(), CommandLineDataPath);
    // Boxes at their design state ran nothing: their values were never written.
    EXPECT_EQ(stored(settings::StartMinimized), "<missing>");
    EXPECT_EQ(stored(settings::DailyReset), "<missing>");
    EXPECT_TRUE(errors.reports().empty());
}

// Every box loads at its design state, so no change handler runs and the status history stays
// identical.
TEST_F(OptionsWindow, OpeningWithTheBoxesAtTheirDesignStateAddsNoStatusLine) {
    start();
    const QStringList before = history();
    options = open();
    EXPECT_EQ(history(), before);
}

// Logging off and start minimised both differ from the design state, so setting them on load fires
// their handlers. Logging writes "0" again and adds one more "Logging is off" line; the lines are
// counted by filter, so other status lines do not matter.
TEST_F(OptionsWindow, OpeningWithLoggingOffStoresItOnceMoreAndSaysSo) {
    store(settings::LogToDatabase, "0");
    store(settings::StartMinimized, "1");
    start();
    ASSERT_FALSE(logger->LogToDatabase());
    const qsizetype before = history().filter("Logging is off").size();
    options = open();
    EXPECT_FALSE(ui().chkLog->isChecked());
    EXPECT_TRUE(ui().chkStartMin->isChecked());
    EXPECT_EQ(history().filter("Logging is off").size(), before + 1);
    EXPECT_EQ(stored(settings::LogToDatabase), "0");
    EXPECT_EQ(stored(settings::StartMinimized), "1");
}

// ---- Each control: its setting stored at once, and the next trigger behaves the new way

namespace {
// One row of the parametrised suite. name becomes the test-name suffix, change acts on the open
// window, setting and stored give the expected registry value, and behaves checks a trigger
// afterwards.
struct ControlCase {
    const char* name;
    std::function<void(const frmOptionsUi&)> change;
    Setting setting;
    const char* stored;
    // The counter afterwards: what a trigger does now.
    std::function<void(OptionsWindow&, TriggerEngine&, frmMain&)> behaves;
};

// findText gives -1 for unknown text, which would clear the selection, so callers pass only texts
// the list holds.
void pick(QComboBox* list, const char* text) {
    list->setCurrentIndex(list->findText(QString::fromLatin1(text)));
}
} // namespace

class EachControl : public OptionsWindow, public ::testing::WithParamInterface<ControlCase> {};

TEST_P(EachControl, StoresItsSettingAndChangesTheRunningCounter) {
    const ControlCase& c = GetParam();
    // A zero lockout lets consecutive presses each count; the 500 ms the load would otherwise
    // apply would lock out the second press.
    store(settings::DebounceTime, "0"); // every press counts
    start();
    options = open();
    c.change(ui());
    EXPECT_EQ(stored(c.setting), c.stored);
    c.behaves(*this, *engine, *form);
    EXPECT_TRUE(errors.reports().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Options, EachControl,
    ::testing::Values(
        ControlCase{"LeadingEdge", [](const frmOptionsUi& ui) { pick(ui.cboEdge, "leading"); },
                    settings::SelectedEdge, "1",
                    [](OptionsWindow&, TriggerEngine& engine, frmMain& form) {
                        // On the leading edge the counter goes 0 on the press and 1 on the
                        // release.
                        EXPECT_TRUE(SelectedEdge);
                        engine.ManualTrigger(true);
                        EXPECT_EQ(form.CounterCaption(), "0 ") << "the press counts nothing";
                        engine.ManualTrigger(false);
                        EXPECT_EQ(form.CounterCaption(), "1 ");
                    }},
        ControlCase{"NormallyOpenSwitch",
                    [](const frmOptionsUi& ui) { pick(ui.cboNormallyOpen, "open"); },
                    settings::NormallyOpen, "1",
                    [](OptionsWindow& t, TriggerEngine& engine, frmMain& form) {
                        // Choosing an open switch also switches the edge to leading and stores
                        // "1", and with an open switch the press alone takes the count to 1.
                        EXPECT_EQ(t.stored(settings::SelectedEdge), "1");
                        EXPECT_TRUE(engine.NormallyOpen());
                        engine.ManualTrigger(true);
                        EXPECT_EQ(form.CounterCaption(), "1 ") << "the press counts";
                    }},
        ControlCase{"SecondSensorCountsDown",
                    [](const frmOptionsUi& ui) { pick(ui.cboSensor2, "Counts down"); },
                    settings::SecondTriggerUse, "1",
                    [](OptionsWindow& t, TriggerEngine& engine, frmMain& form) {
                        // Two main presses make 2, and sensor 2 counting down takes it back to 1.
                        // That one down-count is logged as a row with SensorID 2 and CountUp 0.
                        t.pressAndRelease([&](bool e) { engine.ManualTrigger(e); });
                        t.pressAndRelease([&](bool e) { engine.ManualTrigger(e); });
                        t.pressAndRelease([&](bool e) { engine.ManualTrigger2(e); });
                        EXPECT_EQ(form.CounterCaption(), "1 ");
                        EXPECT_EQ(t.rows("SensorID = 2 AND CountUp = 0"), 1);
                    }},
        ControlCase{"ThirdSensorAddsToTheMainCount",
                    [](const frmOptionsUi& ui) { pick(ui.cboSensor3, "Add to main count"); },
                    settings::ThirdTriggerUse, "2",
                    [](OptionsWindow& t, TriggerEngine& engine, frmMain& form) {
                        // From 0, one sensor 3 press adds 1 and logs a CountUp row for sensor 3.
                        t.pressAndRelease([&](bool e) { engine.ManualTrigger3(e); });
                        EXPECT_EQ(form.CounterCaption(), "1 ");
                        EXPECT_EQ(t.rows("SensorID = 3 AND CountUp = 1"), 1);
                    }},
        ControlCase{"LockoutTime",
                    [](const frmOptionsUi& ui) {
                        // Typing "2" seconds stores 2000 ms. The mock clock does not move, so the
                        // second press falls inside the lockout and the DSR timer is still
                        // running.
                        ui.txtDebounceTime->selectAll();
                        QTest::keyClicks(ui.txtDebounceTime, "2");
                    },
                    settings::DebounceTime, "2000",
                    [](OptionsWindow& t, TriggerEngine& engine, frmMain& form) {
                        EXPECT_EQ(t.intervals(), QList<int>({2000, 2000, 2000}));
                        t.pressAndRelease([&](bool e) { engine.ManualTrigger(e); });
                        t.pressAndRelease([&](bool e) { engine.ManualTrigger(e); });
                        EXPECT_EQ(form.CounterCaption(), "1 ") << "the second is locked out";
                        EXPECT_TRUE(engine.timDSRdebounce().isActive());
                    }},
        ControlCase{"NoLogging", [](const frmOptionsUi& ui) { ui.chkLog->click(); },
                    settings::LogToDatabase, "0",
                    [](OptionsWindow& t, TriggerEngine& engine, frmMain& form) {
                        // The count still rises to 1, but no row reaches the data file.
                        t.pressAndRelease([&](bool e) { engine.ManualTrigger(e); });
                        EXPECT_EQ(form.CounterCaption(), "1 ");
                        EXPECT_EQ(t.rows(), 0);
                        EXPECT_TRUE(form.IconVisible(Icon::LogToDatabase));
                    }},
        ControlCase{"NoDailyReset", [](const frmOptionsUi& ui) { ui.chkReset->click(); },
                    settings::DailyReset, "0",
                    [](OptionsWindow& t, TriggerEngine& engine, frmMain& form) {
                        // One press on day 2, then the clock moves to day 3. Without a daily reset
                        // the second press takes the count to 2 instead of restarting at 1.
                        t.pressAndRelease([&](bool e) { engine.ManualTrigger(e); });
                        t.clock.set(at(3, 9, 0)); // the next day
                        t.pressAndRelease([&](bool e) { engine.ManualTrigger(e); });
                        EXPECT_EQ(form.CounterCaption(), "2 ");
                    }},
        ControlCase{"NoStatusScrolling",
                    [](const frmOptionsUi& ui) { ui.chkScrollStatus->click(); },
                    settings::ScrollStatus, "0",
                    [](OptionsWindow&, TriggerEngine&, frmMain&) { EXPECT_FALSE(ScrollStatus); }},
        ControlCase{"StartMinimized", [](const frmOptionsUi& ui) { ui.chkStartMin->click(); },
                    settings::StartMinimized, "1",
                    [](OptionsWindow&, TriggerEngine&, frmMain& form) {
                        // The setting affects only a later start, so the running window stays
                        // shown and not minimised.
                        EXPECT_TRUE(form.isVisible()) << "only the next start is minimised";
                        EXPECT_FALSE(form.isMinimized());
                    }},
        ControlCase{"NoTrayIcon", [](const frmOptionsUi& ui) { ui.chkMinToTray->click(); },
                    settings::UseTrayIcon, "0",
                    [](OptionsWindow&, TriggerEngine&, frmMain& form) {
                        // The global flag is cleared and the tray icon hidden, while the main
                        // window stays visible.
                        EXPECT_FALSE(UseTrayIcon);
                        EXPECT_FALSE(form.trayIcon()->isVisible());
                        EXPECT_TRUE(form.isVisible());
                    }}),
    [](const ::testing::TestParamInfo<ControlCase>& info) { return info.param.name; });

// ---- The lockout time

TEST_F(OptionsWindow, TheLockoutTimeTakesDigitsAndAPointAndAtMostFiveTypedCharacters) {
    // "1a-2," keeps only its digits, so the box reads "12" and 12000 ms is stored. ".0015" seconds
    // stores 1.5 ms with the fraction kept, while the timers get a whole 2 ms. A sixth character
    // is refused.
    start();
    options = open();
    retype("1a-2,");
    EXPECT_EQ(ui().txtDebounceTime->text(), "12");
    EXPECT_EQ(stored(settings::DebounceTime), "12000");
    // QChar(8) is sent as the backspace key and removes the last character, leaving "1".
    type(QString(QChar(8))); // backspace edits as usual
    EXPECT_EQ(ui().txtDebounceTime->text(), "1");
    retype(".0015");
    EXPECT_EQ(ui().txtDebounceTime->text(), ".0015");
    EXPECT_EQ(stored(settings::DebounceTime), "1.5");
    EXPECT_EQ(intervals(), QList<int>({2, 2, 2})); // halves go to the even number
    type("9");
    EXPECT_EQ(ui().txtDebounceTime->text(), ".0015") << "a sixth character is not typed";
}

TEST_F(OptionsWindow, TypedValuesBeyondTheTimersAreCorrectedWithTheCaretAtTheEnd) {
    start();
    options = open();
    struct Case {
        const char* typed;
        const char* shown;
        const char* stored;
        int interval;
    };
    // 70 s exceeds the 65.535 s limit, so it is shown as 65.535 and 65535 ms is stored. 0.0001 s
    // is raised to 0.001 s, and an empty box stores 0.
    const Case cases[] = {
        {"70", "65.535", "65535", 65535}, {"99999", "65.535", "65535", 65535},
        {".0001", "0.001", "1", 1},       {"0", "0", "0", 0},
        {"0.001", "0.001", "1", 1},       {"", "", "0", 0},
    };
    for (const Case& c : cases) {
        retype(c.typed);
        // Typing an empty string sends no keys and leaves the old text selected, so a backspace
        // deletes that selection and empties the box.
        if (QString(c.typed).isEmpty())
            type(QString(QChar(8)));
        EXPECT_EQ(ui().txtDebounceTime->text(), c.shown) << c.typed;
        // After any correction the caret sits at the end of the shown text with nothing selected,
        // so further typing appends.
        EXPECT_EQ(ui().txtDebounceTime->cursorPosition(), QString(c.shown).size()) << c.typed;
        EXPECT_FALSE(ui().txtDebounceTime->hasSelectedText()) << c.typed;
        EXPECT_EQ(stored(settings::DebounceTime), c.stored) << c.typed;
        EXPECT_EQ(intervals(), QList<int>({c.interval, c.interval, c.interval})) << c.typed;
    }
}

// A paste goes through the same change handling as typing: 0.0004 s is raised to 0.001 s and
// stored as 1 ms. A pasted "-5" is refused and the box shows the time in force again, with no
// error reported.
TEST_F(OptionsWindow, APastedTimeBelowAMillisecondBecomesOneAndANegativeOneIsRefused) {
    start();
    options = open();
    QLineEdit* box = ui().txtDebounceTime;
    QGuiApplication::clipboard()->setText("0.0004");
    box->selectAll();
    box->paste();
    EXPECT_EQ(box->text(), "0.001");
    EXPECT_EQ(stored(settings::DebounceTime), "1");

    retype("2");
    QGuiApplication::clipboard()->setText("-5");
    box->selectAll();
    box->paste();
    EXPECT_EQ(box->text(), "2") << "the time in force is shown again";
    EXPECT_EQ(stored(settings::DebounceTime), "2000");
    EXPECT_EQ(intervals(), QList<int>({2000, 2000, 2000}));
    EXPECT_TRUE(errors.reports().empty());
}

// The first press counts 1 and starts the 500 ms DSR lockout. Retyping a time clears the flag,
// stops the timer and hides the icon, so after the release the next press counts 2 instead of
// being locked out.
TEST_F(OptionsWindow, ANewLockoutTimeEndsARunningLockoutAtOnce) {
    start();
    options = open(); // 500 ms
    engine->ManualTrigger(true);
    ASSERT_TRUE(engine->DSRdebounce());
    ASSERT_TRUE(form->IconVisible(Icon::DSRDebounce));
    retype("3");
    EXPECT_FALSE(engine->DSRdebounce());
    EXPECT_FALSE(engine->timDSRdebounce().isActive());
    EXPECT_FALSE(form->IconVisible(Icon::DSRDebounce));
    engine->ManualTrigger(false);
    engine->ManualTrigger(true);
    EXPECT_EQ(form->CounterCaption(), "2 ");
}

// The stored 1500 ms is shown as 1.5 s and written back unchanged.
TEST_F(OptionsWindow, AStoredTimeIsShownInSecondsAndWrittenBackAsItWas) {
    store(settings::DebounceTime, "1500");
    start();
    options = open();
    EXPECT_EQ(ui().txtDebounceTime->text(), "1.5");
    EXPECT_EQ(stored(settings::DebounceTime), "1500");
    EXPECT_EQ(intervals(), QList<int>({1500, 1500, 1500}));
}

// ---- The switch type and the edge

TEST_F(OptionsWindow, AnOpenSwitchHidesTheIndicatorsAndTakesTheLeadingEdgeOnce) {
    store(settings::DebounceTime, "0");
    start();
    options = open();
    engine->ManualTrigger(true); // a closed switch: pressed shows its line active
    ASSERT_TRUE(form->IconVisible(Icon::DSRTrigger));
    pick(ui().cboNormallyOpen, "open");
    EXPECT_FALSE(form->IconVisible(Icon::DSRTrigger));
    EXPECT_FALSE(form->IconVisible(Icon::CTSTrigger));
    EXPECT_FALSE(form->IconVisible(Icon::DCDTrigger));
    EXPECT_EQ(ui().cboEdge->currentText(), "leading");
    EXPECT_EQ(stored(settings::NormallyOpen), "1");
    EXPECT_EQ(stored(settings::SelectedEdge), "1");

    // The same switch type again changes neither the indicators nor the edge.
    pick(ui().cboEdge, "trailing");
    engine->ManualTrigger(true);
    ASSERT_TRUE(form->IconVisible(Icon::DSRTrigger));
    // Setting the same index again would emit no change signal, so the handler is called directly
    // to run it with an unchanged switch type.
    options->cboNormallyOpen_Click();
    EXPECT_TRUE(form->IconVisible(Icon::DSRTrigger));
    EXPECT_EQ(ui().cboEdge->currentText(), "trailing");
    EXPECT_EQ(stored(settings::SelectedEdge), "0");

    // Reopened, the stored open switch hides nothing.
    options->close();
    options = open();
    EXPECT_TRUE(form->IconVisible(Icon::DSRTrigger));
    EXPECT_EQ(ui().cboNormallyOpen->currentText(), "open");
}

// Sensor 2 stored as "Add to main count" makes one press count 1. After "Not used" is picked, a
// further sensor 2 press adds nothing.
TEST_F(OptionsWindow, ChoosingNotUsedStopsTheSecondSensorAtOnce) {
    store(settings::DebounceTime, "0");
    store(settings::SecondTriggerUse, "2");
    start();
    options = open();
    EXPECT_EQ(ui().cboSensor2->currentText(), "Add to main count");
    pressAndRelease([&](bool e) { engine->ManualTrigger2(e); });
    ASSERT_EQ(form->CounterCaption(), "1 ");
    pick(ui().cboSensor2, "Not used");
    pressAndRelease([&](bool e) { engine->ManualTrigger2(e); });
    EXPECT_EQ(form->CounterCaption(), "1 ");
    EXPECT_EQ(stored(settings::SecondTriggerUse), "0");
}

// A stored 7 matches no item in the list. The load reports error 380 with this trail and activity,
// and leaves sensor 3 unselected. It stops before the port label is set and leaves the engine's
// value at 7.
TEST_F(OptionsWindow, AStoredUseTheListDoesNotHaveIsReportedAndTheRestStillLoads) {
    store(settings::ThirdTriggerUse, "7");
    start();
    options = open();
    ASSERT_EQ(errors.reports().size(), 1u);
    EXPECT_EQ(errors.reports()[0].trail, "Options Form_Load&");
    EXPECT_EQ(errors.reports()[0].number, 380);
    EXPECT_EQ(errors.reports()[0].activity, "loading options form");
    EXPECT_EQ(ui().cboSensor3->currentIndex(), -1);
    EXPECT_EQ(ui().lblComPort->text(), "Not specified") << "the load left at the error";
    EXPECT_EQ(engine->ThirdTriggerUse(), 7) << "and changed nothing";
}

// ---- Start with the desktop

TEST_F(OptionsWindow, RunAtStartUpReplacesTheLaunchersEntryAndRemovesTheOneEntry) {
    setRunEntry("/opt/brantock/brantockmultiportloader");
    start();
    options = open();
    EXPECT_FALSE(ui().chkRunOnStartup->isChecked());
    ui().chkRunOnStartup->click();
    EXPECT_EQ(runEntry(), OptionsChoice::ProgramPath());
    QFile entry(autostartEntry());
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    EXPECT_TRUE(entry.readAll().contains("Exec=" + OptionsChoice::ProgramPath().toUtf8()));
    entry.close();

    options->close();
    options = open();
    EXPECT_TRUE(ui().chkRunOnStartup->isChecked());
    ui().chkRunOnStartup->click();
    EXPECT_TRUE(runEntry().isEmpty());
    EXPECT_FALSE(QFile::exists(autostartEntry()));
}

TEST_F(OptionsWindow, AnEntryNamingThisProgramInAnotherLetterCaseCountsAsOurs) {
    // The comparison with this program's path ignores letter case.
    setRunEntry(OptionsChoice::ProgramPath().toUpper());
    start();
    options = open();
    EXPECT_TRUE(ui().chkRunOnStartup->isChecked());
}

TEST_F(OptionsWindow, ARefusedStartEntryGivesNoMessageAndLeavesTheBoxAsSet) {
    // A file where the autostart folder would be: no entry can be written there.
    QFile blocker(QString::fromStdString(registry.paths().autostart));
    // A plain file is created at the folder's path, so writing the desktop entry there cannot
    // succeed.
    QDir().mkpath(QFileInfo(blocker).path());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    start();
    options = open();
    ui().chkRunOnStartup->click();
    // The box stays checked and the Run value stays empty, with no message box and no reported
    // error.
    EXPECT_TRUE(ui().chkRunOnStartup->isChecked());
    EXPECT_TRUE(runEntry().isEmpty());
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_TRUE(errors.reports().empty());
}

// ---- The tray

TEST_F(OptionsWindow, WithoutTheTrayIconAHiddenWindowComesBackBeforeTheIconGoes) {
    // Tray support is forced on and the main window is hidden to the tray. Unchecking the box
    // shows the window again and hides the icon. Checking it again brings the icon back and stores
    // "1".
    start();
    form->setTrayAvailable(true);
    form->AddTrayIcon();
    form->HideForm(true);
    ASSERT_FALSE(form->isVisible());
    ASSERT_TRUE(form->trayIcon()->isVisible());
    options = open();
    ui().chkMinToTray->click();
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->trayIcon()->isVisible());
    EXPECT_FALSE(UseTrayIcon);

    ui().chkMinToTray->click();
    EXPECT_TRUE(UseTrayIcon);
    EXPECT_TRUE(form->trayIcon()->isVisible());
    EXPECT_EQ(stored(settings::UseTrayIcon), "1");
}

// The stored "0" differs from the box's checked design state, so the load runs its handler: the
// icon is hidden, the window shown, and "0" written again.
TEST_F(OptionsWindow, OpeningWithTheTrayIconOffShowsTheWindowAndRemovesTheIconOnceMore) {
    store(settings::UseTrayIcon, "0");
    start();
    form->setTrayAvailable(true);
    form->AddTrayIcon(); // as if it were there
    options = open();
    EXPECT_FALSE(ui().chkMinToTray->isChecked());
    EXPECT_FALSE(form->trayIcon()->isVisible());
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(stored(settings::UseTrayIcon), "0");
}

// ---- The interface and the data file

TEST_F(OptionsWindow, ThePortDialogReportsItsChoiceToTheOpenWindowOnly) {
    start();
    bool shown = false;
    // The click opens the interface dialog modally. This zero-delay timer fires inside the
    // dialog's event loop, pushes "Manual" to the options window, and rejects the dialog.
    const auto choose = [&] {
        auto* dialog = qobject_cast<frmInterface*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        shown = true;
        form->UpdateOptionsForm("Manual");
        dialog->reject();
    };
    // Before the options window exists there is nothing to update, so this call has no effect.
    // Once the window is open, a number is shown as "Com " followed by the number, and any other
    // text is shown as given.
    form->UpdateOptionsForm("7"); // no options window yet: nothing happens
    options = open();
    EXPECT_EQ(ui().lblComPort->text(), "Com 1");
    QTimer::singleShot(0, form.get(), choose);
    ui().cmdSelectPort->click();
    EXPECT_TRUE(shown);
    EXPECT_EQ(ui().lblComPort->text(), "Manual");
    form->UpdateOptionsForm("12");
    EXPECT_EQ(ui().lblComPort->text(), "Com 12");
}

TEST_F(OptionsWindow, AnotherDataFileChosenInItsDialogTakesTheNextTrigger) {
    store(settings::DebounceTime, "0");
    start();
    options = open();
    const QString other = files.file("other.hbd");
    ASSERT_TRUE(DataFiles::copyTemplate(other));
    const QString first = CommandLineDataPath;
    bool answered = false;
    // Runs inside the data dialog's modal loop: it sets the other file's path and presses OK,
    // which makes CommandLineDataPath name that file.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<frmSelectData*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->brsDataPath()->SetPath(other);
        dialog->cmdOK_Click();
        answered = true;
    });
    ui().cmdChangeDataPath->click();
    ASSERT_TRUE(answered);
    EXPECT_EQ(ui().txtDataPath->text(), other);
    pressAndRelease([&](bool e) { engine->ManualTrigger(e); });
    // rows() now reads the other file, which holds the one new trigger. Pointing
    // CommandLineDataPath back shows that the first file got none.
    EXPECT_EQ(rows(), 1); // CommandLineDataPath is the chosen file now
    CommandLineDataPath = first;
    EXPECT_EQ(rows(), 0);
}

TEST_F(OptionsWindow, CancellingTheDataFileDialogKeepsTheFileAndTheCounterRunning) {
    start();
    options = open();
    // Cancelling the dialog from inside its modal loop leaves the path as it was.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<frmSelectData*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->cmdCancel_Click();
    });
    ui().cmdChangeDataPath->click();
    EXPECT_EQ(ui().txtDataPath->text(), CommandLineDataPath);
    // The main window is still loaded after the cancelled dialog.
    EXPECT_TRUE(form->Loaded());
}

// ---- Showing and closing

TEST_F(OptionsWindow, TheMenuShowsOneWindowOwnedByTheMainWindowAndCloseUnloadsIt) {
    start();
    options = open();
    EXPECT_EQ(options->parentWidget(), form.get());
    form->mnuToolsOptions_Click();
    EXPECT_EQ(form->findChildren<frmOptions*>().size(), 1);
    QPointer<frmOptions> closed = options;
    ui().cmdClose->click();
    EXPECT_FALSE(closed->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closed.isNull());
    form->UpdateOptionsForm("3"); // nothing left to update
    options = open();
    EXPECT_NE(options, nullptr);
}

// UnloadOptionsWindow hides the window. After a reopen, the main window's Unload either destroys
// or hides it, so the pointer is checked for null before isVisible.
TEST_F(OptionsWindow, TheManualWindowBecomingActiveAndTheMainWindowsUnloadCloseIt) {
    start();
    options = open();
    form->UnloadOptionsWindow();
    EXPECT_FALSE(options->isVisible());
    options = open();
    QPointer<frmOptions> last = options;
    form->Unload();
    EXPECT_TRUE(last.isNull() || !last->isVisible());
}

TEST_F(OptionsWindow, EveryTextFitsItsBoxInTheFontItIsDrawnIn) {
    start();
    options = open();
    ASSERT_TRUE(options);
    // Each overflowing text is described on its own line of the failure message.
    const QStringList cut = TextFit::overflowing(options);
    EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
}

TEST_F(OptionsWindow, IsAFixedDialogWithoutMinimiseOrMaximise) {
    start();
    options = open();
    ASSERT_TRUE(options);
    EXPECT_TRUE(WindowButtons::fixedDialog(options));
}
