// SlotIndex: the slot cache's map from a slot's file position to the buffer holding it.
// Open addressing with linear probing in one flat array, so that a look-up is one or two
// cache lines, not a walk through hash nodes. Deleting shifts the following entries of a
// probe run back, so no tombstones pile up. Positions are never negative (-1 marks an
// empty place).
// Thread safety: none; used by its record file's one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qvtdb {

template <typename Value>
class SlotIndex {
 public:
  // The value indexed at position, or null.
  Value* Find(std::int64_t position) {
    if (count_ == 0) return nullptr;
    for (std::size_t i = Home(position);; i = (i + 1) & mask_) {
      Entry& entry = entries_[i];
      if (entry.position == position) return &entry.value;
      if (entry.position < 0) return nullptr;
    }
  }

  void Set(std::int64_t position, const Value& value) {
    if (Value* found = Find(position)) {
      *found = value;
      return;
    }
    if ((count_ + 1) * 2 > entries_.size()) Grow();
    Place(position, value);
    ++count_;
  }

  // False when position was not indexed.
  bool Erase(std::int64_t position) {
    if (count_ == 0) return false;
    std::size_t hole = Home(position);
    for (;; hole = (hole + 1) & mask_) {
      if (entries_[hole].position == position) break;
      if (entries_[hole].position < 0) return false;
    }
    // Moves back each later entry of the run that may stand in the hole: one whose home
    // does not lie in the cyclic range (hole, i].
    for (std::size_t i = (hole + 1) & mask_; entries_[i].position >= 0; i = (i + 1) & mask_) {
      const std::size_t home = Home(entries_[i].position);
      const bool between = hole <= i ? (hole < home && home <= i) : (hole < home || home <= i);
      if (!between) {
        entries_[hole] = entries_[i];
        hole = i;
      }
    }
    entries_[hole].position = -1;
    --count_;
    return true;
  }

  void Clear() {
    for (Entry& entry : entries_) entry.position = -1;
    count_ = 0;
  }

  std::size_t size() const { return count_; }

 private:
  struct Entry {
    std::int64_t position = -1;
    Value value{};
  };

  std::size_t Home(std::int64_t position) const {
    // Fibonacci hashing: positions are multiples of the slot size, and the multiplication
    // spreads them over the high bits.
    return static_cast<std::size_t>((static_cast<std::uint64_t>(position) * 0x9E3779B97F4A7C15ull) >>
                                    shift_);
  }

  void Place(std::int64_t position, const Value& value) {
    std::size_t i = Home(position);
    while (entries_[i].position >= 0) i = (i + 1) & mask_;
    entries_[i].position = position;
    entries_[i].value = value;
  }

  void Grow() {
    std::vector<Entry> old;
    old.swap(entries_);
    const std::size_t capacity = old.empty() ? 64 : old.size() * 2;
    entries_.assign(capacity, Entry{});
    mask_ = capacity - 1;
    shift_ = 64;
    for (std::size_t c = capacity; c > 1; c >>= 1) --shift_;
    for (const Entry& entry : old) {
      if (entry.position >= 0) Place(entry.position, entry.value);
    }
  }

  std::vector<Entry> entries_;
  std::size_t count_ = 0;
  std::size_t mask_ = 0;
  int shift_ = 64;
};

}  // namespace qvtdb
