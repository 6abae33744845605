// The program's opener of line-item windows.
//
// A Link joins one maintenance and its window: the window's sinks reach the maintenance
// only through the link, under its mutex, and the maintenance's end (the handle's
// destructor) cuts the link under the same mutex before the window is asked to close.
// The window itself lives on the GUI thread and is reached only there (QPointer).
#include "Qvt/program/program_line_windows.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <memory>
#include <mutex>
#include <string>

#include "Qvt/app/app_seams.h"
#include "Qvt/app/lines/line_window.h"
#include "Qvt/windows/app/pos_wnd.h"
#include "platform/window/gui_thread.h"

namespace {

struct Link {
  std::mutex mutex;
  LineWindowContext* maintenance = nullptr;  // guarded by mutex; null once it ended
  QPointer<QVTPosWnd> window;  // GUI thread
  QPointer<QMdiSubWindow> mask;  // GUI thread
  PosLineLayout layout;        // set before the link is shared
  std::shared_ptr<PosLineView> view;

  // Runs work with the maintenance while it is there.
  template <typename Work>
  void WithMaintenance(Work work) {
    std::lock_guard hold(mutex);
    if (maintenance != nullptr) work(*maintenance);
  }
};

// Opens the window unless it is open (a user may have closed it; it opens again when the
// lines are entered again).
void OpenOnGuiThread(const std::shared_ptr<Link>& link) {
  {
    std::lock_guard hold(link->mutex);
    if (link->maintenance == nullptr) return;  // ended before the window could open
  }
  QMdiSubWindow* mask = link->mask;
  if (link->window != nullptr || mask == nullptr || mask->mdiArea() == nullptr) return;
  QVTPosWnd* window = QVTPosWnd::CreatePosWindow(*mask->mdiArea(), *mask, link->view, link->layout);
  link->window = window;
  window->SetCommandSink([link](int command) {
    link->WithMaintenance([command](LineWindowContext& maintenance) { maintenance.PostLineCommand(command); });
  });
  window->SetTextSink([link](const std::string& text) {
    link->WithMaintenance([&text](LineWindowContext& maintenance) { maintenance.PostLineText(CString(text)); });
  });
  window->SetPasteSink([link](const std::string& text) {
    link->WithMaintenance([&text](LineWindowContext& maintenance) { maintenance.PostTextLines(CString(text)); });
  });
  window->SetFieldSink([link](int field) {
    link->WithMaintenance([field](LineWindowContext& maintenance) { maintenance.PostLineField(field); });
  });
  window->SetGotoSink([link](int line) {
    link->WithMaintenance([line](LineWindowContext& maintenance) { maintenance.PostCurrentLine(line); });
  });
  // The mask window's end ends the line window, whatever the maintenance does.
  QObject::connect(mask, &QObject::destroyed, window, [window] { window->CloseForGood(); });
}

class ProgramLineWindow final : public PosLineWindow {
 public:
  explicit ProgramLineWindow(std::shared_ptr<Link> link) : link_(std::move(link)) {}
  ~ProgramLineWindow() override {
    {
      std::lock_guard hold(link_->mutex);
      link_->maintenance = nullptr;
    }
    qvtwin::PostToGuiThread([link = link_] {
      if (link->window != nullptr) link->window->CloseForGood();
    });
  }
  void Activate() override {
    qvtwin::PostToGuiThread([link = link_] {
      OpenOnGuiThread(link);
      QVTPosWnd* window = link->window;
      if (window == nullptr || window->mdiArea() == nullptr) return;
      window->show();
      window->mdiArea()->setActiveSubWindow(window);
      window->Refresh();
    });
  }
  void Deactivate() override {
    qvtwin::PostToGuiThread([link = link_] {
      QMdiSubWindow* mask = link->mask;
      if (mask != nullptr && mask->mdiArea() != nullptr) mask->mdiArea()->setActiveSubWindow(mask);
    });
  }

 private:
  std::shared_ptr<Link> link_;
};

std::unique_ptr<PosLineWindow> OpenLineWindow(LineWindowContext& maintenance, const PosLineLayout& layout,
                                              std::shared_ptr<PosLineView> view) {
  auto* mask = dynamic_cast<QMdiSubWindow*>(maintenance.MaskWindow());
  if (mask == nullptr) return nullptr;
  auto link = std::make_shared<Link>();
  link->maintenance = &maintenance;
  // The pointer is only made here; it is used on the GUI thread, where the mask window
  // lives, and finds it gone when it closed meanwhile.
  link->mask = mask;
  link->layout = layout;
  link->view = std::move(view);
  qvtwin::PostToGuiThread([link] { OpenOnGuiThread(link); });
  return std::make_unique<ProgramLineWindow>(link);
}

}  // namespace

ProgramLineWindows::ProgramLineWindows() { SetPosLineWindowOpener(OpenLineWindow); }

ProgramLineWindows::~ProgramLineWindows() { SetPosLineWindowOpener({}); }

namespace {

QVTPosWnd* FocusLineWindow() {
  for (QWidget* widget = QApplication::focusWidget(); widget != nullptr; widget = widget->parentWidget())
    if (auto* lines = dynamic_cast<QVTPosWnd*>(widget)) return lines;
  return nullptr;
}

}  // namespace

bool ProgramLineWindows::PasteIntoFocusWindow() {
  QVTPosWnd* lines = FocusLineWindow();
  if (lines == nullptr) return false;
  lines->Paste();
  return true;
}

QMdiSubWindow* ProgramLineWindows::FocusMaskWindow() {
  QVTPosWnd* lines = FocusLineWindow();
  return lines != nullptr ? lines->MaskWindow() : nullptr;
}
