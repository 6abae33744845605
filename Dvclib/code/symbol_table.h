// A symbol table: objects by name, compared bytewise with exact case. Names arrive in any
// order (generated labels arrive ascending), so the table is a balanced tree: every find,
// insert and remove is logarithmic in the table's size. Of several objects of one name a
// find meets the one inserted first and a walk visits them in insertion order. The table
// names the objects, it does not own them; a key is the object's own name, which stays
// unchanged while the object is in the table. A hash index beside the tree finds the first
// object of a name without comparing it with others: generated labels of a function share
// a long prefix, which makes every comparison in the tree a long one.
#pragma once

#include <iterator>
#include <map>
#include <string_view>
#include <unordered_map>

namespace dvclib {

class MacObject;

class SymbolTable {
 public:
  SymbolTable() = default;
  SymbolTable(const SymbolTable&) = delete;
  SymbolTable& operator=(const SymbolTable&) = delete;

  bool empty() const { return objects_.empty(); }

  // The first inserted object of this name still in the table, or null.
  MacObject* Find(std::string_view name) const {
    auto found = first_.find(name);
    return found != first_.end() ? found->second->second : nullptr;
  }

  // Adds `object` under `name` (its own name) after any object of the same name.
  void Insert(MacObject* object, std::string_view name) {
    auto first = first_.find(name);
    if (first == first_.end()) {
      first_.emplace(name, objects_.emplace(name, object));
      return;
    }
    // After the last object of the name: the first of the next name, or the end.
    auto after = first->second;
    while (after != objects_.end() && after->first == name) ++after;
    objects_.emplace_hint(after, name, object);
  }

  // Takes the first inserted object of this name out of the table; null when none.
  MacObject* Remove(std::string_view name) {
    auto first = first_.find(name);
    if (first == first_.end()) return nullptr;
    const auto found = first->second;
    MacObject* object = found->second;
    const auto next = std::next(found);
    // The key views the removed object's name: the next object of the name keys it now.
    first_.erase(first);
    if (next != objects_.end() && next->first == name) first_.emplace(next->first, next);
    objects_.erase(found);
    return object;
  }

  // Calls f(object) for every object in name order. f may delete the object but must not
  // change the table.
  template <typename F>
  void Walk(F&& f) const {
    for (const auto& [name, object] : objects_) f(object);
  }

 private:
  using Objects = std::multimap<std::string_view, MacObject*>;

  // std::string_view orders bytes as unsigned values, the order of the compiled tables.
  Objects objects_;
  // The first inserted object of each name in objects_, keyed by that object's name.
  std::unordered_map<std::string_view, Objects::iterator> first_;
};

}  // namespace dvclib
