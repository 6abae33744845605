// QVTFieldFormat: the part of the edit field and the info box that moves a data item's
// value between its bound field and a line edit: the typing filter by the field's type,
// storing the text into the field (numbers with a decimal comma, dates normalised), and
// showing the field's value (a focused number without leading blanks, 0 as empty).
//
// The item's display text and its bound field are read and written under the item's
// lock, because the application's worker formats the same items.
//
// Threads: the GUI thread.
#pragma once

#include <QFont>
#include <QLineEdit>
#include <cstdint>
#include <optional>

#include "Qvt/windows/app/export.h"
#include "Qvt/windows/app/field_site.h"
#include "Qvtappl/tools/tools_string.h"
#include "Qvtdb/fields/field_type.h"

class CPrintData;
class CPrintFont;
class DBFieldBase;

// The screen font of an item's character format (through the font cache).
QVT_APPUI_API QFont ItemFont(const CPrintFont& item);

// The text the person changed in window since it was last shown or stored, taken (the
// window's mark is cleared); none when untouched or without a window. Untouched text is
// no news for the bound field and may be old: a script run meanwhile may have given the
// field a value that the window shows only at its next refresh.
QVT_APPUI_API std::optional<CString> TakeTypedText(QLineEdit* window);

class QVT_APPUI_API QVTFieldFormat {
 public:
  QVTFieldFormat(CPrintData& item, FieldContext context);
  // Clears the item's pointer to its control.
  virtual ~QVTFieldFormat();

  CPrintData& Item() const { return item_; }
  const FieldContext& Context() const { return context_; }
  const CString& Text() const { return text_; }
  // The type class of the bound field (of the item's value without one).
  fieldtype TypeClass() const;
  int MaxLength() const { return maxLength_; }

  // A typed character the field's type takes; a refused one beeps.
  bool FilterChar(char c) const;
  // Stores the window's text into the bound field; command: what caused it
  // (113 Enter). Answers the bound field, null without one.
  DBFieldBase* StoreText(int command);
  // Why the number in the window cannot be stored into the bound numeric field (the
  // message for the person); empty when it can, and for other fields.
  CString InputRefusal() const;
  // Shows the field's value; recalculate: calculate the item first.
  void ShowField(bool recalculate);
  // The item's font, alignment and the text limit on the window.
  void ApplyItemLook();

  // The clipboard commands on the window's selection: copy puts the selected
  // text on the clipboard; cut also removes it while editable; paste, only while
  // editable, puts the clipboard's first line over the selection, cut to the field's
  // length, and stores it at once.
  void CutText();
  void CopyText();
  void PasteText();
  // 1 locked, -1 editable.
  int EditState() const { return editState_; }

 protected:
  // The window whose text is formatted, and the control, which the item points to while
  // the control lives.
  void SetWindow(QLineEdit* window, FieldControl* control) {
    window_ = window;
    control_ = control;
  }
  QLineEdit* Window() const { return window_; }
  // Recalculates the item and copies its display text into text_ (under the lock).
  void TakeDisplayText(bool recalculate);
  void ShowText(const CString& text);
  void SetText(const CString& text) { text_ = text; }
  virtual bool HasFocus() const;
  void SetEditStateValue(int state) { editState_ = state; }

 private:
  bool StoreNumber(DBFieldBase& field);
  void StoreDate(DBFieldBase& field);

  CPrintData& item_;
  FieldContext context_;
  CString text_;
  QLineEdit* window_ = nullptr;
  FieldControl* control_ = nullptr;
  std::int32_t typeCode_ = 0;
  int maxLength_ = 0;
  int editState_ = 1;
};
