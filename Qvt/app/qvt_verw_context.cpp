// The maintenance's adapter for its collaborators' contexts.
#include "Qvt/app/qvt_verw_context.h"

#include <utility>

#include "Qvt/app/app_closing.h"
#include "Qvt/app/app_field_change.h"
#include "Qvt/app/document_operations.h"
#include "Qvt/app/maintenance_window.h"
#include "Qvt/app/qvt_verw.h"
#include "Qvt/app/record_link_stack.h"
#include "Qvt/worker/qvt_thread.h"
#include "Qvtappl/mask/mask_key.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtappl/forms/print_doc.h"
#include "Qvtappl/print/print_control.h"

// ---- shared ----

FieldControl* VerwContext::FocusControl() const {
  MaintenanceWindow* window = verw_.Window();
  return window != nullptr ? window->FocusControl() : nullptr;
}

CallMeBack* VerwContext::MessageParent() const { return verw_.BaseWindow(); }

void VerwContext::Refuse() { verw_.Refuse(); }

QVTMask* VerwContext::MainMask() const { return verw_.Files().MaskAt(1); }

std::int32_t VerwContext::GetAppMode() const { return verw_.GetAppMode(); }

std::int32_t VerwContext::AppKind() const { return verw_.AppKind(); }

// ---- the presets ----

CString VerwContext::GetMaskName(QVTMask* mask) { return verw_.GetMaskName(mask); }

void VerwContext::SetChanged(bool changed) { verw_.SetChanged(changed); }

void VerwContext::SendClose() { verw_.SendClose(); }

void VerwContext::PrintWithDefaultForm(bool preview) { verw_.Documents().PrintWithDefaultForm(preview); }

// ---- the field commands ----

void VerwContext::ShowNumbered(int n, const CString& argument) { verw_.ShowNumbered(n, argument); }

QVTMask* VerwContext::CurrentMask() const { return verw_.CurrentFP(); }

void VerwContext::Recalc(QVTMask* mask) { verw_.Positions().Recalc(mask, nullptr); }

void VerwContext::ShowPage(int page) {
  if (AppWindowLink* link = verw_.GetAppWindow()) link->ShowPage(page);
}

int VerwContext::FkeyInit(int page) { return verw_.FkeyInit(page); }

// ---- the look-ups ----

std::int32_t VerwContext::FunctionNumber() const { return verw_.FunctionNumber(); }

bool VerwContext::IsEditMode() const { return verw_.IsEditMode(); }

DField* VerwContext::KeyFieldOf(std::int32_t n) { return verw_.KeyFieldOf(n); }

std::int32_t VerwContext::KeyPathOfField(const DBFieldBase* field) { return verw_.KeyPathOfField(field); }

int VerwContext::ShownKeyNumber() const {
  MaintenanceWindow* window = verw_.Window();
  return window != nullptr ? window->KeyNumber() : 0;
}

void VerwContext::ShowKeyEntry(std::int32_t n) {
  if (MaintenanceWindow* window = verw_.Window()) window->ShowKeyEntry(n, verw_.Keys().Commands());
}

void VerwContext::PostKeyCommand(int command) {
  if (AppWindowLink* window = verw_.GetWindow()) window->PostKeyCommand(command);
}

void VerwContext::ClearRecordLinks() { verw_.RecordLinks().Clear(); }

std::unique_ptr<std::int64_t> VerwContext::PopRecordLink() { return verw_.RecordLinks().Pop(); }

void VerwContext::PushRecordLink(std::int64_t link) { verw_.RecordLinks().Push(link); }

void VerwContext::RunClickScript(CPrintButton& button) {
  if (verw_.GetMask() != nullptr) button.OnClicked(verw_.GetMask()->GetMac());
}

bool VerwContext::RunInfoList(const InfoListLookup& lookup) {
  const InfoListRunner runner = GetInfoListRunner();
  return runner != nullptr && runner(verw_, lookup);
}

