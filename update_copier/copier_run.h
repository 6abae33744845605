// The copier's work without its window: wait a second for the host to end, read
// "Files2cp.txt" from the current folder (the installation's main folder) and move each
// staged file onto its target. What a person would see goes to a CopierView: the copy
// window and its message boxes, or the standard error without a display. Texts 1252.
#pragma once

#include <string>

namespace qvtcp {

class CopierView {
 public:
  virtual ~CopierView() = default;
  // Fields 1001 and 1002 of the copy window; pending window messages are handled.
  virtual void ShowPair(const std::string& source, const std::string& target) = 0;
  // An error message box.
  virtual void ShowError(const std::string& text) = 0;
  // Pending window messages are handled.
  virtual void Pump() = 0;
  // The copy window is asked to close.
  virtual void Close() = 0;
};

// Steps 2 to 5 of the copier: the wait, the list and the moves. Pairs naming a place
// outside the installation are refused and logged in "UPDATE.PRO"; each target is
// replaced in one step, so a failed move leaves the old file.
void CopyStagedFiles(CopierView& view);

}  // namespace qvtcp
