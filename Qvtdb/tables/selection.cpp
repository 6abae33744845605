// Stored forms and ownership of the selection conditions. The list owns its conditions
// through their embedded links; loading appends, so a caller that wants only the stored
// conditions clears the list first.
#include "Qvtdb/tables/selection.h"

#include <memory>

#include "Qvtcom/store/dynamic_factory.h"
#include "Qvtcom/store/persistent_errors.h"
#include "Qvtcom/store/persistent_stream.h"
#include "Qvtcom/store/qvterror.h"

namespace {

dynamic::factory<SingleSelection> selectionFactory;
dynamic::factory<QVTSingleSelectionList> selectionListFactory;

// A string with a buffer of its own. Copies of a condition go into tables whose lists
// several threads may change, and a shared buffer's reference count is not thread-safe.
SString SelectionOwnText(const SString& text) {
  return text.Empty() ? SString() : SString(text.GetData(), text.Len());
}

}  // namespace

SingleSelection::SingleSelection() = default;

SingleSelection::SingleSelection(const SingleSelection& other)
    : persistent(other),
      kind(other.kind),
      flags(other.flags),
      value(SelectionOwnText(other.value)),
      field_number(other.field_number),
      second_field_number(other.second_field_number),
      field_name(SelectionOwnText(other.field_name)),
      second_field_name(SelectionOwnText(other.second_field_name)),
      field_link(other.field_link),
      second_field_link(other.second_field_link) {}

SingleSelection::~SingleSelection() = default;

void SingleSelection::serialize(persistent_store& store, direction dir) {
  persistent::serialize(store, dir);
  std::int32_t reserved = 0;
  if (dir == storing) {
    store << persistent_label{"SingleSelection"} << flags << value << field_number
          << second_field_number << field_name << second_field_name << kind << reserved
          << reserved << reserved << persistent_label{"End SingleSelection"};
    return;
  }
  store >> persistent_label{"SingleSelection"} >> flags >> value >> field_number >>
      second_field_number >> field_name >> second_field_name >> kind >> reserved >> reserved >>
      reserved >> persistent_label{"End SingleSelection"};
}

QVTSingleSelectionList::QVTSingleSelectionList() = default;

QVTSingleSelectionList::~QVTSingleSelectionList() { Clear(); }

void QVTSingleSelectionList::Append(SingleSelection* selection) {
  list_.Add(selection, &selection->ListLink());
}

void QVTSingleSelectionList::Clear() { qvtdb::DeleteSelections(list_); }

int QVTSingleSelectionList::Count() const { return list_.GetCount(); }

SingleSelection* QVTSingleSelectionList::At(int i) const {
  if (i < 0) return nullptr;
  DLink* link = list_.TopNode();
  for (; link != nullptr && i > 0; --i) link = link->NextLink();
  return link != nullptr ? static_cast<SingleSelection*>(link->Data()) : nullptr;
}

void QVTSingleSelectionList::serialize(persistent_store& store, direction dir) {
  persistent::serialize(store, dir);
  std::int32_t reserved = 0;
  if (dir == storing) {
    std::int32_t count = list_.GetCount();
    store << persistent_label{"QVTSingleSelectionList"} << count;
    for (DLink* link = list_.TopNode(); link != nullptr; link = link->NextLink())
      static_cast<SingleSelection*>(link->Data())->serialize(store, dir);
    store << reserved << reserved << persistent_label{"End QVTSingleSelectionList"};
    return;
  }
  std::int32_t count = 0;
  store >> persistent_label{"QVTSingleSelectionList"} >> count;
  if (count < 0) throw QVTError(qvtcom::kLoadFileCorruptError);
  for (std::int32_t i = 0; i < count; ++i) {
    auto selection = std::make_unique<SingleSelection>();
    selection->serialize(store, dir);  // a damaged entry throws before it is listed
    Append(selection.release());
  }
  store >> reserved >> reserved >> persistent_label{"End QVTSingleSelectionList"};
}

namespace qvtdb {

void DeleteSelections(DList& list) {
  while (DLink* link = list.TopNode()) {
    auto* selection = static_cast<SingleSelection*>(link->Data());
    list.Delete(link);
    delete selection;
  }
}

}  // namespace qvtdb
