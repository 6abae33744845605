#include "Qvt/frames/qvt_app_window.h"

#include "Qvt/app/app_seams.h"
#include "Qvt/app/field_codes.h"
#include "Qvt/frames/window_place.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>
#include <utility>

#include "Qvt/frames/job_menus.h"
#include "Qvt/frames/key_seams.h"
#include "Qvt/frames/tab_wnd.h"
#include "Qvt/frames/window_place.h"
#include "Qvt/qvt_app.h"
#include "Qvt/frames/window_app.h"
#include "Qvtappl/program/message_box.h"
#include "platform/window/keys.h"
#include "Qvtappl/forms/print_doc.h"
#include "Qvtappl/print/gdi_cache.h"
#include "Qvtappl/print/print_data.h"
#include "platform/window/gui_thread.h"
#include "platform/window/painter_dc.h"
#include "platform/window/text.h"

KeyModeHandler::~KeyModeHandler() = default;

namespace {

constexpr int kMaskMapMode = qvtdraw::kMmHiEnglish;

}  // namespace

QVTAppWindow::QVTAppWindow(WindowApp* app, bool showFKeyBar)
    : QVTClientWnd(showFKeyBar), app_(app), appUse_(app), tabs_(new QVTTabWnd), selection_(*this) {
  if (appUse_ != nullptr) appUse_->AddRef();
  tabs_->setFixedHeight(kTabHeight);
  tabs_->setExpanding(false);
  tabs_->setFocusPolicy(Qt::NoFocus);
  SetTopWidget(tabs_);
  const QSize cell = MaskCellSize();
  SetOrigin(QPoint(cell.width() / 2, cell.height() / 2));
  QObject::connect(tabs_, &QTabBar::currentChanged, this, [this](int index) {
    if (index >= 0) OnTabSelected(tabs_->GetCurTabNumber());
  });
  QObject::connect(this, &QMdiSubWindow::windowStateChanged, this,
                   [this](Qt::WindowStates before, Qt::WindowStates now) {
                     const bool was = before.testFlag(Qt::WindowActive);
                     const bool is = now.testFlag(Qt::WindowActive);
                     if (was != is) OnActivated(is);
                   });
  if (app_ != nullptr && app_->GetPageCount() > 1) {
    scroll_ = new QScrollBar(Qt::Vertical);
    scroll_->setRange(1, app_->GetPageCount());
    scroll_->setPageStep(1);
    scroll_->setValue(1);
    scroll_->setFocusPolicy(Qt::NoFocus);
    QObject::connect(scroll_, &QAbstractSlider::actionTriggered, this,
                     [this](int action) { OnScrollAction(action); });
    SetSideWidget(scroll_);
  }
}

QVTAppWindow::~QVTAppWindow() {
  // The sub-window's own destructor still reports a state change, which must not reach
  // this window's handlers once they are gone.
  QObject::disconnect(this, &QMdiSubWindow::windowStateChanged, this, nullptr);
  // The controls and the key mode work on this window: they go before its parts do.
  controls_.reset();
  keyMode_ = nullptr;
  KeyRouting().Drop();
  if (app_ != nullptr) {
    // Never closed: the worker serves the application, so it ends first. While it waits
    // for the worker, the GUI thread serves the calls the worker queued, and a close among
    // them closes the application itself (StopWorker): then it is no longer this window's.
    EndWorker();
    if (WindowApp* app = std::exchange(app_, nullptr)) app->OnWindowDestroyed();
  }
  if (appUse_ != nullptr) appUse_->Release();
}

std::int32_t QVTAppWindow::UserLevel() const { return app_ != nullptr ? app_->userLevel : -1; }

WindowRect QVTAppWindow::GetCreateRect(QSize parentClient) const {
  WindowRectParts parts;
  parts.dpiX = std::max(1, logicalDpiX());
  parts.dpiY = std::max(1, logicalDpiY());
  parts.parentClient = parentClient;
  const int frame = style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, this);
  const int title = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
  parts.frame = QMargins(frame, title, frame, frame);
  parts.verticalScrollBar = scroll_ != nullptr;
  parts.scrollBarWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
  parts.functionKeyBar = FKeys() != nullptr;
  parts.extraHeight = kTabHeight;
  const CRect mask = app_ != nullptr ? app_->ScreenExtent() : CRect{0, 0, 1, 1};
  return CalcWindowRect(mask, parts);
}

