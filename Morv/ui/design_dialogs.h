// The small dialogs of the design canvas and the property pages: the field chooser, the
// grid settings, the line width and colour, the unit of measure and three one-line
// prompts. Each takes its data from the caller and gives it back after OK; none touches
// a document. Controls carry their dialog ids (control id and object name). Qt header;
// GUI thread only; texts are code page 1252 at the interface.
#pragma once

#include <QPushButton>
#include <functional>
#include <string>
#include <vector>

#include "Qvtappl/print/raster.h"
#include "platform/draw/dc.h"
#include "platform/window/dialog.h"

class DField;
class QListWidget;
class QLineEdit;
class QRadioButton;
class QCheckBox;

namespace morvui {

// Call-back codes of the field chooser to its owner.
inline constexpr int kFieldWithLabel = 4355;
inline constexpr int kFieldDescription = 4356;
inline constexpr int kFieldItem = 4357;
inline constexpr int kFieldInsertDescription = 4358;
inline constexpr int kFieldInsertSymbolSync = 4359;
inline constexpr int kFieldInsertSymbol = 4360;
inline constexpr int kFieldChosen = 4361;
inline constexpr int kFieldChooserClosed = 4368;

// One table of an application as the chooser lists it.
struct FieldTable {
  std::string name;
  std::vector<const DField*> fields;
};

// The owner's call-back: a code and the chosen field (null for 4368).
using FieldCallback = std::function<void(int code, const DField* field)>;

// "Feldauswahl": the tables, and the symbols and descriptions of the chosen table's fields
// in two coupled lists. A modeless chooser shows itself at once, its lower right corner
// on the owner's, and deletes itself when closed (after reporting 4368).
class CFieldSelect : public qvtwin::Dialog {
 public:
  // At most 30 tables are listed (only the first with firstOnly); tables without a name
  // are skipped.
  CFieldSelect(QWidget* owner, std::vector<FieldTable> tables, FieldCallback callback, bool modal,
               bool firstOnly = false);
  // Enables the two field lists, "&Zufügen" and "&Einfügen".
  void EnableInsert(bool on);

 protected:
  void OnInitDialog() override;
  void OnCommand(int id) override;
  void OnOK() override;
  void OnCancel() override;

 private:
  void ShowTable(int index);
  void Report(int code, int row);
  void Add();
  void Insert();
  bool Synchronous() const;

  FieldCallback callback_;
  bool modal_;
  std::vector<FieldTable> tables_;
  std::vector<int> positions_;  // remembered row per table
  int current_ = -1;
  bool coupling_ = false;  // guards the lists against echoing each other
  QListWidget* tableList_ = nullptr;
  QListWidget* symbols_ = nullptr;
  QListWidget* descriptions_ = nullptr;
  QCheckBox* synchronous_ = nullptr;
};

// "Rastereinstellungen": the grid's divisions, and the user-defined steps in 1/1000 inch.
class CRasterDlg : public qvtwin::Dialog {
 public:
  CRasterDlg(Raster& grid, QWidget* parent = nullptr);

 protected:
  void OnInitDialog() override;
  void OnOK() override;

 private:
  struct Choice {
    int id;
    const char* text;
    int division;
  };
  void Choose(bool horizontal, int division);
  Raster& grid_;
  int hDivision_ = 0;
  int vDivision_ = 0;
};

// Draws a horizontal line of its width and colour across its middle.
class CPenWidthButton : public QPushButton {
 public:
  explicit CPenWidthButton(QWidget* parent);
  void SetWidth(int width);
  void SetColor(qvtdraw::Color color);
  int Width() const { return width_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int width_ = 1;
  qvtdraw::Color color_ = 0;
};

// "Linienstärke einstellen": the width of a line in 1/100 inch (presets 1, 5 and 8 or
// a user-defined 1 to 19) and its colour.
class CPenWidthDlg : public qvtwin::Dialog {
 public:
  CPenWidthDlg(int width, qvtdraw::Color color, QWidget* parent = nullptr);
  int Width() const { return width_; }
  qvtdraw::Color Color() const { return color_; }
  // The colour dialog of "Farbe"; replaceable for tests. Answers false when cancelled.
  std::function<bool(qvtdraw::Color&)> chooseColor;

 protected:
  void OnInitDialog() override;
  void OnCommand(int id) override;

 private:
  void ChoosePreset(int index);
  void ChooseCustom();
  void CustomEdited();
  void SetAllColors();

  int width_;
  int custom_;
  qvtdraw::Color color_;
  std::vector<CPenWidthButton*> previews_;  // three presets, then the custom one
  std::vector<QRadioButton*> radios_;       // three presets, then "Benutzerdefiniert"
  QPushButton* colorButton_ = nullptr;
  QLineEdit* edit_ = nullptr;
};

// "Masseinheit festlegen": the mapping mode (2 to 5; the metric ones are offered disabled).
class CMapmodeDlg : public qvtwin::Dialog {
 public:
  CMapmodeDlg(int mapMode, QWidget* parent = nullptr);
  int MapMode() const { return mapMode_; }

 protected:
  void OnInitDialog() override;

 private:
  int mapMode_;
};

// A one-line prompt: "Bedingungen setzen" (236), "Datentyp für selektierte Objekte" (240)
// or the caller's prompt (244).
class CPromptDlg : public qvtwin::Dialog {
 public:
  std::string Value() const;
  void SetValue(const std::string& value);

 protected:
  CPromptDlg(int templateId, const std::string& caption, const std::string& label, int labelId, int editId,
             bool focusEdit, QWidget* parent);
  void OnInitDialog() override;

 private:
  int editId_;
  bool focusEdit_;
};

class CSetIfDefDlg : public CPromptDlg {
 public:
  explicit CSetIfDefDlg(QWidget* parent = nullptr);
};
class CSetDefTypeDlg : public CPromptDlg {
 public:
  explicit CSetDefTypeDlg(QWidget* parent = nullptr);
};
class CGetPropValueDlg : public CPromptDlg {
 public:
  CGetPropValueDlg(const std::string& prompt, QWidget* parent = nullptr);
};

}  // namespace morvui
