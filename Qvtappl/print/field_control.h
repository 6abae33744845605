// FieldControl: the screen control bound to a data item of a mask page (an edit field, a
// combo box, a button, an info box, a typed field of a script window), as its item, the
// application and the windows command it; FieldOwner: what a control reports to and asks
// of the application behind it. Both are Qt-free, so the application and the item command
// their controls without knowing the window library.
//
// A holder of a FieldControl pointer that may outlive the control (a page's list, the
// window's focus and refresh lists, the item) tests it with IsLiveFieldControl first.
//
// Threads: a control lives on the GUI thread and is called there; the application's
// worker reaches it through its window (AppWindowLink::OnControl).
#pragma once

#include <cstdint>

#include "Qvtappl/export.h"
#include "Qvtappl/tools/tools_string.h"

class CPrintItem;
class DBFieldBase;
class DField;

namespace fieldstate {
// Edit states of a control.
inline constexpr int kLocked = 1;
inline constexpr int kEditable = -1;
}  // namespace fieldstate

class QVTAPPL_API FieldControl {
 public:
  // Enters the control in the process-wide set of live controls. A copy is a new control
  // of its own.
  FieldControl();
  FieldControl(const FieldControl& other);
  FieldControl& operator=(const FieldControl& other) noexcept;
  // Leaves the set.
  virtual ~FieldControl();

  // The edit state while the control is shown over its item as laid out (and selects the
  // text of a selected item), else 0: a control that answers non-zero draws the item.
  virtual int InPlaceState() { return 0; }

  // The clipboard commands on the control's text and whether they can run now; a mask
  // field has no undo.
  virtual void Cut() {}
  virtual void Copy() {}
  virtual void Paste() {}
  virtual bool CanCut() { return false; }
  virtual bool CanCopy() { return false; }
  virtual bool CanPaste() { return false; }

  // The text shown; text is left alone when the control has none to give (an open list).
  virtual void GetText(CString& /*text*/) {}
  // Stores text into the bound field and shows the field.
  virtual void SetText(const CString& /*text*/) {}
  // The control leaves its item and deletes itself.
  virtual void Detach() = 0;
  // Shows the bound field's value; recalculate: the item is calculated first.
  virtual void Refresh(bool /*recalculate*/) {}
  // Stores the typed text into the bound field before command runs (115 the focus leaves,
  // 113 Enter); answers the bound field, null without one.
  virtual DBFieldBase* Store(int /*command*/) { return nullptr; }
  // Takes the keyboard focus and prepares the text for input.
  virtual void TakeFocus() {}
  // The item the control lies over; null when it has none.
  virtual CPrintItem* BoundItem() { return nullptr; }
  virtual void SetShown(bool /*shown*/) {}
  // fieldstate::kLocked or kEditable.
  virtual int EditState() const { return fieldstate::kLocked; }
  // Editable when the owner lets the user edit the item (FieldOwner::MayEdit), else
  // locked; Lock locks it.
  virtual void Unlock() {}
  virtual void Lock() {}
  // how 0 selects the whole text, n > 0 the character at n, < 0 nothing.
  virtual void Select(int /*how*/) {}
  // Opens a combo box's list; false when it has none or it is open.
  virtual bool OpenList() { return false; }
  // Shows the control in the colour of the key fields highlighted in key mode, or in its
  // own again.
  virtual void HighlightAsKey(bool /*on*/) {}
  // Any thread: the bound item's value changed; the control shows it at the window's next
  // refresh.
  virtual void ItemValueChanged() {}
  // An info box: runs the item's select function when it has one; true then.
  virtual bool SaveValue() { return false; }
  // The item's plausibility check (0 passes) and its message.
  virtual int PlCheck() { return 0; }
  virtual CString PlText() { return CString(); }
  // Why the typed text cannot be stored (the message for the person); empty when it can.
  virtual CString InputRefusal() { return CString(); }
};

// True when control is a FieldControl that lives. Reads nothing through control, so a
// pointer to a control that went away is safely refused.
QVTAPPL_API bool IsLiveFieldControl(const FieldControl* control);

class QVTAPPL_API FieldOwner {
 public:
  virtual ~FieldOwner();
  // The user clicked into the bound mask field of an editable control.
  virtual void OnFieldClicked(DField& /*field*/) {}
  // A push button item was pressed (or Up in an info box with an associated button).
  virtual void OnPushButton(CPrintItem& /*item*/) {}
  // The arrow of an info box was pressed: its list opens.
  virtual void OnInfoButton(CPrintItem& /*item*/) {}
  // Whether the user may edit item now (a control asks on Unlock).
  virtual bool MayEdit(CPrintItem& /*item*/) { return false; }
};
