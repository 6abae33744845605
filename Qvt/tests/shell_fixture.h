// Fixtures of the shell tests: a profile folder of the test's own, window services that
// answer from a script, and the demo installation with a few more users, used on local
// files or through a table server.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Qvt/shell_services.h"
#include "Qvtappl/program/mask_ui.h"
#include "testsupport/child_process.h"
#include "testsupport/table_mode.h"

namespace shelltest {

using tabletest::TableMode;
using tabletest::TableModeName;
using tabletest::TableModeSession;

// XDG_CONFIG_HOME points at a scratch folder while it lives, so the profile is the test's.
class ProfileScope {
 public:
  ProfileScope();
  ~ProfileScope();
  ProfileScope(const ProfileScope&) = delete;
  ProfileScope& operator=(const ProfileScope&) = delete;

 private:
  testsupport::TempDir dir_;
  std::optional<std::string> saved_;
};

// Services that answer the logon from a list of forms (nullopt: cancelled) and record
// what the application object asked.
class ScriptedServices final : public ShellServices {
 public:
  bool RunLogon(LogonForm& form) override;
  void ApplyBars() override { ++barsApplied; }
  bool GetClipboardText(CString& text) override;
  void SetClipboardText(const CString& text) override { clipboard = text; }
  void CopyFocusSelection() override;
  void PasteIntoFocus() override { pasted.push_back(clipboard.value_or("")); }

  std::deque<std::optional<LogonForm>> logonReplies;
  std::vector<std::string> logonMandants;  // the client firm each logon was shown
  int barsApplied = 0;
  std::optional<CString> clipboard;
  std::optional<CString> focusSelection;   // what a copy of the focused window puts there
  std::vector<CString> pasted;
};

// Keeps the texts of the error dialogs shown while it is installed (for its lifetime).
class RecordedErrors final : public MaskUi {
 public:
  RecordedErrors() : previous_(SetMaskUi(this)) {}
  ~RecordedErrors() override { SetMaskUi(previous_); }
  std::unique_ptr<GuiModalTask> CreateLockDialog(qvtwin::MessageTarget*, const std::string&, int, QVTFile*) override {
    return nullptr;
  }
  void RecordVanished(std::int64_t, const std::string&) override {}
  void ShowError(const QVTError& error) override;

  std::vector<std::string> texts;

 private:
  MaskUi* previous_;
};

// A user record beside the demo's.
struct ExtraUser {
  const char* id;
  const char* name;
  const char* levels;
  const char* number;
  int saveSettings;
  int statusBar;
  const char* clerk;  // "ussachbearb"
};

// Users "ute" (remembers herself, no status bar, clerk "Ute Sachbearb") and "max"
// (remembers nothing).
extern const ExtraUser kExtraUsers[2];

// The demo installation in a scratch folder with the extra users, the folder "12" of
// client firm 12 and the table mode of the test; the engine's paths point at it.
class ShellInstallation {
 public:
  explicit ShellInstallation(TableMode mode);
  ~ShellInstallation();
  const std::string& Folder() const { return dir_.path(); }
  // The main folder as the engine holds it (with its trailing separator).
  std::string MainPath() const { return dir_.path() + "/"; }

 private:
  testsupport::TempDir dir_;
  std::unique_ptr<TableModeSession> session_;
};

// A zero-terminated text buffer's text (up to its size).
template <std::size_t N>
std::string BufferText(const char (&buffer)[N]) {
  std::size_t n = 0;
  while (n < N && buffer[n] != 0) ++n;
  return std::string(buffer, n);
}

// Writes text as the file's whole content (bytes as given).
void WriteFile(const std::string& path, const std::string& text);
std::string ReadFile(const std::string& path);

}  // namespace shelltest
