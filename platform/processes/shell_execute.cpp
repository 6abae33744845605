// ShellExecute: decides between starting a program and opening a document, then starts
// either through ChildProcess. An executable program is a regular file the caller may
// execute (access X_OK); its path is made absolute first, because the child changes to
// folder before it starts the program.
#include "platform/processes/shell_execute.h"

#include <cerrno>
#include <filesystem>

#include "platform/base/environment.h"
#include "platform/base/last_error.h"
#include "platform/files/native_name.h"
#include "platform/processes/process.h"

namespace platform {
namespace {

// Only text is folded to lower case, so prefix must already be lower case: "MAILTO:" matches
// "mailto:", while a prefix written "Mailto:" would match nothing.
bool StartsWithIgnoringAsciiCase(const std::string& text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
    if (c != prefix[i]) return false;
  }
  return true;
}

bool IsAddress(const std::string& file) {
  return file.find("://") != std::string::npos || StartsWithIgnoringAsciiCase(file, "mailto:");
}

// The program of that name in a folder of PATH, as posix_spawnp would find it.
bool OnSearchPath(const std::string& name) {
  std::string path = EnvironmentVariable("PATH").value_or("/usr/local/bin:/usr/bin:/bin");
  std::size_t start = 0;
  // The comparison includes the end of the string so that a trailing empty entry is still tried:
  // in "/bin:" (size 5) the second pass starts at 5 and yields ".", then start becomes 6 and the
  // loop ends.
  while (start <= path.size()) {
    std::size_t end = path.find(':', start);
    if (end == std::string::npos) end = path.size();
    std::string folder = end > start ? path.substr(start, end - start) : ".";
    if (IsRunnableFile(folder + "/" + name)) return true;
    start = end + 1;
  }
  return false;
}

// ENOENT depends on what was being started: a program that is missing itself, or a document for
// which no opener was found.
ShellExecuteResult FromStartError(int error, bool opening_document) {
  switch (error) {
    case ENOENT:
      return opening_document ? ShellExecuteResult::kNoProgram : ShellExecuteResult::kFileNotFound;
    case ENOTDIR:
      return ShellExecuteResult::kFolderNotFound;
    case EACCES:
    case EPERM:
      return ShellExecuteResult::kAccessDenied;
    default:
      return ShellExecuteResult::kNoProgram;
  }
}

ShellExecuteResult Run(const std::string& program, const std::vector<std::string>& arguments,
                       const std::string& folder) {
  std::vector<std::string> argv{program};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  ProcessOptions options;
  options.working_folder = folder;
  if (StartDetached(argv, options)) return ShellExecuteResult::kStarted;
  return FromStartError(LastError(), false);
}

ShellExecuteResult Open(const std::string& document) {
  if (OpenDocument(document)) return ShellExecuteResult::kStarted;
  return FromStartError(LastError(), true);
}

}  // namespace

ShellExecuteResult ShellExecute(const std::string& file, const std::vector<std::string>& arguments,
                                const std::string& folder) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!folder.empty() && !fs::is_directory(folder, ec)) {
    // A path that exists but is no folder leaves ec clear, so ENOTDIR stands in as the reason.
    SetLastError(ec ? ec.value() : ENOTDIR);
    return ShellExecuteResult::kFolderNotFound;
  }
  // Must come before the join below: folder / "" names the folder itself, which exists and would
  // be opened.
  if (file.empty()) {
    SetLastError(ENOENT);
    return ShellExecuteResult::kFileNotFound;
  }
  // Addresses leave before any file system check; arguments and folder play no part in opening
  // them.
  if (IsAddress(file)) return Open(file);

  fs::path candidate = fs::path(file).is_absolute() || folder.empty() ? fs::path(file)
                                                                      : fs::path(folder) / file;
  if (fs::exists(candidate, ec)) {
    // With the current folder /home/u, folder "docs" and file "../run", the candidate
    // "docs/../run" becomes "/home/u/run".
    std::string absolute = fs::absolute(candidate, ec).lexically_normal().string();
    // On an error absolute() returns an empty path, so the unresolved candidate is used instead.
    if (ec) absolute = candidate.string();
    return IsRunnableFile(absolute) ? Run(absolute, arguments, folder) : Open(absolute);
  }
  // Reached only when the candidate does not exist, so a file in folder wins over a program of the
  // same name on PATH.
  if (file.find('/') == std::string::npos && OnSearchPath(file)) return Run(file, arguments, folder);
  SetLastError(ENOENT);
  return ShellExecuteResult::kFileNotFound;
}

}  // namespace platform
