// ScreenLink: what ties a data item (print_data.h) to its control on the screen: the
// function that says when the item may not be edited, the co-field that moves with it
// and the bound control it tells when its value changed. None of it is stored; a copied
// item starts unlinked, an assigned one takes the source's link.
#pragma once

#include "Qvtappl/print/item_access.h"

class CPrintData;
class FieldControl;

class ScreenLink {
 public:
  ItemFunction GetNoEditFunction() const { return noEditFunction_; }
  void SetNoEditFunction(ItemFunction entry) { noEditFunction_ = entry; }
  CPrintData* GetCoField() const { return coField_; }
  void SetCoField(CPrintData* item) { coField_ = item; }
  // Not owned; the control clears it when it goes.
  FieldControl* GetBoundControl() const { return boundControl_; }
  void SetBoundControl(FieldControl* control) { boundControl_ = control; }
  // Tells the bound control, while it lives, that the item's value changed.
  void NotifyBoundControl() const;

 private:
  ItemFunction noEditFunction_ = 0;
  CPrintData* coField_ = nullptr;
  FieldControl* boundControl_ = nullptr;
};
