// The document operations scripts reach through the maintenance: a document application's
// documents are attached to it by the documents library (OperationsOf); without them a
// script's document operation answers 1.
#include <string>
#include <string_view>

#include "Qvt/app/document_operations.h"
#include "Qvt/app/maintenance/script/maintenance_script.h"
#include "Qvt/app/qvt_verw.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/mask/qvt_mask.h"

namespace {

constexpr int kNoDocuments = 1;
constexpr int kErrorNotDocuments = -2;
constexpr int kErrorKeyTooLong = -3;

}  // namespace

int MaintenanceScript::DVAppBelegInit(int function) {
  qvtdocs::DocumentOperations* documents = context_.DocumentOperations();
  return documents != nullptr ? documents->InitForScript(function) : kNoDocuments;
}

int MaintenanceScript::DVAppBelegStart(SString& text) {
  qvtdocs::DocumentOperations* documents = context_.DocumentOperations();
  QVTMask* main = context_.MaskAt(1);
  if (documents == nullptr || main == nullptr) return kNoDocuments;
  return documents->StartForScript(CString(text.View()), main->GetCurrent());
}

int MaintenanceScript::DVAppBelegSpeichern() {
  qvtdocs::DocumentOperations* documents = context_.DocumentOperations();
  return documents != nullptr ? documents->StoreForScript() : kNoDocuments;
}

int MaintenanceScript::DVAppBelegDrucken() {
  qvtdocs::DocumentOperations* documents = context_.DocumentOperations();
  if (documents == nullptr) return kNoDocuments;
  documents->PrintDocument();
  return 0;
}

int MaintenanceScript::DVAppBelegNummer() {
  qvtdocs::DocumentOperations* documents = context_.DocumentOperations();
  if (documents == nullptr) return kNoDocuments;
  documents->BelegNummer();
  return 0;
}

int MaintenanceScript::DVAppBelegNummerAnzeige() {
  qvtdocs::DocumentOperations* documents = context_.DocumentOperations();
  if (documents == nullptr) return kNoDocuments;
  documents->ShowDocumentNumber();
  return 0;
}

int MaintenanceScript::DVAppBelegLoad(SString& text) {
  QVTVerw* other = called_.SubMaintenance();
  if (other == nullptr) return 1;
  QVTMask* otherMain = other->Files().MaskAt(1);
  if (otherMain == nullptr || !otherMain->IsOpenFile() || context_.AppKind() != verwkind::kDocuments)
    return kErrorNotDocuments;
  DField* key = otherMain->FieldFace().KeyFields().KeyCount() > 0 ? otherMain->FieldFace().KeyFields().GetKeyField(otherMain->FieldFace(), 1) : nullptr;
  const std::string_view wanted = text.View();
  // A text longer than the key is refused, not written past it.
  if (key == nullptr || wanted.size() > static_cast<std::size_t>(key->GetLa())) return kErrorKeyTooLong;
  key->DBFieldBase::Copy(std::string(wanted).c_str());
  if (const int read = otherMain->Read(1, key, 0); read != 0) return read;
  return documents_.LoadOtherDocumentLines(*otherMain, true);
}
