// A demo installation in a folder of its own, with a profile folder of its own, for
// starting the program on it; the current folder is put back afterwards.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "testsupport/child_process.h"

namespace programtest {

class DemoInstallation {
 public:
  DemoInstallation();
  ~DemoInstallation();
  DemoInstallation(const DemoInstallation&) = delete;
  DemoInstallation& operator=(const DemoInstallation&) = delete;

  const std::string& Folder() const { return folder_.path(); }
  const std::string& ProfileHome() const { return profile_.path(); }
  // The profile file's value ("" when missing).
  std::string ProfileValue(const char* section, const char* name) const;
  // Writes a sealed hand-over of the user as a predecessor program does.
  void WriteHandOver(const char* userId);
  // Sets a field of the user's record.
  void SetUserField(const char* userId, const char* field, const char* value);

 private:
  testsupport::TempDir folder_;
  testsupport::TempDir profile_;
  std::optional<std::string> savedHome_;
  std::filesystem::path savedFolder_;
};

}  // namespace programtest
