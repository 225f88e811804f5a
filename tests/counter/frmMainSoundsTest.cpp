/*
 * Tests the main window's theme and trigger-sound selectors against a sounds folder built on disk
 * under the fixture's program folder, with a recording player in place of audio output. The
 * SoundSelector fixture writes generated tone files with wave() and imitates a program start with
 * start(), which makes a new frmMain and loads the theme folders. Tests choose entries through
 * pick(), whose selection change is what the window reacts to. They read the results from the two
 * combo boxes, the ThemeFolder and TriggerSound settings, and the player's played and choices
 * lists. start() clears CountingStarted, so tests that expect a preview set it again afterwards.
 */
#include "tests/counter/support/MainWindowFixture.h"
#include "tests/counter/support/RecordingSoundPlayer.h"
#include "tests/counter/support/SimulatedPorts.h"
#include "tests/support/DataFiles.h"
#include "tests/support/ScriptedErrors.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TemporaryRegistry.h"
#include "tests/support/TestEnvironment.h"

#include "counter/core/CounterSettings.h"
#include "counter/core/CounterState.h"
#include "counter/core/WaveSound.h"
#include "counter/frmMain.h"
#include "foundation/App.h"
#include "foundation/FoundationState.h"
#include "foundation/modbrUtils.h"
#include "foundation/modbrUtilsData.h"
#include "foundation/modRegistry.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QSet>

#include <gtest/gtest.h>

#include <memory>

using namespace brantock;
using namespace brantock::counter;
using namespace brantock::counter::testsupport;
using namespace brantock::testsupport;

namespace {

// Collects every entry's text in list order, special entries included.
QStringList entries(const QComboBox* list) {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->itemText(i);
    return texts;
}

class SoundSelector : public counter::testsupport::MainWindowFixture {
protected:
    // Building a window here keeps form non-null in every test; start() replaces it.
    SoundSelector() { form = std::make_unique<frmMain>(); }

    // Ends with a slash, so relative names and "Theme/file.wav" can be appended directly.
    QString sounds() const { return programFolder.path() + "/sounds/"; }
    void wave(const QString& relative) {
        // Theme subfolders are created on demand, so wave("Birds/robin.wav") also makes the Birds
        // theme.
        QDir().mkpath(QFileInfo(sounds() + relative).path());
        QFile file(sounds() + relative);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // A generated tone gives each file real wave content instead of an empty file.
        file.write(WaveSound::Tone(440, 100));
    }
    // The next start of the program: a new window loads the lists.
    void start() {
        // With counting not started, the new window's restoring of the stored choice plays no
        // preview.
        CountingStarted = false;
        form = std::make_unique<frmMain>();
        // LoadThemeFolders fills both lists and selects the stored theme and sound, writing back
        // any fallback it picks.
        form->LoadThemeFolders();
    }
    QComboBox* themes() const { return form->ui().cmbTheme; }
    QComboBox* soundList() const { return form->ui().cmbSounds; }
    void pick(QComboBox* list, const QString& text) {
        const int index = list->findText(text);
        // Failing here when the entry is missing keeps a later check from passing on an unchanged
        // selection.
        ASSERT_GE(index, 0) << text.toStdString();
        list->setCurrentIndex(index);
    }
    QString stored(const Setting& setting) const { return GetRegSetting(setting, RegistryHive); }
    void store(const Setting& setting, const QString& value) {
        SetRegSetting(setting, value, RegistryHive);
    }

    // Declared first so it is built before the simulated ports that use it.
    TemporaryRegistry registry;
    SimulatedPorts ports{registry};
    ScriptedErrors errors;
    ScriptedMessages boxes;
    // Records each path played and each choice the window announces to the player.
    RecordingSoundPlayer player;
    std::unique_ptr<frmMain> form;
};

} // namespace

