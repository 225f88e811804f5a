// The main window's sound selector: the theme and sound lists, and the trigger sound.
#include "counter/core/CounterSettings.h"
#include "counter/core/CounterState.h"
#include "counter/core/modAudio.h"
#include "counter/core/SoundPlayer.h"
#include "counter/frmMain.h"
#include "foundation/FoundationState.h"
#include "foundation/modbrUtils.h"
#include "foundation/modRegistry.h"
#include "foundation/ReportingHandler.h"

#include <QComboBox>
#include <QRandomGenerator>
#include <QSignalBlocker>

namespace brantock::counter {

namespace {

constexpr std::int32_t MissingFileStyle = 0x1030; // exclamation, system-modal, OK
// Used as the activity text by both list clicks' reporting handlers.
constexpr const char* MouseClick = "processing mouse click";

// Fills a list without running its click, and leaves nothing selected, so that the
// selection which follows always runs it.
void fill(QComboBox* list, const QStringList& entries) {
    // Blocked so that clearing and refilling the list raise no currentIndexChanged, which would
    // run the click handlers partway through the fill.
    const QSignalBlocker quiet(list);
    list->clear();
    list->addItems(entries);
    // With the index at -1, even selecting the first entry changes the index, so its click runs.
    list->setCurrentIndex(-1);
}

// Selects the entry with exactly this text; false when there is none.
bool select(QComboBox* list, const QString& text) {
    // The match is exact and case-sensitive, so a stored name that differs only in case counts as
    // absent.
    const int index = list->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0)
        return false;
    list->setCurrentIndex(index);
    return true;
}

// The entries come in list order, as StoredSoundEntry and PlayTriggerSound receive them.
QStringList entriesOf(const QComboBox* list) {
    QStringList entries;
    for (int i = 0; i < list->count(); ++i)
        entries << list->itemText(i);
    return entries;
}

} // namespace

// Any change of current index runs the click, whether it comes from the user or from select();
// fill() and the blocked steps below keep refills and removals from running it.
void frmMain::connectSoundSelector() {
    connect(ui_.cmbTheme, &QComboBox::currentIndexChanged, this, [this] { cmbTheme_Click(); });
    connect(ui_.cmbSounds, &QComboBox::currentIndexChanged, this, [this] { cmbSounds_Click(); });
}

void frmMain::LoadThemeFolders() {
    ReportingHandler("LoadThemeFolders&", "loading theme folders")
        .run({
            [&] { fill(ui_.cmbTheme, ThemeEntries()); },
            [&] { CurrentTheme = GetRegSetting(settings::ThemeFolder, RegistryHive); },
            [&] {
                // A stored theme that contains NoTheme, or matches no listed entry, falls back to
                // NoTheme; either selection changes the index from -1, so cmbTheme_Click runs and
                // saves it.
                if (CurrentTheme.contains(NoTheme) || !select(ui_.cmbTheme, CurrentTheme))
                    select(ui_.cmbTheme, NoTheme);
            },
        });
}

void frmMain::LoadSoundFiles() {
    ReportingHandler("LoadSoundFiles&", "loading available sound files")
        .run({
            [&] { fill(ui_.cmbSounds, SoundEntries()); },
            [&] {
                // When the stored choice is CustomSound, it is appended silently as the last entry
                // and then selected; cmbSounds_Click leaves at its first step for that entry.
                const QString entry = StoredSoundEntry(entriesOf(ui_.cmbSounds));
                if (entry == CustomSound) {
                    {
                        const QSignalBlocker quiet(ui_.cmbSounds);
                        ui_.cmbSounds->addItem(CustomSound);
                    }
                    select(ui_.cmbSounds, CustomSound);
                } else {
                    select(ui_.cmbSounds, entry);
                }
            },
        });
}

void frmMain::cmbTheme_Click() {
    ReportingHandler("cmbTheme_Click&", MouseClick)
        .run({
            [&] {
                // The newly picked theme is saved before the sound list is reloaded for it.
                CurrentTheme = ui_.cmbTheme->currentText();
                SetRegSetting(settings::ThemeFolder, CurrentTheme, RegistryHive);
            },
            [&] { LoadSoundFiles(); },
            [&] {
                // During start-up the restored sound stays.
                if (CountingStarted)
                    select(ui_.cmbSounds, DefaultSound);
            },
        });
}

void frmMain::cmbSounds_Click() {
    QComboBox* list = ui_.cmbSounds;
    // Read before the steps run, because a later step removes entries and can change the current
    // text.
    const QString entry = list->currentText();
    ReportingHandler("cmbSounds_Click&", MouseClick)
        .run({
            [&] { return entry.contains(CustomSound) ? Flow::Leave : Flow::Next; },
            [&] {
                // Reaching this step means a non-custom entry was chosen, so the appended custom
                // entry at the end is dropped; the removal is blocked so it does not run this
                // handler again.
                const QSignalBlocker quiet(list);
                if (list->count() > 0 && list->itemText(list->count() - 1) == CustomSound)
                    list->removeItem(list->count() - 1);
            },
            [&] {
                TriggerSoundPath = SoundPathOf(entry);
                SoundPlayer::current().choiceChanged();
            },
            [&] {
                // The none, default and random choices skip both the file check and the preview.
                if (TriggerSoundPath == NoSound || TriggerSoundPath == DefaultSound ||
                    TriggerSoundPath.contains(RandomSound))
                    return;
                // For a missing file, the user is told, the entry is removed unless it is the
                // first, and DefaultSound is selected with signals blocked; TriggerSoundPath is
                // therefore set here by hand, and the last step saves it.
                if (!DoesFileExist(TriggerSoundPath)) {
                    Message(QStringLiteral("The sound file ") + TriggerSoundPath +
                                QStringLiteral(" does not exist"),
                            MissingFileStyle, QStringLiteral("Can't find file!"));
                    const QSignalBlocker quiet(list);
                    if (list->currentIndex() > 0)
                        list->removeItem(list->currentIndex());
                    select(list, DefaultSound);
                    TriggerSoundPath = DefaultSound;
                } else if (CountingStarted) {
                    // The preview plays even when muted.
                    PlayWAV(TriggerSoundPath, false);
                }
            },
            [&] { SetRegSetting(settings::TriggerSound, TriggerSoundPath, RegistryHive); },
        });
}

// Nothing plays while muted; otherwise the list's entries and a fresh value in [0, 1) from the
// global generator go to PlayTriggerSound.
void frmMain::PlayTriggerWav() {
    ReportingHandler("PlayTriggerWav&", "playing sound file").run([&] {
        if (Muted())
            return;
        PlayTriggerSound(entriesOf(ui_.cmbSounds), QRandomGenerator::global()->generateDouble());
    });
}

} // namespace brantock::counter
