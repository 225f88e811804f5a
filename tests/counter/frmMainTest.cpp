/*
 * Tests the counter's main window: the status line, the tray tip and the history list; closing and
 * hiding into the system tray and the tray's menu; the view and mute switches and which of them
 * are saved. It also covers starting the reports program and the help guide through a recording
 * shell, the load sequence with its error paths, and whether the layout fits its text. The
 * MainWindow fixture builds an frmMain over a temporary registry, simulated ports, scripted error
 * and message-box answers and a mock clock. Tests that need a full load call loadWithPort, which
 * copies a template data file, serves and stores port 1 and then calls Show. Modal dialogs and
 * tray menus run their own event loops, so tests answer them from zero-interval timers that fire
 * inside those loops.
 */
#include "tests/counter/support/MainWindowFixture.h"
#include "tests/counter/support/SimulatedPorts.h"
#include "tests/support/DataFiles.h"
#include "tests/support/MockClock.h"
#include "tests/support/RecordingShell.h"
#include "tests/support/ScriptedErrors.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TemporaryRegistry.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TextFit.h"
#include "tests/support/WindowButtons.h"

#include "counter/core/CounterSettings.h"
#include "counter/core/CounterState.h"
#include "counter/core/modMain.h"
#include "counter/frmInterface.h"
#include "counter/frmMain.h"
#include "counter/frmManual.h"
#include "counter/frmOptions.h"
#include "datafile_dialog/frmSelectData.h"
#include "foundation/App.h"
#include "foundation/modbrUtils.h"
#include "foundation/modbrUtilsData.h"
#include "foundation/modRegistry.h"
#include "foundation/ui/frmAbout.h"
#include "runtime/RuntimeError.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace brantock;
using namespace brantock::counter;
using namespace brantock::testsupport;

namespace {

// Runs a call when the widget is asked to close.
class OnClose : public QObject {
public:
    // The filter is installed on the watched widget, so every event sent to it passes through
    // eventFilter first.
    OnClose(QWidget* widget, std::function<void()> call) : call_(std::move(call)) {
        widget->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Close)
            call_();
        // Returning false lets the close go on as normal after the call.
        return false;
    }

private:
    std::function<void()> call_;
};

// Stands in for the widget through which the tray tells its icon's notifications: it tells
// them inside its own mouse event, and the icon's removal deletes it (as Qt's X11 tray does).
class TrayWidget : public QWidget {
public:
    explicit TrayWidget(QSystemTrayIcon* icon) : icon_(icon) {}
    bool removedUnderItsEvent = false;

protected:
    void mousePressEvent(QMouseEvent* event) override {
        // A right button is delivered as a context request, any other button as a plain trigger.
        Q_EMIT icon_->activated(event->button() == Qt::RightButton ? QSystemTrayIcon::Context
                                                                   : QSystemTrayIcon::Trigger);
        // If the icon was hidden during its own activation, a real tray would have deleted this
        // widget while it was still handling the press.
        removedUnderItsEvent = !icon_->isVisible();
    }

private:
    QSystemTrayIcon* icon_;
};

// Chooses the item once the tray menu is open.
void chooseFromTrayMenu(QAction* item) {
    // Parented to the item, so the timer is freed with it even if no menu ever opens.
    auto* poll = new QTimer(item);
    // A zero-interval timer fires on every pass of the event loop, including the loop the menu
    // runs while it is open.
    QObject::connect(poll, &QTimer::timeout, poll, [poll, item] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        // Stopping and scheduling deletion before triggering makes the choice happen only once.
        poll->stop();
        poll->deleteLater();
        item->trigger();
        // Closing the menu ends its event loop, so the code that opened it can return.
        menu->close();
    });
    poll->start(0);
}

// Every time in these tests falls on the same day, so durations and formatted times depend only on
// the hour, minute and second given.
DateValue at(int h, int m, int s) {
    return DateValue::fromDateTime(QDate(2026, 3, 2), QTime(h, m, s));
}

