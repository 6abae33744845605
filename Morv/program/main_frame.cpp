// The main frame: bars, panes and the call-back codes of the designer. The base marshals
// every code and task to the GUI thread; Call, RunModal and Run here narrow the errors
// that come back to the two kinds callers of the designer expect.
#include "Morv/program/main_frame.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QToolBar>

#include "Morv/program/program_text.h"
#include "Qvtcom/store/qvterror.h"
#include "dvcommon/host_codes.h"
#include "platform/text/codepage.h"

namespace morvprog {
CMorvMainFrame::CMorvMainFrame(RunningScripts& scripts) : scripts_(scripts) {
  setObjectName("MorvMainFrame");
  // The designer's menus are drawn in its frame on every desktop, also where the desktop
  // could show them outside the window. Said before the menu bar is made, this also spares
  // its question to the session bus whether such a desktop runs, a call the first window
  // would wait for.
  QApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
  area_ = new QMdiArea(this);
  area_->setObjectName("MdiArea");
  setCentralWidget(area_);

  toolBar_ = addToolBar("Standard");
  toolBar_->setObjectName("ToolBar128");
  toolBar_->setMovable(false);

  // Panes in their order; pane 113 as wide as its 32-letter sizing text.
  const QFontMetrics metrics(font());
  const struct {
    int id;
    QString sizing;
  } panes[] = {
      {kPaneProject, QString(32, QChar('M'))},
      {morvui::kPaneMouse, "Mausposition         "},
      {morvui::kPaneText, "Textposition   "},
      {kPaneCapsLock, "UF"},
      {kPaneNumLock, "NUM"},
      {kPaneScrollLock, "RF"},
  };
  for (const auto& pane : panes) {
    auto* label = new QLabel(this);
    label->setObjectName(QString("pane%1").arg(pane.id));
    label->setMinimumWidth(metrics.horizontalAdvance(pane.sizing));
    statusBar()->addPermanentWidget(label);
    panes_[pane.id] = label;
  }
}

CMorvMainFrame::~CMorvMainFrame() = default;

namespace {

// What work raised, as a copy for a QVTError and as the int 1 for anything else.
template <typename Work>
auto WithDesignerErrors(Work&& work) -> decltype(work()) {
  try {
    return work();
  } catch (const QVTError& error) {
    throw QVTError(error);
  } catch (...) {
    throw 1;
  }
}

}  // namespace

std::intptr_t CMorvMainFrame::Call(int code, void* a, void* b) {
  return WithDesignerErrors([&] { return CallBackFrame::Call(code, a, b); });
}

int CMorvMainFrame::RunModal(GuiModalTask& task) {
  return WithDesignerErrors([&] { return CallBackFrame::RunModal(task); });
}

int CMorvMainFrame::RunUncounted(GuiModalTask& task) {
  return WithDesignerErrors([&] { return CallBackFrame::RunUncounted(task); });
}

std::intptr_t CMorvMainFrame::OnCallBack(int code, void* a) {
  switch (code) {
    case hostcode::kFrameWindow:
      return static_cast<std::intptr_t>(Id());
    case hostcode::kTaskEnded:
      // 0: the run time still signals the task's end, which the program's deletion waits for.
      if (scriptEnded && scriptEnded(a)) return 0;
      return scripts_.End(a) ? 1 : 0;
    default:
      return CallBackFrame::OnCallBack(code, a);
  }
}

QString CMorvMainFrame::PaneText(int pane) const {
  if (pane == 0) return statusBar()->currentMessage();
  const auto found = panes_.find(pane);
  return found == panes_.end() ? QString() : found->second->text();
}

void CMorvMainFrame::SetPaneText(int pane, const QString& text) {
  if (const auto found = panes_.find(pane); found != panes_.end()) found->second->setText(text);
}

void CMorvMainFrame::UpdateProjectPane(const QString& title, const QString& projectFile) {
  SetPaneText(kPaneProject, title.isEmpty() ? projectFile : title);
}

std::intptr_t CMorvMainFrame::OnNotify(int controlId, std::intptr_t notification) {
  if (controlId != kFormatBarId) return 0;
  if (QMdiSubWindow* active = area_->activeSubWindow(); active != nullptr) {
    if (auto* view = dynamic_cast<qvtwin::MessageTarget*>(active->widget()); view != nullptr)
      qvtwin::SendMessage(view->Id(), qvtwin::kWmNotify, static_cast<std::uintptr_t>(kFormatBarId), notification);
  }
  return 1;
}

void CMorvMainFrame::SetStatusText(const std::string& text) { statusBar()->showMessage(FromText(text)); }

void CMorvMainFrame::closeEvent(QCloseEvent* event) {
  if (queryClose && !queryClose()) {
    event->ignore();
    return;
  }
  event->accept();
}

}  // namespace morvprog
