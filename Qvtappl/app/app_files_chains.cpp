// How the masks of a set chain by references. A mask is chained when fields
// of another mask of the set refer to its key (kinds 2 and 3) or when its key 1 is made
// of references to the main or position mask (kind 4); the position mask is kind 1.
#include "Qvtappl/app/app_files.h"
#include "Qvtappl/app/base_app_flags.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/mask/mask_key_table.h"
#include "Qvtappl/mask/qvt_mask.h"

using namespace baseapp;

namespace {

// A reference is recognised by the address of the mask's field face. A null mask matches nothing,
// so callers may pass a position mask that the set does not have.
bool RefersTo(const DField& field, const QVTMask* mask) {
  return mask != nullptr && field.GetFp() == &mask->FieldFace();
}

DField* KeyFieldOf(QVTMask* mask, std::int32_t n) {
  const MaskKeyTable& keys = mask->FieldFace().KeyFieldTable();
  return n >= 1 && n <= keys.KeyCount() ? keys.GetKeyField(mask->FieldFace(), n) : nullptr;
}

}  // namespace

// Works in two passes: the first follows references outward from the main and position masks, the
// second looks at key 1 of the masks from place 4 on. The results are left in chains_ and
// chained_; the return value is 0 in every case.
int AppFiles::AnalyseChaines() {
  chained_ = 0;
  for (std::int32_t place = 1; place <= placeCount_; ++place) chains_[static_cast<std::size_t>(place)] = ChainInfo{};
  QVTMask* main = MaskAt(1);
  if (main == nullptr) return 0;
  // The main mask needs a kind other than kUnchained so that CheckExtField and GetExFileList
  // accept it. Its key number stays 0.
  Chain(main)->kind = kChainComplete;
  QVTMask* positions = RoleMask(kRolePositions);
  if (positions != nullptr && positions->IsOpenFile() && Chain(positions) != nullptr) {
    chained_ = 1;
    Chain(positions)->kind = kPositionMask;
    positions->clearbuf();
  }
  // A complete chain by key 1 is final for both passes. A partial chain, or one by a higher key,
  // may still be replaced.
  auto keyOneChained = [&](QVTMask* mask) {
    const ChainInfo* chain = Chain(mask);
    return chain->kind == kChainComplete && chain->keyNumber == 1;
  };
  // Only a mask that is already chained hands the chain on, and places are visited once in rising
  // order. If place 6 is chained only from place 8, it was passed over before that and does not
  // serve as a source itself.
  for (std::int32_t i = 1; i <= placeCount_; ++i) {
    QVTMask* from = MaskAt(i);
    if (from == nullptr || (from != main && Chain(from)->kind == kUnchained)) continue;
    for (std::int32_t j = 4; j <= placeCount_; ++j) {
      QVTMask* to = MaskAt(j);
      if (to == nullptr || !to->IsOpenFile() || j == i || to->Setup().GetFileType() < 3 || keyOneChained(to)) continue;
      for (std::int32_t f = 1; f <= from->FieldCount(); ++f) {
        DField& field = from->Field(f);
        DField* target = RefersTo(field, to) ? field.GetVerweis() : nullptr;
        if (target != nullptr && BuildChaine(from, to, &field, target) != 0) chained_ = 1;
      }
    }
  }
  for (std::int32_t place = 4; place <= placeCount_; ++place) {
    QVTMask* mask = MaskAt(place);
    if (mask == nullptr || !mask->IsOpenFile() || mask->FieldFace().KeyFieldTable().KeyCount() < 1 || keyOneChained(mask))
      continue;
    DField* first = KeyFieldOf(mask, 1);
    if (first == nullptr) continue;
    // Set when at least one part of key 1 refers to the position mask. With a first part referring
    // to the main mask and a second to the position mask, the link goes to the position mask; with
    // main references alone, linkedMask is left as it was.
    QVTMask* linked = nullptr;
    for (std::int32_t index = static_cast<std::int32_t>(first - &mask->Field(0)); index <= mask->FieldCount();
         ++index) {
      DField& field = mask->Field(index);
      if (RefersTo(field, positions)) {
        linked = positions;
      } else if (!RefersTo(field, main)) {
        break;  // a key part of another origin: no chain
      }
      // The chain is recorded only at the last key part, after every part before it has passed the
      // origin test.
      if (field.Is(kFlagKeyContinues)) continue;
      ChainInfo* chain = Chain(mask);
      chain->kind = kChainByKey1;
      chain->keyNumber = 1;
      chain->chainKeyField = first;
      if (linked != nullptr) chain->linkedMask = linked;
      break;
    }
  }
  return 0;
}

