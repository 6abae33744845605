// Key entry: its start, the record state shown, the function keys and its commands.
#include "Qvt/app/maintenance/records/key_entry.h"

#include <cassert>

#include "Qvt/app/maintenance_window.h"
#include "Qvt/app/pages/app_pages.h"
#include "Qvt/app/qvt_verw.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/mask/qvt_mask.h"

// Drives key entry from one command to the next. Start sets the mode and lets ShowRecordState turn
// the record state into the status text, the function keys and the focus. OnCommand settles which
// mask and key path a command is for, offers it to the field commands and passes what they leave
// to OnRecordCommand, which hands it to the record entry, the look-ups, the documents or the
// caller. The record state is shared by reference, so a status set by a read decides the next key
// list. The context and the parts are held as references and must outlive the flow.
KeyEntryFlow::KeyEntryFlow(KeyEntryContext& context, const KeyEntryParts& parts)
    : context_(context),
      pages_(parts.pages),
      record_(parts.record),
      keys_(parts.keys),
      fields_(parts.fields),
      records_(parts.records),
      lookups_(parts.lookups),
      documents_(parts.documents),
      caller_(parts.caller) {}

KeyEntryFlow::~KeyEntryFlow() = default;

// Key paths count from 1, so 0 is turned away like a number above KeyCount. Callers get the same
// null for a missing mask, a closed table and a path out of range.
DField* KeyEntryFlow::KeyFieldOf(std::int32_t n) const {
  QVTMask* main = context_.MaskAt(1);
  if (main == nullptr || !main->IsOpenFile() || n < 1 || n > main->FieldFace().KeyFields().KeyCount()) return nullptr;
  return main->FieldFace().KeyFields().GetKeyField(main->FieldFace(), n);
}

void KeyEntryFlow::Start() {
  context_.FlushControlRefresh();
  if (context_.GetAppMode() != verwmode::kKeyEditor) {
    context_.SetAppMode(verwmode::kKeyEntry);
    ShowRecordState();
    return;
  }
  // The key editor: its groups refresh, its key list is rebuilt.
  if (CPrintGroup* group = pages_.KeyEditorGroup()) pages_.RefreshGroupControls(*group);
  keys_.Clear();
  if (context_.MainRights().kind == 6) keys_.Add(shellcmd::kInfoList);
  // Status 2 is a record found, 3 a document marked by the init hook. Only these can be browsed
  // from: ReadNext and ReadPrevious refuse any other status.
  if (record_.status == 2 || record_.status == 3) {
    keys_.Add(shellcmd::kNext);
    keys_.Add(shellcmd::kPrevious);
  }
  keys_.Add(shellcmd::kMaintainKeyFile);
  if (record_.status == 2 && caller_.ResultCode() != 0) keys_.Add(shellcmd::kOk);
  pages_.EnableControls(false, nullptr);
  if (MaintenanceWindow* window = context_.Window()) window->ShowKeyEntry(record_.keyNumber, keys_.Commands());
  context_.FlushControlRefresh();
}

void KeyEntryFlow::ShowRecordState() {
  // Only a positive lock state beeps here; 0 and -1 stay silent.
  if (record_.lockState > 0) context_.Refuse();
  if (MaintenanceWindow* window = context_.Window()) {
    const char* status = kTextStatusQuery;
    if (context_.AppKind() == verwkind::kDocuments)
      status = documents_.DocumentLockedForFunction() ? kTextStatusEdit : kTextStatusEntry;
    window->SetStatusText(status);
  }
  // FkeyInit fills keys_, which ShowKeyEntry is given further down, so it has to run first.
  FkeyInit(record_.pageIndex);
  if (QVTMask* main = context_.MaskAt(1)) {
    // The controls are switched before the focus is judged, because KeepFocusOnKey asks which
    // control takes input now.
    pages_.EnableKeyEntryControls(*main);
    KeepFocusOnKey();
  }
  if (MaintenanceWindow* window = context_.Window()) {
    window->ShowKeyEntry(record_.keyNumber, keys_.Commands());
    window->EnableTabs(true);
  }
  context_.FlushControlRefresh();
}