void QVTAppWindow::CreateAppWindow(QMdiArea& area) {
  setWindowTitle(qvtwin::ToQString(app_ != nullptr ? app_->Title() : CString()));
  area.addSubWindow(this);
  resize(GetCreateRect(area.viewport()->size()).size);
  PlaceInArea(area, *this);
  if (app_ != nullptr && app_->IsKeyEditor()) {
    // The key editor group lies anywhere on the mask: its upper edge goes to the top.
    const CRect group = app_->ScreenExtent();
    const QPoint o = Origin();
    SetOrigin(QPoint(o.x(), o.y() + MaskUnitsToPixels(std::max(group.top, group.bottom), std::max(1, logicalDpiY()))));
  }
  BuildTabs();
  if (keyMode_ == nullptr) {
    if (WindowKeys* keys = KeyRouting().Install()) keyMode_ = keys->KeyMode();
  }
  if (app_ != nullptr) app_->OnOpenWindow();
  // The opening asked for the controls (4161) before the first page was shown.
  if (controls_ != nullptr && app_->GetCurrentPage() != 0) controls_->ShowPage(app_->GetCurrentPage());
  if (app_ != nullptr && scroll_ != nullptr) scroll_->setValue(std::max(1, app_->GetCurrentPage()));
  BuildFunctionKeys(app_ != nullptr ? app_->GetCurrentPage() : 0);
  show();
}

// ---- pages ----

int QVTAppWindow::OnPageMessage(int page) {
  if (app_ == nullptr) return 0;
  if (page != 0 && app_->ShowPage(page)) {
    // The selection belongs to the page that was shown.
    selection_.Clear();
    if (controls_ != nullptr) controls_->ShowPage(app_->GetCurrentPage());
    if (scroll_ != nullptr) scroll_->setValue(page);
    PaintLock().AddInvalidRect(QRect());
    PaintLock().FlushInvalidRect();
  }
  return app_->GetCurrentPage();
}

void QVTAppWindow::TurnPage(int command) {
  if (app_ == nullptr) return;
  const int page = app_->FindPage(command, app_->GetCurrentPage());
  if (page == 0) {
    qvtwin::Beep();
    return;
  }
  ClearFocusControl();
  BuildFunctionKeys(page);
  qvtwin::SendMessage(Id(), kMsgPage, static_cast<std::uintptr_t>(page), 0);
  KickIdleProcessing();
  if (keyMode_ != nullptr && keyMode_->IsKeyMode()) {
    keyMode_->PageTurned(page);  // the key mode focuses its key field
    return;
  }
  FocusField(FirstEditableControl(page));
}

FieldControl* QVTAppWindow::FirstEditableControl(int page) const {
  CPrintGroup* shown = app_ != nullptr ? app_->GetPage(page) : nullptr;
  if (shown == nullptr) return nullptr;
  for (const auto& item : shown->GetItemList()) {
    CPrintData* data = item->IsCPrintData();
    if (data != nullptr && item->IsEdit(UserLevel()) && data->Link().GetBoundControl() != nullptr)
      return data->Link().GetBoundControl();
  }
  return nullptr;
}

void QVTAppWindow::FocusField(FieldControl* field) {
  if (field == nullptr) return;
  SetFocusControl(field);
  field->TakeFocus();
}

void QVTAppWindow::NextPage() { TurnPage(shellcmd::kPageDown); }
void QVTAppWindow::PreviousPage() { TurnPage(shellcmd::kPageUp); }

