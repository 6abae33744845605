// ListControlOptions: what the two list controls (combo box, info list) share among their
// own settings: how many entries the list takes and how many it shows, and the selection
// script text with its compiled function.
#pragma once

#include <cstdint>

#include "Qvtappl/print/item_access.h"
#include "Qvtappl/tools/tools_string.h"

class ListControlOptions {
 public:
  std::int32_t GetFirstSetting() const { return firstSetting_; }
  void SetFirstSetting(std::int32_t value) { firstSetting_ = value; }
  std::int32_t GetSecondSetting() const { return secondSetting_; }
  void SetSecondSetting(std::int32_t value) { secondSetting_ = value; }
  const CString& GetSelectScript() const { return selectScript_; }
  void SetSelectScript(const CString& text) { selectScript_ = text; }
  ItemFunction GetSelectFunction() const { return selectFunction_; }
  void SetSelectFunction(ItemFunction entry) { selectFunction_ = entry; }

 private:
  std::int32_t firstSetting_ = 0;
  std::int32_t secondSetting_ = 0;
  CString selectScript_;
  ItemFunction selectFunction_ = 0;
};
