/*
 * Wires the data-file dialog's buttons and path box to DataFileChoice and keeps track of which
 * buttons may be pressed. OK and Apply follow whether the typed path is usable, and New follows
 * whether the template exists. ShowUntilUsable drives the start-up loop, reading DataFileCancelled
 * and the stored path after each modal run.
 */
#include "datafile_dialog/frmSelectData.h"

#include "datafile_dialog/BrowseButton.h"
#include "foundation/modbrUtils.h"
#include "foundation/modbrUtilsData.h"
#include "foundation/ReportingHandler.h"
#include "platform/ui/SessionEnd.h"

#include <QPushButton>

namespace brantock {

frmSelectData::frmSelectData(bool showPathBox, QWidget* parent) : QDialog(parent) {
    ui_.setupUi(this, showPathBox);

    connect(ui_.brsDataPath, &BrowseButton::Change, this, &frmSelectData::brsDataPath_Change);
    connect(ui_.cmdApply, &QPushButton::clicked, this, &frmSelectData::cmdApply_Click);
    connect(ui_.cmdCancel, &QPushButton::clicked, this, &frmSelectData::cmdCancel_Click);
    connect(ui_.cmdNew, &QPushButton::clicked, this, &frmSelectData::cmdNew_Click);
    connect(ui_.cmdOK, &QPushButton::clicked, this, &frmSelectData::cmdOK_Click);

    Form_Load();
}

bool frmSelectData::ShowUntilUsable(bool showPathBox, QWidget* parent) {
    // An empty path checks the stored data file. After OK the path was saved and the cache reset,
    // so this check sees the new file. A dialog closed another way without Cancel is simply shown
    // again.
    while (!CheckData(QString())) {
        // Cleared before each showing, since the dialog itself only ever sets it.
        DataFileCancelled = false;
        frmSelectData dialog(showPathBox, parent);
        dialog.exec();
        // The session's end closed it: nothing more is asked, as after Cancel.
        if (platform::SessionEnd::Began())
            DataFileCancelled = true;
        if (DataFileCancelled)
            return false;
    }
    return true;
}

void frmSelectData::Form_Load() {
    QString path;
    // Apply starts disabled because the shown path is the one already stored; OK is offered only
    // when that file exists.
    ReportingHandler::WithSource("Form_Load&")
        .run({
            [&] { path = GetDataPath(); },
            [&] { ui_.brsDataPath->SetPath(path); },
            [&] { ui_.cmdOK->setEnabled(DoesFileExist(path, 0)); },
            [&] { ui_.cmdApply->setEnabled(false); },
            [&] { ui_.cmdNew->setEnabled(DoesFileExist(DataFileChoice::TemplatePath(), 0)); },
        });
}

void frmSelectData::brsDataPath_Change() {
    ReportingHandler::WithSource("brsDataPath_Change&").run([&] {
        const QString path = ui_.brsDataPath->Path();
        const bool usable = DataFileChoice::IsUsablePath(path);
        ui_.cmdApply->setEnabled(usable);
        ui_.cmdOK->setEnabled(usable);
        if (!usable)
            DataFileChoice::WarnOfNameThatIsNotText(path);
    });
}

bool frmSelectData::ApplyChanges() {
    if (!DataFileChoice::Apply(ui_.brsDataPath->Path(), "ApplyChanges&"))
        return false;
    ui_.cmdApply->setEnabled(false);
    return true;
}

void frmSelectData::cmdApply_Click() {
    ReportingHandler::WithSource("cmdApply_Click&").run([&] { ApplyChanges(); });
}

void frmSelectData::cmdOK_Click() {
    ReportingHandler::WithSource("cmdOK_Click&").run([&] {
        // A refused file leaves the dialog open so another can be chosen.
        if (ApplyChanges())
            accept();
    });
}

void frmSelectData::cmdCancel_Click() {
    // The flag is set before reject so ShowUntilUsable sees it once exec returns.
    ReportingHandler::WithSource("cmdCancel_Click&")
        .run({
            [&] { DataFileCancelled = true; },
            [&] { reject(); },
        });
}

void frmSelectData::cmdNew_Click() {
    const QString made = DataFileChoice::MakeNewDataFile(ui_.brsDataPath->Path(), "cmdNew_Click&");
    // Empty when the user declined or a step failed; the box and buttons then stay as they were.
    if (made.isEmpty())
        return;
    // The new file is only shown, not stored: Apply or OK still has to validate and save it.
    ui_.brsDataPath->SetPath(made);
    ui_.cmdApply->setEnabled(true);
    ui_.cmdOK->setEnabled(true);
}

} // namespace brantock
