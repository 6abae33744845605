// Line mode 9: entering the line items, moving, inserting, deleting, saving a line and
// the display state the window paints from.
#include <algorithm>
#include <utility>

#include "Qvt/app/qvt_verw.h"
#include "Qvt/app/lines/pos_line_editor.h"

namespace {


// Keeps one line of a document current, holds its working copy in edit_ and moves, inserts,
// deletes or saves it against a 1-based line buffer. An operation changes the buffer or the
// position, reads the current line into edit_ again and ends in Redisplay, which corrects line and
// row, sets the system variables and publishes a snapshot for the window. Hooks run between
// sharing the line state with the host and adopting it back, so they may move the line or shrink
// the buffer. Unsaved keying lives only in edit_ until GotoPosLine writes it.
const std::string& EmptyText() {
  // The string is static because Key and Text return references, which must stay valid when the
  // line has no such field.
  static const std::string empty;
  return empty;
}

}  // namespace

// ---- PosLine and the vector buffer ----

const std::string& PosLine::Key() const { return fields.empty() ? EmptyText() : fields[0]; }
const std::string& PosLine::Text() const { return fields.size() < 2 ? EmptyText() : fields[1]; }

// A field beyond the end grows the line, and the fields between are filled with empty strings.
void PosLine::SetField(std::size_t index, std::string value) {
  if (fields.size() <= index) fields.resize(index + 1);
  fields[index] = std::move(value);
}

// Replacing a stored line works even in a full buffer; only the append at Count() + 1 needs room.
bool VectorLineBuffer::Write(std::int32_t n, const PosLine& line) {
  if (n >= 1 && n <= Count()) {
    lines_[static_cast<std::size_t>(n - 1)] = line;
    return true;
  }
  if (n != Count() + 1 || Count() >= max_) return false;
  lines_.push_back(line);
  return true;
}

// Position Count() + 1 is accepted and appends; any lower position pushes the line there and those
// behind it down by one.
bool VectorLineBuffer::Insert(std::int32_t n, const PosLine& line) {
  if (n < 1 || n > Count() + 1 || Count() >= max_) return false;
  lines_.insert(lines_.begin() + (n - 1), line);
  return true;
}

bool VectorLineBuffer::Delete(std::int32_t n) {
  if (n < 1 || n > Count()) return false;
  lines_.erase(lines_.begin() + (n - 1));
  return true;
}

// ---- the published view ----

void PosLineView::Publish(PosLineSnapshot snapshot) {
  // The notification runs under the lock, so that a window that clears it on closing is
  // never notified afterwards; it only queues work and must not read the view.
  std::lock_guard lock(mutex_);
  snapshot_ = std::move(snapshot);
  // mutex_ is not recursive, so a notify_ that called Snapshot would lock it a second time on the
  // same thread.
  if (notify_) notify_();
}

PosLineSnapshot PosLineView::Snapshot() const {
  std::lock_guard lock(mutex_);
  return snapshot_;
}

void PosLineView::SetNotify(std::function<void()> notify) {
  std::lock_guard lock(mutex_);
  notify_ = std::move(notify);
}

// ---- the editor ----

PosLineEditor::PosLineEditor(PosLineBuffer& buffer, PosLineHost& host, PosLineParameters parameters)
    : buffer_(buffer), host_(host), parameters_(std::move(parameters)) {}

int PosLineEditor::Hook(int id) {
  ShareState();
  const int answer = host_.RunHook(id);
  AdoptScriptState();
  RecheckCurrent();
  return answer;
}

// The hook works on the record from Hold, not on edit_, so the record's fields are copied back
// afterwards. Fields of edit_ beyond those the buffer returns keep their values, and a buffer
// without such a record leaves edit_ as it was.
int PosLineEditor::HookOnEditedLine(int id) {
  buffer_.Hold(current_, edit_);
  const int answer = Hook(id);
  if (std::optional<PosLine> held = buffer_.Held(); held.has_value()) {
    for (std::size_t i = 0; i < held->fields.size(); ++i) edit_.SetField(i, held->fields[i]);
    edit_.hookValues = std::move(held->hookValues);
  }
  return answer;
}

