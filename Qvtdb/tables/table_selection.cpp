// The table's selection list (TableSelection): conditions on fields of the current record
// type that a program tests the record in the buffer against (Select); and the table's
// filters (QVTFile::AddFilter, ClearFilter), which in client mode hand the conditions to
// the table server for ReadNextWithFilter as well.
//
// Select takes the list's text searches together (one matching is enough) and needs every
// comparison to hold. A regular-expression search runs the base library's one compiled
// search pattern, which the caller compiles before selecting records.
#include <memory>
#include <mutex>

#include "Qvtcom/base/text_fields.h"
#include "Qvtdb/tables/qvtfile.h"
#include "Qvtdb/tables/selection.h"
#include "Qvtdb/tables/table_selection.h"
#include "Qvtdb/tables/selection_match.h"
#include "Qvtdb/tables/table_backend_internal.h"

namespace {

const char* SelectText(const char* text) { return text != nullptr ? text : ""; }

// An empty sought text (nothing or blanks) finds only an empty value.
bool SelectTextMatches(const SingleSelection& selection, const char* fieldValue, const char* sought) {
  if (empty(sought) != 0) return empty(fieldValue) != 0;
  return SelectionSearchMatches(selection, fieldValue, sought);
}

}  // namespace

int TableSelection::AddSingleSelection(const SingleSelection* selection) {
  auto copy = std::make_unique<SingleSelection>(*selection);
  copy->field_link = buffer_.FieldLink(SelectText(copy->field_name.GetData()));
  if (copy->field_link == nullptr) return 1;
  copy->field_number = static_cast<std::int32_t>(copy->field_link - buffer_.GetDBFields());
  copy->second_field_number = 0;
  const char* secondName = SelectText(copy->second_field_name.GetData());
  if (*secondName != '\0') {
    const DBField* second = buffer_.FieldLink(secondName);
    if (second == nullptr) return 1;
    copy->second_field_number = static_cast<std::int32_t>(second - buffer_.GetDBFields());
  }
  std::lock_guard<DList> lock(select_list_);
  SingleSelection* entry = copy.release();
  select_list_.Add(entry, &entry->ListLink());
  return 0;
}

int QVTFile::AddFilter(const SingleSelection* selection) {
  Backend().AddFilter(*this, *selection);
  return selection_.AddSingleSelection(selection);
}

// The local files keep no filters: the selection list is the filter (Select).
void LocalTableFiles::AddFilter(QVTFile& /*table*/, const SingleSelection& /*selection*/) {}
void LocalTableFiles::ClearFilter(QVTFile& /*table*/) {}

TableSelection::~TableSelection() { ClearSelectList(); }

void TableSelection::ClearSelectList() {
  std::lock_guard<DList> lock(select_list_);
  qvtdb::DeleteSelections(select_list_);
}

void QVTFile::ClearFilter() {
  Backend().ClearFilter(*this);
  selection_.ClearSelectList();
}

int TableSelection::Select() {
  bool hasTextSearch = false;
  bool textSearchMatched = false;
  for (DLink* link = select_list_.TopNode(); link != nullptr; link = link->NextLink()) {
    const auto& selection = *static_cast<const SingleSelection*>(link->Data());
    const char* sought = SelectText(selection.value.GetData());
    if (selection.second_field_link != nullptr)
      sought = SelectText(selection.second_field_link->GetData());
    // With record type 1 current, an entry counts only on that type's last field.
    if (buffer_.RecType() == 1 && selection.field_number != buffer_.GetDBnFields()) return 0;
    if (selection.field_link == nullptr) return 0;
    const char* fieldValue = SelectText(selection.field_link->GetData());
    if (selection.kind == SingleSelection::kTextSearch) {
      hasTextSearch = true;
      if (!textSearchMatched) textSearchMatched = SelectTextMatches(selection, fieldValue, sought);
      continue;
    }
    if (!SelectionComparisonHolds(selection.kind, selection.field_link->TypeCompare(sought))) return 0;
  }
  return !hasTextSearch || textSearchMatched ? 1 : 0;
}
