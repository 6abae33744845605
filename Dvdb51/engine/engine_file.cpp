// EngineFile's handle pool and its reads and writes. The pool is a list of the open
// files, most recently used first; a file closed by the pool keeps its registration and
// opens again at its next use. Only files without record locks are ever closed by the
// pool: closing a handle gives up the system's locks of its open file.
#include "Dvdb51/engine/engine_file.h"

#include <algorithm>

#include "Dvdb51/engine/engine.h"

namespace dvdb51 {
namespace {

struct HandlePool {
  std::list<EngineFile*> open;  // most recently used first
  int open_count = 0;
};

// Never destroyed: files of static objects (the process's list of record files) may
// close after this file's statics are gone.
HandlePool& Pool() {
  static HandlePool* pool = new HandlePool;
  return *pool;
}

platform::ShareMode ShareModeOfCode(int share) {
  unsigned bits = 0;
  switch (share) {
    case EngineFile::kShareDenyNone:
      bits = 3;
      break;
    case EngineFile::kShareDenyWrite:
      bits = 1;
      break;
    case EngineFile::kShareDenyRead:
      bits = 2;
      break;
    default:
      bits = static_cast<unsigned>(share) & 3u;
      break;
  }
  switch (bits) {
    case 3:
      return platform::ShareMode::kDenyNone;
    case 1:
      return platform::ShareMode::kDenyWrite;
    case 2:
      return platform::ShareMode::kDenyRead;
    default:
      return platform::ShareMode::kDenyReadWrite;
  }
}

platform::OpenOptions OptionsFor(int share_mode) {
  platform::OpenOptions options;
  options.write = true;
  options.share = ShareModeOfCode(share_mode);
  return options;
}

// Positions are those of a file of 32-bit positions, and a transfer stays within them.
bool InFileRange(std::int64_t position, int n) {
  return position >= 0 && n >= 0 && position + n <= platform::kLockableLimit;
}

}  // namespace

EngineFile::EngineFile() = default;

EngineFile::~EngineFile() { close(); }

int EngineFile::register_file(const std::string& path, int share_mode) {
  close();
  platform::File probe;
  if (!probe.Open(path, OptionsFor(share_mode)).ok()) return kOpenFailed;
  (void)probe.Close();  // opened only to see that it opens
  path_ = path;
  share_mode_ = share_mode;
  state_ = State::kClosed;
  share_flag_ = true;
  return kOk;
}

int EngineFile::ensure_open() {
  HandlePool& pool = Pool();
  if (state_ == State::kOpen) {
    pool.open.splice(pool.open.begin(), pool.open, pool_place_);
    return kOk;
  }
  if (state_ == State::kNeverRegistered) return kSwapFailed;
  if (pool.open_count >= engine_settings().max_open_handles) (void)close_one_idle_handle();
  if (!file_.Open(path_, OptionsFor(share_mode_)).ok()) return kSwapFailed;
  pool.open.push_front(this);
  pool_place_ = pool.open.begin();
  ++pool.open_count;
  state_ = State::kOpen;
  return kOk;
}

bool EngineFile::close_one_idle_handle() {
  HandlePool& pool = Pool();
  const auto idle = std::find_if(pool.open.rbegin(), pool.open.rend(),
                                 [](const EngineFile* file) { return file->locks_.empty(); });
  if (idle == pool.open.rend()) return false;
  (*idle)->close_handle();
  return true;
}

void EngineFile::close_handle() {
  if (state_ != State::kOpen) return;
  HandlePool& pool = Pool();
  pool.open.erase(pool_place_);
  --pool.open_count;
  (void)file_.Close();  // gives up the share mode and every system lock with it
  state_ = State::kClosed;
}

void EngineFile::close() {
  locks_.clear();
  close_handle();
}

int EngineFile::open_handle_count() { return Pool().open_count; }

int EngineFile::read(std::int64_t position, void* destination, int n) {
  if (const int opened = ensure_open(); opened != kOk) return opened;
  if (!InFileRange(position, n)) return kSeekFailed;
  std::size_t got = 0;
  if (!file_.ReadAt(position, destination, static_cast<std::size_t>(n), &got).ok())
    return kReadFailed;
  // Locks never stop a read here, so a short read means the file ends there.
  return got == static_cast<std::size_t>(n) ? kOk : kReadFailed;
}

int EngineFile::write(std::int64_t position, const void* source, int n) {
  if (const int opened = ensure_open(); opened != kOk) return opened;
  if (!InFileRange(position, n)) return kSeekFailed;
  return file_.WriteAt(position, source, static_cast<std::size_t>(n)).ok() ? kOk : kWriteFailed;
}

int EngineFile::size(std::int64_t* size) {
  if (const int opened = ensure_open(); opened != kOk) return opened;
  return file_.Size(size).ok() ? kOk : kReadFailed;
}

}  // namespace dvdb51
