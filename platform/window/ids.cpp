// Ids live in a dynamic property of the widget or action, so they survive any parenting
// and need no subclass; the string table is one map under a mutex.
#include "platform/window/ids.h"

#include <mutex>
#include <unordered_map>

#include "platform/window/idle.h"

namespace qvtwin {

namespace {

constexpr char kControlIdProperty[] = "qvtControlId";
constexpr char kCommandIdProperty[] = "qvtCommandId";

struct StringTable {
  std::mutex mu;
  std::unordered_map<int, std::string> texts;  // guarded by mu
};

// The table is allocated once and never deleted, so texts can still be loaded while static objects
// are being destroyed at exit.
StringTable& TheStringTable() {
  static StringTable* table = new StringTable;
  return *table;
}

}  // namespace

void SetControlId(QWidget* widget, int id) { widget->setProperty(kControlIdProperty, id); }

int ControlId(const QWidget* widget) {
  QVariant value = widget->property(kControlIdProperty);
  return value.isValid() ? value.toInt() : 0;
}

// Searches all levels below root but does not test root itself. A widget without an id counts as
// 0, so looking for 0 gives the first descendant that was never numbered.
QWidget* FindControl(const QWidget* root, int id) {
  for (QWidget* child : root->findChildren<QWidget*>()) {
    if (ControlId(child) == id) return child;
  }
  return nullptr;
}

void SetStringResource(int id, std::string text) {
  StringTable& table = TheStringTable();
  std::lock_guard<std::mutex> lock(table.mu);
  table.texts[id] = std::move(text);
}

std::string LoadStringResource(int id) {
  StringTable& table = TheStringTable();
  std::lock_guard<std::mutex> lock(table.mu);
  auto it = table.texts.find(id);
  // The text is copied while the lock is still held, so a later SetStringResource for the same id
  // cannot change what the caller got.
  return it == table.texts.end() ? std::string() : it->second;
}

void SetCommandId(QAction* action, int id) { action->setProperty(kCommandIdProperty, id); }

int CommandId(const QAction* action) {
  QVariant value = action->property(kCommandIdProperty);
  return value.isValid() ? value.toInt() : 0;
}

CommandMap::CommandMap()
    : idle_token_(AddIdleHandler([this](int count) {
        // Another handler may keep the idle pass going for many steps; the states are refreshed
        // only at its first, and returning false asks for no further step.
        if (count == 0) UpdateCommands();
        return false;
      })),
      context_(std::make_unique<QObject>()) {}

// The idle handler holds a pointer to this map, so it must go before the members do.
CommandMap::~CommandMap() { RemoveIdleHandler(idle_token_); }

void CommandMap::AddAction(QAction* action, int id) {
  SetCommandId(action, id);
  actions_.push_back(action);
  // By the time this signal arrives the QAction part is already destroyed; the pointer is only
  // compared, never followed.
  QObject::connect(action, &QAction::destroyed, context_.get(), [this, action] {
    std::erase(actions_, action);
  });
  // The id is captured here, so a later SetCommandId on the action changes which update handler
  // serves it but not which command it triggers.
  QObject::connect(action, &QAction::triggered, context_.get(), [this, id] { Execute(id); });
}

void CommandMap::OnCommand(int id, std::function<void()> handler) {
  handlers_[id] = std::move(handler);
}

void CommandMap::OnUpdate(int id, std::function<void(CommandState&)> handler) {
  updaters_[id] = std::move(handler);
}

bool CommandMap::Execute(int id) {
  auto handler = handlers_.find(id);
  if (handler == handlers_.end()) return false;
  // The update handler is asked afresh because the action's state dates from the last idle pass.
  // Only enabled counts here; checked starts as false whatever the action shows.
  if (auto updater = updaters_.find(id); updater != updaters_.end()) {
    CommandState state;
    updater->second(state);
    if (!state.enabled) return false;
  }
  handler->second();
  return true;
}

void CommandMap::UpdateCommands() {
  for (QAction* action : actions_) {
    int id = CommandId(action);
    CommandState state;
    // Starting from the current check mark lets an update handler that sets only enabled leave it
    // as it is.
    state.checked = action->isChecked();
    if (auto updater = updaters_.find(id); updater != updaters_.end()) {
      updater->second(state);
    } else {
      // Without an update handler, a command is enabled exactly when it has a handler to run.
      state.enabled = handlers_.count(id) != 0;
    }
    action->setEnabled(state.enabled);
    // setChecked emits toggled but not triggered, so refreshing the mark does not execute the
    // command.
    if (action->isCheckable()) action->setChecked(state.checked);
  }
}

QAction* CommandMap::Action(int id) const {
  for (QAction* action : actions_) {
    if (CommandId(action) == id) return action;
  }
  return nullptr;
}

}  // namespace qvtwin
