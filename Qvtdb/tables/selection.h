// Selection conditions of a table: SingleSelection (one condition on a field: a comparison
// or a text search) and QVTSingleSelectionList (a list of them that owns its entries).
// Both are storable; their stored form is also their form on the table-server connection.
// How a table evaluates the conditions is the table's business. One thread at a time.
#pragma once

#include <cstdint>

#include "Qvtcom/base/dlist.h"
#include "Qvtcom/base/sstring.h"
#include "Qvtcom/store/persistent.h"
#include "Qvtdb/export.h"

class DBField;

class QVTDB_API SingleSelection : public persistent {
 public:
  QVT_STORED_CLASS(SingleSelection)

  // Kinds: the field's value compared with the value by DBFieldBase::TypeCompare.
  static constexpr std::int32_t kLess = 1;
  static constexpr std::int32_t kLessOrEqual = 2;
  static constexpr std::int32_t kEqual = 3;
  static constexpr std::int32_t kNotEqual = 4;
  static constexpr std::int32_t kGreaterOrEqual = 5;
  static constexpr std::int32_t kGreater = 6;
  static constexpr std::int32_t kTextSearch = 8;
  // Flags of a text search.
  static constexpr std::int32_t kIgnoreCase = 1;
  static constexpr std::int32_t kRegularExpression = 2;
  static constexpr std::int32_t kSimilarity = 4;

  // Empty texts, all numbers 0, no field links, not in a list.
  SingleSelection();
  // Everything but the list link. The texts get buffers of their own, so the copy shares
  // no string with other and may be kept and freed on another thread.
  SingleSelection(const SingleSelection& other);
  SingleSelection& operator=(const SingleSelection&) = delete;
  ~SingleSelection() override;

  // (text: "SingleSelection") flags, value, field number, second field number, field name,
  // second field name, kind, three reserved 0 (text: "End SingleSelection").
  void serialize(persistent_store& store, direction dir) override;

  std::int32_t kind = 0;
  std::int32_t flags = 0;
  SString value;
  std::int32_t field_number = 0;
  std::int32_t second_field_number = 0;
  SString field_name;
  SString second_field_name;
  DBField* field_link = nullptr;         // not stored
  DBField* second_field_link = nullptr;  // not stored; its value replaces `value` when set

  DLink& ListLink() { return link_; }

 private:
  DLink link_;
};

class QVTDB_API QVTSingleSelectionList : public persistent {
 public:
  QVT_STORED_CLASS(QVTSingleSelectionList)

  QVTSingleSelectionList();
  QVTSingleSelectionList(const QVTSingleSelectionList&) = delete;
  QVTSingleSelectionList& operator=(const QVTSingleSelectionList&) = delete;
  // Deletes every condition.
  ~QVTSingleSelectionList() override;

  // (text: "QVTSingleSelectionList") count, each condition's sequence, two reserved 0
  // (text: "End QVTSingleSelectionList"). Loading appends new conditions.
  void serialize(persistent_store& store, direction dir) override;

  // Takes ownership of the condition and appends it.
  void Append(SingleSelection* selection);
  // Deletes every condition.
  void Clear();
  int Count() const;
  // The i-th condition (from 0); null past the end.
  SingleSelection* At(int i) const;
  DList& List() { return list_; }

 private:
  DList list_;
};

namespace qvtdb {

// Deletes every SingleSelection of a list whose links are the conditions' own.
QVTDB_API void DeleteSelections(DList& list);

}  // namespace qvtdb
