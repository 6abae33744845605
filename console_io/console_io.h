// The console runner's I/O call-back for the script program: what scripts print goes to
// standard output, and "STDIO" line input (INPUT) is answered from standard input, one
// line per request. Called on the run-time thread only.
#pragma once

#include <cstdint>
#include <string>

#include "Qvtcom/base/callmeback.h"

namespace consoleio {

class ConsoleIo final : public CallMeBack {
 public:
  intptr_t Call(int code, void* first, void* second) override;

 private:
  std::string line_;  // 1252: the line read for the pending request
  bool at_end_ = false;
};

}  // namespace consoleio
