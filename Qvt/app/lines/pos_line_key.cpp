// Keying a line (mode 9) and editing its fields (mode 10), with the check run over all
// lines before a document closes ("papruefen").
#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "Qvt/app/qvt_verw.h"
#include "Qvt/app/lines/pos_line_editor.h"

namespace {

constexpr std::size_t kFirstFieldAfterKey = 1;

// Keys read from a line come padded with blanks.
bool IsBlank(const std::string& key) { return key.find_first_not_of(' ') == std::string::npos; }

std::string WithoutBlanks(const std::string& key) {
  const std::size_t first = key.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return key.substr(first, key.find_last_not_of(' ') - first + 1);
}

bool IsAlone(const std::string& key, char upper) {
  return key.size() == 1 && (key[0] == upper || key[0] == upper - 'A' + 'a');
}

}  // namespace

void PosLineEditor::KeyLine(const std::string& key) {
  edit_.SetField(0, key);
  OnLineCommand(shellcmd::kEnter);
}

void PosLineEditor::SetEditLine(PosLine line) {
  if (mode_ != verwmode::kLines) return;
  edit_ = std::move(line);
  Publish();
}

void PosLineEditor::OnLineKey() {
  editType_ = poslines::kEditArticle;
  std::string key = edit_.Key();
  bool second = false;
  if (IsBlank(key)) {
    // Without a line key a line of the second line file is keyed by its own key field;
    // with that empty too, its record is chosen in that file's maintenance (195).
    if (std::optional<std::string> secondKey = host_.SecondKey(edit_)) {
      if (secondKey->empty()) {
        if (!host_.MaintainSecondFile()) {
          host_.Beep();
          EnterLineMode();
        }
        return;
      }
      key = std::move(*secondKey);
      second = true;
      editType_ = poslines::kEditSecondLine;
    }
  }
  if (IsBlank(key)) {
    host_.Beep();
    EnterLineMode();
    return;
  }
  if (IsAlone(key, 'L')) {
    mode_ = verwmode::kLoadLines;
    host_.StartTakeOver();
    return;
  }
  if (IsAlone(key, 'T')) {
    if (parameters_.hasTextGroup) {
      StartTextLine();
    } else {
      host_.Beep();
      EnterLineMode();
    }
    return;
  }
  // Free keys are article keys: a key of the second line file is always looked up.
  const bool free = !second && host_.IsFreeKey(key);
  if (free) {
    if (parameters_.refuseFree) {
      host_.Message(poslines::kMessageFreeRefused, key);
      EnterLineMode();
      return;
    }
    editType_ = poslines::kEditFree;
  }
  edit_.recordType = poslines::kArticleLine;
  if (Exists()) host_.BookLine(current_, true);
  keyChanged_ = key != (second ? previousSecondKey_ : previousKey_);
  editInsert_ = keyChanged_ ? 1 : 0;
  if (!free && keyChanged_) {
    // The look-up runs hooks 57 and 54: they see the line's kind and whether its key is new.
    ShareState();
    std::optional<PosLine> found =
        second ? host_.LookUpSecond(key, poslines::kCopyKeyed) : host_.LookUpArticle(key, poslines::kCopyKeyed);
    AdoptScriptState();
    if (!found) {
      host_.Message(poslines::kMessageNotFound, key);
      if (Exists()) host_.BookLine(current_, false);
      EnterLineMode();
      return;
    }
    edit_ = std::move(*found);
    edit_.recordType = poslines::kArticleLine;
    // A line of the second line file keeps its line key empty: its key is in its own field.
    if (!second) edit_.SetField(0, key);
    // "papossuche": an article the document holds already is not keyed a second time; its
    // line becomes current and is edited again as a line keyed unchanged. The line left
    // keeps its booking, the line taken up has its own taken back until it is saved.
    if (const std::optional<std::int32_t> held = parameters_.searchLines && !second ? LineWithKey(key) : std::nullopt) {
      if (Exists()) host_.BookLine(current_, false);
      current_ = *held;
      row_ = std::min(current_, poslines::kRowCount / 2);
      ReadCurrent();
      host_.BookLine(current_, true);
      keyChanged_ = false;
      editInsert_ = 0;
    }
  } else if (free && keyChanged_) {
    PosLine line;
    line.SetField(0, key);
    edit_ = line;
  }
  if (keyChanged_ && Hook(poslines::kHookEnterPosition) > 0) {
    if (Exists()) host_.BookLine(current_, false);
    EnterLineMode();
    return;
  }
  if (!keyChanged_ && (parameters_.nabere & poslines::kNabereLineHook) != 0) {
    host_.PrepareUnchangedLine();
    Hook(poslines::kHookLineUnchanged);
  }
  if (parameters_.posCount) Hook(poslines::kHookPosNumberBuild);
  skipMandatory_ = false;
  if (editType_ != poslines::kEditFree) editType_ = second ? poslines::kEditSecondLine : poslines::kEditArticle;
  EditLineField(kFirstFieldAfterKey, shellcmd::kEnter);
}

std::optional<std::int32_t> PosLineEditor::LineWithKey(const std::string& key) const {
  const std::string wanted = WithoutBlanks(key);
  for (std::int32_t n = 1; n <= buffer_.Count(); ++n) {
    if (n == current_) continue;
    const PosLine line = buffer_.Read(n);
    if (!line.IsText() && WithoutBlanks(line.Key()) == wanted) return n;
  }
  return std::nullopt;
}

void PosLineEditor::EditLineField(std::size_t field, int /*command*/) {
  mode_ = verwmode::kLineField;
  field_ = std::min(field, parameters_.lineFields > 0 ? parameters_.lineFields - 1 : 0);
  Hook(poslines::kHookPreEditField);
  Redisplay();
}

