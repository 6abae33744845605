// InfoRowList: the records behind the rows of an info list (and of the screen change
// browser), one entry per row with its own copy of the record's key bytes, its 64-bit
// record link and a changed flag. The list has a fixed capacity: appending to a full
// list drops the first entry, prepending drops the last, so a window scrolling through
// a table keeps the rows nearest to what it shows. No Qt; one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "Qvt/windows/reports/export.h"

class QVT_REPORTS_UI_API InfoRowList {
 public:
  struct Entry {
    std::string key;  // the key bytes as the table had them when the row was read
    std::int64_t link = 0;
    std::uint8_t changed = 0;
  };

  // Empties the list and gives it room for capacity entries.
  void Init(int capacity);
  // Frees every entry; capacity and count become 0.
  void Clear();
  void Append(std::string_view key, std::int64_t link);
  void Prepend(std::string_view key, std::int64_t link);

  int Count() const { return static_cast<int>(entries_.size()); }
  int Capacity() const { return capacity_; }
  bool Full() const { return Count() >= capacity_; }

  // index outside the list: a zero link, an unchanged row and an empty key.
  std::int64_t Link(int index) const;
  std::uint8_t Changed(int index) const;
  void SetChanged(int index, std::uint8_t changed);
  std::string_view Key(int index) const;

 private:
  bool Valid(int index) const { return index >= 0 && index < Count(); }

  std::deque<Entry> entries_;
  int capacity_ = 0;
};
