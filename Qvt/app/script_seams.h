// What the record maintenance's script operations need of the program above it: the
// labels of the command table's rows (kept by the key layer, which the application layer
// must not include) and the start block it hands the main frame for a sub-maintenance.
#pragma once

#include <cstdint>

class QVTApp;

#include "Qvt/app/export.h"
#include "Qvtappl/tools/tools_string.h"

// Main frame call-backs of the sub-maintenance: 2220 opens the maintenance of an
// application list entry (first: the entry) and answers it; 2221 and 2222 start it
// (first: a VerwStartBlock).
inline constexpr int kVerwCallOpenMaintenance = 2220;
inline constexpr int kVerwCallStartVerwalten = 2221;
inline constexpr int kVerwCallStartErfassen = 2222;
// 2223 opens the key editor of an entry (first: the entry); 2224 starts it.
inline constexpr int kVerwCallOpenKeyEditor = 2223;
inline constexpr int kVerwCallStartKeyEditor = 2224;

// Sets the label of command (100 to 209) in the command table; the program installs it.
using CommandLabelSetter = void (*)(int command, const CString& label);
// Installs setter (null: labels are not changed); answers the one installed before.
QVT_APP_API CommandLabelSetter SetCommandLabelSetter(CommandLabelSetter setter);

// The start of a sub-maintenance for a script (main frame call-backs 2221, 2222, 2224):
// the target maintenance and the five values RunMaintenanceStart takes (result code, key
// given away, calling application, window to disable, shell application). The frame's
// handler passes target and values to RunMaintenanceStart on the GUI thread.
struct VerwStartBlock {
  void* target = nullptr;
  std::intptr_t values[5] = {};
};

// A form operation of a script: 2301 makes a form from the names and the preview value
// (and sets form, none when it cannot be made: the runner shows why), 2302 finishes and
// deletes form, 2303 prepares spooling (spoolName, number), 2304 ends the spool job, 2305
// outputs outputKind. The names are the script's; the runner applies the form folder's
// path rules to them.
struct ScriptFormArgs {
  CString formName;
  CString title;
  CString parameterName;
  CString outputFile;
  CString spoolName;
  int preview = 0;
  int number = 0;
  int outputKind = 0;
  void* form = nullptr;
};
// Runs the operation code for app on the GUI thread (through the main frame) and answers
// its result; the program installs it.
using ScriptFormRunner = std::intptr_t (*)(QVTApp& app, int code, ScriptFormArgs& args);
// Installs runner (null: scripts get no forms); answers the one installed before.
QVT_APP_API ScriptFormRunner SetScriptFormRunner(ScriptFormRunner runner);
inline constexpr int kFormOpen = 2301;
inline constexpr int kFormClose = 2302;
inline constexpr int kFormPrepareSpool = 2303;
inline constexpr int kFormEndSpool = 2304;
inline constexpr int kFormOutput = 2305;
