/*
 * Checks that the unowned control pointer is live before calling through it.
 */
#include "Qvtappl/print/screen_link.h"

#include "Qvtappl/print/field_control.h"

void ScreenLink::NotifyBoundControl() const {
  if (IsLiveFieldControl(boundControl_)) boundControl_->ItemValueChanged();
}
