// The demo installation in a temporary folder for the running application's tests, with
// a scripted message box, a fake window, a fake main frame and a fake shell that record
// what the application asks of them, and helpers that write masks and programs.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Qvt/app/qvt_app.h"
#include "Qvtappl/program/fatal_error.h"
#include "testsupport/scripted_message_boxes.h"
#include "testsupport/child_process.h"

namespace apptest {

// A window that records what the application asks of it.
class FakeWindow : public AppWindowLink {
 public:
  enum class Ask { kShowPage, kCreateControls, kRefreshDeferred, kMenuJob, kKeyCommand, kRedraw };
  struct Message {
    Ask ask;
    int value;  // the page, the all-pages flag, the sub-job or the command
    const AppRecord* job;
  };
  int ShowPage(int page) override;
  void CreateControls(bool allPages) override { messages.push_back({Ask::kCreateControls, allPages ? 1 : 0, nullptr}); }
  void RefreshDeferredNow() override { messages.push_back({Ask::kRefreshDeferred, 0, nullptr}); }
  void PostMenuJob(int subJob, const AppRecord& job) override { messages.push_back({Ask::kMenuJob, subJob, &job}); }
  void PostKeyCommand(int command) override { messages.push_back({Ask::kKeyCommand, command, nullptr}); }
  void PostRedraw() override { messages.push_back({Ask::kRedraw, 0, nullptr}); }
  void PostClose() override { ++closes; }
  void EnableWindow(bool enable) override { enabled = enable; }
  std::vector<Message> messages;
  int closes = 0;
  bool enabled = true;
};

// A main frame that keeps the chain requests it gets.
class FakeFrame : public CallMeBack, public EntryOpener {
 public:
  intptr_t Call(int code, void* first, void* second) override;
  void OpenEntry(std::unique_ptr<ChainRequest> request) override;
  std::vector<int> codes;
  std::vector<std::unique_ptr<ChainRequest>> chains;
};

// A shell that records its calls, one line each ("run X", "verw X BK", "script P|L|owner").
class FakeShell : public RunningAppShell {
 public:
  FakeShell();
  ~FakeShell() override;
  void RunJob(const AppRecord& job) override;
  void OpenVerw(const AppRecord& job, const CString& application) override;
  void OpenScriptWindow(const CString& programName, const CString& commandLine, QVTApp& app,
                        QVTApp* owner) override;
  void RemoveWindow(AppWindowLink& window) override;
  void Beep() override { ++beeps; }
  void ShowNumberedMessage(int n, const CString& /*argument*/) override { messages.push_back(n); }
  // Records "print <sub-job or 0> <preview 0/1>".
  int PrintRecordForm(QVTApp& app, const AppRecord* job, bool preview) override;
  std::vector<std::string> calls;
  std::vector<int> messages;
  int beeps = 0;

 private:
  RunningAppShell* previous_;
};

class AppTest : public ::testing::Test {
 protected:
  AppTest();
  ~AppTest() override;

  std::string FormFolder() const { return dir_.path() + "/Formular/"; }
  std::string Folder() const { return dir_.path(); }
  // Writes a screen mask of short name "bk" whose program is source and whose hooks are
  // the (id, function name) pairs.
  void WriteMask(const std::string& name, const std::string& source,
                 const std::vector<std::pair<int, std::string>>& hooks);
  // Compiles source into the program file name (".DX") of the temporary folder; answers
  // its path.
  std::string WriteProgram(const std::string& name, const std::string& source);
  // Opens app for its entry as the shell does, up to the window (not included).
  static void OpenWithoutWindow(QVTApp& app);

  testsupport::TempDir dir_;
  FatalErrorCatcher fatal_;
  ScriptedMessageBoxes boxes_;
  FakeShell shell_;
  FakeFrame frame_;
  std::int32_t tableCache_;
  char levels_[12];
};

// The image of DURVO source; fails the test when it does not compile.
std::vector<std::uint8_t> CompileScript(const std::string& source);

// Writes the demo's heads "BK" into formFolder numbered by text ("B-0001"): tests that
// maintain them as a plain table key them so; the demo numbers its invoices.
void WriteTextNumberedHeads(const std::string& formFolder);

}  // namespace apptest
