// The demo's booking rule "BK.BU" for its document application: a group "kopf" that reads
// the document head of the current number ("bk", key item "nr") and books the head's
// customer name, and a group "lager" that books each item line's quantity out of its
// article's stock (its row "bestand" with "Storno" and "Auto-Storno": a reversal puts the
// quantity back), with its compiled script. The document application books its function 1
// with it as "bk01.bu".
#pragma once

#include <cstdint>
#include <string>

namespace demo {

// Writes "BK.BU" and "bk01.bu" into formFolder. Throws std::runtime_error when the script
// does not compile or a file cannot be written.
void WriteBookingRule(const std::string& formFolder);

// A group beside the demo's for an installation that needs more of its rule: it takes
// part in the runs of `triggers` (the rule's trigger bits, 8 "Ende" say) with its
// condition phase only, whose function "<symbol>@ONGENERAL" `script` defines (added to
// the rule's script); the function does the group's work itself, a table of its own
// written through the script's table statements, say.
struct ScriptGroup {
  std::string symbol;
  std::int32_t triggers = 0;
  std::string script;
};
void WriteBookingRule(const std::string& formFolder, const ScriptGroup& extra);

}  // namespace demo
