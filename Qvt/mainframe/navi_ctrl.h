// CNaviCtrl: the navigation pane, an MDI child "Navigation" of the main frame around its
// tree. It docks to the right edge of the MDI area when asked and the setting
// "Navigationsfenster rechts" is on, and keeps its rectangle (in MDI area coordinates) in
// "thisMachine" as "NaviTop", "NaviLeft", "NaviBottom", "NaviRight" when it closes.
// A rectangle read back that lies outside the MDI area is brought into it.
//
// Threads: the GUI thread.
#pragma once

#include <functional>

#include <QMdiSubWindow>
#include <QRect>

#include "Qvt/mainframe/export.h"
#include "Qvt/mainframe/navi_tree.h"
#include "platform/files/profile.h"

class QVT_MAINFRAME_API CNaviCtrl : public QMdiSubWindow {
 public:
  static constexpr int kControlId = 118;

  // Opens in the MDI area at rect (MDI area coordinates) and fills the tree.
  CNaviCtrl(QMdiArea& area, NaviSource& source, platform::Profile profile, const QRect& rect);

  CNaviTreeCtrl& Tree() { return *tree_; }

  // The pane's rectangle: the one saved in the profile, else fallback; brought into area
  // when it lies (partly) outside it.
  static QRect SavedRect(const platform::Profile& profile, const QRect& fallback, const QRect& area);

  // Moves the pane to the right edge of dockArea (same width, from its top to 5 pixels
  // above its bottom) when naviFix is set.
  void DockRight(const QRect& dockArea, bool naviFix);
  // Writes the rectangle to "thisMachine".
  void SavePosition();

  // The notifications to the frame: 4097, run this entry (still the pane's); 4096, the
  // pane closes.
  std::function<void(const AppRecord& entry)> onEntryChosen;
  std::function<void()> onClosing;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  CNaviTreeCtrl* tree_;
  platform::Profile profile_;
};
