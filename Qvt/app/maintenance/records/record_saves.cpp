// Saving the record of a plain application: a changed key is kept as a copy after the
// question, a new record takes its number from the counter, then the checks (an empty or
// taken key, the order number, hook 3), the lines written back whole, the write and the
// record read back in key entry.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Qvt/app/field_codes.h"
#include "Qvt/app/maintenance/records/record_entry.h"
#include "Qvt/app/maintenance/records/record_entry_internal.h"
#include "Qvt/app/qvt_verw.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/mask/mask_key.h"
#include "Qvtappl/mask/mask_line_store.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtappl/program/message_box.h"
#include "Qvtcom/base/text_fields.h"
#include "Qvtcom/store/qvterror.h"

using namespace recordentry;

namespace {

constexpr std::int32_t kIdentitySaved = 42;  // the field that marks a saved record
constexpr std::int32_t kIdentityOrderNumber = 44;
constexpr std::int32_t kFileCounter = 23;  // the file set's counter mask
constexpr int kMessageKeyTaken = 57;
constexpr int kMessageOrderGroupEmpty = 61;
constexpr int kMessageOrderCounterMissing = 62;

constexpr const char* kTextKeyMissing = "Bitte zuerst den Schl\xFCssel eingeben !";
constexpr const char* kTextKeyChanged = "%.18s/%.18s: Schl\xFCssel ge\xE4ndert ! Duplizieren ?";

// The field of mask in front of field; null for the first or a field of another mask.
DField* FieldBefore(const QVTMask& mask, const DField* field) {
  for (std::int32_t n = 2; n <= mask.FieldCount(); ++n)
    if (mask.FieldFace().FieldAt(n) == field) return mask.FieldFace().FieldAt(n - 1);
  return nullptr;
}

}  // namespace

int RecordEntry::Save() {
  QVTMask* main = context_.MaskAt(1);
  if (main == nullptr || !main->IsOpenFile()) {
    context_.Refuse();
    return 0;
  }
  record_.pageIndex = 1;
  context_.ShowPage(1);
  context_.OnSaveBegin();
  bool asNew = record_.status != 2;
  const bool keyChanged = record_.status == 2 && main->KeyChange(1) != 0;
  if (keyChanged) {
    if (record_.fullAccess == 0) {
      context_.Refuse();
      return 0;
    }
    char question[256];
    DField* first = context_.KeyFieldOf(1);
    std::snprintf(question, sizeof question, kTextKeyChanged,
                  Trimmed(record_.searchKey != nullptr ? record_.searchKey->GetKey() : "").c_str(),
                  Trimmed(first != nullptr ? first->GetData() : "").c_str());
    if (QVTMessageBox(question, kMbYesNo | kMbIconInformation, context_.MessageParent()) != kIdYes) return 0;
    if (record_.hasPositions != 0)
      if (QVTMask* positions = context_.MaskAt(2)) positions->Lines().ClearLinks(0);
    main->UnLockCurrent();
    asNew = true;
  }
  if (AutoKeyApplies()) {
    // The number is taken before the checks: a save refused later keeps it in the key
    // field, and the next try saves under it; no number is handed out twice.
    parameters_.dp_update(main);
    const DField* counter = parameters_.FileParameter("dpbelegnr");
    context_.KeyFieldOf(1)->Copy(
        static_cast<double>(counter != nullptr && counter->GetData() != nullptr ? std::atol(counter->GetData()) : 0));
  }
  // A new record under an empty key could never be read by its key again.
  if (DField* key = context_.KeyFieldOf(1); asNew && key != nullptr && key->IsEmpty()) {
    QVTMessageBox(kTextKeyMissing, kMbIconExclamation, context_.MessageParent());
    return 0;
  }
  if (asNew && main->IsUniq() == 0) {
    DField* key = context_.KeyFieldOf(1);
    context_.ShowNumbered(kMessageKeyTaken, Trimmed(key != nullptr ? key->GetData() : ""));
    return 0;
  }
  if (!FillOrderNumber()) return 0;
  const int hook = context_.RunHook(kHookBeforeSave);
  if (hook != -1 && hook <= 0) {
    QVTMessageBox(kTextCannotSave, kMbIconExclamation, context_.MessageParent());
    return 0;
  }
  if (record_.fullAccess != 0 && record_.hasPositions != 0) {
    QVTMask* positions = context_.MaskAt(2);
    const std::int32_t lines = positions != nullptr && positions->Lines().IsValid() ? positions->Lines().Count() : 0;
    if (lines > 0 && (ParameterNumber(parameters_, "panabere") & kLinesHookFlag) != 0) {
      positions->Lines().Read(1);  // line 1 is the current one for the hook
      context_.RunHook(kHookBeforeLinesSaved);
    }
    // The record and its lines; a chain that was not read whole is not stored.
    try {
      if (context_.WriteX(lines) != 0) {
        QVTMessageBox(kTextCannotSave, kMbIconExclamation, context_.MessageParent());
        return 0;
      }
    } catch (const QVTError& error) {
      QVTMessageBox((std::string(kTextCannotSave) + "\n" + error.what()).c_str(), kMbIconExclamation,
                    context_.MessageParent());
      return 0;
    }
  }
  if (DField* saved = context_.JobField(kIdentitySaved)) saved->Copy("1");
  if (keyChanged) {
    context_.RunHook(kHookOnDuplicateAuto);
    context_.RunHook(kHookOnDuplicate);
  }
  // A new record: the table forgets its current record, the fields stay. A changed key
  // kept as a copy leaves the table on the record copied: the write stores the copy as a
  // new record and runs the table definition's own duplicate hooks first.
  if (asNew && !keyChanged) main->File()->Invalidate();
  std::int64_t position = 0;
  // The write is synchronous: the record is read back only after it is complete.
  if (main->Write(&position) != 0) {
    QVTMessageBox(kTextCannotSave, kMbIconExclamation, context_.MessageParent());
    return 0;
  }
  record_.lockState = 0;
  if (position == 0) position = main->GetCurrent();
  const int read = main->DRead(&position, 0);
  if (read == 0) main->ReadKeyPath(record_.keyNumber);
  AfterRead(read, 1);
  return 1;
}

bool RecordEntry::FillOrderNumber() {
  DField* order = context_.JobField(kIdentityOrderNumber);
  QVTMask* counter = context_.RoleMask(kFileCounter);
  if (ParameterNumber(parameters_, "paauftragnr") == 0 || order == nullptr || counter == nullptr) return true;
  // The number counts per group: the field in front of the order number names it.
  QVTMask* main = context_.MaskAt(1);
  DField* group = main != nullptr ? FieldBefore(*main, order) : nullptr;
  if (group == nullptr || Trimmed(group->GetData()).empty()) {
    context_.ShowNumbered(kMessageOrderGroupEmpty, CString());
    return false;
  }
  if (!Trimmed(order->GetData()).empty() && std::atol(order->GetData()) != 0) return true;
  const char* next = counter->ReadCounter(1, group);
  if (next == nullptr) {
    context_.ShowNumbered(kMessageOrderCounterMissing, Trimmed(group->GetData()));
    return false;
  }
  order->Copy(static_cast<double>(std::atol(next)));
  std::string text = order->GetData();
  fillnull(text.data());
  order->DBFieldBase::Copy(text.c_str());
  return true;
}
