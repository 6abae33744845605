// Program_Update: the first phase of a program update. Under the maintenance lock (with
// the runtime program's file) the update dialog stages the files; after "OK" the copier
// becomes the reload command and the host's main window is asked to close, the lock
// still held for the second phase. After "Abbruch" or an error the lock is released. The
// update is marked from before its lock (interrupted_work.h): killed while staging, it is
// rolled back by the next start of the maintenance.
#include <string>

#include "Qvtcom/store/qvterror.h"
#include "maintenance/interrupted_work.h"
#include "maintenance/qvtserv.h"
#include "maintenance/serv_state.h"
#include "maintenance/update_log.h"
#include "maintenance/update_session.h"
#include "platform/base/hook_registry.h"

namespace qvtserv {
namespace {

constexpr int kUpdateOk = 1;
constexpr int kUpdateCancelled = 2;

struct UpdateDialogHook {
  using Value = UpdateDialogRunner;
  static constexpr char kName[] = "qvtserv.update_dialog";
};

}  // namespace

void SetUpdateDialogRunner(UpdateDialogRunner runner) {
  platform::ProgramHooks().Install<UpdateDialogHook>(std::move(runner));
}

}  // namespace qvtserv

int Program_Update() {
  using namespace qvtserv;
  if (!MarkWork("UPDATE")) return kUpdateCancelled;
  if (ProgramLock(true) != 0) {
    ClearWork();
    return kUpdateCancelled;
  }
  try {
    ClearUpdateLog();
    UpdateSession session(LastUpdateSource());
    const UpdateDialogRunner runner = platform::ProgramHooks().Get<UpdateDialogHook>();
    const int result = runner ? runner(session) : kUpdateCancelled;
    if (result == kUpdateOk && session.Finish()) {
      // The copier takes the mark over once this process has ended.
      NoteWork(std::string("UPDATE COPY ") + GetReload());
      if (HostWindowClose* window = HostWindowToClose()) window->CloseForUpdate();
      return kUpdateOk;
    }
    AppendUpdateLog(sformat("Copy Terminated, Status : %d\n", 0).GetData());
  } catch (const QVTError& error) {
    AppendUpdateLog(sformat("Error : %s\n", error.ErrorText().GetData()).GetData());
  }
  NoteWorkDone();
  ProgramUnlock(true);
  ClearWork();
  return kUpdateCancelled;
}
