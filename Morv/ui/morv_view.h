// CMorvView: the scrolling design canvas of a form or mask. It draws the document's groups
// and items as they print (through the painter context and the drawing cache), and turns
// mouse and keys into the editing steps of DesignCanvas: the current group, selection,
// rubber band, dragging within the group (whole grid steps with the grid on), group drags
// that move the following groups, resizing pictures and formatted texts, text mode with
// the in-place editor, lines, and placing new items. The widget keeps only its pointer
// and drag state; everything that changes the document is a DesignCanvas call.
//
// Device units are the viewport's pixels with the scroll origin; logical units are the
// document's (map mode 5 = 1/1000 inch, 4 = 1/100 inch), y growing upward. Qt header;
// GUI thread only.
#pragma once

#include <QAbstractScrollArea>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

#include "Morv/core/canvas/design_canvas.h"
#include "Morv/ui/design_dialogs.h"
#include "Morv/ui/text_edit.h"
#include "Qvtappl/print/rect_drawer.h"
#include "platform/window/painter_dc.h"

class QPrinter;
class QRubberBand;

namespace morvui {

// The status bar panes the view reports to; the main frame fills the text.
inline constexpr int kPaneMouse = 108;  // "Mausposition"
inline constexpr int kPaneText = 109;   // "Textposition"

// Message 114: what a search of a design window that found nothing says.
CString NotFoundMessage(const CString& searchText);
class StatusPanes {
 public:
  virtual ~StatusPanes() = default;
  virtual void SetPaneText(int pane, const QString& text) = 0;
};

enum ViewMode : int {
  kModeSelect = 0,
  kModeText = 1,
  kModeLines = 2,
  kModePicture = 3,
  kModePasted = 4,
  kModeNewItem = 5,
  kModeSumField = 6,
  kModeResize = 7,
};

enum HoverState : int {
  kHoverNone = 0,
  kHoverSelection = 1,  // over a multiple selection
  kHoverPlacing = 2,
  kHoverText = 3,
  kHoverHandle = 4,  // over a handle of the single selected item
};

// A group drag may move a group this far from the page origin (logical units).
inline constexpr std::int32_t kGroupDragLimit = 300000;

class CMorvView : public QAbstractScrollArea {
 public:
  explicit CMorvView(CMorvDoc& doc, QWidget* parent = nullptr);
  ~CMorvView() override;

  DesignCanvas& Canvas() { return *canvas_; }
  CMorvDoc& Doc() { return doc_; }
  int Mode() const { return mode_; }
  int Hover() const { return hover_; }
  int HandleCode() const { return handleCode_; }
  CTextEdit* Editor() const { return editor_; }
  CFieldSelect* FieldChooser() const { return chooser_; }

  // Hooks of the main frame: the property sheet of an item (null: of the document, 32799),
  // the selection menu 180 at a screen point, and messages.
  std::function<void(CPrintItem* item)> openProperties;
  // The property sheet of a new item before it is placed; true for OK.
  std::function<bool(CPrintItem& item)> editItem;
  std::function<void(QPoint global)> openSelectionMenu;
  std::function<void(const CString& text)> showMessage;
  void SetStatusPanes(StatusPanes* panes) { panes_ = panes; }

  // ---- units ----
  QPoint ToDevice(const CPoint& logical) const;
  CPoint ToLogical(QPoint device) const;
  QRect ToDevice(const CRect& logical) const;  // normalised
  CRect ToLogical(const QRect& device) const;  // normalised, y-up

  // ---- status panes ----
  QString MousePaneText() const;
  QString TextPaneText() const;