void PosLineEditor::ShareState() {
  const PosLineState state = LineState();
  // Remembers the line number given out, so that AdoptScriptState can tell a number set by a
  // script from one that merely stands as it was shared.
  sharedLine_ = state.currentLine;
  host_.ShareLineState(state);
}

void PosLineEditor::AdoptScriptState() {
  if (std::optional<PosLineState> state = host_.ScriptLineState()) {
    editInsert_ = state->editInsert;
    editType_ = state->editType;
    // A script that sets AppCurrentPos moves the current line; its row follows as far
    // as the window's rows reach (RecheckCurrent keeps both in range).
    // Lines the script moved through the application's operations are kept.
    if (state->currentLine != sharedLine_) {
      row_ += state->currentLine - current_;
      current_ = state->currentLine;
    }
  }
}

void PosLineEditor::RecheckCurrent() {
  const std::int32_t last = buffer_.Count() + 1;
  if (current_ > last) current_ = last;
  if (current_ < 1) current_ = 1;
  // The row never exceeds the line number, so the window's first line, current_ - row_ + 1, stays
  // at least 1. current_ must be corrected first, since clamp needs an upper bound of at least 1.
  row_ = std::clamp(row_, 1, std::min(poslines::kRowCount, current_));
}

// Discards what was keyed into edit_ and not saved; on the new line behind the last one edit_
// becomes empty.
void PosLineEditor::ReadCurrent() {
  if (Exists()) {
    edit_ = buffer_.Read(current_);
  } else {
    edit_ = PosLine{};
  }
  previousKey_ = edit_.Key();
  previousSecondKey_ = host_.SecondKey(edit_).value_or(std::string());
  // The look-ups and hooks that follow a line being read see it as the current line.
  ShareState();
}

std::optional<std::int32_t> PosLineEditor::PageOfLine(std::int32_t line, long firstPage, long furtherPages) {
  if (firstPage <= 0) return std::nullopt;
  if (furtherPages > 0 && line > firstPage) return static_cast<std::int32_t>((line - firstPage - 1) / furtherPages + 2);
  return static_cast<std::int32_t>((line - 1) / firstPage + 1);
}

void PosLineEditor::SetVariables() {
  variables_.maxLines = buffer_.MaxLines();
  variables_.line = current_;
  variables_.count = buffer_.Count();
  if (auto page = PageOfLine(current_, parameters_.firstPage, parameters_.furtherPages)) variables_.page = *page;
  ShareState();
}

void PosLineEditor::Publish() {
  PosLineSnapshot snapshot;
  snapshot.currentRow = row_;
  snapshot.firstLine = current_ - row_ + 1;
  snapshot.count = buffer_.Count();
  snapshot.mode = mode_;
  snapshot.field = field_;
  snapshot.head = host_.HeadItems();
  snapshot.version = ++version_;
  snapshot.headLooks = host_.HeadLooks();
  snapshot.rows.resize(poslines::kRowCount);
  snapshot.looks.resize(poslines::kRowCount);
  for (int r = 0; r < poslines::kRowCount; ++r) {
    const std::int32_t line = snapshot.firstLine + r;
    std::optional<PosLine>& row = snapshot.rows[static_cast<std::size_t>(r)];
    if (line == current_) {
      // The current line shows what is being keyed, also on the new line.
      row = edit_;
    } else if (line >= 1 && line <= snapshot.count) {
      row = buffer_.Read(line);
    }
    if (!row) continue;
    // The look is asked for with the line as the fields hold it, before Shown replaces the row
    // with its display form.
    snapshot.looks[static_cast<std::size_t>(r)] = host_.RowLook(line, *row);
    row = host_.Shown(*row);
  }
  view_->Publish(std::move(snapshot));
}

void PosLineEditor::UseView(std::shared_ptr<PosLineView> view) {
  if (view == nullptr) return;
  view_ = std::move(view);
  Publish();
}

void PosLineEditor::Redisplay() {
  RecheckCurrent();
  SetVariables();
  Publish();
}

void PosLineEditor::ShowStored() {
  mode_ = 0;
  current_ = 1;
  row_ = 1;
  ReadCurrent();
  Redisplay();
}

