#include "Morv/program/running_scripts.h"

#include <algorithm>

namespace morvprog {

bool RunningScripts::End(const void* task) {
  const auto found = std::find_if(scripts_.begin(), scripts_.end(),
                                  [task](const std::unique_ptr<RunningScript>& s) { return s->Task() == task; });
  if (found == scripts_.end()) return false;
  // Out of the list before it is deleted: its destructor may report once more.
  std::unique_ptr<RunningScript> ended = std::move(*found);
  scripts_.erase(found);
  return true;
}

}  // namespace morvprog
