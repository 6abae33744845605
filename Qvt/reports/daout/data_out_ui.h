// What the data output asks the user, as a seam: a new name when its file cannot be
// opened ("Öffnen Ausgabedatei", dialog 220) and whether to write a file that lies
// outside the installation's folders. The window program installs the dialogs; without
// them nothing is asked: a file that does not open and a name outside are given up, and
// the run ends without writing. GUI thread; names are 1252 system paths.
#pragma once

#include <optional>
#include <string>

#include "Qvt/reports/daout/export.h"

class DATAOUT_API DataOutUi {
 public:
  virtual ~DataOutUi();
  // The file `name` could not be opened: the name to try next (OK), or nullopt when the
  // user gave up (Abbrechen).
  virtual std::optional<std::string> AskOtherName(const std::string& name) = 0;
  // True when the user agrees to write `name`, which lies outside the installation.
  virtual bool ConfirmOutsideName(const std::string& name) = 0;
};

// The installed dialogs (null: none). The caller keeps them alive.
DATAOUT_API void SetDataOutUi(DataOutUi* ui);
DATAOUT_API DataOutUi* GetDataOutUi();
