#include "Qvt/standins/qvtapp_standin.h"

#include <utility>

QVTApp::QVTApp(CString title) : title_(std::move(title)) {}
QVTApp::~QVTApp() = default;
QVTVerw::~QVTVerw() = default;

void QVTApp::PostRequest(int kind, int request, int parameter, std::intptr_t data) {
  PostAppRequest(worker_, *this, kind, request, parameter, data);
}

void QVTApp::OnThreadRequest(int request, int parameter, std::intptr_t data) {
  {
    std::lock_guard lock(mutex_);
    served_.push_back({request, parameter});
  }
  if (onRequest) onRequest(request, parameter, data);
}

std::vector<QVTApp::Served> QVTApp::ServedRequests() const {
  std::lock_guard lock(mutex_);
  return served_;
}

int QVTApp::CanClose(int /*flag*/) {
  closeAnswer_ = canClose;
  return canClose;
}

void QVTApp::SendClose() {
  if (onClose) onClose();
}

void QVTMakro::Pause() {
  running_ = false;
  ++pauses_;
}

void QVTMakro::Go() {
  running_ = true;
  ++goes_;
}
