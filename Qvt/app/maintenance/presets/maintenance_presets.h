// The presets of the maintenance: the main mask's values kept as the user's preset file
// ("<main mask's name>.pre", read from the user's file, else from the data folder's) and
// mode 7, in which the user edits and stores them. The file itself is preset_file.h's.
//
// Threads: the maintenance's worker.
#pragma once

#include "Qvt/app/export.h"
#include "Qvtappl/tools/tools_string.h"

class AppPages;
class CallMeBack;
class FieldControl;
class EntryFields;
class QVTMask;

// What the presets need of the maintenance beyond its pages and field commands.
class PresetsContext {
 public:
  // The main mask (place 1), null without one.
  virtual QVTMask* MainMask() const = 0;
  // The mask's name in the file set (its alias, else its own name).
  virtual CString GetMaskName(QVTMask* mask) = 0;
  // The window messages are shown over, null without one.
  virtual CallMeBack* MessageParent() const = 0;
  // The field control with the focus, null without a window.
  virtual FieldControl* FocusControl() const = 0;
  virtual void Refuse() = 0;
  virtual void SetChanged(bool changed) = 0;
  virtual void SendClose() = 0;
  virtual void PrintWithDefaultForm(bool preview) = 0;

 protected:
  ~PresetsContext() = default;
};

class QVT_APP_API MaintenancePresets {
 public:
  MaintenancePresets(PresetsContext& context, AppPages& pages, EntryFields& fields)
      : context_(context), pages_(pages), fields_(fields) {}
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

  PresetsContext& context_;
  AppPages& pages_;
  EntryFields& fields_;
};
