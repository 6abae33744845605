// CDVWView: the console of a compiled program in the workbench, a DURVOView in an MDI
// child frame (CChildFrame). "Makro starten" runs "MacMain" in it once the current message
// is done; typed characters go to the script's input; when the program ends the console
// closes its frame if the workbench was started with arguments. Closing the frame of a
// running program terminates the program first.
//
// Threads: GUI thread; the program's calls reach the console on the GUI thread.
#pragma once

#include <QMdiSubWindow>
#include <QWidget>

#include "platform/window/message_target.h"
#include "script_console/durvo_view.h"

class CDVWDoc;

inline constexpr std::uint32_t kMsgStartProgram = 1025;  // WM_USER+1

class CDVWView : public QWidget, public qvtwin::MessageTarget, public DURVOView {
 public:
  CDVWView(CDVWDoc& document, QWidget* parent = nullptr);
  ~CDVWView() override;

  CDVWDoc* Document() const { return document_; }
  void DetachDocument() { document_ = nullptr; }
  // "Makro starten": posts the start to the view.
  void OnRunCommand();
  bool CanRun() const;
  // Terminates the running program and waits for its end.
  void StopProgram();

  std::intptr_t OnMessage(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) override;
  QWidget* Widget() override { return this; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void StartProgram();

  CDVWDoc* document_;
};

// The MDI child of the console: its close ends a running program first.
class CChildFrame : public QMdiSubWindow {
 public:
  explicit CChildFrame(QWidget* parent = nullptr);

 protected:
  void closeEvent(QCloseEvent* event) override;
};
