#pragma once

#include "counter/core/SoundPlayer.h"

#include <QStringList>

#include <functional>

namespace brantock::counter::testsupport {

// A player without a sound card: it keeps what it was asked to play ("DEFAULTSOUND" for the
// built-in sound) and is the current player for its lifetime.
class RecordingSoundPlayer : public SoundPlayer {
public:
    RecordingSoundPlayer();
    ~RecordingSoundPlayer() override;
    RecordingSoundPlayer(const RecordingSoundPlayer&) = delete;
    RecordingSoundPlayer& operator=(const RecordingSoundPlayer&) = delete;

    void play(const QString& file) override {
        played << file;
        if (onPlay)
            onPlay();
    }
    void playDefault() override { play(QStringLiteral("DEFAULTSOUND")); }
    void choiceChanged() override { choices << played.size(); }

    QStringList played;
    // Told of each sound once it is kept: the trigger's, while the engine handles its change.
    std::function<void()> onPlay;
    // At each change of the chosen sound, how many sounds had been asked for.
    QList<qsizetype> choices;
};

} // namespace brantock::counter::testsupport
