// ButtonOptions: a button's own settings (print_control.h): its style (push button,
// check box or radio button), the caption switch and caption, and the click script text
// with its compiled function. The item stores them in its part.
#pragma once

#include <cstdint>

#include "Qvtappl/print/item_access.h"
#include "Qvtappl/tools/tools_string.h"

// Button styles; any other value is a push button.
inline constexpr std::int32_t kButtonCheckBox = 2;
inline constexpr std::int32_t kButtonRadio = 4;

class ButtonOptions {
 public:
  std::int32_t GetStyle() const { return style_; }
  void SetStyle(std::int32_t style) { style_ = style; }
  std::int32_t GetCaptionSwitch() const { return captionSwitch_; }
  void SetCaptionSwitch(std::int32_t on) { captionSwitch_ = on; }
  const CString& GetCaption() const { return caption_; }
  void SetCaption(const CString& text) { caption_ = text; }
  const CString& GetClickScript() const { return clickScript_; }
  void SetClickScript(const CString& text) { clickScript_ = text; }
  ItemFunction GetClickFunction() const { return clickFunction_; }
  void SetClickFunction(ItemFunction entry) { clickFunction_ = entry; }
  // True for check boxes, radio buttons and buttons with the caption switched off.
  bool ShowsValue() const {
    return (style_ & (kButtonCheckBox | kButtonRadio)) != 0 || captionSwitch_ == 0;
  }

 private:
  std::int32_t style_ = 0;
  std::int32_t captionSwitch_ = 1;
  CString caption_;
  CString clickScript_;
  ItemFunction clickFunction_ = 0;
};
