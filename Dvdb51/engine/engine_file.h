// EngineFile: one operating-system file of the previous-generation engine, opened on
// demand through a process-wide pool that keeps at most the configured number of handles
// open (engine_init), closing the least recently used file that holds no record lock when
// another one needs a handle. Record locks are one byte at a position, held per owner with
// a count; between processes the byte is locked in the system as well (an
// open-file-description lock, which belongs to this file's open as a Windows lock
// belongs to one handle), so this engine and the engine's own tables exclude each other.
// Results are the codes of engine.h (0 success); nothing here reports or throws.
// Thread safety: the pool and the files are used by one thread at a time.
#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "Dvdb51/export.h"
#include "platform/files/file.h"

namespace dvdb51 {

// Tells lock owners apart by address: a file context (record locks) or a record file
// itself (its header lock).
using LockOwnerId = const void*;

class DVDB51_API EngineFile {
 public:
  // Share modes of register_file (the C run time's deny codes); any other code gives its
  // low two bits as the share bits (1 others may read, 2 others may write).
  static constexpr int kShareDenyNone = 0x40;
  static constexpr int kShareDenyWrite = 0x20;
  static constexpr int kShareDenyRead = 0x30;
  static constexpr int kShareExclusive = 0x10;

  enum class State { kNeverRegistered, kClosed, kOpen };

  EngineFile();
  // Closes the file (releasing its locks).
  ~EngineFile();
  EngineFile(const EngineFile&) = delete;
  EngineFile& operator=(const EngineFile&) = delete;

  // Opens the file for reading and writing with the share mode and closes it again at
  // once (the handle is opened on demand): 0, or 21 when it does not open. The file is
  // then closed, with the share flag on.
  int register_file(const std::string& path, int share_mode);
  // Makes the handle open and the most recently used: 0, or 27 when it does not open.
  // With every pool handle in use by files that hold record locks, the pool is exceeded
  // rather than a lock given up.
  int ensure_open();
  // n bytes at position: 0, 22 for a position outside the file's range, 25 when fewer
  // bytes could be read, 27.
  int read(std::int64_t position, void* destination, int n);
  // 0, 22, 26 when the write failed, 27.
  int write(std::int64_t position, const void* source, int n);
  // The file's length in bytes: 0 with *size set, 25, 27.
  int size(std::int64_t* size);
  // Locks the byte at position for owner: 0 (also again for the same owner, counted), 1
  // when another owner (of this process, or another holder of the byte) has it, 27.
  int lock_record(std::int64_t position, LockOwnerId owner);
  // Releases one count of owner's lock (null owner: the whole lock, whoever holds it): 0,
  // also when another owner holds it (nothing happens then); 23 when nothing is locked
  // there; 27.
  int unlock_record(std::int64_t position, LockOwnerId owner);
  // Releases every lock and closes the handle; the file stays registered, closed.
  void close();

  const std::string& path() const { return path_; }
  int share_mode() const { return share_mode_; }
  State state() const { return state_; }
  bool share_flag() const { return share_flag_; }
  // Only locks in this process from now on (an exclusive file): the system's locks held
  // now stay until they are released.
  void disable_share() { share_flag_ = false; }
  int lock_count() const { return static_cast<int>(locks_.size()); }
  // The count of owner's lock at position, 0 when owner holds none there.
  int lock_count_of(std::int64_t position, LockOwnerId owner) const;

  // Handles the pool holds open now.
  static int open_handle_count();

 private:
  struct LockEntry {
    std::int64_t position = 0;
    LockOwnerId owner = nullptr;
    int count = 0;
    bool held_by_system = false;
  };

  LockEntry* find_lock(std::int64_t position);
  void close_handle();
  // Closes the least recently used open file without locks; false when there is none.
  static bool close_one_idle_handle();

  std::string path_;
  int share_mode_ = 0;
  State state_ = State::kNeverRegistered;
  bool share_flag_ = false;
  platform::File file_;
  std::vector<LockEntry> locks_;
  std::list<EngineFile*>::iterator pool_place_;  // valid while open
};

}  // namespace dvdb51
