// Reading in key entry: by the key typed, browsing from the record shown, and what every
// read ends with: the record found shown in key entry, or for a key not found the free
// entry of a new record under it (documents ask first, or refuse a typed number).
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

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
#include "Qvtappl/mask/mask_job_fields.h"
#include "Qvtappl/mask/mask_table_keys.h"

using namespace recordentry;

namespace {

constexpr int kMessageDocumentNotFound = 24;
// The origin of a read chosen in the info list over the key (the others: 1 by key, 0
// browsing).
constexpr int kOriginInfoList = 2;
constexpr const char* kTextNotFound = "%s : nicht gefunden. Freie Eingabe ? ";
constexpr const char* kTextNoDocumentNumber = "Bitte eine Belegnummer eingeben.";

// The number of field in mask; 0 for a field of another mask.
std::int32_t FieldIndexIn(const QVTMask& mask, const DField* field) {
  for (std::int32_t n = 1; n <= mask.FieldCount(); ++n)
    if (mask.FieldFace().FieldAt(n) == field) return n;
  return 0;
}

// Whether key is the stored key in key path of mask's current record.
bool IsKeyOfCurrent(QVTMask& mask, std::int32_t path, const QVTMaskKey& key) {
  const char* bytes = key.GetKey();
  if (bytes == nullptr || path < 1) return false;
  QVTDBKey* stored = masktable::MakeOldDBKey(mask, path);
  const bool same = stored->Compare(bytes + key.PrefixLength(), 0) == 0;
  masktable::DeleteDBKey(stored);
  return same;
}

}  // namespace

void RecordEntry::ReadByKey() {
  QVTMask* main = context_.MaskAt(1);
  if (main == nullptr || !main->IsOpenFile() || context_.KeyFieldOf(record_.keyNumber) == nullptr) {
    context_.Refuse();
    return;
  }
  if (record_.keyMask != nullptr && record_.keyMask != main) {
    // A reference for a new document, or another one for the document read: the
    // reference mask reads the key typed into the main mask's reference key field.
    if (!record_.keyMask->IsOpenFile()) {
      context_.Refuse();
      return;
    }
    record_.searchKey = std::make_unique<QVTMaskKey>(main->FieldFace(), record_.keyNumber);  // the text of a question
    AfterRead(record_.keyMask->Read(record_.keyNumberInMask, context_.KeyFieldOf(record_.keyNumber), 0), 1);
    return;
  }
  record_.keyMask = main;
  auto key = std::make_unique<QVTMaskKey>(main->FieldFace(), record_.keyNumberInMask);
  // The key of the record shown, entered again: that record, not the first of the key.
  // The record shown is the table's current one, whose stored key counts (a save under a
  // changed key shows another record than the one last searched).
  const std::int32_t state = record_.status;
  if ((state == 2 || state == 3) && main->GetCurrent() != 0 && IsKeyOfCurrent(*main, record_.keyNumberInMask, *key))
    key->SetPosition(main->GetCurrent());
  record_.searchKey = std::move(key);
  AfterRead(main->Read(record_.keyNumberInMask, *record_.searchKey), 1);
}

void RecordEntry::ReadShownAgain() {
  QVTMask* main = context_.MaskAt(1);
  if (context_.GetAppMode() != verwmode::kKeyEntry || record_.status != 2 || context_.AppKind() == verwkind::kDocuments ||
      main == nullptr || !main->IsOpenFile() || record_.keyMask != main)
    return;
  std::int64_t position = main->GetCurrent();
  if (position == 0) return;
  // A key typed over the record's own is the user's: it stays for the read by key.
  const QVTMaskKey typed(main->FieldFace(), record_.keyNumberInMask);
  if (!IsKeyOfCurrent(*main, record_.keyNumberInMask, typed)) return;
  const std::string shown(main->RecordBuffer(), static_cast<std::size_t>(main->BufferLength()));
  const int read = main->DRead(&position, 0);
  if (read == 0) {
    main->ReadKeyPath(record_.keyNumberInMask);
    if (std::string_view(main->RecordBuffer(), shown.size()) == shown) return;
  }
  AfterRead(read, 1);
}

void RecordEntry::ReadNext() {
  if ((record_.status != 2 && record_.status != 3) || record_.keyMask == nullptr) {
    context_.Refuse();
    return;
  }
  AfterRead(record_.keyMask->ReadNext(), 0);
}

void RecordEntry::ReadPrevious() {
  if ((record_.status != 2 && record_.status != 3) || record_.keyMask == nullptr) {
    context_.Refuse();
    return;
  }
  AfterRead(record_.keyMask->ReadLast(), 0);
}

void RecordEntry::AfterRead(int result, int origin) {
  if (context_.GetAppMode() != verwmode::kKeyEditor && record_.hasPositions != 0) {
    if (QVTMask* positions = context_.MaskAt(2); positions != nullptr && positions->Lines().IsValid()) {
      positions->Lines().Clear();
      context_.ClearLineRows();
    }
  }
  record_.status = 0;
  if (result != 0)
    RecordNotFound(origin);
  else
    RecordFound();
  context_.RunHook(kHookAfterLoad);
  context_.SetChanged(false);
}

