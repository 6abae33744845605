// AppPages: the screen pages of a running application and the movement of the input
// focus over their fields. It holds the page table (the mask's screen pages the user's
// level may see, by "dplevel"), the key editor group and the page shown; it reaches the
// controls only through the call-back codes of field_codes.h, through the application's
// window when it has one.
//
// What it asks of its application is a PageSite: the mask document, the user's level,
// whether the key editor (which has its own group instead of pages) is on, the window,
// the "dplevel" text and the processing of a field that is passed over as changed.
//
// Threads: as the application's record work, on the worker; the window's questions
// (hit tests) on the GUI thread while the worker waits.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "Qvt/app/export.h"
#include "Qvtappl/tools/tools_geometry.h"
#include "Qvtappl/tools/tools_string.h"

class AppWindowLink;
class CPrintControl;
class CPrintData;
class CPrintGroup;
class CPrintItem;
class DBFieldBase;
class FieldControl;
class QVTMask;
class QVTPrintDoc;
namespace dvrun {
class MacMacro;
}

// What the pages ask of their application.
class PageSite {
 public:
  virtual ~PageSite() = default;
  // The mask document the pages are groups of; null: no pages.
  virtual QVTPrintDoc* Mask() const = 0;
  virtual std::int32_t UserLevel() const = 0;
  virtual bool InKeyEditor() const = 0;
  // The window the controls live in; null: the controls are called directly.
  virtual AppWindowLink* Window() const = 0;
  // One level digit per screen page in stored order.
  virtual CString PageLevelText() const = 0;
  // A display-only or skipped field the focus passed over forwards.
  virtual void OnFieldChanged(DBFieldBase* field, bool enterKey) = 0;
  // Items drawn on the page itself (data items without a control) were formatted anew:
  // the window draws them again. Nothing without a window.
  virtual void RedrawPainted() {}
};

class QVT_APP_API AppPages {
 public:
  explicit AppPages(PageSite& site) : site_(site) {}
  AppPages(const AppPages&) = delete;
  AppPages& operator=(const AppPages&) = delete;

  // ---- the page table ----
  // The mask's screen pages in document order that the user's level may see; a dropped
  // page leaves no gap. No page is shown afterwards.
  void Build();
  int Count() const { return static_cast<int>(pages_.size()); }
  // Page 1 to Count(); null outside.
  CPrintGroup* Page(int page) const;
  // The rights level of a page of the table (0: none); 0 outside.
  std::int32_t Level(int page) const;
  // The page shown, 0 before the first.
  int Current() const { return current_; }
  // 107: the nearest page below page the user's level reaches; 108: above; else 0.
  int Find(int command, int page) const;
  // Remembers the last key editor group and its real bounds, the size a key editor
  // window takes (KeyEditorExtent).
  void FindKeyEditorGroup();
  CPrintGroup* KeyEditorGroup() const { return keyEditorGroup_; }
  const CRect& KeyEditorExtent() const { return keyEditorExtent_; }
  // Places every page group: its rectangle from its stored size (left 0, top minus the
  // height, right the width; y up, normalised), moved with its items by the window's
  // page origin in logical units.
  void Layout(const CPoint& origin);

  // ---- showing pages and their controls ----
  // Switches to a page of the table: hides the controls of the page shown, shows those
  // of page. Pages outside 1 to Count() change nothing; in the key editor (mode 8) only
  // the controls refresh. Through the application's ShowPage, which the window follows.
  void Show(int page);
  // Refreshes the controls (with refresh) and items of all pages and key editor
  // groups; the items drawn on the page are drawn again.
  void UpdateControls(bool refresh);
  void RefreshGroupControls(CPrintGroup& group);
  // Editability by rights (Unlock) for every control, or for field's only; lock: Lock
  // except for never-locked items.
  void EnableControls(bool lock, const DBFieldBase* field);
  // Key entry: every control is locked (never-locked items aside), then the fields of
  // the keys mask names in its key text (all but those marked "n") take input again, so
  // that nothing but a key can be typed before a record is found or begun.
  void EnableKeyEntryControls(QVTMask& mask);
  // Runs call on a field control through the window (AppWindowLink::OnControl), or
  // directly without one; nothing for null.
  void OnControl(FieldControl* control, const std::function<void(FieldControl&)>& call) const;
  // The control stores its text into its field before command runs (a key that leaves
  // it); null does nothing.
  void StoreControl(FieldControl* control, int command) const;
  // The print item the control shows; null for none or no control.
  CPrintItem* ControlItem(FieldControl* control) const;
  // Whether the control takes input now (not locked, not display-only).
  bool IsEditableControl(FieldControl* control) const;

  // ---- items as the user's level sees them ----
  CPrintData* AsDataItem(CPrintItem* item) const;
  CPrintControl* AsControlItem(CPrintItem* item) const;
  CPrintControl* AsEditItem(CPrintItem* item) const;
  // The first control item bound to field (key editor group in mode 8, else the pages).
  CPrintControl* FindControlItem(const DBFieldBase* field) const;
  // The n-th edit item after the group's first item (n below 1 counts as 1); when the
  // group has fewer, its last item if that is an edit item; else null.
  CPrintControl* GetEditItem(CPrintGroup& group, int n) const;
  // On the page shown: the field of the control item at the point when its control is
  // editable; null when none or no page is shown.
  DBFieldBase* HitTestField(const CPoint& point) const;
  // On the page shown: the field of the item at the point; a button answers its linked
  // control item's field. Null when none or no page is shown.
  DBFieldBase* FieldAtPoint(const CPoint& point) const;

  // ---- the focus (page_focus.cpp); each answers the field that got it, or null ----
  DBFieldBase* FocusField(const DBFieldBase* field);
  DBFieldBase* FirstEditField(int page);
  DBFieldBase* LastEditField(int page);
  DBFieldBase* PrevEditFieldFrom(int page, CPrintItem* item);
  // A display-only or skipped field passed over is processed as changed.
  DBFieldBase* NextEditField(FieldControl* control, int command);
  DBFieldBase* PrevEditField(FieldControl* control);

  // ---- field lines over a run of text fields of one length (field_lines.cpp) ----
  bool IsUniformTextRun(CPrintItem* item) const;
  void InsertFieldLine(CPrintItem* item);
  void DeleteFieldLine(CPrintItem* item);

 private:
  // The edit items of pages first to last in page order, with their page.
  struct PagedItem {
    CPrintItem* item;
    int page;
  };
  std::vector<PagedItem> ItemsOfPages(int first, int last) const;
  // The page (1 to Count()) holding item, 0 when none does.
  int PageOf(const CPrintItem* item) const;
  // The first control item of group whose area holds the logical point; null when none.
  CPrintControl* ItemAtPoint(CPrintGroup& group, const CPoint& point) const;
  // Sends 4160 for page and shows it when it is not the page shown.
  void GoToPage(int page);
  bool GiveFocus(CPrintControl& item, int page);
  void RefreshItem(CPrintItem* item) const;
  // The mask's script program, for the items' formats and edit conditions.
  dvrun::MacMacro* Program() const;

  PageSite& site_;
  std::vector<CPrintGroup*> pages_;       // of the mask, index 0 = page 1
  std::vector<std::int32_t> levels_;      // parallel to pages_
  CPrintGroup* keyEditorGroup_ = nullptr;
  CRect keyEditorExtent_;
  int current_ = 0;
};
