// FileStatDlg (136, "Q.V.T.-System 51/2 - Dateistatistik"): the statistics of a table's
// record file ("Daten"), index file ("Isam") and its extended table's record file
// ("Positionen"), refreshed every second while other stations work. Opened by its
// two-letter name in field 1003 (or chosen through ".." 1013). "Freie Sätze
// reorganisieren" (1047) drops the tables' free-record lists after a question;
// "Symboldatei" (1049) writes the symbol files "xx.sym" and, with a second record type,
// "xx1.sym" into the current folder, each replacing an earlier file in one step.
// A name that cannot be opened leaves no table open and both buttons disabled; the
// figures still on screen are greyed out as stale. Qt header; GUI thread only.
#pragma once

#include <memory>
#include <string>

#include "maintenance/ui/export.h"
#include "maintenance/ui/file_statistics.h"
#include "platform/window/dialog.h"

class QVTFile;

namespace qvtserv {

inline constexpr int kFileStatTemplate = 136;
inline constexpr int kClearFreeRecords = 1047;
inline constexpr int kWriteSymbolFiles = 1049;

// The figures' control ids by row, in the columns "Daten", "Isam" and "Positionen".
inline constexpr int kDataFigures[8] = {1023, 1024, 1025, 1026, 1027, 1028, 1029, 1030};
inline constexpr int kIsamFigures[8] = {1038, 1031, 1032, 1033, 1034, 1037, 1036, 1035};
inline constexpr int kPositionFigures[8] = {1046, 1039, 1040, 1041, 1042, 1045, 1044, 1043};

class QVTSERV_UI_API FileStatDlg final : public qvtwin::Dialog {
 public:
  explicit FileStatDlg(QWidget* parent = nullptr);
  ~FileStatDlg() override;

  // Reads the figures again (what the timer does every second).
  void Refresh();

 protected:
  void OnInitDialog() override;
  void OnCommand(int id) override;
  void OnCancel() override;
  void OnTimer(int id) override;

 private:
  void OpenTable(const std::string& name);
  void CloseTables();
  void ShowColumn(const int (&ids)[8], const StatisticsColumn* figures);
  void SetFiguresCurrent(bool current);
  void ClearFreeRecords();
  void WriteSymbolFiles();

  std::unique_ptr<QVTFile> table_;
  std::unique_ptr<QVTFile> extended_;
};

}  // namespace qvtserv
