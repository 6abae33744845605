// "Q.V.T.-System 51/2 Arbeitsverzeichnis" (dialog 182): asks for the program's work
// folder (edit 1066). OK takes only a folder that exists ("Verzeichnis ist ungültig"
// otherwise, and the dialog stays open) and keeps it, as typed, in the profile (section
// "thisMachine", value "WorkDir") as the work folder of the next start; a profile that
// cannot take it is reported and the dialog stays open too. It never changes this
// process's current folder: other threads open files by relative names meanwhile. GUI
// thread only; texts are 1252.
#pragma once

#include <string>

#include "Qvt/dialogs/export.h"
#include "platform/files/profile.h"
#include "platform/window/dialog.h"

inline constexpr const char* kWorkDirValue = "WorkDir";

class QVT_DIALOGS_API CWorkDirDlg final : public qvtwin::Dialog {
 public:
  static constexpr int kFolderEdit = 1066;

  // The edit starts with the kept folder of the profile.
  explicit CWorkDirDlg(platform::Profile profile, QWidget* parent = nullptr);
  // After OK: the folder taken.
  const std::string& Folder() const { return folder_; }

 protected:
  void OnInitDialog() override;
  void OnOK() override;

 private:
  platform::Profile profile_;
  std::string folder_;
};