void QVTAppWindow::GotoPageOf(int page, FieldControl* field) {
  if (app_ == nullptr) return;
  if (keyMode_ != nullptr) keyMode_->LeaveKeyMode();
  // Whatever is shown, menus and buttons follow the state the caller left.
  KickIdleProcessing();
  int found = app_->FindPage(shellcmd::kPageDown, page - 1);
  if (found == 0) found = app_->FindPage(shellcmd::kPageUp, page);
  if (found == 0) return;
  BuildFunctionKeys(found);
  qvtwin::SendMessage(Id(), kMsgPage, static_cast<std::uintptr_t>(found), 0);
  FocusField(field != nullptr ? field : FirstEditableControl(found));
}

void QVTAppWindow::BuildFunctionKeys(int page) {
  if (keyMode_ != nullptr) keyMode_->BuildFunctionKeys(*this, page);
}

void QVTAppWindow::OnScrollAction(int action) {
  switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
    case QAbstractSlider::SliderPageStepSub:
      PreviousPage();
      break;
    case QAbstractSlider::SliderSingleStepAdd:
    case QAbstractSlider::SliderPageStepAdd:
      NextPage();
      break;
    default:
      return;
  }
  // The bar shows the page shown, not where the step would have put it.
  if (app_ != nullptr) scroll_->setSliderPosition(std::max(1, app_->GetCurrentPage()));
}

// ---- tabs and keys ----

bool QVTAppWindow::OnMenuChar(int digit) {
  {
    const QSignalBlocker quiet(tabs_);  // the tab is told once, below
    if (!tabs_->SelectTabByNumber(digit)) return false;
  }
  OnTabSelected(digit);
  return true;
}

void QVTAppWindow::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  if ((event->modifiers() & Qt::AltModifier) != 0 && key >= Qt::Key_0 && key <= Qt::Key_9) {
    if (OnMenuChar(key - Qt::Key_0)) {
      event->accept();
      return;
    }
  }
  QVTClientWnd::keyPressEvent(event);
}

std::intptr_t QVTAppWindow::OnKeyCommand(int virtualKey, int command) {
  if (virtualKey == 0) {
    if (FocusControl() != nullptr) FocusControl()->TakeFocus();
    return 1;
  }
  if (RefusesTypedNumber(virtualKey, command)) return 1;
  if (keyMode_ != nullptr && keyMode_->IsKeyMode() && keyMode_->OnKeyModeCommand(*this, command)) return 1;
  switch (command) {
    case 0:
      return 0;
    case shellcmd::kPageUp:
      PreviousPage();
      return 1;
    case shellcmd::kPageDown:
      NextPage();
      return 1;
    case shellcmd::kEscape:
      break;
    default:
      NotifyFocusControl(command);
      break;
  }
  if (app_ != nullptr) app_->PostRequest(kRequestRunAlways, verwreq::kCommand, virtualKey, command);
  return 1;
}

bool QVTAppWindow::RefusesTypedNumber(int virtualKey, int command) {
  // Escape drops what was typed, so it may leave any text behind.
  if (command == 0 || virtualKey == qvtwin::kVkEscape) return false;
  FieldControl* field = FocusControl();
  const CString refusal = field != nullptr ? field->InputRefusal() : CString();
  if (refusal.empty()) return false;
  // Nothing goes to the worker: no record is read or saved with a number the field
  // cannot hold, and the person corrects it where it was typed.
  QVTMessageBox(refusal.c_str(), kMbIconExclamation);
  if (FocusControl() == field) field->TakeFocus();
  return true;
}

std::intptr_t QVTAppWindow::OnMessage(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) {
  switch (message) {
    case kMsgAppMessage:
      if (app_ != nullptr) app_->OnWindowMessage(static_cast<std::intptr_t>(wparam), lparam);
      return 0;
    case kMsgControls:
      if (app_ == nullptr) return 0;
      app_->CreateControls(wparam != 0);
      if (controls_ == nullptr) controls_ = MakePageControls(*this);
      if (controls_ != nullptr && app_->GetCurrentPage() != 0) controls_->ShowPage(app_->GetCurrentPage());
      return 0;
    case kMsgPage:
      return OnPageMessage(static_cast<int>(wparam));
    default:
      return QVTClientWnd::OnMessage(message, wparam, lparam);
  }
}

