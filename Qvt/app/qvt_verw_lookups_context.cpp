// The maintenance's adapter for its look-ups.
#include "Qvt/app/qvt_verw_lookups_context.h"

#include <utility>

#include "Qvt/app/app_field_change.h"
#include "Qvt/app/maintenance_window.h"
#include "Qvt/app/qvt_verw.h"
#include "Qvt/app/qvt_verw_context_answers.h"
#include "Qvt/app/record_link_stack.h"
#include "Qvtappl/forms/print_doc.h"
#include "Qvtappl/mask/mask_key.h"
#include "Qvtappl/print/print_control.h"

// Passes each question of the look-ups to the part of the maintenance that can answer it: files,
// state, documents, key entry, links, lines or caller. The adapter holds nothing but a reference,
// so the maintenance has to outlive it. Calls that need a window test for it first, as a
// maintenance can be without one. The end of a called maintenance is not handled on the spot but
// queued as work.
bool VerwLookupsContext::FindAppEntry(const CString& name, AppRecord& entry) {
  return verw_.Seams().FindAppEntry(name, entry);
}

// The list of maintenances stands for the main frame: no list, no frame.
bool VerwLookupsContext::HasMainFrame() const { return verw_.Links().Maintenances() != nullptr; }

QVTVerw* VerwLookupsContext::OpenMaintenanceOf(const AppRecord& entry) { return verw_.Called().OpenMaintenanceOf(entry); }

// The key's ownership moves on with the call; the caller's pointer is empty afterwards.
void VerwLookupsContext::StartCalledMaintenance(QVTVerw& created, std::unique_ptr<QVTMaskKey> key,
                                                std::intptr_t result, int command) {
  verw_.Called().StartCalledMaintenance(created, std::move(key), result, command);
}

// Mask 1 is the main mask throughout the maintenance; callers have to expect null.
QVTMask* VerwLookupsContext::MainMask() const { return verw_.Files().MaskAt(1); }

// This is the entry mode, such as key entry or lines, by which OnFunctionKey dispatches.
std::int32_t VerwLookupsContext::GetAppMode() const { return verw_.State().Mode(); }

// Despite the similar call, this is the application's kind, not the entry mode; mixing up the two
// Mode functions would compile without complaint.
std::int32_t VerwLookupsContext::AppKind() const { return verw_.Mode(); }

std::int32_t VerwLookupsContext::FunctionNumber() const { return verw_.State().Function(); }

long VerwLookupsContext::DocParameter(const char* symbol) const { return verw_.Documents().DocParameter(symbol); }

bool VerwLookupsContext::IsEditMode() const { return verw_.State().IsEditMode(); }

DField* VerwLookupsContext::KeyFieldOf(std::int32_t n) { return verw_.KeyEntry().KeyFieldOf(n); }

std::int32_t VerwLookupsContext::KeyPathOfField(const DBFieldBase* field) { return verw_.Seams().KeyPathOfField(field); }

FieldControl* VerwLookupsContext::FocusControl() const { return verwanswers::FocusControl(verw_); }

CallMeBack* VerwLookupsContext::MessageParent() const { return verwanswers::MessageParent(verw_); }

void VerwLookupsContext::Refuse() { verwanswers::Refuse(); }

// Without a window the answer is 0, which is no key, as key numbers start at 1.
int VerwLookupsContext::ShownKeyNumber() const {
  MaintenanceWindow* window = verw_.Window();
  return window != nullptr ? window->KeyNumber() : 0;
}

// Shows the key path together with the function keys currently listed; without a window nothing
// happens.
void VerwLookupsContext::ShowKeyEntry(std::int32_t n) {
  if (MaintenanceWindow* window = verw_.Window()) window->ShowKeyEntry(n, verw_.Keys().Commands());
}

// Goes through the window link, so without a window the command is dropped.
void VerwLookupsContext::PostKeyCommand(int command) {
  if (AppWindowLink* window = verw_.Links().Window()) window->PostKeyCommand(command);
}

void VerwLookupsContext::ClearRecordLinks() { verw_.RecordLinks().Clear(); }

// The caller owns the link it gets and has to keep the pointer as long as it uses the value.
std::unique_ptr<std::int64_t> VerwLookupsContext::PopRecordLink() { return verw_.RecordLinks().Pop(); }

void VerwLookupsContext::PushRecordLink(std::int64_t link) { verw_.RecordLinks().Push(link); }

// The script needs the macro object of the screen mask's document; without a document the click
// has no effect.
void VerwLookupsContext::RunClickScript(CPrintButton& button) {
  if (verw_.ScreenMask().Document() != nullptr) button.OnClicked(verw_.ScreenMask().Document()->GetMac());
}

bool VerwLookupsContext::RunInfoList(const InfoListLookup& lookup) { return verwanswers::RunInfoList(verw_, lookup); }

InfoBoxRun VerwLookupsContext::RunInfoBox(CPrintItem& item) {
  // Read once into a local, because the runner is an atomic that may be exchanged between the test
  // and the call.
  const InfoBoxRunner runner = GetInfoBoxRunner();
  // With no runner set, the box answers as if it had no range.
  return runner != nullptr ? runner(verw_, item) : InfoBoxRun::kNoRange;
}

void VerwLookupsContext::OnFieldChanged(DBFieldBase* field, bool enterKey) {
  verw_.FieldChange().OnFieldChanged(field, enterKey);
}

void VerwLookupsContext::StartKeyEntry() { verw_.KeyEntry().Start(); }

int VerwLookupsContext::OnRecordCommand(int command) { return verw_.KeyEntry().OnRecordCommand(command); }

void VerwLookupsContext::PostRequest(int type, int a, std::intptr_t data) {
  verwanswers::PostRequest(verw_, type, a, data);
}

// Called from QVTVerw::Call when a started maintenance reports OK or Escape. That may be the
// caller's thread, so dropping the maintenance is left to the worker.
void VerwLookupsContext::CalledEnded(const QVTApp* ended) {
  // Captures the maintenance itself and not this adapter. The ended pointer is only handed on
  // here, never dereferenced.
  verw_.Links().PostWork(kRequestRunAlways, [&verw = verw_, ended] {
    verw.Called().DropButtonMaintenance(ended);
    // The area gave the activation to the mask window the called maintenance ran over;
    // lines being edited take the keyboard back (the article table's maintenance from the
    // lines).
    verw.Lines().ActivateLineWindow();
  });
}

// The choice comes back later as a request and takes effect only if the line editor is then still
// in its line mode.
void VerwLookupsContext::PostChosenLineRecord(int type, std::int64_t link) {
  verw_.Lines().PostChosenLineRecord(type, link);
}

// Wakes the one waiting for this maintenance and gives it the answer as its result.
void VerwLookupsContext::ReleaseWaiter(int answer) { verw_.Caller().ReleaseWaiter(answer); }
