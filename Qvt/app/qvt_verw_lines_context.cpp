// The maintenance's adapters for its line items and their window.
#include "Qvt/app/qvt_verw_lines_context.h"

#include <utility>

#include "Qvt/app/app_rule_runs.h"
#include "Qvt/app/lines/line_groups.h"
#include "Qvt/app/lines/line_layout.h"
#include "Qvt/app/lines/mask_line_buffer.h"
#include "Qvt/app/qvt_verw.h"
#include "Qvt/app/qvt_verw_context_answers.h"
#include "Qvt/app/record_link_stack.h"
#include "Qvtappl/mask/mask_key.h"

// ---- the lines ----

bool VerwLinesContext::FindAppEntry(const CString& name, AppRecord& entry) { return verw_.Seams().FindAppEntry(name, entry); }

// The main frame is judged by whether the links have a maintenances object; the frame itself is
// not asked for.
bool VerwLinesContext::HasMainFrame() const { return verw_.Links().Maintenances() != nullptr; }

QVTVerw* VerwLinesContext::OpenMaintenanceOf(const AppRecord& entry) { return verw_.Called().OpenMaintenanceOf(entry); }

// The key is taken by value and moved on, so the caller gives up its ownership with the call and
// must not use its pointer afterwards.
void VerwLinesContext::StartCalledMaintenance(QVTVerw& created, std::unique_ptr<QVTMaskKey> key, std::intptr_t result,
                                              int command) {
  verw_.Called().StartCalledMaintenance(created, std::move(key), result, command);
}

std::int32_t VerwLinesContext::GetAppMode() const { return verw_.State().Mode(); }

void VerwLinesContext::SetAppMode(std::int32_t mode) { verw_.State().SetMode(mode); }

// This is the value LinesLeft compares with verwkind::kDocuments. It is read from the maintenance
// itself, unlike GetAppMode, which reads the state's mode.
std::int32_t VerwLinesContext::AppKind() const { return verw_.Mode(); }

void VerwLinesContext::SetChanged(bool changed) { verw_.State().SetChanged(changed); }

void VerwLinesContext::RestartFunction() { verwanswers::RestartFunction(verw_); }

std::int32_t VerwLinesContext::UserLevel() const { return verw_.UserLevel(); }

MaintenanceWindow* VerwLinesContext::Window() const { return verw_.Window(); }

void VerwLinesContext::Refuse() { verwanswers::Refuse(); }

void VerwLinesContext::ShowNumbered(int n, const CString& argument) { verwanswers::ShowNumbered(n, argument); }

void VerwLinesContext::ShowError(const CString& text) { verw_.Links().ShowError(text); }

QVTPrintDoc* VerwLinesContext::GetMask() const { return verw_.ScreenMask().Document(); }

int VerwLinesContext::RunHook(std::int32_t id) { return verw_.ScreenMask().RunHook(id); }

QVTMask* VerwLinesContext::RoleMask(std::int32_t role) const { return verw_.Files().RoleMask(role); }

DField* VerwLinesContext::JobField(std::int32_t code) const { return verw_.JobFields().JobField(code); }

DField* VerwLinesContext::AppSymbol(const char* symbol) { return verwanswers::AppSymbol(verw_, symbol); }

void VerwLinesContext::SetCopy(QVTMask& mask, std::int32_t from, std::int32_t flagMask) {
  verw_.SetCopy(mask, from, flagMask);
}

void VerwLinesContext::Recalc(QVTMask* mask) { verwanswers::Recalc(verw_, mask); }

CString VerwLinesContext::GetMaskName(QVTMask* mask) { return verwanswers::MaskName(verw_, mask); }

bool VerwLinesContext::PositionIsText() { return verw_.Positions().IsText(); }

int VerwLinesContext::BookLine(int line, bool reversal) { return verw_.RuleRuns().BookLine(line, reversal); }

// Null when there is no position mask or its line buffer isn't valid. Each call makes a new
// object, but all of them work on the same mask, so reading a line through one also changes the
// field contents another one sees.
std::unique_ptr<MaskLineBuffer> VerwLinesContext::MakeLineBuffer() { return MaskLineBuffer::Of(verw_); }

PosLineLayout VerwLinesContext::LineLayout(PosLineFields* fields) const { return BuildPosLineLayout(verw_, fields); }

// Takes a finished layout, so LineLayout has to run before it.
std::shared_ptr<PosLineGroups> VerwLinesContext::LineGroups(const PosLineLayout& layout,
                                                            const PosLineFields& fields) const {
  return CopyPosLineGroups(verw_, layout, fields);
}

std::vector<PosLineHeadItem> VerwLinesContext::LineHeadItems() const { return BuildPosLineHeadItems(verw_); }

long VerwLinesContext::DocParameter(const char* symbol) const { return verw_.Documents().DocParameter(symbol); }

// Returns the parameter's field, from the maintenance's parameters, where DocParameter returns a
// number, from its documents. A null from the lookup is passed on.
DField* VerwLinesContext::DocumentParameter(const char* symbol) const {
  return verw_.Parameters().DocumentParameter(symbol);
}

// Leaving the lines ends differently by kind: for kDocuments the document is finished, while any
// other kind, such as kOther, goes back to the record handling. Both get the same command, so the
// key that left the lines still decides there what follows.
void VerwLinesContext::LinesLeft(int command) {
  if (verw_.Mode() == verwkind::kDocuments)
    verw_.Documents().FinishDocument(command);
  else
    verw_.Records().LinesLeft(command);
}

void VerwLinesContext::StartLoadDocument() { verw_.Documents().StartLoadDocument(); }

// The two values after the type mean something different for each request type, so sender and
// handler have to agree on which slot carries what.
void VerwLinesContext::PostRequest(int type, int a, std::intptr_t data) { verwanswers::PostRequest(verw_, type, a, data); }

// Clearing before another maintenance is opened for a choice keeps an older link from being popped
// later as if it were the new one.
void VerwLinesContext::ClearRecordLinks() { verw_.RecordLinks().Clear(); }

// The popped link belongs to the caller, who must test the pointer before reading the number.
std::unique_ptr<std::int64_t> VerwLinesContext::PopRecordLink() { return verw_.RecordLinks().Pop(); }

bool VerwLinesContext::RunInfoList(const InfoListLookup& lookup) { return verwanswers::RunInfoList(verw_, lookup); }

// ---- the line window ----

AppWindowLink* VerwLineWindowContext::MaskWindow() const { return verw_.GetAppWindow(); }

// A key of the line window runs as the same key in the mask window would.
void VerwLineWindowContext::PostLineCommand(int command) {
  // The command travels in the last slot and the middle one is fixed at 1, so command 27, say, is
  // posted as 1 and 27.
  verwanswers::PostRequest(verw_, verwreq::kCommand, 1, command);
}

// A request carries only an int and a pointer-sized number, with no room for a CString, so texts
// go through the lines' own posting instead of PostRequest.
void VerwLineWindowContext::PostLineText(const CString& text) { verw_.Lines().PostLineText(text); }

void VerwLineWindowContext::PostTextLines(const CString& text) { verw_.Lines().PostTextLines(text); }

// The field number goes in the last slot, while the middle one carries the back-tab command.
void VerwLineWindowContext::PostLineField(int field) {
  verwanswers::PostRequest(verw_, verwreq::kEditLineField, shellcmd::kBackTab, field);
}

void VerwLineWindowContext::PostCurrentLine(int line) { verwanswers::PostRequest(verw_, verwreq::kCurrentLine, line, 0); }
