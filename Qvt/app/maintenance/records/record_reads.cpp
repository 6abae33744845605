// Reading in key entry: by the key typed, browsing from the record shown, and what every
// read ends with: the record found shown in key entry, or for a key not found the free
// entry of a new record under it (documents ask first, or refuse a typed number).
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "Qvt/app/document_operations.h"
#include "Qvt/app/maintenance/records/record_entry.h"
#include "Qvt/app/maintenance/records/record_entry_internal.h"
#include "Qvt/app/pages/app_pages.h"
#include "Qvt/app/qvt_verw.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/mask/mask_key.h"
#include "Qvtappl/mask/mask_line_store.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtappl/program/message_box.h"
#include "Qvtdb/fields/qvtdbkey.h"

using namespace recordentry;

namespace {

constexpr int kMessageDocumentNotFound = 24;
constexpr const char* kTextNotFound = "%s : nicht gefunden. Freie Eingabe ? ";

// The number of field in mask; 0 for a field of another mask.
std::int32_t FieldIndexIn(const QVTMask& mask, const DField* field) {
  for (std::int32_t n = 1; n <= mask.FieldCount(); ++n)
    if (mask.FieldAt(n) == field) return n;
  return 0;
}

// Whether key is the stored key in key path of mask's current record.
bool IsKeyOfCurrent(QVTMask& mask, std::int32_t path, const QVTMaskKey& key) {
  const char* bytes = key.GetKey();
  if (bytes == nullptr || path < 1) return false;
  QVTDBKey* stored = mask.MakeOldDBKey(path);
  const bool same = stored->Compare(bytes + key.PrefixLength(), 0) == 0;
  QVTMask::DeleteDBKey(stored);
  return same;
}

}  // namespace

void RecordEntry::ReadByKey() {
  QVTMask* main = verw_.MaskAt(1);
  if (main == nullptr || !main->IsOpenFile() || verw_.KeyFieldOf(verw_.keyNumber_) == nullptr) {
    verw_.Refuse();
    return;
  }
  if (verw_.keyMask_ != nullptr && verw_.keyMask_ != main) {
    // A reference for a new document, or another one for the document read: the
    // reference mask reads the key typed into the main mask's reference key field.
    if (!verw_.keyMask_->IsOpenFile()) {
      verw_.Refuse();
      return;
    }
    verw_.searchKey_ = std::make_unique<QVTMaskKey>(*main, verw_.keyNumber_);  // the text of a question
    AfterRead(verw_.keyMask_->Read(verw_.keyNumberInMask_, verw_.KeyFieldOf(verw_.keyNumber_), 0), 1);
    return;
  }
  verw_.keyMask_ = main;
  auto key = std::make_unique<QVTMaskKey>(*main, verw_.keyNumberInMask_);
  // The key of the record shown, entered again: that record, not the first of the key.
  // The record shown is the table's current one, whose stored key counts (a save under a
  // changed key shows another record than the one last searched).
  const std::int32_t state = verw_.recordState_;
  if ((state == 2 || state == 3) && main->GetCurrent() != 0 && IsKeyOfCurrent(*main, verw_.keyNumberInMask_, *key))
    key->SetPosition(main->GetCurrent());
  verw_.searchKey_ = std::move(key);
  AfterRead(main->Read(verw_.keyNumberInMask_, *verw_.searchKey_), 1);
}

void RecordEntry::ReadNext() {
  if ((verw_.recordState_ != 2 && verw_.recordState_ != 3) || verw_.keyMask_ == nullptr) {
    verw_.Refuse();
    return;
  }
  AfterRead(verw_.keyMask_->ReadNext(), 0);
}

void RecordEntry::ReadPrevious() {
  if ((verw_.recordState_ != 2 && verw_.recordState_ != 3) || verw_.keyMask_ == nullptr) {
    verw_.Refuse();
    return;
  }
  AfterRead(verw_.keyMask_->ReadLast(), 0);
}

void RecordEntry::AfterRead(int result, int origin) {
  if (verw_.GetAppMode() != verwmode::kKeyEditor && verw_.hasPositions_ != 0) {
    if (QVTMask* positions = verw_.MaskAt(2); positions != nullptr && positions->Lines().IsValid()) {
      positions->Lines().Clear();
      verw_.Lines().ClearLineRows();
    }
  }
  verw_.recordState_ = 0;
  if (result != 0)
    RecordNotFound(origin);
  else
    RecordFound();
  verw_.RunHook(kHookAfterLoad);
  verw_.SetChanged(false);
}

