// The maintenance's adapters for the contexts of its smaller collaborators.
#include "Qvt/app/qvt_verw_context.h"

#include <utility>

#include "Qvt/app/app_rule_runs.h"
#include "Qvt/app/document_operations.h"
#include "Qvt/app/qvt_verw.h"
#include "Qvt/app/qvt_verw_context_answers.h"
#include "Qvt/app/record_link_stack.h"
#include "Qvtappl/program/gui_task.h"

// ---- the presets ----

QVTMask* VerwPresetsContext::MainMask() const { return verw_.Files().MaskAt(1); }

// Takes the first place from 1 up whose mask is this one. A non-empty alias there is the answer;
// an empty alias ends the search and the mask's title is used, so a later place holding the same
// mask isn't consulted. A null mask gives an empty string.
CString VerwPresetsContext::GetMaskName(QVTMask* mask) { return verwanswers::MaskName(verw_, mask); }

CallMeBack* VerwPresetsContext::MessageParent() const { return verwanswers::MessageParent(verw_); }

FieldControl* VerwPresetsContext::FocusControl() const { return verwanswers::FocusControl(verw_); }

// Beeps only when a shell is running and otherwise does nothing. No mode or key state changes
// here, so the calling collaborator must itself stop or resume its command.
void VerwPresetsContext::Refuse() { verwanswers::Refuse(); }

void VerwPresetsContext::SetChanged(bool changed) { verw_.State().SetChanged(changed); }

void VerwPresetsContext::SendClose() { verw_.Links().SendClose(); }

// No print job is passed along, and without a running shell nothing is printed and the caller gets
// no sign of it.
void VerwPresetsContext::PrintWithDefaultForm(bool preview) { verwanswers::PrintRecordForm(verw_, preview); }

// ---- the field commands ----

FieldControl* VerwEntryFieldsContext::FocusControl() const { return verwanswers::FocusControl(verw_); }

void VerwEntryFieldsContext::Refuse() { verwanswers::Refuse(); }

// The message is dropped silently when no shell is running, so a caller can't take its return as
// proof that the user saw it.
void VerwEntryFieldsContext::ShowNumbered(int n, const CString& argument) { verwanswers::ShowNumbered(n, argument); }

QVTMask* VerwEntryFieldsContext::CurrentMask() const { return verw_.CurrentFP(); }

void VerwEntryFieldsContext::Recalc(QVTMask* mask) { verwanswers::Recalc(verw_, mask); }

void VerwEntryFieldsContext::ShowPage(int page) { verwanswers::ShowPage(verw_, page); }

// Asks the key entry collaborator through the maintenance, so the field commands need no link of
// their own to it.
int VerwEntryFieldsContext::FkeyInit(int page) { return verw_.KeyEntry().FkeyInit(page); }

// The mode is read from the shared state at each call, not kept in the adapter: a mode set through
// the key entry or script adapter shows here at once.
std::int32_t VerwEntryFieldsContext::GetAppMode() const { return verw_.State().Mode(); }

// Despite the similar names this is a different value from GetAppMode: it comes from the
// maintenance's own Mode(), not from its State(). Swapping the two would compile, as both are
// std::int32_t.
std::int32_t VerwEntryFieldsContext::AppKind() const { return verw_.Mode(); }

// ---- key entry ----

MaintenanceWindow* VerwKeyEntryContext::Window() const { return verw_.Window(); }

QVTMask* VerwKeyEntryContext::MaskAt(std::int32_t place) const { return verw_.Files().MaskAt(place); }

MainMaskRights VerwKeyEntryContext::MainRights() const { return verw_.Seams().MainRights(); }

std::int32_t VerwKeyEntryContext::AppKind() const { return verw_.Mode(); }

std::int32_t VerwKeyEntryContext::GetAppMode() const { return verw_.State().Mode(); }

void VerwKeyEntryContext::SetAppMode(std::int32_t mode) { verw_.State().SetMode(mode); }

QVTMask* VerwKeyEntryContext::ReferenceMask() { return verw_.Seams().ReferenceMask(); }

void VerwKeyEntryContext::Refuse() { verwanswers::Refuse(); }

void VerwKeyEntryContext::FlushControlRefresh() { verw_.Links().FlushControlRefresh(); }

// Restarts with the kind and function as they stand at the call, so a function changed in the
// state beforehand is the one that starts.
void VerwKeyEntryContext::RestartFunction() { verwanswers::RestartFunction(verw_); }

