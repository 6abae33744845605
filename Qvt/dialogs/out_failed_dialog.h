// "Öffnen Ausgabedatei" (dialog 220): the data output's file could not be opened; the
// user gives a new path (edit 1059) and the data output tries again with it. "Abbrechen"
// gives up (DoModal answers kIdCancel): without it a folder the user may not write would
// bring the dialog back for ever. GUI thread only; texts are 1252.
#pragma once

#include <string>

#include "Qvt/dialogs/export.h"
#include "platform/window/dialog.h"

class QVT_DIALOGS_API CDaOutFailed final : public qvtwin::Dialog {
 public:
  explicit CDaOutFailed(std::string path, QWidget* parent = nullptr);
  // The path: after OK the one typed.
  const std::string& Path() const { return path_; }

 protected:
  void OnInitDialog() override;
  void OnOK() override;

 private:
  std::string path_;
};
