/*
 * Builds the main window's menus, widgets and timer in setupUi, placing each from design measures
 * in twips converted by Twips::rect. The window is sized through setHeight, which subtracts the
 * frame the window system draws. fitCount gives each counter label a font that fits the widest
 * designed count, or its own longer text, and remembers the fitted length per label so that a
 * refit happens only when the length changes. historyLineSize gives the size of one status history
 * row. Every widget is parented to the form or one of its children, so each is deleted with the
 * form.
 */
#include "counter/frmMainUi.h"

#include "counter/CounterIcons.h"
#include "platform/ui/DesignFont.h"
#include "platform/ui/Twips.h"

#include <QAction>
#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QTimer>

#include <algorithm>

namespace brantock::counter {

namespace {

// The caption, the system menu's border and the bottom border that the design's outer
// heights count; the window system draws them itself, around the menu bar and client.
constexpr int FrameTwips = 375;

// Each status bar icon sits 15 twips from the top, is 255 twips wide unless told otherwise, and
// starts hidden.
QLabel* icon(QWidget* parent, const QPixmap& pixmap, const QString& tip, int left,
             int width = 255) {
    auto* l = new QLabel(parent);
    l->setGeometry(Twips::rect(left, 15, width, 255));
    l->setPixmap(pixmap);
    l->setAlignment(Qt::AlignCenter);
    l->setToolTip(tip);
    l->hide();
    return l;
}

// Detail labels share the left edge and width and differ only in their top.
QLabel* detail(QWidget* parent, int top) {
    auto* l = new QLabel(QStringLiteral("no details yet"), parent);
    l->setGeometry(Twips::rect(75, top, 3600, 255));
    return l;
}

// The checked state is set even on items that cannot be checked, where it has no effect.
QAction* item(QMenu* menu, const QString& caption, bool checkable = false, bool checked = false) {
    QAction* a = menu->addAction(caption);
    a->setCheckable(checkable);
    a->setChecked(checked);
    return a;
}

QFrame* box(QWidget* parent, int left, int top, int width, int height) {
    auto* f = new QFrame(parent);
    f->setFrameShape(QFrame::Box);
    f->setFrameShadow(QFrame::Plain);
    f->setGeometry(Twips::rect(left, top, width, height));
    return f;
}

} // namespace

void frmMainUi::setupUi(QMainWindow* form) {
    form->setWindowTitle(QStringLiteral("Brantock"));
    form->setWindowIcon(CounterIcons::window());
    // Fixed single border: a minimise button, no maximise button.
    form->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                         Qt::WindowCloseButtonHint);

    QMenuBar* bar = form->menuBar();
    mnuFile = bar->addMenu(QStringLiteral("&File"));
    mnuFileHide = item(mnuFile, QStringLiteral("&Hide"));
    mnuFileExit = item(mnuFile, QStringLiteral("E&xit"));
    mnuView = bar->addMenu(QStringLiteral("&View"));
    // By default Keep on top is off, the sound selector and status bar are on, and details are
    // off.
    mnuViewKeepOnTop = item(mnuView, QStringLiteral("&Keep on top"), true, false);
    mnuViewSoundSelector = item(mnuView, QStringLiteral("&Sound Selector"), true, true);
    mnuViewStatusBar = item(mnuView, QStringLiteral("Status &Bar"), true, true);
    mnuViewDetails = item(mnuView, QStringLiteral("&Details"), true, false);
    mnuTools = bar->addMenu(QStringLiteral("&Tools"));
    mnuViewReports = item(mnuTools, QStringLiteral("Re&ports"));
    mnuToolsReset = item(mnuTools, QStringLiteral("&Reset"));
    mnuToolsMute = item(mnuTools, QStringLiteral("&Mute"), true, false);
    mnuToolsOptions = item(mnuTools, QStringLiteral("&Options..."));
    mnuToolDivider = mnuTools->addSeparator();
    mnuToolsShow = item(mnuTools, QStringLiteral("&Show"));
    mnuToolsClose = item(mnuTools, QStringLiteral("E&xit"));
    // Tray menu only.
    mnuToolDivider->setVisible(false);
    mnuToolsShow->setVisible(false);
    mnuToolsClose->setVisible(false);
    mnuHelp = bar->addMenu(QStringLiteral("&Help"));
    mnuHelpContents = item(mnuHelp, QStringLiteral("&Contents"));
    mnuHelpBar0 = mnuHelp->addSeparator();
    mnuHelpAbout = item(mnuHelp, QStringLiteral("&About "));
    // Popups only, never on the menu bar.
    mnuSoundPop = new QMenu(QStringLiteral("Sound"), form);
    mnuSoundPopMute = item(mnuSoundPop, QStringLiteral("&Mute"));
    mnuCounterPop = new QMenu(QStringLiteral("Counter"), form);
    mnuPopReset = item(mnuCounterPop, QStringLiteral("&Reset"));

