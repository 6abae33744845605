/*
 * Asks the user levels whether an entry's group and level are open to the user, and reports a
 * refusal before answering false.
 */
#include "Qvt/mainframe/frame_jobs.h"

#include <string>

#include "Qvtappl/program/error_display.h"
#include "Qvtappl/program/user_levels.h"

FrameJobs::~FrameJobs() = default;
ScriptFormFrame::~ScriptFormFrame() = default;

bool UserMayUseEntry(const AppRecord& entry) {
  if (UserMaySee(entry.group.c_str(), std::to_string(entry.level).c_str())) return true;
  ShowErrorDialog((std::string("Keine Berechtigung f\xFCr ") + entry.name).c_str());
  return false;
}
