/*
 * Writes a test's files into its scratch folder and runs dvc and dvr there as child processes.
 * RunProgram stores the source as t.dv, compiles it and runs the result, both through Start, which
 * points the children's configuration folder at the scratch "config". Fake commands and profile
 * files must therefore be written before RunProgram.
 */
#include "dialup_mail/tests/script_run.h"

#include <sys/stat.h>

#include <fstream>
#include <optional>

#include "platform/base/environment.h"
#include "platform/processes/process.h"

namespace dialup_mail_test {

bool ScriptFolder::Exists(const std::string& name) const {
  struct stat info;
  return stat(Path(name).c_str(), &info) == 0;
}

void ScriptFolder::WriteFile(const std::string& name, const std::string& text, bool executable) const {
  // The temporary stream closes at the end of this statement, so the file is complete before a
  // child can read it.
  std::ofstream(Path(name), std::ios::binary) << text;
  if (executable) chmod(Path(name).c_str(), 0755);
}

void ScriptFolder::WriteProfile(const std::string& name, const std::string& text) const {
  // mkdir makes one level at a time, so the parent comes first. For a second profile both calls
  // fail harmlessly.
  mkdir(Path("config").c_str(), 0755);
  mkdir(Path("config/qvt").c_str(), 0755);
  WriteFile("config/qvt/" + name, text);
}

std::string ScriptFolder::RunProgram(const std::string& source) const {
  WriteFile("t.dv", source);
  std::string compile_out;
  EXPECT_EQ(Start("dvc", {"/NS", "t.dv"}, &compile_out), 0) << compile_out;
  std::string out;
  EXPECT_EQ(Start("dvr", {"t"}, &out), 0) << out;
  return out;
}

int ScriptFolder::Start(const std::string& program, const std::vector<std::string>& words,
                        std::string* out) const {
  std::vector<std::string> argv{platform::ProgramFolder() + "/" + program};
  argv.insert(argv.end(), words.begin(), words.end());
  platform::ProcessOptions options;
  options.working_folder = dir_.path();
  options.environment = {{"XDG_CONFIG_HOME", Path("config")}};
  options.pipe_output = true;
  std::optional<platform::ChildProcess> child = platform::ChildProcess::Start(argv, options);
  if (!child) return -1;
  // The output is read to its end before the wait; otherwise a child with a full pipe would block
  // and never exit.
  std::string line;
  while (child->ReadOutputLine(&line)) *out += line + "\n";
  if (child->Wait() != platform::WaitResult::kSignalled) return -1;
  return child->ExitCode();
}

}  // namespace dialup_mail_test
