// Text lines (mode 11) with the paste of several lines, the line menu and its functions
// (mode 16) and the search for "#" placeholders (mode 17).
#include <algorithm>
#include <string_view>

#include "Qvt/app/qvt_verw.h"
#include "Qvt/app/lines/pos_line_editor.h"

namespace {

constexpr std::size_t kTextField = 1;

// Pasted text is outside input: control characters other than tab go, and the line is
// cut to the text field's length.
std::string CleanPastedLine(std::string_view line, std::size_t length) {
  std::string clean;
  clean.reserve(std::min(line.size(), length));
  for (char c : line) {
    if (clean.size() >= length) break;
    const auto byte = static_cast<unsigned char>(c);
    if ((byte < 0x20 && c != '\t') || byte == 0x7F) continue;
    clean.push_back(c);
  }
  return clean;
}

}  // namespace

void PosLineEditor::StartTextLine() {
  textLineContinues_ = !edit_.Key().empty() && edit_.Key()[0] == 'T';
  EnterTextLineMode();
}

void PosLineEditor::EnterTextLineMode() {
  RecheckCurrent();
  if (!Exists()) edit_ = PosLine{};
  // A line that becomes a text line keeps its text; its other fields are no further lines
  // of a text.
  if (!edit_.IsText() && edit_.fields.size() > kTextField + 1) edit_.fields.resize(kTextField + 1);
  edit_.SetField(0, "t");
  edit_.recordType = poslines::kTextLine;
  const std::size_t lastText = kTextField + std::max<std::size_t>(parameters_.multiLineText.size(), 1) - 1;
  if (edit_.fields.size() <= lastText) edit_.SetField(lastText, {});
  mode_ = verwmode::kTextLine;
  field_ = kTextField;
  Redisplay();
}

void PosLineEditor::EndTextLine() {
  textLineContinues_ = false;
  EnterLineMode();
}

bool PosLineEditor::MoveInText(int command) {
  const std::size_t index = field_ - kTextField;
  const std::vector<bool>& multiLine = parameters_.multiLineText;
  if (field_ < kTextField || index >= multiLine.size()) return false;
  if (command == shellcmd::kBackTab) {
    // Back to the text line before; from the first one the command is the line's own.
    // An empty later line goes back too, so that the lines typed above it stay.
    if (index == 0) return false;
    --field_;
  } else {
    // On only from a field of a multi-line text that holds text, to a following field;
    // an empty one (or the last) ends the text and the line is saved.
    const std::string& text = field_ < edit_.fields.size() ? edit_.fields[field_] : std::string();
    if (!multiLine[index] || text.find_first_not_of(' ') == std::string::npos || index + 1 >= multiLine.size())
      return false;
    ++field_;
  }
  if (edit_.fields.size() <= field_) edit_.SetField(field_, {});
  Publish();
  return true;
}

int PosLineEditor::OnTextLineCommand(int command) {
  if ((command == shellcmd::kEnter || command == shellcmd::kBackTab) && MoveInText(command)) return 1;
  switch (command) {
    case poslines::kInsert:
    case poslines::kInsertKey:
      if (buffer_.Count() < buffer_.MaxLines()) InsertPosLine();
      EnterTextLineMode();
      return 1;
    case poslines::kRemove:
    case shellcmd::kDelete:
      if (Exists()) DeletePosLine();
      EnterTextLineMode();
      return 1;
    case shellcmd::kEnter:
    case shellcmd::kTab:
    case shellcmd::kBackTab:
      if (command != shellcmd::kBackTab) {
        GotoPosLine(1);
      } else if (textLineContinues_) {
        GotoPosLine(-1);
      }
      if ((Exists() && !edit_.IsText()) || !textLineContinues_) {
        EndTextLine();
      } else {
        EnterTextLineMode();
      }
      return 1;
    case shellcmd::kEscape:
      EndTextLine();
      return 1;
    default:
      host_.Beep();
      return 0;
  }
}

