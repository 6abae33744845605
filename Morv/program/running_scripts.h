// The script programs the designer has started and not yet seen end. The main frame's
// call-back 4155 reports a program's end by its task; the entry of that task is removed
// and its program deleted. GUI thread only.
#pragma once

#include <memory>
#include <vector>

namespace morvprog {

class RunningScript {
 public:
  virtual ~RunningScript() = default;
  // The task whose end the run time reports.
  virtual const void* Task() const = 0;
};

class RunningScripts {
 public:
  void Add(std::unique_ptr<RunningScript> script) { scripts_.push_back(std::move(script)); }
  // Removes and deletes the program of task; false when no program has it.
  bool End(const void* task);
  std::size_t Count() const { return scripts_.size(); }

 private:
  std::vector<std::unique_ptr<RunningScript>> scripts_;
};

}  // namespace morvprog
