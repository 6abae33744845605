// CallBackFrame: marshalling through the GUI thread's calls, which run the handler there
// (directly when called there) and hand its exception back to the caller. The frame's id
// stands for the frame on the way: the frame is destroyed on the GUI thread, so a frame
// that still has its id there is still there.
#include "Qvtappl/ui/callback_frame.h"

#include <utility>

#include "Qvtappl/program/main_window.h"
#include "Qvtappl/ui/error_message.h"
#include "Qvtappl/ui/fatal_exit.h"
#include "platform/window/gui_thread.h"

std::intptr_t CallBackFrame::Call(int code, void* a, void*) {
  if (code == kCallRunHere) {
    auto* target = static_cast<CallMeBack*>(a);
    return IsValidCallMeBack(target) ? target->Call(kCallRunHere, a, nullptr) : 0;
  }
  return RunHere([this, code, a] { return OnCallBack(code, a); });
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

std::intptr_t CallBackFrame::OnCallBack(int code, void* a) {
  switch (code) {
    case kCallFatalEnd:
      EndProcessAfterShutdown();
    case kCallRun:
    case kCallRunModal: {
      auto* target = static_cast<CallMeBack*>(a);
      if (!IsValidCallMeBack(target)) return 0;
      if (code == kCallRun) return target->Call(code, a, nullptr);
      struct ModalCount {
        int& count;
        explicit ModalCount(int& c) : count(c) { ++count; }
        ~ModalCount() { --count; }
      } counted(modal_callbacks_);
      return target->Call(code, a, nullptr);
    }
    default:
      return reinterpret_cast<std::intptr_t>(a);
  }
}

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
