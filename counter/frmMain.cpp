/*
 * Runs the counter's main window, which owns the port, the counting engine, the upkeep and the
 * logger and serves as the window that engine and upkeep report to. Show loads once through
 * CounterStartup. Every unload goes through unloadFor, which asks Form_QueryUnload first;
 * Form_Unload then takes down the tray icon, the other windows, upkeep, engine and port in that
 * order. Menu items, the tray icon and mouse events on a few widgets are routed to event
 * procedures, most run under a ReportingHandler. Status lines go to the top of a capped history
 * list and into the tray tip. The port, options and manual windows are made on demand and reached
 * through this window.
 */
#include "counter/frmMain.h"

#include "counter/core/CounterSettings.h"
#include "counter/core/CounterStartup.h"
#include "counter/core/CounterState.h"
#include "counter/core/modMain.h"
#include "counter/frmClockWarning.h"
#include "counter/frmInterface.h"
#include "counter/frmManual.h"
#include "counter/frmOptions.h"
#include "datafile_dialog/frmSelectData.h"
#include "foundation/App.h"
#include "foundation/ErrorsIgnored.h"
#include "foundation/FoundationState.h"
#include "foundation/modbrUtils.h"
#include "foundation/modbrUtilsData.h"
#include "foundation/modRegistry.h"
#include "foundation/modXPUser.h"
#include "foundation/ReportingHandler.h"
#include "foundation/ui/frmAbout.h"
#include "foundation/ui/HelpKey.h"
#include "foundation/ui/modForceFore.h"
#include "foundation/ui/ShowModeless.h"
#include "platform/dialogs/MessageBoxService.h"
#include "platform/os/Shell.h"
#include "runtime/Clock.h"
#include "runtime/Conversions.h"
#include "runtime/DateFormat.h"
#include "runtime/RuntimeError.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSystemTrayIcon>
#include <QTimer>

#include <cmath>

