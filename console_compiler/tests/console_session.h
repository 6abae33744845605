// Runs the console programs of the build in a scratch folder, as a person would type
// them there: standard output and error captured apart, standard input given.
#pragma once

#include <string>
#include <vector>

#include "testsupport/child_process.h"

namespace console_test {

struct ConsoleResult {
  int exit_code = -1;
  std::string out;
  std::string err;
};

class ConsoleSession {
 public:
  // Writes a file of the scratch folder.
  void Write(const std::string& name, const std::string& text) const;
  bool Exists(const std::string& name) const;
  std::string Read(const std::string& name) const { return testsupport::ReadWholeFile(dir_.File(name)); }
  const std::string& Folder() const { return dir_.path(); }
  // Copies every file of the other session's folder here, each with its modification
  // time, so that what was compiled there stays as new against its source as it was.
  void TakeFilesOf(const ConsoleSession& prepared) const;

  // Runs "dvc" or "dvr" of the build with the words; `input` is its standard input.
  // `environment` holds "NAME=value" entries added to the program's environment.
  ConsoleResult Run(const std::string& program, const std::vector<std::string>& words,
                    const std::string& input = "", const std::vector<std::string>& environment = {}) const;

 private:
  testsupport::TempDir dir_;
};

}  // namespace console_test
