// How the key tables plug into the application windows. ClientKeyFilter sees every key
// pressed in a client window (but Shift and Ctrl; Alt+F10 as F10) before anything else
// does, answers whether it took the key, and sends the key's command back to the window
// as message 4098 (kMsgKeyCommand) when it has one. KeyModeHandler is a mask window's
// record key selection and its function keys per mode: in key mode the window's key
// commands go to it first, and it fills the function-key bar for every page shown.
// WindowKeys holds both for one window, made by the key tables' factory when the window
// is created.
//
// Threads: the GUI thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "Qvt/frames/export.h"

// Message a client window receives for a key that gives a command: wParam the virtual
// key, lParam the command.
inline constexpr std::uint32_t kMsgKeyCommand = 4098;

class QVTClientWnd;
class QVTAppWindow;

class QVT_FRAMES_API ClientKeyFilter {
 public:
  virtual ~ClientKeyFilter();
  // True when the key was taken.
  virtual bool FilterKey(QVTClientWnd& window, int virtualKey, bool alt) = 0;
};

class QVT_FRAMES_API KeyModeHandler {
 public:
  virtual ~KeyModeHandler();
  virtual bool IsKeyMode() const = 0;
  // The key the user is in (the key path the window reports as selected); 0 for none.
  virtual int CurrentKey() const { return 0; }
  // Enters key mode on the key (below 1: the window only takes the focus).
  virtual void StartKeyMode(int /*key*/) {}
  // A page is about to be shown without key mode (GotoPageOf).
  virtual void LeaveKeyMode() = 0;
  // The window turned to page in key mode: on page 1 the current key field is focused.
  virtual void PageTurned(int /*page*/) {}
  // A key command in key mode; true when it was taken.
  virtual bool OnKeyModeCommand(QVTAppWindow& window, int command) = 0;
  // The function keys of the page: the window's bar (QVTClientWnd::FKeys) and key slots.
  virtual void BuildFunctionKeys(QVTAppWindow& window, int page) = 0;
};

// The keys a client window owns while it is open: its key filter and, for a mask window,
// its key mode. The key tables make them for each window (SetWindowKeysFactory); without
// a factory a window has none.
class QVT_FRAMES_API WindowKeys {
 public:
  virtual ~WindowKeys();
  virtual ClientKeyFilter* Filter() { return nullptr; }
  virtual KeyModeHandler* KeyMode() { return nullptr; }
};

using WindowKeysFactory = std::function<std::unique_ptr<WindowKeys>(QVTClientWnd&)>;
// Installs the factory (empty: none); the previous one is answered.
QVT_FRAMES_API WindowKeysFactory SetWindowKeysFactory(WindowKeysFactory factory);
// The keys of a window from the installed factory; null without one.
QVT_FRAMES_API std::unique_ptr<WindowKeys> MakeWindowKeys(QVTClientWnd& window);