void PosLineEditor::EnterLineItems() {
  current_ = buffer_.Count() + 1;
  row_ = std::min(current_, poslines::kRowCount);
  EnterLineMode();
}

void PosLineEditor::EnterLineMode() {
  mode_ = verwmode::kLines;
  RecheckCurrent();
  ReadCurrent();
  field_ = 0;
  Redisplay();
}

void PosLineEditor::LeaveLineItems(int command) {
  mode_ = verwmode::kDocument;
  Publish();
  host_.LeaveLines(command);
}

// In row 1 the row stays and the window scrolls instead. The line is read again even when it
// cannot move.
std::int32_t PosLineEditor::PosLineUp() {
  if (current_ > 1) {
    --current_;
    row_ = std::max(1, row_ - 1);
  }
  ReadCurrent();
  Redisplay();
  return current_;
}

std::int32_t PosLineEditor::PosLineDown() {
  if (current_ <= buffer_.Count()) {
    ++current_;
    row_ = std::min(poslines::kRowCount, row_ + 1);
  }
  ReadCurrent();
  Redisplay();
  return current_;
}

void PosLineEditor::PageUp() {
  const std::int32_t first = current_ - row_ + 1;
  current_ = std::max(1, first - poslines::kRowCount + 1);
  row_ = 1;
}

void PosLineEditor::PageDown() {
  // This is the window's first line plus 22, so the old last line becomes the new first: a window
  // of 26 to 37 gives target 48 in row 12 and shows 37 to 48.
  const std::int32_t target = current_ + 2 * poslines::kRowCount - row_ - 1;
  if (target > buffer_.Count()) {
    current_ = buffer_.Count() + 1;
    row_ = std::min(current_, poslines::kRowCount);
  } else {
    current_ = target;
    row_ = poslines::kRowCount;
  }
}

bool PosLineEditor::GoToLine(std::int32_t n) {
  if (n > buffer_.Count() + 1) return false;
  current_ = std::max(1, n);
  row_ = std::min(current_, poslines::kRowCount / 2);
  ReadCurrent();
  Redisplay();
  return true;
}

// The new text line takes the current number and the former current line moves down. The return
// value is the same when the insert is refused.
std::int32_t PosLineEditor::InsertPosLine() {
  if (buffer_.Count() >= buffer_.MaxLines()) return current_;
  PosLine line;
  line.recordType = poslines::kTextLine;
  line.SetField(0, "t");
  if (!buffer_.Insert(current_, line)) return current_;
  host_.MarkChanged();
  ++editInsert_;
  edit_ = line;
  previousKey_ = line.Key();
  previousSecondKey_.clear();
  Redisplay();
  return current_;
}

std::int32_t PosLineEditor::DeletePosLine() {
  host_.MarkChanged();
  editInsert_ = std::max(0, editInsert_ - 1);
  if (!Exists()) return current_;
  const std::int32_t line = current_;
  // The hook's answer cannot stop the delete; it may change the lines, so the line is
  // found again by its number and checked.
  Hook(poslines::kHookBeforeDelete);
  if (line <= buffer_.Count()) {
    // The booking is taken back while the line still exists; after Delete the number would mean
    // the following line.
    if (!buffer_.Read(line).IsText()) host_.BookLine(line, true);
    buffer_.Delete(line);
  }
  RecheckCurrent();
  ReadCurrent();
  Redisplay();
  return current_;
}

std::int32_t PosLineEditor::InsertFollowUps(const std::vector<std::string>& texts) {
  std::int32_t at = current_;  // the line behind the saved line
  std::int32_t inserted = 0;
  std::int32_t left = 0;
  for (const std::string& text : texts) {
    if (text.empty()) continue;
    if (left > 0 || buffer_.Count() >= buffer_.MaxLines()) {
      // The message appears for the first refused text only; later non-empty ones are just
      // counted.
      if (left++ == 0) host_.Message(poslines::kMessageBufferFull, {});
      continue;
    }
    PosLine line;
    line.recordType = poslines::kTextLine;
    line.fields = {"t", text};
    buffer_.Insert(at, line);
    ++at;
    ++inserted;
  }
  const std::int32_t saved = current_ - 1;
  if (inserted > 0 && saved >= 1) {
    PosLine line = buffer_.Read(saved);
    line.textLines = inserted;
    buffer_.Write(saved, line);
  }
  current_ = at;
  row_ = std::min(poslines::kRowCount, row_ + inserted);
  return left;
}