TEST_F(SoundSelector, WithoutASoundsFolderTheListsHoldTheSpecialEntriesAndTheBuiltInSoundPlays) {
    start();
    // Without a sounds folder the theme list holds only "<no theme>", the sound list only the
    // three special entries, and both fallbacks are written to the settings.
    EXPECT_EQ(entries(themes()), QStringList{"<no theme>"});
    EXPECT_EQ(entries(soundList()), (QStringList{"<none>", "<default>", "<random>"}));
    EXPECT_EQ(soundList()->currentText(), "<default>");
    EXPECT_EQ(stored(settings::ThemeFolder), "<no theme>");
    EXPECT_EQ(stored(settings::TriggerSound), "<default>");
    form->PlayTriggerWav();
    // "<default>" plays the built-in sound, which the player records by this name instead of a
    // path.
    EXPECT_EQ(player.played, QStringList{"DEFAULTSOUND"});
}

TEST_F(SoundSelector, TheChoiceIsStoredAtOnceAndRestoredAtTheNextStartWithoutAPreview) {
    wave("BELL.WAV");
    // The file name "a.b.wav" checks that only the last ".wav" is stripped, and "robin.Wav" that
    // the extension is matched without regard to case.
    wave("Birds/a.b.wav");
    wave("Birds/robin.Wav");
    start();
    CountingStarted = true;
    pick(themes(), "Birds");
    EXPECT_EQ(stored(settings::ThemeFolder), "Birds");
    // The first three entries are always the special ones; the rest are sorted here because their
    // order is not what is being checked.
    QStringList waves = entries(soundList()).mid(3);
    waves.sort();
    EXPECT_EQ(waves, (QStringList{"a.b", "robin"}));
    pick(soundList(), "a.b");
    // The setting holds the full path of the chosen file, not its shown name, and it is written as
    // soon as the entry is picked.
    EXPECT_EQ(stored(settings::TriggerSound), sounds() + "Birds/a.b.wav");
    EXPECT_EQ(player.played, QStringList{sounds() + "Birds/a.b.wav"}); // the preview

    player.played.clear();
    start();
    EXPECT_EQ(themes()->currentText(), "Birds");
    EXPECT_EQ(soundList()->currentText(), "a.b");
    // The restored choice plays nothing at start-up, though the same pick while counting previewed
    // it.
    EXPECT_TRUE(player.played.isEmpty());
    form->PlayTriggerWav();
    EXPECT_EQ(player.played, QStringList{sounds() + "Birds/a.b.wav"});
}

TEST_F(SoundSelector, EveryNewChoiceTellsThePlayerBeforeItsPreview) {
    wave("chime.wav");
    wave("Birds/robin.wav");
    start();
    CountingStarted = true;
    player.choices.clear();
    pick(soundList(), "chime");
    // Told before the preview, so that a player which had given up on the sound system tries
    // it again with the preview.
    EXPECT_EQ(player.choices, QList<qsizetype>{0});
    EXPECT_EQ(player.played, QStringList{sounds() + "chime.wav"});
    pick(soundList(), "<none>");
    EXPECT_EQ(player.choices, (QList<qsizetype>{0, 1}));
    pick(themes(), "Birds"); // which selects "<default>"
    // A theme change may tell the player more than once, so only its last announcement is checked.
    EXPECT_GT(player.choices.size(), 2);
    EXPECT_EQ(player.choices.back(), 1);
}

TEST_F(SoundSelector, AThemeRemovedBetweenTwoStartsFallsBackToNoThemeAndIsStoredSo) {
    wave("Birds/robin.wav");
    wave("chime.wav");
    store(settings::ThemeFolder, "Birds");
    store(settings::TriggerSound, sounds() + "Birds/robin.wav");
    start();
    // The stored path inside a theme restores both the theme and the entry named after the file.
    ASSERT_EQ(themes()->currentText(), "Birds");
    ASSERT_EQ(soundList()->currentText(), "robin");

    ASSERT_TRUE(QDir(sounds() + "Birds").removeRecursively());
    start();
    EXPECT_EQ(entries(themes()), QStringList{"<no theme>"});
    EXPECT_EQ(themes()->currentText(), "<no theme>");
    // The missing theme falls back to "<no theme>", and the sound falls back to "<default>", both
    // written back to the settings.
    EXPECT_EQ(stored(settings::ThemeFolder), "<no theme>");
    EXPECT_EQ(soundList()->currentText(), "<default>");
    EXPECT_EQ(stored(settings::TriggerSound), "<default>");
}

