// The program path is read as the quoted first word of a command line, so a path with
// blanks keeps its folder.
#include "Morv/program/morv_command_line.h"

namespace morvprog {

MorvCommandLine ParseMorvCommandLine(const std::vector<std::string>& args) {
  MorvCommandLine command;
  if (args.empty()) return command;
  command.programFolder = ProgramFolderOf("\"" + args[0] + "\"");
  command.files.assign(args.begin() + 1, args.end());
  for (const std::string& file : command.files)
    if (file == "--help") command.help = true;
  return command;
}

std::string ProgramFolderOf(std::string_view commandLine) {
  while (!commandLine.empty() && commandLine.front() == ' ') commandLine.remove_prefix(1);
  if (commandLine.empty()) return {};
  std::string_view program;
  if (commandLine.front() == '"') {
    commandLine.remove_prefix(1);
    program = commandLine.substr(0, commandLine.find('"'));
  } else {
    program = commandLine.substr(0, commandLine.find(' '));
  }
  // Either separator: the command line may carry a Windows or a Linux path.
  const std::size_t slash = program.find_last_of("\\/");
  return slash == std::string_view::npos ? std::string() : std::string(program.substr(0, slash + 1));
}

}  // namespace morvprog
