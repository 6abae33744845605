// A symbol table: objects by name, compared bytewise with exact case. Of several objects
// of one name a find meets the one inserted first, and a walk visits the objects in name
// order (bytes as unsigned values, the order of the compiled tables), those of one name in
// insertion order. The table names the objects, it does not own them; a key is the
// object's own name, which stays unchanged while the object is in the table.
//
// Names arrive in any order, and a compile inserts a great many (every generated label,
// with a long prefix its function's labels share) but walks only the small tables of a
// function's locals. So the table is a hash index over the objects in insertion order:
// find, insert and remove take constant time whatever the order of the names, and a walk
// sorts the names once after they changed.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "Dvclib/export.h"

namespace dvclib {

class MacObject;

class DVCLIB_API SymbolTable {
 public:
  SymbolTable() = default;
  SymbolTable(const SymbolTable&) = delete;
  SymbolTable& operator=(const SymbolTable&) = delete;

  bool empty() const { return live_ == 0; }

  // The hash a table files `name` under, for a name looked up in several tables.
  static std::uint32_t Hash(std::string_view name);

  // The first inserted object of this name still in the table, or null.
  MacObject* Find(std::string_view name) const { return Find(name, Hash(name)); }
  // The same with the name's Hash.
  MacObject* Find(std::string_view name, std::uint32_t hash) const {
    const std::uint32_t first = FirstOfName(name, hash);
    return first != kNone ? entries_[first].object : nullptr;
  }

  // Adds `object` under `name` (its own name) after any object of the same name.
  void Insert(MacObject* object, std::string_view name);

  // Takes the first inserted object of this name out of the table; null when none.
  MacObject* Remove(std::string_view name);

  // Calls f(object) for every object in name order. f may delete the object but must not
  // change the table.
  template <typename F>
  void Walk(F&& f) const {
    for (std::uint32_t index : NameOrder()) f(entries_[index].object);
  }

 private:
  static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
  // Slot values besides an entry's index: never used, and an entry's name removed.
  static constexpr std::uint32_t kEmptySlot = 0xFFFFFFFFu;
  static constexpr std::uint32_t kRemovedSlot = 0xFFFFFFFEu;

  struct Entry {
    std::string_view name;
    MacObject* object;
    std::uint32_t next_of_name;  // the next inserted object of the same name, or kNone
    std::uint32_t last_of_name;  // the first of a name: the last inserted of it
    bool removed;
  };

  // The entry of the first object of `name` still in the table, or kNone.
  std::uint32_t FirstOfName(std::string_view name, std::uint32_t hash) const;
  // The slot that holds the first object of `name`, or kNone.
  std::size_t SlotOfName(std::string_view name, std::uint32_t hash) const;
  void PlaceInSlots(std::uint32_t index, std::uint32_t hash);
  void GrowSlots();
  // The entries of the objects in the table in name order (sorted when the table changed).
  const std::vector<std::uint32_t>& NameOrder() const;

  std::vector<Entry> entries_;       // in insertion order, removed ones marked
  // Open addressing by hash: the first entry of a name with the name's hash, so a probe
  // reads an entry only when the hashes agree.
  struct Slot {
    std::uint32_t entry;
    std::uint32_t hash;
  };
  std::vector<Slot> slots_;
  std::size_t used_slots_ = 0;        // slots not empty (names and removed names)
  std::size_t live_ = 0;              // objects in the table
  mutable std::vector<std::uint32_t> name_order_;
  mutable bool name_order_valid_ = true;
};

}  // namespace dvclib
