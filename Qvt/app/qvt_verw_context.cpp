// The maintenance's adapter for its collaborators' contexts.
#include "Qvt/app/qvt_verw_context.h"

#include <utility>

#include "Dvrun/host/cell.h"
#include "Qvt/app/app_closing.h"
#include "Qvt/app/app_field_change.h"
#include "Qvt/app/app_rule_runs.h"
#include "Qvt/app/document_operations.h"
#include "Qvt/app/lines/line_groups.h"
#include "Qvt/app/lines/line_layout.h"
#include "Qvt/app/lines/mask_line_buffer.h"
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

void VerwContext::Refuse() {
  if (RunningAppShell* shell = GetRunningAppShell()) shell->Beep();
}

QVTMask* VerwContext::MainMask() const { return verw_.Files().MaskAt(1); }

std::int32_t VerwContext::GetAppMode() const { return verw_.State().Mode(); }

std::int32_t VerwContext::AppKind() const { return verw_.Mode(); }

// ---- the presets ----

// The mask's name in the file set: its alias, else its own name.
CString VerwContext::GetMaskName(QVTMask* mask) {
  const AppFiles& files = verw_.Files();
  for (std::int32_t place = 1; place <= files.PlaceCount(); ++place) {
    if (files.MaskAt(place) != mask || mask == nullptr) continue;
    const CString& alias = files.Alias(place);
    if (!alias.empty()) return alias;
    break;
  }
  return mask != nullptr ? CString(mask->GetTitle()) : CString();
}

void VerwContext::SetChanged(bool changed) { verw_.State().SetChanged(changed); }

void VerwContext::SendClose() { verw_.Links().SendClose(); }

void VerwContext::PrintWithDefaultForm(bool preview) { PrintRecordForm(preview); }

// ---- the field commands ----

void VerwContext::ShowNumbered(int n, const CString& argument) {
  if (RunningAppShell* shell = GetRunningAppShell()) shell->ShowNumberedMessage(n, argument);
}

QVTMask* VerwContext::CurrentMask() const { return verw_.CurrentFP(); }

void VerwContext::Recalc(QVTMask* mask) { verw_.Positions().Recalc(mask, nullptr); }

void VerwContext::ShowPage(int page) {
  if (AppWindowLink* link = verw_.GetAppWindow()) link->ShowPage(page);
}

int VerwContext::FkeyInit(int page) { return verw_.KeyEntry().FkeyInit(page); }

// ---- the look-ups ----

std::int32_t VerwContext::FunctionNumber() const { return verw_.State().Function(); }

bool VerwContext::IsEditMode() const { return verw_.State().IsEditMode(); }

DField* VerwContext::KeyFieldOf(std::int32_t n) { return verw_.KeyEntry().KeyFieldOf(n); }

std::int32_t VerwContext::KeyPathOfField(const DBFieldBase* field) { return verw_.Seams().KeyPathOfField(field); }

int VerwContext::ShownKeyNumber() const {
  MaintenanceWindow* window = verw_.Window();
  return window != nullptr ? window->KeyNumber() : 0;
}

void VerwContext::ShowKeyEntry(std::int32_t n) {
  if (MaintenanceWindow* window = verw_.Window()) window->ShowKeyEntry(n, verw_.Keys().Commands());
}

void VerwContext::PostKeyCommand(int command) {
  if (AppWindowLink* window = verw_.Links().Window()) window->PostKeyCommand(command);
}

void VerwContext::ClearRecordLinks() { verw_.RecordLinks().Clear(); }

std::unique_ptr<std::int64_t> VerwContext::PopRecordLink() { return verw_.RecordLinks().Pop(); }

void VerwContext::PushRecordLink(std::int64_t link) { verw_.RecordLinks().Push(link); }

