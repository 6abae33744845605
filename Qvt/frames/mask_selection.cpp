/*
 * Turns a mouse drag into a list of selected page items and feeds that list to the clipboard
 * commands. StartBand, MoveBand and EndBand track the drag, and EndBand passes the final rectangle
 * to SelectInRect, which marks the items and appends them to items_. Each clipboard call first
 * takes a fresh snapshot through PrepareClipboard. The list holds plain pointers that Clear
 * dereferences, so it must be cleared while the items still exist.
 */
#include "Qvt/frames/mask_selection.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QRubberBand>
#include <utility>

#include "Qvt/frames/qvt_app_window.h"
#include "Qvt/frames/window_app.h"
#include "Qvtappl/forms/print_group.h"
#include "Qvtappl/print/print_data.h"
#include "platform/window/text.h"

namespace {

constexpr int kBandSlack = 3;  // the rubber band starts as a rectangle this far around the click

MaskClipboardSeam ClipboardSeam(const QVTAppWindow& window) {
  MaskClipboardSeam seam;
  seam.get_text = [](CString& text) {
    const QString clip = QGuiApplication::clipboard()->text();
    // An empty clipboard leaves text untouched and answers false, which ends the paste before any
    // field is written.
    if (clip.isEmpty()) return false;
    text = qvtwin::FromQString(clip);
    return true;
  };
  seam.set_text = [](const CString& text) { QGuiApplication::clipboard()->setText(qvtwin::ToQString(text)); };
  // The window's application, while it still has one.
  seam.mark_changed = [&window] {
    if (WindowApp* app = window.GetApp()) app->MarkChanged();
  };
  return seam;
}

}  // namespace

// The window passes itself here while its own members are still being constructed, so the
// reference is only stored, and the application is looked up at each call.
MaskSelection::MaskSelection(QVTAppWindow& window) : window_(window), clipboard_(ClipboardSeam(window)) {}

std::int32_t MaskSelection::UserLevel() const {
  WindowApp* app = window_.GetApp();
  return app != nullptr ? app->userLevel : -1;
}

void MaskSelection::StartBand(QPoint at) {
  if (band_ == nullptr) band_ = new QRubberBand(QRubberBand::Rectangle, window_.ClientArea());
  bandStart_ = at;
  band_->setGeometry(QRect(at - QPoint(kBandSlack, kBandSlack), at + QPoint(kBandSlack, kBandSlack)));
  band_->show();
}

void MaskSelection::MoveBand(QPoint to) {
  // Mouse moves arrive without a drag too, and a press on a field starts no band; a hidden band
  // means there is nothing to follow.
  if (band_ == nullptr || !band_->isVisible()) return;
  band_->setGeometry(QRect(bandStart_, to).normalized());
}

void MaskSelection::EndBand(QPoint at) {
  if (band_ == nullptr || !band_->isVisible()) return;
  const QRect rect = QRect(bandStart_, at).normalized();
  band_->hide();
  // The slack lets a plain click select: press and release at (50, 40) give a band from (47, 37)
  // to (53, 43).
  SelectInRect(rect.adjusted(-kBandSlack, -kBandSlack, kBandSlack, kBandSlack));
}

void MaskSelection::SelectInRect(const QRect& band) {
  WindowApp* app = window_.GetApp();
  if (app == nullptr) return;
  CPrintGroup* page = app->GetPage(app->GetCurrentPage());
  if (page == nullptr) return;
  const std::int32_t level = UserLevel();
  for (const auto& item : page->GetItemList()) {
    // Skipping items already selected keeps them from entering items_ twice and preserves their
    // place in the order.
    if (!item->IsEdit(level) || item->Frame().IsSelected()) continue;
    const QRect device = window_.DeviceRect(item->Frame().GetBounds());
    if (!device.intersects(band)) continue;
    item->Frame().SetHit(1, item->Frame().GetHitPoint());
    {
      std::lock_guard lock(mutex_);
      items_.push_back(item.get());
    }
    window_.PaintLock().AddInvalidRect(device);
  }
  window_.PaintLock().FlushInvalidRect();
}

void MaskSelection::Clear() {
  std::vector<CPrintItem*> items;
  {
    // The list is swapped out under the lock and worked on after it is released, so a call below
    // that came back to Items would not block on the non-recursive mutex.
    std::lock_guard lock(mutex_);
    items.swap(items_);
  }
  for (CPrintItem* item : items) {
    if (CPrintData* data = item->IsCPrintData(); data != nullptr && data->Link().GetBoundControl() != nullptr)
      data->Link().GetBoundControl()->Select(-1);
    item->Frame().SetHit(0, item->Frame().GetHitPoint());
    window_.PaintLock().AddInvalidRect(window_.DeviceRect(item->Frame().GetBounds()));
  }
  if (!items.empty()) window_.PaintLock().FlushInvalidRect();
}

std::vector<CPrintItem*> MaskSelection::Items() const {
  std::lock_guard lock(mutex_);
  return items_;
}

void MaskSelection::PrepareClipboard() {
  std::vector<SelectedField> fields;
  const std::int32_t level = UserLevel();
  for (CPrintItem* item : Items()) {
    CPrintData* data = item->IsCPrintData();
    // An item without a bound control still gets an entry, with a null control that the clipboard
    // loops skip.
    fields.push_back({data != nullptr ? data->Link().GetBoundControl() : nullptr, item->IsEdit(level)});
  }
  WindowApp* app = window_.GetApp();
  // Runs before the Can questions as well, since mode, focus and selection can change between two
  // calls.
  clipboard_.SetState(std::move(fields), app != nullptr && app->IsEditMode(), window_.FocusControl());
}

void MaskSelection::Copy() {
  PrepareClipboard();
  clipboard_.Copy();
}
void MaskSelection::Cut() {
  PrepareClipboard();
  clipboard_.Cut();
}
void MaskSelection::Paste() {
  PrepareClipboard();
  clipboard_.Paste();
}
void MaskSelection::Undo() {
  PrepareClipboard();
  clipboard_.Undo();
}
bool MaskSelection::CanCopy() {
  PrepareClipboard();
  return clipboard_.CanCopy();
}
bool MaskSelection::CanCut() {
  PrepareClipboard();
  return clipboard_.CanCut();
}
bool MaskSelection::CanPaste() {
  PrepareClipboard();
  return clipboard_.CanPaste();
}
bool MaskSelection::CanUndo() {
  PrepareClipboard();
  return clipboard_.CanUndo();
}
