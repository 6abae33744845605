// ComboOptions: a combo box's own settings (print_control.h): how many entries its list
// takes and how many it shows, and the selection and fill script texts with their
// compiled functions. The item stores them in its part.
#pragma once

#include <cstdint>

#include "Qvtappl/print/item_access.h"
#include "Qvtappl/tools/tools_string.h"

class ComboOptions {
 public:
  std::int32_t GetFirstSetting() const { return firstSetting_; }
  void SetFirstSetting(std::int32_t value) { firstSetting_ = value; }
  std::int32_t GetSecondSetting() const { return secondSetting_; }
  void SetSecondSetting(std::int32_t value) { secondSetting_ = value; }
  const CString& GetSelectScript() const { return selectScript_; }
  void SetSelectScript(const CString& text) { selectScript_ = text; }
  ItemFunction GetSelectFunction() const { return selectFunction_; }
  void SetSelectFunction(ItemFunction entry) { selectFunction_ = entry; }
  const CString& GetFillScript() const { return fillScript_; }
  void SetFillScript(const CString& text) { fillScript_ = text; }
  ItemFunction GetFillFunction() const { return fillFunction_; }
  void SetFillFunction(ItemFunction entry) { fillFunction_ = entry; }

 private:
  std::int32_t firstSetting_ = 0;
  std::int32_t secondSetting_ = 0;
  CString selectScript_;
  ItemFunction selectFunction_ = 0;
  CString fillScript_;
  ItemFunction fillFunction_ = 0;
};
