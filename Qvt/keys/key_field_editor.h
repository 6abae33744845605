// The key field editor: the user enters a record's key field by field before the record
// maintenance reads or creates the record. F10 and F4 step to the previous and next key,
// F2 takes the field's value and moves on along the key (a field flagged 16 continues
// with the field that follows it in the record layout, unless that one ends the key), or
// hands the key to the application (request 16 to its worker).
//
// KeyFieldEditorWindow is the client window that shows the mask's key editor group and
// feeds its key commands (message 4098) to the editor.
//
// Threads: GUI thread.
#pragma once

#include <QRect>
#include <functional>
#include <memory>

#include "Qvt/frames/client_wnd.h"
#include "Qvt/keys/client_keys.h"
#include "Qvt/keys/export.h"
#include "Qvt/keys/mask_key_mode.h"

class QVT_KEYS_API KeyFieldEditor : public MaskKeyMode {
 public:
  using MaskKeyMode::MaskKeyMode;

  // The key becomes current with its first field, which the application focuses.
  void SetKey(int key);
  // Takes the place of entering key mode.
  void StartKeyMode(int key) override { SetKey(key); }
  // Message 4098; answers 1.
  int OnKeyCommand(int virtualKey, int command) override;

 private:
  void TakeField(int virtualKey, int command);
  // To the key's first field, highlighted and focused; a beep when there is no such key.
  void StepToKey(int key);
};

class QVT_KEYS_API KeyFieldEditorWindow : public QVTClientWnd {
 public:
  // Draws the key editor group's items: the whole group or those meeting the update area.
  using GroupPainter = std::function<void(QPainter& painter, const QRect& update, bool whole)>;

  KeyFieldEditorWindow(MaskKeyHost& host, GroupPainter painter);
  ~KeyFieldEditorWindow() override;

  // Title, and a size that shows the group's rectangle (device units) with half a
  // character cell of margin on the left and top.
  void CreateAppWindow(const QString& title, const QRect& groupBounds, QSize cell);
  // Set by the application object: closes the application once the worker has gone.
  void SetCloseApplication(std::function<void()> close) { close_application_ = std::move(close); }

  KeyFieldEditor& Editor() { return *editor_; }
  ClientKeys& Keys() { return *keys_; }

  std::intptr_t OnMessage(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) override;

 protected:
  bool StopWorker() override;
  void PaintContent(QPainter& painter, const QRect& update) override;

 private:
  std::unique_ptr<ClientKeys> keys_;
  std::unique_ptr<KeyFieldEditor> editor_;
  GroupPainter painter_;
  std::function<void()> close_application_;
};
