// The design canvas widget (morv_view.h).
#include "Morv/ui/morv_view.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPrinter>
#include <QRubberBand>
#include <QScrollBar>
#include <algorithm>
#include <cstdio>
#include <exception>

#include "Morv/core/canvas/canvas_hit.h"
#include "Qvtappl/forms/print_group.h"
#include "Qvtappl/print/gdi_cache.h"
#include "Qvtappl/print/print_data.h"
#include "Qvtappl/print/print_font.h"
#include "Qvtappl/print/print_shapes.h"
#include "Qvtappl/ui/small_dialogs.h"
#include "platform/window/painter_dc.h"
#include "platform/window/text.h"

namespace morvui {

// Draws the document's groups and items on a scrollable canvas and turns mouse and keys into edits
// of them. mode_ says what a left press means, hover_ what the mouse is over or carrying; a press
// picks a handler, moves update an outline, and the release applies the result to the document.
// Outlines, selectionRect_ and dragLimits_ are kept in device pixels, while the document counts
// logical units with y growing upwards; ToDevice and ToLogical convert between them. The canvas
// object holds the selection, the current group and the insertion point that the handlers share.
CString NotFoundMessage(const CString& searchText) { return "Der Begriff <" + searchText + "> wurde nicht gefunden !"; }
namespace {

// How near a line's end a press grabs it (logical units).
constexpr std::int32_t kLineEndReach = 25;
// Pixels around a new line that its bounds hold.
constexpr int kLineMarginPixels = 6;
// The page edge runs down this far (logical units).
constexpr std::int32_t kPageEdgeDepth = -32000;
// Placement limits across (logical units).
constexpr std::int32_t kPlacementRight = 32767;
// A scroll extent beyond this many pixels belongs to a damaged document.
constexpr std::int64_t kMaxExtentPixels = 1 << 24;

std::int32_t Clamp32(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

// The bound is four times the largest scroll extent, 67,108,864 pixels either way, so that a
// damaged document's coordinates stay well inside int when an origin or a width is added.
int ClampInt(std::int64_t value) {
  return static_cast<int>(std::clamp<std::int64_t>(value, -kMaxExtentPixels * 4, kMaxExtentPixels * 4));
}

// Rounds a / b to the nearest integer, halves away from zero.
std::int64_t DivRound(std::int64_t a, std::int64_t b) { return a >= 0 ? (a + b / 2) / b : -((-a + b / 2) / b); }

// Orders by number, not by place on screen: y grows upwards here, so in the result top is the
// smaller value and therefore the lower edge.
CRect Normalized(const CRect& r) {
  return {std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
          std::max(r.top, r.bottom)};
}

bool IsGroup(const CPrintItem* item) { return dynamic_cast<const CPrintGroup*>(item) != nullptr; }

// Opposite handles share a cursor, 3 with 7, 4 with 8 and so on; an unlisted code keeps the shape
// given as last.
Qt::CursorShape CursorOfCode(int code, Qt::CursorShape last) {
  switch (code) {
    case 1: return Qt::SizeAllCursor;
    case 2: return Qt::CrossCursor;
    case 3:
    case 7: return Qt::SizeVerCursor;
    case 4:
    case 8: return Qt::SizeBDiagCursor;
    case 5:
    case 9: return Qt::SizeHorCursor;
    case 6:
    case 10: return Qt::SizeFDiagCursor;
    default: return last;
  }
}

QString Format(const char* format, int line, int column) {
  char text[48];
  std::snprintf(text, sizeof text, format, line, column);
  return QString::fromLatin1(text);
}

}  // namespace

// Tests without changing rect. Two opposite corners are enough, because the limit is itself an
// upright rectangle; its edges count as inside.
bool CMorvView::LimitDrawer::AdjustPosition(CRect& rect) {
  auto inside = [this](std::int32_t x, std::int32_t y) {
    return x >= limit.left && x <= limit.right && y >= limit.top && y <= limit.bottom;
  };
  return inside(rect.left, rect.top) && inside(rect.right, rect.bottom);
}

// The one-pixel image gives measuring a painter that lasts as long as the view, since Qt allows
// painting on a widget just inside its paint event. Image, painter and device have to be ready
// before the canvas that measures with them.
CMorvView::CMorvView(CMorvDoc& doc, QWidget* parent)
    : QAbstractScrollArea(parent),
      doc_(doc),
      measureImage_(1, 1, QImage::Format_RGB32),
      measurePainter_(&measureImage_),
      measure_(measurePainter_),
      canvas_(std::make_unique<DesignCanvas>(doc, measure_)) {
  // Without tracking, Qt reports moves just while a button is held, and neither the hover state
  // nor the placing outline would follow the mouse.
  viewport()->setMouseTracking(true);
  viewport()->setAutoFillBackground(true);
  QPalette palette = viewport()->palette();
  // Masks are designed on the button face they show on, forms on the window colour.
  const QColor background =
      doc.Kind() == MorvDocKind::kMask ? palette.color(QPalette::Button) : palette.color(QPalette::Base);
  palette.setColor(QPalette::Window, background);
  palette.setColor(QPalette::Base, background);
  viewport()->setPalette(palette);
  setFocusPolicy(Qt::StrongFocus);
  band_ = new QRubberBand(QRubberBand::Rectangle, viewport());
  UpdateScrollSizes();
}

CMorvView::~CMorvView() {
  if (chooser_) delete chooser_.data();
}

// ---- units ----

int CMorvView::UnitsPerInch() const { return doc_.MapMode() == 4 ? 100 : 1000; }

// Scrolling moves the page's corner up and left, hence the negative values.
QPoint CMorvView::Origin() const { return {-horizontalScrollBar()->value(), -verticalScrollBar()->value()}; }

// Multiplied in 64 bits before the division and rounded to the nearest pixel. At 96 dpi and 100
// units per inch, unscrolled, (100, -50) becomes (96, 48): y is subtracted because logical y falls
// down the page.
QPoint CMorvView::ToDevice(const CPoint& logical) const {
  const std::int64_t upi = UnitsPerInch();
  const QPoint o = Origin();
  return {ClampInt(o.x() + DivRound(std::int64_t{logical.x} * logicalDpiX(), upi)),
          ClampInt(o.y() - DivRound(std::int64_t{logical.y} * logicalDpiY(), upi))};
}

CPoint CMorvView::ToLogical(QPoint device) const {
  const std::int64_t upi = UnitsPerInch();
  const QPoint d = device - Origin();
  return {Clamp32(DivRound(std::int64_t{d.x()} * upi, std::max(1, logicalDpiX()))),
          Clamp32(-DivRound(std::int64_t{d.y()} * upi, std::max(1, logicalDpiY())))};
}

QRect CMorvView::ToDevice(const CRect& logical) const {
  const QPoint a = ToDevice(CPoint{logical.left, logical.top});
  const QPoint b = ToDevice(CPoint{logical.right, logical.bottom});
  // A QRect made from two points includes both, so it is one pixel wider than their distance;
  // ToLogical undoes this by starting from bottomRight().
  return QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
               QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
}

CRect CMorvView::ToLogical(const QRect& device) const {
  const CPoint a = ToLogical(device.topLeft());
  const CPoint b = ToLogical(device.bottomRight());
  return Normalized(CRect{a.x, a.y, b.x, b.y});
}

QPoint CMorvView::SnapDevice(QPoint at) const {
  if (!GridShown()) return at;
  CPoint logical = ToLogical(at);
  doc_.GetGrid().SnapToGrid(logical);
  return ToDevice(logical);
}

// ---- scroll sizes and page ----

void CMorvView::UpdateScrollSizes() {
  // The last group sets both extents: its frame gives the width; its top, the lower edge of the
  // page's content, gives the height.
  const auto& groups = doc_.GetGroups();
  std::int64_t width = 0;
  std::int64_t height = 0;
  if (!groups.empty()) {
    const CPrintGroup& last = *groups.back();
    const std::int64_t upi = UnitsPerInch();
    width = std::abs(std::int64_t{last.Frame().GetWidth()}) * logicalDpiX() / upi;
    height = std::abs(std::int64_t{last.GetTop()}) * logicalDpiY() / upi;
  }
  // A third of the window stays free below the last group. A top of -1000 at 100 units per inch
  // and 96 dpi gives 960 pixels; with a window 300 high the extent is 1060 and the scroll range
  // ends at 760.
  height += viewport()->height() / 3;
  width = std::min(width, kMaxExtentPixels);
  height = std::min(height, kMaxExtentPixels);
  horizontalScrollBar()->setRange(0, std::max(0, static_cast<int>(width) - viewport()->width()));
  verticalScrollBar()->setRange(0, std::max(0, static_cast<int>(height) - viewport()->height()));
  horizontalScrollBar()->setPageStep(viewport()->width());
  verticalScrollBar()->setPageStep(viewport()->height());
}

void CMorvView::SetPrinter(const QPrinter& printer) {
  const QRectF page = printer.pageLayout().paintRect(QPageLayout::Inch);
  pageWidth_ = static_cast<std::int32_t>(page.width() * UnitsPerInch());
  viewport()->update();
}

void CMorvView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateScrollSizes();
}

void CMorvView::scrollContentsBy(int /*dx*/, int /*dy*/) { viewport()->update(); }

// ---- painting ----

void CMorvView::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  // One pixel more on each side covers what rounding to logical units takes away at the border.
  const CRect clip = ToLogical(event->rect().adjusted(-1, -1, 1, 1));
  const CRect client = ToLogical(viewport()->rect());
  auto intersects = [](const CRect& a, const CRect& b) {
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
  };
  {
    // The inner block ends the logical drawing context and its cache before the painter goes on in
    // plain device pixels.
    qvtwin::PainterDc dc(painter);
    dc.SetMapMode(doc_.MapMode());
    dc.SetViewportOrg({Origin().x(), Origin().y()});
    GDICache cache(dc, doc_.MapMode());
    const Raster* grid = GridShown() ? &doc_.GetGrid() : nullptr;
    for (const auto& group : doc_.GetGroups()) {
      if (!intersects(Normalized(group->GetBounds()), clip)) continue;
      group->DrawBand(cache, client, grid);
      for (const auto& item : group->GetItemList()) {
        const CRect b = Normalized(item->Frame().GetBounds());
        // One unit more on each side keeps an item whose edge just misses the clip through
        // rounding.
        const CRect grown{b.left - 1, b.top - 1, b.right + 1, b.bottom + 1};
        if (intersects(grown, clip)) item->Draw(cache);
      }
    }
  }
  // The page edge.
  QPen edge(QColor(0, 0, 255));
  edge.setStyle(Qt::DashLine);
  painter.setPen(edge);
  painter.drawLine(ToDevice(CPoint{pageWidth_, 0}), ToDevice(CPoint{pageWidth_, kPageEdgeDepth}));
  const QColor highlight = palette().color(QPalette::Highlight);
  if (canvas_->Selection().size() > 1) {
    painter.setPen(highlight);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(selectionRect_);
  }
  // Drag, placing and sizing outlines, and the line's rubber band.
  painter.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DotLine));
  if ((dragging_ || hover_ == kHoverPlacing) && !dragRect_.isEmpty()) painter.drawRect(dragRect_);
  if (mode_ == kModeResize) {
    const CRect& r = drawer_.Rect();
    painter.drawRect(QRect(QPoint(r.left, r.top), QPoint(r.right, r.bottom)));
  }
  if (lineDrawn_) painter.drawLine(lineStart_, lineEnd_);
  // The caret at the insertion point in text mode.
  if (mode_ == kModeText && canvas_->CurrentGroup() != nullptr && editor_ == nullptr) {
    const QPoint at = ToDevice(canvas_->InsertionPoint());
    // The font height is in twips, 1440 to the inch, taken through hundredths of an inch in whole
    // numbers: 200 twips give 13, then 12 pixels at 96 dpi.
    const int height = std::max(1, doc_.GetDefaultFormat().yHeight * 100 / 1440 * logicalDpiY() / 100);
    painter.fillRect(QRect(at.x(), at.y(), 2, height), palette().color(QPalette::WindowText));
  }
}

