// The two entry modes a script starts: mode 3 changes the record the script named under
// its lock and ends for the caller when stored or left; mode 6 enters one new record and
// hands its link to the caller, while the window stays until the script releases it.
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
  if (verw_.Fields().OnCommand(command) != 0) return 1;
  QVTMask* main = verw_.MaskAt(1);
  switch (command) {
    case 135:
    case verwcmd::kStore: {
      // Only the holder of the record's lock stores: a station that gave up waiting for it
      // would write over the other station's change.
      const int hook = record_.lockState == 0 ? verw_.RunHook(kHookBeforeSave) : 0;
      if (main == nullptr || record_.lockState != 0 || (hook != -1 && hook <= 0) || !WriteInTransaction(*main)) {
        QVTMessageBox(kTextCannotSave, kMbIconExclamation, verw_.BaseWindow());
        return 1;
      }
      verw_.SetChanged(false);
      // Saved: the change ends as with Escape, the caller gets the record.
      verw_.EndChangeLock();
      verw_.EndForCaller(kVerwResultDone);
      return 1;
    }
    case verwcmd::kPrint:
    case verwcmd::kPrintPreview:
      verw_.Documents().PrintWithDefaultForm(command == verwcmd::kPrintPreview);
      return 1;
    case verwcmd::kEscape:
      if (record_.lockState == 0) verw_.EndChangeLock();  // the change for the script has ended
      verw_.EndForCaller(kVerwResultCancelled);
      return 1;
    default:
      verw_.Refuse();
      return 1;
  }
}

int RecordEntry::OnScriptEntryCommand(int command) {
  if (verw_.Fields().OnCommand(command) != 0) return 1;
  QVTMask* main = verw_.MaskAt(1);
  switch (command) {
    case 135:
    case verwcmd::kStore: {
      if (main == nullptr || !main->IsOpenFile()) {
        verw_.Refuse();
        return 1;
      }
      if (main->IsUniq() == 0) {
        verw_.Refuse();
        QVTMessageBox(kTextKeyTaken, kMbIconExclamation, verw_.BaseWindow());
        return 1;
      }
      main->File()->Invalidate();  // always a new record
      std::int64_t position = 0;
      if (main->Write(&position) != 0) {
        QVTMessageBox(kTextCannotSave, kMbIconExclamation, verw_.BaseWindow());
        return 1;
      }
      if (record_.callerApp != nullptr) {
        record_.callerApp->RecordLinks().Push(position != 0 ? position : main->GetCurrent());
        record_.callerApp->Release();
        record_.callerApp = nullptr;
      }
      verw_.SetChanged(false);
      if (verw_.HasWaiter()) verw_.Waiting().Release(kVerwResultDone);
      return 1;
    }
    case verwcmd::kPrint:
    case verwcmd::kPrintPreview:
      verw_.Documents().PrintWithDefaultForm(command == verwcmd::kPrintPreview);
      return 1;
    case verwcmd::kEscape:
      // The script ends the maintenance when it releases it; the window stays meanwhile.
      if (verw_.HasWaiter()) verw_.Waiting().Release(kVerwResultCancelled);
      return 1;
    default:
      verw_.Refuse();
      return 1;
  }
}
