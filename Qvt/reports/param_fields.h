// ReportParamFields: what the report parameter parsers need to know about the running
// application's fields, by global field number. The report dialog answers from the
// application base; tests and the fuzz target answer from a small table of their own.
#pragma once

#include <cstdint>
#include <string>

#include "Qvtdb/fields/field_type.h"

class ReportParamFields {
 public:
  virtual ~ReportParamFields() = default;
  // Replaces the field symbols of text by their field numbers.
  virtual void TranslateSymbols(std::string& text) = 0;
  // Whether n names a field the user may use.
  virtual bool Allowed(std::int32_t n) = 0;
  virtual fieldtype TypeClass(std::int32_t n) = 0;
  // Longest value the field holds, in characters.
  virtual std::int32_t Width(std::int32_t n) = 0;
  // The field's typed comparison of two values.
  virtual result_compare Compare(std::int32_t n, const std::string& first, const std::string& second) = 0;
  // The field's plausibility check of value; true when it passes.
  virtual bool PlausibilityCheck(std::int32_t n, const std::string& value) = 0;
  virtual std::string Description(std::int32_t n) = 0;
  virtual std::string Symbol(std::int32_t n) = 0;
  // Gives the application's system field (such as "__selectvon") the value, for forms to
  // print; without an application nothing happens.
  virtual void SetSystemField(const char* symbol, const std::string& value) {
    (void)symbol;
    (void)value;
  }
};
