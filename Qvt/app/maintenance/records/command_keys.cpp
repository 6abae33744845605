// The function-key list of a maintenance's state.
#include "Qvt/app/maintenance/records/command_keys.h"

#include <algorithm>

void CommandKeys::Add(int command) {
  // Removing first keeps a command from standing in the list twice: adding 3 to 3, 5 gives 5, 3.
  Remove(command);
  commands_.push_back(command);
}

void CommandKeys::Remove(int command) { std::erase(commands_, command); }

bool CommandKeys::Has(int command) const {
  return std::find(commands_.begin(), commands_.end(), command) != commands_.end();
}
