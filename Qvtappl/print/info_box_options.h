// InfoBoxOptions: an info list's own settings (print_control.h): its first and second
// text (the title and the list it shows), the list's settings and selection script
// (ListControlOptions), and the click script text with its compiled function. The item
// stores them in its part.
#pragma once

#include "Qvtappl/print/list_control_options.h"

class InfoBoxOptions : public ListControlOptions {
 public:
  const CString& GetFirstText() const { return firstText_; }
  void SetFirstText(const CString& text) { firstText_ = text; }
  const CString& GetSecondText() const { return secondText_; }
  void SetSecondText(const CString& text) { secondText_ = text; }
  const CString& GetClickScript() const { return clickScript_; }
  void SetClickScript(const CString& text) { clickScript_ = text; }
  ItemFunction GetClickFunction() const { return clickFunction_; }
  void SetClickFunction(ItemFunction entry) { clickFunction_ = entry; }

 private:
  CString firstText_;
  CString secondText_;
  CString clickScript_;
  ItemFunction clickFunction_ = 0;
};
