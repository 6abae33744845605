// Helpers for the run time's tests: assembling programs with the test assembler, a
// call-back that records what it is sent, and a fixture holding one program with one
// loaded module and a task to run its entries.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstring>
#include <span>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "Dvrun/host/mac_macro.h"
#include "Dvrun/loader/program_loader.h"
#include "Dvrun/loader/script_program.h"
#include "Dvrun/machine/mac_error.h"
#include "Dvrun/machine/mac_task.h"
#include "Dvrun/machine/machine.h"
#include "Dvrun/tasks/scheduler.h"
#include "Dvrun/tasks/task_runner.h"
#include "Qvtcom/base/callmeback.h"
#include "Qvtcom/base/script_arena.h"
#include "Qvtcom/base/string_space.h"
#include "dvcommon/testing/dx_assembler.h"

namespace dvrun::test {

// Script-arena blocks in use, for checks that an operation leaves no script memory
// behind: the small string blocks this thread keeps for reuse go back first, since they
// hold their string-space arena.
inline std::uint64_t ArenaBlocksInUse() {
  qvtcom::ReturnThreadStringBlocks();
  return qvtcom::GetArenaStats().blocks;
}

// The text of the run-time error that `action` raises (and its code through `code`), or
// "(no error)".
inline std::string ErrorOf(const std::function<void()>& action, std::int32_t* code = nullptr) {
  try {
    action();
  } catch (const QVTMacError& e) {
    if (code != nullptr) *code = e.ErrorCode();
    return e.ErrorText().GetData();
  }
  return "(no error)";
}

inline ScriptModule* LoadImage(ScriptProgram& program, std::string_view name,
                               const std::vector<std::uint8_t>& image, CallMeBack* host = nullptr) {
  return LoadModule(&program, name, std::span<const std::uint8_t>(image), host);
}

// The INT at `offset` in DATA of the first module of a script program.
inline std::int32_t DataWord(MacMacro& macro, std::int32_t offset) {
  ScriptModule* module = macro.GetProgram()->Modules().front();
  std::int32_t v;
  std::memcpy(&v, ArenaPtr(module->SegmentBase(dvcommon::Segment::kData) + offset), sizeof v);
  return v;
}

// Polls `condition` every 10 ms for up to 5 seconds; its last answer.
inline bool Eventually(const std::function<bool()>& condition) {
  for (int i = 0; i < 500; ++i) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return condition();
}

// The 32-bit word at an arena offset, at any alignment.
inline std::uint32_t WordAt(SAddr at) {
  std::uint32_t v;
  std::memcpy(&v, ArenaPtr(at), sizeof v);
  return v;
}

inline std::vector<std::uint8_t> Assemble(std::string_view source) {
  std::vector<std::uint8_t> image;
  dvcommon::DxStatus status = dvcommon::AssembleDxImage(source, &image);
  if (!status.ok()) throw std::runtime_error(status.message());
  return image;
}

// Records the codes it is sent, the texts of output (4100) and error boxes (4126), and
// answers through `answer` when one is set. Calls may come from several threads; read
// the records once the run time has handed control back.
class RecordingCallBack : public CallMeBack {
 public:
  intptr_t Call(int code, void* first, void* second) override {
    {
      std::lock_guard<std::mutex> guard(lock_);
      codes.push_back(code);
      if (code == 4100) output.append(static_cast<const char*>(first));
      if (code == 4126) boxes.emplace_back(static_cast<const char*>(first));
    }
    return answer ? answer(code, first, second) : 0;
  }

  std::vector<int> codes;
  std::string output;
  std::vector<std::string> boxes;
  std::function<intptr_t(int, void*, void*)> answer;

 private:
  std::mutex lock_;
};

// Installs `debugger` for the run time's notices. A "RUNLOOP" an earlier test started
// may still be on its way out of its last run: the run's end reaches that test before
// the loop sends its own stop notice. The loop is ended first, so that this debugger
// hears only what its own test runs.
inline void InstallDebugger(CallMeBack* debugger) {
  StopRunTimeThread();
  Machine().debugger = debugger;
}

// One program with the module "TEST" assembled from `source`, its I/O call-back recording,
// and a task of 500 cells.
class ScriptFixture {
 public:
  explicit ScriptFixture(std::string_view source, CallMeBack* host = nullptr)
      : program(host), image_(Assemble(source)) {
    program.set_io_callback(&io);
    module = LoadModule(&program, "TEST", std::span<const std::uint8_t>(image_), host);
  }
  ~ScriptFixture() {
    Machine().program = nullptr;
    Machine().debugger = nullptr;
  }

  // Runs the entry with `pushed` cells below the call until the task ends.
  void Run(std::string_view entry, const std::vector<StackVal>& pushed = {}) {
    task.Start(FindEntryOrFail(&program, entry), pushed);
    RunTaskToEnd(task);
  }

  char* Data(std::int32_t offset) { return ArenaPtr(module->SegmentBase(dvcommon::Segment::kData) + offset); }
  std::int32_t DataInt(std::int32_t offset) {
    std::int32_t v;
    std::memcpy(&v, Data(offset), sizeof v);
    return v;
  }
  const SString& DataString(std::int32_t offset) { return *reinterpret_cast<const SString*>(Data(offset)); }

  RecordingCallBack io;
  ScriptProgram program;
  ScriptModule* module = nullptr;
  MacTask task{&program, MacTask::kHostTaskCells};

 private:
  std::vector<std::uint8_t> image_;
};

inline StackVal IntCell(std::int32_t v) {
  StackVal cell{};
  cell.integer = v;
  return cell;
}

}  // namespace dvrun::test
