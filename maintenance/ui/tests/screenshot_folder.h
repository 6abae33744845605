// Screenshots of windows shown while a scratch installation is the current folder: they
// are written beside the test program's other screenshots, in the folder the program
// started in, and the current folder is put back afterwards.
#pragma once

#include <QWidget>
#include <filesystem>
#include <string>

#include "platform/window/testing/gui_app.h"

namespace servuitest {

inline const std::filesystem::path& StartFolder() {
  static const std::filesystem::path folder = std::filesystem::current_path();
  return folder;
}
// Taken before any test changes the folder.
inline const bool kStartFolderTaken = !StartFolder().empty();

inline void SaveScreenshot(QWidget& widget, const std::string& name) {
  const std::filesystem::path current = std::filesystem::current_path();
  std::filesystem::current_path(StartFolder());
  qvtwin::testing::SaveScreenshot(widget, name);
  std::filesystem::current_path(current);
}

}  // namespace servuitest
