/*
 * Writes the counter's rows into the data file, each write through its own connection. LogTrigger
 * inserts one triggers row. LogActivity, run as steps of a caller's ReportingHandler, either
 * starts a new AppActivity period or stretches the latest one to the present minute. The SQL
 * depends on DataVersion: the first format has no instance columns, while later ones filter and
 * fill Machine, Interface, InterfaceOffset and SiteID, binding machine and interface as parameters
 * and writing the numbers inline. With logging off, both writers do nothing.
 */
#include "counter/core/DataLogger.h"

#include "counter/core/CounterSettings.h"
#include "counter/core/CounterState.h"
#include "counter/core/modMain.h"
#include "foundation/modbrUtils.h"
#include "foundation/modbrUtilsData.h"
#include "foundation/modRegistry.h"
#include "foundation/ReportingHandler.h"
#include "platform/data/Connection.h"
#include "platform/data/DataFileDate.h"
#include "platform/data/Recordset.h"
#include "runtime/Clock.h"
#include "runtime/RuntimeError.h"

#include <optional>

namespace brantock::counter {

namespace {

std::int32_t dayNumber(DateValue when) {
    return platform::DataFileDate::dayNumber(when.date());
}

std::int32_t minuteOfDay(DateValue when) {
    return platform::DataFileDate::minuteOfDay(when.time());
}

QString number(qint64 value) {
    return QString::number(value);
}

// The latest period of this instance only: two counters writing into one file keep their
// rows apart. First-format files cannot tell instances apart.
QString instanceCondition() {
    if (DataVersion == dataFormat::First)
        return QString();
    // The two ? placeholders take instanceValues() in the same order, computer name then interface
    // name; the offset and the site are written into the text.
    return QStringLiteral(" AND Machine=? AND Interface=? AND InterfaceOffset=") +
           number(InterfaceOffset) + QStringLiteral(" AND SiteID = ") + number(SiteID);
}

// Must stay paired with instanceCondition: empty for the first format, otherwise the values for
// its two placeholders.
QVariantList instanceValues() {
    if (DataVersion == dataFormat::First)
        return {};
    return {ComputerNameText, InterfaceName};
}

} // namespace

DataLogger::DataLogger(CounterView& view, QObject* parent) : QObject(parent), view_(view) {}

bool DataLogger::LogToDatabase() const {
    return LoggingEnabled;
}

void DataLogger::SetLogToDatabase(bool value) {
    withTrail("Property Let Log to Database&", [&] {
        LoggingEnabled = value;
        // The icon shows while logging is off, marking that triggers are not being written.
        view_.SetIconVisible(CounterView::Icon::LogToDatabase, !value);
        // The choice is also saved in the registry, where start-up reads it back.
        SetRegBoolean(settings::LogToDatabase, value, RegistryHive);
        QString status = value ? QStringLiteral("Logging is on") : QStringLiteral("Logging is off");
        view_.UpdateStatus(status, true);
    });
}

void DataLogger::LogTrigger(std::int16_t sensorNumber, bool countUp) {
    LogTrigger(sensorNumber, countUp, Clock::current().now());
}

void DataLogger::LogTrigger(std::int16_t sensorNumber, bool countUp, DateValue when) {
    withTrail("LogTrigger&", [&] {
        if (!LogToDatabase())
            return;
        DataConnection connection = OpenConnection();
        if (DataVersion != dataFormat::First) {
            // The sensor column is offset by the interface: with InterfaceOffset 2 and sensor 3
            // the row gets SensorID 2*3+3 = 9.
            CheckSiteLoaded();
            const std::int32_t day = dayNumber(when);
            const std::int32_t minute = minuteOfDay(when);
            connection->Execute(QStringLiteral("INSERT INTO triggers (TriggerDate, TriggerTime, "
                                               "SensorID,SiteID,CountUp) SELECT ") +
                                    number(day) + QStringLiteral(" , ") + number(minute) + u',' +
                                    number(SensorIDBase() + sensorNumber) + u',' + number(SiteID) +
                                    QStringLiteral(",?"),
                                {countUp});
        } else if (countUp) {
            // The first format stores count-up triggers only, with no sensor or site. A count-down
            // trigger writes nothing there, though the connection is still opened and closed and
            // rowCommitted is still emitted.
            const std::int32_t day = dayNumber(when);
            const std::int32_t minute = minuteOfDay(when);
            connection->Execute(QStringLiteral("INSERT INTO triggers (TriggerDate, TriggerTime ) "
                                               "SELECT ") +
                                number(day) + QStringLiteral(" , ") + number(minute));
        }
        CloseCN(connection);
        Q_EMIT rowCommitted();
    });
}

void DataLogger::LogActivity(const ReportingHandler& handler, DateValue when) {
    DataConnection connection;
    QString minute;
    QString condition;
    std::optional<platform::Recordset> latest;
    // The first step ends the tick's logging when logging is off; the later steps share the
    // connection, minute, condition and recordset through the captures.
    handler.run({
        [&] { return LogToDatabase() ? Flow::Next : Flow::Leave; },
        [&] { OpenCN(connection, QString()); },
        [&] { minute = number(minuteOfDay(when)); },
        // At the first upkeep of a run and after midnight: the new day.
        [&] { CurrentActivityDate = number(dayNumber(when)); },
        [&] {
            if (DataVersion != dataFormat::First)
                CheckSiteLoaded();
            condition = instanceCondition();
        },
        [&] {
            // Finds this day's latest period end, ActiveTo, limited to this instance except in the
            // first format.
            const QString sql =
                DataVersion == dataFormat::First
                    ? QStringLiteral("SELECT AppActivity.ActiveTo FROM AppActivity WHERE "
                                     "AppActivity.ActiveDate= ") +
                          CurrentActivityDate +
                          QStringLiteral(" ORDER BY AppActivity.ActiveTo DESC LIMIT 1")
                    : QStringLiteral("SELECT AppActivity.ActiveTo FROM AppActivity WHERE "
                                     "AppActivity.ActiveDate=") +
                          CurrentActivityDate + condition +
                          QStringLiteral(" ORDER BY AppActivity.ActiveTo DESC LIMIT 1");
            latest.emplace(connection->Query(sql, instanceValues()));
        },
        [&] {
            // With no period yet today, e.g. on the first tick after midnight, a new one starts
            // that runs from the present minute to itself.
            if (latest->IsEOF()) {
                connection->Execute(BuildActivityInsertSQL(CurrentActivityDate, minute),
                                    ActivityInsertValues());
                return;
            }
            const qint64 last = latest->Fields(QStringLiteral("ActiveTo")).toLongLong();
            // A gap of more than two minutes starts a new period: with ActiveTo 600, minute 603
            // inserts a new row, while minute 602 extends the old one.
            if (minute.toLongLong() - last > 2) {
                connection->Execute(BuildActivityInsertSQL(CurrentActivityDate, minute),
                                    ActivityInsertValues());
                return;
            }
            // Also a clock set back: the period ends at the minute now.
            connection->Execute(QStringLiteral("UPDATE AppActivity SET ActiveTo = ") + minute +
                                    QStringLiteral(" where ActiveTo= ") + number(last) +
                                    QStringLiteral(" And  ActiveDate= ") + CurrentActivityDate +
                                    condition,
                                instanceValues());
        },
        [&] {
            // The recordset is released before the connection it came from is closed.
            latest.reset();
            CloseCN(connection);
        },
    });
}

// Only the first and full formats have an insert; any other DataVersion gets an empty text.
QString DataLogger::BuildActivityInsertSQL(const QString& day, const QString& minute) const {
    if (DataVersion == dataFormat::First)
        return QStringLiteral(
                   "INSERT INTO AppActivity (ActiveDate, ActiveFrom, ActiveTo) SELECT ") +
               day + QStringLiteral(" , ") + minute + QStringLiteral(" , ") + minute;
    // The full format's two ? placeholders take ActivityInsertValues() in order, machine then
    // interface.
    if (DataVersion == dataFormat::Full)
        return QStringLiteral("INSERT INTO AppActivity (ActiveDate, ActiveFrom, "
                              "ActiveTo,Machine,Interface,InterfaceOffset,SiteID) SELECT ") +
               day + u',' + minute + u',' + minute + QStringLiteral(",?,?,") +
               number(InterfaceOffset) + u',' + number(SiteID);
    return QString();
}

QVariantList DataLogger::ActivityInsertValues() const {
    if (DataVersion == dataFormat::Full)
        return {ComputerNameText, InterfaceName};
    return {};
}

} // namespace brantock::counter