class MainWindow : public counter::testsupport::MainWindowFixture {
protected:
    MainWindow() { form = std::make_unique<frmMain>(); }
    // A start that finds a port and a usable data file.
    void loadWithPort() {
        // The data file is copied into the scratch folder, so the load finds a usable file without
        // asking for one.
        CommandLineDataPath = files.file("data.hbd");
        ASSERT_TRUE(DataFiles::copyTemplate(CommandLineDataPath));
        usePort1();
        form->Show();
    }
    // Port 1 is set and answers as a wired sensor.
    void usePort1() {
        ports.serve(1);
        // The port is stored as its bare number, as the port dialog stores it.
        SetRegSetting(settings::ComPort, "1", RegistryHive);
    }
    void withTray() {
        // Both are needed: with the tray unavailable, UseTrayIcon alone counts as off.
        form->setTrayAvailable(true);
        UseTrayIcon = true;
    }
    QStringList history() const {
        QStringList lines;
        for (int i = 0; i < form->ui().lstHistory->count(); ++i)
            lines << form->ui().lstHistory->item(i)->text();
        return lines;
    }
    void status(const QString& text, bool showTime = false) {
        // UpdateStatus takes the line by reference and may append the time to it, so a copy is
        // passed.
        QString line = text;
        form->UpdateStatus(line, showTime);
    }
    // Runs answer on the modal dialog of its kind once it is shown (the port's opening lets
    // events run before it).
    template <class Dialog> void whenShown(std::function<void(Dialog*)> answer) {
        // Parented to the window, so the timer is freed with it if the dialog never appears.
        auto* poll = new QTimer(form.get());
        QObject::connect(poll, &QTimer::timeout, poll, [poll, answer] {
            // The dialog's exec loop keeps the timer firing until the dialog becomes the active
            // modal widget.
            if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
                poll->deleteLater();
                poll->stop();
                answer(dialog);
            }
        });
        poll->start(0);
    }
    bool waitUntilTrayIsFree() {
        // Each tray event starts a settling period during which TrayBusy is true; this waits up to
        // two seconds for it to end.
        return QTest::qWaitFor([&] { return !form->TrayBusy(); }, 2000);
    }

    TemporaryRegistry registry;
    counter::testsupport::SimulatedPorts ports{registry};
    ScriptedErrors errors;
    ScriptedMessages boxes;
    RecordingShell shell;
    // The clock stands at 9:05:07, the time that appears in history lines and in the start-time
    // label.
    MockClock clock{at(9, 5, 7)};
    ScratchFolder files;
    std::unique_ptr<frmMain> form;
};

} // namespace

// ---- Status, tip and details

TEST_F(MainWindow, TheTipNamesTheCountTheTagAndTheStatus) {
    // The caption keeps the trailing space the counter writes; the tip drops it, uses "count" only
    // for 1, and puts the tag first only when one is set.
    UseTrayIcon = true;
    struct Case {
        const char* caption;
        const char* tag;
        QString status;
        QString shown;
    };
    const Case cases[] = {
        {"0 ", "", "Count", "0 counts - Count"},
        {"1 ", "", "Count", "1 count - Count"},
        {"2 ", "", "Count", "2 counts - Count"},
        {"5 ", "First door", "Count", "First door - 5 counts - Count"},
    };
    for (const Case& c : cases) {
        InstanceTag = QString::fromLatin1(c.tag);
        form->SetCounterCaption(QString::fromLatin1(c.caption));
        status(c.status);
        EXPECT_EQ(TrayIconData.tip, c.shown);
        EXPECT_EQ(form->trayIcon()->toolTip(), c.shown);
    }
}

TEST_F(MainWindow, AStatusWithTheTimeGetsItOnTheClocksTwelveHourFormat) {
    QString line = QStringLiteral("Count at");
    form->UpdateStatus(line, true);
    // The time is appended after a space, with the hour unpadded and AM or PM at the end.
    EXPECT_EQ(line, QStringLiteral("Count at 9:05:07 AM"));
    EXPECT_EQ(history().value(0), line);
}

TEST_F(MainWindow, TheHistoryKeepsItsLinesNewestFirstFromAnEmptyStart) {
    ASSERT_EQ(form->ui().lstHistory->count(), 0);
    ScrollStatus = true;
    status("first");
    status("second");
    status("third");
    // Each new line goes to the top, so the list reads newest first.
    EXPECT_EQ(history(), QStringList({"third", "second", "first"}));
    EXPECT_TRUE(errors.reports().empty());
    form->ClearHistory();
    EXPECT_TRUE(history().isEmpty());
}

TEST_F(MainWindow, TheHistoryShowsItsNewestThousandLines) {
    for (int i = 1; i <= frmMain::HistoryLines + 50; ++i)
        status(QString::number(i));
    const QStringList lines = history();
    ASSERT_EQ(lines.size(), frmMain::HistoryLines);
    EXPECT_EQ(lines.first(), QString::number(frmMain::HistoryLines + 50));
    EXPECT_EQ(lines.last(), "51");
}

TEST_F(MainWindow, ScrollingShowsThePreviousStatusFirstOnlyWhenSwitchedOn) {
    form->show();
    for (const bool scroll : {true, false}) {
        // The list is cleared and reconnected on each pass, so each pass records only the
        // scrolling caused by the newer line.
        ScrollStatus = scroll;
        form->ClearHistory();
        status("older");
        std::vector<int> tops;
        QObject::connect(form->ui().lstHistory->verticalScrollBar(), &QScrollBar::valueChanged,
                         form.get(), [&](int top) { tops.push_back(top); });
        status("newer");
        QObject::disconnect(form->ui().lstHistory->verticalScrollBar(), nullptr, form.get(),
                            nullptr);
        // With scrolling on, the list first scrolls to row 1 to show the previous line and then
        // back to the top; with it off, it does not scroll at all.
        EXPECT_EQ(tops, scroll ? std::vector<int>({1, 0}) : std::vector<int>()) << scroll;
        EXPECT_EQ(form->ui().lstHistory->verticalScrollBar()->value(), 0);
        EXPECT_EQ(form->ui().lstHistory->indexAt(QPoint(2, 2)).row(), 0);
    }
}

