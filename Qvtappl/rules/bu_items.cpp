// The booking and output rule items: construction, names, stored layouts and searches.
// The run operations are in bu_items_run.cpp.
#include "Qvtappl/rules/bu_items.h"

#include <string>

#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/fields/search_doc.h"
#include "Qvtappl/print/print_load_mode.h"
#include "Qvtappl/rules/rule_store.h"
#include "Qvtappl/tools/tools_store.h"
#include "Qvtcom/store/dynamic_factory.h"
#include "Qvtcom/store/persistent_stream.h"

namespace {

// Least stored bytes of one trigger pair: an empty text and the on value.
constexpr std::int64_t kMinStoredTriggerBytes = 8;

// A null data pointer is replaced by an empty literal, so the CString constructor gets a valid
// address; the length is passed separately from Len().
CString BUItemText(const SString& text) {
  return CString(text.GetData() != nullptr ? text.GetData() : "", static_cast<std::size_t>(text.Len()));
}

}  // namespace

// ---- CBUItem ----

CBUItem::~CBUItem() = default;

std::int16_t CBUItem::version() const { return 1; }
const char* CBUItem::StandardSymbol() const { return "buitem"; }
const char* CBUItem::ItemName() const { return "BUItem"; }
// The result is a reference, so it has to be a text that outlives the call; CBUValueItem overrides
// this with its own reference_.
const CString& CBUItem::GetVerweis() const { return EmptyText(); }

// Both directions live in one function, and the reading order has to mirror the storing order
// exactly. Derived classes call this before writing or reading their own block, so a change here
// shifts the layout of every item kind.
void CBUItem::serialize(persistent_store& store, direction dir) {
  if (dir == storing) {
    store << persistent_label{"CBUItem"} << objId_ << symbol_ << condition_ << flags_ << furtherText_
          << std::int32_t{0} << persistent_label{"End CBUItem"};
    return;
  }
  std::int32_t reserved = 0;
  std::int32_t objId = 0;
  store >> persistent_label{"CBUItem"} >> objId >> symbol_ >> condition_ >> flags_ >> furtherText_ >> reserved >>
      persistent_label{"End CBUItem"};
  // The class decides what the item is; a stored ObjID that disagrees is kept for
  // Initialize to refuse.
  objId_ = objId;
}

// ---- CBUGroup ----

CBUGroup::CBUGroup() : CBUGroup(kGroup) {
  // on_ starts as all zeros, so only the slots that are on need setting. An output group does not
  // pass through this constructor and chooses its own slots.
  on_[kSlotGeneral] = 1;
  on_[kSlotCalculate] = 1;
  on_[kSlotCopyBack] = 1;
}

CBUGroup::CBUGroup(std::int32_t objId) : CBUItem(objId) {}

CBUGroup::~CBUGroup() = default;

const char* CBUGroup::StandardSymbol() const { return "bugroup"; }
const char* CBUGroup::ItemName() const { return "Gruppe"; }

void CBUGroup::serialize(persistent_store& store, direction dir) {
  CBUItem::serialize(store, dir);
  if (dir == storing) {
    // The slot count goes in front of the pairs, so the reader takes the number of pairs from the
    // stream and not from kSlots.
    store << persistent_label{"CBUGroup"} << targetTables_ << groupCode_ << keys_ << groupFlags_
          << std::int32_t{kSlots};
    for (int slot = 0; slot < kSlots; ++slot) store << code_[static_cast<std::size_t>(slot)] << on_[static_cast<std::size_t>(slot)];
    store << editedKeys_;
    for (int i = 0; i < 3; ++i) store << std::int32_t{0};
    store << persistent_label{"End CBUGroup"};
    return;
  }
  std::int32_t slots = 0;
  store >> persistent_label{"CBUGroup"} >> targetTables_ >> groupCode_ >> keys_ >> groupFlags_ >> slots;
  // The count is checked before the loop runs. At 8 bytes a pair, a count of 100 needs at least
  // 800 bytes left in the store.
  qvtrules::CheckRuleCount(store, slots, kMinStoredTriggerBytes, "trigger slots");
  for (std::int32_t slot = 0; slot < slots; ++slot) {
    // Each pair is read into locals even when there is no slot for it, which keeps the stream in
    // step with the fields that follow. With a stored count of 11, pairs 9 and 10 are read and
    // dropped; with 7, slots 7 and 8 keep the values they had.
    CString code;
    std::int32_t on = 0;
    store >> code >> on;
    if (slot < kSlots) {
      code_[static_cast<std::size_t>(slot)] = code;
      on_[static_cast<std::size_t>(slot)] = on;
    }
  }
  std::int32_t reserved = 0;
  store >> editedKeys_ >> reserved >> reserved >> reserved >> persistent_label{"End CBUGroup"};
  // After loading, the edited text is therefore empty only when keys_ is empty too.
  if (editedKeys_.empty()) editedKeys_ = keys_;
}

