/*
 * Keeps rows in a bounded double-ended queue, where adding at one end of a full queue evicts at
 * the other. Indices count from the current front, so a prepend or an eviction there shifts the
 * row an index names. Additions are ignored until Init gives a positive capacity.
 */
#include "Qvt/windows/reports/info_row_list.h"

void InfoRowList::Init(int capacity) {
  entries_.clear();
  capacity_ = capacity > 0 ? capacity : 0;
}

void InfoRowList::Clear() {
  entries_.clear();
  capacity_ = 0;
}

void InfoRowList::Append(std::string_view key, std::int64_t link) {
  // With capacity 0, Full() holds even for an empty deque, and popping from that is undefined.
  if (capacity_ == 0) return;
  if (Full()) entries_.pop_front();
  entries_.push_back(Entry{std::string(key), link, 0});
}

void InfoRowList::Prepend(std::string_view key, std::int64_t link) {
  if (capacity_ == 0) return;
  if (Full()) entries_.pop_back();
  entries_.push_front(Entry{std::string(key), link, 0});
}

std::int64_t InfoRowList::Link(int index) const {
  return Valid(index) ? entries_[static_cast<std::size_t>(index)].link : 0;
}

std::uint8_t InfoRowList::Changed(int index) const {
  return Valid(index) ? entries_[static_cast<std::size_t>(index)].changed : 0;
}

void InfoRowList::SetChanged(int index, std::uint8_t changed) {
  if (Valid(index)) entries_[static_cast<std::size_t>(index)].changed = changed;
}

std::string_view InfoRowList::Key(int index) const {
  // The view points into the entry's own string, so it dangles once that entry is evicted or
  // cleared.
  return Valid(index) ? std::string_view(entries_[static_cast<std::size_t>(index)].key)
                      : std::string_view();
}
