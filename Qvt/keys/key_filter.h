// The key filter: navigation keys, Enter, Tab, Esc and F2 to F12 become command numbers
// of the enclosing client window instead of reaching the focused control. A window takes
// part by attaching a FunctionKeyHost to its widget (ClientKeys is the usual one); the
// filter walks from the widget that has the key up its parents to the first host.
//
// Threads: GUI thread only.
#pragma once

#include <cstdint>

#include "Qvt/frames/key_seams.h"
#include "Qvt/keys/command_table.h"
#include "Qvt/keys/export.h"

class QWidget;


// What the filter needs from a client window.
class QVT_KEYS_API FunctionKeyHost {
 public:
  virtual ~FunctionKeyHost();
  // The window's own key table.
  virtual const KeyTable& Keys() const = 0;
  // True while the window has requests pending for its worker.
  virtual bool IsBusy() const = 0;
  // Delivers the command of a key (message 4098 to the window).
  virtual void SendKeyCommand(int virtualKey, int command) = 0;
  // The widget of the window's focus control; null when no control has the focus.
  virtual QWidget* FocusControlWidget() const = 0;
};

// Makes the widget a client window for the filter; null detaches.
QVT_KEYS_API void AttachKeyHost(QWidget& window, FunctionKeyHost* host);
// The host of the widget or of its nearest ancestor that has one; null when none.
QVT_KEYS_API FunctionKeyHost* FindKeyHost(const QWidget* widget);

// Whether the enclosing client window has requests pending; false without one.
QVT_KEYS_API bool IsClientWndBusy(const QWidget* widget);

// Whether the filter takes the key, and the command it gives (0: swallowed). Changes
// nothing.
struct KeyDecision {
  bool taken = false;
  int command = 0;
};
QVT_KEYS_API KeyDecision ClassifyFunctionKey(const QWidget* widget, int virtualKey, bool shift, bool ctrl);

// The filter: true when the key is taken (and its command, if any, sent). The overload
// without modifier states reads them from the keyboard.
QVT_KEYS_API bool TranslateFunctionKey(QWidget* widget, int virtualKey, bool shift, bool ctrl);
QVT_KEYS_API bool TranslateFunctionKey(QWidget* widget, int virtualKey);