void PosLineEditor::GoToField(std::size_t field) {
  if (mode_ != verwmode::kLineField || field < kFirstFieldAfterKey || field >= parameters_.lineFields) return;
  if (!host_.TakeTyped(field_, edit_)) {
    Publish();
    return;
  }
  if (!host_.Plausible(field_, edit_)) {
    host_.Message(poslines::kMessagePlausibility, host_.PlausibilityText(field_));
    return;
  }
  HookOnEditedLine(poslines::kHookPostEditField);
  EditLineField(field, shellcmd::kBackTab);
}

void PosLineEditor::SetFieldText(const std::string& text) {
  edit_.SetField(field_, text);
  Publish();
}

int PosLineEditor::OnLineFieldCommand(int command) {
  if (command == shellcmd::kEscape) {
    FinishLine(shellcmd::kEscape);
    return 1;
  }
  if (!host_.TakeTyped(field_, edit_)) {
    Publish();
    return 1;
  }
  if (!host_.Plausible(field_, edit_)) {
    host_.Message(poslines::kMessagePlausibility, host_.PlausibilityText(field_));
    return 1;
  }
  // The field's text is taken: the script sees the field edited.
  Hook(poslines::kHookPostEditField);
  switch (command) {
    case shellcmd::kEnter:
    case shellcmd::kTab:
    case shellcmd::kOk: {
      if (lineLoopCount_ == 0) {
        Hook(poslines::kHookPreNextField);
        Hook(poslines::kHookNextField);
      }
      std::size_t next = field_ + 1;
      // OK takes the rest of the line as it stands: the fields after this one are passed
      // while their checks hold, and the line is finished unless one of them fails.
      if (command == shellcmd::kOk)
        while (next < parameters_.lineFields && host_.Plausible(next, edit_)) ++next;
      if (next < parameters_.lineFields) {
        EditLineField(next, command);
      } else {
        FinishLine(command);
      }
      return 1;
    }
    case shellcmd::kBackTab:
      // Back from the first field after the key leaves the line as Escape does.
      if (field_ <= kFirstFieldAfterKey) {
        FinishLine(shellcmd::kEscape);
      } else {
        EditLineField(field_ - 1, command);
      }
      return 1;
    default:
      host_.Beep();
      return 1;
  }
}

void PosLineEditor::FinishLine(int command) {
  if (command == shellcmd::kEscape) {
    if (Exists()) host_.BookLine(current_, false);
    editInsert_ = 0;
    keyChanged_ = false;
    if (lineLoopCount_ != 0) {
      lineLoopCount_ = 0;
      LeaveLineItems(shellcmd::kEscape);
      return;
    }
    EnterLineMode();
    return;
  }
  const int answer = HookOnEditedLine(poslines::kHookCheckPosition);
  if (answer > 2) {
    skipMandatory_ = true;
    EditLineField(static_cast<std::size_t>(answer) + 1, shellcmd::kEnter);
    return;
  }
  // Without a save hook the line is written here, as the hook would with its save.
  if (Hook(poslines::kHookLineSaved) < 0) GotoPosLine(1);
  editInsert_ = 0;
  if (lineLoopCount_ != 0) {
    NextCheckLine();
    return;
  }
  EnterLineMode();
}

void PosLineEditor::NextCheckLine() {
  for (;;) {
    ++lineLoopCount_;
    current_ = lineLoopCount_;
    if (current_ > buffer_.Count()) {
      lineLoopCount_ = 0;
      RecheckCurrent();
      ReadCurrent();
      LeaveLineItems(shellcmd::kOk);
      return;
    }
    if (!buffer_.Read(current_).IsText()) break;
  }
  row_ = std::min(current_, poslines::kRowCount);
  ReadCurrent();
  host_.BookLine(current_, true);
  RecheckLine();
  // "paposcount": hook 35 may number the line again; then hook 36 and the line is written.
  if (parameters_.posCount && Hook(poslines::kHookPosNumberBuild) > 0 && Exists()) {
    Hook(poslines::kHookPosNumberSave);
    if (Exists()) {
      buffer_.Write(current_, edit_);
      host_.MarkChanged();
    }
  }
  EditLineField(kFirstFieldAfterKey, shellcmd::kEnter);
}

void PosLineEditor::RecheckLine() {
  const std::string key = edit_.Key();
  // The booking may have read other lines: the line is read again for the look-up,
  // whose copy rules refresh the fields flagged for it.
  if (IsBlank(key)) {
    std::optional<std::string> secondKey = host_.SecondKey(edit_);
    if (secondKey && !secondKey->empty()) {
      buffer_.Read(current_);
      ShareState();
      std::optional<PosLine> found = host_.LookUpSecond(*secondKey, poslines::kCopyRechecked);
      AdoptScriptState();
      if (found) {
        found->recordType = poslines::kArticleLine;
        found->followUps = edit_.followUps;
        edit_ = std::move(*found);
      } else {
        host_.Message(poslines::kMessageNotFound, *secondKey);
      }
      return;
    }
  }
  if (host_.IsFreeKey(key)) return;
  buffer_.Read(current_);
  ShareState();
  std::optional<PosLine> article = host_.LookUpArticle(key, poslines::kCopyRechecked);
  AdoptScriptState();
  if (article) {
    article->recordType = poslines::kArticleLine;
    article->followUps = edit_.followUps;
    edit_ = std::move(*article);
    edit_.SetField(0, key);
  } else {
    host_.Message(poslines::kMessageNotFound, key);
  }
}
