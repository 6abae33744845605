// A folder of the account's own that keeps small private files (mode 0600), worked on
// through one open handle of the folder: names are single components in it, never
// followed through a symbolic link, so nothing put in the folder's place or into it as a
// link leads a read or write elsewhere. Names are native (UTF-8).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/export.h"

namespace platform {

class PLATFORM_API PrivateFolder {
 public:
  // Opens the folder at `native_path` (no symbolic link); Valid() tells whether it did.
  explicit PrivateFolder(const std::string& native_path);
  ~PrivateFolder();
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;

  bool Valid() const { return folder_ >= 0; }
  // The bytes of a plain file of this account that no other account may read or write,
  // when it holds at most `longest` bytes; nullopt otherwise.
  std::optional<std::string> ReadPrivate(const char* name, std::size_t longest) const;
  // Makes a new file (never through an existing name) holding `bytes`; false when the
  // name is taken or the write fails (a file then made is left for the caller to remove).
  bool CreateNew(const char* name, std::string_view bytes) const;
  // Renames within the folder, replacing a file under `to`.
  bool Rename(const char* from, const char* to) const;
  // Removes a file; no answer: a name already gone is what the caller wanted.
  void Remove(const char* name) const;
  // The names in the folder ("." and ".." aside), at most `most` of them.
  std::vector<std::string> Names(int most) const;
  // The age in seconds of the name's last change (a link's own); nullopt when it is gone.
  std::optional<std::int64_t> AgeSeconds(const char* name) const;

 private:
  int folder_ = -1;
};

// Fills `bytes` from the system's random source; false when it cannot.
PLATFORM_API bool RandomBytes(unsigned char* bytes, std::size_t count);

}  // namespace platform
