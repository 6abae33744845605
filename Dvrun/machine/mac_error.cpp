// QVTMacError and the helper that builds its texts.
#include "Dvrun/machine/mac_error.h"

#include <string>

QVTMacError::QVTMacError(const char* text, std::int32_t code) : QVTError(text, kErrorClass, code) {}

namespace dvrun {

void ThrowMacError(std::string_view text, std::int32_t code, std::string_view name) {
  std::string message;
  message.reserve(text.size() + name.size());
  message.append(text).append(name);
  throw QVTMacError(message.c_str(), code);
}

}  // namespace dvrun