namespace brantock::counter {

namespace {

// Show command passed to ShellExecute for the reports program.
constexpr int ShowNormal = 1;
const QString ReportsProgram = QStringLiteral("brantockreports");
const QString ReportsTitle = QStringLiteral("Problems running reports");
const QString ReportsProblem =
    QStringLiteral("Sorry, I am having problems running the reports application");

} // namespace

// The engine gets two callbacks: one asks upkeep to check for a clock change, the other logs each
// trigger with its sensor, direction and time.
frmMain::frmMain(QWidget* parent)
    : QMainWindow(parent),
      engine_(comPort_, *this, *this,
              {[this] { upkeep_.CheckForClockChange(); },
               [this](std::int16_t sensorNumber, bool countUp, DateValue when) {
                   logger_.LogTrigger(sensorNumber, countUp, when);
               }}),
      upkeep_(comPort_, *this, *this, engine_, logger_) {
    ui_.setupUi(this);
    // Tray availability is read once here; TrayIconInUse and AddTrayIcon rely on it afterwards.
    trayAvailable_ = QSystemTrayIcon::isSystemTrayAvailable();
    trayIcon_ = new QSystemTrayIcon(windowIcon(), this);
    connectControls();
}

frmMain::~frmMain() = default;

void frmMain::connectControls() {
    // F1 in any of the program's windows opens the guide, as Help > Contents does.
    HelpKey::install(this, [this] { mnuHelpContents_Click(); });

    // Each menu action paired with the procedure it triggers.
    const std::pair<QAction*, void (frmMain::*)()> menus[] = {
        {ui_.mnuFileHide, &frmMain::mnuFileHide_Click},
        {ui_.mnuFileExit, &frmMain::mnuFileExit_Click},
        {ui_.mnuViewKeepOnTop, &frmMain::mnuViewKeepOnTop_Click},
        {ui_.mnuViewSoundSelector, &frmMain::mnuViewSoundSelector_Click},
        {ui_.mnuViewStatusBar, &frmMain::mnuViewStatusBar_Click},
        {ui_.mnuViewDetails, &frmMain::mnuViewDetails_Click},
        {ui_.mnuViewReports, &frmMain::mnuViewReports_Click},
        {ui_.mnuToolsReset, &frmMain::mnuToolsReset_Click},
        {ui_.mnuToolsMute, &frmMain::mnuToolsMute_Click},
        {ui_.mnuToolsOptions, &frmMain::mnuToolsOptions_Click},
        {ui_.mnuToolsShow, &frmMain::mnuToolsShow_Click},
        {ui_.mnuToolsClose, &frmMain::mnuToolsClose_Click},
        {ui_.mnuHelpContents, &frmMain::mnuHelpContents_Click},
        {ui_.mnuHelpAbout, &frmMain::mnuHelpAbout_Click},
        {ui_.mnuSoundPopMute, &frmMain::mnuSoundPopMute_Click},
        {ui_.mnuPopReset, &frmMain::mnuPopReset_Click},
    };
    // A checkable item inverts its own check mark as it triggers; the procedures invert it
    // themselves, so the check mark changes only there.
    for (const auto& [action, procedure] : menus)
        connect(action, &QAction::triggered, this, [this, action, procedure] {
            // For example, an unchecked Keep On Top is checked by Qt on triggering and set back to
            // unchecked here. mnuViewKeepOnTop_Click then checks it again and applies it.
            if (action->isCheckable())
                action->setChecked(!action->isChecked());
            (this->*procedure)();
        });
    connectSoundSelector();
    connect(ui_.timTrayStabalise, &QTimer::timeout, this, &frmMain::timTrayStabalise_Timer);
    // The icon tells its notification inside its own mouse event; handled there, an unload
    // would take the icon away under that event. Queued, it is handled once the event is over.
    connect(trayIcon_, &QSystemTrayIcon::activated, this, &frmMain::Form_MouseMove,
            Qt::QueuedConnection);
    // Marks that the session is ending, so a later close unloads as for closing all application
    // windows, not as the window's own close command.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this] { sessionEnding_ = true; });
    // Mouse and focus events of these widgets come through eventFilter.
    for (QObject* watched :
         std::initializer_list<QObject*>{ui_.lblCounter, ui_.fraSoundSelector, ui_.imgMute,
                                         ui_.imgLogToDatabase, ui_.lstHistory})
        watched->installEventFilter(this);
}

bool frmMain::eventFilter(QObject* watched, QEvent* event) {
    const auto* mouse = dynamic_cast<QMouseEvent*>(event);
    // A double click on the count resets it and is consumed; every other event still reaches the
    // widgets.
    if (watched == ui_.lblCounter && event->type() == QEvent::MouseButtonDblClick) {
        lblCounter_DblClick();
        return true;
    }
    // Presses only open the right-click menus; the procedures ignore other buttons.
    if (mouse && event->type() == QEvent::MouseButtonPress) {
        if (watched == ui_.lblCounter)
            lblCounter_MouseDown(mouse->button());
        else if (watched == ui_.fraSoundSelector)
            fraSoundSelector_MouseDown(mouse->button());
    }
    // The two icons act on a left-button release, as a click.
    if (mouse && event->type() == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton) {
        if (watched == ui_.imgMute)
            imgMute_Click();
        else if (watched == ui_.imgLogToDatabase)
            imgLogToDatabase_Click();
    }
    // Deferred so the list finishes taking focus before it is handed away.
    if (watched == ui_.lstHistory && event->type() == QEvent::FocusIn)
        QTimer::singleShot(0, this, &frmMain::lstHistory_GotFocus);
    return QMainWindow::eventFilter(watched, event);
}

// ---- Load, show and unload

void frmMain::Show() {
    // Form_Load runs only the first time the window is shown.
    life_.LoadOnce([&] { Form_Load(); });
    show();
    // A window shown minimised, with the tray in use, hides at once.
    Form_Resize();
}

void frmMain::Form_Load() {
    // A failed start-up unloads the window.
    if (!CounterStartup(comPort_, engine_, logger_, *this, *this).Run())
        Unload();
}

// ---- The window's own start-up steps

void frmMain::ShowTitle(const QString& title) {
    setWindowTitle(title);
    // Setting the title also puts the window at its compact height, with the details out of view.
    ui_.setHeight(this, frmMainUi::CompactHeight);
}

void frmMain::Minimise() {
    HideForm(true);
}

bool frmMain::ChooseDataFile() {
    return frmSelectData::ShowUntilUsable(true, this);
}

void frmMain::ApplyKeepOnTop(bool onTop) {
    ui_.mnuViewKeepOnTop->setChecked(onTop);
    SetKeepOnTop();
}

void frmMain::ApplySoundSelector(bool shown) {
    ui_.mnuViewSoundSelector->setChecked(shown);
    SetSoundSelector();
}

void frmMain::ShowStartTime(DateValue at) {
    ui_.lblstarttime->setText(QStringLiteral("I started counting at ") +
                              DateFormat::MediumTime(at) + QStringLiteral(" on ") +
                              DateFormat::ShortDate(at));
}

void frmMain::PrepareTrayIcon() {
    trayIcon_->setIcon(windowIcon());
    // With InstanceTag "North", for example, the tip reads "North - No counts yet".
    TrayIconData.tip = BuildTip(QStringLiteral("No counts yet"));
}

void frmMain::Unload() {
    unloadFor(UnloadMode::FormCode);
}

void frmMain::EndOfSession() {
    // Flagged first, so a close the session sends later also uses the application-wide mode.
    sessionEnding_ = true;
    unloadFor(UnloadMode::AppWindows);
}

bool frmMain::unloadFor(UnloadMode mode) {
    // The query can cancel; the result tells whether the window unloaded or the unload was
    // cancelled.
    const FormLife::UnloadResult result =
        life_.Unload([&] { return Form_QueryUnload(mode); }, [&] { Form_Unload(); });
    // Only a real unload hides the window and emits unloaded.
    if (result == FormLife::UnloadResult::Unloaded) {
        hide();
        Q_EMIT unloaded();
    }
    // Any result but a cancel lets a close event go ahead.
    return result != FormLife::UnloadResult::Cancelled;
}

bool frmMain::Form_QueryUnload(UnloadMode mode) {
    bool cancel = false;
    ReportingHandler("Form_QueryUnload&", "closing form").run([&] {
        // With the tray in use, the window's own close command only minimises, which Form_Resize
        // turns into hiding. File Exit uses FormCode mode and still unloads.
        if (mode == UnloadMode::FormControlMenu && TrayIconInUse()) {
            cancel = true;
            HideForm(true);
        }
    });
    return cancel;
}

void frmMain::closeEvent(QCloseEvent* event) {
    // The program's own requests unload without closing, so a close that arrives here comes
    // from the window's close command, or from the session ending.
    const UnloadMode mode = sessionEnding_ ? UnloadMode::AppWindows : UnloadMode::FormControlMenu;
    if (unloadFor(mode))
        event->accept();
    else
        event->ignore();
}

void frmMain::Form_Unload() {
    // Each step runs even if an earlier one fails, so a broken tray icon does not leave the port
    // open.
    RunIgnoringErrors({
        [&] {
            if (UseTrayIcon)
                DeleteTrayIcon();
        },
        [&] {
            // Closing the port dialog through done clears its loaded state and PortDialogOpen.
            if (portDialog_)
                portDialog_->done(QDialog::Rejected);
        },
        [&] { UnloadOptionsWindow(); },
        [&] { UnloadManualWindow(); },
        // The window's timer, engine and port go with it: what is still queued is not its to count,
        // and the program can end at once however fast the lines change.
        [&] { upkeep_.Stop(); },
        [&] { engine_.Stop(); },
        [&] { comPort_.SetPortOpen(false); },
    });
}

// ---- Minimise, hide, restore and the tray

void frmMain::AddTrayIcon() {
    // Without a system tray nothing is shown, and TrayIconInUse stays false.
    if (!trayAvailable_)
        return;
    SetTrayTip();
    trayIcon_->show();
}

void frmMain::DeleteTrayIcon() {
    trayIcon_->hide();
}

bool frmMain::TrayIconInUse() const {
    return UseTrayIcon && trayAvailable_;
}

void frmMain::HideForm(bool minimise) {
    withTrail("HideForm&", [&] {
        // Minimising only sets the state; changeEvent then calls Form_Resize, which hides the
        // window when the tray is in use.
        if (minimise) {
            setWindowState(windowState() | Qt::WindowMinimized);
            return;
        }
        // Restoring clears the minimised bit, shows the window again after a hide and brings it to
        // the front.
        setWindowState(windowState() & ~Qt::WindowMinimized);
        show();
        ForceForegroundWindow(this);
    });
}

void frmMain::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // Every state change, including a minimise from the title bar, is checked for hiding to the
    // tray.
    if (event->type() == QEvent::WindowStateChange)
        Form_Resize();
}

