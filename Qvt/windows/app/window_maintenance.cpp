#include "Qvt/windows/app/window_maintenance.h"

#include <QPointer>

#include "Qvt/frames/key_seams.h"
#include "Qvt/frames/qvt_app_window.h"
#include "Qvt/frames/tab_wnd.h"
#include "Qvt/keys/client_keys.h"
#include "Qvt/keys/key_field_editor.h"
#include "Qvt/keys/key_filter.h"
#include "Qvt/frames/window_app.h"
#include "platform/window/gui_thread.h"
#include "platform/window/text.h"

namespace {

// Runs fn on the GUI thread for a window that may go meanwhile.
template <typename Fn>
std::intptr_t OnGui(QVTAppWindow& window, Fn fn) {
  if (qvtwin::IsGuiThread()) return fn(window);
  return qvtwin::RunOnGuiThread([target = QPointer<QVTAppWindow>(&window), fn]() -> std::intptr_t {
    return target.isNull() ? 0 : fn(*target);
  });
}

}  // namespace

WindowMaintenance::WindowMaintenance(QVTAppWindow& window) : window_(window) {}

void WindowMaintenance::SetFKeys(const std::vector<int>& commands) {
  OnGui(window_, [this, commands](QVTAppWindow& window) -> std::intptr_t {
    list_.Clear();
    // The list shows its newest entry first: add from the back so the first given leads.
    for (auto at = commands.rbegin(); at != commands.rend(); ++at) list_.Add(GetFKeyDef(*at));
    if (auto* keys = dynamic_cast<ClientKeys*>(FindKeyHost(window.Widget()))) keys->SetFKeys(list_);
    return 0;
  });
  // Shown once the bar shows them: a caller that waits for Shown() finds the labels there.
  std::lock_guard hold(mutex_);
  shown_ = commands;
}

std::vector<int> WindowMaintenance::PageKeys(int page) {
  const int count = static_cast<int>(OnGui(window_, [](QVTAppWindow& window) -> std::intptr_t {
    return window.GetApp() != nullptr ? window.GetApp()->GetPageCount() : 0;
  }));
  std::vector<int> keys;
  if (page > 1) keys.push_back(shellcmd::kPageUp);
  if (page < count) keys.push_back(shellcmd::kPageDown);
  return keys;
}

void WindowMaintenance::ShowPageKeys(int page, const std::vector<int>& commands) {
  OnGui(window_, [page](QVTAppWindow& window) -> std::intptr_t {
    // The maintenance has left key entry: the keys are the fields' again, and the page
    // shown is the one asked for, or the nearest the user's level may see.
    window.GotoPageOf(page, nullptr);
    return 0;
  });
  SetFKeys(commands);
}

void WindowMaintenance::ShowKeyEntry(int keyNumber, const std::vector<int>& commands) {
  // The key field editor goes to the key's first field; a mask window enters key mode
  // on the key, its key fields highlighted.
  OnGui(window_, [keyNumber](QVTAppWindow& window) -> std::intptr_t {
    if (auto* editor = dynamic_cast<KeyFieldEditorWindow*>(&window)) {
      if (keyNumber > 0) editor->Editor().SetKey(keyNumber);
    } else {
      window.StartKeyMode(keyNumber);
    }
    return 0;
  });
  SetFKeys(commands);
}

int WindowMaintenance::KeyNumber() const {
  return static_cast<int>(OnGui(window_, [](QVTAppWindow& window) -> std::intptr_t {
    if (auto* editor = dynamic_cast<KeyFieldEditorWindow*>(&window)) return editor->Editor().CurrentKey();
    const KeyModeHandler* keyMode = window.KeyMode();
    return keyMode != nullptr && keyMode->IsKeyMode() ? keyMode->CurrentKey() : 0;
  }));
}

void WindowMaintenance::SetStatusText(const CString& text) {
  std::lock_guard hold(mutex_);
  status_ = text;
}

CString WindowMaintenance::StatusText() const {
  std::lock_guard hold(mutex_);
  return status_;
}

std::vector<int> WindowMaintenance::Shown() const {
  std::lock_guard hold(mutex_);
  return shown_;
}

void WindowMaintenance::EnableTabs(bool enable) {
  OnGui(window_, [enable](QVTAppWindow& window) -> std::intptr_t {
    if (window.Tabs() != nullptr) window.Tabs()->setEnabled(enable);
    return 0;
  });
}

CString WindowMaintenance::BaseTitle() const {
  CString title;
  OnGui(window_, [&title](QVTAppWindow& window) -> std::intptr_t {
    if (window.GetApp() != nullptr) title = window.GetApp()->Title();
    return 0;
  });
  return title;
}

void WindowMaintenance::SetTitle(const CString& title) {
  OnGui(window_, [title](QVTAppWindow& window) -> std::intptr_t {
    window.setWindowTitle(qvtwin::ToQString(title));
    return 0;
  });
}

FieldControl* WindowMaintenance::FocusControl() const {
  FieldControl* focus = nullptr;
  OnGui(window_, [&focus](QVTAppWindow& window) -> std::intptr_t {
    focus = window.FocusControl();
    return 0;
  });
  return focus;
}
