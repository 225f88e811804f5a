/*
 * Tests the port-selection dialog against simulated serial ports, a temporary registry, a mock
 * clock and a main window that records what it is told. The PortDialog fixture builds the dialog
 * over one shared CommControl and that window, shows it, and waits for the scan that each showing
 * starts to fill the port list. Tests then type into the editable combo box and click OK or
 * Cancel, or press Escape. They read the results from the combo box, the dialog's message line and
 * the stored ComPort setting. They also check the globals PortDialogOpen, ManualTriggerMode,
 * CommandLinePort and InterfaceName, and the history lines, options updates, beeps and
 * manual-window state the window records.
 */
#include "tests/counter/support/RecordingCounterWindow.h"
#include "tests/counter/support/SimulatedPorts.h"
#include "tests/support/MockClock.h"
#include "tests/support/ScriptedErrors.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TemporaryRegistry.h"
#include "tests/support/TextFit.h"
#include "tests/support/WindowButtons.h"

#include "counter/core/CounterSettings.h"
#include "counter/core/CounterState.h"
#include "counter/frmInterface.h"
#include "foundation/modbrUtils.h"
#include "foundation/modRegistry.h"
#include "platform/serial/CommControl.h"
#include "runtime/RuntimeError.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

#include <unistd.h>

using namespace brantock;
using namespace brantock::counter;
using brantock::counter::testsupport::RecordingCounterWindow;
using brantock::counter::testsupport::SimulatedPorts;
using brantock::testsupport::MockClock;
using brantock::testsupport::ScriptedErrors;
using brantock::testsupport::ScriptedMessages;
using brantock::testsupport::TemporaryRegistry;
using brantock::testsupport::TextFit;
using brantock::testsupport::WindowButtons;

namespace {

// History lines end with the clock's time in twelve-hour form, led by a space and with the hour
// unpadded: the fixture's clock at 14:05:09 gives " 2:05:09 PM".
const QString At = QStringLiteral(" 2:05:09 PM");
// The message the scan leaves when the stored port is a number, whether or not that port answered.
const QString SelectMessage =
    QStringLiteral("Please select the port you would like to use for the Brantock interface.");

class PortDialog : public ::testing::Test {
protected:
    // The dialog shown, with its activation's scan done; messages for the port dialog go to
    // it, as the main window sends them.
    std::unique_ptr<frmInterface> open() {
        auto form = std::make_unique<frmInterface>(comPort, window);
        // The window outlives each dialog, so the QPointer makes the hook do nothing once the
        // unique_ptr has deleted the form, instead of calling into a freed dialog.
        window.onSetPortDialogMessage =
            [dialog = QPointer<frmInterface>(form.get())](const QString& text) {
                if (dialog)
                    dialog->SetMessage(text);
            };
        form->show();
        // Returning only after the scan lets callers assert on the list and preselection straight
        // away.
        waitForScan(*form);
        return form;
    }
    static void waitForScan(frmInterface& form) {
        // The list is empty until a scan fills it, and every list these tests see ends with
        // "Manual", so a non-empty list marks the scan as done; the ten-second limit fails the
        // test instead of hanging it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return form.cmbPort()->count() > 0; }, 10000));
    }
    // Ports are stored as their bare number ("8"), as "Manual", or empty, never with the "Com "
    // prefix the list shows.
    static void store(const QString& port) { SetRegSetting(settings::ComPort, port, RegistryHive); }
    static QString stored() { return GetRegSetting(settings::ComPort, RegistryHive); }
    static QStringList items(const frmInterface& form) {
        QStringList list;
        for (int i = 0; i < form.cmbPort()->count(); ++i)
            list << form.cmbPort()->itemText(i);
        return list;
    }
    // Only the edit text changes, not the current index, which is how a user's typing reaches the
    // OK handler.
    static void type(frmInterface& form, const QString& text) { form.cmbPort()->setEditText(text); }

