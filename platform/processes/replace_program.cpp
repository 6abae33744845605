/*
 * Replaces the process image through execv, with no PATH search and the environment kept.
 */
#include "platform/processes/replace_program.h"

#include <unistd.h>

#include <cerrno>

namespace platform {

int ReplaceProgram(const std::string& native_path, char** argv) {
  ::execv(native_path.c_str(), argv);
  return errno;
}

}  // namespace platform
