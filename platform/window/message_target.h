// Windows that take private messages by number, as the system's windows talk to each
// other: SendMessage runs the target's handler on the GUI thread and returns its answer
// (from another thread the caller waits, and an exception thrown by the handler is thrown
// again in the caller); PostMessage queues the message and returns. Targets are named by
// a WindowId from a registry of live targets, so a message to a window that is gone is
// answered 0 (send) or dropped (post) instead of reaching freed memory. Qt-free header.
#pragma once

#include <cstdint>

#include "platform/window/export.h"

class QWidget;

namespace qvtwin {

using WindowId = std::uint32_t;  // 0 is no window

// Standard messages that controls send their owners.
enum : std::uint32_t {
  kWmClose = 0x0010,        // close the window (again), on the GUI thread
  kWmNotify = 0x004E,       // wparam the sender's control id, lparam the notification code
  kWmKeyDown = 0x0100,      // wparam the virtual-key code of a key the control passes on
  kWmSysKeyDown = 0x0104,   // as kWmKeyDown, for a key pressed with Alt
};

// The base of everything that takes messages. Construct and destroy on the GUI thread;
// the id is valid from construction to destruction.
class QVTWINDOW_API MessageTarget {
 public:
  MessageTarget();
  virtual ~MessageTarget();
  MessageTarget(const MessageTarget&) = delete;
  MessageTarget& operator=(const MessageTarget&) = delete;

  WindowId Id() const { return id_; }

  // Runs on the GUI thread for every message sent or posted to this target.
  virtual std::intptr_t OnMessage(std::uint32_t message, std::uintptr_t wparam,
                                  std::intptr_t lparam) = 0;
  // The widget that stands for this target (owner of its dialogs); null when none.
  virtual QWidget* Widget() { return nullptr; }

 private:
  WindowId id_;
};

// From any thread. 0 when the target does not exist (any more); throws what the handler
// threw (see gui_thread.h).
QVTWINDOW_API std::intptr_t SendMessage(WindowId target, std::uint32_t message,
                                        std::uintptr_t wparam, std::intptr_t lparam);
// From any thread; false when there is no GUI thread. A message for a target that is gone
// when the GUI thread takes it is dropped.
QVTWINDOW_API bool PostMessage(WindowId target, std::uint32_t message, std::uintptr_t wparam,
                               std::intptr_t lparam);
// True while the target exists.
QVTWINDOW_API bool IsWindow(WindowId target);

}  // namespace qvtwin
