/*
 * Settles which site this counter logs for. GetSiteNameAndID takes the name and ID from the
 * command line when one was given, otherwise from the registry, and clears SiteLoaded.
 * CheckSiteLoaded then runs its check once until the next such reset. It passes copies of the pair
 * to LoadSiteID, which checks them against the Sites table, adds a missing row or settles a name
 * clash with the user, and returns a code. Only codes 2 to 5 write the settled pair back to SiteID
 * and SiteName; the other codes leave the pair as it was and show why.
 */
#include "counter/core/CounterSettings.h"
#include "counter/core/CounterState.h"
#include "counter/core/modMain.h"
#include "foundation/ErrorsIgnored.h"
#include "foundation/modbrUtils.h"
#include "foundation/modbrUtilsData.h"
#include "foundation/modRegistry.h"
#include "foundation/ReportingHandler.h"
#include "platform/data/Connection.h"
#include "platform/data/TableRecordset.h"
#include "runtime/Conversions.h"
#include "runtime/RuntimeError.h"

#include <optional>

namespace brantock::counter {

namespace {

// Passed to Message as its button set, and compared with what Message returns, in the
// duplicate-name question below.
constexpr int ButtonsYesNoCancel = 3;
constexpr int AnswerYes = 6;
constexpr int AnswerNo = 7;

// Names are the same site when they differ only in blanks and letter case.
QString comparable(const QString& name) {
    // For example "Main Hall" and "mainhall" both become "mainhall".
    QString text = name;
    text.remove(u' ');
    return text.toLower();
}

} // namespace

void GetSiteNameAndID() {
    withTrail("GetSiteNameAndID&", [] {
        // Cleared so that the next CheckSiteLoaded checks the pair read here against the database.
        SiteLoaded = false;
        if (CommandLineSiteName.isEmpty()) {
            SiteName = GetRegSetting(settings::SiteName, RegistryHive);
            // The registry value is read as text, converted to a long and then rounded by
            // RoundToInt16 before it is stored.
            SiteID = RoundToInt16(ToLong(GetRegSetting(settings::SiteID, RegistryHive)));
        } else {
            SiteName = CommandLineSiteName;
            SiteID = CommandLineSiteID;
        }
    });
}

void CheckSiteLoaded() {
    withTrail("CheckSiteLoaded&", [] {
        if (SiteLoaded)
            return;
        // Marked done before anything is asked: a count that arrives while a box is open
        // logs with the site as it is, and a failed check is shown once a run.
        SiteLoaded = true;
        // Copies go in, so a refused or failed check leaves SiteID and SiteName as they were.
        std::int32_t id = SiteID;
        QString name = SiteName;
        const std::int32_t code = LoadSiteID(id, name);
        switch (code) {
        // 2 is a new row, 3 a replaced stored name, 4 names that agree and 5 the stored name
        // taken. The site becomes whatever LoadSiteID left in id and name, so after a Yes it
        // carries the stored name.
        case 2:
        case 3:
        case 4:
        case 5:
            SiteID = RoundToInt16(id);
            SiteName = name;
            break;
        case 0:
            Message(QStringLiteral("You must give your site a name as well as an ID"), 0,
                    QString());
            break;
        case 1:
            Message(QStringLiteral("you can't have a site ID of 0 it is reserved for <unknown>"), 0,
                    QString());
            break;
        case 6:
            Message(QStringLiteral("You need to fix your site id. There is a site ID conflict"), 0,
                    QString());
            break;
        default: // SiteLookUpFailed: the error itself has been shown
            break;
        }
    });
}

// Returns a single code. 0 means the name is missing for a positive ID, 1 means ID 0 without the
// name <unknown>, 2 to 6 are set in the steps below, and SiteLookUpFailed means no connection or
// an unfinished run. siteName comes back trimmed, and holds the stored name for code 5.
std::int32_t LoadSiteID(std::int32_t& siteID, QString& siteName) {
    std::int32_t code = 0;
    DataConnection connection;
    std::optional<platform::TableRecordset> sites;
    const bool finished =
        ReportingHandler("LoadSiteID&", "loading the site ID")
            .run({
                [&] { siteName = TrimBlanks(siteName); },
                [&] {
                    // An empty name with ID 0 falls through and gets code 1 in the next step; a
                    // negative ID with an empty name passes both checks.
                    if (siteName.isEmpty() && siteID > 0) {
                        code = 0;
                        return Flow::Leave;
                    }
                    return Flow::Next;
                },
                [&] {
                    // ID 0 is accepted only with the name <unknown> in any letter case, such as
                    // "<Unknown>".
                    if (siteID == 0 && siteName.toLower() != u"<unknown>") {
                        code = 1;
                        return Flow::Leave;
                    }
                    return Flow::Next;
                },
                [&] {
                    // OpenCN has told the user why not.
                    if (OpenCN(connection, QString()))
                        return Flow::Next;
                    code = SiteLookUpFailed;
                    return Flow::Leave;
                },
                [&] {
                    // Opens the Sites rows whose SiteID matches, such as "SiteID= 7" for ID 7.
                    sites.emplace(*connection, QStringLiteral("Sites"),
                                  QStringLiteral("SiteID= ") + QString::number(siteID));
                },
                [&] {
                    // BOF and EOF together mean no row has this ID, so one is added with the name,
                    // this machine and the interface. Otherwise the first matching row is compared
                    // in the next step.
                    if (!sites->IsBOF() || !sites->IsEOF())
                        return;
                    sites->AddNew();
                    sites->SetField(QStringLiteral("SiteID"), QString::number(siteID));
                    sites->SetField(QStringLiteral("SiteName"), siteName);
                    sites->SetField(QStringLiteral("MachineName"), ComputerNameText);
                    sites->SetField(QStringLiteral("Interface"), InterfaceName);
                    sites->Update();
                    code = 2;
                },
                [&] {
                    if (code == 2)
                        return;
                    const QString stored = sites->Fields(QStringLiteral("SiteName")).toString();
                    // Names that differ only in blanks or case count as the same, so the stored
                    // row is left untouched.
                    if (comparable(stored) == comparable(siteName)) {
                        code = 4;
                        return;
                    }
                    const QString storedID = sites->Fields(QStringLiteral("SiteID")).toString();
                    const QString crlf = QStringLiteral("\r\n");
                    const int answer =
                        Message(QStringLiteral("There is already a site called ") + stored +
                                    QStringLiteral(", with a site ID of ") + storedID +
                                    QStringLiteral(". Do you want to use the existing site name?") +
                                    crlf + QStringLiteral("Click 'yes' to use ") + stored +
                                    QStringLiteral(" as the site name") + crlf +
                                    QStringLiteral("Click 'no' to use ") + siteName +
                                    QStringLiteral(" as the site name") + crlf +
                                    QStringLiteral("Click 'cancel' to change the ID"),
                                ButtonsYesNoCancel, QStringLiteral("Duplicate site ID"));
                    // Yes adopts the stored name. No writes the entered name over the stored one.
                    // Any other answer, such as cancel, leaves both names and asks for a new ID.
                    if (answer == AnswerYes) {
                        siteName = stored;
                        code = 5;
                    } else if (answer == AnswerNo) {
                        sites->SetField(QStringLiteral("SiteName"), siteName);
                        sites->Update();
                        code = 3;
                    } else {
                        code = 6;
                    }
                },
                [&] {
                    // The recordset is released before the connection it was opened on is closed.
                    sites.reset();
                    CloseCN(connection);
                },
            });
    // Reached when a step failed, so the closing step never ran; the connection is closed and
    // dropped here instead.
    if (!finished && connection) {
        // Given up: the connection goes, whatever closing it says.
        RunIgnoringErrors({[&] { connection->Close(); }});
        sites.reset();
        connection.reset();
    }
    // A failed run that set no code reports lookup failure rather than 0, which would otherwise
    // read as a missing name.
    if (!finished && code == 0)
        code = SiteLookUpFailed;
    return code;
}

} // namespace brantock::counter