void RecordEntry::RecordFound() {
  verw_.recordState_ = 2;
  QVTMask* main = verw_.MaskAt(1);
  const auto documents = [this] { return verw_.AppKind() == verwkind::kDocuments; };
  if (documents() && main != nullptr && verw_.keyMask_ == main) {
    // The document read is the one worked on, under the number it was read as.
    // The document's function is its head's kind (field 4).
    verw_.docFunction_ = main->GetJobA();
    if (qvtdocs::DocumentOperations* operations = qvtdocs::OperationsOf(verw_)) {
      operations->SetLockedDocument(main->GetCurrent());
      DField* number = verw_.KeyFieldOf(1);
      operations->SetSourceNumber(Trimmed(number != nullptr ? number->GetData() : ""));
    }
    verw_.Documents().ReadReference();
  } else if (documents() && main != nullptr && verw_.keyMask_ != nullptr) {
    // Read through the reference mask: a document for that reference is prepared.
    LoadPresetsAndAutoKey();
    verw_.SetCopy(*main, 1, 0);
  }
  if (main != nullptr) verw_.SetCopy(*main, 1, kCopyOnRead);
  verw_.FlushControlRefresh();
  const int initialised = verw_.RunHook(kHookOnInitRecord);
  verw_.FlushControlRefresh();
  // A document the hook marks is edited without the checks and the lock of a read one.
  if (documents() && initialised > 1) verw_.recordState_ = 3;
  verw_.Pages().UpdateControls(true);
  verw_.StartKeyEntry();
}

void RecordEntry::RecordNotFound(int origin) {
  QVTMask* main = verw_.MaskAt(1);
  if (origin != 1 || main == nullptr) {
    if (origin == 0) {
      verw_.RunHook(kHookAfterLoad);
      verw_.Refuse();
    }
    verw_.RestartEntry(verw_.AppKind(), verw_.FunctionNumber());
    return;
  }
  const auto documents = [this] { return verw_.AppKind() == verwkind::kDocuments; };
  if (documents() && verw_.keyMask_ == main) {
    // A document number that is not stored: no free entry under a typed number. The
    // failed read emptied the key field; the message names the number looked for.
    verw_.ShowNumbered(kMessageDocumentNotFound,
                       Trimmed(verw_.searchKey_ != nullptr ? verw_.searchKey_->GetKey() : ""));
    verw_.RestartEntry(verw_.AppKind(), verw_.FunctionNumber());
    return;
  }
  bool freeEntry = verw_.keyNumber_ == 1;
  if (documents()) {
    // Documents ask, unless the function forbids free entry ("pafksperren").
    const DField* locked = verw_.DocumentParameter("pafksperren");
    const bool forbidden = locked != nullptr && locked->GetData() != nullptr && std::atoi(locked->GetData()) != 0;
    freeEntry = false;
    if (!forbidden && verw_.searchKey_ != nullptr) {
      verw_.Refuse();
      char question[512];
      std::snprintf(question, sizeof question, kTextNotFound, Trimmed(verw_.searchKey_->GetKey()).c_str());
      freeEntry = QVTMessageBox(question, kMbYesNo | kMbIconInformation, verw_.BaseWindow()) == kIdYes;
    }
  }
  const std::int32_t kept = verw_.keyNumber_;
  verw_.Reset();
  verw_.keyNumber_ = kept;
  verw_.keyNumberInMask_ = kept;
  if (freeEntry && verw_.searchKey_ != nullptr) {
    if (documents()) verw_.docFunction_ = verw_.FunctionNumber();
    verw_.recordState_ = 1;
    verw_.keyField_ = verw_.KeyFieldOf(verw_.keyNumber_);
    DField* lastKeyPart =
        verw_.keyField_ != nullptr ? verw_.searchKey_->Key2Fields(verw_.keyField_, kKeyFieldFlag) : nullptr;
    if (documents()) {
      verw_.SetCopy(*main, 1, 0);
    } else {
      // The key parts keep what was typed; the copy rules fill the fields behind them.
      const std::int32_t last = lastKeyPart != nullptr ? FieldIndexIn(*main, lastKeyPart) : 0;
      verw_.SetCopy(*main, last + 1, 0);
      verw_.Recalc(main, nullptr);
    }
    verw_.Pages().UpdateControls(true);
  }
  verw_.StartKeyEntry();
}
