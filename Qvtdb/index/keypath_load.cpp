// Loading a whole path at once from entries in ascending order. The number of pages of
// each level follows from the entry count: a level that receives s entries forms
// ceil((s + 1) / (m + 1)) pages of at most m entries, spread evenly, and the s - (pages
// - 1) entries between its pages go up to the next level, until one page, the root,
// remains. Entries then stream through in order: each fills the current page of the
// lowest level that still takes one; a full page is closed (its rightmost child the page
// closed below it) and the entry goes up with that page as its left child. So every leaf
// lies at one depth and no page is empty.
#include <algorithm>
#include <cassert>
#include <cstring>
#include <vector>

#include "Qvtdb/index/isamfile.h"
#include "Qvtdb/index/keypath.h"

namespace ifmt = qvtdb::isam_format;

namespace {

// The share of a page that a load fills.
constexpr int kLoadFillPercent = 90;

struct LevelPlan {
  std::int64_t pages = 0;
  std::int64_t per_page = 0;  // entries of every page ...
  std::int64_t extra = 0;     // ... and one more in the first `extra` pages
};

std::vector<LevelPlan> PlanLevels(std::int64_t count, int most) {
  std::vector<LevelPlan> plan;
  std::int64_t arriving = count;
  for (;;) {
    const std::int64_t pages = (arriving + 1 + most) / (most + 1);
    const std::int64_t held = arriving - (pages - 1);
    plan.push_back({pages, held / pages, held % pages});
    if (pages == 1) return plan;
    arriving = pages - 1;
  }
}

struct LevelPage {
  std::vector<unsigned char> image;
  std::int64_t index = 0;  // of the page within its level
  std::int64_t target = 0;
  int count = 0;
  int used = 0;
};

}  // namespace

int KeyPath::LoadSorted(const char* keys, std::size_t stride, int keyLength,
                        const std::int64_t* positions, std::int64_t count,
                        const LockOwner* owner) {
  if (keyLength < 0 || keyLength > kMaxKeyLength) Raise(qvtdb::kOpIsInsert, qvtdb::kMsgWrongRecordLength);
  return Locked(qvtdb::kOpIsInsert, owner, [&](bool /*changed*/) {
    const ifmt::DirectoryEntry entry = ifmt::DecodeDirectoryEntry(Layout(), Entry());
    if (entry.root != 0 || entry.entry_count != 0) return kNotEmpty;
    if (count <= 0) return 0;
    const int k = shape_.fixed_key_length != 0 ? shape_.fixed_key_length : keyLength;
    const int size = Layout().entry_head_size + k;
    const int fits = shape_.Capacity() / size;
    if (fits < 2) Raise(qvtdb::kOpIsInsert, qvtdb::kMsgWrongRecordLength);
    const int most = std::clamp(fits * kLoadFillPercent / 100, 2, fits);
    const std::vector<LevelPlan> plan = PlanLevels(count, most);

    std::vector<LevelPage> levels(plan.size());
    for (std::size_t h = 0; h < levels.size(); ++h) {
      levels[h].image.assign(static_cast<std::size_t>(shape_.page_size), 0);
      levels[h].target = plan[h].per_page + (plan[h].extra > 0 ? 1 : 0);
    }
    // Writes level h's page with this rightmost child and starts its next page.
    auto close = [&](std::size_t h, std::int64_t rightmost) {
      LevelPage& level = levels[h];
      assert(level.count == level.target && level.count > 0);
      unsigned char* image = level.image.data();
      ifmt::SetPageRightmost(Layout(), image, rightmost);
      ifmt::SetPageCount(Layout(), image, level.count);
      ifmt::SetPageUsed(Layout(), image, level.used);
      pos_ = file_->NewPage();
      WritePage(image);
      std::fill(level.image.begin(), level.image.end(), 0);
      ++level.index;
      level.target = plan[h].per_page + (level.index < plan[h].extra ? 1 : 0);
      level.count = 0;
      level.used = 0;
      return pos_;
    };

    const int copied = std::min(k, keyLength);
    unsigned char* key = work_.data() + Layout().entry_head_size;
    for (std::int64_t i = 0; i < count; ++i) {
      std::memcpy(key, keys + static_cast<std::size_t>(i) * stride, static_cast<std::size_t>(copied));
      std::memset(key + copied, 0, static_cast<std::size_t>(k - copied));
      std::int64_t left = 0;
      std::size_t h = 0;
      while (levels[h].count == levels[h].target) {
        left = close(h, left);
        if (++h == levels.size()) Raise(qvtdb::kOpIsInsert, qvtdb::kMsgWrongRecordLength);
      }
      ifmt::SetEntryHead(Layout(), work_.data(), k, left, positions[i]);
      LevelPage& level = levels[h];
      std::memcpy(level.image.data() + Layout().page_head_size + level.used, work_.data(),
                  static_cast<std::size_t>(size));
      ++level.count;
      level.used += size;
    }
    std::int64_t child = 0;
    for (std::size_t h = 0; h < levels.size(); ++h) child = close(h, child);
    SetRoot(child);
    ifmt::PutField(Entry(), Layout().dir_entry_count, count);
    ClearStack();
    place_ = Place::kNone;
    return 0;
  });
}
