// SigtermClose: SIGTERM, as a desktop session ends its programs, turned into a call on
// the GUI thread: the event loop watches the platform's termination requests. From the
// first request on the program is ending: every box shown afterwards (an error of the
// start, the logon) is cancelled as soon as it shows, so that no single signal is held
// back by the next box. One at a time; the previous handling is put back when it goes.
//
// Threads: the GUI thread (the handler runs wherever the signal arrives).
#pragma once

#include <functional>
#include <memory>

#include "Qvt/program/export.h"

class QObject;
class QSocketNotifier;
namespace platform {
class TerminationRequests;
}

class QVT_PROGRAM_API SigtermClose {
 public:
  explicit SigtermClose(std::function<void()> onTerm);
  ~SigtermClose();
  SigtermClose(const SigtermClose&) = delete;
  SigtermClose& operator=(const SigtermClose&) = delete;

  // A termination was asked for.
  bool Stopping() const { return stopping_; }

 private:
  bool stopping_ = false;
  std::unique_ptr<QObject> boxCanceller_;
  std::function<void()> onTerm_;
  std::unique_ptr<platform::TerminationRequests> requests_;
  std::unique_ptr<QSocketNotifier> notifier_;
};
