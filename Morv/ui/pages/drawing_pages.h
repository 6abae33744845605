// The pages of drawing items: "Linienstärke" (width in presets 1, 5, 8 or 1 to 19 of the
// user's, pen colour) and "Bitmap" (file, name expression, fit bits 0 and 1).
#pragma once

#include "Morv/ui/pages/page_controls.h"
#include "Morv/ui/pages/print_prop_sheet.h"
#include "Qvtappl/print/print_bitmap.h"
#include "Qvtappl/print/print_shapes.h"

class QCheckBox;
class QRadioButton;

namespace morvpages {

class CPrintLineProp : public ItemPage {
 public:
  CPrintLineProp(CPrintLine& item, int mappingMode);
  void Store() override;
  // The chosen width in the units shown.
  int Width() const { return width_; }

 private:
  CPrintLine& item_;
  int mappingMode_;
  int openedWidth_;
  int width_;
  RGBCOLOR color_;
  QRadioButton* custom_;
  QLineEdit* customWidth_;
};

class CPrintBitmapProp : public ItemPage {
 public:
  explicit CPrintBitmapProp(CPrintBitmap& item);
  void Store() override;

 private:
  CPrintBitmap& item_;
  QLineEdit* file_;
  ScriptText* expression_;
  QCheckBox* keepAspect_;
  QCheckBox* keepSize_;
};

}  // namespace morvpages
