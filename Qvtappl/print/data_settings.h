// DataSettings: what the designer sets on a data item (print_data.h) beside its binding:
// the format flags (kFormatPrintZero and the others of print_data.h) by which its value
// is formatted, the sum target shown next to "Summenfeld" and the function field, the
// symbol of the co-field the screen link resolves. All are stored in the item's part and
// copied with it.
#pragma once

#include <cstdint>

#include "Qvtappl/tools/tools_string.h"

class DataSettings {
 public:
  std::int32_t GetFormatFlags() const { return formatFlags_; }
  void SetFormatFlags(std::int32_t flags) { formatFlags_ = flags; }
  const CString& GetSumTarget() const { return sumTarget_; }
  void SetSumTarget(const CString& text) { sumTarget_ = text; }
  const CString& GetFunctionField() const { return functionField_; }
  void SetFunctionField(const CString& text) { functionField_ = text; }

 private:
  std::int32_t formatFlags_ = 0;
  CString sumTarget_;
  CString functionField_;
};
