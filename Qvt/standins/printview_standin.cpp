#include "Qvt/standins/printview_standin.h"

QVTPrintView::~QVTPrintView() = default;
ProgressStandIn::~ProgressStandIn() = default;

void QVTPrintView::SendClose() {
  ++closeRequests_;
  if (onClose) onClose();
}

void ProgressStandIn::SendClose() {
  if (onClose) onClose();
}
