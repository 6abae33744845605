// InfoBoxOptions: an info list's own settings (print_control.h): its first and second
// text (the title and the list it shows), how many entries it takes and how many it
// shows, and the selection and click script texts with their compiled functions. The
// item stores them in its part.
#pragma once

#include <cstdint>

#include "Qvtappl/print/item_access.h"
#include "Qvtappl/tools/tools_string.h"

class InfoBoxOptions {
 public:
  const CString& GetFirstText() const { return firstText_; }
  void SetFirstText(const CString& text) { firstText_ = text; }
  const CString& GetSecondText() const { return secondText_; }
  void SetSecondText(const CString& text) { secondText_ = text; }
  std::int32_t GetFirstSetting() const { return firstSetting_; }
  void SetFirstSetting(std::int32_t value) { firstSetting_ = value; }
  std::int32_t GetSecondSetting() const { return secondSetting_; }
  void SetSecondSetting(std::int32_t value) { secondSetting_ = value; }
  const CString& GetSelectScript() const { return selectScript_; }
  void SetSelectScript(const CString& text) { selectScript_ = text; }
  ItemFunction GetSelectFunction() const { return selectFunction_; }
  void SetSelectFunction(ItemFunction entry) { selectFunction_ = entry; }
  const CString& GetClickScript() const { return clickScript_; }
  void SetClickScript(const CString& text) { clickScript_ = text; }
  ItemFunction GetClickFunction() const { return clickFunction_; }
  void SetClickFunction(ItemFunction entry) { clickFunction_ = entry; }

 private:
  CString firstText_;
  CString secondText_;
  std::int32_t firstSetting_ = 0;
  std::int32_t secondSetting_ = 0;
  CString selectScript_;
  ItemFunction selectFunction_ = 0;
  CString clickScript_;
  ItemFunction clickFunction_ = 0;
};
