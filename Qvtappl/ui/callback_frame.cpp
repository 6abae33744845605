// CallBackFrame: marshalling through SendMessage, which runs the handler on the GUI thread
// (directly when called there) and hands its exception back to the caller.
#include "Qvtappl/ui/callback_frame.h"

#include "Qvtappl/program/main_window.h"
#include "Qvtappl/ui/error_message.h"
#include "Qvtappl/ui/fatal_exit.h"

std::intptr_t CallBackFrame::Call(int code, void* a, void*) {
  if (code == kCallRunHere) {
    auto* target = static_cast<CallMeBack*>(a);
    return IsValidCallMeBack(target) ? target->Call(kCallRunHere, a, nullptr) : 0;
  }
  return qvtwin::SendMessage(Id(), kMsgCallBack, static_cast<std::uintptr_t>(code),
                             reinterpret_cast<std::intptr_t>(a));
}

std::intptr_t CallBackFrame::OnMessage(std::uint32_t message, std::uintptr_t wparam,
                                       std::intptr_t lparam) {
  if (message == kMsgCallBack)
    return OnCallBack(static_cast<int>(wparam), reinterpret_cast<void*>(lparam));
  if (message == kMsgShowMessage) {
    ShowMessage(static_cast<int>(static_cast<std::intptr_t>(wparam)),
                reinterpret_cast<const char*>(lparam));
    return 1;
  }
  return 0;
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
