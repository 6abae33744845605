// CallBackFrame: marshalling through the GUI thread's calls, which run the handler there
// (directly when called there) and hand its exception back to the caller. The frame's id
// stands for the frame on the way: the frame is destroyed on the GUI thread, so a frame
// that still has its id there is still there.
#include "Qvtappl/ui/callback_frame.h"

#include <utility>

#include "Qvtappl/ui/error_message.h"
#include "Qvtappl/ui/fatal_exit.h"
#include "platform/window/gui_thread.h"

std::intptr_t CallBackFrame::Call(int code, void* a, void*) {
  return RunHere([this, code, a] { return OnCallBack(code, a); });
}

int CallBackFrame::RunModal(GuiModalTask& task) {
  return static_cast<int>(RunHere([this, &task]() -> std::intptr_t {
    struct ModalCount {
      int& count;
      explicit ModalCount(int& c) : count(c) { ++count; }
      ~ModalCount() { --count; }
    } counted(modal_callbacks_);
    return task.RunOnGuiThread();
  }));
}

int CallBackFrame::RunUncounted(GuiModalTask& task) {
  return static_cast<int>(RunHere([&task]() -> std::intptr_t { return task.RunOnGuiThread(); }));
}

void CallBackFrame::EndFatally() {
  RunHere([]() -> std::intptr_t { EndProcessAfterShutdown(); });
}

std::intptr_t CallBackFrame::OnMessage(std::uint32_t, std::uintptr_t, std::intptr_t) { return 0; }

void CallBackFrame::ShowMessageNow(int kind, const std::string& text) {
  RunHere([this, kind, &text]() -> std::intptr_t {
    ShowMessage(kind, text.c_str());
    return 1;
  });
}

void CallBackFrame::PostCloseRequest() {
  PostHere([this] { OnCloseRequest(); });
}

void CallBackFrame::PostChangeMandant() {
  PostHere([this] { OnChangeMandant(); });
}

std::intptr_t CallBackFrame::RunHere(const std::function<std::intptr_t()>& fn) {
  return qvtwin::RunOnGuiThread([id = Id(), &fn]() -> std::intptr_t { return qvtwin::IsWindow(id) ? fn() : 0; });
}

void CallBackFrame::PostHere(std::function<void()> fn) {
  qvtwin::PostToGuiThread([id = Id(), fn = std::move(fn)] {
    if (qvtwin::IsWindow(id)) fn();
  });
}

std::intptr_t CallBackFrame::OnCallBack(int, void* a) { return reinterpret_cast<std::intptr_t>(a); }

void CallBackFrame::ShowMessage(int kind, const char* text) {
  std::string message = text == nullptr ? std::string() : std::string(text);
  if (kind == -1) {
    SetStatusText(message);
  } else if (kind == 0) {
    ErrorMessage box(message, Widget());
    box.DoModal();
  } else {
    (new ErrorMessage(message, Widget()))->Create();
  }
}

qvtwin::MessageTarget* MainWindowTarget() {
  return dynamic_cast<qvtwin::MessageTarget*>(GetQVTMainWnd());
}

CallBackFrame* MainCallBackFrame() { return dynamic_cast<CallBackFrame*>(GetQVTMainWnd()); }
