// Stand-in of the progress window of a record run (ProgressStandIn; the real run object is
// QVTLoopControlWnd of Qvt/reports) as closing everything meets it: WM_CLOSE runs the
// scripted onClose (a test releases the object there, or later to close asynchronously).
#pragma once

#include <functional>

#include "Qvt/auto_destruct.h"
#include "Qvt/close_all.h"
#include "Qvt/standins/export.h"
#include "Qvtappl/tools/tools_string.h"

class QVT_STANDINS_API ProgressStandIn : public AutoDestruct, public ClosingView {
 public:
  // Enabled when it or its owner is.
  bool ClosesOnRequest() const override { return enabled; }
  void SendClose() override;
  bool enabled = true;
  std::function<void()> onClose;

 protected:
  ~ProgressStandIn() override;
};
