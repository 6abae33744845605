/*
 * Creates the one non-recursive mutex on first use, which C++ makes thread-safe.
 */
#include "dialup_mail/library_state.h"

namespace dvras {

std::mutex& StateMutex() {
  static std::mutex mutex;
  return mutex;
}

}  // namespace dvras
