/*
 * Passes a close request to the test's handler, if one is set.
 */
#include "Qvt/standins/printview_standin.h"

ProgressStandIn::~ProgressStandIn() = default;

void ProgressStandIn::SendClose() {
  if (onClose) onClose();
}
