// Numbers on widgets and actions, as resources numbered them: a control carries its
// control id, an action its command id, and a string table gives texts by string id, so
// code, tests and scripts find controls, commands and texts by their numbers. A command
// map keeps a window's commands with their handlers and the update handlers that enable
// and check them; its updates run at idle (see idle.h). Qt header; GUI thread only.
#pragma once

#include <QAction>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/window/export.h"

namespace qvtwin {

// Standard button ids and dialog results.
enum : int { kIdOk = 1, kIdCancel = 2, kIdYes = 6, kIdNo = 7 };

QVTWINDOW_API void SetControlId(QWidget* widget, int id);
// The control id of a widget; 0 when it has none.
QVTWINDOW_API int ControlId(const QWidget* widget);
// The first descendant of root (in creation order) with that id; null when none.
QVTWINDOW_API QWidget* FindControl(const QWidget* root, int id);
template <typename T>
T* FindControlAs(const QWidget* root, int id) {
  return dynamic_cast<T*>(FindControl(root, id));
}

// Texts by string id (1252 bytes). Loading an unknown id gives an empty text.
QVTWINDOW_API void SetStringResource(int id, std::string text);
QVTWINDOW_API std::string LoadStringResource(int id);

QVTWINDOW_API void SetCommandId(QAction* action, int id);
QVTWINDOW_API int CommandId(const QAction* action);

// What an update handler sets for its command.
struct CommandState {
  bool enabled = true;
  bool checked = false;
};

class QVTWINDOW_API CommandMap {
 public:
  // Updates of the map's commands run at every idle pass (first step) while it lives.
  CommandMap();
  ~CommandMap();
  CommandMap(const CommandMap&) = delete;
  CommandMap& operator=(const CommandMap&) = delete;

  // Gives the action its id and routes its triggering to the command's handler.
  void AddAction(QAction* action, int id);
  void OnCommand(int id, std::function<void()> handler);
  void OnUpdate(int id, std::function<void(CommandState&)> handler);
  // Runs the command's handler; false when the command has none or is disabled now.
  bool Execute(int id);
  // Runs every update handler and applies the states to the actions.
  void UpdateCommands();
  // The action with that id, or null.
  QAction* Action(int id) const;

 private:
  std::vector<QAction*> actions_;
  std::map<int, std::function<void()>> handlers_;
  std::map<int, std::function<void(CommandState&)>> updaters_;
  int idle_token_;
  // Receiver of the actions' signals: destroyed with the map, so no signal reaches a map
  // that is gone.
  std::unique_ptr<QObject> context_;
};

}  // namespace qvtwin