void VerwContext::RunClickScript(CPrintButton& button) {
  if (verw_.ScreenMask().Document() != nullptr) button.OnClicked(verw_.ScreenMask().Document()->GetMac());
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

void VerwContext::StartKeyEntry() { verw_.KeyEntry().Start(); }

int VerwContext::OnRecordCommand(int command) { return verw_.KeyEntry().OnRecordCommand(command); }

void VerwContext::PostRequest(int type, int a, std::intptr_t data) {
  verw_.Links().PostRequest(kRequestRunAlways, type, a, data);
}

void VerwContext::CalledEnded(const QVTApp* ended) {
  verw_.Links().PostWork(kRequestRunAlways, [&verw = verw_, ended] {
    verw.Called().DropButtonMaintenance(ended);
    // The area gave the activation to the mask window the called maintenance ran over;
    // lines being edited take the keyboard back (the article table's maintenance from the
    // lines).
    verw.Lines().ActivateLineWindow();
  });
}

void VerwContext::PostChosenLineRecord(int type, std::int64_t link) { verw_.Lines().PostChosenLineRecord(type, link); }

void VerwContext::ReleaseWaiter(int answer) {
  verw_.Caller().ReleaseWaiter(answer);
}

bool VerwContext::FindAppEntry(const CString& name, AppRecord& entry) { return verw_.Seams().FindAppEntry(name, entry); }

bool VerwContext::HasMainFrame() const { return verw_.Links().Maintenances() != nullptr; }

QVTVerw* VerwContext::OpenMaintenanceOf(const AppRecord& entry) { return verw_.Called().OpenMaintenanceOf(entry); }

void VerwContext::StartCalledMaintenance(QVTVerw& created, std::unique_ptr<QVTMaskKey> key, std::intptr_t result,
                                         int command) {
  verw_.Called().StartCalledMaintenance(created, std::move(key), result, command);
}

// ---- the record entry ----

QVTMask* VerwContext::MaskAt(std::int32_t place) const { return verw_.Files().MaskAt(place); }

void VerwContext::SetAppMode(std::int32_t mode) { verw_.State().SetMode(mode); }

MainMaskRights VerwContext::MainRights() const { return verw_.Seams().MainRights(); }

MaintenanceWindow* VerwContext::Window() const { return verw_.Window(); }

void VerwContext::ShowPageKeys(int page) {
  if (MaintenanceWindow* window = verw_.Window()) window->ShowPageKeys(page, verw_.Keys().Commands());
}

void VerwContext::FlushControlRefresh() { verw_.Links().FlushControlRefresh(); }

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

int VerwContext::RunHook(std::int32_t id) { return verw_.ScreenMask().RunHook(id); }

void VerwContext::OnSaveBegin() { verw_.OnSaveBegin(); }

void VerwContext::Reset() { verw_.Reset(); }

void VerwContext::RestartFunction() { verw_.RestartEntry(verw_.Mode(), verw_.State().Function()); }

void VerwContext::EndForCaller(int answer) { verw_.Caller().EndForCaller(answer); }

void VerwContext::ClearLineRows() { verw_.Lines().ClearLineRows(); }

void VerwContext::FillEntryKeys(bool mayStore) { verw_.KeyEntry().FillEntryKeys(mayStore); }

// ---- the documents ----

// The documents' system fields are the application's symbols.
DField* VerwContext::SystemField(const char* symbol) { return AppSymbol(symbol); }

bool VerwContext::NoLines() const { return verw_.NoLines(); }

bool VerwContext::NoReferenceOption() const { return verw_.NoReferenceOption(); }

QVTMask* VerwContext::ReferenceMask() { return verw_.Seams().ReferenceMask(); }

void VerwContext::SumDocument() { verw_.Positions().beleg_summe(); }

void VerwContext::BookLines(int from, bool reverse) { verw_.RuleRuns().BookLines(from, reverse); }

void VerwContext::TellReferenceMask(const CString& name) {
  if (QVTPrintDoc* document = verw_.ScreenMask().Document()) {
    document->SetStringVariable(kVarTempString, name);
    document->Variable(kVarTempReal).real = 0;
  }
}

int VerwContext::FieldCommand(int command) { return verw_.Fields().OnCommand(command); }

int VerwContext::CanClose(int quiet) { return verw_.Links().Questions().CanClose(quiet); }

void VerwContext::SetDocumentChangeMode(bool on) { verw_.Closing().SetDocumentChangeMode(on); }

int VerwContext::StornoDocument() { return verw_.Seams().StornoDocument(); }

void VerwContext::CloseMaintenance() { verw_.Caller().CloseMaintenance(); }

void VerwContext::PrintRecordForm(bool preview) {
  // Without a job the print takes the job of sub-job 33 itself and outputs the record as a
  // screen page; handing that job over would print it as a job of its own, which outputs
  // none of the form's record groups.
  if (RunningAppShell* shell = GetRunningAppShell()) shell->PrintRecordForm(verw_, nullptr, preview);
}

int VerwContext::StartKeyEditorFor(const CString& application, bool wait) {
  return verw_.Seams().StartKeyEditorFor(application, wait);
}

void VerwContext::ReleaseKeyEditor() {
  verw_.Called().ReleaseSubMaintenance(verw_.Called().SubMaintenance());
}

PosLineEditor* VerwContext::LineEditor() { return verw_.Lines().LineEditor(); }

void VerwContext::EnterLineItems() { verw_.Lines().EnterLineItems(); }

void VerwContext::ReturnToLines() { verw_.Lines().OnLineCommand(0); }

// ---- the called maintenances ----

CallMeBack* VerwContext::MainFrame() const { return verw_.Links().MainFrame(); }

MaintenanceFrame* VerwContext::Maintenances() const { return verw_.Links().Maintenances(); }

AppWindowLink* VerwContext::OwnWindow() const { return verw_.Links().Window(); }

QVTApp& VerwContext::CallerApp() { return verw_; }

QVTBaseApp* VerwContext::CalledApp() const { return verw_.CalledApp(); }

void VerwContext::SetCalledApp(QVTBaseApp* called) { verw_.SetCalledApp(called); }

MaintenanceWait& VerwContext::Waiting() { return verw_.Caller().Waiting(); }

// ---- the caller link ----

std::unique_ptr<std::int64_t> VerwContext::ShownRecordLink() const { return verw_.Seams().ShownRecordLink(); }

// ---- the script face ----

QVTApp& VerwContext::Application() { return verw_; }

AppWindowLink* VerwContext::AppWindow() const { return verw_.GetAppWindow(); }

bool VerwContext::IsEnterMode() const { return verw_.State().IsEnterMode(); }

int VerwContext::ChainApplication(int job, int subJob, SString application, SString program, SString keyText) {
  return verw_.ChainApplication(job, subJob, std::move(application), std::move(program), std::move(keyText));
}

int VerwContext::BookLine(int line, bool reverse) { return verw_.RuleRuns().BookLine(line, reverse); }

// ---- the lines ----

std::int32_t VerwContext::UserLevel() const { return verw_.UserLevel(); }

void VerwContext::ShowError(const CString& text) { verw_.Links().ShowError(text); }

QVTPrintDoc* VerwContext::GetMask() const { return verw_.ScreenMask().Document(); }

DField* VerwContext::AppSymbol(const char* symbol) {
  std::int32_t place = 0;
  std::int32_t index = 0;
  return verw_.Files().FindAppSymbol(symbol, 0, &place, &index);
}

bool VerwContext::PositionIsText() { return verw_.Positions().IsText(); }

std::unique_ptr<MaskLineBuffer> VerwContext::MakeLineBuffer() { return MaskLineBuffer::Of(verw_); }

PosLineLayout VerwContext::LineLayout(PosLineFields* fields) const { return BuildPosLineLayout(verw_, fields); }

std::shared_ptr<PosLineGroups> VerwContext::LineGroups(const PosLineLayout& layout, const PosLineFields& fields) const {
  return CopyPosLineGroups(verw_, layout, fields);
}

std::vector<PosLineHeadItem> VerwContext::LineHeadItems() const { return BuildPosLineHeadItems(verw_); }

long VerwContext::DocParameter(const char* symbol) const { return verw_.Documents().DocParameter(symbol); }

DField* VerwContext::DocumentParameter(const char* symbol) const { return verw_.Parameters().DocumentParameter(symbol); }

void VerwContext::FinishDocument(int command) { verw_.Documents().FinishDocument(command); }

void VerwContext::StartLoadDocument() { verw_.Documents().StartLoadDocument(); }

// ---- the line window ----

AppWindowLink* VerwContext::MaskWindow() const { return verw_.GetAppWindow(); }

// A key of the line window runs as the same key in the mask window would.
void VerwContext::PostLineCommand(int command) { verw_.Links().PostRequest(kRequestRunAlways, verwreq::kCommand, 1, command); }

void VerwContext::PostLineText(const CString& text) { verw_.Lines().PostLineText(text); }

void VerwContext::PostTextLines(const CString& text) { verw_.Lines().PostTextLines(text); }

void VerwContext::PostLineField(int field) {
  verw_.Links().PostRequest(kRequestRunAlways, verwreq::kEditLineField, shellcmd::kBackTab, field);
}

void VerwContext::PostCurrentLine(int line) { verw_.Links().PostRequest(kRequestRunAlways, verwreq::kCurrentLine, line, 0); }