  // ---- commands ----
  void TextMode();    // 32787
  void LineMode();    // 32791
  void CancelPending();  // 32788
  void SelectAll();   // 32867
  void DeleteSelection();
  // 32771 after the group choice: false, with the message shown, when the kind is refused.
  bool AddGroup(PrintGroupID kind);
  // The group choice "Formulargruppenauswahl" and AddGroup of the chosen kind.
  void NewGroupCommand();
  // Starts placing a new item with the mouse (mode 5; 6 with the source of a sum field).
  void StartPlacing(std::unique_ptr<CPrintItem> item, const CPrintData* sumSource = nullptr);
  // Starts placing a picture (mode 3) or the canvas's pasted items (mode 4).
  void StartPlacingPicture(std::unique_ptr<CPrintItem> picture);
  void StartPlacingPasted();
  // Opens the modeless field chooser over the tables, or closes an open one (32803).
  void ToggleFieldChooser(std::vector<FieldTable> tables);

  // The printable page's width from the printer (the page edge).
  void SetPrinter(const QPrinter& printer);
  std::int32_t PageWidth() const { return pageWidth_; }
  // Prints the design on one page of the printer, at the document's map mode: the items
  // as drawn here, without bands, grid, page edge and selection (57607, 57609).
  void Print(QPrinter& printer);
  void UpdateScrollSizes();
  // The mouse and text position panes of the status bar for this view.
  void UpdatePanes();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  class LimitDrawer : public CRectDrawer {
   public:
    bool AdjustPosition(CRect& rect) override;
    CRect limit;
  };

  bool GridShown() const { return doc_.IsGridShown(); }
  QPoint Origin() const;
  int UnitsPerInch() const;
  void PressSelect(QMouseEvent& event, CPrintItem* hit);
  void PressText(QPoint at);
  void PressLine(QPoint at, CPrintItem* hit);
  void PressPlacing(QPoint at);
  void PressHandle(QPoint at, const CPoint& logical);
  void UnselectAll();
  void ComputeSelectionRect();
  void ComputeDragLimits(CPrintItem* hit, CPrintGroup* group);
  bool DragStep(QPoint at);
  void FinishDrag();
  void FinishLine(QPoint at);
  void UpdateHover(const CPoint& logical, QPoint at);
  void UpdateCursor();
  QPoint SnapDevice(QPoint at) const;
  QPoint ClampToLimits(QPoint at) const;
  void OpenEditor(const QString& first);
  // The in-place editor's reports: Enter commits the text, Escape discards it.
  void CommitText();
  void DiscardText();
  // The field chooser's report: a field placed with its label, as its description or as
  // an item; its closing forgets it.
  void OnFieldChooser(int code, const DField* field);
  void DropPending();
  void Select(CPrintItem* item, const CPoint& click);

  CMorvDoc& doc_;
  // Texts are measured with the fonts they are drawn with.
  QImage measureImage_;
  QPainter measurePainter_;
  qvtwin::PainterDc measure_;
  std::unique_ptr<DesignCanvas> canvas_;
  StatusPanes* panes_ = nullptr;

  int mode_ = kModeSelect;
  int savedMode_ = kModeSelect;
  int hover_ = kHoverNone;
  int handleCode_ = 0;
  // A handle code without a cursor of its own keeps the last one.
  Qt::CursorShape handleCursor_ = Qt::ArrowCursor;
  bool dragging_ = false;  // drag state 2
  bool banding_ = false;   // rubber band of the selection
  bool captured_ = false;  // the button went down here

  QPoint downDevice_;
  CPoint downLogical_;
  CPoint mouseLogical_;
  QRect selectionRect_;  // device
  QRect dragLimits_;     // device
  QRect dragRect_;       // last accepted drag or placing rectangle, device
  CSize dragOffset_;     // last accepted logical offset (y-up)
  QSize placingSize_;
  QRubberBand* band_ = nullptr;
  LimitDrawer drawer_;
  CPrintItem* resized_ = nullptr;

  // Lines: start and end in device units; the line whose end moves, or null.
  QPoint lineStart_;
  QPoint lineEnd_;
  bool lineDrawn_ = false;
  CPrintLine* movedLine_ = nullptr;

  std::unique_ptr<CPrintItem> pending_;
  const CPrintData* sumSource_ = nullptr;

  QPointer<CTextEdit> editor_;
  QPointer<CFieldSelect> chooser_;
  std::int32_t pageWidth_ = 8000;
};

}  // namespace morvui
