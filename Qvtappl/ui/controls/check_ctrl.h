// QVTCheckCtrl: a window of up to 99 check boxes (QVTCheckItem) laid out top to bottom in
// columns, each with a level: checking an item checks (or clears) the deeper items that
// follow it. Item i carries control id 501 + i. Qt header; GUI thread only; texts are
// 1252 bytes.
#pragma once

#include <QCheckBox>
#include <QFrame>
#include <string>
#include <vector>

#include "Qvtappl/ui/export.h"

class QVTCheckCtrl;

class QVTAPPL_UI_API QVTCheckItem : public QCheckBox {
 public:
  QVTCheckItem(QVTCheckCtrl* owner, int index, int level);
  int Level() const { return level_; }

 private:
  int level_;
};

class QVTAPPL_UI_API QVTCheckCtrl : public QFrame {
 public:
  static constexpr int kMaxItems = 99;
  static constexpr int kFirstItemId = 501;

  QVTCheckCtrl();

  // Makes the control a bordered child of parent at rect with its control id. True.
  bool Create(const std::string& window_name, const QRect& rect, QWidget* parent, int id);
  // Adds a check box below the last one, or at the top of a new column when the one after
  // it would not fit. The 100th item is refused with the error dialog.
  void AddItem(const std::string& text, int level);
  int GetCheck(int index) const;
  // Sets the item and, while the items after it are deeper, each of those in turn.
  void SetCheck(int index, int state);
  int GetItemCount() const { return static_cast<int>(items_.size()); }
  bool IsValid(int index) const { return index >= 0 && index < GetItemCount(); }
  // Move the focus to the previous or next item; -1 (no item) lies between the last and
  // the first. Return the new focused index.
  int CsrUp();
  int CsrDown();
  int FocusedIndex() const { return focused_; }
  QVTCheckItem* Item(int index) const;

 private:
  std::vector<QVTCheckItem*> items_;  // children of the control
  int focused_ = -1;
  int next_x_ = 2;
  int next_y_ = 2;
  int column_width_ = 0;
};
