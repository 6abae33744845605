// The workbench's "#compile" line: a source may carry compiler options in a line such as
// "// #compile /L:OUT /E"; the first "#compile" of the text (exact case) counts and the
// rest of its line holds the words. Qt-free.
#pragma once

#include <string>
#include <string_view>

namespace morvscript {

struct CompileLineOptions {
  std::string listFile;         // "/L:name": upper case, ".COD" added without extension
  bool defaultErrorFile = false;  // "/E": "ERRS" in the current folder
  std::string errorFile;        // "/E:name"
  bool sourceList = false;      // "/LS"
  bool preprocessorList = false;  // "/LP"
  bool debug = false;           // "/D"
  bool run = false;             // "/R" (ends the scan)
  bool noCompile = false;       // "/NC"
};

// The options of the text's "#compile" line; all off when there is none.
CompileLineOptions ReadCompileLine(std::string_view sourceText);

// Sets the current compile's switches (the workbench's session's) and options as the
// workbench compiles: the defaults, then those of the line (opening its list and error
// files; MacFatal passes on).
void ApplyWorkbenchCompileOptions(const CompileLineOptions& line);

}  // namespace morvscript
