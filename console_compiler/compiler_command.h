// dvc's command line: options are read as long as a word is one (dvcommon/console_words.h:
// an absolute path is a file name, an unknown option is passed over); every later word is
// a source file. Words are 1252 text; reading them has no effect of its own. What must
// happen in the order of the words (the usage printed, a list or error file created,
// which may fail and end the run) comes back as steps; the switches and the output
// folder as plain settings.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace dvc {

struct CompilerStep {
  enum class Kind { kUsage, kListFile, kErrorFile };
  Kind kind = Kind::kUsage;
  // kListFile: the list file, in capitals, ".COD" added without an extension; none for
  // "/L" (the standard output). kErrorFile: the error file, in capitals; none for "/E"
  // ("ERRS").
  std::optional<std::string> name;
};

struct CompilerCommand {
  std::vector<CompilerStep> steps;
  bool source_list = false;        // "/LS"
  bool preprocessor_list = false;  // "/LP"
  bool debug = false;              // "/D"
  bool run = false;                // "/R"
  bool pause = false;              // "/P"
  bool no_statistics = false;      // "/NS"
  bool no_compile = false;         // "/NC"
  std::optional<std::string> output_path;  // the last "/O:", the folder as typed
  std::vector<std::string> sources;        // as typed
};

// The words after the compiler's own name.
CompilerCommand ParseCompilerCommand(const std::vector<std::string>& words);

}  // namespace dvc
