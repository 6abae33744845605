// The command line of the Service program: one maintenance action and its arguments,
// plus the options its callers pass ("/RL:" reload value). Parsing only; no effects.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace service {

enum class Action {
  kWindow,       // no action word: the maintenance window
  kHelp, kLock, kUnlock, kRivoOut, kRivoIn, kFileReorg, kIndexReorg, kImport,
  kUpdate,       // --update SOURCE...: the first phase of a program update
  kUpdateTables  // /U2: its second phase
};

struct ServiceCommand {
  Action action = Action::kHelp;
  std::string table;  // the import: the description
  std::string file;   // the import: the input file, empty for the description's
  std::string symbols;
  std::string extended_symbols;
  std::string text_symbols;
  bool program = false;  // lock and unlock: the runtime program file too
  bool remove = false;   // Rivo output: delete the table afterwards
  bool one_transaction = false;
  bool keep_positions = false;
  bool oem = false;
  std::vector<std::string> sources;  // program update: folders, disks and ".zip" archives
  std::optional<std::string> reload;  // "/RL:" value
};

// The command, or nullopt with `error` set to a one-line reason.
std::optional<ServiceCommand> ParseServiceCommand(const std::vector<std::string>& args,
                                                  std::string* error);

// The text of --help.
const char* ServiceUsage();

}  // namespace service