TEST_F(MainWindow, TheDetailsSayOnceForOneAndTheNumberOtherwise) {
    struct Case {
        int up, down;
        const char* upText;
        const char* downText;
    };
    const Case cases[] = {
        {0, 0, "I've counted up 0 times since starting.",
         "I've counted down 0 times since starting."},
        {1, 1, "I've counted up once since starting.", "I've counted down once since starting."},
        {12, 2, "I've counted up 12 times since starting.",
         "I've counted down 2 times since starting."},
    };
    // With the start at 8:00:00 and the clock at 9:05:07, the uptime is 1 hour and 5 minutes;
    // seconds are dropped.
    CountingStartTime = at(8, 0, 0);
    for (const Case& c : cases) {
        UpCountSinceStart = c.up;
        DownCountSinceStart = c.down;
        form->UpdateDetails();
        EXPECT_EQ(form->ui().lblTotalCount->text(), QString::fromLatin1(c.upText));
        EXPECT_EQ(form->ui().lblTotalDownCount->text(), QString::fromLatin1(c.downText));
        EXPECT_EQ(form->ui().lblUptime->text(),
                  QStringLiteral("I've been running for 1 hour and 5 minutes"));
    }
}

TEST_F(MainWindow, TheHistoryGivesUpItsSelectionAndTheFocus) {
    form->show();
    status("one");
    form->ui().lstHistory->setCurrentRow(0);
    // Getting the focus clears the history's selection and current row and passes the focus on to
    // a holder placed outside the visible area.
    form->lstHistory_GotFocus();
    EXPECT_TRUE(form->ui().lstHistory->selectedItems().isEmpty());
    EXPECT_EQ(form->ui().lstHistory->currentRow(), -1);
    EXPECT_FALSE(QRect(QPoint(), form->ui().central->size())
                     .intersects(form->ui().txtFocusHolder->geometry()));
}

// ---- Closing, the tray and its menu

TEST_F(MainWindow, TheCloseBoxHidesIntoTheTrayWhenTheIconIsOnAndEndsOtherwise) {
    int unloads = 0;
    QObject::connect(form.get(), &frmMain::unloaded, [&] { ++unloads; });
    withTray();
    form->show();
    // With the tray on, the close box only hides and minimises the window; it stays loaded and
    // sends no unloaded signal.
    form->close();
    EXPECT_TRUE(form->Loaded());
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(form->isMinimized());
    EXPECT_EQ(unloads, 0);

    // HideForm(false) brings the window back, so the second close starts from a shown window while
    // the icon is off.
    form->HideForm(false);
    UseTrayIcon = false;
    form->close();
    EXPECT_FALSE(form->Loaded());
    EXPECT_EQ(unloads, 1);
}

TEST_F(MainWindow, WithoutATrayTheIconCountsAsOffSoTheWindowStaysWithinReach) {
    form->setTrayAvailable(false);
    UseTrayIcon = true;
    form->show();
    // With no tray, a request to hide into it leaves the window visible, so it never becomes
    // unreachable.
    form->HideForm(true);
    EXPECT_TRUE(form->isVisible());
    form->close();
    EXPECT_FALSE(form->Loaded());
}

TEST_F(MainWindow, RequestsFromCodeAreNeverCancelled) {
    withTray();
    form->show();
    // Exit from the menu unloads the window even though the tray would have turned a close-box
    // click into hiding.
    form->ui().mnuFileExit->trigger();
    EXPECT_FALSE(form->Loaded());
}

TEST_F(MainWindow, ADoubleClickOnTheIconHidesAShownWindowAndRestoresAHiddenOne) {
    withTray();
    form->show();
    form->Form_MouseMove(QSystemTrayIcon::DoubleClick);
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(form->isMinimized());
    // The second double-click would be ignored while the first one's settling period lasts.
    ASSERT_TRUE(waitUntilTrayIsFree());
    form->Form_MouseMove(QSystemTrayIcon::DoubleClick);
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->isMinimized());
}

TEST_F(MainWindow, ASecondTrayEventWhileTheFirstSettlesIsIgnored) {
    withTray();
    form->show();
    form->Form_MouseMove(QSystemTrayIcon::DoubleClick);
    ASSERT_TRUE(form->TrayBusy());
    // Both this double-click and the context request below fall inside the first event's settling
    // period and are ignored.
    form->Form_MouseMove(QSystemTrayIcon::DoubleClick);
    bool menuOpened = false;
    // If the menu did open, its event loop would block; the timer closes it and records that it
    // was open.
    QTimer::singleShot(0, form.get(), [&] { // a menu opened by mistake must not hang the test
        menuOpened = form->ui().mnuTools->isVisible();
        form->ui().mnuTools->close();
    });
    form->Form_MouseMove(QSystemTrayIcon::Context);
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(menuOpened);
    ASSERT_TRUE(waitUntilTrayIsFree());
    // Once settled, the settling timer is stopped and its interval set back to 0.
    EXPECT_EQ(form->ui().timTrayStabalise->interval(), 0);
    EXPECT_FALSE(form->ui().timTrayStabalise->isActive());
}

