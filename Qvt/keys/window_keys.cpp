// The keys of the client windows: ClientKeys, the key filter of the window and the key
// mode of a mask window over the window and its application.
#include "Qvt/keys/window_keys.h"

#include <memory>
#include <string>
#include <vector>

#include "Qvt/app/qvt_app.h"
#include "Qvt/frames/client_wnd.h"
#include "Qvt/frames/qvt_app_window.h"
#include "Qvt/keys/client_keys.h"
#include "Qvt/keys/app_window_key_host.h"
#include "Qvt/keys/fkey_bar.h"
#include "Qvt/keys/key_filter.h"
#include "Qvt/keys/mask_key_host.h"
#include "Qvt/keys/mask_key_mode.h"
#include "Qvt/frames/window_app.h"
#include "Qvt/worker/qvt_thread.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/mask/qvt_mask.h"

namespace {

// Keys that reach the window itself go through the key tables as well.
class WindowKeyFilter final : public ClientKeyFilter {
 public:
  // Alt makes no difference here: the key goes to TranslateFunctionKey with the window's widget,
  // and its answer is passed on unchanged.
  bool FilterKey(QVTClientWnd& window, int virtualKey, bool /*alt*/) override {
    return TranslateFunctionKey(window.Widget(), virtualKey);
  }
};

// Forwards the window's key-mode calls to a MaskKeyMode that it only refers to, so the mode must
// outlive it.
class MaskKeyModeHandler final : public KeyModeHandler {
 public:
  explicit MaskKeyModeHandler(MaskKeyMode& mode) : mode_(mode) {}
  bool IsKeyMode() const override { return mode_.InKeyMode(); }
  int CurrentKey() const override { return mode_.CurrentKey(); }
  void StartKeyMode(int key) override { mode_.StartKeyMode(key); }
  void LeaveKeyMode() override { mode_.LeaveKeyMode(); }
  // Only a return to page 1 moves the focus into the key field; other pages leave it alone.
  void PageTurned(int page) override {
    if (page == 1) mode_.FocusKeyField();
  }
  bool OnKeyModeCommand(QVTAppWindow& /*window*/, int command) override { return mode_.OnKeyModeCommand(command); }
  void BuildFunctionKeys(QVTAppWindow& /*window*/, int page) override { mode_.BuildFunctionKeys(page); }

 private:
  MaskKeyMode& mode_;
};

class ClientWindowKeys : public WindowKeys {
 public:
  // The lambda reads the pending count each time it is called and refers to the window, so it must
  // not be called once the window is gone.
  explicit ClientWindowKeys(QVTClientWnd& window)
      : keys_(*window.Widget(), window.Id(), [&window] { return window.GetPendingCount() > 0; }, window.FKeys()) {}
  ClientKeyFilter* Filter() override { return &filter_; }
  ClientKeys& Keys() { return keys_; }

 private:
  WindowKeyFilter filter_;
  ClientKeys keys_;
};

class AppWindowKeys final : public ClientWindowKeys {
 public:
  // The order counts: the base makes Keys() usable first, then host_, mode_ and handler_ are built
  // in the order they are declared, each on the one before. Reordering the members would hand out
  // references to unbuilt objects.
  explicit AppWindowKeys(QVTAppWindow& window)
      : ClientWindowKeys(window), host_(window), mode_(host_, &Keys()), handler_(mode_) {}
  KeyModeHandler* KeyMode() override { return &handler_; }

 private:
  AppWindowKeyHost host_;
  MaskKeyMode mode_;
  MaskKeyModeHandler handler_;
};

}  // namespace

void InstallWindowKeys() {
  SetWindowKeysFactory([](QVTClientWnd& window) -> std::unique_ptr<WindowKeys> {
    // An application window is a client window too, so the narrower type is tried first; otherwise
    // it would get keys without the key mode.
    if (auto* appWindow = dynamic_cast<QVTAppWindow*>(&window)) return std::make_unique<AppWindowKeys>(*appWindow);
    return std::make_unique<ClientWindowKeys>(window);
  });
}
