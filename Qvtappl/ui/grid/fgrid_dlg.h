// FGridDlg: a grid in a child window of the program's multiple-document area, run
// modally over its owner window like a dialog: DoModal shows it over the owner's place,
// disables the owner while it runs and returns 2 when the user closes it. A derived class
// gives the grid its source and may place controls above it (style bits 0x1 or 0x2 leave
// 20 pixels for them), listed in Tab order in Controls(). Without a multiple-document
// area (a program or test without a main frame) the window is a top-level one. Qt
// header; GUI thread only.
#pragma once

#include <QEventLoop>
#include <QPointer>
#include <QWidget>
#include <vector>

#include "Qvtappl/ui/export.h"
#include "Qvtappl/ui/grid/qvt_grid.h"
#include "platform/window/message_target.h"

class QMdiArea;
class QMdiSubWindow;

class QVTAPPL_UI_API FGridDlg : public QWidget, public qvtwin::MessageTarget {
 public:
  static constexpr int kGridId = 1001;
  static constexpr int kClosedResult = 2;

  // owner null: the program's main window.
  explicit FGridDlg(QWidget* owner = nullptr, int style = 0);
  ~FGridDlg() override;

  // Creates the window when needed, runs it modally and returns the result (2 when the
  // window was closed).
  int DoModal();
  // Creates the window "Grid" at rect (in the area's coordinates) with frame as its owner.
  bool Create(const QRect& rect, QWidget* frame);
  // Takes the window down (the object stays and can run again).
  void DestroyWindow();

  // Where the window appears; the default is the owner's place, moved up by the height of
  // the owner's caption and borders.
  virtual void GetWinDimension(QRect& rect);
  // After the window exists, before the owner is disabled.
  virtual bool PreModal() { return false; }
  // When the window is closed.
  virtual void End() {}

  void SetCurrentControl(QWidget* control);
  QWidget* CurrentControl() const { return current_; }
  std::vector<QWidget*>& Controls() { return controls_; }
  QVTGrid& Grid() { return grid_; }
  QWidget* Owner() const { return owner_; }

  // The grid's keys: Tab and Shift+Tab move among the controls.
  std::intptr_t OnMessage(std::uint32_t message, std::uintptr_t wparam,
                          std::intptr_t lparam) override;
  QWidget* Widget() override { return this; }

 protected:
  // Ends the modal loop with that result.
  void EndModalLoop(int result);

  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QMdiArea* FindArea() const;
  void MoveAmongControls(bool backwards);

  QPointer<QWidget> owner_;
  int style_;
  QVTGrid grid_;
  bool grid_created_ = false;
  std::vector<QWidget*> controls_;  // the derived class's; not owned
  QWidget* current_ = nullptr;
  QSize client_size_;
  QPointer<QMdiSubWindow> frame_window_;  // the area's window around this one
  // The area's active window when this one came: active again before this one goes, or
  // the area would pass the focus to whichever window its focus chain names and raise it
  // over the others.
  QPointer<QMdiSubWindow> previous_active_;
  bool created_ = false;
  QEventLoop* loop_ = nullptr;  // while DoModal runs
};
