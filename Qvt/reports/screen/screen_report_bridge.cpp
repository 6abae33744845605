/*
 * Passes calls between a report run and the maintenance, so that neither needs the other's type to
 * talk to it. StartScreenReport and CallMeBack go from the run to verw, Tell goes from verw to the
 * run. AttachScreenReport comes first: it gives verw the shared_ptr that keeps the bridge alive.
 */
#include "Qvt/reports/screen/screen_report_bridge.h"

#include <memory>

#include "Qvt/app/qvt_verw_bildschirm.h"
#include "Qvt/reports/runs/report_screen.h"

namespace {

class ScreenReportBridge final : public ScreenReportWindow,
                                 public ScreenRunLink,
                                 public std::enable_shared_from_this<ScreenReportBridge> {
 public:
  ScreenReportBridge(QVTVerwBildschirm& verw, QVTReportBildschirm& run, void* shellApp)
      : verw_(verw), run_(run), shellApp_(shellApp) {
    // Matches the Release in the destructor.
    run_.AddRef();
  }
  ~ScreenReportBridge() override { run_.Release(); }

  // ---- the run's side ----
  void StartScreenReport(QVTReportBildschirm& /*run*/) override { verw_.Screen().Start(shared_from_this(), shellApp_); }
  std::intptr_t CallMeBack(int code, void* argument, void* value) override {
    // On 117 the maintenance lets go of this bridge: nothing may follow the call.
    return verw_.Call(code, argument, value);
  }

  // ---- the maintenance's side ----
  std::intptr_t Tell(int code, void* argument) override { return run_.CallSelf(code, argument, nullptr); }

 private:
  QVTVerwBildschirm& verw_;
  QVTReportBildschirm& run_;
  void* shellApp_;
};

}  // namespace

ScreenReportWindow* AttachScreenReport(QVTVerwBildschirm& verw, QVTReportBildschirm& run, void* shellApp) {
  auto bridge = std::make_shared<ScreenReportBridge>(verw, run, shellApp);
  // Taken before the move empties bridge; it is good only while something still holds the
  // shared_ptr.
  ScreenReportWindow* window = bridge.get();
  verw.Screen().Run().Attach(std::move(bridge));
  return window;
}
