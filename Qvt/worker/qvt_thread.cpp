#include "Qvt/worker/qvt_thread.h"

#include <exception>
#include <thread>

#include "Qvtappl/program/error_display.h"
#include "Qvtcom/base/thread_name.h"
#include "Qvtcom/store/qvterror.h"

ThreadRequestTarget::~ThreadRequestTarget() = default;
void ThreadRequestTarget::DropThreadRequest(int, int, std::intptr_t) {}
void ThreadRequestTarget::RunWorkerJob(const WorkerJob& job) { job(); }
WorkerOwner::~WorkerOwner() = default;
MacroPacer::~MacroPacer() = default;
CQVTAppMsg::~CQVTAppMsg() = default;

CQVTThread::CQVTThread() = default;

CQVTThread::~CQVTThread() {
  std::lock_guard lock(mutex_);
  while (auto* message = static_cast<CQVTAppMsg*>(queue_.GetTop())) {
    queue_.Delete(&message->link);
    delete message;
  }
}

void CQVTThread::Link(WorkerOwner* window, ThreadRequestTarget* application,
                      MacroPacer* macro) {
  window_ = window;
  application_ = application;
  macro_ = macro;
}

void CQVTThread::Start() {
  // Detached at once: from its first instruction the worker may end and free itself.
  std::thread(&CQVTThread::ThreadMain, this).detach();
}

void CQVTThread::Post(int kind, int request, int parameter, std::intptr_t data) {
  // The wake-up is given under the lock: after a stop the worker may free itself, with
  // its condition variable, as soon as it holds the lock again.
  std::lock_guard lock(mutex_);
  if (kind == kStopRequest) {
    stop_ = true;
    wake_.notify_one();
  } else {
    Queue(new CQVTAppMsg(kind, request, parameter, data));
  }
}

void CQVTThread::PostJob(int kind, WorkerJob job) {
  std::lock_guard lock(mutex_);
  Queue(new CQVTAppMsg(kind, std::move(job)));
}

void CQVTThread::Queue(CQVTAppMsg* message) {
  if (macro_ != nullptr) macro_->Pause();
  queue_.Add(message, &message->link);
  if (window_ != nullptr) window_->AdjustPendingRequests(1);
  wake_.notify_one();
}

int CQVTThread::QueuedCount() const {
  std::lock_guard lock(mutex_);
  return queue_.GetCount();
}

void CQVTThread::ThreadMain() {
  SetThreadName(name_.c_str());
  for (;;) {
    CQVTAppMsg* message = nullptr;
    {
      std::unique_lock lock(mutex_);
      if (queue_.GetCount() == 0 && !stop_) {
        if (macro_ != nullptr) macro_->Go();
        wake_.wait(lock, [this] { return stop_ || queue_.GetCount() > 0; });
      }
      if (stop_) break;
      // Stays queued while it is served: the count includes the request in service.
      message = static_cast<CQVTAppMsg*>(queue_.GetTop());
    }
    Serve(*message);
    std::lock_guard lock(mutex_);
    queue_.Delete(&message->link);
    delete message;
    if (window_ != nullptr) window_->AdjustPendingRequests(-1);
  }
  {
    // The unserved requests go now, so the window's count ends at 0.
    std::lock_guard lock(mutex_);
    while (auto* message = static_cast<CQVTAppMsg*>(queue_.GetTop())) {
      queue_.Delete(&message->link);
      if (application_ != nullptr && !message->job)
        application_->DropThreadRequest(message->request, message->parameter, message->data);
      delete message;
      if (window_ != nullptr) window_->AdjustPendingRequests(-1);
    }
  }
  if (window_ != nullptr) window_->WorkerEnded(this);
  delete this;
}

void CQVTThread::Serve(const CQVTAppMsg& message) {
  if (application_ == nullptr) return;
  if (message.kind != kRequestRunAlways && message.kind != kRequestWorkerOnly) return;
  // A request that fails is reported and the worker serves the next one: one failed
  // request must not end the program.
  try {
    if (message.job) application_->RunWorkerJob(message.job);
    else application_->OnThreadRequest(message.request, message.parameter, message.data);
  } catch (const QVTError& error) {
    ShowErrorDialog(error);
  } catch (const std::exception& error) {
    ShowErrorDialog(error.what());
  } catch (...) {
    ShowErrorDialog("Unbekannter Fehler bei der Bearbeitung einer Anforderung");
  }
}

void PostAppRequest(CQVTThread* worker, ThreadRequestTarget& application, int kind,
                    int request, int parameter, std::intptr_t data) {
  if (worker != nullptr) {
    worker->Post(kind, request, parameter, data);
  } else if (kind == kRequestRunAlways) {
    application.OnThreadRequest(request, parameter, data);
  } else {
    application.DropThreadRequest(request, parameter, data);
  }
}

void PostAppJob(CQVTThread* worker, ThreadRequestTarget& application, int kind, WorkerJob job) {
  if (worker != nullptr) {
    worker->PostJob(kind, std::move(job));
  } else if (kind == kRequestRunAlways) {
    application.RunWorkerJob(job);
  }
}
