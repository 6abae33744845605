// CallBackFrame: the call-back service of a program's main window, the base of its main
// frame. Any thread hands the frame a GuiModalTask to run on the GUI thread, or calls the
// frame's CallMeBack::Call with a code and an argument, which runs on the GUI thread too;
// an error raised there is thrown again in the calling thread with its class, text and
// codes (each call carries its own). The other parts of the program ask the frame to show
// a message, to close the program when it can and to change the client firm. A frame gone
// by the time the GUI thread takes a request ignores it. The frame's own codes (wait
// cursor, forms, windows) are added by overriding OnCallBack. Qt-free header.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "Qvtappl/program/main_window.h"
#include "Qvtappl/ui/export.h"
#include "Qvtcom/base/callmeback.h"
#include "platform/window/message_target.h"

class QVTAPPL_UI_API CallBackFrame : public qvtwin::MessageTarget, public CallMeBack, public GuiTaskRunner {
 public:
  // From any thread. Answers what the code's handler answered.
  std::intptr_t Call(int code, void* a, void* b) override;
  // From any thread (GuiTaskRunner); a frame gone before the task ran answers 0.
  int RunModal(GuiModalTask& task) override;
  int RunUncounted(GuiModalTask& task) override;
  // Does not return while the frame is there.
  void EndFatally() override;
  // The frame takes no messages of its own; derived frames answer theirs.
  std::intptr_t OnMessage(std::uint32_t message, std::uintptr_t wparam,
                          std::intptr_t lparam) override;
  // Modal runs (RunModal) going on now (a close of the program waits for them).
  int ModalCallBacks() const { return modal_callbacks_; }

  // From any thread: shows text (1252) as ShowMessage does and returns once it has been
  // shown (kind 0: closed) or taken (the other kinds), so the text may stay the caller's.
  void ShowMessageNow(int kind, const std::string& text);
  // From any thread: queues the program's close once no application refuses it
  // (OnCloseRequest) and returns.
  void PostCloseRequest();
  // From any thread: queues the change of the client firm (OnChangeMandant) and returns.
  void PostChangeMandant();

 protected:
  // On the GUI thread: carries a code out. This layer serves none: it answers a.
  virtual std::intptr_t OnCallBack(int code, void* a);
  // Message 4100 (text 1252, zero-terminated, the sender's): kind -1 goes to the status
  // bar, 0 is shown modally, any other kind in a window that closes itself after 3 s.
  virtual void ShowMessage(int kind, const char* text);
  virtual void SetStatusText(const std::string& /*text*/) {}
  // On the GUI thread, for PostCloseRequest and PostChangeMandant; nothing here.
  virtual void OnCloseRequest() {}
  virtual void OnChangeMandant() {}

  // From any thread: runs fn on the GUI thread while the frame exists there and answers
  // its answer (0 when the frame is gone); an error raised by fn is thrown again here.
  // PostHere queues it.
  std::intptr_t RunHere(const std::function<std::intptr_t()>& fn);
  void PostHere(std::function<void()> fn);

 private:

  int modal_callbacks_ = 0;  // GUI thread only
};

// The registered main window (GetQVTMainWnd) as a message target, or null.
QVTAPPL_UI_API qvtwin::MessageTarget* MainWindowTarget();
// The registered main window as a call-back frame, or null.
QVTAPPL_UI_API CallBackFrame* MainCallBackFrame();