// ---- menus and activation ----

void QVTAppWindow::UpdateMenus(bool active) {
  if (QMenuBar* bar = MainMenuBar()) FillJobMenus(*bar, active ? app_ : nullptr);
}

void QVTAppWindow::OnActivated(bool active) {
  if (active && !IsClosing() && WindowListOwner() != nullptr) WindowListOwner()->AddWindow(this);
}

void QVTAppWindow::OnAreaFocus() {
  if (IsClosing()) {
    ClearFocusControl();
    return;
  }
  if (WindowListOwner() != nullptr) WindowListOwner()->RebuildWindowMenu();
  OnKeyCommand(0, 0);
}

// ---- closing ----

bool QVTAppWindow::MayClose() {
  if (app_ == nullptr || app_->CanClose(0) == 1) return true;
  // Closing everything may have sent this close after the application agreed.
  app_->NoteCloseRefused();
  return false;
}

bool QVTAppWindow::StopWorker() {
  if (!QVTClientWnd::StopWorker()) return false;
  if (app_ != nullptr) {
    // The controls store into the application's record when they lose the focus: they
    // go while it is still there.
    controls_.reset();
    WindowApp* app = app_;
    app_ = nullptr;
    app->Close();
  }
  return true;
}

// ---- painting ----

QRect QVTAppWindow::DeviceRect(const CRect& logical) const {
  const int dpiX = std::max(1, logicalDpiX());
  const int dpiY = std::max(1, logicalDpiY());
  const QPoint o = Origin();
  const int x1 = o.x() + MaskUnitsToPixels(logical.left, dpiX);
  const int x2 = o.x() + MaskUnitsToPixels(logical.right, dpiX);
  const int y1 = o.y() - MaskUnitsToPixels(logical.top, dpiY);
  const int y2 = o.y() - MaskUnitsToPixels(logical.bottom, dpiY);
  return QRect(QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2) - 1, std::max(y1, y2) - 1));
}

CPoint QVTAppWindow::LogicalPoint(QPoint device) const {
  const int dpiX = std::max(1, logicalDpiX());
  const int dpiY = std::max(1, logicalDpiY());
  const QPoint d = device - Origin();
  return {static_cast<std::int32_t>(std::int64_t{d.x()} * 1000 / dpiX),
          static_cast<std::int32_t>(-std::int64_t{d.y()} * 1000 / dpiY)};
}

QColor QVTAppWindow::KeyHighlightColor() { return QColor(210, 210, 255); }

namespace {

constexpr int kModeBasic = 1;
constexpr int kModePositions = 9;

// The help is the data of the focus control's item.
const CPrintData* FocusHelp(FieldControl* control) {
  if (control == nullptr) return nullptr;
  CPrintItem* item = control->BoundItem();
  return item != nullptr ? item->IsCPrintData() : nullptr;
}

}  // namespace

std::int32_t QVTAppWindow::AppMode() const { return app_ != nullptr ? app_->Mode() : 0; }

std::int32_t QVTAppWindow::GetHelpId() const {
  if (AppMode() == kModePositions) return 16388;
  if (AppMode() == kModeBasic) return 16385;
  const CPrintData* help = FocusHelp(FocusControl());
  return help != nullptr ? help->Help().GetHelpId() : 0;
}

std::string QVTAppWindow::GetHelpName() const {
  if (AppMode() == kModePositions) return "HID_POSABRUF";
  if (AppMode() == kModeBasic) return "HID_BASEABRUF";
  const CPrintData* help = FocusHelp(FocusControl());
  return help != nullptr ? std::string(help->Help().GetHtmlHelpId()) : std::string();
}

void KickIdleProcessing() {
  // An empty call queued to the application wakes its loop; the idle handlers run when
  // the loop is about to wait again.
  if (QCoreApplication* app = QCoreApplication::instance())
    QMetaObject::invokeMethod(app, [] {}, Qt::QueuedConnection);
}

