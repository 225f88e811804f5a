/*
 * Turns left-button presses and releases on three buttons into manual trigger input for the
 * trigger engine, timing each one from its mouse event. The window loads when it is first shown.
 * Form_Load docks the window under the main window, sets the explanation text and starts a timer
 * that re-docks it on each tick. Closing stops that timer and clears the loaded flag, so the next
 * show loads the window again. In manual trigger mode, closing also unloads the main window.
 */
#include "counter/frmManual.h"

#include "counter/core/CounterState.h"
#include "counter/core/CounterWindow.h"
#include "counter/core/TriggerEngine.h"
#include "foundation/ErrorsIgnored.h"
#include "foundation/ReportingHandler.h"
#include "platform/ui/DesignFont.h"

#include <QCloseEvent>
#include <qdrawutil.h>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

namespace brantock::counter {

frmManual::frmManual(TriggerEngine& engine, CounterWindow& owner, QWidget* mainWindow)
    : QWidget(nullptr), engine_(engine), owner_(owner), mainWindow_(mainWindow) {
    ui_.setupUi(this);
    // Each trigger button is filtered, so its press and release reach the engine. It is also
    // connected for clicks, which hand activation back to the main window.
    for (QPushButton* button : {ui_.cmdTrigger, ui_.cmdTrigger2, ui_.cmdTrigger3}) {
        button->installEventFilter(this);
        connect(button, &QPushButton::clicked, this, &frmManual::cmdTrigger_Click);
    }
    connect(ui_.cmdClose, &QPushButton::clicked, this, &frmManual::cmdClose_Click);
    connect(ui_.timfollow, &QTimer::timeout, this, &frmManual::timfollow_Timer);
}

void frmManual::showEvent(QShowEvent* e) {
    // loaded_ is cleared only by closeEvent, so Form_Load runs once per show after a close.
    if (!loaded_)
        Form_Load();
    QWidget::showEvent(e);
}

void frmManual::paintEvent(QPaintEvent* e) {
    // The dialog border the window system leaves out with the title bar.
    QPainter painter(this);
    qDrawWinPanel(&painter, rect(), palette(), false);
    QWidget::paintEvent(e);
}

void frmManual::Form_Load() {
    loaded_ = true;
    dock();
    ui_.lblExplanation->setText(
        QStringLiteral("This mode allows you to operate Brantock without having a sensor or "
                       "switch attached. \r\n\r\nClick one of the three 'Trigger' buttons to "
                       "trigger the counter."));
    // The text comes only now, so the design font is fitted to it here.
    DesignFont::fit(this, {ui_.lblExplanation});
    ui_.timfollow->start();
}

void frmManual::dock() {
    if (!mainWindow_)
        return;
    const QRect main = mainWindow_->frameGeometry();
    // frameWidth is how much wider the frame is than the client area. Taking it off the main
    // window's outer width makes both outer widths equal: a 400-pixel main frame and 8 pixels of
    // own frame give a 392-pixel client width. std::max keeps the width at least 1.
    const int frameWidth = frameGeometry().width() - width();
    resize(std::max(main.width() - frameWidth, 1), height());
    // The top edge goes where the main window's frame ends.
    move(main.left(), main.top() + main.height());
}

void frmManual::timfollow_Timer() {
    // While the main window is minimized or hidden, the window stays where it is.
    if (!mainWindow_ || mainWindow_->isMinimized() || !mainWindow_->isVisible())
        return;
    dock();
}

bool frmManual::eventFilter(QObject* watched, QEvent* e) {
    const auto type = e->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
        type != QEvent::MouseButtonRelease)
        return QWidget::eventFilter(watched, e);
    // Other buttons reach the push button as usual but never the engine.
    if (static_cast<QMouseEvent*>(e)->button() != Qt::LeftButton)
        return false;
    // A double click's second press comes as the double click.
    const bool down = type != QEvent::MouseButtonRelease;
    const qint64 at = eventTime_.at(*static_cast<QMouseEvent*>(e));
    if (watched == ui_.cmdTrigger)
        engine_.ManualTriggerAt(1, down, at);
    else if (watched == ui_.cmdTrigger2)
        engine_.ManualTriggerAt(2, down, at);
    else if (watched == ui_.cmdTrigger3)
        engine_.ManualTriggerAt(3, down, at);
    // Returning false lets the button handle the event too, so its clicked signal still fires
    // after the release.
    return false;
}

void frmManual::cmdTrigger_Click() {
    if (mainWindow_)
        mainWindow_->activateWindow();
}

bool frmManual::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate)
        Form_Activate();
    return QWidget::event(e);
}

void frmManual::Form_Activate() {
    ReportingHandler("Form_Activate&", "showing screen").run([this] {
        owner_.UnloadOptionsWindow();
    });
}

void frmManual::cmdClose_Click() {
    close();
}

void frmManual::closeEvent(QCloseEvent* e) {
    // The timer stops before unloading, so no tick re-docks a closed window.
    ui_.timfollow->stop();
    loaded_ = false;
    Form_Unload();
    e->accept();
}

void frmManual::Form_Unload() {
    // The window closes whatever happens.
    RunIgnoringErrors({
        [&] {
            if (ManualTriggerMode)
                owner_.UnloadMainWindow();
        },
    });
}

} // namespace brantock::counter
