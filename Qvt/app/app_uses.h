// AppUses: the uses of a running application and its place among the living objects
// (AutoDestruct). A member of QVTApp rather than a base, so that the counting adds no
// member functions to the application: whoever keeps an application alive takes and gives
// back a use through QVTApp::Uses(), and the last use deletes the application (with this
// member). Closing everything reaches the application's closing part, and the idle pass
// the application's idle work, through it.
//
// Threads: as AutoDestruct: AddRef and Release on any thread.
#pragma once

#include "Qvt/app/export.h"
#include "Qvt/auto_destruct.h"

class QVTApp;

class QVT_APP_API AppUses final : public AutoDestruct, public IdleTaker {
 public:
  explicit AppUses(QVTApp& app) : app_(app) {}
  // Destroyed with its application, never by itself (Destroy deletes the application).
  ~AppUses() override;

  QVTApp& Application() const { return app_; }
  ClosingApplication* ClosingFace() override;
  IdleTaker* IdleFace() override { return this; }
  // The application's idle work (QVTApp::OnIdle).
  std::intptr_t OnIdle() override;

 protected:
  void Destroy() override;

 private:
  QVTApp& app_;
};