void frmMain::Form_Resize() {
    RunIgnoringErrors({[&] {
        // Hidden only when minimised with the tray icon in use; otherwise a minimised window is
        // left as it is.
        if (isMinimized() && TrayIconInUse())
            hide();
    }});
}

void frmMain::Form_MouseMove(QSystemTrayIcon::ActivationReason reason) {
    ReportingHandler("Form_MouseMove&", "processing mouse movement")
        .run({
            [&] { return trayBusy_ ? Flow::Leave : Flow::Next; },
            [&] {
                // While trayBusy_ is set, every tray notification is dropped. A double click
                // minimises a shown window or restores a minimised one, and the timer clears the
                // flag after TrayStabaliseMilliseconds.
                if (reason != QSystemTrayIcon::DoubleClick)
                    return;
                trayBusy_ = true;
                HideForm(!isMinimized());
                ui_.timTrayStabalise->start(TrayStabaliseMilliseconds);
            },
            [&] {
                // The right-click menu is the Tools menu with its tray-only items shown and Close
                // as default. exec blocks until the menu closes, and the items are hidden again
                // before the timer starts.
                if (reason != QSystemTrayIcon::Context)
                    return;
                trayBusy_ = true;
                exitRequested_ = false;
                ui_.mnuToolsClose->setVisible(true);
                ui_.mnuToolsShow->setVisible(true);
                ui_.mnuToolDivider->setVisible(true);
                activateWindow();
                ui_.mnuTools->setDefaultAction(ui_.mnuToolsClose);
                ui_.mnuTools->exec(QCursor::pos());
                ui_.mnuTools->setDefaultAction(nullptr);
                ui_.mnuToolsClose->setVisible(false);
                ui_.mnuToolsShow->setVisible(false);
                ui_.mnuToolDivider->setVisible(false);
                ui_.timTrayStabalise->start(TrayStabaliseMilliseconds);
            },
            [&] {
                // Close only set exitRequested_; the unload happens here, after the menu has
                // closed.
                if (exitRequested_)
                    Unload();
            },
        });
}

