// A symbol table: objects by name, compared bytewise with exact case. Names arrive in any
// order (generated labels arrive ascending), so the table is a balanced tree: every find,
// insert and remove is logarithmic in the table's size. Of several objects of one name a
// find meets the one inserted first and a walk visits them in insertion order. The table
// names the objects, it does not own them; a key is the object's own name, which stays
// unchanged while the object is in the table.
#pragma once

#include <map>
#include <string_view>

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
    auto found = First(name);
    return found != objects_.end() ? found->second : nullptr;
  }

  // Adds `object` under `name` (its own name) after any object of the same name.
  void Insert(MacObject* object, std::string_view name) { objects_.emplace_hint(objects_.upper_bound(name), name, object); }

  // Takes the first inserted object of this name out of the table; null when none.
  MacObject* Remove(std::string_view name) {
    auto found = First(name);
    if (found == objects_.end()) return nullptr;
    MacObject* object = found->second;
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

  // multimap::find may meet any of several equal keys; the first is the lower bound.
  Objects::const_iterator First(std::string_view name) const {
    auto found = objects_.lower_bound(name);
    return found != objects_.end() && found->first == name ? found : objects_.end();
  }

  // std::string_view orders bytes as unsigned values, the order of the compiled tables.
  Objects objects_;
};

}  // namespace dvclib