void CMorvView::Print(QPrinter& printer) {
  QPainter painter(&printer);
  if (!painter.isActive()) return;
  qvtwin::PainterDc dc(painter, true);
  dc.SetMapMode(doc_.MapMode());
  GDICache cache(dc, doc_.MapMode());
  for (const auto& group : doc_.GetGroups())
    for (const auto& item : group->GetItemList()) item->Draw(cache);
}

// ---- status panes ----

QString CMorvView::MousePaneText() const {
  const CPrintGroup* group = canvas_->CurrentGroup();
  if (group == nullptr) return QString(25, QLatin1Char('-'));
  // Measured from the group's left edge and from its bottom, which is the upper edge on screen.
  CPoint relative{mouseLogical_.x - group->Frame().GetLeft(), mouseLogical_.y - group->GetBottom()};
  std::int32_t line = relative.y;
  std::int32_t column = relative.x;
  if (GridShown()) {
    doc_.GetGrid().RoundToGridBottom(relative);
    line = relative.y / std::max(1, canvas_->LineHeight()) - 1;
    column = relative.x / std::max(1, canvas_->CharWidth()) + 1;
  } else if (doc_.MapMode() == 5) {
    // Mode 5 counts thousandths of an inch; divided by 10 the pane shows hundredths, as in mode 4.
    line /= 10;
    column /= 10;
  }
  return Format("Z:%5.5d S:%5.5d", line, column);
}

