// Libraries loaded at run time by the names the system uses for them. A name "NAME.DLL"
// (or "NAME" without an extension; any letter case) stands for the file "libNAME.so",
// found without regard to letter case in the folder the name gives, else beside the
// program, in the caller's extra folders (the script include folder), on
// LD_LIBRARY_PATH, and last through the system's own library search.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/export.h"

namespace platform {

// One loaded library; unloaded by Unload or the destructor. Move-only. Symbol lookups
// may come from any thread.
class PLATFORM_API DynamicLibrary {
 public:
  // Loads the library; nullopt when no file was found (LastError ENOENT) or the file
  // found could not be loaded (LastError ENOEXEC). error_text, when given, receives a
  // message naming the name or file and the reason.
  [[nodiscard]] static std::optional<DynamicLibrary> Load(
      std::string_view name, const std::vector<std::string>& extra_folders = {},
      std::string* error_text = nullptr);

  // The file name that stands for a library name: "Dvxdb.dll" -> "libDvxdb.so".
  static std::string FileNameFor(std::string_view name);

  DynamicLibrary(DynamicLibrary&& other) noexcept;
  DynamicLibrary& operator=(DynamicLibrary&& other) noexcept;
  DynamicLibrary(const DynamicLibrary&) = delete;
  DynamicLibrary& operator=(const DynamicLibrary&) = delete;
  ~DynamicLibrary();

  // The address of the exported symbol with exactly this name; null when there is none.
  void* FindSymbol(const char* name) const;
  // Unloads now; the object is empty afterwards.
  void Unload();
  bool Loaded() const { return handle_ != nullptr; }
  // The file that was loaded (as found, or the bare file name when the system found it).
  const std::string& Path() const { return path_; }

 private:
  DynamicLibrary(void* handle, std::string path) : handle_(handle), path_(std::move(path)) {}

  void* handle_ = nullptr;
  std::string path_;
};

}  // namespace platform