// Answers the number of the key the reference was matched to, or 0 with the chain state untouched.
std::int32_t AppFiles::BuildChaine(QVTMask* from, QVTMask* to, DField* field, DField* target) {
  ChainInfo* chain = Chain(to);
  if (from == nullptr || chain == nullptr || field == nullptr) return 0;
  std::int32_t keyNumber = 0;
  DField* keyField = nullptr;
  // An external reference takes key 1 whatever chain the mask has so far; the other branch
  // respects an existing chain.
  if (field->Is(kFlagExternal) && RefersTo(*field, to)) {
    keyNumber = 1;
    keyField = KeyFieldOf(to, 1);
  } else {
    const std::int32_t keys = to->FieldFace().KeyFieldTable().KeyCount();
    // An existing chain gives way only to a lower key: with key 3 recorded, a reference to the
    // start of key 2 replaces it and one to the start of key 4 does not.
    for (std::int32_t i = 1; i <= keys; ++i) {
      if (target == KeyFieldOf(to, i) &&
          (chain->kind == kUnchained || ((chain->kind == kChainComplete || chain->kind == kChainPartial) &&
                                         chain->keyNumber > i)))
        keyNumber = i;
    }
    if (keyNumber == 0) return 0;
    keyField = target;
  }
  if (keyField == nullptr) return 0;
  // The link field: the first field of the reference on the from side.
  std::int32_t link = static_cast<std::int32_t>(field - &from->Field(0));
  if (field->Is(kFlagExternal) && link > 1) --link;
  while (link > 1 && from->Field(link).Is(kFlagLinkPart)) --link;
  // From here the earlier chain is overwritten, so every test that can refuse the reference has to
  // come before this line. The changed and inUse flags are kept.
  chain->linkField = &from->Field(link);
  chain->linkedMask = from;
  chain->chainKeyField = keyField;
  chain->keyNumber = keyNumber;
  // Complete when the reference covers the key field for field and no further.
  bool partial = false;
  std::int32_t keyIndex = static_cast<std::int32_t>(keyField - &to->Field(0));
  for (;; ++link, ++keyIndex) {
    // Both indexes are checked before Field is called with them; running past the last field of
    // either mask counts as partial.
    if (link > from->FieldCount() || keyIndex > to->FieldCount()) {
      partial = true;
      break;
    }
    DField& linkSide = from->Field(link);
    DField& keySide = to->Field(keyIndex);
    if (!keySide.Is(kFlagKeyContinues)) {
      partial = linkSide.Is(kFlagLinkPart);
      break;
    }
    if (!linkSide.Is(kFlagLinkPart) || linkSide.GetLa() != keySide.GetLa()) {
      partial = true;
      break;
    }
  }
  chain->kind = partial ? kChainPartial : kChainComplete;
  return keyNumber;
}

// Resets the marks that CheckExtField sets. Only the main mask starts as changed, and kinds and
// links stay as AnalyseChaines left them.
int AppFiles::InitChainesUseflags() {
  for (std::int32_t place = 1; place <= kMaxPlaces; ++place) {
    ChainInfo& chain = chains_[static_cast<std::size_t>(place)];
    chain.changed = place == 1 ? 1 : 0;
    chain.inUse = 0;
  }
  return 0;
}
