/*
 * Drives the data-file dialog in-process against scripted error prompts, message boxes and file
 * choosers, over a temporary registry. Each test opens the dialog, types or browses to a path,
 * clicks its buttons, and checks what was enabled, asked, copied and stored. The fixture gives
 * every test a program folder holding the template as empty.hbt and a valid data file copied from
 * it. It clears the command-line path, the data state and the session end both before and after,
 * so no test sees another's leftovers.
 */
#include "tests/support/DataFiles.h"
#include "tests/support/ScriptedErrors.h"
#include "tests/support/ScriptedFileDialog.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TemporaryRegistry.h"
#include "tests/support/TextFit.h"
#include "tests/support/WindowButtons.h"

#include "datafile_dialog/BrowseButton.h"
#include "datafile_dialog/frmSelectData.h"
#include "foundation/App.h"
#include "foundation/modbrUtils.h"
#include "foundation/modbrUtilsData.h"
#include "foundation/modRegistry.h"
#include "platform/data/Connection.h"
#include "platform/data/Recordset.h"
#include "platform/ui/SessionEnd.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

using namespace brantock;
using namespace brantock::testsupport;

namespace {

// A missing or unreadable file reads as empty, which the tests then compare against the template's
// content.
QByteArray contentOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE in a void helper returns only from the helper, so the calling test goes on with the
// file unwritten and the failure recorded.
void writeFile(const QString& path, const QByteArray& content) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

// Tells of every data-file dialog shown while it lives.
class OnShow : public QObject {
public:
    // Filters events for the whole application, so a dialog shown from any code path is seen.
    explicit OnShow(std::function<void()> shown) : shown_(std::move(shown)) {
        qApp->installEventFilter(this);
    }
    // Returning false lets every event go on to its target; only Show events of the data-file
    // dialog call back.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && qobject_cast<frmSelectData*>(watched))
            shown_();
        return false;
    }

private:
    std::function<void()> shown_;
};

class SelectData : public ::testing::Test {
protected:
    // The template copy must exist before any form loads, because a form that loads without it
    // disables making a new file.
    SelectData() {
        App::SetPath(programFolder.path());
        App::SetTitle("Brantock");
        QFile::copy(DataFiles::templatePath(), programFolder.file("empty.hbt"));
        CommandLineDataPath.clear();
        ResetData();
        DataFileCancelled = false;
        valid = files.file("valid.hbd");
        DataFiles::copyTemplate(valid);
    }
    // Undoes every global the tests change, including the session end that one test begins, so the
    // next test starts as the first did.
    ~SelectData() override {
        App::SetPath(QString());
        App::SetTitle(QString());
        CommandLineDataPath.clear();
        ResetData();
        platform::SessionEnd::Reset();
    }
    // The form is shown so that isVisible on it and its children reflects the dialog's own
    // choices; with showPathBox false, only the browse button is left to choose with.
    std::unique_ptr<frmSelectData> open(bool showPathBox = true) {
        auto form = std::make_unique<frmSelectData>(showPathBox);
        form->show();
        return form;
    }
    // Sets the path through the browse control rather than keystrokes; the change-rule checks rely
    // on each call updating Apply and OK.
    static void type(frmSelectData& form, const QString& path) {
        form.brsDataPath()->SetPath(path);
    }

    TemporaryRegistry registry;
    ScriptedErrors errors;
    ScriptedMessages boxes;
    ScriptedFileDialog fileDialog;
    ScratchFolder programFolder;
    ScratchFolder files;
    QString valid;
};

} // namespace