void VerwKeyEntryContext::ClearRecordLinks() { verw_.RecordLinks().Clear(); }

// Ownership of the popped value passes to the caller, which must check the pointer before reading
// it.
std::unique_ptr<std::int64_t> VerwKeyEntryContext::PopRecordLink() { return verw_.RecordLinks().Pop(); }

// False also when no info list runner is registered; the look-up is then not run at all.
bool VerwKeyEntryContext::RunInfoList(const InfoListLookup& lookup) { return verwanswers::RunInfoList(verw_, lookup); }

// ---- the called maintenances ----

MaintenanceFrame* VerwCalledContext::Maintenances() const { return verw_.Links().Maintenances(); }

AppWindowLink* VerwCalledContext::OwnWindow() const { return verw_.Links().Window(); }

QVTApp& VerwCalledContext::CallerApp() { return verw_; }

QVTBaseApp* VerwCalledContext::CalledApp() const { return verw_.CalledApp(); }

// The maintenance holds this raw pointer and CalledApp reads it back; the adapter keeps no copy
// that could go stale.
void VerwCalledContext::SetCalledApp(QVTBaseApp* called) { verw_.SetCalledApp(called); }

// The wait object belongs to the caller link, so the called maintenances and the caller link work
// on the same one. Handing out a separate object here would split that state.
MaintenanceWait& VerwCalledContext::Waiting() { return verw_.Caller().Waiting(); }

bool VerwCalledContext::FindAppEntry(const CString& name, AppRecord& entry) { return verw_.Seams().FindAppEntry(name, entry); }

// ---- the caller link ----

QVTApp& VerwCallerLinkContext::Application() { return verw_; }

std::unique_ptr<std::int64_t> VerwCallerLinkContext::ShownRecordLink() const { return verw_.Seams().ShownRecordLink(); }

int VerwCallerLinkContext::CanClose(int quiet) { return verw_.Links().Questions().CanClose(quiet); }

void VerwCallerLinkContext::SendClose() { verw_.Links().SendClose(); }

void VerwCallerLinkContext::SetChanged(bool changed) { verw_.State().SetChanged(changed); }

AppWindowLink* VerwCallerLinkContext::OwnWindow() const { return verw_.Links().Window(); }

// ---- the script face ----

QVTApp& VerwScriptContext::Application() { return verw_; }

// The main frame need not be a task runner: the cast gives null when it isn't one, and also when
// there is no main frame, so callers must test the result.
GuiTaskRunner* VerwScriptContext::MainFrameRunner() const {
  return dynamic_cast<GuiTaskRunner*>(verw_.Links().MainFrame());
}

AppWindowLink* VerwScriptContext::AppWindow() const { return verw_.GetAppWindow(); }

AppWindowLink* VerwScriptContext::OwnWindow() const { return verw_.Links().Window(); }

QVTMask* VerwScriptContext::MaskAt(std::int32_t place) const { return verw_.Files().MaskAt(place); }

// Null when the documents library provides no operations for this maintenance, so it must be
// tested before use.
qvtdocs::DocumentOperations* VerwScriptContext::DocumentOperations() { return qvtdocs::OperationsOf(verw_); }

std::int32_t VerwScriptContext::GetAppMode() const { return verw_.State().Mode(); }

void VerwScriptContext::SetAppMode(std::int32_t mode) { verw_.State().SetMode(mode); }

std::int32_t VerwScriptContext::AppKind() const { return verw_.Mode(); }

bool VerwScriptContext::IsEditMode() const { return verw_.State().IsEditMode(); }

bool VerwScriptContext::IsEnterMode() const { return verw_.State().IsEnterMode(); }

// The strings arrive by value and are moved on, which saves a second copy; they must not be read
// here after the call.
int VerwScriptContext::ChainApplication(int job, int subJob, SString application, SString program, SString keyText) {
  return verw_.ChainApplication(job, subJob, std::move(application), std::move(program), std::move(keyText));
}

int VerwScriptContext::BookLine(int line, bool reverse) { return verw_.RuleRuns().BookLine(line, reverse); }

void VerwScriptContext::BookLines(int from, bool reverse) { verw_.RuleRuns().BookLines(from, reverse); }

bool VerwScriptContext::FindAppEntry(const CString& name, AppRecord& entry) { return verw_.Seams().FindAppEntry(name, entry); }

int VerwScriptContext::StartKeyEditorFor(const CString& application, bool wait) {
  return verw_.Seams().StartKeyEditorFor(application, wait);
}
