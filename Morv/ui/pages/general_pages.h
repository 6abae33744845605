// The pages every item has: "Allgemein" (symbol, visibility bits 0 and 1, levels,
// rectangle, condition) and "Kommentar"; and the "Text" page of fixed texts.
#pragma once

#include "Morv/ui/pages/print_prop_sheet.h"
#include "Morv/ui/pages/page_controls.h"
#include "Qvtappl/print/print_font.h"

class QCheckBox;

namespace morvpages {

class CPrintItemProp : public ItemPage {
 public:
  explicit CPrintItemProp(CPrintItem& item);
  QString Check() const override;
  void Store() override;

 private:
  CPrintItem& item_;
  QLineEdit* symbol_;
  QCheckBox* invisible_;
  QCheckBox* conditional_;
  ScriptText* invisibleWhen_;
  QLineEdit* displayLevel_;
  QLineEdit* changeLevel_;
  QLineEdit* left_;
  QLineEdit* right_;
  QLineEdit* bottom_;
  QLineEdit* top_;
  QLineEdit* condition_;
};

class CCommentPropPage : public ItemPage {
 public:
  explicit CCommentPropPage(CPrintItem& item);
  void Store() override;

 private:
  CPrintItem& item_;
  ScriptText* comment_;
};

class CPrintTextProp : public ItemPage {
 public:
  explicit CPrintTextProp(CPrintText& item);
  void Store() override;

 private:
  CPrintText& item_;
  ScriptText* text_;
};

}  // namespace morvpages
