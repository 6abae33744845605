// The maintenance's adapter for its documents.
#include "Qvt/app/qvt_verw_documents_context.h"

#include "Dvrun/host/cell.h"
#include "Qvt/app/app_closing.h"
#include "Qvt/app/app_rule_runs.h"
#include "Qvt/app/document_operations.h"
#include "Qvt/app/qvt_verw.h"
#include "Qvt/app/qvt_verw_context_answers.h"
#include "Qvtappl/forms/print_doc.h"

// Answers the documents by passing each request on to the maintenance behind verw_, either to one
// of its parts (files, state, positions, key entry, lines) or to a shared function in verwanswers.
// The adapter keeps nothing itself, so a mode or changed flag set through it lands in the
// maintenance at once, and a later read asks the maintenance again. Pointers and results go back
// as the part returns them, null included, so checking them is left to the documents.
QVTMask* VerwDocumentsContext::MaskAt(std::int32_t place) const { return verw_.Files().MaskAt(place); }

QVTMask* VerwDocumentsContext::RoleMask(std::int32_t role) const { return verw_.Files().RoleMask(role); }

DField* VerwDocumentsContext::JobField(std::int32_t code) const { return verw_.JobFields().JobField(code); }

DField* VerwDocumentsContext::KeyFieldOf(std::int32_t n) { return verw_.KeyEntry().KeyFieldOf(n); }

// The documents' system fields are the application's symbols.
DField* VerwDocumentsContext::SystemField(const char* symbol) { return verwanswers::AppSymbol(verw_, symbol); }

std::int32_t VerwDocumentsContext::GetAppMode() const { return verw_.State().Mode(); }

void VerwDocumentsContext::SetAppMode(std::int32_t mode) { verw_.State().SetMode(mode); }

// The kind comes from the maintenance's own Mode(), which is compared with verwkind values, while
// GetAppMode reads State().Mode(). The two calls share a name but not a receiver and can't stand
// in for each other.
std::int32_t VerwDocumentsContext::AppKind() const { return verw_.Mode(); }

std::int32_t VerwDocumentsContext::FunctionNumber() const { return verw_.State().Function(); }

bool VerwDocumentsContext::NoLines() const { return verw_.NoLines(); }

bool VerwDocumentsContext::NoReferenceOption() const { return verw_.NoReferenceOption(); }

void VerwDocumentsContext::SetChanged(bool changed) { verw_.State().SetChanged(changed); }

CString VerwDocumentsContext::GetMaskName(QVTMask* mask) { return verwanswers::MaskName(verw_, mask); }

QVTMask* VerwDocumentsContext::ReferenceMask() { return verw_.Seams().ReferenceMask(); }

// Asked anew on every call, with no pointer kept here. The result is null while no documents
// library has attached its operations, so a caller has to test it, as QVTVerw::PrintRecord does.
qvtdocs::DocumentOperations* VerwDocumentsContext::DocumentOperations() { return qvtdocs::OperationsOf(verw_); }

MaintenanceWindow* VerwDocumentsContext::Window() const { return verw_.Window(); }

void VerwDocumentsContext::ShowPage(int page) { verwanswers::ShowPage(verw_, page); }

CallMeBack* VerwDocumentsContext::MessageParent() const { return verwanswers::MessageParent(verw_); }

void VerwDocumentsContext::Refuse() { verwanswers::Refuse(); }

void VerwDocumentsContext::ShowNumbered(int n, const CString& argument) { verwanswers::ShowNumbered(n, argument); }

void VerwDocumentsContext::SetCopy(QVTMask& mask, std::int32_t from, std::int32_t flagMask) {
  verw_.SetCopy(mask, from, flagMask);
}

void VerwDocumentsContext::Recalc(QVTMask* mask) { verwanswers::Recalc(verw_, mask); }

int VerwDocumentsContext::ReadX(int start, int recalc) { return verw_.Positions().ReadX(start, recalc); }

int VerwDocumentsContext::DeleteX(const char* key, int flags) { return verw_.Positions().DeleteX(key, flags); }

void VerwDocumentsContext::SumDocument() { verw_.Positions().beleg_summe(); }

void VerwDocumentsContext::BookLines(int from, bool reverse) { verw_.RuleRuns().BookLines(from, reverse); }

int VerwDocumentsContext::RunHook(std::int32_t id) { return verw_.ScreenMask().RunHook(id); }

// Hands the name over through variables of the screen mask's print document instead of a call
// argument. Without a document nothing is written, and the caller gets no sign of it.
void VerwDocumentsContext::TellReferenceMask(const CString& name) {
  if (QVTPrintDoc* document = verw_.ScreenMask().Document()) {
    document->SetStringVariable(kVarTempString, name);
    // The number variable is set back to 0 together with the name, so that a value left from an
    // earlier use isn't read as belonging to the new name.
    document->Variable(kVarTempReal).real = 0;
  }
}

int VerwDocumentsContext::FieldCommand(int command) { return verw_.Fields().OnCommand(command); }

int VerwDocumentsContext::CanClose(int quiet) { return verw_.Links().Questions().CanClose(quiet); }

void VerwDocumentsContext::SetDocumentChangeMode(bool on) { verw_.Closing().SetDocumentChangeMode(on); }

int VerwDocumentsContext::StornoDocument() { return verw_.Seams().StornoDocument(); }

void VerwDocumentsContext::Reset() { verw_.Reset(); }

void VerwDocumentsContext::RestartFunction() { verwanswers::RestartFunction(verw_); }

void VerwDocumentsContext::StartKeyEntry() { verw_.KeyEntry().Start(); }

void VerwDocumentsContext::FillEntryKeys(bool mayStore) { verw_.KeyEntry().FillEntryKeys(mayStore); }

void VerwDocumentsContext::CloseMaintenance() { verw_.Caller().CloseMaintenance(); }

void VerwDocumentsContext::PrintRecordForm(bool preview) { verwanswers::PrintRecordForm(verw_, preview); }

// In QVTVerw::StartKeyEditorFor a 0 means the application wasn't found or no editor could be
// opened. A 1 only says that the editor was started: after Escape it is 1 as well, and the choice
// itself has to be taken from the record-link stack.
int VerwDocumentsContext::StartKeyEditorFor(const CString& application, bool wait) {
  return verw_.Seams().StartKeyEditorFor(application, wait);
}

// Releases whichever sub-maintenance is registered at the moment of the call, since no editor is
// named. QVTVerw::StartKeyEditorFor lets its editor go itself when it waited, but not when it was
// started without waiting.
void VerwDocumentsContext::ReleaseKeyEditor() { verw_.Called().ReleaseSubMaintenance(verw_.Called().SubMaintenance()); }

PosLineEditor* VerwDocumentsContext::LineEditor() { return verw_.Lines().LineEditor(); }

void VerwDocumentsContext::EnterLineItems() { verw_.Lines().EnterLineItems(); }

// The way back runs through the general line command handler with 0 in place of a command, so a
// change to how OnLineCommand treats 0 also changes this return.
void VerwDocumentsContext::ReturnToLines() { verw_.Lines().OnLineCommand(0); }