// Only a text line moves up with n = -1; an article line moves on to the next line whatever n is.
std::int32_t PosLineEditor::GotoPosLine(int n) {
  if (n == -1 && current_ == 1 && buffer_.Count() == 0) return 1;
  const bool text = edit_.IsText();
  edit_.recordType = text ? poslines::kTextLine : poslines::kArticleLine;
  const bool appended = !Exists();
  if (appended && buffer_.Count() >= buffer_.MaxLines()) {
    host_.Message(poslines::kMessageBufferFull, {});
    return current_;
  }
  buffer_.Write(current_, edit_);
  host_.MarkChanged();
  if (!text && parameters_.posCount) Hook(poslines::kHookPosNumberSave);
  if (!text) host_.BookLine(current_, false);
  // An appended line counts as newly keyed even when keyChanged_ is not set, so it can get its
  // texts.
  const bool keyWasNew = keyChanged_ || appended;
  const PosLine saved = edit_;
  if (text && n == -1) {
    if (current_ > 1) --current_;
    row_ = std::max(1, row_ - 1);
  } else {
    ++current_;
    row_ = std::min(poslines::kRowCount, row_ + 1);
  }
  const bool free = host_.IsFreeKey(saved.Key());
  if (n != 0 && keyWasNew && !text && !free) {
    // The follow-up flag wins: a textCount of 3 inserts the follow-up texts and never asks for the
    // standard texts.
    if ((parameters_.textCount & poslines::kFollowUpTexts) != 0) {
      InsertFollowUps(saved.followUps);
    } else if ((parameters_.textCount & poslines::kStandardTexts) != 0) {
      // The scripts learn how many standard texts found no room.
      if (const std::vector<std::string> texts = host_.StandardTexts(saved); !texts.empty())
        editInsert_ = InsertFollowUps(texts);
    }
  }
  keyChanged_ = false;
  if (parameters_.setLoad && !text && !saved.Key().empty() && !free) {
    host_.PrepareSetList(saved);
    Hook(poslines::kHookSetList);
  }
  ReadCurrent();
  Redisplay();
  return current_;
}

int PosLineEditor::OnLineCommand(int command) {
  switch (command) {
    case poslines::kUp:
      if (current_ > 1) PosLineUp();
      return 1;
    case poslines::kDown:
      if (current_ <= buffer_.Count()) PosLineDown();
      return 1;
    case shellcmd::kPageUp:
      PageUp();
      // PageUp only sets line and row; EnterLineMode then reads the line and publishes.
      EnterLineMode();
      return 1;
    case shellcmd::kPageDown:
      PageDown();
      EnterLineMode();
      return 1;
    case poslines::kInsert:
    case poslines::kInsertKey:
      if (buffer_.Count() < buffer_.MaxLines()) {
        InsertPosLine();
        EnterLineMode();
      }
      return 1;
    case poslines::kRemove:
    case shellcmd::kDelete:
      if (Exists()) {
        DeletePosLine();
        EnterLineMode();
      }
      return 1;
    case shellcmd::kEnter:
    case shellcmd::kTab:
      // Enter on a stored line passes even with a full buffer; only the new line needs room.
      if (!HasRoom()) {
        host_.Message(poslines::kMessageBufferFull, {});
        return 1;
      }
      OnLineKey();
      return 1;
    case shellcmd::kOk:
      if (parameters_.checkLines) {
        current_ = 1;
        row_ = 1;
        lineLoopCount_ = 0;
        NextCheckLine();
        return 0;
      }
      LeaveLineItems(shellcmd::kOk);
      return 1;
    case shellcmd::kEscape:
      LeaveLineItems(shellcmd::kEscape);
      return 1;
    case poslines::kLineMenu:
      editInsert_ = 0;
      OpenLineMenu();
      return 1;
    case 0:
      EnterLineMode();
      return 0;
    default:
      host_.Beep();
      EnterLineMode();
      return 0;
  }
}
