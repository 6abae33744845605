// TableSelection: a table's selection list, the conditions on fields of the current record
// type that the record in the buffer is tested against (Select). The list holds copies
// owned by it. Adding and removing entries take the list's own lock; Select walks it
// unlocked and expects no change meanwhile. In client mode the table hands the conditions
// to the server as filters too (QVTFile::AddFilter, QVTFile::ClearFilter).
#pragma once

#include "Qvtcom/base/dlist.h"
#include "Qvtdb/export.h"

class RecordBuffer;
class SingleSelection;

class QVTDB_API TableSelection {
 public:
  explicit TableSelection(const RecordBuffer& buffer) : buffer_(buffer) {}
  ~TableSelection();
  TableSelection(const TableSelection&) = delete;
  TableSelection& operator=(const TableSelection&) = delete;

  DList& SelectList() { return select_list_; }
  // Appends a copy of selection whose field (and second field, when one is named) is
  // looked up by symbol in the current record type. 0, or 1 when a name is not found
  // (nothing is appended).
  int AddSingleSelection(const SingleSelection* selection);
  void ClearSelectList();
  // 1 when the record in the buffer passes the list: at least one of its text searches
  // matches (or there are none) and every comparison holds. An empty list gives 1.
  int Select();

 private:
  const RecordBuffer& buffer_;
  DList select_list_;
};
