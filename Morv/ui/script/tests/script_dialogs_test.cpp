// The designer's "Makro ausführen" as a user meets it: the dialogs over the script list in a
// scratch program folder, answered through the modal-dialog seam, and the chosen entry run
// on the run time's threads with a frame that learns its end.
#include <gtest/gtest.h>

#include <QAction>
#include <QListWidget>

#include "Dvrun/tasks/command_args.h"
#include "Morv/ui/script/designer_scripts.h"
#include "Morv/ui/script/script_dialogs.h"
#include "platform/window/dialog.h"
#include "platform/window/gui_thread.h"
#include "platform/window/ids.h"
#include "platform/window/testing/gui_app.h"
#include "script_editor/tests/script_support.h"
#include "testsupport/child_process.h"

namespace morvui {
namespace {

using morvscript::ScriptListEntry;
using morvscript::testing::CompileImage;
using morvscript::testing::ReadFile;
using morvscript::testing::RecordingCallBack;
using morvscript::testing::WriteFile;

// Does not override CloseConfigurationTable, so the empty default of ScriptRunHost serves here.
class Host : public morvscript::ScriptRunHost {
 public:
  explicit Host(std::string folder) : folder_(std::move(folder)) {}
  std::string ProgramFolder() override { return folder_; }
  CallMeBack* ProgramCallBack() override { return &frame; }
  void ShowError(const std::string& text) override { errors.push_back(text); }
  RecordingCallBack frame;
  std::vector<std::string> errors;

 private:
  std::string folder_;
};

// Gives each test a program folder holding a compiled ABC.DX and a list file with two entries, so
// that the dialogs read real files. The end of a program goes from the frame to scripts_, which
// takes it off its running list.
class ScriptDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qvtwin::testing::EnsureGuiApplication();
    host_.frame.onEnd = [this](void* task) { scripts_.OnProgramEnded(task); };
    const std::vector<std::uint8_t> image = CompileImage(
        "VOID MacMain() { PRINT GETCMDARG(1), \"|\", GETCMDARG(2); }\nVOID Zweite() { PRINT \"zwei\"; }");
    WriteFile(folder_.File("ABC.DX"), std::string(image.begin(), image.end()));
    WriteFile(folder_.File("MorvMac.txt"), morvscript::WriteScriptList(entries_));
  }

  // Answers the next "Makro ausführen" with `steps`, then the button `close`.
  void Answer(std::function<void(CExecMacDlg&)> steps, int close) {
    // The answer is only stored here and runs once a modal dialog opens, after this function has
    // returned; steps and close are therefore captured by value. The cast to a reference throws if
    // some other dialog appears. What a test's own steps capture by reference must live until
    // OnRunScript returns.
    qvtwin::AnswerNextModal([steps, close](QDialog& shown) {
      auto& dialog = dynamic_cast<CExecMacDlg&>(shown);
      steps(dialog);
      qvtwin::ClickControl(&dialog, close);
    });
  }
  // Has to be called before the click that opens the entry dialog, because that click does not
  // return until the dialog has been answered.
  static void AnswerEntry(const ScriptListEntry& entry) {
    qvtwin::AnswerNextModal([entry](QDialog& shown) {
      auto& change = dynamic_cast<CChangeMacDlg&>(shown);
      change.SetItemText(kIdDescription, entry.description);
      change.SetItemText(kIdProgramName, entry.program);
      change.SetItemText(kIdFunction, entry.function);
      change.SetItemText(kIdCommandLine, entry.commandLine);
      qvtwin::ClickControl(&change, qvtwin::kIdOk);
    });
  }
  static void Select(CExecMacDlg& dialog, int row) {
    qvtwin::FindControlAs<QListWidget>(&dialog, kIdScriptList)->setCurrentRow(row);
  }

  // The fixture's members are made before the test's application exists.
  const bool gui_ = qvtwin::testing::EnsureGuiApplication() != nullptr;
  testsupport::TempDir folder_;
  // The order of these members matters: host_ is built from folder_, and scripts_ holds on to
  // host_.
  Host host_{folder_.path() + "/"};
  DesignerScripts scripts_{host_};
  std::vector<ScriptListEntry> entries_ = {{"Kunden", "ABC", "", "\"Kunden Liste\" 5"},
                                           {"Zweite", "abc.dx", "Zweite", ""}};
  QWidget parent_;
};

