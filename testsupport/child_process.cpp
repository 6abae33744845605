// Registry of child functions and the temporary-folder helper of the test binaries.
#include "testsupport/child_process.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <map>
#include <random>
#include <stdexcept>
#include <string_view>

namespace testsupport {
namespace {

// The map is a function-local static, built on the first call, so registrations running in static
// initialisers of other source files find it ready in whatever order those files initialise.
std::map<std::string, ChildMain>& Registry() {
  static std::map<std::string, ChildMain> registry;
  return registry;
}

}  // namespace

bool RegisterChild(const char* name, ChildMain fn) {
  // A name registered twice keeps the later function.
  Registry()[name] = fn;
  return true;
}

std::string SelfPath() { return std::filesystem::read_symlink("/proc/self/exe").string(); }

std::vector<std::string> ChildArgv(const std::string& name, const std::vector<std::string>& args) {
  std::vector<std::string> argv{SelfPath(), "--qvt-child", name};
  argv.insert(argv.end(), args.begin(), args.end());
  return argv;
}

// Empty and relative PATH entries are passed over: with "/a::bin" only "/a/<name>" is tried.
std::string FindProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string_view folders = path != nullptr ? path : "/usr/bin:/bin";
  while (!folders.empty()) {
    const std::size_t colon = folders.find(':');
    const std::string_view folder = folders.substr(0, colon);
    if (!folder.empty()) {
      const std::string candidate = std::string(folder) + "/" + name;
      if (candidate[0] == '/' && access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    // The npos test ends the loop: npos + 1 wraps to 0, and substr(0) would yield the last folder
    // again forever.
    folders = colon == std::string_view::npos ? std::string_view() : folders.substr(colon + 1);
  }
  return "";
}

// The tie (testsupport/tie.cpp) lies beside the test programs.
std::vector<std::string> TiedToThisProcess(const std::vector<std::string>& argv) {
  std::vector<std::string> tied{(std::filesystem::path(SelfPath()).parent_path() / "qvt_tie").string()};
  tied.insert(tied.end(), argv.begin(), argv.end());
  return tied;
}

int MaybeRunChild(int argc, char** argv) {
  if (argc < 3 || std::strcmp(argv[1], "--qvt-child") != 0) return -1;
  auto it = Registry().find(argv[2]);
  // An unknown name must not return -1, which would start the normal test run instead.
  if (it == Registry().end()) return 127;
  // "<binary> --qvt-child lock_holder a" hands the child just {"a"}.
  std::vector<std::string> args(argv + 3, argv + argc);
  return it->second(args);
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TempDir::TempDir() {
  std::random_device rd;
  auto base = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    auto candidate = base / ("qvt-test-" + std::to_string(rd()));
    // False means the folder already exists, so another random number is tried; other errors throw
    // at once.
    if (std::filesystem::create_directory(candidate)) {
      path_ = candidate.string();
      return;
    }
  }
  throw std::runtime_error("cannot create a temporary test folder");
}

TempDir::~TempDir() {
  std::error_code ec;
  // With the error code a failed removal is ignored; an exception leaving a destructor would end
  // the program.
  std::filesystem::remove_all(path_, ec);
}

}  // namespace testsupport