TEST_F(MainWindow, TheTrayMenuOffersShowAndExitAndExitUnloadsOnlyAfterItCloses) {
    withTray();
    form->show();
    bool loadedWhileOpen = false;
    bool ignoredWhileOpen = false;
    QStringList items;
    QAction* defaultItem = nullptr;
    // The menu's exec loop runs this timer, so everything inside happens while the menu is open.
    QTimer::singleShot(0, form.get(), [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_EQ(menu, form->ui().mnuTools);
        for (QAction* a : menu->actions())
            if (a->isVisible())
                items << (a->isSeparator() ? QStringLiteral("-") : a->text());
        defaultItem = menu->defaultAction();
        // Tray events are dropped while the menu is open, so this double-click leaves the window
        // shown.
        form->Form_MouseMove(QSystemTrayIcon::DoubleClick); // dropped: the menu is open
        ignoredWhileOpen = form->isVisible();
        // Exit chosen from the open menu only marks the unload; the window stays loaded until the
        // menu closes.
        form->ui().mnuToolsClose->trigger();
        loadedWhileOpen = form->Loaded();
        menu->close();
    });
    form->Form_MouseMove(QSystemTrayIcon::Context);
    EXPECT_EQ(items,
              QStringList({"Re&ports", "&Reset", "&Mute", "&Options...", "-", "&Show", "E&xit"}));
    EXPECT_EQ(defaultItem, form->ui().mnuToolsClose);
    EXPECT_TRUE(ignoredWhileOpen);
    EXPECT_TRUE(loadedWhileOpen);
    EXPECT_FALSE(form->Loaded());
}

TEST_F(MainWindow, TheTrayMenusExitUnloadsTheWholeWindowOnceTheIconsEventIsOver) {
    loadWithPort();
    ASSERT_TRUE(form->Loaded());
    withTray();
    form->AddTrayIcon();
    ASSERT_TRUE(form->trayIcon()->isVisible());
    int unloads = 0;
    QObject::connect(form.get(), &frmMain::unloaded, [&] { ++unloads; });
    // Stands in for the tray's own widget, so that the menu is opened from inside that widget's
    // mouse event, as a real tray would do it.
    TrayWidget tray(form->trayIcon());
    chooseFromTrayMenu(form->ui().mnuToolsClose);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(4, 4), QPointF(4, 4), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(&tray, &press);
    // The icon must not be hidden, and so must not delete its widget, before the press handler
    // returns.
    EXPECT_FALSE(tray.removedUnderItsEvent) << "the icon's widget would be deleted under it";
    // The unload happens after the icon's event is over, so it is awaited instead of checked at
    // once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form->Loaded(); }, 5000));
    EXPECT_EQ(unloads, 1);
    EXPECT_FALSE(form->trayIcon()->isVisible());
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(errors.reports().empty());
}

TEST_F(MainWindow, TheEndOfTheSessionUnloadsAWindowHiddenInTheTray) {
    withTray();
    form->show();
    form->AddTrayIcon();
    form->HideForm(true);
    ASSERT_FALSE(form->isVisible());
    int unloads = 0;
    QObject::connect(form.get(), &frmMain::unloaded, [&] { ++unloads; });
    // The end of the session unloads even a window hidden in the tray and removes the icon.
    form->EndOfSession();
    EXPECT_FALSE(form->Loaded());
    EXPECT_FALSE(form->trayIcon()->isVisible());
    // A second end-of-session call finds the window already unloaded and sends no second unloaded
    // signal.
    form->EndOfSession();
    EXPECT_EQ(unloads, 1);
}

TEST_F(MainWindow, TheTrayMenuClosedWithoutAChoiceChangesNothingAndHidesItsItemsAgain) {
    withTray();
    form->show();
    form->HideForm(true);
    QTimer::singleShot(0, form.get(), [&] { form->ui().mnuTools->close(); });
    form->Form_MouseMove(QSystemTrayIcon::Context);
    EXPECT_TRUE(form->Loaded());
    EXPECT_FALSE(form->isVisible());
    // Closing the menu without a choice hides its tray-only items again and clears its default.
    EXPECT_FALSE(form->ui().mnuToolsShow->isVisible());
    EXPECT_FALSE(form->ui().mnuToolsClose->isVisible());
    EXPECT_FALSE(form->ui().mnuToolDivider->isVisible());
    EXPECT_EQ(form->ui().mnuTools->defaultAction(), nullptr);

    // A later tray event is accepted only after the first one's settling period.
    ASSERT_TRUE(waitUntilTrayIsFree());
    QTimer::singleShot(0, form.get(), [&] {
        form->ui().mnuToolsShow->trigger();
        form->ui().mnuTools->close();
    });
    form->Form_MouseMove(QSystemTrayIcon::Context);
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->isMinimized());
}

