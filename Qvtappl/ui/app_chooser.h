// The application chooser "Anwendung öffnen" (602): the applications of the application
// list by display name, sorted, with the default application preselected and type-ahead
// search; and the runtime's table of those applications, looked up by name and by
// shortcut. OpenApp itself is no window: DoModal (on the GUI thread), or the main window's
// RunModal of it as a GUI-thread task (from any thread), builds and runs the dialog. Qt-free header; texts are 1252 bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Qvtappl/app/app_choice.h"
#include "Qvtappl/program/gui_task.h"
#include "Qvtappl/ui/export.h"

class QWidget;

// Ascending by display name, bytewise and case-sensitive, by exchanging each position
// with every later smaller one (the order the list keeps).
QVTAPPL_UI_API void SortAppChoices(std::vector<AppChoice>& entries);
// The last position whose application name equals the default name exactly; 0 when none.
QVTAPPL_UI_API int PreselectedAppIndex(const std::vector<AppChoice>& entries,
                                       const std::string& default_name);

class QVTAPPL_UI_API OpenApp : public GuiModalTask {
 public:
  // The applications of the application list (job 1, sub-job 1) the user may see.
  explicit OpenApp(QWidget* parent = nullptr);
  explicit OpenApp(std::vector<AppChoice> entries, QWidget* parent = nullptr);
  ~OpenApp() override;

  void SetDefaultFileName(const std::string& app_name) { default_name_ = app_name; }
  // Shows the dialog; 1 (OK) when an entry was chosen, 2 when cancelled.
  int DoModal();
  // DoModal, as a GUI-thread task.
  int RunOnGuiThread() override { return DoModal(); }

  // The chosen entry (null before a confirmation), its file and application name.
  const AppChoice* GetApp() const;
  const std::string& FileName() const { return file_name_; }
  const std::string& ShortName() const { return short_name_; }
  // The first entry with that application name in any letter case, or null.
  const AppChoice* GetApp(const std::string& app_name) const;
  // The first entry with that shortcut id, or null.
  const AppChoice* GetApp(int shortcut) const;

  const std::vector<AppChoice>& Entries() const { return entries_; }
  // For the dialog: the confirmation of list line `index`.
  void Choose(int index);

 private:
  std::vector<AppChoice> entries_;
  QWidget* parent_;
  std::string default_name_;
  std::string file_name_;
  std::string short_name_;
  int chosen_ = -1;
};
