// morv-gen's command line: one generation (QUELLE PROGRAMM with --title and --register),
// one document (--document), or a conversion (--convert ART DATEI...); "--help" or "-h"
// asks for the usage. Reading the words has no effect of its own.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Morv/core/convert/batch_convert.h"

namespace morvgen {

struct MorvGenCommand {
  bool help = false;
  std::string document;                // --document: the form, info list or mask
  std::optional<ConvertKind> convert;  // --convert: the kind, the files in `files`
  std::vector<std::string> files;
  std::string title;         // the program's name: --title, else PROGRAMM's name
  std::string registration;  // --register: the registration file
  std::string source;        // QUELLE
  std::string output;        // PROGRAMM
};

// The words after the program's own name: the command, or nullopt with `error` set to a
// one-line reason.
std::optional<MorvGenCommand> ParseMorvGenCommand(const std::vector<std::string>& args, std::string* error);

}  // namespace morvgen
