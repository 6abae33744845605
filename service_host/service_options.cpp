// Parsing the Service program's command line: the first word names the action, its
// operands follow, flags may stand anywhere after it. "/RL:" is taken in any letter case.
#include "service_host/service_options.h"

#include <cstddef>

namespace service {
namespace {

// Sorts the arguments in one pass into reload value, action, flags and operands, then checks the
// operand count and fills the command. The first word that is no reload option must be an action,
// found in the word table or given as the second-phase option. The table is searched again after
// the loop for the operand counts, which can be judged only once all arguments are read. Each
// failure writes its reason to error and returns nullopt.
struct ActionWord {
  const char* word;
  Action action;
  int operands;  // table, then file
  // Counted within operands, not on top of it: --import has 2 and 1, so one or two operands pass.
  int optional_operands = 0;  // may be left off at the end
};

// An action without a row here, the window or the second update phase, takes no operands, since
// its counts stay zero.
constexpr ActionWord kActionWords[] = {
    {"--help", Action::kHelp, 0},         {"--lock", Action::kLock, 0},
    {"--unlock", Action::kUnlock, 0},     {"--rivo-out", Action::kRivoOut, 2},
    {"--rivo-in", Action::kRivoIn, 2},    {"--reorg", Action::kFileReorg, 1},
    {"--reindex", Action::kIndexReorg, 1}, {"--import", Action::kImport, 2, 1},
    {"--update", Action::kUpdate, 1},  // and any further sources
};

bool IsReloadOption(const std::string& arg) {
  // The size test comes first so that the indexing stays in range. A bare "/RL:" matches too and
  // gives a reload value that is present but empty.
  return arg.size() >= 4 && arg[0] == '/' && (arg[1] == 'R' || arg[1] == 'r') &&
         (arg[2] == 'L' || arg[2] == 'l') && arg[3] == ':';
}

bool IsSecondPhaseOption(const std::string& arg) {
  return arg.size() == 3 && arg[0] == '/' && (arg[1] == 'U' || arg[1] == 'u') && arg[2] == '2';
}

constexpr char kServiceUsageUtf8[] =
    "Aufruf: service [/RL:WERT] [AKTION ...]\n"
    "Wartung einer Installation; im Hauptordner der Installation aufrufen.\n"
    "Ohne AKTION öffnet sich das Wartungsfenster.\n"
    "  --lock [--program]          Installation sperren (mit --program auch BIN\\QVT.EXE)\n"
    "  --unlock [--program]        Sperre aufheben\n"
    "  --rivo-out TABELLE DATEI [--remove]\n"
    "                              Tabelle mit Positionssätzen als Rivo-Datei ausgeben\n"
    "  --rivo-in TABELLE DATEI [--symbols DATEI] [--extended-symbols DATEI]\n"
    "            [--text-symbols DATEI] [--one-transaction] [--keep-positions] [--oem]\n"
    "                              Rivo-Datei in die Tabelle einlesen\n"
    "  --reorg TABELLE             Dateireorganisation\n"
    "  --reindex TABELLE           Indexreorganisation\n"
    "  --import BESCHREIBUNG [EINGABEDATEI]\n"
    "                              Fremddatei nach Importbeschreibung (.imp) einlesen\n"
    "  --update QUELLE...          Programm-Update aus Ordnern, Datenträgern oder .zip-Archiven\n"
    "  /U2                         zweite Phase des Programm-Updates (Tabellen prüfen)\n"
    "  --help                      diese Hilfe\n"
    "/RL:WERT gibt den Wert für das Neuladen nach einem Programm-Update.\n"
    "Ende: 0 erledigt, 1 nicht erledigt (abgelehnt, abgebrochen oder Fehler), 2 Aufruffehler.\n";

}  // namespace

const char* ServiceUsage() { return kServiceUsageUtf8; }

std::optional<ServiceCommand> ParseServiceCommand(const std::vector<std::string>& args,
                                                  std::string* error) {
  ServiceCommand command;
  // The struct's own default is help; an empty command line, or one with only a reload value, must
  // end as the window.
  command.action = Action::kWindow;
  bool haveAction = false;
  std::vector<std::string> operands;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (IsReloadOption(arg)) {
      command.reload = arg.substr(4);
      continue;
    }
    // Taken as an action only while none is set; after one it falls through to the operands, as it
    // does not begin with '-'.
    if (IsSecondPhaseOption(arg) && !haveAction) {
      command.action = Action::kUpdateTables;
      haveAction = true;
      continue;
    }
    if (!haveAction) {
      bool known = false;
      for (const ActionWord& word : kActionWords) {
        if (arg != word.word) continue;
        command.action = word.action;
        known = true;
      }
      if (!known) {
        *error = "unbekannte Aktion: " + arg;
        return std::nullopt;
      }
      haveAction = true;
      continue;
    }
    // Moves the loop's own index on, so the value is not read again as an argument. The next word
    // is taken whatever it looks like: after --symbols, even "/RL:X" is the file name.
    auto value = [&](std::string* into) {
      if (i + 1 >= args.size()) return false;
      *into = args[++i];
      return true;
    };
    bool ok = true;
    if (arg == "--program") {
      command.program = true;
    } else if (arg == "--remove") {
      command.remove = true;
    } else if (arg == "--one-transaction") {
      command.one_transaction = true;
    } else if (arg == "--keep-positions") {
      command.keep_positions = true;
    } else if (arg == "--oem") {
      command.oem = true;
    } else if (arg == "--symbols") {
      ok = value(&command.symbols);
    } else if (arg == "--extended-symbols") {
      ok = value(&command.extended_symbols);
    } else if (arg == "--text-symbols") {
      ok = value(&command.text_symbols);
    } else if (!arg.empty() && arg[0] == '-') {
      *error = "unbekannte Angabe: " + arg;
      return std::nullopt;
    } else {
      // An empty argument also lands here and counts as an operand.
      operands.push_back(arg);
    }
    if (!ok) {
      *error = "Angabe ohne Wert: " + arg;
      return std::nullopt;
    }
  }
  int wanted = 0;
  int optional = 0;
  for (const ActionWord& word : kActionWords) {
    if (word.action != command.action) continue;
    wanted = word.operands;
    optional = word.optional_operands;
  }
  const int given = static_cast<int>(operands.size());
  // Sources have no upper limit, so they return before the count check; with none given, 0 is
  // below the 1 wanted and the check refuses the call.
  if (command.action == Action::kUpdate && given >= 1) {
    command.sources = operands;
    return command;
  }
  if (given > wanted || given < wanted - optional) {
    *error = "falsche Anzahl von Angaben";
    return std::nullopt;
  }
  if (given >= 1) command.table = operands[0];
  if (given >= 2) command.file = operands[1];
  return command;
}

}  // namespace service
