// The program update as the Service program runs it in a terminal: the sources given on
// the command line stand in for the update dialog's "Kopieren" and zip button, and the
// reload command the update leaves is started once the action is done.
#pragma once

#include <string>
#include <vector>

#include "maintenance/update_progress.h"
#include "maintenance/update_session.h"

namespace service {

// Works through the sources as a person would at the dialog: a ".zip" is unpacked, any
// other source copied as the next disk; the texts are printed. 1 ("OK") when the session
// ended by itself or "OK" became available, else 2 ("Abbruch").
int RunUpdateSources(qvtserv::UpdateSession& session, const std::vector<std::string>& sources);

// Starts the reload command ("QVTCp.EXE /RL:value"): its program is the executable of
// that name in this program's own folder, never one found on a search path, and
// everything after the name is one argument. No shell. False (with the reason printed)
// when it could not be started.
bool StartReloadCommand(const std::string& command);

// The progress window of the post-update table check: each step and table printed.
class TerminalUpdateProgress final : public qvtserv::UpdateProgressView {
 public:
  void Open() override;
  void ShowField(int control, const std::string& text) override;
  void Close() override {}

 private:
  std::string step_;
};

}  // namespace service
