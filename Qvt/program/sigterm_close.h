// SigtermClose: SIGTERM, as a desktop session ends its programs, turned into a call on
// the GUI thread: the event loop watches the platform's termination requests. One at a
// time; the previous handling is put back when it goes.
//
// Threads: the GUI thread (the handler runs wherever the signal arrives).
#pragma once

#include <functional>
#include <memory>

#include "Qvt/program/export.h"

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

 private:
  std::function<void()> onTerm_;
  std::unique_ptr<platform::TerminationRequests> requests_;
  std::unique_ptr<QSocketNotifier> notifier_;
};