void frmMain::timTrayStabalise_Timer() {
    ReportingHandler("timTrayStabalise_Timer&", "context menu timer")
        .run({
            [&] {
                // Stopping the timer and zeroing its interval makes it fire once for each start,
                // which sets the interval again.
                ui_.timTrayStabalise->stop();
                ui_.timTrayStabalise->setInterval(0);
            },
            [&] { trayBusy_ = false; },
        });
}

void frmMain::SetTrayTip() {
    trayIcon_->setToolTip(TrayIconData.tip);
}

QString frmMain::BuildTip(const QString& text) const {
    return withTrail("BuildTip&", [&] {
        return InstanceTag.isEmpty() ? text : InstanceTag + QStringLiteral(" - ") + text;
    });
}

// ---- Status and details

void frmMain::UpdateStatus(QString& newStatus, bool showTime) {
    withTrail("UpdateStatus&", [&] {
        // The time is appended to the caller's own string, which then also goes into the tray tip.
        if (showTime)
            newStatus += u' ' + DateFormat::TimeAmPm(Clock::current().now());
        // There is no plural s only when the count's leading number rounds to 1. "1" gives count
        // and "3" gives counts, and 1.5 rounds half-even to 2.
        const QString suffix =
            RoundHalfEven(LeadingNumber(CounterCaption())) == 1 ? QString() : QStringLiteral("s");
        auto* line = new QListWidgetItem(newStatus);
        line->setSizeHint(ui_.historyLineSize());
        // Newest line at the top; lines beyond HistoryLines are removed from the bottom.
        ui_.lstHistory->insertItem(0, line);
        while (ui_.lstHistory->count() > HistoryLines)
            delete ui_.lstHistory->takeItem(ui_.lstHistory->count() - 1);
        // With ScrollStatus, the list is painted scrolled to the second line before being set back
        // to the top.
        if (ScrollStatus) {
            SetTopIndex(1);
            if (ui_.lstHistory->isVisible())
                ui_.lstHistory->repaint();
        }
        SetTopIndex(0);
        // The tip joins the counter caption, the count word and the status, after the instance tag
        // if one is set.
        TrayIconData.tip = BuildTip(CounterCaption() + QStringLiteral("count") + suffix +
                                    QStringLiteral(" - ") + newStatus);
        if (UseTrayIcon)
            SetTrayTip();
        UpdateDetails();
    });
}

