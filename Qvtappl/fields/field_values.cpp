// Markers in field texts.
#include "Qvtappl/fields/field_values.h"

#include <cstring>

#include "Qvtcom/base/c_numbers.h"
#include "Qvtcom/base/text_fields.h"

// Recognises markers at the start of a field text; a null text gives false or 0.
std::atomic<int> fartikel{0};

bool is_text(const char* text) {
  if (text == nullptr || (text[0] != 't' && text[0] != 'T')) return false;
  return empty(text + 1) != 0;
}

int is_free(const char* text) {
  if (text == nullptr || text[0] != 'f') return 0;
  const bool restIsBlank = empty(text + 1) != 0;
  switch (fartikel) {
    case 1:
      return 1;
    case 2:
      return restIsBlank ? 1 : 2;
    default:
      return restIsBlank ? 1 : 0;
  }
}

int fninhalt(const char* text) {
  if (text == nullptr) return 0;
  const std::size_t n = std::strlen(text);
  // The length test keeps n - 1 from wrapping on an empty text.
  if (n < 2 || text[0] != '(' || text[n - 1] != ')') return 0;
  // "(12)" is passed on as "12)", so parsing has to stop at the parenthesis.
  return qvtcom::ParseCInt(text + 1);
}
