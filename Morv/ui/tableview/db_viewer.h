// CDBViewer: a window over every record slot of one table, for watching the records while
// the runtime program works on them. Rows are read from the table when the grid draws
// them (nothing is kept between draws, so only visible rows cost reads); a one-second
// timer redraws when the table changed. Columns: "Pos" (the slot's position), "Link"
// (only with an extended file), then the fields of record type 0. The viewer takes no
// record locks: a slot another program is writing, or a damaged one, shows "*" and is
// drawn disabled. GUI thread only.
#pragma once

#include <QBasicTimer>
#include <QWidget>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "Qvtappl/docs/grid_data.h"
#include "Qvtdb/records/lfile_info.h"

class QVTFile;
class QVTGrid;

namespace morvui {

inline constexpr int kViewerGridId = 1050;
inline constexpr int kViewerTickMs = 1000;
inline constexpr int kColumnPos = -2;
inline constexpr int kColumnLink = 0;

class CDBViewer : public QWidget, public GridData {
 public:
  explicit CDBViewer(QWidget* parent = nullptr);
  ~CDBViewer() override;

  // Where "Die Tabelle … konnte nicht geöffnet werden" goes (default: a message box).
  std::function<void(const QString& text)> showError;

  // Opens the table by its short name (the window's title); false when it cannot be
  // opened (the message shown, the viewer closed).
  bool OpenTable(const std::string& shortName);
  // Ends the reading: the table is closed and the timer stopped.
  void CloseTable();
  bool IsOpen() const { return table_ != nullptr; }

  QVTGrid& Grid() const { return *grid_; }
  // Redraws run so far (each tick that found the table changed adds one).
  int Redraws() const { return redraws_; }
  // Reads of the table so far (tests see that a closed viewer reads nothing).
  std::int64_t Reads() const { return reads_; }
  // The timer's work, callable directly.
  void Tick();

  // GridData.
  std::string GetGridData(int column_id, int row) override;
  int GetGridRowCount() override;
  bool GetGridDisabled(int column_id, int row) override;
  bool GetGridReadOnly(int, int) override { return true; }

 protected:
  void timerEvent(QTimerEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildColumns();
  bool ReadRow(int row);
  void ShowError(const QString& text);

  QVTGrid* grid_;
  std::string name_;
  std::unique_ptr<QVTFile> table_;
  LFileInfo info_;
  int counter_ = 0;
  // A record changed in place by a program writing the local files moves neither the
  // counter nor the statistics; it moves the file's time.
  std::filesystem::file_time_type written_{};
  QBasicTimer timer_;
  // The row whose record is in the table's buffer, so that the cells of one row cost one
  // read; forgotten at every tick and redraw.
  int rowInBuffer_ = -1;
  bool lastReadFailed_ = false;
  int redraws_ = 0;
  std::int64_t reads_ = 0;
};

}  // namespace morvui
