/*
 * Answers the parsers' questions about a field by looking its number up in the application's files
 * on each call, keeping nothing between calls. A number that yields no field gets a neutral answer
 * instead of an error: text type, width 0, equal, a failed check or an empty string. Symbol looks
 * the number up through GetKp, the other number lookups through Allowed.
 */
#include "Qvt/windows/reports/params/app_param_fields.h"

#include <vector>

#include "Qvtappl/app/base_app.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/ui/symbol_text.h"

void AppParamFields::TranslateSymbols(std::string& text) { TranslateSymbolString(app_, text); }

bool AppParamFields::Allowed(std::int32_t n) { return app_.Files().Allowed(n) != nullptr; }

fieldtype AppParamFields::TypeClass(std::int32_t n) {
  const DField* field = app_.Files().Allowed(n);
  return field != nullptr ? field->GetType() : kFieldText;
}

std::int32_t AppParamFields::Width(std::int32_t n) {
  const DField* field = app_.Files().Allowed(n);
  return field != nullptr ? field->GetLa() : 0;
}

result_compare AppParamFields::Compare(std::int32_t n, const std::string& first, const std::string& second) {
  const DField* field = app_.Files().Allowed(n);
  // An unknown field compares as equal, so a caller that must tell the two cases apart has to ask
  // Allowed first.
  if (field == nullptr) return kResultEqual;
  return field->TypeCompare(first.c_str(), second.c_str());
}

bool AppParamFields::PlausibilityCheck(std::int32_t n, const std::string& value) {
  DField* field = app_.Files().Allowed(n);
  if (field == nullptr) return false;
  char* data = field->GetData();
  if (data == nullptr || field->GetLa() < 0) return true;
  // PlCheck takes no value and judges the field's own content, so the bytes are saved first. A
  // field of length 8 saves 9 bytes, and the buffer must be that large.
  const std::vector<char> kept(data, data + field->GetLa() + 1);
  field->Copy(value.c_str());
  const bool passes = field->PlCheck() == 0;
  // The raw bytes go back directly, not through Copy, so the old content returns exactly as it
  // was.
  std::copy(kept.begin(), kept.end(), data);
  return passes;
}

std::string AppParamFields::Description(std::int32_t n) {
  const DField* field = app_.Files().Allowed(n);
  return field != nullptr ? std::string(field->GetBezeichnung().c_str()) : std::string();
}

std::string AppParamFields::Symbol(std::int32_t n) {
  const DField* field = app_.Files().GetKp(n);
  return field != nullptr ? std::string(field->Symbol().GetData()) : std::string();
}

void AppParamFields::SetSystemField(const char* symbol, const std::string& value) {
  std::int32_t place = 0;
  std::int32_t index = 0;
  DField* field = app_.Files().FindAppSymbol(symbol, 0, &place, &index);
  // Copy keeps to the field's length.
  if (field != nullptr && field->GetData() != nullptr) field->Copy(value.c_str());
}
