/*
 * Turns the words after a source's first "#compile" into a plain struct, and that struct into
 * compiler switches and open files. Reading depends on the text alone and does not judge the file
 * names. Applying writes the shared compiler state, so it belongs inside the compile it is meant
 * for, before the file is compiled. It sets fixed switches and default options first, so that the
 * line's words have the last say.
 */
#include "script_editor/compile_line.h"

#include <algorithm>
#include <cctype>

#include "Dvclib/base/compiler_messages.h"
#include "Dvclib/base/compiler_options.h"
#include "Dvclib/base/compiler_streams.h"
#include "Dvclib/base/compiler_switches.h"
#include "Qvtcom/base/text_fields.h"

namespace morvscript {
namespace {

constexpr std::string_view kCompileWord = "#compile";
// The same text as kDesignerOptions in dv_doc.cpp, but a separate constant: a change here does not
// reach the designer's compile.
constexpr char kDefaultOptions[] = "/ND /NP /NS /C /NLS /N /NL /E";

std::string Upper(std::string_view word) {
  std::string upper(word);
  // The character goes through unsigned char because std::toupper is undefined for negative
  // values, which letters above 127 can have as plain char.
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return upper;
}

}  // namespace

// Words without a leading slash and unknown options are skipped, and a repeated name option keeps
// its last value. Since whole words are put in upper case, "/l:out" gives the list file "OUT.COD".
CompileLineOptions ReadCompileLine(std::string_view sourceText) {
  CompileLineOptions options;
  const std::size_t at = sourceText.find(kCompileWord);
  if (at == std::string_view::npos) return options;
  std::string_view line = sourceText.substr(at + kCompileWord.size());
  line = line.substr(0, line.find_first_of("\r\n"));
  while (true) {
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    if (line.empty()) break;
    const std::size_t end = line.find_first_of(" \t");
    const std::string word = Upper(line.substr(0, end));
    line = end == std::string_view::npos ? std::string_view() : line.substr(end);
    // The word has at least one character here, because leading blanks are gone and an empty line
    // has left the loop.
    if (word.front() != '/') continue;
    // Four characters mean at least one for the name; a bare "/L:" matches no branch and is
    // ignored.
    if (word.starts_with("/L:") && word.size() >= 4) {
      options.listFile = word.substr(3);
      if (FindExtension(options.listFile.c_str()) < 0) options.listFile += ".COD";
    } else if (word == "/E") {
      options.defaultErrorFile = true;
    } else if (word.starts_with("/E:") && word.size() >= 4) {
      options.errorFile = word.substr(3);
    } else if (word == "/LS") {
      options.sourceList = true;
    } else if (word == "/LP") {
      options.preprocessorList = true;
    } else if (word == "/D") {
      options.debug = true;
    } else if (word == "/R") {
      options.run = true;
      // Words after "/R" are not read: "/R /D" leaves debug off.
      break;
    } else if (word == "/NC") {
      options.noCompile = true;
    }
  }
  return options;
}

void ApplyWorkbenchCompileOptions(const CompileLineOptions& line) {
  using namespace dvclib;
  CompilerState& state = Compiler();
  state.debug_switch = state.run_switch = state.pause_switch = state.stat_switch = kFlagOff;
  state.compile_switch = kFlagOn;
  state.source_list_switch = state.prepro_list_switch = state.opcode_list_switch = kFlagOff;
  state.line_number_switch = kFlagOn;
  SString defaults(kDefaultOptions);
  SetCompilerOptions(defaults);
  // The names come from the source: they must not lead the compile's writes elsewhere.
  for (const std::string* name : {&line.listFile, &line.errorFile}) {
    // Both names are checked before either file is opened, so a refused error file name is
    // reported before the list file is touched.
    if (!name->empty() && !IsSourceOutputName(*name))
      MacFatalError("Output file outside the current folder: %s", *name);
  }
  if (!line.listFile.empty()) {
    state.opcode_list_switch = kFlagOn;
    OpenListFile(line.listFile);
  }
  if (line.defaultErrorFile) OpenErrorFile();
  if (!line.errorFile.empty()) OpenErrorFile(line.errorFile);
  if (line.sourceList) state.source_list_switch = kFlagOn;
  if (line.preprocessorList) state.prepro_list_switch = kFlagOn;
  if (line.debug) state.debug_switch = kFlagOn;
  if (line.run) state.run_switch = kFlagOn;
  if (line.noCompile) state.compile_switch = kFlagOff;
}

}  // namespace morvscript
