// A mask built in memory for the page and focus tests: screen pages of edit items bound
// to fields of their own, each item holding a fake control that records what the
// application asks of it; and an application over it whose user level and "dplevel"
// text the test sets.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "Qvt/app/qvt_app.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/print/field_control.h"

class CPrintControl;

namespace apptest {

// Answers the edit state it is given and the item it lies on; records focus, show, hide.
class FakeControl : public FieldControl {
 public:
  explicit FakeControl(CPrintItem* item) : item_(item) {}
  int EditState() const override { return editState; }
  CPrintItem* BoundItem() override { return item_; }
  void TakeFocus() override {
    ++focused;
    lastFocused = this;
  }
  void SetShown(bool show) override { shown = show; }
  void Refresh(bool /*recalculate*/) override { ++refreshes; }
  void Lock() override { ++locks; }
  void Unlock() override { ++unlocks; }
  void Detach() override {}
  int editState = -1;
  int focused = 0;
  bool shown = false;
  int refreshes = 0;
  int locks = 0;
  int unlocks = 0;
  static FakeControl* lastFocused;

 private:
  CPrintItem* item_;
};

// What one item of a page is.
struct ItemSpec {
  std::string symbol;
  bool editable = true;  // the item's edit flag
  bool skipped = false;  // flag 0x10
  bool locked = false;   // its control answers locked
};

class PageApp : public QVTApp {
 public:
  // One vector of items per screen page.
  explicit PageApp(const std::vector<std::vector<ItemSpec>>& pages);
  ~PageApp() override;

  std::int32_t UserLevel() const override { return userLevel; }
  CString PageLevelText() const override { return levels; }
  FakeControl* ControlOf(const std::string& symbol) const;
  CPrintControl* ItemOf(const std::string& symbol) const;
  DField* FieldOf(const std::string& symbol) const;
  // The symbol of the field that has the focus ("" when none).
  std::string Focused() const;

  std::int32_t userLevel = -1;
  CString levels;

 private:
  std::deque<std::string> values_;
  std::deque<DField> fields_;
  std::vector<std::unique_ptr<FakeControl>> controls_;
  std::vector<std::pair<std::string, CPrintControl*>> items_;
};

}  // namespace apptest
