// Parms: one binding of a program variable to a field of a parameter table ("DP" file
// parameters, "PA" document parameters) by the field's symbol. After a parameter record
// was read, SetParm converts the field's text into the variable by the binding's code.
// A binding without a variable only makes its field reachable. ParmsList owns its
// bindings, in the order they were added.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "Qvtappl/export.h"
#include "Qvtcom/base/sstring.h"

class DField;

class QVTAPPL_API Parms {
 public:
  // Conversion codes: what the variable is and how the text becomes its value.
  enum Code : std::int32_t {
    kInt = 0,     // int, decimal text
    kDouble = 2,  // double, decimal text
    kLong = 3,    // long, decimal text
    kString = 8,  // SString, the text
    kBuffer = 10  // character buffer of bufferSize bytes, the text cut to fit
  };

  // variable may be null. bufferSize is the size of a kBuffer variable (0 otherwise).
  Parms(void* variable, const char* symbol, std::int32_t code, std::size_t bufferSize = 0);

  // Loads the variable from the field (an empty text when there is no field).
  void SetParm();

  DField* field = nullptr;  // set when the list is linked to its mask
  const SString& Symbol() const { return symbol_; }
  std::int32_t Code() const { return code_; }

 private:
  void* variable_;
  SString symbol_;
  std::int32_t code_;
  std::size_t bufferSize_;
};

using ParmsList = std::vector<std::unique_ptr<Parms>>;
