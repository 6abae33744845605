// CRuleItem: what every row of a rule document holds, the booking and output items
// (bu_items.h) and the update items (up_items.h) alike: the kind (ObjID), the symbol, the
// flags, the condition and the further text, and the search over them. Each item class
// writes its own stored layout, in its own order; this class stores nothing of itself.
#pragma once

#include <cstdint>

#include "Qvtappl/export.h"
#include "Qvtappl/tools/tools_string.h"
#include "Qvtcom/store/persistent.h"

class CSearchDoc;

class QVTAPPL_API CRuleItem : public persistent {
 public:
  // ObjIDs the kinds of both rules share.
  static constexpr std::int32_t kGroup = 1;
  static constexpr std::int32_t kData = 2;
  static constexpr std::int32_t kLabel = 3;
  // The flag of an item left out of runs.
  static constexpr std::int32_t kDisabled = 512;

  ~CRuleItem() override;

  virtual void SetSymbol(const CString& symbol) { symbol_ = symbol; }
  // The code of data items; one shared empty text here.
  virtual const CString& GetCalc() const;
  virtual void SetCalc(const CString&) {}
  // The designer's search over the item's texts (flag bits of search_doc.h): symbol and
  // condition here.
  virtual bool SearchData(const CSearchDoc& search) const;

  std::int32_t ObjID() const { return objId_; }
  const CString& GetSymbol() const { return symbol_; }
  bool Is(std::int32_t bits) const { return (flags_ & bits) != 0; }
  void SetFlag(std::int32_t bits) { flags_ |= bits; }
  void ResetFlag(std::int32_t bits) { flags_ &= ~bits; }
  std::int32_t GetFlags() const { return flags_; }
  const CString& GetCondition() const { return condition_; }
  void SetCondition(const CString& text) { condition_ = text; }
  const CString& GetFurtherText() const { return furtherText_; }
  void SetFurtherText(const CString& text) { furtherText_ = text; }

 protected:
  CRuleItem() = default;
  explicit CRuleItem(std::int32_t objId) : objId_(objId) {}
  // True when the search asks for texts of that flag and text holds the search text.
  static bool SearchIn(const CSearchDoc& search, std::uint32_t flag, const CString& text);
  static const CString& EmptyText();

  // The item classes store these in their own layouts.
  std::int32_t objId_ = 0;
  CString symbol_;
  std::int32_t flags_ = 0;
  CString condition_;
  CString furtherText_;
};