void frmMain::SetTopIndex(int line) {
    QListWidget* list = ui_.lstHistory;
    // Asking for a line the list does not have leaves the list where it is.
    if (line >= list->count())
        return;
    // Laying out every line again for each new one would make each status cost more than the
    // last; the lines are of one size, so the scroll range is known without a layout.
    QScrollBar* bar = list->verticalScrollBar();
    if (bar->maximum() < line)
        bar->setRange(0, list->count() - 1);
    bar->setValue(line);
}

void frmMain::UpdateDetails() {
    withTrail("UpdateDetails&", [&] {
        ui_.lblUptime->setText(QStringLiteral("I've been running for ") + UpTimeString());
        // Singular wording is used for exactly one; any other number, including 0, gets the count.
        ui_.lblTotalCount->setText(UpCountSinceStart == 1
                                       ? QStringLiteral("I've counted up once since starting.")
                                       : QStringLiteral("I've counted up %1 times since starting.")
                                             .arg(UpCountSinceStart));
        ui_.lblTotalDownCount->setText(
            DownCountSinceStart == 1 ? QStringLiteral("I've counted down once since starting.")
                                     : QStringLiteral("I've counted down %1 times since starting.")
                                           .arg(DownCountSinceStart));
    });
}

void frmMain::ClearHistory() {
    ui_.lstHistory->clear();
}

void frmMain::lstHistory_GotFocus() {
    ReportingHandler("lstHistory_GotFocus&", "processing got focus event")
        .run({
            [&] {
                // The selection and current row are cleared and focus moves to txtFocusHolder, so
                // the history list keeps neither a selection nor focus.
                if (ui_.lstHistory->currentRow() >= 0 ||
                    !ui_.lstHistory->selectedItems().isEmpty()) {
                    ui_.lstHistory->clearSelection();
                    ui_.lstHistory->setCurrentRow(-1);
                }
            },
            [&] { ui_.txtFocusHolder->setFocus(); },
        });
}

// ---- Counts and icons

QString frmMain::CounterCaption() const {
    return ui_.lblCounter->text();
}

void frmMain::SetCounterCaption(const QString& caption) {
    ui_.lblCounter->setText(caption);
    ui_.fitCount(ui_.lblCounter);
}

QString frmMain::SensorCounterCaption(int index) const {
    // Only the three sensor labels, indexes 0 to 2, are valid; any other index raises a subscript
    // error.
    if (index < 0 || index > 2)
        throw RuntimeError::of(err::SubscriptOutOfRange);
    return ui_.lblSensorCounter[std::size_t(index)]->text();
}

