// Library loading over dlopen/dlsym/dlclose. Windows finds "NAME.DLL" whatever the
// letter case of the file; a Linux folder lookup is exact, so each folder we search is
// read and its entries compared with the wanted file name in ASCII case-insensitively.
// Folders the system searches itself (the ld.so cache, /usr/lib) cannot be listed
// that way; there the name as written and its lower-case form are tried.
#include "platform/processes/dynamic_library.h"

#include <dlfcn.h>

#include <cerrno>
#include <filesystem>
#include <utility>

#include "platform/base/environment.h"
#include "platform/base/last_error.h"

namespace platform {
namespace {

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c; }

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

bool EndsWithIgnoringAsciiCase(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() &&
         EqualsIgnoringAsciiCase(text.substr(text.size() - suffix.size()), suffix);
}

// The entry of folder whose name matches file_name without regard to letter case; the
// exact name wins when both exist.
std::optional<std::string> FindInFolder(const std::string& folder, const std::string& file_name) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path exact = fs::path(folder) / file_name;
  if (fs::is_regular_file(exact, ec)) return exact.string();
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (EqualsIgnoringAsciiCase(it->path().filename().string(), file_name) &&
        it->is_regular_file(ec)) {
      return it->path().string();
    }
  }
  return std::nullopt;
}

std::vector<std::string> SplitPathList(const std::string& list) {
  std::vector<std::string> folders;
  std::size_t start = 0;
  while (start <= list.size()) {
    std::size_t end = list.find(':', start);
    if (end == std::string::npos) end = list.size();
    if (end > start) folders.push_back(list.substr(start, end - start));
    start = end + 1;
  }
  return folders;
}

std::string DlErrorText() {
  const char* text = dlerror();
  return text != nullptr ? text : "unknown reason";
}

}  // namespace

std::string DynamicLibrary::FileNameFor(std::string_view name) {
  std::size_t slash = name.find_last_of('/');
  std::string_view base = slash == std::string_view::npos ? name : name.substr(slash + 1);
  if (EndsWithIgnoringAsciiCase(base, ".dll")) base.remove_suffix(4);
  return "lib" + std::string(base) + ".so";
}

std::optional<DynamicLibrary> DynamicLibrary::Load(std::string_view name,
                                                   const std::vector<std::string>& extra_folders,
                                                   std::string* error_text) {
  const std::string file_name = FileNameFor(name);
  std::vector<std::string> folders;
  std::size_t slash = name.find_last_of('/');
  bool named_folder = slash != std::string_view::npos;
  if (named_folder) {
    folders.emplace_back(name.substr(0, slash == 0 ? 1 : slash));
  } else {
    if (std::string program = ProgramFolder(); !program.empty()) folders.push_back(program);
    folders.insert(folders.end(), extra_folders.begin(), extra_folders.end());
    if (auto list = EnvironmentVariable("LD_LIBRARY_PATH")) {
      for (std::string& folder : SplitPathList(*list)) folders.push_back(std::move(folder));
    }
  }

  for (const std::string& folder : folders) {
    std::optional<std::string> path = FindInFolder(folder, file_name);
    if (!path) continue;
    if (void* handle = dlopen(path->c_str(), RTLD_NOW | RTLD_LOCAL)) {
      return DynamicLibrary(handle, *path);
    }
    // The file is there but unusable: Windows stops at the first file it finds, too.
    if (error_text) *error_text = "cannot load " + *path + ": " + DlErrorText();
    SetLastError(ENOEXEC);
    return std::nullopt;
  }

  if (!named_folder) {
    std::string lower;
    for (char c : file_name) lower.push_back(AsciiLower(c));
    for (const std::string& candidate : {file_name, lower}) {
      if (void* handle = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL)) {
        return DynamicLibrary(handle, candidate);
      }
    }
  }
  if (error_text) *error_text = "library " + std::string(name) + " not found (" + file_name + ")";
  SetLastError(ENOENT);
  return std::nullopt;
}

DynamicLibrary::DynamicLibrary(DynamicLibrary&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)), path_(std::move(other.path_)) {}

DynamicLibrary& DynamicLibrary::operator=(DynamicLibrary&& other) noexcept {
  if (this != &other) {
    Unload();
    handle_ = std::exchange(other.handle_, nullptr);
    path_ = std::move(other.path_);
  }
  return *this;
}

DynamicLibrary::~DynamicLibrary() { Unload(); }

void* DynamicLibrary::FindSymbol(const char* name) const {
  if (handle_ == nullptr) return nullptr;
  void* address = dlsym(handle_, name);
  if (address == nullptr) SetLastError(ENOENT);
  return address;
}

void DynamicLibrary::Unload() {
  if (handle_ != nullptr) dlclose(handle_);
  handle_ = nullptr;
  path_.clear();
}

}  // namespace platform