// The dialog offers the stored text ending in 5, the answer changes it to 7, and the program
// prints 7. The run thus takes the text of the dialog, not that of the entry.
TEST_F(ScriptDialogsTest, TheChosenEntryRunsWithTheEditedCommandLine) {
  std::string shown;
  Answer(
      [&](CExecMacDlg& dialog) {
        EXPECT_EQ(dialog.Entries(), entries_);
        Select(dialog, 0);
        shown = dialog.ItemText(kIdCommandLine);
        dialog.SetItemText(kIdCommandLine, "\"Kunden Liste\" 7");
      },
      qvtwin::kIdOk);
  ASSERT_TRUE(scripts_.OnRunScript(&parent_));
  EXPECT_EQ(shown, "\"Kunden Liste\" 5");
  // OnRunScript returns when the program has been started, not when it is done, so the output may
  // be read only after this wait.
  ASSERT_TRUE(qvtwin::WaitOnGuiThread([&] { return host_.frame.ends > 0 && scripts_.Running().Count() == 0; },
                                      std::chrono::milliseconds(10000)));
  EXPECT_EQ(host_.frame.Output(), "Kunden Liste|7");
  EXPECT_TRUE(host_.errors.empty());

  // Cancel, and OK without a chosen entry, run nothing.
  Answer([](CExecMacDlg&) {}, qvtwin::kIdCancel);
  EXPECT_FALSE(scripts_.OnRunScript(&parent_));
  Answer([](CExecMacDlg&) {}, qvtwin::kIdOk);
  EXPECT_FALSE(scripts_.OnRunScript(&parent_));
  // Still the one end of the first run: neither of the two refused dialogs started a program.
  EXPECT_EQ(host_.frame.ends, 1);
}

// The list goes from Kunden, Zweite to Kunden, Zweite, Neu; deleting row 0 leaves Zweite, Neu, and
// editing row 1 turns Neu into Anders. The dialog is then cancelled, yet the file holds the new
// list, since changes to entries are saved independently of how the dialog closes.
TEST_F(ScriptDialogsTest, AddDeleteAndEditWriteTheListFile) {
  Answer(
      [&](CExecMacDlg& dialog) {
        // The answer is set up first, as the click on the next line opens the entry dialog and
        // waits for it.
        AnswerEntry({"Neu", "NEU", "MacMain", "x"});
        qvtwin::ClickControl(&dialog, kIdAddEntry);
        EXPECT_EQ(dialog.Entries().size(), 3u);
        qvtwin::ClickControl(&dialog, kIdDeleteEntry);  // nothing chosen: nothing happens
        EXPECT_EQ(dialog.Entries().size(), 3u);
        Select(dialog, 0);
        qvtwin::ClickControl(&dialog, kIdDeleteEntry);
        EXPECT_EQ(dialog.Entries().size(), 2u);
        Select(dialog, 1);
        AnswerEntry({"Anders", "NEU", "", "y"});
        qvtwin::ClickControl(&dialog, kIdEditEntry);
      },
      qvtwin::kIdCancel);
  EXPECT_FALSE(scripts_.OnRunScript(&parent_));
  const std::vector<ScriptListEntry> expected = {entries_[1], {"Anders", "NEU", "", "y"}};
  EXPECT_EQ(morvscript::LoadScriptList(scripts_.ListPath()), expected);
}

// The number ties the action to its command and Ctrl+M is its key; both are fixed on the action
// itself, so no menu is needed to check them.
TEST_F(ScriptDialogsTest, TheCommandCarriesItsNumberAndKey) {
  QAction* action = scripts_.CreateRunScriptAction(&parent_);
  EXPECT_EQ(qvtwin::CommandId(action), kCmdRunScript);
  EXPECT_EQ(action->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_M));
}

}  // namespace
}  // namespace morvui
