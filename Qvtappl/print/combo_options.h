// ComboOptions: a combo box's own settings (print_control.h): the list's settings and
// selection script (ListControlOptions) and the fill script text with its compiled
// function. The item stores them in its part.
#pragma once

#include "Qvtappl/print/list_control_options.h"

class ComboOptions : public ListControlOptions {
 public:
  const CString& GetFillScript() const { return fillScript_; }
  void SetFillScript(const CString& text) { fillScript_ = text; }
  ItemFunction GetFillFunction() const { return fillFunction_; }
  void SetFillFunction(ItemFunction entry) { fillFunction_ = entry; }

 private:
  CString fillScript_;
  ItemFunction fillFunction_ = 0;
};
