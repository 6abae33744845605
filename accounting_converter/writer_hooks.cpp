// Hook values shared by the fixed writers, the comma-separated and the generic writer.
#include "accounting_converter/writer_hooks.h"

#include <cmath>

#include "accounting_converter/text_rules.h"
#include "platform/files/file.h"
#include "platform/files/file_operations.h"

namespace zorb {

std::string TwoDigitNumber(const std::string& value) {
  const long long number = std::llround(std::fabs(NumberOf(value))) % 100;
  std::string text = std::to_string(number);
  if (text.size() < 2) text.insert(0, 1, '0');
  return text;
}

NameParts SplitNameWithin8(const std::string& text) {
  const std::size_t blank = text.find(' ');
  if (blank != std::string::npos && blank < 8) return {text.substr(0, blank), text.substr(blank + 1)};
  return {text, text};
}

bool SplitPostalCode(const std::string& place, NameParts* parts) {
  if (place.empty() || place[0] < '0' || place[0] > '9') return false;
  const std::size_t blank = place.find(' ');
  if (blank == std::string::npos) return false;
  *parts = {place.substr(0, blank), place.substr(blank + 1)};
  return true;
}

bool CurrencyCodeOf(const ConverterConfig& config, const BookingReader& fields, std::string* code) {
  const std::string& number_text = fields.Value(190);
  if (number_text.find_first_not_of(' ') == std::string::npos) return false;
  const int number = IntegerOf(number_text);
  const std::string* entry = nullptr;
  if (number == -1) entry = &config.home_currency;
  if (number >= 0 && number <= 9) entry = &config.currencies[static_cast<std::size_t>(number)];
  if (entry == nullptr || entry->empty()) return false;
  *code = *entry;
  return true;
}

std::string TaxDigits(const BookingReader& fields, std::size_t first) {
  std::string digits = fields.Value(140);
  if (digits.empty()) digits = "000000";
  if (digits.size() < 6) digits.insert(0, 6 - digits.size(), '0');
  return digits.substr(first - 1, 2);
}

bool OutputExists(const std::string& native_path) {
  platform::File file;
  return file.Open(native_path, platform::OpenOptions{}).ok();
}

void RemoveOutput(const std::string& native_path) {
  if (OutputExists(native_path)) (void)platform::DeleteFile(native_path);
}

}  // namespace zorb
