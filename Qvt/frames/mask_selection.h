// MaskSelection: the fields a user marks on the page a mask window shows, and the
// clipboard commands over them. A click on the mask that hits no field starts a rubber
// band; the editable items it touches are selected (hit, in selection order) and drawn
// marked. The clipboard commands (MaskClipboard) act on the selection while the
// application is in edit mode, else on the focus control. The selection belongs to the
// page: the window clears it when it shows another page or a click starts anew.
//
// Threads: the GUI thread; Items from any thread.
#pragma once

#include <QPoint>
#include <QRect>
#include <mutex>
#include <vector>

#include "Qvt/frames/export.h"
#include "Qvt/frames/mask_clipboard.h"

class CPrintItem;
class QRubberBand;
class QVTAppWindow;

class QVT_FRAMES_API MaskSelection {
 public:
  explicit MaskSelection(QVTAppWindow& window);
  MaskSelection(const MaskSelection&) = delete;
  MaskSelection& operator=(const MaskSelection&) = delete;

  // The rubber band, in client-area pixels: shown around a press that hit no field,
  // following the mouse, and on release the items it touches are selected.
  void StartBand(QPoint at);
  void MoveBand(QPoint to);
  void EndBand(QPoint at);

  // Selects the editable items of the shown page whose device rectangle meets band.
  void SelectInRect(const QRect& band);
  void Clear();
  std::vector<CPrintItem*> Items() const;

  void Copy();
  void Cut();
  void Paste();
  void Undo();
  bool CanCopy();
  bool CanCut();
  bool CanPaste();
  bool CanUndo();

 private:
  // Hands the selection, the edit mode and the focus control to the clipboard commands.
  void PrepareClipboard();
  std::int32_t UserLevel() const;

  QVTAppWindow& window_;
  MaskClipboard clipboard_;
  QRubberBand* band_ = nullptr;  // a child of the client area, made on the first band
  QPoint bandStart_;

  mutable std::mutex mutex_;       // guards items_
  std::vector<CPrintItem*> items_;  // of the shown page, in selection order
};
