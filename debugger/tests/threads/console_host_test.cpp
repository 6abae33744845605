// The debugger in a console host, which has no QApplication: the library, loaded by its
// file name as the console runner loads it, makes its own thread "DVDEBUG" with the
// QApplication and the dialog; the host's threads reach the dialog only through the
// debugger's call-back. Runs as a child program, so that no QApplication of the test
// program is in the way.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <span>
#include <thread>

#include "Dvrun/host/debug_interface.h"
#include "Dvrun/host/mac_macro.h"
#include "dvcommon/debug_codes.h"
#include "debugger/debugger.h"
#include "debugger/tests/debugger_fixture.h"
#include "platform/base/environment.h"
#include "platform/processes/dynamic_library.h"
#include "platform/processes/process.h"
#include "platform/processes/thread.h"
#include "platform/window/gui_thread.h"
#include "testsupport/child_process.h"

namespace {

// Polls (each millisecond, for at most 30 seconds) until the condition holds.
bool Within30Seconds(const std::function<bool()>& condition) {
  for (int i = 0; i < 30000 && !condition(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return condition();
}

// Exit codes name the step that failed.
QVT_TEST_CHILD(debugger_console_host) {
  platform::SetEnvironmentVariable("QT_QPA_PLATFORM", "offscreen");
  // The debugger keeps its status file in the current folder.
  testsupport::TempDir folder;
  std::filesystem::current_path(folder.path());
  auto library = platform::DynamicLibrary::Load(platform::ProgramFolder() + "/DVDEBUG.DLL");
  if (!library) return 10;
  auto start = reinterpret_cast<int (*)(int)>(library->FindSymbol("StartDebug"));
  auto stop = reinterpret_cast<int (*)()>(library->FindSymbol("StopDebug"));
  auto get = reinterpret_cast<void* (*)()>(library->FindSymbol("GetDebug"));
  if (start == nullptr || stop == nullptr || get == nullptr) return 11;
  start(0);
  auto* debugger = static_cast<dvdebug::Debugger*>(get());
  if (debugger == nullptr) return 12;
  if (!qvtwin::HasGuiThread() || qvtwin::IsGuiThread()) return 13;
  std::intptr_t named = qvtwin::RunOnGuiThread([] { return std::intptr_t{platform::CurrentThreadName() == "DVDEBUG"}; });
  if (named != 1) return 14;

  // A stop at a breakpoint, resumed from this thread through the call-back.
  std::vector<std::uint8_t> image = dvdebug::test::CompileWithDebugInfo(
      "HOST.DV", "INT MacMain()\n{\n  INT X;\n  X = 1;\n  X = X + 1;\n  RETURN X;\n}\n");
  dvrun::MacMacro macro(SString("HOST.DX"), std::span<const std::uint8_t>(image), nullptr);
  dvrun::GetDebugger()->Call(dvdebug::kCodeAddText, const_cast<char*>("5,HOST.DV"), nullptr);
  std::atomic<int> result{0};
  platform::Thread caller("CALLER", [&] { result.store(macro.ExecAt(macro.FindFunction("MacMain"))->integer); });
  dvdebug::DebugSession& session = debugger->session();
  if (!Within30Seconds([&] { return session.script_waiting(); })) return 15;
  start(1);  // a running debugger lets the script run on
  caller.Join();
  if (result.load() != 2 || session.stop_count() != 1) return 16;
  stop();
  if (get() != nullptr) return 17;
  std::filesystem::current_path("/");
  return 0;
}

TEST(ConsoleHost, TheDebuggerMakesItsOwnGuiThread) {
  auto child = platform::ChildProcess::Start(testsupport::ChildArgv("debugger_console_host"));
  ASSERT_TRUE(child);
  ASSERT_EQ(child->Wait(), platform::WaitResult::kSignalled);
  EXPECT_EQ(child->ExitCode(), 0);
}

}  // namespace
