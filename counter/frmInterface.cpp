/*
 * Drives the port dialog's window. Each showing rescans the ports through InterfaceChoice and
 * fills the list. The OK and Cancel buttons, the close box and Escape hand the user's choice to
 * InterfaceChoice and carry out what it returns on comPort_ and the owner window. Loading sets
 * loaded_ and PortDialogOpen, and every exit passes through done, which clears both, so the flag
 * follows whether the dialog is up. Activation is queued after each non-spontaneous show, so the
 * window is already on screen while the scan runs.
 */
#include "counter/frmInterface.h"

#include "counter/core/CounterState.h"
#include "counter/core/CounterWindow.h"
#include "counter/core/InterfaceChoice.h"
#include "counter/core/modMain.h"
#include "foundation/ErrorHandler.h"
#include "foundation/ErrorsIgnored.h"
#include "foundation/modbrUtils.h"
#include "foundation/ReportingHandler.h"
#include "platform/dialogs/MessageBoxService.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>

namespace brantock::counter {

namespace {
using OkKind = InterfaceChoice::OkChoice::Kind;
using CancelKind = InterfaceChoice::CancelChoice::Kind;
} // namespace

// Loaded from construction, so PortDialogOpen is set before the first showing; a later show
// reloads only after an unload.
frmInterface::frmInterface(platform::CommControl& comPort, CounterWindow& owner, QWidget* parent)
    : QDialog(parent), comPort_(comPort), owner_(owner) {
    ui_.setupUi(this);

    connect(ui_.cmbPort, &QComboBox::activated, this, &frmInterface::cmbPort_Click);
    connect(ui_.cmdOK, &QPushButton::clicked, this, &frmInterface::cmdOK_Click);
    connect(ui_.cmdCancel, &QPushButton::clicked, this, &frmInterface::cmdCancel_Click);

    Form_Load();
}

// A dialog destroyed while still loaded still clears PortDialogOpen.
frmInterface::~frmInterface() {
    if (loaded_)
        Form_Unload();
}

void frmInterface::Form_Load() {
    loaded_ = true;
    // If setting the flag fails, the dialog unloads straight away.
    if (!ReportingHandler("frmInterface_load&").run([] { PortDialogOpen = true; }))
        Unload();
}

void frmInterface::Form_Unload() {
    loaded_ = false;
    PortDialogOpen = false;
}

void frmInterface::Unload() {
    // Closes with whatever result the dialog already holds; done does the unloading.
    done(result());
}

void frmInterface::done(int result) {
    // Every way out, including exec ending on accept or reject, passes here, so loaded_ and
    // PortDialogOpen are cleared before the dialog closes.
    Form_Unload();
    QDialog::done(result);
}

void frmInterface::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Shows started by the window system, such as a restore, neither reload nor rescan.
    if (event->spontaneous())
        return;
    if (!loaded_)
        Form_Load();
    // Activation follows the showing, so the window is up while the ports are scanned (and a
    // modal run has its loop by then).
    QMetaObject::invokeMethod(
        this,
        [this] {
            // A dialog closed before the queued call runs is not scanned.
            if (isVisible())
                Form_Activate();
        },
        Qt::QueuedConnection);
}

void frmInterface::closeEvent(QCloseEvent* event) {
    // A close-box press is turned into Cancel, which decides whether and how the dialog unloads;
    // the close event itself is refused.
    if (event->spontaneous() && isVisible()) {
        event->ignore();
        cmdCancel_Click();
        return;
    }
    QDialog::closeEvent(event);
    // Only an accepted close unloads, and only while still loaded.
    if (event->isAccepted() && loaded_)
        Form_Unload();
}

void frmInterface::keyPressEvent(QKeyEvent* event) {
    // Plain Escape goes to Cancel instead of QDialog's own reject, so the port is dealt with
    // exactly as for the button.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        cmdCancel_Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmInterface::Form_Activate() {
    ReportingHandler("FormActivate&").run([&] { RefreshForm(); });
}

