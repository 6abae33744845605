// The designer's entry to its script list and source editor, for its main frame:
//
//   DesignerScripts scripts(host);                      // host: a morvscript::ScriptRunHost
//   menu->addAction(scripts.CreateRunScriptAction(frame));  // "Makro ausführen" Ctrl+M
//   ... in the frame's call-back service, code 4155 (GUI thread):
//   if (scripts.OnProgramEnded(task)) return 0;
//
// Sources ".dv"/".dvh" open with OpenDesignerSource, which gives the frame the document's
// first view; the frame implements morvui::DvEditorHost (new frames, project defines).
#pragma once

#include <QString>
#include <memory>
#include <string>

#include "Morv/ui/script/script_run.h"

class QAction;
class QMdiArea;
class QWidget;

namespace morvui {

class CDVView;
class DvEditorHost;

inline constexpr int kCmdRunScript = 32865;

class DesignerScripts {
 public:
  explicit DesignerScripts(morvscript::ScriptRunHost& host) : host_(host) {}

  // Command 32865 "Makro ausführen\tStrg+M" (command id set), triggering OnRunScript.
  QAction* CreateRunScriptAction(QWidget* parent);
  // Shows "Makro ausführen" and runs the chosen entry; false when nothing runs.
  bool OnRunScript(QWidget* parent);
  // The frame's code 4155: true when the task was one of the list's programs.
  bool OnProgramEnded(const void* task) { return running_.OnProgramEnded(task); }
  morvscript::RunningScripts& Running() { return running_; }
  std::string ListPath() const;

 private:
  morvscript::ScriptRunHost& host_;
  morvscript::RunningScripts running_;
};

// Opens the source in a new designer editor frame; null when the file cannot be read, and
// then *failure (when given) says why (CDVDoc::Load).
CDVView* OpenDesignerSource(QMdiArea& area, DvEditorHost& host, const std::string& path,
                            std::string* failure = nullptr);

}  // namespace morvui
