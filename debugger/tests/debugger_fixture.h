// What the debugger's tests share: DURVO programs compiled with debug information by the
// compiler into a scratch folder that is the current folder (where the debugger finds
// sources and its status file), run in a MacMacro on the run-time thread; the debugger
// started through its exports on this test program's GUI thread (a Qt host, offscreen),
// and its dialog driven by control id.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Dvrun/host/mac_macro.h"
#include "Qvtcom/base/callmeback.h"
#include "debugger/debugger.h"
#include "debugger/ui/debug_dialog.h"
#include "platform/processes/thread.h"
#include "testsupport/child_process.h"

namespace dvdebug::test {

// The image of a DURVO source compiled with debug information; throws with the
// compiler's messages when it does not compile.
std::vector<std::uint8_t> CompileWithDebugInfo(const std::string& name, const std::string& source);

// The I/O call-back of a script run: its output and the end of its task.
class ScriptIo : public CallMeBack {
 public:
  std::intptr_t Call(int code, void* first, void* second) override;
  std::string output() const;
  std::string boxes() const;
  bool ended() const { return ended_.load(); }

 private:
  mutable std::mutex mu_;
  std::string output_;  // guarded by mu_
  std::string boxes_;   // guarded by mu_
  std::atomic<bool> ended_{false};
};

class DebuggerFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes the source into the scratch folder, compiles it under that name and loads it;
  // with write_file false the folder gets no source file.
  void Load(const std::string& name, const std::string& source, bool write_file = true);
  // StartDebug(mode) and the debugger it started.
  void StartDebugger(int mode = 0);
  DebugSession& session() { return debugger_->session(); }
  DebugDialog& dialog();
  // Calls MacMain (or another INT function) from a thread of its own, as a host's worker
  // would, and returns at once; WaitEnded waits for the call's end, result() is its INT.
  void RunAsync(const char* function = "MacMain");
  int result() const { return result_.load(); }
  // Waits (serving the GUI thread's events) until the script waits in a stop after the
  // last one seen; false after 30 seconds.
  bool WaitStopped();
  bool WaitEnded();
  void Click(int id);
  // The current line of the dialog after a stop.
  int StopLine() { return dialog().current_line(); }
  // The loaded program's code segment as it is now.
  std::vector<std::uint8_t> CodeBytes();
  // Watches: the value lines of the dialog for these names.
  std::string Watch(const std::string& names);

  std::unique_ptr<testsupport::TempDir> folder_;
  std::filesystem::path old_folder_;
  std::vector<std::uint8_t> image_;
  std::unique_ptr<dvrun::MacMacro> macro_;
  ScriptIo io_;
  platform::Thread caller_;
  std::atomic<bool> call_ended_{false};
  std::atomic<int> result_{0};
  Debugger* debugger_ = nullptr;
  int stops_seen_ = 0;
};

}  // namespace dvdebug::test
