// CPrintData and CPrintBarcode: copies and conversions, stored parts, evaluation.
#include "Qvtappl/print/print_data.h"

#include <cstring>
#include <string>

#include "Dvrun/host/mac_macro.h"
#include "Qvtappl/print/item_script.h"
#include "Qvtappl/program/designer_flag.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/print/field_control.h"
#include "Qvtappl/print/item_lock.h"
#include "Qvtappl/print/print_load_mode.h"
#include "Qvtappl/fields/search_doc.h"
#include "Qvtappl/tools/tools_store.h"
#include "Qvtcom/store/persistent_stream.h"
#include "Qvtcom/store/qvterror.h"
#include "platform/draw/sys_colors.h"

namespace qvtprint {

// Refuses a stored value length that no field of the engine can have.
void CheckStoredValueLength(std::int32_t length) {
  // Both ends are allowed: 0 and kMaxItemValueLength pass, while -1 and kMaxItemValueLength + 1
  // throw. The loader calls this before it sizes the value buffer.
  if (length < 0 || length > kMaxItemValueLength) {
    const std::string text = "Druckelement: Feldl\xE4nge " + std::to_string(length) +
                             " ausserhalb 0 bis " + std::to_string(kMaxItemValueLength);
    throw QVTError(text.c_str());
  }
}

}  // namespace qvtprint

CPrintData::CPrintData() : CPrintFont(kData) {}

CPrintData::CPrintData(ControlType type) : CPrintFont(type) {}

// The copy becomes a plain data item whatever the source's type was; derived classes set their own
// type afterwards. The link_ member is not taken over here, whereas assignment does copy it.
CPrintData::CPrintData(const CPrintData& other)
    : CPrintFont(other),
      binding_(other.binding_),
      settings_(other.settings_),
      help_(other.help_) {
  // Must follow the copy of binding_, because it corrects the linked field that this copy brought
  // along.
  CopyValueFrom(other);
  SetControlType(kData);
}

CPrintData::CPrintData(const CPrintData& other, ControlType type, std::int32_t systemColor)
    : CPrintData(other) {
  // Needed after the delegated copy, which has set kData. A negative colour index then keeps the
  // copied background.
  SetControlType(type);
  if (systemColor >= 0) Look().SetBkColor(qvtdraw::GetSysColor(systemColor));
}

CPrintData& CPrintData::operator=(const CPrintData& other) {
  // Without this test, self-assignment would lose the value: CopyValueFrom deletes the target's
  // buffer before it reads the source's.
  if (this == &other) return *this;
  CPrintFont::operator=(other);
  binding_ = other.binding_;
  settings_ = other.settings_;
  help_ = other.help_;
  link_ = other.link_;
  CopyValueFrom(other);
  return *this;
}

CPrintData::~CPrintData() { value_.Delete(); }

// Makes a deep copy of the value under this item's lock. A source without a buffer leaves the
// target without one too, with only length and type taken over.
void CPrintData::CopyValueFrom(const CPrintData& other) {
  CItemLock hold(Lock());
  value_.Delete();
  value_.SetLaTy(other.value_.GetLa(), other.value_.GetTy());
  if (other.value_.GetData() != nullptr) {
    // Length and type must be set before Alloc, which takes no size of its own. One byte more than
    // the length is copied: a length of 10 moves 11 bytes.
    std::memcpy(value_.Alloc(), other.value_.GetData(),
                static_cast<std::size_t>(other.value_.GetLa()) + 1);
  }
  DBFieldBase* const linked = other.binding_.GetLinkedField();
  // An item may be linked to its own value. Copying that pointer unchanged would tie the copy to
  // the other item's value, which may be destroyed earlier, so it is turned to this item's value;
  // a link to any other field is shared.
  binding_.SetLinkedField(linked == &other.value_ ? &value_ : linked);
}

CPrintData* CPrintData::IsCPrintData() { return this; }