QString CMorvView::TextPaneText() const {
  const CPrintGroup* group = canvas_->CurrentGroup();
  if (!GridShown() || group == nullptr || mode_ != kModeText) return QString(21, QLatin1Char('-'));
  const CPoint& at = canvas_->InsertionPoint();
  return Format("Z:%3.3d S:%3.3d", (group->GetBottom() - at.y) / std::max(1, canvas_->LineHeight()) + 1,
                (at.x - group->Frame().GetLeft()) / std::max(1, canvas_->CharWidth()) + 1);
}

void CMorvView::UpdatePanes() {
  if (panes_ == nullptr) return;
  panes_->SetPaneText(kPaneMouse, MousePaneText());
  panes_->SetPaneText(kPaneText, TextPaneText());
}

// ---- selection ----

void CMorvView::UnselectAll() {
  canvas_->UnselectAll();
  // The text and placing states belong to the mode and outlast the selection.
  if (hover_ == kHoverSelection) hover_ = kHoverNone;
  viewport()->update();
}

// Appends without clearing; a caller that wants this item alone calls UnselectAll first.
void CMorvView::Select(CPrintItem* item, const CPoint& click) {
  item->Frame().SetHit(1, click);
  canvas_->Selection().push_back(item);
}

// Uniting with an empty QRect gives the other rectangle, so the first item needs no special case;
// an empty selection leaves the result null.
void CMorvView::ComputeSelectionRect() {
  QRect united;
  for (const CPrintItem* item : canvas_->Selection()) {
    const CRect bounds = IsGroup(item) ? static_cast<const CPrintGroup*>(item)->GetBounds() : item->Frame().GetBounds();
    united = united.united(ToDevice(Normalized(bounds)));
  }
  selectionRect_ = united;
}

