// DField construction, the designer's assignment, extension accessors, references and
// value operations that refresh the bound item. Every walk over an extension list holds
// the field-storage lock; what leaves the lock is a copy.
#include "Qvtappl/fields/dfield.h"

#include <atomic>
#include <mutex>

#include "Qvtappl/fields/field_lock.h"
#include "Qvtappl/fields/field_text_copy.h"
#include "Qvtcom/store/qvterror.h"
#include "platform/base/text_or_empty.h"

namespace {

// Manages a field's descriptor, its list of typed extension nodes and the refresh of the print
// item bound to it. Setters look up a node by kind under the storage lock and create it at the
// front of the list if it is missing; getters copy its content out. Value changes go through the
// base class first and then reach UpdateControl, which passes the bound item to the installed
// callback. An atomic flag mirrors whether an item is bound, so binding, unbinding and clearing
// have to keep flag and list in step.
std::atomic<BoundItemRefresh> boundItemRefresh{nullptr};

bool DFieldTextGiven(const char* text) { return text != nullptr && *text != '\0'; }

}  // namespace

// The exchange swaps and reads in one step, so two concurrent installers cannot both get the same
// predecessor back.
BoundItemRefresh SetBoundItemRefresh(BoundItemRefresh refresh) { return boundItemRefresh.exchange(refresh); }

void RefreshBoundItem(CPrintItem* item) {
  // The callback is loaded once, so the pointer tested is the one called even if another thread
  // replaces it in between.
  const BoundItemRefresh refresh = boundItemRefresh.load();
  if (refresh != nullptr && item != nullptr) refresh(item);
}

DField::DField() = default;

DField::DField(char* data, const char* label, const char* calc, CalcEntry entry, const char* pl,
               std::int32_t length, std::int32_t type, std::uint32_t flags, std::int32_t hp,
               std::int32_t vp, FieldMask* mask, std::int32_t fieldIndex,
               const char* symbol) {
  SetAll(data, label, calc, entry, pl, length, type, flags, hp, vp, mask, fieldIndex, symbol);
}

// The lock is held across all the getters so that the copy reflects one state of the source's
// extensions. The getters and setters take the same lock again, so it must stay re-entrant for the
// owning thread. The mask index is not carried over: SetAll stores 0 for it.
DField::DField(const DField& source) : DBField() {
  const std::lock_guard<platform::CriticalSection> lock(FieldStorageLock());
  std::int32_t fieldIndex = 0;
  FieldMask* mask = source.GetVerweisExtension(nullptr, &fieldIndex);
  // Texts answered as temporaries live until SetAll returns, so their c_str pointers are valid for
  // the whole call.
  SetAll(source.GetData(), source.bezeichnung_.c_str(), source.Texts().GetCalc().c_str(),
         source.GetCalcFX(), source.Texts().GetPl().c_str(), source.GetLa(), source.GetTy(),
         source.flags_, source.hp_, source.vp_, mask, fieldIndex, source.Symbol().GetData());
}

DField::~DField() { ClearExtension(); }

void DField::SetAll(char* data, const char* label, const char* calc, CalcEntry entry,
                    const char* pl, std::int32_t length, std::int32_t type, std::uint32_t flags,
                    std::int32_t hp, std::int32_t vp, FieldMask* mask,
                    std::int32_t fieldIndex, const char* symbol) {
  SetLaTy(length, type);
  SetData(data);
  bezeichnung_ = platform::TextOrEmpty(label);
  flags_ = flags;
  hp_ = hp;
  vp_ = vp;
  if (DFieldTextGiven(calc)) Texts().SetCalc(calc);
  SetCalcFX(entry);
  if (DFieldTextGiven(pl)) Texts().SetPl(pl);
  SetVerweisExtension(mask, 0, fieldIndex);
  SetSymbol(SString(symbol));
}

