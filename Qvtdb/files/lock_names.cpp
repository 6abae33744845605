// The lock-name board of the table server's process (lock_names_internal.h): per file, its
// locks in the order taken, under one lock.
#include <algorithm>
#include <map>
#include <mutex>

#include "Qvtdb/data_layer.h"
#include "Qvtdb/files/lock_names_internal.h"

namespace qvtdb::lock_names {

namespace {

struct HeldLock {
  std::int64_t position;
  const void* handle;
  std::string name;
};

struct Board {
  std::mutex mutex;
  std::map<std::uint64_t, std::vector<HeldLock>> files;  // guarded by mutex
};

// Never destroyed: handles held by static objects may release their locks at exit.
Board& TheBoard() {
  static Board* board = new Board;
  return *board;
}

}  // namespace

bool Active() { return SeparateServerFiles(); }

void Held(std::uint64_t file, std::int64_t position, const void* handle, const std::string& name) {
  Board& board = TheBoard();
  std::lock_guard<std::mutex> lock(board.mutex);
  board.files[file].push_back({position, handle, name});
}

void Released(std::uint64_t file, std::int64_t position, const void* handle) {
  Board& board = TheBoard();
  std::lock_guard<std::mutex> lock(board.mutex);
  const auto it = board.files.find(file);
  if (it == board.files.end()) return;
  std::vector<HeldLock>& locks = it->second;
  const auto held = std::find_if(locks.begin(), locks.end(), [&](const HeldLock& entry) {
    return entry.position == position && entry.handle == handle;
  });
  if (held != locks.end()) locks.erase(held);
  // An emptied list stays for the file's next lock (one per file the server ever locked):
  // a header lock is taken and let go at every change.
}

bool HolderOf(std::uint64_t file, std::int64_t position, std::string* name) {
  Board& board = TheBoard();
  std::lock_guard<std::mutex> lock(board.mutex);
  const auto it = board.files.find(file);
  if (it == board.files.end()) return false;
  for (const HeldLock& entry : it->second) {
    if (entry.position != position) continue;
    *name = entry.name;
    return true;
  }
  return false;
}

std::vector<std::pair<std::int64_t, std::string>> LocksOf(std::uint64_t file) {
  Board& board = TheBoard();
  std::lock_guard<std::mutex> lock(board.mutex);
  std::vector<std::pair<std::int64_t, std::string>> locks;
  const auto it = board.files.find(file);
  if (it == board.files.end()) return locks;
  for (auto entry = it->second.rbegin(); entry != it->second.rend(); ++entry)
    locks.emplace_back(entry->position, entry->name);
  return locks;
}

}  // namespace qvtdb::lock_names