const char* CPrintData::StandardSymbol() const { return "zzdata"; }

const char* CPrintData::ItemName() const { return "DatenFeld"; }

// Takes length, type, reference and type name from the field but allocates no value buffer and
// sets no link. The texts are built from pointer and length, so they do not rely on a terminating
// zero.
void CPrintData::Init(const DField& field, const CString& symbol) {
  value_.SetLaTy(field.GetLa(), field.GetTy());
  binding_.SetReference(
      CString(field.Symbol().GetData(), static_cast<std::size_t>(field.Symbol().Len())));
  SetSymbol(symbol);
  binding_.SetTypeName(
      CString(field.DefaultType().GetData(), static_cast<std::size_t>(field.DefaultType().Len())));
}

void CPrintData::serialize(persistent_store& store, direction dir) {
  CPrintFont::serialize(store, dir);
  if (dir == storing) {
    store << persistent_label{"CPrintData"} << binding_.GetReference() << binding_.GetDataScript()
          << value_.GetLa() << value_.GetTy() << settings_.GetFormatFlags() << help_.GetHelpId()
          << help_.GetHtmlHelpId() << settings_.GetSumTarget() << binding_.GetTypeName()
          << settings_.GetFunctionField()
          << persistent_label{"End CPrintData"};
    return;
  }
  std::int32_t length = 0;
  std::int32_t type = 0;
  CString reference;
  CString dataScript;
  store >> persistent_label{"CPrintData"} >> reference >> dataScript >> length >> type;
  binding_.SetReference(reference);
  binding_.SetDataScript(dataScript);
  // Checked before the old value is touched: a bad length throws while value and link are still
  // the old ones, though reference and data script have already been replaced.
  qvtprint::CheckStoredValueLength(length);
  {
    CItemLock hold(Lock());
    // A link to the item's own value is dropped before that value is deleted and sized anew; links
    // to other fields stay.
    if (binding_.GetLinkedField() == &value_) binding_.SetLinkedField(nullptr);
    value_.Delete();
    value_.SetLaTy(length, type);
    // Items loaded for the designer get no value buffer here and keep their shown text. Otherwise
    // a buffer is allocated and the old text cleared.
    if (!qvtprint::LoadsDesignerItems()) {
      value_.Alloc();
      ShownText().clear();
    }
  }
  std::int32_t formatFlags = 0;
  std::int32_t helpId = 0;
  CString htmlHelpId;
  CString sumTarget;
  CString typeName;
  CString functionField;
  store >> formatFlags >> helpId >> htmlHelpId >> sumTarget >> typeName >> functionField >>
      persistent_label{"End CPrintData"};
  settings_.SetFormatFlags(formatFlags);
  settings_.SetSumTarget(sumTarget);
  settings_.SetFunctionField(functionField);
  help_.SetHelpId(helpId);
  help_.SetHtmlHelpId(htmlHelpId);
  binding_.SetTypeName(typeName);
}

// Does nothing without a program or a bound data function, so the value stays as it was.
void CPrintData::Calculate(dvrun::MacMacro* program) {
  const ItemFunction entry = binding_.GetDataFunction();
  if (program != nullptr && entry != 0) RunItemFunction(*this, *program, entry);
}

void CPrintData::CalcFormat(dvrun::MacMacro* program) {
  CItemLock hold(Lock());
  const DBFieldBase* linked = binding_.GetLinkedField();
  // Skips an item linked to its own value, which needs no copy, and a linked field that holds no
  // data; in both cases the present value is kept.
  if (linked != nullptr && linked != &value_ && linked->GetData() != nullptr) {
    value_.Assign(linked->GetData());
  }
  // Runs after the copy so that the data function starts from the linked value, and before Format
  // so that the text shows the function's result.
  Calculate(program);
  Format();
}

