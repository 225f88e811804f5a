/*
 * Pairs a path box with a browse button and maps its properties onto the two child widgets or the
 * file dialog object dlgBrowse_. Each setter emits PropertyChanged with the property's name.
 * ReadProperties and WriteProperties use the same nine names and defaults. Clicking the button
 * picks a start folder from the typed path and opens the dialog. If a file is chosen, the box
 * takes its name and FileSelected is emitted; a cancel emits BrowseCancelled. Resizing keeps the
 * button at the right edge and stretches the box across the rest.
 */
#include "datafile_dialog/BrowseButton.h"

#include "foundation/App.h"
#include "foundation/ErrorsIgnored.h"
#include "platform/os/DirectoryListing.h"
#include "platform/ui/Twips.h"
#include "runtime/Conversions.h"
#include "runtime/RuntimeError.h"

#include <QLineEdit>
#include <QPushButton>

#include <cmath>

namespace brantock {

namespace {
// Attribute that limits DoesFileExist to folders.
constexpr int DirectoryAttribute = platform::DirectoryListing::Folder;
// Flag set on the dialog before each browse.
constexpr int HideReadOnly = 4;
} // namespace

BrowseButton::BrowseButton(QWidget* parent) : QWidget(parent) {
    ui_.setupUi(this);
    txtPath_ = ui_.txtPath;
    cmdBrowse_ = ui_.cmdBrowse;
    // Typing, SetPath and a chosen file all change the text, so all of them emit Change.
    connect(txtPath_, &QLineEdit::textChanged, this, [this] { Q_EMIT Change(); });
    connect(cmdBrowse_, &QPushButton::clicked, this, &BrowseButton::cmdBrowse_Click);
}

QString BrowseButton::Path() const {
    return txtPath_->text();
}
void BrowseButton::SetPath(const QString& path) {
    txtPath_->setText(path);
    // A path that differs from the text also emits Change through textChanged.
    Q_EMIT PropertyChanged(QStringLiteral("Path"));
}

QString BrowseButton::Caption() const {
    return cmdBrowse_->text();
}
void BrowseButton::SetCaption(const QString& caption) {
    cmdBrowse_->setText(caption);
    Q_EMIT PropertyChanged(QStringLiteral("Caption"));
}

std::int16_t BrowseButton::FilterIndex() const {
    // FilterIndex is narrowed to 16 bits on the way out.
    return std::int16_t(dlgBrowse_.FilterIndex);
}
void BrowseButton::SetFilterIndex(std::int16_t index) {
    dlgBrowse_.FilterIndex = index;
    Q_EMIT PropertyChanged(QStringLiteral("FilterIndex"));
}

QString BrowseButton::Filter() const {
    return dlgBrowse_.Filter;
}
void BrowseButton::SetFilter(const QString& filter) {
    dlgBrowse_.Filter = filter;
    Q_EMIT PropertyChanged(QStringLiteral("Filter"));
}

QString BrowseButton::DialogTitle() const {
    return dlgBrowse_.DialogTitle;
}
void BrowseButton::SetDialogTitle(const QString& title) {
    dlgBrowse_.DialogTitle = title;
    Q_EMIT PropertyChanged(QStringLiteral("DialogTitle"));
}

bool BrowseButton::Enabled() const {
    return cmdBrowse_->isEnabled();
}
// Enabled reads only the button, so it reports the button's state even when the box was set
// differently elsewhere.
void BrowseButton::SetEnabled(bool enabled) {
    cmdBrowse_->setEnabled(enabled);
    txtPath_->setEnabled(enabled);
    Q_EMIT PropertyChanged(QStringLiteral("Enabled"));
}

bool BrowseButton::TextBoxVisible() const {
    // isHidden reports the box's own flag, so this is true even before the control is shown.
    return !txtPath_->isHidden();
}
void BrowseButton::SetTextBoxVisible(bool visible) {
    txtPath_->setVisible(visible);
    Q_EMIT PropertyChanged(QStringLiteral("TextBoxVisible"));
}

float BrowseButton::ButtonWidth() const {
    // The pixel width is converted to twips, so a set and read back value can differ by rounding.
    return Twips::fromPixels(cmdBrowse_->width());
}
void BrowseButton::SetButtonWidth(float twips) {
    cmdBrowse_->resize(Twips::toPixels(twips), cmdBrowse_->height());
    Q_EMIT PropertyChanged(QStringLiteral("ButtonWidth"));
}

float BrowseButton::ButtonHeight() const {
    return Twips::fromPixels(cmdBrowse_->height());
}
void BrowseButton::SetButtonHeight(float twips) {
    cmdBrowse_->resize(cmdBrowse_->width(), Twips::toPixels(twips));
    Q_EMIT PropertyChanged(QStringLiteral("ButtonHeight"));
}

void BrowseButton::ReadProperties(const platform::PropertyBag& bag) {
    txtPath_->setText(bag.ReadProperty(QStringLiteral("Path"), QString()).toString());
    cmdBrowse_->setText(
        bag.ReadProperty(QStringLiteral("Caption"), QStringLiteral("Browse")).toString());
    dlgBrowse_.FilterIndex = bag.ReadProperty(QStringLiteral("FilterIndex"), 1).toInt();
    dlgBrowse_.Filter = bag.ReadProperty(QStringLiteral("Filter"), DefaultFilter).toString();
    dlgBrowse_.DialogTitle =
        bag.ReadProperty(QStringLiteral("DialogTitle"), QStringLiteral("Open")).toString();
    // The saved state applies to the button only; the box stays editable.
    cmdBrowse_->setEnabled(bag.ReadProperty(QStringLiteral("Enabled"), true).toBool());
    txtPath_->setVisible(bag.ReadProperty(QStringLiteral("TextBoxVisible"), true).toBool());
    // Width goes first and height second, and each keeps the other's current value.
    cmdBrowse_->resize(
        Twips::toPixels(bag.ReadProperty(QStringLiteral("ButtonWidth"), 975.0f).toFloat()),
        cmdBrowse_->height());
    cmdBrowse_->resize(
        cmdBrowse_->width(),
        Twips::toPixels(bag.ReadProperty(QStringLiteral("ButtonHeight"), 315.0f).toFloat()));
}

void BrowseButton::WriteProperties(platform::PropertyBag& bag) const {
    bag.WriteProperty(QStringLiteral("Path"), Path(), QString());
    bag.WriteProperty(QStringLiteral("Caption"), Caption(), QStringLiteral("Browse"));
    bag.WriteProperty(QStringLiteral("FilterIndex"), int(FilterIndex()), 1);
    bag.WriteProperty(QStringLiteral("Filter"), Filter(), DefaultFilter);
    bag.WriteProperty(QStringLiteral("DialogTitle"), DialogTitle(), QStringLiteral("Open"));
    bag.WriteProperty(QStringLiteral("Enabled"), Enabled(), true);
    bag.WriteProperty(QStringLiteral("TextBoxVisible"), TextBoxVisible(), true);
    bag.WriteProperty(QStringLiteral("ButtonWidth"), ButtonWidth(), 975.0f);
    bag.WriteProperty(QStringLiteral("ButtonHeight"), ButtonHeight(), 315.0f);
}

QString BrowseButton::ExtractFolder(const QString& path) {
    return withTrail("ExtractFolder&", [&] {
        // Only '/' separates: "/a/b.hbd" gives "/a/", and "b.hbd" gives an empty string.
        const qsizetype slash = path.lastIndexOf(u'/');
        return slash < 0 ? QString() : path.left(slash + 1);
    });
}

bool BrowseButton::DoesFileExist(const QString& text, int attributes) {
    return withTrail("DoesFileExist&", [&] {
        // NUL characters are removed before trimming, so a NUL-padded path still matches.
        return platform::DirectoryListing::finds(TrimBlanks(QString(text).remove(QChar(0))),
                                                 attributes);
    });
}

QString BrowseButton::StartFolder(const QString& typed, const QString& programFolder) {
    // Quotes are dropped. For "\"/data/x.hbd\"", /data/x.hbd is tried as a folder, then /data/,
    // then the program folder.
    const QString candidate = TrimBlanks(typed).remove(u'"');
    if (candidate.isEmpty())
        return programFolder;
    if (DoesFileExist(candidate, DirectoryAttribute))
        return candidate;
    const QString folder = ExtractFolder(candidate);
    if (!folder.isEmpty() && DoesFileExist(folder, DirectoryAttribute))
        return folder;
    return programFolder;
}

void BrowseButton::cmdBrowse_Click() {
    // Any failure outside the dialog itself ends the browse quietly.
    RunIgnoringErrors({[&] {
        const QString programFolder = App::Path();
        // A cancel makes ShowOpen throw a RuntimeError, which is caught below.
        dlgBrowse_.CancelError = true;
        dlgBrowse_.Flags = HideReadOnly;
        // An empty filter or a zero index falls back to the defaults before the dialog opens.
        if (dlgBrowse_.Filter.isEmpty())
            dlgBrowse_.Filter = DefaultFilter;
        if (dlgBrowse_.FilterIndex == 0)
            dlgBrowse_.FilterIndex = 1;

        dlgBrowse_.InitDir = StartFolder(txtPath_->text(), programFolder);

        try {
            dlgBrowse_.ShowOpen();
        } catch (const RuntimeError& e) {
            // Other dialog errors end the browse without a signal.
            if (e.number() == platform::dialogErr::Cancel)
                Q_EMIT BrowseCancelled();
            return;
        }
        // Setting only a different name avoids a Change for the same path.
        if (txtPath_->text() != dlgBrowse_.FileName)
            txtPath_->setText(dlgBrowse_.FileName);
        Q_EMIT FileSelected();
    }});
}

void BrowseButton::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    UserControl_Resize();
}

void BrowseButton::UserControl_Resize() {
    // The layout is worked out in twips. With 4000 twips inside and a 975-twip button, the button
    // sits at 3025. The box gets 4000 - 1005 = 2995 twips, leaving a 30-twip gap. std::fabs keeps
    // the box's width positive when the control is narrower than button plus gap.
    const float inner = Twips::fromPixels(width());
    const float button = ButtonWidth();
    cmdBrowse_->move(Twips::toPixels(inner - button), cmdBrowse_->y());
    txtPath_->setGeometry(0, 0, Twips::toPixels(std::fabs(inner - (button + 30.0f))),
                          txtPath_->height());
}

} // namespace brantock
