// The pages of barcodes ("Barcode") and formatted texts ("Text", "Formate", "Makro").
#pragma once

#include "Morv/ui/pages/page_controls.h"
#include "Morv/ui/pages/print_prop_sheet.h"
#include "Qvtappl/print/print_data.h"
#include "Qvtappl/print/print_font.h"

class QCheckBox;
class QComboBox;
class QRadioButton;

namespace morvpages {

// A real number edit; an untouched text stores the value as it was.
class RealEdit {
 public:
  RealEdit(QWidget* parent, const QString& name, double value);
  QLineEdit* Edit() const { return edit_; }
  // The typed value within [low, high].
  std::optional<double> ValueIn(double low, double high) const;
  // Compares texts, not numbers: "10" retyped as "10.0" counts as changed, while a text edited and
  // then put back counts as untouched.
  bool Changed() const { return edit_->text() != shown_; }

 private:
  QLineEdit* edit_;
  QString shown_;
};

// Holds the item by reference, as do the text pages below, so the item must outlive the page. The
// page overrides Check and Store; CPrintTextExPage1 and CPrintTextExPage3 override Store alone.
class CPrintBarcodeProps : public ItemPage {
 public:
  explicit CPrintBarcodeProps(CPrintBarcode& item);
  QString Check() const override;
  void Store() override;

 private:
  CPrintBarcode& item_;
  QComboBox* symbology_;
  QLineEdit* height_;
  QLineEdit* module_;
  // Held by value, unlike the plain widget pointers around it, because a RealEdit also carries the
  // text that Changed compares with.
  RealEdit angle_;
  RealEdit ratio_;
  QLineEdit* fixedText_;
  QCheckBox* checkDigit_;
  QRadioButton* none_;
  QRadioButton* modulo10_;
  QCheckBox* showText_;
};

class CPrintTextExPage1 : public ItemPage {
 public:
  explicit CPrintTextExPage1(CPrintTextEx& item);
  void Store() override;

 private:
  CPrintTextEx& item_;
  ScriptText* text_;
};

class CPrintTextExPage2 : public ItemPage {
 public:
  explicit CPrintTextExPage2(CPrintTextEx& item);
  QString Check() const override;
  void Store() override;

 private:
  CPrintTextEx& item_;
  RealEdit angle_;
  RealEdit spacing_;
  // Pairs a check box with a 32-bit value in a fixed order; the pointers are plain, so clearing
  // the vector deletes no box.
  std::vector<std::pair<QCheckBox*, std::int32_t>> flow_;
};

class CPrintTextExPage3 : public ItemPage {
 public:
  explicit CPrintTextExPage3(CPrintTextEx& item);
  void Store() override;

 private:
  CPrintTextEx& item_;
  ScriptText* macro_;
};

}  // namespace morvpages