void frmMain::SetSensorCounterCaption(int index, const QString& caption) {
    if (index < 0 || index > 2)
        throw RuntimeError::of(err::SubscriptOutOfRange);
    QLabel* label = ui_.lblSensorCounter[std::size_t(index)];
    label->setText(caption);
    ui_.fitCount(label);
}

QLabel* frmMain::iconLabel(Icon icon) const {
    // Each Icon value has its label; a value outside the enum raises an invalid procedure call.
    switch (icon) {
    case Icon::DSRTrigger:
        return ui_.imgDSRTrigger;
    case Icon::CTSTrigger:
        return ui_.imgCTSTrigger;
    case Icon::DCDTrigger:
        return ui_.imgDCDTrigger;
    case Icon::DSRDebounce:
        return ui_.imgDSRDebounce;
    case Icon::CTSDebounce:
        return ui_.imgCTSDebounce;
    case Icon::DCDDebounce:
        return ui_.imgDCDDebounce;
    case Icon::LogToDatabase:
        return ui_.imgLogToDatabase;
    case Icon::Mute:
        return ui_.imgMute;
    }
    throw RuntimeError::of(err::InvalidProcedureCall);
}

bool frmMain::IconVisible(Icon icon) const {
    // isHidden reports the label's own setting, so an icon set visible counts as visible even
    // while the window is hidden.
    return !iconLabel(icon)->isHidden();
}

void frmMain::SetIconVisible(Icon icon, bool visible) {
    iconLabel(icon)->setVisible(visible);
}

// ---- Switches

bool frmMain::Muted() const {
    return ui_.mnuToolsMute->isChecked();
}

void frmMain::ToggleMute() {
    withTrail("ToggleMute&", [&] {
        // The menu check holds the mute state, and the icon follows it.
        ui_.mnuToolsMute->setChecked(!ui_.mnuToolsMute->isChecked());
        ui_.imgMute->setVisible(ui_.mnuToolsMute->isChecked());
    });
}

void frmMain::SetKeepOnTop() {
    withTrail("SetKeepOnTop&", [&] {
        const bool onTop = ui_.mnuViewKeepOnTop->isChecked();
        // The flag is changed only when it differs, since changing it hides the window; the
        // setting is saved either way.
        if (windowFlags().testFlag(Qt::WindowStaysOnTopHint) != onTop) {
            // Changing the flag takes the window off the screen; a shown one comes back.
            const bool shown = isVisible();
            setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
            if (shown)
                show();
        }
        SetRegBoolean(settings::KeepOnTop, onTop, RegistryHive);
    });
}

void frmMain::SetViewDetails() {
    withTrail("SetViewDetails&", [&] {
        // The window's height alone shows or hides the details.
        ui_.setHeight(this, ui_.mnuViewDetails->isChecked() ? frmMainUi::DetailsHeight
                                                            : frmMainUi::CompactHeight);
    });
}

void frmMain::SetSoundSelector() {
    withTrail("SetSoundSelector&", [&] {
        const bool on = ui_.mnuViewSoundSelector->isChecked();
        ui_.fraSoundSelector->setVisible(on);
        // The choice is saved so the next start can apply it.
        SetRegBoolean(settings::SoundSelector, on, RegistryHive);
    });
}

// ---- Event procedures

namespace {
constexpr const char* MenuClick = "processing menu click";
} // namespace

void frmMain::mnuFileHide_Click() {
    ReportingHandler("mnuFileHide_Click&", "processing file menu click").run([&] {
        HideForm(true);
    });
}

void frmMain::mnuFileExit_Click() {
    ReportingHandler("mnuFileExit_Click&", MenuClick).run([&] { Unload(); });
}

void frmMain::mnuViewKeepOnTop_Click() {
    ReportingHandler("mnuViewKeepOnTop_Click&", MenuClick)
        .run({
            [&] { ui_.mnuViewKeepOnTop->setChecked(!ui_.mnuViewKeepOnTop->isChecked()); },
            [&] { SetKeepOnTop(); },
        });
}

