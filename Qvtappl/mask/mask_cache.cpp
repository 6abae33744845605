// The mask cache (see the header). Masks are deleted under the cache lock, so a deleted
// mask's hook 59 runs while the lock is held: the lock is re-entrant, and a mask leaves
// the list before it is deleted, so a close hook may use the cache itself.
#include "Qvtappl/mask/mask_cache.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <memory>
#include <mutex>

#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtappl/tools/tools_string.h"
#include "platform/base/text_or_empty.h"
#include "platform/text/case_map.h"

namespace {

struct MaskCache {
  std::recursive_mutex lock;
  std::deque<QVTMask*> masks;  // oldest first
};

MaskCache& Cache() {
  static MaskCache* cache = new MaskCache;  // lives to the end of the process
  return *cache;
}

std::atomic<std::int32_t> cacheCapacity{25};

bool SameTableName(const CString& cached, const char* name) {
  CString a = cached;
  CString b = platform::TextOrEmpty(name);
  platform::LowerInPlace1252(a.data(), a.size());
  platform::LowerInPlace1252(b.data(), b.size());
  return a == b;
}

}  // namespace

QVTMask* GetQVTMaskObject(const char* tableName, std::int32_t tableNumber,
                          MaskApplication* application, bool design) {
  MaskCache& cache = Cache();
  std::lock_guard<std::recursive_mutex> guard(cache.lock);
  for (auto it = cache.masks.begin(); it != cache.masks.end(); ++it) {
    QVTMask* mask = *it;
    if (!SameTableName(mask->GetTableName(), tableName)) continue;
    cache.masks.erase(it);
    mask->SetMaskApplication(application);
    mask->SetTableNumber(tableNumber);
    mask->FieldFace().InitKeyfields();
    if (!design) {
      const std::int32_t type = mask->Setup().GetFileType();
      if (type == 1 || type == 2) {
        // The table's current record (a single-record table has only the one).
        mask->DReadCurrent(-1);
      } else {
        mask->clearbuf();
        mask->File()->Invalidate();
      }
      mask->File()->ClearFilter();
    }
    return mask;
  }
  auto mask = std::make_unique<QVTMask>(tableNumber, application);
  mask->Open(tableName, "", design);
  if (!design) mask->File()->ClearFilter();
  return mask.release();
}

void DisposeQVTMaskObject(QVTMask* mask) {
  if (mask == nullptr) return;
  MaskCache& cache = Cache();
  std::lock_guard<std::recursive_mutex> guard(cache.lock);
  const std::int32_t capacity = GetTableCache();
  if (capacity == 0) {
    delete mask;
    return;
  }
  mask->DropProgram();
  mask->File()->ClearFilter();
  mask->ClearPrintDataExtensions();
  cache.masks.push_back(mask);
  while (static_cast<std::int32_t>(cache.masks.size()) > capacity) {
    QVTMask* oldest = cache.masks.front();
    cache.masks.pop_front();
    delete oldest;
  }
}

void ClearQVTMaskCache() {
  MaskCache& cache = Cache();
  std::lock_guard<std::recursive_mutex> guard(cache.lock);
  while (!cache.masks.empty()) {
    QVTMask* oldest = cache.masks.front();
    cache.masks.pop_front();
    delete oldest;
  }
}

void SetTableCache(std::int32_t capacity) { cacheCapacity.store(std::max(capacity, 0)); }

std::int32_t GetTableCache() { return cacheCapacity.load(); }

std::int32_t CachedMaskCount() {
  MaskCache& cache = Cache();
  std::lock_guard<std::recursive_mutex> guard(cache.lock);
  return static_cast<std::int32_t>(cache.masks.size());
}
