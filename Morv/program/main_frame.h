// CMorvMainFrame: the designer's MDI main window. It carries the tool bar and the status
// bar (message pane, 113 with the project, 108 "Mausposition", 109 "Textposition", and
// "UF", "NUM", "RF"), hands format-bar notifications to the active view, and is the
// call-back service of the threads the designer starts: their GUI-thread tasks
// (GuiTaskRunner) and the codes 4144 and 4155 run on the GUI thread; an error raised
// there is raised again in the caller, a QVTError as a copy and anything else as the int 1,
// each caller getting its own. Threads: the GUI thread; Call from any thread.
#pragma once

#include <QMainWindow>
#include <functional>
#include <map>

#include "Morv/program/running_scripts.h"
#include "Morv/ui/morv_view.h"
#include "Qvtappl/ui/callback_frame.h"

class QLabel;
class QMdiArea;
class QToolBar;

namespace morvprog {

// Status bar panes beside the message pane.
inline constexpr int kPaneProject = 113;
inline constexpr int kPaneCapsLock = 59137;
inline constexpr int kPaneNumLock = 59138;
inline constexpr int kPaneScrollLock = 59139;

// The format bar's control id.
inline constexpr int kFormatBarId = 32783;

class CMorvMainFrame : public QMainWindow, public CallBackFrame, public morvui::StatusPanes {
 public:
  explicit CMorvMainFrame(RunningScripts& scripts);
  ~CMorvMainFrame() override;

  std::intptr_t Call(int code, void* a, void* b) override;
  int RunModal(GuiModalTask& task) override;
  int RunUncounted(GuiModalTask& task) override;
  QWidget* Widget() override { return this; }

  QMdiArea& Area() const { return *area_; }
  QToolBar& ToolBar() const { return *toolBar_; }

  // The text of a pane (0: the message pane).
  QString PaneText(int pane) const;
  void SetPaneText(int pane, const QString& text) override;
  // Pane 113: the project's title, or the project file's name while the title is empty.
  void UpdateProjectPane(const QString& title, const QString& projectFile);

  // A notification of a control: the format bar's goes to the active view (answer 1, also
  // without a view); others answer 0.
  std::intptr_t OnNotify(int controlId, std::intptr_t notification);

  // Runs when the user closes the frame; false keeps it open.
  std::function<bool()> queryClose;
  // Code 4155 for a program of the script list: true when it was one of them (answered 0,
  // as the run time then finishes the task the program's deletion waits for).
  std::function<bool(const void* task)> scriptEnded;

 protected:
  std::intptr_t OnCallBack(int code, void* a) override;
  void SetStatusText(const std::string& text) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  RunningScripts& scripts_;
  QMdiArea* area_;
  QToolBar* toolBar_;
  std::map<int, QLabel*> panes_;
};

}  // namespace morvprog
