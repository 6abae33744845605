// The converter's one error: every failure of a run is fatal and ends it with this text
// (code page 1252), which the program shows in an error box and ends with exit code 1.
#pragma once

#include <stdexcept>
#include <string>

namespace zorb {

class ConverterError : public std::runtime_error {
 public:
  explicit ConverterError(const std::string& text) : std::runtime_error(text) {}
};

// A German text of this source (UTF-8) as the converter keeps it (1252).
std::string Text1252(const char* utf8);

}  // namespace zorb
