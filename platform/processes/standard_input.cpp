// A poll with no time-out tells whether a read of one byte would block; only then is the
// byte read, so a terminal, a pipe and a file behave alike. EINTR counts as nothing
// waiting: the script asks again at its next INKEY.
#include "platform/processes/standard_input.h"

#include <poll.h>
#include <unistd.h>

namespace platform {

int TakeWaitingInputByte() {
  pollfd input{STDIN_FILENO, POLLIN, 0};
  if (::poll(&input, 1, 0) != 1 || (input.revents & POLLIN) == 0) return -1;
  unsigned char c = 0;
  return ::read(STDIN_FILENO, &c, 1) == 1 ? c : -1;
}

bool StandardInputIsTerminal() { return ::isatty(0) != 0; }

}  // namespace platform
