// ClientKeyRouting: where the keys of a client window go. Every key pressed in the window
// goes to the key tables' filter first (but Shift and Ctrl; Alt+F10 counts as F10); a key
// command the window does not serve goes on to its owner window as message 4098. The
// window's own keys (WindowKeys, from the key tables' factory) are made when the window is
// created and kept until it drops them.
//
// Threads: the GUI thread.
#pragma once

#include <cstdint>
#include <memory>

#include "Qvt/frames/export.h"
#include "Qvt/frames/key_seams.h"
#include "platform/window/message_target.h"

class QVTClientWnd;

class QVT_FRAMES_API ClientKeyRouting {
 public:
  explicit ClientKeyRouting(QVTClientWnd& window);
  ~ClientKeyRouting();
  ClientKeyRouting(const ClientKeyRouting&) = delete;
  ClientKeyRouting& operator=(const ClientKeyRouting&) = delete;

  // The window that takes the key commands the window does not serve; 0: none.
  void SetOwnerTarget(qvtwin::WindowId owner) { owner_ = owner; }
  // The key tables' filter (null: none); it must outlive the window or be reset.
  void SetKeyFilter(ClientKeyFilter* filter) { filter_ = filter; }
  // Makes the window's own keys (MakeWindowKeys) and takes their filter; answers them
  // (null without a factory).
  WindowKeys* Install();
  WindowKeys* Keys() const { return keys_.get(); }
  // Drops the window's keys (a derived window before the parts they use go).
  void Drop();
  // A key pressed in the window: true when the filter took it.
  bool PreTranslateKey(int virtualKey, bool alt);
  // Message 4098 to the owner window: its answer; 0 without an owner.
  std::intptr_t PassToOwner(int virtualKey, int command) const;

 private:
  QVTClientWnd& window_;
  qvtwin::WindowId owner_ = 0;
  ClientKeyFilter* filter_ = nullptr;
  std::unique_ptr<WindowKeys> keys_;
};