TEST_F(SoundSelector, AStoredPathOutsideTheSoundsFolderIsTakenByNameOrKeptAsCustom) {
    wave("bell.wav");
    ScratchFolder elsewhere;
    for (const char* name : {"bell.wav", "gong.wav"}) {
        QFile file(elsewhere.file(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // Its name is an entry: the theme's file replaces it.
    store(settings::TriggerSound, elsewhere.file("bell.wav"));
    start();
    EXPECT_EQ(soundList()->currentText(), "bell");
    EXPECT_EQ(stored(settings::TriggerSound), sounds() + "bell.wav");

    // Not an entry: kept as the last entry "<custom>", and stays stored and played.
    store(settings::TriggerSound, elsewhere.file("gong.wav"));
    start();
    EXPECT_EQ(entries(soundList()).last(), "<custom>");
    EXPECT_EQ(soundList()->currentText(), "<custom>");
    // A stored file that exists outside the sounds folder and matches no entry is kept as it is.
    EXPECT_EQ(stored(settings::TriggerSound), elsewhere.file("gong.wav"));
    form->PlayTriggerWav();
    EXPECT_EQ(player.played, QStringList{elsewhere.file("gong.wav")});

    // Choosing another entry drops "<custom>".
    pick(soundList(), "<random>");
    EXPECT_FALSE(entries(soundList()).contains("<custom>"));
    // "<random>" is stored as a path in the sounds folder built from the entry's text.
    EXPECT_EQ(stored(settings::TriggerSound), sounds() + "<random>.wav");

    // Gone by the next start: the default.
    store(settings::TriggerSound, elsewhere.file("gone.wav"));
    start();
    EXPECT_FALSE(entries(soundList()).contains("<custom>"));
    EXPECT_EQ(soundList()->currentText(), "<default>");
    EXPECT_EQ(stored(settings::TriggerSound), "<default>");
}

TEST_F(SoundSelector, PickingAThemeWhileCountingPreviewsTheSameNamedSoundThenForcesTheDefault) {
    wave("bell.wav");
    wave("Birds/bell.wav");
    store(settings::TriggerSound, sounds() + "bell.wav");
    start();
    CountingStarted = true;
    pick(themes(), "Birds");
    // Changing the theme while counting previews the new theme's file with the old sound's name.
    EXPECT_EQ(player.played, QStringList{sounds() + "Birds/bell.wav"});
    EXPECT_EQ(soundList()->currentText(), "<default>");
    // After that preview the selection is forced to "<default>" and stored.
    EXPECT_EQ(stored(settings::TriggerSound), "<default>");
}

TEST_F(SoundSelector, AChosenFileThatHasDisappearedIsReportedRemovedAndReplacedByTheDefault) {
    wave("chime.wav");
    start();
    CountingStarted = true;
    ASSERT_TRUE(QFile::remove(sounds() + "chime.wav"));
    // Scripts the answer the missing-file box will get.
    boxes.answer(1);
    pick(soundList(), "chime");
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.last().prompt, "The sound file " + sounds() + "chime.wav does not exist");
    EXPECT_EQ(boxes.last().style, 4144);
    EXPECT_EQ(boxes.last().title, "Can't find file!");
    // The entry of the vanished file is removed from the list, the default takes its place and
    // nothing is played.
    EXPECT_FALSE(entries(soundList()).contains("chime"));
    EXPECT_EQ(soundList()->currentText(), "<default>");
    EXPECT_EQ(stored(settings::TriggerSound), "<default>");
    EXPECT_TRUE(player.played.isEmpty());
}

TEST_F(SoundSelector, MuteAndNoneSilenceTriggersButThePreviewStillPlays) {
    wave("chime.wav");
    start();
    CountingStarted = true;
    form->ToggleMute();
    pick(soundList(), "chime");
    // Muting silences triggers but not the preview of a new choice.
    EXPECT_EQ(player.played, QStringList{sounds() + "chime.wav"});
    form->PlayTriggerWav();
    // The trigger after muting played nothing, so only the preview is recorded.
    EXPECT_EQ(player.played.size(), 1);

    form->ToggleMute();
    pick(soundList(), "<none>");
    EXPECT_EQ(stored(settings::TriggerSound), "<none>");
    form->PlayTriggerWav();
    EXPECT_EQ(player.played.size(), 1);
}

TEST_F(SoundSelector, RandomPlaysTheOnlyFileOrOneOfTheThemesFiles) {
    wave("Solo/one.wav");
    for (const char* name : {"a.wav", "b.wav", "c.wav"})
        wave(QStringLiteral("Many/") + name);
    start();
    pick(themes(), "Solo");
    pick(soundList(), "<random>");
    for (int i = 0; i < 20; ++i)
        form->PlayTriggerWav();
    // With one file in the theme, every random trigger plays it.
    EXPECT_EQ(player.played, QStringList(20, sounds() + "Solo/one.wav"));

    player.played.clear();
    pick(themes(), "Many");
    pick(soundList(), "<random>");
    // Three hundred random triggers make it very unlikely that any of the three files goes unheard
    // unless the choice never picks it.
    for (int i = 0; i < 300; ++i)
        form->PlayTriggerWav();
    ASSERT_EQ(player.played.size(), 300);
    const QSet<QString> heard(player.played.begin(), player.played.end());
    EXPECT_EQ(heard, (QSet<QString>{sounds() + "Many/a.wav", sounds() + "Many/b.wav",
                                    sounds() + "Many/c.wav"}));
}

TEST_F(SoundSelector, ABurstOfTriggersAsksThePlayerOncePerTrigger) {
    wave("click.wav");
    start();
    pick(soundList(), "click");
    player.played.clear();
    for (int i = 0; i < 500; ++i)
        form->PlayTriggerWav();
    // Each of the 500 rapid triggers reaches the player once, with none dropped or merged.
    EXPECT_EQ(player.played, QStringList(500, sounds() + "click.wav"));
}

TEST_F(SoundSelector, TheWindowsLoadFillsTheListsAndRestoresTheStoredChoiceBeforeCounting) {
    wave("Tones/high.wav");
    store(settings::ThemeFolder, "Tones");
    store(settings::TriggerSound, sounds() + "Tones/high.wav");
    ScratchFolder files;
    // Show runs the full load: a copied data file and the served, stored port 1 let counting
    // start.
    CommandLineDataPath = files.file("data.hbd");
    ASSERT_TRUE(DataFiles::copyTemplate(CommandLineDataPath));
    ports.serve(1);
    store(settings::ComPort, "1");
    form->Show();
    ASSERT_TRUE(CountingStarted);
    EXPECT_EQ(entries(themes()), (QStringList{"<no theme>", "Tones"}));
    EXPECT_EQ(themes()->currentText(), "Tones");
    EXPECT_EQ(soundList()->currentText(), "high");
    // The lists are filled and the stored theme and sound restored during the load, before
    // CountingStarted is set, so nothing is previewed.
    EXPECT_TRUE(player.played.isEmpty()); // no preview at start-up
    form->PlayTriggerWav();
    EXPECT_EQ(player.played, QStringList{sounds() + "Tones/high.wav"});
}
