// The words are read in order: "--help" ends the reading, an option takes the next word
// as its value, and every other word is a file; which files fit is decided at the end.
#include "Morv/gen/morv_gen_command.h"

#include <string_view>

namespace morvgen {

namespace {

struct ConvertWord {
  std::string_view word;
  ConvertKind kind;
};

// Words are compared whole and with their case, so "Masken" is refused as an unknown kind.
constexpr ConvertWord kConvertWords[] = {
    {"formulare", ConvertKind::kForms},          {"masken", ConvertKind::kMasks},
    {"infolisten", ConvertKind::kInfoLists},     {"buchungen", ConvertKind::kBookingRules},
    {"ausgaben", ConvertKind::kOutputRules},     {"aenderungen", ConvertKind::kUpdateRules},
    {"anwendungen", ConvertKind::kApplications},
};

// Lets the parser store the reason and give up in one return statement. The pointer must not be
// null.
std::optional<MorvGenCommand> Refuse(std::string* error, std::string reason) {
  *error = std::move(reason);
  return std::nullopt;
}

// PROGRAMM's file name without its folder and extension.
std::string ProgramTitle(const std::string& output) {
  // Both kinds of slash count as folder separators. "prog/bk.neu.dv" gives "bk.neu", as only the
  // last extension goes; ".dv" stays whole, because its dot is the first character and cutting
  // there would leave no title.
  const std::size_t slash = output.find_last_of("\\/");
  std::string title = slash == std::string::npos ? output : output.substr(slash + 1);
  const std::size_t dot = title.rfind('.');
  if (dot != std::string::npos && dot > 0) title.resize(dot);
  return title;
}

}  // namespace

// A returned command has one of four shapes: help, a conversion with files, a document alone, or
// source and output with a title. RunMorvGen relies on this when it picks a path.
std::optional<MorvGenCommand> ParseMorvGenCommand(const std::vector<std::string>& args, std::string* error) {
  MorvGenCommand command;
  std::vector<std::string> free;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    // Words after this are not looked at, but a fault before it is still refused. In "--title
    // --help" the second word is the title's value and never gets here.
    if (word == "--help" || word == "-h") {
      command.help = true;
      return command;
    }
    if (word == "--convert") {
      if (i + 1 >= args.size()) return Refuse(error, "Angabe ohne Wert: " + word);
      const std::string& kind = args[++i];
      // Cleared so that an unknown word after a second --convert is refused and does not keep the
      // earlier kind.
      command.convert.reset();
      for (const ConvertWord& known : kConvertWords)
        if (kind == known.word) command.convert = known.kind;
      if (!command.convert) return Refuse(error, "unbekannte Art: " + kind);
      continue;
    }
    if (word == "--title" || word == "--register" || word == "--document") {
      if (i + 1 >= args.size()) return Refuse(error, "Angabe ohne Wert: " + word);
      std::string& value = word == "--title"      ? command.title
                           : word == "--register" ? command.registration
                                                  : command.document;
      // Given twice, an option keeps its last value.
      value = args[++i];
      continue;
    }
    // Only a double dash marks an unknown option; a word such as "-x" is taken as a file name.
    if (word.starts_with("--")) return Refuse(error, "unbekannte Angabe: " + word);
    free.push_back(word);
  }
  if (command.convert) {
    if (free.empty()) return Refuse(error, "--convert ohne DATEI");
    // Options are known by their values here, so one given with an empty value counts as not
    // given.
    if (!command.document.empty() || !command.title.empty() || !command.registration.empty())
      return Refuse(error, "--convert nimmt kein --document, --title oder --register");
    command.files = std::move(free);
    return command;
  }
  if (!command.document.empty()) {
    if (!free.empty()) return Refuse(error, "--document nimmt keine weitere Datei: " + free.front());
    if (!command.title.empty() || !command.registration.empty())
      return Refuse(error, "--document nimmt kein --title oder --register");
    return command;
  }
  if (free.size() != 2) return Refuse(error, "QUELLE und PROGRAMM erwartet");
  command.source = free[0];
  command.output = free[1];
  // An empty --title also falls back to the program's name.
  if (command.title.empty()) command.title = ProgramTitle(command.output);
  return command;
}

}  // namespace morvgen