void CMorvView::ComputeDragLimits(CPrintItem* hit, CPrintGroup* group) {
  if (group == nullptr) {
    // A null rectangle reads two ways: ClampToLimits lets a point through unchanged, while
    // DragStep finds nothing inside it and refuses.
    dragLimits_ = QRect();
    return;
  }
  CRect limits = Normalized(group->GetBounds());
  if (hit == group) {
    // A group moves no higher than the lowest item of the group above it.
    const auto& groups = doc_.GetGroups();
    // The first group has none above it and stops at 0.
    std::int32_t upper = 0;
    for (std::size_t i = 1; i < groups.size(); ++i) {
      if (groups[i].get() == group) upper = groups[i - 1]->GetRealBounds().top;
    }
    limits = CRect{-kGroupDragLimit, -kGroupDragLimit, kGroupDragLimit, upper};
  }
  dragLimits_ = ToDevice(limits);
}

void CMorvView::SelectAll() {
  canvas_->SelectAll();
  ComputeSelectionRect();
  viewport()->update();
}

void CMorvView::DeleteSelection() {
  // Works on a copy and clears the canvas's selection first, so that it holds no pointers to
  // destroyed objects afterwards.
  std::vector<CPrintItem*> doomed = canvas_->Selection();
  canvas_->Selection().clear();
  // Items before groups: removing a group deletes its items, which may be selected too.
  std::stable_partition(doomed.begin(), doomed.end(), [](const CPrintItem* object) { return !IsGroup(object); });
  for (CPrintItem* object : doomed) {
    // The canvas must let go of its current group before the document removes it.
    if (object == canvas_->CurrentGroup()) canvas_->SetCurrentGroup(nullptr);
    doc_.RemoveObject(object);
  }
  hover_ = kHoverNone;
  dragging_ = false;
  UpdateScrollSizes();
  doc_.MarkModified();
  viewport()->update();
}

// ---- commands ----

void CMorvView::TextMode() {
  UnselectAll();
  mode_ = kModeText;
  if (chooser_) chooser_->EnableInsert(true);
  setFocus();
  hover_ = kHoverText;
  UpdateCursor();
}

void CMorvView::LineMode() {
  // Comes first, because it sets the select mode and would undo the mode chosen here.
  CancelPending();
  mode_ = kModeLines;
  if (chooser_) chooser_->EnableInsert(false);
}

void CMorvView::DropPending() {
  pending_.reset();
  sumSource_ = nullptr;
  // Pasted items wait in the canvas rather than in pending_. The test reads mode_, so callers drop
  // the object before they leave the mode.
  if (mode_ == kModePasted) canvas_->Pasted().clear();
}

void CMorvView::CancelPending() {
  CommitText();
  // Relies on the placing modes being numbered without a gap from kModePicture to kModeSumField.
  if (mode_ >= kModePicture && mode_ <= kModeSumField) DropPending();
  UnselectAll();
  mode_ = kModeSelect;
  hover_ = kHoverNone;
  dragging_ = false;
  dragRect_ = QRect();
  if (chooser_) chooser_->EnableInsert(false);
  UpdateCursor();
  viewport()->update();
}

bool CMorvView::AddGroup(PrintGroupID kind) {
  // A group that cannot be made is reported by an exception; its message reaches the user and the
  // document is not marked.
  try {
    canvas_->NewGroup(kind);
  } catch (const std::exception& error) {
    if (showMessage) showMessage(error.what());
    return false;
  }
  UpdateScrollSizes();
  doc_.MarkModified();
  viewport()->update();
  return true;
}

void CMorvView::NewGroupCommand() {
  const std::vector<GroupChoice> choices = GroupChoices(doc_);
  CListboxDlg dialog(this);
  dialog.SetTitle("Formulargruppenauswahl");
  for (const auto& choice : choices) dialog.AddString(choice.name);
  dialog.SetDefault(static_cast<int>(kGroupChoicePreselected));
  if (dialog.DoModal() != 1) return;
  const int chosen = dialog.GetSelected();
  if (chosen < 0 || static_cast<std::size_t>(chosen) >= choices.size()) return;
  AddGroup(choices[static_cast<std::size_t>(chosen)].kind);
}

// Takes over the item and makes it follow the mouse until PressPlacing puts it down. sumSource is
// kept as a plain pointer, so it has to live until then; passing one also chooses the sum field
// mode.
void CMorvView::StartPlacing(std::unique_ptr<CPrintItem> item, const CPrintData* sumSource) {
  UnselectAll();
  if (auto* font = dynamic_cast<CPrintFont*>(item.get())) font->GetCharFormat() = doc_.GetDefaultFormat();
  canvas_->CalcSize(*item);
  placingSize_ = ToDevice(Normalized(item->Frame().GetBounds())).size();
  pending_ = std::move(item);
  sumSource_ = sumSource;
  mode_ = sumSource != nullptr ? kModeSumField : kModeNewItem;
  hover_ = kHoverPlacing;
  dragRect_ = QRect();
  if (chooser_) chooser_->EnableInsert(false);
}

void CMorvView::StartPlacingPicture(std::unique_ptr<CPrintItem> picture) {
  UnselectAll();
  placingSize_ = ToDevice(Normalized(picture->Frame().GetBounds())).size();
  pending_ = std::move(picture);
  mode_ = kModePicture;
  hover_ = kHoverPlacing;
  dragRect_ = QRect();
}

