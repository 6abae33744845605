// The symbol table's hash index: open addressing with linear probing over a power-of-two
// number of slots, at most half of them used. A slot holds the entry of the first object
// of a name; later objects of the name hang on that entry's chain. A name whose last
// object was removed leaves a removed mark in its slot, so the probe runs on past it.
#include "Dvclib/code/symbol_table.h"

#include <algorithm>
#include <cstring>

namespace dvclib {

std::uint32_t SymbolTable::Hash(std::string_view name) {
  // Eight bytes a step: generated labels are long and differ at both ends.
  constexpr std::uint64_t kMultiplier = 0xFF51AFD7ED558CCDull;
  std::uint64_t hash = 0x9E3779B97F4A7C15ull ^ name.size();
  const char* bytes = name.data();
  std::size_t left = name.size();
  for (; left >= 8; left -= 8, bytes += 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes, 8);
    hash = (hash ^ word) * kMultiplier;
    hash ^= hash >> 32;
  }
  if (left > 0) {
    std::uint64_t word = 0;
    for (std::size_t i = 0; i < left; ++i) word |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
    hash = (hash ^ word) * kMultiplier;
  }
  hash ^= hash >> 29;
  hash *= 0xC4CEB9FE1A85EC53ull;
  hash ^= hash >> 32;
  return static_cast<std::uint32_t>(hash);
}

std::size_t SymbolTable::SlotOfName(std::string_view name, std::uint32_t hash) const {
  if (slots_.empty()) return kNone;
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
    const std::uint32_t index = slots_[slot].entry;
    if (index == kEmptySlot) return kNone;
    if (slots_[slot].hash == hash && index != kRemovedSlot && entries_[index].name == name) return slot;
  }
}

std::uint32_t SymbolTable::FirstOfName(std::string_view name, std::uint32_t hash) const {
  const std::size_t slot = SlotOfName(name, hash);
  return slot == kNone ? kNone : slots_[slot].entry;
}

void SymbolTable::PlaceInSlots(std::uint32_t index, std::uint32_t hash) {
  const std::size_t mask = slots_.size() - 1;
  std::size_t slot = hash & mask;
  while (slots_[slot].entry != kEmptySlot && slots_[slot].entry != kRemovedSlot) slot = (slot + 1) & mask;
  if (slots_[slot].entry == kEmptySlot) ++used_slots_;
  slots_[slot] = Slot{index, hash};
}

void SymbolTable::GrowSlots() {
  std::vector<Slot> old = std::move(slots_);
  std::size_t names = 0;
  for (const Slot& slot : old) names += slot.entry != kEmptySlot && slot.entry != kRemovedSlot ? 1 : 0;
  std::size_t size = 16;
  while (size < 4 * (names + 1)) size *= 2;
  slots_.assign(size, Slot{kEmptySlot, 0});
  used_slots_ = 0;
  for (const Slot& slot : old) {
    if (slot.entry != kEmptySlot && slot.entry != kRemovedSlot) PlaceInSlots(slot.entry, slot.hash);
  }
}

void SymbolTable::Insert(MacObject* object, std::string_view name) {
  const std::uint32_t hash = Hash(name);
  const auto index = static_cast<std::uint32_t>(entries_.size());
  const std::uint32_t first = FirstOfName(name, hash);
  entries_.push_back(Entry{name, object, kNone, index, false});
  ++live_;
  name_order_valid_ = false;
  if (first != kNone) {
    entries_[entries_[first].last_of_name].next_of_name = index;
    entries_[first].last_of_name = index;
    return;
  }
  if (2 * (used_slots_ + 1) > slots_.size()) GrowSlots();
  PlaceInSlots(index, hash);
}

MacObject* SymbolTable::Remove(std::string_view name) {
  const std::size_t slot = SlotOfName(name, Hash(name));
  if (slot == kNone) return nullptr;
  Entry& first = entries_[slots_[slot].entry];
  first.removed = true;
  --live_;
  name_order_valid_ = false;
  if (first.next_of_name != kNone) {
    entries_[first.next_of_name].last_of_name = first.last_of_name;
    slots_[slot].entry = first.next_of_name;
  } else {
    slots_[slot].entry = kRemovedSlot;
  }
  return first.object;
}

const std::vector<std::uint32_t>& SymbolTable::NameOrder() const {
  if (name_order_valid_) return name_order_;
  name_order_.clear();
  for (std::uint32_t index = 0; index < entries_.size(); ++index) {
    if (!entries_[index].removed) name_order_.push_back(index);
  }
  // Objects of one name keep their insertion order, which is the order of their entries.
  std::sort(name_order_.begin(), name_order_.end(), [this](std::uint32_t a, std::uint32_t b) {
    const int order = entries_[a].name.compare(entries_[b].name);
    return order != 0 ? order < 0 : a < b;
  });
  name_order_valid_ = true;
  return name_order_;
}

}  // namespace dvclib
