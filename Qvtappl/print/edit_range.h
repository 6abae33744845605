// EditRange: the plausibility range an edit-family item (print_control.h) sets on top of
// its field's own: the minimum and maximum texts, and the third text the designer shows
// as the input mask. The item checks a typed value against it (CPrintEdit::PlCheck) and
// stores it in its part.
#pragma once

#include "Qvtappl/tools/tools_string.h"

class EditRange {
 public:
  const CString& GetMin() const { return min_; }
  void SetMin(const CString& text) { min_ = text; }
  const CString& GetMax() const { return max_; }
  void SetMax(const CString& text) { max_ = text; }
  const CString& GetThirdText() const { return thirdText_; }
  void SetThirdText(const CString& text) { thirdText_ = text; }

 private:
  CString min_;
  CString max_;
  CString thirdText_;
};