// Texts are matched by content among the non-empty labels, so label order and blank labels don't
// matter, while sizes and rectangles are exact pixels.
TEST_F(SelectData, ShowsTheTextsAndLayout) {
    auto form = open();
    EXPECT_EQ(form->windowTitle(), "Brantock data file");
    EXPECT_EQ(form->size(), QSize(402, 241));
    QStringList texts;
    for (QLabel* l : form->findChildren<QLabel*>())
        if (!l->text().isEmpty())
            texts << l->text();
    EXPECT_TRUE(texts.contains(
        "Brantock needs to know the location of the file that contains your Brantock data."));
    EXPECT_TRUE(texts.contains(
        "To choose an existing data file, please type the full path to the file here, or "
        "click on the 'Browse' button to locate the file."));
    EXPECT_TRUE(texts.contains(
        "To create a new file, enter the full path and file name in the box above and click "
        "'Make a new data file'"));
    EXPECT_TRUE(texts.contains(
        "NOTE: You must have sufficient system privilages to open or create a data file"));
    EXPECT_EQ(form->cmdNew()->text(), "Make a new data file");
    EXPECT_EQ(form->cmdApply()->text(), "Apply");
    EXPECT_EQ(form->cmdCancel()->text(), "Cancel");
    EXPECT_EQ(form->cmdOK()->text(), "OK");
    EXPECT_EQ(form->brsDataPath()->geometry(), QRect(14, 100, 375, 25));
    EXPECT_EQ(form->cmdOK()->geometry(), QRect(306, 205, 81, 25));
    EXPECT_EQ(form->brsDataPath()->FilterIndex(), 2);
    EXPECT_EQ(form->brsDataPath()->Filter(),
              "All Files (*.*)|*.*|Brantock Data Files(*.hbd)|*.hbd|All Data "
              "Files(*.hbd;*.mdb)|*.hbd;*.mdb|");
    EXPECT_EQ(form->brsDataPath()->DialogTitle(), "Brantock data file");
    EXPECT_TRUE(form->brsDataPath()->txtPath()->isVisible());
    EXPECT_FALSE(form->imgLogo()->pixmap().isNull());
    // The form made by open(false) lives only until the end of this statement.
    EXPECT_FALSE(open(false)->brsDataPath()->txtPath()->isVisible());
}

// A valid command-line path is loaded into the box and turns OK and New on, while Apply stays off.
TEST_F(SelectData, LoadStartsFromTheCurrentDataFile) {
    CommandLineDataPath = valid;
    auto form = open();
    EXPECT_EQ(form->brsDataPath()->Path(), valid);
    EXPECT_TRUE(form->cmdOK()->isEnabled());
    EXPECT_FALSE(form->cmdApply()->isEnabled());
    EXPECT_TRUE(form->cmdNew()->isEnabled());

    // ResetData drops what the first form left behind, so the second load starts from the missing
    // file; with the template removed too, both OK and New stay off.
    CommandLineDataPath = files.file("missing.hbd");
    ResetData();
    QFile::remove(programFolder.file("empty.hbt"));
    auto second = open();
    EXPECT_FALSE(second->cmdOK()->isEnabled());
    EXPECT_FALSE(second->cmdNew()->isEnabled());
}

// Only the first and last cases enable both buttons, because a relative name and an empty path are
// refused like a missing file. The last one, "/" before an absolute path, gives a doubled leading
// slash that still names the same existing file.
TEST_F(SelectData, ChangeRuleEnablesApplyAndOKForAnExistingAbsolutePath) {
    auto form = open();
    const std::pair<QString, bool> cases[] = {{valid, true},
                                              {files.file("missing.hbd"), false},
                                              {"valid.hbd", false},
                                              {"", false},
                                              {"/" + valid, true}};
    for (const auto& [path, enabled] : cases) {
        type(*form, path);
        EXPECT_EQ(form->cmdApply()->isEnabled(), enabled) << path.toStdString();
        EXPECT_EQ(form->cmdOK()->isEnabled(), enabled) << path.toStdString();
    }
}

// A file that exists but holds no database: the warning box appears exactly once and nothing is
// stored. errors.answer scripts the reply to any error prompt the failed check raises.
TEST_F(SelectData, ApplyStoresAValidFileAndWarnsOfAnInvalidOne) {
    auto form = open();
    const QString bad = files.file("bad.hbd");
    writeFile(bad, "garbage");
    type(*form, bad);
    errors.answer("3");
    QTest::mouseClick(form->cmdApply(), Qt::LeftButton);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.last().prompt,
              "The path " + bad +
                  " is not a valid Brantock data file, or you do not have sufficient "
                  "system privileges to open the file. Please choose a valid file that "
                  "you have read and write access to.");
    EXPECT_EQ(boxes.last().style, 48);
    EXPECT_EQ(boxes.last().title, "Brantock");
    // The default "none" tells an absent setting apart from one stored empty.
    EXPECT_EQ(GetRegSetting("DatabasePath", "none", "", true, HKEY_CURRENT_USER), "none");

    // The cache is filled first, so the later empty CachedDataPath shows that storing a path
    // through Apply clears it.
    GetDataPath(); // fill the cache
    type(*form, valid);
    QTest::mouseClick(form->cmdApply(), Qt::LeftButton);
    EXPECT_EQ(GetRegSetting("DatabasePath", "", "", true, HKEY_CURRENT_USER), valid);
    EXPECT_EQ(CachedDataPath, "");
    // Apply keeps the dialog open and turns itself off once it has stored the path.
    EXPECT_FALSE(form->cmdApply()->isEnabled());
    EXPECT_TRUE(form->isVisible());
}

