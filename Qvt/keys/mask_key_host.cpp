// Key description lines.
#include "Qvt/keys/mask_key_host.h"

#include <cctype>

// Parses key description lines, where the text before the first comma names the fields and the
// text after it can switch their highlight off.
MaskKeyHost::~MaskKeyHost() = default;

bool KeyIsHighlighted(const std::string& description) {
  std::size_t comma = description.find(',');
  if (comma == std::string::npos) return true;
  for (std::size_t i = comma + 1; i < description.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(description[i])) == 'n') return false;
  }
  return true;
}

std::vector<std::string> KeyFieldNames(const std::string& description) {
  std::vector<std::string> names;
  // Without a comma find returns npos, and substr then takes the whole line.
  std::string fields = description.substr(0, description.find(','));
  std::size_t start = 0;
  while (start <= fields.size()) {
    std::size_t plus = fields.find('+', start);
    if (plus == std::string::npos) plus = fields.size();
    std::string name = fields.substr(start, plus - start);
    while (!name.empty() && name.front() == ' ') name.erase(name.begin());
    while (!name.empty() && name.back() == ' ') name.pop_back();
    // Empty parts are dropped: "A + B++C,n" gives A, B and C.
    if (!name.empty()) names.push_back(name);
    start = plus + 1;
  }
  return names;
}
