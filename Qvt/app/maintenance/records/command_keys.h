// The function-key list of a maintenance's state.
#pragma once

#include <vector>

#include "Qvt/app/export.h"

// The commands of the function keys in the order they were added; adding a command again
// moves it to the end.
class QVT_APP_API CommandKeys {
 public:
  void Add(int command);
  void Remove(int command);
  void Clear() { commands_.clear(); }
  bool Has(int command) const;
  const std::vector<int>& Commands() const { return commands_; }

 private:
  std::vector<int> commands_;
};