void RecordEntry::RecordFound() {
  record_.status = 2;
  QVTMask* main = context_.MaskAt(1);
  const auto documents = [this] { return context_.AppKind() == verwkind::kDocuments; };
  if (documents() && main != nullptr && record_.keyMask == main) {
    // The document read is the one worked on, under the number it was read as.
    // The document's function is its head's kind (field 4).
    record_.docFunction = maskjob::GetJobA(*main);
    if (qvtdocs::DocumentOperations* operations = context_.DocumentOperations()) {
      operations->SetLockedDocument(main->GetCurrent());
      DField* number = context_.KeyFieldOf(1);
      operations->SetSourceNumber(Trimmed(number != nullptr ? number->GetData() : ""));
    }
    documents_.ReadReference();
  } else if (documents() && main != nullptr && record_.keyMask != nullptr) {
    // Read through the reference mask: a document for that reference is prepared.
    LoadPresetsAndAutoKey();
    context_.SetCopy(*main, 1, 0);
  }
  if (main != nullptr) context_.SetCopy(*main, 1, kCopyOnRead);
  context_.FlushControlRefresh();
  const int initialised = context_.RunHook(kHookOnInitRecord);
  context_.FlushControlRefresh();
  // A document the hook marks is edited without the checks and the lock of a read one.
  if (documents() && initialised > 1) record_.status = 3;
  pages_.UpdateControls(true);
  if (main != nullptr && record_.keyMask == main) ShowReadLines();
  context_.StartKeyEntry();
}

void RecordEntry::ShowReadLines() {
  QVTMask* positions = record_.hasPositions != 0 ? context_.MaskAt(2) : nullptr;
  if (context_.GetAppMode() == verwmode::kKeyEditor || positions == nullptr || !positions->Lines().IsValid()) return;
  if (positions->Lines().Count() == 0) {
    const int last = context_.ReadX(0, 0);
    // A buffer too small shows none here; the change says so (message 26).
    positions->Lines().SetCount(last < 0 ? 0 : last);
  }
  context_.ShowStoredLines();
}

void RecordEntry::RecordNotFound(int origin) {
  QVTMask* main = context_.MaskAt(1);
  const auto documents = [this] { return context_.AppKind() == verwkind::kDocuments; };
  if (documents() && main != nullptr && record_.keyMask == main && origin != kOriginInfoList) {
    // A document number that is not stored: no free entry under a typed number. The
    // failed read emptied the key field; the message names the number looked for, or,
    // browsing past the documents, what the key field holds.
    DField* number = context_.KeyFieldOf(1);
    std::string shown = origin == 1 && record_.searchKey != nullptr ? Trimmed(record_.searchKey->GetKey())
                                                                   : Trimmed(number != nullptr ? number->GetData() : "");
    // A number is named as typed, without the blanks that align it in its field.
    shown.erase(0, shown.find_first_not_of(' ') == std::string::npos ? shown.size() : shown.find_first_not_of(' '));
    // An empty number field reads as the number 0, which no document has: the person
    // is asked for a number instead of being told that "Beleg 0" is missing.
    if (origin == 1 && (shown.empty() || shown.find_first_not_of("0") == std::string::npos))
      QVTMessageBox(kTextNoDocumentNumber, kMbOk | kMbIconInformation, context_.MessageParent());
    else
      context_.ShowNumbered(kMessageDocumentNotFound, shown);
    context_.RestartFunction();
    return;
  }
  if (origin != 1 || main == nullptr) {
    if (origin == 0) {
      context_.RunHook(kHookAfterLoad);
      context_.Refuse();
    }
    context_.RestartFunction();
    return;
  }
  bool freeEntry = record_.keyNumber == 1;
  if (documents()) {
    // Documents ask, unless the function forbids free entry ("pafksperren").
    const DField* locked = parameters_.DocumentParameter("pafksperren");
    const bool forbidden = locked != nullptr && locked->GetData() != nullptr && std::atoi(locked->GetData()) != 0;
    // Nor while a document is locked: a key typed then is no new document's.
    const qvtdocs::DocumentOperations* operations = context_.DocumentOperations();
    const bool documentLocked = operations != nullptr && operations->LockedDocument() != 0;
    freeEntry = false;
    if (!forbidden && !documentLocked && record_.searchKey != nullptr) {
      context_.Refuse();
      char question[512];
      std::snprintf(question, sizeof question, kTextNotFound, Trimmed(record_.searchKey->GetKey()).c_str());
      freeEntry = QVTMessageBox(question, kMbYesNo | kMbIconInformation, context_.MessageParent()) == kIdYes;
    }
  }
  const std::int32_t kept = record_.keyNumber;
  context_.Reset();
  record_.keyNumber = kept;
  record_.keyNumberInMask = kept;
  if (freeEntry && record_.searchKey != nullptr) {
    if (documents()) record_.docFunction = context_.FunctionNumber();
    record_.status = 1;
    record_.keyField = context_.KeyFieldOf(record_.keyNumber);
    DField* lastKeyPart =
        record_.keyField != nullptr ? record_.searchKey->Key2Fields(record_.keyField, kKeyFieldFlag) : nullptr;
    if (documents()) {
      context_.SetCopy(*main, 1, 0);
    } else {
      // The key parts keep what was typed; the copy rules fill the fields behind them.
      const std::int32_t last = lastKeyPart != nullptr ? FieldIndexIn(*main, lastKeyPart) : 0;
      context_.SetCopy(*main, last + 1, 0);
      context_.Recalc(main);
    }
    pages_.UpdateControls(true);
  }
  context_.StartKeyEntry();
}
