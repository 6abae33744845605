/*
 * Runs a compiled script on a thread of its own while the test's thread serves the GUI events and
 * drives the debug dialog. A test loads a program, starts the debugger, sets breakpoints and calls
 * RunAsync, then alternates WaitStopped and Click until WaitEnded joins the thread. The two
 * threads meet in atomics for the result and the end of the call, and in the session's stop count.
 * Script output arrives through ScriptIo under a mutex.
 */
#include "debugger/tests/debugger_fixture.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <fstream>
#include <span>
#include <stdexcept>

#include "Dvclib/base/compiler_switches.h"
#include "Dvrun/loader/script_program.h"
#include "Dvrun/tests/durvo_programs.h"
#include "debugger/entry_points.h"
#include "platform/window/dialog.h"
#include "platform/window/gui_thread.h"
#include "platform/window/ids.h"
#include "platform/window/testing/gui_app.h"
#include "platform/window/text.h"

namespace dvdebug::test {

std::vector<std::uint8_t> CompileWithDebugInfo(const std::string& name, const std::string& source) {
  // The switch is shared by later compilations, so it is turned off again on both ways out, also
  // when the compiler throws.
  dvclib::Compiler().debug_switch = dvclib::kFlagOn;
  try {
    std::vector<std::uint8_t> image = dvrun::test::CompileDurvo(source, name);
    dvclib::Compiler().debug_switch = dvclib::kFlagOff;
    return image;
  } catch (...) {
    dvclib::Compiler().debug_switch = dvclib::kFlagOff;
    throw;
  }
}

// Texts are appended, null texts are skipped, and the answer is 0 for every code. The lock is
// needed because a test may read while the script still writes.
std::intptr_t ScriptIo::Call(int code, void* first, void*) {
  std::lock_guard<std::mutex> lock(mu_);
  if (code == 4100 && first != nullptr) output_ += static_cast<const char*>(first);
  if (code == 4126 && first != nullptr) boxes_ += static_cast<const char*>(first);
  if (code == 4155) ended_.store(true);
  return 0;
}

std::string ScriptIo::output() const {
  std::lock_guard<std::mutex> lock(mu_);
  return output_;
}

std::string ScriptIo::boxes() const {
  std::lock_guard<std::mutex> lock(mu_);
  return boxes_;
}

void DebuggerFixture::SetUp() {
  qvtwin::testing::EnsureGuiApplication();
  folder_ = std::make_unique<testsupport::TempDir>();
  old_folder_ = std::filesystem::current_path();
  std::filesystem::current_path(folder_->path());
}

// The order matters: closing the debugger first keeps a stopped script from holding up the join,
// the thread must be done before its program is destroyed, and the scratch folder is left before
// it is deleted.
void DebuggerFixture::TearDown() {
  StopDebug();
  if (caller_.Joinable()) caller_.Join();
  if (macro_) {
    macro_->Terminate();
    macro_.reset();
  }
  std::filesystem::current_path(old_folder_);
  folder_.reset();
}

void DebuggerFixture::Load(const std::string& name, const std::string& source, bool write_file) {
  if (write_file) std::ofstream(folder_->File(name), std::ios::binary) << source;
  image_ = CompileWithDebugInfo(name, source);
  macro_ = std::make_unique<dvrun::MacMacro>(SString("PROG.DX"), std::span<const std::uint8_t>(image_), &io_);
}

void DebuggerFixture::StartDebugger(int mode) {
  StartDebug(mode);
  debugger_ = static_cast<Debugger*>(GetDebug());
  ASSERT_NE(debugger_, nullptr);
}

DebugDialog& DebuggerFixture::dialog() {
  DebugDialog* shown = debugger_->dialog();
  // A test that closed the dialog fails with this message instead of using a null pointer.
  if (shown == nullptr) throw std::runtime_error("the debug dialog is closed");
  return *shown;
}

void DebuggerFixture::RunAsync(const char* function) {
  // Cleared before the thread starts, or WaitEnded could take the end of an earlier call for this
  // one. The thread stores the result before the flag, so result() is valid once the flag is seen.
  call_ended_.store(false);
  SAddr entry = macro_->FindFunction(function);
  ASSERT_NE(entry, 0u) << function;
  caller_ = platform::Thread("CALLER", [this, entry] {
    result_.store(macro_->ExecAt(entry)->integer);
    call_ended_.store(true);
  });
}

// A higher count alone is not enough, the script must also be waiting. After a click on Run the
// old stop does not count again: with 1 stop seen, the count has to reach 2.
bool DebuggerFixture::WaitStopped() {
  bool stopped = qvtwin::WaitOnGuiThread(
      [this] { return session().stop_count() > stops_seen_ && session().script_waiting(); }, std::chrono::seconds(30));
  stops_seen_ = session().stop_count();
  return stopped;
}

bool DebuggerFixture::WaitEnded() {
  bool ended = qvtwin::WaitOnGuiThread([this] { return call_ended_.load(); }, std::chrono::seconds(30));
  // Joining a call that has not ended would block the test past its time limit.
  if (ended) caller_.Join();
  return ended;
}

void DebuggerFixture::Click(int id) { ASSERT_TRUE(qvtwin::ClickControl(&dialog(), id)) << id; }

std::vector<std::uint8_t> DebuggerFixture::CodeBytes() {
  dvrun::ScriptModule* module = macro_->GetProgram()->Modules().front();
  const char* code = ArenaPtr(module->SegmentBase(dvcommon::Segment::kCode));
  return std::vector<std::uint8_t>(code, code + module->SegmentSize(dvcommon::Segment::kCode));
}

// The values are read right after the names are set, so the dialog has to fill them in while it
// handles the change.
std::string DebuggerFixture::Watch(const std::string& names) {
  qvtwin::FindControlAs<QLineEdit>(&dialog(), kIdWatchNames)->setText(qvtwin::ToQString(names));
  return qvtwin::FromQString(qvtwin::FindControlAs<QPlainTextEdit>(&dialog(), kIdWatchValues)->toPlainText());
}

}  // namespace dvdebug::test
