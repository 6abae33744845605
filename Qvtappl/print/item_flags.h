// ItemFlags: the marks an item (print_item.h) carries: its flag bits (kItemInvisible and
// the others of print_item.h), stored in the item's part, and the changed mark, which
// every run of one of its script functions sets and the screen clears after redrawing.
// The changed mark is not stored and a copied item starts without it.
#pragma once

#include <cstdint>

class ItemFlags {
 public:
  std::uint32_t GetFlags() const { return flags_; }
  bool Is(std::uint32_t mask) const { return (flags_ & mask) != 0; }
  void SetFlag(std::uint32_t mask) { flags_ |= mask; }
  void ResetFlag(std::uint32_t mask) { flags_ &= ~mask; }
  // Replaces all bits, as a loaded part gives them.
  void SetFlags(std::uint32_t flags) { flags_ = flags; }

  bool IsInvalid() const { return changed_ != 0; }
  void Invalidate() { changed_ = 1; }
  void Validate() { changed_ = 0; }

 private:
  std::uint32_t flags_ = 0;
  std::uint8_t changed_ = 0;
};
