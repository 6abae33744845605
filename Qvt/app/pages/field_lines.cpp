// Field lines: a run of text fields of one length on the pages edited as lines of one
// text, a line inserted or deleted by moving the values of the fields after it.
#include <algorithm>

#include "Qvt/app/pages/app_pages.h"
#include "Qvt/app/pages/pages_internal.h"
#include "Qvtappl/forms/print_group.h"

// Only the edit items after the given one are judged, through to the last page. One that has no
// field, a field of another type or another GetLa() gives false, while an item with nothing after
// it gives true.
bool AppPages::IsUniformTextRun(CPrintItem* item) const {
  CPrintControl* first = AsEditItem(item);
  DBFieldBase* field = pageitems::FieldOf(first);
  if (field == nullptr || field->GetType() != kFieldText) return false;
  const int page = PageOf(item);
  bool after = false;
  for (const PagedItem& held : ItemsOfPages(page != 0 ? page : current_, Count())) {
    if (held.item == item) {
      after = true;
      continue;
    }
    if (!after) continue;
    DBFieldBase* other = pageitems::FieldOf(held.item);
    if (other == nullptr || other->GetType() != kFieldText || other->GetLa() != field->GetLa()) return false;
  }
  return true;
}

// The range is cut to the existing pages: with three pages, 0 to 9 gives pages 1 to 3. The
// pointers are borrowed from the page groups, in page order and then list order.
std::vector<AppPages::PagedItem> AppPages::ItemsOfPages(int first, int last) const {
  std::vector<PagedItem> edits;
  for (int page = std::max(first, 1); page <= std::min(last, Count()); ++page)
    for (const auto& held : Page(page)->GetItemList())
      if (AsEditItem(held.get()) != nullptr) edits.push_back({held.get(), page});
  return edits;
}

void AppPages::InsertFieldLine(CPrintItem* item) {
  if (AsEditItem(item) == nullptr) return;
  const std::vector<PagedItem> edits = ItemsOfPages(current_, Count());
  // Runs backwards so that each value is copied on before it is overwritten: A, B, C, D with a
  // line inserted at B becomes A, empty, B, C, and D is lost.
  for (std::size_t at = edits.size(); at-- > 0;) {
    DBFieldBase* field = pageitems::FieldOf(edits[at].item);
    if (edits[at].item == item) {
      if (field != nullptr) field->Clear();
      RefreshItem(edits[at].item);
      return;
    }
    DBFieldBase* before = at > 0 ? pageitems::FieldOf(edits[at - 1].item) : nullptr;
    if (field != nullptr && before != nullptr) field->Copy(before->GetData());
    RefreshItem(edits[at].item);
  }
}

void AppPages::DeleteFieldLine(CPrintItem* item) {
  const std::vector<PagedItem> edits = ItemsOfPages(current_, Count());
  // Without an item the run starts at the current page's first edit item, whose value is dropped
  // as the next one moves in.
  bool started = item == nullptr;
  CPrintItem* previous = nullptr;
  for (const PagedItem& held : edits) {
    if (!started && held.item != item) continue;
    if (!started) {
      started = true;
      previous = held.item;
      continue;
    }
    DBFieldBase* field = pageitems::FieldOf(held.item);
    DBFieldBase* before = pageitems::FieldOf(previous);
    // Copy first, clear second: deleting B from A, B, C, D gives A, C, D, empty.
    if (field != nullptr && before != nullptr) before->Copy(field->GetData());
    if (field != nullptr) field->Clear();
    RefreshItem(previous);
    RefreshItem(held.item);
    previous = held.item;
  }
  // Still equal to the item only when no edit item followed it, so nothing was moved and its own
  // value has to be cleared here.
  if (previous != nullptr && previous == item) {
    if (DBFieldBase* field = pageitems::FieldOf(item)) field->Clear();
    RefreshItem(item);
  }
}
