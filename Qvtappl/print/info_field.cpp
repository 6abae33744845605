// CInfoField: the stored part, evaluation and formatting of a column's value.
#include "Qvtappl/print/info_field.h"

#include "Dvrun/host/mac_macro.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/print/print_load_mode.h"
#include "Qvtappl/print/print_store_internal.h"
#include "Qvtappl/fields/search_doc.h"
#include "Qvtappl/tools/tools_store.h"
#include "Qvtcom/store/persistent_stream.h"

namespace {

CString TextOf(const SString& text) {
  return CString(text.GetData(), static_cast<std::size_t>(text.Len()));
}

}  // namespace

CInfoField::CInfoField() : CPrintItem(kInfoField) {}

CInfoField::~CInfoField() { value_.Delete(); }

const char* CInfoField::StandardSymbol() const { return "zzinfo"; }

const char* CInfoField::ItemName() const { return "InfoFeld"; }

void CInfoField::Init(const DField& field, const CString& symbol) {
  value_.SetLaTy(field.GetLa(), field.GetTy());
  reference_ = TextOf(field.Symbol());
  SetSymbol(symbol);
  typeName_ = TextOf(field.DefaultType());
}

void CInfoField::serialize(persistent_store& store, direction dir) {
  CPrintItem::serialize(store, dir);
  if (dir == storing) {
    store << persistent_label{"CInfoField"} << reference_ << dataScript_ << value_.GetLa()
          << value_.GetTy() << std::int32_t{0} << std::int32_t{0} << typeName_ << header_ << width_
          << align_ << persistent_label{"CInfoField"};
    return;
  }
  std::int32_t length = 0;
  std::int32_t type = 0;
  std::int32_t reserved = 0;
  store >> persistent_label{"CInfoField"} >> reference_ >> dataScript_ >> length >> type;
  qvtprint::CheckStoredValueLength(length);
  if (linked_ == &value_) linked_ = nullptr;
  value_.Delete();
  value_.SetLaTy(length, type);
  if (!qvtprint::LoadsDesignerItems()) value_.Alloc();
  store >> reserved >> reserved >> typeName_ >> header_ >> width_ >> align_ >>
      persistent_label{"CInfoField"};
}

void CInfoField::Calculate(dvrun::MacMacro* program) {
  if (program != nullptr && dataFunction_ != 0) RunFunction(*program, dataFunction_);
}

void CInfoField::CalcFormat(dvrun::MacMacro* program) {
  if (linked_ != nullptr && linked_ != &value_ && linked_->GetData() != nullptr &&
      value_.GetData() != nullptr) {
    value_.Copy(linked_->GetData());
  }
  Calculate(program);
  Format();
}

void CInfoField::Format() {
  if (value_.GetData() == nullptr) return;
  switch (value_.GetType()) {
    case kFieldNumeric:
      value_.Format(value_.GetDouble());
      break;
    case kFieldYesNo:
      value_.Copy(value_.GetInt() != 0 ? "J" : "N");
      break;
    default:
      break;
  }
}

bool CInfoField::SearchData(const CSearchDoc& search) {
  return CPrintItem::SearchData(search) || SearchText(search, kSearchFormulas, dataScript_) ||
         SearchText(search, kSearchReferences, reference_) ||
         SearchText(search, kSearchTexts, header_);
}
