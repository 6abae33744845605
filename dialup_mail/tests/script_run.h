// A scratch folder in which a test writes fake commands and a DURVO program, compiles
// the program with dvc and runs it with dvr; the profile folder of both programs is the
// scratch folder's "config/qvt/".
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "testsupport/child_process.h"

namespace dialup_mail_test {

class ScriptFolder : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return dir_.File(name); }
  std::string Read(const std::string& name) const { return testsupport::ReadWholeFile(Path(name)); }
  bool Exists(const std::string& name) const;

  void WriteFile(const std::string& name, const std::string& text, bool executable = false) const;
  // A file of the profile folder, such as "Telefonbuch.ini".
  void WriteProfile(const std::string& name, const std::string& text) const;

  // Compiles `source` with dvc and runs it with dvr; dvr's standard output.
  std::string RunProgram(const std::string& source) const;

 private:
  // The exit code of the program, -1 when it did not start or end.
  int Start(const std::string& program, const std::vector<std::string>& words, std::string* out) const;

  testsupport::TempDir dir_;
};

}  // namespace dialup_mail_test