// Stops at the first hit. Trigger codes are searched whether their slot is on or off, and they
// count as formulas together with the group code, while the keys count as references. Target
// tables and the edited keys are not searched here.
bool CBUGroup::SearchData(const CSearchDoc& search) const {
  if (CBUItem::SearchData(search)) return true;
  if (search.Is(kSearchFormulas)) {
    for (const CString& code : code_) {
      if (search.Search(code)) return true;
    }
    if (search.Search(groupCode_)) return true;
  }
  return SearchIn(search, kSearchReferences, keys_);
}

// The pointer is kept without taking ownership. The order of the calls matters, because BuildKey
// lays the values out in the key in this order.
bool CBUGroup::AddKeyItem(CBUData* item) {
  if (keyItemCount_ >= kMaxKeyItems) return false;
  keyItems_[static_cast<std::size_t>(keyItemCount_++)] = item;
  return true;
}

// The items belong to the document, so the pointers are dropped and nothing is deleted. Stored
// values, the active state and the results of the last read stay as they are.
void CBUGroup::Unbind() {
  items_.clear();
  entries_.fill(0);
  target_ = nullptr;
  sub_ = nullptr;
  keyItemCount_ = 0;
  keyItems_.fill(nullptr);
}

// ---- CPSGroup ----

CPSGroup::CPSGroup() : CBUGroup(kOutputGroup) {
  // The protected base constructor leaves all nine slots off, so the output group's full set is
  // switched on here.
  SetTriggerOn(kSlotGeneral, true);
  SetTriggerOn(kSlotCopy, true);
  SetTriggerOn(kSlotCalculate, true);
  SetTriggerOn(kSlotOutput, true);
}

void CPSGroup::serialize(persistent_store& store, direction dir) {
  CBUGroup::serialize(store, dir);
  if (dir == storing) {
    store << persistent_label{"CPSGroup"};
    for (int i = 0; i < 4; ++i) store << std::int32_t{0};
    store << persistent_label{"End CPSGroup"};
    return;
  }
  // One variable takes all four reserved integers in turn; they are read only to move the stream
  // on to the end label.
  std::int32_t reserved = 0;
  store >> persistent_label{"CPSGroup"} >> reserved >> reserved >> reserved >> reserved >>
      persistent_label{"End CPSGroup"};
}

// ---- data items ----

CBUValueItem::CBUValueItem(std::int32_t objId) : CBUItem(objId), value_(0, 6) {}

CBUValueItem::~CBUValueItem() { value_.Delete(); }

// Sets only the shape of the value and allocates no buffer here. The formula, the compiled entry
// and the target field are left untouched.
void CBUValueItem::Init(const DField& field, const CString& symbol) {
  value_.SetLaTy(field.GetLa(), field.GetTy());
  reference_ = BUItemText(field.Symbol());
  SetSymbol(symbol);
  typeName_ = BUItemText(field.DefaultType());
}

// The length is checked before the value is changed, and the old buffer is given up before the new
// length is set, since an item can be loaded into more than once.
void CBUValueItem::LoadValueShape(std::int32_t length, std::int32_t typeCode) {
  qvtrules::CheckValueLength(length);
  value_.Delete();
  value_.SetLaTy(length, typeCode);
  // An item loaded for the designer keeps just length and type code. Code that reads the value
  // must therefore cope with null data, as CPSData::Output does by printing an empty text.
  if (!qvtprint::LoadsDesignerItems()) value_.Alloc();
}

