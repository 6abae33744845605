// ClientKeys: the keys of one client window, the object the window owns and attaches to
// its widget so the key filter finds it. It keeps the window's copy of the global key
// table, shows a function-key list on the window's bar (SetFKeys) and hands the commands
// of keys to the window as message 4098.
//
// Threads: GUI thread only.
#pragma once

#include <functional>

#include "Qvt/keys/command_table.h"
#include "Qvt/keys/export.h"
#include "Qvt/keys/fkey_list.h"
#include "Qvt/keys/key_filter.h"
#include "platform/window/message_target.h"

class FKeyBar;
class QWidget;

class QVT_KEYS_API ClientKeys : public FunctionKeyHost {
 public:
  // window: the widget of the client window; target: receives message 4098; busy: true
  // while the window's worker has requests pending. The bar may be null.
  ClientKeys(QWidget& window, qvtwin::WindowId target, std::function<bool()> busy, FKeyBar* bar);
  ~ClientKeys() override;
  ClientKeys(const ClientKeys&) = delete;
  ClientKeys& operator=(const ClientKeys&) = delete;

  // Disables every button, takes a fresh copy of the global table, then walks the list
  // from its front binding each definition's slot and showing it on its button; so of two
  // definitions on one slot or button the one added first wins.
  void SetFKeys(const FKeyList& list);

  void SetFocusControlWidget(QWidget* widget) { focus_ = widget; }
  FKeyBar* Bar() const { return bar_; }

  const KeyTable& Keys() const override { return keys_; }
  bool IsBusy() const override { return busy_ && busy_(); }
  void SendKeyCommand(int virtualKey, int command) override;
  QWidget* FocusControlWidget() const override { return focus_; }

 private:
  QWidget& window_;
  qvtwin::WindowId target_;
  std::function<bool()> busy_;
  FKeyBar* bar_;
  QWidget* focus_ = nullptr;
  KeyTable keys_;
};
