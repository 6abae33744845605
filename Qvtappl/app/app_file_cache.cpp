// The cache as one list of keyed entries under one lock. The lock is held while a fill
// reads the table: reads of the application list are short, and a second thread asking
// for the same key then takes the cached entries instead of reading the table again.
#include "Qvtappl/app/app_file_cache.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace {

struct CachedRead {
  AppCacheKey key;
  AppRecordList entries;
};

struct CacheState {
  std::mutex mutex;
  int lastCounter = -1;              // guarded by mutex
  std::vector<CachedRead> reads;     // guarded by mutex
  std::uint64_t tableReads = 0;      // guarded by mutex
  std::atomic<int> on{0};
};

// Freed when the library unloads, with every cached entry.
CacheState& TheAppCache() {
  static CacheState state;
  return state;
}

}  // namespace

void AppFileCache::SetCache(int on) { TheAppCache().on.store(on != 0 ? 1 : 0); }

int AppFileCache::IsOn() { return TheAppCache().on.load(); }

void AppFileCache::Read(const AppCacheKey& key, int counter, AppRecordList& list,
                        const std::function<void(AppRecordList& taken)>& fill) {
  CacheState& cache = TheAppCache();
  std::lock_guard<std::mutex> guard(cache.mutex);
  if (counter != cache.lastCounter) {
    cache.reads.clear();
    cache.lastCounter = counter;
  }
  for (const CachedRead& read : cache.reads) {
    if (read.key == key) {
      list.insert(list.end(), read.entries.begin(), read.entries.end());
      return;
    }
  }
  CachedRead read{key, {}};
  ++cache.tableReads;
  fill(read.entries);
  list.insert(list.end(), read.entries.begin(), read.entries.end());
  cache.reads.push_back(std::move(read));
}

std::uint64_t AppFileCache::TableReads() {
  CacheState& cache = TheAppCache();
  std::lock_guard<std::mutex> guard(cache.mutex);
  return cache.tableReads;
}

void AppFileCache::Clear() {
  CacheState& cache = TheAppCache();
  std::lock_guard<std::mutex> guard(cache.mutex);
  cache.reads.clear();
  cache.lastCounter = -1;
}
