/*
 * Holds the checks and file steps behind the data-file dialog, and each one reports trouble in a
 * message box. Apply and MakeNewDataFile run their work as a chain of steps under
 * ReportingHandler. A step that returns Flow::Leave ends the chain, so the result is set only by
 * the last step. It therefore stays false or empty whenever the user declines or a check fails. A
 * chosen path is stored through SaveDataPath, and then ResetData clears the cached location so the
 * next GetDataPath reads the new choice.
 */
#include "datafile_dialog/DataFileChoice.h"

#include "foundation/App.h"
#include "foundation/modbrUtils.h"
#include "foundation/modbrUtilsData.h"
#include "foundation/ReportingHandler.h"
#include "platform/data/DataFileReplacer.h"
#include "platform/dialogs/MessageBoxService.h"
#include "platform/os/NonUtf8Name.h"

namespace brantock {

QString DataFileChoice::TemplatePath() {
    return App::Path() + QStringLiteral("/empty.hbt");
}

bool DataFileChoice::IsUsablePath(const QString& path) {
    // Only an absolute path to something that exists passes. A relative "data.hbd" or an empty
    // path fails on the first test, with no disk look-up.
    return path.startsWith(u'/') && DoesFileExist(path, 0);
}

bool DataFileChoice::WarnOfNameThatIsNotText(const QString& path) {
    // An empty part means every name in the path reads as UTF-8 text, so no box is shown and false
    // is returned.
    const QString part = platform::NonUtf8Name::in(path);
    if (part.isEmpty())
        return false;
    Message(QStringLiteral("The name of ") + part +
                QStringLiteral(" is not UTF-8 text (\uFFFD stands for the bytes that are not). "
                               "Brantock keeps the location of its data file as text, so it "
                               "cannot open or store this file. Please rename it, then choose "
                               "it again."),
            platform::style::Exclamation, QString());
    return true;
}

bool DataFileChoice::Apply(const QString& path, const char* trail) {
    bool applied = false;
    ReportingHandler::WithSource(trail).run({
        [&] {
            // CheckData opens the file and scans its columns; only a file that passes reaches the
            // storing step.
            if (CheckData(path))
                return Flow::Next;
            Message(QStringLiteral("The path ") + path +
                        QStringLiteral(" is not a valid Brantock data file, or you do not have "
                                       "sufficient system privileges to open the file. Please "
                                       "choose a valid file that you have read and write "
                                       "access to."),
                    platform::style::Exclamation, QString());
            return Flow::Leave;
        },
        [&] {
            // Storing must come before ResetData. Clearing the cached path makes the next
            // GetDataPath look up the location just saved, not the one that was cached.
            SaveDataPath(path);
            ResetData();
            applied = true;
        },
    });
    return applied;
}

QString DataFileChoice::MakeNewDataFile(const QString& typedPath, const char* trail) {
    const QString templ = TemplatePath();
    QString s = typedPath;
    QString folder;
    bool makeFolder = false;
    QString made;
    ReportingHandler::WithSource(trail).run({
        [&] {
            // Without the template there is nothing to copy, so the chain stops before the typed
            // name is even extended.
            if (DoesFileExist(templ, 0))
                return Flow::Next;
            Message(QStringLiteral("I can't create a new data file, the template file is missing "
                                   "or has been damaged. Please reinstall Brantock to rectify "
                                   "this problem"),
                    platform::style::Critical, QString());
            return Flow::Leave;
        },
        [&] {
            // The test is on the last four characters, lowered. "Site.HBD" is kept, "report"
            // becomes "report.hbd" and "log.txt" becomes "log.txt.hbd".
            const QString ending = s.right(4).toLower();
            if (ending != u".hbd" && ending != u".mdb")
                s += QStringLiteral(".hbd");
        },
        [&] {
            if (!DoesFileExist(s, 0))
                return Flow::Next;
            // DefaultButton2 makes No the default answer; any answer other than No goes on to
            // overwrite.
            const int answer =
                Message(QStringLiteral("There is already a file named ") + s +
                            QStringLiteral(" Are you sure you want to overwrite it? This will "
                                           "permanently destroy all data in the existing file. "),
                        platform::style::YesNo + platform::style::Question +
                            platform::style::DefaultButton2,
                        QString());
            return answer == platform::button::No ? Flow::Leave : Flow::Next;
        },
        [&] {
            folder = GetFilePath(s);
            makeFolder = !IsDirectory(folder);
            if (!makeFolder)
                return Flow::Next;
            const int answer =
                Message(QStringLiteral("The folder ") + folder +
                            QStringLiteral(" does not exist. Would you like to create it?"),
                        platform::style::OKCancel + platform::style::Question, QString());
            return answer == platform::button::Cancel ? Flow::Leave : Flow::Next;
        },
        [&] {
            if (makeFolder)
                MakeDirPath(folder);
        },
        [&] {
            // A folder that still does not exist after MakeDirPath stops the chain before anything
            // is copied.
            if (!makeFolder || IsDirectory(folder))
                return Flow::Next;
            Message(QStringLiteral("I was not able to make the folder. Please make sure you have "
                                   "the enough system privileges to create a folder."),
                    platform::style::OKOnly, QString());
            return Flow::Leave;
        },
        [&] { platform::DataFileReplacer::copy(templ, s); },
        [&] { made = s; },
    });
    // Empty when any step stopped the chain; otherwise the final name, extension included.
    return made;
}

} // namespace brantock