    // Members are built in declaration order, so the registry exists before the simulated ports
    // are set up over it, and it is torn down after them.
    TemporaryRegistry registry;
    SimulatedPorts ports{registry};
    ScriptedErrors errors;
    ScriptedMessages boxes;
    MockClock clock{DateValue::fromDateTime(QDate(2026, 3, 2), QTime(14, 5, 9))};
    RecordingCounterWindow window;
    // The single port object the dialog opens and closes; tests read PortOpen and CommPort from it
    // after OK or Cancel.
    platform::CommControl comPort;
};

TEST_F(PortDialog, ShowsTheDesignedControls) {
    frmInterface form(comPort, window);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Brantock - Select interface"));
    EXPECT_EQ(form.Label4()->text(), QStringLiteral("Sensor Interface"));
    EXPECT_EQ(form.cmdOK()->text(), QStringLiteral("&OK"));
    EXPECT_EQ(form.cmdCancel()->text(), QStringLiteral("&Cancel"));
    EXPECT_TRUE(form.cmbPort()->isEditable());
    EXPECT_EQ(form.cmbPort()->toolTip(),
              QStringLiteral("The com port that Brantock is connected to"));
    EXPECT_TRUE(form.isModal());
    // Equal minimum and maximum sizes mean the user cannot resize the dialog.
    EXPECT_EQ(form.minimumSize(), form.maximumSize());
}

TEST_F(PortDialog, LoadedFromConstructionToUnload) {
    // PortDialogOpen tracks whether the dialog is loaded: construction sets it, reject clears it,
    // writing the message sets it again, and destruction clears it.
    EXPECT_FALSE(PortDialogOpen);
    {
        frmInterface form(comPort, window);
        EXPECT_TRUE(PortDialogOpen);
        // The message is stored and returned exactly as written, including its CR LF line break.
        form.SetMessage(QStringLiteral("a\r\nb"));
        EXPECT_EQ(form.Message(), QStringLiteral("a\r\nb"));
        form.reject();
        EXPECT_FALSE(PortDialogOpen);
        form.SetMessage(QStringLiteral("again"));
        EXPECT_TRUE(PortDialogOpen) << "writing the message line loads the dialog again";
    }
    // Leaving the scope destroys the dialog, which clears the flag even though the last call had
    // set it again.
    EXPECT_FALSE(PortDialogOpen);
}

TEST_F(PortDialog, EveryShowingListsTheAnsweringPortsAndPreselectsTheStoredOne) {
    ports.serve(3);
    ports.serve(8);
    // Port 10 exists but does not answer, so the scan leaves it out of the list.
    ports.serve(10).setEcho(false);
    store(QStringLiteral("8"));
    auto form = open();
    // Answering ports are listed by number, with "Manual" always last; the stored "8" is
    // preselected as "Com 8".
    EXPECT_EQ(items(*form), QStringList({"Com 3", "Com 8", "Manual"}));
    EXPECT_EQ(form->cmbPort()->currentText(), QStringLiteral("Com 8"));
    EXPECT_EQ(form->Message(), SelectMessage);
    // The scan probes the ports but leaves the shared port closed.
    EXPECT_FALSE(comPort.PortOpen());
    EXPECT_EQ(InterfaceName, QStringLiteral("8"));

    form->hide();
    ports.serve(5);
    // Clearing the list first makes waitForScan wait for the new scan instead of returning at once
    // on the old entries.
    form->cmbPort()->clear();
    form->show();
    waitForScan(*form);
    // Port 5, served after the first scan, shows up only because the new showing scanned again.
    EXPECT_EQ(items(*form), QStringList({"Com 3", "Com 5", "Com 8", "Manual"}));
}

TEST_F(PortDialog, MessageWrittenBeforeTheShowingGivesWayToTheScansOne) {
    ports.serve(2);
    // "DEMO" names no port, so the scan preselects "Manual" and writes the manual-mode prompt over
    // the message set before showing.
    store(QStringLiteral("DEMO"));
    frmInterface form(comPort, window);
    form.SetMessage(QStringLiteral("Com 4 is not a valid port."));
    form.show();
    waitForScan(form);
    EXPECT_EQ(form.cmbPort()->currentText(), QStringLiteral("Manual"));
    EXPECT_EQ(form.Message(),
              QStringLiteral("Click 'OK' to continue in manual trigger mode, otherwise select "
                             "the port you would like to use for the Brantock interface."));
}

TEST_F(PortDialog, NoAnsweringPortLeavesManualAlonePreselected) {
    // The stored port 4 is not served, so nothing answers and "Manual" is both the only entry and
    // the selection.
    store(QStringLiteral("4"));
    auto form = open();
    EXPECT_EQ(items(*form), QStringList({"Manual"}));
    EXPECT_EQ(form->cmbPort()->currentText(), QStringLiteral("Manual"));
    EXPECT_EQ(form->Message(), SelectMessage);
}

TEST_F(PortDialog, PortTwelveTypedInAnyFormIsOpenedAndStoredAsTwelve) {
    ports.serve(12);
    // Case, the "Com" prefix and spaces anywhere, even between the digits, are all ignored: " 1 2
    // " and "cOm 1 2" both name port 12.
    for (const char* typed : {"Com 12", "com12", "COM 12", "Com12", "12", " 1 2 ", "cOm 1 2"}) {
        // Each pass clears the stored setting and the window's records, and the closing at the end
        // of the loop frees the port, so every typed form starts from the same state.
        store(QString());
        window.history.clear();
        window.optionsUpdates.clear();
        auto form = open();
        type(*form, QString::fromLatin1(typed));
        form->cmdOK()->click();
        EXPECT_TRUE(comPort.PortOpen()) << typed;
        EXPECT_EQ(comPort.CommPort(), 12) << typed;
        EXPECT_EQ(stored(), QStringLiteral("12")) << typed;
        // A successful OK logs "Opening Com 12" with the time, stores the bare number and passes
        // it to the options once.
        EXPECT_EQ(window.history, QStringList({"Opening Com 12" + At})) << typed;
        EXPECT_EQ(window.optionsUpdates, std::vector<QString>({"12"})) << typed;
        EXPECT_FALSE(PortDialogOpen) << typed;
        EXPECT_FALSE(form->isVisible()) << typed;
        comPort.SetPortOpen(false);
    }
}

TEST_F(PortDialog, TypedTextWithoutAPortIsRefusedWithItsMessage) {
    const std::vector<std::pair<const char*, const char*>> cases{
        {"printer", "printer is not a valid port name\r\nPlease select an entry from the list"},
        {"Com 17", "Com 17 is not a valid port name\r\nPlease select an entry from the list"},
        {"   ", "Please choose an interface from the list"},
        {"", "Please choose an interface from the list"}};
    auto form = open();
    for (const auto& [typed, message] : cases) {
        type(*form, QString::fromLatin1(typed));
        form->cmdOK()->click();
        EXPECT_EQ(form->Message(), QString::fromLatin1(message)) << typed;
        // A refused entry keeps the typed text in the box, so the user can correct it.
        EXPECT_EQ(form->cmbPort()->currentText(), QString::fromLatin1(typed)) << typed;
        EXPECT_TRUE(PortDialogOpen) << typed;
        EXPECT_TRUE(form->isVisible()) << typed;
    }
    EXPECT_FALSE(comPort.PortOpen());
    EXPECT_TRUE(window.history.isEmpty());
    EXPECT_EQ(stored(), QString());
}

TEST_F(PortDialog, OKOnAPortThatFailsNowKeepsTheDialogWithTheOpeningsMessage) {
    ports.serve(4);
    ports.serve(9);
    store(QStringLiteral("9"));
    auto form = open();
    ASSERT_EQ(items(*form), QStringList({"Com 4", "Com 9", "Manual"}));
    // Serving port 4 again with echo off makes it stop answering after the scan listed it, so OK's
    // opening fails.
    ports.serve(4).setEcho(false);
    form->cmbPort()->setCurrentIndex(0);
    form->cmdOK()->click();
    EXPECT_EQ(form->Message(), QStringLiteral("I can't find a Brantock sensor attached to Com "
                                              "4.\r\n Please select a port from the list"));
    EXPECT_EQ(window.beeps, 1);
    // The failed opening beeps once, clears the box and keeps the previously stored "9".
    EXPECT_EQ(form->cmbPort()->currentText(), QString());
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(PortDialogOpen);
    EXPECT_EQ(stored(), QStringLiteral("9"));

    // After that failure, an unserved port typed in gets a different message than in the refusal
    // test above, and the box is cleared again; no history line is written.
    type(*form, QStringLiteral("Com 6"));
    form->cmdOK()->click();
    EXPECT_EQ(form->Message(),
              QStringLiteral("Com 6 is not a valid port.\r\nPlease select a port from the list"));
    EXPECT_EQ(form->cmbPort()->currentText(), QString());
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(window.history.isEmpty());
}

TEST_F(PortDialog, OKOnManualStoresItAndShowsTheManualWindowWithThePortClosed) {
    ports.serve(3);
    store(QStringLiteral("3"));
    auto form = open();
    // "manual" in lower case is taken as the Manual entry and stored in its listed spelling.
    type(*form, QStringLiteral("manual"));
    form->cmdOK()->click();
    EXPECT_EQ(stored(), QStringLiteral("Manual"));
    EXPECT_TRUE(ManualTriggerMode);
    EXPECT_TRUE(window.manualWindowShown);
    EXPECT_EQ(window.history, QStringList({"Switching to manual mode" + At}));
    EXPECT_EQ(window.optionsUpdates, std::vector<QString>({"Manual"}));
    // Manual mode leaves the port closed even though port 3 answers.
    EXPECT_FALSE(comPort.PortOpen());
    EXPECT_FALSE(PortDialogOpen);
}

TEST_F(PortDialog, OKOnAPortEndsManualMode) {
    ports.serve(5);
    store(QStringLiteral("Manual"));
    ManualTriggerMode = true;
    window.ShowManualWindow();
    auto form = open();
    type(*form, QStringLiteral("Com 5"));
    form->cmdOK()->click();
    // Opening a real port turns manual mode off and hides the manual window that was shown.
    EXPECT_FALSE(ManualTriggerMode);
    EXPECT_FALSE(window.manualWindowShown);
    EXPECT_EQ(stored(), QStringLiteral("5"));
    EXPECT_TRUE(comPort.PortOpen());
}

TEST_F(PortDialog, CommandLinePortIsReplacedForThisRunOnly) {
    ports.serve(7);
    store(QStringLiteral("5"));
    // With a port given on the command line, the choice replaces that value for this run and the
    // stored "5" is left untouched.
    CommandLinePort = QStringLiteral("3");
    auto form = open();
    type(*form, QStringLiteral("Com 7"));
    form->cmdOK()->click();
    EXPECT_EQ(CommandLinePort, QStringLiteral("7"));
    EXPECT_EQ(stored(), QStringLiteral("5"));
}

TEST_F(PortDialog, ChoosingAnEntryShowsItAsItsPort) {
    ports.serve(3);
    auto form = open();
    type(*form, QStringLiteral("com 3"));
    // cmbPort_Click turns typed text that matches an entry into that entry's spelling.
    form->cmbPort_Click();
    EXPECT_EQ(form->cmbPort()->currentText(), QStringLiteral("Com 3"));
    form->cmbPort()->setCurrentIndex(1);
    // setCurrentIndex alone does not emit activated, which Qt sends only on user choice, so the
    // signal is emitted by hand to reach the dialog's handler.
    Q_EMIT form->cmbPort()->activated(1);
    EXPECT_EQ(form->cmbPort()->currentText(), QStringLiteral("Manual"));
}

TEST_F(PortDialog, CancelReopensTheStoredPort) {
    ports.serve(4);
    store(QStringLiteral("4"));
    auto form = open();
    EXPECT_FALSE(comPort.PortOpen());
    // Cancel reopens the stored port 4, logs "Re-open Com 4" and keeps the main window loaded.
    form->cmdCancel()->click();
    EXPECT_TRUE(comPort.PortOpen());
    EXPECT_EQ(comPort.CommPort(), 4);
    EXPECT_EQ(window.history, QStringList({"Re-open Com 4" + At}));
    EXPECT_EQ(window.optionsUpdates, std::vector<QString>({"4"}));
    EXPECT_FALSE(PortDialogOpen);
    EXPECT_FALSE(window.mainWindowUnloaded);
}

TEST_F(PortDialog, CancelThatCannotReopenClearsThePortAndEndsTheProgram) {
    // Port 4 is stored but never served, so reopening it fails on each pass; the passes differ
    // only in whether counting had started.
    for (const bool counting : {false, true}) {
        store(QStringLiteral("4"));
        window.history.clear();
        window.mainWindowUnloaded = false;
        CountingStarted = counting;
        // Counting the boxes before each pass lets the second pass check for exactly one new box
        // despite what the first pass showed.
        const std::size_t boxesBefore = boxes.shown().size();
        auto form = open();
        form->cmdCancel()->click();
        if (counting) {
            ASSERT_EQ(boxes.shown().size(), boxesBefore + 1);
            EXPECT_EQ(boxes.last().prompt,
                      QStringLiteral("I can't open Com 4. Please restart Brantock"));
            EXPECT_EQ(boxes.last().style, 4112);
            EXPECT_EQ(boxes.last().title, QStringLiteral("Can't open port"));
        } else {
            // Before counting starts the failure is only logged, with no box.
            EXPECT_EQ(boxes.shown().size(), boxesBefore) << "no box at start-up";
        }
        EXPECT_EQ(window.history.front(), "Failed to reopen port - restart required" + At);
        // The failed reopen clears the stored port and unloads the main window on both passes.
        EXPECT_EQ(stored(), QString()) << counting;
        EXPECT_TRUE(window.mainWindowUnloaded) << counting;
        EXPECT_FALSE(comPort.PortOpen()) << counting;
    }
}

TEST_F(PortDialog, CancelInManualModeStaysManual) {
    ports.serve(2);
    store(QStringLiteral("Manual"));
    ManualTriggerMode = true;
    auto form = open();
    form->cmdCancel()->click();
    EXPECT_TRUE(ManualTriggerMode);
    // Cancel in manual mode logs that manual mode is active and opens no port, though port 2
    // answers.
    EXPECT_EQ(window.history, QStringList({"Manual mode is active" + At}));
    EXPECT_EQ(window.optionsUpdates, std::vector<QString>({"Manual"}));
    EXPECT_FALSE(comPort.PortOpen());
    EXPECT_FALSE(PortDialogOpen);
    EXPECT_FALSE(window.mainWindowUnloaded);
}

TEST_F(PortDialog, ErrorLeftByTheLastPortIsReportedAfterTheScanForOrdinaryUsers) {
    // Root ignores file permissions, so the blocked port would open and the expected error would
    // not arise.
    if (::geteuid() == 0)
        GTEST_SKIP() << "file permissions do not bind root";
    ports.serve(3);
    ports.serve(16);
    // A socket the user may not reach fails otherwise than a missing or busy port.
    ASSERT_TRUE(QFile::setPermissions(ports.device(16).mid(4), QFile::Permissions()));
    struct Case {
        const char* answer;
        bool staysOpen;
    };
    // The scripted answer to the error report decides the outcome: "5" keeps the dialog shown and
    // loaded, "3" closes it.
    for (const Case& c : {Case{"5", true}, Case{"3", false}}) {
        errors.answer(QString::fromLatin1(c.answer));
        const std::size_t before = errors.reports().size();
        auto form = open();
        ASSERT_EQ(errors.reports().size(), before + 1) << c.answer;
        EXPECT_EQ(errors.reports().back().number, err::PathFileAccessError);
        // The trail names the routine where the scan's error was caught.
        EXPECT_EQ(errors.reports().back().trail, QStringLiteral("RefreshForm&"));
        // Port 16 is still left out of the list, whichever answer is given.
        EXPECT_EQ(items(*form), QStringList({"Com 3", "Manual"}));
        EXPECT_EQ(PortDialogOpen, c.staysOpen) << c.answer;
        EXPECT_EQ(form->isVisible(), c.staysOpen) << c.answer;
    }
}

TEST_F(PortDialog, EscapeIsTheUsersCancel) {
    ports.serve(4);
    store(QStringLiteral("4"));
    auto form = open();
    // Escape goes through the same path as the Cancel button, reopening the stored port and
    // logging it.
    QTest::keyClick(form.get(), Qt::Key_Escape);
    EXPECT_TRUE(comPort.PortOpen());
    EXPECT_EQ(window.history, QStringList({"Re-open Com 4" + At}));
    EXPECT_FALSE(PortDialogOpen);
}

} // namespace

TEST_F(PortDialog, EveryTextFitsItsBoxInTheFontItIsDrawnIn) {
    auto form = open();
    // overflowing lists each widget whose text does not fit its box in its drawn font; the join
    // puts them in the failure message.
    const QStringList cut = TextFit::overflowing(form.get());
    EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
}

TEST_F(PortDialog, IsAFixedDialogWithoutMinimiseOrMaximise) {
    auto form = open();
    // The dialog is expected to have a fixed border with no minimise or maximise button.
    EXPECT_TRUE(WindowButtons::fixedDialog(form.get()));
}