void frmMain::mnuViewSoundSelector_Click() {
    ReportingHandler("mnuViewSoundSelector_Click&", MenuClick)
        .run({
            [&] { ui_.mnuViewSoundSelector->setChecked(!ui_.mnuViewSoundSelector->isChecked()); },
            [&] { SetSoundSelector(); },
        });
}

void frmMain::mnuViewStatusBar_Click() {
    ReportingHandler("mnuViewStatusBar_Click&", MenuClick)
        .run({
            [&] { ui_.mnuViewStatusBar->setChecked(!ui_.mnuViewStatusBar->isChecked()); },
            [&] { ui_.fraStatus->setVisible(ui_.mnuViewStatusBar->isChecked()); },
        });
}

void frmMain::mnuViewDetails_Click() {
    ReportingHandler("mnuViewDetails_Click&", MenuClick)
        .run({
            [&] { ui_.mnuViewDetails->setChecked(!ui_.mnuViewDetails->isChecked()); },
            [&] { SetViewDetails(); },
        });
}

void frmMain::mnuViewReports_Click() {
    // The reports program is looked for in the application's folder and started there.
    const QString folder = App::Path();
    QString tagPart;
    int result = 0;
    ReportingHandler("mnuViewReports_Click&", MenuClick)
        .run({
            [&] {
                // If the program is missing, the user is told and nothing is launched.
                if (DoesFileExist(folder + u'/' + ReportsProgram, 0))
                    return Flow::Next;
                Message(ReportsProblem + u'\n' +
                            QStringLiteral("I can't find the reports application") + u'\n' +
                            QStringLiteral("Try running the program manually."),
                        platform::style::SystemModal + platform::style::Exclamation, ReportsTitle);
                return Flow::Leave;
            },
            [&] {
                // With InstanceTag "North", for example, the arguments end in ",TAG=North";
                // without a tag nothing is added.
                if (!InstanceTag.isEmpty())
                    tagPart = QStringLiteral(",TAG=") + InstanceTag;
            },
            [&] {
                QString fileName = QStringLiteral("/data.hbd");
                // The reports program gets the data path for data.hbd as datapath= in its
                // arguments.
                result = platform::Shell::current().ShellExecute(
                    this, QStringLiteral("open"), ReportsProgram,
                    QStringLiteral("datapath=") + GetDataPath(fileName) + tagPart, folder,
                    ShowNormal);
            },
            [&] {
                // A result above 32 counts as started; any other is shown with its code.
                if (result > 32)
                    return;
                Message(ReportsProblem + u'\n' + QStringLiteral("Error code: ") +
                            QString::number(result) + u'\n' +
                            QStringLiteral("Try running the file: ") + folder + u'/' +
                            ReportsProgram + QStringLiteral(" manually"),
                        platform::style::SystemModal + platform::style::Exclamation, ReportsTitle);
            },
        });
}

void frmMain::mnuToolsReset_Click() {
    // The reset is done by the engine.
    ReportingHandler("mnuToolsReset_Click&", MenuClick).run([&] { engine_.ResetCounter(); });
}

void frmMain::mnuToolsMute_Click() {
    ReportingHandler("mnuToolsMute_Click&", MenuClick).run([&] { ToggleMute(); });
}

void frmMain::mnuToolsOptions_Click() {
    ReportingHandler("mnuToolsOptions_Click&", MenuClick).run([&] {
        // The options window is kept in options_; the factory makes a new one when ShowModeless
        // needs it.
        ShowModeless(options_, [&] { return new frmOptions(engine_, logger_, *this, this); });
    });
}

void frmMain::mnuToolsShow_Click() {
    ReportingHandler("mnuToolsShow_Click&", MenuClick).run([&] { HideForm(false); });
}

void frmMain::mnuToolsClose_Click() {
    // Only flags the exit; Form_MouseMove unloads once the tray menu has closed.
    ReportingHandler("mnuToolsClose_Click()&", MenuClick).run([&] { exitRequested_ = true; });
}