void CMorvView::StartPlacingPasted() {
  UnselectAll();
  QRect united;
  for (const auto& item : canvas_->Pasted()) united = united.united(ToDevice(Normalized(item->Frame().GetBounds())));
  placingSize_ = united.size();
  mode_ = kModePasted;
  hover_ = kHoverPlacing;
  dragRect_ = QRect();
}

void CMorvView::ToggleFieldChooser(std::vector<FieldTable> tables) {
  if (canvas_->CurrentGroup() == nullptr) {
    if (showMessage) showMessage("Keine Gruppe ausgew\xE4hlt");
    return;
  }
  canvas_->ClearRows();
  if (chooser_) {
    chooser_->close();
    // chooser_ is read again after close(), whose report may already have cleared it; deleting
    // null does nothing.
    delete chooser_.data();
    return;
  }
  chooser_ = new CFieldSelect(
      this, std::move(tables),
      [this](int code, const DField* field) { OnFieldChooser(code, field); }, false);
  chooser_->EnableInsert(mode_ == kModeText);
  setFocus();
}

// A null field or a refused insertion leaves the document unmarked. The closing report returns
// early, as there is nothing to lay out.
void CMorvView::OnFieldChooser(int code, const DField* field) {
  switch (code) {
    case kFieldWithLabel:
      if (field != nullptr && canvas_->InsertField(*field, 0) != nullptr) doc_.MarkModified();
      break;
    case kFieldDescription:
      if (field != nullptr && canvas_->InsertFieldText(*field) != nullptr) doc_.MarkModified();
      break;
    case kFieldItem:
      if (field != nullptr && canvas_->CreateItem(*field, 0) != nullptr) doc_.MarkModified();
      break;
    case kFieldChooserClosed:
      chooser_ = nullptr;
      return;
    default:
      return;
  }
  UpdateScrollSizes();
  viewport()->update();
}

// ---- text mode ----

void CMorvView::OpenEditor(const QString& first) {
  // Ends an editor that is still open, keeping its text, before the pointer is replaced.
  CommitText();
  editor_ = new CTextEdit(viewport(), ToDevice(canvas_->InsertionPoint()), doc_.GetDefaultFormat(),
                          TextEditReports{[this] { CommitText(); }, [this] { DiscardText(); }});
  editor_->setFocus();
  // The key that opened the editor went to the view, so its character is handed on.
  editor_->insert(first);
}

void CMorvView::CommitText() {
  if (editor_ == nullptr) return;
  const CString text = editor_->Text();
  if (!text.empty() && canvas_->CurrentGroup() != nullptr) {
    canvas_->CommitText(text);
    doc_.MarkModified();
  }
  DiscardText();
  UpdateScrollSizes();
}

void CMorvView::DiscardText() {
  if (editor_ == nullptr) return;
  editor_->hide();
  // The call may come from the editor's own report, so Qt destroys it later, once control is back
  // in the event loop.
  editor_->deleteLater();
  editor_ = nullptr;
  setFocus();
  viewport()->update();
}

// ---- mouse ----

void CMorvView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPoint at = event->position().toPoint();
  downDevice_ = at;
  downLogical_ = ToLogical(at);
  // Open text becomes an item before the hit test, which can then find it.
  CommitText();
  // The current group is set before the handlers, which take their limits from it; a press outside
  // the groups keeps the old one.
  if (CPrintGroup* group = canvas_->GroupAt(downLogical_)) canvas_->SetCurrentGroup(group);
  CPrintItem* hit = HitObject(doc_, downLogical_);
  captured_ = true;
  switch (mode_) {
    case kModeSelect: PressSelect(*event, hit); break;
    case kModeText: PressText(at); break;
    case kModeLines: PressLine(at, hit); break;
    case kModePicture:
    case kModePasted:
    case kModeNewItem:
    case kModeSumField: PressPlacing(at); break;
    default: break;
  }
  UpdatePanes();
  viewport()->update();
}

// Tried in order: a drag of the whole selection, a handle of the single selected object, an object
// under the mouse, and at last the selection band on empty ground.
void CMorvView::PressSelect(QMouseEvent& event, CPrintItem* hit) {
  for (CPrintItem* item : canvas_->Selection()) item->Frame().SetHit(1, downLogical_);
  if (hover_ == kHoverSelection) {
    ComputeSelectionRect();
    ComputeDragLimits(canvas_->Selection().front(), canvas_->CurrentGroup());
    dragging_ = true;
    dragRect_ = selectionRect_;
    dragOffset_ = CSize{0, 0};
    return;
  }
  if (hover_ == kHoverHandle && canvas_->Selection().size() == 1) {
    PressHandle(downDevice_, downLogical_);
    return;
  }
  if (hit != nullptr) {
    if (!(event.modifiers() & Qt::ControlModifier)) UnselectAll();
    // The first group becomes current but cannot be selected or dragged this way.
    if (!doc_.GetGroups().empty() && hit == doc_.GetGroups().front().get()) return;  // only current
    Select(hit, downLogical_);
    ComputeSelectionRect();
    ComputeDragLimits(hit, IsGroup(hit) ? static_cast<CPrintGroup*>(hit) : canvas_->CurrentGroup());
    dragging_ = true;
    dragRect_ = selectionRect_;
    dragOffset_ = CSize{0, 0};
    return;
  }
  UnselectAll();
  selectionRect_ = QRect();
  banding_ = true;
  band_->setGeometry(QRect(downDevice_, QSize()));
  band_->show();
}

