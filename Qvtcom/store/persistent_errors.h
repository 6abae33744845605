// Texts of the object store's errors (all QVTError with class 0 and code 0) and the
// limits that loading checks stored lengths against.
#pragma once

#include <cstdint>

namespace qvtcom {

inline constexpr char kStoreWriteError[] = "Store - Write Error";
inline constexpr char kLoadDiskError[] = "Load - Disk Error";
inline constexpr char kLoadFileCorruptError[] = "Load - File Corrupt Error";
inline constexpr char kObjectCreationError[] = "Object Creation Error";
inline constexpr char kLoadObjectVersionError[] = "Load - Object Version Error";
inline constexpr char kReadBeyondEof[] = "persistent - read beyond EOF";

// A stored class name has at most this many characters ...
inline constexpr int kMaxStoredNameLength = 123;
// ... and its block in a binary header at most this many bytes (the name buffer).
inline constexpr std::int32_t kMaxStoredNameBlock = 128;
// Longest string that loading accepts. Far above any stored text or program image, far
// below what would strain memory when a damaged length word asks for it.
inline constexpr std::int32_t kMaxStoredStringLength = 256 * 1024 * 1024;

}  // namespace qvtcom