void DField::AssignFrom(const DField& source, FieldAssignMode mode) {
  // The mode is tested before the self-assignment, so kRuntime throws even when source is this
  // field.
  if (mode != FieldAssignMode::kDesigner) throw QVTError(kFieldAssignError);
  // Must precede ClearExtension, which would otherwise delete the very nodes that are about to be
  // read.
  if (&source == this) return;
  const std::lock_guard<platform::CriticalSection> lock(FieldStorageLock());
  // SetAll skips an empty formula or plausibility text and a null entry or mask, so old nodes
  // would survive without this. Clearing also unbinds the print item, and nothing below binds one
  // again.
  ClearExtension();
  std::int32_t fieldIndex = 0;
  FieldMask* mask = source.GetVerweisExtension(nullptr, &fieldIndex);
  SetAll(source.GetData(), source.bezeichnung_.c_str(), source.Texts().GetCalc().c_str(),
         source.GetCalcFX(), source.Texts().GetPl().c_str(), source.GetLa(), source.GetTy(),
         source.flags_, source.hp_, source.vp_, mask, fieldIndex, source.Symbol().GetData());
  const FieldTexts texts = Texts();
  // SetAll has no parameters for the reference symbol, definition type, group and ifdef, so they
  // are transferred separately, still under the lock.
  texts.SetVerweisSymbol(source.Texts().GetVerweisSymbol());
  SetDefaultType(source.DefaultType());
  texts.SetCalc(source.Texts().GetCalc());
  texts.SetGroup(source.Texts().GetGroup());
  texts.SetIfDef(source.Texts().GetIfDef());
}

std::int32_t DField::SizeOf() const { return static_cast<std::int32_t>(sizeof(DField)); }

const CString& DField::SetBezeichnung(const char* label) {
  bezeichnung_ = platform::TextOrEmpty(label);
  return bezeichnung_;
}

void DField::ShortParms(dt& parms) const {
  parms.length = GetLa();
  parms.type = GetTy();
  parms.hp = hp_;
  parms.vp = vp_;
  parms.mask = GetVerweisExtension(nullptr, &parms.fieldIndex);
  // Type 2 yields decimals 2 and numeric 1; type 7 yields 0 for both.
  parms.decimals = GetTy() < 5 ? GetTy() : 0;
  parms.numeric = GetTy() < 5 ? 1 : 0;
}

// Takes no lock itself: the caller must hold the field-storage lock for the call and for as long
// as it uses the node, since ClearExtension may delete it. With several nodes of one kind, the one
// nearest the front wins.
FieldExtension* DField::FindExtension(std::int32_t kind) const {
  for (FieldExtension* e = extensions_; e != nullptr; e = e->next_) {
    if (e->kind_ == kind) return e;
  }
  return nullptr;
}

CString DField::SetStringExtension(const char* text, std::int32_t kind) {
  if (text == nullptr) return CString();
  const std::lock_guard<platform::CriticalSection> lock(FieldStorageLock());
  // The cast gives null for a missing node and also for one of another class under this kind. In
  // the second case a new node goes in front, where later lookups meet it first.
  auto* node = dynamic_cast<StringExtension*>(FindExtension(kind));
  if (*text == '\0') {
    if (node != nullptr) node->text.clear();
    return CString();
  }
  if (node == nullptr) node = AddExtension(new StringExtension(kind));
  node->text = text;
  // The returned copy is made before the lock guard is destroyed, so no other thread can change
  // the text meanwhile.
  return node->text;
}

CString DField::GetStringExtension(std::int32_t kind) const {
  const std::lock_guard<platform::CriticalSection> lock(FieldStorageLock());
  const auto* node = dynamic_cast<const StringExtension*>(FindExtension(kind));
  return node != nullptr ? node->text : CString();
}

// Tests for the node and not its text, so it stays true after SetStringExtension has emptied the
// text. It also accepts kinds that hold no text.
bool DField::StringExtensionExists(std::int32_t kind) const {
  const std::lock_guard<platform::CriticalSection> lock(FieldStorageLock());
  return FindExtension(kind) != nullptr;
}

std::int32_t DField::SetJobExtension(std::int32_t job) {
  // A stored code can be replaced but not reset to 0 here; ClearExtension drops it together with
  // all other extensions.
  if (job == 0) return job;
  const std::lock_guard<platform::CriticalSection> lock(FieldStorageLock());
  auto* node = dynamic_cast<JobExtension*>(FindExtension(kExJob));
  if (node == nullptr) node = AddExtension(new JobExtension);
  node->job = job;
  return job;
}

