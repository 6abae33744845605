// A message-box handler for tests that answers from a script of replies and keeps what
// was asked: each box takes the next reply; a box beyond the script answers as a user who
// closes it (OK, or No for a yes/no question) and is counted as unexpected. It installs
// itself for its lifetime and puts the previous handler back. Thread-safe: boxes may be
// shown from several threads.
#pragma once

#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "Qvtappl/program/message_box.h"

class ScriptedMessageBoxes final : public MessageBoxHandler {
 public:
  struct Shown {
    std::string text;
    int style;
  };

  explicit ScriptedMessageBoxes(std::vector<int> replies = {});
  ~ScriptedMessageBoxes() override;
  ScriptedMessageBoxes(const ScriptedMessageBoxes&) = delete;
  ScriptedMessageBoxes& operator=(const ScriptedMessageBoxes&) = delete;

  int Show(const std::string& text, int style, CallMeBack* owner) override;

  std::vector<Shown> shown() const;
  int unexpected() const;

 private:
  mutable std::mutex mutex_;
  std::deque<int> replies_;    // guarded by mutex_
  std::vector<Shown> shown_;   // guarded by mutex_
  int unexpected_ = 0;         // guarded by mutex_
  MessageBoxHandler* previous_;
};
