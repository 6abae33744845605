/*
 * Turns a form document into the columns and rows of a list of records. Load builds a new
 * document, binds it to the application and the mask and collects the info fields of one group.
 * For each record Accept then evaluates the document's condition, and Cells recalculates the group
 * and reads the collected fields in the order of the columns. Without a document Cells gives no
 * row, while Accept takes the record. The field and group pointers point into the document and
 * must never outlive it.
 */
#include "Qvt/windows/reports/info_list_form.h"

#include <algorithm>
#include <cstring>

#include "Dvrun/host/cell.h"
#include "Dvrun/host/mac_macro.h"
#include "Qvt/reports/daout/data_out_kinds.h"
#include "Qvtappl/app/base_app.h"
#include "Qvtappl/docs/doc_file.h"
#include "Qvtappl/forms/group_kinds.h"
#include "Qvtappl/forms/print_doc.h"
#include "Qvtappl/forms/print_group.h"
#include "Qvtappl/print/info_field.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/fields/field_type.h"

namespace {

// A cell as the list shows it: without trailing blanks, a number with its decimal comma
// ("0,25"), as the forms print it.
std::string ShownCell(const DBFieldBase& field) {
  const char* data = field.GetData();
  if (data == nullptr) return {};
  // The length ends at the first zero byte or at the field's length, whichever comes first, so a
  // field filled to its full width needs no terminator. A negative length counts as 0.
  return DecimalCommaValue(std::string_view(data, strnlen(data, static_cast<std::size_t>(std::max(field.GetLa(), 0)))),
                           field.GetType());
}

// The name shown in the load message: the file name without its folder.
std::string FileName(const std::string& path) {
  const auto slash = path.find_last_of("\\/");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

InfoListForm::InfoListForm() = default;
InfoListForm::~InfoListForm() = default;

std::string InfoListForm::DefaultPath(QVTBaseApp& app) {
  SString name((app.GetBaseShortName() + ".br").c_str());
  const SString path = app.FindUserFormular(name);
  return std::string(path.GetData(), static_cast<std::size_t>(path.Len()));
}

std::string InfoListForm::Load(QVTBaseApp& app, QVTMask& mask, const std::string& path,
                               const std::string& tempString) {
  // The pointers into the old document go before it is replaced. group_ is set again only at the
  // very end, so whichever way a load fails, Loaded() answers false and Cells() gives no row.
  group_ = nullptr;
  fields_.clear();
  columns_.clear();
  app_ = &app;
  mask_ = &mask;
  // A new document each time: a reload after the designer starts from a clean slate.
  doc_ = std::make_unique<QVTPrintDoc>();
  doc_->SetDesignerDocument(false);
  try {
    LoadDocumentFile(*doc_, path.c_str());
  } catch (...) {
    doc_.reset();
    return "Fehler beim Laden des Formulars " + FileName(path);
  }
  try {
    doc_->Initialize(&app, FileName(path).c_str());
  } catch (const QVTError& error) {  // SymbolNotFound too: its own text
    doc_.reset();
    return error.ErrorText().GetData();
  }

  CPrintGroup* group = doc_->FindGroup(kGroupScreenInfo);
  if (group == nullptr) {
    doc_.reset();
    return "Fehler beim Laden des Formulars " + FileName(path);
  }
  group->Init(doc_->GetMac());
  for (const auto& item : group->GetItemList()) {
    auto* field = dynamic_cast<CInfoField*>(item.get());
    if (field == nullptr) continue;
    const std::string reference = field->Binding().GetReference();
    // The first two characters are looked up as the table's file name; a shorter reference names
    // no table and marks no chain.
    if (reference.size() >= 2) {
      // A column of a chained table: the chain reads that table's record with every record.
      QVTMask* table = app.Files().FindFile(reference.substr(0, 2).c_str());
      AppFiles::ChainInfo* chain = table != nullptr ? app.Files().Chain(table) : nullptr;
      if (chain != nullptr && chain->kind == AppFiles::kChainComplete) chain->inUse = 1;
    }
    // The linked field, where there is one, decides only the alignment. The text shown comes from
    // GetValue() in Cells().
    const DBFieldBase* bound = field->Binding().GetLinkedField() != nullptr ? field->Binding().GetLinkedField() : &field->GetValue();
    columns_.push_back({field->GetText(), field->GetWidth(), IsNumericType(bound->GetTy())});
    fields_.push_back(field);
  }
  doc_->SetStringVariable(kVarTempString, tempString.c_str());
  group_ = group;
  return {};
}

std::optional<std::vector<std::string>> InfoListForm::Cells() {
  if (group_ == nullptr) return std::nullopt;
  dvrun::MacMacro* program = doc_->GetMac();
  group_->CalcFormat(program);
  if (!group_->IsVisible(program)) return std::nullopt;
  std::vector<std::string> row;
  row.reserve(fields_.size());
  for (CInfoField* field : fields_) row.push_back(ShownCell(field->GetValue()));
  return row;
}

bool InfoListForm::Accept() {
  if (doc_ == nullptr || app_ == nullptr || mask_ == nullptr) return true;
  // The copy is made even when the document has no condition, since that test comes after it.
  // Cells() makes no copy of its own.
  app_->SetCopy(*mask_, 1, 384);
  const auto condition = doc_->GetConditionFunction();
  dvrun::MacMacro* program = doc_->GetMac();
  if (condition == 0 || program == nullptr) return true;
  return program->ExecAt(condition)->integer != 0;
}
