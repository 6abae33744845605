// "Dateinamen Datenausgabe" (dialog 141): the data output's target, one of nine radio
// buttons (1000-1008), and beside each the file name for that target (edits 1009-1017).
// The program keeps one instance from start-up to its end, so the chosen target and the
// edited names stay from one data output to the next; each opening shows them again, and
// only OK takes the edits back. GUI thread only; texts are 1252.
#pragma once

#include <array>
#include <string>

#include "Qvt/dialogs/export.h"
#include "platform/window/dialog.h"

struct OutTarget {
  int radio;                // the target's id, 1000 to 1008
  const char* text;         // UTF-8
  int edit;                 // the edit of its file name
  const char* defaultName;  // 1252
};
inline constexpr std::size_t kOutTargetCount = 9;
QVT_DIALOGS_API const std::array<OutTarget, kOutTargetCount>& OutTargets();

inline constexpr int kOutTargetRivo = 1002;  // selected at the start

class QVT_DIALOGS_API QVTOutFileDlg final : public qvtwin::Dialog {
 public:
  explicit QVTOutFileDlg(QWidget* parent = nullptr);

  // The selected target (a radio id) and its file name as taken by the last OK.
  int SelectedTarget() const { return selected_; }
  const std::string& FileName() const { return fileName_; }
  // The kept file name of a target; empty for an id that is no target.
  std::string TargetFileName(int target) const;

 protected:
  void OnOK() override;
  void showEvent(QShowEvent* event) override;

 private:
  int selected_ = kOutTargetRivo;
  std::string fileName_;
  std::array<std::string, kOutTargetCount> names_;
};