void QVTAppWindow::StartKeyMode(int key) {
  if (keyMode_ != nullptr) keyMode_->StartKeyMode(key);
}

void QVTAppWindow::SetFieldHighlight(const std::string& field, bool on) {
  const bool changed = on ? highlighted_.insert(field).second : highlighted_.erase(field) != 0;
  if (changed) ClientArea()->update();
}

void QVTAppWindow::PaintContent(QPainter& painter, const QRect& update) {
  if (app_ == nullptr) return;
  CPrintGroup* page = app_->GetPage(app_->GetCurrentPage());
  if (page == nullptr) return;
  const bool whole = update.contains(ClientArea()->rect());
  const std::int32_t level = UserLevel();
  std::vector<QRect> selected;
  std::vector<QRect> keyFields;
  {
    qvtwin::PainterDc dc(painter);
    dc.SetMapMode(kMaskMapMode);
    dc.SetViewportOrg({Origin().x(), Origin().y()});
    GDICache cache(dc, kMaskMapMode);
    for (const auto& item : page->GetItemList()) {
      if (!item->IsDisplay(level) || !item->IsVisible(nullptr)) continue;
      const QRect device = DeviceRect(item->Frame().GetBounds());
      if (item->Flags().IsInvalid()) {
        item->Flags().Validate();
      } else if (!whole && !device.intersects(update)) {
        continue;
      }
      item->Draw(cache);
      if (item->Frame().IsSelected()) selected.push_back(device);
      if (const auto* data = dynamic_cast<const CPrintData*>(item.get());
          data != nullptr && !highlighted_.empty() && IsFieldHighlighted(data->Binding().GetReference()))
        keyFields.push_back(device);
    }
  }
  // Key fields and the selection show through over the drawn fields.
  QColor key = KeyHighlightColor();
  key.setAlpha(120);
  for (const QRect& rect : keyFields) painter.fillRect(rect, key);
  QColor mark = ClientArea()->palette().color(QPalette::Highlight);
  mark.setAlpha(90);
  for (const QRect& rect : selected) painter.fillRect(rect, mark);
}

// ---- selection and clipboard ----

void QVTAppWindow::OnAreaMousePress(QMouseEvent& event) {
  if (event.button() != Qt::LeftButton) return;
  selection_.Clear();
  NotifyFocusControl(shellcmd::kTab);
  const QPoint at = event.position().toPoint();
  if (app_ != nullptr) {
    const CPoint logical = LogicalPoint(at);
    if (app_->HitTestField(logical.x, logical.y) != nullptr) return;
  }
  selection_.StartBand(at);
}

void QVTAppWindow::OnAreaMouseMove(QMouseEvent& event) { selection_.MoveBand(event.position().toPoint()); }

void QVTAppWindow::OnAreaMouseRelease(QMouseEvent& event) {
  if (event.button() != Qt::LeftButton) return;
  selection_.EndBand(event.position().toPoint());
}

void QVTAppWindow::Print() {
  if (app_ != nullptr) app_->Print(1);
}

bool QVTAppWindow::CanPrint() const { return app_ != nullptr && app_->GetPrintState() != 7; }

QVTAppWindow* FindFocusAppWindow() {
  QWidget* focus = QApplication::focusWidget();
  for (QWidget* widget = focus; widget != nullptr; widget = widget->parentWidget()) {
    if (auto* window = dynamic_cast<QVTAppWindow*>(widget)) return window;
    if (qobject_cast<QMdiSubWindow*>(widget) != nullptr) return nullptr;  // another child window
  }
  // No control of a child window has the focus (none has, or the frame's own bars): the
  // frame's active child window holds it, as it does after a click on its frame.
  QWidget* frame = QApplication::activeWindow();
  if (frame == nullptr && focus == nullptr && MainMenuBar() != nullptr) frame = MainMenuBar()->window();
  if (frame == nullptr) return nullptr;
  for (QMdiArea* area : frame->findChildren<QMdiArea*>())
    if (auto* window = dynamic_cast<QVTAppWindow*>(area->activeSubWindow())) return window;
  return nullptr;
}