void KeyEntryFlow::KeepFocusOnKey() {
  // After a document was stored or left the focus is still in the field last keyed (the
  // customer), which key entry has just locked: nothing typed there would go anywhere.
  MaintenanceWindow* window = context_.Window();
  FieldControl* focused = window != nullptr ? window->FocusControl() : nullptr;
  if (focused == nullptr || pages_.IsEditableControl(focused)) return;
  const DField* key = KeyFieldOf(record_.keyNumber > 0 ? record_.keyNumber : 1);
  // A successful FocusField is not enough: the control that then holds the focus must also take
  // input, else the page's first editable field gets it.
  if (key == nullptr || pages_.FocusField(key) == nullptr || !pages_.IsEditableControl(window->FocusControl()))
    pages_.FirstEditField(record_.pageIndex);
}

// A page above 1 takes the window's keys as they are, and without a window its list stays empty.
// Page 0 or 1 gets a list built from the record status, the rights and the application kind.
int KeyEntryFlow::FkeyInit(int page) {
  MaintenanceWindow* window = context_.Window();
  keys_.Clear();
  if (page > 1) {
    if (window != nullptr) {
      for (int command : window->PageKeys(page)) keys_.Add(command);
      window->SetFKeys(keys_.Commands());
    }
    return 1;
  }
  const MainMaskRights rights = context_.MainRights();
  const std::int32_t kind = context_.AppKind();
  if (rights.kind == 6) keys_.Add(shellcmd::kInfoList);
  // Status 1 is a new record under a key that was not found; it has no neighbours, so it gets no
  // next or previous.
  if (record_.status == 1 && rights.mayEnter) {
    keys_.Add(shellcmd::kNewRecord);
  } else if (record_.status == 2 || record_.status == 3) {
    if (window != nullptr)
      for (int command : window->PageKeys(1)) keys_.Add(command);
    keys_.Add(shellcmd::kNext);
    keys_.Add(shellcmd::kPrevious);
  }
  keys_.Add(shellcmd::kMaintainKeyFile);
  if (kind == verwkind::kDocuments) {
    if (record_.status == 2 || (record_.status == 1 && record_.lockState == 0)) {
      if (rights.mayChange && rights.mayEnter) keys_.Add(shellcmd::kChange);
      if (record_.status == 2 && rights.mayEnter) keys_.Add(shellcmd::kOk);
      if (documents_.DocumentLockedForFunction()) {
        keys_.Add(shellcmd::kPrint);
        if (rights.mayDelete) keys_.Add(shellcmd::kDelete);
        if (rights.mayChange) keys_.Add(shellcmd::kChange);
      } else {
        // Takes back what was added above. With status 2, the change and enter rights and no
        // document locked for the function, kChange and kOk are first added and then removed here.
        keys_.Remove(shellcmd::kChange);
        keys_.Remove(shellcmd::kOk);
      }
    } else if (documents_.NoReferenceFlag()) {
      // Reached with status 0 or 3, or with status 1 and a nonzero lock state. For status 0
      // StartEdit asks the same flag before it begins a document.
      if (rights.mayEnter) keys_.Add(shellcmd::kOk);
      if (rights.mayChange) keys_.Add(shellcmd::kChange);
    }
  } else {
    keys_.Add(shellcmd::kPrint);
    if (record_.status == 2) {
      // DeleteRecord asks for the same full access and lock state 0, so the key is not offered
      // where the command would be refused.
      if (record_.fullAccess != 0 && record_.lockState == 0 && rights.mayDelete) keys_.Add(shellcmd::kDelete);
      keys_.Add(shellcmd::kChange);
      if (caller_.ResultCode() != 0) keys_.Add(shellcmd::kOk);
    }
  }
  if (kind == verwkind::kOther) keys_.Add(shellcmd::kFunctions);
  if (window != nullptr) window->SetFKeys(keys_.Commands());
  return 1;
}

// The lines key is added only when the mode is already data entry, so the mode must be set before
// this is called.
void KeyEntryFlow::FillEntryKeys(bool mayStore) {
  keys_.Clear();
  if (MaintenanceWindow* window = context_.Window())
    for (int command : window->PageKeys(1)) keys_.Add(command);
  if (mayStore) keys_.Add(shellcmd::kStore);
  // A record whose table is extended by its lines reaches them from its pages (" POS.").
  if (QVTMask* main = context_.MaskAt(1); context_.GetAppMode() == verwmode::kDataEntry &&
                                          context_.AppKind() != verwkind::kDocuments && record_.hasPositions != 0 &&
                                          main != nullptr && main->IsOpenFile() && main->IsExtendedFile())
    keys_.Add(shellcmd::kLines);
}

