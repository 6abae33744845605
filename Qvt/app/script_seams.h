// What the record maintenance's script operations need of the program above it: the
// labels of the command table's rows (kept by the key layer, which the application layer
// must not include), the forms and the info lists.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

class DVAppFinfoDlg;
class GuiModalTask;
class QVTApp;
class QVTMask;

#include "Qvt/app/app_seams.h"
#include "Qvt/app/export.h"
#include "Qvtappl/app/dv_app_server.h"
#include "Qvtappl/tools/tools_string.h"

// Sets the label of command (100 to 209) in the command table; the program installs it.
using CommandLabelSetter = void (*)(int command, const CString& label);
// Installs setter (null: labels are not changed); answers the one installed before.
QVT_APP_API CommandLabelSetter SetCommandLabelSetter(CommandLabelSetter setter);
// The label of command in the command table (empty: none); the program installs it.
using CommandLabelGetter = CString (*)(int command);
// Installs getter (null: no command has a label); answers the one installed before.
QVT_APP_API CommandLabelGetter SetCommandLabelGetter(CommandLabelGetter getter);
// The label of command through the installed getter, without blanks around it.
QVT_APP_API CString CommandLabel(int command);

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

// An info list a script opens over a mask (DVAppFinfoCreate). The handle's class lives in
// the report library's user interface above this layer, so the program installs what
// makes, names, calls and deletes it. The list is made with the owner's window as parent
// and the owner as the receiver of the chosen records (4122, onto its record-link stack).
struct ScriptInfoListParams {
  QVTMask* mask = nullptr;
  std::optional<std::string> startKey;  // none: from the table's start
  int keyNumber = 1;
  std::optional<std::string> endKey;  // none: to the table's end
  std::string text;
};
struct ScriptInfoLists {
  // Null when the list cannot be made.
  DVAppFinfoDlg* (*create)(QVTApp& owner, const ScriptInfoListParams& params) = nullptr;
  // Answers the browse name in use afterwards.
  std::string (*setBrowseName)(QVTApp& owner, DVAppFinfoDlg& list, const std::string& name) = nullptr;
  // The handle as the task the main frame runs modally on the GUI thread.
  GuiModalTask* (*modalTask)(DVAppFinfoDlg& list) = nullptr;
  void (*destroy)(DVAppFinfoDlg* list) = nullptr;
};
// Installs lists (all null: scripts get no info lists); answers the ones installed before.
QVT_APP_API ScriptInfoLists SetScriptInfoLists(ScriptInfoLists lists);
