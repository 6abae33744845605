// The second phase: lock, check with the host's view, and the wait for the after-update
// program, the same in a terminal and with windows.
#include "service_host/second_phase.h"

#include "Qvtdb/files/file_functions.h"
#include "maintenance/after_update.h"
#include "maintenance/interrupted_work.h"
#include "maintenance/qvtserv.h"

namespace service {

// The phase is marked before it locks (maintenance/interrupted_work.h): killed, it runs
// again at the next start of the Service program.
bool RunSecondPhase(qvtserv::UpdateProgressView& view) {
  if (!qvtserv::MarkWork("UPDATE TABLES")) return false;
  if (FileExistsEx("QVTCONF") != 0 && ProgramLock(false) != 0) {
    qvtserv::ClearWork();
    return false;
  }
  qvtserv::UpdateProgressView* previous = qvtserv::SetUpdateProgressView(&view);
  Program_Update_2();
  qvtserv::SetUpdateProgressView(previous);
  // The update's after-update program runs on; the host stays until it has ended.
  qvtserv::WaitForAfterUpdateProgram();
  return true;
}

}  // namespace service
