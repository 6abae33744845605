// ItemHelp: the help a data item (print_data.h) offers on the screen: the topic number
// ("Onlinehilfe ID") and the HTML topic ("HTML Hife ID"). Both are stored in the item's
// part and copied with it.
#pragma once

#include <cstdint>

#include "Qvtappl/tools/tools_string.h"

class ItemHelp {
 public:
  std::int32_t GetHelpId() const { return helpId_; }
  void SetHelpId(std::int32_t id) { helpId_ = id; }
  const CString& GetHtmlHelpId() const { return htmlHelpId_; }
  void SetHtmlHelpId(const CString& id) { htmlHelpId_ = id; }

 private:
  std::int32_t helpId_ = 0;
  CString htmlHelpId_;
};
