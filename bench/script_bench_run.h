// What the script benches share: running a program image's "MAIN" on the calling thread
// and checking the INT it leaves at the start of DATA, and timing the same work in the
// Lua 5.4 interpreter (which prints its own CPU time).
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "Dvrun/loader/program_loader.h"
#include "Dvrun/loader/script_program.h"
#include "Dvrun/machine/mac_task.h"
#include "Dvrun/tasks/task_runner.h"
#include "platform/processes/process.h"

namespace scriptbench {

// CPU seconds of the run; ends the bench when the program fails or computes another value.
inline double RunImage(const std::vector<std::uint8_t>& image, std::int32_t result) {
  dvrun::ScriptProgram program;
  dvrun::ScriptModule* module =
      dvrun::LoadModule(&program, "BENCH", std::span<const std::uint8_t>(image), nullptr);
  dvrun::MacTask task(&program, dvrun::MacTask::kStartedTaskCells);
  task.Start(dvrun::FindEntryOrFail(&program, "MAIN"));
  std::clock_t start = std::clock();
  dvrun::RunTaskToEnd(task);
  double elapsed = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
  std::int32_t counted;
  std::memcpy(&counted, ArenaPtr(module->SegmentBase(dvcommon::Segment::kData)), sizeof counted);
  if (task.failed || counted != result) {
    std::fprintf(stderr, "a bench program failed (%d, not %d)\n", counted, result);
    std::exit(1);
  }
  return elapsed;
}

// The seconds lua5.4 prints for `code`; nullopt when it is not installed or fails.
inline std::optional<double> RunLua(const std::string& code) {
  platform::ProcessOptions options;
  options.pipe_output = true;
  auto child = platform::ChildProcess::Start({"lua5.4", "-e", code}, options);
  if (!child) return std::nullopt;
  std::string line;
  bool got = child->ReadOutputLine(&line);
  child->Wait();
  if (!got || child->ExitCode() != 0) return std::nullopt;
  return std::strtod(line.c_str(), nullptr);
}

}  // namespace scriptbench
