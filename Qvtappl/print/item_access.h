// ItemAccess: who sees an item and who may change it. The shown switch, the user levels
// at which the item is displayed and changed, the invisible-when text with its compiled
// function, the designer's condition text and the page text. The item combines these with
// its flag bits (CPrintItem::IsVisible, IsEdit, IsDisplay) and stores them in its part.
#pragma once

#include <cstdint>

#include "Qvtappl/tools/tools_string.h"
#include "Qvtcom/base/script_arena.h"

// A script function of the document's program bound to an item; 0 when unbound.
using ItemFunction = SAddr;

class ItemAccess {
 public:
  const CString& GetInvisibleText() const { return invisibleText_; }
  void SetInvisibleText(const CString& text) { invisibleText_ = text; }
  ItemFunction GetInvisibleFunction() const { return invisibleFunction_; }
  void SetInvisibleFunction(ItemFunction entry) { invisibleFunction_ = entry; }
  std::int32_t GetShown() const { return shown_; }
  void SetShown(std::int32_t shown) { shown_ = shown; }
  std::int32_t GetDisplayLevel() const { return displayLevel_; }
  void SetDisplayLevel(std::int32_t level) { displayLevel_ = level; }
  std::int32_t GetChangeLevel() const { return changeLevel_; }
  void SetChangeLevel(std::int32_t level) { changeLevel_ = level; }
  const CString& GetConditionText() const { return conditionText_; }
  void SetConditionText(const CString& text) { conditionText_ = text; }
  const CString& GetPageText() const { return pageText_; }
  void SetPageText(const CString& text) { pageText_ = text; }

 private:
  CString invisibleText_;
  ItemFunction invisibleFunction_ = 0;
  std::int32_t shown_ = 1;
  std::int32_t displayLevel_ = 0;
  std::int32_t changeLevel_ = 0;
  CString conditionText_;
  CString pageText_;
};