// A line is reshaped by its ends and borrows the line mode with its rubber band; other objects go
// to the sizing drawer.
void CMorvView::PressHandle(QPoint at, const CPoint& logical) {
  CPrintItem* item = canvas_->Selection().front();
  if (auto* line = dynamic_cast<CPrintLine*>(item)) {
    // Within 25 units on both axes, a quarter inch in mode 4. The start is tested first, so on a
    // very short line it wins.
    auto near = [&logical](const CPoint& p) {
      return std::abs(p.x - logical.x) <= kLineEndReach && std::abs(p.y - logical.y) <= kLineEndReach;
    };
    CPoint fixed;
    CPoint moving;
    if (near(line->GetStart())) {
      fixed = line->GetEnd();
      moving = line->GetStart();
    } else if (near(line->GetEnd())) {
      fixed = line->GetStart();
      moving = line->GetEnd();
    } else {
      return;
    }
    movedLine_ = line;
    // The end that stays becomes the start of the rubber band; savedMode_ lets FinishLine return
    // to the former mode.
    lineStart_ = ToDevice(fixed);
    lineEnd_ = ToDevice(moving);
    lineDrawn_ = true;
    savedMode_ = mode_;
    mode_ = kModeLines;
    ComputeDragLimits(line, canvas_->CurrentGroup());
    return;
  }
  const int code = ::HandleCode(*item, logical);
  if (code < 1) return;
  const QRect device = ToDevice(Normalized(item->Frame().GetBounds()));
  // The drawer works in device pixels, so bounds, press point and limit are given in them.
  drawer_.Init(CRect{device.left(), device.top(), device.right(), device.bottom()}, CPoint{at.x(), at.y()}, code);
  ComputeDragLimits(item, canvas_->CurrentGroup());
  drawer_.limit = CRect{dragLimits_.left(), dragLimits_.top(), dragLimits_.right(), dragLimits_.bottom()};
  resized_ = item;
  mode_ = kModeResize;
}

void CMorvView::PressText(QPoint at) {
  CPrintGroup* group = canvas_->CurrentGroup();
  if (group == nullptr) return;
  UnselectAll();
  ComputeDragLimits(HitObject(doc_, downLogical_), group);
  if (!dragLimits_.contains(at)) return;
  canvas_->SetInsertionAt(downLogical_);
  setFocus();
}

void CMorvView::PressLine(QPoint at, CPrintItem* hit) {
  dragRect_ = QRect();
  ComputeDragLimits(hit, canvas_->CurrentGroup());
  // Snapped first and clamped after, so the point stays inside the limits even when the nearest
  // raster point lies beyond their edge.
  lineStart_ = ClampToLimits(SnapDevice(at));
  lineEnd_ = lineStart_;
  lineDrawn_ = true;
  movedLine_ = nullptr;
}

void CMorvView::PressPlacing(QPoint at) {
  CPoint logical = ToLogical(at);
  if (GridShown()) doc_.GetGrid().SnapToGrid(logical);
  const auto& groups = doc_.GetGroups();
  // From the first group's upper edge, its bottom, to the last group's lower edge, its top, since
  // y grows upwards.
  const bool inside = !groups.empty() && logical.x >= 0 && logical.x <= kPlacementRight &&
                      logical.y <= groups.front()->GetBottom() && logical.y >= groups.back()->GetTop();
  CPrintGroup* group = canvas_->GroupAt(logical);
  const int mode = mode_;
  // State is reset before the outcome is known, so both refusal and success end in select mode,
  // and the release that follows is ignored because captured_ is off.
  mode_ = kModeSelect;
  hover_ = kHoverNone;
  dragRect_ = QRect();
  captured_ = false;
  if (!inside || group == nullptr) {
    // Refused: the pending object is dropped, nothing is inserted.
    mode_ = mode;
    // DropPending reads mode_ to find pasted items, so the placing mode is put back for this call.
    DropPending();
    mode_ = kModeSelect;
    return;
  }
  canvas_->SetCurrentGroup(group);
  bool placed = false;
  if (mode == kModePasted) {
    placed = canvas_->PlacePasted(logical);
  } else if (pending_ != nullptr) {
    placed = canvas_->Place(std::move(pending_), logical, mode == kModeSumField ? sumSource_ : nullptr) != nullptr;
  }
  pending_.reset();
  sumSource_ = nullptr;
  if (placed) {
    doc_.MarkModified();
    UpdateScrollSizes();
  }
}

QPoint CMorvView::ClampToLimits(QPoint at) const {
  if (dragLimits_.isNull()) return at;
  return {std::clamp(at.x(), dragLimits_.left(), dragLimits_.right()),
          std::clamp(at.y(), dragLimits_.top(), dragLimits_.bottom())};
}

