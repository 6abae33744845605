// InfoListFeed: the rows of an info list fed by a record run of its own. As the run's
// parent window it answers the run's events: the start event starts reading from the
// first record of the key range; each accepted record becomes a row (its cells, its own
// copy of the key bytes and its record link) until a margin of pages beyond the grid's
// top row is held, and then the run pauses; fetching a cell near the end resumes it. The
// events "nothing read" and "no next record" are answered so that the run waits instead
// of finishing, ready for a search that restarts it at a typed key.
//
// Threads: the events come on the loop thread; the start event and the rows are handed
// to the GUI thread (SendRunToGui, the loop waiting until the row is added), the record
// test stays on the loop thread. Everything else on the GUI thread. The window around
// the feed supplies the cells, the grid's top row and what happens when a row was added
// or the run ended.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Qvt/reports/loop_codes.h"
#include "Qvt/windows/reports/export.h"
#include "Qvt/windows/reports/info_list_paging.h"
#include "Qvt/windows/reports/info_row_list.h"
#include "Qvtcom/base/callmeback.h"

class QVTDBLoop;
class QVTLoopControlWnd;
class QVTMask;
class QVTMaskKey;

class QVT_REPORTS_UI_API InfoListFeed : public CallMeBack {
 public:
  using Row = std::vector<std::string>;

  struct Hooks {
    // Loop thread: the record test (the document's condition); null: every record.
    std::function<bool()> accept;
    // GUI thread: the cells of the current record, or none when it gives no row.
    std::function<std::optional<Row>()> cells;
    // GUI thread: the grid's first visible row (null: 0).
    std::function<int()> top_row;
    // GUI thread: row number row was added (redraw it; select it when it is the first).
    std::function<void(int row)> row_added;
    // Called as the run ends (any thread): the window ends its modal loop.
    std::function<void()> run_ended;
  };

  // The run reads mask's table in the order of keyPath; margin rows are held beyond the
  // grid's top row (ReadAheadMargin).
  InfoListFeed(QVTDBLoop& loop, QVTLoopControlWnd& run, QVTMask& mask, int keyPath,
               int margin, Hooks hooks);
  ~InfoListFeed() override;

  // Set before the run starts: nothing is read and the run is told to finish at its start.
  void SetLoadFailed(bool failed) { loadFailed_ = failed; }

  // ---- GUI thread ----
  int RowCount() const { return static_cast<int>(rows_.size()); }
  // The cell text; may resume reading when the grid shows rows near the end.
  std::string Cell(int row, int column);
  const InfoRowList& RowList() const { return rowList_; }
  // Restarts the run at the key whose bytes are searchText (all zero: the key path's
  // start); the rows go, and the range's end no longer applies. waitForPause runs while
  // the loop has not yet come to a halt (the caller's message pump); false when the run
  // ended meanwhile and nothing restarted.
  bool Search(const infolist::SearchText& searchText, const std::function<void()>& pump);
  // Pauses the run as Search does, runs whilePaused while the loop waits (the document
  // may change then), and reads the current key range again from its first record.
  bool Restart(const std::function<void()>& pump, const std::function<void()>& whilePaused);
  // Frees every row and empties the row list (its capacity stays).
  void ClearRows();
  bool Running() const;
  bool ReadingAhead() const { return readingAhead_; }

  // ---- CallMeBack: the run's events ----
  std::intptr_t Call(int code, void* first, void* second) override;

 private:
  // Pauses the run and waits (pumping) until its loop halts; false when it ended.
  bool PauseAndWait(const std::function<void()>& pump);
  std::intptr_t OnLoopStart();
  static std::intptr_t FinishUnseen(QVTDBLoop& loop);
  std::intptr_t AddRow();
  void SetCommand(LoopCommand command, bool resume);

  QVTDBLoop& loop_;
  QVTLoopControlWnd& run_;
  QVTMask& mask_;
  int keyPath_;
  int keyLength_;
  int margin_;
  Hooks hooks_;
  bool loadFailed_ = false;

  // False once the feed is gone. The run thread hands its events to the GUI thread, where
  // a list left before its run started (Esc at once) has already destroyed the feed; the
  // queued event must then do nothing. Read and written on the GUI thread only.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  mutable std::recursive_mutex lock_;  // guards running_
  bool running_ = false;

  std::vector<Row> rows_;
  InfoRowList rowList_;
  bool readingAhead_ = true;
  bool searching_ = false;
};
