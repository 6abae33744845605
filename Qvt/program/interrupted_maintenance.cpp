// The maintenance library is loaded only when the installation is out of service and a
// maintenance's mark or lock is there: an ordinary start loads nothing more.
#include "Qvt/program/interrupted_maintenance.h"

#include "Qvtdb/files/file_functions.h"
#include "Qvtdb/qvt_paths.h"
#include "maintenance/interrupted_work.h"
#include "platform/processes/dynamic_library.h"

namespace {

constexpr char kMaintenanceLibrary[] = "QVTServ";
constexpr char kLockedConfig[] = "FNOCTVQ";  // "QVTCONF" while the maintenance lock is held

// Both file tests go through this helper, so mark and lock are looked for in the folder
// QVTMainPath() gives.
std::string MainFile(const char* name) { return std::string((QVTMainPath() + SString(name)).GetData()); }

}  // namespace

std::optional<std::string> FinishInterruptedMaintenance() {
  const bool marked = FileExistsEx(MainFile(qvtserv::kWorkMarkFile).c_str()) != 0;
  const bool locked = FileExistsEx(MainFile(kLockedConfig).c_str()) != 0;
  // The mark decides before the lock. Without a mark the library stays unloaded: no lock either
  // gives the empty text, so the caller's failure has some other cause, while a lock alone gives a
  // text to show, since there is no interrupted work to finish.
  if (!marked) {
    if (!locked) return std::string();
    return std::string(
        "Die Installation ist f\xFCr eine Wartung gesperrt (" + std::string(kLockedConfig) +
        " statt QVTCONF im Hauptordner): bitte die Wartung zu Ende f\xFChren oder die Sperre mit "
        "\"service --unlock\" aufheben.");
  }
  std::string reason;
  std::optional<platform::DynamicLibrary> library = platform::DynamicLibrary::Load(kMaintenanceLibrary, {}, &reason);
  // A library that does not load and one without this function both end as null and take the same
  // branch below. The load's reason goes into the text only when there is one.
  void* finish = library ? library->FindSymbol("FinishInterruptedWorkAtStart") : nullptr;
  if (finish == nullptr) {
    return "Eine Wartung wurde unterbrochen (" + std::string(qvtserv::kWorkMarkFile) +
           " im Hauptordner), die Wartungsbibliothek ist nicht zu laden" + (reason.empty() ? "" : " (" + reason + ")") +
           ": bitte \"service\" im Hauptordner starten, es f\xFChrt sie zu Ende.";
  }
  // The declared function supplies the pointer's type, so its signature must match what the
  // library exports. The library object stays in scope until the call has returned.
  switch (reinterpret_cast<decltype(&FinishInterruptedWorkAtStart)>(finish)()) {
    case kStartWorkFinished:
      return std::nullopt;
    case kStartMaintenanceRuns:
      return "Eine Wartung oder ein Programmupdate l\xE4uft gerade (" + std::string(qvtserv::kWorkMarkFile) +
             " im Hauptordner): qvt kann erst danach gestartet werden.";
    case kStartUpdateDue:
      return std::string(
          "Ein Programmupdate wurde unterbrochen: bitte \"service\" im Hauptordner der Installation starten, "
          "es setzt das Update fort.");
    default:
      return std::string();
  }
}