CBUData::CBUData() : CBUValueItem(kData) {}

const char* CBUData::StandardSymbol() const { return "budata"; }
const char* CBUData::ItemName() const { return "BuchungsFeld"; }

void CBUData::serialize(persistent_store& store, direction dir) {
  CBUItem::serialize(store, dir);
  if (dir == storing) {
    store << persistent_label{"CBUData"} << reference_ << formula_ << reversalFormula_ << value_.GetLa()
          << value_.GetTy() << itemFlags_ << typeName_;
    for (int i = 0; i < 4; ++i) store << std::int32_t{0};
    store << persistent_label{"End CBUData"};
    return;
  }
  std::int32_t length = 0;
  std::int32_t type = 0;
  std::int32_t reserved = 0;
  store >> persistent_label{"CBUData"} >> reference_ >> formula_ >> reversalFormula_ >> length >> type;
  // Length and type code go through locals because the value takes both together, checked, before
  // the rest of the block is read.
  LoadValueShape(length, type);
  store >> itemFlags_ >> typeName_ >> reserved >> reserved >> reserved >> reserved >>
      persistent_label{"End CBUData"};
}

// The forward and the reversal formula both count as formulas, so a hit in either one is enough.
bool CBUData::SearchData(const CSearchDoc& search) const {
  if (CBUItem::SearchData(search)) return true;
  if (search.Is(kSearchFormulas) && (search.Search(formula_) || search.Search(reversalFormula_))) return true;
  return SearchIn(search, kSearchReferences, reference_);
}

CPSData::CPSData() : CBUValueItem(kOutputData) {}

// Output items share this symbol with booking data items, so the symbol does not tell the two
// apart; the run code goes by ObjID.
const char* CPSData::StandardSymbol() const { return "budata"; }
const char* CPSData::ItemName() const { return "AusgabeFeld"; }

// Unlike CBUData there is no reversal formula and there are no item flags; two numbers stand
// before the definition type instead, so the two blocks are not interchangeable.
void CPSData::serialize(persistent_store& store, direction dir) {
  CBUItem::serialize(store, dir);
  if (dir == storing) {
    store << persistent_label{"CPSData"} << reference_ << formula_ << value_.GetLa() << value_.GetTy()
          << furtherNumber_ << outputNumber_ << typeName_;
    for (int i = 0; i < 4; ++i) store << std::int32_t{0};
    store << persistent_label{"End CPSData"};
    return;
  }
  std::int32_t length = 0;
  std::int32_t type = 0;
  std::int32_t reserved = 0;
  store >> persistent_label{"CPSData"} >> reference_ >> formula_ >> length >> type;
  LoadValueShape(length, type);
  store >> furtherNumber_ >> outputNumber_ >> typeName_ >> reserved >> reserved >> reserved >> reserved >>
      persistent_label{"End CPSData"};
}

bool CPSData::SearchData(const CSearchDoc& search) const {
  return CBUItem::SearchData(search) || SearchIn(search, kSearchFormulas, formula_) ||
         SearchIn(search, kSearchReferences, reference_);
}

// ---- CBULabel ----

CBULabel::CBULabel() : CBUItem(kLabel) {}

const char* CBULabel::StandardSymbol() const { return "bulabel"; }
const char* CBULabel::ItemName() const { return "Label"; }

void CBULabel::serialize(persistent_store& store, direction dir) {
  CBUItem::serialize(store, dir);
  if (dir == storing) {
    store << persistent_label{"CBULabel"} << label_ << std::int32_t{0} << persistent_label{"End CBULabel"};
    return;
  }
  std::int32_t reserved = 0;
  store >> persistent_label{"CBULabel"} >> label_ >> reserved >> persistent_label{"End CBULabel"};
}

// A label has neither formula nor reference, so beyond the base part only its text is searched, as
// a text.
bool CBULabel::SearchData(const CSearchDoc& search) const {
  return CBUItem::SearchData(search) || SearchIn(search, kSearchTexts, label_);
}