// first.hbd is typed again after it is made because the change rule runs only when a path is set.
// That existing file passes the change rule but fails the check OK makes, so only the valid file
// closes the dialog as Accepted.
TEST_F(SelectData, OKClosesOnlyOnAValidFile) {
    auto form = open();
    type(*form, files.file("first.hbd"));
    DataFiles::createFirstFormat(files.file("first.hbd"), "wrong");
    type(*form, files.file("first.hbd"));
    QTest::mouseClick(form->cmdOK(), Qt::LeftButton);
    EXPECT_TRUE(form->isVisible());
    type(*form, valid);
    QTest::mouseClick(form->cmdOK(), Qt::LeftButton);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_FALSE(DataFileCancelled);
}

// close() leaves DataFileCancelled false, only the Cancel button sets it, and neither stores a
// path.
TEST_F(SelectData, CancelSetsTheFlagButClosingOtherwiseDoesNot) {
    auto form = open();
    form->close();
    EXPECT_FALSE(DataFileCancelled);
    auto second = open();
    QTest::mouseClick(second->cmdCancel(), Qt::LeftButton);
    EXPECT_TRUE(DataFileCancelled);
    EXPECT_FALSE(second->isVisible());
    EXPECT_EQ(GetRegSetting("DatabasePath", "none", "", true, HKEY_CURRENT_USER), "none");
}

TEST_F(SelectData, TheStartsLoopEndsAsCancelledWhenTheSessionEndsWhileItAsks) {
    // No usable data file yet: the loop asks until the user gives one or gives up.
    bool shown = false;
    // The zero-delay timer fires inside the dialog's modal loop. It records that a modal widget
    // was up and begins the session end, which must end ShowUntilUsable without showing the dialog
    // again.
    QTimer::singleShot(0, [&] {
        shown = QApplication::activeModalWidget() != nullptr;
        platform::SessionEnd::Begin();
    });
    // Should a dialog wait on a user after all, or the loop ask again, the test cancels
    // rather than hang.
    bool waited = false;
    // Every three seconds, any data-file dialog still modal is cancelled as a user would cancel
    // it, and is marked as having waited.
    QTimer guard;
    QObject::connect(&guard, &QTimer::timeout, [&] {
        if (auto* open = qobject_cast<frmSelectData*>(QApplication::activeModalWidget())) {
            waited = true;
            open->cmdCancel_Click();
        }
    });
    guard.start(3000);
    int shows = 0;
    // A second showing sets the cancelled flag, so a loop that asks again still ends; the count
    // records that it asked.
    OnShow askedAgain([&] {
        if (++shows == 2)
            DataFileCancelled = true;
    });
    // false means no usable file; the guard, the show count and the flag then tell which way the
    // loop ended.
    EXPECT_FALSE(frmSelectData::ShowUntilUsable(true, nullptr));
    EXPECT_FALSE(waited) << "the dialog waited on a user";
    EXPECT_EQ(shows, 1) << "asked again";
    EXPECT_TRUE(shown);
    EXPECT_TRUE(DataFileCancelled);
    EXPECT_EQ(GetRegSetting("DatabasePath", "none", "", true, HKEY_CURRENT_USER), "none");
}

// Each typed name and the file it should make: a name without an extension gains .hbd, while a
// typed .MDB or .hbd extension is kept as typed, upper case included. Making a file shows no box
// and stores nothing.
TEST_F(SelectData, NewFileIsACopyOfTheTemplateWithTheRightName) {
    auto form = open();
    const std::pair<QString, QString> names[] = {{files.file("plain"), files.file("plain.hbd")},
                                                 {files.file("old.MDB"), files.file("old.MDB")},
                                                 {files.file("x.hbd"), files.file("x.hbd")}};
    for (const auto& [typed, made] : names) {
        type(*form, typed);
        QTest::mouseClick(form->cmdNew(), Qt::LeftButton);
        EXPECT_EQ(contentOf(made), contentOf(DataFiles::templatePath())) << made.toStdString();
        EXPECT_EQ(form->brsDataPath()->Path(), made);
        EXPECT_TRUE(form->cmdApply()->isEnabled());
        EXPECT_TRUE(form->cmdOK()->isEnabled());
    }
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_EQ(GetRegSetting("DatabasePath", "none", "", true, HKEY_CURRENT_USER), "none");
}