std::int32_t DField::GetJobExtension() const {
  const std::lock_guard<platform::CriticalSection> lock(FieldStorageLock());
  const auto* node = dynamic_cast<const JobExtension*>(FindExtension(kExJob));
  return node != nullptr ? node->job : 0;
}

void DField::SetCalcFX(CalcEntry entry) {
  // Null leaves before the lock is taken, so an entry can be replaced but not removed through this
  // setter.
  if (entry == nullptr) return;
  const std::lock_guard<platform::CriticalSection> lock(FieldStorageLock());
  auto* node = dynamic_cast<CalcFXExtension*>(FindExtension(kExCalcFX));
  if (node == nullptr) node = AddExtension(new CalcFXExtension);
  node->entry = entry;
}

CalcEntry DField::GetCalcFX() const {
  const std::lock_guard<platform::CriticalSection> lock(FieldStorageLock());
  const auto* node = dynamic_cast<const CalcFXExtension*>(FindExtension(kExCalcFX));
  return node != nullptr ? node->entry : nullptr;
}

CPrintItem* DField::SetPrintDataExtension(CPrintItem* item) {
  if (item == nullptr) return item;
  const std::lock_guard<platform::CriticalSection> lock(FieldStorageLock());
  auto* node = dynamic_cast<PrintDataExtension*>(FindExtension(kExPrintData));
  if (node == nullptr) node = AddExtension(new PrintDataExtension);
  node->item = item;
  // Set after the node holds the item and still under the lock. Without it UpdateControl would
  // return early and the item would not follow the value.
  itemBound_.store(true, std::memory_order_relaxed);
  return item;
}

CPrintItem* DField::GetPrintDataExtension() {
  const std::lock_guard<platform::CriticalSection> lock(FieldStorageLock());
  const auto* node = dynamic_cast<const PrintDataExtension*>(FindExtension(kExPrintData));
  return node != nullptr ? node->item : nullptr;
}

// Keeps the emptied node for the next binding and lowers the flag, so that UpdateControl stops
// before the lookup. The item itself is not deleted, as the field does not own it.
void DField::ClearPrintDataExtension() {
  const std::lock_guard<platform::CriticalSection> lock(FieldStorageLock());
  auto* node = dynamic_cast<PrintDataExtension*>(FindExtension(kExPrintData));
  if (node != nullptr) node->item = nullptr;
  itemBound_.store(false, std::memory_order_relaxed);
}

FieldMask* DField::SetVerweisExtension(FieldMask* mask, std::int32_t maskIndex,
                                            std::int32_t fieldIndex) {
  if (mask == nullptr) return mask;
  const std::lock_guard<platform::CriticalSection> lock(FieldStorageLock());
  auto* node = dynamic_cast<VerweisExtension*>(FindExtension(kExVerweis));
  if (node == nullptr) node = AddExtension(new VerweisExtension);
  node->mask = mask;
  node->maskIndex = maskIndex;
  node->fieldIndex = fieldIndex;
  return mask;
}

// Mask and indexes are read under one lock, so they belong to the same reference. Requested
// outputs are written even without a node, as 0, so callers need not preset them.
FieldMask* DField::GetVerweisExtension(std::int32_t* maskIndex,
                                            std::int32_t* fieldIndex) const {
  const std::lock_guard<platform::CriticalSection> lock(FieldStorageLock());
  const auto* node = dynamic_cast<const VerweisExtension*>(FindExtension(kExVerweis));
  if (maskIndex != nullptr) *maskIndex = node != nullptr ? node->maskIndex : 0;
  if (fieldIndex != nullptr) *fieldIndex = node != nullptr ? node->fieldIndex : 0;
  return node != nullptr ? node->mask : nullptr;
}

std::int32_t DField::GetFe() const {
  std::int32_t fieldIndex = 0;
  GetVerweisExtension(nullptr, &fieldIndex);
  return fieldIndex;
}

