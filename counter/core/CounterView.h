#pragma once

#include <QString>

namespace brantock::counter {

// What the counter's rules show on the main window: the counts, the icons, the status
// history and the details, the trigger sound and the beep, and letting pending events run.
// The main window implements it; tests hand the rules a recording one.
class CounterView {
public:
    // The main window's icons that the rules show and hide.
    enum class Icon {
        DSRTrigger,
        CTSTrigger,
        DCDTrigger,
        DSRDebounce,
        CTSDebounce,
        DCDDebounce,
        LogToDatabase,
        Mute
    };

    virtual ~CounterView() = default;

    // lblCounter: the main count as its caption, the number and one blank ("0 ").
    virtual QString CounterCaption() const = 0;
    virtual void SetCounterCaption(const QString& caption) = 0;
    // lblSensorCounter(index), index 0 to 2 for sensors 1 to 3.
    virtual QString SensorCounterCaption(int index) const = 0;
    virtual void SetSensorCounterCaption(int index, const QString& caption) = 0;
    virtual bool IconVisible(Icon icon) const = 0;
    virtual void SetIconVisible(Icon icon, bool visible) = 0;
    // lstHistory.Clear
    virtual void ClearHistory() = 0;
    virtual void UpdateStatus(QString& newStatus, bool showTime) = 0;
    virtual void UpdateDetails() = 0;
    virtual void PlayTriggerWav() = 0;
    // The platform's beep.
    virtual void Beep() = 0;
    // Lets pending events run on the window thread.
    virtual void LetEventsRun() = 0;
};

} // namespace brantock::counter
