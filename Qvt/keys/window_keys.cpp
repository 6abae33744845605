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
  bool FilterKey(QVTClientWnd& window, int virtualKey, bool /*alt*/) override {
    return TranslateFunctionKey(window.Widget(), virtualKey);
  }
};

// The lines of a key description text, one per key.
std::vector<std::string> KeyLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  while (from <= text.size()) {
    std::size_t end = text.find('\n', from);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(from, end - from);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines.push_back(std::move(line));
    from = end + 1;
  }
  return lines;
}

// The mask window and its application as the key mode sees them. The keys, their fields
// and the fields' flags and values come from the main mask of the running application;
// a window without one (a stand-in) answers as a mask without keys.
class AppWindowKeyHost final : public MaskKeyHost {
 public:
  explicit AppWindowKeyHost(QVTAppWindow& window) : window_(window) {}

  CallMeBack* FocusControl() override { return window_.FocusControl(); }
  void ClearFocusControl() override { window_.ClearFocusControl(); }
  void FocusWindow() override { window_.setFocus(Qt::OtherFocusReason); }
  // The field controls come with the record maintenance; until then the window keeps
  // the focus.
  void FocusField(const std::string& /*field*/) override {}
  int KeyCount() override { return static_cast<int>(Keys().size()); }
  std::string KeyDescription(int key) override {
    const std::vector<std::string> keys = Keys();
    return key >= 1 && key <= static_cast<int>(keys.size()) ? keys[static_cast<std::size_t>(key - 1)] : std::string();
  }
  void SetFieldHighlight(const std::string& field, bool on) override { window_.SetFieldHighlight(field, on); }
  void EnableControls(const std::string& /*field*/) override {}
  int FieldFlags(const std::string& field) override {
    const DField* found = Field(field);
    return found != nullptr ? static_cast<int>(found->GetFlags()) : 0;
  }
  std::string NextFieldInLayout(const std::string& field) override {
    QVTMask* mask = MainMask();
    const DField* found = Field(field);
    if (mask == nullptr || found == nullptr) return {};
    for (std::int32_t index = 0; index + 1 < mask->FieldCount(); ++index) {
      if (mask->FieldAt(index) != found) continue;
      const DField* next = mask->FieldAt(index + 1);
      return next != nullptr ? std::string(next->Symbol().GetData(), static_cast<std::size_t>(next->Symbol().Len()))
                             : std::string();
    }
    return {};
  }
  bool FieldIsSet(const std::string& field) override {
    const DField* found = Field(field);
    return found != nullptr && !found->IsEmpty();
  }
  int PositionCount() override { return 0; }

  int ShownPage() override { return App() != nullptr ? App()->GetCurrentPage() : 0; }
  int FindPage(int page, int direction) override { return App() != nullptr ? App()->FindPage(direction, page) : 0; }
  void ShowPage(int page) override { window_.OnPageMessage(page); }
  std::string FirstEditableField(int /*page*/) override { return {}; }

  int Kind() override { return App() != nullptr ? App()->Kind() : 0; }
  bool MayWriteTable() override { return App() != nullptr && App()->IsEditMode(); }
  bool IsExtendedFile() override { return false; }
  bool HasPositionsOpen() override { return false; }
  void BuildPageKeys(int /*page*/, FKeyList& /*list*/) override {}
  void BuildKeyEditorKeys(int /*page*/, FKeyList& /*list*/) override {}

  void PostKeyRequest(int virtualKey, int command) override {
    if (App() != nullptr) App()->PostRequest(kRequestRunAlways, kRequestKeyCommand, virtualKey, command);
  }
  void KickIdle() override { KickIdleProcessing(); }

 private:
  WindowApp* App() const { return window_.GetApp(); }
  QVTMask* MainMask() const {
    QVTApp* running = App() != nullptr ? App()->Running() : nullptr;
    return running != nullptr ? running->MaskAt(1) : nullptr;
  }
  std::vector<std::string> Keys() const {
    QVTMask* mask = MainMask();
    return mask != nullptr ? KeyLines(mask->KeyText()) : std::vector<std::string>();
  }
  DField* Field(const std::string& field) const {
    QVTMask* mask = MainMask();
    return mask != nullptr && !field.empty() ? mask->FieldLink(field.c_str()) : nullptr;
  }

  QVTAppWindow& window_;
};

class MaskKeyModeHandler final : public KeyModeHandler {
 public:
  explicit MaskKeyModeHandler(MaskKeyMode& mode) : mode_(mode) {}
  bool IsKeyMode() const override { return mode_.InKeyMode(); }
  void StartKeyMode(int key) override { mode_.StartKeyMode(key); }
  void LeaveKeyMode() override { mode_.LeaveKeyMode(); }
  bool OnKeyModeCommand(QVTAppWindow& /*window*/, int command) override { return mode_.OnKeyModeCommand(command); }
  void BuildFunctionKeys(QVTAppWindow& /*window*/, int page) override { mode_.BuildFunctionKeys(page); }

 private:
  MaskKeyMode& mode_;
};

class ClientWindowKeys : public WindowKeys {
 public:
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
    if (auto* appWindow = dynamic_cast<QVTAppWindow*>(&window)) return std::make_unique<AppWindowKeys>(*appWindow);
    return std::make_unique<ClientWindowKeys>(window);
  });
}