// Takes no lock itself; the callers hold it. Unlike the copy in CalcFormat it also requires that
// this item already has a buffer.
void CPrintData::CopyLinkedValue() {
  const DBFieldBase* linked = binding_.GetLinkedField();
  if (linked != nullptr && linked != &value_ && linked->GetData() != nullptr &&
      value_.GetData() != nullptr) {
    value_.Copy(linked->GetData());
  }
}

void CPrintData::UpdateFromDB() {
  {
    CItemLock hold(Lock());
    CopyLinkedValue();
    Format();
  }
  // Called after the block has released the lock, so the control is not notified while the item is
  // held.
  link_.NotifyBoundControl();
}

bool CPrintData::IsEditEnabled(dvrun::MacMacro* program) {
  if (IsMorv()) return false;
  if (program == nullptr || link_.GetNoEditFunction() == 0) return true;
  // The function answers whether editing is forbidden: 0 enables it, any other result disables it.
  return RunItemFunction(*this, *program, link_.GetNoEditFunction()) == 0;
}

// Stops at the first hit. The data script is searched as a formula; the reference, sum target and
// function field as references.
bool CPrintData::SearchData(const CSearchDoc& search) {
  return CPrintItem::SearchData(search) || SearchItemText(search, kSearchFormulas, binding_.GetDataScript()) ||
         SearchItemText(search, kSearchReferences, binding_.GetReference()) ||
         SearchItemText(search, kSearchReferences, settings_.GetSumTarget()) ||
         SearchItemText(search, kSearchReferences, settings_.GetFunctionField());
}

void CPrintData::ChangeAppSymbol(const CString& oldPrefix, const CString& newPrefix) {
  CString reference = binding_.GetReference();
  // Only references of three or more characters are changed. With the old prefix "AB", "AB" alone
  // stays, while "ABx" gets the new prefix.
  if (reference.size() > 2 && reference.starts_with(oldPrefix)) {
    ReplaceItemSymbol(reference, newPrefix);
    binding_.SetReference(reference);
  }
}

CPrintBarcode::CPrintBarcode() : CPrintData(kBarcode), barcode_(std::make_unique<CBarcode>()) {}

// Each item owns its CBarcode, so the object is duplicated rather than shared; a change to the
// copy's barcode does not reach the source.
CPrintBarcode::CPrintBarcode(const CPrintBarcode& other)
    : CPrintData(other),
      barcodeText_(other.barcodeText_),
      barcode_(std::make_unique<CBarcode>(*other.barcode_)) {}

CPrintBarcode::CPrintBarcode(const CPrintData& data)
    : CPrintData(data), barcode_(std::make_unique<CBarcode>()) {}

CPrintBarcode& CPrintBarcode::operator=(const CPrintBarcode& other) {
  if (this == &other) return *this;
  CPrintData::operator=(other);
  barcodeText_ = other.barcodeText_;
  *barcode_ = *other.barcode_;
  return *this;
}

CPrintBarcode::~CPrintBarcode() = default;

const char* CPrintBarcode::StandardSymbol() const { return "zzbarcode"; }

const char* CPrintBarcode::ItemName() const { return "Barcode"; }

// The barcode object writes its own part between the label and the barcode text. Loading must call
// it at the same place, since the text and the four reserved numbers follow directly.
void CPrintBarcode::serialize(persistent_store& store, direction dir) {
  CPrintData::serialize(store, dir);
  if (dir == storing) {
    store << persistent_label{"CPrintBarcode"};
    barcode_->serialize(store, dir);
    store << barcodeText_;
    for (int i = 0; i < 4; ++i) store << std::int32_t{0};
    store << persistent_label{"End CPrintBarcode"};
    return;
  }
  std::int32_t reserved = 0;
  store >> persistent_label{"CPrintBarcode"};
  barcode_->serialize(store, dir);
  store >> barcodeText_;
  for (int i = 0; i < 4; ++i) store >> reserved;
  store >> persistent_label{"End CPrintBarcode"};
}