void frmMain::mnuHelpContents_Click() {
    HelpKey::OpenGuide(this);
}

void frmMain::mnuHelpAbout_Click() {
    ReportingHandler("mnuHelpAbout_Click&", MenuClick).run([&] {
        ShowModeless(about_,
                     [&] { return new frmAbout(frmAbout::AddressLookup::ProgramHive, this); });
    });
}

void frmMain::mnuSoundPopMute_Click() {
    ReportingHandler("mnuSoundPopMute_Click&", "processing popup menu click").run([&] {
        ToggleMute();
    });
}

void frmMain::mnuPopReset_Click() {
    ReportingHandler("mnuPopReset_Click&", "processing popup menu click").run([&] {
        engine_.ResetCounter();
    });
}

void frmMain::imgMute_Click() {
    ReportingHandler("imgMute_Click&", "processing mouse click event").run([&] { ToggleMute(); });
}

void frmMain::imgLogToDatabase_Click() {
    ReportingHandler("imgLogToDatabase_Click&", "processing mouse click").run([&] {
        // Flips the logger's database logging on or off.
        logger_.SetLogToDatabase(!logger_.LogToDatabase());
    });
}

void frmMain::lblCounter_DblClick() {
    ReportingHandler("lblCounter_DblClick&", "processing mouse double click").run([&] {
        engine_.ResetCounter();
    });
}

void frmMain::lblCounter_MouseDown(Qt::MouseButton button) {
    ReportingHandler("lblCounter_MouseDown&", "processing mouse down event").run([&] {
        // Only the right button opens the counter's pop-up menu, at the cursor.
        if (button == Qt::RightButton)
            ui_.mnuCounterPop->exec(QCursor::pos());
    });
}

void frmMain::fraSoundSelector_MouseDown(Qt::MouseButton button) {
    ReportingHandler("fraSoundSelector_MouseDown&", "processing mouse down event").run([&] {
        if (button == Qt::RightButton)
            ui_.mnuSoundPop->exec(QCursor::pos());
    });
}

// ---- The engine, the logger and the other windows

void frmMain::ShowClockWarning() {
    frmClockWarning::ShowModeless();
}

frmInterface& frmMain::portDialog() {
    // Made once and kept, parented to this window, so its message and list persist between
    // showings; Form_Unload closes it through done.
    if (!portDialog_)
        portDialog_ = new frmInterface(comPort_, *this, this);
    return *portDialog_;
}

void frmMain::ShowPortDialog() {
    // Modal: returns once the dialog has closed.
    portDialog().exec();
}

void frmMain::SetPortDialogMessage(const QString& text) {
    // Creates the dialog if needed; SetMessage reloads it if it was unloaded.
    portDialog().SetMessage(text);
}

frmOptions* frmMain::loadedOptions() const {
    // An options window that exists but is not visible counts as not loaded, so updates and
    // closing skip it.
    return options_ && options_->isVisible() ? options_.data() : nullptr;
}

void frmMain::UpdateOptionsForm(const QString& portText) {
    if (frmOptions* options = loadedOptions())
        options->UpdateInterfaceStatus(portText);
}

void frmMain::UnloadOptionsWindow() {
    if (frmOptions* options = loadedOptions())
        options->close();
}

void frmMain::ShowManualWindow() {
    // Created on first use and set to delete itself when closed.
    if (!manual_) {
        manual_ = new frmManual(engine_, *this, this);
        manual_->setAttribute(Qt::WA_DeleteOnClose);
    }
    manual_->show();
}

void frmMain::UnloadManualWindow() {
    if (manual_)
        manual_->close();
}

void frmMain::Beep() {
    QApplication::beep();
}

void frmMain::UnloadMainWindow() {
    Unload();
}

void frmMain::LetEventsRun() {
    // Handles pending events for callers that run long.
    QCoreApplication::processEvents();
}

} // namespace brantock::counter
