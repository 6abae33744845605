// A small application for the report parameter parsers: fields 1..40 are numbers of ten
// characters, 13 and 16 texts, 14 a date, 15 a yes/no flag; "kdnr" names field 12. Field
// 7 refuses the value "666" in its plausibility check.
#pragma once

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "Qvt/reports/param_fields.h"
#include "Qvtcom/base/c_numbers.h"

class FakeParamFields : public ReportParamFields {
 public:
  // Looks up whole words only: a lowercase letter, then lowercase letters or digits up to the
  // first other character. So "kdnr:100/200" becomes "12:100/200", while "kdnr2" is one unknown
  // word and stays as it is.
  void TranslateSymbols(std::string& text) override {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
      if (text[i] >= 'a' && text[i] <= 'z') {
        std::size_t end = i;
        while (end < text.size() && ((text[end] >= 'a' && text[end] <= 'z') || (text[end] >= '0' && text[end] <= '9'))) ++end;
        const std::string word = text.substr(i, end - i);
        const auto found = symbols_.find(word);
        out += found != symbols_.end() ? std::to_string(found->second) : word;
        i = end;
      } else {
        out += text[i++];
      }
    }
    text = out;
  }
  // Refuses 0 and 99, which the parser tests use as unknown field numbers.
  bool Allowed(std::int32_t n) override { return n >= 1 && n <= 40; }
  fieldtype TypeClass(std::int32_t n) override {
    switch (n) {
      case 13:
      case 16: return kFieldText;
      case 14: return kFieldDate;
      case 15: return kFieldYesNo;
      default: return kFieldNumeric;
    }
  }
  std::int32_t Width(std::int32_t n) override { return TypeClass(n) == kFieldText ? 30 : 10; }
  // Numeric fields compare by value, so "9" is less than "10", which a string comparison would
  // order the other way round. The remaining types compare byte by byte.
  result_compare Compare(std::int32_t n, const std::string& first, const std::string& second) override {
    if (TypeClass(n) == kFieldNumeric) {
      const double a = qvtcom::ParseCDouble(first.c_str());
      const double b = qvtcom::ParseCDouble(second.c_str());
      return a < b ? kResultLess : a > b ? kResultGreater : kResultEqual;
    }
    const int c = std::strcmp(first.c_str(), second.c_str());
    return c < 0 ? kResultLess : c > 0 ? kResultGreater : kResultEqual;
  }
  // Compares the text and not the number, so "666.0" would pass for field 7.
  bool PlausibilityCheck(std::int32_t n, const std::string& value) override { return !(n == 7 && value == "666"); }
  std::string Description(std::int32_t n) override { return "Feld " + std::to_string(n); }
  std::string Symbol(std::int32_t n) override { return n == 12 ? "kdnr" : "f" + std::to_string(n); }
  // Keeps the last value set for each symbol, so a test can read what WriteParams announced.
  void SetSystemField(const char* symbol, const std::string& value) override { systemFields[symbol] = value; }
  std::map<std::string, std::string> systemFields;

 private:
  // Must agree with Symbol, which gives the same pair in the other direction.
  std::map<std::string, std::int32_t> symbols_{{"kdnr", 12}};
};
