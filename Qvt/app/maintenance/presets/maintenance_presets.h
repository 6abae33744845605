// The presets of the maintenance: the main mask's values kept as the user's preset file
// ("<main mask's name>.pre", read from the user's file, else from the data folder's) and
// mode 7, in which the user edits and stores them. The file itself is preset_file.h's.
//
// Threads: the maintenance's worker.
#pragma once

#include "Qvt/app/export.h"
#include "Qvtappl/tools/tools_string.h"

class QVTVerw;

class QVT_APP_API MaintenancePresets {
 public:
  explicit MaintenancePresets(QVTVerw& verw) : verw_(verw) {}
  MaintenancePresets(const MaintenancePresets&) = delete;
  MaintenancePresets& operator=(const MaintenancePresets&) = delete;

  // The user's preset file, else the data folder's, into the main mask's fields.
  void Load();
  // The main mask's values as the user's preset file; a failure is reported.
  bool Write();
  // Mode 7: the field commands, store (the presets written, the window closed), Escape,
  // print.
  int OnCommand(int command);

 private:
  // The preset file's name, "<main mask's name>.pre"; empty when the name is refused.
  CString FileName();
  // The paths the presets are read from (user's, shared) and written to (user's).
  CString UserPath();
  CString SharedPath();

  QVTVerw& verw_;
};
