// Options are compared in capitals; the output folder keeps the letters typed, so that
// the file system finds it without a search for its letter case.
#include "console_compiler/compiler_command.h"

#include "Qvtcom/base/sstring.h"
#include "dvcommon/console_words.h"

namespace dvc {

namespace {

// Reads the words from left to right in two forms: the capitals decide what a word is and supply
// list and error file names, while the typed form is kept for the output folder and the sources.
// ParseCompilerCommand classifies each word and hands options to ApplyCompilerOption, which either
// sets a switch or appends a step. Steps keep the order of their words, and a repeated option adds
// another step.
std::string CompilerUpper(const std::string& word) {
  SString upper(word.c_str(), static_cast<int>(word.size()));
  upper.ToUpper();
  return std::string(upper.View());
}

// Applies one upper-cased option word (`typed`: as the user typed it).
void ApplyCompilerOption(const std::string& option, const std::string& typed, CompilerCommand& command) {
  using Kind = CompilerStep::Kind;
  if (option == "/L") {
    command.steps.push_back({Kind::kListFile, std::nullopt});
  } else if (option.starts_with("/L:")) {
    // "/L:out" arrives as "/L:OUT" and gives "OUT.COD"; a name with an extension keeps it.
    SString name(option.c_str() + 3, static_cast<int>(option.size() - 3));
    if (name.FindExtension() == 0) name.AddExtension("COD");
    command.steps.push_back({Kind::kListFile, std::string(name.View())});
  } else if (option == "/E") {
    command.steps.push_back({Kind::kErrorFile, std::nullopt});
  } else if (option.starts_with("/E:")) {
    // No extension is added here. A bare "/E:" gives an empty name, which is not the same as the
    // missing name of "/E".
    command.steps.push_back({Kind::kErrorFile, option.substr(3)});
  } else if (option.starts_with("/O:")) {
    // The prefix was matched in capitals but is cut from the typed word, so "/o:Out/Bin" gives
    // "Out/Bin". A later "/O:" replaces an earlier one.
    command.output_path = typed.substr(3);
  } else if (option == "/LS") {
    command.source_list = true;
  } else if (option == "/LP") {
    command.preprocessor_list = true;
  } else if (option == "/D") {
    command.debug = true;
  } else if (option == "/R") {
    command.run = true;
  } else if (option == "/P") {
    command.pause = true;
  } else if (option == "/NS") {
    command.no_statistics = true;
  } else if (option == "/NC") {
    command.no_compile = true;
  } else if (option == "/?" || option == "/H") {
    command.steps.push_back({Kind::kUsage, std::nullopt});
  }
}

}  // namespace

CompilerCommand ParseCompilerCommand(const std::vector<std::string>& words) {
  CompilerCommand command;
  std::size_t first = 0;
  for (; first < words.size(); ++first) {
    const std::string& word = words[first];
    const std::string upper = CompilerUpper(word);
    const dvcommon::ConsoleWord kind = dvcommon::ClassifyConsoleWord(upper, true);
    if (kind == dvcommon::ConsoleWord::kFileName) break;
    if (kind == dvcommon::ConsoleWord::kHelp) {
      command.steps.push_back({CompilerStep::Kind::kUsage, std::nullopt});
    } else if (kind == dvcommon::ConsoleWord::kOption) {
      ApplyCompilerOption(upper, word, command);
    }
  }
  // The loop stopped at the first file name, so later words are sources even if they look like
  // options: "/D a.dv /R" sets debug and leaves "a.dv" and "/R" here. Without a file name the list
  // is empty.
  command.sources.assign(words.begin() + static_cast<std::ptrdiff_t>(first), words.end());
  return command;
}

}  // namespace dvc
