// A progress sink for tests: keeps everything it is told, and presses "Abbruch" once
// the records counter reaches a chosen value (when cancelling is offered or not: the
// operation must honour the flag either way where it reads it). Installs itself for its
// lifetime.
#pragma once

#include <atomic>
#include <map>
#include <string>
#include <vector>

#include "maintenance/progress.h"

namespace servtest {

class RecordingSink final : public qvtserv::ProgressSink {
 public:
  static constexpr int kRecordsCounter = 1014;

  explicit RecordingSink(int cancelAtRecords = -1)
      : cancel_at_(cancelAtRecords), previous_(qvtserv::SetProgressSink(this)) {}
  ~RecordingSink() override { qvtserv::SetProgressSink(previous_); }

  void Open(const qvtserv::ProgressLayout& layout, const std::vector<std::string>& texts,
            bool cancelAllowed, std::atomic<bool>* cancel) override {
    captions.push_back(layout.caption);
    this->texts = texts;
    cancel_allowed = cancelAllowed;
    cancel_ = cancel;
    ++opened;
  }
  void ShowCounter(int control, int value) override {
    counters[control] = value;
    writes.push_back(control);
    if (control == kRecordsCounter && value == cancel_at_ && cancel_ != nullptr) cancel_->store(true);
  }
  void ShowPercent(int percent) override { percents.push_back(percent); }
  void Close() override { ++closed; }

  std::vector<std::string> captions;
  std::vector<std::string> texts;
  bool cancel_allowed = false;
  std::map<int, int> counters;  // control -> last value shown
  std::vector<int> writes;      // controls in the order they were rewritten
  std::vector<int> percents;
  int opened = 0;
  int closed = 0;

 private:
  int cancel_at_;
  std::atomic<bool>* cancel_ = nullptr;
  qvtserv::ProgressSink* previous_;
};

}  // namespace servtest
