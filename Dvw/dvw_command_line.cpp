// The words reach the designer's reading of the workbench command line as the user typed
// them: the ones with a blank are quoted again (the shell took the quotes off).
#include "Dvw/dvw_command_line.h"

#include "script_editor/script_arguments.h"

DvwCommandLine ParseDvwCommandLine(const std::vector<std::string>& words) {
  DvwCommandLine command;
  std::vector<std::string> rest;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (words[i] == "--help" || words[i] == "-h") command.help = true;
    if (i == 0) continue;
    if (words[i] == "--automation") {
      command.automation = true;
    } else {
      rest.push_back(words[i]);
    }
  }
  std::vector<std::string> line = {words.empty() ? std::string("dvw") : words.front()};
  line.insert(line.end(), rest.begin(), rest.end());
  morvscript::WorkbenchArguments arguments =
      morvscript::SplitWorkbenchCommandLine(morvscript::JoinCommandLine(line));
  command.arguments = std::move(arguments.arguments);
  command.started_with_arguments = arguments.startedWithArguments && !command.automation;
  for (const std::string& word : rest) {
    if (!word.empty() && !morvscript::IsSwitchWord(word)) {
      command.document = word;
      break;
    }
  }
  return command;
}
