// The document host over a QVTApp: each operation maps onto the application base's
// record, parameter and counter operations and the masks' line buffer.
#include "Qvt/app/documents/qvt_app_document_host.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "Dvrun/host/cell.h"
#include "Qvt/app/documents/document_values.h"
#include "Qvt/app/qvt_app.h"
#include "Qvtappl/docs/durvo_hook.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/forms/print_doc.h"
#include "Qvtappl/mask/mask_line_store.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/files/file_functions.h"
#include "Qvtdb/qvt_paths.h"
#include "Qvtappl/mask/mask_table_keys.h"

namespace qvtdocs {

namespace {

// The hook numbers of the document operations are the screen mask's hook ids.
static_assert(kHookNetDate == DurvoHook::kOnBuildNettoDate && kHookPreFixUp == DurvoHook::kOnBelegPreFixUp &&
              kHookPostFixUp == DurvoHook::kOnBelegPostFixUp && kHookFollowUpInit == DurvoHook::kOnTeilmengeBelegInit &&
              kHookRemainderFound == DurvoHook::kOnTeilmengeBelegFound &&
              kHookRemainderSave == DurvoHook::kOnTeilmengeBelegSave &&
              kHookPositionInit == DurvoHook::kOnTeilmengePositionInit &&
              kHookPositionSearch == DurvoHook::kOnTeilmengePositionSearch &&
              kHookPositionFound == DurvoHook::kOnTeilmengePositionFound &&
              kHookPositionSave == DurvoHook::kOnTeilmengePositionSave &&
              kHookAutoPositionNumber == DurvoHook::kOnAutoPosnoBeleg &&
              kHookDocumentNumber == DurvoHook::kOnBelegNummer && kHookDirectDebit == DurvoHook::kOnLastschrift &&
              kHookPositionLabel == DurvoHook::kOnPosEtikett && kHookPrintSpecial == DurvoHook::kOnPrintSpecial &&
              kHookLabel == DurvoHook::kOnEtikett && kHookFormName == DurvoHook::kOnGetFormName &&
              kHookFollowUpCheck == DurvoHook::kOnTeilmengeBelegCheck);

// A missing field, a field without data and a blank field all come back as the empty text, which
// FieldNumber turns into 0. Only trailing blanks are cut: "  12  " becomes "  12", and FieldNumber
// still reads 12 because atoi skips leading blanks.
CString Value(const DField* field) {
  if (field == nullptr || field->GetData() == nullptr) return CString();
  CString text(field->GetData());
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// Program globals that scripts declare as INT; the others are STRING.
bool IsIntegerVariable(const char* name) {
  // The name alone decides which member of the script cell is used. A further INT global has to be
  // listed here, or SetScriptVariable and ScriptVariable would treat its cell as a string.
  return std::strcmp(name, "AppBelegArt") == 0 || std::strcmp(name, "AppCurrentPos") == 0;
}

}  // namespace

QVTAppDocumentHost::QVTAppDocumentHost(QVTApp& app) : app_(app) {}

// The masks are looked up again on each call and may be null, so the methods below test the
// pointer before they use it.
QVTMask* QVTAppDocumentHost::Head() const { return app_.Files().MaskAt(1); }
QVTMask* QVTAppDocumentHost::Positions() const { return app_.Files().RoleMask(kRolePositions); }

int QVTAppDocumentHost::AppKind() const { return app_.Mode(); }
int QVTAppDocumentHost::Function() const { return app_.State().Function(); }
void QVTAppDocumentHost::SetFunction(int function) { app_.State().SetFunction(function); }

void QVTAppDocumentHost::ReadParameters(int function) {
  // Reads the parameters and sets "__job" but does not call SetFunction. Callers that switch
  // functions, such as SaveRemainder, call both, and both again to switch back.
  app_.Parameters().pa_read(function);
  SetSystemField("__job", std::to_string(function));
}

// A parameter that does not exist reads as 0, the same as one switched off: without "patextlimit",
// for example, OutputLines prints text lines without a limit.
int QVTAppDocumentHost::ParameterInt(const char* symbol) const { return FieldNumber(ParameterText(symbol)); }
CString QVTAppDocumentHost::ParameterText(const char* symbol) const { return Value(app_.Parameters().DocumentParameter(symbol)); }
CString QVTAppDocumentHost::FunctionName(int function) const {
  return function >= 1 && function <= 9 ? app_.Parameters().DocumentFunctionName(function) : CString();
}
bool QVTAppDocumentHost::NoLines() const { return app_.NoLines(); }
int QVTAppDocumentHost::ReversalCount() const { return app_.RuleRuns().ReversalCount(); }
void QVTAppDocumentHost::SetReversalCount(int count) { app_.RuleRuns().SetReversalCount(count); }

// bn_lock answers 0 on success, so the result is turned round to give true for a counter that is
// now locked.
bool QVTAppDocumentHost::TryLockCounter() { return app_.Parameters().bn_lock() == 0; }
CString QVTAppDocumentHost::CounterHolder() { return CString(app_.Parameters().bn_QueryLockOwner().View()); }
void QVTAppDocumentHost::UnlockCounter() { app_.Parameters().bn_unlock(); }
CString QVTAppDocumentHost::LoadCounter() {
  // bn_get has to run before the number is fetched. PrintBeleg calls this for that effect alone
  // and drops the returned number.
  app_.Parameters().bn_get();
  return app_.Parameters().CurrentDocumentNumber();
}
void QVTAppDocumentHost::StepCounter() { app_.Parameters().bn_put(); }

// Identity() gives an empty text both for a missing field and for an empty one; this is the way to
// tell them apart. PrintBeleg needs it, since a follow-up print field that holds 0 stops the chain
// while a missing one does not.
bool QVTAppDocumentHost::HasIdentity(int id) const { return app_.JobFields().JobField(id) != nullptr; }
CString QVTAppDocumentHost::Identity(int id) const { return Value(app_.JobFields().JobField(id)); }
void QVTAppDocumentHost::SetIdentity(int id, const CString& value) {
  // A value for a field the application does not have is dropped without notice.
  if (DField* field = app_.JobFields().JobField(id)) field->Copy(value.c_str());
}

DField* QVTAppDocumentHost::SystemFieldNamed(const char* symbol) const {
  // System fields are numbered from 1 and the last number is included. Empty slots are skipped,
  // the comparison is case-sensitive and the first match wins.
  for (std::int32_t i = 1; i <= AppJobFields::kSystemFieldCount; ++i) {
    DField* field = app_.JobFields().SystemField(i);
    if (field != nullptr && std::strcmp(field->Symbol().GetData(), symbol) == 0) return field;
  }
  return nullptr;
}

bool QVTAppDocumentHost::HasSystemField(const char* symbol) const { return SystemFieldNamed(symbol) != nullptr; }
void QVTAppDocumentHost::SetSystemField(const char* symbol, const CString& value) {
  if (DField* field = SystemFieldNamed(symbol)) field->Copy(value.c_str());
}

void QVTAppDocumentHost::SetScriptVariable(const char* name, const CString& value) {
  QVTPrintDoc* mask = app_.ScreenMask().Document();
  StackVal* cell = mask != nullptr ? mask->FindVariable(name) : nullptr;
  // Without a screen mask document or a variable of that name the value is dropped; ScriptVariable
  // then answers with an empty text.
  if (cell == nullptr) return;
  if (IsIntegerVariable(name))
    cell->integer = FieldNumber(value);
  else
    cell->string() = SString(value.c_str());
}

CString QVTAppDocumentHost::ScriptVariable(const char* name) const {
  QVTPrintDoc* mask = app_.ScreenMask().Document();
  StackVal* cell = mask != nullptr ? mask->FindVariable(name) : nullptr;
  if (cell == nullptr) return CString();
  // Integer cells come back as plain decimal text, so "007" stored in AppCurrentPos is read back
  // as "7".
  if (IsIntegerVariable(name)) return std::to_string(cell->integer);
  return CString(cell->string().View());
}

int QVTAppDocumentHost::RunHook(int id, bool withParent) {
  QVTPrintDoc* mask = app_.ScreenMask().Document();
  // Callers rely on -1 counting as "no hook answer": FindForm, which waits for 1, goes on to the
  // form variant, BookRemainders goes on matching because the answer is not above 0, and
  // MatchRemainderLine leaves the lines alone.
  if (mask == nullptr) return -1;
  return mask->RunHook(id, withParent ? static_cast<void*>(app_.BaseWindow()) : nullptr);
}

CString QVTAppDocumentHost::MainKey() const { return Value(app_.mainKeyField); }
void QVTAppDocumentHost::SetMainKey(const CString& value) {
  if (app_.mainKeyField != nullptr) app_.mainKeyField->Copy(value.c_str());
}
CString QVTAppDocumentHost::MainKeyLabel() const {
  return app_.mainKeyField != nullptr ? app_.mainKeyField->GetBezeichnung() : CString();
}
CString QVTAppDocumentHost::DisplayKey() {
  QVTMask* head = Head();
  return head != nullptr ? CString(masktable::GetDisplayKey(*head, 1).View()) : CString();
}

CString QVTAppDocumentHost::HeadField(int n) const {
  QVTMask* head = Head();
  // Field numbers start at 1; a number out of range reads as an empty text here and is ignored by
  // SetHeadField.
  return head != nullptr && n >= 1 && n <= head->FieldCount() ? Value(&head->Field(n)) : CString();
}
void QVTAppDocumentHost::SetHeadField(int n, const CString& value) {
  QVTMask* head = Head();
  if (head != nullptr && n >= 1 && n <= head->FieldCount()) head->Field(n).Copy(value.c_str());
}

std::int64_t QVTAppDocumentHost::FirstLineLink() const {
  QVTMask* head = Head();
  // 0 stands for no first line, and ReadChainLine refuses a link of 0.
  return head != nullptr ? head->GetRecordLink() : 0;
}

DocumentHost::HeadRead QVTAppDocumentHost::ReadHeadLocked(const CString& number) {
  QVTMask* head = Head();
  if (head == nullptr || app_.mainKeyField == nullptr) return HeadRead::kMissing;
  head->Invalidate();
  // The key field itself carries the number to search for, so the number it held before is
  // overwritten even when no head is found.
  app_.mainKeyField->Copy(number.c_str());
  if (head->Read(1, app_.mainKeyField, 0) != 0) return HeadRead::kMissing;
  // The lock loop waits while another user holds the head; non-zero: given up.
  if (head->LoopLock(0) != 0) return HeadRead::kLocked;
  // The place of the locked head is remembered because the mask may stand on another record by the
  // time UnlockHead runs. Only one place is kept, so a lock has to be released before the next
  // head is locked. After kLocked or kMissing it is unchanged, and the caller must not write the
  // head.
  lockedHead_ = head->GetCurrent();
  return HeadRead::kFound;
}

void QVTAppDocumentHost::WriteHead() {
  if (QVTMask* head = Head()) head->Write();
}

void QVTAppDocumentHost::UnlockHead() {
  QVTMask* head = Head();
  // Unlocks by the remembered place, not by the mask's current record. Setting it to 0 afterwards
  // makes a second call do nothing.
  if (head != nullptr && lockedHead_ != 0) head->UnLock(lockedHead_);
  lockedHead_ = 0;
}

void QVTAppDocumentHost::ClearHead() {
  if (QVTMask* head = Head()) {
    head->clearbuf();
    head->Invalidate();
  }
  RefreshControls();
}

void QVTAppDocumentHost::KeepDocument() {
  auto bytes = [](const QVTMask& mask) {
    // The length is passed explicitly, so zero bytes inside the record do not cut the copy short.
    return std::string(mask.RecordBuffer(), static_cast<std::size_t>(mask.BufferLength()));
  };
  QVTMask* head = Head();
  keptHead_ = head != nullptr ? bytes(*head) : std::string();
  // Emptied before the lines are tested, so a document without a line buffer does not keep the
  // lines of an earlier one.
  keptLines_.clear();
  QVTMask* lines = Positions();
  if (lines == nullptr || !lines->Lines().IsValid()) return;
  for (int n = 1; n <= lines->Lines().Count(); ++n) {
    // Each line passes through the one position record, which holds the last line afterwards. A
    // caller that needs its former line has to load it again.
    lines->Lines().Read(n);
    keptLines_.push_back(bytes(*lines));
  }
}

void QVTAppDocumentHost::RestoreKeptDocument() {
  auto put = [](QVTMask& mask, const std::string& bytes) {
    // Copies no more than the record buffer holds; if the kept bytes are fewer, the rest of the
    // buffer stays as it is.
    std::memcpy(mask.RecordBuffer(), bytes.data(), std::min<std::size_t>(bytes.size(), mask.BufferLength()));
  };
  QVTMask* head = Head();
  if (head != nullptr && !keptHead_.empty()) put(*head, keptHead_);
  QVTMask* lines = Positions();
  if (lines == nullptr || !lines->Lines().IsValid()) return;
  // The line buffer is emptied even when no lines were kept, so KeepDocument has to run before
  // this.
  lines->Lines().Clear();
  for (std::size_t i = 0; i < keptLines_.size(); ++i) {
    const auto n = static_cast<std::int32_t>(i + 1);
    put(*lines, keptLines_[i]);
    lines->Lines().Insert(n);
    lines->Lines().Write(n);
  }
}

// The mode goes through unchanged. CloseSource passes 0 when the parameters keep the head and 2
// otherwise; FollowUpSource passes 3.
void QVTAppDocumentHost::DeleteDocument(const CString& number, int mode) { app_.Positions().DeleteX(number.c_str(), mode); }

void QVTAppDocumentHost::RefreshControls() { app_.Links().FlushControlRefresh(); }

void QVTAppDocumentHost::UseFirstKeyPath() {
  if (QVTMask* head = Head()) head->keyNumber = 1;
}

void QVTAppDocumentHost::ClearLines() {
  if (QVTMask* lines = Positions(); lines != nullptr && lines->Lines().IsValid()) lines->Lines().Clear();
}

int QVTAppDocumentHost::ReadLines(bool asNew) { return app_.Positions().ReadX(0, asNew ? 1 : 0); }

// The count is taken at the time of the call, so the lines have to be written before ClearLines,
// as SaveRemainder does; afterwards it would be 0.
void QVTAppDocumentHost::WriteLines() { app_.Positions().WriteX(LineCount()); }

// Gives 0 without a mask or a valid line buffer, so loops from 1 to LineCount() do not start.
// LoadLine, StoreLine and DeleteLine check neither the buffer nor n, so their callers have to stay
// within this count.
int QVTAppDocumentHost::LineCount() const {
  QVTMask* lines = Positions();
  return lines != nullptr && lines->Lines().IsValid() ? lines->Lines().Count() : 0;
}

void QVTAppDocumentHost::LoadLine(int n) {
  if (QVTMask* lines = Positions()) lines->Lines().Read(n);
}
void QVTAppDocumentHost::ClearLineRecord() {
  // Clears the record only; the line buffer keeps its lines. OutputLines uses it for the single
  // pass of a document without lines.
  if (QVTMask* lines = Positions()) lines->clearbuf();
}
void QVTAppDocumentHost::StoreLine(int n) {
  if (QVTMask* lines = Positions()) lines->Lines().Write(n);
}
void QVTAppDocumentHost::DeleteLine(int n) {
  // DeleteItemWithTexts deletes at the same n repeatedly, which relies on the following lines
  // moving up and the count falling.
  if (QVTMask* lines = Positions()) lines->Lines().Delete(n);
}
bool QVTAppDocumentHost::LineIsText() const {
  QVTMask* lines = Positions();
  // Judges whatever the position record holds now, so LoadLine or ReadChainLine has to come first.
  return lines != nullptr && lines->IsText();
}
CString QVTAppDocumentHost::LineField(int n) const {
  QVTMask* lines = Positions();
  return lines != nullptr && n >= 1 && n <= lines->FieldCount() ? Value(&lines->Field(n)) : CString();
}
void QVTAppDocumentHost::SetLineField(int n, const CString& value) {
  QVTMask* lines = Positions();
  if (lines != nullptr && n >= 1 && n <= lines->FieldCount()) lines->Field(n).Copy(value.c_str());
}

bool QVTAppDocumentHost::ReadChainLine(std::int64_t link, std::int64_t* next) {
  QVTMask* lines = Positions();
  if (lines == nullptr || link == 0) return false;
  std::int64_t position = link;
  // ReadRecno gets the address of a copy, so the caller's link stays usable for WriteLineAt. On
  // failure *next is not set, which is why ReadFollowUpLine zeroes the link itself to end its
  // walk.
  if (lines->ReadRecno(&position) != 0) return false;
  *next = lines->GetRecordLink();
  return true;
}

void QVTAppDocumentHost::WriteLineAt(std::int64_t link) {
  // Writes the position record as it stands to the given place. TakeNextSourceNumber may therefore
  // load no other line between ReadChainLine and this call, or that line's contents would land
  // there.
  std::int64_t position = link;
  if (QVTMask* lines = Positions()) lines->DWrite(&position);
}

void QVTAppDocumentHost::ComputeTotals() { app_.Positions().beleg_summe(); }
void QVTAppDocumentHost::RunDocumentBooking(int function) { app_.RuleRuns().RunDocumentBooking(function); }
int QVTAppDocumentHost::BookLines(int first, bool reversal) { return app_.RuleRuns().BookLines(first, reversal); }

bool QVTAppDocumentHost::FormFileExists(const CString& path) const {
  return FileExists(path.c_str()) != 0;
}

CString QVTAppDocumentHost::FormFolder() const { return CString(QVTFormPath().View()); }

CString QVTAppDocumentHost::PositionShortName() const {
  QVTMask* lines = Positions();
  return lines != nullptr ? CString(lines->GetShortName()) : CString();
}

std::unique_ptr<DocumentForm> QVTAppDocumentHost::CreateForm(const FormRequest& request) {
  // FindForm catches this error, shows its text and returns no form, so PrintForm answers 1.
  if (!formMaker_) throw QVTError(("Formular " + request.path + " kann hier nicht gedruckt werden").c_str());
  // Has to come before the maker runs, so that the form is made with record type 0 whatever line
  // was loaded last.
  if (QVTMask* lines = Positions()) lines->SetRecType(0);
  return formMaker_(app_, request);
}

void QVTAppDocumentHost::RecalcPrintCount() {
  DField* count = app_.JobFields().JobField(kIdentPrintCount);
  QVTMask* head = Head();
  // Recomputes the count from the head's fields. PrintBeleg calls it after each change of
  // function, since its next round reads the field again: 3 asks for (3 + 1) / 2 = 2 prints, 4 for
  // 5 / 2 = 2 spool copies.
  if (count != nullptr && head != nullptr) count->Calculate(&head->FieldFace());
}

}  // namespace qvtdocs
