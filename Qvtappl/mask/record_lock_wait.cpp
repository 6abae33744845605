// The lock of a table's current record, waited for in the lock-wait dialog of the mask's
// user interface: the dialog runs as a modal task of the application's window, disabled
// for the run, else of the main window.
#include "Qvtappl/mask/record_lock_wait.h"

#include <cstdio>
#include <memory>
#include <string>

#include "Qvtappl/mask/mask_application.h"
#include "Qvtappl/program/fatal_error.h"
#include "Qvtappl/program/main_window.h"
#include "Qvtappl/program/mask_ui.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/tables/qvtfile.h"

namespace masklock {

namespace {

// The lock refused (result) when no wait dialog can be shown; the message goes to ui.
int RefusedWithoutWait(MaskUi* ui, const char* message, int result) {
  if (ui != nullptr) ui->ShowError(QVTError(message));
  return result;
}

}  // namespace

int LockOrWait(QVTFile& table, MaskApplication* application, int mode) {
  int result = FatalOnQvtError([&] { return table.Locks().Lock(table.GetCurrent()); });
  if (result == 0) return 0;
  std::string key;
  FatalOnQvtError([&] {
    QVTDBKey* current = table.Keys().MakeAktDBKey(1);
    if (current != nullptr) {
      const SString text = current->GetKeyString();
      key.assign(text.View());
      TableKeys::DeleteDBKey(current);
    }
  });
  char message[96];
  std::snprintf(message, sizeof message, " %.25s :  %.25s  ist gesperrt ! ", table.Definition().GetFullName(),
                key.c_str());
  DialogHostWindow* window = application != nullptr ? application->DialogHost() : nullptr;
  GuiTaskRunner* runner = window != nullptr ? window : MainTaskRunner();
  MaskUi* ui = GetMaskUi();
  // Without a wait dialog the record stays refused, as a wait the user gave up: the caller
  // goes on without it, never the whole program ends over one record.
  if (runner == nullptr || ui == nullptr) return RefusedWithoutWait(ui, message, result);
  qvtwin::MessageTarget* parent = window != nullptr ? window->BeginDialog() : nullptr;
  std::unique_ptr<GuiModalTask> dialog = ui->CreateLockDialog(parent, message, mode, &table);
  if (dialog == nullptr) {
    if (window != nullptr) window->EndDialog();
    return RefusedWithoutWait(ui, message, result);
  }
  result = runner->RunModal(*dialog);
  if (window != nullptr) window->EndDialog();
  return result;
}


}  // namespace masklock
