#include "Qvt/standins/printview_standin.h"

QVTPrintView::~QVTPrintView() = default;
QVTLoopControlWnd::~QVTLoopControlWnd() = default;

void QVTPrintView::SendClose() {
  ++closeRequests_;
  if (onClose) onClose();
}

void QVTLoopControlWnd::SendClose() {
  if (onClose) onClose();
}