// The scripted replies to the overwrite question: the first leaves the file as it was, and the
// second lets New replace it with the template.
TEST_F(SelectData, NewFileAsksBeforeOverwriting) {
    auto form = open();
    const QString existing = files.file("existing.hbd");
    writeFile(existing, "precious");
    type(*form, existing);
    boxes.answer(7);
    QTest::mouseClick(form->cmdNew(), Qt::LeftButton);
    EXPECT_EQ(boxes.last().prompt,
              "There is already a file named " + existing +
                  " Are you sure you want to overwrite it? This will permanently destroy "
                  "all data in the existing file. ");
    EXPECT_EQ(boxes.last().style, 292);
    EXPECT_EQ(boxes.last().title, "Brantock");
    EXPECT_EQ(contentOf(existing), "precious");
    boxes.answer(6);
    QTest::mouseClick(form->cmdNew(), Qt::LeftButton);
    EXPECT_EQ(contentOf(existing), contentOf(DataFiles::templatePath()));
}

// createCrashed leaves a journal beside the file, and replacing the file must leave no journal
// behind. The integrity check and the empty Triggers table then show that the new file is a whole
// copy of the template.
TEST_F(SelectData, NewFileOverACrashedOneIsWhole) {
    auto form = open();
    const QString crashed = files.file("crashed.hbd");
    DataFiles::createCrashed(crashed);
    type(*form, crashed);
    boxes.answer(6);
    QTest::mouseClick(form->cmdNew(), Qt::LeftButton);
    EXPECT_TRUE(errors.reports().empty());
    EXPECT_FALSE(QFileInfo::exists(crashed + "-journal"));
    DataConnection cn;
    ASSERT_TRUE(OpenCN(cn, crashed));
    EXPECT_EQ(cn->Query("PRAGMA integrity_check").Fields(0).toString().toStdString(), "ok");
    EXPECT_EQ(cn->Query("SELECT count(*) FROM Triggers").Fields(0).toLongLong(), 0);
    CloseCN(cn);
}

// The first reply to the folder question leaves the folder unmade; the second creates the nested
// a/b and then the file inside it.
TEST_F(SelectData, NewFileOffersToMakeTheFolder) {
    auto form = open();
    const QString folder = files.file("a/b");
    type(*form, folder + "/data.hbd");
    boxes.answer(2);
    QTest::mouseClick(form->cmdNew(), Qt::LeftButton);
    EXPECT_EQ(boxes.last().prompt,
              "The folder " + folder + " does not exist. Would you like to create it?");
    EXPECT_EQ(boxes.last().style, 33);
    EXPECT_FALSE(QFileInfo::exists(folder));
    boxes.answer(1);
    QTest::mouseClick(form->cmdNew(), Qt::LeftButton);
    EXPECT_TRUE(QFileInfo::exists(folder + "/data.hbd"));

    // A folder that cannot be made: a plain file stands in its way.
    QFile blocker(files.file("blocker"));
    blocker.open(QIODevice::WriteOnly);
    blocker.close();
    type(*form, files.file("blocker/sub/data.hbd"));
    boxes.answer(1);
    errors.answer("5"); // the failed folder creation is reported, then the check goes on
    QTest::mouseClick(form->cmdNew(), Qt::LeftButton);
    EXPECT_EQ(boxes.last().prompt,
              "I was not able to make the folder. Please make sure you have the enough "
              "system privileges to create a folder.");
    EXPECT_EQ(boxes.last().style, 0);
}

// The template is removed after the form loaded with New enabled, so the click reaches the
// template check and refuses without making a file.
TEST_F(SelectData, NewFileWithoutTheTemplate) {
    auto form = open();
    QFile::remove(programFolder.file("empty.hbt"));
    type(*form, files.file("new.hbd"));
    QTest::mouseClick(form->cmdNew(), Qt::LeftButton); // enabled at load, template gone since
    EXPECT_EQ(boxes.last().prompt,
              "I can't create a new data file, the template file is missing or has been "
              "damaged. Please reinstall Brantock to rectify this problem");
    EXPECT_EQ(boxes.last().style, 16);
    EXPECT_FALSE(QFileInfo::exists(files.file("new.hbd")));
}

// A folder named taken.hbd sits where "taken" plus its added .hbd would go, so the copy fails. The
// single error report's trail starts with the click handler, and the box keeps the name as typed,
// not the .hbd one.
TEST_F(SelectData, FailedCopyIsReportedAndTheBoxKeepsItsText) {
    auto form = open();
    QDir().mkpath(files.file("taken.hbd")); // a folder where the file should go
    type(*form, files.file("taken"));
    QTest::mouseClick(form->cmdNew(), Qt::LeftButton);
    ASSERT_EQ(errors.reports().size(), 1u);
    EXPECT_EQ(errors.reports()[0].trail.left(13), "cmdNew_Click&");
    EXPECT_EQ(form->brsDataPath()->Path(), files.file("taken"));
}