    central = new QWidget(form);
    form->setCentralWidget(central);

    // Plain boxes framing the main counter and the column of sensor counters.
    ShpCounter = box(central, 675, 150, 1860, 690);
    shpSensorCounter = box(central, 60, 120, 575, 720);
    // The trailing space matches the designed width "00000 " that fitCount measures for the main
    // counter.
    lblCounter = new QLabel(QStringLiteral("0 "), central);
    lblCounter->setGeometry(Twips::rect(705, 180, 1800, 630));
    lblCounter->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblCounter->setToolTip(QStringLiteral("Main counter - double click to reset"));
    fitCount(lblCounter);
    // Sensor i is stored at slot i of lblSensorCounter, and its tip numbers it i + 1; fitCount
    // then keeps its length at slot i + 1, after the main counter's slot 0.
    const int sensorTops[] = {150, 369, 595};
    for (int i = 0; i < 3; ++i) {
        auto* l = new QLabel(QStringLiteral("0"), central);
        l->setGeometry(Twips::rect(90, sensorTops[i], 515, 230));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setToolTip(QStringLiteral("Sensor %1 total").arg(i + 1));
        lblSensorCounter[std::size_t(i)] = l;
        fitCount(l);
    }

    fraSoundSelector = new QGroupBox(central);
    fraSoundSelector->setGeometry(Twips::rect(2550, 60, 1950, 855));
    const QString soundTip = QStringLiteral("Play this sound when a count occurs");
    cmbTheme = new QComboBox(fraSoundSelector);
    cmbTheme->setGeometry(Twips::rect(105, 120, 1740, 315));
    cmbTheme->setToolTip(soundTip);
    cmbSounds = new QComboBox(fraSoundSelector);
    cmbSounds->setGeometry(Twips::rect(105, 465, 1740, 315));
    cmbSounds->setToolTip(soundTip);

    // An etched line above the status bar.
    for (int i = 0; i < 2; ++i) {
        auto* line = new QFrame(central);
        // The rows lie at 930 and 945 twips, the dark one above the light one.
        line->setGeometry(Twips::rect(0, 930 + 15 * i, 4800, 15));
        line->setAutoFillBackground(true);
        line->setBackgroundRole(i == 0 ? QPalette::Mid : QPalette::Light);
        Line1[std::size_t(i)] = line;
    }

    fraStatus = new QFrame(central);
    fraStatus->setGeometry(Twips::rect(0, 975, 4800, 315));
    lblStatusBackground = new QLabel(fraStatus);
    lblStatusBackground->setGeometry(Twips::rect(0, 0, 1620, 315));
    lblStatusBackground->setFrameShape(QFrame::Panel);
    lblStatusBackground->setFrameShadow(QFrame::Sunken);
    const QString countTip = QStringLiteral("Count");
    const QString lockoutTip = QStringLiteral("Waiting before accepting more counts");
    // The three line icons sit side by side at 0, 255 and 510 twips.
    imgDSRTrigger = icon(fraStatus, CounterIcons::lineActive(), countTip, 0);
    imgCTSTrigger = icon(fraStatus, CounterIcons::lineActive(), countTip, 255);
    imgDCDTrigger = icon(fraStatus, CounterIcons::lineActive(), countTip, 510);
    // All three lockout icons share the left edge at 780 twips, so they occupy the same spot.
    imgDSRDebounce = icon(fraStatus, CounterIcons::lockout(), lockoutTip, 780);
    imgCTSDebounce = icon(fraStatus, CounterIcons::lockout(), lockoutTip, 780);
    imgDCDDebounce = icon(fraStatus, CounterIcons::lockout(), lockoutTip, 780);
    imgLogToDatabase = icon(fraStatus, CounterIcons::loggingOff(),
                            QStringLiteral("Logging to database is disabled"), 1080);
    imgMute = icon(fraStatus, CounterIcons::mute(), QStringLiteral("Sound is muted"), 1320, 270);
    lstHistory = new QListWidget(fraStatus);
    lstHistory->setGeometry(Twips::rect(1575, 0, 2955, 315));
    lstHistory->setToolTip(QStringLiteral("History of system status"));
    // The font is fitted against a sample status line, with twice the frame width plus 2 pixels
    // passed as the extra margin.
    DesignFont::fitText(lstHistory, DesignFont::font(QStringLiteral("Arial"), 8.25),
                        QStringLiteral("Count at 12:00:00 AM"), 2 * lstHistory->frameWidth() + 2);
    // Scrolling moves one whole row at a time, so with rows sized by historyLineSize the one-line
    // box never shows half a row; uniform sizes let the view skip measuring each row.
    lstHistory->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    lstHistory->setUniformItemSizes(true);
    lstHistory->setSelectionMode(QAbstractItemView::SingleSelection);

