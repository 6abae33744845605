// The stored layout of QVTPrintDoc (see print_doc.h) and the fix-up after loading.
#include <algorithm>
#include <string>

#include "Qvtappl/docs/doc_store_internal.h"
#include "Qvtappl/forms/form_classes.h"
#include "Qvtappl/forms/forms_geometry.h"
#include "Qvtappl/forms/print_doc.h"
#include "Qvtappl/print/print_load_mode.h"
#include "Qvtappl/print/print_store_internal.h"
#include "Qvtappl/tools/tools_store.h"
#include "Qvtcom/store/persistent_errors.h"
#include "Qvtcom/store/persistent_stream.h"
#include "Qvtcom/store/qvterror.h"

namespace {

// Least bytes of a stored group (object header and item part) and of a global field.
constexpr std::int64_t kMinStoredGroupBytes = 48;
constexpr std::int64_t kMinStoredGlobalFieldBytes = 12;
// More groups or global fields than any designer makes in one document.
constexpr std::int32_t kMaxDocGroups = 10000;
constexpr std::int32_t kMaxDocGlobalFields = 100000;

// The fixed ceiling is tested first, before any object is made: 10001 groups are refused here,
// while 10000 pass and go on to the shared check together with the least size of 48 bytes each.
void CheckFormCount(persistent_store& store, std::int32_t count, std::int32_t ceiling,
                    std::int64_t minBytesEach, const char* what) {
  if (count > ceiling) {
    throw QVTError((std::string(qvtcom::kLoadFileCorruptError) + ": " + what + " " + std::to_string(count)).c_str());
  }
  qvtappl::internal::CheckDocStoredCount(store, count, minBytesEach, what);
}

}  // namespace

std::int16_t QVTPrintDoc::version() const { return 1; }

// Storing and loading list the same values in the same order, and a change to one half needs the
// same change in the other. Storing returns early; the rest of the method is loading only.
void QVTPrintDoc::serialize(persistent_store& store, direction dir) {
  QVTDataDoc::serialize(store, dir);
  defaultFormat_.serialize(store, dir);
  grid_.serialize(store, dir);
  if (dir == storing) {
    store << persistent_label{"QVTPrintDoc"} << static_cast<std::int32_t>(groups_.size());
    // Groups go out as whole objects because LoadGroups reads them back through persistent::load,
    // which finds the class; the global fields further down are written inline since their class
    // is fixed.
    for (auto& group : groups_) group->flush(store);
    store << mapMode_;
    qvtprint::StoreYesNo(store, gridShown_);
    // The layout values go out in the order first, third, second, and the load reads them
    // likewise: {5, 0, 7} is written as 5, 7, 0 and comes back as {5, 0, 7}.
    store << layout_[0] << layout_[2] << layout_[1] << queryOnDate << queryOnMonth << monthQueryField
          << dateQueryField << selections << search << formCondition << sortField << formTemplate
          << static_cast<std::int32_t>(globals_.size());
    for (auto& field : globals_) field->serialize(store, storing);
    store << numberFormat_ << groupTableKind_ << screenExtent_ << extraText;
    for (int i = 0; i < 5; ++i) store << std::int32_t{0};
    store << persistent_label{"End QVTPrintDoc"};
    return;
  }
  // Items get value buffers exactly when this is a run-time document, whatever mode
  // another thread's window paints in.
  qvtprint::ItemLoadScope mode(IsDesignerDocument());
  std::int32_t count = 0;
  store >> persistent_label{"QVTPrintDoc"} >> count;
  LoadGroups(store, count);
  store >> mapMode_;
  gridShown_ = qvtprint::LoadYesNo(store);
  // The count variable is used a second time: LoadGroups is done with the number of groups, and
  // the last value read here is the number of global fields.
  store >> layout_[0] >> layout_[2] >> layout_[1] >> queryOnDate >> queryOnMonth >> monthQueryField >>
      dateQueryField >> selections >> search >> formCondition >> sortField >> formTemplate >> count;
  LoadGlobalFields(store, count);
  std::int32_t kind = 0;
  store >> numberFormat_ >> kind;
  SetGroupTableKind(kind);
  std::int32_t reserved = 0;
  // The stored extent has to be read to keep the stream in step, but FixUpLoaded computes it anew
  // from the groups.
  store >> screenExtent_ >> extraText;
  for (int i = 0; i < 5; ++i) store >> reserved;
  store >> persistent_label{"End QVTPrintDoc"};
  FixUpLoaded();
}

void QVTPrintDoc::LoadGroups(persistent_store& store, std::int32_t count) {
  ClearGroups();
  CheckFormCount(store, count, kMaxDocGroups, kMinStoredGroupBytes, "groups");
  // Counts the stored groups, before any are dropped: a file with one title and one comment group
  // sets the flag even though a run-time document keeps a single group.
  severalGroups_ = count > 1;
  const bool designer = IsDesignerDocument();
  for (std::int32_t i = 0; i < count; ++i) {
    std::unique_ptr<persistent> object = persistent::load(store, qvtforms::FormStoredClasses());
    auto* group = dynamic_cast<CPrintGroup*>(object.get());
    if (group == nullptr) throw QVTError("Invalid Object Type");
    // Ownership leaves the general pointer only after the cast has succeeded; on the throw above,
    // the object is still owned and gets destroyed.
    object.release();
    std::unique_ptr<CPrintGroup> owned(group);
    if (designer) {
      // Insert mode follows from the group's kind, so it is set once the loaded kind is known.
      owned->SetInsertMode();
    } else if (owned->ID() == kGroupComment || owned->Flags().Is(kItemSwitchedOff)) {
      continue;  // comments and switched-off groups are the designer's alone
    }
    groups_.push_back(std::move(owned));
  }
  // Linked once after the loop, when the dropped groups are already out: of stored A, comment, B
  // the run-time list links A straight to B.
  RelinkGroups();
}

void QVTPrintDoc::LoadGlobalFields(persistent_store& store, std::int32_t count) {
  // Same order as in ClearDocument: proxies may stand for the global fields that the next line
  // destroys.
  ReleaseFieldProxies();
  globals_.clear();
  CheckFormCount(store, count, kMaxDocGlobalFields, kMinStoredGlobalFieldBytes, "global fields");
  for (std::int32_t i = 0; i < count; ++i) {
    auto field = std::make_unique<GlobalDBField>();
    field->serialize(store, loading);
    globals_.push_back(std::move(field));
  }
}

// Starts from fresh values, so a second call gives the same result instead of adding up pages or
// listing groups twice.
void QVTPrintDoc::FixUpLoaded() {
  screenExtent_ = {0, 0, 1, 1};
  screenPages_ = 0;
  ordered_.clear();
  const bool designer = IsDesignerDocument();
  for (auto& group : groups_) {
    if (!designer) {
      // Inserts before the first group with a greater order, so equal orders keep document order.
      // Orders 2, 1, 2, 0 grow as [2], [1, 2], [1, 2, 2], [0, 1, 2, 2], with the later 2 behind
      // the earlier one.
      auto place = std::find_if(ordered_.begin(), ordered_.end(),
                                [&](const CPrintGroup* listed) { return listed->GetOrder() > group->GetOrder(); });
      ordered_.insert(place, group.get());
    }
    if (group->ID() == kGroupScreenPage) {
      ++screenPages_;
      // An empty page is tested here because GetRealBounds would answer the group's own frame for
      // it, and the band is not to count towards the screen extent.
      const CRect real = group->GetItemList().empty() ? CRect{} : group->GetRealBounds();
      screenExtent_ = qvtforms::UniteRects(screenExtent_, real);
    }
  }
}