TEST_F(MainWindow, AnUnloadAskedForAgainWhileUnloadingHasNoEffect) {
    QStringList closed;
    int unloads = 0;
    QObject::connect(form.get(), &frmMain::unloaded, [&] { ++unloads; });
    // Writing the port dialog's message loads that dialog, which gives the unload a port dialog to
    // close.
    form->SetPortDialogMessage("Com 1"); // loads the port dialog
    form->mnuToolsOptions_Click();
    form->ShowManualWindow();
    auto* port = form->findChild<frmInterface*>();
    auto* options = form->findChild<frmOptions*>();
    QList<frmManual*> manual;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<frmManual*>(window))
            manual << m;
    ASSERT_TRUE(port && options && manual.size() == 1);
    QObject::connect(port, &QDialog::finished, [&] { closed << "port"; });
    QObject::connect(options, &QDialog::finished, [&] { closed << "options"; });
    // The manual window asks to unload the main window again while it is being closed, so the
    // guard against a re-entered unload is exercised.
    OnClose manualClosed(manual.first(), [&] {
        closed << "manual";
        form->UnloadMainWindow(); // the manual window's own unload asks again
    });
    form->Unload();
    form->Unload();
    // The unload closes the port dialog, then the options, then the manual window, and sends
    // unloaded only once despite the repeated requests.
    EXPECT_EQ(closed, QStringList({"port", "options", "manual"}));
    EXPECT_EQ(unloads, 1);
}

// ---- Switches

TEST_F(MainWindow, MuteFromEachOfItsThreePlacesTogglesTheOneState) {
    form->show();
    ASSERT_FALSE(form->Muted());
    // The Tools menu item, the pop-up menu item and the mute image all toggle the same state and
    // keep the others in step.
    form->ui().mnuToolsMute->trigger();
    EXPECT_TRUE(form->Muted());
    EXPECT_TRUE(form->ui().mnuToolsMute->isChecked());
    EXPECT_TRUE(form->ui().imgMute->isVisible());
    form->ui().mnuSoundPopMute->trigger();
    EXPECT_FALSE(form->Muted());
    EXPECT_FALSE(form->ui().imgMute->isVisible());
    EXPECT_FALSE(form->ui().mnuSoundPopMute->isChecked());
    form->ui().mnuSoundPopMute->trigger();
    ASSERT_TRUE(form->ui().imgMute->isVisible());
    QTest::mouseClick(form->ui().imgMute, Qt::LeftButton);
    EXPECT_FALSE(form->Muted());
    EXPECT_FALSE(form->ui().imgMute->isVisible());
    EXPECT_FALSE(form->ui().mnuSoundPopMute->isCheckable());
}