void frmInterface::SetMessage(const QString& text) {
    if (!loaded_)
        Form_Load();
    // message_ keeps the text as given, CRLF included, while the label gets LF breaks. So "a\r\nb"
    // shows on two lines and Message() still returns "a\r\nb".
    message_ = text;
    QString shown = text;
    ui_.lblMessage->setText(shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

void frmInterface::RefreshForm() {
    QString setting;
    // If reading the stored port or clearing the list fails, the dialog unloads before any scan.
    if (!ReportingHandler("RefreshForm&")
             .run({
                 [&] { setting = GetPortNumberString(); },
                 [&] { ui_.cmbPort->clear(); },
             })) {
        Unload();
        return;
    }

    // The scan starts from the stored port text and returns the entries, the message and the text
    // to show, together with an error of its own if it had one.
    const InterfaceChoice::PortScan scan = InterfaceChoice::ScanPorts(comPort_, setting);
    // Each display step runs even if the one before it failed; any error is kept for the report
    // below.
    ErrorsIgnored error;
    error.run([&] { ui_.cmbPort->addItems(scan.entries); });
    error.run([&] { SetMessage(scan.message); });
    error.run([&] {
        // findText gives -1 for text not in the list, which clears the selection; setEditText
        // still shows the text.
        ui_.cmbPort->setCurrentIndex(ui_.cmbPort->findText(scan.text));
        ui_.cmbPort->setEditText(scan.text);
    });
    // A display error takes precedence over a scan error; with neither, the dialog stays as
    // filled.
    const int number = error.number() != 0 ? error.number() : scan.errorNumber;
    if (number == 0)
        return;
    const QString description = error.number() != 0 ? error.description() : scan.errorDescription;
    const QString answer = ErrorHandler::Current().HandleError(
        true, description, number, QStringLiteral("RefreshForm&"), QString(), QString());
    // Only Retry or Continue from the handler keep the dialog open.
    if (answer != answer::Retry && answer != answer::Continue)
        Unload();
}

void frmInterface::cmbPort_Click() {
    // A click that arrives while one is being handled is dropped.
    if (clickBusy_)
        return;
    QString text;
    const bool ran = ReportingHandler("cmbPort_Click&", "processing mouse click")
                         .run({
                             [&] { clickBusy_ = true; },
                             [&] { text = ui_.cmbPort->currentText(); },
                             [&] {
                                 // The combo's text is rewritten only when InterfaceChoice gives
                                 // back something different.
                                 const QString shown = InterfaceChoice::ClickedText(text);
                                 if (shown != text)
                                     ui_.cmbPort->setEditText(shown);
                             },
                             [&] { clickBusy_ = false; },
                         });
    // A failed step skips the last one, so the guard is cleared here instead; otherwise every
    // later click would be ignored.
    if (!ran)
        clickBusy_ = false;
}

void frmInterface::cmdOK_Click() {
    const ReportingHandler handler("cmd_CloseClick&");
    InterfaceChoice::OkChoice choice;
    bool ran = handler.run([&] { choice = InterfaceChoice::ChooseOK(ui_.cmbPort->currentText()); });
    // Manual: the port setting becomes the manual entry and the dialog unloads. The manual window
    // then opens, and ManualTriggerMode is set last.
    if (ran && choice.kind == OkKind::Manual) {
        ran = handler.run({
            [&] { SetPortNumber(InterfaceChoice::ManualEntry); },
            [&] { UpdateOptionsForm(InterfaceChoice::ManualEntry); },
            [&] { UpdateStatus(QStringLiteral("Switching to manual mode")); },
            [&] { Unload(); },
            [&] { owner_.ShowManualWindow(); },
            [&] { ManualTriggerMode = true; },
        });
    } else if (ran && choice.kind == OkKind::Port) {
        // Port text for the options window, the setting and the status; port 3 gives "Opening Com
        // 3".
        const QString port = QString::number(choice.port);
        std::int16_t opened = 0;
        ran = handler.run({
            [&] { opened = OpenValidPort(comPort_, choice.port, owner_); },
            [&] {
                // Opening counts only when OpenValidPort returns a positive number. Otherwise the
                // typed choice is cleared and the dialog stays open.
                if (opened > 0)
                    return Flow::Next;
                // The message line keeps what the opening put there.
                ui_.cmbPort->setEditText(QString());
                return Flow::Leave;
            },
            [&] { UpdateOptionsForm(port); },
            [&] { SetPortNumber(port); },
            [&] { UpdateStatus(QStringLiteral("Opening Com ") + port); },
            [&] {
                // A working port ends manual triggering and closes the manual window.
                if (ManualTriggerMode) {
                    ManualTriggerMode = false;
                    owner_.UnloadManualWindow();
                }
            },
            [&] { Unload(); },
        });
    } else if (ran) {
        // Neither manual nor a port: the dialog stays open and shows why.
        ran = handler.run([&] { SetMessage(choice.message); });
    }
    // Any failed step unloads the dialog, so a broken choice does not leave it up.
    if (!ran)
        Unload();
}

void frmInterface::cmdCancel_Click() {
    const ReportingHandler handler("&cmdCancel_Click", "attempting to cancel");
    InterfaceChoice::CancelChoice choice;
    // If choosing fails, the handler has reported it and the dialog stays as it is.
    if (!handler.run([&] { choice = InterfaceChoice::ChooseCancel(comPort_, owner_); }))
        return;
    switch (choice.kind) {
    // Manual mode stays on: the options window and the status say so, and the dialog unloads.
    case CancelKind::StayManual:
        handler.run({
            [&] { UpdateOptionsForm(InterfaceChoice::ManualEntry); },
            [&] { UpdateStatus(QStringLiteral("Manual mode is active")); },
            [&] { Unload(); },
        });
        break;
    // The previous port was opened again; its number goes to the options window and the status.
    case CancelKind::Reopened: {
        const QString port = QString::number(choice.port);
        handler.run({
            [&] { UpdateOptionsForm(port); },
            [&] { UpdateStatus(QStringLiteral("Re-open Com ") + port); },
            [&] { Unload(); },
        });
        break;
    }
    case CancelKind::Failed:
        // Without a port the counter cannot count: it stops, and the next start asks again.
        handler.run({
            [&] {
                // The message appears only once counting has started. The status, the cleared port
                // setting and the main window's unload follow either way, and that unload closes
                // this dialog through done.
                if (CountingStarted)
                    brantock::Message(QStringLiteral("I can't open Com %1. Please restart Brantock")
                                          .arg(GetPortNumber()),
                                      platform::style::Critical + platform::style::SystemModal,
                                      QStringLiteral("Can't open port"));
            },
            [&] { UpdateStatus(QStringLiteral("Failed to reopen port - restart required")); },
            [&] { SetPortNumber(QString()); },
            [&] { owner_.UnloadMainWindow(); },
        });
        break;
    }
}

void frmInterface::UpdateOptionsForm(const QString& portText) {
    // Wrapped in its own handler, so a failure in the options window is reported under this name.
    ReportingHandler("&UpdateOptionsForm", "updating the options form").run([&] {
        owner_.UpdateOptionsForm(portText);
    });
}

void frmInterface::UpdateStatus(const QString& text) {
    // Copied because the owner's UpdateStatus takes the string by reference and appends the time
    // to it.
    QString status = text;
    owner_.UpdateStatus(status, true);
}

} // namespace brantock::counter
