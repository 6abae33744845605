// Running the build's console programs for the script tests: dvc compiles a DURVO source
// in a folder, dvr runs the program there; the run's exit code and standard output.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/base/environment.h"
#include "platform/processes/process.h"

namespace dvdb51_test {

struct ProgramRun {
  int exit_code = -1;
  std::string out;
};

inline ProgramRun RunBuiltProgram(const std::string& program, const std::vector<std::string>& words,
                                  const std::string& folder) {
  std::vector<std::string> argv{platform::ProgramFolder() + "/" + program};
  argv.insert(argv.end(), words.begin(), words.end());
  platform::ProcessOptions options;
  options.working_folder = folder;
  options.pipe_output = true;
  std::optional<platform::ChildProcess> child = platform::ChildProcess::Start(argv, options);
  ProgramRun run;
  if (!child) return run;
  std::string line;
  while (child->ReadOutputLine(&line)) run.out += line + "\n";
  (void)child->Wait();
  if (child->Ended()) run.exit_code = child->ExitCode();
  return run;
}

// Compiles NAME.DV in folder and runs NAME.DX with dvr.
inline ProgramRun CompileAndRun(const std::string& folder, const std::string& name) {
  const ProgramRun compiled = RunBuiltProgram("dvc", {"/NS", name}, folder);
  if (compiled.exit_code != 0) return {compiled.exit_code, "dvc: " + compiled.out};
  return RunBuiltProgram("dvr", {name}, folder);
}

}  // namespace dvdb51_test
