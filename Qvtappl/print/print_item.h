// CPrintItem: the base of every item of forms, screen masks and info lists. It holds the
// symbol that names the item's script functions and, as parts, its bounds (item_frame.h),
// its flag bits (item_flags.h) and its access settings (item_access.h); it decides
// visibility and access, answers the designer's search and rewrites field references when
// an application's prefix changes.
//
// Stored part (text mode frames it with "CPrintItem" and "End CPrintItem"): bounds,
// ObjID, symbol, flags, invisible-when text, control type, display level, change level,
// condition text, reserved 0, page text, reserved 1. Strings and the rectangle use the
// tools layer's operators (tools_store.h), numbers are 32-bit.
//
// An item is used by one thread at a time, except where a derived class says otherwise
// (text items carry a lock of their own, print_font.h).
#pragma once

#include <cstdint>

#include "Qvtappl/export.h"
#include "Qvtappl/print/item_access.h"
#include "Qvtappl/print/item_flags.h"
#include "Qvtappl/print/item_frame.h"
#include "Qvtappl/tools/tools_geometry.h"
#include "Qvtappl/tools/tools_string.h"
#include "Qvtcom/store/persistent.h"

namespace dvrun {
class MacMacro;
}
namespace qvtdraw {
class Dc;
}
class CSearchDoc;
class GDICache;

// Flag bits of items.
inline constexpr std::uint32_t kItemInvisible = 1;
inline constexpr std::uint32_t kItemConditionallyInvisible = 2;
inline constexpr std::uint32_t kItemSumField = 4;
inline constexpr std::uint32_t kItemEditable = 8;
inline constexpr std::uint32_t kItemIndirect = 16;
inline constexpr std::uint32_t kItemTransparent = 256;
inline constexpr std::uint32_t kItemSwitchedOff = 512;
inline constexpr std::uint32_t kItemShowSwitchedOff = 1024;

// ObjID kind bits.
inline constexpr std::int32_t kObjIdItem = 1;
inline constexpr std::int32_t kObjIdGroup = 2;

class QVTAPPL_API CPrintItem : public persistent {
 public:
  QVT_STORED_CLASS(CPrintItem)

  enum ControlType : std::int32_t {
    kPlain = 0,
    kData = 1,
    kEdit = 2,
    kComboBox = 4,
    kLabel = 5,
    kInfoField = 6,
    kControl = 7,
    kButton = 8,
    kInfoBox = 9,
    kDateBox = 10,
    kBarcode = 11,
  };

  CPrintItem();
  // Copies bounds, ObjID, flags, the shown switch, levels, control type, symbol,
  // invisible-when text and condition text; the page text starts empty, selection and
  // changed mark 0, the invisibility function unbound; the hit point is not copied.
  CPrintItem(const CPrintItem& other);
  // Copies every member (also page text, selection, hit point and changed mark).
  CPrintItem& operator=(const CPrintItem& other);
  ~CPrintItem() override;

  void serialize(persistent_store& store, direction dir) override;
  std::int16_t version() const override;  // 1

  // The item as a data item; null here.
  virtual class CPrintData* IsCPrintData();
  virtual const char* StandardSymbol() const;  // "zzitem"
  virtual void SetSymbol(const CString& symbol) { symbol_ = symbol; }
  virtual const char* ItemName() const;  // "PrintItem"

  // Visibility: in the designer flag 1, or flag 512 without 1024, hides; at run time with
  // a program a bound invisibility function decides for a flag-2 item (0 visible),
  // otherwise flag 1; without a program flag 1 and the shown switch.
  virtual bool IsVisible(dvrun::MacMacro* program);
  // Run the item's script functions and refresh what they deliver; nothing here.
  virtual void Calculate(dvrun::MacMacro* program);
  virtual void CalcFormat(dvrun::MacMacro* program);
  virtual void CalcColor(dvrun::MacMacro* program);
  // The designer's search: the texts the search's flags select (symbol 16, invisible-when
  // text 8, condition text 128); true at the first match.
  virtual bool SearchData(const CSearchDoc& search);
  // Rewrites references that begin with the old prefix; nothing here.
  virtual void ChangeAppSymbol(const CString& oldPrefix, const CString& newPrefix);

  // Layout and drawing (defined with the drawing code, Qvtappl/drawing/). Rectangles are
  // y-up: the bottom member is the upper edge.
  // Measures the item for the context and sets its size; nothing here.
  virtual void CalcSize(qvtdraw::Dc& dc);
  // Draws the item through the cache's context; answers 1. Nothing here.
  virtual int Draw(GDICache& cache);
  // A visible item overdrawn with the context's background colour (not while printing).
  virtual void UnDraw(GDICache& cache);
  // The item when visible and the point lies in its bounds, else null.
  virtual CPrintItem* Hit(const CPoint& point);
  // Moves the bounds.
  virtual void Shift(std::int32_t dx, std::int32_t dy);
  // The hit point goes back by the offset; with a cache the item is undrawn, shifted by
  // (dx, -dy) and drawn again, else only shifted.
  void MoveTo(const CSize& offset, GDICache* cache);
  // The size mode (size_handles.h) the point grabs; 0: the item is not sized by a drag.
  virtual int IsSizeable(const CPoint& point);
  // False when the bounds lie inside the rectangle; else moves the item into it
  // vertically and to x >= 0, and answers true.
  virtual bool FitToGroupRect(const CRect& rect);
  // Scales the coordinates from one mapping mode to another (factor 10 or 0.1 for the
  // pairs of metric and English modes that have one; other pairs leave them).
  virtual void ChangeMapMode(int from, int to);

  // Editable (flag 8) and level -1 or at least the change level.
  bool IsEdit(std::int32_t level) const;
  // Shown (flag 1 clear, shown switch on) and level -1 or at least the display level.
  bool IsDisplay(std::int32_t level) const;

  // Bounds, selection and hit point.
  ItemFrame& Frame() { return frame_; }
  const ItemFrame& Frame() const { return frame_; }

  std::int32_t ObjID() const { return objId_; }
  void SetObjID(std::int32_t id) { objId_ = id; }
  const CString& GetSymbol() const { return symbol_; }

  // The flag bits and the changed mark: set by every script run, cleared by the screen
  // after redrawing.
  ItemFlags& Flags() { return flags_; }
  const ItemFlags& Flags() const { return flags_; }

  // The access settings: shown switch, levels, invisible-when, condition and page texts.
  ItemAccess& Access() { return access_; }
  const ItemAccess& Access() const { return access_; }

  ControlType GetControlType() const { return controlType_; }
  // The designer's item factory stores the kind it made (also 3 and 12, which have no
  // name of their own here).
  void SetControlType(ControlType type) { controlType_ = type; }

 protected:
  explicit CPrintItem(ControlType type);

 private:
  ItemFrame frame_;
  std::int32_t objId_ = kObjIdItem;
  CString symbol_;
  ItemFlags flags_;
  ItemAccess access_;
  ControlType controlType_ = kPlain;
};
