/*
 * Puts the navigation tree into an MDI child window and carries the window's rectangle from one
 * opening to the next through the profile. SavedRect turns the stored edges into a rectangle that
 * fits the area, for a caller to open the pane with; closing runs SavePosition and then onClosing.
 * Entries chosen in the tree pass through a lambda that looks up onEntryChosen at each call, so
 * the frame may set it after construction.
 */
#include "Qvt/mainframe/navi_ctrl.h"

#include <algorithm>

#include <QCloseEvent>
#include <QMdiArea>

#include "Qvt/frames/window_place.h"
#include "Qvt/qvt_app.h"

namespace {

constexpr const char* kNaviTop = "NaviTop";
constexpr const char* kNaviLeft = "NaviLeft";
constexpr const char* kNaviBottom = "NaviBottom";
constexpr const char* kNaviRight = "NaviRight";
constexpr int kDockBottomGap = 5;
constexpr int kMinimumSide = 40;

}  // namespace

CNaviCtrl::CNaviCtrl(QMdiArea& area, NaviSource& source, platform::Profile profile, const QRect& rect)
    : tree_(new CNaviTreeCtrl(source)), profile_(std::move(profile)) {
  setObjectName(QStringLiteral("Navigation"));
  setWindowTitle(QStringLiteral("Navigation"));
  setAttribute(Qt::WA_DeleteOnClose);
  setProperty(kSidePaneProperty, true);
  setWidget(tree_);
  tree_->Fill();
  tree_->onEntryChosen = [this](const AppRecord& entry) {
    if (onEntryChosen) onEntryChosen(entry);
  };
  area.addSubWindow(this);
  setGeometry(rect);
  show();
  tree_->setFocus();
}

// Edges that are crossed or span more than four times the area give the fallback as it is.
// Otherwise, in an 800 by 600 area at the origin, left 700 and right 900 keep the width 200 and
// move left to 600.
QRect CNaviCtrl::SavedRect(const platform::Profile& profile, const QRect& fallback, const QRect& area) {
  const int top = profile.GetInt(kSectionMachine, kNaviTop, fallback.top());
  const int left = profile.GetInt(kSectionMachine, kNaviLeft, fallback.left());
  // Bottom and right are stored one past the last pixel, while QRect names the last pixel itself,
  // hence + 1 here and - 1 below.
  const int bottom = profile.GetInt(kSectionMachine, kNaviBottom, fallback.bottom() + 1);
  const int right = profile.GetInt(kSectionMachine, kNaviRight, fallback.right() + 1);
  // Values from another screen or damaged ones must not lose the pane off the area.
  if (left >= right || top >= bottom || static_cast<long long>(right) - left > area.width() * 4LL ||
      static_cast<long long>(bottom) - top > area.height() * 4LL) {
    return fallback;
  }
  QRect rect(QPoint(left, top), QPoint(right - 1, bottom - 1));
  // Size comes before position, because the limits for left and top are worked out from the final
  // size. The std::min keeps the lower limit from passing the upper one in an area narrower than
  // 40.
  rect.setWidth(std::clamp(rect.width(), std::min(kMinimumSide, area.width()), area.width()));
  rect.setHeight(std::clamp(rect.height(), std::min(kMinimumSide, area.height()), area.height()));
  rect.moveLeft(std::clamp(rect.left(), area.left(), area.right() + 1 - rect.width()));
  rect.moveTop(std::clamp(rect.top(), area.top(), area.bottom() + 1 - rect.height()));
  return rect;
}

void CNaviCtrl::DockRight(const QRect& dockArea, bool naviFix) {
  if (!naviFix) return;
  const int width = geometry().width();
  setGeometry(QRect(QPoint(dockArea.right() + 1 - width, dockArea.top()),
                    QPoint(dockArea.right(), dockArea.bottom() - kDockBottomGap)));
}

void CNaviCtrl::SavePosition() {
  const QRect rect = geometry();
  // A profile that cannot be written only loses the position.
  (void)profile_.WriteInt(kSectionMachine, kNaviTop, rect.top());
  (void)profile_.WriteInt(kSectionMachine, kNaviLeft, rect.left());
  (void)profile_.WriteInt(kSectionMachine, kNaviBottom, rect.bottom() + 1);
  (void)profile_.WriteInt(kSectionMachine, kNaviRight, rect.right() + 1);
}

void CNaviCtrl::closeEvent(QCloseEvent* event) {
  // Must run before the base class handles the close, since WA_DeleteOnClose lets the pane be
  // deleted once that is accepted.
  SavePosition();
  if (onClosing) onClosing();
  QMdiSubWindow::closeEvent(event);
}
