// The "Batch Import" commands: previous-generation files of one kind chosen in the
// installation's "Convert" folder, each converted, generated, saved into the form folder
// and registered by the conversion loop, with the progress window CBatchConvertDlg kept
// alive between files and one generation level over the run, so that one error list
// shows the errors of every file. GUI thread only.
#pragma once

#include <QString>
#include <optional>

#include "Morv/core/convert/batch_convert.h"

namespace morvprog {

struct BatchImport {
  int command;
  ConvertKind kind;
  const char* filter;  // the open dialog's filter (UTF-8)
  // List files convert in the folder current before the command; the others in the
  // chosen files' folder, where their companion files lie.
  bool inChosenFolder;
};

// The import of a command, nullopt for another command.
std::optional<BatchImport> BatchImportOf(int command);

}  // namespace morvprog