int KeyEntryFlow::OnCommand(int command) {
  assert(context_.GetAppMode() == verwmode::kKeyEntry);  // reached only through the dispatch in key entry
  // The key the user stepped to in the window's key mode.
  if (MaintenanceWindow* window = context_.Window(); window != nullptr && window->KeyNumber() > 0)
    record_.keyNumber = window->KeyNumber();
  // Looked up again for each command, since the window may just have moved to another key path.
  record_.keyField = KeyFieldOf(record_.keyNumber);
  QVTMask* main = context_.MaskAt(1);
  // In documents the key paths behind the main mask's own go on over the reference mask.
  QVTMask* reference = context_.AppKind() == verwkind::kDocuments ? context_.ReferenceMask() : nullptr;
  const std::int32_t own = main != nullptr ? main->Setup().GetMainKeys() : 0;
  if (reference != nullptr && own > 0 && record_.keyNumber > own) {
    record_.keyMask = reference;
    // With 3 key paths of its own on the main mask, key number 5 becomes path 2 of the reference
    // mask; numbers 1 to 3 stay on the main mask.
    record_.keyNumberInMask = record_.keyNumber - own;
  } else {
    // A record found through the reference mask no longer counts once the path is back on the main
    // mask. This must be tested before keyMask is overwritten below.
    if (record_.status == 2 && record_.keyMask != nullptr && record_.keyMask != main) record_.status = 0;
    record_.keyMask = main;
    record_.keyNumberInMask = record_.keyNumber;
  }
  // A command the key fields use up ends here and leaves the lock state untouched.
  if (fields_.Navigate(command)) return 1;
  const int answer = OnRecordCommand(command);
  // A failed lock leaves a nonzero lock state, and DeleteRecord would refuse from then on; it is
  // cleared for the next command. After a change that did start, the mode is no longer key entry
  // and the state is kept.
  if (context_.GetAppMode() == verwmode::kKeyEntry && command != shellcmd::kEscape && command != shellcmd::kOk)
    record_.lockState = 0;
  return answer;
}

int KeyEntryFlow::OnRecordCommand(int command) {
  switch (command) {
    case shellcmd::kEnter:
      records_.ReadByKey();
      return 1;
    case shellcmd::kEscape:
      if (record_.callerApp != nullptr) {
        caller_.EndForCaller(shellcmd::kEscape);
      } else if (!caller_.ClosesWithoutAsking()) {
        context_.RestartFunction();
      }
      return 1;
    case shellcmd::kChange:
    case shellcmd::kNewRecord:
      // A new record goes the same way as a change: StartEdit tells them apart by the record
      // status, not by the command.
      records_.StartEdit(shellcmd::kChange);
      return 1;
    case shellcmd::kDelete:
      records_.DeleteRecord();
      return 1;
    case shellcmd::kNext:
      records_.ReadNext();
      return 1;
    case shellcmd::kPrevious:
      records_.ReadPrevious();
      return 1;
    case shellcmd::kOk:
      if (context_.AppKind() == verwkind::kDocuments) {  // straight to the document's close
        records_.StartEdit(shellcmd::kOk);
        return 1;
      }
      // A plain application can only hand over a record that was found, to a caller with a result
      // code; otherwise the command falls through to the beep.
      if (record_.status == 2 && caller_.ResultCode() != 0) {
        caller_.EndForCaller(shellcmd::kOk);
        return 1;
      }
      break;
    case shellcmd::kPrint:
    case shellcmd::kFunctions:
    case shellcmd::kPrintPreview:
      documents_.PrintRecord(command);
      return 1;
    case shellcmd::kInfoList:
      lookups_.BrowseKey();
      return 1;
    case shellcmd::kMaintainKeyFile:
      lookups_.OpenKeyFileMaintenance();
      return 1;
    // Accepted without doing anything, so that it does not reach the beep below.
    case 180:
      return 1;
    default:
      break;
  }
  context_.Refuse();
  return 1;
}
