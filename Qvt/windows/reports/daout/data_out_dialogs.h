// The data output's questions as the window program asks them: "Öffnen Ausgabedatei"
// (CDaOutFailed, dialog 220) for a file that does not open, and a yes/no box before a
// file outside the installation is written. The window program installs them once
// (InstallDataOutDialogs); GUI thread.
#pragma once

#include <optional>
#include <string>

#include "Qvt/reports/daout/data_out_ui.h"
#include "Qvt/windows/reports/daout/export.h"

class DATAOUT_UI_API DataOutDialogs final : public DataOutUi {
 public:
  std::optional<std::string> AskOtherName(const std::string& name) override;
  bool ConfirmOutsideName(const std::string& name) override;
};

// Installs one instance for the rest of the process.
DATAOUT_UI_API void InstallDataOutDialogs();
