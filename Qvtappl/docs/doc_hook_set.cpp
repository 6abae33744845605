// DocHookSet: the designer's side of the hooks: the generated declaration lines and
// taking edited hook source back. Matching is by substring, so a line that mentions an event name
// registers that hook, and an event name inside a longer one ("@OnDuplicate" in
// "@OnDuplicateAuto") registers both; a registration without a function binds nothing.
#include "Qvtappl/docs/doc_hook_set.h"

namespace {

// "FUNCTION INT <short><event>();" with CR LF.
CString HookDeclarationLine(const CString& shortName, const DocEvent& event) {
  return "FUNCTION INT " + shortName + event.name + "();\r\n";
}

}  // namespace

CString DocHookSet::PrepareHookString() const {
  if (events_.empty() || shortName_.empty()) return hookSource_;
  CString text;
  for (const DocEvent& event : events_) text += HookDeclarationLine(shortName_, event);
  return text + hookSource_;
}

void DocHookSet::ProcessHookString(const CString& source) {
  hooks_.clear();
  CString rest = source;
  CString kept;
  while (!rest.empty()) {
    CString line = BreakString(rest) + "\r\n";
    if (line.find('@') != CString::npos) {
      for (const DocEvent& event : events_) {
        if (line == HookDeclarationLine(shortName_, event)) {
          line.clear();
        } else if (line.find(event.name) != CString::npos) {
          hooks_.emplace_back(event.id, shortName_ + event.name);
        }
      }
    }
    kept += line;
  }
  hookSource_ = kept;
}
