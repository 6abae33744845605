#include "Qvt/windows/reports/info_list_feed.h"

#include <algorithm>

#include "Qvt/reports/db_loop.h"
#include "Qvt/reports/loop_control.h"
#include "Qvt/reports/run_services.h"
#include "Qvtappl/mask/mask_key.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtappl/mask/mask_table_keys.h"

InfoListFeed::InfoListFeed(QVTDBLoop& loop, QVTLoopControlWnd& run, QVTMask& mask, int keyPath,
                           int margin, Hooks hooks)
    : loop_(loop), run_(run), mask_(mask), keyPath_(keyPath), margin_(margin),
      hooks_(std::move(hooks)) {
  QVTMaskKey key(mask_.FieldFace(), keyPath_);
  keyLength_ = std::max(key.GetLen(), 0);
  // The list shows no "Gelesen:" key: the run need not make its text for every record.
  run_.SetParentShowsKeyText(false);
  rows_.reserve(infolist::kMaxRows);
  rowList_.Init(infolist::kMaxRows);
}

InfoListFeed::~InfoListFeed() { *alive_ = false; }

bool InfoListFeed::Running() const {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  return running_;
}

void InfoListFeed::SetCommand(LoopCommand command, bool resume) {
  loop_.SetCommand(command);
  if (resume) loop_.Resume();
}

std::intptr_t InfoListFeed::Call(int code, void* first, void* /*second*/) {
  switch (code) {
    case kEventLoopAborted:
    case kEventLoopFinished: {
      run_.SetParent(nullptr);
      {
        std::lock_guard<std::recursive_mutex> lock(lock_);
        running_ = false;
      }
      if (hooks_.run_ended) hooks_.run_ended();
      return 1;
    }
    case kEventLoopStart:
      return SendRunToGui([this, alive = alive_, loop = &loop_]() -> std::intptr_t {
        return *alive ? OnLoopStart() : FinishUnseen(*loop);
      });
    case kEventRecordRead:
      // With the read key (first) it is the notice of a record read, which the list does
      // not show; without, the record test: the document's condition runs once a record.
      if (first != nullptr) return 1;
      return !hooks_.accept || hooks_.accept() ? 1 : 0;
    case kEventRecordReady:
      return SendRunToGui([this, alive = alive_, loop = &loop_]() -> std::intptr_t {
        return *alive ? AddRow() : FinishUnseen(*loop);
      });
    case kEventLoopPaused:
    case kEventNothingRead:
    case kEventNoNextRecord:
    case kEventNoPreviousRecord:
    case kEventSortIndexFault:
      return 1;
    default:
      return 0;
  }
}

std::intptr_t InfoListFeed::FinishUnseen(QVTDBLoop& loop) {
  // The list is gone: the run ends quietly, without the messages a run of its own would
  // show (nothing read), which nobody would answer.
  loop.SetCommand(LoopCommand::Finish);
  return 1;
}

std::intptr_t InfoListFeed::OnLoopStart() {
  {
    std::lock_guard<std::recursive_mutex> lock(lock_);
    running_ = true;
  }
  // The loop goes on from its start event by the command set here: no resume.
  SetCommand(loadFailed_ ? LoopCommand::Finish : LoopCommand::First, false);
  return 1;
}

std::intptr_t InfoListFeed::AddRow() {
  // Full: the record is read but not shown; the run still goes on.
  if (rowList_.Full()) {
    SetCommand(LoopCommand::Next, false);
    return 1;
  }
  loop_.ResetNew();
  std::optional<Row> cells = hooks_.cells ? hooks_.cells() : std::optional<Row>(Row{});
  if (cells) {
    rows_.push_back(std::move(*cells));
    const char* key = masktable::GetOldKey(mask_, keyPath_);
    rowList_.Append(key != nullptr ? std::string_view(key, static_cast<std::size_t>(keyLength_))
                                   : std::string_view(),
                    mask_.GetCurrent());
    if (hooks_.row_added) hooks_.row_added(RowCount() - 1);
  }
  const int top = hooks_.top_row ? hooks_.top_row() : 0;
  const infolist::AfterRowStep step = infolist::NextAfterRow(readingAhead_, top, margin_, RowCount());
  readingAhead_ = step.reading_ahead;
  SetCommand(step.command, false);
  return 1;
}

std::string InfoListFeed::Cell(int row, int column) {
  std::string text;
  if (row >= 0 && row < RowCount() && column >= 0 &&
      column < static_cast<int>(rows_[static_cast<std::size_t>(row)].size()))
    text = rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
  const int top = hooks_.top_row ? hooks_.top_row() : 0;
  if (infolist::ShouldResumeReading(readingAhead_, searching_, top, margin_, RowCount())) {
    std::lock_guard<std::recursive_mutex> lock(lock_);
    if (running_) {
      readingAhead_ = true;
      SetCommand(LoopCommand::Next, true);
    }
  }
  return text;
}

void InfoListFeed::ClearRows() {
  rows_.clear();
  const int capacity = rowList_.Capacity();
  rowList_.Init(capacity);
}

bool InfoListFeed::PauseAndWait(const std::function<void()>& pump) {
  readingAhead_ = false;
  searching_ = true;
  {
    std::lock_guard<std::recursive_mutex> lock(lock_);
    if (running_) SetCommand(LoopCommand::Pause, false);
  }
  // No row of the old range may arrive after the rows were cleared: wait for the halt.
  for (;;) {
    {
      std::lock_guard<std::recursive_mutex> lock(lock_);
      if (!running_ || loop_.IsWaiting()) break;
    }
    if (pump) pump();
  }
  std::lock_guard<std::recursive_mutex> lock(lock_);
  if (!running_) searching_ = false;
  return running_;
}

bool InfoListFeed::Restart(const std::function<void()>& pump, const std::function<void()>& whilePaused) {
  if (!PauseAndWait(pump)) return false;
  std::lock_guard<std::recursive_mutex> lock(lock_);
  if (!running_) {
    searching_ = false;
    return false;
  }
  ClearRows();
  if (whilePaused) whilePaused();
  readingAhead_ = true;
  searching_ = false;
  SetCommand(LoopCommand::First, true);
  return true;
}

bool InfoListFeed::Search(const infolist::SearchText& searchText,
                          const std::function<void()>& pump) {
  if (!PauseAndWait(pump)) return false;
  std::lock_guard<std::recursive_mutex> lock(lock_);
  if (!running_) {
    searching_ = false;
    return false;
  }
  ClearRows();
  // The key's bytes from the search text, cut to the key path's length.
  std::string raw(static_cast<std::size_t>(std::max(keyLength_, 0)) + 1, '\0');
  std::copy_n(searchText.data(), std::min(raw.size() - 1, searchText.size() - 1), raw.data());
  QVTMaskKey key(mask_.FieldFace(), keyPath_);
  key.Set(raw.data());
  loop_.KeyRangeFromKeys(&key, nullptr);
  readingAhead_ = true;
  searching_ = false;
  SetCommand(LoopCommand::First, true);
  return true;
}