TEST_F(MainWindow, KeepOnTopAndTheSoundSelectorAreSavedTheStatusBarAndDetailsAreNot) {
    form->show();
    form->ui().mnuViewKeepOnTop->trigger();
    EXPECT_TRUE(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(GetRegSetting(settings::KeepOnTop, RegistryHive), "1");
    form->ui().mnuViewSoundSelector->trigger();
    EXPECT_FALSE(form->ui().fraSoundSelector->isVisible());
    EXPECT_EQ(GetRegSetting(settings::SoundSelector, RegistryHive), "0");
    // A snapshot of the saved settings taken after the two saved switches, used to check that the
    // next two switches write nothing.
    const QString saved = registry.readHive(platform::HKEY_CURRENT_USER);

    form->ui().mnuViewStatusBar->trigger();
    EXPECT_FALSE(form->ui().fraStatus->isVisible());
    EXPECT_FALSE(form->ui().mnuViewStatusBar->isChecked());
    form->ui().mnuViewDetails->trigger();
    EXPECT_TRUE(form->ui().mnuViewDetails->isChecked());
    // The status bar and details switches change only the view; the hive is unchanged.
    EXPECT_EQ(registry.readHive(platform::HKEY_CURRENT_USER), saved);

    form->ui().mnuViewKeepOnTop->trigger();
    EXPECT_FALSE(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(GetRegSetting(settings::KeepOnTop, RegistryHive), "0");
}

TEST_F(MainWindow, TheDetailsPanelLiesBelowTheCompactViewAndInsideTheTallOne) {
    form->show();
    const auto detailsInside = [&] {
        return QRect(QPoint(), form->ui().central->size())
            .contains(form->ui().fraDetails->geometry());
    };
    const auto statusInside = [&] {
        return QRect(QPoint(), form->ui().central->size())
            .contains(form->ui().fraStatus->geometry().adjusted(0, 0, -(4800 - 4515) / 15, 0));
    };
    EXPECT_FALSE(detailsInside());
    EXPECT_TRUE(statusInside());
    const int compact = form->height();
    form->ui().mnuViewDetails->trigger();
    // Lets the queued resize take effect before the height is compared.
    QTest::qWait(0);
    // The details view adds (3950 - 2050) / 15 pixels, which integer division makes 126, and
    // turning it off restores the compact height.
    EXPECT_EQ(form->height() - compact, (3950 - 2050) / 15);
    EXPECT_TRUE(detailsInside());
    form->ui().mnuViewDetails->trigger();
    EXPECT_EQ(form->height(), compact);
}

TEST_F(MainWindow, ResetAndTheLoggingSwitchReachTheirParts) {
    form->show();
    int resets = 0;
    // The engine's reset sets the count to "0 ".
    const auto countReset = [&](const std::function<void()>& request) {
        form->SetCounterCaption("5 ");
        request();
        if (form->CounterCaption() == "0 ")
            ++resets;
    };
    // Double-clicking the count, the Tools menu and the pop-up menu each reset the count.
    countReset([&] { QTest::mouseDClick(form->ui().lblCounter, Qt::LeftButton); });
    countReset([&] { form->ui().mnuToolsReset->trigger(); });
    countReset([&] { form->ui().mnuPopReset->trigger(); });
    EXPECT_EQ(resets, 3);
    form->logger().SetLogToDatabase(true);
    form->SetIconVisible(CounterWindow::Icon::LogToDatabase, true);
    // Clicking the logging icon turns database logging off.
    QTest::mouseClick(form->ui().imgLogToDatabase, Qt::LeftButton);
    EXPECT_FALSE(form->logger().LogToDatabase());
    EXPECT_FALSE(form->windowIcon().availableSizes().isEmpty());
}

// ---- The reports program

TEST_F(MainWindow, TheReportsProgramStartsWithTheDataPathAndTheTag) {
    // An empty file is enough for the program to be found in the program folder.
    QFile program(programFolder.file("brantockreports"));
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    program.close();
    CommandLineDataPath = "/srv/count/data.hbd";
    struct Case {
        const char* tag;
        const char* parameters;
    };
    // The data path is always passed; the tag is added after a comma only when one is set.
    const Case cases[] = {
        {"", "datapath=/srv/count/data.hbd"},
        {"North door", "datapath=/srv/count/data.hbd,TAG=North door"},
    };
    for (const Case& c : cases) {
        InstanceTag = QString::fromLatin1(c.tag);
        shell.calls.clear();
        form->ui().mnuViewReports->trigger();
        ASSERT_EQ(shell.calls.size(), 1u);
        EXPECT_EQ(shell.calls[0].verb, "open");
        EXPECT_EQ(shell.calls[0].file, "brantockreports");
        EXPECT_EQ(shell.calls[0].parameters, QString::fromLatin1(c.parameters));
        EXPECT_EQ(shell.calls[0].directory, programFolder.path());
        // The program is started through the shell's open verb from the program folder.
        EXPECT_EQ(shell.calls[0].show, 1);
    }
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(MainWindow, TheReportsProgramsProblemsAreSaidInTheirBoxes) {
    // With no program file present, nothing reaches the shell and the box says so.
    form->ui().mnuViewReports->trigger();
    EXPECT_TRUE(shell.calls.empty());
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.last().prompt,
              "Sorry, I am having problems running the reports application\n"
              "I can't find the reports application\nTry running the program manually.");
    EXPECT_EQ(boxes.last().style, 4144);
    EXPECT_EQ(boxes.last().title, "Problems running reports");

    QFile program(programFolder.file("brantockreports"));
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    program.close();
    // Results 2 and 32 each produce a box naming the error code and the program's full path.
    for (const int result : {2, 32}) {
        shell.result = result;
        form->ui().mnuViewReports->trigger();
        EXPECT_EQ(
            boxes.last().prompt,
            QStringLiteral("Sorry, I am having problems running the reports application\n"
                           "Error code: %1\nTry running the file: %2/brantockreports manually")
                .arg(result)
                .arg(programFolder.path()));
        EXPECT_EQ(boxes.last().style, 4144);
    }
    shell.result = 33;
    form->ui().mnuViewReports->trigger();
    // Result 33 adds no box, so the total stays at three: one for the missing file and one for
    // each of the two failing results.
    EXPECT_EQ(boxes.shown().size(), 3u);
}

TEST_F(MainWindow, HelpOpensTheGuideAndAboutAndOptionsWaitForTheirWindows) {
    form->ui().mnuHelpContents->trigger();
    ASSERT_EQ(shell.calls.size(), 1u);
    // Contents passes the guide's path to the shell.
    EXPECT_EQ(shell.calls[0].file, HelpGuidePath());
    form->ui().mnuHelpAbout->trigger();
    // About opens its window as a child of the main window, and the window is shown.
    const QList<frmAbout*> abouts = form->findChildren<frmAbout*>();
    ASSERT_EQ(abouts.size(), 1);
    EXPECT_TRUE(abouts.first()->isVisible());
    form->ui().mnuToolsOptions->trigger();
    EXPECT_TRUE(errors.reports().empty());
}

// ---- The load

TEST_F(MainWindow, TheLoadSetsUpTheWindowAndStartsCounting) {
    // The tag's surrounding spaces are trimmed before it goes into the title.
    InstanceTag = "  First door  ";
    InterfaceOffset = 1;
    // The debounce time "1001.5" becomes the 1002 checked below on all three debounce timers.
    SetRegSetting(settings::DebounceTime, "1001.5", RegistryHive);
    SetRegSetting(settings::StartMinimized, "2", RegistryHive);
    SetRegSetting(settings::SecondTriggerUse, "1", RegistryHive);
    SetRegSetting(settings::SiteName, "North", RegistryHive);
    // DSRShow shows the indicator as the line stands: low, and normally closed.
    form->SetIconVisible(CounterWindow::Icon::DSRTrigger, true);
    loadWithPort();
    TriggerEngine& engine = form->engine();
    const std::vector<int> intervals = {engine.timDSRdebounce().interval(),
                                        engine.timCTSDebounce().interval(),
                                        engine.timDCDDebounce().interval()};
    const std::int32_t second = engine.SecondTriggerUse();
    ASSERT_TRUE(form->Loaded());
    EXPECT_EQ(form->windowTitle(), "Brantock - First door");
    EXPECT_FALSE(form->isMinimized());
    EXPECT_TRUE(CountingStarted);
    EXPECT_EQ(intervals, std::vector<int>({1002, 1002, 1002}));
    EXPECT_EQ(second, 1);
    EXPECT_EQ(SensorIDBase(), 3);
    EXPECT_FALSE(form->IconVisible(CounterWindow::Icon::DSRTrigger));
    const QStringList lines = history();
    // The load writes exactly four history lines, read here in list order with the time appended
    // to the first three.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], "Started at 9:05:07 AM");
    EXPECT_EQ(lines[1], "Logging is on 9:05:07 AM"); // the logger's switch, from its setting
    EXPECT_EQ(lines[2], "Site name: North 9:05:07 AM");
    EXPECT_TRUE(lines[3].startsWith("Computer name: "));
    // The start-time label pads the hour to two digits.
    EXPECT_EQ(form->ui().lblstarttime->text(), "I started counting at 09:05 AM on 3/2/2026");
    EXPECT_TRUE(form->ui().fraSoundSelector->isVisible());
    // After the load, DTR is on and RTS off on the port.
    EXPECT_TRUE(form->comPort().DTREnable());
    EXPECT_FALSE(form->comPort().RTSEnable());
    EXPECT_TRUE(errors.reports().empty());
}

TEST_F(MainWindow, WithoutAPortOrManualModeTheLoadUnloadsTheWindow) {
    int dialogs = 0;
    // Rejecting the port dialog without choosing manual mode leaves the load nothing to count
    // from.
    whenShown<frmInterface>([&](frmInterface* dialog) {
        ++dialogs;
        dialog->reject();
    });
    try {
        form->Show();
        FAIL() << "no error";
    } catch (const RuntimeError& e) {
        // The load ends by throwing ObjectUnloaded, with the window unloaded and no box shown.
        EXPECT_EQ(e.number(), err::ObjectUnloaded);
    }
    EXPECT_EQ(dialogs, 1);
    EXPECT_FALSE(form->Loaded());
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(MainWindow, ManualModeChosenInThePortDialogGoesOn) {
    CommandLineDataPath = files.file("data.hbd");
    ASSERT_TRUE(DataFiles::copyTemplate(CommandLineDataPath));
    whenShown<frmInterface>([](frmInterface* dialog) {
        // Manual mode is set before the reject, so the dialog's cancel keeps it, and the load goes
        // on without a port.
        ManualTriggerMode = true;
        dialog->reject();
    });
    form->Show();
    EXPECT_TRUE(form->Loaded());
    EXPECT_TRUE(CountingStarted);
}

TEST_F(MainWindow, CancellingTheDataFileDialogEndsTheLoadSilently) {
    CommandLineDataPath = files.file("missing.hbd");
    usePort1();
    int dialogs = 0;
    whenShown<frmSelectData>([&](frmSelectData* dialog) {
        ++dialogs;
        // The missing data file makes the load ask for one, and cancelling that ends the load by
        // throwing, without a box and before counting starts.
        dialog->cmdCancel_Click();
    });
    EXPECT_THROW(form->Show(), RuntimeError);
    EXPECT_EQ(dialogs, 1);
    EXPECT_FALSE(form->Loaded());
    EXPECT_FALSE(CountingStarted);
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(MainWindow, AFailingLoadStepIsReportedAndItsAnswerDecides) {
    // "abc" is not a number, so reading this setting during the load raises a type mismatch.
    SetRegSetting(settings::ThirdTriggerUse, "abc", RegistryHive);
    for (const char* answer : {"3", "5"}) {
        // A fresh window and a cleared CountingStarted give each pass its own load.
        form = std::make_unique<frmMain>();
        CountingStarted = false;
        errors.answer(QString::fromLatin1(answer));
        // The test expects the answer "3" to end the load by throwing and "5" to let it finish.
        const bool leaves = QString::fromLatin1(answer) == "3";
        if (leaves)
            EXPECT_THROW(loadWithPort(), RuntimeError);
        else
            loadWithPort();
        EXPECT_EQ(form->Loaded(), !leaves) << answer;
        EXPECT_EQ(CountingStarted, !leaves) << answer;
        ASSERT_FALSE(errors.reports().empty());
        EXPECT_EQ(errors.reports().back().number, err::TypeMismatch);
        EXPECT_TRUE(errors.reports().back().trail.startsWith("Main form load&"));
        // The report's trail starts with the load routine, and its activity names the load.
        EXPECT_EQ(errors.reports().back().activity, "loading the application");
    }
}

TEST_F(MainWindow, AnErrorRaisedAgainIntoTheLoadKeepsItsTrail) {
    SetRegSetting(settings::SiteID, "abc", RegistryHive);
    errors.answer("5");
    loadWithPort();
    ASSERT_EQ(errors.reports().size(), 1u);
    EXPECT_EQ(errors.reports()[0].number, err::TypeMismatch);
    // An error raised in a nested routine and raised again into the load carries both names in its
    // trail, outer first.
    EXPECT_EQ(errors.reports()[0].trail, "Main form load&GetSiteNameAndID&");
}

TEST_F(MainWindow, ContentsAndF1OpenTheGuideBesideTheProgram) {
    loadWithPort();
    form->ui().mnuHelpContents->trigger();
    form->show();
    // F1 reaches the window only when it is the active window, so activation is awaited before the
    // key is sent.
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QTest::keyClick(form.get(), Qt::Key_F1);
    ASSERT_EQ(shell.calls.size(), 2u);
    for (const RecordingShell::Call& call : shell.calls) {
        EXPECT_EQ(call.verb, "open");
        // Both the menu item and F1 open the guide in the help folder under the program folder.
        EXPECT_EQ(call.file, programFolder.path() + "/help/brantock.html");
    }
    // The build puts the guide where the program looks for it.
    EXPECT_TRUE(QFile::exists(DataFiles::programFolder() + "/help/brantock.html"));
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(MainWindow, AGuideNothingOpensIsNamedInABox) {
    loadWithPort();
    // With the shell reporting result 31 the guide does not open, so both ways of opening it show
    // the same box.
    shell.result = 31;
    form->ui().mnuHelpContents->trigger();
    form->show();
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QTest::keyClick(form.get(), Qt::Key_F1);
    ASSERT_EQ(boxes.shown().size(), 2u);
    for (const platform::MessageRequest& box : boxes.shown()) {
        EXPECT_EQ(box.prompt, "I could not open " + programFolder.path() +
                                  "/help/brantock.html. Please open it yourself, for example in "
                                  "your web browser.");
        EXPECT_EQ(box.style, 48);
        EXPECT_EQ(box.title, "Brantock");
    }
    EXPECT_TRUE(errors.reports().empty());
}

TEST_F(MainWindow, EveryTextFitsItsBoxInTheFontItIsDrawnIn) {
    loadWithPort();
    // The details panel is turned on so that its labels are checked too.
    form->ui().mnuViewDetails->trigger();
    const QStringList cut = TextFit::overflowing(form.get());
    EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
}

// Sensor totals are never reset, so they outgrow the four digits their boxes were drawn for,
// up to the fifteen digits a total shows.
TEST_F(MainWindow, EveryCountLabelShowsItsWholeNumber) {
    loadWithPort();
    const frmMainUi& ui = form->ui();
    const QList<QLabel*> labels{ui.lblCounter, ui.lblSensorCounter[0], ui.lblSensorCounter[1],
                                ui.lblSensorCounter[2]};
    QList<double> designPoints;
    for (const QLabel* label : labels)
        designPoints << label->font().pointSizeF();
    // The counts climb to fifteen digits and end on 0 again, so the last pass checks that the
    // labels return to their design sizes.
    for (const long long count :
         {0LL, 99999LL, 100000LL, 9999999LL, 99999999LL, 999999999999999LL, 0LL}) {
        form->SetCounterCaption(QString::number(count) + u' ');
        for (int i = 0; i < 3; ++i)
            form->SetSensorCounterCaption(i, QString::number(count));
        for (const QLabel* label : labels) {
            // Each label's text width in its current font must fit its contents rectangle at every
            // count.
            const int width = QFontMetrics(label->font()).horizontalAdvance(label->text());
            EXPECT_LE(width, label->contentsRect().width())
                << label->toolTip().toStdString() << " at " << count;
        }
        const QStringList cut = TextFit::overflowing(form.get());
        EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
    }
    // Back to a short count, back to the design's size.
    for (qsizetype i = 0; i < labels.size(); ++i)
        EXPECT_EQ(labels[i]->font().pointSizeF(), designPoints[i]);
}

TEST_F(MainWindow, AsksForAFixedBorderWithAMinimiseButtonAndNoMaximiseButton) {
    loadWithPort();
    // The window is expected to have a fixed border with a minimise button and no maximise button.
    EXPECT_TRUE(WindowButtons::fixedMainWindow(form.get()));
}
