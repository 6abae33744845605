// The ten shortcut texts: read from the user's "SHORTKEY.TXT" at their first use in a
// run, written whole at every store, and moved over the clipboard and the focused
// window through the window program's services.
#include <cstdint>

#include "Qvt/qvt_app.h"
#include "Qvt/shell_services.h"
#include "Qvtappl/program/error_display.h"
#include "Qvtappl/program/user_filename.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/files/file_handle.h"
#include "platform/text/codepage.h"

namespace {

// A larger file is no shortcut file of ours: it is not read.
constexpr std::int64_t kShortcutFileLimit = 16 * 1024 * 1024;

const std::string& ShortcutSaveFailedText() {
  static const std::string text =
      platform::FromUtf8(platform::CodePage::k1252, "Tastaturkürzel können nicht abgespeichert werden");
  return text;
}

bool IsShortcutSlot(int slot) { return slot >= 0 && slot < kShortcutSlots; }

}  // namespace

void CQVTApp::LoadShortcutTexts() {
  const CString path = BuildUserFilename(kShortcutFileName);
  if (path.empty()) return;
  std::string bytes;
  try {
    FileHandle file;
    // Exclusive: a file another program is writing is not read half-written.
    if (file.Open(path.c_str(), FileHandle::kShareExclusive, 1024, true) != FileHandle::kOpened) return;
    const std::int64_t size = file.FileSize();
    if (size > kShortcutFileLimit) return;
    bytes.resize(static_cast<std::size_t>(size));
    const int got = file.FRead(bytes.data(), static_cast<int>(size), 0);
    bytes.resize(static_cast<std::size_t>(got));
    file.Close();
  } catch (const QVTError&) {
    return;  // unreadable: the texts stay, the next use tries again
  }
  DecodeShortcutFile(bytes, shortcuts_);
  shortcutsLoaded_ = true;
}

void CQVTApp::SaveShortcutTexts() {
  const CString path = BuildUserFilename(kShortcutFileName);
  if (path.empty()) {
    ShowErrorDialog(ShortcutSaveFailedText().c_str());
    return;
  }
  const std::string bytes = EncodeShortcutFile(shortcuts_);
  try {
    FileHandle file;
    file.BSave(path.c_str(), bytes.data(), static_cast<int>(bytes.size()));
    file.Close();
  } catch (const QVTError&) {
    ShowErrorDialog(ShortcutSaveFailedText().c_str());
  }
}

void CQVTApp::OnPasteShortcut(int slot) {
  if (!IsShortcutSlot(slot)) return;
  if (!shortcutsLoaded_) LoadShortcutTexts();
  const CString& text = shortcuts_[static_cast<std::size_t>(slot)];
  if (text.empty() || services_ == nullptr) return;
  services_->SetClipboardText(text);
  services_->PasteIntoFocus();
}

void CQVTApp::OnStoreShortcut(int slot) {
  if (!IsShortcutSlot(slot) || services_ == nullptr) return;
  services_->CopyFocusSelection();
  CString text;
  if (!services_->GetClipboardText(text)) return;
  // The other nine slots keep what the file holds.
  if (!shortcutsLoaded_) LoadShortcutTexts();
  shortcuts_[static_cast<std::size_t>(slot)] = text;
  SaveShortcutTexts();
}
