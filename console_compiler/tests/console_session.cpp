/*
 * Each run is a real child process whose three standard streams are files in the scratch folder,
 * so waiting first and reading the output afterwards cannot block on a full pipe. Files written or
 * copied in beforehand are what the child finds in its working folder, and what it leaves there
 * stays for the next run. The stream files are replaced by each run.
 */
#include "console_compiler/tests/console_session.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/base/environment.h"

extern char** environ;

namespace console_test {

void ConsoleSession::Write(const std::string& name, const std::string& text) const {
  std::filesystem::create_directories(std::filesystem::path(dir_.File(name)).parent_path());
  std::ofstream(dir_.File(name), std::ios::binary) << text;
}

void ConsoleSession::TakeFilesOf(const ConsoleSession& prepared) const {
  namespace fs = std::filesystem;
  // The iterator yields a folder before its contents, so the target folder exists by the time its
  // files are copied.
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(prepared.Folder())) {
    const fs::path target = fs::path(Folder()) / fs::relative(entry.path(), prepared.Folder());
    if (entry.is_directory()) {
      fs::create_directories(target);
      continue;
    }
    fs::copy_file(entry.path(), target, fs::copy_options::overwrite_existing);
    fs::last_write_time(target, entry.last_write_time());
  }
}

bool ConsoleSession::Exists(const std::string& name) const { return std::filesystem::exists(dir_.File(name)); }

ConsoleResult ConsoleSession::Run(const std::string& program, const std::vector<std::string>& words,
                                  const std::string& input,
                                  const std::vector<std::string>& environment) const {
  Write(".stdin", input);
  std::string path = platform::ProgramFolder() + "/" + program;
  std::vector<char*> argv{path.data()};
  std::vector<std::string> copies(words);
  for (std::string& word : copies) argv.push_back(word.data());
  argv.push_back(nullptr);

  // The given entries come before the inherited ones because getenv returns the first match:
  // "DISPLAY=" here hides a DISPLAY of the test's own environment.
  std::vector<std::string> env_copies(environment);
  std::vector<char*> env;
  for (std::string& entry : env_copies) env.push_back(entry.data());
  for (char** entry = environ; *entry != nullptr; ++entry) env.push_back(*entry);
  env.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The actions run in the order added, so the folder change must precede the opens, whose names
  // are relative.
  posix_spawn_file_actions_addchdir_np(&actions, dir_.path().c_str());
  posix_spawn_file_actions_addopen(&actions, 0, ".stdin", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, ".stdout", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, ".stderr", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = -1;
  int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), env.data());
  posix_spawn_file_actions_destroy(&actions);
  ConsoleResult result;
  if (spawned != 0) return result;
  int status = 0;
  // A child ended by a signal keeps exit code -1, as a failed spawn does, but its output is still
  // read.
  if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  result.out = Read(".stdout");
  result.err = Read(".stderr");
  return result;
}

}  // namespace console_test
