// The stored layout of CPrintGroup (see print_group.h). Counts read from the store are
// checked against the bytes left and a ceiling before anything is made for them.
#include <string>

#include "Qvtappl/docs/doc_store_internal.h"
#include "Qvtappl/forms/form_classes.h"
#include "Qvtappl/forms/forms_geometry.h"
#include "Qvtappl/forms/print_group.h"
#include "Qvtappl/print/print_load_mode.h"
#include "Qvtappl/tools/tools_store.h"
#include "Qvtcom/store/persistent_errors.h"
#include "Qvtcom/store/persistent_stream.h"
#include "Qvtcom/store/qvterror.h"

namespace {

// Least bytes of one stored item: its object header and the item part's rectangle.
constexpr std::int64_t kMinStoredItemBytes = 24;
// Least bytes of one stored text (text mode: an empty line with its length).
constexpr std::int64_t kMinStoredGroupTextBytes = 2;
// More items or texts than any designer makes in one group.
constexpr std::int32_t kMaxGroupItems = 100000;
constexpr std::int32_t kMaxGroupTexts = 100000;

void CheckGroupCount(persistent_store& store, std::int32_t count, std::int32_t ceiling,
                     std::int64_t minBytesEach, const char* what) {
  if (count > ceiling) {
    throw QVTError((std::string(qvtcom::kLoadFileCorruptError) + ": " + what + " " + std::to_string(count)).c_str());
  }
  qvtappl::internal::CheckDocStoredCount(store, count, minBytesEach, what);
}

// Shifts an item for the time it is stored and back afterwards, also when storing throws.
class GroupRelativeItem {
 public:
  GroupRelativeItem(CPrintItem& item, std::int32_t dy) : item_(item), dy_(dy) {
    item_.Shift(0, qvtforms::WrapSub(0, dy_));
  }
  ~GroupRelativeItem() { item_.Shift(0, dy_); }
  GroupRelativeItem(const GroupRelativeItem&) = delete;
  GroupRelativeItem& operator=(const GroupRelativeItem&) = delete;

 private:
  CPrintItem& item_;
  std::int32_t dy_;
};

}  // namespace

void CPrintGroup::StoreItems(persistent_store& store) {
  store << static_cast<std::int32_t>(items_.size());
  for (auto& item : items_) {
    GroupRelativeItem relative(*item, GetBottom());
    item->flush(store);
  }
}

void CPrintGroup::LoadItems(persistent_store& store, std::int32_t count) {
  CheckGroupCount(store, count, kMaxGroupItems, kMinStoredItemBytes, "group items");
  const bool designer = qvtprint::LoadsDesignerItems();
  for (std::int32_t i = 0; i < count; ++i) {
    std::unique_ptr<persistent> object = persistent::load(store, qvtforms::FormStoredClasses());
    auto* item = dynamic_cast<CPrintItem*>(object.get());
    // A group inside a group has no place on a page (and nesting would let a damaged
    // file drive the load's recursion).
    if (item == nullptr || dynamic_cast<CPrintGroup*>(item) != nullptr) throw QVTError("Invalid Object Type");
    object.release();
    std::unique_ptr<CPrintItem> owned(item);
    if (designer) {
      owned->Shift(0, GetBottom());
    } else if (owned->Flags().Is(kItemSwitchedOff)) {
      continue;  // switched off: the run time never sees it
    }
    items_.push_back(std::move(owned));
  }
}

void CPrintGroup::serialize(persistent_store& store, direction dir) {
  CPrintItem::serialize(store, dir);
  if (dir == storing) {
    extent_ = {GetRealBounds().right, GetHeight()};
    store << persistent_label{"CPrintGroup"};
    StoreItems(store);
    store << static_cast<std::int32_t>(kind_);
    StoreColor(store, bandColor_);
    store << initText_ << recordText_ << endText_ << dataText_ << static_cast<std::int32_t>(groupFlags_)
          << order_ << extent_ << static_cast<std::int32_t>(textList_.size());
    for (const CString& text : textList_) store << text;
    store << std::int32_t{0} << conditionScript_ << secondText_ << persistent_label{"End CPrintGroup"};
    return;
  }
  items_.clear();
  textList_.clear();
  std::int32_t count = 0;
  store >> persistent_label{"CPrintGroup"} >> count;
  LoadItems(store, count);
  std::int32_t kind = 0;
  store >> kind;
  kind_ = static_cast<PrintGroupID>(kind);
  bandColor_ = LoadColor(store);
  std::int32_t flags = 0;
  store >> initText_ >> recordText_ >> endText_ >> dataText_ >> flags >> order_ >> extent_ >> count;
  groupFlags_ = static_cast<std::uint32_t>(flags);
  CheckGroupCount(store, count, kMaxGroupTexts, kMinStoredGroupTextBytes, "group texts");
  textList_.resize(static_cast<std::size_t>(count));
  for (CString& text : textList_) store >> text;
  std::int32_t reserved = 0;
  store >> reserved >> conditionScript_ >> secondText_ >> persistent_label{"End CPrintGroup"};
}
