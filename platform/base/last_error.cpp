// Per-thread last error and error texts. The texts come from strerrordesc_np, which
// gives the untranslated English description whatever the locale says, so a message
// built from it reads the same on every machine.
#include "platform/base/last_error.h"

#include <cerrno>
#include <cstring>

namespace platform {
namespace {

thread_local int t_last_error = 0;

}  // namespace

int LastError() { return t_last_error; }

void SetLastError(int error) { t_last_error = error; }

int SetLastErrorFromErrno() {
  int error = errno;
  t_last_error = error;
  return error;
}

bool HasErrorText(int error) { return strerrordesc_np(error) != nullptr; }

std::string ErrorText(int error) {
  if (const char* text = strerrordesc_np(error)) return text;
  return "Unknown error " + std::to_string(error);
}

}  // namespace platform