// The offset is taken from the press point, not the last move, so rounding does not add up. A step
// that would leave the limits is refused whole, and the last accepted outline and offset stay in
// force.
bool CMorvView::DragStep(QPoint at) {
  QPoint offset = at - downDevice_;
  CSize logical{0, 0};
  {
    const CPoint a = ToLogical(downDevice_);
    const CPoint b = ToLogical(downDevice_ + offset);
    logical = CSize{b.x - a.x, b.y - a.y};
  }
  if (GridShown()) {
    // The distance is snapped, not the position; the pixel offset is then derived again to match
    // it.
    doc_.GetGrid().SnapToGrid(logical);
    offset = ToDevice(CPoint{ToLogical(downDevice_).x + logical.cx, ToLogical(downDevice_).y + logical.cy}) -
             downDevice_;
  }
  const QRect moved = selectionRect_.translated(offset);
  if (!dragLimits_.contains(moved)) return false;
  dragRect_ = moved;
  dragOffset_ = logical;
  viewport()->update();
  return true;
}

void CMorvView::mouseMoveEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  mouseLogical_ = ToLogical(at);
  if (hover_ == kHoverPlacing) {
    if (CPrintGroup* group = canvas_->GroupAt(mouseLogical_)) canvas_->SetCurrentGroup(group);
    CPoint corner = mouseLogical_;
    if (GridShown()) doc_.GetGrid().SnapToGrid(corner);
    dragRect_ = QRect(ToDevice(corner), placingSize_);
    viewport()->update();
  } else if (captured_ && (event->buttons() & Qt::LeftButton)) {
    if (mode_ == kModeSelect && dragging_) DragStep(at);
    if (mode_ == kModeSelect && banding_) band_->setGeometry(QRect(downDevice_, at).normalized());
    if (mode_ == kModeLines && lineDrawn_) {
      lineEnd_ = ClampToLimits(SnapDevice(at));
      viewport()->update();
    }
    if (mode_ == kModeResize && drawer_.Drag(CPoint{at.x(), at.y()})) viewport()->update();
  } else {
    UpdateHover(mouseLogical_, at);
  }
  UpdateCursor();
  UpdatePanes();
}

void CMorvView::UpdateHover(const CPoint& logical, QPoint at) {
  if (hover_ != kHoverNone && hover_ != kHoverSelection && hover_ != kHoverHandle) return;
  auto& selection = canvas_->Selection();
  if (selection.empty()) return;
  hover_ = kHoverNone;
  if (selection.size() == 1) {
    handleCode_ = ::HandleCode(*selection.front(), logical);
    // Code 1 is no handle here, so a press with that code on a lone object goes on to the ordinary
    // hit and drag.
    if (handleCode_ > 1) hover_ = kHoverHandle;
  } else {
    ComputeSelectionRect();
    if (selectionRect_.contains(at)) hover_ = kHoverSelection;
  }
}

void CMorvView::UpdateCursor() {
  Qt::CursorShape shape = Qt::ArrowCursor;
  if (hover_ == kHoverSelection) shape = Qt::SizeAllCursor;
  if (hover_ == kHoverText) shape = Qt::IBeamCursor;
  if (hover_ == kHoverHandle) {
    handleCursor_ = CursorOfCode(handleCode_, handleCursor_);
    shape = handleCursor_;
  }
  viewport()->setCursor(shape);
}

void CMorvView::mouseReleaseEvent(QMouseEvent* event) {
  // Releases without a captured press are dropped, such as the one after PressPlacing has finished
  // its work.
  if (!captured_ || event->button() != Qt::LeftButton) return;
  captured_ = false;
  const QPoint at = event->position().toPoint();
  if (mode_ == kModeSelect && dragging_) {
    // The release point counts as a last step; if it is refused, the last accepted offset is
    // applied.
    DragStep(at);
    FinishDrag();
  } else if (mode_ == kModeSelect && banding_) {
    banding_ = false;
    band_->hide();
    const CRect area = ToLogical(QRect(downDevice_, at).normalized());
    if (CPrintGroup* group = canvas_->CurrentGroup()) {
      for (const auto& item : group->GetItemList()) {
        const CRect b = Normalized(item->Frame().GetBounds());
        // Items of the current group are taken when they lie wholly inside the band; touching it
        // is not enough.
        if (b.left >= area.left && b.right <= area.right && b.top >= area.top && b.bottom <= area.bottom)
          Select(item.get(), CPoint{0, 0});
      }
    }
    ComputeSelectionRect();
  } else if (mode_ == kModeLines && lineDrawn_) {
    FinishLine(ClampToLimits(SnapDevice(at)));
  } else if (mode_ == kModeResize) {
    mode_ = kModeSelect;
    const CRect& r = drawer_.Rect();
    if (resized_ != nullptr) {
      resized_->Frame().SetRect(ToLogical(QRect(QPoint(r.left, r.top), QPoint(r.right, r.bottom))));
      canvas_->FitGroupsToItems();
      UpdateScrollSizes();
      doc_.MarkModified();
    }
    resized_ = nullptr;
  }
  viewport()->update();
}

