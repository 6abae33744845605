// CScrBrowse: the window "Änderungsdienst Bildschirm" of the screen change run. Each
// record the run delivers becomes a row of its grid, each field of the change table a
// column; the user edits the cells in place.
//
// A row is locked when the user enters it for editing and its record is read again
// then, so the edits start from what is stored now; a row whose lock is refused stays
// read-only and the user is told. The edits of a row are kept apart from the record
// shown and written together when the user leaves the row or closes the window; a value
// that fails the field's plausibility check is not taken (warning sound, the old value
// stays), and a write that fails is shown. Closing finishes the run; the run's end
// destroys the window.
//
// The window works on an application instance of its own (reads and writes happen on
// the GUI thread); rows fill on demand, the run reading two pages ahead of what the grid
// shows, at most 10000 rows.
//
// In the program the window is an MDI child of the main window (in a sub-window frame of
// its own, which goes with it) and stands in the application object's window list while
// it is open.
//
// Threads: the GUI thread; the run reaches it through SendRunToGui.
#pragma once

#include <QWidget>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Qvt/windows/reports/browser/export.h"
#include "Qvt/windows/reports/info_row_list.h"
#include "Qvt/window_list.h"
#include "Qvtappl/docs/grid_data.h"
#include "platform/window/message_target.h"

class DField;
class QVTBaseApp;
class QVTGrid;
class QVTLoopControlWnd;
class QVTMask;
class QMdiSubWindow;
struct ReportParams;

inline constexpr const char* kScrBrowseTitle = "\xC4nderungsdienst Bildschirm";
inline constexpr int kScrBrowseMaxRows = 10000;
inline constexpr int kScrBrowseGridId = 1001;
inline constexpr const char* kScrBrowseLocked = "Der Datensatz wird gerade von einem anderen Benutzer bearbeitet.";
inline constexpr const char* kScrBrowseWriteFailed = "Der Datensatz konnte nicht gespeichert werden.";

// One column: a field of the application by its global number, and whether the user may
// change it.
struct BrowseColumn {
  std::int32_t field = 0;
  bool mayChange = true;
};

class REPORT_BROWSER_API CScrBrowse : public QWidget,
                                       public GridData,
                                       public qvtwin::MessageTarget,
                                       public ShellWindow {
 public:
  explicit CScrBrowse(QWidget* parent);
  ~CScrBrowse() override;

  // Shows the window: as an MDI child of the program's main window when there is one
  // (then in the window list), else on its own.
  void ShowInFrame();
  // The MDI sub-window that frames it (null: none).
  QMdiSubWindow* Frame() const;

  // ShellWindow.
  CString Title() const override;
  bool IsVisible() const override;
  bool IsEnabled() const override;
  void BringToTop() override;

  // Sets up the columns over ownApp, the window's own application (taken over; null: the
  // setup fails). Answers 1 on failure, else 0.
  int Init(const std::vector<BrowseColumn>& columns, QVTBaseApp* runApp, QVTLoopControlWnd* run,
           std::unique_ptr<QVTBaseApp> ownApp);

  // Message 4122: the run's current record becomes a row. Answers the reading-ahead flag
  // (nonzero: the run goes on).
  int AddRow();
  // Message 4119: the run has ended.
  void OnRunEnded();
  // The user closes: pending edits are written and the run finishes.
  void CloseBrowse();

  // GridData.
  std::string GetGridData(int columnId, int row) override;
  void SetGridData(int columnId, int row, const std::string& text) override;
  int GetGridRowCount() override { return rowCount_; }
  bool GetGridReadOnly(int columnId, int row) override;
  int GetGridTextLimit(int columnId, int row) override;

  std::intptr_t OnMessage(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) override;
  QWidget* Widget() override { return this; }

  QVTGrid& Grid() { return *grid_; }
  QVTBaseApp* OwnApp() const { return app_.get(); }
  const InfoRowList& Rows() const { return rows_; }
  bool ReadingAhead() const { return readingAhead_; }
  // The row whose record is locked for editing (-1: none).
  int EnteredRow() const { return enteredRow_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;

 private:
  struct Column {
    BrowseColumn source;
    DField* field = nullptr;
  };
  const Column* ColumnOf(int columnId) const;
  // Follows the grid's edit row: leaves the row entered before and enters the new one.
  void FollowEditRow();
  void EnterRow(int row);
  void LeaveRow();
  // Reads the row's record into the own main mask; false when it is gone.
  bool ReadRow(int row);
  bool ReadRecord(const std::string& key, std::int64_t link);

  QVTGrid* grid_ = nullptr;
  std::vector<Column> columns_;
  QVTBaseApp* runApp_ = nullptr;
  std::unique_ptr<QVTBaseApp> app_;
  QVTLoopControlWnd* run_ = nullptr;
  InfoRowList rows_;
  int rowsPerPage_ = 1;
  bool readingAhead_ = true;
  int rowCount_ = 0;
  bool finishing_ = false;
  // The row being edited: its record is locked (unless lockRefused_), its edits pending.
  int enteredRow_ = -1;
  std::int64_t enteredLink_ = 0;
  bool lockHeld_ = false;
  bool lockRefused_ = false;
  std::map<int, std::string> pending_;  // column id -> the value as the field formats it
  std::int64_t lastReadLink_ = 0;       // the record the own main mask holds unchanged (0: none)
};