    // Outside the client area: it only takes the focus away from the history.
    txtFocusHolder = new QLineEdit(QStringLiteral("Text1"), central);
    txtFocusHolder->setGeometry(Twips::rect(ClientWidth + 600, 120, 615, 285));

    fraDetails = new QGroupBox(QStringLiteral("Details"), central);
    // It starts at 1380 twips, below the status bar, which ends at 975 + 315 = 1290.
    fraDetails->setGeometry(Twips::rect(60, 1380, 4410, 1740));
    lblstarttime = detail(fraDetails, 270);
    lblUptime = detail(fraDetails, 555);
    lblTotalCount = detail(fraDetails, 840);
    lblTotalDownCount = detail(fraDetails, 1140);
    // All four labels are fitted against the same long sample sentence, so each has room for the
    // largest totals.
    for (QLabel* l : {lblstarttime, lblUptime, lblTotalCount, lblTotalDownCount})
        DesignFont::fitText(
            l, DesignFont::font(QLatin1String(DesignFont::WindowFamily), DesignFont::WindowPoints),
            QStringLiteral("I've counted down 100000 times since starting."));

    // An interval of 0 makes the timer fire whenever the event loop has no events pending, and it
    // keeps firing until stopped, because it is not single-shot.
    timTrayStabalise = new QTimer(form);
    timTrayStabalise->setInterval(0);

    // The window opens at the compact height.
    setHeight(form, CompactHeight);
}

QSize frmMainUi::historyLineSize() const {
    // One line fills the list's box, so the one-line bar never shows part of another.
    const int frame = 2 * lstHistory->frameWidth();
    // The width leaves out both frames and the vertical scroll bar, and the height leaves out both
    // frames.
    return QSize(lstHistory->width() - frame -
                     lstHistory->style()->pixelMetric(QStyle::PM_ScrollBarExtent),
                 lstHistory->height() - frame);
}

void frmMainUi::fitCount(QLabel* label) {
    const bool main = label == lblCounter;
    // The widest counts the design drew the boxes for.
    const QString designed = main ? QStringLiteral("00000 ") : QStringLiteral("0000");
    // The label's own text is fitted only when it is longer than the design: "123456 " (7
    // characters) is fitted as itself, while "42 " is fitted as "00000 " (6 characters).
    const QString text = label->text().size() > designed.size() ? label->text() : designed;
    const auto index =
        std::size_t(main ? 0
                         : std::find(lblSensorCounter.begin(), lblSensorCounter.end(), label) -
                               lblSensorCounter.begin() + 1);
    // The remembered value is a length, not the text, so a count that changes only its digits is
    // not refitted.
    if (fittedLengths_[index] == text.size())
        return;
    fittedLengths_[index] = text.size();
    DesignFont::fitText(label, DesignFont::font(QStringLiteral("Arial"), main ? 29.25 : 8.25),
                        text);
    // A count too long even for the smallest size is drawn narrower, never cut.
    QFont font = label->font();
    const QRect room = label->contentsRect();
    // Stretch goes down from 100 and stops at the first width that fits; when none fits, the loop
    // ends with stretch 2, the last value tried.
    for (int stretch = 100; stretch > 1; --stretch) {
        font.setStretch(stretch);
        const QFontMetrics metrics(font);
        // Laid out, a stretched text may take a pixel more than its advance.
        const int width =
            std::max(metrics.horizontalAdvance(text),
                     metrics.boundingRect(room, int(label->alignment()), text).width());
        if (width <= room.width())
            break;
    }
    label->setFont(font);
}

// For example, with a twips value of 2000, a height of 1625 twips is converted, while the width is
// always ClientWidth.
void frmMainUi::setHeight(QMainWindow* form, int twips) const {
    // The menu bar is inside the window's height, the caption and borders outside it.
    form->setFixedSize(Twips::toPixels(float(ClientWidth)),
                       Twips::toPixels(float(twips - FrameTwips)));
}

} // namespace brantock::counter
