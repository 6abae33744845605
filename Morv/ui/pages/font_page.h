// "Zeichensatz": character format, colours by value, id or macro, alignment and the
// transparent bit of text items; and the colour macro dialog it opens.
#pragma once

#include <QDialog>

#include "Morv/ui/pages/page_controls.h"
#include "Morv/ui/pages/print_prop_sheet.h"
#include "Qvtappl/print/print_font.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace morvpages {

// "Makro für Farbauswahl": an empty macro shows as "RETURN 0;", and that text is stored
// as an empty macro again.
class CColorMacroDlg : public QDialog {
 public:
  CColorMacroDlg(const CString& macro, QWidget* parent = nullptr);
  // The macro after OK.
  CString Macro() const;

 private:
  QPlainTextEdit* text_;
};

class CPrintFontProp : public ItemPage {
 public:
  // `formView`: the font dialog offers the fonts a form prints with.
  CPrintFontProp(CPrintFont& item, bool formView);
  void Store() override;

  // The colour macros as they stand (the macro buttons change them).
  const CString& TextColorMacro() const { return textMacro_; }
  const CString& BkColorMacro() const { return bkMacro_; }

 private:
  void ChooseFont();
  void EditMacro(CString& macro);
  void ShowColors();
  int ChosenAlign() const;

  CPrintFont& item_;
  bool formView_;
  CCharFormat format_;
  RGBCOLOR bkColor_;
  CString textMacro_;
  CString bkMacro_;
  int openedAlign_;
  QLabel* face_;
  QPushButton* textColorButton_;
  QPushButton* bkColorButton_;
  QSpinBox* textId_;
  QSpinBox* bkId_;
  QRadioButton* left_;
  QRadioButton* right_;
  QRadioButton* centre_;
  QCheckBox* transparent_;
};

}  // namespace morvpages
