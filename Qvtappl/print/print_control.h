// The input controls of screen masks, all data items: CPrintControl (the base), CPrintEdit
// (an edit field with its own plausibility range), CPrintComboBox, CPrintDateBox,
// CPrintInfoBox (an info list in the mask; stored under the block name "CInfoBox") and
// CPrintButton (push button, check box or radio button).
//
// Stored parts after the data part (print_data.h), framed in text mode by the block name:
//   CPrintControl  four reserved 0
//   CPrintEdit     plausibility minimum, maximum, third text, four reserved 0
//   CPrintComboBox first and second setting, selection and fill script texts, six
//                  reserved 0
//   CPrintDateBox  two reserved 0
//   CPrintInfoBox  first and second text, second and first setting, selection and click
//                  script texts
//   CPrintButton   caption switch, caption, click script text, style, reserved 0, 0
//
// The converting constructors turn a data item into a control (the designer's change of
// an item's kind): the data part is copied, the class's own members start at their
// defaults, the control type becomes the class's, and edit-family items and buttons take
// the system menu and button-face colour as background.
#pragma once

#include <cstdint>

#include "Qvtappl/print/button_options.h"
#include "Qvtappl/print/combo_options.h"
#include "Qvtappl/print/edit_range.h"
#include "Qvtappl/print/info_box_options.h"
#include "Qvtappl/print/print_data.h"

class QVTAPPL_API CPrintControl : public CPrintData {
 public:
  QVT_STORED_CLASS(CPrintControl)

  CPrintControl();
  CPrintControl(const CPrintControl& other);
  explicit CPrintControl(const CPrintData& data);
  CPrintControl& operator=(const CPrintControl& other) = default;
  ~CPrintControl() override;

  void serialize(persistent_store& store, direction dir) override;
  const char* StandardSymbol() const override;  // "zzcontrol"
  const char* ItemName() const override;        // "Control"

  // The plausibility check (0 valid, -1 invalid) and its text; none here.
  virtual int PlCheck();
  virtual CString GetPlText();

 protected:
  CPrintControl(ControlType type, std::int32_t systemColor);
  CPrintControl(const CPrintData& data, ControlType type, std::int32_t systemColor);
};

class QVTAPPL_API CPrintEdit : public CPrintControl {
 public:
  QVT_STORED_CLASS(CPrintEdit)

  CPrintEdit();
  CPrintEdit(const CPrintEdit& other) = default;
  explicit CPrintEdit(const CPrintData& data);
  CPrintEdit& operator=(const CPrintEdit& other) = default;
  ~CPrintEdit() override;

  void serialize(persistent_store& store, direction dir) override;
  const char* StandardSymbol() const override;  // "zzedit"
  const char* ItemName() const override;        // "EingabeFeld"

  // The data item's size with room for the frame and insets.
  void CalcSize(qvtdraw::Dc& dc) override;
  // A sunken frame; the data text in the designer, the raw value at run time.
  int Draw(GDICache& cache) override;

  // 0 when not linked to a field of a mask; else the field's check against this item's
  // range and, when that passes, against the field's own range.
  int PlCheck() override;
  // "min\max" of this item when either is set; else the field's own text; else empty.
  CString GetPlText() override;

  // The item's own minimum, maximum and third text.
  EditRange& Range() { return range_; }
  const EditRange& Range() const { return range_; }

 protected:
  CPrintEdit(ControlType type);
  CPrintEdit(const CPrintData& data, ControlType type);

 private:
  EditRange range_;
};

class QVTAPPL_API CPrintComboBox : public CPrintEdit {
 public:
  QVT_STORED_CLASS(CPrintComboBox)

  CPrintComboBox();
  CPrintComboBox(const CPrintComboBox& other) = default;
  explicit CPrintComboBox(const CPrintData& data);
  CPrintComboBox& operator=(const CPrintComboBox& other) = default;
  ~CPrintComboBox() override;

  void serialize(persistent_store& store, direction dir) override;
  const char* StandardSymbol() const override;  // "zzcombo"
  const char* ItemName() const override;        // "ComboBox"
  bool SearchData(const CSearchDoc& search) override;
  // Widened by the height for the button.
  void CalcSize(qvtdraw::Dc& dc) override;
  // In the designer: the edit look and the button square with a triangle down.
  int Draw(GDICache& cache) override;

  // Its entries, shown entries, selection and fill scripts.
  ComboOptions& Options() { return options_; }
  const ComboOptions& Options() const { return options_; }

 private:
  ComboOptions options_;
};

class QVTAPPL_API CPrintDateBox : public CPrintEdit {
 public:
  QVT_STORED_CLASS(CPrintDateBox)

  CPrintDateBox();
  CPrintDateBox(const CPrintDateBox& other) = default;
  explicit CPrintDateBox(const CPrintData& data);
  CPrintDateBox& operator=(const CPrintDateBox& other) = default;
  ~CPrintDateBox() override;

  void serialize(persistent_store& store, direction dir) override;
  const char* StandardSymbol() const override;  // "zzdate"
  const char* ItemName() const override;        // "DateBox"
  void CalcSize(qvtdraw::Dc& dc) override;
  int Draw(GDICache& cache) override;
};

class QVTAPPL_API CPrintInfoBox : public CPrintEdit {
 public:
  QVT_STORED_CLASS(CPrintInfoBox)

  CPrintInfoBox();
  CPrintInfoBox(const CPrintInfoBox& other) = default;
  explicit CPrintInfoBox(const CPrintData& data);
  CPrintInfoBox& operator=(const CPrintInfoBox& other) = default;
  ~CPrintInfoBox() override;

  void serialize(persistent_store& store, direction dir) override;
  const char* StandardSymbol() const override;  // "zzinfobox"
  const char* ItemName() const override;        // "Infoliste"
  bool SearchData(const CSearchDoc& search) override;
  void CalcSize(qvtdraw::Dc& dc) override;
  // The edit look; in the designer the button square with a triangle right.
  int Draw(GDICache& cache) override;

  // Its title, list, entries, shown entries, selection and click scripts.
  InfoBoxOptions& Options() { return options_; }
  const InfoBoxOptions& Options() const { return options_; }

 private:
  InfoBoxOptions options_;
};

class QVTAPPL_API CPrintButton : public CPrintControl {
 public:
  QVT_STORED_CLASS(CPrintButton)

  CPrintButton();
  CPrintButton(const CPrintButton& other) = default;
  explicit CPrintButton(const CPrintData& data);
  CPrintButton& operator=(const CPrintButton& other) = default;
  ~CPrintButton() override;

  void serialize(persistent_store& store, direction dir) override;
  const char* StandardSymbol() const override;  // "zzbutton"
  const char* ItemName() const override;        // "Knopf"
  bool SearchData(const CSearchDoc& search) override;

  // Under the item's lock: as a data item; then a button that shows its value copies the
  // linked value once more, calculates and formats again; any other shows its caption.
  void CalcFormat(dvrun::MacMacro* program) override;
  // The value (value buttons) or the caption, then the bound control gets 2226.
  void UpdateFromDB() override;
  // The value as a data item or the caption as a text, with room for the frame; check
  // boxes and radio buttons also for their square or circle.
  void CalcSize(qvtdraw::Dc& dc) override;
  // Check box, radio button or push button with its text.
  int Draw(GDICache& cache) override;

  // The click function's result; 0 in the designer, without program or function.
  std::int32_t OnClicked(dvrun::MacMacro* program);

  // Its style, caption switch, caption and click script.
  ButtonOptions& Options() { return options_; }
  const ButtonOptions& Options() const { return options_; }

 private:
  ButtonOptions options_;
};
