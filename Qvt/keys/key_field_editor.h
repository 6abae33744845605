// The key field editor: the user enters a record's key field by field before the record
// maintenance reads or creates the record. F10 and F4 step to the previous and next key,
// F2 takes the field's value and moves on along the key (a field flagged 16 continues
// with the field that follows it in the record layout, unless that one ends the key), or
// hands the key to the application (request 16 to its worker).
//
// KeyFieldEditorWindow is the application window of a key editor: it shows the mask's key
// editor group and feeds its key commands (message 4098) to the editor.
//
// Threads: GUI thread.
#pragma once

#include <memory>

#include "Qvt/frames/app_window.h"
#include "Qvt/keys/export.h"
#include "Qvt/keys/mask_key_mode.h"

class QVT_KEYS_API KeyFieldEditor : public MaskKeyMode {
 public:
  using MaskKeyMode::MaskKeyMode;

  // The key becomes current with its first field, which the application focuses (the
  // record maintenance's key entry, WindowMaintenance::ShowKeyEntry).
  void SetKey(int key);
  // Message 4098 to the key editor's window; answers 1.
  int OnKeyCommand(int virtualKey, int command);

 private:
  void TakeField(int virtualKey, int command);
  // To the key's first field, highlighted and focused; a beep when there is no such key.
  void StepToKey(int key);
};

// The key editor's window: an application window that shows only the key editor group of
// its application's mask (WindowApp::ShowKeyEditorGroup), without tabs or scroll bar,
// whose key commands (message 4098) go to the key field editor over the window and its
// running application.
class QVT_KEYS_API KeyFieldEditorWindow : public AppWindow {
 public:
  explicit KeyFieldEditorWindow(WindowApp* app);
  ~KeyFieldEditorWindow() override;

  KeyFieldEditor& Editor() { return *editor_; }

  std::intptr_t OnKeyCommand(int virtualKey, int command) override;

 private:
  std::unique_ptr<MaskKeyHost> host_;
  std::unique_ptr<KeyFieldEditor> editor_;
};
