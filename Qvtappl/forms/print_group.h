// CPrintGroup: one band of a form, screen mask or info list. A group is itself an item
// (its bounds are the band on the page) and owns the items drawn in it. Its kind tells
// the form printing when to output it, its flags tune that output, and its script
// functions (initialisation, record output, end, group condition) come from the
// document's program. Coordinates are logical units with y growing upward: the bounds'
// bottom member is the band's upper edge, where the title line is; the band reaches down
// to the next group of the document (GetTop).
//
// Stored part after the item part (print_item.h), framed in text mode by "CPrintGroup" and
// "End CPrintGroup": item count, each item as a whole stored object, kind, band colour,
// initialisation, record output, end and data texts, flags, order, extent, text-list count
// and texts, reserved 0, group condition text, second text. Items are stored relative to
// the group (shifted by minus GetBottom); a designer load shifts them back, a run-time load
// keeps them relative and drops switched-off items (flag 512). The load's mode is the
// loading thread's (print_load_mode.h).
//
// A group is used by one thread at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Qvtappl/forms/group_functions.h"
#include "Qvtappl/forms/group_generated_script.h"
#include "Qvtappl/forms/group_kinds.h"
#include "Qvtappl/print/print_item.h"

#include "platform/draw/dc.h"

class CPrintControl;
class DBFieldBase;
class GDICache;
class Raster;

class QVTAPPL_API CPrintGroup : public CPrintItem {
 public:
  QVT_STORED_CLASS(CPrintGroup)

  using ItemList = std::vector<std::unique_ptr<CPrintItem>>;

  // For loading: kind 0; flags, order and band colour come from the stored group.
  CPrintGroup();
  // A new group of the designer: kind, flags and order as given, band colour red, and a
  // band as high as the kind's name in the title font, measured on the screen context
  // set to the mapping mode: (0, -height, width, 0), or (width, -height, 0, 0) for a
  // negative width; snapped to the grid when one is given.
  CPrintGroup(qvtdraw::Dc& screen, PrintGroupID kind, std::int32_t width, int mapMode,
              const Raster* grid, std::uint32_t flags, std::int32_t order);
  CPrintGroup(const CPrintGroup&) = delete;
  CPrintGroup& operator=(const CPrintGroup&) = delete;
  ~CPrintGroup() override;

  void serialize(persistent_store& store, direction dir) override;
  std::int16_t version() const override;  // 1
  const char* StandardSymbol() const override;  // "zzgroup"
  const char* ItemName() const override;        // "Gruppe"

  // Always true in the designer; else the item rule (invisible flag or function).
  bool IsVisible(dvrun::MacMacro* program) override;
  // Runs the data function when bound ("@ONDATA").
  void Calculate(dvrun::MacMacro* program) override;
  // CalcFormat and CalcColor of every item in list order.
  void CalcFormat(dvrun::MacMacro* program) override;
  void CalcColor(dvrun::MacMacro* program) override;
  // The item texts, then with flag 8 the record output, end, data and initialisation texts.
  bool SearchData(const CSearchDoc& search) override;

  // Initialisation and end functions; each marks the group changed when it ran.
  void Init(dvrun::MacMacro* program);
  void Finish(dvrun::MacMacro* program);
  // True in the designer, without program or without group condition function; else the
  // function answers 0.
  bool IsGroupCondition(dvrun::MacMacro* program);
  // Draws every item visible for the program through the cache's context, in list order.
  void DrawItems(GDICache& cache, dvrun::MacMacro* program);
  // Formats the shown text of every data item and info field, in list order.
  void Format();
  // Scales every item from one mapping mode to the other; the band itself keeps its
  // coordinates.
  void ChangeMapMode(int from, int to) override;

  // ---- the designer's band ----
  // Draws the band (title line, title, grid dots, the cross of a switched-off group) into
  // the window's client area and keeps the title rectangle for Hit; nothing while
  // printing, for an invisible group or one outside the client area.
  void DrawBand(GDICache& cache, const CRect& clientArea, const Raster* grid);

  // ---- geometry ----
  // The band's upper edge (the bounds' bottom member).
  std::int32_t GetBottom() const { return Frame().GetBottom(); }
  // The next group's upper edge, or the own top member for the last group.
  std::int32_t GetTop() const;
  // (left, GetTop, right, bottom).
  CRect GetBounds() const;
  std::int32_t GetHeight() const;  // of GetBounds
  // The normalised union of the item bounds; the normalised own bounds without items.
  CRect GetRealBounds() const;
  // The first item whose own hit test answers (a line only on its course), else the
  // group when the point lies in the title rectangle of the last DrawBand, else null.
  CPrintItem* Hit(const CPoint& point) override;
  // The group when left <= x < right - 1 and top < y <= bottom of GetBounds, else null.
  CPrintGroup* GroupHit(const CPoint& point);
  // Moves band and items vertically by dy; dx is ignored.
  void Shift(std::int32_t dx, std::int32_t dy) override;
  // Moves band and items by both.
  void ShiftGroup(std::int32_t dx, std::int32_t dy);
  // The designer's drag: the hit point goes back by the offset's y and to x 0, and the
  // group with its items moves vertically only. A group is never drawn by a move (its
  // band belongs to the window), so the cache is not used.
  void MoveTo(const CSize& offset, GDICache* cache);
  // The group that follows in the document (set by the document); null for the last.
  void SetNextGroup(const CPrintGroup* next) { next_ = next; }
  const CRect& GetTitleRect() const { return titleRect_; }
  void SetTitleRect(const CRect& rect) { titleRect_ = rect; }