void CMorvView::FinishDrag() {
  dragging_ = false;
  const CSize offset = dragOffset_;
  dragRect_ = QRect();
  // A plain click ends here, with nothing moved and the document unmarked.
  if (offset.cx == 0 && offset.cy == 0) return;
  const CPrintGroup* firstGroup = nullptr;
  for (CPrintItem* item : canvas_->Selection()) {
    if (auto* group = dynamic_cast<CPrintGroup*>(item)) {
      group->Shift(0, offset.cy);
      if (firstGroup == nullptr) firstGroup = group;
    } else {
      item->MoveTo(CSize{offset.cx, -offset.cy}, nullptr);
    }
  }
  if (offset.cy != 0 && firstGroup != nullptr) {
    // The groups after the moved one follow it; a move that would leave the page limits
    // is taken back.
    if (!canvas_->ShiftGroupsAfter(firstGroup, offset.cy)) {
      for (CPrintItem* item : canvas_->Selection()) {
        if (auto* group = dynamic_cast<CPrintGroup*>(item)) group->Shift(0, -offset.cy);
      }
      if (showMessage) showMessage("Die Gruppen lassen sich nicht so weit verschieben.");
    }
  }
  // Items moved below their group's lower edge take the edge with them.
  canvas_->FitGroupsToItems();
  UpdateScrollSizes();
  ComputeSelectionRect();
  doc_.MarkModified();
}

void CMorvView::FinishLine(QPoint at) {
  lineDrawn_ = false;
  const CPoint start = ToLogical(lineStart_);
  const CPoint end = ToLogical(at);
  if (movedLine_ != nullptr) {
    CPoint a = start;
    CPoint b = end;
    if (GridShown()) {
      // Coming back from pixels loses exactness, so both ends are put on the raster again.
      doc_.GetGrid().SnapToGrid(a);
      doc_.GetGrid().SnapToGrid(b);
    }
    if (a.x != b.x || a.y != b.y) {
      // Adding Origin cancels the scrolling in ToLogical, so this is the plain size of 6 pixels: 6
      // units at 96 dpi and 100 units per inch, halved to 3 on each side.
      const CPoint margin = ToLogical(Origin() + QPoint(kLineMarginPixels, kLineMarginPixels));
      const std::int32_t mx = std::abs(margin.x) / 2;
      const std::int32_t my = std::abs(margin.y) / 2;
      CRect bounds{std::min(a.x, b.x) - mx, std::min(a.y, b.y) - my, std::max(a.x, b.x) + mx,
                   std::max(a.y, b.y) + my};
      if (const CPrintGroup* group = canvas_->CurrentGroup()) {
        const CRect g = Normalized(group->GetBounds());
        bounds = CRect{std::max(bounds.left, g.left), std::max(bounds.top, g.top), std::min(bounds.right, g.right),
                       std::min(bounds.bottom, g.bottom)};
      }
      movedLine_->SetPoints(a, b);
      movedLine_->Frame().SetRect(bounds);
      doc_.MarkModified();
    }
    movedLine_ = nullptr;
    mode_ = savedMode_;
    return;
  }
  if (canvas_->DrawLine(start, end) != nullptr) doc_.MarkModified();
}

// Qt sends this instead of the second press, so captured_ stays off and the release after it does
// nothing.
void CMorvView::mouseDoubleClickEvent(QMouseEvent* event) {
  const CPoint logical = ToLogical(event->position().toPoint());
  UnselectAll();
  CPrintGroup* group = canvas_->GroupAt(logical);
  if (group != nullptr) canvas_->SetCurrentGroup(group);
  CPrintItem* hit = HitObject(doc_, logical);
  if (group != nullptr && hit == nullptr) CancelPending();
  if (hit != nullptr && openProperties) openProperties(hit);
}

// ---- keys and menu ----

void CMorvView::keyPressEvent(QKeyEvent* event) {
  const bool alt = (event->modifiers() & Qt::AltModifier) != 0;
  // Alt+Enter passes null when nothing is selected; with several objects selected it does nothing.
  if (alt && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
    const auto& selection = canvas_->Selection();
    if (selection.size() == 1 && openProperties) openProperties(selection.front());
    if (selection.empty() && openProperties) openProperties(nullptr);
    return;
  }
  if (event->key() == Qt::Key_Delete) {
    // hover_ has to be clear, so Delete removes nothing while an object is being placed or in text
    // mode.
    if (hover_ == kHoverNone && !canvas_->Selection().empty()) DeleteSelection();
    return;
  }
  if (event->key() == Qt::Key_A && (event->modifiers() & Qt::ControlModifier)) {
    SelectAll();
    return;
  }
  const QString text = event->text();
  // Codes below 32 are control characters such as Backspace and Return, which must not open an
  // editor.
  if (mode_ == kModeText && !text.isEmpty() && text.front().unicode() >= 32 && canvas_->CurrentGroup() != nullptr) {
    OpenEditor(text);
    return;
  }
  QAbstractScrollArea::keyPressEvent(event);
}

void CMorvView::contextMenuEvent(QContextMenuEvent* event) {
  const CPoint logical = ToLogical(event->pos());
  auto& selection = canvas_->Selection();
  if (selection.empty()) {
    // selection refers to the canvas's own list, so the object selected here is seen by the test
    // below.
    if (CPrintItem* hit = HitObject(doc_, logical)) Select(hit, logical);
  }
  viewport()->update();
  if (!selection.empty() && openSelectionMenu) openSelectionMenu(event->globalPos());
}

}  // namespace morvui
