// The maintenance's adapter for its record entry.
#include "Qvt/app/qvt_verw_records_context.h"

#include "Qvt/app/app_closing.h"
#include "Qvt/app/document_operations.h"
#include "Qvt/app/maintenance_window.h"
#include "Qvt/app/qvt_verw.h"
#include "Qvt/app/qvt_verw_context_answers.h"

// Hands each question of the record entry to the part of the maintenance that owns the answer:
// masks come from Files(), mode and function number from State(), line work from Lines() and
// Positions(), the rest from other parts or the verwanswers functions. Nothing is cached here, so
// each call goes to the maintenance again, and results and arguments pass through unchanged. The
// order of calls is left to the record entry, as no method here checks what ran before.
QVTMask* VerwRecordEntryContext::MaskAt(std::int32_t place) const { return verw_.Files().MaskAt(place); }

std::int32_t VerwRecordEntryContext::GetAppMode() const { return verw_.State().Mode(); }

void VerwRecordEntryContext::SetAppMode(std::int32_t mode) { verw_.State().SetMode(mode); }

// Asks the maintenance itself, while GetAppMode and SetAppMode work on State(). Both callees are
// named Mode, so take care not to swap them.
std::int32_t VerwRecordEntryContext::AppKind() const { return verw_.Mode(); }

std::int32_t VerwRecordEntryContext::FunctionNumber() const { return verw_.State().Function(); }

DField* VerwRecordEntryContext::KeyFieldOf(std::int32_t n) { return verw_.KeyEntry().KeyFieldOf(n); }

MainMaskRights VerwRecordEntryContext::MainRights() const { return verw_.Seams().MainRights(); }

void VerwRecordEntryContext::SetChanged(bool changed) { verw_.State().SetChanged(changed); }

MaintenanceWindow* VerwRecordEntryContext::Window() const { return verw_.Window(); }

void VerwRecordEntryContext::ShowPageKeys(int page) {
  // Without a window the request is simply dropped: Commands() is not even asked, and nothing is
  // kept for a window that appears later.
  if (MaintenanceWindow* window = verw_.Window()) window->ShowPageKeys(page, verw_.Keys().Commands());
}

void VerwRecordEntryContext::ShowPage(int page) { verwanswers::ShowPage(verw_, page); }

CallMeBack* VerwRecordEntryContext::MessageParent() const { return verwanswers::MessageParent(verw_); }

void VerwRecordEntryContext::Refuse() { verwanswers::Refuse(); }

void VerwRecordEntryContext::ShowNumbered(int n, const CString& argument) { verwanswers::ShowNumbered(n, argument); }

void VerwRecordEntryContext::FlushControlRefresh() { verw_.Links().FlushControlRefresh(); }

int VerwRecordEntryContext::AskDiscard(bool quiet) { return verw_.Closing().AskDiscard(quiet); }

void VerwRecordEntryContext::SetCopy(QVTMask& mask, std::int32_t from, std::int32_t flagMask) {
  verw_.SetCopy(mask, from, flagMask);
}

// The pointer is passed on untested, null included, whereas SetCopy takes a reference and so needs
// an existing mask.
void VerwRecordEntryContext::Recalc(QVTMask* mask) { verwanswers::Recalc(verw_, mask); }

int VerwRecordEntryContext::ReadX(int start, int recalc) { return verw_.Positions().ReadX(start, recalc); }

int VerwRecordEntryContext::WriteX(int count) { return verw_.Positions().WriteX(count); }

int VerwRecordEntryContext::DeleteX(const char* key, int flags) { return verw_.Positions().DeleteX(key, flags); }

// Looks up by role, MaskAt by place; both ask Files(), but the two numbers are not
// interchangeable.
QVTMask* VerwRecordEntryContext::RoleMask(std::int32_t role) const { return verw_.Files().RoleMask(role); }

DField* VerwRecordEntryContext::JobField(std::int32_t code) const { return verw_.JobFields().JobField(code); }

qvtdocs::DocumentOperations* VerwRecordEntryContext::DocumentOperations() { return qvtdocs::OperationsOf(verw_); }

int VerwRecordEntryContext::RunHook(std::int32_t id) { return verw_.ScreenMask().RunHook(id); }

void VerwRecordEntryContext::OnSaveBegin() { verw_.OnSaveBegin(); }

void VerwRecordEntryContext::Reset() { verw_.Reset(); }

void VerwRecordEntryContext::RestartFunction() { verwanswers::RestartFunction(verw_); }

void VerwRecordEntryContext::StartKeyEntry() { verw_.KeyEntry().Start(); }

void VerwRecordEntryContext::FillEntryKeys(bool mayStore) { verw_.KeyEntry().FillEntryKeys(mayStore); }

void VerwRecordEntryContext::EndForCaller(int answer) { verw_.Caller().EndForCaller(answer); }

void VerwRecordEntryContext::ReleaseWaiter(int answer) { verw_.Caller().ReleaseWaiter(answer); }

void VerwRecordEntryContext::ClearLineRows() { verw_.Lines().ClearLineRows(); }

void VerwRecordEntryContext::EnterLineItems() { verw_.Lines().EnterLineItems(); }

void VerwRecordEntryContext::ShowStoredLines() { verw_.Lines().ShowStoredLines(); }

// Goes to Positions(), as ReadX, WriteX and DeleteX do, not to Lines() like the three methods
// before it. No sum is handed back to the record entry.
void VerwRecordEntryContext::SumLines() { verw_.Positions().beleg_summe(); }
