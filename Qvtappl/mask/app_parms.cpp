// Parms: loading a program variable from its parameter field.
#include "Qvtappl/mask/app_parms.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "Qvtappl/fields/dfield.h"
#include "Qvtcom/base/c_numbers.h"

// The binding keeps only the pointer to the variable, so the variable must outlive every later
// SetParm; a null symbol is stored as an empty one.
Parms::Parms(void* variable, const char* symbol, std::int32_t code, std::size_t bufferSize)
    : variable_(variable), symbol_(symbol != nullptr ? symbol : ""), code_(code), bufferSize_(bufferSize) {}

void Parms::SetParm() {
  if (variable_ == nullptr) return;
  // A missing field or null data counts as an empty text, so an int or long becomes 0 instead of
  // keeping its old value.
  const char* text = field != nullptr && field->GetData() != nullptr ? field->GetData() : "";
  switch (code_) {
    case kInt:
      *static_cast<int*>(variable_) = std::atoi(text);
      break;
    case kDouble:
      *static_cast<double*>(variable_) = qvtcom::ParseCDouble(text);
      break;
    case kLong:
      *static_cast<long*>(variable_) = std::atol(text);
      break;
    case kString:
      *static_cast<SString*>(variable_) = SString(text);
      break;
    case kBuffer: {
      // The buffer's own size bounds the copy, whatever the field's length says.
      if (bufferSize_ == 0) break;
      char* buffer = static_cast<char*>(variable_);
      // A size of 8 and a text of 10 characters copy 7 bytes and put the zero at buffer[7].
      const std::size_t n = std::min(std::strlen(text), bufferSize_ - 1);
      std::memcpy(buffer, text, n);
      buffer[n] = 0;
      break;
    }
    default:
      break;
  }
}
