// A demo installation in a folder of its own, with a profile folder of its own, for
// starting the program on it; the current folder is put back afterwards. Its users are
// the demo's own; the one at the program ends it when asked (DemoUserEnds).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "Qvt/hand_over.h"
#include "Qvt/program/tests/program_run.h"
#include "Qvt/program/tests/program_windows.h"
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
  // A hand-over of the user as a predecessor program makes it.
  HandOverChannel MakeHandOver(const char* userId);
  // Offers a hand-over of the user to the next start in this process, as a predecessor's
  // start would (the environment names its channel). One not taken is withdrawn at the end.
  void WriteHandOver(const char* userId);
  // Sets a field of the user's record.
  void SetUserField(const char* userId, const char* field, const char* value);

 private:
  testsupport::TempDir folder_;
  testsupport::TempDir profile_;
  std::optional<std::string> savedHome_;
  std::filesystem::path savedFolder_;
  int offeredHandOver_ = -1;
  DemoUserEnds endsWhenAsked_;
};

// A test that starts the program on a demo installation of its own.
class DemoProgramTest : public ::testing::Test {
 protected:
  void SetUp() override { PrepareProgramTest(); }
  DemoInstallation installation_;
};

}  // namespace programtest
