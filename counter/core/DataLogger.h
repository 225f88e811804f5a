#pragma once

#include "counter/core/CounterView.h"
#include "runtime/DateValue.h"

#include <QObject>
#include <QString>
#include <QVariantList>

#include <cstdint>

namespace brantock {
class ReportingHandler;
}

namespace brantock::counter {

// What the counter writes into the data file: one Triggers row per counted trigger, and the
// AppActivity rows that record when this instance ran, which the minute's upkeep keeps up.
// Every write opens its own connection and closes it again, so the file stays free for the
// other counter and the reports between writes.
class DataLogger : public QObject {
    Q_OBJECT
public:
    explicit DataLogger(CounterView& view, QObject* parent = nullptr);

    bool LogToDatabase() const;
    void SetLogToDatabase(bool value);

    // One Triggers row for a trigger at `when`, by default now.
    void LogTrigger(std::int16_t sensorNumber, bool countUp);
    void LogTrigger(std::int16_t sensorNumber, bool countUp, DateValue when);
    // The activity rows of a tick at `when`, as the tick's last steps, run by its handler.
    void LogActivity(const ReportingHandler& handler, DateValue when);
    // The insert of a new activity period at minute of day; for the full format its machine
    // and interface are bound, ActivityInsertValues gives them.
    QString BuildActivityInsertSQL(const QString& day, const QString& minute) const;
    QVariantList ActivityInsertValues() const;

Q_SIGNALS:
    // A Triggers row was inserted and its connection closed, so the row is committed.
    void rowCommitted();

private:
    CounterView& view_;
    bool LoggingEnabled = false;
    QString CurrentActivityDate;
};

} // namespace brantock::counter