bool PosLineEditor::PasteLines(const std::string& text) {
  if (text.find("\r\n") == std::string::npos) return false;
  std::string_view rest(text);
  while (!rest.empty()) {
    const std::size_t end = rest.find("\r\n");
    const std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 2);
    if (buffer_.Count() >= buffer_.MaxLines()) {
      host_.Message(poslines::kMessageBufferFull, {});
      break;
    }
    PosLine textLine;
    textLine.recordType = poslines::kTextLine;
    textLine.fields = {"t", CleanPastedLine(line, parameters_.textLength)};
    if (Exists()) {
      buffer_.Insert(current_, textLine);
    } else {
      buffer_.Write(current_, textLine);
    }
    host_.MarkChanged();
    ++current_;
    row_ = std::min(poslines::kRowCount, row_ + 1);
  }
  editInsert_ = 0;
  EnterLineMode();
  return true;
}

void PosLineEditor::OpenLineMenu() {
  mode_ = verwmode::kLineMenu;
  Publish();
}

int PosLineEditor::OnLineMenuCommand(int command) {
  auto runFunction = [&](int hook) {
    Hook(hook);
    EndLineMenu(command);
  };
  switch (command) {
    case shellcmd::kEscape: EndLineMenu(command); break;
    case poslines::kCompress: runFunction(poslines::kHookCompress); break;
    case poslines::kCollect: runFunction(poslines::kHookCollect); break;
    case poslines::kSpecial1: runFunction(poslines::kHookSpecial1); break;
    case poslines::kSpecial2: runFunction(poslines::kHookSpecial2); break;
    case poslines::kSpecial3: runFunction(poslines::kHookSpecial3); break;
    case poslines::kPlaceholderSearch: StartPlaceholderSearch(); break;
    case poslines::kReservedFunction: break;
    case poslines::kSort:
      if (parameters_.sortFields.empty()) {
        EndLineMenu(command);
      } else {
        runFunction(poslines::kHookSort);
      }
      break;
    default: host_.Beep(); break;
  }
  return 1;
}

void PosLineEditor::EndLineMenu(int command) {
  if (command == poslines::kCompress || command == poslines::kCollect || command == poslines::kSort) {
    current_ = buffer_.Count() + 1;
    row_ = std::min(current_, poslines::kRowCount);
  }
  EnterLineMode();
}

std::optional<std::int32_t> PosLineEditor::FindPlaceholder(std::int32_t from, std::int32_t* position) const {
  for (std::int32_t n = std::max(from, 1); n <= buffer_.Count(); ++n) {
    const std::size_t at = buffer_.Read(n).Text().find('#');
    if (at != std::string::npos) {
      *position = static_cast<std::int32_t>(at);
      return n;
    }
  }
  return std::nullopt;
}

void PosLineEditor::StartPlaceholderSearch() {
  current_ = 0;
  mode_ = verwmode::kPlaceholders;
  SearchPlaceholder();
}

void PosLineEditor::SearchPlaceholder() {
  std::int32_t position = -1;
  if (std::optional<std::int32_t> hit = FindPlaceholder(current_ + 1, &position)) {
    current_ = *hit;
    row_ = std::min(current_, poslines::kRowCount / 2);
    placeholderAt_ = position;
    field_ = kTextField;
    ReadCurrent();
    SetVariables();
    Publish();
    return;
  }
  // Nothing (more) found: the new line behind the last becomes current.
  placeholderAt_ = -1;
  current_ = buffer_.Count() + 1;
  row_ = std::min(current_, poslines::kRowCount);
  EnterLineMode();
}

int PosLineEditor::OnPlaceholderCommand(int command) {
  if (command == shellcmd::kEnter) {
    if (Exists()) {
      buffer_.Write(current_, edit_);
      host_.MarkChanged();
    }
    SearchPlaceholder();
  } else if (command == shellcmd::kEscape) {
    EndLineMenu(command);
  } else {
    host_.Beep();
  }
  return 1;
}