// Without the path box, the scripted dialog's choice lands in the box and enables OK, and the
// request carried the filter index and the title the form set.
TEST_F(SelectData, ReportsProgramChoosesThroughTheBrowseButton) {
    auto form = open(false);
    fileDialog.choose(valid);
    QTest::mouseClick(form->brsDataPath()->cmdBrowse(), Qt::LeftButton);
    EXPECT_EQ(form->brsDataPath()->Path(), valid);
    EXPECT_TRUE(form->cmdOK()->isEnabled());
    EXPECT_EQ(fileDialog.requests().back().filterIndex, 2);
    EXPECT_EQ(fileDialog.requests().back().title, "Brantock data file");
}

TEST_F(SelectData, AFileWhoseNameIsNotUtf8IsRefusedWithAMessageSayingWhy) {
    // A real data file whose name holds the byte 0xff; Qt hands its name over as text, with
    // U+FFFD in place of that byte, wherever it comes from.
    const std::string bytes = QFile::encodeName(files.path()).toStdString() + "/d\xffta.hbd";
    ASSERT_TRUE(std::filesystem::copy_file(DataFiles::templatePath().toStdString(), bytes));
    // fromUtf8 replaces the invalid byte with U+FFFD, giving the name the dialog is expected to
    // see from every source.
    const QString seen = QString::fromUtf8(bytes.c_str());
    const QString expected = "The name of " + seen +
                             " is not UTF-8 text (\uFFFD stands for the bytes that are not). "
                             "Brantock keeps the location of its data file as text, so it "
                             "cannot open or store this file. Please rename it, then choose it "
                             "again.";
    // Three ways the same name reaches the dialog: the command line, a stored value written as
    // hex(1) so its raw bytes go into the hive unconverted, and the browse button.
    const struct {
        const char* source;
        std::function<std::unique_ptr<frmSelectData>()> show;
    } cases[] = {
        {"command line",
         [&] {
             CommandLineDataPath = seen;
             return open();
         }},
        {"stored setting",
         [&] {
             registry.writeHive(HKEY_CURRENT_USER,
                                "Windows Registry Editor Version 5.00\n\n"
                                "[HKEY_CURRENT_USER\\Software\\Halvern\\Brantock]\n"
                                "\"DatabasePath\"=hex(1):" +
                                    QByteArray::fromStdString(bytes).toHex(',') + "\n");
             return open();
         }},
        {"browse button",
         [&] {
             auto form = open(false);
             fileDialog.choose(seen);
             QTest::mouseClick(form->brsDataPath()->cmdBrowse(), Qt::LeftButton);
             return form;
         }},
    };
    // Each case starts with no command-line path, no cached data and an empty user hive, so only
    // its own source supplies the name.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        CommandLineDataPath.clear();
        ResetData();
        registry.writeHive(HKEY_CURRENT_USER, "");
        // Boxes are counted from before the case, so boxes shown in earlier cases don't count.
        const std::size_t before = boxes.shown().size();
        auto form = c.show();
        EXPECT_EQ(form->brsDataPath()->Path(), seen);
        ASSERT_EQ(boxes.shown().size(), before + 1);
        EXPECT_EQ(boxes.last().prompt, expected);
        EXPECT_EQ(boxes.last().style, 48);
        EXPECT_FALSE(form->cmdOK()->isEnabled());
        EXPECT_FALSE(form->cmdApply()->isEnabled());
        // CheckData refuses the name outside the dialog as well.
        EXPECT_FALSE(CheckData(seen));
    }
    // No source, including the stored one, leaves a setting behind once the dialog refuses the
    // name.
    EXPECT_EQ(GetRegSetting("DatabasePath", "none", "", true, HKEY_CURRENT_USER), "none");
}

TEST_F(SelectData, EveryTextFitsItsBoxInTheFontItIsDrawnIn) {
    auto form = open();
    // TextFit lists each text that is drawn cut off, and the failure message prints them one per
    // line.
    const QStringList cut = TextFit::overflowing(form.get());
    EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
}

TEST_F(SelectData, IsAFixedDialogWithoutMinimiseOrMaximise) {
    auto form = open();
    EXPECT_TRUE(WindowButtons::fixedDialog(form.get()));
}
