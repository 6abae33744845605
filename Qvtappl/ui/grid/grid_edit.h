// GridEdit: the in-place editor of a grid (control 504), a single-line edit over the
// current cell. Tab, Escape, Page Up, Page Down, Up, Down and F2 go to the grid (so the
// grid moves the cell); every other key stays in the editor. Qt header; GUI thread only.
#pragma once

#include <QLineEdit>
#include <functional>

#include "Qvtappl/ui/export.h"

class QKeyEvent;

class QVTAPPL_UI_API GridEdit : public QLineEdit {
 public:
  // to_grid gets the keys that belong to the grid (presses only; releases are dropped
  // there as the grid acts on presses).
  GridEdit(QWidget* parent, std::function<void(QKeyEvent*)> to_grid);

  // True for the keys the editor hands to the grid.
  static bool IsGridKey(int qt_key);

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  std::function<void(QKeyEvent*)> to_grid_;
};
