// The checker of a whole key path, for tests and maintenance: it walks every page from the
// root in key order and reports the first thing that is wrong. It reads with buffers of its
// own and leaves the path's position alone.
#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <unordered_set>

#include "Qvtdb/index/isamfile.h"
#include "Qvtdb/index/keypath.h"

namespace ifmt = qvtdb::isam_format;

// Runs one recursive walk under the path's lock: walk loads and checks a page, descends into its
// children and hands its entries to visit, which compares each with the one before it. The first
// failure is recorded and ends the recursion through false returns. The totals are then held
// against the directory entry. The probe is scratch space: its key and position do not survive a
// tree of two or more entries.
KeyPath::TreeCheck KeyPath::CheckTree(DBKeyRequest& probe, const LockOwner* owner,
                                      std::vector<IndexEntry>* entries) {
  TreeCheck check;
  // Saved before locking, since taking the lock can already change both; they are put back at the
  // end.
  const Place place = place_;
  const FrameStack stack = stack_;
  bool path_changed = false;
  Locked(qvtdb::kOpIsPrintRoot, owner, [&](bool changed) {
    path_changed = changed;
    const ifmt::DirectoryEntry directory = ifmt::DecodeDirectoryEntry(Layout(), Entry());
    const std::vector<std::int64_t> free_list = file_->FreeListPositions();
    const std::unordered_set<std::int64_t> free_pages(free_list.begin(), free_list.end());
    std::unordered_set<std::int64_t> seen;
    std::int64_t used_bytes = 0;
    int leaf_depth = 0;
    bool has_previous = false;
    std::string previous_key;
    std::int64_t previous_position = 0;

    auto fail = [&](std::int64_t page, const std::string& what) {
      if (check.problem.empty()) check.problem = "page " + std::to_string(page) + ": " + what;
      return false;
    };
    auto visit = [&](std::int64_t page, const unsigned char* entry) {
      const std::int64_t position = ifmt::EntryRecord(Layout(), entry);
      if (has_previous) {
        // The probe stands for the previous entry; this one must follow it.
        const int n = std::min<int>(static_cast<int>(previous_key.size()), probe.KeyLength());
        std::memcpy(probe.KeyBytes(), previous_key.data(), static_cast<std::size_t>(n));
        std::memset(probe.KeyBytes() + n, 0, static_cast<std::size_t>(probe.KeyLength() - n));
        probe.SetPosition(previous_position);
        const int order = probe.Compare(PaddedKey(entry, probe), position);
        // Equal keys must ascend by record: after record 7, the same key at record 9 passes, at 7
        // or 5 it fails.
        if (order < 0 || (order == 0 && position <= previous_position))
          return fail(page, "entries out of order at record " + std::to_string(position));
      }
      has_previous = true;
      // A copy, because the previous entry may lie in a page image that is gone by the next call.
      previous_key.assign(reinterpret_cast<const char*>(ifmt::EntryKey(Layout(), entry)),
                          static_cast<std::size_t>(ifmt::EntryKeyLength(Layout(), entry)));
      previous_position = position;
      ++check.entries;
      if (entries != nullptr) entries->push_back({previous_key, position});
      return true;
    };
    std::function<bool(std::int64_t, int)> walk = [&](std::int64_t page, int depth) {
      if (depth + 1 >= ifmt::kMaxStackDepth) return fail(page, "tree too deep for the frame stack");
      // Catches a page with two parents as well as a link back up the tree.
      if (!seen.insert(page).second) return fail(page, "page reached twice");
      if (free_pages.count(page) != 0) return fail(page, "page in use is on the free list");
      // One image per level: the loop below goes on in this page after a child's walk returns.
      std::vector<unsigned char> image(static_cast<std::size_t>(shape_.page_size));
      try {
        file_->ReadPage(page, image.data(), owner);
      } catch (const QVTError& error) {
        return fail(page, error.ErrorText().GetData());
      }
      const unsigned char* p = image.data();
      // Must come before the loop, which trusts the page's count and entry sizes to step through
      // it.
      if (const char* damage = qvtdb::isam_page::CheckPage(p, shape_)) return fail(page, damage);
      const int count = ifmt::PageCount(Layout(), p);
      if (count == 0 && depth > 1) return fail(page, "empty page below the root");
      ++check.pages;
      used_bytes += ifmt::PageUsed(Layout(), p);
      const bool internal = ifmt::PageRightmost(Layout(), p) != 0;
      if (!internal) {
        // The first leaf sets the depth for the rest; 0 means none reached yet, as the root counts
        // as 1.
        if (leaf_depth == 0) leaf_depth = depth;
        if (leaf_depth != depth) return fail(page, "leaves at different depths");
      }
      int offset = Layout().page_head_size;
      for (int i = 1; i <= count; ++i) {
        const unsigned char* entry = p + offset;
        if (internal && !walk(ifmt::EntryLeft(Layout(), entry), depth + 1)) return false;
        if (!visit(page, entry)) return false;
        offset += ifmt::EntrySize(Layout(), entry);
      }
      return !internal || walk(ifmt::PageRightmost(Layout(), p), depth + 1);
    };

    // Root 0 is an empty path: nothing is walked, and the directory must then count 0 entries.
    if (directory.root != 0 && walk(directory.root, 1)) {
      check.height = leaf_depth;
      if (check.entries == 0) fail(directory.root, "root page without entries");
    }
    // Compared only after a clean walk, since one cut short has counted just part of the entries.
    if (check.problem.empty() && check.entries != directory.entry_count)
      check.problem = "directory counts " + std::to_string(directory.entry_count) +
                      " entries, the tree holds " + std::to_string(check.entries);
    // Used bytes over the room of the pages counted: 3 pages of capacity 1000 holding 1500 bytes
    // give 0.5.
    if (check.pages > 0)
      check.fill =
          static_cast<double>(used_bytes) / (static_cast<double>(check.pages) * shape_.Capacity());
    return 0;
  });
  // The lock took note of changes of the path: a position kept is searched again.
  place_ = place == Place::kHere && path_changed ? Place::kStale : place;
  stack_ = stack;
  return check;
}
