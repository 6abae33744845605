// One run of the converter: the command line's options, the configuration, the booking
// file read line by line into the field table, the presort when configured, the output
// type's writer, and at the end the follow-up command of the transfer kind. What the user
// sees goes through ConverterView: the dialog, or the standard error without a display.
#pragma once

#include <string>
#include <vector>

namespace zorb {

class ConverterView {
 public:
  virtual ~ConverterView() = default;
  virtual void ShowKind(const std::string& name) = 0;       // 1252
  virtual void ShowOutputPath(const std::string& path) = 0;  // 1252
  virtual void ShowCount(long lines) = 0;
  virtual void SetPresortPercent(int percent) = 0;
  virtual void SetConversionPercent(int percent) = 0;
  // Processes pending window messages; true once "Abbrechen" was pressed.
  virtual bool CancelRequested() = 0;
  virtual void ShowError(const std::string& text) = 0;  // 1252, an error box
};

struct RunSetup {
  std::vector<std::string> words;  // the command line's words, the program name first
  std::string temp_folder;         // the installation's temporary folder, ending in "\"
  std::string today;               // the day as "dd.mm.yyyy"
};

// Runs the converter; returns the process's exit code (0, or 1 after an error box).
int RunConverter(const RunSetup& setup, ConverterView& view);

// The transfer kind's display name ("Rechnungsausgang" ...), 1252; empty outside 1-5.
std::string TransferKindName(int kind);

// The output file name of the NAME entry: "MM" replaced by the month, "JJ" by the
// two-digit year of the date text dd.mm.yyyy.
std::string OutputFileName(std::string name, const std::string& date);

}  // namespace zorb
