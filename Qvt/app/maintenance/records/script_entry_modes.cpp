// The two entry modes a script starts: mode 3 changes the record the script named under
// its lock and ends for the caller when stored or left; mode 6 enters one new record and
// hands its link to the caller, while the window stays until the script releases it.
#include <cassert>

#include "Qvt/app/maintenance/records/record_entry.h"
#include "Qvt/app/maintenance/records/record_entry_internal.h"
#include "Qvt/app/qvt_verw.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtappl/program/message_box.h"

using namespace recordentry;

namespace {

constexpr const char* kTextKeyTaken = "Speichern nicht m\xF6glich !\nPrim\xE4rschl\xFCssel bereits vergeben !";

// The record written in the main table's transaction: true when it was written.
bool WriteInTransaction(QVTMask& main) {
  main.d_trans_on();
  int written = -1;
  try {
    written = main.Write();
  } catch (...) {
    main.d_trans_off();
    throw;
  }
  main.d_trans_off();
  return written == 0;
}

}  // namespace

int RecordEntry::OnChangeCommand(int command) {
  assert(context_.GetAppMode() == verwmode::kChange);  // reached only through the dispatch in the change
  if (fields_.OnCommand(command) != 0) return 1;
  QVTMask* main = context_.MaskAt(1);
  switch (command) {
    case 135:
    case shellcmd::kStore: {
      // Only the holder of the record's lock stores: a station that gave up waiting for it
      // would write over the other station's change.
      const int hook = record_.lockState == 0 ? context_.RunHook(kHookBeforeSave) : 0;
      if (main == nullptr || record_.lockState != 0 || (hook != -1 && hook <= 0) || !WriteInTransaction(*main)) {
        QVTMessageBox(kTextCannotSave, kMbIconExclamation, context_.MessageParent());
        return 1;
      }
      context_.SetChanged(false);
      // Saved: the change ends as with Escape, the caller gets the record.
      EndChangeLock();
      context_.EndForCaller(shellcmd::kOk);
      return 1;
    }
    case shellcmd::kPrint:
    case shellcmd::kPrintPreview:
      documents_.PrintWithDefaultForm(command == shellcmd::kPrintPreview);
      return 1;
    case shellcmd::kEscape:
      if (record_.lockState == 0) EndChangeLock();  // the change for the script has ended
      context_.EndForCaller(shellcmd::kEscape);
      return 1;
    default:
      context_.Refuse();
      return 1;
  }
}

int RecordEntry::OnScriptEntryCommand(int command) {
  assert(context_.GetAppMode() == verwmode::kScriptEntry);  // reached only through the dispatch in script entry
  if (fields_.OnCommand(command) != 0) return 1;
  QVTMask* main = context_.MaskAt(1);
  switch (command) {
    case 135:
    case shellcmd::kStore: {
      if (main == nullptr || !main->IsOpenFile()) {
        context_.Refuse();
        return 1;
      }
      if (main->IsUniq() == 0) {
        context_.Refuse();
        QVTMessageBox(kTextKeyTaken, kMbIconExclamation, context_.MessageParent());
        return 1;
      }
      main->File()->Invalidate();  // always a new record
      std::int64_t position = 0;
      if (main->Write(&position) != 0) {
        QVTMessageBox(kTextCannotSave, kMbIconExclamation, context_.MessageParent());
        return 1;
      }
      if (record_.callerApp != nullptr) {
        record_.callerApp->RecordLinks().Push(position != 0 ? position : main->GetCurrent());
        record_.callerApp->Uses().Release();
        record_.callerApp = nullptr;
      }
      context_.SetChanged(false);
      context_.ReleaseWaiter(shellcmd::kOk);
      return 1;
    }
    case shellcmd::kPrint:
    case shellcmd::kPrintPreview:
      documents_.PrintWithDefaultForm(command == shellcmd::kPrintPreview);
      return 1;
    case shellcmd::kEscape:
      // The script ends the maintenance when it releases it; the window stays meanwhile.
      context_.ReleaseWaiter(shellcmd::kEscape);
      return 1;
    default:
      context_.Refuse();
      return 1;
  }
}

// ---- the lock of a change for a script ----

void RecordEntry::ReadAgainForChange() {
  QVTMask* main = context_.MaskAt(1);
  if (main != nullptr && main->IsOpenFile() && main->IsValid()) main->DReadCurrent(0);
}

void RecordEntry::LockForChange() {
  // The record is held for the change until it is stored or left: another station that
  // changes it waits for it (or gives up and cannot store), and never writes over this
  // change. The lock reads the record again once it has it, so a change that waited
  // starts from what the other station stored. A record still to be made has nothing to
  // lock.
  QVTMask* main = context_.MaskAt(1);
  if (main == nullptr || !main->IsOpenFile() || main->GetCurrent() == 0) return;
  record_.lockState = main->LoopLock(1);
  if (record_.lockState != 0) context_.Refuse();
}

void RecordEntry::EndChangeLock() {
  QVTMask* main = context_.MaskAt(1);
  if (record_.lockState == 0 && main != nullptr && main->IsOpenFile() && main->GetCurrent() != 0)
    main->UnLockCurrent();
  record_.lockState = -1;
}
