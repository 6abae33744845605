// CInfoField: the stored part, evaluation and formatting of a column's value.
#include "Qvtappl/print/info_field.h"

#include "Dvrun/host/mac_macro.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/print/item_script.h"
#include "Qvtappl/print/print_load_mode.h"
#include "Qvtappl/print/print_store_internal.h"
#include "Qvtappl/fields/search_doc.h"
#include "Qvtappl/tools/tools_store.h"
#include "Qvtcom/store/persistent_stream.h"

namespace {

// Carries a column's value from its source to display text: Init binds the column to a field,
// serialize stores the binding and the value's length and type but not its data, and CalcFormat
// refreshes the value. CalcFormat copies first, then runs the script function, then formats, so
// formatting works on what both earlier steps left. The copy and the formatting are skipped while
// the value has no buffer.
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
  binding_.SetReference(TextOf(field.Symbol()));
  SetSymbol(symbol);
  binding_.SetTypeName(TextOf(field.DefaultType()));
}

void CInfoField::serialize(persistent_store& store, direction dir) {
  CPrintItem::serialize(store, dir);
  if (dir == storing) {
    store << persistent_label{"CInfoField"} << binding_.GetReference() << binding_.GetDataScript()
          << value_.GetLa() << value_.GetTy() << std::int32_t{0} << std::int32_t{0}
          << binding_.GetTypeName() << header_ << width_ << align_ << persistent_label{"CInfoField"};
    return;
  }
  std::int32_t length = 0;
  std::int32_t type = 0;
  std::int32_t reserved = 0;
  CString reference;
  CString dataScript;
  store >> persistent_label{"CInfoField"} >> reference >> dataScript >> length >> type;
  binding_.SetReference(reference);
  binding_.SetDataScript(dataScript);
  // The length is checked before it shapes the value, so a refused length never reaches Alloc.
  qvtprint::CheckStoredValueLength(length);
  // A link to the column's own value is dropped before that value is deleted; a link to another
  // field stays.
  if (binding_.GetLinkedField() == &value_) binding_.SetLinkedField(nullptr);
  value_.Delete();
  value_.SetLaTy(length, type);
  // A designer load skips the buffer here and keeps only length and type.
  if (!qvtprint::LoadsDesignerItems()) value_.Alloc();
  CString typeName;
  // Both reserved numbers are read into one variable and dropped; reading them keeps the stream in
  // step with the two zeros written.
  store >> reserved >> reserved >> typeName >> header_ >> width_ >> align_ >>
      persistent_label{"CInfoField"};
  binding_.SetTypeName(typeName);
}

void CInfoField::Calculate(dvrun::MacMacro* program) {
  const ItemFunction entry = binding_.GetDataFunction();
  if (program != nullptr && entry != 0) RunItemFunction(*this, *program, entry);
}

void CInfoField::CalcFormat(dvrun::MacMacro* program) {
  const DBFieldBase* linked = binding_.GetLinkedField();
  // A link to the column's own value is left out, as it would copy the buffer onto itself.
  if (linked != nullptr && linked != &value_ && linked->GetData() != nullptr &&
      value_.GetData() != nullptr) {
    value_.Copy(linked->GetData());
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
      // 0 becomes "N"; any other number, such as 1 or -1, becomes "J".
      value_.Copy(value_.GetInt() != 0 ? "J" : "N");
      break;
    default:
      break;
  }
}

// The first match ends the search, so later texts are not looked at.
bool CInfoField::SearchData(const CSearchDoc& search) {
  return CPrintItem::SearchData(search) || SearchItemText(search, kSearchFormulas, binding_.GetDataScript()) ||
         SearchItemText(search, kSearchReferences, binding_.GetReference()) ||
         SearchItemText(search, kSearchTexts, header_);
}