  // ---- items ----
  ItemList& GetItemList() { return items_; }
  const ItemList& GetItemList() const { return items_; }
  void AddItem(std::unique_ptr<CPrintItem> item) { items_.push_back(std::move(item)); }
  // The group when its own symbol equals the text (case-sensitive), else the first item
  // with that symbol, else null.
  CPrintItem* FindSymbol(const CString& symbol);
  // The first input control linked to the field, else null.
  CPrintControl* FindDField(const DBFieldBase* field);
  // Puts replacement where old stood and answers old; null (and replacement dropped)
  // when old is not an item of the group.
  std::unique_ptr<CPrintItem> ReplaceObject(const CPrintItem* old, std::unique_ptr<CPrintItem> replacement);

  // ---- script generation ----
  // The texts the designer generates for the group (declarations, data, initialisation
  // and end additions, automatic condition).
  GroupGeneratedScript& Generated() { return generated_; }
  const GroupGeneratedScript& Generated() const { return generated_; }

  // The title font, 8-point "MS Sans Serif", as a context of the mapping mode selects it.
  static qvtdraw::FontSpec TitleFont(int mapMode, int pixelsPerInch);

  // ---- members ----
  PrintGroupID ID() const { return kind_; }
  void SetID(PrintGroupID kind) { kind_ = kind; }
  // 1 for Titel, Positionen and Positionsende, else 0.
  void SetInsertMode();
  // The designer's choice: 0 inserts downward, 1 to the right.
  void SetInsertMode(std::int32_t mode) { insertMode_ = mode; }
  std::int32_t GetInsertMode() const { return insertMode_; }
  void Activate(bool on) { active_ = on ? 1 : 0; }
  bool IsActive() const { return active_ != 0; }
  RGBCOLOR GetBandColor() const { return bandColor_; }
  void SetBandColor(RGBCOLOR color) { bandColor_ = color; }
  std::uint32_t GetGroupFlags() const { return groupFlags_; }
  void SetGroupFlags(std::uint32_t flags) { groupFlags_ = flags; }
  std::int32_t GetOrder() const { return order_; }
  void SetOrder(std::int32_t order) { order_ = order; }
  const CSize& GetExtent() const { return extent_; }
  const CString& GetInitText() const { return initText_; }
  void SetInitText(const CString& text) { initText_ = text; }
  const CString& GetRecordText() const { return recordText_; }
  void SetRecordText(const CString& text) { recordText_ = text; }
  const CString& GetEndText() const { return endText_; }
  void SetEndText(const CString& text) { endText_ = text; }
  const CString& GetDataText() const { return dataText_; }
  void SetDataText(const CString& text) { dataText_ = text; }
  const CString& GetConditionScript() const { return conditionScript_; }
  void SetConditionScript(const CString& text) { conditionScript_ = text; }
  const CString& GetSecondText() const { return secondText_; }
  void SetSecondText(const CString& text) { secondText_ = text; }
  std::vector<CString>& GetTextList() { return textList_; }
  const std::vector<CString>& GetTextList() const { return textList_; }
  // The bound initialisation, record output, end and group condition functions.
  GroupFunctions& Functions() { return functions_; }
  const GroupFunctions& Functions() const { return functions_; }

 private:
  void RunGroupFunction(dvrun::MacMacro* program, ItemFunction entry);
  void LoadItems(persistent_store& store, std::int32_t count);
  void StoreItems(persistent_store& store);

  const CPrintGroup* next_ = nullptr;  // the document's next group, not owned
  PrintGroupID kind_ = kGroupInvalid;
  ItemList items_;
  std::uint8_t active_ = 0;
  RGBCOLOR bandColor_ = 0;
  CString initText_;
  CString recordText_;
  CString endText_;
  CString dataText_;
  GroupFunctions functions_;
  std::uint32_t groupFlags_ = 0;
  std::int32_t order_ = 0;
  CSize extent_;
  std::vector<CString> textList_;
  GroupGeneratedScript generated_;
  CString conditionScript_;
  CString secondText_;
  std::int32_t insertMode_ = 0;
  CRect titleRect_;
};