DField* DField::GetVerweis(const DField* preceding) const {
  std::int32_t fieldIndex = 0;
  FieldMask* mask = GetVerweisExtension(nullptr, &fieldIndex);
  if (mask == nullptr || fieldIndex == 0 || !mask->IsTableOpen()) return nullptr;
  // Calculated in 64 bits so that a large value in the preceding field cannot overflow before the
  // range test.
  std::int64_t index = fieldIndex;
  if (Is(kFieldFlagIndexOffset)) {
    if (preceding == nullptr) return nullptr;
    // The preceding value counts from 1: with stored index 3, a value of 1 selects field 3 and a
    // value of 4 selects field 3 + 4 - 1 = 6.
    index += static_cast<std::int64_t>(preceding->GetInt()) - 1;
  }
  // Field numbers start at 1 and end at FieldCount. Passing this test also makes the narrowing
  // cast below lossless.
  if (index < 1 || index > mask->FieldCount()) return nullptr;
  return mask->FieldAt(static_cast<std::int32_t>(index));
}

DField* DField::GetVw() const {
  std::int32_t fieldIndex = 0;
  FieldMask* mask = GetVerweisExtension(nullptr, &fieldIndex);
  // The lower bound also rejects index 0, the value reported when there is no reference.
  if (mask == nullptr || fieldIndex < 1 || fieldIndex > mask->FieldCount()) return nullptr;
  return mask->FieldAt(fieldIndex);
}

int DField::Calculate(FieldMask* mask) {
  const CalcEntry entry = GetCalcFX();
  // GetCalcFX has released its own lock by now, so the calculation does not run under it. The item
  // is refreshed only if RunCalculation reports true.
  if (entry != nullptr && mask != nullptr && mask->RunCalculation(entry)) UpdateControl();
  return 0;
}

void DField::ClearExtension() {
  const std::lock_guard<platform::CriticalSection> lock(FieldStorageLock());
  while (extensions_ != nullptr) {
    FieldExtension* node = extensions_;
    // The node is unlinked before it is deleted, because its next pointer cannot be read
    // afterwards. Masks, entries and items it points at are left alone.
    extensions_ = node->next_;
    delete node;
  }
  // The node that held the item is gone, so the flag has to fall with it.
  itemBound_.store(false, std::memory_order_relaxed);
}

char* DField::Copy(const char* text) {
  // The value is written first, so that the refresh shows the new text and not the old one.
  char* value = DBFieldBase::Copy(text);
  UpdateControl();
  return value;
}

char* DField::CopyFromField(const DField& other) {
  char* const to = GetData();
  const char* const from = other.GetData();
  const auto length = static_cast<std::size_t>(GetLa());
  // Missing buffers, binary fields and overlapping memory take the general route through the
  // virtual Copy, which also does the refresh.
  if (to == nullptr || from == nullptr || GetType() == kFieldBinary || !fieldcopy::Apart(to, from, length))
    return Copy(from);
  // The text copy of DBFieldBase::Copy, the tail cleared behind it. A shorter field's
  // buffer may end with its terminator: then no byte behind the text is read.
  const std::size_t copied = other.GetLa() >= GetLa() ? fieldcopy::CopyTextBytes(to, from, length)
                                                      : fieldcopy::CopyTextToZero(to, from, length);
  // Runs up to and including index length, since the buffer has one byte more than the field
  // length. With length 5 and 3 bytes copied, bytes 3, 4 and 5 become 0; a full copy writes just
  // the terminator.
  for (std::size_t n = copied; n <= length; ++n) to[n] = 0;
  if (HasBoundItem()) UpdateControl();
  return to;
}

void DField::Assign(const char* text) {
  // The base class stores the value first; the refresh has to come after it.
  DBFieldBase::Assign(text);
  UpdateControl();
}

void DField::Assign(const DBFieldBase& source) {
  DBFieldBase::Assign(source);
  UpdateControl();
}

DField& DField::operator=(const char* text) {
  Copy(text);
  return *this;
}

DField& DField::operator=(const SString& text) {
  CopyString(text);  // through the virtual Copy, which refreshes the bound item
  return *this;
}

void DField::UpdateControl() {
  // Without a refresh installed or an item bound there is nothing to do: the item is not
  // looked up.
  if (!itemBound_.load(std::memory_order_relaxed) || boundItemRefresh.load() == nullptr) return;
  // The lookup releases its lock before the callback starts. If the item was unbound since the
  // flag was read, the lookup answers null and RefreshBoundItem does nothing.
  RefreshBoundItem(GetPrintDataExtension());
}