InfoBoxRun VerwContext::RunInfoBox(CPrintItem& item) {
  const InfoBoxRunner runner = GetInfoBoxRunner();
  return runner != nullptr ? runner(verw_, item) : InfoBoxRun::kNoRange;
}

void VerwContext::OnFieldChanged(DBFieldBase* field, bool enterKey) { verw_.FieldChange().OnFieldChanged(field, enterKey); }

void VerwContext::StartKeyEntry() { verw_.StartKeyEntry(); }

int VerwContext::OnRecordCommand(int command) { return verw_.OnRecordCommand(command); }

void VerwContext::PostRequest(int type, int a, std::intptr_t data) {
  verw_.PostRequest(kRequestRunAlways, type, a, data);
}

void VerwContext::PostChosenLineRecord(int type, std::int64_t link) { verw_.Lines().PostChosenLineRecord(type, link); }

void VerwContext::ReleaseWaiter(int answer) {
  if (verw_.HasWaiter()) verw_.Waiting().Release(answer);
}

bool VerwContext::FindAppEntry(const CString& name, AppRecord& entry) { return verw_.FindAppEntry(name, entry); }

bool VerwContext::HasMainFrame() const { return verw_.MainFrame() != nullptr; }

QVTVerw* VerwContext::OpenMaintenanceOf(const AppRecord& entry) { return verw_.OpenMaintenanceOf(entry); }

void VerwContext::StartCalledMaintenance(QVTVerw& created, std::unique_ptr<QVTMaskKey> key, std::intptr_t result,
                                         int command) {
  verw_.StartCalledMaintenance(created, std::move(key), result, command);
}

// ---- the record entry ----

QVTMask* VerwContext::MaskAt(std::int32_t place) const { return verw_.Files().MaskAt(place); }

void VerwContext::SetAppMode(std::int32_t mode) { verw_.SetAppMode(mode); }

MainMaskRights VerwContext::MainRights() const { return verw_.MainRights(); }

MaintenanceWindow* VerwContext::Window() const { return verw_.Window(); }

void VerwContext::ShowPageKeys(int page) {
  if (MaintenanceWindow* window = verw_.Window()) window->ShowPageKeys(page, verw_.Keys().Commands());
}

void VerwContext::FlushControlRefresh() { verw_.FlushControlRefresh(); }

int VerwContext::AskDiscard(bool quiet) { return verw_.Closing().AskDiscard(quiet); }

void VerwContext::SetCopy(QVTMask& mask, std::int32_t from, std::int32_t flagMask) {
  verw_.SetCopy(mask, from, flagMask);
}

int VerwContext::ReadX(int start, int recalc) { return verw_.Positions().ReadX(start, recalc); }

int VerwContext::WriteX(int count) { return verw_.Positions().WriteX(count); }

int VerwContext::DeleteX(const char* key, int flags) { return verw_.Positions().DeleteX(key, flags); }

QVTMask* VerwContext::RoleMask(std::int32_t role) const { return verw_.Files().RoleMask(role); }

DField* VerwContext::JobField(std::int32_t code) const { return verw_.JobFields().JobField(code); }

qvtdocs::DocumentOperations* VerwContext::DocumentOperations() { return qvtdocs::OperationsOf(verw_); }

int VerwContext::RunHook(std::int32_t id) { return verw_.RunHook(id); }

void VerwContext::OnSaveBegin() { verw_.OnSaveBegin(); }

int VerwContext::SaveRecord() { return verw_.SaveRecord(); }

void VerwContext::Reset() { verw_.Reset(); }

void VerwContext::RestartFunction() { verw_.RestartEntry(verw_.AppKind(), verw_.FunctionNumber()); }

void VerwContext::EndForCaller(int answer) { verw_.EndForCaller(answer); }

void VerwContext::ClearLineRows() { verw_.Lines().ClearLineRows(); }

void VerwContext::FillEntryKeys(bool mayStore) { verw_.FillEntryKeys(mayStore); }
