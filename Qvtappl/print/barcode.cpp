// CBarcode: construction, properties and the stored form.
#include "Qvtappl/print/barcode.h"

#include "Qvtappl/print/barcode_tables_internal.h"
#include "Qvtappl/print/print_store_internal.h"
#include "Qvtappl/tools/tools_store.h"
#include "Qvtcom/store/persistent_stream.h"

namespace {

// Implements the barcode's stored form, the limited module setter and the lookup of symbology
// names. serialize writes and reads the fields in one fixed order, so a change to the storing half
// needs the same change in the loading half. The pattern and the element widths are not stored;
// they are worked out again from the loaded fields.
constexpr std::int32_t kMinModule = 1;
constexpr std::int32_t kMaxModule = 49;

}  // namespace

CBarcode::CBarcode() = default;
CBarcode::~CBarcode() = default;

std::int16_t CBarcode::version() const { return 1; }

void CBarcode::SetModul(std::int32_t module) {
  if (module >= kMinModule && module <= kMaxModule) module_ = module;
}

std::int32_t CBarcode::GetBarTypeCount() { return qvtprint::kOfferedSymbologyCount; }

// Reaches the whole table, beyond the count GetBarTypeCount offers, so SymbologyName also names a
// stored symbology that is not on offer.
CString CBarcode::GetBarTypeString(std::int32_t index) {
  const qvtprint::Symbology* symbology = qvtprint::SymbologyAt(index);
  return symbology != nullptr ? CString(symbology->name) : CString();
}

CString CBarcode::SymbologyName() const { return GetBarTypeString(symbology_); }

void CBarcode::serialize(persistent_store& store, direction dir) {
  persistent::serialize(store, dir);
  if (dir == storing) {
    store << persistent_label{"CBarcode"} << symbology_;
    qvtprint::StoreDouble(store, angle_);
    qvtprint::StoreYesNo(store, checkDigit_);
    store << checksumType_;
    qvtprint::StoreUnsigned(store, spaceColor_);
    qvtprint::StoreUnsigned(store, barColor_);
    store << height_ << module_;
    qvtprint::StoreDouble(store, ratio_);
    // Loading reads these four placeholders into throwaway variables; leaving one out would put
    // the end label out of step.
    store << text_ << showText_ << std::int32_t{0} << std::int32_t{0} << CString() << CString()
          << persistent_label{"End CPrintItem"};
    return;
  }
  std::int32_t module = 0;
  std::int32_t reserved = 0;
  CString reservedText;
  store >> persistent_label{"CBarcode"} >> symbology_;
  angle_ = qvtprint::LoadDouble(store);
  checkDigit_ = qvtprint::LoadYesNo(store);
  store >> checksumType_;
  spaceColor_ = qvtprint::LoadUnsigned(store);
  barColor_ = qvtprint::LoadUnsigned(store);
  store >> height_ >> module;
  // An out-of-range stored value leaves the module this object already had, 10 for a new one.
  SetModul(module);
  ratio_ = qvtprint::LoadDouble(store);
  store >> text_ >> showText_ >> reserved >> reserved >> reservedText >> reservedText >>
      persistent_label{"End CPrintItem"};
}
