// The maintenance's adapter for the contexts of its smaller collaborators.
#include "Qvt/app/qvt_verw_context.h"

#include <utility>

#include "Qvt/app/app_rule_runs.h"
#include "Qvt/app/document_operations.h"
#include "Qvt/app/qvt_verw.h"
#include "Qvt/app/qvt_verw_context_answers.h"
#include "Qvt/app/record_link_stack.h"

// ---- shared ----

FieldControl* VerwContext::FocusControl() const { return verwanswers::FocusControl(verw_); }

CallMeBack* VerwContext::MessageParent() const { return verwanswers::MessageParent(verw_); }

void VerwContext::Refuse() { verwanswers::Refuse(); }

QVTMask* VerwContext::MainMask() const { return verw_.Files().MaskAt(1); }

QVTMask* VerwContext::MaskAt(std::int32_t place) const { return verw_.Files().MaskAt(place); }

std::int32_t VerwContext::GetAppMode() const { return verw_.State().Mode(); }

void VerwContext::SetAppMode(std::int32_t mode) { verw_.State().SetMode(mode); }

std::int32_t VerwContext::AppKind() const { return verw_.Mode(); }

void VerwContext::SetChanged(bool changed) { verw_.State().SetChanged(changed); }

void VerwContext::SendClose() { verw_.Links().SendClose(); }

AppWindowLink* VerwContext::OwnWindow() const { return verw_.Links().Window(); }

QVTApp& VerwContext::Application() { return verw_; }

bool VerwContext::FindAppEntry(const CString& name, AppRecord& entry) { return verw_.Seams().FindAppEntry(name, entry); }

// ---- the presets ----

CString VerwContext::GetMaskName(QVTMask* mask) { return verwanswers::MaskName(verw_, mask); }

void VerwContext::PrintWithDefaultForm(bool preview) { verwanswers::PrintRecordForm(verw_, preview); }

// ---- the field commands ----

void VerwContext::ShowNumbered(int n, const CString& argument) { verwanswers::ShowNumbered(n, argument); }

QVTMask* VerwContext::CurrentMask() const { return verw_.CurrentFP(); }

void VerwContext::Recalc(QVTMask* mask) { verwanswers::Recalc(verw_, mask); }

void VerwContext::ShowPage(int page) { verwanswers::ShowPage(verw_, page); }

int VerwContext::FkeyInit(int page) { return verw_.KeyEntry().FkeyInit(page); }

// ---- key entry ----

MaintenanceWindow* VerwContext::Window() const { return verw_.Window(); }

MainMaskRights VerwContext::MainRights() const { return verw_.Seams().MainRights(); }

QVTMask* VerwContext::ReferenceMask() { return verw_.Seams().ReferenceMask(); }

void VerwContext::FlushControlRefresh() { verw_.Links().FlushControlRefresh(); }

void VerwContext::RestartFunction() { verwanswers::RestartFunction(verw_); }

void VerwContext::ClearRecordLinks() { verw_.RecordLinks().Clear(); }

std::unique_ptr<std::int64_t> VerwContext::PopRecordLink() { return verw_.RecordLinks().Pop(); }

bool VerwContext::RunInfoList(const InfoListLookup& lookup) { return verwanswers::RunInfoList(verw_, lookup); }

// ---- the called maintenances ----

MaintenanceFrame* VerwContext::Maintenances() const { return verw_.Links().Maintenances(); }

QVTApp& VerwContext::CallerApp() { return verw_; }

QVTBaseApp* VerwContext::CalledApp() const { return verw_.CalledApp(); }

void VerwContext::SetCalledApp(QVTBaseApp* called) { verw_.SetCalledApp(called); }

MaintenanceWait& VerwContext::Waiting() { return verw_.Caller().Waiting(); }

// ---- the caller link ----

std::unique_ptr<std::int64_t> VerwContext::ShownRecordLink() const { return verw_.Seams().ShownRecordLink(); }

int VerwContext::CanClose(int quiet) { return verw_.Links().Questions().CanClose(quiet); }

// ---- the script face ----

CallMeBack* VerwContext::MainFrame() const { return verw_.Links().MainFrame(); }

AppWindowLink* VerwContext::AppWindow() const { return verw_.GetAppWindow(); }

qvtdocs::DocumentOperations* VerwContext::DocumentOperations() { return qvtdocs::OperationsOf(verw_); }

bool VerwContext::IsEditMode() const { return verw_.State().IsEditMode(); }

bool VerwContext::IsEnterMode() const { return verw_.State().IsEnterMode(); }

int VerwContext::ChainApplication(int job, int subJob, SString application, SString program, SString keyText) {
  return verw_.ChainApplication(job, subJob, std::move(application), std::move(program), std::move(keyText));
}

int VerwContext::BookLine(int line, bool reverse) { return verw_.RuleRuns().BookLine(line, reverse); }

void VerwContext::BookLines(int from, bool reverse) { verw_.RuleRuns().BookLines(from, reverse); }

int VerwContext::StartKeyEditorFor(const CString& application, bool wait) {
  return verw_.Seams().StartKeyEditorFor(application, wait);
}
